// The coarse copies of a world's large face sets: which sets get one, made on their own thread
// and handed over on the thread that asked.
#include "drawing/coarse_sets.h"

#include <gtest/gtest.h>

#include <Inventor/SbBox3f.h>
#include <Inventor/SoDB.h>
#include <Inventor/SoInput.h>
#include <Inventor/VRMLnodes/SoVRMLCoordinate.h>
#include <Inventor/VRMLnodes/SoVRMLIndexedFaceSet.h>
#include <Inventor/VRMLnodes/SoVRMLShape.h>
#include <Inventor/actions/SoSearchAction.h>
#include <Inventor/nodes/SoSeparator.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <memory>
#include <string>

namespace pelorane::coin {
namespace {

// A world holding one face set of `cells` x `cells` quads, with `fields` in the set and
// `coordDef` before its Coordinate, then `after`.
std::string world(const std::string& setDef, const std::string& fields, const std::string& coordDef,
                  const std::string& after, int cells = 40) {
  std::string text = "#VRML V2.0 utf8\nDEF T Transform { children Shape { geometry " + setDef +
                     " IndexedFaceSet { " + fields + " coord " + coordDef + " Coordinate { point [";
  // There is one more point than cells along each side: 40 cells take 41 x 41 = 1,681 points.
  // Heights run through 0 to 0.4 in steps of 0.1, so the surface is not flat.
  for (int row = 0; row <= cells; ++row)
    for (int column = 0; column <= cells; ++column)
      text += std::to_string(column) + " " + std::to_string(row) + " " +
              std::to_string((row * column) % 5 * 0.1) + ",";
  text += "] } coordIndex [";
  for (int row = 0; row < cells; ++row)
    for (int column = 0; column < cells; ++column) {
      // Rows are cells + 1 points apart. With 40 cells, row 1 and column 0 give a = 41 and the
      // face 41, 42, 83, 82.
      const int a = row * (cells + 1) + column;
      text += std::to_string(a) + " " + std::to_string(a + 1) + " " +
              std::to_string(a + cells + 2) + " " + std::to_string(a + cells + 1) + " -1 ";
    }
  return text + "] } } }\n" + after;
}

// The root comes back with one reference taken, which the test gives up with unref at its end;
// null means the text could not be read.
SoSeparator* read(const std::string& text) {
  SoInput input;
  input.setBuffer(text.data(), text.size());
  SoSeparator* root = SoDB::readAll(&input);
  if (root) root->ref();
  return root;
}

// The search stops at the first Shape and takes its geometry. The cast is unchecked and holds
// because world() puts an IndexedFaceSet there.
SoVRMLIndexedFaceSet* faceSet(SoSeparator* root) {
  SoSearchAction search;
  search.setType(SoVRMLShape::getClassTypeId());
  search.apply(root);
  return search.getPath()
             ? static_cast<SoVRMLIndexedFaceSet*>(
                   static_cast<SoVRMLShape*>(search.getPath()->getTail())->geometry.getValue())
             : nullptr;
}

class CoarseSetsTest : public testing::Test {
 protected:
  static void SetUpTestSuite() {
    // Coin must be initialised before a world is read or a node type asked for.
    SoDB::init();
    // QCoreApplication keeps references to argc and argv for as long as it lives, so they are
    // static. This setup runs again for the suite derived from this one, hence the check for an
    // application already there.
    static int argc = 1;
    static char name[] = "coin_drawing_tests";
    static char* argv[] = {name, nullptr};
    if (!QCoreApplication::instance()) app_ = new QCoreApplication(argc, argv);
  }

  // The copies of `root`'s sets, once the thread made them.
  std::unique_ptr<CoarseSets> made(SoSeparator* root) {
    // The callback reaches this thread through the event loop, so the loop below must keep
    // processing events; sleeping would never see it. After 30 seconds the wait is given up and
    // the test fails. Every test calls finish, through here, before it asks copyOf.
    bool ready = false;
    auto sets = std::make_unique<CoarseSets>(root, [&ready] { ready = true; });
    QElapsedTimer clock;
    clock.start();
    while (!ready && clock.elapsed() < 30'000) QCoreApplication::processEvents();
    EXPECT_TRUE(ready);
    sets->finish();
    return sets;
  }

  static QCoreApplication* app_;
};
QCoreApplication* CoarseSetsTest::app_ = nullptr;

TEST_F(CoarseSetsTest, ALargeSetGetsACopyOfAFewOfItsTrianglesKeepingHowItIsDrawn) {
  // The three fields all differ from their VRML defaults (TRUE, TRUE and 0), so a copy that merely
  // left them alone would fail below.
  SoSeparator* root = read(world("", "ccw FALSE solid FALSE creaseAngle 0.5", "", "", 80));
  ASSERT_NE(root, nullptr);
  SoVRMLIndexedFaceSet* set = faceSet(root);
  const std::unique_ptr<CoarseSets> sets = made(root);
  const SoNode* copy = sets->copyOf(set);
  ASSERT_NE(copy, nullptr);
  ASSERT_TRUE(copy->isOfType(SoVRMLIndexedFaceSet::getClassTypeId()));
  const auto* coarse = static_cast<const SoVRMLIndexedFaceSet*>(copy);
  // 6,400 quads are 12,800 triangles: a twentieth is aimed at, a tenth the most.
  EXPECT_LE(coarse->coordIndex.getNum(), 12'800 / 10 * 4);
  // Each triangle takes four indices, three corners and a -1, so the limit above is 1,280 * 4 =
  // 5,120.
  EXPECT_GT(coarse->coordIndex.getNum(), 0);
  EXPECT_EQ(coarse->ccw.getValue(), FALSE);
  EXPECT_EQ(coarse->solid.getValue(), FALSE);
  EXPECT_FLOAT_EQ(coarse->creaseAngle.getValue(), 0.5F);
  EXPECT_NE(coarse->normal.getValue(), nullptr);
  // Its points are means of the set's: within the set's bounds, and spread over them.
  const SoNode* coord = coarse->coord.getValue();
  ASSERT_NE(coord, nullptr);
  ASSERT_TRUE(coord->isOfType(SoVRMLCoordinate::getClassTypeId()));
  SbBox3f bounds;
  const auto& points = static_cast<const SoVRMLCoordinate*>(coord)->point;
  for (int i = 0; i < points.getNum(); ++i) bounds.extendBy(points[i]);
  EXPECT_GE(bounds.getMin()[0], 0.0F);
  // The set spans 0 to 80 both ways. Means lie inside that, so the copy may shrink at the edges,
  // but by less than 5 units.
  EXPECT_LT(bounds.getMin()[0], 5.0F);
  EXPECT_LE(bounds.getMax()[1], 80.0F);
  EXPECT_GT(bounds.getMax()[1], 75.0F);
  root->unref();
}

TEST_F(CoarseSetsTest, CopiesGoneBeforeTheyAreMadeNeverCallBack) {
  SoSeparator* root = read(world("", "", "", "", 150));
  ASSERT_NE(root, nullptr);
  bool called = false;
  auto early = std::make_unique<CoarseSets>(root, [&called] { called = true; });
  // No events have been processed since the construction, so the callback cannot have run on this
  // thread yet. Destroying the object now must also silence one that is already on its way.
  early.reset();  // the world changed at once
  // The copies of the next world are made and handed over; the first never are.
  const std::unique_ptr<CoarseSets> sets = made(root);
  // One more turn of the event loop gives a late callback of the first object its chance to arrive
  // before `called` is read.
  QCoreApplication::processEvents();
  EXPECT_FALSE(called);
  EXPECT_NE(sets->copyOf(faceSet(root)), nullptr);
  root->unref();
}

struct CopyCandidate {
  const char* name;
  std::string text;
  // Whether copyOf is to return a node for the world's set.
  bool copied;
};

class CoarseCopyWhichSetsTest : public CoarseSetsTest,
                                public testing::WithParamInterface<CopyCandidate> {};

TEST_P(CoarseCopyWhichSetsTest, OnlyLargeSetsNothingCanChangeAreCopied) {
  SoSeparator* root = read(GetParam().text);
  ASSERT_NE(root, nullptr);
  SoVRMLIndexedFaceSet* set = faceSet(root);
  ASSERT_NE(set, nullptr);
  // made expects the callback in every row, so it must come even when the world has no set to
  // copy.
  const std::unique_ptr<CoarseSets> sets = made(root);
  EXPECT_EQ(sets->copyOf(set) != nullptr, GetParam().copied);
  root->unref();
}

const std::string kInterpolator =
    "DEF I CoordinateInterpolator { key [0 1] keyValue [0 0 0, 1 1 1] }\n";

// Plain has 1,600 quads and is copied; SmallSet has 100 and is not. The other rows keep Plain's
// size and add what rules a copy out. A DEF name on the set or its points is enough by itself,
// without any ROUTE using it.
INSTANTIATE_TEST_SUITE_P(
    Worlds, CoarseCopyWhichSetsTest,
    testing::Values(
        CopyCandidate{"Plain", world("", "", "", ""), true},
        CopyCandidate{"SmallSet", world("", "", "", "", 10), false},
        CopyCandidate{"NamedSet", world("DEF F", "", "", ""), false},
        CopyCandidate{"NamedPoints", world("", "", "DEF C", ""), false},
        CopyCandidate{
            "PointsRoutedTo",
            world("", "", "DEF C", kInterpolator + "ROUTE I.value_changed TO C.set_point"), false},
        CopyCandidate{"WorldWithAScript", world("", "", "", "Script { url \"javascript: \" }\n"),
                      false},
        CopyCandidate{"Coloured", world("", "color Color { color [1 0 0] } colorIndex [0]", "", ""),
                      false},
        CopyCandidate{
            "Textured",
            world("", "texCoord TextureCoordinate { point [0 0] } texCoordIndex [0]", "", ""),
            false}),
    [](const testing::TestParamInfo<CopyCandidate>& row) { return std::string(row.param.name); });

}  // namespace
}  // namespace pelorane::coin
