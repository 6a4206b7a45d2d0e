// VrmlMatrix as scripts use it, checked against Coin's own matrices: the transform it is set
// to, the parts it gives back, its products, inverse and transpose, points through it.
#include <gtest/gtest.h>

#include <Inventor/SbMatrix.h>
#include <Inventor/SbRotation.h>
#include <Inventor/SbVec3f.h>

#include <QJSEngine>
#include <cmath>
#include <string>

#include "scripts/script_prelude.h"

namespace pelorane::coin {
namespace {

// Runs script expressions in an engine loaded with the prelude, and compares the matrices and
// numbers they give with those Coin computes from the same values. Each test has its own engine,
// filled by SetUp before any expression can name VrmlMatrix. Script matrices come back as SbMatrix
// through indexing, single components as doubles, and tolerances absorb the rounding between the
// two.
class VrmlMatrixTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const QJSValue done = engine_.evaluate(scriptPrelude());
    ASSERT_FALSE(done.isError()) << done.toString().toStdString();
  }

  // The sixteen numbers the script's expression gives, row after row.
  SbMatrix matrix(const char* expression) {
    // The value is that of the last expression in the text, which is why kSet ends with a bare m
    // and callers can append a method call to it.
    const QJSValue m = engine_.evaluate(QString::fromUtf8(expression));
    EXPECT_FALSE(m.isError()) << m.toString().toStdString();
    SbMatrix out;
    for (int i = 0; i < 4; ++i) {
      for (int j = 0; j < 4; ++j)
        out[i][j] = static_cast<float>(
            m.property(static_cast<quint32>(i)).property(static_cast<quint32>(j)).toNumber());
    }
    return out;
  }

  double number(const char* expression) {
    const QJSValue v = engine_.evaluate(QString::fromUtf8(expression));
    EXPECT_FALSE(v.isError()) << v.toString().toStdString();
    return v.toNumber();
  }

  QJSEngine engine_;
};

// Translation, rotation, scale, scale orientation and centre as a Transform node holds them.
const char* const kSet =
    "const m = new VrmlMatrix(); m.setTransform(new SFVec3f(1, 2, 3), "
    "new SFRotation(0, 1, 1, 0.7), new SFVec3f(2, 3, 4), new SFRotation(1, 0, 0, 0.3), "
    "new SFVec3f(-1, 0.5, 2)); m";

// Holds the same five parts as kSet; a number changed in one must be changed in the other, or the
// comparisons fail.
SbMatrix coinsTransform() {
  SbMatrix m;
  m.setTransform(SbVec3f(1, 2, 3), SbRotation(SbVec3f(0, 1, 1), 0.7F), SbVec3f(2, 3, 4),
                 SbRotation(SbVec3f(1, 0, 0), 0.3F), SbVec3f(-1, 0.5F, 2));
  return m;
}

TEST_F(VrmlMatrixTest, SetTransformIsCoins) {
  EXPECT_TRUE(matrix(kSet).equals(coinsTransform(), 1e-5F));
}

TEST_F(VrmlMatrixTest, ANewMatrixIsTheIdentityOrItsSixteenNumbers) {
  EXPECT_TRUE(matrix("new VrmlMatrix()").equals(SbMatrix::identity(), 0));
  EXPECT_TRUE(matrix("new VrmlMatrix(1,2,3,4,5,6,7,8,9,10,11,12,13,14,15,16)")
                  .equals(SbMatrix(1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16), 0));
  // Points are row vectors here, so row 3 holds the translation: the origin gives y = 0 + 0 + 0 +
  // 7. This also shows that writing through n[3] reaches the matrix itself.
  EXPECT_EQ(number("const n = new VrmlMatrix(); n[3][1] = 7; n.multVecMatrix(new SFVec3f()).y"), 7);
}

TEST_F(VrmlMatrixTest, InverseTransposeAndProductsAreCoins) {
  const SbMatrix m = coinsTransform();
  EXPECT_TRUE(matrix((std::string(kSet) + ".inverse()").c_str()).equals(m.inverse(), 1e-5F));
  EXPECT_TRUE(matrix((std::string(kSet) + ".transpose()").c_str()).equals(m.transpose(), 1e-6F));
  SbMatrix shift;
  shift.setTranslate(SbVec3f(5, 0, 0));
  const std::string withShift = std::string(kSet) +
                                "; const s = new VrmlMatrix(); s.setTransform(new SFVec3f(5, 0, "
                                "0)); ";
  // Coin multiplies in place, so each product starts from a copy and m stays intact for the next.
  // multRight gives m times the shift, multLeft the shift times m, and the two differ because m
  // rotates and scales.
  EXPECT_TRUE(
      matrix((withShift + "m.multRight(s)").c_str()).equals(SbMatrix(m).multRight(shift), 1e-5F));
  EXPECT_TRUE(
      matrix((withShift + "m.multLeft(s)").c_str()).equals(SbMatrix(m).multLeft(shift), 1e-5F));
}

TEST_F(VrmlMatrixTest, PointsGoThroughItAsCoinsDo) {
  const SbMatrix m = coinsTransform();
  SbVec3f row;
  m.multVecMatrix(SbVec3f(1, -2, 0.5F), row);
  SbVec3f column;
  // Here the point is a column, so the translation row feeds w instead of moving the point, and
  // the result is divided by a w other than 1. The row form above keeps w at 1.
  m.multMatrixVec(SbVec3f(1, -2, 0.5F), column);
  const std::string point = std::string(kSet) + "; const p = new SFVec3f(1, -2, 0.5); ";
  EXPECT_NEAR(number((point + "m.multVecMatrix(p).x").c_str()), row[0], 1e-4);
  EXPECT_NEAR(number((point + "m.multVecMatrix(p).z").c_str()), row[2], 1e-4);
  EXPECT_NEAR(number((point + "m.multMatrixVec(p).y").c_str()), column[1], 1e-4);
}

TEST_F(VrmlMatrixTest, GetTransformGivesBackItsParts) {
  // No centre or scale orientation is given, so the translation and scale can come back as they
  // were set. The script creates t, r and s first because getTransform fills the objects passed to
  // it.
  const std::string parts =
      "const m = new VrmlMatrix(); m.setTransform(new SFVec3f(1, 2, 3), "
      "new SFRotation(0, 1, 1, 0.7), new SFVec3f(2, 3, 4)); "
      "const t = new SFVec3f(), r = new SFRotation(), s = new SFVec3f(); m.getTransform(t, r, s); ";
  EXPECT_NEAR(number((parts + "t.y").c_str()), 2, 1e-6);
  EXPECT_NEAR(number((parts + "s.x").c_str()), 2, 1e-6);
  EXPECT_NEAR(number((parts + "s.z").c_str()), 4, 1e-6);
  EXPECT_NEAR(number((parts + "r.angle").c_str()), 0.7, 1e-6);
  EXPECT_NEAR(number((parts + "r.y - r.z").c_str()), 0, 1e-6);
  // The axis comes back normalised: (0, 1, 1) has length √2, so y and z are each about 0.7071.
  EXPECT_NEAR(number((parts + "r.y").c_str()), std::sqrt(0.5), 1e-6);
  // What is not asked for is not needed.
  EXPECT_EQ(number("new VrmlMatrix().getTransform(); 1"), 1);
}

TEST_F(VrmlMatrixTest, ASingularMatrixHasTheIdentityForInverse) {
  // A zero determinant leaves nothing to divide by; the script must then give exactly the
  // identity, with no tolerance, rather than infinities or NaN.
  EXPECT_TRUE(matrix("new VrmlMatrix(0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0).inverse()")
                  .equals(SbMatrix::identity(), 0));
}

}  // namespace
}  // namespace pelorane::coin
