/*
 * Builds the bench that scripter tests run on and moves it forward one field frame at a time.
 * SetUp fills the global database, makes the display, input and window, links them into the global
 * game and world objects, and gives the map interpreter a command table. A script then reaches the
 * table's test commands, which write to a shared trace or set one of the interpreter's waits.
 * RunScript and Tap both advance through FieldFrame. TearDown takes the global links and records
 * away again for the next test.
 */
#include "script/ScripterFixture.h"

#include <memory>

#include "data/DataBaseObj.h"
#include "data/Random.h"
#include "field/LGD_World.h"
#include "scenebase/GameContext.h"

namespace zorv::testing {
namespace {

void TraceCommand(TLcfgBaseScripter& /*scripter*/, TLcfgScriptData& /*frame*/, const TLcfEventScriptLine& line) {
  ScripterTest::Traced().push_back(line.Arg(0));
}
// The frame that runs the command already counts: a wait of 30 stands at 29 after the first field
// frame, as SaveChunksTest expects of a parallel interpreter.
void WaitFramesCommand(TLcfgBaseScripter& scripter, TLcfgScriptData& /*frame*/, const TLcfEventScriptLine& line) {
  scripter.WaitFrames = line.Arg(0);
}
void DecisionWaitCommand(TLcfgBaseScripter& scripter, TLcfgScriptData& /*frame*/, const TLcfEventScriptLine& /*line*/) {
  scripter.DecisionWait = true;
}
void KeyWaitCommand(TLcfgBaseScripter& scripter, TLcfgScriptData& /*frame*/, const TLcfEventScriptLine& line) {
  scripter.ClearKeyInput();
  scripter.KeyVariable = line.Arg(0);
  scripter.AcceptDecision = true;
  scripter.AcceptCancel = true;
  scripter.KeyWait = true;
}
void MovementWaitCommand(TLcfgBaseScripter& scripter, TLcfgScriptData& /*frame*/, const TLcfEventScriptLine& /*line*/) {
  scripter.MovementWait = true;
}

}  // namespace

// One list for the whole test program, because the registered commands are plain functions without
// a test object to write to. SetUp empties it, so no test sees another's entries.
std::vector<int32_t>& ScripterTest::Traced() {
  static std::vector<int32_t> trace;
  return trace;
}

void ScripterTest::SetUp() {
  FieldMapTest::SetUp();
  Traced().clear();
  // A fixed seed makes random results repeat from run to run.
  SeedRandom(77);
  TLcfDataBase& database = DataBase();
  database.Heroes.Clear();
  AddHeroRecord(1, "Alex");
  AddHeroRecord(2, "Brian");
  AddHeroRecord(3, "Cora");
  database.Items.Clear();
  AddItemRecord(1, kItemWeapon);
  AddItemRecord(2, kItemShield);
  AddItemRecord(3, kItemWeapon).TwoHanded = 1;
  AddItemRecord(4, kItemArmour);
  AddItemRecord(5, kItemMedicine);
  AddItemRecord(6, kItemWeapon);
  database.Skills.Clear();
  for (int id = 1; id <= 3; ++id) AddSkillRecord(id);
  database.Conditions.Clear();
  AddConditionRecord(kKnockedOutCondition).Name = "Dead";
  AddConditionRecord(2);
  database.CommonEvents.Clear();

  display_ = std::make_unique<TAuroraDraw>(platform_);
  input_ = std::make_unique<TMultiInput>(platform_);
  graphic_ = std::make_shared<TLcfSystemGraphic>();
  graphic_->SystemSheet().LoadFromBitmap(test::MakeSystemBitmap());
  graphic_->System2Sheet().LoadFromBitmap(test::MakeSystem2Bitmap());
  graphic_->SetBoard(&display_->Board());
  window_ = std::make_unique<TLcfMessageWindow>();

  TGameContext& game = Game();
  game.Display = display_.get();
  game.Input = input_.get();
  game.SystemGraphic = graphic_;
  World().MessageWindow = window_.get();
  World().MessagePool = &pool_;
  World().Heroes = &heroes_;
  World().PartyInfo = &party_;
  World().CommonEvents = &commons_;
  World().FieldScene = &field_;
  SetFieldView(&party_);
  heroes_.Reset();
  party_.Clear();
  // The map interpreter and the parallel scripters, as the frame's host
  // gives them; before the common events are built.
  field_host_.Busy = [this] { return scripter_.IsBusy(); };
  field_host_.RunMap = [this] { scripter_.RunMap(); };
  // Interpreters made here are not given commands_, so a test that runs test codes on one must
  // pass it to UseTestCommands first.
  field_host_.NewInterpreter = [] { return std::make_unique<TLcfgRegularScripter>(); };
  commons_.Reset();
  system_.Scene = kSceneField;

  // The test codes 9000 to 9004 are added to the regular commands, so one script can mix both.
  commands_ = ScripterCommands();
  commands_.Register(kTrace, TraceCommand);
  commands_.Register(kWaitFrames, WaitFramesCommand);
  commands_.Register(kDecisionWait, DecisionWaitCommand);
  commands_.Register(kKeyWait, KeyWaitCommand);
  commands_.Register(kMovementWait, MovementWaitCommand);
  scripter_.Commands = &commands_;
}

void ScripterTest::TearDown() {
  SetFieldView(nullptr);
  scripter_.Clear();
  commons_.Clear();
  FieldMapTest::TearDown();
  // Display and Input are plain pointers into this test's members, so they must be gone from the
  // global context before the test object is.
  Game() = TGameContext{};
  BattleGroup() = nullptr;
  DataBase().Reset();
}

void ScripterTest::FieldFrame() {
  platform_.AdvanceClock(1000.0 / 60.0);
  input_->UpdateInput();
  // The flags are cleared in a loop of their own before anything updates, so one set during this
  // frame lasts until the next.
  for (int i = 0; i < map_.CharacterCount(); ++i) map_.CharacterAt(i)->UpdatedThisFrame = false;
  commons_.UpdateParallel();
  for (int i = 0; i < map_.CharacterCount(); ++i) map_.CharacterAt(i)->Update();
  window_->Update();
  scripter_.RunMap();
}

// A result of false leaves the script in place, so a test can go on with Tap or FieldFrames. A
// wait of 60 frames, for example, outlasts the default limit of 50.
bool ScripterTest::RunScript(const TLcfEventScriptList& script, int maxFrames) {
  scripter_.Start(0, script);
  for (int frame = 0; frame < maxFrames && scripter_.IsBusy(); ++frame) FieldFrame();
  return !scripter_.IsBusy();
}

void ScripterTest::Tap(platform::Key key) {
  // An injected key is only picked up by UpdateInput in FieldFrame, so press and release each need
  // a frame. Any wait running meanwhile also moves on by two.
  platform_.InjectKey(key, true);
  FieldFrame();
  platform_.InjectKey(key, false);
  FieldFrame();
}

void ScripterTest::UseTestCommands(TLcfgParallelInterpreter& interpreter) {
  auto* scripter = dynamic_cast<TLcfgRegularScripter*>(&interpreter);
  // The assertion leaves only this function: a wrong type is recorded as a failure and the calling
  // test goes on.
  ASSERT_NE(scripter, nullptr) << "the map should make the interpreter's parallel scripters";
  scripter->Commands = &commands_;
}

TLcfCommonEventItem& ScripterTest::AddCommonEvent(int32_t id, const TLcfEventScriptList& script, uint8_t trigger) {
  TLcfCommonEventItem& common = DataBase().CommonEvents.GetOrCreate(id);
  common.Script = script;
  common.Trigger = trigger;
  // The rebuild comes after script and trigger are stored, and covers all common events, not just
  // this one.
  commons_.Reset();
  return common;
}

TLcfEventItem& ScripterTest::AddScriptEvent(int32_t id, int32_t x, int32_t y, const TLcfEventScriptList& script,
                                            TLcfEventTrigger trigger) {
  TLcfEventItem& event = AddEvent(id, x, y);
  // Relies on AddEvent having made page 1, since the result of Find is used unchecked.
  TLcfEventPageItem& page = *event.Pages.Find(1);
  page.Script = script;
  page.Trigger = static_cast<uint8_t>(trigger);
  return event;
}

}  // namespace zorv::testing
