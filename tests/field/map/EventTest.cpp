// Run-time events: page selection by conditions and again after switch
// changes, what a page change keeps, the triggers that start a page (each
// once while its start is pending), the event's own movement, and the
// common events' parallel runs and auto-start readiness.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "data/LD_EventCodes.h"
#include "field/LGD_PartyInfo.h"
#include "field/map/FieldMapFixture.h"

namespace zorv::testing {
namespace {

// Records what the map asks of a parallel interpreter.
struct InterpreterLog {
  int starts = 0;
  int runs = 0;
  int resets = 0;
  // Starts as -1 because 0 is a real answer: common events start their interpreter with event id
  // 0.
  int32_t lastEventId = -1;
  int lastScriptLines = 0;
};

// Stands in for a parallel interpreter and only counts the calls. It serves as its own saved
// state, and it writes to a log owned by the test, which must outlive it, because the fake itself
// belongs to whoever asked the host for it.
class TFakeInterpreter final : public TCatalogBaseItem, public TLcfgParallelInterpreter {
 public:
  explicit TFakeInterpreter(InterpreterLog& log) : log_(log) {}
  void DescribeFields(TCatalogFields& f) override { f.Int(1, "program_counter", ProgramCounter); }
  TCatalogBaseItem& State() override { return *this; }
  bool IsBusy() const override { return busy_; }
  // Busy from here until Reset, since running never finishes the script. A caller that starts only
  // an idle interpreter therefore shows one start however many frames follow.
  void Start(int32_t eventId, const TLcfEventScriptList& script) override {
    ++log_.starts;
    log_.lastEventId = eventId;
    log_.lastScriptLines = script.Count();
    busy_ = true;
  }
  void RunParallel() override { ++log_.runs; }
  void Reset() override {
    ++log_.resets;
    busy_ = false;
  }

  int32_t ProgramCounter = 0;

 private:
  InterpreterLog& log_;
  bool busy_ = false;
};

class EventTest : public FieldMapTest {
 protected:
  // Page `id` of event 1 (created when missing), with a script of `lines`.
  TLcfEventPageItem& Page(TLcfEventItem& event, int32_t id, int lines = 2) {
    // Gives a page a tile graphic, the hero's level and a script, and leaves its conditions as
    // they are. A test that wants the page to wait for something must set the condition itself,
    // before it calls Enter.
    TLcfEventPageItem& page = event.Pages.GetOrCreate(id);
    page.CharSetIndex = 1;
    page.Layer = 1;
    SetScript(page, lines);
    return page;
  }
};

// --- Pages ---------------------------------------------------------------------

TEST_F(EventTest, PagesAreChosenAgainAfterASwitchChanges) {
  TLcfEventItem& event = AddEvent(1, 5, 5);
  TLcfEventPageItem& second = Page(event, 2);
  // The flag turns the condition on and the id says which switch it reads. With switch 3 off at
  // Enter the event falls back to page 1.
  second.Condition.Flags = kConditionSwitchA;
  second.Condition.SwitchAID = 3;
  second.Direction = kDirectionLeft;
  second.Layer = 2;
  second.MoveSpeed = 5;
  second.MoveFrequency = 6;
  second.CharSetName = "";
  second.CharSetIndex = 4;
  second.Transparent = 1;
  // Type 4 is the fixed graphic: it is what makes DirectionFixed true and the page's own frame 2
  // count below.
  second.AnimationType = 4;
  second.Frame = 2;
  Enter(0, 0);
  TLcfgEventItem& e = Event(1);
  EXPECT_EQ(e.PageId(), 1);
  system_.SetSwitch(3, true);
  EXPECT_EQ(e.PageId(), 1) << "pages change only when re-selected";
  // Changing a switch through system_ doesn't touch the events; this call is what compares the
  // conditions again.
  map_.RefreshPages();
  EXPECT_EQ(e.PageId(), 2) << "the higher page wins when both hold";
  EXPECT_EQ(e.Layer, 2);
  EXPECT_EQ(e.MoveSpeed, 5);
  EXPECT_EQ(e.MoveFrequency, 6);
  EXPECT_EQ(e.CharSetIndex, 4);
  EXPECT_EQ(e.Facing, kDirectionLeft);
  EXPECT_EQ(e.Transparency, 3);
  EXPECT_EQ(e.AnimFrame, 2) << "a fixed graphic takes the page's frame";
  EXPECT_TRUE(e.DirectionFixed);
  // The wait of the new page's frequency 6, 8 frames, so a page change also starts the event's
  // waiting afresh.
  EXPECT_EQ(e.MoveWait, 8);
  system_.SetSwitch(3, false);
  map_.RefreshPages();
  EXPECT_EQ(e.PageId(), 1);
  EXPECT_FALSE(e.DirectionFixed);
  EXPECT_EQ(e.Transparency, 0);
}

// Each case gives page 2 a single condition and checks it unmet and then met, so a condition that
// is ignored fails the first check and one that can never hold fails the second.
TEST_F(EventTest, EachConditionMustHold) {
  struct Case {
    uint8_t flag;
    std::function<void(TLcfEventCondition&)> condition;
    std::function<void()> meet;
  };
  // The game's party, new for each case: no items, no members, and timers
  // a second above the pages' limits.
  std::unique_ptr<TLcfgPartyInfo> party;
  const Case cases[] = {
      {kConditionSwitchA, [](TLcfEventCondition& c) { c.SwitchAID = 4; }, [this] { system_.SetSwitch(4, true); }},
      {kConditionSwitchB, [](TLcfEventCondition& c) { c.SwitchBID = 5; }, [this] { system_.SetSwitch(5, true); }},
      {kConditionVariable,
       [](TLcfEventCondition& c) {
         c.VariableID = 6;
         c.VariableValue = 10;
         c.VariableCompare = TLcfEventCondition::GreaterOrEqual;
       },
       [this] { system_.SetVariable(6, 10); }},
      {kConditionItem, [](TLcfEventCondition& c) { c.ItemID = 7; }, [&party] { party->AddItem(7, 1); }},
      {kConditionHero, [](TLcfEventCondition& c) { c.HeroID = 8; },
       [&party] {
         party->Members = {8};
         party->MemberCountStored = 1;
       }},
      {kConditionTimer1, [](TLcfEventCondition& c) { c.Timer1Limit = 30; }, [&party] { party->SetTimer(1, 30); }},
      {kConditionTimer2, [](TLcfEventCondition& c) { c.Timer2Limit = 5; }, [&party] { party->SetTimer(2, 5); }},
  };
  // The values sit on the limits: a variable of 10 meets "at least 10", and a timer fails at 31
  // and holds at 30 for a limit of 30, so it must have run down to the limit.
  for (const Case& c : cases) {
    NewMap(20, 15);
    system_.Clear();
    // The functions in the table refer to the party variable and not to one party, so they act on
    // the new object of their own case.
    party = std::make_unique<TLcfgPartyInfo>();
    party->SetTimer(1, 31);
    party->SetTimer(2, 6);
    World().PartyInfo = party.get();
    TLcfEventItem& event = AddEvent(1, 5, 5);
    TLcfEventPageItem& page = Page(event, 2);
    page.Condition.Flags = c.flag;
    c.condition(page.Condition);
    Enter(0, 0);
    EXPECT_EQ(Event(1).PageId(), 1) << "condition " << int(c.flag) << " not met";
    c.meet();
    map_.RefreshPages();
    EXPECT_EQ(Event(1).PageId(), 2) << "condition " << int(c.flag) << " met";
  }
  // The world keeps a plain pointer, which has to be cleared before the party is destroyed at the
  // end of the test.
  World().PartyInfo = nullptr;
}

// Page 1 is the only page and its switch is off, so the event has page 0. Neither the auto start
// in three frames nor a direct Start makes it pending, although the page has a script that could
// run.
TEST_F(EventTest, AnEventWithoutAPageIsThroughAndCannotStart) {
  TLcfEventItem& event = AddEvent(1, 5, 5);
  TLcfEventPageItem& page = *event.Pages.Find(1);
  page.Condition.Flags = kConditionSwitchA;
  page.Trigger = static_cast<uint8_t>(TLcfEventTrigger::AutoStart);
  SetScript(page, 3);
  // The hero stands right below the event, so that his step up goes onto its tile.
  Enter(5, 6);
  TLcfgEventItem& e = Event(1);
  EXPECT_EQ(e.PageId(), 0);
  EXPECT_EQ(e.Trigger(), kNoPageTrigger);
  EXPECT_TRUE(e.EffectiveThrough);
  e.Start();
  RunFrames(3);
  EXPECT_FALSE(e.StartPending);
  hero_.Move(kDirectionUp);
  EXPECT_TRUE(hero_.IsMoving()) << "the player walks through it";
}

TEST_F(EventTest, APageWithTheSameLookKeepsTheEventsDirection) {
  TLcfEventItem& event = AddEvent(1, 5, 5);
  TLcfEventPageItem& same = Page(event, 2);  // down, frame 1, as page 1
  same.Condition.Flags = kConditionSwitchA;
  same.Condition.SwitchAID = 1;
  TLcfEventPageItem& other = Page(event, 3);
  other.Condition.Flags = kConditionSwitchA;
  other.Condition.SwitchAID = 2;
  other.Direction = kDirectionUp;
  Enter(0, 0);
  TLcfgEventItem& e = Event(1);
  // Turned away from the page's own direction, as movement would do, so that keeping and resetting
  // can be told apart.
  e.MoveDirection = e.Facing = kDirectionRight;
  system_.SetSwitch(1, true);
  map_.RefreshPages();
  ASSERT_EQ(e.PageId(), 2);
  EXPECT_EQ(e.Facing, kDirectionRight);
  EXPECT_EQ(e.MoveDirection, kDirectionRight);
  // Switch 1 is still on, so pages 2 and 3 both hold and the higher one is taken. Its graphic
  // looks up, which differs from the page before, and so both directions are set from the page.
  system_.SetSwitch(2, true);
  map_.RefreshPages();
  ASSERT_EQ(e.PageId(), 3);
  EXPECT_EQ(e.Facing, kDirectionUp);
  EXPECT_EQ(e.MoveDirection, kDirectionUp);
}

TEST_F(EventTest, APageWithTheSameRouteKeepsItsPosition) {
  TLcfEventItem& event = AddEvent(1, 5, 5);
  for (int32_t code : {moves::kMoveRight, moves::kMoveDown, moves::kMoveLeft})
    event.Pages.Find(1)->MoveRoute.Append(code);
  TLcfEventPageItem& same = Page(event, 2);
  same.Condition.Flags = kConditionSwitchA;
  same.Condition.SwitchAID = 1;
  for (int32_t code : {moves::kMoveRight, moves::kMoveDown, moves::kMoveLeft}) same.MoveRoute.Append(code);
  same.MoveRoute.Repeat = false;  // flags are not compared
  TLcfEventPageItem& other = Page(event, 3);
  other.Condition.Flags = kConditionSwitchA;
  other.Condition.SwitchAID = 2;
  for (int32_t code : {moves::kMoveRight, moves::kMoveDown, moves::kMoveUp}) other.MoveRoute.Append(code);
  Enter(0, 0);
  TLcfgEventItem& e = Event(1);
  // Put in the middle of the route by hand; no frames are run, so only the page changes can alter
  // it. Page 3 differs in its last command alone, and that is enough to send the position back to
  // 0.
  e.RoutePosition = 2;
  system_.SetSwitch(1, true);
  map_.RefreshPages();
  EXPECT_EQ(e.RoutePosition, 2);
  system_.SetSwitch(2, true);
  map_.RefreshPages();
  EXPECT_EQ(e.RoutePosition, 0);
}

TEST_F(EventTest, ASwitchCommandInARouteReselectsThePages) {
  TLcfEventItem& event = AddEvent(1, 5, 5);
  TLcfEventPageItem& first = *event.Pages.Find(1);
  first.MoveType = static_cast<uint8_t>(TLcfEventMoveType::Custom);
  first.MoveFrequency = 8;
  // The switch command takes no time, so the step down would follow in the same frame. Selecting
  // page 2 has to stop the old route at once, or the event would already be at y 6.
  first.MoveRoute.Commands.push_back(Command(moves::kSwitchOn, 9));
  first.MoveRoute.Append(moves::kMoveDown);
  TLcfEventPageItem& second = Page(event, 2);
  second.Condition.Flags = kConditionSwitchA;
  second.Condition.SwitchAID = 9;
  Enter(0, 0);
  RunFrames(1);
  EXPECT_EQ(Event(1).PageId(), 2);
  EXPECT_EQ(Event(1).Y, 5) << "the new page's route (none) replaced the old one's next step";
}

// --- Triggers ------------------------------------------------------------------

TEST_F(EventTest, AutoStartIsPendingOnceUntilTheInterpreterTakesIt) {
  TLcfEventItem& event = AddEvent(1, 5, 5);
  TLcfEventPageItem& page = *event.Pages.Find(1);
  page.Trigger = static_cast<uint8_t>(TLcfEventTrigger::AutoStart);
  SetScript(page, 2);
  // The hero is to the left of the event, so a wrong turn toward him would show as facing left.
  Enter(2, 5);
  TLcfgEventItem& e = Event(1);
  RunFrames(5);
  EXPECT_TRUE(e.StartPending);
  EXPECT_TRUE(e.Halted);
  EXPECT_EQ(e.Facing, kDirectionDown) << "an auto start does not turn to the hero";
  // Cleared by hand as a probe: a second start would set it again.
  e.Halted = false;
  RunFrames(1);
  EXPECT_FALSE(e.Halted) << "started once while pending: not halted again";
  e.StartPending = false;  // the interpreter took it; the page still holds
  RunFrames(1);
  EXPECT_TRUE(e.StartPending) << "pending again";
  EXPECT_TRUE(e.Halted);
}

TEST_F(EventTest, ParallelPageRunsItsInterpreterEveryFrameStartingItOnce) {
  InterpreterLog log;
  // Must be set before Enter, so that the interpreter made for the parallel page is the counting
  // one.
  field_host_.NewInterpreter = [&log] { return std::make_unique<TFakeInterpreter>(log); };
  TLcfEventItem& event = AddEvent(4, 5, 5);
  TLcfEventPageItem& page = *event.Pages.Find(1);
  page.Trigger = static_cast<uint8_t>(TLcfEventTrigger::Parallel);
  SetScript(page, 3);
  TLcfEventPageItem& calm = Page(event, 2);
  calm.Condition.Flags = kConditionSwitchA;
  calm.Condition.SwitchAID = 1;
  Enter(0, 0);
  // Loading the map may reset the interpreter by itself, so only the resets after this point are
  // compared.
  const int resetsAtLoad = log.resets;
  RunFrames(4);
  EXPECT_EQ(log.starts, 1);
  EXPECT_EQ(log.runs, 4);
  EXPECT_EQ(log.lastEventId, 4);
  EXPECT_EQ(log.lastScriptLines, 3);
  EXPECT_FALSE(Event(4).StartPending) << "a parallel page is not the map interpreter's";
  system_.SetSwitch(1, true);
  map_.RefreshPages();
  EXPECT_EQ(log.resets, resetsAtLoad + 1) << "a page change resets the interpreter";
  // Two more frames leave the count at 4, so the interpreter isn't run on after its page has gone.
  RunFrames(2);
  EXPECT_EQ(log.runs, 4) << "the new page is not parallel";
}

// The hero stands on the event's tile from the start and nobody moves. A collision page of layer 0
// or 2 starts by that alone; one on the hero's own level can't, as it needs somebody to bump.
TEST_F(EventTest, CollisionBelowTheHeroStartsOnItsTile) {
  struct Case {
    uint8_t layer;
    uint8_t trigger;
    bool busy;
    bool heroRoute;
    int lines;
    bool starts;
    const char* what;
  };
  const uint8_t collision = static_cast<uint8_t>(TLcfEventTrigger::Collision);
  const Case cases[] = {
      {0, collision, false, false, 2, true, "below the hero, on its tile"},
      {2, collision, false, false, 2, true, "above the hero"},
      {1, collision, false, false, 2, false, "same level: only by bumping"},
      {0, collision, true, false, 2, false, "while the interpreter is busy"},
      {0, collision, false, true, 2, false, "while the hero has a forced route"},
      {0, collision, false, false, 1, false, "a script of only its end line"},
      {0, static_cast<uint8_t>(TLcfEventTrigger::Touched), false, false, 2, false, "the hero's trigger"},
      {0, static_cast<uint8_t>(TLcfEventTrigger::ActionKey), false, false, 2, false, "the action key"},
  };
  for (const Case& c : cases) {
    NewMap(20, 15);
    TLcfEventItem& event = AddEvent(1, 5, 5);
    TLcfEventPageItem& page = *event.Pages.Find(1);
    page.Layer = c.layer;
    page.Trigger = c.trigger;
    SetScript(page, c.lines);
    Enter(5, 5);
    field_host_.Busy = [&c] { return c.busy; };
    // A repeating wait keeps the route active through all three frames and leaves the hero where
    // he stands.
    if (c.heroRoute) hero_.StartForcedRoute(Route({moves::kWait}), 3, true, false);
    RunFrames(3);
    EXPECT_EQ(Event(1).StartPending, c.starts) << c.what;
    // The hero and the host are shared by all the cases, so the route and the busy answer are
    // taken back before the next one.
    hero_.EndForcedRoute();
    field_host_.Busy = nullptr;
  }
}

TEST_F(EventTest, CollisionStartsWhenTheEventBumpsIntoTheHero) {
  TLcfEventItem& event = AddEvent(1, 6, 5);
  TLcfEventPageItem& page = *event.Pages.Find(1);
  page.Trigger = static_cast<uint8_t>(TLcfEventTrigger::Collision);
  page.MoveType = static_cast<uint8_t>(TLcfEventMoveType::Custom);
  page.MoveFrequency = 8;
  page.MoveRoute.Append(moves::kMoveLeft);  // into the hero
  SetScript(page, 2);
  Enter(5, 5);
  TLcfgEventItem& e = Event(1);
  // Set beforehand to show that a start by collision clears it, so that a leftover mark can't make
  // it look like a press of the action key.
  e.StartedByActionKey = true;
  RunFrames(1);
  EXPECT_EQ(e.X, 6);
  EXPECT_TRUE(e.StartPending);
  EXPECT_FALSE(e.StartedByActionKey);
  EXPECT_EQ(e.Facing, kDirectionLeft) << "turned toward the hero";
  // Turned away as a probe: another start during the next five frames would turn the event back to
  // the left.
  e.Facing = kDirectionUp;
  RunFrames(5);
  EXPECT_TRUE(e.StartPending);
  EXPECT_EQ(e.Facing, kDirectionUp) << "started once while pending: not turned again";
}

TEST_F(EventTest, StartTurnsTowardTheHeroUnlessFixed) {
  struct Case {
    uint8_t animation;
    uint8_t facing;
  };
  // The hero is to the left at x 3. Only type 0 turns to him here; the types 2, 4 and 5 keep the
  // page's direction, down.
  const Case cases[] = {{0, kDirectionLeft}, {2, kDirectionDown}, {4, kDirectionDown}, {5, kDirectionDown}};
  for (const Case& c : cases) {
    NewMap(20, 15);
    TLcfEventItem& event = AddEvent(1, 8, 5);
    TLcfEventPageItem& page = *event.Pages.Find(1);
    page.AnimationType = c.animation;
    SetScript(page, 2);
    Enter(3, 5);
    TLcfgEventItem& e = Event(1);
    e.Start();
    EXPECT_TRUE(e.StartPending);
    EXPECT_EQ(e.Facing, c.facing) << "animation " << int(c.animation);
    EXPECT_EQ(e.MoveDirection, kDirectionDown) << "the move direction stays";
  }
}

// --- Own movement --------------------------------------------------------------

TEST_F(EventTest, UpAndDownTurnsAroundAfterWaitingAtAnObstacle) {
  // The event sets out downward and the rock stops its first step. It keeps trying for 20 frames
  // and in the next one turns round and steps up; Y is 4 at once because the position changes when
  // a step starts.
  file_.LowerLayer.SetTile(5, 6, kRock);
  TLcfEventItem& event = AddEvent(1, 5, 5);
  TLcfEventPageItem& page = *event.Pages.Find(1);
  page.MoveType = static_cast<uint8_t>(TLcfEventMoveType::UpAndDown);
  page.MoveFrequency = 8;  // no wait between steps
  page.MoveSpeed = 6;
  Enter(0, 0);
  TLcfgEventItem& e = Event(1);
  RunFrames(20);
  EXPECT_EQ(e.Y, 5) << "blocked below for fewer than 20 idle frames";
  EXPECT_EQ(e.Facing, kDirectionDown);
  RunFrames(1);
  EXPECT_EQ(e.Y, 4);
  EXPECT_EQ(e.MoveDirection, kDirectionUp);
}

TEST_F(EventTest, LeftAndRightStartsToTheRight) {
  TLcfEventItem& event = AddEvent(1, 5, 5);
  TLcfEventPageItem& page = *event.Pages.Find(1);
  page.MoveType = static_cast<uint8_t>(TLcfEventMoveType::LeftAndRight);
  page.MoveFrequency = 8;
  Enter(0, 0);
  // One frame is enough: at frequency 8 there is no wait before the step.
  RunFrames(1);
  EXPECT_EQ(Event(1).X, 6);
}

TEST_F(EventTest, AFixedEventNeverMovesAndAHaltedOneWaits) {
  TLcfEventItem& event = AddEvent(1, 5, 5);
  TLcfEventPageItem& page = *event.Pages.Find(1);
  page.MoveType = static_cast<uint8_t>(TLcfEventMoveType::LeftAndRight);
  page.MoveFrequency = 8;
  Enter(0, 0);
  // With the same page and no halt the event would have moved in the first frame. Halted, it stays
  // at x 5 and its idle count is held at 1, as when the interpreter is busy.
  Event(1).Halted = true;
  RunFrames(5);
  EXPECT_EQ(Event(1).X, 5);
  EXPECT_EQ(Event(1).IdleFrames, 1);
}

// --- Common events -------------------------------------------------------------

class CommonEventTest : public FieldMapTest {
 protected:
  // The order matters: the factory and the definitions have to be in place before the last line
  // builds the run-time items from them. The database is shared, so its old common events are
  // cleared first.
  void SetUp() override {
    FieldMapTest::SetUp();
    field_host_.NewInterpreter = [this] { return std::make_unique<TFakeInterpreter>(log_); };
    TLcfCommonEvent& definitions = DataBase().CommonEvents;
    definitions.Clear();
    TLcfCommonEventItem& parallel = definitions.GetOrCreate(1);
    parallel.Trigger = kCommonEventParallel;
    parallel.SwitchRequired = true;
    parallel.SwitchID = 2;
    SetScript(parallel, 4);
    TLcfCommonEventItem& automatic = definitions.GetOrCreate(2);
    automatic.Trigger = kCommonEventAutoStart;
    SetScript(automatic, 2);
    // Never gets a script, so it stands for an auto start with nothing to run.
    TLcfCommonEventItem& empty = definitions.GetOrCreate(3);
    empty.Trigger = kCommonEventAutoStart;
    // Id 4 is left out on purpose: it makes an item's place in the list differ from its id.
    TLcfCommonEventItem& guarded = definitions.GetOrCreate(5);
    guarded.Trigger = kCommonEventAutoStart;
    guarded.SwitchRequired = true;
    guarded.SwitchID = 3;
    SetScript(guarded, 2);
    events_.Reset();
  }

  // Declared before events_ and so destroyed after it, since the fakes made for the common events
  // write to this log by reference.
  InterpreterLog log_;
  TLcfgCommonEvent events_;
};

TEST_F(CommonEventTest, ResetMakesOneItemPerCommonEvent) {
  // GetAt takes a place and Get an id: the fourth item, at place 3, has id 5. Place 4 is past the
  // end and id 4 falls in the gap, and both raise the error.
  ASSERT_EQ(events_.Count(), 4);
  EXPECT_EQ(events_.GetAt(3).ID, 5);
  try {
    (void)events_.GetAt(4);
    ADD_FAILURE() << "no error";
  } catch (const ELcfError& error) {
    EXPECT_STREQ(error.what(), "Event script referenced a common event that does not exist.");
  }
  EXPECT_THROW((void)events_.Get(4), ELcfError);
}

// With switch 2 off, an update neither starts nor runs anything. After that, three updates give
// three runs and a single start, as the fake stays busy.
TEST_F(CommonEventTest, ParallelCommonEventRunsWhileItsSwitchIsOn) {
  events_.UpdateParallel();
  EXPECT_EQ(log_.runs, 0);
  system_.SetSwitch(2, true);
  events_.UpdateParallel();
  events_.UpdateParallel();
  events_.UpdateParallel();
  EXPECT_EQ(log_.starts, 1);
  EXPECT_EQ(log_.runs, 3);
  EXPECT_EQ(log_.lastEventId, 0) << "a common event's frames belong to no map event";
  EXPECT_EQ(log_.lastScriptLines, 4);
}

TEST_F(CommonEventTest, AutoStartNeedsItsSwitchAndMoreThanTheEndLine) {
  // Each refusal has a reason of its own: 1 is a parallel event, 3 has no script and 5 waits for
  // switch 3.
  EXPECT_FALSE(events_.Get(1).AutoStartReady());
  EXPECT_TRUE(events_.Get(2).AutoStartReady());
  EXPECT_FALSE(events_.Get(3).AutoStartReady());
  EXPECT_FALSE(events_.Get(5).AutoStartReady());
  EXPECT_EQ(events_.FirstAutoStartReady(), &events_.Get(2));
  // Changes the definition without another Reset, and the answer follows at once, so the items
  // read their trigger from the database each time it is asked for.
  DataBase().CommonEvents.Find(2)->Trigger = kCommonEventCalled;
  EXPECT_EQ(events_.FirstAutoStartReady(), nullptr);
  system_.SetSwitch(3, true);
  EXPECT_EQ(events_.FirstAutoStartReady(), &events_.Get(5));
}

}  // namespace
}  // namespace zorv::testing
