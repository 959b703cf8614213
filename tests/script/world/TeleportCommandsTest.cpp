// Teleports by the map interpreter, by a parallel event and by an event of
// the action key, within a map and to another; the memorized location; a map
// that does not exist; the teleport transitions; boarding a vehicle.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "data/LD_EventCodes.h"
#include "graphics/AuroraDraw.h"
#include "script/world/WorldFixture.h"

namespace zorv::testing {
namespace {

// Runs teleport commands from ordinary, parallel and action key events and compares where the
// player lands with what becomes of the script that asked for it. SetUp writes map 2 and leaves
// map 1 as the map being built, so a test can still add events before EnterMap loads it. Tests
// then start a script, advance the world by frames and read the player, the script's top frame and
// the events.
class TeleportCommandsTest : public WorldTest {
 protected:
  void SetUp() override {
    WorldTest::SetUp();
    // Map 2: one event of its own, standing where map 1's event 1 does not.
    NewMap(20, 15);
    AddEvent(1, 9, 9);
    // WriteMap has to come before the second NewMap, which begins map 1 afresh. The two maps place
    // their event 1 on different tiles, (9, 9) and (3, 2).
    WriteMap(2);
    NewMap(20, 15);
    AddEvent(1, 3, 2);
  }

  // The script as a map event's (or, with `eventId` 0, a common event's).
  void StartAs(int32_t eventId, std::initializer_list<TLcfEventScriptLine> lines) {
    // The end command is added here, so callers pass only the lines under test. Nothing runs yet:
    // the caller advances the frames itself and can look at the script halfway.
    TLcfEventScriptList script;
    for (const TLcfEventScriptLine& line : lines) script.Append(line);
    script.Append(Cmd(kEnd, 0));
    scripter_.Start(eventId, script);
  }
};

TEST_F(TeleportCommandsTest, WithinTheMapTheFramesKeepTheirEvent) {
  EnterMap(1, 2, 2);
  // The address is kept, not a copy, because the last check compares identity: a reload would
  // build the events anew.
  const TLcfgEventItem* event = &Event(1);
  // The arguments are map, x, y and direction, and 3 turns the player down. The wait keeps the
  // script busy after the teleport, so its top frame can still be read.
  StartAs(1, {Do(kTeleport, {1, 7, 8, 3}), Do(kWaitFrames, {5})});
  WorldFrame();
  EXPECT_EQ(player_->MapID, 1);
  EXPECT_EQ(player_->X, 7);
  EXPECT_EQ(player_->Y, 8);
  EXPECT_EQ(player_->Facing, kDirectionDown);
  ASSERT_TRUE(scripter_.IsBusy());
  EXPECT_EQ(scripter_.TopFrame().EventID, 1);
  EXPECT_EQ(&Event(1), event) << "the map was not loaded again";
}

TEST_F(TeleportCommandsTest, ToAnotherMapTheFramesBelongToNoEvent) {
  EnterMap(1, 2, 2);
  // Without a fourth argument the direction counts as 0. The wait holds the frame open for the
  // check of its event, and the face is set afterwards to show what the script's end leaves
  // behind.
  StartAs(1, {Do(kTeleport, {2, 5, 6}), Do(kWaitFrames, {3}), Text(kSelectFace, "Face", {0, 0, 0})});
  WorldFrame();
  EXPECT_EQ(player_->MapID, 2);
  EXPECT_EQ(player_->X, 5);
  EXPECT_EQ(player_->Y, 6);
  EXPECT_EQ(player_->Facing, kDirectionDown) << "direction 0 keeps the facing";
  ASSERT_TRUE(scripter_.IsBusy());
  EXPECT_EQ(scripter_.TopFrame().EventID, 0);
  // Ending the script must not release map 2's event 1.
  Event(1).Halted = true;
  // Five frames outlast the wait of 3, so the face command and the script's end have both run
  // before the checks.
  WorldFrames(5);
  EXPECT_FALSE(scripter_.IsBusy());
  EXPECT_TRUE(Event(1).Halted);
  EXPECT_EQ(system_.FaceName, "Face") << "the face of an event's end is not cleared";
}

TEST_F(TeleportCommandsTest, TheMemorizedLocationIsReadFromItsVariables) {
  EnterMap(1, 2, 2);
  // The first three teleport arguments are variable numbers, not values: variables 1, 2 and 3 hold
  // map 2, x 4 and y 5. The fourth is a plain direction, where 2 is right.
  EXPECT_TRUE(Run({SetVar(1, 2), SetVar(2, 4), SetVar(3, 5), Do(kTeleportToMemorized, {1, 2, 3, 2})}));
  EXPECT_EQ(player_->MapID, 2);
  EXPECT_EQ(player_->X, 4);
  EXPECT_EQ(player_->Y, 5);
  EXPECT_EQ(player_->Facing, kDirectionRight);
}

TEST_F(TeleportCommandsTest, AParallelEventOnlyRequestsTheTeleport) {
  // Memorizing the location straight after the teleport records where the player stands at that
  // moment. A teleport carried out at once would leave map 2 and x 5 in variables 11 and 12, not 1
  // and 2.
  AddScriptEvent(3, 10, 10, Script({Do(kTeleport, {2, 5, 5, 0}), Do(kMemorizeLocation, {11, 12, 13}), Cmd(kEnd, 0)}),
                 TLcfEventTrigger::Parallel);
  EnterMap(1, 2, 2);
  WorldFrame();
  EXPECT_EQ(system_.GetVariable(11), 1) << "the next command still ran on map 1";
  EXPECT_EQ(system_.GetVariable(12), 2);
  EXPECT_EQ(player_->MapID, 2) << "carried out at the end of the field's frame";
  EXPECT_EQ(player_->X, 5);
}

TEST_F(TeleportCommandsTest, AnActionKeyEventLetsGoOfItsEventOnlyOnItsOwnMap) {
  struct Case {
    int32_t map;
    bool faceKept;
  };
  // On another map the script no longer belongs to the event, so its end leaves the face alone. On
  // map 1 the event is still its own, so the end clears the face and releases the event.
  for (const Case c : {Case{2, true}, Case{1, false}}) {
    SCOPED_TRACE(c.map);
    // Each round builds map 1 again, because event 1 is now the one that carries the script.
    NewMap(20, 15);
    AddScriptEvent(1, 3, 2, Script({Do(kTeleport, {c.map, 5, 5}), Text(kSelectFace, "Face", {0, 0, 0}), Cmd(kEnd, 0)}),
                   TLcfEventTrigger::ActionKey);
    EnterMap(1, 2, 2);
    // From (2, 2) a player facing right has the event on (3, 2) in front, which the action key
    // needs.
    player_->MoveDirection = player_->Facing = kDirectionRight;
    // The key is down for one frame and then let go, so the event is started by a single press.
    platform_.InjectKey(platform::Key::Return, true);
    WorldFrame();
    platform_.InjectKey(platform::Key::Return, false);
    WorldFrames(5);
    EXPECT_FALSE(scripter_.IsBusy());
    EXPECT_EQ(player_->MapID, c.map);
    EXPECT_EQ(player_->X, 5);
    EXPECT_EQ(system_.FaceName == "Face", c.faceKept);
    if (c.map == 1) {
      EXPECT_FALSE(Event(1).Halted) << "released at the script's end";
    }
  }
}

TEST_F(TeleportCommandsTest, AMapThatDoesNotExistIsAnError) {
  EnterMap(1, 2, 2);
  // The exception is caught by hand because its text is compared too. ADD_FAILURE only records a
  // failure and throws nothing, so the handler below cannot swallow it.
  try {
    Run({Do(kTeleport, {9, 1, 1})});
    ADD_FAILURE() << "no error";
  } catch (const std::exception& error) {
    EXPECT_STREQ(error.what(), "Event script referenced a map that does not exist.");
  }
}

TEST_F(TeleportCommandsTest, ATeleportRunsTheSystemStatesTransitions) {
  EnterMap(1, 2, 2);
  display_->Board().Brightness = 100;
  // Measures a script by the display's count of waited frames, taken before and after. The script
  // must also finish, or the difference would cover only part of the teleport.
  const auto framesOf = [this](std::initializer_list<TLcfEventScriptLine> lines) {
    const long long before = display_->FramesWaited();
    EXPECT_TRUE(Run(lines));
    return display_->FramesWaited() - before;
  };
  const long long faded = framesOf({Do(kTeleport, {2, 5, 5})});
  EXPECT_EQ(display_->Board().Brightness, 100) << "shown again";
  EXPECT_EQ(player_->MapID, 2);
  // Slot 0 is the erasing transition and slot 1 the showing one. Both are set in the same script
  // ahead of the teleport, so they already apply to it.
  const long long instant = framesOf({Do(kScreenTransition, {0, kTransitionNone}),
                                      Do(kScreenTransition, {1, kTransitionInstant}), Do(kTeleport, {1, 5, 5})});
  EXPECT_EQ(player_->MapID, 1);
  EXPECT_EQ(display_->Board().Brightness, 100);
  EXPECT_GT(faded, instant + 20) << "a fade out and in against no erase and an instant show";
}

TEST_F(TeleportCommandsTest, TheVehicleCommandBoardsTheAirshipStandingHere) {
  EnterMap(1, 4, 4);
  // Index 2 is the airship. It is put on the player's own map and tile, (4, 4) on map 1, so the
  // command finds it there.
  ships_[2]->SetPosition(1, 4, 4);
  EXPECT_TRUE(Run({Do(kVehicle)}));
  EXPECT_TRUE(player_->Aboard);
  EXPECT_EQ(player_->VehicleKind, kVehicleAirship);
}

}  // namespace
}  // namespace zorv::testing
