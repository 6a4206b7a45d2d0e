/*
 * A single constant table backs both the list of served identifiers and the lookup by identifier,
 * so the two cannot disagree.
 */
#include "client_classes.h"

#include <array>
#include <utility>

#include "coin_classes.h"

namespace pelorane::coin {
namespace {

// The size counts the rows: a fifth needs it raised, and one removed without lowering it leaves a
// last entry whose identifier is null.
constexpr std::array<std::pair<const char*, Navigation>, 4> kClasses{{
    {kCosmoPlayerClass, Navigation::Examiner},
    {kCortonaClass, Navigation::Fly},
    {kBlaxxunClass, Navigation::Plane},
    {kPivoronClass, Navigation::Bare},
}};

}  // namespace

QStringList servedClassIds() {
  QStringList ids;
  for (const auto& [id, navigation] : kClasses) ids << QString::fromLatin1(id);
  return ids;
}

std::optional<Navigation> navigationFor(const QString& classId) {
  for (const auto& [id, navigation] : kClasses) {
    if (classId.compare(QLatin1String(id), Qt::CaseInsensitive) == 0) return navigation;
  }
  return std::nullopt;
}

}  // namespace pelorane::coin
