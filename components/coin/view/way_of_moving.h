// The ways of moving through a world: those a world's NavigationInfo names, and the one each
// client has when the world names none. What the user sees of them is French.
#pragma once

#include <QString>
#include <QStringList>
#include <vector>

#include "navigation.h"

namespace pelorane::coin {

enum class Way {
  Examine,  // turn the world around its centre
  Walk,     // on the ground, stopped by walls
  Fly,      // anywhere, stopped by walls
  Plane,    // pan and zoom in the view plane
  None,     // the view does not move
};

// The ways a world allows and the one it starts with.
struct Ways {
  Way start = Way::Examine;
  std::vector<Way> offered;  // in the order of the menu
  bool clientsOwn = false;   // the world names no way: the client's own is kept
  bool operator==(const Ways&) const = default;
};

// The way a client moves when the world says nothing.
Way clientWay(Navigation navigation);

// What a NavigationInfo `type` allows, given the client's way: the first type the component
// knows starts; "ANY" offers every way; no type known, or only "ANY", keeps the client's way.
// A world without NavigationInfo is one with only "ANY".
Ways waysOf(const QStringList& types, Navigation navigation);

QString wayLabel(Way way);  // as the menu says it: "Marcher"
QString wayName(Way way);   // as the tests read it: "walk"

}  // namespace pelorane::coin
