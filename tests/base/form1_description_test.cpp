// The form as its description declares it: components, menu, initial states and bindings.
#include <QAccessible>
#include <QAccessibleActionInterface>
#include <QAction>
#include <QActionGroup>
#include <QMenu>
#include <QMenuBar>
#include <iterator>

#include "form_fixture.h"

namespace {

using testing_support::FormFixture;

class DescriptionTest : public FormFixture {};

struct MenuRow {
  const char* name;
  const char* caption;
  const char* shortcut;
  bool enabled;
  bool checked;
  bool radio;
  const char* handler;
};

// The menu as designed, before start-up changes anything (no client installed keeps the
// client items as designed apart from the check mark, which start-up moves to Cortona).
const MenuRow kMenu[] = {
    {"Fichier1", "&Fichier", "", true, false, false, ""},
    {"Ouvrir1", "&Ouvrir ...", "Ctrl+O", true, false, false, "Ouvrir1Click"},
    {"Rafraichir1", "&Rafraichir", "F5", false, false, false, "Rafraichir1Click"},
    {"N1", "-", "", true, false, false, ""},
    {"Quitter1", "&Quitter", "", true, false, false, "Quitter1Click"},
    {"Navigateur1", "&Client", "", true, false, false, ""},
    {"CosmoPlayer1", "Cosmo &Player", "", false, true, true, "CosmoPlayer1Click"},
    {"Cortona1", "&Cortona", "", false, false, true, "CosmoPlayer1Click"},
    {"Blaxxun1", "&Blaxxun", "", false, false, true, "CosmoPlayer1Click"},
    {"Pivoron1", "Pi&voron", "", false, false, true, "CosmoPlayer1Click"},
    {"N3", "-", "", true, false, false, ""},
    {"Pleincran", "P&lein écran", "", true, false, false, "PleincranClick"},
    {"N2", "?", "", true, false, false, ""},
    {"Apropos1", "&A propos ...", "", true, false, false, "Apropos1Click"},
};

TEST_F(DescriptionTest, TheMenuHasItsCaptionsShortcutsStatesAndHandlers) {
  // Cosmo Player installed keeps the designed check mark on Cosmo Player.
  registry_.Install({1}, {1});
  Start();
  std::map<QString, platform::TMenuItem*> items;
  for (auto* item : form_->findChildren<platform::TMenuItem*>()) items[item->Name()] = item;
  ASSERT_EQ(items.size(), std::size(kMenu));

  for (const MenuRow& row : kMenu) {
    SCOPED_TRACE(row.name);
    ASSERT_TRUE(items.count(row.name));
    platform::TMenuItem* item = items[row.name];
    if (QString(row.caption) != "-") {
      EXPECT_EQ(item->Caption(), QString::fromUtf8(row.caption));
    }
    EXPECT_EQ(item->Action()->isSeparator(), QString(row.caption) == "-");
    EXPECT_EQ(item->Action()->shortcut(), QKeySequence(row.shortcut));
    EXPECT_EQ(item->RadioItem(), row.radio);
    const QString event = QString(row.name) + ".OnClick";
    const auto bound = form_->EventBindings().find(event);
    if (*row.handler) {
      ASSERT_NE(bound, form_->EventBindings().end());
      EXPECT_EQ(bound->second, row.handler);
    } else {
      EXPECT_EQ(bound, form_->EventBindings().end());
    }
    if (QString(row.name) != "CosmoPlayer1") {
      // Start-up enabled Cosmo Player's item; the others are as designed.
      EXPECT_EQ(item->Enabled(), row.enabled);
    }
    EXPECT_EQ(item->Checked(), row.checked);
  }
}

TEST_F(DescriptionTest, TheFormHasItsEighteenComponentsAndEvents) {
  registry_.Install({1}, {1});
  Start();
  EXPECT_EQ(form_->objectName(), "Form1");
  EXPECT_EQ(form_->MainMenu1->objectName(), "MainMenu1");
  EXPECT_EQ(form_->Timer1->objectName(), "Timer1");
  EXPECT_EQ(form_->ApplicationEvents1->objectName(), "ApplicationEvents1");
  // Menu items, the menu, the timer, the application events and the Open dialog.
  EXPECT_EQ(form_->findChildren<platform::TMenuItem*>().size() + 4, 18);

  EXPECT_EQ(form_->Timer1->Interval(), 10);
  const std::map<QString, QString> events = {
      {"Form1.OnCreate", "FormCreate"},
      {"Form1.OnClose", "FormClose"},
      {"Timer1.OnTimer", "Timer1Timer"},
      {"ApplicationEvents1.OnActivate", "ApplicationEvents1Activate"}};
  for (const auto& [event, handler] : events) {
    SCOPED_TRACE(event.toStdString());
    ASSERT_TRUE(form_->EventBindings().count(event));
    EXPECT_EQ(form_->EventBindings().at(event), handler);
  }
  // Every handler the form has is bound to something, and nothing else is.
  std::set<QString> bound;
  for (const auto& [event, handler] : form_->EventBindings()) bound.insert(handler);
  std::set<QString> known;
  for (const auto& [name, member] : base::TForm1::Handlers()) known.insert(name);
  EXPECT_EQ(bound, known);
}

TEST_F(DescriptionTest, SeparatorsArePlainLinesAndClientItemsRadioMarks) {
  registry_.Install({1, 2}, {1, 2});
  Start();
  const std::pair<platform::TMenuItem*, platform::TMenuItem*> separators[] = {
      {form_->N1, form_->Fichier1}, {form_->N3, form_->Navigateur1}};
  for (const auto& [separator, submenu] : separators) {
    SCOPED_TRACE(separator->Name().toStdString());
    // The style draws a separator's text as a heading; a plain line is a thin row.
    EXPECT_TRUE(separator->Caption().isEmpty());
    QMenu* menu = submenu->Action()->menu();
    ASSERT_NE(menu, nullptr);
    const int itemHeight = menu->actionGeometry(menu->actions().constFirst()).height();
    EXPECT_LT(menu->actionGeometry(separator->Action()).height() * 2, itemHeight);
  }
  // Qt draws round marks for the items of an exclusive group, check boxes for the others.
  const QActionGroup* clients = form_->CosmoPlayer1->Action()->actionGroup();
  ASSERT_NE(clients, nullptr);
  EXPECT_TRUE(clients->isExclusive());
  for (platform::TMenuItem* item : form_->ClientItems()) {
    EXPECT_EQ(item->Action()->actionGroup(), clients) << item->Name().toStdString();
    EXPECT_TRUE(item->Action()->isCheckable()) << item->Name().toStdString();
  }
  EXPECT_EQ(form_->Pleincran->Action()->actionGroup(), nullptr);
  EXPECT_TRUE(form_->Pleincran->Action()->isCheckable());
}

// What a screen reader hears of the Client menu: a radio group of the clients, a check item,
// in French, with their states.
TEST_F(DescriptionTest, TheClientMenuIsARadioGroupAndACheckItemForScreenReaders) {
  registry_.Install({1, 2, 3, 4}, {1, 2, 3, 4});
  Start();
  form_->PleincranClick(form_->Pleincran);
  QAccessibleInterface* menu =
      QAccessible::queryAccessibleInterface(form_->Navigateur1->Action()->menu());
  ASSERT_NE(menu, nullptr);
  const struct {
    const char* name;
    QAccessible::Role role;
    bool checked;
    const char* description;
  } expected[] = {
      {"Cosmo Player", QAccessible::RadioButton, true, "1 sur 4"},
      {"Cortona", QAccessible::RadioButton, false, "2 sur 4"},
      {"Blaxxun", QAccessible::RadioButton, false, "3 sur 4"},
      {"Pivoron", QAccessible::RadioButton, false, "4 sur 4"},
      {"", QAccessible::Separator, false, ""},
      {"Plein écran", QAccessible::CheckBox, true, ""},
  };
  ASSERT_EQ(menu->childCount(), static_cast<int>(std::size(expected)));
  for (int i = 0; i < menu->childCount(); ++i) {
    SCOPED_TRACE(i);
    QAccessibleInterface* item = menu->child(i);
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->role(), expected[i].role);
    if (expected[i].role == QAccessible::Separator) continue;
    EXPECT_EQ(item->text(QAccessible::Name), QString::fromUtf8(expected[i].name));
    EXPECT_EQ(item->text(QAccessible::Description), QString::fromUtf8(expected[i].description));
    EXPECT_TRUE(item->state().checkable);
    EXPECT_EQ(item->state().checked, expected[i].checked);
    EXPECT_EQ(item->parent(), menu);
  }
  // A screen reader's "toggle" chooses the client as a click does.
  QAccessibleInterface* cortona = menu->child(1);
  ASSERT_NE(cortona->actionInterface(), nullptr);
  cortona->actionInterface()->doAction(QAccessibleActionInterface::toggleAction());
  EXPECT_TRUE(form_->Cortona1->Checked());
  EXPECT_TRUE(cortona->state().checked);
  EXPECT_FALSE(menu->child(0)->state().checked);
}

TEST_F(DescriptionTest, TheWindowStartsAsDesigned) {
  registry_.Install({1}, {1});
  Start();
  EXPECT_EQ(form_->Caption(), "Pelorane");
  EXPECT_EQ(form_->size(), QSize(544, 375));
  EXPECT_EQ(form_->BorderStyle(), platform::bsSizeable);
  EXPECT_EQ(form_->WindowState(), platform::wsNormal);
  EXPECT_TRUE(form_->ClientArea()->findChildren<QWidget*>().isEmpty());
}

}  // namespace
