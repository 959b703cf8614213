// The monster group's and the party's battle animations: drawn over one
// target, over every battler of their side in the draw order, or once over
// the screen; and the players' frame advances reaching their graphics.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "battle/display/DisplayFixture.h"

namespace zorv::testing {
namespace {

// Starts animations on the monster group's or the party's player, draws the scene and looks for
// red, the colour of the test animation alone, to learn where its cells landed. The players hold
// the target and the frame, and the display turns them into pictures and sounds through one
// graphic for each side. A draw shows whatever is still playing, so each case stops both players
// before it starts its own animation.
constexpr int kCell = 24;  // the test animation's cell, drawn at a quarter

// Sets up two living monsters, a dead one and two heroes at known places, so that the expected
// centres can be worked out by hand.
class AnimationDrawTest : public BattleDisplayTest {
 protected:
  // The monsters stand at height 100 and their picture reaches 20 up and down, so top, middle and
  // bottom are 80, 100 and 120. For the heroes the distance is 24: the one at 170 has its top at
  // 146 and its bottom at 194.
  void SetUp() override {
    BattleDisplayTest::SetUp();
    AddSolidPicture("Monster/Tall.xyz", 20, 40, kGrey);  // half height 20
    AddMonster(0, 1, "Tall", 60, 100);
    AddMonster(1, 1, "Tall", 140, 100);
    AddMonster(2, 1, "Tall", 220, 100).HP = 0;  // dead and gone: not in the order
    AddHero(1, 260, 60);
    AddHero(2, 290, 170);
    AddAnimation(1, "Burst", kRed);
  }
};

TEST_F(AnimationDrawTest, OnOneTargetOnAllOrOverTheScreen) {
  struct TCase {
    const char* what;
    bool party;
    // An index from 0 within the side, -1 for the whole side or -2 for the screen.
    int target;
    uint8_t position;
    // 1 makes the animation screen-wide: it is drawn once around (160, 80), whatever the target
    // and position.
    uint8_t scope;
    // The expected centre of each cell drawn; empty when nothing should appear.
    std::vector<std::pair<int, int>> centres;
  };
  const std::vector<TCase> cases = {
      {"one monster, at its top", false, 1, kAnimationPositionTop, 0, {{140, 80}}},
      {"one monster, in its middle", false, 0, kAnimationPositionMiddle, 0, {{60, 100}}},
      {"one monster, at its bottom", false, 1, kAnimationPositionBottom, 0, {{140, 120}}},
      {"all monsters in the order, not the dead one", false, -1, kAnimationPositionBottom, 0, {{60, 120}, {140, 120}}},
      {"a screen-wide animation on a monster", false, 0, kAnimationPositionBottom, 1, {{160, 80}}},
      {"the group's player aimed at the screen", false, -2, kAnimationPositionTop, 0, {{160, 80}}},
      {"one hero by its party place, at its top", true, 1, kAnimationPositionTop, 0, {{290, 146}}},
      {"all heroes, at their bottom", true, -1, kAnimationPositionBottom, 0, {{260, 84}, {290, 194}}},
      {"a screen-wide animation on the party", true, -1, kAnimationPositionMiddle, 1, {{160, 80}}},
      {"a target beyond the group draws nothing", false, 7, kAnimationPositionMiddle, 0, {}},
      {"a target beyond the party draws nothing", true, 4, kAnimationPositionMiddle, 0, {}},
  };
  for (const TCase& c : cases) {
    TLcfAnimationItem& record = DataBase().Animations.Get(1);
    record.Position = c.position;
    record.Scope = c.scope;
    // Without stopping both, the animation of an earlier case on the other side would be drawn too
    // and add to the red count.
    monsters.GroupAnimation().Stop();
    heroes.PartyAnimation().Stop();
    if (c.party) {
      heroes.ShowPartyAnimation(1, false, c.target);
    } else {
      monsters.ShowGroupAnimation(1, false, c.target);
    }
    DrawScene();
    int red = 0;
    for (int y = 0; y < board.Height(); ++y) {
      for (int x = 0; x < board.Width(); ++x) red += PixelAt(board, x, y) == BoardColour(kRed) ? 1 : 0;
    }
    // Counting the whole board also catches cells in the wrong place. The cells do not overlap, so
    // two centres must give exactly 2 * 24 * 24 = 1152 red pixels.
    EXPECT_EQ(red, kCell * kCell * static_cast<int>(c.centres.size())) << c.what;
    for (const auto& [x, y] : c.centres) {
      // The cell's corners around its centre.
      EXPECT_EQ(PixelAt(board, x - kCell / 2, y - kCell / 2), BoardColour(kRed)) << c.what << " at " << x << ", " << y;
      // The far edge is exclusive, hence the -1: a cell around 140 covers the columns 128 to 151.
      EXPECT_EQ(PixelAt(board, x + kCell / 2 - 1, y + kCell / 2 - 1), BoardColour(kRed))
          << c.what << " at " << x << ", " << y;
    }
  }
}

// An empty box means that no red pixel was found, once for an animation id of 0 and once for a
// player stopped before the draw.
TEST_F(AnimationDrawTest, AStoppedOrSilentPlayerDrawsNothing) {
  monsters.ShowGroupAnimation(0, false, 0);  // a skill without an animation
  DrawScene();
  EXPECT_EQ(BoxOf(board, Is(kRed)), TRect{});
  monsters.ShowGroupAnimation(1, false, 0);
  monsters.GroupAnimation().Stop();
  DrawScene();
  EXPECT_EQ(BoxOf(board, Is(kRed)), TRect{});
}

// Sounds belong to frames and must be played once when their frame begins, and only through the
// graphic of the side whose player moved.
TEST_F(AnimationDrawTest, FrameAdvancesPlayTheFrameSoundsOfTheirOwnGraphic) {
  TLcfAnimationItem& record = DataBase().Animations.Get(1);
  record.Frames().SetCount(3);
  for (const int frame : {1, 2}) {
    TLcfAnimationTimingItem& timing = record.Timings.Append();
    // Frames count from 1 here, so the first sound is due as soon as the animation starts.
    timing.Frame = frame;
    timing.Sound.Name = "Boom" + std::to_string(frame);
  }
  std::vector<std::string> group_sounds, party_sounds;
  display.GroupGraphic().PlaySound = [&](const TLcfSound& sound) { group_sounds.push_back(sound.Name); };
  display.PartyGraphic().PlaySound = [&](const TLcfSound& sound) { party_sounds.push_back(sound.Name); };
  monsters.ShowGroupAnimation(1, true, 0);
  // A frame lasts two updates: the first update enters frame 1 and the third enters frame 2, so
  // four updates stop short of the third frame.
  for (int frame = 0; frame < 4; ++frame) monsters.Update();
  // New frame indexes on the first and third frames only.
  EXPECT_EQ(group_sounds, (std::vector<std::string>{"Boom1", "Boom2"}));
  EXPECT_TRUE(party_sounds.empty());
  EXPECT_EQ(display.GroupGraphic().Record(), &record);
  // The second argument of ShowGroupAnimation asked for mirroring, and it has to reach the
  // graphic.
  EXPECT_TRUE(display.GroupGraphic().Mirrored());
  EXPECT_EQ(display.PartyGraphic().Record(), nullptr);

  // A player that is neither the group's nor the party's is not the
  // display's.
  TLcfgAnimationPlayer stranger;
  stranger.Show(1, false, 0);
  EXPECT_FALSE(display.OwnsPlayer(stranger));
  EXPECT_TRUE(display.OwnsPlayer(monsters.GroupAnimation()));
  EXPECT_TRUE(display.OwnsPlayer(heroes.PartyAnimation()));
  display.AdvanceAnimation(stranger, 0);
  // Advancing a foreign player must be ignored, so the total stays at the two sounds played
  // before.
  EXPECT_EQ(group_sounds.size() + party_sounds.size(), 2U);

  display.Reset();
  EXPECT_EQ(display.GroupGraphic().Record(), nullptr);
  EXPECT_EQ(display.GroupGraphic().PictureName(), "");
}

// Only the draw is expected to throw, since the animation is started outside the check.
TEST_F(AnimationDrawTest, AnAnimationPictureThatIsMissingIsALoadingError) {
  DataBase().Animations.Get(1).PictureName = "Nowhere";
  heroes.ShowPartyAnimation(1, false, 0);
  EXPECT_ANY_THROW(DrawScene());
}

}  // namespace
}  // namespace zorv::testing
