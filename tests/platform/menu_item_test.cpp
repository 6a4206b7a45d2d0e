#include "platform/menu_item.h"

#include <gtest/gtest.h>
#include <QAction>
#include <QActionGroup>
#include <QMenu>
#include <memory>

#include "support/qt_printers.h"

namespace {

using platform::TMenuItem;

// The client menu as the form binds it: two radio items of group 0, a radio item of another
// group and the full-screen item, checkable but not a radio item, in group 0 too.
class MenuItemTest : public testing::Test {
 protected:
  void SetUp() override {
    cosmo_ = Add("CosmoPlayer1", true, true, 0);
    cortona_ = Add("Cortona1", false, true, 0);
    other_ = Add("Autre1", true, true, 1);
    full_ = Add("Pleincran", true, false, 0);
    for (TMenuItem* item : items_) item->SetSiblings(items_);
  }

  TMenuItem* Add(const char* name, bool checked, bool radio, int group) {
    QAction* action = menu_.addAction(QString::fromLatin1(name));
    action->setObjectName(QString::fromLatin1(name));
    action->setCheckable(true);
    action->setChecked(checked);
    action->setProperty("RadioItem", radio);
    action->setProperty("GroupIndex", group);
    items_.push_back(new TMenuItem(action));
    return items_.back();
  }

  // Each item's check mark as the item and as the menu show it.
  std::vector<bool> Marks() const {
    std::vector<bool> marks;
    for (const TMenuItem* item : items_) {
      EXPECT_EQ(item->Checked(), item->Action()->isChecked()) << item->Name().toStdString();
      marks.push_back(item->Checked());
    }
    return marks;
  }

  QMenu menu_;
  std::vector<TMenuItem*> items_;
  TMenuItem* cosmo_ = nullptr;
  TMenuItem* cortona_ = nullptr;
  TMenuItem* other_ = nullptr;
  TMenuItem* full_ = nullptr;
};

TEST_F(MenuItemTest, RadioItemsOfOneGroupAreDrawnAsOneExclusiveGroup) {
  // Qt draws a checkable action with a round mark exactly when its group is exclusive.
  ASSERT_NE(cosmo_->Action()->actionGroup(), nullptr);
  EXPECT_TRUE(cosmo_->Action()->actionGroup()->isExclusive());
  EXPECT_EQ(cortona_->Action()->actionGroup(), cosmo_->Action()->actionGroup());
  ASSERT_NE(other_->Action()->actionGroup(), nullptr);
  EXPECT_NE(other_->Action()->actionGroup(), cosmo_->Action()->actionGroup());
  EXPECT_EQ(full_->Action()->actionGroup(), nullptr);
  // Both checked items keep their marks: each is alone in its group.
  EXPECT_EQ(Marks(), (std::vector<bool>{true, false, true, true}));
}

TEST_F(MenuItemTest, ReadsItsRadioGroupFromTheAction) {
  EXPECT_EQ(cortona_->Name(), QStringLiteral("Cortona1"));
  EXPECT_TRUE(cortona_->RadioItem());
  EXPECT_EQ(other_->GroupIndex(), 1);
  EXPECT_FALSE(full_->RadioItem());
  EXPECT_TRUE(cosmo_->Checked());
  EXPECT_FALSE(cortona_->Checked());
}

TEST_F(MenuItemTest, ATriggerLeavesTheCheckMarksToTheHandler) {
  const std::vector<bool> before = {true, false, true, true};
  for (TMenuItem* clicked : {cortona_, cosmo_, full_}) {
    std::vector<bool> seen;
    QObject* sender = nullptr;
    clicked->OnClick = [&](QObject* s) {
      sender = s;
      seen = Marks();
    };
    clicked->Action()->trigger();
    EXPECT_EQ(sender, clicked) << clicked->Name().toStdString();
    EXPECT_EQ(seen, before) << clicked->Name().toStdString();
    EXPECT_EQ(Marks(), before) << clicked->Name().toStdString();
  }
}

TEST_F(MenuItemTest, AHandlerThatChecksTheClickedRadioItemMovesTheMark) {
  cortona_->OnClick = [this](QObject*) { cortona_->SetChecked(true); };
  cortona_->Action()->trigger();
  EXPECT_EQ(Marks(), (std::vector<bool>{false, true, true, true}));
}

TEST_F(MenuItemTest, CheckingARadioItemUnchecksOnlyTheRadioItemsOfItsGroup) {
  cortona_->SetChecked(true);
  EXPECT_EQ(Marks(), (std::vector<bool>{false, true, true, true}));
  cosmo_->SetChecked(true);
  EXPECT_EQ(Marks(), (std::vector<bool>{true, false, true, true}));
  // Unchecking touches no sibling, and a plain item never unchecks radio items.
  cosmo_->SetChecked(false);
  full_->SetChecked(false);
  full_->SetChecked(true);
  EXPECT_EQ(Marks(), (std::vector<bool>{false, false, true, true}));
}

TEST_F(MenuItemTest, ClickRunsTheHandlerOnlyWhenEnabled) {
  int clicks = 0;
  cortona_->OnClick = [&](QObject*) { ++clicks; };
  cortona_->Click();
  EXPECT_EQ(clicks, 1);
  cortona_->SetEnabled(false);
  EXPECT_FALSE(cortona_->Action()->isEnabled());
  cortona_->Click();
  EXPECT_EQ(clicks, 1);
  EXPECT_EQ(Marks(), (std::vector<bool>{true, false, true, true}));
}

TEST(MenuItemSingleTest, ANonCheckableItemShowsAMarkOnceChecked) {
  QAction action(QStringLiteral("&Rafraichir"));
  TMenuItem item(&action);
  EXPECT_EQ(item.Caption(), QStringLiteral("&Rafraichir"));
  item.SetChecked(true);
  EXPECT_TRUE(action.isChecked());
}

}  // namespace
