// How long the commands that wait hold the script, the screen's tone, flash,
// shake and weather as they change over the frames, the camera pan, forced
// routes with the movement wait, and the wait for the decision key.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "data/DataBaseObj.h"
#include "data/LD_Animation.h"
#include "data/LD_EventCodes.h"
#include "script/world/WorldFixture.h"

namespace zorv::testing {
namespace {

// Measures effects by advancing a small map frame by frame and reading the screen, player and
// event state in between. Durations in the commands are tenths of a second, and a tenth is 6
// frames. Run takes a frame limit and returns whether the script finished within it, so a limit of
// 1 also shows that a command did not wait.
class WaitsAndEffectsTest : public WorldTest {
 protected:
  void SetUp() override {
    WorldTest::SetUp();
    NewMap(20, 15);
    AddEvent(1, 3, 2);
    // The map is entered here, so the tests begin on the field with the player at (8, 8), well
    // away from event 1.
    EnterMap(1, 8, 8);
  }
};

TEST_F(WaitsAndEffectsTest, WaitingCommandsHoldTheScriptForTheirDuration) {
  // The entry has to exist before its frame count can be read for the expected duration.
  DataBase().Animations.GetOrCreate(1);
  const int animationFrames = DataBase().Animations.Get(1).FrameCount();
  // With no frames the waiting case would expect 2 * 0 + 1 = 1, the same as the case that does not
  // wait.
  ASSERT_GT(animationFrames, 0);
  // The pan covers 2 tiles of 256 units, and the division rounds up because a last partial step
  // still takes a frame. At a speed of 100, for example, (512 + 99) / 100 gives 6 frames, not 5.
  const int panFrames = (2 * 256 + TLcfgParty::PanSpeed(4) - 1) / TLcfgParty::PanSpeed(4);
  struct Case {
    std::string name;
    TLcfEventScriptLine line;
    int frames;  // until the line after it runs, counting the frame of the command
  };
  // A waiting command costs its duration plus the frame it runs in: 5 tenths are 30 frames, so 31;
  // 3 tenths are 18, so 19; 2 tenths are 12, so 13. A wait of no length still holds one frame,
  // giving 2. A command that does not wait lets the next line run in the same frame, giving 1.
  const std::vector<Case> cases = {
      {"a wait of 0 is one frame", Do(kWait, {0}), 2},
      {"a wait without arguments is one frame", Do(kWait), 2},
      {"half a second", Do(kWait, {5}), 31},
      {"tint without waiting", Do(kTintScreen, {50, 50, 50, 100, 5, 0}), 1},
      {"tint, waiting", Do(kTintScreen, {50, 50, 50, 100, 5, 1}), 31},
      {"a tint at once still waits a frame", Do(kTintScreen, {50, 50, 50, 100, 0, 1}), 2},
      {"flash, waiting", Do(kFlashScreen, {31, 31, 31, 20, 5, 1, 0}), 31},
      {"flash of older data without a mode, waiting", Do(kFlashScreen, {31, 31, 31, 20, 5, 1}), 31},
      {"a repeating flash never waits", Do(kFlashScreen, {31, 31, 31, 20, 5, 1, 1}), 1},
      {"stopping the flash does not wait", Do(kFlashScreen, {0, 0, 0, 0, 5, 1, 2}), 1},
      {"shake, waiting", Do(kShakeScreen, {3, 3, 5, 1}), 31},
      {"a repeating shake never waits", Do(kShakeScreen, {3, 3, 5, 1, 1}), 1},
      {"move picture, waiting", Do(kMovePicture, {1, 0, 0, 0, 0, 100, 0, 0, 100, 100, 100, 100, 0, 0, 2, 1}), 13},
      {"move picture without waiting", Do(kMovePicture, {1, 0, 0, 0, 0, 100, 0, 0, 100, 100, 100, 100, 0, 0, 2, 0}), 1},
      {"flash the player, waiting", Do(kFlashCharacter, {10001, 31, 0, 0, 20, 3, 1}), 19},
      {"a map animation, waiting for twice its frames", Do(kMapAnimation, {1, 10001, 1, 0}), 2 * animationFrames + 1},
      {"a map animation without waiting", Do(kMapAnimation, {1, 10001, 0, 1}), 1},
      {"a camera pan, waiting until it arrives", Do(kPanScreen, {2, 1, 2, 4, 1}), panFrames + 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(FramesUntilTraced({c.line}), c.frames);
    // Repeating effects and a moved camera would otherwise carry over into the next case, since
    // all cases share one screen and one player.
    screen_.Clear();
    player_->CentreCamera();
  }
  EXPECT_EQ(player_->CameraX, player_->CameraTargetX);
}

TEST_F(WaitsAndEffectsTest, TheToneChangesStepByStepToItsTarget) {
  // The arguments are red, green, blue, saturation, tenths of a second and the wait flag; 5 tenths
  // become the 30 frames checked next.
  ASSERT_TRUE(Run({Do(kTintScreen, {50, 130, 100, 20, 5, 0})}, 1));
  EXPECT_EQ(screen_.ToneFrames, 30);
  EXPECT_EQ(screen_.ToneRed(), 100) << "the screen updated before the command ran";
  WorldFrames(15);
  // After 15 of 30 frames each part is halfway from 100 to its target: red to 50 gives 75, green
  // to 130 gives 115, saturation to 20 gives 60. Blue has 100 as its target and stays there.
  EXPECT_EQ(screen_.ToneRed(), 75);
  EXPECT_EQ(screen_.ToneGreen(), 115);
  EXPECT_EQ(screen_.ToneBlue(), 100);
  EXPECT_EQ(screen_.ToneSaturation(), 60);
  WorldFrames(15);
  EXPECT_EQ(screen_.ToneRed(), 50);
  EXPECT_EQ(screen_.ToneSaturation(), 20);
  EXPECT_EQ(screen_.ToneFrames, 0);
}

TEST_F(WaitsAndEffectsTest, FlashShakeAndWeatherThroughTheScreen) {
  // Six arguments carry no mode, which means a single flash. One tenth of a second is 6 frames.
  ASSERT_TRUE(Run({Do(kFlashScreen, {31, 10, 0, 30, 1, 0})}, 1));
  EXPECT_EQ(screen_.FlashRed, 31);
  EXPECT_EQ(screen_.FlashGreen, 10);
  EXPECT_EQ(screen_.FlashStrength(), 30);
  EXPECT_EQ(screen_.FlashFrames, 6);
  EXPECT_EQ(screen_.FlashMode, kFlashOnce);
  WorldFrames(3);
  EXPECT_EQ(screen_.FlashStrength(), 15) << "half way";
  WorldFrames(3);
  EXPECT_EQ(screen_.FlashStrength(), 0);

  // The seventh argument is the mode, and 1 repeats the flash.
  ASSERT_TRUE(Run({Do(kFlashScreen, {0, 0, 31, 20, 1, 1, 1})}, 1));
  EXPECT_EQ(screen_.FlashMode, kFlashRepeat);
  // Six frames are one full round. A single flash would now be at 0, while the repeating one is
  // back at its full 20.
  WorldFrames(6);
  EXPECT_EQ(screen_.FlashStrength(), 20) << "started again";
  ASSERT_TRUE(Run({Do(kFlashScreen, {0, 0, 0, 0, 0, 0, 2})}, 1));
  EXPECT_EQ(screen_.FlashMode, kFlashStopped);
  WorldFrames(8);
  EXPECT_EQ(screen_.FlashStrength(), 0);

  ASSERT_TRUE(Run({Do(kShakeScreen, {5, 6, 1, 0})}, 1));
  EXPECT_EQ(screen_.ShakeStrength, 5);
  EXPECT_EQ(screen_.ShakeSpeed, 6);
  EXPECT_EQ(screen_.ShakeFrames, 6);
  EXPECT_EQ(screen_.ShakeMode, kShakeOnce);
  // The shake lasts 6 frames, so one more is run before the counter and the offset are both
  // expected at rest.
  WorldFrames(7);
  EXPECT_EQ(screen_.ShakeFrames, 0);
  EXPECT_EQ(screen_.ShakeX, 0);

  // Mode 1 replaces the given duration: the counter takes the constant for repeating shakes
  // instead of the 6 frames that one tenth would give.
  ASSERT_TRUE(Run({Do(kShakeScreen, {5, 6, 1, 0, 1})}, 1));
  EXPECT_EQ(screen_.ShakeMode, kShakeRepeat);
  EXPECT_EQ(screen_.ShakeFrames, kShakeRepeatFrames);
  // Displaced frames are counted rather than one frame checked, because a swing can pass through
  // 0.
  int moved = 0;
  for (int frame = 0; frame < 10; ++frame) {
    WorldFrame();
    if (screen_.ShakeX != 0) ++moved;
  }
  EXPECT_GT(moved, 0) << "shaking";
  EXPECT_GT(screen_.ShakeFrames, 60000) << "still going";
  ASSERT_TRUE(Run({Do(kShakeScreen, {0, 0, 0, 0, 2})}, 1));
  WorldFrames(2);
  EXPECT_EQ(screen_.ShakeFrames, 0);
  EXPECT_EQ(screen_.ShakeX, 0);
  // With a known mode the duration of 1 would have set the counter to 6, so a 0 shows that the
  // command was skipped as a whole.
  ASSERT_TRUE(Run({Do(kShakeScreen, {5, 6, 1, 0, 7})}, 1));
  EXPECT_EQ(screen_.ShakeFrames, 0) << "an unknown mode does nothing";

  ASSERT_TRUE(Run({Do(kWeather, {2, 1})}, 1));
  EXPECT_EQ(screen_.WeatherType, kWeatherSnow);
  EXPECT_EQ(screen_.WeatherStrength, 1);
}

TEST_F(WaitsAndEffectsTest, TheCameraStopsAndFollowsAgain) {
  ASSERT_TRUE(Run({Do(kPanScreen, {0})}, 1));
  EXPECT_FALSE(player_->CameraFollows);
  ASSERT_TRUE(Run({Do(kPanScreen, {1})}, 1));
  EXPECT_TRUE(player_->CameraFollows);
  // The first argument selects the action: 0 stops the camera, 1 lets it follow, 2 pans and 3
  // returns. Neither line waits, so the return at speed 2 replaces the pan at speed 6 within one
  // frame.
  ASSERT_TRUE(Run({Do(kPanScreen, {2, 3, 1, 6, 0}), Do(kPanScreen, {3, 0, 0, 2, 0})}, 1));
  EXPECT_EQ(player_->CameraTargetX, TLcfgMap::kCameraCentreX) << "reset after the pan";
  EXPECT_EQ(player_->CameraPanSpeed, TLcfgParty::PanSpeed(2));
}

TEST_F(WaitsAndEffectsTest, AForcedRouteWithTheMovementWait) {
  // Event 1 moves right twice; the script goes on once it has arrived.
  EXPECT_TRUE(Run(
      {Do(kMoveCharacter, {1, 8, 0, 0, moves::kMoveRight, moves::kMoveRight}), Do(kWaitForMovement), Trace(1)}, 200));
  // The trace stands behind the movement wait, so its value is recorded only once the wait has let
  // the script go on.
  EXPECT_EQ(Traced(), std::vector<int32_t>{1});
  // Event 1 started at x 3, and two steps right bring it to 5.
  EXPECT_EQ(Event(1).X, 5);
  EXPECT_FALSE(Event(1).IsMoving());
  // A repeating route of the player goes until movement is halted.
  ASSERT_TRUE(Run({Do(kMoveCharacter, {10001, 8, 1, 1, moves::kMoveLeft, moves::kMoveRight})}, 1));
  // The third route argument, 1 here and 0 above, makes the route repeat. No movement wait
  // follows, so the script ends while the route stays active.
  EXPECT_TRUE(player_->ForcedRouteActive);
  EXPECT_EQ(player_->MoveFrequency, 8);
  WorldFrames(40);
  EXPECT_TRUE(player_->ForcedRouteActive) << "repeating";
  // Halting is not tied to one character: the routes of the player and of event 1 are both
  // inactive afterwards.
  ASSERT_TRUE(Run({Do(kHaltMovement)}, 1));
  EXPECT_FALSE(player_->ForcedRouteActive);
  EXPECT_FALSE(Event(1).ForcedRouteActive);
}

TEST_F(WaitsAndEffectsTest, TheVehicleThePartyIsAboardMovesThePartyInstead) {
  // Boarding is set directly, without the vehicle command. The boat is index 0, and 10002 names it
  // in the route command, yet the route must arrive at the player.
  player_->Aboard = true;
  player_->VehicleKind = kVehicleBoat;
  ASSERT_TRUE(Run({Do(kMoveCharacter, {10002, 8, 0, 1, moves::kMoveRight})}, 1));
  EXPECT_TRUE(player_->ForcedRouteActive);
  EXPECT_FALSE(ships_[0]->ForcedRouteActive);
}

TEST_F(WaitsAndEffectsTest, TheFlashOfACharacter) {
  // The first argument is the event, then come red, green, blue, strength, tenths of a second and
  // the wait flag. Two tenths become 12 frames, none of which has passed after the frame of the
  // command.
  ASSERT_TRUE(Run({Do(kFlashCharacter, {1, 31, 15, 0, 25, 2, 0})}, 1));
  EXPECT_EQ(Event(1).FlashRed, 31);
  EXPECT_EQ(Event(1).FlashGreen, 15);
  EXPECT_EQ(Event(1).FlashBlue, 0);
  EXPECT_EQ(Event(1).FlashLevel, 25);
  EXPECT_EQ(Event(1).FlashFrames, 12);
}

TEST_F(WaitsAndEffectsTest, TheDecisionWaitIgnoresAKeyHeldBeforeIt) {
  // The key goes down before the script starts, so the wait meets it as already held.
  platform_.InjectKey(platform::Key::Return, true);
  // A second argument of 1 makes the wait end on the decision key instead of after a time. The
  // script must still be waiting after its one frame.
  EXPECT_FALSE(Run({Do(kWait, {0, 1}), Trace(1)}, 1));
  WorldFrames(3);
  EXPECT_TRUE(Traced().empty()) << "the key was down before the wait began";
  // Letting go does not end the wait; it only makes the next press count as a new one.
  platform_.InjectKey(platform::Key::Return, false);
  WorldFrames(2);
  EXPECT_TRUE(Traced().empty());
  platform_.InjectKey(platform::Key::Return, true);
  // One frame is enough: the new press ends the wait, and the trace behind it runs in the same
  // frame.
  WorldFrame();
  EXPECT_EQ(Traced(), std::vector<int32_t>{1});
  platform_.InjectKey(platform::Key::Return, false);
}

}  // namespace
}  // namespace zorv::testing
