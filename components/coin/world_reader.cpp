#include "world_reader.h"

#include <Inventor/SbImage.h>
#include <Inventor/SoDB.h>
#include <Inventor/SoInput.h>
#include <Inventor/VRMLnodes/SoVRMLImageTexture.h>
#include <Inventor/VRMLnodes/SoVRMLInline.h>
#include <Inventor/errors/SoDebugError.h>
#include <Inventor/errors/SoReadError.h>
#include <Inventor/nodes/SoSeparator.h>

#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QRegularExpression>
#include <vector>

#include "vrml_repair.h"
#include "world_bytes.h"

namespace pelorane::coin {
namespace {

// Deep enough for robot models built of nested parts, shallow enough to stop runaway chains.
constexpr int kMaxInlineDepth = 16;
// Each repair removes one unknown field or node; a world needing more is not one we can show.
constexpr int kMaxRepairs = 500;

struct CoinError {
  QString text;
  int line = 0;
};

// One file being parsed. Coin reports errors and asks for Inline files through static
// callbacks, during the parse, so the files being read form a stack.
struct Frame {
  QString path;
  std::string header;
  int addedLines = 0;  // lines put in front of the file's own text
  std::vector<CoinError> errors;
  QStringList warnings;
};

std::vector<Frame*>& frames() {
  static std::vector<Frame*> stack;
  return stack;
}

CoinError parseCoinMessage(const QString& message) {
  static const QRegularExpression pattern(
      QStringLiteral(R"(^(?:Coin read error: )?(.*?)\s*Occurred at line\s+(\d+))"),
      QRegularExpression::DotMatchesEverythingOption);
  const QRegularExpressionMatch match = pattern.match(message);
  if (!match.hasMatch()) return {message.trimmed(), 0};
  return {match.captured(1).simplified(), match.captured(2).toInt()};
}

void onReadError(const SoError* error, void*) {
  if (frames().empty()) return;
  Frame& frame = *frames().back();
  CoinError e = parseCoinMessage(QString::fromUtf8(error->getDebugString().getString()));
  if (e.line > 0) e.line = std::max(1, e.line - frame.addedLines);
  frame.errors.push_back(e);
}

// Coin's debug warnings (in release builds too) go nowhere: the reader reports its own.
void onDebugError(const SoError*, void*) {}

QString located(const CoinError& e) {
  return e.line > 0 ? QStringLiteral("ligne %1 : %2").arg(e.line).arg(e.text) : e.text;
}

const QRegularExpression& unknownField() {
  static const QRegularExpression pattern(
      QStringLiteral(R"re(^Unknown field "([^"]*)"(?: in "([^"]*)")?)re"));
  return pattern;
}

const QRegularExpression& unknownNode() {
  static const QRegularExpression pattern(
      QStringLiteral(R"re(^Node type ``([^']*)'' not recognized)re"));
  return pattern;
}

QString frenchReason(const QString& text) {
  if (const auto m = unknownField().match(text); m.hasMatch())
    return QStringLiteral("champ inconnu « %1 »").arg(m.captured(1));
  if (const auto m = unknownNode().match(text); m.hasMatch())
    return QStringLiteral("type de nœud inconnu « %1 »").arg(m.captured(1));
  if (text.startsWith(QLatin1String("Could not read texture file: ")))
    return QStringLiteral("texture illisible : %1").arg(text.section(QLatin1String(": "), 1));
  // Coin's words for a node it cannot make sense of.
  if (text.startsWith(QLatin1String("Invalid node spec"))) return QStringLiteral("nœud mal formé");
  if (text.startsWith(QLatin1String("Premature end of file")))
    return QStringLiteral("fin de fichier prématurée");
  return text;
}

// Blanks what the first error names, if it is something to skip. Returns the warning to give.
std::optional<QString> repair(std::string& text, const CoinError& error) {
  if (const auto m = unknownField().match(error.text); m.hasMatch()) {
    const std::string field = m.captured(1).toStdString();
    if (const int count = removeFieldEverywhere(text, m.captured(2).toStdString(), field);
        count > 1)
      return QStringLiteral("champ « %1 » de %2 ignoré (%3 fois)")
          .arg(m.captured(1), m.captured(2))
          .arg(count);
    else if (count == 1 || removeField(text, error.line, field))
      return QStringLiteral("champ « %1 » ignoré").arg(m.captured(1));
  } else if (const auto n = unknownNode().match(error.text); n.hasMatch()) {
    if (removeNode(text, error.line, n.captured(1).toStdString()))
      return QStringLiteral("nœud « %1 » ignoré").arg(n.captured(1));
  }
  return std::nullopt;
}

// A texture that cannot be read is reported before the error that stopped the parse, but it
// only costs the texture.
CoinError firstFatal(const std::vector<CoinError>& errors) {
  for (const CoinError& e : errors) {
    if (!e.text.startsWith(QLatin1String("Could not read "))) return e;
  }
  return {QStringLiteral("fichier illisible"), 0};
}

bool hasKnownHeader(const std::string& text) {
  return text.rfind("#VRML V1.0", 0) == 0 || text.rfind("#VRML V2.0", 0) == 0 ||
         text.rfind("#Inventor", 0) == 0;
}

// The header line of a file, used for the header-less parts it includes.
std::string headerOf(const std::string& text) { return text.substr(0, text.find('\n')); }

ReadResult readFile(const QString& path, const std::string& fallbackHeader) {
  ReadResult result;
  QString reason;
  std::optional<std::string> bytes = readWorldBytes(path, &reason);
  if (!bytes) {
    result.error = reason;
    return result;
  }
  std::string text = std::move(*bytes);
  if (text.rfind("\xEF\xBB\xBF", 0) == 0) text.erase(0, 3);
  Frame frame{path, headerOf(text), 0, {}, {}};
  if (!hasKnownHeader(text)) {
    if (fallbackHeader.empty()) {
      result.error = QStringLiteral("ligne 1 : en-tête VRML absent");
      return result;
    }
    frame.header = fallbackHeader;
    frame.addedLines = 1;
    text = fallbackHeader + "\n" + text;
  }
  const QByteArray dir = QFileInfo(path).absolutePath().toLocal8Bit();
  QStringList repairs;
  for (int attempt = 0; attempt <= kMaxRepairs; ++attempt) {
    frame.errors.clear();
    frame.warnings.clear();
    SoInput input;
    input.setBuffer(text.data(), text.size());
    SoInput::addDirectoryFirst(dir.constData());
    frames().push_back(&frame);
    SoSeparator* root = SoDB::readAll(&input);
    frames().pop_back();
    SoInput::removeDirectory(dir.constData());
    if (root) {
      root->ref();
      result.root = root;
      result.warnings = repairs + frame.warnings;
      for (const CoinError& e : frame.errors)
        result.warnings << located({frenchReason(e.text), e.line});
      return result;
    }
    const CoinError first = firstFatal(frame.errors);
    CoinError raw = first;
    raw.line += frame.addedLines;  // repair works on the text as parsed
    const std::optional<QString> skipped = repair(text, raw);
    if (!skipped) {
      result.error = located({frenchReason(first.text), first.line});
      return result;
    }
    repairs << QStringLiteral("ligne %1 : %2").arg(first.line).arg(*skipped);
  }
  result.error = QStringLiteral("trop d'éléments inconnus");
  return result;
}

QString resolveInline(const QString& url, const QString& base) {
  QString name = url;
  if (name.startsWith(QLatin1String("file://"))) name = name.mid(7);
  return QDir::cleanPath(QDir(base).absoluteFilePath(name));
}

bool isBeingRead(const QString& path) {
  for (const Frame* frame : frames()) {
    if (QFileInfo(frame->path).canonicalFilePath() == QFileInfo(path).canonicalFilePath())
      return true;
  }
  return false;
}

void fetchInline(const SbString&, void*, SoVRMLInline* node) {
  if (frames().empty()) return;
  Frame& parent = *frames().back();
  const QString base = QFileInfo(parent.path).absolutePath();
  QString tried;
  for (int i = 0; i < node->url.getNum(); ++i) {
    const QString url = QString::fromUtf8(node->url[i].getString());
    if (url.contains(QLatin1String("://")) && !url.startsWith(QLatin1String("file://"))) continue;
    const QString path = resolveInline(url, base);
    tried = QFileInfo(path).fileName();
    if (!QFileInfo(path).isFile()) continue;
    if (isBeingRead(path)) {
      parent.warnings << QStringLiteral("Inline « %1 » s'inclut lui-même : ignoré").arg(tried);
      return;
    }
    if (static_cast<int>(frames().size()) > kMaxInlineDepth) {
      parent.warnings << QStringLiteral("Inline « %1 » trop profond : ignoré").arg(tried);
      return;
    }
    ReadResult part = readFile(path, parent.header);
    for (const QString& w : part.warnings)
      parent.warnings << QStringLiteral("%1 : %2").arg(tried, w);
    if (!part.root) {
      parent.warnings << QStringLiteral("Inline « %1 » ignoré : %2").arg(tried, part.error);
      return;
    }
    node->setChildData(part.root);
    part.root->unref();
    return;
  }
  parent.warnings << QStringLiteral("Inline « %1 » introuvable").arg(tried);
}

// Coin's own image loading needs a library Debian does not ship with it; Qt reads the usual
// texture formats.
SbBool readImage(const SbString& name, SbImage* image, void*) {
  QImage source(QString::fromLocal8Bit(name.getString()));
  constexpr int kMaxSide = 32767;  // SbImage sizes are shorts
  if (source.isNull() || source.width() > kMaxSide || source.height() > kMaxSide) return FALSE;
  const bool alpha = source.hasAlphaChannel();
  // OpenGL's rows run bottom to top.
  const QImage pixels =
      source.convertToFormat(alpha ? QImage::Format_RGBA8888 : QImage::Format_RGB888).mirrored();
  const int components = alpha ? 4 : 3;
  std::vector<unsigned char> packed(static_cast<std::size_t>(pixels.width()) * pixels.height() *
                                    components);
  const std::size_t rowBytes = static_cast<std::size_t>(pixels.width()) * components;
  for (int y = 0; y < pixels.height(); ++y)
    std::copy_n(pixels.constScanLine(y), rowBytes, packed.data() + y * rowBytes);
  image->setValue(SbVec2s(static_cast<short>(pixels.width()), static_cast<short>(pixels.height())),
                  components, packed.data());
  return TRUE;
}

}  // namespace

void installWorldReading() {
  SoReadError::setHandlerCallback(onReadError, nullptr);
  SoDebugError::setHandlerCallback(onDebugError, nullptr);
  SoVRMLInline::setReadAsSoFile(FALSE);
  SoVRMLInline::setFetchURLCallBack(fetchInline, nullptr);
  SoVRMLImageTexture::setDelayFetchURL(FALSE);
  SbImage::addReadImageCB(readImage, nullptr);
}

ReadResult readWorld(const QString& path) {
  return readFile(QFileInfo(path).absoluteFilePath(), {});
}

}  // namespace pelorane::coin
