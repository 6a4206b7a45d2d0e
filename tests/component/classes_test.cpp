// The four classes the Coin component serves, each with its navigation, and the life of its
// controls.
#include <QApplication>

#include "coin/coin_dispids.h"
#include "component_fixture.h"

namespace pelorane::coin::test {
namespace {

class ClassesTest : public ComponentTest {};

struct ClassCase {
  const char* name;
  QString classId;
  const char* navigation;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// ClassCase. Without it a failure would print the case as raw bytes.
void PrintTo(const ClassCase& client, std::ostream* out) { *out << client.name; }

// Kept apart from ClassesTest because GetParam has a value only in TEST_P tests.
class ClassTest : public ComponentTest, public ::testing::WithParamInterface<ClassCase> {};

TEST_P(ClassTest, ServesTheClassWithItsNavigation) {
  control_.reset(create(GetParam().classId));
  ASSERT_NE(control_, nullptr);
  EXPECT_EQ(control_->property(kDispidNavigation).toString(),
            QString::fromLatin1(GetParam().navigation));
  // The control must make its widget a child of the window given to createControl, as create hands
  // over no other parent.
  EXPECT_EQ(control_->widget()->parentWidget(), window_.get());
}

TEST_P(ClassTest, ClassIdIsComparedWithoutRegardToCase) {
  // The constants use capital letters, so this asks for "{06646724-bcf3-..." where the list has
  // "{06646724-BCF3-...".
  control_.reset(create(GetParam().classId.toLower()));
  ASSERT_NE(control_, nullptr);
  EXPECT_EQ(control_->property(kDispidNavigation).toString(),
            QString::fromLatin1(GetParam().navigation));
}

// caseName adds the index to the name, giving Cosmo_0, Cortona_1 and so on, which keeps test names
// unique.
INSTANTIATE_TEST_SUITE_P(Clients, ClassTest,
                         ::testing::Values(ClassCase{"Cosmo", kCosmo, "examiner"},
                                           ClassCase{"Cortona", kCortona, "fly"},
                                           ClassCase{"Blaxxun", kBlaxxun, "plane"},
                                           ClassCase{"Pivoron", kPivoron, "bare"}),
                         caseName<ClassCase>);

TEST_F(ClassesTest, ListsExactlyTheFourClasses) {
  // A list comparison, so the order of the classes is fixed along with their number.
  EXPECT_EQ(factory_->classIds(), (QStringList{kCosmo, kCortona, kBlaxxun, kPivoron}));
}

TEST_F(ClassesTest, OtherClassesAreNotAvailable) {
  // Starts as null, so the last check shows that a refused class hands out no control.
  Control* control = nullptr;
  QString description;
  // Cortona's probe key is no class of ours.
  EXPECT_EQ(factory_->createControl(QStringLiteral("{060990E0-1AF0-11D2-BC8B-00A0C9B61C54}"),
                                    window_.get(), &control, &description),
            kClassNotAvailable);
  EXPECT_EQ(control, nullptr);
}

TEST_F(ClassesTest, OnlyTheSourceCanBePut) {
  control_.reset(create(kCosmo));
  QString description;
  // Both properties can be read, yet a put is answered as if the member did not exist.
  EXPECT_EQ(control_->putProperty(kDispidMessage, QStringLiteral("x"), &description),
            kDispatchMemberNotFound);
  EXPECT_EQ(control_->putProperty(kDispidBackColor, QStringLiteral("x"), &description),
            kDispatchMemberNotFound);
}

TEST_F(ClassesTest, AnswersTheHostsColourAndEnabledState) {
  control_.reset(create(kCosmo));
  EXPECT_TRUE(control_->property(kDispidBackColor).value<QColor>().isValid());
  EXPECT_TRUE(control_->property(kDispidEnabled).toBool());
  // An id the control does not know gives an invalid QVariant, which tells it apart from a
  // property that is merely empty or false.
  EXPECT_FALSE(control_->property(12345).isValid());
}

TEST_F(ClassesTest, SourceIsReadBackAsPut) {
  control_.reset(create(kCortona));
  // The file does not exist, but put still expects kOk: the source is kept exactly as given,
  // prefix included, whether or not the world can be read.
  const QString value = QStringLiteral("file://") + dir_.filePath(QStringLiteral("absent.wrl"));
  put(control_.get(), value);
  EXPECT_EQ(control_->property(kDispidSource).toString(), value);
}

TEST_F(ClassesTest, SwitchingThroughTheClientsKeepsTheWorld) {
  const QString world = samplePath(QStringLiteral("maison.wrl"));
  const QString ids[] = {kCosmo, kCortona, kBlaxxun, kPivoron};
  // No shape count is negative, so -1 marks the first round. That round sets the number the other
  // nineteen must match, and the test need not know the sample's contents.
  int expected = -1;
  for (int round = 0; round < 20; ++round) {
    // Emptied first so that the old control is gone before the next is created; reset(create(...))
    // alone would overlap them. With round % 4, twenty rounds go through the four classes five
    // times.
    control_.reset();
    control_.reset(create(ids[round % 4]));
    put(control_.get(), world);
    if (expected < 0) expected = shapes(control_.get());
    ASSERT_EQ(shapes(control_.get()), expected) << "round " << round;
    ASSERT_EQ(message(control_.get()), QString());
  }
}

TEST_F(ClassesTest, ControlOutlivedByItsWindowIsDestroyedCleanly) {
  control_.reset(create(kCosmo));
  put(control_.get(), samplePath(QStringLiteral("maison.wrl")));
  // The host may destroy its window first; the control must then go without a crash.
  window_.reset();
  // Destroying the window destroys its child widgets, so the control has to notice the loss and
  // answer nullptr, not a dangling pointer.
  EXPECT_EQ(control_->widget(), nullptr);
  control_.reset();
}

}  // namespace
}  // namespace pelorane::coin::test
