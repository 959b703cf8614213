// The common windows: help line, gold, item list and skill list.
#include <gtest/gtest.h>

#include "scenebase/TestHost.h"

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "data/DataBaseObj.h"
#include "graphics/SystemGraphicMaker.h"
#include "scenebase/GameContext.h"
#include "windows/WindowTestSupport.h"

namespace zorv {
namespace {

using platform::Key;

// True when the sheet holds a pixel of text colour n (either half of its cell).
bool HasColour(TAuroraSheet& sheet, const TRect& rect, int n) {
  // The rectangle is clipped to the sheet, so callers may pass one that reaches past an edge.
  // Right and Bottom are exclusive.
  for (int y = std::max(rect.Top, 0); y < std::min(rect.Bottom, sheet.Height()); ++y) {
    for (int x = std::max(rect.Left, 0); x < std::min(rect.Right, sheet.Width()); ++x) {
      const uint8_t pixel = sheet.Pixel(x, y);
      if (pixel == test::kTextColourFirst + n || pixel == test::kTextShadeFirst + n) return true;
    }
  }
  return false;
}

class CommonWindowsTest : public test::WindowFixture {};

TEST_F(CommonWindowsTest, HelpTextUsesNarrowSpacesAndRedrawsOnlyWhenItChanges) {
  TLcfHelpWindow help;
  help.Setup(0, 0, 320, 32, false);
  help.SetText("Heals a little");
  // The spaces are stored as the byte 1. The literal is split because a hex escape takes in any
  // hex digits that follow: "\x01a" would be the single byte 0x1A.
  EXPECT_EQ(help.Text(),
            "Heals\x01"
            "a\x01little");
  // Shown at once, in colour 0.
  EXPECT_TRUE(HasColour(help.WindowSheet(), {8, 10, 100, 23}, 0));
  // The same text again does not redraw: a mark left on the sheet stays.
  help.WindowSheet().Row(20)[300] = 7;
  help.SetText("Heals a little");
  EXPECT_EQ(help.WindowSheet().Pixel(300, 20), 7);
  // "Cures" is far too short to reach column 300, so the mark can go only if a change of text
  // clears the whole sheet before drawing.
  help.SetText("Cures");
  EXPECT_NE(help.WindowSheet().Pixel(300, 20), 7);
  help.Release();
  EXPECT_EQ(help.Text(), "");
  EXPECT_FALSE(help.IsSetUp());
}

TEST_F(CommonWindowsTest, GoldAppearsOnceTheWindowIsOpen) {
  DataBase().Vocabulary.Currency = "G";
  testing::TTestHost host;
  host.Gold = [] { return 1234; };
  TLcfGoldWindow gold;
  gold.Setup(0, 208, 88, 32, true);
  gold.Refresh();
  // Nothing while it opens; the frame that completes the opening draws it.
  while (!gold.IsOpen()) {
    // Update runs after the check, so the frame that opens the window ends the loop before its
    // contents, now drawn, could fail this assertion.
    ASSERT_TRUE(gold.ContentsSheet().RectIsClear(gold.ContentsSheet().BoundsRect())) << gold.OpenState();
    gold.Update();
  }
  // "  1234" at 88 - 6 - 44 = 38 in colour 0 and "G" at 88 - 6 - 8 = 74 in colour 1.
  TAuroraSheet expected;
  // The sheet is 16 rows taller than the window's 32, so the comparison below also covers the rows
  // beneath the text, which must be blank. The six characters of the number fill columns 38 to 73,
  // and the currency follows directly at 74.
  expected.SetSize(88, 32 + 16);
  Graphic().DrawText(expected, 38, 8, "  1234", 0);
  Graphic().DrawText(expected, 74, 8, "G", 1);
  for (int y = 0; y < expected.Height(); ++y) {
    for (int x = 0; x < expected.Width(); ++x)
      ASSERT_EQ(gold.ContentsSheet().Pixel(x, y), expected.Pixel(x, y)) << x << "," << y;
  }
  EXPECT_TRUE(HasColour(gold.WindowSheet(), {74, 10, 80, 23}, 1));
}

// An inventory of (item id, count) pairs, listed in the order of the vector. Indexes are not
// checked, so they must lie between 0 and the entry count less one. Only item 1 is usable, which
// gives the list both a normal and a greyed entry.
class TestInventory : public TLcfItemListSource {
 public:
  [[nodiscard]] int ItemEntryCount() const override { return static_cast<int>(entries.size()); }
  [[nodiscard]] int32_t ItemIdAt(int index) const override { return entries[static_cast<size_t>(index)].first; }
  [[nodiscard]] int ItemCountAt(int index) const override { return entries[static_cast<size_t>(index)].second; }
  [[nodiscard]] bool ItemUsable(int32_t id) const override { return id == 1; }
  std::vector<std::pair<int32_t, int>> entries;
};

TEST_F(CommonWindowsTest, ItemListShowsNamesCountsUsabilityAndHelp) {
  DataBase().Items.Clear();
  TLcfItemItem& potion = DataBase().Items.GetOrCreate(1);
  potion.Name = "Potion";
  potion.Description = "Heals 50 HP";
  TLcfItemItem& ether = DataBase().Items.GetOrCreate(2);
  ether.Name = "Ether";
  ether.Description = "Restores SP";
  TestInventory inventory;
  inventory.entries = {{1, 5}, {2, 12}, {99, 1}};  // item 99 is not in the database
  // The scene must be set before SetupList, which chooses the window's place by it: in the menu
  // the list takes rows 32 to 240, beneath the 32 rows of the help line.
  system_->Scene = kSceneMenu;

  TLcfItemWindow window;
  window.SetupList(inventory);
  EXPECT_EQ(window.TargetRect(), (TRect{0, 32, 320, 240}));
  EXPECT_EQ(window.ItemCount, 3);
  EXPECT_TRUE(window.InputEnabled());
  EXPECT_EQ(window.HelpWindow().Text(),
            "Heals\x01"
            "50\x01HP");
  TAuroraSheet& contents = window.ContentsSheet();
  // Item 0 (left column): name in colour 0 and its count at x + 120.
  const TRect left = window.ContentRect(0), right = window.ContentRect(1), third = window.ContentRect(2);
  EXPECT_TRUE(HasColour(contents, {left.Left, left.Top, left.Left + 100, left.Bottom}, 0));
  EXPECT_TRUE(HasColour(contents, {left.Left + 124, left.Top, left.Right, left.Bottom}, 0));
  // Item 1 is not usable: colour 3 throughout.
  EXPECT_TRUE(HasColour(contents, right, 3));
  // Without colour 0 anywhere in the cell, the count is shown to be greyed along with the name.
  EXPECT_FALSE(HasColour(contents, right, 0));
  // The unknown item shows only its count.
  EXPECT_TRUE(contents.RectIsClear({third.Left, third.Top, third.Left + 120, third.Bottom}));
  EXPECT_FALSE(contents.RectIsClear({third.Left + 124, third.Top, third.Right, third.Bottom}));

  Tap(Key::Right, window);
  EXPECT_EQ(window.CurrentItemId(), 2);
  EXPECT_EQ(window.HelpWindow().Text(), "Restores\x01SP");
  // The list has two columns, so Down from index 1 would lead to index 3. With three entries that
  // does not exist, and the cursor stays.
  Tap(Key::Down, window);
  EXPECT_EQ(window.CurrentItemId(), 2);  // nothing below item 1
  // The cursor is set directly here, and one frame is run so that the help line can follow it.
  // Item 99 has no database record, hence the empty text.
  window.SetCursor(2);
  Run(window, 1);
  EXPECT_EQ(window.HelpWindow().Text(), "");
  window.Release();
  EXPECT_FALSE(window.HelpWindow().IsSetUp());
  // A released window has no current item and answers 0, which is no valid item id.
  EXPECT_EQ(window.CurrentItemId(), 0);
}

// The list is 80 rows tall, or 68 with small windows, and ends at row 240, or at 144 in layout 2.
// So its top is 240 - 80 = 160, 144 - 80 = 64, 240 - 68 = 172 or 144 - 68 = 76. A new window is
// made for each case, so no geometry carries over.
TEST_F(CommonWindowsTest, ItemListInBattleFollowsTheLayout) {
  TestInventory inventory;
  system_->Scene = kSceneBattle;
  struct PlaceCase {
    int layout, small;
    TRect place;
  };
  for (const PlaceCase& c : {PlaceCase{0, 0, {0, 160, 320, 240}}, PlaceCase{2, 0, {0, 64, 320, 144}},
                             PlaceCase{1, 1, {0, 172, 320, 240}}, PlaceCase{2, 1, {0, 76, 320, 144}}}) {
    DataBase().Battle.Layout = c.layout;
    DataBase().Battle.SmallWindows = c.small;
    TLcfItemWindow window;
    window.SetupList(inventory);
    EXPECT_EQ(window.TargetRect(), c.place) << c.layout << " " << c.small;
    EXPECT_EQ(window.RowHeight(), c.small ? 15 : 16);
    EXPECT_EQ(window.TopMargin(), c.small ? 3 : 8);
  }
}

// Halves round differently: a fixed cost of 5 rounds up to 3, while percentages round down. 25% of
// 30 is 7.5, giving 7, and its half gives 3; 100% of 7 halved is 3.5, giving 3. A cost of 0 stays
// 0 when halved.
TEST(SkillSpCostTest, FixedAndPercentageCostsAndTheirHalves) {
  struct CostCase {
    int fixed, percent;  // percent 0: a fixed cost
    int max_sp;
    bool half;
    int cost;
  };
  for (const CostCase& c : {CostCase{5, 0, 99, false, 5}, CostCase{5, 0, 99, true, 3}, CostCase{4, 0, 99, true, 2},
                            CostCase{0, 25, 30, false, 7}, CostCase{0, 25, 30, true, 3}, CostCase{0, 100, 7, true, 3},
                            CostCase{0, 0, 10, true, 0}}) {
    TLcfSkillItem skill(1);
    skill.SpCost = c.fixed;
    // This flag selects between the two cost fields. In the percentage cases the fixed cost is 0,
    // so reading the wrong field would show up as a cost of 0.
    skill.SpCostPercent = c.percent != 0 ? 1 : 0;
    skill.SpPercent = c.percent;
    EXPECT_EQ(SkillSpCost(skill, c.max_sp, c.half), c.cost) << c.fixed << " " << c.percent << " " << c.half;
  }
}

// A hero with fixed values. The condition colour 7 and the HP colour 4 differ from the default 0,
// so the header checks can tell that the hero's own colours were used. Skill 2 is the one that
// cannot be used, and `skills` gives the order of the list.
class TestHero : public TLcfSkillListSource {
 public:
  [[nodiscard]] std::string DisplayName() const override { return "Alex"; }
  [[nodiscard]] int Level() const override { return 12; }
  [[nodiscard]] std::string TopConditionName() const override { return "Poison"; }
  [[nodiscard]] int TopConditionColor() const override { return 7; }
  [[nodiscard]] int Hp() const override { return 40; }
  [[nodiscard]] int MaxHp() const override { return 200; }
  [[nodiscard]] int Sp() const override { return 9; }
  [[nodiscard]] int MaxSp() const override { return 30; }
  [[nodiscard]] int HpColor() const override { return 4; }
  [[nodiscard]] int SpColor() const override { return 0; }
  [[nodiscard]] int SkillCount() const override { return static_cast<int>(skills.size()); }
  [[nodiscard]] int32_t SkillIdAt(int index) const override { return skills[static_cast<size_t>(index)]; }
  [[nodiscard]] bool CanUseSkill(int32_t id) const override { return id != 2; }
  [[nodiscard]] bool HasHalfSpCost() const override { return false; }
  std::vector<int32_t> skills{1, 2, 3};
};

TEST_F(CommonWindowsTest, SkillListHasAHeaderInTheMenuAndSubsetsInBattle) {
  DataBase().Skills.Clear();
  // After Clear the appended records get ids 1, 2 and 3, matching the hero's skill list; the
  // Find(3) below relies on this.
  for (const char* name : {"Fire", "Ice", "Bolt"}) DataBase().Skills.Append().Name = name;
  DataBase().Skills.Find(3)->Type = kSkillSubsetFirst + 1;  // the second subset command's
  TestHero hero;
  system_->Scene = kSceneMenu;
  TLcfSkillWindow window;
  window.SetupList(hero);
  EXPECT_EQ(window.TargetRect(), (TRect{0, 64, 320, 240}));
  EXPECT_EQ(window.ItemCount, 3);
  ASSERT_TRUE(window.HeaderWindow().IsSetUp());
  EXPECT_FALSE(window.SpWindow().IsSetUp());
  // Header: the condition at 132 in its colour, HP in the HP colour at 198.
  EXPECT_TRUE(HasColour(window.HeaderWindow().WindowSheet(), {132, 10, 168, 23}, 7));
  EXPECT_TRUE(HasColour(window.HeaderWindow().WindowSheet(), {198, 10, 222, 23}, 4));
  // The skill the hero cannot use is greyed.
  EXPECT_TRUE(HasColour(window.ContentsSheet(), window.ContentRect(1), 3));
  // The counterpart to the greyed row: skill 1 is usable, so its row must hold no colour 3.
  EXPECT_FALSE(HasColour(window.ContentsSheet(), window.ContentRect(0), 3));

  // In battle with the second skill-subset command only skill 3 is listed;
  // layout 0 adds the SP box.
  system_->Scene = kSceneBattle;
  DataBase().Battle.Layout = 0;
  DataBase().Battle.Commands.Clear();
  // The commands get ids 1 to 3 by position. Id 3 is the second skill subset, so it stands for the
  // type kSkillSubsetFirst + 1 that Bolt was given; the attack command in front does not count as
  // a subset.
  for (int32_t type : {kBattleCommandAttack, kBattleCommandSkillSubset, kBattleCommandSkillSubset}) {
    DataBase().Battle.Commands.Append().Type = type;
  }
  // The same window is set up again without a Release, so SetupList itself must drop the header
  // left from the menu and rebuild the list for the command.
  window.SetupList(hero, 3);
  EXPECT_EQ(window.ItemCount, 1);
  EXPECT_EQ(window.CurrentSkillId(), 3);
  EXPECT_FALSE(window.HeaderWindow().IsSetUp());
  ASSERT_TRUE(window.SpWindow().IsSetUp());
  EXPECT_EQ(window.SpWindow().TargetRect(), (TRect{260, 136, 320, 168}));
  EXPECT_FALSE(window.SpWindow().ContentsSheet().RectIsClear(window.SpWindow().ContentsSheet().BoundsRect()));
  // A plain skill command lists every skill.
  window.SetupList(hero, 1);
  // Command 1 is no skill subset, so nothing is filtered out and Bolt, which has a subset type, is
  // listed too.
  EXPECT_EQ(window.ItemCount, 3);
}

}  // namespace
}  // namespace zorv
