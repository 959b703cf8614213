// The battle windows: their places per layout and small windows, the status
// window's ready-hero cursor and go-back request, the monster list, the
// disabled escape rows and the message strip's line check.
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "battle/BattleCommandWindow.h"
#include "battle/BattleMessageWindow.h"
#include "battle/BattleMonsterWindow.h"
#include "battle/BattleStatusWindow.h"
#include "battle/PartyCommandWindow.h"
#include "battle/TestBattleContext.h"
#include "battle/windows/BattleWindowFixture.h"

namespace zorv::testing {
namespace {

// Opens the battle windows one at a time over the fixture's world and checks their places, rows,
// cursors, lists and text. Cases run from tables, and each case sets the layout before it makes a
// new window, so no cursor or request carries over. Keys go through Tap, which runs two frames and
// two updates. Text is not read back but recognised by colour index in a band of a sheet: 0 for
// normal text, 1 for the HP and SP words, 3 for disabled rows, 5 and 9 for poison and sleep.
struct StatusPlace {
  int layout;
  bool small;
  int x, y, width, height;
  // Row n starts at firstRow + n * rowStep: 8, 24, 40 and 56 with normal windows, 2, 17, 32 and 47
  // with small ones.
  int firstRow, rowStep;
};

TEST_F(BattleWindowTest, StatusWindowRowsFollowLayoutAndSmallWindows) {
  // In each case x + width is 320 and y + height is 240, so the window stays in the lower right
  // corner. Small windows lower the top edge by 12 and leave the width alone.
  const StatusPlace cases[] = {
      {0, false, 104, 160, 216, 80, 8, 16}, {0, true, 104, 172, 216, 68, 2, 15},
      {1, false, 76, 160, 244, 80, 8, 16},  {1, true, 76, 172, 244, 68, 2, 15},
      {2, false, 76, 160, 244, 80, 8, 16},  {2, true, 76, 172, 244, 68, 2, 15},
  };
  for (const StatusPlace& c : cases) {
    SCOPED_TRACE("layout " + std::to_string(c.layout) + (c.small ? " small" : ""));
    SetLayout(c.layout, c.small);
    TLcfBattleStatusWindow window;
    window.Open();
    EXPECT_EQ(window.X(), c.x);
    EXPECT_EQ(window.Y(), c.y);
    EXPECT_EQ(window.Width(), c.width);
    EXPECT_EQ(window.Height(), c.height);
    // One row for each of the four party members.
    EXPECT_EQ(window.ItemCount, 4);
    EXPECT_EQ(window.RowY(0), c.firstRow);
    EXPECT_EQ(window.RowY(1), c.firstRow + c.rowStep);
    // The cursor box of a row is where its text is.
    EXPECT_EQ(window.ItemRect(1).Top, c.firstRow + c.rowStep);
    EXPECT_FALSE(window.Active());
  }
}

// A given X replaces the layout's 76 but not the width. The window then ends at 244, where layout
// 1 places the hero's command window.
TEST_F(BattleWindowTest, StatusWindowOpensAtAGivenX) {
  SetLayout(1, false);
  TLcfBattleStatusWindow window;
  window.Open(0);
  EXPECT_EQ(window.X(), 0);
  EXPECT_EQ(window.Width(), 244);
}

TEST_F(BattleWindowTest, StatusRowsShowTheMembersFigures) {
  SetLayout(1, false);
  TLcfBattleStatusWindow window;
  window.Open();
  // Brianna (row 1) is poisoned: her condition in its colour 5; the other
  // rows show no colour 5.
  TAuroraSheet& contents = window.ContentsSheet();
  // With normal windows the band runs from 24 to 40, exactly row 1, so a neighbour's text can't
  // satisfy the check.
  EXPECT_TRUE(BandHasColour(contents, window.RowY(1), window.RowY(2), 5));
  EXPECT_FALSE(BandHasColour(contents, window.RowY(0), window.RowY(1), 5));
  // The HP and SP words in colour 1 on every row.
  for (int row = 0; row < 4; ++row) EXPECT_TRUE(BandHasColour(contents, window.RowY(row), window.RowY(row) + 16, 1));

  // A change of HP shows within the next 8 frames without a refresh asked.
  const std::vector<uint8_t> before(contents.Row(window.RowY(3)), contents.Row(window.RowY(3)) + 16 * contents.Width());
  // The hero is changed directly and the window is not told, so only its own periodic redraw can
  // bring the new figure up.
  heroes.Get(4).HP = 1;
  // A full period of updates contains a redraw wherever the window's frame count stands at the
  // start.
  for (int frame = 0; frame < TLcfBattleStatusWindow::kRedrawFrames; ++frame) {
    NextFrame();
    window.Update();
  }
  // Copies the row's 16 pixel lines, from 56 to 72, as one run of bytes. This relies on the
  // sheet's lines lying directly after each other, with one byte for each pixel.
  const std::vector<uint8_t> after(contents.Row(window.RowY(3)), contents.Row(window.RowY(3)) + 16 * contents.Width());
  EXPECT_NE(before, after);
}

struct CursorCase {
  const char* name;
  std::vector<int> fullMembers;  // party indexes whose gauge is full
  int start;
  platform::Key key;
  int expected;
};

// Covers both directions, skipping, wrapping and the lack of any target. With members 1 and 3 full
// and the cursor on 3, Up passes member 2 and stops on 1. With 0 and 2 full and the cursor on 2,
// Down passes 3 and wraps to 0.
TEST_F(BattleWindowTest, StatusCursorMovesOnlyBetweenFullGauges) {
  const CursorCase cases[] = {
      {"down skips to the next full gauge", {0, 2}, 0, platform::Key::Down, 2},
      {"down wraps around", {0, 2}, 2, platform::Key::Down, 0},
      {"up skips back", {1, 3}, 3, platform::Key::Up, 1},
      {"up wraps around", {1, 3}, 1, platform::Key::Up, 3},
      {"the only full gauge keeps the cursor", {2}, 2, platform::Key::Down, 2},
      {"from a hero not ready to the one that is", {3}, 0, platform::Key::Up, 3},
      {"none full: the cursor stays", {}, 1, platform::Key::Down, 1},
      {"none full, up: the cursor stays", {}, 1, platform::Key::Up, 1},
  };
  SetLayout(1, false);
  for (const CursorCase& c : cases) {
    SCOPED_TRACE(c.name);
    // One below the maximum must still count as not ready. Setting all four also removes the full
    // gauges of the case before.
    for (int i = 0; i < 4; ++i) party.MemberAt(i)->Gauge = kGaugeMax - 1;
    for (int i : c.fullMembers) party.MemberAt(i)->Gauge = kGaugeMax;
    TLcfBattleStatusWindow window;
    window.Open();
    // SetCursor may place the cursor on a hero who is not ready; only moves by key look for a full
    // gauge. Two cases depend on this.
    window.SetCursor(c.start);
    window.SetInputEnabled(true);
    Tap(c.key, window);
    EXPECT_EQ(window.Cursor(), c.expected);
    // The selected hero follows the cursor whatever the gauge, so with no gauge full it is still
    // the member under the cursor.
    EXPECT_EQ(window.SelectedHero(), party.MemberAt(c.expected));
  }
}

TEST_F(BattleWindowTest, StatusCursorInSmallWindowsReachesTheLastHeroWithoutScrolling) {
  SetLayout(1, true);
  // Only the first and last heroes are ready, so one press must jump from row 0 to row 3, the
  // longest move in the list.
  for (int i = 0; i < 4; ++i) party.MemberAt(i)->Gauge = i == 0 || i == 3 ? kGaugeMax : 0;
  TLcfBattleStatusWindow window;
  window.Open();
  EXPECT_EQ(window.VisibleRows(), 4) << "rows at 2, 17, 32 and 47 fit in 68 pixels";
  window.SetInputEnabled(true);
  Tap(platform::Key::Down, window);
  EXPECT_EQ(window.Cursor(), 3);
  // The top row must stay 0 after the jump down and after the wrap back, since all four rows are
  // already in view.
  EXPECT_EQ(window.TopRow(), 0);
  Tap(platform::Key::Down, window);
  EXPECT_EQ(window.Cursor(), 0);
  EXPECT_EQ(window.TopRow(), 0);
}

TEST_F(BattleWindowTest, TargetWindowCursorReachesEveryMember) {
  SetLayout(0, false);
  for (int i = 0; i < 4; ++i) party.MemberAt(i)->Gauge = 0;
  TLcfBattleStatusWindow window;
  // Lets the cursor stop on members whose gauge is not full. With all gauges at 0, the default
  // rule would keep it on row 0, as the cases with no full gauge above show.
  window.ReadyHeroesOnly = false;
  window.Open();
  window.SetInputEnabled(true);
  Tap(platform::Key::Down, window);
  EXPECT_EQ(window.Cursor(), 1);
  // The first Up goes from 1 back to 0, and the second leaves the top and lands on the last
  // member, 3.
  Tap(platform::Key::Up, window);
  Tap(platform::Key::Up, window);
  EXPECT_EQ(window.Cursor(), 3) << "wraps";
}

// A request needs layout 1 or 2 and GoBackAllowed. The third case shows that the window need not
// be active: it still records the key before a hero is being chosen.
TEST_F(BattleWindowTest, CancelAsksToGoBackOnlyInTheWideLayoutsWhileAllowed) {
  struct Case {
    int layout;
    bool allowed;
    bool active;
    bool expected;
  } cases[] = {
      {1, true, true, true},   {2, true, true, true},    {1, true, false, true},
      {0, true, true, false},  {1, false, true, false},  {2, false, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("layout " + std::to_string(c.layout) + (c.allowed ? " allowed" : "") + (c.active ? " active" : ""));
    SetLayout(c.layout, false);
    TLcfBattleStatusWindow window;
    window.Open();
    window.GoBackAllowed = c.allowed;
    if (c.active) window.SetInputEnabled(true);
    // A frame without the key comes first, so a request that was there from the start would be
    // noticed.
    NextFrame();
    window.Update();
    EXPECT_FALSE(window.GoBackRequested()) << "not without the key";
    Tap(platform::Key::Escape, window);
    EXPECT_EQ(window.GoBackRequested(), c.expected);
    // The request stays until the scene clears it.
    window.GoBackAllowed = false;
    // Permission has just been withdrawn, so this update shows that GoBackAllowed controls new
    // requests and doesn't take back one already made.
    NextFrame();
    window.Update();
    EXPECT_EQ(window.GoBackRequested(), c.expected);
    window.ClearGoBackRequest();
    EXPECT_FALSE(window.GoBackRequested());
  }
}

// The group keeps four places throughout, while the list holds only those to choose from. Group
// places 1 and 2 drop out at first, so list rows 0 and 1 stand for group places 0 and 3.
TEST_F(BattleWindowTest, MonsterWindowListsPresentLivingMonsters) {
  SetLayout(0, false);
  monsters.Items(1)->Present = false;  // hidden
  monsters.Items(2)->HP = 0;           // dead
  monsters.Items(3)->AddCondition(kPoisonCondition);
  monsters.Items(3)->AddCondition(kSleepCondition);
  TLcfBattleMonsterWindow window;
  window.Open();
  ASSERT_EQ(window.MonsterCount(), 2);
  EXPECT_EQ(window.ItemCount, 2);
  EXPECT_EQ(window.GroupIndexAt(0), 0);
  EXPECT_EQ(window.GroupIndexAt(1), 3);
  EXPECT_EQ(window.MonsterAt(1), monsters.Items(3));
  // Rows past either end are answered with -1 or a null pointer instead of an error.
  EXPECT_EQ(window.GroupIndexAt(2), -1);
  EXPECT_EQ(window.MonsterAt(-1), nullptr);
  // The listed monster's top conditions by priority.
  EXPECT_EQ(monsters.Items(3)->TopConditions[0], kSleepCondition);
  // Poison was added first but comes second, because priority 40 is below sleep's 45.
  EXPECT_EQ(monsters.Items(3)->TopConditions[1], kPoisonCondition);

  // Without input the list follows the group each frame.
  monsters.Items(1)->Present = true;
  // The monster that appears returns to its place in group order, so the list becomes 0, 1, 3 and
  // not 0, 3, 1.
  window.RefreshList();
  EXPECT_EQ(window.MonsterCount(), 3);
  EXPECT_EQ(window.GroupIndexAt(1), 1);

  // While the player chooses, it stays.
  window.SetCursor(2);
  window.SetInputEnabled(true);
  // The first monster dies while the player is choosing. If the list shrank now, row 2 would no
  // longer exist under the cursor; it keeps three rows and still selects group place 3.
  monsters.Items(0)->HP = 0;
  window.RefreshList();
  EXPECT_EQ(window.MonsterCount(), 3);
  EXPECT_EQ(window.SelectedGroupIndex(), 3);
  // With input off the refresh takes effect: the list becomes 1, 3 and the cursor moves from 2 to
  // 1, the last row, which is still the same monster.
  window.SetInputEnabled(false);
  window.RefreshList();
  EXPECT_EQ(window.MonsterCount(), 2);
  EXPECT_EQ(window.Cursor(), 1) << "kept within the shorter list";
}

TEST_F(BattleWindowTest, MonsterWindowWithNoMonsterLeft) {
  SetLayout(0, false);
  // The monsters stay in the group; zero HP alone keeps them out of the list.
  for (int i = 0; i < monsters.Count(); ++i) monsters.Items(i)->HP = 0;
  TLcfBattleMonsterWindow window;
  window.Open();
  EXPECT_EQ(window.MonsterCount(), 0);
  EXPECT_EQ(window.SelectedMonster(), nullptr);
  EXPECT_FALSE(window.ConditionStripShown());
  // With nothing selected, the call must return without setting up the strip's window.
  window.DrawConditionStrip();
  EXPECT_FALSE(window.ConditionStrip().IsSetUp());
  // Nothing is compared here: the step passes if drawing an empty list raises no error.
  window.Draw();
}

// Layout 0 puts the list at the left edge, ending at 104 where the status window begins. The cases
// of layouts 1 and 2 expect Y 256, below the line at 240 where the other windows end, and the same
// place with or without small windows.
TEST_F(BattleWindowTest, MonsterWindowPlaces) {
  struct Case {
    int layout;
    bool small;
    TRect place;
  } cases[] = {
      {0, false, {0, 160, 104, 240}}, {0, true, {0, 172, 104, 240}},
      {1, false, {0, 256, 32, 336}},  {2, true, {0, 256, 32, 336}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("layout " + std::to_string(c.layout) + (c.small ? " small" : ""));
    SetLayout(c.layout, c.small);
    TLcfBattleMonsterWindow window;
    window.Open();
    EXPECT_EQ((TRect{window.X(), window.Y(), window.X() + window.Width(), window.Y() + window.Height()}), c.place);
  }
}

TEST_F(BattleWindowTest, ConditionStripShowsTheChosenMonstersConditions) {
  SetLayout(1, false);
  monsters.Items(1)->AddCondition(kPoisonCondition);
  TLcfBattleMonsterWindow window;
  window.Open();
  // The cursor starts on the first monster, which has no condition, so the strip must stay hidden
  // until the cursor moves to row 1.
  window.SetInputEnabled(true);
  EXPECT_FALSE(window.ConditionStripShown()) << "the first monster has none";
  window.SetCursor(1);
  ASSERT_TRUE(window.ConditionStripShown());
  window.DrawConditionStrip();
  TLcfWindow& strip = window.ConditionStrip();
  ASSERT_TRUE(strip.IsSetUp());
  EXPECT_EQ(strip.Width(), 320);
  EXPECT_EQ(strip.Height(), 32);
  // The strip is 32 high, and its text is looked for in the 16 pixel lines from 8 to 24.
  EXPECT_TRUE(BandHasColour(strip.WindowSheet(), 8, 24, 5));
  // Another condition added later shows too.
  monsters.Items(1)->AddCondition(kSleepCondition);
  // A refresh leaves the list alone while input is on, so input goes off first. The cursor stays
  // on row 1, and the strip still belongs to the same monster.
  window.SetInputEnabled(false);
  window.RefreshList();
  window.DrawConditionStrip();
  EXPECT_TRUE(BandHasColour(strip.WindowSheet(), 8, 24, 9));
}

struct EscapeRowCase {
  const char* name;
  bool escapeAllowed;
  // How the battle began, such as a back attack or a pincer, not a status condition of a battler.
  int condition;
  bool disabled;
};

// Escape needs both the battle's permission and a battle condition other than a pincer. The row
// stays in the list when disabled and only changes its text from colour 0 to colour 3.
TEST_F(BattleWindowTest, HeroEscapeCommandIsDisabledWithoutEscape) {
  const EscapeRowCase cases[] = {
      {"escape allowed", true, kBattleNormal, false},
      {"back attack still allows it", true, kBattleBackAttack, false},
      {"no escape in this battle", false, kBattleNormal, true},
      {"pincer", true, kBattlePincer, true},
  };
  SetLayout(0, false);
  TLcfgPlayerItem& hero = heroes.Get(1);
  for (const EscapeRowCase& c : cases) {
    SCOPED_TRACE(c.name);
    TTestBattleContext battle;
    battle.Escape = c.escapeAllowed;
    battle.BattleCondition = c.condition;
    TLcfCommandWindow2 window;
    window.Open(hero, battle);
    ASSERT_EQ(window.CommandCount(), 5);
    EXPECT_EQ(window.ItemCount, 6) << "the commands and the row change";
    EXPECT_EQ(window.EscapeEnabled(), !c.disabled);
    // The escape command is row 4, below the four visible rows.
    window.SetCursor(4);
    TAuroraSheet& contents = window.ContentsSheet();
    // The rectangle is asked for after the cursor has moved, because reaching row 4 takes the list
    // past its first four rows.
    const TRect row = window.ContentRect(4);
    EXPECT_EQ(BandHasColour(contents, row.Top, row.Bottom, 3), c.disabled);
    EXPECT_EQ(BandHasColour(contents, row.Top, row.Bottom, 0), !c.disabled);
    // The attack row is never disabled.
    const TRect first = window.ContentRect(1);
    EXPECT_FALSE(BandHasColour(contents, first.Top, first.Bottom, 3));
  }
}

// With two commands the rows are attack, defend and the row change, so the list's length follows
// the hero and not the five commands in the settings.
TEST_F(BattleWindowTest, HeroCommandRows) {
  SetLayout(1, false);
  TLcfgPlayerItem& hero = heroes.Get(2);
  hero.ClearBattleCommands();
  hero.AddBattleCommand(kAttackCommand);
  hero.AddBattleCommand(kDefendCommand);
  TTestBattleContext battle;
  TLcfCommandWindow2 window;
  window.Open(hero, battle);
  EXPECT_EQ(window.Hero(), &hero);
  EXPECT_EQ(window.CommandIdAt(0), kAttackCommand);
  EXPECT_EQ(window.CommandIdAt(1), kDefendCommand);
  // The row change is not a battle command and has ID 0. IsRowChangeRow tells it apart, and the
  // same 0 comes back from CurrentCommandId when the cursor is there.
  EXPECT_EQ(window.CommandIdAt(2), 0);
  EXPECT_TRUE(window.IsRowChangeRow(2));
  EXPECT_FALSE(window.IsRowChangeRow(1));
  EXPECT_EQ(window.ItemCount, 3);
  EXPECT_FALSE(window.Active()) << "a preview until the hero is commanded";
  window.SetInputEnabled(true);
  Tap(platform::Key::Down, window);
  Tap(platform::Key::Down, window);
  EXPECT_EQ(window.CurrentCommandId(), 0);
  Tap(platform::Key::Down, window);
  EXPECT_EQ(window.CurrentCommandId(), kAttackCommand) << "a short list wraps";
}

// The window is 76 wide throughout, and 80 or 68 high. Layout 0 puts its right edge at 104,
// against the status window; layout 1 starts it at 244, beside a status window moved to the left
// edge; layout 2 ends it at 160 in both sizes.
TEST_F(BattleWindowTest, HeroCommandWindowPlaces) {
  struct Case {
    int layout;
    bool small;
    TRect place;
  } cases[] = {
      {0, false, {28, 160, 104, 240}}, {0, true, {28, 172, 104, 240}}, {1, false, {244, 160, 320, 240}},
      {1, true, {244, 172, 320, 240}}, {2, false, {0, 80, 76, 160}},   {2, true, {0, 92, 76, 160}},
  };
  TTestBattleContext battle;
  for (const Case& c : cases) {
    SCOPED_TRACE("layout " + std::to_string(c.layout) + (c.small ? " small" : ""));
    SetLayout(c.layout, c.small);
    TLcfCommandWindow2 window;
    window.Open(heroes.Get(1), battle);
    EXPECT_EQ((TRect{window.X(), window.Y(), window.X() + window.Width(), window.Y() + window.Height()}), c.place);
  }
}

// The hero's list stores IDs, so the row and its ID 5 remain after the record is deleted. Only the
// name is gone, and the row must come out blank instead of failing.
TEST_F(BattleWindowTest, HeroCommandMissingFromTheSettingsShowsNoName) {
  SetLayout(0, false);
  TLcfgPlayerItem& hero = heroes.Get(1);
  hero.ClearBattleCommands();
  hero.AddBattleCommand(kEscapeCommand);
  // The last command, so that no other command's ID moves.
  DataBase().Battle.Commands.Delete(kEscapeCommand);
  TTestBattleContext battle;
  TLcfCommandWindow2 window;
  window.Open(hero, battle);
  EXPECT_EQ(window.CommandIdAt(0), kEscapeCommand);
  const TRect row = window.ContentRect(0);
  EXPECT_FALSE(BandHasColour(window.ContentsSheet(), row.Top, row.Bottom, 0));
}

TEST_F(BattleWindowTest, PartyEscapeRowDisabledWhenNotPossible) {
  for (bool small : {false, true}) {
    SCOPED_TRACE(small ? "small" : "normal");
    SetLayout(2, small);
    TLcfPartyCommandWindow window;
    // The argument says whether escape is possible. Unlike the hero command window, this one takes
    // input as soon as it opens.
    window.Open(false);
    EXPECT_EQ(window.Y(), small ? 172 : 160);
    EXPECT_EQ(window.Height(), small ? 68 : 80);
    // Escape is the third row: 8 + 2 * 16 = 40 with normal windows and 2 + 2 * 15 = 32 with small
    // ones.
    EXPECT_EQ(window.ItemRect(TLcfPartyCommandWindow::kEscape).Top, small ? 32 : 40);
    EXPECT_TRUE(window.InputEnabled());
    EXPECT_EQ(window.Cursor(), TLcfPartyCommandWindow::kFight);
    TAuroraSheet& contents = window.ContentsSheet();
    const TRect escape = window.ContentRect(TLcfPartyCommandWindow::kEscape);
    const TRect fight = window.ContentRect(TLcfPartyCommandWindow::kFight);
    EXPECT_TRUE(BandHasColour(contents, escape.Top, escape.Bottom, 3));
    EXPECT_FALSE(BandHasColour(contents, fight.Top, fight.Bottom, 3));
    // The change must repaint the row at once: the same sheet and rectangle are read again without
    // another Open or Draw.
    window.SetEscapePossible(true);
    EXPECT_FALSE(BandHasColour(contents, escape.Top, escape.Bottom, 3));
    EXPECT_TRUE(BandHasColour(contents, escape.Top, escape.Bottom, 0));
  }
}

TEST_F(BattleWindowTest, MessageWindowChecksItsLineIndex) {
  TLcfBattleMessageWindow window;
  window.Open();
  EXPECT_EQ(window.Width(), 320);
  EXPECT_EQ(window.Height(), 32);
  for (int line = 0; line < TLcfBattleMessageWindow::kLineCount; ++line) {
    window.SetLine(line, "line " + std::to_string(line));
    EXPECT_EQ(window.Line(line), "line " + std::to_string(line));
  }
  // One index just below the range, one just above it and one far beyond it.
  for (int bad : {-1, 4, 1388}) {
    SCOPED_TRACE(bad);
    try {
      window.SetLine(bad, "x");
      ADD_FAILURE() << "no error";
    } catch (const std::out_of_range& error) {
      // The whole text is compared, so a change to the error's wording must be made here as well.
      EXPECT_EQ(std::string(error.what()), "LS_Battle: battle message line " + std::to_string(bad) + " is not 0-3");
    }
    EXPECT_THROW(static_cast<void>(window.Line(bad)), std::out_of_range);
  }
  window.ShowText("A slime appears!");
  EXPECT_EQ(window.Line(0), "A slime appears!");
  for (int line = 1; line < TLcfBattleMessageWindow::kLineCount; ++line) EXPECT_EQ(window.Line(line), "");
  // ShowText paints the window's sheet straight away, and ClearLines below wipes it the same way;
  // no Draw is called between them.
  EXPECT_TRUE(BandHasColour(window.WindowSheet(), 8, 24, 0));
  window.ClearLines();
  EXPECT_FALSE(BandHasColour(window.WindowSheet(), 8, 24, 0));
}

}  // namespace
}  // namespace zorv::testing
