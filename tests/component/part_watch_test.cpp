// A texture or an Inline part of the shown world that changes on disk is noticed in the band;
// the next load takes the line away.
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>

#include "coin/coin_dispids.h"
#include "component_fixture.h"

namespace pelorane::coin::test {
namespace {

// Writes a world with one Inline part and one texture, loads it, changes one of the two files on
// disk and runs the event loop until the message names that file. Loading the same path again must
// empty the message. Each test makes the parts folder before calling world(), and loads before
// touching a file, so that the change comes while the world is shown.
class PartWatchTest : public ComponentTest {
 protected:
  // Returns the message as it stands once it holds the text or 10 seconds have passed, so a change
  // that goes unnoticed fails the caller's check instead of hanging the test.
  QString waitForMessage(const QString& expected) {
    QElapsedTimer clock;
    clock.start();
    while (!message(control_.get()).contains(expected) && clock.elapsed() < 10000)
      QApplication::processEvents(QEventLoop::AllEvents, 20);
    return message(control_.get());
  }

  QString world() {
    QImage texture(4, 4, QImage::Format_RGB32);
    texture.fill(Qt::blue);
    // EXPECT and not ASSERT: a failing ASSERT returns without a value, which a function returning
    // QString cannot do.
    EXPECT_TRUE(texture.save(dir_.filePath(QStringLiteral("parts/bleu.png"))));
    writeWorld(QStringLiteral("parts/piece.wrl"),
               "#VRML V2.0 utf8\nShape { geometry Sphere { } }\n");
    return writeWorld(QStringLiteral("monde.wrl"),
                      "#VRML V2.0 utf8\nInline { url \"parts/piece.wrl\" }\n"
                      "Shape { appearance Appearance { texture ImageTexture { url "
                      "\"parts/bleu.png\" } } geometry Box { } }\n");
  }
};

TEST_F(PartWatchTest, AChangedTextureIsNoticedAndTheNextLoadForgetsIt) {
  QDir(dir_.path()).mkpath(QStringLiteral("parts"));
  const QString path = world();
  control_.reset(create(kCosmo));
  put(control_.get(), path);
  ASSERT_EQ(message(control_.get()), QString());
  QImage texture(4, 4, QImage::Format_RGB32);
  texture.fill(Qt::red);
  ASSERT_TRUE(texture.save(dir_.filePath(QStringLiteral("parts/bleu.png"))));
  EXPECT_EQ(waitForMessage(QStringLiteral("bleu.png")),
            QStringLiteral("Un fichier de ce monde a été modifié : bleu.png. F5 pour recharger."));
  put(control_.get(), path);
  EXPECT_EQ(message(control_.get()), QString());
}

TEST_F(PartWatchTest, AnInlineSavedByRenamingANewFileOverItIsNoticed) {
  QDir(dir_.path()).mkpath(QStringLiteral("parts"));
  const QString path = world();
  control_.reset(create(kBlaxxun));
  put(control_.get(), path);
  writeWorld(QStringLiteral("parts/.piece.wrl.new"),
             "#VRML V2.0 utf8\nShape { geometry Cone { } }\n");
  // QFile::rename does not overwrite, so the old file goes first; for a moment nothing exists at
  // the path the world names.
  ASSERT_TRUE(QFile::remove(dir_.filePath(QStringLiteral("parts/piece.wrl"))));
  ASSERT_TRUE(QFile::rename(dir_.filePath(QStringLiteral("parts/.piece.wrl.new")),
                            dir_.filePath(QStringLiteral("parts/piece.wrl"))));
  EXPECT_TRUE(waitForMessage(QStringLiteral("piece.wrl")).contains(QStringLiteral("piece.wrl")));
  // Watched anew: a second save is noticed too, after a reload.
  put(control_.get(), path);
  // Were the old line still there, the wait below would end at once without a second notice.
  ASSERT_EQ(message(control_.get()), QString());
  writeWorld(QStringLiteral("parts/piece.wrl"), "#VRML V2.0 utf8\nShape { geometry Box { } }\n");
  EXPECT_TRUE(waitForMessage(QStringLiteral("piece.wrl")).contains(QStringLiteral("piece.wrl")));
}

}  // namespace
}  // namespace pelorane::coin::test
