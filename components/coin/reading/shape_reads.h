// How a shape reads its arrays, and the warning when one is read past: what the checks of
// VRML97 shapes (`vrml_shape_checks`) and of VRML 1.0 and Inventor shapes (`state_shape_checks`)
// share.
#pragma once

#include <Inventor/fields/SoMFInt32.h>
#include <Inventor/nodes/SoNode.h>

#include <QString>
#include <cstdint>
#include <initializer_list>
#include <optional>

#include "index_rules.h"
#include "shape_indices.h"

namespace pelorane::coin {

inline IndexSpan spanOf(const SoMFInt32& field) {
  return {field.getValues(0), static_cast<std::size_t>(field.getNum())};
}

template <typename Node>
bool is(const SoNode* node) {
  return node && node->isOfType(Node::getClassTypeId());
}

// How a shape reads one of its arrays.
struct Use {
  enum class Kind { None, InOrder, ThroughCoordIndex, InStep, PerPart, Missing };
  Kind kind = Kind::None;
  std::int64_t needed = 0;  // InOrder: values read one after the other; PerPart: parts
  IndexSpan index;          // InStep, PerPart
};

inline Use none() { return {}; }
inline Use inOrder(std::int64_t needed) { return {Use::Kind::InOrder, needed, {}}; }
inline Use throughCoordIndex() { return {Use::Kind::ThroughCoordIndex, 0, {}}; }
inline Use inStep(IndexSpan index) { return {Use::Kind::InStep, 0, index}; }
inline Use perPart(IndexSpan index, std::int64_t parts) {
  return {Use::Kind::PerPart, parts, index};
}
inline Use missing() { return {Use::Kind::Missing, 0, {}}; }

// One array as a warning names it.
struct Array {
  const char* indexField;  // the field that indexes it
  const char* values;      // French, plural: "couleurs"
};

inline constexpr Array kPoints{"coordIndex", "points"};

// One array a shape reads, how, and the part of the shape it stands for.
struct Reads {
  Use use;
  std::int64_t count;
  Array array;
  ShapePart part;
};

// A fault in `through`, an index field of a `part` ("face", "ligne"...) reading `array`.
QString describe(const IndexFault& fault, const Array& array, const char* through,
                 const char* part);

// The first of `reads` that goes past its array.
std::optional<ShapeFault> firstFault(std::initializer_list<Reads> reads, IndexSpan coordIndex,
                                     const char* part);

inline std::optional<ShapeFault> fault(const QString& reason, ShapePart part = ShapePart::Points) {
  return ShapeFault{reason, false, part};
}

// Nothing to draw, and nothing to warn of.
inline std::optional<ShapeFault> quiet() { return ShapeFault{{}, true, ShapePart::Points}; }

std::optional<ShapeFault> wrongNode(const char* field, const char* expected, ShapePart part);

}  // namespace pelorane::coin
