// The player character on foot: steps by the held key with the map
// scrolling behind it, walls and walking through them in test play, the
// events it starts by touch and by the action key, the main menu request,
// and the camera commands.
#include <gtest/gtest.h>

#include "data/LD_EventCodes.h"
#include "data/LD_MoveRoute.h"
#include "field/player/PlayerFixture.h"

namespace zorv::fieldtest {
namespace {

using platform::Key;

// Encodes a route given by its command codes alone, in the byte form that StartForcedRoute takes.
// The other fields of each command keep their initial values.
std::vector<uint8_t> Route(std::initializer_list<int32_t> codes) {
  std::vector<TLcfMoveRouteItem> commands;
  for (int32_t code : codes) {
    TLcfMoveRouteItem command;
    command.Code = code;
    commands.push_back(command);
  }
  TStreamWriter writer;
  EncodeMoveRoute(commands, writer);
  return writer.Bytes();
}

class PlayerMoveTest : public PlayerFieldTest {
 protected:
  // One step by the key: held for one frame, then the step runs out.
  void Step(Key key) {
    // One frame with the key is enough, because a step once begun runs on without it. A tile is
    // 256 sub-steps, so at 32 a frame the step takes eight frames; the ninth finds the player
    // standing.
    Hold(key);
    Frame();
    Release(key);
    Frames(8);  // speed 4: 32 sub-steps a frame
  }
};

TEST_F(PlayerMoveTest, AStepMovesOneTileCountsItAndScrollsTheMapWithThePlayer) {
  // The map is larger than the screen, so at column 20 neither edge holds the scroll back.
  NewMap(40, 30);
  Enter(1, 20, 15);
  // 20 * 256 is 5120, and less 2304, which is 9 * 256, the scroll is 2816.
  EXPECT_EQ(map_.ScrollX, 20 * 256 - 2304) << "the player is shown at tile column 9";
  Hold(Key::Right);
  Frame();
  // X names the target tile as soon as the step starts, while the scroll has moved only the first
  // 32 of 256 sub-steps.
  EXPECT_EQ(player_->X, 21);
  EXPECT_TRUE(player_->IsMoving());
  EXPECT_EQ(map_.ScrollX, 20 * 256 - 2304 + 32) << "the scroll follows the step sub-step by sub-step";
  Release(Key::Right);
  Frames(8);
  EXPECT_FALSE(player_->IsMoving());
  EXPECT_EQ(map_.ScrollX, 21 * 256 - 2304);
  EXPECT_EQ(party_info_.Steps, 1);

  // Near the map's left edge the map stays and the player walks on screen.
  Enter(1, 2, 15);
  // Centring would need 2 * 256 - 2304 = -1792, so the scroll is held at 0. At column 3 it would
  // still be negative, and the step does not move the map.
  EXPECT_EQ(map_.ScrollX, 0);
  Step(Key::Right);
  EXPECT_EQ(player_->X, 3);
  EXPECT_EQ(map_.ScrollX, 0);
}

TEST_F(PlayerMoveTest, WallsStopThePlayerUnlessCtrlIsHeldInTestPlay) {
  struct Case {
    bool testPlay, ctrl;
    int32_t x;
  };
  for (const Case c : {Case{false, false, 5}, Case{false, true, 5}, Case{true, false, 5}, Case{true, true, 6}}) {
    SCOPED_TRACE(testing::Message() << "test play " << c.testPlay << ", ctrl " << c.ctrl);
    Game().TestPlayMode = c.testPlay;
    NewMap(20, 15);
    // The rock has to be in the map file before Enter, which writes the file and loads the running
    // map from it.
    Lower(6, 5, kRock);
    Enter(1, 5, 5);
    // The player faces up before the step, so facing right afterwards proves the turn even where
    // the rock stops the step.
    player_->MoveDirection = player_->Facing = kDirectionUp;
    if (c.ctrl) Hold(Key::LeftCtrl);
    Step(Key::Right);
    Release(Key::LeftCtrl);
    EXPECT_EQ(player_->X, c.x);
    EXPECT_EQ(player_->Facing, kDirectionRight) << "a failed step still turns the player";
    EXPECT_FALSE(player_->EffectiveThrough) << "walking through lasts only for the step";
  }
}

// Both events stand on layer 1, the player's own, and block the way. They differ in their trigger,
// and only the touch trigger answers to walking.
TEST_F(PlayerMoveTest, HoldingAgainstATouchEventOnTheSameLevelStartsIt) {
  AddEvent(1, 6, 5, TLcfEventTrigger::Touched, 1);
  AddEvent(2, 5, 4, TLcfEventTrigger::ActionKey, 1);
  Enter(1, 5, 5);
  Hold(Key::Right);
  Frame();
  EXPECT_EQ(player_->X, 5) << "the event stands in the way";
  EXPECT_TRUE(Event(1).StartPending);
  EXPECT_FALSE(Event(1).StartedByActionKey);
  Release(Key::Right);
  Frames(2);
  // Walking into an action-key event does not start it.
  Hold(Key::Up);
  Frame();
  EXPECT_FALSE(Event(2).StartPending);
}

TEST_F(PlayerMoveTest, TheActionKeyReachesAcrossUpToThreeCounterTiles) {
  struct Case {
    int counters;
    int distance;
    bool starts;
  };
  for (const Case c : {Case{0, 1, true}, Case{0, 2, false}, Case{1, 2, true}, Case{3, 4, true}, Case{4, 5, false}}) {
    SCOPED_TRACE(testing::Message() << c.counters << " counters, event " << c.distance << " tiles away");
    NewMap(20, 15);
    // The counters run upwards from the tile in front of the player. Three fill rows 9 to 7 and
    // the event on row 6 is still reached; a fourth puts the event on row 5, out of reach.
    for (int i = 1; i <= c.counters; ++i) Upper(10, 10 - i, kUpperCounter);
    AddEvent(1, 10, 10 - c.distance, TLcfEventTrigger::ActionKey, 1);
    Enter(1, 10, 10);
    player_->MoveDirection = player_->Facing = kDirectionUp;
    Tap(Key::Return);
    EXPECT_EQ(Event(1).StartPending, c.starts);
    if (c.starts) {
      EXPECT_TRUE(Event(1).StartedByActionKey);
    }
  }
}

// An event the action key finds is taken even when starting it does
// nothing: it is marked as started by the key, the pending encounter is
// off, and the key reaches no farther across a counter.
TEST_F(PlayerMoveTest, AnEventWhoseStartDoesNothingStillTakesTheActionKey) {
  struct Case {
    const char* what;
    bool endLineOnly, alreadyPending;
  };
  for (const Case c : {Case{"a script of only the end line", true, false}, Case{"already pending", false, true}}) {
    SCOPED_TRACE(c.what);
    NewMap(20, 15);
    Upper(10, 9, kUpperCounter);
    AddEvent(1, 10, 10, TLcfEventTrigger::ActionKey, 0);  // under the player
    AddEvent(2, 10, 9, TLcfEventTrigger::ActionKey, 1);   // in front, on the counter
    AddEvent(3, 10, 8, TLcfEventTrigger::ActionKey, 1);   // beyond the counter
    if (c.endLineOnly) {
      // AddEvent gave both events a message line. With the end line alone there is nothing to run,
      // so starting them leaves StartPending false. Event 3 keeps its message and would become
      // pending if the key got that far.
      for (int32_t id : {1, 2}) {
        TLcfEventScriptList& script = file_.Events.Find(id)->Pages.Find(1)->Script;
        script.Clear();
        script.Append(kEnd, 0, "", {});
      }
    }
    Enter(1, 10, 10);
    player_->MoveDirection = player_->Facing = kDirectionUp;
    // The flags are set after Enter, because Enter loads the events from the file. As they are
    // already true, only StartedByActionKey can show that the key took the event.
    if (c.alreadyPending) Event(1).StartPending = Event(2).StartPending = true;

    player_->EncounterPending = true;
    // CheckUnder and CheckFront are called directly instead of pressing the key, so that each is
    // seen to clear the pending encounter by itself; the flag is set again between them.
    player_->CheckUnder(0, true);
    EXPECT_TRUE(Event(1).StartedByActionKey);
    EXPECT_FALSE(player_->EncounterPending);

    player_->EncounterPending = true;
    player_->CheckFront(0, true);
    EXPECT_TRUE(Event(2).StartedByActionKey);
    EXPECT_FALSE(player_->EncounterPending);
    EXPECT_FALSE(Event(3).StartPending) << "the key stops at the event in front";
    // StartPending is what it was before the calls: false for the script of one end line, true
    // where it had been set by hand.
    EXPECT_EQ(Event(1).StartPending, c.alreadyPending);
  }
}

// Both events wait for the action key. Layer 0 lies below the characters and layer 2 above them,
// so one press takes the event underfoot and leaves the one in front.
TEST_F(PlayerMoveTest, TheActionKeyStartsAnEventBelowThePlayerButNotOneAboveAcrossTheTile) {
  AddEvent(1, 5, 5, TLcfEventTrigger::ActionKey, 0);
  AddEvent(2, 5, 4, TLcfEventTrigger::ActionKey, 2);
  Enter(1, 5, 5);
  player_->MoveDirection = player_->Facing = kDirectionUp;
  Tap(Key::Return);
  EXPECT_TRUE(Event(1).StartPending) << "under the player";
  EXPECT_FALSE(Event(2).StartPending) << "in front, but above the characters";
}

TEST_F(PlayerMoveTest, AnEventBelowStartsWhenTheStepOntoItEnds) {
  AddEvent(1, 6, 5, TLcfEventTrigger::Touched, 0);
  Enter(1, 5, 5);
  Hold(Key::Right);
  Frame();
  Release(Key::Right);
  // With the frame above, seven frames have moved 7 * 32 = 224 of 256 sub-steps. The eighth frame
  // ends the step, and the event starts in that same frame.
  Frames(6);
  EXPECT_TRUE(player_->IsMoving());
  EXPECT_FALSE(Event(1).StartPending) << "not while the step is under way";
  Frame();
  EXPECT_FALSE(player_->IsMoving());
  EXPECT_TRUE(Event(1).StartPending);
}

TEST_F(PlayerMoveTest, AForcedRouteWalksOverAnEventBelowWithoutStartingIt) {
  AddEvent(1, 6, 5, TLcfEventTrigger::Touched, 0);
  Enter(1, 5, 5);
  // The route takes two steps, so the first one ends on the event's tile. The same event starts in
  // the test above, where the step comes from a held key.
  player_->StartForcedRoute(Route({moves::kMoveRight, moves::kMoveRight}), 8, false, false);
  // Two steps of eight frames take 16, and the rest lets the route finish.
  Frames(20);
  EXPECT_EQ(player_->X, 7);
  EXPECT_FALSE(player_->ForcedRouteActive);
  EXPECT_FALSE(Event(1).StartPending);
}

TEST_F(PlayerMoveTest, CancelOpensTheMainMenuWhenTheGameAllowsIt) {
  for (const bool allowed : {true, false}) {
    SCOPED_TRACE(allowed ? "menu allowed" : "menu forbidden");
    // The allowed pass leaves the menu scene behind, so the forbidden pass has to be put back on
    // the field.
    system_.Scene = kSceneField;
    system_.MenuAllowed = allowed;
    Enter(1, 5, 5);
    // A walking frame other than 1, so that the return to 1 can be seen.
    player_->AnimFrame = 2;
    Tap(Key::Escape);
    EXPECT_EQ(system_.Scene, allowed ? kSceneMenu : kSceneField);
    // The request is cleared even when the menu is forbidden, so it does not linger and open the
    // menu later.
    EXPECT_FALSE(player_->MenuRequested);
    if (allowed) {
      EXPECT_EQ(player_->AnimFrame, 1) << "the player stands still while the menu is open";
    }
  }
}

TEST_F(PlayerMoveTest, TheCameraPansAtItsSpeedAndComesBack) {
  NewMap(60, 45);
  Enter(1, 30, 20);
  const int32_t scroll = map_.ScrollX;
  // Two tiles are 512 sub-steps, which at 16 a frame take 32 frames.
  player_->PanCamera(kDirectionRight, 2, 3);  // 16 a frame
  // The camera value is the player's place on the screen, so a pan to the right lowers it, from
  // 2304 to 1792, while the scroll rises by the same 512.
  EXPECT_EQ(player_->CameraTargetX, 2304 - 512);
  EXPECT_EQ(player_->PanFramesLeft(), 32);
  Frames(10);
  EXPECT_EQ(map_.ScrollX, scroll + 160);
  EXPECT_EQ(player_->PanFramesLeft(), 22);
  // Only 22 frames of panning are left, so the other eight show that the camera stops at its
  // target.
  Frames(30);
  EXPECT_EQ(map_.ScrollX, scroll + 512);
  EXPECT_EQ(player_->CameraX, 2304 - 512);
  player_->ResetCamera(6);  // 128 a frame
  // The way back is 512 sub-steps at 128 a frame, hence four frames.
  EXPECT_EQ(player_->PanFramesLeft(), 4);
  Frames(4);
  EXPECT_EQ(map_.ScrollX, scroll);
  // A teleport on the same map keeps the pan: the scroll comes from it.
  player_->SetCameraY(1792 + 256);
  EXPECT_EQ(player_->CameraTargetY, 1792 + 256);
  player_->SetPosition(1, 40, 30);
  // 30 * 256 - 2048 is 5632; a centred camera would give 7680 - 1792 = 5888.
  EXPECT_EQ(map_.ScrollY, 30 * 256 - (1792 + 256));
}

TEST_F(PlayerMoveTest, AnUnlockedCameraStaysWhileThePlayerWalks) {
  NewMap(40, 30);
  Enter(1, 20, 15);
  const int32_t scroll = map_.ScrollX;
  // Switched off only after Enter, which has placed the scroll for column 20. The step then
  // changes the player's tile and leaves the scroll alone.
  player_->CameraFollows = false;
  Step(Key::Right);
  EXPECT_EQ(player_->X, 21);
  EXPECT_EQ(map_.ScrollX, scroll);
}

TEST_F(PlayerMoveTest, TheGraphicIsTheFirstMembersAndNoneForAnEmptyParty) {
  TLcfPlayerItem& record = *DataBase().Heroes.Find(1);
  record.CharSetName = "";
  record.CharSetIndex = 5;
  record.Transparent = true;
  Enter(1, 5, 5);
  // RefreshGraphic has not been called by the test yet, so entering the map has already taken the
  // changed record over.
  EXPECT_EQ(player_->CharSetIndex, 5);
  EXPECT_EQ(player_->Transparency, kSpriteTransparent);
  // Hero 1 is the only member, so the party is now empty. The refresh must reset index and
  // transparency instead of keeping those of the hero who left.
  party_info_.RemoveMember(1);
  player_->RefreshGraphic();
  EXPECT_EQ(player_->CharSetName, "");
  EXPECT_EQ(player_->CharSetIndex, 0);
  EXPECT_EQ(player_->Transparency, 0);
}

}  // namespace
}  // namespace zorv::fieldtest
