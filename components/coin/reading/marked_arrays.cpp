#include "marked_arrays.h"

#include <sys/mman.h>
#include <unistd.h>

#include <Inventor/fields/SoMFColor.h>
#include <Inventor/fields/SoMFFloat.h>
#include <Inventor/fields/SoMFInt32.h>
#include <Inventor/fields/SoMFVec2f.h>
#include <Inventor/fields/SoMFVec3f.h>
#include <Inventor/fields/SoMFVec4f.h>
#include <Inventor/nodes/SoNode.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <optional>
#include <type_traits>
#include <vector>

#include "drawing/scene_walk.h"
#include "vrml_scan.h"

namespace pelorane::coin {
namespace {

// Copied at a time before the pages copied are given back.
constexpr std::size_t kCopySlice = std::size_t{8} << 20;

template <typename Field>
double numberAt(const Field& field, int at, int components) {
  const auto* values = field.getValues(0);
  if constexpr (std::is_arithmetic_v<std::remove_cvref_t<decltype(*values)>>)
    return values[at];
  else
    return values[at / components][at % components];
}

class Filler {
 public:
  Filler(std::int32_t fileId, ScannedText& scanned)
      : fileId_(fileId),
        signature_(scanned.signature),
        arrays_(scanned.arrays),
        holders_(scanned.arrays.size(), nullptr) {}

  void run(SoNode* root) {
    walkScene(
        root, [](SoNode*) {}, [this](SoField* field) { fill(field); }, {}, WalkScope::OwnText);
    // Lists whose marker no field holds any more (a node Coin's errors made us blank).
    arrays_.clear();
    arrays_.shrink_to_fit();
  }

 private:
  void fill(SoField* field) {
    const SoType type = field->getTypeId();
    if (type == SoMFInt32::getClassTypeId()) {
      put<SoMFInt32>(field, ArrayElement::Int32);
    } else if (type == SoMFFloat::getClassTypeId()) {
      put<SoMFFloat>(field, ArrayElement::Float);
    } else if (type == SoMFVec2f::getClassTypeId()) {
      put<SoMFVec2f>(field, ArrayElement::Vec2f);
    } else if (type == SoMFVec3f::getClassTypeId()) {
      put<SoMFVec3f>(field, ArrayElement::Vec3f);
    } else if (type == SoMFColor::getClassTypeId()) {
      put<SoMFColor>(field, ArrayElement::Color);
    } else if (type == SoMFVec4f::getClassTypeId()) {
      put<SoMFVec4f>(field, ArrayElement::Vec4f);
    }
  }

  // The index of the list whose marker the field holds, if it holds one of this file's.
  template <typename Field>
  std::optional<std::size_t> markerIn(const Field& field, int components) const {
    if (arrays_.empty() || field.getNum() * components != kMarkerLength) return std::nullopt;
    const double index = numberAt(field, 2, components);
    for (int at = 0; at < kMarkerLength; ++at) {
      const double expected = at % 3 == 0 ? signature_ : at % 3 == 1 ? fileId_ : index;
      if (numberAt(field, at, components) != expected) return std::nullopt;
    }
    if (index < 0 || index >= static_cast<double>(arrays_.size()) ||
        index != static_cast<double>(static_cast<std::size_t>(index)))
      return std::nullopt;
    return static_cast<std::size_t>(index);
  }

  template <typename Field>
  void put(SoField* field, ArrayElement element) {
    auto& typed = *static_cast<Field*>(field);
    const int components = componentsOf(element);
    const std::optional<std::size_t> index = markerIn(typed, components);
    // A field fed the marker of a list of another element, through a connection that
    // converts, takes its values from the field the list goes into.
    if (!index || arrays_[*index].element != element) return;
    if (const SoField* holder = holders_[*index]) {
      typed.copyFrom(*holder);
      return;
    }
    NumberArray& array = arrays_[*index];
    const int count = static_cast<int>(array.size()) / components;
    if constexpr (std::is_same_v<Field, SoMFInt32>)
      copyInto(typed, array.integers.data(), count);
    else
      copyInto(typed, array.reals.data(), count);
    array = NumberArray{element, {}, {}};
    holders_[*index] = field;
  }

  // Coin frees and reallocates a field's values as its own (delete[] and new[] of their
  // type) whenever a route or a script resizes it: the field gets a copy in memory it owns.
  // The list's pages go back to the system as they are copied, which keeps a list of vectors
  // and its copy from being both whole in memory (Coin clears at once what it allocates for
  // integers and reals, not for vectors).
  template <typename Field, typename Number>
  static void copyInto(Field& field, const Number* numbers, int count) {
    field.setNum(0);  // room for `count` values then, not twice what the marker's grew to
    field.setNum(count);
    auto* values = field.startEditing();
    static_assert(sizeof(*values) % sizeof(Number) == 0);
    if (field.getNum() == count) {
      const auto* from = reinterpret_cast<const char*>(numbers);
      auto* to = reinterpret_cast<char*>(values);
      const std::size_t bytes = static_cast<std::size_t>(count) * sizeof(*values);
      for (std::size_t done = 0; done < bytes; done += kCopySlice) {
        const std::size_t slice = std::min(kCopySlice, bytes - done);
        std::memcpy(to + done, from + done, slice);
        releasePages(from + done, slice);
      }
    }
    field.finishEditing();
  }

  // Hands the whole pages of [begin, begin + bytes), which are read no more, back to the
  // system; the memory stays the list's until it is freed.
  static void releasePages(const char* begin, std::size_t bytes) {
    static const auto page = static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
    const std::size_t skip = (page - reinterpret_cast<std::uintptr_t>(begin) % page) % page;
    if (bytes <= skip) return;
    if (const std::size_t whole = (bytes - skip) / page * page; whole > 0)
      madvise(const_cast<char*>(begin + skip), whole, MADV_DONTNEED);
  }

  std::int32_t fileId_;
  std::int32_t signature_;
  std::vector<NumberArray>& arrays_;
  std::vector<const SoField*> holders_;  // the field each list went into
};

}  // namespace

void fillMarkedArrays(SoNode* root, std::int32_t fileId, ScannedText& scanned) {
  Filler(fileId, scanned).run(root);
}

}  // namespace pelorane::coin
