/*
 * Builds two tables that tell the scan, for each type name a world may write, what a node costs
 * and which of its fields hold lists to take out. installNodeTypes asks Coin for its node and
 * engine types, typesAsNamed finds which type each name stands for, and factsOf gathers what is
 * known of that type. nodeTypesFor then picks a table by the file's header. installNodeTypes has
 * to run first, once Coin has its types registered: until then both tables are empty, and a type
 * registered afterwards is missing from them.
 */
#include "node_types.h"

#include <Inventor/engines/SoEngine.h>
#include <Inventor/fields/SoMFColor.h>
#include <Inventor/fields/SoMFFloat.h>
#include <Inventor/fields/SoMFInt32.h>
#include <Inventor/fields/SoMFVec2f.h>
#include <Inventor/fields/SoMFVec3f.h>
#include <Inventor/fields/SoMFVec4f.h>
#include <Inventor/lists/SoTypeList.h>
#include <Inventor/nodes/SoNode.h>

#include <array>
#include <optional>
#include <string>

namespace pelorane::coin {
namespace {

// Coin's nodes that cost more than one unit of about 4 KB once read, measured on Coin 4.0 with
// a world of many of each: a Group costs 3.6 KB, an Extrusion 13 KB, a Pendulum 30 KB.
struct Cost {
  // Compared with the name Coin gives the type, so VRML97 nodes need their VRML prefix here. A
  // type with no entry keeps the default cost of NodeType.
  std::string_view type;
  int units;
};
constexpr std::array kCosts = {
    Cost{"Pendulum", 8},       Cost{"Shuttle", 8},   Cost{"Blinker", 6},
    Cost{"ShadowGroup", 4},    Cost{"Text3", 4},     Cost{"VRMLExtrusion", 4},
    Cost{"VRMLBackground", 3}, Cost{"VRMLSound", 2}, Cost{"VRMLElevationGrid", 2},
    Cost{"VRMLAudioClip", 2},  Cost{"VRMLFog", 2},   Cost{"GeometryShader", 2}};

// The fields whose long lists are taken out, by Coin's names; what their values are is asked
// of Coin. Rotations, doubles and the fields of Scripts and PROTOs stay in the text.
struct ArrayField {
  std::string_view type;
  std::string_view field;
};
constexpr std::array kArrayFields = {
    // VRML97
    ArrayField{"VRMLCoordinate", "point"}, ArrayField{"VRMLNormal", "vector"},
    ArrayField{"VRMLColor", "color"}, ArrayField{"VRMLTextureCoordinate", "point"},
    ArrayField{"VRMLIndexedFaceSet", "coordIndex"}, ArrayField{"VRMLIndexedFaceSet", "colorIndex"},
    ArrayField{"VRMLIndexedFaceSet", "normalIndex"},
    ArrayField{"VRMLIndexedFaceSet", "texCoordIndex"},
    ArrayField{"VRMLIndexedLineSet", "coordIndex"}, ArrayField{"VRMLIndexedLineSet", "colorIndex"},
    ArrayField{"VRMLElevationGrid", "height"}, ArrayField{"VRMLExtrusion", "crossSection"},
    ArrayField{"VRMLExtrusion", "spine"}, ArrayField{"VRMLExtrusion", "scale"},
    ArrayField{"VRMLColorInterpolator", "key"}, ArrayField{"VRMLColorInterpolator", "keyValue"},
    ArrayField{"VRMLCoordinateInterpolator", "key"},
    ArrayField{"VRMLCoordinateInterpolator", "keyValue"},
    ArrayField{"VRMLNormalInterpolator", "key"}, ArrayField{"VRMLNormalInterpolator", "keyValue"},
    ArrayField{"VRMLOrientationInterpolator", "key"}, ArrayField{"VRMLPositionInterpolator", "key"},
    ArrayField{"VRMLPositionInterpolator", "keyValue"}, ArrayField{"VRMLScalarInterpolator", "key"},
    ArrayField{"VRMLScalarInterpolator", "keyValue"},
    // VRML 1.0 and Inventor
    ArrayField{"Coordinate3", "point"}, ArrayField{"Coordinate4", "point"},
    ArrayField{"Normal", "vector"}, ArrayField{"TextureCoordinate2", "point"},
    ArrayField{"TextureCoordinate3", "point"}, ArrayField{"BaseColor", "rgb"},
    ArrayField{"Material", "ambientColor"}, ArrayField{"Material", "diffuseColor"},
    ArrayField{"Material", "specularColor"}, ArrayField{"Material", "emissiveColor"},
    ArrayField{"Material", "shininess"}, ArrayField{"Material", "transparency"},
    ArrayField{"IndexedFaceSet", "coordIndex"}, ArrayField{"IndexedFaceSet", "materialIndex"},
    ArrayField{"IndexedFaceSet", "normalIndex"}, ArrayField{"IndexedFaceSet", "textureCoordIndex"},
    ArrayField{"IndexedLineSet", "coordIndex"}, ArrayField{"IndexedLineSet", "materialIndex"},
    ArrayField{"IndexedLineSet", "normalIndex"}, ArrayField{"IndexedLineSet", "textureCoordIndex"},
    ArrayField{"IndexedTriangleStripSet", "coordIndex"},
    ArrayField{"IndexedTriangleStripSet", "materialIndex"},
    ArrayField{"IndexedTriangleStripSet", "normalIndex"},
    ArrayField{"IndexedTriangleStripSet", "textureCoordIndex"},
    ArrayField{"FaceSet", "numVertices"}, ArrayField{"LineSet", "numVertices"},
    ArrayField{"TriangleStripSet", "numVertices"}, ArrayField{"VertexProperty", "vertex"},
    ArrayField{"VertexProperty", "normal"}, ArrayField{"VertexProperty", "texCoord"}};

// Compares exact types, so a field of a type derived from one of these gives nothing, and its
// lists stay in the text.
std::optional<ArrayElement> elementOf(SoType field) {
  if (field == SoMFInt32::getClassTypeId()) return ArrayElement::Int32;
  if (field == SoMFFloat::getClassTypeId()) return ArrayElement::Float;
  if (field == SoMFVec2f::getClassTypeId()) return ArrayElement::Vec2f;
  if (field == SoMFVec3f::getClassTypeId()) return ArrayElement::Vec3f;
  if (field == SoMFColor::getClassTypeId()) return ArrayElement::Color;
  if (field == SoMFVec4f::getClassTypeId()) return ArrayElement::Vec4f;
  return std::nullopt;
}

// What the scan must know of Coin's type `type`.
NodeType factsOf(SoType type) {
  NodeType facts;
  const std::string_view name = type.getName().getString();
  for (const Cost& cost : kCosts) {
    if (cost.type == name) facts.cost = cost.units;
  }
  for (const ArrayField& entry : kArrayFields) {
    // An abstract type has no instance to ask. The cast below holds because kArrayFields names
    // nodes alone, although engines pass through this function too.
    if (entry.type != name || !type.canCreateInstance()) continue;
    auto* node = static_cast<SoNode*>(type.createInstance());
    // A new node has a count of 0: this reference is what lets the unref below delete it.
    node->ref();
    const SoField* field = node->getField(std::string(entry.field).c_str());
    // A field the node does not have, or one of another element, is passed over in silence: a
    // misspelt entry in kArrayFields shows up only as a list that stays in the text.
    if (const auto element = field ? elementOf(field->getTypeId()) : std::nullopt)
      facts.arrays.emplace(entry.field, *element);
    node->unref();
  }
  return facts;
}

// The type Coin reads for `written`: in a VRML97 file, a VRML node of that name first.
SoType typeNamed(const std::string& written, bool vrml97) {
  // In a VRML97 file IndexedFaceSet is VRMLIndexedFaceSet, whose colorIndex is taken out, and
  // elsewhere the Inventor node, with materialIndex instead. A name with no VRML counterpart, such
  // as Separator, falls through to the plain lookup.
  if (vrml97) {
    const SoType prefixed = SoType::fromName(("VRML" + written).c_str());
    if (!prefixed.isBad()) return prefixed;
  }
  return SoType::fromName(written.c_str());
}

NodeTypes typesAsNamed(const SoTypeList& types, bool vrml97) {
  NodeTypes named;
  for (int i = 0; i < types.getLength(); ++i) {
    const std::string name = types[i].getName().getString();
    named.emplace(name, factsOf(typeNamed(name, vrml97)));
    // Gives the short name to nodes that have no plain namesake in Coin: VRMLElevationGrid is also
    // entered as ElevationGrid. Where the short name is already there, emplace keeps the first
    // entry, which typeNamed resolved to this same VRML type, so the order of `types` does not
    // matter.
    if (vrml97 && name.rfind("VRML", 0) == 0) named.emplace(name.substr(4), factsOf(types[i]));
  }
  return named;
}

struct Installed {
  NodeTypes vrml97;
  NodeTypes other;
};

Installed& installed() {
  // nodeTypesFor hands out references into this one object, which lasts as long as the program;
  // installing again changes what their holders see.
  static Installed types;
  return types;
}

}  // namespace

void installNodeTypes() {
  SoTypeList types;
  SoType::getAllDerivedFrom(SoNode::getClassTypeId(), types);
  // Adds to the list that the nodes are already in, as getAllDerivedFrom appends.
  SoType::getAllDerivedFrom(SoEngine::getClassTypeId(), types);
  installed() = {typesAsNamed(types, true), typesAsNamed(types, false)};
}

// The start of the line is enough: "#VRML V2.0 utf8" passes, while "#VRML V1.0 ascii", an Inventor
// header or an empty one leads to the other table.
bool isVrml97(std::string_view header) { return header.rfind("#VRML V2.0", 0) == 0; }

const NodeTypes& nodeTypesFor(std::string_view header) {
  return isVrml97(header) ? installed().vrml97 : installed().other;
}

}  // namespace pelorane::coin
