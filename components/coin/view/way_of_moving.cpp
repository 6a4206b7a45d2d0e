/*
 * Turns the type words of a world and the client's kind into the ways offered and the one to start
 * with. waysOf() first gathers the known words in the world's order, which settles the start, then
 * widens the choice for "ANY", and last puts the result in menu order.
 */
#include "way_of_moving.h"

#include <algorithm>
#include <array>
#include <optional>

namespace pelorane::coin {
namespace {

constexpr std::array kMenuOrder{Way::Examine, Way::Walk, Way::Fly, Way::Plane, Way::None};
// What "ANY" lets the user choose: every way that moves.
constexpr std::array kAny{Way::Examine, Way::Walk, Way::Fly, Way::Plane};

// "ANY" gives nothing here, like an unknown word; waysOf() looks for it separately.
std::optional<Way> knownType(const QString& type) {
  // Authors write the types in upper case; a lower-case one means the same to a reader.
  const QString word = type.trimmed().toUpper();
  if (word == QLatin1String("EXAMINE")) return Way::Examine;
  if (word == QLatin1String("WALK")) return Way::Walk;
  if (word == QLatin1String("FLY")) return Way::Fly;
  if (word == QLatin1String("NONE")) return Way::None;
  return std::nullopt;
}

// A repeated way keeps its first place, so the front of the list stays the first one named.
void offer(std::vector<Way>& offered, Way way) {
  if (std::find(offered.begin(), offered.end(), way) == offered.end()) offered.push_back(way);
}

}  // namespace

Way clientWay(Navigation navigation) {
  switch (navigation) {
    case Navigation::Fly:
      return Way::Fly;
    case Navigation::Plane:
      return Way::Plane;
    case Navigation::Examiner:
    case Navigation::Bare:
      return Way::Examine;
  }
  return Way::Examine;
}

// For an examiner client, "WALK" with "ANY" starts walking and offers Examine, Walk, Fly and
// Plane. A lone unknown word starts with Examine and offers nothing else.
Ways waysOf(const QStringList& types, Navigation navigation) {
  Ways ways;
  std::vector<Way> named;
  bool any = types.isEmpty();
  for (const QString& type : types) {
    if (const auto way = knownType(type)) offer(named, *way);
    any = any || type.trimmed().toUpper() == QLatin1String("ANY");
  }
  std::vector<Way> offered = named;
  if (any) {
    for (const Way way : kAny) offer(offered, way);
  }
  if (named.empty()) {
    ways.start = clientWay(navigation);
    ways.clientsOwn = true;
    // Needed when no word was known and "ANY" was absent: the list would otherwise be empty and
    // lack its own start.
    offer(offered, ways.start);
  } else {
    ways.start = named.front();
  }
  // None appears only when the world names it or the start is None, as kAny leaves it out.
  for (const Way way : kMenuOrder) {
    if (std::find(offered.begin(), offered.end(), way) != offered.end())
      ways.offered.push_back(way);
  }
  return ways;
}

QString wayLabel(Way way) {
  switch (way) {
    case Way::Examine:
      return QStringLiteral("Examiner");
    case Way::Walk:
      return QStringLiteral("Marcher");
    case Way::Fly:
      return QStringLiteral("Voler");
    case Way::Plane:
      return QStringLiteral("Plan");
    case Way::None:
      return QStringLiteral("Aucune");
  }
  return {};
}

QString wayName(Way way) {
  switch (way) {
    case Way::Examine:
      return QStringLiteral("examine");
    case Way::Walk:
      return QStringLiteral("walk");
    case Way::Fly:
      return QStringLiteral("fly");
    case Way::Plane:
      return QStringLiteral("plane");
    case Way::None:
      return QStringLiteral("none");
  }
  return {};
}

}  // namespace pelorane::coin
