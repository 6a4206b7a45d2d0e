#include "marked_arrays.h"

#include <Inventor/fields/SoMFColor.h>
#include <Inventor/fields/SoMFFloat.h>
#include <Inventor/fields/SoMFInt32.h>
#include <Inventor/fields/SoMFVec2f.h>
#include <Inventor/fields/SoMFVec3f.h>
#include <Inventor/nodes/SoNode.h>

#include <array>
#include <cstring>

#include "drawing/scene_walk.h"

namespace pelorane::coin {
namespace {

using Marker = std::array<double, kMarkerLength>;

template <typename Field>
Marker markerOf(const Field& field, int components) {
  Marker values{};
  const auto* first = field.getValues(0);
  for (int i = 0; i < kMarkerLength; ++i) {
    if constexpr (std::is_arithmetic_v<std::remove_cvref_t<decltype(*first)>>)
      values[static_cast<std::size_t>(i)] = first[i];
    else
      values[static_cast<std::size_t>(i)] = first[i / components][i % components];
  }
  return values;
}

class Filler {
 public:
  Filler(std::int32_t fileId, const std::vector<NumberArray>& arrays)
      : fileId_(fileId), arrays_(arrays) {}

  bool run(SoNode* root) {
    walkScene(
        root, [](SoNode*) {}, [this](SoField* field) { fill(field, field->getTypeId()); });
    return ok_;
  }

 private:
  // The array a field's marker names, when the field holds one of this file's markers.
  template <typename Field>
  const NumberArray* arrayFor(const Field& field, int components) {
    if (field.getNum() * components != kMarkerLength) return nullptr;
    const Marker m = markerOf(field, components);
    if (m[0] != kMarkerSignature || m[3] != kMarkerSignature || m[1] != m[4] || m[2] != m[5] ||
        m[1] != fileId_)
      return nullptr;
    const auto index = static_cast<std::size_t>(m[2]);
    if (index >= arrays_.size()) {
      ok_ = false;
      return nullptr;
    }
    const NumberArray& array = arrays_[index];
    if (array.size() % static_cast<std::size_t>(components) != 0) {
      ok_ = false;
      return nullptr;
    }
    return &array;
  }

  // Coin frees and reallocates a field's values as its own (delete[] and new[] of their
  // type) whenever a route or a script resizes it: the field gets a copy in memory it owns.
  template <typename Field, typename Number>
  static void copyInto(Field& field, const Number* numbers, int count) {
    field.setNum(count);
    auto* values = field.startEditing();
    static_assert(sizeof(*values) % sizeof(Number) == 0);
    if (field.getNum() == count)
      std::memcpy(static_cast<void*>(values), numbers,
                  static_cast<std::size_t>(count) * sizeof(*values));
    field.finishEditing();
  }

  template <typename Field, int Components>
  void fillReals(SoField* field) {
    auto& typed = *static_cast<Field*>(field);
    const NumberArray* array = arrayFor(typed, Components);
    if (!array) return;
    const int count = static_cast<int>(array->size() / Components);
    if (array->integral) {
      const std::vector<float> reals(array->integers.begin(), array->integers.end());
      copyInto(typed, reals.data(), count);
    } else {
      copyInto(typed, array->reals.data(), count);
    }
  }

  void fill(SoField* field, SoType type) {
    if (type == SoMFInt32::getClassTypeId()) {
      auto& typed = *static_cast<SoMFInt32*>(field);
      const NumberArray* array = arrayFor(typed, 1);
      if (!array) return;
      if (!array->integral) {
        ok_ = false;
        return;
      }
      copyInto(typed, array->integers.data(), static_cast<int>(array->size()));
    } else if (type == SoMFFloat::getClassTypeId()) {
      fillReals<SoMFFloat, 1>(field);
    } else if (type == SoMFVec2f::getClassTypeId()) {
      fillReals<SoMFVec2f, 2>(field);
    } else if (type == SoMFVec3f::getClassTypeId()) {
      fillReals<SoMFVec3f, 3>(field);
    } else if (type == SoMFColor::getClassTypeId()) {
      fillReals<SoMFColor, 3>(field);
    }
  }

  std::int32_t fileId_;
  const std::vector<NumberArray>& arrays_;
  bool ok_ = true;
};

}  // namespace

bool fillMarkedArrays(SoNode* root, std::int32_t fileId, const std::vector<NumberArray>& arrays) {
  return Filler(fileId, arrays).run(root);
}

}  // namespace pelorane::coin
