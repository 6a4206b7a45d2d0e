// Arrays put back into a read scene are the fields' own: whatever later resizes a field (a
// route, an interpolator, a script) frees and reallocates it as Coin does its own values.
#include <gtest/gtest.h>

#include <Inventor/SoDB.h>
#include <Inventor/fields/SoMFVec3f.h>
#include <Inventor/fields/SoMField.h>
#include <Inventor/fields/SoSFFloat.h>
#include <Inventor/misc/SoProtoInstance.h>
#include <Inventor/nodes/SoNode.h>
#include <Inventor/nodes/SoSeparator.h>

#include <QTemporaryDir>
#include <functional>
#include <string>

#include "component/test_files.h"
#include "reading/world_reader.h"

namespace pelorane::coin {
namespace {

// `count` points, each (i, 2i, 3i) with i counted from `first`.
std::string points(int count, int first = 0) {
  std::string text = "[";
  for (int i = first; i < first + count; ++i)
    text += ' ' + std::to_string(i) + ' ' + std::to_string(2 * i) + ' ' + std::to_string(3 * i) +
            (i % 4 == 3 ? ",\n" : ",");
  return text + " ]";
}

// A Coordinate C of 100 points, long enough to be taken out of the text, drawn twice and fed
// by an interpolator I.
const std::string kWorld =
    "#VRML V2.0 utf8\n"
    "Shape { geometry PointSet { coord DEF C Coordinate { point " +
    points(100) +
    " } } }\n"
    "Shape { geometry IndexedLineSet { coord USE C coordIndex [ 0 1 2 ] } }\n"
    "DEF I CoordinateInterpolator { key [ 0 1 ] keyValue [ 0 0 0, 1 1 1, 2 2 2,\n"
    "  10 10 10, 11 11 11, 12 12 12 ] }\n"
    "ROUTE I.value_changed TO C.set_point\n";

SoMFVec3f& pointsOfC() {
  return *static_cast<SoMFVec3f*>(SoNode::getByName("C")->getField("point"));
}

struct ResizeCase {
  const char* name;
  std::function<void(SoMFVec3f&)> change;
  int count;      // C's points after the change
  SbVec3f first;  // the first of them, when there is one
  SbVec3f last;   // the last of them
};

void PrintTo(const ResizeCase& c, std::ostream* out) { *out << c.name; }

class PutBackTest : public ::testing::TestWithParam<ResizeCase> {
 protected:
  static void SetUpTestSuite() {
    SoDB::init();
    installWorldReading();
  }

  QTemporaryDir dir_;
};

TEST_P(PutBackTest, AFieldResizedAfterTheReadIsTheFieldsOwn) {
  const ResizeCase& c = GetParam();
  const QString path = test::writeTestFile(dir_, QStringLiteral("w.wrl"), kWorld.c_str());
  // Read twice, as a reload does: the first world goes before the second is changed.
  for (int load = 0; load < 2; ++load) {
    ReadResult world = readWorld(path);
    ASSERT_TRUE(world.root) << world.error.toStdString();
    ASSERT_EQ(pointsOfC().getNum(), 100);
    EXPECT_EQ(pointsOfC()[99], SbVec3f(99, 198, 297));
    c.change(pointsOfC());
    ASSERT_EQ(pointsOfC().getNum(), c.count);
    if (c.count > 0) {
      EXPECT_EQ(pointsOfC()[0], c.first);
      EXPECT_EQ(pointsOfC()[c.count - 1], c.last);
    }
    world.root->unref();
  }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, PutBackTest,
    ::testing::Values(ResizeCase{"an interpolator's route",
                                 [](SoMFVec3f&) {
                                   static_cast<SoSFFloat*>(
                                       SoNode::getByName("I")->getField("set_fraction"))
                                       ->setValue(0.5F);
                                 },
                                 3, SbVec3f(5, 5, 5), SbVec3f(7, 7, 7)},
                      // As a script's assignment of a shorter or longer value writes it.
                      ResizeCase{"a shorter value",
                                 [](SoMFVec3f& field) {
                                   const SbVec3f two[] = {SbVec3f(1, 2, 3), SbVec3f(4, 5, 6)};
                                   field.setValues(0, 2, two);
                                   field.setNum(2);
                                 },
                                 2, SbVec3f(1, 2, 3), SbVec3f(4, 5, 6)},
                      ResizeCase{"a longer value",
                                 [](SoMFVec3f& field) { field.set1Value(399, SbVec3f(8, 8, 8)); },
                                 400, SbVec3f(0, 0, 0), SbVec3f(8, 8, 8)},
                      ResizeCase{"emptied", [](SoMFVec3f& field) { field.setNum(0); }, 0, {}, {}}),
    [](const auto& param) {
      std::string name = param.param.name;
      for (char& c : name) {
        if (c == ' ' || c == '\'') c = '_';
      }
      return name;
    });

// `count` numbers in brackets.
std::string numbers(int count) {
  std::string text = "[";
  for (int i = 0; i < count; ++i) text += ' ' + std::to_string(i % 10) + (i % 12 == 11 ? "\n" : "");
  return text + " ]";
}

struct KeptCase {
  const char* name;
  std::string world;  // holds a node DEF'd N
  const char* field;  // a field of N, or of the PROTO instance N stands for
  int count;          // its values once read
};

void PrintTo(const KeptCase& c, std::ostream* out) { *out << c.name; }

class ListKindTest : public ::testing::TestWithParam<KeptCase> {
 protected:
  static void SetUpTestSuite() {
    SoDB::init();
    installWorldReading();
  }

  QTemporaryDir dir_;
};

TEST_P(ListKindTest, EveryFieldGetsAllItsValues) {
  const QString path = test::writeTestFile(dir_, QStringLiteral("w.wrl"), GetParam().world.c_str());
  ReadResult world = readWorld(path);
  ASSERT_TRUE(world.root) << world.error.toStdString();
  SoNode* node = SoNode::getByName("N");
  ASSERT_TRUE(node);
  SoField* field = node->getField(GetParam().field);
  if (SoProtoInstance* instance = SoProtoInstance::findProtoInstance(node))
    field = instance->getField(GetParam().field);
  ASSERT_TRUE(field);
  EXPECT_EQ(static_cast<SoMField*>(field)->getNum(), GetParam().count);
  world.root->unref();
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ListKindTest,
    ::testing::Values(
        // Lists of four numbers, taken out and put back.
        KeptCase{"four components",
                 "#VRML V2.0 utf8\nDEF N Coordinate4 { point " + numbers(256) + " }\n", "point",
                 64},
        // Doubles, a script's times and a PROTO's rotations stay in the text for Coin.
        KeptCase{"doubles", "#VRML V2.0 utf8\nDEF N GeoCoordinate { point " + numbers(258) + " }\n",
                 "point", 86},
        KeptCase{"times of a script",
                 "#VRML V2.0 utf8\nDEF N Script { field MFTime key " + numbers(300) + " }\n", "key",
                 300},
        KeptCase{"rotations of a prototype",
                 "#VRML V2.0 utf8\nPROTO R [ field MFRotation point [ ] ] { Group { } }\n"
                 "DEF N R { point " +
                     numbers(400) + " }\n",
                 "point", 100}),
    [](const auto& row) {
      std::string name = row.param.name;
      for (char& c : name) {
        if (c == ' ') c = '_';
      }
      return name;
    });

}  // namespace
}  // namespace pelorane::coin
