// How a monster looks frame by frame: dying (blink and fade over the leave
// timer), vanishing (fading while it grows, above everyone), transparent,
// and its facing, flash, tone, shake and hovering; and the damage popups'
// hop over numbers' and texts' frames.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <numbers>
#include <string>
#include <vector>

#include "battle/display/DisplayFixture.h"

namespace zorv::testing {
namespace {

// Steps battlers through their timers and checks the result by reading pixels back from the board,
// along with the opacity left on the monster's sheet. Where time matters, a test arranges a
// battler, then lets monsters.Update count its timers down and draws, frame by frame; fixed looks
// are set by hand and only drawn. Grey is told by its channels, as the 6-bit green is about twice
// the 5-bit red and blue: the bench's grey is (25, 50, 25). Fading keeps that relation but for
// rounding, so a half-faded monster is still found.
bool Greyish(TRgb p) { return p.R > 0 && p.R == p.B && std::abs(p.G - 2 * p.R) <= 2; }

// The side is compared too, because a hero's ID may equal a monster's index.
bool InOrder(int index) {
  for (const TOrder& e : TLcfBattleDisplay::DrawOrder()) {
    if (!e.Hero && e.Index == index) return true;
  }
  return false;
}

class MonsterDrawTest : public BattleDisplayTest {
 protected:
  void SetUp() override {
    BattleDisplayTest::SetUp();
    AddSolidPicture("Monster/Block.xyz", 20, 20, kGrey);
    // Left half red, right half blue, for the facing.
    AddPicture("Monster/Halves.xyz", 20, 20, [](int x, int) { return x < 10 ? kRed : kBlue; });
  }
};

// Both timers lose one per update, and the update comes before the draw, so frame 1 already shows
// leave 35 and blink 19. The monster is seen in frames 6 to 10 (blink 14 to 10) and from 16 to 35
// (blink 4 and below); at frame 36 the leave timer is 0 and it drops out of the order.
TEST_F(MonsterDrawTest, ADyingMonsterBlinksAndFadesOverItsLeaveTimerThenIsGone) {
  TLcfgMonsterItem& monster = AddMonster(0, 1, "Block", 100, 100);
  monster.HP = 0;
  monster.LeaveTimer = 36;
  monster.BlinkTimer = 20;
  // Above any green level of the board (0 to 63), so the first visible frame passes the fading
  // check.
  int previous_level = 1000;
  for (int frame = 1; frame <= 37; ++frame) {
    monsters.Update();
    DrawScene();
    // Counted here from the frame number and not read from the monster, so a wrong countdown in
    // Update fails the test too.
    const int leave = std::max(0, 36 - frame), blink = std::max(0, 20 - frame);
    const bool listed = leave > 0;
    // Of every ten blink frames the upper five hide it.
    const bool shown = listed && blink % 10 < 5;
    EXPECT_EQ(InOrder(0), listed) << "frame " << frame;
    const TRgb centre = PixelAt(board, 100, 100);
    EXPECT_EQ(centre != kBlack, shown) << "frame " << frame;
    if (!shown) continue;
    EXPECT_EQ(monster.Sheet.Opacity, 7 * leave) << "frame " << frame;
    // Near the end the channels are too small to judge the hue: at leave 1 the opacity is 7 of
    // 255, which brings red from 25 to below 1, while Greyish needs it above 0.
    if (leave >= 10) {
      EXPECT_TRUE(Greyish(centre)) << "frame " << frame << ": " << centre;
    }
    EXPECT_LE(centre.G, previous_level) << "frame " << frame << ": fading";
    previous_level = centre.G;
  }
  EXPECT_LE(previous_level, 2) << "all but faded at the end";
  EXPECT_FALSE(InOrder(0));
}

// The size follows the timer: at frame 10 the timer is 10, so the width is 20 x (10 / 20 + 1) = 30
// and the opacity 12 x 10 = 120. The hero's key, 110 + 24 = 134, is higher than the monster's
// plain 110, so only the vanishing puts the monster on top.
TEST_F(MonsterDrawTest, AVanishingMonsterGrowsTowardTwiceItsSizeFadingAboveEveryone) {
  TLcfgMonsterItem& monster = AddMonster(0, 1, "Block", 100, 100);
  monster.Present = false;  // self-destructed: not alive, its HP kept
  monster.VanishTimer = 20;
  // A hero lower on the screen, whose square lies under the monster.
  AddHero(1, 100, 110);
  for (int frame = 1; frame <= 20; ++frame) {
    monsters.Update();
    DrawScene();
    const int vanish = 20 - frame;
    if (vanish == 0) {
      EXPECT_FALSE(InOrder(0)) << "gone after 20 frames";
      // Row 95 is above the hero's square, which starts at 102, so only the monster could colour
      // it.
      EXPECT_EQ(PixelAt(board, 100, 95), kBlack);
      continue;
    }
    const std::vector<TOrder> order = TLcfBattleDisplay::DrawOrder();
    // Must stop the test when it fails, since back() below needs a filled order.
    ASSERT_EQ(order.size(), 2U);
    EXPECT_FALSE(order.back().Hero) << "frame " << frame << ": drawn last";
    EXPECT_EQ(monster.Sheet.Opacity, 12 * vanish) << "frame " << frame;
    // Its top rows lie above the hero's square, so they show the width.
    const TRect box = BoxOf(board, Greyish);
    const int width = 20 + frame;  // 20 x ((20 - vanish) / 20 + 1)
    EXPECT_NEAR(box.Width(), width, 1) << "frame " << frame;
    // Left + Right is twice the centre, 2 x 100, as long as the picture grows evenly to both
    // sides.
    EXPECT_NEAR(box.Left + box.Right, 200, 1) << "frame " << frame << ": centred";
    EXPECT_NE(PixelAt(board, 100, 104), BoardColour(kGreen)) << "frame " << frame << ": over the hero";
  }
}

// The cap matters at the start of both timers: 7 x 36 = 252 and 12 x 20 = 240 would exceed 160.
// From leave 22 (154) and vanish 13 (156) downward the fading alone stays below it.
TEST_F(MonsterDrawTest, ATransparentMonsterNeverExceedsOpacity160) {
  TLcfgMonsterItem& monster = AddMonster(0, 1, "Block", 100, 100);
  DataBase().Monsters.Get(1).Transparent = true;
  DrawScene();
  EXPECT_EQ(monster.Sheet.Opacity, 160) << "at rest";
  for (const bool vanishing : {false, true}) {
    monster.HP = vanishing ? 100 : 0;
    monster.LeaveTimer = vanishing ? 0 : 36;
    monster.VanishTimer = vanishing ? 20 : 0;
    while (monster.LeaveTimer > 0 || monster.VanishTimer > 0) {
      // Drawn before the update, so that the full timer is checked and the loop ends before a
      // timer of 0 is drawn.
      DrawScene();
      EXPECT_LE(monster.Sheet.Opacity, 160)
          << (vanishing ? "vanish " : "leave ") << monster.LeaveTimer << "/" << monster.VanishTimer;
      EXPECT_GT(monster.Sheet.Opacity, 0);
      monsters.Update();
    }
  }
}

TEST_F(MonsterDrawTest, FacingFlashToneShakeAndHovering) {
  struct TCase {
    const char* what;
    std::function<void(TLcfgMonsterItem&)> arrange;
    TRect box;         // the drawn picture
    TRgb left, right;  // its colour 3 pixels inside the left and right edges, at mid height
  };
  const TRgb red = BoardColour(kRed), blue = BoardColour(kBlue);
  // The 20 x 20 picture is centred on (100, 100), which gives the box 90..110 at rest. The shakes
  // add up: 3 + 5 = 8 to the right and 2 up. Hovering swings 4 pixels over a turn of 256 counts,
  // so 64 is the lowest point, and 256 + 192 counts as 192, the highest.
  const std::vector<TCase> cases = {
      {"facing 0: the picture as it is", [](TLcfgMonsterItem&) {}, {90, 90, 110, 110}, red, blue},
      {"facing 1: the mirrored sheet", [](TLcfgMonsterItem& m) { m.Facing = 1; }, {90, 90, 110, 110}, blue, red},
      {"own shake and the screen's shake move it",
       [this](TLcfgMonsterItem& m) {
         m.ShakeOffset = 3;
         screen.ShakeX = 5;
         screen.ShakeY = -2;
       },
       {98, 88, 118, 108},
       red,
       blue},
      {"hovering, a quarter turn in: 4 pixels lower",
       [](TLcfgMonsterItem& m) {
         DataBase().Monsters.Get(1).Flying = true;
         m.FrameCounter = 64;
       },
       {90, 94, 110, 114},
       red,
       blue},
      {"hovering, three quarters in (counted past a turn): 4 higher",
       [](TLcfgMonsterItem& m) {
         DataBase().Monsters.Get(1).Flying = true;
         m.FrameCounter = 256 + 192;
       },
       {90, 86, 110, 106},
       red,
       blue},
      // The flash colour is on the 5-bit scale, so green ends at 62.
      {"a full flash: the flash colour only",
       [](TLcfgMonsterItem& m) { m.SetFlash(31, 31, 0, 31.6, 10); },
       {90, 90, 110, 110},
       {31, 62, 0},
       {31, 62, 0}},
      {"the screen tone without red",
       [this](TLcfgMonsterItem&) { screen.TintScreen(0, 100, 100, 100, 0); },
       {90, 90, 110, 110},
       {0, red.G, red.B},
       {0, blue.G, blue.B}},
  };
  for (const TCase& c : cases) {
    // Drops the shake and tone an earlier case left on the screen.
    screen.Clear();
    TLcfgMonsterItem& monster = AddMonster(0, 1, "Halves", 100, 100);
    // Flying belongs to the database record, which AddMonster reuses without clearing, so it would
    // carry over from the hovering cases.
    DataBase().Monsters.Get(1).Flying = false;
    c.arrange(monster);
    DrawScene();
    const TRect box = BoxOf(board, [](TRgb p) { return p != kBlack; });
    EXPECT_EQ(box, c.box) << c.what << ": (" << box.Left << ", " << box.Top << ", " << box.Right << ", " << box.Bottom
                          << ")";
    const int mid = (c.box.Top + c.box.Bottom) / 2;
    EXPECT_EQ(PixelAt(board, c.box.Left + 3, mid), c.left) << c.what;
    // Right is exclusive: for the box 90..110 the last column is 109, and 106 lies 3 inside it, as
    // 93 does on the left.
    EXPECT_EQ(PixelAt(board, c.box.Right - 4, mid), c.right) << c.what;
  }
}

// --- Popups -------------------------------------------------------------------

class PopupTest : public BattleDisplayTest {
 protected:
  // The monster is only 2 x 2 and grey, so it adds nothing to the yellow box by which the popup is
  // measured.
  void SetUp() override {
    BattleDisplayTest::SetUp();
    AddSolidPicture("Monster/Dot.xyz", 2, 2, kGrey);
  }
  // The popup sheet a solid yellow, as if text were drawn on all of it.
  static void FillPopup(TLcfgUnitItem& battler) {
    // The sheet has a palette of its own, so the bench's yellow is entered there under the same
    // index that the fill uses.
    const TAuroraRgb c = BenchColour(kYellow);
    battler.PopupSheet.SetPaletteEntry(kYellow, c.Red, c.Green, c.Blue);
    battler.PopupSheet.UpdateColorTable();
    battler.PopupSheet.FillRect(battler.PopupSheet.BoundsRect(), kYellow);
  }
  // The height of a popup of timer t over its place.
  static int Rise(int timer) { return static_cast<int>(std::nearbyint(std::sin(timer * std::numbers::pi / 128) * 8)); }
};

// A popup is seen while its timer is between 1 and 127, and the timer drops by 4 a frame. From 131
// the first frame gives 127 and the 32nd gives 3; from 223 it takes 24 frames to reach 127. The 70
// frames run past the text's last one, 55, so its disappearance is checked too.
TEST_F(PopupTest, ANumberHopsEightPixelsOver32FramesAndATextAfter24) {
  struct TCase {
    const char* what;
    int start;
    int first_frame;  // the first frame it is seen
  };
  for (const TCase& c : {TCase{"a number", 131, 1}, TCase{"a text", 223, 24}}) {
    TLcfgMonsterItem& monster = AddMonster(0, 1, "Dot", 100, 120);
    FillPopup(monster);
    monster.PopupTimer = c.start;
    int shown = 0, highest = 0;
    for (int frame = 1; frame <= 70; ++frame) {
      monsters.Update();
      DrawScene();
      const TRect box = BoxOf(board, Is(kYellow));
      const bool seen = box.Width() > 0;
      EXPECT_EQ(seen, frame >= c.first_frame && frame < c.first_frame + 32) << c.what << ", frame " << frame;
      if (!seen) continue;
      ++shown;
      // The popup is 48 x 16, its left edge 18 pixels left of the battler's X and its top at Y
      // less the rise.
      EXPECT_EQ(box, (TRect{82, 120 - Rise(monster.PopupTimer), 130, 136 - Rise(monster.PopupTimer)}))
          << c.what << ", frame " << frame;
      // Taken from the drawn box and not from Rise, so the peak of 8 is confirmed by the pixels.
      highest = std::max(highest, 120 - box.Top);
    }
    EXPECT_EQ(shown, 32) << c.what;
    EXPECT_EQ(highest, 8) << c.what;
  }
}

// The timer is set by hand and only drawn, to reach the limits exactly: 0 and 128 show nothing, 1
// and 127 do. The left edge is 250 + 4 - 18 = 236, and at timer 32 the rise is 8 x sin(45 degrees)
// = 5.66, rounded to 6.
TEST_F(PopupTest, AHerosPopupMovesWithTheShake) {
  TLcfgPlayerItem& hero = AddHero(1, 250, 150);
  FillPopup(hero);
  screen.ShakeX = 4;
  screen.ShakeY = 2;
  struct TCase {
    int timer;
    bool shown;
    int rise;
  };
  for (const TCase& c : {TCase{0, false, 0}, TCase{128, false, 0}, TCase{127, true, 0}, TCase{64, true, 8},
                         TCase{32, true, 6}, TCase{1, true, 0}}) {
    hero.PopupTimer = c.timer;
    DrawScene();
    const TRect box = BoxOf(board, Is(kYellow));
    if (!c.shown) {
      EXPECT_EQ(box, TRect{}) << "timer " << c.timer;
      continue;
    }
    EXPECT_EQ(box, (TRect{236, 152 - c.rise, 284, 168 - c.rise})) << "timer " << c.timer;
  }
}

}  // namespace
}  // namespace zorv::testing
