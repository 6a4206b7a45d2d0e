// Shapes on any text: the world's text is scanned and read by Coin as the viewer reads it, its
// shapes' indices checked, then bounded, picked and cut into primitives as a frame's culling
// and a click do. No primitive may name a point past the points its shape was given.
#include <Inventor/SbViewportRegion.h>
#include <Inventor/SoDB.h>
#include <Inventor/SoInput.h>
#include <Inventor/SoPrimitiveVertex.h>
#include <Inventor/VRMLnodes/SoVRMLCoordinate.h>
#include <Inventor/VRMLnodes/SoVRMLVertexLine.h>
#include <Inventor/VRMLnodes/SoVRMLVertexPoint.h>
#include <Inventor/VRMLnodes/SoVRMLVertexShape.h>
#include <Inventor/actions/SoCallbackAction.h>
#include <Inventor/actions/SoGetBoundingBoxAction.h>
#include <Inventor/actions/SoRayPickAction.h>
#include <Inventor/details/SoPointDetail.h>
#include <Inventor/elements/SoCoordinateElement.h>
#include <Inventor/errors/SoDebugError.h>
#include <Inventor/errors/SoReadError.h>
#include <Inventor/misc/SoState.h>
#include <Inventor/nodes/SoSeparator.h>
#include <Inventor/nodes/SoVertexShape.h>

#include <QStringList>
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "reading/checked_shapes.h"
#include "reading/index_checks.h"
#include "reading/node_types.h"
#include "reading/scene_count.h"
#include "reading/vrml_scan.h"

namespace {

const SbViewportRegion kViewport(64, 64);
// The reader's bound on the scene unfolded.
constexpr std::uint64_t kMaxNodes = 5'000'000;

void quiet(const SoError*, void*) {}

void setUp() {
  static const bool done = [] {
    SoDB::init();
    pelorane::coin::installCheckedShapes();
    pelorane::coin::installNodeTypes();
    SoReadError::setHandlerCallback(quiet, nullptr);
    SoDebugError::setHandlerCallback(quiet, nullptr);
    pelorane::coin::setShapeReport({});
    return true;
  }();
  (void)done;
}

// The points the shape being cut reads: a VRML97 shape's own Coordinate (a PointSet reads it
// without the state), another vertex shape's state; -1 for shapes that make their own points.
int pointsOf(SoCallbackAction* action, const SoNode* shape) {
  const bool vrml = shape->isOfType(SoVRMLVertexShape::getClassTypeId()) ||
                    shape->isOfType(SoVRMLVertexLine::getClassTypeId()) ||
                    shape->isOfType(SoVRMLVertexPoint::getClassTypeId());
  if (vrml) {
    const SoSFNode& coord = shape->isOfType(SoVRMLVertexShape::getClassTypeId())
                                ? static_cast<const SoVRMLVertexShape*>(shape)->coord
                            : shape->isOfType(SoVRMLVertexLine::getClassTypeId())
                                ? static_cast<const SoVRMLVertexLine*>(shape)->coord
                                : static_cast<const SoVRMLVertexPoint*>(shape)->coord;
    const SoNode* node = coord.getValue();
    return node && node->isOfType(SoVRMLCoordinate::getClassTypeId())
               ? static_cast<const SoVRMLCoordinate*>(node)->point.getNum()
               : -1;
  }
  if (!shape->isOfType(SoVertexShape::getClassTypeId())) return -1;
  return SoCoordinateElement::getInstance(action->getState())->getNum();
}

void checkVertex(SoCallbackAction* action, const SoPrimitiveVertex* vertex) {
  const auto* detail = dynamic_cast<const SoPointDetail*>(vertex->getDetail());
  const SoNode* shape = action->getCurPathTail();
  if (!detail || !shape) return;
  const int points = pointsOf(action, shape);
  const int32_t index = detail->getCoordinateIndex();
  if (points >= 0 && (index < 0 || index >= points)) std::abort();
}

void onPoint(void*, SoCallbackAction* action, const SoPrimitiveVertex* v) {
  checkVertex(action, v);
}
void onLine(void*, SoCallbackAction* action, const SoPrimitiveVertex* a,
            const SoPrimitiveVertex* b) {
  checkVertex(action, a);
  checkVertex(action, b);
}
void onTriangle(void*, SoCallbackAction* action, const SoPrimitiveVertex* a,
                const SoPrimitiveVertex* b, const SoPrimitiveVertex* c) {
  checkVertex(action, a);
  checkVertex(action, b);
  checkVertex(action, c);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  setUp();
  std::string text(reinterpret_cast<const char*>(data), size);
  // The scan keeps the text within what Coin's reader survives; arrays stay in the text.
  pelorane::coin::ScanLimits limits;
  limits.minArrayNumbers = static_cast<std::size_t>(-1);
  const std::string_view header(text.data(), std::min(text.find('\n'), text.size()));
  limits.nodeTypes = &pelorane::coin::nodeTypesFor(header);
  limits.blankUnknownNodes = pelorane::coin::isVrml97(header) && !limits.nodeTypes->empty();
  const pelorane::coin::ScannedText scanned = pelorane::coin::scanText(std::move(text), 1, limits);
  if (scanned.fault) return 0;
  SoInput input;
  input.setBuffer(scanned.text.data(), scanned.text.size());
  SoSeparator* root = SoDB::readAll(&input);
  if (!root) return 0;
  root->ref();
  // As the reader does: a scene too large or too deep unfolded, or holding itself, is refused.
  const pelorane::coin::SceneCount count = pelorane::coin::countScene(root);
  if (count.cycle || count.tooDeep || count.nodes > kMaxNodes) {
    root->unref();
    return 0;
  }
  QStringList warnings;
  pelorane::coin::checkIndices(root, warnings);
  SoGetBoundingBoxAction bounds(kViewport);
  bounds.apply(root);
  SoRayPickAction pick(kViewport);
  pick.setRay(SbVec3f(0.25F, 0.5F, 100), SbVec3f(0, 0, -1));
  pick.setPickAll(TRUE);
  pick.apply(root);
  SoCallbackAction primitives;
  primitives.addPointCallback(SoShape::getClassTypeId(), onPoint, nullptr);
  primitives.addLineSegmentCallback(SoShape::getClassTypeId(), onLine, nullptr);
  primitives.addTriangleCallback(SoShape::getClassTypeId(), onTriangle, nullptr);
  primitives.apply(root);
  root->unref();
  return 0;
}
