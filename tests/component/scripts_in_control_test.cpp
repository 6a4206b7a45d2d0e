// Scripts in the control the viewer hosts: a script that fails says so in the band, with its
// line, and the world stays; one that never returns is interrupted and the control goes on.
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "coin/coin_dispids.h"
#include "component_fixture.h"

namespace pelorane::coin::test {
namespace {

// A box whose colour a TimeSensor-driven script sets; `code` is the script's.
QByteArray scriptedWorld(const QByteArray& code) {
  return QByteArray(
             "#VRML V2.0 utf8\n"
             "Shape { appearance Appearance { material DEF M Material { } } geometry Box { } }\n"
             "DEF T TimeSensor { loop TRUE }\n"
             "DEF S Script {\n  eventIn SFFloat set_fraction\n  eventOut SFColor colour\n"
             "  url \"javascript:\n") +
         code +
         "\"\n}\nROUTE T.fraction_changed TO S.set_fraction\nROUTE S.colour TO "
         "M.set_diffuseColor\n";
}

class ScriptsInControlTest : public ComponentTest {};

TEST_F(ScriptsInControlTest, AFailingScriptShowsItsLineInTheBandAndTheWorldStays) {
  control_.reset(create(kCosmo));
  put(control_.get(),
      writeWorld(QStringLiteral("faute.wrl"),
                 scriptedWorld("function set_fraction(f) {\n  colour = nothing;\n}")));
  ASSERT_TRUE(runUntil([&] { return !message(control_.get()).isEmpty(); }));
  const QString text = message(control_.get());
  EXPECT_TRUE(text.contains(QStringLiteral("Script « S », ligne 3 : ReferenceError")))
      << qPrintable(text);
  EXPECT_EQ(shapes(control_.get()), 1);
  // The next world starts with a clean band.
  put(control_.get(), writeWorld(QStringLiteral("bon.wrl"), scriptedWorld("")));
  EXPECT_EQ(message(control_.get()), QString());
}

TEST_F(ScriptsInControlTest, AnEndlessScriptIsInterruptedAndTheControlGoesOn) {
  control_.reset(create(kBlaxxun));
  put(control_.get(), writeWorld(QStringLiteral("boucle.wrl"),
                                 scriptedWorld("function set_fraction(f) { for (;;) { } }")));
  ASSERT_TRUE(runUntil([&] { return !message(control_.get()).isEmpty(); }));
  EXPECT_TRUE(message(control_.get()).contains(QStringLiteral("interrompu")))
      << qPrintable(message(control_.get()));
  const QString next =
      writeWorld(QStringLiteral("suite.wrl"),
                 "#VRML V2.0 utf8\nShape { geometry Box { } }\nShape { geometry Cone { } }\n");
  put(control_.get(), next);
  EXPECT_EQ(shapes(control_.get()), 2);
  EXPECT_EQ(control_->property(kDispidWorldPath).toString(), next);
}

// A script's loadURL follows its url as a click on an Anchor does: the world it names is shown.
TEST_F(ScriptsInControlTest, LoadUrlFromAScriptShowsTheWorldItNames) {
  const QString second = writeWorld(QStringLiteral("mondes/deux.wrl"),
                                    "#VRML V2.0 utf8\nShape { geometry Sphere { } }\n");
  control_.reset(create(kPivoron));
  put(control_.get(),
      writeWorld(QStringLiteral("mondes/un.wrl"),
                 scriptedWorld("function initialize() {\n"
                               "  Browser.loadURL(new MFString('deux.wrl'), new MFString());\n"
                               "}")));
  EXPECT_TRUE(runUntil([&] { return control_->property(kDispidWorldPath).toString() == second; }));
  EXPECT_EQ(message(control_.get()), QString());
}

// A script asking for more than the bounds stops alone, its name and line in the band.
TEST_F(ScriptsInControlTest, AGreedyScriptStopsWithItsLineInTheBand) {
  control_.reset(create(kCortona));
  put(control_.get(),
      writeWorld(QStringLiteral("gourmand.wrl"),
                 scriptedWorld("function set_fraction(f) {\n  var s = 'x'.repeat(1 << 30);\n}")));
  ASSERT_TRUE(runUntil([&] { return !message(control_.get()).isEmpty(); }));
  const QString text = message(control_.get());
  EXPECT_TRUE(
      text.contains(QStringLiteral("Script « S », ligne 3 : RangeError: String.prototype.repeat")))
      << qPrintable(text);
  EXPECT_EQ(shapes(control_.get()), 1);
}

// loadURL follows an url as an Anchor does: relative to the script's file, whatever its first
// letter, never to the current folder.
TEST_F(ScriptsInControlTest, LoadUrlStaysBesideTheScriptsFile) {
  QTemporaryDir elsewhere;
  const char* const kElsewhere = "#VRML V2.0 utf8\nShape { geometry Sphere { } }\n";
  for (const char* name : {"c.wrl", ":x.wrl"}) {
    QFile file(elsewhere.path() + QLatin1Char('/') + QLatin1String(name));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(kElsewhere);
  }
  const QString before = QDir::currentPath();
  ASSERT_TRUE(QDir::setCurrent(elsewhere.path()));
  control_.reset(create(kCosmo));
  for (const char* url : {":/b/../../c.wrl", ":x.wrl", "file::/x.wrl"}) {
    SCOPED_TRACE(url);
    const QString first = writeWorld(
        QStringLiteral("mondes/un.wrl"),
        scriptedWorld(QByteArray("function initialize() {\n  Browser.loadURL(new MFString('") +
                      url + "'), new MFString());\n}"));
    put(control_.get(), first);
    EXPECT_TRUE(runUntil([&] { return !message(control_.get()).isEmpty(); }));
    EXPECT_TRUE(message(control_.get()).startsWith(QStringLiteral("Impossible d'afficher")))
        << qPrintable(message(control_.get()));
    EXPECT_EQ(control_->property(kDispidWorldPath).toString(), first);
  }
  QDir::setCurrent(before);
}

}  // namespace
}  // namespace pelorane::coin::test
