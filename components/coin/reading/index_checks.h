// The stage of a load that checks the indices of every shape once its arrays are back in their
// fields, before anything draws or picks it. A VRML97 shape whose colours, normals or texture
// coordinates are indexed past their node loses them (a grid coloured per face has its colours
// made long enough for the way Coin draws it); a shape whose points are, is left out of every
// traversal by its checked type (`checked_shapes`), which also holds it to the same rules
// whenever it changes later. Each of these is a French warning.
#pragma once

#include <QStringList>

class SoNode;

namespace pelorane::coin {

void checkIndices(SoNode* root, QStringList& warnings);

}  // namespace pelorane::coin
