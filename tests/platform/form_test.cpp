/*
 * Checks how a form takes files dropped on its client area, how it switches between full screen
 * and a framed window, and how exceptions from its handlers reach an error box. DropForm records
 * the names it reads from a drop message. The fixture shows such a form, and DragAndDrop sends it
 * an enter event and a drop, then runs the event loop, because the handler is expected to run
 * there and not inside the drop. A test has to switch acceptance on before it can expect names.
 * Where a handler throws, the test points Dispatch at TApplication::Guard and reads the scripted
 * boxes.
 */
#include "platform/form.h"

#include <gtest/gtest.h>
#include <QApplication>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFile>
#include <QMimeData>
#include <QScreen>
#include <QTemporaryDir>
#include <stdexcept>

#include "platform/application.h"
#include "support/qt_printers.h"
#include "support/scripted_seams.h"

namespace {

using platform::DragQueryFileA;

// A form whose drop handler reads the handle as the main form does and records the names.
class DropForm : public platform::TForm {
 public:
  // One entry per handled message, holding the names in the order of their index in the handle.
  std::vector<std::vector<std::string>> drops;
  // Makes the handler throw after it has recorded the drop, so a failing drop still counts in
  // drops.
  bool failDrop = false;

 protected:
  void WMDropFiles(platform::TMessage& message) override {
    ASSERT_EQ(message.Msg, platform::WM_DROPFILES);
    auto* drop = reinterpret_cast<platform::HDROP>(message.WParam);
    std::vector<std::string> names;
    // The index 0xFFFFFFFF asks for the number of files instead of a name, so no buffer is needed.
    const platform::UINT count = DragQueryFileA(drop, 0xFFFFFFFFu, nullptr, 0);
    for (platform::UINT i = 0; i < count; ++i) {
      char buffer[300];
      DragQueryFileA(drop, i, buffer, sizeof buffer);
      names.emplace_back(buffer);
    }
    // The names are copied into strings by now, so the handle can go. Releasing it before the
    // throw below means a failing handler does not leave it behind.
    platform::DragFinish(drop);
    drops.push_back(names);
    if (failDrop) throw std::runtime_error("panne");
  }
};

QList<QUrl> FileUrls(std::initializer_list<const char*> paths) {
  QList<QUrl> urls;
  for (const char* path : paths) urls << QUrl::fromLocalFile(QString::fromUtf8(path));
  return urls;
}

class FormDropTest : public testing::Test {
 protected:
  void SetUp() override {
    form_.resize(544, 375);
    form_.show();
    // Lets the show and layout events run, so that the client area has its final size before
    // DragAndDrop takes its centre.
    QApplication::processEvents();
  }

  // A drag entering the client area, then the drop there; whether the drag was accepted.
  bool DragAndDrop(const QList<QUrl>& urls) {
    QMimeData data;
    data.setUrls(urls);
    QWidget* target = form_.ClientArea();
    const QPoint point = target->rect().center();
    QDragEnterEvent enter(point, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &enter);
    // The drop is sent whatever the answer to the enter event was, so the tests can check that a
    // refused drag records nothing.
    QDropEvent drop(point, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &drop);
    // Taken before the event loop runs again: a handler called directly from the drop event would
    // already show up in this count.
    dropsWhenTheDropEnded = form_.drops.size();
    QApplication::processEvents();
    return enter.isAccepted();
  }

  std::size_t dropsWhenTheDropEnded = 0;

  DropForm form_;
};

TEST_F(FormDropTest, RefusesDropsUntilItAcceptsFiles) {
  EXPECT_FALSE(form_.AcceptsDroppedFiles());
  EXPECT_FALSE(DragAndDrop(FileUrls({"/mondes/maison.wrl"})));
  EXPECT_TRUE(form_.drops.empty());

  form_.DragAcceptFiles(true);
  EXPECT_TRUE(DragAndDrop(FileUrls({"/mondes/maison.wrl"})));
  ASSERT_EQ(form_.drops.size(), 1u);
  EXPECT_EQ(form_.drops[0], std::vector<std::string>{"/mondes/maison.wrl"});

  form_.DragAcceptFiles(false);
  // Switching acceptance off again has to work too: the count stays at the 1 recorded while it was
  // on.
  EXPECT_FALSE(DragAndDrop(FileUrls({"/mondes/maison.wrl"})));
  EXPECT_EQ(form_.drops.size(), 1u);
}

TEST_F(FormDropTest, TheHandlerRunsFromTheEventLoopOnceTheDropIsOver) {
  // A message box opened by the handler must not keep the drag source waiting.
  form_.DragAcceptFiles(true);
  EXPECT_TRUE(DragAndDrop(FileUrls({"/mondes/maison.wrl", "/mondes/jardin.wrl"})));
  // No drop recorded when sendEvent returned, one after processEvents: the handler was queued, and
  // both files came in a single message.
  EXPECT_EQ(dropsWhenTheDropEnded, 0u);
  ASSERT_EQ(form_.drops.size(), 1u);
  EXPECT_EQ(form_.drops[0], (std::vector<std::string>{"/mondes/maison.wrl", "/mondes/jardin.wrl"}));
}

TEST_F(FormDropTest, RefusesADragWithoutLocalFiles) {
  form_.DragAcceptFiles(true);
  EXPECT_FALSE(DragAndDrop({QUrl(QStringLiteral("http://example.org/maison.wrl")),
                            QUrl(QStringLiteral("https://example.org/jardin.wrl"))}));
  EXPECT_FALSE(DragAndDrop({}));
  EXPECT_TRUE(form_.drops.empty());
}

TEST_F(FormDropTest, HandsOverAllLocalFilesOfADragInOrder) {
  form_.DragAcceptFiles(true);
  QList<QUrl> urls = FileUrls({"/mondes/maison.wrl"});
  // A web address between two local files is left out without refusing the drag, so three URLs
  // give two names.
  urls << QUrl(QStringLiteral("http://example.org/a.wrl")) << FileUrls({"/mondes/jardin.wrz"});
  EXPECT_TRUE(DragAndDrop(urls));
  ASSERT_EQ(form_.drops.size(), 1u);
  EXPECT_EQ(form_.drops[0], (std::vector<std::string>{"/mondes/maison.wrl", "/mondes/jardin.wrz"}));
}

TEST_F(FormDropTest, AFailingDropHandlerReachesTheDefaultHandler) {
  testing_support::ScriptedBoxes boxes;
  platform::TApplication application(boxes);
  application.SetTitle(QStringLiteral("Pelorane"));
  // Sends the form's handlers through Guard, which turns an exception into an error box instead of
  // letting it escape into the event loop.
  form_.Dispatch = [&](const std::function<void()>& handler) { application.Guard(handler); };
  form_.failDrop = true;
  form_.DragAcceptFiles(true);
  EXPECT_TRUE(DragAndDrop(FileUrls({"/mondes/maison.wrl"})));
  EXPECT_EQ(form_.drops.size(), 1u);
  ASSERT_EQ(boxes.shown.size(), 1u);
  EXPECT_EQ(boxes.shown[0].kind, testing_support::ShownBox::Error);
  // The exception says "panne"; the box shows it with a full stop added.
  EXPECT_EQ(boxes.shown[0].text, QStringLiteral("panne."));
}

TEST_F(FormDropTest, FullScreenAndBackKeepsDropsAndTheMaximisedFramedWindow) {
  form_.DragAcceptFiles(true);
  // The second round shows that the first one left nothing behind that breaks the next switch.
  // With two drops a round, four are expected, and the last one lands on the framed window.
  for (int round = 1; round <= 2; ++round) {
    SCOPED_TRACE(round);
    form_.SetBorderStyle(platform::bsNone);
    form_.SetWindowState(platform::wsMaximized);
    QApplication::processEvents();
    EXPECT_TRUE(form_.windowFlags() & Qt::FramelessWindowHint);
    // Without a border, maximised means full screen: the Qt state differs from the framed case
    // although the form's own state is wsMaximized in both.
    EXPECT_TRUE(form_.windowState() & Qt::WindowFullScreen);
    EXPECT_TRUE(form_.isVisible());
    EXPECT_TRUE(DragAndDrop(FileUrls({"/mondes/plein.wrl"})));

    // Only the border changes here. The window state set earlier must survive, and the window must
    // be visible again, since Qt hides a window when its flags change.
    form_.SetBorderStyle(platform::bsSizeable);
    QApplication::processEvents();
    EXPECT_FALSE(form_.windowFlags() & Qt::FramelessWindowHint);
    EXPECT_TRUE(form_.windowState() & Qt::WindowMaximized);
    EXPECT_FALSE(form_.windowState() & Qt::WindowFullScreen);
    EXPECT_EQ(form_.WindowState(), platform::wsMaximized);
    EXPECT_EQ(form_.BorderStyle(), platform::bsSizeable);
    EXPECT_TRUE(form_.isVisible());
    EXPECT_TRUE(DragAndDrop(FileUrls({"/mondes/cadre.wrl"})));
  }
  ASSERT_EQ(form_.drops.size(), 4u);
  EXPECT_EQ(form_.drops[3], std::vector<std::string>{"/mondes/cadre.wrl"});
}

TEST_F(FormDropTest, ADroppedFolderIsHandedOverLikeAFile) {
  QTemporaryDir folder;
  ASSERT_TRUE(folder.isValid());
  form_.DragAcceptFiles(true);
  EXPECT_TRUE(DragAndDrop({QUrl::fromLocalFile(folder.path())}));
  ASSERT_EQ(form_.drops.size(), 1u);
  // Names arrive as bytes in the file system's encoding, so the expected path is encoded the same
  // way.
  EXPECT_EQ(form_.drops[0],
            std::vector<std::string>{QFile::encodeName(folder.path()).toStdString()});
}

TEST_F(FormDropTest, ClosingRunsTheCloseHandlerThroughTheGuard) {
  testing_support::ScriptedBoxes boxes;
  platform::TApplication application(boxes);
  form_.Dispatch = [&](const std::function<void()>& handler) { application.Guard(handler); };
  int closes = 0;
  form_.OnClose = [&] {
    ++closes;
    // Thrown on purpose: the form must still end up hidden, with one error box and no exception
    // coming out of Close.
    throw std::runtime_error("fermeture");
  };
  form_.Close();
  EXPECT_EQ(closes, 1);
  EXPECT_EQ(boxes.OfKind(testing_support::ShownBox::Error).size(), 1u);
  EXPECT_FALSE(form_.isVisible());
}

// The offscreen platform draws no frame: the window with its frame is checked end to end.
TEST(FormTest, IsFirstShownCentredOnTheScreen) {
  DropForm form;
  form.resize(544, 375);
  // Puts the form in the corner first, so that a form which merely stayed where it was would fail
  // the check.
  form.move(0, 0);
  form.show();
  QApplication::processEvents();
  const QPoint screen = QGuiApplication::primaryScreen()->availableGeometry().center();
  const QPoint centre = form.frameGeometry().center();
  // Allows one pixel of rounding in each direction, as QRect::center works in whole pixels: a
  // width of 544 from 0 has its centre at 271, not 271.5.
  EXPECT_LE((centre - screen).manhattanLength(), 2)
      << centre.x() << "," << centre.y() << " vs " << screen.x() << "," << screen.y();
}

}  // namespace
