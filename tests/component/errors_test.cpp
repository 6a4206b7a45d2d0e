// Worlds the Coin component cannot show: a message in its own window, the program alive, the
// last good world kept; and reloading.
#include "coin/coin_dispids.h"
#include "component_fixture.h"

namespace pelorane::coin::test {
namespace {

class ErrorsTest : public ComponentTest {};

// This world has one shape and the next has two, so the count of shapes tells which of them is
// shown.
const QByteArray kOneBox = "#VRML V2.0 utf8\nShape { geometry Box { } }\n";
const QByteArray kTwoBoxes =
    "#VRML V2.0 utf8\nShape { geometry Box { } }\n"
    "Transform { translation 3 0 0 children Shape { geometry Box { } } }\n";
// The unbalanced bracket is reported on line 4.
const QByteArray kMalformed =
    "#VRML V2.0 utf8\nShape {\n  geometry Box { size 1 2 3 }\n  appearance ] }\n";

// The name serves as file name, as row name and as text to look for in the message; expected is a
// piece of that message, in the program's French.
struct BadWorld {
  const char* name;
  QByteArray text;  // empty: the file is not written
  const char* expected;
};

void PrintTo(const BadWorld& world, std::ostream* out) { *out << world.name; }

// Apart from ErrorsTest because its tests take a parameter: the fixture comes from one base,
// GetParam() from the other.
class BadWorldTest : public ComponentTest, public ::testing::WithParamInterface<BadWorld> {};

TEST_P(BadWorldTest, MessageNamesTheFileAndTheError) {
  const BadWorld& bad = GetParam();
  // With no text, the path points into the test's directory at a file that was never made.
  const QString path = bad.text.isEmpty() ? dir_.filePath(QString::fromUtf8(bad.name))
                                          : writeWorld(QString::fromUtf8(bad.name), bad.text);
  control_.reset(create(kCosmo));
  put(control_.get(), path);
  const QString text = message(control_.get());
  EXPECT_TRUE(text.contains(QString::fromUtf8(bad.name))) << qPrintable(text);
  EXPECT_TRUE(text.contains(QString::fromUtf8(bad.expected))) << qPrintable(text);
  // Nothing was loaded before, so the failure must leave no shape at all, not even those read
  // ahead of the error.
  EXPECT_EQ(shapes(control_.get()), 0);
  // Still alive and able to load.
  put(control_.get(), writeWorld(QStringLiteral("good.wrl"), kOneBox));
  EXPECT_EQ(message(control_.get()), QString());
  EXPECT_EQ(shapes(control_.get()), 1);
}

// Each row fails at a different stage: no file, a stray bracket, no VRML header, a gzip file that
// stops within its own header, a list never closed, and an image whose declared size is refused.
// The unclosed world expects only the word for line, without a number.
INSTANTIATE_TEST_SUITE_P(
    Worlds, BadWorldTest,
    ::testing::Values(BadWorld{"absent.wrl", {}, "introuvable"},
                      BadWorld{"cassé.wrl", kMalformed, "ligne 4"},
                      BadWorld{"texte.wrl", "bonjour\n", "ligne 1"},
                      BadWorld{"coupé.wrz", "\x1f\x8b\x08\x00\x00\x00", "compressé"},
                      BadWorld{"court.wrl", "#VRML V2.0 utf8\nGroup { children [\n", "ligne"},
                      // Coin asked for 4 GB before reading a pixel; the host showed its error box.
                      BadWorld{"pixels.wrl",
                               "#VRML V2.0 utf8\nShape { appearance Appearance { texture "
                               "PixelTexture { image 32767 32767 4 0 } } geometry Box { } }\n",
                               "ligne 2 : image trop grande"}),
    caseName<BadWorld>);

TEST_F(ErrorsTest, FailedReloadKeepsTheLastGoodWorldUnderTheMessage) {
  const QString world = writeWorld(QStringLiteral("w.wrl"), kTwoBoxes);
  control_.reset(create(kPivoron));
  put(control_.get(), world);
  ASSERT_EQ(shapes(control_.get()), 2);
  // The same path now holds a broken world, so the second put has to read the file again to fail.
  // The two shapes counted afterwards can only come from the first load.
  writeWorld(QStringLiteral("w.wrl"), kMalformed);
  put(control_.get(), world);
  EXPECT_TRUE(message(control_.get()).contains("ligne 4"));
  EXPECT_EQ(shapes(control_.get()), 2);
  EXPECT_EQ(control_->property(kDispidWorldPath).toString(), world);
}

TEST_F(ErrorsTest, ReloadAfterTheFileChangedShowsTheChange) {
  const QString world = writeWorld(QStringLiteral("w.wrl"), kOneBox);
  control_.reset(create(kCortona));
  put(control_.get(), QStringLiteral("file://") + world);
  ASSERT_EQ(shapes(control_.get()), 1);
  writeWorld(QStringLiteral("w.wrl"), kTwoBoxes);
  put(control_.get(), QStringLiteral("file://") + world);
  // Going from one shape to two shows that the file was read again and not taken from what the
  // first put loaded.
  EXPECT_EQ(shapes(control_.get()), 2);
}

TEST_F(ErrorsTest, PuttingTheSameValueAgainReloads) {
  const QString world = writeWorld(QStringLiteral("w.wrl"), kOneBox);
  control_.reset(create(kBlaxxun));
  put(control_.get(), world);
  put(control_.get(), world);
  // Neither the value nor the file changed between the puts, so the shapes could not show a
  // reload; the count of loads does.
  EXPECT_EQ(control_->property(kDispidLoadCount).toInt(), 2);
}

TEST_F(ErrorsTest, GoodLoadAfterAFailureRemovesTheMessage) {
  const QString world = writeWorld(QStringLiteral("w.wrl"), kMalformed);
  control_.reset(create(kCosmo));
  put(control_.get(), world);
  // Without this check the last one would also pass if no message had ever appeared.
  ASSERT_FALSE(message(control_.get()).isEmpty());
  writeWorld(QStringLiteral("w.wrl"), kOneBox);
  put(control_.get(), world);
  EXPECT_EQ(message(control_.get()), QString());
}

TEST_F(ErrorsTest, EmptySourceSaysSoAndKeepsTheWorld) {
  control_.reset(create(kCosmo));
  put(control_.get(), writeWorld(QStringLiteral("w.wrl"), kOneBox));
  // An empty source is treated as an error to report, not as a request to clear the view: the box
  // stays.
  put(control_.get(), QString());
  EXPECT_FALSE(message(control_.get()).isEmpty());
  EXPECT_EQ(shapes(control_.get()), 1);
}

}  // namespace
}  // namespace pelorane::coin::test
