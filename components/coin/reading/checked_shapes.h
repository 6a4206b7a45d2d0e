// Coin's shapes that read arrays through indices, each replaced by a subclass that checks what it
// is about to read before drawing, picking, bounding or counting, and does none of these while
// an index names nothing. Coin makes these subclasses wherever it would make its own shapes
// (reading a file or a string, copying a PROTO's body), so a shape stays checked whatever later
// changes it: a ROUTE, an interpolator or a script shrinking its points or rewriting an index.
// The check reads the traversal's state, so a VRML 1.0 or Inventor shape is checked against the
// points, materials and normals that reach it there; its verdict is kept until they, or the
// shape, change.
#pragma once

#include <Inventor/SoType.h>

#include <QString>
#include <functional>

class SoAction;
class SoNode;

namespace pelorane::coin {

// Makes Coin create checked shapes. Call once Coin is initialised and before any world is read;
// calling it again does nothing.
void installCheckedShapes();

// Whether `shape` may be traversed by `action` now, or drawn where `action` has reached when
// `drawn`; false for a checked shape whose indices name what is not there. A shape that becomes
// faulty is reported once for that fault.
bool shapeAllowed(SoNode* shape, SoAction* action, bool drawn);

// The type the file named for `node`: Coin's own, where a checked type stands in for it.
SoType fileType(const SoNode* node);

// Where the reports go: by default the error output. Returns the previous receiver.
using ShapeReport = std::function<void(const QString&)>;
ShapeReport setShapeReport(ShapeReport report);

}  // namespace pelorane::coin
