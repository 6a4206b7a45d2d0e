// Field values to the script and back, for every field type scripts see.
#include <gtest/gtest.h>

#include <Inventor/SbString.h>
#include <Inventor/VRMLnodes/SoVRMLGroup.h>
#include <Inventor/VRMLnodes/SoVRMLMaterial.h>
#include <Inventor/VRMLnodes/SoVRMLTransform.h>
#include <Inventor/fields/SoMFNode.h>
#include <Inventor/fields/SoSFNode.h>
#include <Inventor/nodes/SoGroup.h>

#include <QJSEngine>
#include <memory>

#include "scripts/script_prelude.h"
#include "scripts/script_values.h"

namespace pelorane::coin {
namespace {

struct Conversion {
  const char* type;
  const char* text;     // the field's value as a file writes it
  const char* check;    // true of the script's value `v`
  const char* back;     // a script's value...
  const char* written;  // ...and the field's value once it is set to it
};

void PrintTo(const Conversion& c, std::ostream* out) { *out << c.type << " " << c.back; }

// A row's name from its field type and place.
template <typename Row>
std::string rowName(const ::testing::TestParamInfo<Row>& row) {
  return std::string(row.param.type) + "_" + std::to_string(row.index);
}

class ScriptValuesTest : public ::testing::Test {
 protected:
  void SetUp() override { engine_.evaluate(scriptPrelude()); }

  static std::unique_ptr<SoField> field(const char* type, const char* text) {
    std::unique_ptr<SoField> made(static_cast<SoField*>(SoType::fromName(type).createInstance()));
    if (*text) {
      EXPECT_TRUE(made->set(text)) << type << " " << text;
    }
    return made;
  }

  // As the field writes it, spaces and line breaks made single.
  static std::string written(SoField& f) {
    SbString text;
    f.get(text);
    return QString::fromUtf8(text.getString()).simplified().toStdString();
  }

  bool holds(const QJSValue& value, const char* check) {
    engine_.globalObject().setProperty(QStringLiteral("v"), value);
    const QJSValue result = engine_.evaluate(QString::fromUtf8(check));
    EXPECT_FALSE(result.isError()) << result.toString().toStdString();
    return result.toBool();
  }

  QJSEngine engine_;
  ScriptValues values_{engine_};
};

class ConversionTest : public ScriptValuesTest, public ::testing::WithParamInterface<Conversion> {};

TEST_P(ConversionTest, BothWays) {
  const Conversion& c = GetParam();
  const std::unique_ptr<SoField> f = field(c.type, c.text);
  EXPECT_TRUE(holds(values_.toScript(*f), c.check)) << c.type << " " << c.check;
  ASSERT_TRUE(values_.fromScript(engine_.evaluate(QString::fromUtf8(c.back)), *f));
  EXPECT_EQ(written(*f), c.written);
}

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

struct Refused {
  const char* type;
  const char* text;
  const char* back;
};

class RefusedTest : public ScriptValuesTest, public ::testing::WithParamInterface<Refused> {};

TEST_P(RefusedTest, LeavesTheFieldAsItWas) {
  const Refused& r = GetParam();
  const std::unique_ptr<SoField> f = field(r.type, r.text);
  const std::string before = written(*f);
  EXPECT_FALSE(values_.fromScript(engine_.evaluate(QString::fromUtf8(r.back)), *f)) << r.back;
  EXPECT_EQ(written(*f), before);
}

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
                      Refused{"SFImage", "1 1 1 0x80", "new SFImage(8193, 1, 1, [])"},
                      Refused{"SFImage", "1 1 1 0x80", "new SFImage(1025, 1025, 1, [])"},
                      Refused{"SFImage", "1 1 1 0x80", "new SFImage(1, 1, 1, [NaN])"},
                      Refused{"SFImage", "1 1 1 0x80", "({ x: 1.5, y: 1, comp: 1, array: [1] })"}),
    rowName<Refused>);

TEST_F(ScriptValuesTest, NodesKeepTheirIdentityAndShowTheirFields) {
  SoSFNode f;
  auto* material = new SoVRMLMaterial;
  f.setValue(material);
  const QJSValue node = values_.toScript(f);
  EXPECT_TRUE(holds(node, "v instanceof SFNode && v.transparency === 0"));
  EXPECT_TRUE(values_.toScript(f).strictlyEquals(node));
  // Written through the script, the node's own field changes.
  EXPECT_TRUE(holds(node, "v.transparency = 0.5; v.set_shininess = 0.25; true"));
  EXPECT_FLOAT_EQ(material->transparency.getValue(), 0.5F);
  EXPECT_FLOAT_EQ(material->shininess.getValue(), 0.25F);
  EXPECT_TRUE(holds(node, "v.noSuchField === undefined"));
  EXPECT_FALSE(holds(node, "try { v.noSuchField = 1; true } catch (e) { false }"));
  EXPECT_EQ(ScriptValues::unwrap(node), material);
}

// Worlds change a part of a node's field in place; the node gets the whole field back.
TEST_F(ScriptValuesTest, PartsOfANodesFieldsAreWrittenBack) {
  auto* group = new SoVRMLGroup;
  auto* transform = new SoVRMLTransform;
  group->addChild(transform);
  SoSFNode f;
  f.setValue(group);
  const QJSValue node = values_.toScript(f);
  EXPECT_TRUE(holds(node,
                    "const t = v.children[0]; t.translation.y = 2; t.scale[0] = 3; "
                    "v.children[1] = t; v.children.length === 2"));
  EXPECT_EQ(transform->translation.getValue(), SbVec3f(0, 2, 0));
  EXPECT_EQ(transform->scale.getValue(), SbVec3f(3, 1, 1));
  ASSERT_EQ(group->getNumChildren(), 2);
  EXPECT_EQ(group->getChild(1), transform);
}

TEST_F(ScriptValuesTest, NodeArraysAndNullGoBothWays) {
  auto* group = new SoGroup;
  group->ref();
  SoMFNode nodes;
  nodes.set1Value(0, group);
  const QJSValue array = values_.toScript(nodes);
  EXPECT_TRUE(holds(array, "v instanceof MFNode && v.length === 1 && v[0] instanceof SFNode"));
  SoSFNode single;
  ASSERT_TRUE(values_.fromScript(array.property(0), single));
  EXPECT_EQ(single.getValue(), group);
  ASSERT_TRUE(values_.fromScript(QJSValue(QJSValue::NullValue), single));
  EXPECT_EQ(single.getValue(), nullptr);
  ASSERT_TRUE(values_.fromScript(engine_.evaluate(QStringLiteral("[]")), nodes));
  EXPECT_EQ(nodes.getNum(), 0);
  group->unref();
}

}  // namespace
}  // namespace pelorane::coin
