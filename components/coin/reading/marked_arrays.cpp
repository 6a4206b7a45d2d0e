#include "marked_arrays.h"

#include <Inventor/fields/SoMFColor.h>
#include <Inventor/fields/SoMFFloat.h>
#include <Inventor/fields/SoMFInt32.h>
#include <Inventor/fields/SoMFVec2f.h>
#include <Inventor/fields/SoMFVec3f.h>
#include <Inventor/nodes/SoNode.h>

#include <array>
#include <optional>
#include <unordered_map>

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
  Filler(std::int32_t fileId, const std::vector<NumberArray>& arrays, SceneArrays& kept)
      : fileId_(fileId), arrays_(arrays), kept_(kept), lent_(arrays.size(), false) {}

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

  const float* realsOf(const NumberArray& array) {
    if (!array.integral) return array.reals.data();
    auto [converted, added] = converted_.try_emplace(&array);
    if (added) {
      auto reals =
          std::make_shared<std::vector<float>>(array.integers.begin(), array.integers.end());
      kept_.push_back(reals);
      converted->second = reals->data();
    }
    return converted->second;
  }

  // True the first time an array is asked for: that field may point into it.
  bool lend(const NumberArray& array) {
    const auto index = static_cast<std::size_t>(&array - arrays_.data());
    if (lent_[index]) return false;
    lent_[index] = true;
    return true;
  }

  template <typename Field, int Components>
  void fillReals(SoField* field) {
    auto& typed = *static_cast<Field*>(field);
    const NumberArray* array = arrayFor(typed, Components);
    if (!array) return;
    const int count = static_cast<int>(array->size() / Components);
    const float* values = realsOf(*array);
    if (lend(*array)) {
      // A large array is not copied; the field points into it.
      typed.setValuesPointer(count, values);
    } else if constexpr (Components == 1) {
      typed.setValues(0, count, values);
      typed.setNum(count);
    } else {
      using Row = const float[Components];
      typed.setValues(0, count, reinterpret_cast<Row*>(values));
      typed.setNum(count);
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
      const int count = static_cast<int>(array->size());
      if (lend(*array)) {
        typed.setValuesPointer(count, array->integers.data());
      } else {
        typed.setValues(0, count, array->integers.data());
        typed.setNum(count);
      }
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
  SceneArrays& kept_;
  std::vector<bool> lent_;
  std::unordered_map<const NumberArray*, const float*> converted_;
  bool ok_ = true;
};

}  // namespace

bool fillMarkedArrays(SoNode* root, std::int32_t fileId, const std::vector<NumberArray>& arrays,
                      SceneArrays& kept) {
  return Filler(fileId, arrays, kept).run(root);
}

}  // namespace pelorane::coin
