// The view's own menu, opened by a right click where nothing of the world answers the pointer,
// and its commands by their keys: all in French, with the world's Viewpoints and ways of
// moving, the headlight, the whole world in view, the view levelled, the way back after a link
// and a picture of the view. The viewer's own wheels and buttons speak French too.
#include <Inventor/SbLinear.h>

#include <QAbstractButton>
#include <QAbstractProxyModel>
#include <QAction>
#include <QApplication>
#include <QDialogButtonBox>
#include <QElapsedTimer>
#include <QFileDialog>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QTextStream>
#include <QTimer>
#include <string>
#include <vector>

#include "coin/coin_dispids.h"
#include "control_fixture.h"
#include "support/row_name.h"

namespace pelorane::coin::test {
namespace {

// A red board in the middle, lit by its own colour.
const char* const kBoard =
    "Shape { appearance Appearance { material Material { diffuseColor 0 0 0 emissiveColor 1 0 0 "
    "} } geometry Box { size 4 4 0.2 } }\n";

// The tests show a world in a real control, open the view's menu with simulated mouse events and
// compare its items as plain text, or trigger one and look at the result in the camera, a
// property, a pixel or a file. Starting the control, sending events and waiting come from
// `ControlFixture`. A menu stays open until it is closed, so each test closes the one it opened
// before going on.
class ViewMenuTest : public ControlFixture {
 protected:
  void show(Navigation navigation, const QByteArray& world,
            const QString& name = QStringLiteral("monde.wrl")) {
    // A test that must set something on the control before the world arrives calls `start` itself;
    // the control is then kept, and `navigation` has no effect.
    if (!control_) start(navigation);
    putAndWait(write(name, "#VRML V2.0 utf8\n" + world));
    settle();
  }

  // The menu a right click at `at` opens, or nullptr.
  QMenu* openMenu(const QPoint& at) {
    mouse(QEvent::MouseButtonPress, at, Qt::RightButton, Qt::RightButton);
    // At the release no button is held any more, but the right one is still named as the cause.
    mouse(QEvent::MouseButtonRelease, at, Qt::NoButton, Qt::RightButton);
    // The popup may come after the release, so the event loop is given up to two seconds. Where no
    // menu is expected the whole time is spent before nullptr is returned.
    waitFor([] { return qobject_cast<QMenu*>(QApplication::activePopupWidget()) != nullptr; },
            2000);
    return qobject_cast<QMenu*>(QApplication::activePopupWidget());
  }

  // Near the top left corner, clear of the board, which the worlds here place in the middle.
  QMenu* openMenu() { return openMenu(QPoint(10, 10)); }

  static void close(QMenu* menu) {
    menu->close();
    settle(50);
  }

  // What the menu shows: each item's text, "-" for a separator; a check mark before a checked
  // item, and "(off)" after a disabled one.
  static QStringList items(const QMenu* menu) {
    QStringList shown;
    for (const QAction* action : menu->actions()) {
      if (action->isSeparator()) {
        shown << QStringLiteral("-");
        continue;
      }
      QString text = action->text();
      // The text keeps the key after its tab, and both marks can apply: the only way offered reads
      // "✓ Examiner (off)".
      if (action->isChecked()) text.prepend(QStringLiteral("✓ "));
      if (!action->isEnabled()) text.append(QStringLiteral(" (off)"));
      shown << text;
    }
    return shown;
  }

  static QMenu* submenu(const QMenu* menu, const QString& title) {
    for (const QAction* action : menu->actions()) {
      // The title must match in full. An item that opens no submenu also gives nullptr.
      if (action->text() == title) return action->menu();
    }
    return nullptr;
  }

  static QAction* item(const QMenu* menu, const QString& start) {
    for (QAction* action : menu->actions()) {
      // The start is enough, as the text goes on with a tab and the key: "Phare" finds
      // "Phare\tCtrl+L". The first match wins, so a caption must not begin like an earlier one.
      if (action->text().startsWith(start)) return action;
    }
    return nullptr;
  }

  // Opens the menu, chooses the item of `path` (a submenu's title, then the item's caption),
  // and lets the menu go. A dialog the item opens turns the event loop, where the menu, closed,
  // may already be deleted.
  void choose(const QStringList& path) {
    const QPointer<QMenu> menu = openMenu();
    ASSERT_NE(menu, nullptr);
    const QMenu* from = menu;
    // Goes down one submenu for each entry but the last, which is the item itself. With a single
    // entry the loop does not run and the item is looked for in the menu.
    for (int i = 0; i + 1 < path.size(); ++i) from = submenu(from, path[i]);
    ASSERT_NE(from, nullptr);
    QAction* action = item(from, path.last());
    ASSERT_NE(action, nullptr) << qPrintable(path.join(QLatin1Char('>')));
    action->trigger();
    // The pointer is null if the menu was deleted while the item's action ran, and then there is
    // nothing to close.
    if (menu) close(menu);
  }

  SbRotation orientation() const {
    QString text = camera();
    QTextStream in(&text);
    // The camera's text begins with the position, three numbers, then the axis of rotation, three
    // more, and the angle: indexes 3 to 5 and 6 are the orientation.
    float value[7] = {};
    for (float& v : value) in >> v;
    return {SbVec3f(value[3], value[4], value[5]), value[6]};
  }

  QString way() const { return control_->property(kDispidWay).toString(); }
};

TEST_F(ViewMenuTest, SaysEachItemInFrenchWithItsKey) {
  show(Navigation::Examiner, QByteArray("Viewpoint { description \"Entrée\" }\n") + kBoard);
  QMenu* menu = openMenu();
  ASSERT_NE(menu, nullptr);
  // "Précédent" is off because no link was followed yet.
  EXPECT_EQ(items(menu),
            (QStringList{"Points de vue", "Navigation", "-", "✓ Phare\tCtrl+L", "Tout voir\tCtrl+T",
                         "Redresser\tCtrl+R", "Précédent\tAlt+Gauche (off)", "-",
                         "Enregistrer l'image...\tCtrl+S"}));
  // With a single Viewpoint there is no next or previous to go to, so both are off, while going
  // back to it still makes sense after the user has moved.
  EXPECT_EQ(
      items(submenu(menu, QStringLiteral("Points de vue"))),
      (QStringList{"✓ Entrée", "-", "Point de vue suivant\tPage suiv (off)",
                   "Point de vue précédent\tPage préc (off)", "Retour au point de vue\tDébut"}));
  close(menu);
}

// The ways a world's NavigationInfo allows, the current one checked.
struct MenuWaysCase {
  const char* name;
  Navigation client;
  // Put in front of the board as it stands; empty for a world that has no NavigationInfo.
  const char* navigationInfo;
  QStringList shown;
};

class MenuWaysTest : public ViewMenuTest, public ::testing::WithParamInterface<MenuWaysCase> {};

TEST_P(MenuWaysTest, OffersTheWaysTheWorldAllows) {
  const MenuWaysCase& c = GetParam();
  show(c.client, QByteArray(c.navigationInfo) + kBoard);
  QMenu* menu = openMenu();
  ASSERT_NE(menu, nullptr);
  // Exact lists: a way the world does not allow must be absent, not merely disabled.
  EXPECT_EQ(items(submenu(menu, QStringLiteral("Navigation"))), c.shown);
  close(menu);
}

// A lone way is shown checked but disabled, since there is nothing to choose between. Where the
// world is silent or says only ANY, the check mark falls on the client's own way; FLY before WALK
// checks "Voler" though "Marcher" is listed first.
INSTANTIATE_TEST_SUITE_P(
    Types, MenuWaysTest,
    ::testing::Values(
        MenuWaysCase{"Silent", Navigation::Fly, "", {"Examiner", "Marcher", "✓ Voler", "Plan"}},
        MenuWaysCase{"Any",
                     Navigation::Plane,
                     "NavigationInfo { type \"ANY\" }\n",
                     {"Examiner", "Marcher", "Voler", "✓ Plan"}},
        MenuWaysCase{"WalkOrAny",
                     Navigation::Examiner,
                     "NavigationInfo { type [\"WALK\" \"ANY\"] }\n",
                     {"Examiner", "✓ Marcher", "Voler", "Plan"}},
        MenuWaysCase{"FlyOrWalk",
                     Navigation::Bare,
                     "NavigationInfo { type [\"FLY\" \"WALK\"] }\n",
                     {"Marcher", "✓ Voler"}},
        MenuWaysCase{"ExamineOnly",
                     Navigation::Fly,
                     "NavigationInfo { type \"EXAMINE\" }\n",
                     {"✓ Examiner (off)"}},
        MenuWaysCase{"None",
                     Navigation::Examiner,
                     "NavigationInfo { type \"NONE\" }\n",
                     {"✓ Aucune (off)"}}),
    testing_support::RowName());

TEST_F(ViewMenuTest, ChoosingAWayMovesThatWay) {
  show(Navigation::Examiner, QByteArray("NavigationInfo { type [\"WALK\" \"ANY\"] }\n") + kBoard);
  ASSERT_EQ(way(), QStringLiteral("walk"));
  choose({"Navigation", "Voler"});
  EXPECT_EQ(way(), QStringLiteral("fly"));
  QMenu* menu = openMenu();
  ASSERT_NE(menu, nullptr);
  // The check mark must follow the user's choice and leave the way the world started with.
  EXPECT_EQ(items(submenu(menu, QStringLiteral("Navigation"))),
            (QStringList{"Examiner", "Marcher", "✓ Voler", "Plan"}));
  close(menu);
  choose({"Navigation", "Plan"});
  EXPECT_EQ(way(), QStringLiteral("plane"));
}

TEST_F(ViewMenuTest, AViewpointChosenIsGoneToAndChecked) {
  show(Navigation::Fly, QByteArray("DEF A Viewpoint { position 0 0 10 description \"Devant\" }\n"
                                   "DEF B Viewpoint { position 0 0 30 description \"Loin\" }\n") +
                            kBoard);
  choose({"Points de vue", "Loin"});
  // The space after 30 ends the number, so a camera at 300 would not pass.
  waitFor([this] { return camera().startsWith(QStringLiteral("0 0 30 ")); });
  EXPECT_TRUE(camera().startsWith(QStringLiteral("0 0 30 "))) << qPrintable(camera());
  QMenu* menu = openMenu();
  ASSERT_NE(menu, nullptr);
  // Only the first two items are the Viewpoints; the separator and the commands after them are
  // left out.
  EXPECT_EQ(items(submenu(menu, QStringLiteral("Points de vue"))).mid(0, 2),
            (QStringList{"Devant", "✓ Loin"}));
  close(menu);
}

TEST_F(ViewMenuTest, ARightClickOnASensorIsTheWorlds) {
  show(Navigation::Examiner,
       QByteArray("Viewpoint { position 0 0 10 }\nGroup { children [ TouchSensor {} ") + kBoard +
           " ] }\n");
  // The middle of the view is the board, which shares its group with the sensor, so the right
  // click goes to the world. The corner of the same view still opens the menu.
  EXPECT_EQ(openMenu(middle()), nullptr);
  QMenu* menu = openMenu(QPoint(10, 10));
  ASSERT_NE(menu, nullptr);
  close(menu);
}

TEST_F(ViewMenuTest, ThePhareItemSwitchesTheHeadlight) {
  show(Navigation::Plane, QByteArray("NavigationInfo { headlight FALSE }\n") + kBoard);
  // The world turns the headlight off, so the item has to switch it on first, and the key then
  // switches it off again: both directions are covered.
  ASSERT_FALSE(control_->property(kDispidHeadlight).toBool());
  QMenu* menu = openMenu();
  ASSERT_NE(menu, nullptr);
  // Index 3 comes after the two submenus and the separator. `value` gives an empty string if the
  // menu is shorter, so the comparison fails without a crash.
  EXPECT_EQ(items(menu).value(3), QStringLiteral("Phare\tCtrl+L"));  // unchecked
  close(menu);
  choose({"Phare"});
  EXPECT_TRUE(control_->property(kDispidHeadlight).toBool());
  menu = openMenu();
  ASSERT_NE(menu, nullptr);
  EXPECT_EQ(items(menu).value(3), QStringLiteral("✓ Phare\tCtrl+L"));
  close(menu);
  press(Qt::Key_L, Qt::ControlModifier);
  EXPECT_FALSE(control_->property(kDispidHeadlight).toBool());
}

TEST_F(ViewMenuTest, ToutVoirBringsTheWorldIntoView) {
  // Looking away from the board.
  show(Navigation::Examiner,
       QByteArray("Viewpoint { position 0 0 10 orientation 0 1 0 3.1416 }\n") + kBoard);
  // The half turn about the vertical axis puts the board behind the camera. Seeing no red first
  // proves that the red found later comes from the command.
  ASSERT_TRUE(steadily([this] { return !red(colourAt(middle())); }));
  choose({"Tout voir"});
  EXPECT_TRUE(steadily([this] { return red(colourAt(middle())); }))
      << std::hex << colourAt(middle());
}

TEST_F(ViewMenuTest, RedresserLevelsTheView) {
  // Looking down at the board and leaning to one side.
  show(Navigation::Examiner,
       QByteArray("Viewpoint { position 0 5 10 orientation 0.3 0.2 0.9 0.7 }\n") + kBoard);
  press(Qt::Key_R, Qt::ControlModifier);
  // The camera is read only once it has stopped, not on its way.
  waitStill();
  SbVec3f up;
  SbVec3f ahead;
  // A camera's own up is +Y and it looks along -Z. Turned by the orientation, a level view has its
  // up straight along Y, and a direction of sight with no height.
  orientation().multVec(SbVec3f(0, 1, 0), up);
  orientation().multVec(SbVec3f(0, 0, -1), ahead);
  EXPECT_NEAR(up[1], 1, 1e-4);
  EXPECT_NEAR(ahead[1], 0, 1e-4);
}

TEST_F(ViewMenuTest, PrecedentGoesBackBeforeTheLinksFollowed) {
  start(Navigation::Examiner);
  // Written next to the first world, so that the anchor's relative url finds it.
  write(QStringLiteral("second.wrl"),
        "#VRML V2.0 utf8\nViewpoint { position 0 0 40 }\nShape { geometry Sphere {} }\n");
  show(Navigation::Examiner,
       QByteArray("Viewpoint { position 0 0 10 }\nDEF Loin Viewpoint { position 0 0 25 }\n"
                  "Anchor { url \"second.wrl\" children [ ") +
           kBoard + " ] }\n",
       QStringLiteral("premier.wrl"));
  const QString first = worldPath();
  // Two places are remembered, `start` and later `far`, because the way back has two steps: out of
  // the second world to `far`, then within the first to `start`.
  const QString start = camera();
  // Within the world, then out of it.
  control_->followUrl(QStringLiteral("#Loin"), first);
  waitFor([this] { return camera().startsWith(QStringLiteral("0 0 25 ")); });
  const QString far = camera();
  // The board fills the middle of the view and is the anchor's child, so this click follows the
  // link.
  click(middle());
  waitFor([&] { return worldPath() != first; });
  ASSERT_TRUE(worldPath().endsWith(QStringLiteral("second.wrl")));
  // One step back must return to the first world where it was left, at 25, and not at its first
  // Viewpoint, at 10.
  press(Qt::Key_Left, Qt::AltModifier);
  waitFor([&] { return worldPath() == first; });
  EXPECT_EQ(camera(), far);
  choose({"Précédent"});
  waitFor([&] { return camera() == start; });
  EXPECT_EQ(camera(), start);
  // Both steps are used up, so the item is off again.
  QMenu* menu = openMenu();
  ASSERT_NE(menu, nullptr);
  EXPECT_TRUE(items(menu).contains(QStringLiteral("Précédent\tAlt+Gauche (off)")));
  close(menu);
}

TEST_F(ViewMenuTest, ANewWorldFromTheHostForgetsTheWayBack) {
  start(Navigation::Examiner);
  show(Navigation::Examiner,
       QByteArray("Viewpoint { position 0 0 10 }\nDEF Loin Viewpoint { position 0 0 25 }\n") +
           kBoard);
  // Leaves one step to go back to. Without it the item would be off anyway and the test would
  // prove nothing.
  control_->followUrl(QStringLiteral("#Loin"), worldPath());
  settle();
  // A world put by the host, unlike a link followed, starts with no way back.
  show(Navigation::Examiner, kBoard, QStringLiteral("autre.wrl"));
  QMenu* menu = openMenu();
  ASSERT_NE(menu, nullptr);
  EXPECT_TRUE(items(menu).contains(QStringLiteral("Précédent\tAlt+Gauche (off)")));
  close(menu);
}

TEST_F(ViewMenuTest, EnregistrerLImageWritesThePictureOfTheView) {
  start(Navigation::Examiner);
  QStringList offered;
  QString answer = dir_.filePath(QStringLiteral("vue"));
  // Stands in for the save dialog. It reads `answer` by reference, so the test changes the reply
  // later without setting a new chooser.
  control_->setImageFileChooser([&](QWidget*, const QString& suggested) {
    offered << suggested;
    return answer;
  });
  show(Navigation::Examiner, QByteArray("Viewpoint { position 0 0 6 }\n") + kBoard,
       QStringLiteral("tableau.wrl"));
  // The picture is asked for only once the board is on the screen.
  ASSERT_TRUE(steadily([this] { return red(colourAt(middle())); }));
  choose({"Enregistrer l'image..."});
  // The name suggested is the world's own with the picture's extension, in the world's folder.
  EXPECT_EQ(offered, QStringList{dir_.filePath(QStringLiteral("tableau.png"))});
  // A name without its extension gets it.
  const QImage image(dir_.filePath(QStringLiteral("vue.png")), "PNG");
  ASSERT_FALSE(image.isNull()) << qPrintable(message());
  // The widget's size is in logical pixels and the image's in device pixels, hence the ratio.
  EXPECT_EQ(image.size(), gl()->size() * gl()->devicePixelRatioF());
  EXPECT_TRUE(red(image.pixel(image.rect().center())))
      << std::hex << image.pixel(image.rect().center());
  // The corner is clear of the board: a picture that is red all over would not pass.
  EXPECT_FALSE(red(image.pixel(2, 2)));
  // Given up, nothing is written; the key does as the item.
  answer.clear();
  // The empty answer is what a cancelled dialog gives. The chooser was asked a second time, yet
  // `vue.png` is still the only picture in the folder.
  press(Qt::Key_S, Qt::ControlModifier);
  EXPECT_EQ(offered.size(), 2);
  EXPECT_EQ(QDir(dir_.path()).entryList({QStringLiteral("*.png")}), QStringList{"vue.png"});
}

// Drawn in pieces, a shape each, the picture is still the whole view: the board behind the
// small green box drawn first.
TEST_F(ViewMenuTest, ThePictureOfAViewDrawnInPiecesIsWhole) {
  start(Navigation::Examiner);
  // With no time allowed for a piece, a frame is spread over as many pieces as it can be.
  control_->setFramePieceMs(0);
  const QString answer = dir_.filePath(QStringLiteral("vue.png"));
  control_->setImageFileChooser([&](QWidget*, const QString&) { return answer; });
  // The green box spans -1.7 to -1.3 across, well clear of the middle. It is drawn first, so a
  // picture taken after one piece would lack the red board at the centre.
  show(Navigation::Examiner,
       QByteArray("Viewpoint { position 0 0 6 }\n"
                  "Transform { translation -1.5 1.5 0.5 children Shape { appearance Appearance {"
                  " material Material { diffuseColor 0 0 0 emissiveColor 0 1 0 } }"
                  " geometry Box { size 0.4 0.4 0.2 } } }\n") +
           kBoard);
  ASSERT_TRUE(steadily([this] { return red(colourAt(middle())); }));
  choose({"Enregistrer l'image..."});
  const QImage image(answer, "PNG");
  ASSERT_FALSE(image.isNull()) << qPrintable(message());
  EXPECT_TRUE(red(image.pixel(image.rect().center())))
      << std::hex << image.pixel(image.rect().center());
  // The view on the screen is whole again after it.
  EXPECT_TRUE(steadily([this] { return red(colourAt(middle())); }));
}

TEST_F(ViewMenuTest, AFileThatCannotBeWrittenIsSaid) {
  start(Navigation::Examiner);
  // The folder `absent` is never created, so the file cannot be opened for writing.
  control_->setImageFileChooser(
      [&](QWidget*, const QString&) { return dir_.filePath(QStringLiteral("absent/vue.png")); });
  show(Navigation::Examiner, kBoard);
  choose({"Enregistrer l'image..."});
  // The message names the full path, so the user sees which file failed.
  EXPECT_EQ(message(), QStringLiteral("L'image n'a pas pu être enregistrée dans « %1 »")
                           .arg(dir_.filePath(QStringLiteral("absent/vue.png"))));
}

// Qt's own save dialog as the user meets it: French words on its buttons, labels and columns,
// the sizes of the files in its list in French too, and the name typed is where the picture goes.
TEST_F(ViewMenuTest, TheSaveDialogSpeaksFrench) {
  show(Navigation::Examiner, QByteArray("Viewpoint { position 0 0 6 }\n") + kBoard,
       QStringLiteral("tableau.wrl"));
  ASSERT_TRUE(steadily([this] { return red(colourAt(middle())); }));
  // 423 bytes is below the first larger unit, so the digits appear as they are in any language.
  // The watcher can thus tell that the size has arrived without knowing the words around it.
  const QString old = write(QStringLiteral("ancienne.png"), std::string(423, 'x').c_str());
  QString caption;
  QString size;
  QStringList words;
  QStringList columns;
  QElapsedTimer waited;
  waited.start();
  // The dialog is modal and runs its own event loop inside `choose`, which does not return before
  // it closes. The timer ticks in that loop, and is the only place from which the test can read
  // the dialog and press its button.
  QTimer watch;
  QObject::connect(&watch, &QTimer::timeout, [&] {
    auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
    // Not open yet: the next tick looks again.
    if (!dialog) return;
    // The list is filled in the background: the size is read once the file has one.
    auto* files = dialog->findChild<QFileSystemModel*>();
    // The list shows the proxy model when there is one, otherwise the file model itself. Sizes and
    // headings are read from the model shown, as the user sees them.
    QAbstractItemModel* shown = dialog->proxyModel();
    if (!shown) shown = files;
    QModelIndex row = files ? files->index(old) : QModelIndex();
    // An index belongs to its model, so the file's row must be translated before the proxy can be
    // asked about it.
    if (dialog->proxyModel()) row = dialog->proxyModel()->mapFromSource(row);
    const QString sizeShown = row.siblingAtColumn(1).data().toString();
    // After thirty seconds the dialog is read as it stands: the comparison of the size then fails,
    // where waiting on would hang the test.
    if (!sizeShown.contains(QStringLiteral("423")) && waited.elapsed() < 30000) return;
    // Stopped before the click, so that no later tick handles the dialog a second time.
    watch.stop();
    caption = dialog->windowTitle();
    size = sizeShown;
    for (const QAbstractButton* button : dialog->findChildren<QAbstractButton*>()) {
      // Hidden buttons are skipped, since the user never meets their words.
      if (!button->isVisible()) continue;
      words << button->text() << button->toolTip();
    }
    for (const QLabel* label : dialog->findChildren<QLabel*>()) {
      if (label->isVisible()) words << label->text();
    }
    for (int column = 0; column < shown->columnCount(); ++column)
      columns << shown->headerData(column, Qt::Horizontal).toString();
    // The field and the button box are found by the object names Qt gives them in its own dialog.
    // The name is typed without an extension, yet the picture is looked for as `essai.png`.
    dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))->setText(QStringLiteral("essai"));
    auto* buttons = dialog->findChild<QDialogButtonBox*>(QStringLiteral("buttonBox"));
    buttons->button(QDialogButtonBox::Save)->click();
  });
  watch.start(50);
  choose({"Enregistrer l'image..."});
  // Still running if no dialog ever appeared; its callback refers to the local variables here.
  watch.stop();
  EXPECT_EQ(caption, QStringLiteral("Enregistrer l'image"));
  // The expected text comes from Qt's French locale, so spacing and unit follow its rules and not
  // a copy written here.
  EXPECT_EQ(size.toStdString(),
            QLocale(QLocale::French, QLocale::France).formattedDataSize(423).toStdString());
  // The ampersands only mark shortcut letters, and would keep "&Enregistrer" from matching.
  words.replaceInStrings(QStringLiteral("&"), QString());
  EXPECT_TRUE(words.contains(QStringLiteral("Enregistrer"))) << qPrintable(words.join('|'));
  EXPECT_TRUE(words.contains(QStringLiteral("Annuler"))) << qPrintable(words.join('|'));
  // Each word is compared with a whole text, button, tooltip or label, not with a part of one.
  for (const char* english :
       {"Save", "Cancel", "Look in:", "File name:", "Files of type:", "Back", "Forward",
        "Parent Directory", "Create New Folder", "List View", "Detail View"})
    EXPECT_FALSE(words.contains(QLatin1String(english))) << english;
  EXPECT_EQ(columns.join('|').toStdString(), "Nom|Taille|Type|Dernière modification");
  const QImage image(dir_.filePath(QStringLiteral("essai.png")), "PNG");
  EXPECT_FALSE(image.isNull()) << qPrintable(message());
}

// The viewers' own wheels and buttons, in every client: French words, and no English left.
class DecorationsTest : public ViewMenuTest, public ::testing::WithParamInterface<Navigation> {};

TEST_P(DecorationsTest, SpeakFrench) {
  show(GetParam(), kBoard);
  const QStringList english{"RotX", "RotY", "Dolly", "Tilt", "Rotate", "transX", "transY"};
  // The labels are collected anew at each call, because switching the camera changes their texts.
  const auto labels = [this] {
    QStringList texts;
    for (const QLabel* label : control_->widget()->findChildren<QLabel*>()) texts << label->text();
    return texts;
  };
  const QList<QPushButton*> buttons = control_->widget()->findChildren<QPushButton*>();
  // Also guards `last` below, which needs a list that is not empty.
  ASSERT_GE(buttons.size(), 6);
  for (const QPushButton* button : buttons) EXPECT_FALSE(button->toolTip().isEmpty());
  for (const QString& word : english) EXPECT_FALSE(labels().contains(word)) << qPrintable(word);
  // The last button switches between perspective and parallel views; the viewer labels its
  // wheels anew.
  buttons.last()->click();
  // Gives the viewer time to relabel its wheels before they are read again.
  settle(100);
  for (const QString& word : english) EXPECT_FALSE(labels().contains(word)) << qPrintable(word);
  // A right click opens the view's menu, not the viewer's.
  QMenu* menu = openMenu();
  ASSERT_NE(menu, nullptr);
  // The first item is enough to tell whose menu it is.
  EXPECT_EQ(items(menu).value(0), QStringLiteral("Points de vue"));
  close(menu);
}

INSTANTIATE_TEST_SUITE_P(Clients, DecorationsTest,
                         ::testing::Values(Navigation::Examiner, Navigation::Fly, Navigation::Plane,
                                           Navigation::Bare),
                         [](const ::testing::TestParamInfo<Navigation>& param) {
                           // Names each test after its client, so a failure says which viewer
                           // still speaks English.
                           return navigationName(param.param).toStdString();
                         });

}  // namespace
}  // namespace pelorane::coin::test
