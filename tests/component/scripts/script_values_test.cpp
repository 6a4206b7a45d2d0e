// Field values to the script and back, for every field type scripts see.
#include <gtest/gtest.h>

#include <Inventor/SbString.h>
#include <Inventor/VRMLnodes/SoVRMLGroup.h>
#include <Inventor/VRMLnodes/SoVRMLMaterial.h>
#include <Inventor/VRMLnodes/SoVRMLTransform.h>
#include <Inventor/fields/SoMFFloat.h>
#include <Inventor/fields/SoMFNode.h>
#include <Inventor/fields/SoSFNode.h>
#include <Inventor/fields/SoSFString.h>
#include <Inventor/nodes/SoGroup.h>

#include <QJSEngine>
#include <cctype>
#include <memory>

#include "scripts/script_prelude.h"
#include "scripts/script_values.h"

namespace pelorane::coin {
namespace {

// One row of a round trip through a single field: `text` is parsed into it and read by the script
// as `v`, then `back` is evaluated and put over it. `written` therefore depends on `back` and the
// field's type, and not on `text`.
struct Conversion {
  const char* type;
  const char* text;     // the field's value as a file writes it
  const char* check;    // true of the script's value `v`
  const char* back;     // a script's value...
  const char* written;  // ...and the field's value once it is set to it
};

// GoogleTest finds this by argument-dependent lookup when it prints a row's parameter, so it has
// to stay in the namespace of Conversion. Without it the row would show as raw bytes.
void PrintTo(const Conversion& c, std::ostream* out) { *out << c.type << " " << c.back; }

// A row's name from its field type and place.
template <typename Row>
std::string rowName(const ::testing::TestParamInfo<Row>& row) {
  // The index keeps the names unique, as GoogleTest requires: the two SFVec3f conversions become
  // SFVec3f_6 and SFVec3f_7. The type names hold letters and digits alone, so they need no
  // cleaning.
  return std::string(row.param.type) + "_" + std::to_string(row.index);
}

// Gives each test, and each row of a parameterised one, a new engine with the prelude evaluated on
// it. Globals such as `v` and `reads`, or a builtin that a row replaces, thus cannot reach the
// next test.
class ScriptValuesTest : public ::testing::Test {
 protected:
  // The members are built before SetUp runs, so `values_` already exists on the engine when the
  // prelude is evaluated.
  void SetUp() override { engine_.evaluate(scriptPrelude()); }

  // Makes a field from its type's name, belonging to no node. createInstance returns an untyped
  // pointer, hence the cast, and the unique_ptr deletes the field when the test ends.
  static std::unique_ptr<SoField> field(const char* type, const char* text) {
    std::unique_ptr<SoField> made(static_cast<SoField*>(SoType::fromName(type).createInstance()));
    // An empty text means the field keeps the value it was created with, as in the SFNode and
    // MFNode rows and the SFImage one that expects 0 0 0.
    if (*text) {
      EXPECT_TRUE(made->set(text)) << type << " " << text;
    }
    return made;
  }

  // As the field writes it, spaces and line breaks made single.
  static std::string written(SoField& f) {
    // Coin spreads a field of several values over lines, which simplified() joins again, so a row
    // can expect "[ 4, 5 ]". Runs of spaces inside a quoted string shrink too: an expected string
    // must not contain any.
    SbString text;
    f.get(text);
    return QString::fromUtf8(text.getString()).simplified().toStdString();
  }

  // Evaluates `check` as a program with `value` as the global `v`; the answer is the value of its
  // last statement. A check may therefore change things first and end with `true`.
  bool holds(const QJSValue& value, const char* check) {
    engine_.globalObject().setProperty(QStringLiteral("v"), value);
    const QJSValue result = engine_.evaluate(QString::fromUtf8(check));
    // A thrown error comes back as an object, and toBool() makes true of an object. Without this
    // expectation a check that throws would pass.
    EXPECT_FALSE(result.isError()) << result.toString().toStdString();
    return result.toBool();
  }

  QJSEngine engine_;
  // Declared after `engine_` because it is built from it: members are constructed in this order
  // and destroyed in the reverse one.
  ScriptValues values_{engine_};
};

// The base is already a ::testing::Test, so the parameter comes from WithParamInterface;
// TestWithParam would bring in a second Test.
class ConversionTest : public ScriptValuesTest, public ::testing::WithParamInterface<Conversion> {};

TEST_P(ConversionTest, BothWays) {
  const Conversion& c = GetParam();
  const std::unique_ptr<SoField> f = field(c.type, c.text);
  EXPECT_TRUE(holds(values_.toScript(*f), c.check)) << c.type << " " << c.check;
  // Stops the row here if the conversion fails, since the field would not hold the value that the
  // next line compares.
  ASSERT_EQ(values_.fromScript(engine_.evaluate(QString::fromUtf8(c.back)), *f), Fit::Done);
  EXPECT_EQ(written(*f), c.written);
}

// Several rows show a conversion rather than a copy: 42.9 is cut to 42, the string '0.25' becomes
// a number, a lone 3 fills an MFTime with one item, and the axis (0, 0, 2) is normalised to 0 0 1.
// An image's pixels keep the bytes its components need: with 2 components 4294967295 becomes
// 0xffff, with 4 components -1 becomes 0xffffffff.
INSTANTIATE_TEST_SUITE_P(
    Fields, ConversionTest,
    ::testing::Values(
        Conversion{"SFBool", "TRUE", "v === true", "0", "FALSE"},
        Conversion{"SFInt32", "-7", "v === -7", "42.9", "42"},
        Conversion{"SFFloat", "0.5", "v === 0.5", "'0.25'", "0.25"},
        Conversion{"SFTime", "12.5", "v === 12.5", "1e9", "1000000000"},
        Conversion{"SFString", "\"été\"", "v === 'été'", "'a \"b\"'", "\"a \\\"b\\\"\""},
        Conversion{"SFVec2f", "1 2", "v instanceof SFVec2f && v.x === 1 && v[1] === 2",
                   "new SFVec2f(3, 4).add(new SFVec2f(1, 1))", "4 5"},
        Conversion{"SFVec3f", "1 2 3", "v instanceof SFVec3f && v.y === 2 && v[2] === 3",
                   "new SFVec3f(1, 0, 0).cross(new SFVec3f(0, 1, 0))", "0 0 1"},
        Conversion{"SFVec3f", "1 2 3", "v.length() === Math.sqrt(14)", "[7, 8, 9]", "7 8 9"},
        Conversion{"SFColor", "1 0.5 0", "v instanceof SFColor && v.g === 0.5 && v[0] === 1",
                   "(function () { const c = new SFColor(); c.setHSV(120, 1, 1); return c; })()",
                   "0 1 0"},
        Conversion{"SFRotation", "0 1 0 1.5",
                   "v instanceof SFRotation && v.y === 1 && v.angle === 1.5 && v[3] === 1.5",
                   "new SFRotation(new SFVec3f(0, 0, 2), 0.5)", "0 0 1 0.5"},
        Conversion{"MFInt32", "[ 1, 2, 3 ]", "v instanceof MFInt32 && v.length === 3 && v[2] === 3",
                   "new MFInt32(4, 5)", "[ 4, 5 ]"},
        Conversion{"MFFloat", "[ 0.5, 1.5 ]", "v instanceof MFFloat && v[1] === 1.5", "[]", "[ ]"},
        Conversion{"MFTime", "[ 1, 2 ]", "v instanceof MFTime && v[0] === 1", "3", "3"},
        Conversion{"MFString", "[ \"a\", \"b\" ]", "v instanceof MFString && v.join() === 'a,b'",
                   "new MFString('x', 'y')", "[ \"x\", \"y\" ]"},
        Conversion{"MFVec2f", "[ 1 2, 3 4 ]",
                   "v instanceof MFVec2f && v[1] instanceof SFVec2f && v[1].y === 4",
                   "new MFVec2f(new SFVec2f(5, 6))", "5 6"},
        Conversion{"MFVec3f", "[ 1 2 3, 4 5 6 ]", "v instanceof MFVec3f && v[1].z === 6",
                   "[new SFVec3f(0, 0, 1), [1, 1, 1]]", "[ 0 0 1, 1 1 1 ]"},
        Conversion{"MFColor", "[ 1 0 0 ]", "v instanceof MFColor && v[0].r === 1",
                   "new MFColor(new SFColor(0, 0, 1), new SFColor(0, 1, 0))", "[ 0 0 1, 0 1 0 ]"},
        Conversion{"MFRotation", "[ 1 0 0 3 ]", "v instanceof MFRotation && v[0].angle === 3",
                   "new MFRotation(new SFRotation(0, 1, 0, 1))", "0 1 0 1"},
        Conversion{"SFImage", "2 1 3 0xFF0000 0x00FF80",
                   "v instanceof SFImage && v.x === 2 && v.y === 1 && v.comp === 3 && "
                   "v.array instanceof MFInt32 && v.array[0] === 0xFF0000 && v.array[1] === 0xFF80",
                   "new SFImage(1, 2, 4, new MFInt32(0x11223344, -1))",
                   "1 2 4 0x11223344 0xffffffff"},
        Conversion{"SFImage", "1 1 1 0x80", "v.array.length === 1 && v.array[0] === 0x80",
                   "({ x: 2, y: 1, comp: 2, array: [0xFF00, 4294967295] })", "2 1 2 0xff00 0xffff"},
        Conversion{"SFImage", "", "v.x === 0 && v.y === 0 && v.array.length === 0", "new SFImage()",
                   "0 0 0"}),
    rowName<Conversion>);

// A field's first value and a script's value that cannot go into it. `back` has to evaluate
// without being too large, as the test expects WrongType and not TooLarge.
struct Refused {
  const char* type;
  const char* text;
  const char* back;
};

class RefusedTest : public ScriptValuesTest, public ::testing::WithParamInterface<Refused> {};

TEST_P(RefusedTest, LeavesTheFieldAsItWas) {
  const Refused& r = GetParam();
  const std::unique_ptr<SoField> f = field(r.type, r.text);
  // The text is taken before the attempt so that a partial write shows. In the MFVec3f row the
  // first item, [1, 2, 3], is valid and the second, 'x', is not: the field must not have taken the
  // first.
  const std::string before = written(*f);
  EXPECT_EQ(values_.fromScript(engine_.evaluate(QString::fromUtf8(r.back)), *f), Fit::WrongType)
      << r.back;
  EXPECT_EQ(written(*f), before);
}

// The image rows each break one rule: 2 by 2 pixels need 4 values and get 3, 5 components are one
// more than the 4 accepted above, a width is negative, a pixel is NaN, a width is fractional. The
// vector row '1 2 3' shows that a string is not parsed the way a file's text is, although a
// numeric string is accepted for a number.
INSTANTIATE_TEST_SUITE_P(
    Fields, RefusedTest,
    ::testing::Values(Refused{"SFFloat", "1", "NaN"}, Refused{"SFInt32", "1", "'deux'"},
                      Refused{"SFVec3f", "1 2 3", "'1 2 3'"}, Refused{"SFVec3f", "1 2 3", "[1, 2]"},
                      Refused{"SFColor", "1 1 1", "new SFColor(1, Infinity, 0)"},
                      Refused{"SFNode", "", "12"},
                      Refused{"MFVec3f", "[ 1 2 3 ]", "[[1, 2, 3], 'x']"},
                      Refused{"SFImage", "0 0 0", "1"},
                      Refused{"SFImage", "1 1 1 0x80", "new SFImage(2, 2, 1, [1, 2, 3])"},
                      Refused{"SFImage", "1 1 1 0x80", "new SFImage(1, 1, 5, [1])"},
                      Refused{"SFImage", "1 1 1 0x80", "new SFImage(-1, 1, 1, [])"},
                      Refused{"SFImage", "1 1 1 0x80", "new SFImage(1, 1, 1, [NaN])"},
                      Refused{"SFImage", "1 1 1 0x80", "({ x: 1.5, y: 1, comp: 1, array: [1] })"}),
    rowName<Refused>);

TEST_F(ScriptValuesTest, NodesKeepTheirIdentityAndShowTheirFields) {
  SoSFNode f;
  auto* material = new SoVRMLMaterial;
  // The field takes a reference on the node in setValue, so the raw pointer stays valid for as
  // long as `f` holds it.
  f.setValue(material);
  const QJSValue node = values_.toScript(f);
  EXPECT_TRUE(holds(node, "v instanceof SFNode && v.transparency === 0"));
  // A second conversion gives the same script object, so a script can compare nodes with === and
  // find a node it met before.
  EXPECT_TRUE(values_.toScript(f).strictlyEquals(node));
  // Written through the script, the node's own field changes.
  EXPECT_TRUE(holds(node, "v.transparency = 0.5; v.set_shininess = 0.25; true"));
  EXPECT_FLOAT_EQ(material->transparency.getValue(), 0.5F);
  EXPECT_FLOAT_EQ(material->shininess.getValue(), 0.25F);
  EXPECT_TRUE(holds(node, "v.noSuchField === undefined"));
  // Reading an unknown field gives undefined, but assigning to one throws. The script catches the
  // error itself, so holds() sees a plain false and no failed evaluation.
  EXPECT_FALSE(holds(node, "try { v.noSuchField = 1; true } catch (e) { false }"));
  EXPECT_EQ(ScriptValues::unwrap(node), material);
}

// Worlds change a part of a node's field in place; the node gets the whole field back.
TEST_F(ScriptValuesTest, PartsOfANodesFieldsAreWrittenBack) {
  auto* group = new SoVRMLGroup;
  auto* transform = new SoVRMLTransform;
  // The group owns the transform and `f` owns the group, so both live until the end of the test.
  group->addChild(transform);
  SoSFNode f;
  f.setValue(group);
  const QJSValue node = values_.toScript(f);
  // `t.translation.y = 2` changes one component of a value read from the node, and the node's
  // field must become 0 2 0. Assigning to index 1 of a list of one appends: the same transform is
  // then the group's child twice.
  EXPECT_TRUE(holds(node,
                    "const t = v.children[0]; t.translation.y = 2; t.scale[0] = 3; "
                    "v.children[1] = t; v.children.length === 2"));
  EXPECT_EQ(transform->translation.getValue(), SbVec3f(0, 2, 0));
  // A new transform's scale is 1 1 1, so the two untouched components show that the whole value
  // was kept.
  EXPECT_EQ(transform->scale.getValue(), SbVec3f(3, 1, 1));
  // getChild(1) needs that index to exist, so a wrong count ends the test here.
  ASSERT_EQ(group->getNumChildren(), 2);
  EXPECT_EQ(group->getChild(1), transform);
}

TEST_F(ScriptValuesTest, NodeArraysAndNullGoBothWays) {
  auto* group = new SoGroup;
  // The test's own reference keeps the group alive when both fields let go of it below; the unref
  // at the end balances it.
  group->ref();
  SoMFNode nodes;
  nodes.set1Value(0, group);
  const QJSValue array = values_.toScript(nodes);
  EXPECT_TRUE(holds(array, "v instanceof MFNode && v.length === 1 && v[0] instanceof SFNode"));
  SoSFNode single;
  ASSERT_EQ(values_.fromScript(array.property(0), single), Fit::Done);
  EXPECT_EQ(single.getValue(), group);
  // A script's null is a valid value for a node field and empties it, whereas the number 12 is
  // refused as a wrong type.
  ASSERT_EQ(values_.fromScript(QJSValue(QJSValue::NullValue), single), Fit::Done);
  EXPECT_EQ(single.getValue(), nullptr);
  ASSERT_EQ(values_.fromScript(engine_.evaluate(QStringLiteral("[]")), nodes), Fit::Done);
  EXPECT_EQ(nodes.getNum(), 0);
  group->unref();
}

// A script's value is its own word: its length is checked before any item is read, items are
// read one by one, and all its strings together are bounded.
struct Oversized {
  const char* type;
  const char* text;
  // Where the value has a getter or a Proxy trap, it adds to the global `reads` when an item is
  // asked for.
  const char* back;
};

class OversizedTest : public ScriptValuesTest, public ::testing::WithParamInterface<Oversized> {};

TEST_P(OversizedTest, IsRefusedBeforeAnItemIsReadAndTheFieldStays) {
  const Oversized& o = GetParam();
  const std::unique_ptr<SoField> f = field(o.type, o.text);
  const std::string before = written(*f);
  // Declared before the value is evaluated, because the getters increment this global and the test
  // reads it at the end.
  engine_.evaluate(QStringLiteral("var reads = 0;"));
  const QJSValue value = engine_.evaluate(QString::fromUtf8(o.back));
  // Building the value must succeed by itself: had a builtin thrown, the error object would be
  // converted in place of the oversized value. The row of two strings relies on padStart(9e6)
  // being allowed.
  ASSERT_FALSE(value.isError()) << value.toString().toStdString();
  EXPECT_EQ(values_.fromScript(value, *f), Fit::TooLarge) << o.back;
  EXPECT_EQ(written(*f), before);
  // Zero shows that the length alone led to the refusal. Reading items first would run the
  // script's code up to billions of times.
  EXPECT_EQ(engine_.evaluate(QStringLiteral("reads")).toInt(), 0) << o.back;
}

// The item bound is 1048576, so 1048577 is the first length refused. An image of 8193 by 1 has few
// pixels and is refused for its side, while 1025 by 1025 makes 1050625 pixels, past the item
// bound. Two strings of 9 million characters make 18 million, past the 16777216 allowed together.
INSTANTIATE_TEST_SUITE_P(
    Fields, OversizedTest,
    ::testing::Values(
        Oversized{"MFVec3f", "[ 1 2 3 ]", "({ length: 2147483647, get 0() { ++reads; } })"},
        Oversized{"MFString", "\"a\"", "({ length: 1e300, get 0() { ++reads; return 'x'; } })"},
        Oversized{"MFNode", "", "({ length: 1048577, get 0() { ++reads; return null; } })"},
        Oversized{"MFInt32", "[ 1 ]",
                  "new Proxy([], { get: function (t, k) { if (k === 'length') return 4294967295;"
                  " ++reads; return 1; } })"},
        Oversized{"MFFloat", "[ 1 ]", "new Array(1048577)"},
        Oversized{"SFImage", "1 1 1 0x80",
                  "new SFImage(8193, 1, 1, { length: 8193, get 0() { ++reads; return 1; } })"},
        Oversized{"SFImage", "1 1 1 0x80",
                  "new SFImage(1025, 1025, 1, { length: 1050625, get 0() { ++reads; return 1; } "
                  "})"},
        // 9 million characters twice: each string fits, the two together do not.
        Oversized{"MFString", "\"a\"",
                  "(function () { const s = ''.padStart(9e6); return [s, s]; })()"},
        Oversized{"SFString", "\"a\"", "''.padStart(9e6) + ''.padStart(9e6)"}),
    rowName<Oversized>);

// The bounds are inclusive: exactly 1048576 items and exactly 16777216 characters are accepted,
// the other side of the refusals above.
TEST_F(ScriptValuesTest, ValuesUpToTheBoundsGoIn) {
  engine_.evaluate(QStringLiteral("var reads = 0;"));
  const std::unique_ptr<SoField> floats = field("MFFloat", "");
  // A typed array goes in like an ordinary one, although it is not an instance of Array or of
  // MFFloat.
  ASSERT_EQ(
      values_.fromScript(engine_.evaluate(QStringLiteral("new Float32Array(1048576)")), *floats),
      Fit::Done);
  EXPECT_EQ(static_cast<SoMFFloat&>(*floats).getNum(), ScriptValues::kMaxItems);
  const std::unique_ptr<SoField> text = field("SFString", "");
  ASSERT_EQ(
      values_.fromScript(engine_.evaluate(QStringLiteral("''.padStart(16777216, 'x')")), *text),
      Fit::Done);
  // getLength() counts bytes, which equals the number of characters here because the padding is
  // 'x', one byte in UTF-8.
  EXPECT_EQ(static_cast<SoSFString&>(*text).getValue().getLength(), ScriptValues::kMaxChars);
  // An array-like is read up to its length, each item once.
  const std::unique_ptr<SoField> ints = field("MFInt32", "");
  // The object has a fourth getter at index 3, past its length of 3. Reading it would add a 7 to
  // the field and bring `reads` to 4.
  ASSERT_EQ(values_.fromScript(
                engine_.evaluate(QStringLiteral(
                    "({ length: 3, get 0() { ++reads; return 4; }, get 1() { ++reads; return 5; },"
                    " get 2() { ++reads; return 6; }, get 3() { ++reads; return 7; } })")),
                *ints),
            Fit::Done);
  EXPECT_EQ(written(*ints), "[ 4, 5, 6 ]");
  EXPECT_EQ(engine_.evaluate(QStringLiteral("reads")).toInt(), 3);
}

// A script call that asks a builtin for too much, with a readable name for the row.
struct Builtin {
  const char* name;
  const char* code;  // refused: throws a RangeError before the native runs
};

void PrintTo(const Builtin& b, std::ostream* out) { *out << b.name; }

// GoogleTest accepts letters, digits and underscores in a name, so "map over holes" becomes
// map_over_holes. There is no index here: two names must still differ once their other characters
// are replaced.
std::string builtinName(const ::testing::TestParamInfo<Builtin>& row) {
  std::string name;
  for (const char* c = row.param.name; *c; ++c) name += std::isalnum(*c) ? *c : '_';
  return name;
}

// Uses the base for its engine and prelude; no field is converted in these rows.
class GuardedBuiltinTest : public ScriptValuesTest,
                           public ::testing::WithParamInterface<Builtin> {};

// Each would take gigabytes or minutes in one native call, which nothing could interrupt.
TEST_P(GuardedBuiltinTest, ThrowsARangeErrorPastTheBounds) {
  const QJSValue result = engine_.evaluate(QString::fromUtf8(GetParam().code));
  // evaluate() returns what the code threw. Checked first, because a builtin that ran would return
  // a string or an array with no error name to compare.
  ASSERT_TRUE(result.isError()) << result.toString().toStdString();
  EXPECT_EQ(result.property(QStringLiteral("name")).toString(), QStringLiteral("RangeError"))
      << result.toString().toStdString();
}

// Some rows pass the bound by their result and not by an argument: 8 million spaces replaced by
// 'xyz' make 24 million characters, and 1000 items joined by 20000 characters need 999 separators,
// nearly 20 million. Others reach the native by another way, such as Symbol.replace, an instance's
// constructor or a subclass. The last row replaces Function.prototype.apply: the guard must still
// throw, so it cannot depend on what a script can change.
INSTANTIATE_TEST_SUITE_P(
    Prelude, GuardedBuiltinTest,
    ::testing::Values(
        Builtin{"repeat", "'x'.repeat(1 << 30)"}, Builtin{"padStart", "''.padStart(2147483647)"},
        Builtin{"padEnd", "''.padEnd(1e9, 'ab')"}, Builtin{"fill", "new Array(4294967295).fill(0)"},
        Builtin{"Array.from", "Array.from({ length: 2147483647 })"},
        Builtin{"map over holes", "new Array(1e9).map(function (x) { return x; })"},
        Builtin{"concat", "new Array(4294967295).concat([1])"},
        Builtin{"concat of a long argument", "[].concat(new Array(4294967295))"},
        Builtin{"concat of a spreadable object",
                "[].concat({ length: 4294967295, [Symbol.isConcatSpreadable]: true })"},
        Builtin{"bytes of many items", "new Uint8Array(2000000)"},
        Builtin{"join of many", "new Array(2000000).join('x')"},
        Builtin{"join of long", "const s = ''.padStart(9e6); [s, s].join('')"},
        Builtin{"toString of long", "const s = ''.padStart(9e6); String([s, s])"},
        Builtin{"String concat", "const s = ''.padStart(9e6); s.concat(s)"},
        Builtin{"split", "''.padStart(2000000).split('')"},
        Builtin{"replace", "''.padStart(8e6).replace(/ /g, 'xyz')"},
        Builtin{"replace by a function",
                "''.padStart(1000).replace(/ /g, function () { return ''.padStart(20000); })"},
        Builtin{"replace by a regular expression's own method",
                "/ /g[Symbol.replace](''.padStart(8e6), 'xyz')"},
        Builtin{"global match of a long text", "''.padStart(2000000).match(/ /g)"},
        Builtin{"split by a regular expression", "''.padStart(2000000).split(/(?:)/)"},
        Builtin{"typed array joined", "new Float32Array(1000).join(''.padStart(20000))"},
        Builtin{"escape", "escape(''.padStart(2000000, 'é'))"},
        Builtin{"String.raw", "String.raw({ raw: { length: 4294967295 } })"},
        Builtin{"JSON.stringify", "JSON.stringify(new Array(5e7))"},
        Builtin{"JSON.stringify of long", "const s = ''.padStart(3e6); JSON.stringify([s, s])"},
        Builtin{"typed array", "new Float64Array(1e9)"},
        Builtin{"array buffer", "new ArrayBuffer(2147483648)"},
        Builtin{"the native's constructor", "new (new Float64Array(1).constructor)(1e9)"},
        Builtin{"typed array from", "Float64Array.from({ length: 1e9 })"},
        Builtin{"a subclass", "class F extends Float64Array { }; new F(1e9)"},
        Builtin{"apply changed",
                "Function.prototype.apply = function () { return 1; };"
                " 'x'.repeat(1 << 30)"}),
    builtinName);

// The guards change nothing for what stays within the bounds.
TEST_F(ScriptValuesTest, GuardedBuiltinsStillWork) {
  // Each entry is an expression that must be exactly true. They cover what a wrapper could lose:
  // optional arguments, callbacks, `$&` in a replacement, a buffer's offset and length, instanceof
  // and subclassing. The spread of 600000 items stays under the item bound, and the last entry
  // counts 3 letters, 1 set item and 1 map entry, 5 in all.
  const char* const kWorking[] = {
      "'ab'.repeat(3) === 'ababab'",
      "'7'.padStart(3, '0') === '007' && '7'.padEnd(2) === '7 '",
      "[1, 2].join('-') === '1-2' && String([3, [4, 5]]) === '3,4,5'",
      "[1].concat([2, 3], 4, new MFInt32(5)).join() === '1,2,3,4,5'",
      "new Array(3).fill(1).map(function (x) { return x * 2; }).join() === '2,2,2'",
      "Array.from({ length: 2 }, function (x, i) { return i; }).join() === '0,1'",
      "[3, 1, 2].sort().reverse().slice(1).join() === '2,1'",
      R"(JSON.stringify({ a: [1, 'x'], b: null }) === '{"a":[1,"x"],"b":null}')",
      "JSON.stringify({ toJSON: function () { return 2; } }) === '2'",
      "'a-b'.split('-').length === 2 && 'abc'.concat('d', 1) === 'abcd1'",
      "'aXb'.replace('X', function () { return 'Y'; }) === 'aYb'",
      "'aXb'.replace(/X/, '[$&]') === 'a[X]b'",
      "'a1b2'.replace(/[0-9]/g, function (d) { return d * 2; }) === 'a2b4'",
      "'a b c'.match(/ /g).length === 2 && 'a,b'.split(/,/).length === 2",
      "escape('é') === '%E9' && encodeURIComponent('a b') === 'a%20b'",
      "String.raw`a${1}b` === 'a1b' && new Int8Array([1, 2]).join('-') === '1-2'",
      "new Float32Array([1, 2]) instanceof Float32Array && new Float64Array(4).length === 4",
      "new Uint8Array(new ArrayBuffer(8), 2, 3).length === 3",
      "new Float32Array(2).subarray(1) instanceof Float32Array",
      "Float32Array.from([1]).length === 1",
      "(function () { class F extends Int16Array { }; return new F(2) instanceof Int16Array; })()",
      "new MFVec3f(new SFVec3f(1, 2, 3)).toString() === '1 2 3'",
      // More items than the engine's own stack held: the stack made for the bound holds them.
      "Math.max(...new Array(600000).fill(1)) === 1",
      "(function () { let n = 0; for (const x of [1, 2, 3]) n += x; return n === 6; })()",
      "[...'abc', ...new Set([1]), ...new Map([[2, 3]])].length === 5",
  };
  // The entries share one engine, in order, so an entry must not leave a changed builtin or global
  // behind for those after it.
  for (const char* code : kWorking) {
    const QJSValue result = engine_.evaluate(QString::fromUtf8(code));
    // isBool() comes first because toBool() alone would also accept an error object or a non-empty
    // string.
    EXPECT_TRUE(result.isBool() && result.toBool())
        << code << " : " << result.toString().toStdString();
  }
}

}  // namespace
}  // namespace pelorane::coin
