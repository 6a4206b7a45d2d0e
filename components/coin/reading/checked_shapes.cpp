#include "checked_shapes.h"

#include <Inventor/VRMLnodes/SoVRMLElevationGrid.h>
#include <Inventor/VRMLnodes/SoVRMLIndexedFaceSet.h>
#include <Inventor/VRMLnodes/SoVRMLIndexedLineSet.h>
#include <Inventor/VRMLnodes/SoVRMLPointSet.h>
#include <Inventor/actions/SoCallbackAction.h>
#include <Inventor/actions/SoGLRenderAction.h>
#include <Inventor/actions/SoGetBoundingBoxAction.h>
#include <Inventor/actions/SoGetPrimitiveCountAction.h>
#include <Inventor/actions/SoRayPickAction.h>
#include <Inventor/nodes/SoFaceSet.h>
#include <Inventor/nodes/SoIndexedFaceSet.h>
#include <Inventor/nodes/SoIndexedLineSet.h>
#include <Inventor/nodes/SoIndexedMarkerSet.h>
#include <Inventor/nodes/SoIndexedNurbsCurve.h>
#include <Inventor/nodes/SoIndexedNurbsSurface.h>
#include <Inventor/nodes/SoIndexedPointSet.h>
#include <Inventor/nodes/SoIndexedTriangleStripSet.h>
#include <Inventor/nodes/SoLineSet.h>
#include <Inventor/nodes/SoMarkerSet.h>
#include <Inventor/nodes/SoNurbsCurve.h>
#include <Inventor/nodes/SoNurbsSurface.h>
#include <Inventor/nodes/SoPointSet.h>
#include <Inventor/nodes/SoQuadMesh.h>
#include <Inventor/nodes/SoTriangleStripSet.h>

#include <QtGlobal>
#include <array>
#include <utility>

#include "drawing/elevation_grid.h"
#include "shape_indices.h"

namespace pelorane::coin {
namespace {

// Past this many reports one shape says no more: an animation may break it every frame.
constexpr int kMaxReports = 3;

ShapeReport& report() {
  // Through Qt's messages, as the component's other warnings: they go to the standard error.
  static ShapeReport receiver = [](const QString& text) {
    qWarning("pelorane : %s", qUtf8Printable(text));
  };
  return receiver;
}

}  // namespace

// Named, not anonymous: Coin's macros define functions each class may not use.
namespace checked {

// A shape's verdicts, one for drawing, one for bounding and one for the other actions (a frame,
// the viewer's bounds and a pick may all meet it between two changes), each kept while its inputs
// stay the same.
class ShapeGate {
 public:
  bool allows(SoNode* shape, SoAction* action, bool drawn) {
    const ShapeInputs inputs = shapeInputs(shape, action, drawn);
    Verdict& verdict = verdicts_[inputs.rendering ? 2 : inputs.bounding ? 1 : 0];
    if (!verdict.known || !(verdict.inputs == inputs)) {
      const std::optional<ShapeFault> fault = checkShape(shape, inputs);
      verdict = {inputs, fault.has_value(), true};
      if (fault && !fault->quiet) tell(shape, fault->reason);
    }
    return !verdict.faulty;
  }

 private:
  struct Verdict {
    ShapeInputs inputs;
    bool faulty = false;
    bool known = false;
  };

  void tell(const SoNode* shape, const QString& reason) {
    if (reason == told_ || reports_ >= kMaxReports) return;
    told_ = reason;
    ++reports_;
    if (report()) report()(QStringLiteral("%1 ignoré : %2").arg(shapeName(shape), reason));
  }

  std::array<Verdict, 3> verdicts_{};
  QString told_;
  int reports_ = 0;
};

// What every checked shape holds besides its Coin base.
struct Gated {
  ShapeGate gate;
};

// A subclass of Coin's shape `Base` that asks its gate first, drawn as `Drawn` (Base itself, or
// a subclass of it with no type of its own). It keeps Coin's name in files and in warnings, and
// Coin creates it in Base's place. A macro as Coin's own are: each class needs
// the type system's statics under its own name. Its arguments name classes, which parentheses
// would break.
#define PELORANE_CHECKED_SHAPE_OF(Checked, Base, Drawn)                                     \
  class Checked : public Drawn, public Gated { /* NOLINT(bugprone-macro-parentheses) */     \
    SO_NODE_HEADER(Checked);                                                                \
                                                                                            \
   public:                                                                                  \
    static void initClass() {                                                               \
      SO_NODE_INIT_CLASS(Checked, Base, #Base);                                             \
      SoNode::setCompatibilityTypes(Checked::getClassTypeId(),                              \
                                    SoNode::getCompatibilityTypes(Base::getClassTypeId())); \
      SoType::overrideType(Base::getClassTypeId(), &Checked::createInstance);               \
    }                                                                                       \
    Checked() {                                                                             \
      SO_NODE_CONSTRUCTOR(Checked);                                                         \
      isBuiltIn = TRUE; /* written as Coin writes its own nodes */                          \
    }                                                                                       \
    void GLRender(SoGLRenderAction* action) override {                                      \
      if (gate.allows(this, action, true)) Drawn::GLRender(action);                         \
    }                                                                                       \
    void rayPick(SoRayPickAction* action) override {                                        \
      if (gate.allows(this, action, false)) Drawn::rayPick(action);                         \
    }                                                                                       \
    void callback(SoCallbackAction* action) override {                                      \
      if (gate.allows(this, action, false)) Drawn::callback(action);                        \
    }                                                                                       \
    void getBoundingBox(SoGetBoundingBoxAction* action) override {                          \
      if (gate.allows(this, action, false)) Drawn::getBoundingBox(action);                  \
    }                                                                                       \
    void getPrimitiveCount(SoGetPrimitiveCountAction* action) override {                    \
      if (gate.allows(this, action, false)) Drawn::getPrimitiveCount(action);               \
    }                                                                                       \
                                                                                            \
   protected:                                                                               \
    ~Checked() override = default;                                                          \
    const char* getFileFormatName() const override {                                        \
      return Base::getClassTypeId().getName().getString();                                  \
    }                                                                                       \
  };                                                                                        \
  SO_NODE_SOURCE(Checked)
#define PELORANE_CHECKED_SHAPE(Checked, Base) PELORANE_CHECKED_SHAPE_OF(Checked, Base, Base)

PELORANE_CHECKED_SHAPE(CheckedVRMLIndexedFaceSet, SoVRMLIndexedFaceSet);
PELORANE_CHECKED_SHAPE(CheckedVRMLIndexedLineSet, SoVRMLIndexedLineSet);
PELORANE_CHECKED_SHAPE(CheckedVRMLPointSet, SoVRMLPointSet);
PELORANE_CHECKED_SHAPE_OF(CheckedVRMLElevationGrid, SoVRMLElevationGrid, FaceColouredGrid);
PELORANE_CHECKED_SHAPE(CheckedIndexedFaceSet, SoIndexedFaceSet);
PELORANE_CHECKED_SHAPE(CheckedIndexedLineSet, SoIndexedLineSet);
PELORANE_CHECKED_SHAPE(CheckedIndexedTriangleStripSet, SoIndexedTriangleStripSet);
PELORANE_CHECKED_SHAPE(CheckedIndexedPointSet, SoIndexedPointSet);
PELORANE_CHECKED_SHAPE(CheckedIndexedMarkerSet, SoIndexedMarkerSet);
PELORANE_CHECKED_SHAPE(CheckedFaceSet, SoFaceSet);
PELORANE_CHECKED_SHAPE(CheckedLineSet, SoLineSet);
PELORANE_CHECKED_SHAPE(CheckedTriangleStripSet, SoTriangleStripSet);
PELORANE_CHECKED_SHAPE(CheckedPointSet, SoPointSet);
PELORANE_CHECKED_SHAPE(CheckedMarkerSet, SoMarkerSet);
PELORANE_CHECKED_SHAPE(CheckedQuadMesh, SoQuadMesh);
PELORANE_CHECKED_SHAPE(CheckedNurbsCurve, SoNurbsCurve);
PELORANE_CHECKED_SHAPE(CheckedNurbsSurface, SoNurbsSurface);
PELORANE_CHECKED_SHAPE(CheckedIndexedNurbsCurve, SoIndexedNurbsCurve);
PELORANE_CHECKED_SHAPE(CheckedIndexedNurbsSurface, SoIndexedNurbsSurface);

#undef PELORANE_CHECKED_SHAPE
#undef PELORANE_CHECKED_SHAPE_OF

}  // namespace checked

void installCheckedShapes() {
  using namespace checked;
  static bool installed = false;
  if (installed) return;
  installed = true;
  CheckedVRMLIndexedFaceSet::initClass();
  CheckedVRMLIndexedLineSet::initClass();
  CheckedVRMLPointSet::initClass();
  CheckedVRMLElevationGrid::initClass();
  CheckedIndexedFaceSet::initClass();
  CheckedIndexedLineSet::initClass();
  CheckedIndexedTriangleStripSet::initClass();
  CheckedIndexedPointSet::initClass();
  CheckedIndexedMarkerSet::initClass();
  CheckedFaceSet::initClass();
  CheckedLineSet::initClass();
  CheckedTriangleStripSet::initClass();
  CheckedPointSet::initClass();
  CheckedMarkerSet::initClass();
  CheckedQuadMesh::initClass();
  CheckedNurbsCurve::initClass();
  CheckedNurbsSurface::initClass();
  CheckedIndexedNurbsCurve::initClass();
  CheckedIndexedNurbsSurface::initClass();
}

bool shapeAllowed(SoNode* shape, SoAction* action, bool drawn) {
  if (auto* gated = dynamic_cast<checked::Gated*>(shape))
    return gated->gate.allows(shape, action, drawn);
  // A shape made in code rather than read: checked afresh, without a verdict kept.
  return !isCheckedShape(shape) || !checkShape(shape, shapeInputs(shape, action, drawn));
}

SoType fileType(const SoNode* node) {
  const SoType type = node->getTypeId();
  return dynamic_cast<const checked::Gated*>(node) ? type.getParent() : type;
}

ShapeReport setShapeReport(ShapeReport receiver) {
  return std::exchange(report(), std::move(receiver));
}

}  // namespace pelorane::coin
