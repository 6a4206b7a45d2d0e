// Anchor urls and the files naming them, on any text: whatever the url, a world to load is an
// absolute, clean file name with no control character, an address for the desktop is http,
// https or a mailto carrying no more than a subject and a body, and a refusal says why.
#include <QDir>
#include <QString>
#include <QUrlQuery>
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "view/anchor_url.h"

namespace {

using pelorane::coin::AnchorTarget;

bool clean(const QString& text) {
  for (const QChar c : text) {
    if (c.unicode() < 0x20 || c.unicode() == 0x7f) return false;
  }
  return true;
}

// A file name may hold any character but '/' and NUL: only the url's part is checked.
void check(const AnchorTarget& target, const QString& naming) {
  switch (target.kind) {
    case AnchorTarget::Kind::World:
      if (!target.path.startsWith(QLatin1Char('/')) ||
          QDir::cleanPath(target.path) != target.path || (clean(naming) && !clean(target.path)) ||
          !clean(target.viewpoint))
        std::abort();
      return;
    case AnchorTarget::Kind::Viewpoint:
      if (target.viewpoint.isEmpty() || !clean(target.viewpoint)) std::abort();
      return;
    case AnchorTarget::Kind::Desktop: {
      const QString scheme = target.address.scheme().toLower();
      if (!target.address.isValid() ||
          (scheme != QLatin1String("http") && scheme != QLatin1String("https") &&
           scheme != QLatin1String("mailto")))
        std::abort();
      if (scheme == QLatin1String("mailto")) {
        for (const auto& [key, value] : QUrlQuery(target.address).queryItems()) {
          if (key != QLatin1String("subject") && key != QLatin1String("body")) std::abort();
        }
      }
      return;
    }
    case AnchorTarget::Kind::Refused:
      if (target.reason.isEmpty()) std::abort();
      return;
  }
}

}  // namespace

// The url, then a NUL, then the naming file (an absolute name when it is missing).
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const auto* text = reinterpret_cast<const char*>(data);
  std::size_t split = 0;
  while (split < size && text[split] != '\0') ++split;
  const QString url = QString::fromUtf8(text, static_cast<int>(split));
  const QString naming =
      split < size ? QString::fromUtf8(text + split + 1, static_cast<int>(size - split - 1))
                   : QStringLiteral("/mondes/salle/entree.wrl");
  check(pelorane::coin::resolveAnchorUrl(url, naming), naming);
  const QStringList urls = url.split(QLatin1Char(' '));
  const int chosen = pelorane::coin::chooseAnchorUrl(urls, naming);
  if (chosen < 0 || chosen >= urls.size()) std::abort();
  return 0;
}
