// The per-frame runs: the map interpreter with its start order, waits,
// pause key and guards; the parallel interpreters of events and common
// events; the battle interpreter with its pages.

#include <gtest/gtest.h>

#include <vector>

#include "battlers/BattlerLinks.h"
#include "battlers/LGD_Monster.h"
#include "data/DataBaseObj.h"
#include "data/LD_EventCodes.h"
#include "data/LD_MonGroup.h"
#include "field/LGD_Party.h"
#include "field/LGD_Ship.h"
#include "field/LGD_World.h"
#include "script/ScripterFixture.h"

namespace zorv::testing {
namespace {

constexpr int32_t kSetScene = 9005;  // system scene = a0
constexpr int32_t kEraseOwn = 9006;  // the frame's event becomes inactive

TLcfEventScriptLine Trace(int32_t mark) { return Cmd(kTrace, 0, {mark}); }
TLcfEventScriptLine End() { return Cmd(kEnd, 0); }
// The ID is given as both the first and the last variable, so exactly one is changed.
TLcfEventScriptLine AddToVariable(int32_t id, int32_t n) { return Cmd(kVariableControl, 0, {0, id, id, 1, 0, n}); }

class RunTest : public ScripterTest {
 protected:
  void SetUp() override {
    // The base fixture is set up before the two commands are added to its table.
    ScripterTest::SetUp();
    // These commands exist only in the test's table. An interpreter that works with another table
    // does not know them until UseTestCommands gives it this one.
    commands_.Register(kSetScene, [](TLcfgBaseScripter&, TLcfgScriptData&, const TLcfEventScriptLine& line) {
      Game().System->Scene = static_cast<uint8_t>(line.Arg(0));
    });
    commands_.Register(kEraseOwn, [](TLcfgBaseScripter&, TLcfgScriptData& frame, const TLcfEventScriptLine&) {
      // Works only in a script started for a map event, since the frame's event ID is looked up on
      // the map.
      World().Map->Events.Get(frame.EventID).Active = false;
    });
  }
};

// --- The map interpreter -------------------------------------------------

TEST_F(RunTest, AMapEventStartedWithAnAutoStartingCommonEventRunsFirst) {
  // The script turns its own start switch OFF. Otherwise the common event would qualify to start
  // again as soon as it ended, and mark 100 would not be traced just once.
  TLcfCommonEventItem& common =
      AddCommonEvent(1, Script({Trace(100), Cmd(kSwitchControl, 0, {0, 1, 1, 1}), End()}), kCommonEventAutoStart);
  common.SwitchRequired = true;
  common.SwitchID = 1;
  system_.SetSwitch(1, true);
  AddScriptEvent(1, 5, 5, Script({Trace(1), End()}));
  Enter(2, 2);
  Event(1).Start();
  FieldFrame();
  // Both scripts finish within one frame, with the event that asked going ahead of the common
  // event that merely qualifies.
  EXPECT_EQ(Traced(), (std::vector<int32_t>{1, 100}));
  EXPECT_FALSE(scripter_.IsBusy());
}

TEST_F(RunTest, PendingEventsStartOneAtATimeInListOrder) {
  // If this erased event ran after all, its mark would come first and its wait would keep events 2
  // and 3 out of the frame checked below.
  AddScriptEvent(1, 5, 5, Script({Trace(1), Cmd(kWaitFrames, 0, {1}), End()}));
  AddScriptEvent(2, 6, 5, Script({Trace(2), End()}));
  AddScriptEvent(3, 7, 5, Script({Trace(3), End()}));
  Enter(2, 2);
  Event(1).Start();
  Event(2).Start();
  Event(3).Start();
  Event(1).Active = false;  // erased after it asked: dropped without running
  FieldFrame();
  EXPECT_EQ(Traced(), (std::vector<int32_t>{2, 3}));
  // The request is used up although nothing ran; left standing, it would be considered again in
  // later frames.
  EXPECT_FALSE(Event(1).StartPending);
}

TEST_F(RunTest, TheEndOfAnEventsScriptReleasesTheEvent) {
  AddScriptEvent(1, 5, 6, Script({Line(kSelectFace, 0, "Face1", {2, 0, 0}), End()}));
  // The player stands in row 5 and the event in row 6 of the same column, so facing the player
  // means facing up.
  Enter(5, 5);
  Event(1).Start();
  EXPECT_EQ(Event(1).Facing, kDirectionUp) << "the event turned to the player above it";
  EXPECT_TRUE(Event(1).Halted);
  FieldFrame();
  EXPECT_FALSE(scripter_.IsBusy());
  EXPECT_FALSE(Event(1).Halted);
  EXPECT_EQ(Event(1).Facing, kDirectionDown) << "it turned back";
  EXPECT_EQ(system_.FaceName, "") << "the face goes with the event's script";
}

// The wait begins in frame 1 together with mark 1, still holds in frames 2 and 3 and lets go in
// frame 4, which traces mark 2 at once. A wait of 3 thus puts three frames between the two marks.
TEST_F(RunTest, WaitFramesHoldTheScriptThatManyFrames) {
  scripter_.Start(0, Script({Trace(1), Cmd(kWaitFrames, 0, {3}), Trace(2), End()}));
  FieldFrame();
  EXPECT_EQ(Traced(), std::vector<int32_t>{1});
  EXPECT_TRUE(scripter_.IsWaiting());
  FieldFrames(2);
  EXPECT_EQ(Traced(), std::vector<int32_t>{1});
  FieldFrame();
  EXPECT_EQ(Traced(), (std::vector<int32_t>{1, 2}));
}

TEST_F(RunTest, TheDecisionWaitEndsWithTheDecisionKey) {
  scripter_.Start(0, Script({Cmd(kDecisionWait, 0), Trace(1), End()}));
  FieldFrames(5);
  EXPECT_TRUE(Traced().empty());
  // A key press that is not accepted must neither end the wait nor be remembered for later.
  Tap(platform::Key::Escape);
  EXPECT_TRUE(Traced().empty()) << "cancel is not asked for";
  Tap(platform::Key::Return);
  EXPECT_EQ(Traced(), std::vector<int32_t>{1});
}

TEST_F(RunTest, TheKeyWaitStoresTheKeyAndTheElapsedTime) {
  scripter_.Start(0, Script({Cmd(kKeyWait, 0, {5}), Trace(1), End()}));
  FieldFrame();
  // Set after the command has run, so that its own setup cannot overwrite them.
  scripter_.KeyTimeVariable = 6;
  scripter_.CountElapsed = true;
  // These 11 frames and the one in which the key arrives make 12; at 60 frames a second that is
  // 0.2 seconds, stored as 2.
  FieldFrames(11);
  EXPECT_TRUE(Traced().empty());
  // The variable is left alone until a key is accepted.
  EXPECT_EQ(system_.GetVariable(5), 0);
  Tap(platform::Key::Escape);
  EXPECT_EQ(Traced(), std::vector<int32_t>{1});
  EXPECT_EQ(system_.GetVariable(5), 6) << "cancel";
  EXPECT_EQ(system_.GetVariable(6), 2) << "12 frames are two tenths of a second";
}

TEST_F(RunTest, TheKeyCodeFollowsTheSettingsLaterRulesWinning) {
  struct Case {
    const char* Name;
    std::vector<platform::Key> Keys;
    // A plain function pointer is enough because the lambdas below capture nothing.
    void (*Set)(TLcfgBaseScripter&);
    int Expected;
  };
  // Where several accepted keys are held, the later check overwrites the earlier: up (4) wins over
  // down, and decision (5) over left. A held key whose setting is off counts for nothing, so
  // Return gives 0 when only cancel is accepted.
  const Case cases[] = {
      {"directions",
       {platform::Key::Up, platform::Key::Down},
       [](TLcfgBaseScripter& s) { s.AcceptDirections = true; },
       4},
      {"decision over a direction",
       {platform::Key::Left, platform::Key::Return},
       [](TLcfgBaseScripter& s) { s.AcceptDirections = s.AcceptDecision = true; },
       5},
      {"a key not asked for", {platform::Key::Return}, [](TLcfgBaseScripter& s) { s.AcceptCancel = true; }, 0},
      {"the single up key", {platform::Key::Up}, [](TLcfgBaseScripter& s) { s.AcceptUp = true; }, 4},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    // Drops the settings of the previous case, which would otherwise add their keys to this one.
    scripter_.ClearKeyInput();
    c.Set(scripter_);
    for (platform::Key key : c.Keys) platform_.InjectKey(key, true);
    // A frame has to pass before the injected keys show up in the key code, and another below
    // before their release does.
    FieldFrame();
    EXPECT_EQ(scripter_.KeyCode(true), c.Expected);
    for (platform::Key key : c.Keys) platform_.InjectKey(key, false);
    FieldFrame();
    EXPECT_EQ(scripter_.KeyCode(true), 0);
  }
}

TEST_F(RunTest, TheMovementWaitLastsUntilEveryForcedRouteHasEnded) {
  Enter(2, 2);
  // Two steps right from column 2 end in column 4. Mark 1 together with X at 4 proves that the
  // wait did not let go after the first step.
  hero_.StartForcedRoute(Route({moves::kMoveRight, moves::kMoveRight}), 8, false, false);
  scripter_.Start(0, Script({Cmd(kMovementWait, 0), Trace(1), End()}));
  int frames = 0;
  // The bound turns a wait that never ends into a failed check instead of a hanging test.
  while (Traced().empty() && frames < 200) {
    FieldFrame();
    ++frames;
  }
  EXPECT_EQ(Traced(), std::vector<int32_t>{1});
  EXPECT_EQ(hero_.X, 4);
  EXPECT_GT(frames, 2) << "two steps take longer than that";
}

TEST_F(RunTest, AScriptThatNeverWaitsStopsAfterTenThousandCommandsAFrame) {
  // The loop start runs once, then each round is one addition and the loop end.
  scripter_.Start(0, Script({Cmd(kLoopStart, 0), AddToVariable(1, 1), Cmd(kLoopEnd, 0), End()}));
  FieldFrame();
  // The loop start uses one of the 10000 commands. The other 9999 are 4999 full rounds of two and
  // one more addition, which makes 5000.
  EXPECT_EQ(system_.GetVariable(1), 5000);
  FieldFrame();
  // The second frame picks up at the loop end where the first one stopped, and its 10000 commands
  // hold another 5000 additions. The limit pauses the script and does not end it.
  EXPECT_EQ(system_.GetVariable(1), 10000);
  EXPECT_TRUE(scripter_.IsBusy());
}

TEST_F(RunTest, ARequestedSceneStopsTheRunForTheFrame) {
  scripter_.Start(0, Script({Trace(1), Cmd(kSetScene, 0, {kSceneMenu}), Trace(2), End()}));
  FieldFrame();
  EXPECT_EQ(Traced(), std::vector<int32_t>{1});
  // Back in the field the script continues behind the command that asked for the scene, so mark 1
  // is not traced twice.
  system_.Scene = kSceneField;
  FieldFrame();
  EXPECT_EQ(Traced(), (std::vector<int32_t>{1, 2}));
}

TEST_F(RunTest, ThePauseKeyEndsTheScriptInTestPlayOnly) {
  // The key stays down for the whole test, so test play is the only thing that differs between the
  // two frames.
  platform_.InjectKey(platform::Key::F10, true);
  Enter(2, 2);
  hero_.StartForcedRoute(Route({moves::kMoveRight, moves::kMoveRight}), 8, false, false);
  // The one-frame wait would let go in the second frame. The pause key must act before that, or
  // mark 1 would be traced.
  scripter_.Start(0, Script({Cmd(kWaitFrames, 0, {1}), Trace(1), End()}));
  FieldFrame();
  EXPECT_TRUE(scripter_.IsBusy()) << "not in test play";
  Game().TestPlayMode = true;
  FieldFrame();
  EXPECT_FALSE(scripter_.IsBusy());
  // Ending the script also breaks off the route that was forced on the player, who would otherwise
  // walk on.
  EXPECT_FALSE(hero_.ForcedRouteActive);
  EXPECT_TRUE(Traced().empty());
}

TEST_F(RunTest, TheMapInterpreterWaitsForTheBattleFlagAndTheVehicles) {
  bool may_start = false;
  // Captured by reference, so changing may_start below changes the answer for the following
  // frames.
  scripter_host_.MonstersMayStartAnswer = [&may_start] { return may_start; };
  TLcfgParty player;
  TLcfgShip airship(kVehicleAirship);
  World().Party = &player;
  World().Ships[2] = &airship;
  scripter_.Start(0, Script({Trace(1), End()}));
  FieldFrame();
  EXPECT_TRUE(Traced().empty()) << "monsters may not start";
  may_start = true;
  // From here each frame has a single reason to wait: boarding, then leaving, then the airship's
  // landing. Each is lifted before the next is set, so the one check after the third frame covers
  // them all.
  player.Boarding = true;
  FieldFrame();
  player.Boarding = false;
  player.Leaving = true;
  FieldFrame();
  player.Leaving = false;
  airship.LandingCounter = 8;
  FieldFrame();
  EXPECT_TRUE(Traced().empty());
  airship.LandingCounter = 0;
  FieldFrame();
  EXPECT_EQ(Traced(), std::vector<int32_t>{1});
}

TEST_F(RunTest, PoolLinesAreShownAPageAtATimeWithoutAFace) {
  system_.FaceName = "Face";
  system_.FaceAllowed = true;
  // The first page takes "one" and "two", and the empty line closes it and is removed too. That
  // leaves "three" for a later page, hence the count of 1.
  for (const char* text : {"one", "two", "", "three"}) pool_.Add(text);
  scripter_.Start(0, Script({Trace(1), End()}));
  FieldFrame();
  EXPECT_EQ(window_->Lines(), (std::vector<std::string>{"one", "two"}));
  EXPECT_EQ(pool_.Count(), 1) << "the empty line ended the page";
  EXPECT_FALSE(system_.FaceAllowed);
  EXPECT_TRUE(scripter_.MessageWait);
  EXPECT_TRUE(Traced().empty()) << "the script waits for the pool's page";
}

TEST_F(RunTest, ResolveCharacterNamesThePlayerTheOwnEventAndMapEvents) {
  AddScriptEvent(3, 5, 5, Script({End()}));
  Enter(2, 2);
  scripter_.Start(3, Script({End()}));
  const TLcfgScriptData& frame = scripter_.TopFrame();
  // Addresses are compared, so each ID must lead to the very object in play and not to an equal
  // copy.
  EXPECT_EQ(&scripter_.ResolveCharacter(10001, frame), &hero_);
  EXPECT_EQ(&scripter_.ResolveCharacter(10005, frame), &Event(3));
  EXPECT_EQ(&scripter_.ResolveCharacter(3, frame), &Event(3));
  // None of these IDs has a character here, and each must raise the named error rather than give
  // back some fallback.
  for (int32_t id : {10002, 4, 0, -1}) {
    SCOPED_TRACE(id);
    try {
      (void)scripter_.ResolveCharacter(id, frame);
      ADD_FAILURE() << "resolved";
    } catch (const ELcfError& error) {
      EXPECT_STREQ(error.what(), "Event script referenced an event that does not exist.");
    }
  }
}

TEST_F(RunTest, AnInnStayIsPaidOnceItsMessageHasGone) {
  for (int choice : {0, 1}) {
    SCOPED_TRACE(choice);
    party_.Gold = 120;
    scripter_.Start(0, Script({Cmd(kTrace, 1, {1}), End()}));
    TLcfgScriptData& frame = scripter_.TopFrame();
    // The slot ties the inn's answer to this frame and to the indent of the line, which is 1, the
    // same place the next line writes to.
    scripter_.InnResultSlot = TLcfgBaseScripter::BranchSlot(frame, *frame.Line(0));
    frame.BranchResult(1) = static_cast<uint8_t>(choice);
    window_->OpenMessage();
    window_->InnRequestPending = true;
    window_->InnPrice = 50;
    // A step that returns false has run nothing, so neither the payment nor the trace happens
    // while the window is up.
    EXPECT_FALSE(scripter_.Step()) << "the inn's message is still shown";
    window_->Release();
    EXPECT_TRUE(scripter_.Step());
    // Cleared whether or not the stay was accepted, so a later step cannot charge for it again.
    EXPECT_FALSE(window_->InnRequestPending);
    // Result 0 means the stay was accepted and costs 120 - 50 = 70; with result 1 the gold is
    // untouched.
    EXPECT_EQ(party_.Gold, choice == 0 ? 70 : 120);
  }
}

TEST_F(RunTest, AnEscapeFromTheBattleStartedHereCanEndTheScript) {
  for (int result : {0, 1}) {
    SCOPED_TRACE(result);
    Traced().clear();
    scripter_.Start(0, Script({Cmd(kTrace, 0, {1}), End()}));
    TLcfgScriptData& frame = scripter_.TopFrame();
    scripter_.BattleResultSlot = TLcfgBaseScripter::BranchSlot(frame, *frame.Line(0));
    // Takes the same way as a real battle's result: a target made for the slot, which is then
    // called with the outcome.
    scripter_.ResultTarget(scripter_.BattleResultSlot)(result);
    scripter_.BattleEscapeEndsEvent = true;
    scripter_.Step();
    // The flag is used up by victory and escape alike, so it cannot end the script after a later
    // battle.
    EXPECT_FALSE(scripter_.BattleEscapeEndsEvent);
    // With result 1, an escape, the script ends before its trace. With 0 the step runs the trace
    // and the frame still has its end line ahead.
    EXPECT_EQ(scripter_.IsBusy(), result == 0);
    EXPECT_EQ(Traced(), result == 0 ? std::vector<int32_t>{1} : std::vector<int32_t>{});
  }
}

TEST_F(RunTest, TheStateForTheCommandLineShowsTheStackAndTheMessage) {
  // The C++ literal holds one backslash, a character that message text and JSON may each treat
  // specially.
  scripter_.Start(4, Script({Line(kShowMessage, 0, "Hi \\ there"), End()}));
  FieldFrame();
  const TJson state = DescribeScripterState(scripter_);
  ASSERT_NE(state.Find("stack_depth"), nullptr);
  EXPECT_EQ(state.Find("stack_depth")->AsInteger("depth"), 1);
  EXPECT_EQ(state.Find("event_id")->AsInteger("event"), 4);
  ASSERT_NE(state.Find("message_lines"), nullptr);
  const TJson::TArray& lines = state.Find("message_lines")->AsArray("lines");
  ASSERT_EQ(lines.size(), 1u);
  // Compared with what the window holds and not with the script's text, since the state has to
  // describe the message as it is shown.
  EXPECT_EQ(lines[0].AsString("line"), window_->Lines()[0]);
}

// --- Commands that wait for the message window ------------------------------

// In ascending order: the commands that wait until the message window has
// gone, and the message commands, which may join a message that is closing.
constexpr int32_t kWindowCommands[] = {kStartBattle, kOpenShop,     kNameInput,    kTeleport,    kTeleportToMemorized,
                                       kEraseScreen, kShowScreen,   kShowPicture,  kMovePicture, kErasePicture,
                                       kPlayMovie,   kOpenSaveMenu, kOpenMainMenu, kGameOver,    kReturnToTitle};
constexpr int32_t kMessageCommands[] = {kShowMessage, kMessageOptions, kSelectFace, kShowChoices, kNumberInput};

// A message in the window, closing or not.
void ShowMessageWindow(TLcfMessageWindow& window, bool shownBefore, bool closing) {
  // Starts from an empty window, so that nothing of the previous round, a closing in progress
  // included, carries over.
  window.Release();
  window.OpenMessage();
  window.AddLine("Hi");
  window.SetShownBefore(shownBefore);
  if (closing) window.StartClosing();
}

TEST_F(RunTest, WindowCommandsHoldWhileAMessageIsShownEvenWhenItCloses) {
  for (const bool closing : {false, true}) {
    for (const int32_t code : kWindowCommands) {
      ShowMessageWindow(*window_, true, closing);
      ASSERT_TRUE(window_->IsSetUp());
      // Makes sure the window really is in the state the round is about; otherwise the holds below
      // would prove nothing.
      ASSERT_EQ(window_->CloseState() > 0, closing);
      scripter_.Start(0, Script({Cmd(code, 0), End()}));
      EXPECT_FALSE(scripter_.Step()) << code << (closing ? " closing" : "");
      // The counter stays on the command, so it is tried again in the next step and not lost.
      EXPECT_EQ(scripter_.TopFrame().ProgramCounter, 0) << code << (closing ? " closing" : "");
    }
  }
  // Other commands, and lines no command has, do not wait.
  ShowMessageWindow(*window_, true, false);
  scripter_.Start(0, Script({Cmd(99999, 0), Cmd(kSwitchControl, 0, {0, 1, 1, 0}), End()}));
  EXPECT_TRUE(scripter_.Step());
  EXPECT_TRUE(scripter_.Step());
  EXPECT_TRUE(system_.GetSwitch(1));
}

TEST_F(RunTest, MessageCommandsJoinOnlyAMessageClosingAfterItWasShown) {
  struct Case {
    const char* What;
    bool ShownBefore;
    bool Closing;
    bool Runs;
  };
  // Both conditions must hold: the message has to be closing and must have been shown before. Only
  // the middle row meets them.
  const Case cases[] = {
      {"shown, open", true, false, false},
      {"shown, closing", true, true, true},
      {"closing before it was shown", false, true, false},
  };
  for (const Case& c : cases) {
    for (const int32_t code : kMessageCommands) {
      ShowMessageWindow(*window_, c.ShownBefore, c.Closing);
      scripter_.Start(0, Script({Cmd(code, 0), End()}));
      EXPECT_EQ(scripter_.Step(), c.Runs) << c.What << ": " << code;
      EXPECT_EQ(scripter_.TopFrame().ProgramCounter, c.Runs ? 1 : 0) << c.What << ": " << code;
    }
  }
}

// Reads the game's real command table and needs no fixture. The lists must match exactly, so a
// command that gains or loses one of these traits has to be changed in the arrays above as well.
TEST(CommandTableTest, OnlyTheMessageAndWindowCommandsWaitForTheWindow) {
  std::vector<int32_t> message, window;
  for (int32_t code = -1; code < 100000; ++code) {
    const TLcfgCommand* command = ScripterCommands().Find(code);
    if (command == nullptr) continue;
    if (command->Traits.WaitsForMessage) message.push_back(code);
    if (command->Traits.WaitsForWindow) window.push_back(code);
  }
  EXPECT_EQ(message, std::vector<int32_t>(std::begin(kMessageCommands), std::end(kMessageCommands)));
  EXPECT_EQ(window, std::vector<int32_t>(std::begin(kWindowCommands), std::end(kWindowCommands)));
}

// --- Parallel interpreters -------------------------------------------------

TEST_F(RunTest, AParallelScriptThatNeverWaitsRunsOncePerFrame) {
  AddScriptEvent(1, 5, 5, Script({AddToVariable(1, 1), End()}), TLcfEventTrigger::Parallel);
  AddCommonEvent(1, Script({AddToVariable(2, 1), End()}), kCommonEventParallel);
  Enter(2, 2);
  FieldFrames(3);
  // One addition per frame in each script. A script that started over within the same frame would
  // count far higher.
  EXPECT_EQ(system_.GetVariable(1), 3);
  EXPECT_EQ(system_.GetVariable(2), 3);
}

TEST_F(RunTest, AParallelScriptStartsAgainAfterItsEnd) {
  AddScriptEvent(1, 5, 5, Script({Trace(1), Cmd(kWaitFrames, 0, {2}), Trace(2), End()}), TLcfEventTrigger::Parallel);
  Enter(2, 2);
  // A parallel event has an interpreter of its own, which does not know kTrace until it is given
  // the test's commands.
  UseTestCommands(Event(1).Interpreter());
  FieldFrames(4);
  // Frame 1 traces 1 and waits; frame 2 waits; frame 3 traces 2 and ends,
  // which starts the script over for frame 4.
  EXPECT_EQ(Traced(), (std::vector<int32_t>{1, 2, 1}));
  EXPECT_FALSE(scripter_.IsBusy()) << "the map interpreter stays free";
}

TEST_F(RunTest, AParallelScriptStopsWhenItsEventIsErased) {
  AddScriptEvent(1, 5, 5, Script({Trace(1), Cmd(kEraseOwn, 0), Trace(2), End()}), TLcfEventTrigger::Parallel);
  Enter(2, 2);
  UseTestCommands(Event(1).Interpreter());
  // Frame 1 stops right behind the erasing command, and the two further frames show that an erased
  // event's script is not started again.
  FieldFrames(3);
  EXPECT_EQ(Traced(), std::vector<int32_t>{1});
}

TEST_F(RunTest, AParallelCallReturnsToTheParallelScript) {
  AddCommonEvent(2, Script({AddToVariable(3, 10), End()}));
  AddCommonEvent(1, Script({Cmd(kCallCommonEvent, 0, {2}), AddToVariable(3, 1), End()}), kCommonEventParallel);
  Enter(2, 2);
  FieldFrames(2);
  // Each frame adds 10 in the called event and 1 after the return, so two frames give 22. A call
  // that never came back would leave the 1s out.
  EXPECT_EQ(system_.GetVariable(3), 22);
}

// --- The battle interpreter ------------------------------------------------

class BattleRunTest : public ScripterTest {
 protected:
  void SetUp() override {
    ScripterTest::SetUp();
    BattleGroup() = &monsters_;
    battle_.Commands = &commands_;
    system_.Scene = kSceneBattle;
    // Cleared before the group is created, since clearing afterwards would leave group_ pointing
    // at a removed record.
    DataBase().MonsterGroups.Clear();
    group_ = &DataBase().MonsterGroups.GetOrCreate(4);
    group_->Pages.Clear();
    // Has to be the ID of the group created above, because that is where the interpreter finds the
    // pages.
    monsters_.GroupId = 4;
    // At least one living monster is needed, or no battle command would run.
    monsters_.GetOrCreate(1).HP = 20;
  }
  TLcfBattleEventPageItem& AddPage(int32_t id, uint16_t flags, const TLcfEventScriptList& script) {
    TLcfBattleEventPageItem& page = group_->Pages.GetOrCreate(id);
    page.Trigger.Flags = flags;
    page.Script = script;
    return page;
  }

  TLcfgMonster monsters_;
  TLcfgBattleScripter battle_;
  // Not owned: it points into the database's record.
  TLcfMonGroupItem* group_ = nullptr;
};

TEST_F(BattleRunTest, PagesStartOnceAtTheMomentsThatConsiderThem) {
  AddPage(1, 0, Script({Trace(1), End()}));                      // no condition: never
  AddPage(2, kBattleEventSwitchA, Script({Trace(2), End()}));    // after actions and at the command phase
  AddPage(3, kBattleEventPartyTurn, Script({Trace(3), End()}));  // party turn 0: before actions
  group_->Pages.Find(2)->Trigger.SwitchA = 7;
  // The first argument is the moment: 1 before an action, 2 after it and 3 the command phase,
  // which has no acting monster and so passes nullptr. Each moment looks only at the kinds of
  // condition that belong to it.
  EXPECT_TRUE(battle_.StartPage(1, &monsters_.MonsterAt(0)));
  battle_.RunBattle();
  EXPECT_FALSE(battle_.StartPage(1, &monsters_.MonsterAt(0))) << "page 3 has run; page 2 is not looked at";
  EXPECT_FALSE(battle_.StartPage(2, &monsters_.MonsterAt(0))) << "switch 7 is OFF";
  system_.SetSwitch(7, true);
  EXPECT_TRUE(battle_.StartPage(3, nullptr));
  battle_.RunBattle();
  EXPECT_FALSE(battle_.StartPage(3, nullptr));
  EXPECT_EQ(Traced(), (std::vector<int32_t>{3, 2}));
  // Clearing also forgets which pages have run, so a new battle starts with all of them available.
  battle_.Clear();
  EXPECT_FALSE(battle_.PageRun(2));
}

TEST_F(BattleRunTest, NoCommandRunsWhileNoMonsterLives) {
  bool cleared = false;
  scripter_host_.OnClearCheckEvents = [&cleared] { cleared = true; };
  battle_.Start(0, Script({Trace(1), Cmd(kWaitFrames, 0, {1}), Trace(2), End()}));
  monsters_.MonsterAt(0).HP = 0;
  battle_.RunBattle();
  EXPECT_TRUE(Traced().empty());
  // The script was held and not dropped while the monster was dead, so it now begins at its first
  // line.
  monsters_.MonsterAt(0).HP = 5;
  battle_.RunBattle();
  EXPECT_EQ(Traced(), std::vector<int32_t>{1});
  battle_.RunBattle();
  battle_.RunBattle();
  EXPECT_EQ(Traced(), (std::vector<int32_t>{1, 2}));
  EXPECT_FALSE(battle_.IsBusy());
  EXPECT_FALSE(cleared) << "it never had to wait inside a step";
}

TEST_F(BattleRunTest, StartingAPageKeepsTheFlagsOfTheOthers) {
  AddPage(1, kBattleEventSwitchA, Script({Trace(1), End()}));
  AddPage(2, kBattleEventSwitchA, Script({Trace(2), End()}));
  // AddPage leaves the trigger's switch at its default, and switch 1 is the one that meets it for
  // both pages.
  system_.SetSwitch(1, true);
  EXPECT_TRUE(battle_.StartPage(3, nullptr));
  // Each call starts the first page that qualifies and has not run: page 1, then page 2, then
  // none. If starting page 2 wiped the flag of page 1, the third call would start page 1 again.
  EXPECT_TRUE(battle_.StartPage(3, nullptr));
  EXPECT_FALSE(battle_.StartPage(3, nullptr));
  EXPECT_TRUE(battle_.PageRun(1));
  EXPECT_TRUE(battle_.PageRun(2));
}

TEST_F(BattleRunTest, PoolLinesShowOneAtATimeInTheBattleStrip) {
  pool_.Add("");
  pool_.Add("Alex grows stronger");
  pool_.Add("second");
  battle_.Start(0, Script({Trace(1), End()}));
  battle_.RunBattle();
  EXPECT_EQ(window_->Lines(), std::vector<std::string>{"Alex grows stronger"});
  // Of the three lines the empty one is skipped and one is shown, so "second" remains. The map
  // interpreter would have put both texts on one page.
  EXPECT_EQ(pool_.Count(), 1);
  EXPECT_TRUE(battle_.MessageWait);
}

}  // namespace
}  // namespace zorv::testing
