// Which arrays each of Coin's shapes reads, through which index, and whether they hold all it
// asks for. A VRML97 shape reads its own Coordinate, Color, Normal and TextureCoordinate nodes;
// a VRML 1.0 or Inventor shape reads what the nodes before it left in the traversal's state, so
// the same node may be sound in one place of the scene and not in another.
#pragma once

#include <QString>
#include <cstdint>
#include <optional>

class SoAction;
class SoNode;

namespace pelorane::coin {

// What a shape's check depends on besides its own fields and the nodes in them: equal inputs
// give the same verdict, so a verdict is kept until they change.
struct ShapeInputs {
  std::uint32_t nodeId = 0;  // changes with any field of the shape or of a node in one
  bool rendering = false;    // only a frame reads colours and materials
  bool bounding = false;     // bounds are taken without cutting curves into lines
  bool vertexPropertyWrong = false;
  // What the state holds for the shape, once its vertexProperty is applied; -1 when the
  // traversal keeps no such element.
  std::int32_t coords = -1;
  std::int32_t materials = -1;
  std::int32_t normals = -1;
  std::int32_t texCoords = -1;  // explicit texture coordinates, on every textured unit
  std::int32_t materialBinding = 0;
  std::int32_t normalBinding = 0;
  std::int32_t texCoordBinding = 0;

  friend bool operator==(const ShapeInputs&, const ShapeInputs&) = default;
};

// The part of a shape a fault lies in: its points and their index, or one of the arrays it
// takes per vertex or per face.
enum class ShapePart { Points, Colors, Normals, TexCoords, Other };

struct ShapeFault {
  QString reason;      // French, naming the field
  bool quiet = false;  // the shape has nothing to draw anyway: no warning is due
  ShapePart part = ShapePart::Points;
};

// Whether checkShape() knows `shape`'s type; other shapes read no array through an index.
bool isCheckedShape(const SoNode* shape);

// The inputs of `shape` at the point `action` has reached, for a frame when `drawn`.
ShapeInputs shapeInputs(SoNode* shape, SoAction* action, bool drawn);

// The inputs of a VRML97 shape outside any traversal, as it is drawn.
ShapeInputs drawnInputs(SoNode* shape);

// Why Coin cannot draw or pick `shape` with `inputs` without reading past an array; nothing
// when it can.
std::optional<ShapeFault> checkShape(SoNode* shape, const ShapeInputs& inputs);

// How a shape is named in a warning: its type, and its DEF name when it has one.
QString shapeName(const SoNode* shape);

}  // namespace pelorane::coin
