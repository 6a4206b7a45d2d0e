// Worlds the Coin component must show: our samples, gzip under every name, the source values
// of each client, Inline files and what other browsers wrote.
#include <QDir>
#include <QFileInfo>
#include <QImage>

#include "coin/coin_dispids.h"
#include "component_fixture.h"

namespace pelorane::coin::test {
namespace {

// Puts a world into a control and reads the outcome through four things: the message, the count of
// shapes, the path of the world and the list of warnings. The worlds are samples, copies of
// samples under other names, or short texts written by the test itself. A world that loads leaves
// the message empty, and trouble with one of its parts goes to the warnings instead. The checks
// follow put directly, so they count on the load being over when it returns. Tests that change the
// current folder or the environment undo that before their checks.
class WorldLoadingTest : public ComponentTest {};

// One row of the sample table; minShapes is a lower bound, so a sample can gain shapes without
// breaking its test.
struct Sample {
  const char* name;
  int minShapes;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in Sample's namespace;
// failures then show the name instead of the struct's bytes.
void PrintTo(const Sample& sample, std::ostream* out) { *out << sample.name; }

class SampleTest : public ComponentTest, public ::testing::WithParamInterface<Sample> {};

TEST_P(SampleTest, LoadsWithoutMessage) {
  Control* control = create(kCosmo);
  control_.reset(control);
  put(control, samplePath(QString::fromLatin1(GetParam().name)));
  EXPECT_EQ(message(control), QString());
  EXPECT_GE(shapes(control), GetParam().minShapes);
  EXPECT_EQ(control->property(kDispidWorldPath).toString(),
            QFileInfo(samplePath(QString::fromLatin1(GetParam().name))).absoluteFilePath());
}

// GoogleTest wants distinct names from caseName, and two rows share the stem maison.
INSTANTIATE_TEST_SUITE_P(Samples, SampleTest,
                         ::testing::Values(Sample{"maison.wrl", 6}, Sample{"maison.wrz", 6},
                                           Sample{"icon.wrl", 4}, Sample{"village.wrl", 18}),
                         caseName<Sample>);

TEST_F(WorldLoadingTest, VillageShowsEveryInlinedHouse) {
  control_.reset(create(kCosmo));
  put(control_.get(), samplePath(QStringLiteral("maison.wrl")));
  const int house = shapes(control_.get());
  put(control_.get(), samplePath(QStringLiteral("village.wrl")));
  // Counted from the sample rather than written down: a house of 6 shapes asks for 3 * 6 = 18, the
  // lower bound given for the village above.
  EXPECT_EQ(shapes(control_.get()), 3 * house);
}

TEST_F(WorldLoadingTest, GzipLoadsWhateverTheName) {
  control_.reset(create(kCosmo));
  put(control_.get(), samplePath(QStringLiteral("maison.wrl")));
  const int house = shapes(control_.get());
  for (const char* name : {"a.wrz", "b.wrl.gz", "c.wrl", "d.wrz.gz", "e"}) {
    SCOPED_TRACE(name);
    put(control_.get(), copySample(QStringLiteral("maison.wrz"), QString::fromLatin1(name)));
    // The count cannot tell a load that did nothing from one that worked, since the world before
    // has the same shapes; the empty message is what rules out a refusal.
    EXPECT_EQ(message(control_.get()), QString());
    EXPECT_EQ(shapes(control_.get()), house);
  }
}

TEST_F(WorldLoadingTest, GzipNeedsNoZlibOpenedByCoin) {
  // As on a machine without zlib's development package, where Coin finds no libz.so to open.
  // Coin reads the variable once, at the first control of the process.
  qputenv("COIN_ZLIB_LIBNAME", "libpelorane-test-no-such-zlib.so");
  control_.reset(create(kCosmo));
  put(control_.get(), copySample(QStringLiteral("maison.wrz"), QStringLiteral("m.wrl")));
  // Unset once the load is over, so that tests run later in this process do not inherit the name.
  qunsetenv("COIN_ZLIB_LIBNAME");
  EXPECT_EQ(message(control_.get()), QString());
  EXPECT_GT(shapes(control_.get()), 0);
}

TEST_F(WorldLoadingTest, FileUrlValuesLoadForEveryClient) {
  const QString world = copySample(QStringLiteral("maison.wrl"), QStringLiteral("m.wrl"));
  for (const QString& id : {kCosmo, kCortona, kBlaxxun, kPivoron}) {
    SCOPED_TRACE(qPrintable(id));
    // create runs before reset drops the control of the previous client, so two exist for a
    // moment.
    control_.reset(create(id));
    put(control_.get(), QStringLiteral("file://") + world);
    EXPECT_EQ(message(control_.get()), QString());
    EXPECT_EQ(control_->property(kDispidWorldPath).toString(), world);
  }
}

TEST_F(WorldLoadingTest, RelativeNamesResolveAgainstTheCurrentFolder) {
  const QString world = copySample(QStringLiteral("maison.wrl"), QStringLiteral("sub/m.wrl"));
  const QString previous = QDir::currentPath();
  ASSERT_TRUE(QDir::setCurrent(dir_.path()));
  control_.reset(create(kBlaxxun));
  put(control_.get(), QStringLiteral("sub/m.wrl"));
  // The folder has to hold until put has resolved the name. It is restored before the checks, so
  // the path read below must already be absolute.
  QDir::setCurrent(previous);
  EXPECT_EQ(message(control_.get()), QString());
  EXPECT_EQ(control_->property(kDispidWorldPath).toString(), world);
}

TEST_F(WorldLoadingTest, InlinesAreRelativeToTheFileNamingThem) {
  // Seen from parts/, deeper/sphere.wrl is parts/deeper/sphere.wrl, where the sphere is written;
  // seen from the folder of top.wrl there is no such file.
  writeWorld(QStringLiteral("parts/box.wrl"),
             "#VRML V2.0 utf8\nInline { url \"deeper/sphere.wrl\" }\nShape { geometry Box {} }\n");
  writeWorld(QStringLiteral("parts/deeper/sphere.wrl"),
             "#VRML V2.0 utf8\nShape { geometry Sphere {} }\n");
  const QString world =
      writeWorld(QStringLiteral("top.wrl"), "#VRML V2.0 utf8\nInline { url \"parts/box.wrl\" }\n");
  control_.reset(create(kCosmo));
  put(control_.get(), world);
  EXPECT_EQ(message(control_.get()), QString());
  // One box and one sphere: resolving the inner name against the folder of top.wrl would lose the
  // sphere and leave 1.
  EXPECT_EQ(shapes(control_.get()), 2);
}

TEST_F(WorldLoadingTest, TexturesAreReadRelativeToTheFileNamingThem) {
  QImage red(8, 8, QImage::Format_RGB32);
  red.fill(Qt::red);
  // QImage::save makes no folders, so this one has to exist first.
  QDir().mkpath(dir_.filePath(QStringLiteral("parts/img")));
  ASSERT_TRUE(red.save(dir_.filePath(QStringLiteral("parts/img/red.png"))));
  writeWorld(QStringLiteral("parts/tex.wrl"), R"(#VRML V2.0 utf8
Shape {
  appearance Appearance { texture ImageTexture { url "img/red.png" } }
  geometry Box { }
}
Shape {
  appearance Appearance { texture ImageTexture { url "img/absent.png" } }
  geometry Sphere { }
}
)");
  const QString world =
      writeWorld(QStringLiteral("top.wrl"), "#VRML V2.0 utf8\nInline { url \"parts/tex.wrl\" }\n");
  control_.reset(create(kCosmo));
  put(control_.get(), world);
  EXPECT_EQ(shapes(control_.get()), 2);
  const QString warnings = control_->property(kDispidWarnings).toStringList().join('\n');
  EXPECT_FALSE(warnings.contains("red.png")) << qPrintable(warnings);
  // The missing image is the counter-check: it shows that unread textures do reach the warnings,
  // without which the absence of red.png would prove nothing.
  EXPECT_TRUE(warnings.contains("absent.png")) << qPrintable(warnings);
}

TEST_F(WorldLoadingTest, ATextureIsNeverTakenFromTheCurrentFolder) {
  QImage red(8, 8, QImage::Format_RGB32);
  red.fill(Qt::red);
  QDir().mkpath(dir_.filePath(QStringLiteral("elsewhere/img")));
  // The one copy lies where the current folder is about to point: img/only.png exists seen from
  // elsewhere/ but not from world/.
  ASSERT_TRUE(red.save(dir_.filePath(QStringLiteral("elsewhere/img/only.png"))));
  const QString world =
      writeWorld(QStringLiteral("world/w.wrl"),
                 "#VRML V2.0 utf8\nShape { appearance Appearance { texture ImageTexture { url "
                 "\"img/only.png\" } } geometry Box { } }\n");
  const QString previous = QDir::currentPath();
  ASSERT_TRUE(QDir::setCurrent(dir_.filePath(QStringLiteral("elsewhere"))));
  control_.reset(create(kCosmo));
  put(control_.get(), world);
  QDir::setCurrent(previous);
  const QString warnings = control_->property(kDispidWarnings).toStringList().join('\n');
  // The warning is the proof: an image found through the current folder would have been read
  // without one.
  EXPECT_TRUE(warnings.contains("only.png")) << qPrintable(warnings);
}

TEST_F(WorldLoadingTest, AVrmlOneTextureIsNeverTakenFromTheCurrentFolder) {
  // SoQt reads images too, from wherever Coin finds them: the world's reader answers first.
  QImage red(8, 8, QImage::Format_RGB32);
  red.fill(Qt::red);
  QDir().mkpath(dir_.filePath(QStringLiteral("elsewhere")));
  ASSERT_TRUE(red.save(dir_.filePath(QStringLiteral("elsewhere/only.png"))));
  const QString world =
      writeWorld(QStringLiteral("world/w.wrl"),
                 "#VRML V1.0 ascii\nSeparator { Texture2 { filename \"only.png\" } Cube { } }\n");
  const QString previous = QDir::currentPath();
  ASSERT_TRUE(QDir::setCurrent(dir_.filePath(QStringLiteral("elsewhere"))));
  control_.reset(create(kCosmo));
  put(control_.get(), world);
  QDir::setCurrent(previous);
  EXPECT_EQ(shapes(control_.get()), 1);
  const QString warnings = control_->property(kDispidWarnings).toStringList().join('\n');
  EXPECT_TRUE(warnings.contains("texture illisible : only.png")) << qPrintable(warnings);
}

TEST_F(WorldLoadingTest, AColourIndexPastTheColoursIsDrawnWithoutTheColours) {
  // Coin drew past the one colour at the first frame, and the window went with it.
  const QString world = writeWorld(QStringLiteral("couleurs.wrl"), R"(#VRML V2.0 utf8
Shape { geometry IndexedFaceSet {
  coord Coordinate { point [0 0 0, 1 0 0, 0 1 0] } coordIndex [0 1 2 -1]
  color Color { color [1 0 0] } colorIndex [0 1 900000000 -1] } }
)");
  control_.reset(create(kCosmo));
  put(control_.get(), world);
  EXPECT_EQ(message(control_.get()), QString());
  // With one colour the sole valid index is 0; 1 is the first past the end and 900000000 lies far
  // beyond. The face must still count as a shape, without its colours.
  EXPECT_EQ(shapes(control_.get()), 1);
  const QString warnings = control_->property(kDispidWarnings).toStringList().join('\n');
  EXPECT_TRUE(warnings.contains("couleurs ignorées")) << qPrintable(warnings);
}

TEST_F(WorldLoadingTest, HeaderlessPartsTakeTheHeaderOfTheWorldIncludingThem) {
  // There is no #VRML line here, so the text alone does not say whether it follows V1.0 or V2.0.
  writeWorld(QStringLiteral("part.wrl"), "Transform { children Shape { geometry Box {} } }\n");
  const QString world =
      writeWorld(QStringLiteral("robot.wrl"), "#VRML V2.0 utf8\nInline { url \"part.wrl\" }\n");
  control_.reset(create(kCosmo));
  put(control_.get(), world);
  EXPECT_EQ(shapes(control_.get()), 1);
}

TEST_F(WorldLoadingTest, SelfIncludingWorldStopsWithAWarning) {
  const QString world =
      writeWorld(QStringLiteral("loop.wrl"),
                 "#VRML V2.0 utf8\nShape { geometry Box {} }\nInline { url \"loop.wrl\" }\n");
  control_.reset(create(kCosmo));
  put(control_.get(), world);
  EXPECT_EQ(message(control_.get()), QString());
  // The box of the first reading counts; following the Inline once more would give 2.
  EXPECT_EQ(shapes(control_.get()), 1);
  EXPECT_TRUE(control_->property(kDispidWarnings).toStringList().join('\n').contains("loop.wrl"));
}

TEST_F(WorldLoadingTest, MissingInlineIsAWarningNotAFailure) {
  const QString world =
      writeWorld(QStringLiteral("w.wrl"),
                 "#VRML V2.0 utf8\nShape { geometry Box {} }\nInline { url \"absent.wrl\" }\n");
  control_.reset(create(kCosmo));
  put(control_.get(), world);
  EXPECT_EQ(message(control_.get()), QString());
  EXPECT_TRUE(control_->property(kDispidWarnings).toStringList().join('\n').contains("absent.wrl"));
}

TEST_F(WorldLoadingTest, OtherBrowsersExtensionsAreSkipped) {
  const QString world = writeWorld(QStringLiteral("ext.wrl"), R"(#VRML V2.0 utf8
Group {
  children [
    Shape {
      appearance Appearance { texture ImageTexture { url "none.png" alphaChannel "TEST" } }
      geometry Box { }
    }
    DEF Lod InlineLoadControl { url "x.wrl" load FALSE }
    Shape { geometry Sphere { } }
  ]
}
)");
  control_.reset(create(kCosmo));
  put(control_.get(), world);
  EXPECT_EQ(message(control_.get()), QString());
  // The sphere stands after the unknown node, so 2 shows that reading went on past
  // InlineLoadControl and that the box survived the unknown field of its texture.
  EXPECT_EQ(shapes(control_.get()), 2);
  const QString warnings = control_->property(kDispidWarnings).toStringList().join('\n');
  EXPECT_TRUE(warnings.contains("alphaChannel"));
  EXPECT_TRUE(warnings.contains("InlineLoadControl"));
}

TEST_F(WorldLoadingTest, VrmlOneWorldsLoad) {
  const QString world = writeWorld(QStringLiteral("old.wrl"), R"(#VRML V1.0 ascii
Separator {
  Material { diffuseColor 1 0 0 }
  Cube { }
  Translation { translation 3 0 0 }
  Sphere { }
}
)");
  control_.reset(create(kCosmo));
  put(control_.get(), world);
  EXPECT_EQ(message(control_.get()), QString());
  // VRML 1.0 has no Shape node: the cube and the sphere count as one each, the Material and the
  // Translation as none.
  EXPECT_EQ(shapes(control_.get()), 2);
}

}  // namespace
}  // namespace pelorane::coin::test
