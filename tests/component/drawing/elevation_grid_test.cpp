// The face set an ElevationGrid coloured face by face is drawn as: its cells in the grid's
// order, its points following the grid's heights when they change, the grid's own texture
// coordinates when it names none.
#include "drawing/elevation_grid.h"

#include <Inventor/SoDB.h>
#include <Inventor/SoInput.h>
#include <Inventor/VRMLnodes/SoVRMLCoordinate.h>
#include <Inventor/VRMLnodes/SoVRMLElevationGrid.h>
#include <Inventor/VRMLnodes/SoVRMLGroup.h>
#include <Inventor/VRMLnodes/SoVRMLIndexedFaceSet.h>
#include <Inventor/VRMLnodes/SoVRMLTextureCoordinate.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace pelorane::coin {
namespace {

// Reads one ElevationGrid at a time and examines the face set faceSetOf gives for it, or checks
// that it gives none. The face set is asked for again after the grid changes, since the tests
// require it to follow the grid's current heights and texture coordinates. The fixture holds one
// world in root_, so a test that reads several must release each and clear root_ before the next
// read.
class ElevationGridTest : public testing::Test {
 protected:
  static void SetUpTestSuite() {
    SoDB::init();
    // Needs Coin initialised first, and comes before any grid is read.
    installElevationGrid();
  }

  void TearDown() override {
    if (root_) root_->unref();
  }

  SoVRMLElevationGrid* read(const std::string& fields) {
    const std::string text = "#VRML V2.0 utf8\nElevationGrid { " + fields + " }\n";
    SoInput input;
    input.setBuffer(text.data(), text.size());
    // readAllVRML gives a group whose first child is the grid, the only node in the text. A failed
    // read is reported here and returned as null, which the tests stop at.
    root_ = SoDB::readAllVRML(&input);
    EXPECT_NE(root_, nullptr);
    if (!root_) return nullptr;
    root_->ref();
    return static_cast<SoVRMLElevationGrid*>(root_->getChild(0));
  }

  static std::vector<int> indices(SoNode* faces) {
    // The indices are copied out, -1 marks included, so the vector stays good if the field changes
    // later.
    const auto& index = static_cast<SoVRMLIndexedFaceSet*>(faces)->coordIndex;
    return {index.getValues(0), index.getValues(0) + index.getNum()};
  }

  static SbVec3f point(SoNode* faces, int i) {
    auto* coordinate = static_cast<SoVRMLIndexedFaceSet*>(faces)->coord.getValue();
    return static_cast<SoVRMLCoordinate*>(coordinate)->point[i];
  }

  SoVRMLGroup* root_ = nullptr;
};

// Each height equals its point's index, so a point's y tells which one it is. The spacings differ,
// so x and z cannot be swapped unnoticed.
const std::string kThreeByThree =
    "xDimension 3 zDimension 3 xSpacing 2 zSpacing 0.5 height [ 0 1 2 3 4 5 6 7 8 ] "
    "colorPerVertex FALSE color Color { color [ 1 0 0, 0 1 0, 0 0 1, 1 1 0 ] }";

TEST_F(ElevationGridTest, CellsGoRowAfterRowEachCounterclockwiseFromAbove) {
  SoVRMLElevationGrid* grid = read(kThreeByThree);
  ASSERT_NE(grid, nullptr);
  SoNode* faces = faceSetOf(grid);
  ASSERT_NE(faces, nullptr);
  // The first cell goes 0, 3, 4, 1: along z to the next row, along x, then back, which is
  // counterclockwise seen from +y.
  EXPECT_EQ(indices(faces), (std::vector<int>{0, 3, 4, 1, -1, 1, 4, 5, 2, -1,  //
                                              3, 6, 7, 4, -1, 4, 7, 8, 5, -1}));
  // Point 5 is column 2 of row 1: x = 2 * 2, y = its height 5, z = 1 * 0.5.
  EXPECT_EQ(point(faces, 5), SbVec3f(4, 5, 0.5f));
  EXPECT_FALSE(static_cast<SoVRMLIndexedFaceSet*>(faces)->colorPerVertex.getValue());
  // The same Color node is shared, not a copy of it.
  EXPECT_EQ(static_cast<SoVRMLIndexedFaceSet*>(faces)->color.getValue(), grid->color.getValue());
}

TEST_F(ElevationGridTest, PointsFollowTheHeightsWhenTheyChange) {
  SoVRMLElevationGrid* grid = read(kThreeByThree);
  ASSERT_NE(grid, nullptr);
  ASSERT_NE(faceSetOf(grid), nullptr);
  // The face set was already made by the call above, so a stale one would still show height 5
  // here.
  grid->height.set1Value(5, 9.0f);
  EXPECT_EQ(point(faceSetOf(grid), 5), SbVec3f(4, 9, 0.5f));
}

TEST_F(ElevationGridTest, TexturesSpanTheGridUnlessTheGridNamesItsOwn) {
  SoVRMLElevationGrid* grid = read(kThreeByThree);
  ASSERT_NE(grid, nullptr);
  auto* faces = static_cast<SoVRMLIndexedFaceSet*>(faceSetOf(grid));
  ASSERT_NE(faces, nullptr);
  const auto* own = static_cast<SoVRMLTextureCoordinate*>(faces->texCoord.getValue());
  ASSERT_NE(own, nullptr);
  EXPECT_EQ(own->point[0], SbVec2f(0, 0));
  // Column 2 of 0 to 2 gives 1, and row 1 of 0 to 2 gives 0.5: the spacings play no part.
  EXPECT_EQ(own->point[5], SbVec2f(1, 0.5f));
  EXPECT_EQ(own->point[8], SbVec2f(1, 1));
  auto* given = new SoVRMLTextureCoordinate;
  grid->texCoord = given;
  EXPECT_EQ(static_cast<SoVRMLIndexedFaceSet*>(faceSetOf(grid))->texCoord.getValue(), given);
}

TEST_F(ElevationGridTest, CoinDrawsTheOtherGridsItself) {
  // The first grid has colours but one for each vertex, the default; the second is coloured by
  // face but has no Color. A face set needs both conditions met.
  for (const std::string& fields :
       {std::string("xDimension 2 zDimension 2 height [ 0 0 0 0 ] color Color { color [ 1 0 0 "
                    "1 0 0 1 0 0 1 0 0 ] }"),
        std::string("xDimension 2 zDimension 2 height [ 0 0 0 0 ] colorPerVertex FALSE")}) {
    SoVRMLElevationGrid* grid = read(fields);
    ASSERT_NE(grid, nullptr);
    EXPECT_EQ(faceSetOf(grid), nullptr) << fields;
    // Cleared after the release so that TearDown does not release the same root twice.
    root_->unref();
    root_ = nullptr;
  }
}

TEST_F(ElevationGridTest, AGridShortOfHeightsHasNoFace) {
  // The first grid needs 9 heights and has 4. The second needs 65536 * 65537 = 4,295,032,832, more
  // than 32 bits hold. The third has heights enough, but a single column makes no cells.
  for (const std::string& dimensions :
       {std::string("xDimension 3 zDimension 3 height [ 0 0 0 0 ]"),
        std::string("xDimension 65536 zDimension 65537 height [ 0 0 0 0 ]"),
        std::string("xDimension 1 zDimension 4 height [ 0 0 0 0 ]")}) {
    SoVRMLElevationGrid* grid =
        read(dimensions + " colorPerVertex FALSE color Color { color [ 1 0 0 ] }");
    ASSERT_NE(grid, nullptr);
    EXPECT_EQ(faceSetOf(grid), nullptr) << dimensions;
    root_->unref();
    root_ = nullptr;
  }
}

}  // namespace
}  // namespace pelorane::coin
