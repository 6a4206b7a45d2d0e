#include "anchor_url.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QUrlQuery>
#include <optional>

namespace pelorane::coin {
namespace {

AnchorTarget refused(const QString& reason) {
  AnchorTarget target;
  target.reason = reason;
  return target;
}

int hexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Urls escape their special characters as %XX (the bytes of UTF-8); a % that starts no such
// pair stays as written. Nothing when the bytes are no UTF-8: they would name another file.
std::optional<QString> unescaped(const QString& text) {
  const QByteArray bytes = text.toUtf8();
  QByteArray decoded;
  for (int i = 0; i < bytes.size(); ++i) {
    const int high = i + 2 < bytes.size() && bytes[i] == '%' ? hexValue(bytes[i + 1]) : -1;
    const int low = high >= 0 ? hexValue(bytes[i + 2]) : -1;
    if (low >= 0) {
      decoded += static_cast<char>(high * 16 + low);
      i += 2;
    } else {
      decoded += bytes[i];
    }
  }
  // With its length, so that an escaped NUL reaches the control-character check instead of
  // ending the name there.
  QString name = QString::fromUtf8(decoded.constData(), decoded.size());
  if (name.toUtf8() != decoded) return std::nullopt;
  return name;
}

bool isWorldName(const QString& path) {
  const QString name = QFileInfo(path).fileName().toLower();
  return name.endsWith(QLatin1String(".wrl")) || name.endsWith(QLatin1String(".wrz")) ||
         name.endsWith(QLatin1String(".wrl.gz"));
}

bool hasControlCharacter(const QString& text) {
  for (const QChar c : text) {
    if (c.unicode() < 0x20 || c.unicode() == 0x7f) return true;
  }
  return false;
}

// The scheme of `url` in lower case, or empty for a relative name. One letter before the colon
// is a drive of another system's file name, not a scheme.
QString schemeOf(const QString& url) {
  static const QRegularExpression scheme(QStringLiteral("^([A-Za-z][A-Za-z0-9+.-]+):"));
  const QRegularExpressionMatch match = scheme.match(url);
  return match.hasMatch() ? match.captured(1).toLower() : QString();
}

// The file name a file: url or a relative name stands for; empty with `reason` set when none.
QString localName(const QString& reference, const QString& namingFile, QString* reason) {
  QString name = reference;
  if (name.startsWith(QLatin1String("file:"), Qt::CaseInsensitive)) {
    name = name.mid(5);
    if (name.startsWith(QLatin1String("//"))) {
      const int slash = name.indexOf(QLatin1Char('/'), 2);
      const QString host = name.mid(2, slash < 0 ? -1 : slash - 2);
      if (!host.isEmpty() && host.compare(QLatin1String("localhost"), Qt::CaseInsensitive) != 0) {
        *reason = QStringLiteral("fichier d'un autre ordinateur");
        return {};
      }
      name = slash < 0 ? QString() : name.mid(slash);
    }
  }
  const std::optional<QString> decoded = unescaped(name);
  if (!decoded || decoded->isEmpty() || hasControlCharacter(*decoded)) {
    *reason = QStringLiteral("adresse mal formée");
    return {};
  }
  if (decoded->startsWith(QLatin1Char('/'))) return QDir::cleanPath(*decoded);
  // Joined as text: Qt's file classes take a name starting with ':' for one of the program's
  // own resources, which a file would then open from the current folder.
  const int slash = namingFile.lastIndexOf(QLatin1Char('/'));
  QString folder = slash < 0 ? QString() : namingFile.left(slash);
  // A naming file given by a relative name is in the current folder.
  if (slash != 0 && !folder.startsWith(QLatin1Char('/')))
    folder = QDir::currentPath() + QLatin1Char('/') + folder;
  return QDir::cleanPath(folder + QLatin1Char('/') + *decoded);
}

// What a mailto: address may carry to the mail program: the recipients, a subject and a body.
// Anything else (attach, cc, bcc...) is the world's choice, not the user's, and is dropped.
QUrl plainMail(QUrl address) {
  QStringList kept;
  for (const auto& [key, value] : QUrlQuery(address).queryItems(QUrl::FullyEncoded)) {
    const QString name = QUrl::fromPercentEncoding(key.toUtf8()).toLower();
    if (name == QLatin1String("subject") || name == QLatin1String("body"))
      kept << name + QLatin1Char('=') + value;
  }
  address.setQuery(kept.isEmpty() ? QString() : kept.join(QLatin1Char('&')), QUrl::StrictMode);
  address.setFragment(QString());
  return address;
}

AnchorTarget desktopTarget(const QString& url) {
  const QUrl address(url, QUrl::StrictMode);
  if (!address.isValid() || hasControlCharacter(url))
    return refused(QStringLiteral("adresse mal formée"));
  AnchorTarget target;
  target.kind = AnchorTarget::Kind::Desktop;
  target.address = address.scheme().compare(QLatin1String("mailto"), Qt::CaseInsensitive) == 0
                       ? plainMail(address)
                       : address;
  return target;
}

}  // namespace

AnchorTarget resolveAnchorUrl(const QString& url, const QString& namingFile) {
  const QString written = url.trimmed();
  if (written.isEmpty()) return refused(QStringLiteral("adresse vide"));
  const QString scheme = schemeOf(written);
  if (scheme == QLatin1String("http") || scheme == QLatin1String("https") ||
      scheme == QLatin1String("mailto"))
    return desktopTarget(written);
  if (!scheme.isEmpty() && scheme != QLatin1String("file"))
    return refused(QStringLiteral("adresse « %1: » non prise en charge").arg(scheme));
  const int hash = written.indexOf(QLatin1Char('#'));
  const std::optional<QString> viewpoint = hash < 0 ? QString() : unescaped(written.mid(hash + 1));
  const QString reference = hash < 0 ? written : written.left(hash);
  if (!viewpoint || (hash >= 0 && (viewpoint->isEmpty() || hasControlCharacter(*viewpoint))))
    return refused(QStringLiteral("point de vue mal nommé"));
  AnchorTarget target;
  target.viewpoint = *viewpoint;
  if (reference.isEmpty()) {
    target.kind = AnchorTarget::Kind::Viewpoint;
    return target;
  }
  QString reason;
  target.path = localName(reference, namingFile, &reason);
  if (target.path.isEmpty()) return refused(reason);
  if (!isWorldName(target.path)) return refused(QStringLiteral("ce n'est pas un monde VRML"));
  target.kind = AnchorTarget::Kind::World;
  return target;
}

int chooseAnchorUrl(const QStringList& urls, const QString& namingFile) {
  for (int i = 0; i < urls.size(); ++i) {
    const AnchorTarget target = resolveAnchorUrl(urls[i], namingFile);
    if (target.kind == AnchorTarget::Kind::Viewpoint || target.kind == AnchorTarget::Kind::Desktop)
      return i;
    if (target.kind == AnchorTarget::Kind::World && QFileInfo(target.path).isFile()) return i;
  }
  return 0;
}

}  // namespace pelorane::coin
