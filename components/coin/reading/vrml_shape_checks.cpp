/*
 * Checks that a VRML97 shape has enough colours, normals, texture coordinates and points for what
 * Coin will read through its indices. checkVrmlShape picks the checker by node type; each checker
 * confirms the type of the nodes the shape holds before casting them. For the indexed sets,
 * checkRuns goes over coordIndex first, because the number of runs it finds sizes whatever is
 * given per face or per line. Each array then becomes a Use paired with the count of values held,
 * and firstFault compares them. An empty result means nothing was found wrong.
 */
#include "vrml_shape_checks.h"

#include <Inventor/VRMLnodes/SoVRMLColor.h>
#include <Inventor/VRMLnodes/SoVRMLCoordinate.h>
#include <Inventor/VRMLnodes/SoVRMLElevationGrid.h>
#include <Inventor/VRMLnodes/SoVRMLIndexedFaceSet.h>
#include <Inventor/VRMLnodes/SoVRMLIndexedLineSet.h>
#include <Inventor/VRMLnodes/SoVRMLNormal.h>
#include <Inventor/VRMLnodes/SoVRMLPointSet.h>
#include <Inventor/VRMLnodes/SoVRMLTextureCoordinate.h>

#include "shape_reads.h"

namespace pelorane::coin {
namespace {

// Each pairs the field name of an index with the French words that messages use for its values.
constexpr Array kColors{"colorIndex", "couleurs"};
constexpr Array kNormals{"normalIndex", "normales"};
constexpr Array kTexCoords{"texCoordIndex", "coordonnées de texture"};

// A VRML97 indexed set's use of colours or normals, chosen as Coin chooses it. The face set
// ignores an index starting with -1; the line set takes any index that is not empty.
Use vrmlUse(bool perVertex, IndexSpan index, bool given, std::int64_t parts) {
  // Per vertex, a given index is followed in step with coordIndex, and without one coordIndex
  // itself picks the values. Otherwise there is one value per face or line: with 5 faces and no
  // index, inOrder(5) takes the values in sequence.
  if (perVertex) return given ? inStep(index) : throughCoordIndex();
  return given ? perPart(index, parts) : inOrder(parts);
}

// The texture coordinates a VRML97 set reads: its own node's, or explicit ones the state holds.
std::optional<ShapeFault> vrmlTexCoords(SoNode* node, IndexSpan texCoordIndex, IndexSpan coordIndex,
                                        const ShapeInputs& inputs, const char* part) {
  // The shape's own node wins over the state. A negative count means the state holds no explicit
  // coordinates, so there is nothing to compare.
  std::int64_t count = inputs.texCoords;
  if (node) {
    if (!is<SoVRMLTextureCoordinate>(node))
      return wrongNode("texCoord", "TextureCoordinate", ShapePart::TexCoords);
    count = static_cast<SoVRMLTextureCoordinate*>(node)->point.getNum();
  } else if (count < 0) {
    return std::nullopt;
  }
  const Use use = indexGiven(texCoordIndex) ? inStep(texCoordIndex) : throughCoordIndex();
  return firstFault({{use, count, kTexCoords, ShapePart::TexCoords}}, coordIndex, part);
}

// Points are checked first, then colours, normals and texture coordinates, so a shape with several
// faults reports the earliest of these stages.
std::optional<ShapeFault> checkVrmlFaceSet(SoVRMLIndexedFaceSet& set, const ShapeInputs& inputs) {
  const IndexSpan coordIndex = spanOf(set.coordIndex);
  SoNode* coord = set.coord.getValue();
  // Without points Coin draws nothing, but its picking would read the state's.
  if (!coord) return coordIndex.empty() ? std::nullopt : quiet();
  if (!is<SoVRMLCoordinate>(coord)) return wrongNode("coord", "Coordinate", ShapePart::Points);
  // Filled by checkRuns below; runs.runs is the number of faces that the per-face uses further
  // down rely on, so this check has to stay ahead of them.
  IndexRuns runs;
  if (auto f =
          checkRuns(coordIndex, static_cast<SoVRMLCoordinate*>(coord)->point.getNum(), 3, &runs))
    return fault(describe(*f, kPoints, "coordIndex", "face"));
  // A Use left as constructed stands for an array that is not read, which is why it can be passed
  // on with a count of zero.
  Use colors;
  std::int64_t colorCount = 0;
  if (SoNode* node = set.color.getValue()) {
    // The node type is tested even when not rendering, since the cast on the next line depends on
    // it; only the comparison of counts is kept for rendering.
    if (!is<SoVRMLColor>(node)) return wrongNode("color", "Color", ShapePart::Colors);
    colorCount = static_cast<SoVRMLColor*>(node)->color.getNum();
    const IndexSpan index = spanOf(set.colorIndex);
    if (inputs.rendering)
      colors = vrmlUse(set.colorPerVertex.getValue(), index, indexGiven(index), runs.runs);
  }
  // Unlike colours, normals are compared whether or not the shape is being rendered.
  Use normals;
  std::int64_t normalCount = 0;
  if (SoNode* node = set.normal.getValue()) {
    if (!is<SoVRMLNormal>(node)) return wrongNode("normal", "Normal", ShapePart::Normals);
    normalCount = static_cast<SoVRMLNormal*>(node)->vector.getNum();
    const IndexSpan index = spanOf(set.normalIndex);
    // An empty Normal node leaves Coin to make the normals.
    if (normalCount > 0)
      normals = vrmlUse(set.normalPerVertex.getValue(), index, indexGiven(index), runs.runs);
  }
  if (auto f = firstFault({{colors, colorCount, kColors, ShapePart::Colors},
                           {normals, normalCount, kNormals, ShapePart::Normals}},
                          coordIndex, "face"))
    return f;
  // Called even when the shape has no texCoord node, because the state's coordinates may then be
  // read through this shape's indices.
  return vrmlTexCoords(set.texCoord.getValue(), spanOf(set.texCoordIndex), coordIndex, inputs,
                       "face");
}

std::optional<ShapeFault> checkVrmlLineSet(SoVRMLIndexedLineSet& set, const ShapeInputs& inputs) {
  const IndexSpan coordIndex = spanOf(set.coordIndex);
  SoNode* coord = set.coord.getValue();
  // Without points, an empty coordIndex reads nothing and passes; one with entries would reach for
  // points the shape does not hold.
  if (!coord) return coordIndex.empty() ? std::nullopt : quiet();
  if (!is<SoVRMLCoordinate>(coord)) return wrongNode("coord", "Coordinate", ShapePart::Points);
  IndexRuns runs;
  if (auto f =
          checkRuns(coordIndex, static_cast<SoVRMLCoordinate*>(coord)->point.getNum(), 2, &runs))
    return fault(describe(*f, kPoints, "coordIndex", "ligne"));
  SoNode* node = set.color.getValue();
  if (!node) return std::nullopt;
  if (!is<SoVRMLColor>(node)) return wrongNode("color", "Color", ShapePart::Colors);
  if (!inputs.rendering) return std::nullopt;
  const IndexSpan index = spanOf(set.colorIndex);
  // Passing !index.empty() instead of indexGiven() keeps the line set's own rule: a colorIndex of
  // just -1 counts as given here, so per-line colours go through perPart(), where a face set would
  // fall back to inOrder().
  const Use colors = vrmlUse(set.colorPerVertex.getValue(), index, !index.empty(), runs.runs);
  return firstFault(
      {{colors, static_cast<SoVRMLColor*>(node)->color.getNum(), kColors, ShapePart::Colors}},
      coordIndex, "ligne");
}

// A point set has no index: colours are taken in the order of the points, so 10 points call for 10
// colours.
std::optional<ShapeFault> checkVrmlPointSet(SoVRMLPointSet& set, const ShapeInputs& inputs) {
  SoNode* coord = set.coord.getValue();
  SoNode* color = set.color.getValue();
  // Coin would colour the state's points.
  if (!coord) return color ? quiet() : std::nullopt;
  if (!is<SoVRMLCoordinate>(coord)) return wrongNode("coord", "Coordinate", ShapePart::Points);
  if (!color) return std::nullopt;
  if (!is<SoVRMLColor>(color)) return wrongNode("color", "Color", ShapePart::Colors);
  if (!inputs.rendering) return std::nullopt;
  const std::int64_t points = static_cast<SoVRMLCoordinate*>(coord)->point.getNum();
  // The empty span and part name fit a shape without coordIndex, as inOrder() follows no index.
  return firstFault({{inOrder(points), static_cast<SoVRMLColor*>(color)->color.getNum(), kColors,
                      ShapePart::Colors}},
                    {}, "");
}

std::optional<ShapeFault> checkElevationGrid(SoVRMLElevationGrid& grid, const ShapeInputs& inputs) {
  // Widened to 64 bits before multiplying, so that the product of two large 32-bit dimensions
  // cannot overflow.
  const std::int64_t x = grid.xDimension.getValue();
  const std::int64_t z = grid.zDimension.getValue();
  if (x < 2 || z < 2) return std::nullopt;  // Coin draws nothing
  // A grid of 3 by 2 has 6 points and 2 * 1 = 2 cells. The test above guarantees at least one
  // cell.
  const std::int64_t points = x * z;
  const std::int64_t cells = (x - 1) * (z - 1);
  // Too few heights is a fault, while surplus ones are accepted.
  if (grid.height.getNum() < points)
    return fault(QStringLiteral("hauteurs : %1 pour une grille de %2 x %3")
                     .arg(grid.height.getNum())
                     .arg(x)
                     .arg(z));
  Use colors;
  std::int64_t colorCount = 0;
  if (SoNode* node = grid.color.getValue()) {
    if (!is<SoVRMLColor>(node)) return wrongNode("color", "Color", ShapePart::Colors);
    colorCount = static_cast<SoVRMLColor*>(node)->color.getNum();
    // Drawn by rows of quads, a grid coloured per face takes its colours as if they were per
    // point.
    if (inputs.rendering) colors = inOrder(points);
  }
  Use normals;
  std::int64_t normalCount = 0;
  if (SoNode* node = grid.normal.getValue()) {
    if (!is<SoVRMLNormal>(node)) return wrongNode("normal", "Normal", ShapePart::Normals);
    normalCount = static_cast<SoVRMLNormal*>(node)->vector.getNum();
    // An empty Normal node leaves the Use unset, as in the face set. Otherwise one normal is
    // needed per point or per cell.
    if (normalCount > 0) normals = inOrder(grid.normalPerVertex.getValue() ? points : cells);
  }
  Use texCoords;
  std::int64_t texCoordCount = 0;
  if (SoNode* node = grid.texCoord.getValue()) {
    if (!is<SoVRMLTextureCoordinate>(node))
      return wrongNode("texCoord", "TextureCoordinate", ShapePart::TexCoords);
    texCoordCount = static_cast<SoVRMLTextureCoordinate*>(node)->point.getNum();
    // Only the grid's own node is compared; the state's texture coordinates are not consulted
    // here.
    texCoords = inOrder(points);
  }
  return firstFault({{colors, colorCount, kColors, ShapePart::Colors},
                     {normals, normalCount, kNormals, ShapePart::Normals},
                     {texCoords, texCoordCount, kTexCoords, ShapePart::TexCoords}},
                    {}, "");
}

}  // namespace

// Keep this list equal to the types checkVrmlShape() dispatches on: a type missing there would
// come back without a fault and look checked.
bool isVrmlCheckedShape(const SoNode* shape) {
  return is<SoVRMLIndexedFaceSet>(shape) || is<SoVRMLIndexedLineSet>(shape) ||
         is<SoVRMLPointSet>(shape) || is<SoVRMLElevationGrid>(shape);
}

// The casts to the concrete types rest on the is<>() test just before each of them.
std::optional<ShapeFault> checkVrmlShape(SoNode* shape, const ShapeInputs& inputs) {
  if (is<SoVRMLIndexedFaceSet>(shape))
    return checkVrmlFaceSet(*static_cast<SoVRMLIndexedFaceSet*>(shape), inputs);
  if (is<SoVRMLIndexedLineSet>(shape))
    return checkVrmlLineSet(*static_cast<SoVRMLIndexedLineSet*>(shape), inputs);
  if (is<SoVRMLPointSet>(shape))
    return checkVrmlPointSet(*static_cast<SoVRMLPointSet*>(shape), inputs);
  if (is<SoVRMLElevationGrid>(shape))
    return checkElevationGrid(*static_cast<SoVRMLElevationGrid*>(shape), inputs);
  return std::nullopt;
}

}  // namespace pelorane::coin
