/*
 * Moves values between Coin's fields and the script through one table: kindOf() finds the row for
 * a field's type, and the row's functions read, write or clear it. Those for plain and array
 * fields are templates that leave each value to the overloads of Convert; images pack their pixels
 * themselves. On the way in, a value is converted whole before the field is set, so a failure
 * leaves the field as it was. Nodes cross as objects that wrap() makes once for each node and
 * unwrap() reads back.
 */
#include "script_values.h"

#include <Inventor/fields/SoMFColor.h>
#include <Inventor/fields/SoMFFloat.h>
#include <Inventor/fields/SoMFInt32.h>
#include <Inventor/fields/SoMFNode.h>
#include <Inventor/fields/SoMFRotation.h>
#include <Inventor/fields/SoMFString.h>
#include <Inventor/fields/SoMFTime.h>
#include <Inventor/fields/SoMFVec2f.h>
#include <Inventor/fields/SoMFVec3f.h>
#include <Inventor/fields/SoSFBool.h>
#include <Inventor/fields/SoSFColor.h>
#include <Inventor/fields/SoSFFloat.h>
#include <Inventor/fields/SoSFImage.h>
#include <Inventor/fields/SoSFInt32.h>
#include <Inventor/fields/SoSFNode.h>
#include <Inventor/fields/SoSFRotation.h>
#include <Inventor/fields/SoSFString.h>
#include <Inventor/fields/SoSFTime.h>
#include <Inventor/fields/SoSFVec2f.h>
#include <Inventor/fields/SoSFVec3f.h>
#include <Inventor/nodes/SoNode.h>

#include <QJSEngine>
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <initializer_list>
#include <vector>

#include "script_node.h"

namespace pelorane::coin {
namespace {

// Numbers from an SFVec3f, SFColor... by the names of its components, or from any object or
// array indexed 0, 1, 2... The names are the quicker: the indexes are accessors.
bool numbers(const QJSValue& value, float* out, std::initializer_list<const char*> names) {
  if (!value.isObject()) return false;
  // The first name decides for all: an object with a number under x is read by names, while [1, 2,
  // 3] has none there and is read at 0, 1 and 2.
  const bool named = value.property(QLatin1String(*names.begin())).isNumber();
  quint32 i = 0;
  for (const char* name : names) {
    const double number =
        (named ? value.property(QLatin1String(name)) : value.property(i)).toNumber();
    // A missing component is undefined, so NaN, and fails here. By then `out` may be partly
    // filled: callers use it only on success.
    if (!std::isfinite(number)) return false;
    out[i++] = static_cast<float>(number);
  }
  return true;
}

// Calls the script's class as a constructor with the components in order, as `new SFVec3f(x, y,
// z)` would.
QJSValue make(QJSValue& type, const float* v, int count) {
  QJSValueList args;
  for (int i = 0; i < count; ++i) args << QJSValue(static_cast<double>(v[i]));
  return type.callAsConstructor(args);
}

// One value of each field type, to and from the script. The overloads tell the types apart
// (SbColor from SbVec3f, SbTime from double).
struct Convert {
  ScriptValues& values;
  // Counts down over the items of one array; fromScript() makes a new Convert, and so a full
  // count, for each value.
  int charsLeft = ScriptValues::kMaxChars;  // for the strings of the value being read

  QJSValue to(bool v) const { return {v}; }
  QJSValue to(int32_t v) const { return {static_cast<int>(v)}; }
  QJSValue to(float v) const { return {static_cast<double>(v)}; }
  QJSValue to(const SbTime& v) const { return {v.getValue()}; }
  QJSValue to(const SbString& v) const { return {QString::fromUtf8(v.getString())}; }
  QJSValue to(const SbVec2f& v) const { return make(values.type("SFVec2f"), v.getValue(), 2); }
  QJSValue to(const SbVec3f& v) const { return make(values.type("SFVec3f"), v.getValue(), 3); }
  QJSValue to(const SbColor& v) const { return make(values.type("SFColor"), v.getValue(), 3); }
  // Coin keeps a quaternion; the script gets the axis and the angle, in radians, worked out from
  // it.
  QJSValue to(const SbRotation& v) const {
    SbVec3f axis;
    float angle = 0;
    v.getValue(axis, angle);
    const float all[] = {axis[0], axis[1], axis[2], angle};
    return make(values.type("SFRotation"), all, 4);
  }
  QJSValue to(SoNode* v) const { return values.wrap(v); }

  static Fit fits(bool ok) { return ok ? Fit::Done : Fit::WrongType; }

  // Follows ECMAScript's own truth rules, so nothing is refused: 0 and "" are false, "false" is
  // true.
  Fit from(const QJSValue& j, bool& v) { return v = j.toBool(), Fit::Done; }
  // toInt() turns NaN and infinity into 0 without complaint, so the number itself is tested.
  // Fractions are cut and large numbers wrap: 2.7 gives 2, 4294967297 gives 1.
  Fit from(const QJSValue& j, int32_t& v) {
    v = j.toInt();
    return fits(std::isfinite(j.toNumber()));
  }
  // Tested after the narrowing, so 1e39, finite as a double but beyond a float, is refused.
  Fit from(const QJSValue& j, float& v) {
    v = static_cast<float>(j.toNumber());
    return fits(std::isfinite(v));
  }
  Fit from(const QJSValue& j, SbTime& v) {
    const double seconds = j.toNumber();
    v = SbTime(seconds);
    return fits(std::isfinite(seconds));
  }
  // Only the length can fail, as other types are turned into text: undefined becomes "undefined".
  // Lengths are in UTF-16 units, taken off the count before the next string is read.
  Fit from(const QJSValue& j, SbString& v) {
    const QString text = j.toString();
    if (text.size() > charsLeft) return Fit::TooLarge;
    charsLeft -= text.size();
    v = SbString(text.toUtf8().constData());
    return Fit::Done;
  }
  // The comma expression sets the vector only once both numbers were read.
  Fit from(const QJSValue& j, SbVec2f& v) {
    float all[2];
    return fits(numbers(j, all, {"x", "y"}) && (v.setValue(all), true));
  }
  Fit from(const QJSValue& j, SbVec3f& v) {
    float all[3];
    return fits(numbers(j, all, {"x", "y", "z"}) && (v.setValue(all), true));
  }
  Fit from(const QJSValue& j, SbColor& v) {
    float all[3];
    return fits(numbers(j, all, {"r", "g", "b"}) && (v.setValue(all), true));
  }
  Fit from(const QJSValue& j, SbRotation& v) {
    float all[4];
    if (!numbers(j, all, {"x", "y", "z", "angle"})) return Fit::WrongType;
    v.setValue(SbVec3f(all[0], all[1], all[2]), all[3]);
    return Fit::Done;
  }
  // null and undefined stand for no node; anything else without a node behind it is a wrong type.
  Fit from(const QJSValue& j, SoNode*& v) {
    v = ScriptValues::unwrap(j);
    return fits(v || j.isNull() || j.isUndefined());
  }
};

// The unnamed last parameter gives single fields the signature of arrayTo(), which needs the class
// name, so that one table holds both.
template <class SF, class Value>
QJSValue singleTo(const Convert& c, const SoField& f, const char*) {
  // Coin's SFBool holds an int.
  return c.to(static_cast<Value>(static_cast<const SF&>(f).getValue()));
}

template <class SF, class Value>
Fit singleFrom(Convert& c, const QJSValue& j, SoField& f) {
  Value v{};
  const Fit fit = c.from(j, v);
  if (fit == Fit::Done) static_cast<SF&>(f).setValue(v);
  return fit;
}

template <class MF>
QJSValue arrayTo(const Convert& c, const SoField& f, const char* type) {
  const auto& field = static_cast<const MF&>(f);
  QJSValue array = c.values.type(type).callAsConstructor();
  for (int i = 0; i < field.getNum(); ++i)
    array.setProperty(static_cast<quint32>(i), c.to(field[i]));
  return array;
}

// A single value is taken for an array of one, as browsers do. The length is the script's
// word: it is checked before an item is read, and nothing is sized from it.
template <class MF, class Value>
Fit arrayFrom(Convert& c, const QJSValue& j, SoField& f) {
  // Arrays as the script holds them may be proxies, which are not arrays to Qt.
  const QJSValue length = j.isObject() ? j.property(QStringLiteral("length")) : QJSValue();
  std::vector<Value> items;
  // Text has a length too, but `length` is read from objects only, so "abc" given to an MFString
  // is one item and not three.
  if (!j.isArray() && !length.isNumber()) {
    items.emplace_back();
    if (const Fit fit = c.from(j, items.back()); fit != Fit::Done) return fit;
  } else {
    const double declared = length.toNumber();
    if (declared > ScriptValues::kMaxItems) return Fit::TooLarge;
    // NaN and negative lengths count as 0, since neither is above 0; 2.9 gives 2 items.
    const auto count = declared > 0 ? static_cast<quint32>(declared) : 0U;
    for (quint32 i = 0; i < count; ++i) {
      Value item{};
      // Items gather in the vector first: a bad third item leaves the field with its old values,
      // not with two new ones.
      if (const Fit fit = c.from(j.property(i), item); fit != Fit::Done) return fit;
      items.push_back(item);
    }
  }
  auto& field = static_cast<MF&>(f);
  const int count = static_cast<int>(items.size());
  // One notification for the whole array.
  field.enableNotify(false);
  field.setNum(count);
  for (int i = 0; i < count; ++i) field.set1Value(i, items[static_cast<std::size_t>(i)]);
  field.enableNotify(true);
  // The setters above ran silently, so this is what tells whatever is connected to the field, for
  // an empty array too.
  field.touch();
  return Fit::Done;
}

// The value a field of each type starts from. Coin's vectors start uninitialised.
template <class Value>
Value zero() {
  return Value{};
}
// Value{} runs the default constructor of these classes, which sets nothing, hence a written-out
// zero for each.
template <>
SbVec2f zero() {
  return {0, 0};
}
template <>
SbVec3f zero() {
  return {0, 0, 0};
}
template <>
SbColor zero() {
  return {0, 0, 0};
}

template <class SF, class Value>
void singleClear(SoField& f) {
  static_cast<SF&>(f).setValue(zero<Value>());
}

template <class MF>
void arrayClear(SoField& f) {
  static_cast<MF&>(f).setNum(0);
}

// Images made by scripts: no more pixels than the items of an array a script hands over, and
// no side longer than a texture's.
constexpr double kMaxImageSide = 8192;
// A pixel travels as one 32-bit integer with 8 bits a component, so four fill it.
constexpr double kMaxImageComponents = 4;

QJSValue imageTo(const Convert& c, const SoField& f, const char*) {
  SbVec2s size;
  int components = 0;
  const unsigned char* bytes = static_cast<const SoSFImage&>(f).getValue(size, components);
  // Sides are shorts, so their product stays within an int. An image without bytes counts as
  // having no pixels and comes out as 0, 0, 0 and an empty array.
  const int pixels = bytes ? std::max<int>(0, size[0]) * std::max<int>(0, size[1]) : 0;
  QJSValue array = c.values.type("MFInt32").callAsConstructor();
  for (int i = 0; i < pixels; ++i) {
    std::uint32_t pixel = 0;
    // The first component ends up highest: bytes 0x12, 0x34, 0x56 make 0x123456.
    for (int k = 0; k < components; ++k) pixel = (pixel << 8) | bytes[i * components + k];
    // Handed over signed, so a high first byte gives a negative number: 0xFF0000FF reaches the
    // script as -16776961.
    array.setProperty(static_cast<quint32>(i), static_cast<int>(static_cast<std::int32_t>(pixel)));
  }
  return c.values.type("SFImage").callAsConstructor({QJSValue(pixels ? size[0] : 0),
                                                     QJSValue(pixels ? size[1] : 0),
                                                     QJSValue(pixels ? components : 0), array});
}

// A whole number, at least 0.
bool whole(const QJSValue& value, double* out) {
  *out = value.toNumber();
  // Infinity equals its own floor, so it needs a test of its own.
  return std::isfinite(*out) && *out >= 0 && std::floor(*out) == *out;
}

// Checks the shape, then the bounds, then the item count, and only then reads the pixels. The
// field is set last, so a failure anywhere keeps the old image.
Fit imageFrom(Convert&, const QJSValue& j, SoField& f) {
  double width = 0;
  double height = 0;
  double components = 0;
  double given = 0;
  const QJSValue array = j.isObject() ? j.property(QStringLiteral("array")) : QJSValue();
  if (!j.isObject() || !whole(j.property(QStringLiteral("x")), &width) ||
      !whole(j.property(QStringLiteral("y")), &height) ||
      !whole(j.property(QStringLiteral("comp")), &components) || components > kMaxImageComponents ||
      !array.isObject() || !whole(array.property(QStringLiteral("length")), &given))
    return Fit::WrongType;
  // Compared as doubles, before a conversion to int could overflow. 1024 by 1024 is just within
  // kMaxItems; 2048 by 1024 passes on each side and fails on the product. A side within its bound
  // also fits the short it becomes below.
  if (width > kMaxImageSide || height > kMaxImageSide || width * height > ScriptValues::kMaxItems)
    return Fit::TooLarge;
  const int pixels = static_cast<int>(width * height);
  const int depth = static_cast<int>(components);
  // A 2 by 3 image must come with exactly 6 items, so the loop below asks for no index past the
  // length the array declares.
  if (given != pixels) return Fit::WrongType;
  std::vector<unsigned char> bytes(static_cast<std::size_t>(pixels) * depth);
  for (int i = 0; i < pixels; ++i) {
    const double value = array.property(static_cast<quint32>(i)).toNumber();
    // Missing items and text that is no number arrive here as NaN.
    if (!std::isfinite(value)) return Fit::WrongType;
    // Written as a signed or an unsigned 32-bit integer alike.
    const auto pixel = static_cast<std::uint32_t>(static_cast<std::int64_t>(value));
    // Undoes the packing of imageTo(): with 3 components the shifts are 16, 8 and 0, so 0x123456
    // gives 0x12, 0x34, 0x56.
    for (int k = 0; k < depth; ++k)
      bytes[static_cast<std::size_t>(i) * depth + k] =
          static_cast<unsigned char>(pixel >> (8 * (depth - 1 - k)));
  }
  // Coin copies the pixels into memory of its own.
  static_cast<SoSFImage&>(f).setValue(
      SbVec2s(static_cast<short>(pixels ? width : 0), static_cast<short>(pixels ? height : 0)),
      pixels ? depth : 0, pixels ? bytes.data() : nullptr);
  return Fit::Done;
}

void imageClear(SoField& f) { static_cast<SoSFImage&>(f).setValue(SbVec2s(0, 0), 0, nullptr); }

// One row of the table. The functions cast the field to the class behind `type` without checking,
// so they must be called only on the field the row was found for.
struct Kind {
  SoType type;
  const char* arrayClass;  // the script's class of an MF type
  QJSValue (*to)(const Convert&, const SoField&, const char*);
  Fit (*from)(Convert&, const QJSValue&, SoField&);
  void (*clear)(SoField&);
};

template <class SF, class Value>
Kind single() {
  return {SF::getClassTypeId(), nullptr, &singleTo<SF, Value>, &singleFrom<SF, Value>,
          &singleClear<SF, Value>};
}

// `Value` must be the item type of `MF`, and `arrayClass` the name of a class the engine's global
// object holds, as arrayTo() constructs it by that name.
template <class MF, class Value>
Kind array(const char* arrayClass) {
  return {MF::getClassTypeId(), arrayClass, &arrayTo<MF>, &arrayFrom<MF, Value>, &arrayClear<MF>};
}

// The table is built on the first call, not at program start, because Coin gives its classes their
// types only when it is initialised. Null means a type scripts do not see.
const Kind* kindOf(const SoField& field) {
  static const std::vector<Kind> kinds = {
      single<SoSFBool, bool>(),
      single<SoSFInt32, int32_t>(),
      single<SoSFFloat, float>(),
      single<SoSFTime, SbTime>(),
      single<SoSFString, SbString>(),
      single<SoSFVec2f, SbVec2f>(),
      single<SoSFVec3f, SbVec3f>(),
      single<SoSFColor, SbColor>(),
      single<SoSFRotation, SbRotation>(),
      single<SoSFNode, SoNode*>(),
      {SoSFImage::getClassTypeId(), nullptr, &imageTo, &imageFrom, &imageClear},
      array<SoMFInt32, int32_t>("MFInt32"),
      array<SoMFFloat, float>("MFFloat"),
      array<SoMFTime, SbTime>("MFTime"),
      array<SoMFString, SbString>("MFString"),
      array<SoMFVec2f, SbVec2f>("MFVec2f"),
      array<SoMFVec3f, SbVec3f>("MFVec3f"),
      array<SoMFColor, SbColor>("MFColor"),
      array<SoMFRotation, SbRotation>("MFRotation"),
      array<SoMFNode, SoNode*>("MFNode"),
  };
  for (const Kind& kind : kinds) {
    // Equality, not isOfType(): a class derived from one of these is not taken for it.
    if (field.getTypeId() == kind.type) return &kind;
  }
  return nullptr;
}

}  // namespace

ScriptValues::ScriptValues(QJSEngine& engine) : engine_(engine) {}

QJSValue& ScriptValues::type(const char* name) {
  // The global object is asked once for each name. Map entries stay in place as others are added,
  // so references handed out earlier remain good.
  auto [known, added] = types_.try_emplace(name);
  if (added) known->second = engine_.globalObject().property(QLatin1String(name));
  return known->second;
}

QJSValue ScriptValues::toScript(const SoField& field) {
  const Kind* kind = kindOf(field);
  return kind ? kind->to(Convert{*this}, field, kind->arrayClass) : QJSValue();
}

void ScriptValues::clear(SoField& field) {
  const Kind* kind = kindOf(field);
  if (!kind) return;
  // The former state is put back rather than plain true, so a field its caller had silenced stays
  // silent.
  const SbBool notifying = field.enableNotify(false);
  kind->clear(field);
  field.enableNotify(notifying);
}

Fit ScriptValues::fromScript(const QJSValue& value, SoField& field) {
  const Kind* kind = kindOf(field);
  if (!kind) return Fit::WrongType;
  Convert convert{*this};
  return kind->from(convert, value, field);
}

QString ScriptValues::boundsText() {
  return QStringLiteral("au plus %1 valeurs et %2 caractères").arg(kMaxItems).arg(kMaxChars);
}

// Keeps each object it makes for as long as this ScriptValues lives, so a script comparing two
// reads of one node with === finds them equal.
QJSValue ScriptValues::wrap(SoNode* node) {
  if (!node) return {QJSValue::NullValue};
  if (const auto known = wrapped_.find(node); known != wrapped_.end()) return known->second;
  const QJSValue handle = engine_.newQObject(new ScriptNode(node, *this));
  QJSValue object = engine_.globalObject().property(QStringLiteral("__wrapNode")).call({handle});
  wrapped_.emplace(node, object);
  return object;
}

// Goes by the `__handle` property. A value without one, or whose handle is no ScriptNode, gives
// null just as a script's own null does; a caller that must tell them apart looks at the value
// too, as Convert does.
SoNode* ScriptValues::unwrap(const QJSValue& value) {
  if (!value.isObject()) return nullptr;
  const auto* handle =
      qobject_cast<ScriptNode*>(value.property(QStringLiteral("__handle")).toQObject());
  return handle ? handle->node() : nullptr;
}

}  // namespace pelorane::coin
