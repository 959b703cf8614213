// Map characters: steps at every speed, jumps, blocked steps, move routes
// (repeating, skipping, turning, waiting), frequencies and the stepping
// animation, all counted frame by frame.
#include <gtest/gtest.h>

#include "data/LD_EventCodes.h"
#include "data/Random.h"
#include "field/map/FieldMapFixture.h"

namespace zorv::testing {
namespace {

// Tests that need rocks or another start change file_ first and then call Enter again, so the
// Enter(0, 0) done here is only a default place for the hero.
class CharacterMoveTest : public FieldMapTest {
 protected:
  void SetUp() override {
    FieldMapTest::SetUp();
    Enter(0, 0);
  }
};

// --- Steps -------------------------------------------------------------------

struct SpeedCase {
  int32_t speed;
  // 256 sub-steps divided by the sub-steps per frame: speed 1 moves 4 a frame and takes 64 frames,
  // speed 6 moves 128 and takes 2.
  int frames;         // until the step has ended
  // At speed 3 a step has 256 - 16 = 240 sub-steps to go after one frame; (240 + 15) / 16 = 15
  // pixels, and the new tile rests at 6 * 16 + 8 = 104, so the hero shows at 89.
  int rightAfterOne;  // ScreenX one frame into a step right from x 5 (x 88 at rest)
  // Rounded down instead of up: at speed 3, 240 / 16 = 15 pixels right of 72 gives 87, and at
  // speed 1, 252 / 16 = 15 also gives 87, while a step right still shows no change after its first
  // frame.
  int leftAfterOne;   // one frame into a step left from x 5 (to x 4, 72 at rest)
  // With 128 sub-steps to go, (128 + 15) / 16 = 8 pixels are missing from 104, which is why the
  // table has 96 at every speed.
  int rightHalfway;   // after half the frames
};

// The parameter interface is mixed in beside the fixture, so that the parameterised test keeps the
// same SetUp and hero as the plain tests.
class StepSpeedTest : public CharacterMoveTest, public ::testing::WithParamInterface<SpeedCase> {};

// The frames are run in four parts that add up to exactly c.frames: one, the rest of the first
// half, the second half less one, and the last. At speed 6 these are 1, 0, 0 and 1, so the
// one-frame and the halfway checks look at the same moment and the table must hold 96 for both.
TEST_P(StepSpeedTest, AStepTakesItsFramesAndSlidesAcrossTheTile) {
  const SpeedCase& c = GetParam();
  hero_.MoveSpeed = c.speed;
  hero_.SetPosition(1, 5, 5);
  hero_.Move(kDirectionRight);
  ASSERT_EQ(hero_.X, 6) << "the position is the new tile from the start of the step";
  EXPECT_EQ(hero_.MoveRemaining, 256);
  RunFrames(1);
  EXPECT_EQ(hero_.ScreenX(), c.rightAfterOne);
  RunFrames(c.frames / 2 - 1);
  EXPECT_EQ(hero_.ScreenX(), c.rightHalfway);
  // Stops one frame short of the end, so that a step which ends too early fails here and one which
  // ends too late fails after the next frame.
  RunFrames(c.frames - c.frames / 2 - 1);
  EXPECT_TRUE(hero_.IsMoving()) << "one frame before the end";
  RunFrames(1);
  EXPECT_FALSE(hero_.IsMoving());
  EXPECT_EQ(hero_.ScreenX(), 6 * 16 + 8);
  EXPECT_EQ(hero_.ScreenY(), 5 * 16 + 16);

  hero_.SetPosition(1, 5, 5);
  hero_.Move(kDirectionLeft);
  RunFrames(1);
  EXPECT_EQ(hero_.ScreenX(), c.leftAfterOne);
}

// Sub-steps per frame 4, 8, 16, 32, 64, 128; the part still to go is shown
// as (remaining + 15) / 16 pixels behind when moving right, remaining / 16
// when moving left.
INSTANTIATE_TEST_SUITE_P(Speeds, StepSpeedTest,
                         ::testing::Values(SpeedCase{1, 64, 88, 87, 96}, SpeedCase{2, 32, 88, 87, 96},
                                           SpeedCase{3, 16, 89, 87, 96}, SpeedCase{4, 8, 90, 86, 96},
                                           SpeedCase{5, 4, 92, 84, 96}, SpeedCase{6, 2, 96, 80, 96}));

// Speed 4 moves 32 sub-steps a frame, which leaves 224. Down rounds up, (224 + 15) / 16 = 14
// pixels above the new tile's 80, giving 66; up gives 14 pixels below 48, giving 62. Here both
// roundings come to the same 14.
TEST_F(CharacterMoveTest, VerticalStepsShiftScreenY) {
  hero_.MoveSpeed = 4;
  hero_.SetPosition(1, 3, 3);
  hero_.Move(kDirectionDown);
  RunFrames(1);
  EXPECT_EQ(hero_.ScreenY(), 4 * 16 + 16 - 14);  // (224 + 15) / 16 behind
  hero_.SetPosition(1, 3, 3);
  hero_.Move(kDirectionUp);
  RunFrames(1);
  EXPECT_EQ(hero_.ScreenY(), 2 * 16 + 16 + 14);  // 224 / 16
}

// A step that can't be taken leaves the position and MoveRemaining alone but still turns both
// directions. Facing starts as up, so that the turn to the right can be seen.
TEST_F(CharacterMoveTest, BlockedStepTurnsButStays) {
  file_.LowerLayer.SetTile(6, 5, kRock);
  Enter(5, 5);
  hero_.Facing = kDirectionUp;
  hero_.Move(kDirectionRight);
  EXPECT_EQ(hero_.X, 5);
  EXPECT_EQ(hero_.MoveRemaining, 0);
  EXPECT_EQ(hero_.MoveDirection, kDirectionRight);
  EXPECT_EQ(hero_.Facing, kDirectionRight);
}

TEST_F(CharacterMoveTest, TheMapEdgeBlocksAndAStepInPlaceTakesAStep) {
  Enter(0, 0);
  hero_.Move(kDirectionLeft);
  EXPECT_EQ(hero_.MoveRemaining, 0);
  // Direction 8 leaves X where it is and still sets the full 256 sub-steps, so this step lasts as
  // long as one to another tile, even for a hero who stands at the map's edge.
  hero_.Move(8);
  EXPECT_EQ(hero_.X, 0);
  EXPECT_EQ(hero_.MoveRemaining, 256);
}

// The step needs the destination free and at least one of the two tiles beside the diagonal. One
// rock at (5, 4) or at (6, 5) leaves the other way round open; both together, or a rock on (6, 4)
// itself, stop the step.
TEST_F(CharacterMoveTest, DiagonalStepNeedsOneOpenPath) {
  struct Case {
    std::vector<std::pair<int, int>> rocks;
    bool moves;
  };
  // From (5, 5) up-right to (6, 4): through (5, 4) or through (6, 5).
  const Case cases[] = {
      {{}, true},        {{{5, 4}}, true},
      {{{6, 5}}, true},  {{{5, 4}, {6, 5}}, false},  // the diagonal tile itself is free
      {{{6, 4}}, false},
  };
  for (const Case& c : cases) {
    // A new map for each case takes away the rocks of the case before; without it they would add
    // up and block the later cases.
    NewMap(20, 15);
    for (auto [x, y] : c.rocks) file_.LowerLayer.SetTile(x, y, kRock);
    Enter(5, 5);
    hero_.Move(kDirectionUpRight);
    EXPECT_EQ(hero_.IsMoving(), c.moves) << c.rocks.size() << " rocks";
    if (c.moves) {
      EXPECT_EQ(hero_.X, 6);
      EXPECT_EQ(hero_.Y, 4);
    }
  }
}

// A diagonal has two straight parts, and the facing changes only when it is the opposite of one of
// them. Up-right turns a hero who faces down to up and one who faces left to right, but keeps up
// and right as they are.
TEST_F(CharacterMoveTest, DiagonalFacingTurnsOnlyAgainstTheMove) {
  struct Case {
    uint8_t direction, facing, expected;
  };
  const Case cases[] = {
      {kDirectionUpRight, kDirectionDown, kDirectionUp},   {kDirectionUpRight, kDirectionLeft, kDirectionRight},
      {kDirectionUpRight, kDirectionUp, kDirectionUp},     {kDirectionUpRight, kDirectionRight, kDirectionRight},
      {kDirectionDownRight, kDirectionUp, kDirectionDown}, {kDirectionDownRight, kDirectionLeft, kDirectionRight},
      {kDirectionDownLeft, kDirectionUp, kDirectionDown},  {kDirectionDownLeft, kDirectionRight, kDirectionLeft},
      {kDirectionUpLeft, kDirectionRight, kDirectionLeft}, {kDirectionUpLeft, kDirectionDown, kDirectionUp},
      {kDirectionUpLeft, kDirectionLeft, kDirectionLeft},
  };
  for (const Case& c : cases) {
    hero_.SetPosition(1, 5, 5);
    hero_.Facing = c.facing;
    hero_.Move(c.direction);
    EXPECT_EQ(hero_.Facing, c.expected) << int(c.direction) << " from " << int(c.facing);
  }
  // With a fixed direction even a straight step against the facing doesn't turn the hero: he goes
  // down and still faces up.
  hero_.DirectionFixed = true;
  hero_.Facing = kDirectionUp;
  hero_.SetPosition(1, 5, 5);
  hero_.Move(kDirectionDown);
  EXPECT_EQ(hero_.Facing, kDirectionUp);
}

// --- Jumps -------------------------------------------------------------------

TEST_F(CharacterMoveTest, JumpRisesAndLandsFrameByFrame) {
  Enter(5, 5);
  // At 24 sub-steps a frame, 10 frames leave 256 - 240 = 16 and the eleventh would pass zero, so
  // the last row of the table expects exactly 0 and not -8.
  hero_.MoveSpeed = 4;  // 24 sub-steps a frame
  // Starts on another frame than the standing one, so that the checks for frame 1 below show that
  // the jump itself set it.
  hero_.AnimFrame = 2;
  // After the route come the frequency used while it runs, whether it repeats, and whether it
  // skips a command that can't be carried out. The moves between the two jump commands are
  // gathered into one landing tile: two to the right from x 5 give x 7 in the first frame.
  hero_.StartForcedRoute(Route({moves::kBeginJump, moves::kMoveRight, moves::kMoveRight, moves::kEndJump}), 8, false,
                         false);
  RunFrames(1);
  ASSERT_TRUE(hero_.Jumping);
  EXPECT_EQ(hero_.X, 7);
  EXPECT_EQ(hero_.JumpOriginX, 5);
  EXPECT_EQ(hero_.MoveDirection, kDirectionRight);
  struct Step {
    int frame, remaining, height, screenX;
  };
  // height = 16 - a * a / 1024 with a = |remaining - 128|; x interpolated
  // as ((256 - remaining) * 7 + remaining * 5) / 16 + 8.
  const Step steps[] = {{1, 232, 6, 91}, {5, 136, 16, 103}, {6, 112, 16, 106}, {10, 16, 4, 118}, {11, 0, 0, 120}};
  int frame = 1;
  for (const Step& s : steps) {
    // The table holds frame numbers counted from the start of the jump, so only the difference is
    // run. The first row runs none, since frame 1 has already passed.
    RunFrames(s.frame - frame);
    frame = s.frame;
    EXPECT_EQ(hero_.MoveRemaining, s.remaining) << "frame " << s.frame;
    EXPECT_EQ(hero_.JumpHeight(), s.height) << "frame " << s.frame;
    EXPECT_EQ(hero_.ScreenX(), s.screenX) << "frame " << s.frame;
    EXPECT_EQ(hero_.AnimFrame, 1) << "a jump holds the standing frame";
  }
  EXPECT_FALSE(hero_.Jumping);
  EXPECT_FALSE(hero_.ForcedRouteActive) << "the route ended with the jump";
}

// The hero's own tile is a rock and the jump still starts, so landing where he stands isn't
// stopped by the tile. The move direction begins as left to show that it is set to down.
TEST_F(CharacterMoveTest, JumpInPlaceAlwaysStartsFacingDown) {
  file_.LowerLayer.SetTile(5, 5, kRock);
  Enter(5, 5);
  hero_.MoveDirection = kDirectionLeft;
  hero_.JumpTo(5, 5);
  EXPECT_TRUE(hero_.Jumping);
  EXPECT_EQ(hero_.MoveDirection, kDirectionDown);
  EXPECT_EQ(hero_.MoveRemaining, 256);
}

// Only the landing tile (7, 5) is a rock. The gathered jump as a whole fails, and the route then
// either goes back to its begin command or carries on after its end command.
TEST_F(CharacterMoveTest, BlockedJumpIsRetriedOrSkipped) {
  file_.LowerLayer.SetTile(7, 5, kRock);
  Enter(5, 5);
  hero_.StartForcedRoute(
      Route({moves::kBeginJump, moves::kMoveRight, moves::kMoveRight, moves::kEndJump, moves::kMoveDown}), 8, false,
      false);
  // Several frames are run to show that the retry neither moves the hero nor lets the position
  // creep past 0. The facing has turned right although he never left the tile.
  RunFrames(3);
  EXPECT_EQ(hero_.X, 5);
  EXPECT_FALSE(hero_.Jumping);
  EXPECT_EQ(hero_.ForcedRoutePosition, 0) << "without skipping the jump is tried again";
  EXPECT_EQ(hero_.Facing, kDirectionRight);

  hero_.Facing = kDirectionUp;
  hero_.StartForcedRoute(
      Route({moves::kBeginJump, moves::kMoveRight, moves::kMoveRight, moves::kEndJump, moves::kMoveDown}), 8, false,
      true);
  // One frame is enough both to give up the jump and to start the step down, since a skipped
  // command uses up no frame.
  RunFrames(1);
  EXPECT_EQ(hero_.X, 5);
  EXPECT_EQ(hero_.Y, 6) << "skipped to the step down";
  EXPECT_EQ(hero_.Facing, kDirectionDown);
}

// Without an end command the gathered moves are never carried out: the hero stays at x 5. The
// route still counts as completed, so a script that waits for it isn't held up for ever by the
// unfinished jump.
TEST_F(CharacterMoveTest, JumpWithoutItsEndStaysAtTheRouteEnd) {
  Enter(5, 5);
  hero_.StartForcedRoute(Route({moves::kBeginJump, moves::kMoveRight, moves::kMoveRight}), 8, true, false);
  RunFrames(4);
  EXPECT_FALSE(hero_.Jumping);
  EXPECT_EQ(hero_.X, 5);
  EXPECT_TRUE(hero_.ForcedRouteCompleted);
}

// --- Routes ------------------------------------------------------------------

TEST_F(CharacterMoveTest, RepeatingRouteGoesRoundAndAOneShotRouteEnds) {
  Enter(5, 5);
  hero_.MoveSpeed = 6;
  // Differs from the route's frequency 8, so that the value given back by EndForcedRoute can be
  // told from the one the route used.
  hero_.MoveFrequency = 3;
  hero_.StartForcedRoute(Route({moves::kMoveRight, moves::kMoveLeft}), 8, true, false);
  EXPECT_EQ(hero_.MoveFrequency, 8);
  // Each step: a frame to start and advance, a frame to finish; frequency 8
  // waits no frame in between.
  const int expectedX[] = {6, 6, 5, 5, 6, 6, 5, 5};
  for (int frame = 0; frame < 8; ++frame) {
    RunFrames(1);
    EXPECT_EQ(hero_.X, expectedX[frame]) << "frame " << frame + 1;
  }
  // A repeating route is marked completed after its first pass and yet stays active; the two flags
  // must not be taken as opposites.
  EXPECT_TRUE(hero_.ForcedRouteActive);
  EXPECT_TRUE(hero_.ForcedRouteCompleted);

  hero_.EndForcedRoute();
  EXPECT_EQ(hero_.MoveFrequency, 3) << "the frequency before the route comes back";
  // The wait is that of the restored frequency 3, 64 frames, and not the 0 of frequency 8, so the
  // hero's next own step doesn't follow at once.
  EXPECT_EQ(hero_.MoveWait, 64);

  hero_.StartForcedRoute(Route({moves::kMoveRight}), 5, false, false);
  RunFrames(2);
  EXPECT_EQ(hero_.X, 6);
  EXPECT_FALSE(hero_.ForcedRouteActive);
  EXPECT_EQ(hero_.MoveFrequency, 3);
}

// Without skipping, a blocked command holds the whole route, so the free step down behind it isn't
// reached even after five frames. With skipping, the step down starts in the very first frame.
TEST_F(CharacterMoveTest, BlockedCommandWaitsUnlessTheRouteSkips) {
  file_.LowerLayer.SetTile(6, 5, kRock);
  Enter(5, 5);
  hero_.Facing = kDirectionUp;
  hero_.StartForcedRoute(Route({moves::kMoveRight, moves::kMoveDown}), 8, false, false);
  RunFrames(5);
  EXPECT_EQ(hero_.Y, 5);
  EXPECT_EQ(hero_.ForcedRoutePosition, 0);
  EXPECT_EQ(hero_.Facing, kDirectionRight) << "a failed step still turns";

  hero_.Facing = kDirectionUp;
  hero_.StartForcedRoute(Route({moves::kMoveRight, moves::kMoveDown}), 8, false, true);
  RunFrames(1);
  EXPECT_EQ(hero_.Y, 6);
  EXPECT_EQ(hero_.X, 5);
}

// Skipping undoes the turn that the failed step made. This differs from a route without skipping,
// where the hero is left facing the obstacle.
TEST_F(CharacterMoveTest, SkippedStepRestoresDirectionAndFacing) {
  file_.LowerLayer.SetTile(6, 5, kRock);
  Enter(5, 5);
  hero_.MoveDirection = hero_.Facing = kDirectionUp;
  hero_.StartForcedRoute(Route({moves::kMoveRight}), 8, false, true);
  RunFrames(1);
  EXPECT_EQ(hero_.MoveDirection, kDirectionUp);
  EXPECT_EQ(hero_.Facing, kDirectionUp);
}

// The forward command follows MoveDirection and not Facing, so a hero who faces up goes right
// here. It leaves Facing alone whether the step succeeds or not, unlike a blocked step to a named
// side.
TEST_F(CharacterMoveTest, MoveForwardKeepsTheFacing) {
  file_.LowerLayer.SetTile(5, 6, kRock);
  Enter(5, 5);
  hero_.MoveDirection = kDirectionRight;
  hero_.Facing = kDirectionUp;
  hero_.StartForcedRoute(Route({moves::kMoveForward}), 8, false, false);
  RunFrames(1);
  EXPECT_EQ(hero_.X, 6);
  EXPECT_EQ(hero_.Facing, kDirectionUp);

  hero_.SetPosition(1, 5, 5);
  hero_.MoveDirection = kDirectionDown;  // into the rock
  hero_.Facing = kDirectionLeft;
  hero_.StartForcedRoute(Route({moves::kMoveForward}), 8, false, false);
  RunFrames(1);
  EXPECT_EQ(hero_.Y, 5);
  EXPECT_EQ(hero_.Facing, kDirectionLeft) << "not even after a failed step";
}

TEST_F(CharacterMoveTest, TurnsAndWaitsSetTheirWaits) {
  struct Case {
    int32_t code;
    uint8_t facingBefore;
    uint8_t facingAfter;
    // The turns leave 32 frames, half of the frequency's own 64, and the wait command 52.
    int32_t wait;  // at frequency 3 (64 frames)
  };
  const Case cases[] = {
      {moves::kFaceUp, kDirectionDown, kDirectionUp, 32},
      {moves::kFaceRight, kDirectionDown, kDirectionRight, 32},
      {moves::kFaceDown, kDirectionUp, kDirectionDown, 32},
      {moves::kFaceLeft, kDirectionDown, kDirectionLeft, 32},
      {moves::kTurnRight, kDirectionLeft, kDirectionUp, 32},
      {moves::kTurnRight, kDirectionUp, kDirectionRight, 32},
      {moves::kTurnLeft, kDirectionUp, kDirectionLeft, 32},
      {moves::kTurnAround, kDirectionRight, kDirectionLeft, 32},
      {moves::kFaceHero, kDirectionUp, kDirectionLeft, 32},  // the hero stands to the left
      {moves::kFaceAwayFromHero, kDirectionUp, kDirectionRight, 32},
      {moves::kWait, kDirectionUp, kDirectionUp, 52},
  };
  Enter(2, 5);
  TTestCharacter walker(0);
  walker.SetPosition(1, 8, 5);
  for (const Case& c : cases) {
    // Both directions are set, so that the relative turns start from a known side: right turns go
    // clockwise, from left to up and from up to right.
    walker.Facing = walker.MoveDirection = c.facingBefore;
    walker.StartForcedRoute(Route({c.code}), 3, false, false);
    // Cleared so that the single Update below reaches the command at once, and the wait read
    // afterwards is the one which that command set.
    walker.MoveWait = 0;
    walker.Update();
    walker.UpdatedThisFrame = false;
    EXPECT_EQ(walker.Facing, c.facingAfter) << "code " << c.code;
    EXPECT_EQ(walker.MoveWait, c.wait) << "code " << c.code;
    EXPECT_EQ(walker.ForcedRoutePosition, 1) << "code " << c.code;
    walker.EndForcedRoute();
  }
}

// Switch commands take no time, so a repeating route made only of them would go round for ever
// within one frame. The pass therefore stops when it is back where it began, and the next frame
// runs another.
TEST_F(CharacterMoveTest, SwitchOnlyRouteRunsOncePerPass) {
  Enter(5, 5);
  std::vector<TLcfMoveRouteItem> commands(2);
  commands[0] = Command(moves::kSwitchOn, 7);
  commands[1] = Command(moves::kSwitchOff, 8);
  // Switched on beforehand, so that the second command's switching off can be seen.
  system_.SetSwitch(8, true);
  hero_.StartForcedRoute(Route(commands), 8, true, false);
  RunFrames(1);
  EXPECT_TRUE(system_.GetSwitch(7));
  EXPECT_FALSE(system_.GetSwitch(8));
  EXPECT_EQ(hero_.ForcedRoutePosition, 0) << "stopped where the pass began";
  system_.SetSwitch(7, false);
  RunFrames(1);
  EXPECT_TRUE(system_.GetSwitch(7)) << "the next frame runs the next pass";
}

TEST_F(CharacterMoveTest, RouteCommandsChangeSpeedFrequencyThroughAndLook) {
  Enter(5, 5);
  std::vector<TLcfMoveRouteItem> commands;
  for (int32_t code :
       {moves::kSpeedUp, moves::kSpeedUp, moves::kSpeedUp, moves::kSpeedUp, moves::kFrequencyDown, moves::kThroughOn,
        moves::kStopAnimation, moves::kMoreTransparent, moves::kMoreTransparent, moves::kFixDirection})
    commands.push_back(Command(code));
  // This command needs a sheet index besides its code, so it is added on its own and completed
  // through back() before the route is built.
  commands.push_back(Command(moves::kChangeGraphic));
  commands.back().GraphicIndex = 5;
  hero_.MoveSpeed = 4;
  // Repeating, so that the route is still active (a route that ends gives
  // back the frequency it found) and stops after one pass.
  hero_.StartForcedRoute(Route(commands), 8, true, false);
  // None of these commands takes a frame, so the whole list runs in this one. Four speed-ups from
  // 4 stop at 6, and one step down from the route's 8 gives frequency 7.
  RunFrames(1);
  EXPECT_EQ(hero_.MoveSpeed, 6) << "up to 6 at most";
  EXPECT_EQ(hero_.MoveFrequency, 7);
  EXPECT_TRUE(hero_.Through);
  EXPECT_TRUE(hero_.EffectiveThrough);
  EXPECT_TRUE(hero_.AnimationStopped);
  EXPECT_EQ(hero_.Transparency, 2);
  EXPECT_TRUE(hero_.DirectionFixed);
  EXPECT_EQ(hero_.CharSetIndex, 5);
}

// The route is asked to repeat, but with no command there is nothing to go round. It must not stay
// active, and the frequency must be the hero's own 4 and not the 8 asked for.
TEST_F(CharacterMoveTest, EmptyForcedRouteEndsAtOnce) {
  hero_.MoveFrequency = 4;
  hero_.StartForcedRoute({}, 8, true, false);
  EXPECT_FALSE(hero_.ForcedRouteActive);
  EXPECT_EQ(hero_.MoveFrequency, 4);
}

// The route is read from bytes, and a switch command must be followed by its switch number. The
// error has to come before the frequency or the active flag is touched, or the hero would be left
// half changed.
TEST_F(CharacterMoveTest, TruncatedRouteRaisesAndChangesNothing) {
  hero_.MoveFrequency = 4;
  const std::vector<uint8_t> cut = {moves::kSwitchOn};  // without its switch
  EXPECT_THROW(hero_.StartForcedRoute(cut, 8, true, false), EStreamReadError);
  EXPECT_FALSE(hero_.ForcedRouteActive);
  EXPECT_EQ(hero_.MoveFrequency, 4);
}

// --- Frequencies ---------------------------------------------------------------

TEST_F(CharacterMoveTest, FrequencyDecidesTheIdleFramesBetweenSteps) {
  struct Case {
    int32_t frequency;
    // The wait follows the first step's two frames: frequency 7 idles in frames 3 to 6 and starts
    // again in frame 7, and frequency 1 idles for 256 frames and starts in frame 259.
    int secondStepFrame;  // the first step starts in frame 1 and ends in frame 2
  };
  // Frequency waits 256, 128, 64, 32, 16, 8, 4, 0 idle frames.
  const Case cases[] = {{8, 3}, {7, 7}, {6, 11}, {5, 19}, {4, 35}, {1, 259}};
  for (const Case& c : cases) {
    Enter(5, 5);
    hero_.MoveSpeed = 6;
    hero_.StartForcedRoute(Route({moves::kMoveRight, moves::kMoveRight}), c.frequency, false, false);
    int frame = 0;
    // X changes when a step starts, so reaching 7 marks the second step's first frame. The limit
    // of 400 lies above the longest expected 259 and keeps a hero who never moves from hanging the
    // test.
    while (hero_.X < 7 && frame < 400) {
      RunFrames(1);
      ++frame;
    }
    EXPECT_EQ(frame, c.secondStepFrame) << "frequency " << c.frequency;
  }
}

TEST_F(CharacterMoveTest, BusyInterpreterPausesOwnMovementButNotForcedRoutes) {
  AddEvent(1, 3, 3);
  Enter(5, 5);
  bool busy = true;
  // Captured by reference, so that setting busy to false further down changes the host's answer
  // without a new function.
  field_host_.Busy = [&busy] { return busy; };
  TLcfgEventItem& event = Event(1);
  RunFrames(10);
  EXPECT_EQ(event.IdleFrames, 1) << "held at 1 while a script runs";
  hero_.StartForcedRoute(Route({moves::kMoveRight}), 8, false, false);
  RunFrames(1);
  EXPECT_EQ(hero_.X, 6) << "a forced route keeps running";
  // This setting lets events go on while the interpreter is busy: the idle count rises from 1 to 4
  // in three frames. Below, both are turned off and the count goes on to 5, so either one is
  // enough to let events move.
  system_.EventsMoveDuringMessage = true;
  RunFrames(3);
  EXPECT_EQ(event.IdleFrames, 4);
  busy = false;
  system_.EventsMoveDuringMessage = false;
  RunFrames(1);
  EXPECT_EQ(event.IdleFrames, 5);
}

// --- Animation -----------------------------------------------------------------

TEST_F(CharacterMoveTest, SteppingAnimationWhileWalking) {
  Enter(0, 5);
  hero_.MoveSpeed = 4;  // a frame every 6 frames while moving
  // Repeats at frequency 8, so that the steps follow without a pause and the moving period holds
  // for all 24 frames. The cycle is 1, 2, 3, 0, with the first change in frame 6.
  hero_.StartForcedRoute(Route({moves::kMoveRight}), 8, true, false);
  const int expected[] = {1, 1, 1, 1, 1, 2, 2, 2, 2, 2, 2, 3, 3, 3, 3, 3, 3, 0, 0, 0, 0, 0, 0, 1};
  for (int frame = 0; frame < 24; ++frame) {
    RunFrames(1);
    EXPECT_EQ(hero_.AnimFrame, expected[frame]) << "frame " << frame + 1;
  }
}

TEST_F(CharacterMoveTest, IdleAnimationByType) {
  struct Case {
    uint8_t type;
    int32_t startFrame;
    int frames;
    int32_t frame;
    uint8_t facing;
    const char* what;
  };
  // Speed 4: idle period 8, moving period 6, spin period 8.
  const Case cases[] = {
      {0, 2, 7, 2, kDirectionDown, "an even frame finishes after the idle period"},
      {0, 2, 8, 3, kDirectionDown, "and lands on the standing frame 3"},
      {0, 3, 100, 3, kDirectionDown, "a standing frame stays"},
      {2, 0, 8, 1, kDirectionDown, "type 2 likewise"},
      {1, 1, 8, 2, kDirectionDown, "always stepping"},
      {1, 1, 24, 0, kDirectionDown, "three frames on"},
      {3, 1, 16, 3, kDirectionDown, "type 3 likewise"},
      {4, 2, 100, 2, kDirectionDown, "a fixed graphic"},
      {5, 1, 8, 1, kDirectionLeft, "spinning a quarter turn every 8 frames"},
      {5, 1, 16, 1, kDirectionUp, "clockwise"},
  };
  // Types 0 and 2 only finish an even frame, 2 to 3 or 0 to 1, and then rest. Types 1 and 3 keep
  // stepping, so 24 frames from frame 1 are three changes: 2, 3, 0. Type 5 changes the facing and
  // leaves the frame alone.
  for (const Case& c : cases) {
    TTestCharacter idle(0);
    idle.MoveSpeed = 4;
    idle.AnimationType = c.type;
    idle.AnimFrame = c.startFrame;
    idle.Facing = kDirectionDown;
    idle.IdleFrames = 1;
    for (int i = 0; i < c.frames; ++i) {
      // This character isn't on the map, so the test itself clears the mark that says it has had
      // its turn in the frame.
      idle.UpdatedThisFrame = false;
      idle.Update();
    }
    EXPECT_EQ(idle.AnimFrame, c.frame) << c.what;
    EXPECT_EQ(idle.Facing, c.facing) << c.what;
  }
}

// The stop wins even over type 1, which otherwise steps all the time, and it applies from the
// first update: frame 2 becomes 1 at once and isn't stepped to 3 first.
TEST_F(CharacterMoveTest, StoppedAnimationHoldsTheStandingFrame) {
  TTestCharacter walker(0);
  walker.AnimationType = 1;
  walker.AnimationStopped = true;
  walker.AnimFrame = 2;
  for (int i = 0; i < 20; ++i) {
    walker.UpdatedThisFrame = false;
    walker.Update();
    EXPECT_EQ(walker.AnimFrame, 1);
  }
}

// --- Collisions ----------------------------------------------------------------

TEST_F(CharacterMoveTest, CharactersBlockByLayerAndOverlap) {
  struct Case {
    uint8_t eventLayer;
    bool overlapForbidden;
    bool eventThrough;
    bool heroBlocked;
    bool otherEventBlocked;  // an event of layer 0 walking in
  };
  // The hero is checked by level alone, so the forbidden overlap of an event above him doesn't
  // stop him. Between events it does: the walker of layer 0 is blocked by an event of layer 2 only
  // when that one forbids overlapping.
  const Case cases[] = {
      {1, false, false, true, false},                                  // same level as the hero
      {0, false, false, false, true},                                  // below: the hero walks over it
      {2, false, false, false, false}, {2, true, false, false, true},  // events never share a tile when one forbids it
      {1, false, true, false, false},
  };
  for (const Case& c : cases) {
    NewMap(20, 15);
    AddEvent(1, 6, 5);
    TLcfEventItem& walker = AddEvent(2, 6, 7);
    walker.Pages.Find(1)->Layer = 0;
    walker.Pages.Find(1)->CharSetName = "";
    walker.Pages.Find(1)->CharSetIndex = 4;  // a tile drawn above: it takes nothing with it
    Enter(5, 5);
    TLcfgEventItem& event = Event(1);
    // Set on the run-time event after Enter, since entering the map takes these values from the
    // event's page and would overwrite them.
    event.Layer = c.eventLayer;
    event.OverlapForbidden = c.overlapForbidden;
    event.EffectiveThrough = c.eventThrough;
    hero_.Move(kDirectionRight);
    EXPECT_EQ(!hero_.IsMoving(), c.heroBlocked) << int(c.eventLayer) << c.overlapForbidden << c.eventThrough;
    Event(2).Move(kDirectionUp);
    Event(2).Move(kDirectionUp);
    // The walker needs two steps, from (6, 7) to (6, 6) and then to (6, 5). These frames let the
    // step under way end before the last call tries to enter the tile.
    RunFrames(20);
    Event(2).Move(kDirectionUp);
    EXPECT_EQ(Event(2).Y == 5, !c.otherEventBlocked) << int(c.eventLayer) << c.overlapForbidden << c.eventThrough;
  }
}

// Event 1 is of layer 0 and event 2 of layer 1, so by their levels alone they would pass each
// other. It is the tile's closed side that brings in the collision with the same-level event.
TEST_F(CharacterMoveTest, BelowHeroTileEventCarriesItsTilesPassage) {
  // Event 1: below the hero, drawn as upper tile 3, whose only open side is
  // the right one. Leaving through another side, it collides with
  // same-level characters on the destination.
  TLcfEventItem& tileEvent = AddEvent(1, 5, 5);
  tileEvent.Pages.Find(1)->Layer = 0;
  tileEvent.Pages.Find(1)->CharSetIndex = 3;
  AddEvent(2, 5, 6);  // same level
  Enter(0, 0);
  TLcfgEventItem& event = Event(1);
  EXPECT_FALSE(event.CanMove(5, 5, 5, 6)) << "down onto a same-level event";
  EXPECT_TRUE(event.CanMove(5, 5, 6, 5)) << "right: the tile allows it";
  Event(2).SetPosition(1, 4, 5);
  EXPECT_FALSE(event.CanMove(5, 5, 4, 5)) << "left, also blocked by its own tile";
}

TEST_F(CharacterMoveTest, AnInactiveOrFlyingCharacterCollidesWithNothing) {
  AddEvent(1, 6, 5);
  Enter(5, 5);
  Event(1).Active = false;
  EXPECT_TRUE(hero_.CanMove(5, 5, 6, 5));
  // Active again, so that only the hero's flying can explain the second free step.
  Event(1).Active = true;
  hero_.Flying = true;
  EXPECT_TRUE(hero_.CanMove(5, 5, 6, 5));
}

TEST_F(CharacterMoveTest, TheCharacterOnTheDestinationMayLeaveFirst) {
  TLcfEventItem& mover = AddEvent(1, 6, 5);
  mover.Pages.Find(1)->MoveType = static_cast<uint8_t>(TLcfEventMoveType::Custom);
  mover.Pages.Find(1)->MoveFrequency = 8;
  mover.Pages.Find(1)->MoveRoute.Append(moves::kMoveDown);
  Enter(5, 5);
  // A long idle time, so that the event is due for its next step as soon as it is updated.
  Event(1).IdleFrames = 100;
  // The hero's step is checked before the event's turn in the frame: the
  // event is updated first, steps down, and the tile is free.
  hero_.UpdatedThisFrame = true;
  // The check isn't a plain question: it may give the character in the way its update for this
  // frame first. The event has moved to y 6 afterwards although no frame was run.
  EXPECT_TRUE(hero_.CanMove(5, 5, 6, 5));
  EXPECT_EQ(Event(1).Y, 6);
}

}  // namespace
}  // namespace zorv::testing
