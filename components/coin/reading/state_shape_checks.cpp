/*
 * Decides whether the arrays left in the traversal's state are long enough for a VRML 1.0 or
 * Inventor shape. checkStateShape() settles the cases that need no sizes, then sends the node to
 * the check for its family. Indexed and non-indexed shapes have their points checked first, and
 * the same pass counts their vertices, parts and faces, which tell how many materials, normals and
 * texture coordinates are needed. NURBS shapes are held to their knot vectors, then to the control
 * points these allow. The first fault found is the one returned.
 */
#include "state_shape_checks.h"

#include <Inventor/elements/SoMaterialBindingElement.h>
#include <Inventor/elements/SoTextureCoordinateBindingElement.h>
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

#include <algorithm>

#include "shape_reads.h"

namespace pelorane::coin {
namespace {

// GLU's tessellator takes curves and surfaces of order 2 to 8.
constexpr std::int64_t kMinNurbsOrder = 2;
constexpr std::int64_t kMaxNurbsOrder = 8;

constexpr Array kMaterials{"materialIndex", "matériaux"};
constexpr Array kInventorNormals{"normalIndex", "normales"};
constexpr Array kInventorTexCoords{"textureCoordIndex", "coordonnées de texture"};

// The parts a binding per part and per face counts, which differ by shape.
struct Parts {
  // Two triangle strips of 5 and 4 points give 9 vertices, 2 parts (the strips) and 5 faces (3 + 2
  // triangles). Two lines of 4 and 3 points give 7 vertices, 5 parts (the segments) and 2 faces
  // (the lines).
  std::int64_t vertices = 0;
  std::int64_t perPart = 0;
  std::int64_t perFace = 0;
};

// An indexed shape's use of materials or normals under `binding`, as Coin reads them.
Use indexedUse(int binding, IndexSpan index, const Parts& parts, bool vrml1) {
  using B = SoMaterialBindingElement;  // the normals' binding has the same values
  // Without an index of its own, a binding per vertex can fall back on coordIndex, which has an
  // entry for each vertex. One per part or per face has no such substitute, so its missing index
  // is a fault.
  switch (binding) {
    case B::PER_VERTEX:
      // A VRML 1.0 shape takes its values per vertex through coordIndex.
      return vrml1 ? throughCoordIndex() : inOrder(parts.vertices);
    case B::PER_VERTEX_INDEXED:
      return indexGiven(index) ? inStep(index) : throughCoordIndex();
    case B::PER_PART:
      return inOrder(parts.perPart);
    case B::PER_FACE:
      return inOrder(parts.perFace);
    case B::PER_PART_INDEXED:
      return indexGiven(index) ? perPart(index, parts.perPart) : missing();
    case B::PER_FACE_INDEXED:
      return indexGiven(index) ? perPart(index, parts.perFace) : missing();
    // Any other binding, an overall one for instance, takes no value per vertex, part or face, so
    // there is no length to check.
    default:
      return none();
  }
}

Use indexedTexCoords(const ShapeInputs& inputs, IndexSpan index, const Parts& parts) {
  // -1 means that no textured unit reads explicit coordinates. A count of 0 goes on to the checks,
  // as coordinates are then asked for and none are there.
  if (inputs.texCoords < 0) return none();
  if (inputs.texCoordBinding == SoTextureCoordinateBindingElement::PER_VERTEX)
    return inOrder(parts.vertices);
  return indexGiven(index) ? inStep(index) : throughCoordIndex();
}

// The materials, normals and texture coordinates of a shape that reads them in order from
// `start` on, whatever its binding says of indices.
std::optional<ShapeFault> inOrderArrays(const ShapeInputs& inputs, std::int64_t start,
                                        const Parts& parts) {
  // The indexed bindings share the cases of the plain ones because these shapes have no index
  // fields for materials or normals. Only values per vertex are offset by `start`: with a
  // startIndex of 4, 6 vertices need 10 values, whereas 2 faces need just 2.
  const auto use = [&](int binding) {
    using B = SoMaterialBindingElement;
    switch (binding) {
      case B::PER_VERTEX:
      case B::PER_VERTEX_INDEXED:
        return inOrder(start + parts.vertices);
      case B::PER_PART:
      case B::PER_PART_INDEXED:
        return inOrder(parts.perPart);
      case B::PER_FACE:
      case B::PER_FACE_INDEXED:
        return inOrder(parts.perFace);
      default:
        return none();
    }
  };
  // Normals are left out when the state has none, while materials are checked whatever their
  // count. The empty coordIndex and part name are never used, since each read here is in order or
  // none.
  return firstFault({{use(inputs.materialBinding), inputs.materials, kMaterials, ShapePart::Colors},
                     {inputs.normals > 0 ? use(inputs.normalBinding) : none(), inputs.normals,
                      kInventorNormals, ShapePart::Normals},
                     {inputs.texCoords >= 0 ? inOrder(start + parts.vertices) : none(),
                      inputs.texCoords, kInventorTexCoords, ShapePart::TexCoords}},
                    {}, "");
}

std::optional<ShapeFault> checkMarkers(const SoMFInt32& markerIndex) {
  // Asked at each check, because a program can add markers of its own. The count is one past the
  // last valid marker: with 100 defined, 99 passes and 100 does not. NONE is let through, as it
  // asks for no marker.
  const int defined = SoMarkerSet::getNumDefinedMarkers();
  for (int i = 0; i < markerIndex.getNum(); ++i) {
    if (markerIndex[i] < SoMarkerSet::NONE || markerIndex[i] >= defined)
      return fault(QStringLiteral("« markerIndex » : marqueur %1 en position %2, hors des %3")
                       .arg(markerIndex[i])
                       .arg(i)
                       .arg(defined));
  }
  return std::nullopt;
}

std::optional<ShapeFault> checkIndexedShape(SoIndexedShape& shape, const ShapeInputs& inputs) {
  const IndexSpan coordIndex = spanOf(shape.coordIndex);
  // Faces and strips both need 3 points, so strips change only the word used in the warning. A
  // marker set derives from the point set and takes that branch.
  int minRun = 3;
  const char* part = "face";
  if (is<SoIndexedLineSet>(&shape)) {
    minRun = 2;
    part = "ligne";
  } else if (is<SoIndexedTriangleStripSet>(&shape)) {
    part = "bande";
  } else if (is<SoIndexedPointSet>(&shape)) {
    minRun = 1;
    part = "";
  }
  IndexRuns runs;
  // Has to pass before anything else is looked at: it fills `runs`, from which all the counts
  // below come, and it vouches for the coordIndex that materials or normals may be read through.
  if (auto f = checkRuns(coordIndex, inputs.coords, minRun, &runs))
    return fault(describe(*f, kPoints, "coordIndex", part));
  // Right as it stands for faces, where part and face are the same thing. A line set with
  // coordIndex 0 1 2 3 -1 4 5 -1 has 6 vertices in 2 runs and 4 segments, so it needs 4 values per
  // part but 2 per face.
  Parts parts{runs.vertices, runs.runs, runs.runs};
  if (is<SoIndexedLineSet>(&shape)) parts.perPart = runs.segments;
  if (is<SoIndexedTriangleStripSet>(&shape)) parts.perFace = runs.triangles;
  // In a point set each point is its own part and its own face, however the index groups them.
  if (minRun == 1) parts = {runs.vertices, runs.vertices, runs.vertices};
  const bool vrml1 = shape.getNodeType() == SoNode::VRML1;
  // Without normals in the state there is no array to run past, whatever the binding asks for.
  const Use normals =
      inputs.normals > 0 ? indexedUse(inputs.normalBinding, spanOf(shape.normalIndex), parts, vrml1)
                         : none();
  if (auto f = firstFault(
          {{indexedUse(inputs.materialBinding, spanOf(shape.materialIndex), parts, vrml1),
            inputs.materials, kMaterials, ShapePart::Colors},
           {normals, inputs.normals, kInventorNormals, ShapePart::Normals},
           {indexedTexCoords(inputs, spanOf(shape.textureCoordIndex), parts), inputs.texCoords,
            kInventorTexCoords, ShapePart::TexCoords}},
          coordIndex, part))
    return f;
  // Comes last, and only for marker sets: the general checks do not know of markerIndex.
  if (is<SoIndexedMarkerSet>(&shape))
    return checkMarkers(static_cast<SoIndexedMarkerSet&>(shape).markerIndex);
  return std::nullopt;
}

// The runs of a face, line or strip set, -1 alone standing for all the points from startIndex on.
std::optional<ShapeFault> runsOf(const SoMFInt32& numVertices, std::int64_t available, int minRun,
                                 const char* part, IndexRuns& runs) {
  // A run of 5 points has 4 segments and 3 triangles. All the counts are kept for each kind of
  // set, and the caller picks those its bindings need.
  const auto add = [&](std::int64_t n) {
    runs.vertices += n;
    ++runs.runs;
    runs.segments += n - 1;
    runs.triangles += n - 2;
  };
  // Only a lone -1 has this meaning: with 10 points and a startIndex of 2 it gives one run of 8.
  // Among other entries, -1 fails as a run that is too short.
  if (numVertices.getNum() == 1 && numVertices[0] == -1) {
    if (available >= minRun) add(available);  // fewer: Coin draws nothing
    return std::nullopt;
  }
  for (int i = 0; i < numVertices.getNum(); ++i) {
    // Held in 64 bits, as are the sums, so that several counts near 2^31 add up to a true total,
    // which the caller then compares with the points there are.
    const std::int64_t n = numVertices[i];
    if (n < minRun)
      return fault(QStringLiteral("« numVertices » : %1 sommets pour la %2 en position %3, il "
                                  "en faut %4")
                       .arg(n)
                       .arg(QString::fromUtf8(part))
                       .arg(i)
                       .arg(minRun));
    add(n);
  }
  return std::nullopt;
}

std::optional<ShapeFault> checkNonIndexedShape(SoNonIndexedShape& shape,
                                               const ShapeInputs& inputs) {
  const std::int64_t start = shape.startIndex.getValue();
  // A startIndex equal to the number of points is allowed and leaves none available. Past this
  // test `available` cannot be negative, which the comparisons below rely on.
  if (start < 0 || start > inputs.coords)
    return fault(
        QStringLiteral("« startIndex » : %1 hors des points (%2)").arg(start).arg(inputs.coords));
  const std::int64_t available = inputs.coords - start;
  Parts parts;
  if (is<SoPointSet>(&shape)) {
    const std::int64_t n = static_cast<SoPointSet&>(shape).numPoints.getValue();
    // A negative numPoints stands for all the points from startIndex on: with 10 points and a
    // startIndex of 4, that is 6.
    const std::int64_t points = n < 0 ? available : n;
    parts = {points, points, points};
  } else if (is<SoQuadMesh>(&shape)) {
    auto& mesh = static_cast<SoQuadMesh&>(shape);
    const std::int64_t rows = mesh.verticesPerColumn.getValue();
    const std::int64_t columns = mesh.verticesPerRow.getValue();
    // This also keeps two negative sizes from multiplying into a plausible count of vertices.
    if (rows < 2 || columns < 2) return std::nullopt;  // Coin draws nothing
    // A mesh of 3 rows and 4 columns has 12 vertices, 2 strips between its rows and 6 quads. The
    // sizes are widened to 64 bits beforehand, so the product of two 32-bit values fits.
    parts = {rows * columns, rows - 1, (rows - 1) * (columns - 1)};
  } else {
    // runsOf() fills `runs`, so `parts` is set only after each call. After a fault the counts are
    // incomplete, and the function returns before they are used.
    IndexRuns runs;
    std::optional<ShapeFault> f;
    if (is<SoFaceSet>(&shape)) {
      f = runsOf(static_cast<SoFaceSet&>(shape).numVertices, available, 3, "face", runs);
      parts = {runs.vertices, runs.runs, runs.runs};
    } else if (is<SoLineSet>(&shape)) {
      f = runsOf(static_cast<SoLineSet&>(shape).numVertices, available, 2, "ligne", runs);
      parts = {runs.vertices, runs.segments, runs.runs};
    } else if (is<SoTriangleStripSet>(&shape)) {
      f = runsOf(static_cast<SoTriangleStripSet&>(shape).numVertices, available, 3, "bande", runs);
      parts = {runs.vertices, runs.runs, runs.triangles};
    } else {
      // A subtype that none of the branches knows is refused, as its needs cannot be worked out.
      return fault(QStringLiteral("type de forme non vérifié"));
    }
    if (f) return f;
  }
  // One test for all the kinds of set: with 10 points and a startIndex of 4, two faces of 4
  // vertices need 8 where 6 are left.
  if (parts.vertices > available)
    return fault(QStringLiteral("points : %1 à partir de %2, il en faut %3")
                     .arg(available)
                     .arg(start)
                     .arg(parts.vertices));
  if (auto f = inOrderArrays(inputs, start, parts)) return f;
  if (is<SoMarkerSet>(&shape)) return checkMarkers(static_cast<SoMarkerSet&>(shape).markerIndex);
  return std::nullopt;
}

// A knot vector of `knots` for `controlPoints` gives the order of the curve in its direction.
std::optional<ShapeFault> checkKnots(const char* field, std::int64_t knots,
                                     std::int64_t controlPoints) {
  // 8 knots for 4 control points give order 4, a cubic curve. 7 knots for 3 points also give 4,
  // but are refused, since a curve needs at least as many points as its order. What passes
  // therefore has at least 2 control points, which the callers count on when they multiply the two
  // directions.
  const std::int64_t order = knots - controlPoints;
  if (controlPoints < 0 || order < kMinNurbsOrder || order > kMaxNurbsOrder ||
      controlPoints < order)
    return fault(QStringLiteral("« %1 » : %2 nœuds pour %3 points de contrôle")
                     .arg(QLatin1String(field))
                     .arg(knots)
                     .arg(controlPoints));
  return std::nullopt;
}

// The control points a curve or surface names, directly or through an index.
std::optional<ShapeFault> checkControlPoints(std::int64_t needed, const SoMFInt32* index,
                                             std::int64_t count, const Array& array) {
  if (!index) return firstFault({{inOrder(needed), count, array, ShapePart::Points}}, {}, "");
  const IndexSpan values = spanOf(*index);
  // The length comes first, because taking the first `needed` entries of a shorter index would go
  // past its end.
  if (auto f = checkCount(needed, static_cast<std::int64_t>(values.size())))
    return fault(describe(*f, array, array.indexField, ""));
  // Only the entries the surface or curve uses are checked; an index may be longer than needed,
  // and what follows is not looked at.
  if (auto f = checkRuns(values.first(static_cast<std::size_t>(needed)), count, 1))
    return fault(describe(*f, array, array.indexField, ""));
  return std::nullopt;
}

std::optional<ShapeFault> checkNurbsCurve(SoNode& node, const ShapeInputs& inputs) {
  // The two curve classes declare their fields separately, with no common base that holds them,
  // hence a cast for each field.
  const bool indexed = is<SoIndexedNurbsCurve>(&node);
  const SoSFInt32& points = indexed ? static_cast<SoIndexedNurbsCurve&>(node).numControlPoints
                                    : static_cast<SoNurbsCurve&>(node).numControlPoints;
  const SoMFFloat& knots = indexed ? static_cast<SoIndexedNurbsCurve&>(node).knotVector
                                   : static_cast<SoNurbsCurve&>(node).knotVector;
  // Knots go first: they establish that the number of control points is positive before it is used
  // as a length.
  if (auto f = checkKnots("knotVector", knots.getNum(), points.getValue())) return f;
  return checkControlPoints(points.getValue(),
                            indexed ? &static_cast<SoIndexedNurbsCurve&>(node).coordIndex : nullptr,
                            inputs.coords, kPoints);
}

template <typename Surface>
std::optional<ShapeFault> checkSurface(Surface& surface, const SoMFInt32* coordIndex,
                                       const SoMFInt32* texCoordIndex, const ShapeInputs& inputs) {
  // 64 bits, so that u * v cannot overflow. A surface of 4 by 4 needs 16 control points.
  const std::int64_t u = surface.numUControlPoints.getValue();
  const std::int64_t v = surface.numVControlPoints.getValue();
  if (auto f = checkKnots("uKnotVector", surface.uKnotVector.getNum(), u)) return f;
  if (auto f = checkKnots("vKnotVector", surface.vKnotVector.getNum(), v)) return f;
  if (auto f = checkControlPoints(u * v, coordIndex, inputs.coords, kPoints)) return f;
  const std::int64_t s = surface.numSControlPoints.getValue();
  const std::int64_t t = surface.numTControlPoints.getValue();
  // Without texture coordinates of its own, or unless textured, the surface reads none.
  if ((s == 0 && t == 0) || inputs.texCoords < 0) return std::nullopt;
  // If just one of s and t is 0, the check goes on to here and fails, as no order can be met with
  // 0 points.
  if (auto f = checkKnots("sKnotVector", surface.sKnotVector.getNum(), s)) return f;
  if (auto f = checkKnots("tKnotVector", surface.tKnotVector.getNum(), t)) return f;
  return checkControlPoints(s * t, texCoordIndex, inputs.texCoords, kInventorTexCoords);
}

// Outside a frame Coin cuts a NURBS curve or surface into lines or triangles in an OpenGL context
// of its own, which it makes on the X display: without one it dies making it (the thumbnailer,
// the checker), and where the display will not give it one (a virtual X server) Xlib ends the
// program. Such a shape is drawn and bounded, never cut outside a frame.
bool cutInOwnContext(const SoNode& node, const ShapeInputs& inputs) {
  const bool nurbs = is<SoNurbsCurve>(&node) || is<SoIndexedNurbsCurve>(&node) ||
                     is<SoNurbsSurface>(&node) || is<SoIndexedNurbsSurface>(&node);
  return nurbs && !inputs.rendering && !inputs.bounding;
}

}  // namespace

// SoVertexShape covers the indexed and non-indexed sets, but the NURBS classes do not derive from
// it and are named one by one. A type added here needs a branch in checkStateShape(), or it ends
// in the refusal at its end.
bool readsState(const SoNode* shape) {
  return is<SoVertexShape>(shape) || is<SoNurbsCurve>(shape) || is<SoNurbsSurface>(shape) ||
         is<SoIndexedNurbsCurve>(shape) || is<SoIndexedNurbsSurface>(shape);
}

std::optional<ShapeFault> checkStateShape(SoNode& node, const ShapeInputs& inputs) {
  // Goes before the test on coords, which are still -1 when the vertexProperty is of the wrong
  // type: the other way round, the fault would pass for a shape without points and give no
  // warning.
  if (inputs.vertexPropertyWrong)
    return wrongNode("vertexProperty", "VertexProperty", ShapePart::Other);
  // From here on coords is 0 or more, so the checks below can treat it as the length of an array.
  if (inputs.coords < 0) return quiet();  // no point in this traversal
  if (cutInOwnContext(node, inputs)) return quiet();
  if (is<SoIndexedShape>(&node))
    return checkIndexedShape(static_cast<SoIndexedShape&>(node), inputs);
  if (is<SoNonIndexedShape>(&node))
    return checkNonIndexedShape(static_cast<SoNonIndexedShape&>(node), inputs);
  if (is<SoNurbsCurve>(&node) || is<SoIndexedNurbsCurve>(&node))
    return checkNurbsCurve(node, inputs);
  if (is<SoNurbsSurface>(&node)) {
    auto& surface = static_cast<SoNurbsSurface&>(node);
    // With no index to go through, control points and texture coordinates are read in order from
    // the first.
    return checkSurface(surface, nullptr, nullptr, inputs);
  }
  if (is<SoIndexedNurbsSurface>(&node)) {
    auto& surface = static_cast<SoIndexedNurbsSurface&>(node);
    return checkSurface(surface, &surface.coordIndex, &surface.textureCoordIndex, inputs);
  }
  return fault(QStringLiteral("type de forme non vérifié"));
}

}  // namespace pelorane::coin
