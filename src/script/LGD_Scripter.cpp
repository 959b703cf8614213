/*
 * Runs event scripts as a stack of frames, each with its script, a program counter and one branch
 * result per indent level. Once a frame the map, parallel or battle run settles wait frames and
 * messages, then steps: a step first passes the waits earlier commands left, then moves the
 * counter on and hands the line to its handler from the command table. Handlers steer by moving
 * the counter, writing branch results or pushing and ending frames. An outcome that comes later,
 * such as a battle's or an inn's, is written into the frame that asked for it, found by serial
 * number. Stack and waits are saved; serials and result slots are not.
 */
#include "script/LGD_Scripter.h"

#include <algorithm>
#include <stdexcept>

#include "battlers/BattlerLinks.h"
#include "battlers/LGD_Monster.h"
#include "battlers/LGD_Player.h"
#include "data/DataBaseObj.h"
#include "data/LD_EventCodes.h"
#include "data/LD_MonGroup.h"
#include "field/LGD_Character.h"
#include "field/LGD_CmnEvent.h"
#include "field/LGD_Event.h"
#include "field/LGD_Map.h"
#include "field/LGD_Party.h"
#include "field/LGD_PartyInfo.h"
#include "field/LGD_Ship.h"
#include "field/LGD_World.h"
#include "field/LS_Field.h"
#include "graphics/AuroraDraw.h"
#include "input/MultiInput.h"
#include "scenebase/GameContext.h"
#include "script/LGD_ScripterHost.h"
#include "systemstate/LGD_System.h"
#include "windows/MessagePool.h"
#include "windows/MessageWindow.h"

namespace zorv {
namespace {

// Also raised when no map is loaded, when the player or a vehicle has no object, and for a stack
// index without a frame.
constexpr const char* kEventMissing = "Event script referenced an event that does not exist.";
constexpr const char* kStackOverflow = "Event call stack overflow.";

// Character IDs of event commands.
constexpr int32_t kPlayerId = 10001;
// Vehicle IDs become indexes by their distance from the first: 10002 gives vehicle 0 and 10004
// vehicle 2.
constexpr int32_t kFirstVehicleId = 10002;
constexpr int32_t kLastVehicleId = 10004;
// Stands for the event the calling frame belongs to; ThisEventId turns it into a real ID.
constexpr int32_t kThisEventId = 10005;

TLcfMessageWindow* Window() { return World().MessageWindow; }
bool WindowVisible() { return Window() != nullptr && Window()->IsSetUp(); }

uint8_t CurrentScene() { return Game().System != nullptr ? Game().System->Scene : 0; }
// The runs note the scene before their loop and compare after each step, so that a command that
// changes the scene stops the rest of that frame's commands. Without a system state both sides are
// 0 and nothing counts as a change.
bool SceneChanged(uint8_t scene) { return CurrentScene() != scene; }

// Called when the map interpreter starts a script and when a map event's last frame ends, so that
// a face chosen by one event does not carry over into the next.
void ClearMessageFace() {
  TLcfgSystem* system = Game().System;
  if (system == nullptr) return;
  system->FaceName.clear();
  system->LoadFace();
}

TLcfgEventItem* FindEvent(int32_t id) { return World().Map != nullptr ? World().Map->Events.Find(id) : nullptr; }

bool PauseKeyHeld() {
  if (!Game().TestPlayMode) return false;
  return Game().Display != nullptr && Game().Display->Platform().KeyHeld(platform::Key::F10);
}

// Boarding or leaving a boat or ship, or the airship taking off or landing.
bool PlayerChangingVehicle() {
  const TLcfgParty* player = World().Party;
  if (player != nullptr && (player->Boarding || player->Leaving)) return true;
  const TLcfgShip* airship = GameVehicle(kVehicleAirship);
  return airship != nullptr && airship->InTransit();
}

// Serials start at 1 and are not given twice while the program runs. A result that arrives late
// therefore cannot land in a newer frame that took the place of the one that asked.
uint64_t NextFrameSerial() {
  static uint64_t serial = 0;
  return ++serial;
}

// --- Flow control handlers ---

void EndCommand(TLcfgBaseScripter& scripter, TLcfgScriptData& /*frame*/, const TLcfEventScriptLine& /*line*/) {
  scripter.EndFrame();
}

void ElseCommand(TLcfgBaseScripter& /*scripter*/, TLcfgScriptData& frame, const TLcfEventScriptLine& line) {
  TLcfgBaseScripter::ElseBranch(frame, line);
}

void ChoiceCaseCommand(TLcfgBaseScripter& /*scripter*/, TLcfgScriptData& frame, const TLcfEventScriptLine& line) {
  TLcfgBaseScripter::CaseBranch(frame, line, line.Arg(0));
}

// For case lines whose value comes from their command code instead of an argument; the
// registration below supplies it.
template <int32_t kValue>
void FixedCaseCommand(TLcfgBaseScripter& /*scripter*/, TLcfgScriptData& frame, const TLcfEventScriptLine& line) {
  TLcfgBaseScripter::CaseBranch(frame, line, kValue);
}

// Searches from the first line, so a jump can go backwards or forwards and the first of two equal
// labels wins. The counter lands on the line after the label. When no label matches, the script
// simply goes on with the next line.
void JumpToLabelCommand(TLcfgBaseScripter& /*scripter*/, TLcfgScriptData& frame, const TLcfEventScriptLine& line) {
  const int count = frame.Script.Count();
  for (int i = 0; i < count; ++i) {
    const TLcfEventScriptLine& candidate = *frame.Line(i);
    if (candidate.Code == kLabel && candidate.Arg(0) == line.Arg(0)) {
      frame.ProgramCounter = i + 1;
      return;
    }
  }
}

void LoopEndCommand(TLcfgBaseScripter& /*scripter*/, TLcfgScriptData& frame, const TLcfEventScriptLine& line) {
  // The loop end itself is the line before the program counter.
  for (int i = frame.ProgramCounter - 2; i >= 0; --i) {
    const TLcfEventScriptLine& candidate = *frame.Line(i);
    if (candidate.Code == kLoopStart && candidate.Indent == line.Indent) {
      frame.ProgramCounter = i + 1;
      return;
    }
  }
}

void BreakLoopCommand(TLcfgBaseScripter& /*scripter*/, TLcfgScriptData& frame, const TLcfEventScriptLine& /*line*/) {
  while (const TLcfEventScriptLine* next = frame.Line(frame.ProgramCounter)) {
    // The counter stays on the end line, so that the end command itself runs next and closes the
    // frame. With neither a loop end nor an end line the counter reaches the script's end, where
    // Step ends the frame.
    if (next->Code == kEnd) return;
    ++frame.ProgramCounter;
    if (next->Code == kLoopEnd) return;
  }
}

// Takes the continuation lines along in the same step, so that a comment of many lines uses up one
// iteration of the run, not one per line.
void CommentCommand(TLcfgBaseScripter& /*scripter*/, TLcfgScriptData& frame, const TLcfEventScriptLine& /*line*/) {
  while (const TLcfEventScriptLine* next = frame.Line(frame.ProgramCounter)) {
    if (next->Code != kCommentLine) return;
    ++frame.ProgramCounter;
  }
}

// The first argument chooses how the target is given: 0 a common event by ID, 1 a map event and
// page by number, 2 a map event and page read from two variables. Any other value calls nothing.
void CallEventCommand(TLcfgBaseScripter& scripter, TLcfgScriptData& frame, const TLcfEventScriptLine& line) {
  switch (line.Arg(0)) {
    case 0:
      scripter.CallCommonEvent(line.Arg(1));
      break;
    case 1:
      scripter.CallMapEvent(line.Arg(1), line.Arg(2), frame);
      break;
    case 2: {
      const TLcfgSystem* system = Game().System;
      const int32_t event = system != nullptr ? system->GetVariable(line.Arg(1)) : 0;
      const int32_t page = system != nullptr ? system->GetVariable(line.Arg(2)) : 0;
      scripter.CallMapEvent(event, page, frame);
      break;
    }
    default:
      break;
  }
}

void CallCommonEventCommand(TLcfgBaseScripter& scripter, TLcfgScriptData& /*frame*/, const TLcfEventScriptLine& line) {
  scripter.CallCommonEvent(line.Arg(0));
}

}  // namespace

// The fixed values are the results that the waiting side stores: battle 0 victory, 1 escape, 2
// defeat; inn 0 stayed, 1 not stayed. PassWaits tests the same numbers, so both places must change
// together.
void RegisterFlowCommands(TLcfgCommandTable& table) {
  table.Register(kEnd, EndCommand);
  table.Register(kElse, ElseCommand);
  table.Register(kBattleElse, ElseCommand);
  table.Register(kChoiceCase, ChoiceCaseCommand);
  table.Register(kVictoryCase, FixedCaseCommand<0>);
  table.Register(kEscapeCase, FixedCaseCommand<1>);
  table.Register(kDefeatCase, FixedCaseCommand<2>);
  table.Register(kTradedCase, FixedCaseCommand<0>);
  table.Register(kNotTradedCase, FixedCaseCommand<1>);
  table.Register(kStayedCase, FixedCaseCommand<0>);
  table.Register(kNotStayedCase, FixedCaseCommand<1>);
  table.Register(kJumpToLabel, JumpToLabelCommand);
  table.Register(kLoopEnd, LoopEndCommand);
  table.Register(kBreakLoop, BreakLoopCommand);
  table.Register(kComment, CommentCommand);
  table.Register(kCallEvent, CallEventCommand);
  table.Register(kCallCommonEvent, CallCommonEventCommand);
}

// --- TLcfgScriptData ---------------------------------------------------------

TLcfgScriptData::TLcfgScriptData(int32_t id) : TCatalogItem(id), serial_(NextFrameSerial()) {}

// The numbers identify the fields in the stream, so existing saves depend on them. ScriptSize and
// BranchCount follow the two buffers: both are set from them before writing, and BranchCount again
// after reading.
void TLcfgScriptData::DescribeFields(TCatalogFields& f) {
  f.Int(1, "script_size", ScriptSize);
  f.Buffer(2, "script", ScriptData);
  f.Int(11, "program_counter", ProgramCounter);
  f.Int(12, "event_id", EventID);
  f.Bool(13, "action_key", ActionKey);
  f.Int(21, "branch_count", BranchCount);
  f.Buffer(22, "branches", Branches);
}

// The decoded script and the synced copy are not among the described fields, so they are emptied
// here.
void TLcfgScriptData::Clear() {
  TCatalogItem::Clear();
  Script.Clear();
  synced_data_.clear();
}

void TLcfgScriptData::ReadFromStream(TStreamReader& stream) {
  TCatalogItem::ReadFromStream(stream);
  Script.Decode(ScriptData);
  synced_data_ = ScriptData;
  // A counter past the end ends the frame at its next step.
  ProgramCounter = std::clamp(ProgramCounter, 0, Script.Count());
  // Indents run from 0 to kMaxIndent, so a frame uses at most kMaxIndent + 1 results and a longer
  // buffer is cut. The count is then taken from the buffer, whatever the stream said.
  if (Branches.size() > static_cast<size_t>(kMaxIndent) + 1) Branches.resize(static_cast<size_t>(kMaxIndent) + 1);
  BranchCount = static_cast<int32_t>(Branches.size());
}

void TLcfgScriptData::WriteToStream(TStreamWriter& stream) {
  // Encoded bytes other than those last read or written were set directly
  // (the JSON tools fill the fields so) and are the script.
  if (ScriptData != synced_data_) Script.Decode(ScriptData);
  // The running form is the decoded script; the encoded bytes and both counts are brought up to
  // date from it before the base class writes the fields.
  ScriptData = Script.Encode();
  synced_data_ = ScriptData;
  ScriptSize = static_cast<int32_t>(ScriptData.size());
  BranchCount = static_cast<int32_t>(Branches.size());
  TCatalogItem::WriteToStream(stream);
}

// Indents outside the range share the nearest valid entry: -1 uses entry 0, and anything above
// kMaxIndent uses the last one.
int32_t TLcfgScriptData::IndentIndex(int32_t indent) { return std::clamp(indent, 0, kMaxIndent); }

// Grows the buffer on demand with zeros: asking for indent 3 when one entry exists makes it four
// long. Growing may move the bytes, so a reference from an earlier call must not be kept across
// another call.
uint8_t& TLcfgScriptData::BranchResult(int32_t indent) {
  const auto index = static_cast<size_t>(IndentIndex(indent));
  if (Branches.size() <= index) Branches.resize(index + 1, 0);
  BranchCount = static_cast<int32_t>(Branches.size());
  return Branches[index];
}

// The reading counterpart, which leaves the buffer as it is: an indent that was never written
// reads as 0.
uint8_t TLcfgScriptData::BranchResultAt(int32_t indent) const {
  const auto index = static_cast<size_t>(IndentIndex(indent));
  return index < Branches.size() ? Branches[index] : 0;
}

// --- TLcfgScriptDataList -----------------------------------------------------

TLcfgScriptData& TLcfgScriptDataList::GetAt(int index) const {
  TLcfgScriptData* frame = Items(index);
  if (frame == nullptr) throw ELcfError(kEventMissing);
  return *frame;
}

void TLcfgScriptDataList::RemoveTop() {
  if (TLcfgScriptData* top = Top()) Delete(top->ID);
}

// Returns nullptr once the frame has ended, which is how late results and slot queries notice that
// nobody waits for them any more.
TLcfgScriptData* TLcfgScriptDataList::FindSerial(uint64_t serial) const {
  for (int i = Count() - 1; i >= 0; --i) {
    if (Items(i)->Serial() == serial) return Items(i);
  }
  return nullptr;
}

// --- TLcfgBaseScripter -------------------------------------------------------

TLcfgBaseScripter::TLcfgBaseScripter()
    : Commands(&ScripterCommands()), self_(std::make_shared<TLcfgBaseScripter*>(this)) {
  TLcfgBaseScripter::Clear();
}

TLcfgBaseScripter::~TLcfgBaseScripter() = default;

void TLcfgBaseScripter::DescribeFields(TCatalogFields& f) {
  f.List(1, "stack", Stack);
  f.Bool(4, "message_wait", MessageWait);
  f.Bool(11, "battle_escape_ends_event", BattleEscapeEndsEvent);
  f.Bool(13, "movement_wait", MovementWait);
  f.Bool(21, "key_wait", KeyWait);
  f.Byte(22, "key_variable", key_variable_byte_);
  f.Bool(23, "key_directions", AcceptDirections);
  f.Bool(24, "key_decision", AcceptDecision);
  f.Bool(25, "key_cancel", AcceptCancel);
  f.Bool(26, "key_numbers", AcceptNumbers);
  f.Bool(27, "key_symbols", AcceptSymbols);
  f.Bool(28, "key_shift", AcceptShift);
  f.Int(31, "wait_frames", WaitFrames);
  f.Int(32, "key_time_variable", KeyTimeVariable);
  f.Bool(35, "key_down", AcceptDown);
  f.Bool(36, "key_left", AcceptLeft);
  f.Bool(37, "key_right", AcceptRight);
  f.Bool(38, "key_up", AcceptUp);
  f.Bool(41, "count_elapsed", CountElapsed);
  f.Bool(42, "decision_wait", DecisionWait);
  // The key variable's chunk holds one byte: a variable beyond 255 is kept
  // here as well, so that a key input waiting across a save and load still
  // reports into the right variable.
  f.Int(43, "key_variable_wide", key_variable_wide_);
}

// The members reset here are those the described fields do not cover. KeyVariable is among them
// because the stream holds it as a byte and a wide value.
void TLcfgBaseScripter::Clear() {
  TCatalogBaseItem::Clear();
  KeyVariable = 0;
  ElapsedFrames = 0;
  charged_ = 0;
  BattleResultSlot = {};
  InnResultSlot = {};
}

void TLcfgBaseScripter::ReadFromStream(TStreamReader& stream) {
  TCatalogBaseItem::ReadFromStream(stream);
  // The wide value wins when it is set; otherwise the variable fitted into the byte. A negative
  // wait is raised to 0, and the result slots are emptied because the serials they refer to are
  // not saved.
  KeyVariable = key_variable_wide_ != 0 ? key_variable_wide_ : key_variable_byte_;
  WaitFrames = std::max(WaitFrames, 0);
  ElapsedFrames = 0;
  BattleResultSlot = {};
  InnResultSlot = {};
}

void TLcfgBaseScripter::WriteToStream(TStreamWriter& stream) {
  // The byte keeps the low eight bits and the wide field stays 0 for variables 0 to 255. Variable
  // 300 is written as byte 44 and wide 300, and reading takes the 300.
  key_variable_byte_ = static_cast<uint8_t>(KeyVariable & 0xFF);
  key_variable_wide_ = KeyVariable >= 0 && KeyVariable <= 0xFF ? 0 : KeyVariable;
  TCatalogBaseItem::WriteToStream(stream);
}

void TLcfgBaseScripter::Start(int32_t eventId, const TLcfEventScriptList& script, bool actionKey) {
  // Not the virtual clear: the battle interpreter keeps its pages' flags.
  TLcfgBaseScripter::Clear();
  PushFrame(eventId, script, actionKey);
}

// For callers that need a running script: an empty stack here is an error in the program, not in
// the game's data, hence the different exception type.
TLcfgScriptData& TLcfgBaseScripter::TopFrame() const {
  TLcfgScriptData* top = Stack.Top();
  if (top == nullptr) throw std::logic_error("LGD_Scripter: the call stack is empty");
  return *top;
}

// Ends the top frame and returns to its caller, if there is one. The waits belong to the
// interpreter and not to a frame, so all of them are dropped and the caller goes on at once with
// its next line.
void TLcfgBaseScripter::EndFrame() {
  // The map event is released when its frame is the last one left. This must come before
  // RemoveTop, since it still reads the frame.
  if (Stack.Count() == 1) {
    const TLcfgScriptData& frame = *Stack.Top();
    if (frame.EventID != 0) {
      // The event turns back from facing the player and may move again.
      if (TLcfgEventItem* event = FindEvent(frame.EventID)) {
        event->UpdateFacing();
        event->Halted = false;
      }
      ClearMessageFace();
    }
  }
  Stack.RemoveTop();
  MessageWait = false;
  MovementWait = false;
  KeyWait = false;
  DecisionWait = false;
  CountElapsed = false;
  ElapsedFrames = 0;
  WaitFrames = 0;
}

// Returns false while something still holds the script, and true when the next line may run. The
// waits are tested in a fixed order and each clears its own flag when it is over, so several can
// pass in a single call.
bool TLcfgBaseScripter::PassWaits() {
  TLcfMessageWindow* window = Window();
  // 1. The battle started here ended in an escape that ends the script.
  if (BattleEscapeEndsEvent) {
    // The flag is lowered first, so the test happens once per battle. Result 1 is the escape;
    // after another result, or when the asking frame is gone, the script goes on to the next
    // waits.
    BattleEscapeEndsEvent = false;
    const std::optional<int> result = SlotValue(BattleResultSlot);
    if (result && *result == 1) {
      if (IsBusy()) EndFrame();
      return false;
    }
  }
  // 2. An inn stay waits for its message to go, then is paid and taken.
  if (window != nullptr && window->InnRequestPending) {
    if (window->IsSetUp()) return false;
    // Cleared before the payment, so that one stay is charged once. Choice 0 means stayed; with
    // any other choice, or no result to be found, no gold is taken and nobody rests.
    window->InnRequestPending = false;
    const std::optional<int> choice = SlotValue(InnResultSlot);
    if (choice && *choice == 0) {
      if (World().PartyInfo != nullptr) World().PartyInfo->LoseGold(window->InnPrice);
      if (World().FieldScene != nullptr) World().FieldScene->InnRest();
    }
  }
  // 3. Every forced route has come to its end once.
  if (MovementWait) {
    // Characters without an active forced route do not hold the script, and without a map the wait
    // ends at once.
    if (const TLcfgMap* map = World().Map) {
      for (int i = 0; i < map->CharacterCount(); ++i) {
        const TLcfgCharacter* character = map->CharacterAt(i);
        if (character != nullptr && character->ForcedRouteActive && !character->ForcedRouteCompleted) return false;
      }
    }
    MovementWait = false;
  }
  // 4. A key of the key input.
  if (KeyWait) {
    if (WindowVisible()) return false;
    // While no key is pressed the variable is set to 0 each time this is passed, and the pages are
    // refreshed because their conditions may depend on it.
    const int key = KeyCode(true);
    if (TLcfgSystem* system = Game().System) system->SetVariable(KeyVariable, key);
    if (World().Map != nullptr) World().Map->RefreshPages();
    // Tested on the key itself, so that a key input into a variable that
    // cannot be stored still ends.
    if (key == 0) return false;
    KeyWait = false;
    // Six frames count as one unit and the remainder is dropped: 59 frames store 9.
    if (CountElapsed && Game().System != nullptr) Game().System->SetVariable(KeyTimeVariable, ElapsedFrames / 6);
  }
  // 5. The decision key of the wait command.
  if (DecisionWait) {
    if (WindowVisible()) return false;
    // KeyCode reports just the keys whose Accept flags are set, so the decision key is asked for
    // separately; it ends the wait whatever those flags say.
    const bool decision = Game().Input != nullptr && Game().Input->Triggered().Has(TGameKey::KeyDecision);
    if (!decision && KeyCode(true) == 0) return false;
    DecisionWait = false;
  }
  return true;
}

// Runs at most one command of the top frame. True means the caller may step again in the same
// frame; false means that something waits, a script was ended by an escape, or the stack is empty.
bool TLcfgBaseScripter::Step() {
  if (!PassWaits()) return false;
  TLcfgScriptData* frame = Stack.Top();
  if (frame == nullptr) return false;
  const TLcfEventScriptLine* line = frame->Line(frame->ProgramCounter);
  if (line == nullptr) {
    // A script without its end line (or a counter moved past it) ends here.
    EndFrame();
    return true;
  }
  const TLcfgCommand* command = Commands != nullptr ? Commands->Find(line->Code) : nullptr;
  // A command that waits for the message window is tried again next time.
  if (const TLcfMessageWindow* window = Window(); command != nullptr && window != nullptr && window->IsSetUp()) {
    const TLcfgCommandTraits& traits = command->Traits;
    // The first trait holds the command until the window has been shown and has left close state
    // 0; the second holds it for as long as the window is set up at all. The counter has not moved
    // yet, so the same line comes up again.
    if (traits.WaitsForMessage && (window->CloseState() == 0 || !window->ShownBefore())) return false;
    if (traits.WaitsForWindow) return false;
  }
  // Advanced before the handler runs: jumps and skips count from the following line, and a caller
  // resumes after its call once the called frame ends. A code without a handler, such as one
  // missing from the table, is passed over by this alone.
  ++frame->ProgramCounter;
  // Frame and line must not be used after this call, since the handler may have ended the frame
  // that holds them.
  if (command != nullptr && command->Handler != nullptr) command->Handler(*this, *frame, *line);
  return true;
}

TLcfgScriptData& TLcfgBaseScripter::PushFrame(int32_t eventId, const TLcfEventScriptList& script, bool actionKey) {
  // Tested before anything is added, so the stack is unchanged when this raises. At most
  // kMaxCallDepth + 1 frames can stand at once.
  if (Stack.Count() > kMaxCallDepth) throw std::runtime_error(kStackOverflow);
  TLcfgScriptData& frame = Stack.Append();
  frame.Script = script;
  frame.EventID = eventId;
  frame.ActionKey = actionKey;
  return frame;
}

void TLcfgBaseScripter::CallCommonEvent(int32_t id) {
  const TLcfCommonEventItem& common = DataBase().CommonEvents.Get(id);
  // Event ID 0 marks a frame without a map event of its own; ThisEventId then looks further down
  // the stack.
  PushFrame(0, common.Script);
}

void TLcfgBaseScripter::CallMapEvent(int32_t eventId, int32_t pageId, const TLcfgScriptData& frame) {
  // Resolved against the calling frame before the push. The new frame carries the real ID, so that
  // "this event" inside the called page means the called event.
  const int32_t id = eventId == kThisEventId ? ThisEventId(frame) : eventId;
  if (World().Map == nullptr) throw ELcfError(kEventMissing);
  const TLcfgEventItem& event = World().Map->Events.Get(id);
  const TLcfEventPageItem& page = event.MapEvent().Pages.Get(pageId);
  PushFrame(id, page.Script);
}

// A common event has no map event of its own and acts for the nearest caller that has one. With
// event 7 calling a common event that calls another, the topmost frame yields 7. The result is 0
// when no frame below has an event, or when the given frame is not on this stack.
int32_t TLcfgBaseScripter::ThisEventId(const TLcfgScriptData& frame) const {
  if (frame.EventID != 0) return frame.EventID;
  // The frames below the given one, nearest first.
  int index = Stack.Count() - 1;
  while (index >= 0 && Stack.Items(index) != &frame) --index;
  for (--index; index >= 0; --index) {
    if (const int32_t caller = Stack.Items(index)->EventID; caller != 0) return caller;
  }
  return 0;
}

// Never returns a missing object: the player and the vehicles raise the error when the map has
// none for them. Other IDs are looked up among the map's events, after "this event" has been
// resolved.
TLcfgCharacter& TLcfgBaseScripter::ResolveCharacter(int32_t id, const TLcfgScriptData& frame) const {
  TLcfgMap* map = World().Map;
  if (map == nullptr) throw ELcfError(kEventMissing);
  TLcfgCharacter* character = nullptr;
  if (id == kPlayerId) {
    character = map->Player;
  } else if (id >= kFirstVehicleId && id <= kLastVehicleId) {
    character = map->Vehicles[static_cast<size_t>(id - kFirstVehicleId)];
  } else {
    return map->Events.Get(id == kThisEventId ? ThisEventId(frame) : id);
  }
  if (character == nullptr) throw ELcfError(kEventMissing);
  return *character;
}

// --- Flow control ------------------------------------------------------------

void TLcfgBaseScripter::SkipToNextSibling(TLcfgScriptData& frame, const TLcfEventScriptLine& line) {
  // A script without the closing line stops at its end, which ends it.
  const int count = frame.Script.Count();
  // Lines inside a block have a deeper indent than the line that opens it, so the first line of
  // equal indent is the next else, case or closing line. From a condition at indent 1, body lines
  // at indent 2 or more are passed.
  while (frame.ProgramCounter < count && frame.Line(frame.ProgramCounter)->Indent != line.Indent) {
    ++frame.ProgramCounter;
  }
  frame.ProgramCounter = std::min(frame.ProgramCounter, count);
}

// Stores the outcome at the condition's indent for an else line of that indent to read. A failed
// condition leaves "pending" and skips to that line, where ElseBranch finds it and runs the other
// body; a condition that holds leaves "taken", and the else body is skipped when the counter
// reaches it.
void TLcfgBaseScripter::Branch(TLcfgScriptData& frame, const TLcfEventScriptLine& line, bool holds) {
  uint8_t& result = frame.BranchResult(line.Indent);
  if (holds) {
    result = TLcfgScriptData::kBranchTaken;
  } else {
    result = TLcfgScriptData::kBranchPending;
    SkipToNextSibling(frame, line);
  }
}

void TLcfgBaseScripter::ElseBranch(TLcfgScriptData& frame, const TLcfEventScriptLine& line) {
  uint8_t& result = frame.BranchResult(line.Indent);
  if (result != TLcfgScriptData::kBranchPending) {
    SkipToNextSibling(frame, line);
  } else {
    result = TLcfgScriptData::kBranchTaken;
  }
}

// The stored result picks one case among siblings of equal indent. With result 1, case 0 skips to
// the next sibling, case 1 matches and is marked taken before its body runs, and the cases after
// it no longer match and are skipped in turn.
void TLcfgBaseScripter::CaseBranch(TLcfgScriptData& frame, const TLcfEventScriptLine& line, int32_t value) {
  uint8_t& result = frame.BranchResult(line.Indent);
  if (result != value) {
    SkipToNextSibling(frame, line);
  } else {
    result = TLcfgScriptData::kBranchTaken;
  }
}

// Names the place for a result by serial and indent instead of by pointer, because the frame may
// be gone when the result arrives.
TLcfgResultSlot TLcfgBaseScripter::BranchSlot(const TLcfgScriptData& frame, const TLcfEventScriptLine& line) {
  return TLcfgResultSlot{frame.Serial(), line.Indent};
}

// The returned callback may outlive both the interpreter and the frame. It holds a weak reference
// to the interpreter and looks the frame up by serial when called; if either is gone, the result
// is dropped. The value is stored as one byte, where the case lines of that indent compare it.
std::function<void(int)> TLcfgBaseScripter::ResultTarget(const TLcfgResultSlot& slot) {
  std::weak_ptr<TLcfgBaseScripter*> self = self_;
  return [self, slot](int result) {
    const std::shared_ptr<TLcfgBaseScripter*> scripter = self.lock();
    if (!scripter) return;
    if (TLcfgScriptData* frame = (*scripter)->Stack.FindSerial(slot.FrameSerial)) {
      frame->BranchResult(slot.Indent) = static_cast<uint8_t>(result);
    }
  };
}

// No value means that nothing was asked or that the asking frame has ended. This must stay
// distinct from 0, which is a real result: victory, or an inn stay taken.
std::optional<int> TLcfgBaseScripter::SlotValue(const TLcfgResultSlot& slot) const {
  if (!slot.IsSet()) return std::nullopt;
  const TLcfgScriptData* frame = Stack.FindSerial(slot.FrameSerial);
  if (frame == nullptr) return std::nullopt;
  return frame->BranchResultAt(slot.Indent);
}

// --- Keys --------------------------------------------------------------------

int TLcfgBaseScripter::KeyCode(bool newlyPressed) const {
  const TMultiInput* input = Game().Input;
  if (input == nullptr) return 0;
  const TKeySet keys = newlyPressed ? input->Triggered() : input->Pressed();
  int code = 0;
  if (AcceptDirections) {
    if (!newlyPressed) {
      // Directions 2, 4, 6 and 8 become 1 to 4, the same codes for down, left, right and up as in
      // the tests on new presses.
      code = input->Direction() / 2;
    } else if (keys.Has(TGameKey::KeyUp)) {
      code = 4;
    } else if (keys.Has(TGameKey::KeyRight)) {
      code = 3;
    } else if (keys.Has(TGameKey::KeyLeft)) {
      code = 2;
    } else if (keys.Has(TGameKey::KeyDown)) {
      code = 1;
    }
  }
  if (AcceptDecision && keys.Has(TGameKey::KeyDecision)) code = 5;
  if (AcceptCancel && keys.Has(TGameKey::KeyCancel)) code = 6;
  if (AcceptNumbers) {
    // Digits 0 to 9 give 10 to 19. The search runs downwards, so the highest of several pressed
    // digits counts.
    for (int digit = 9; digit >= 0; --digit) {
      if (keys.Has(TGameKey::KeyDigit0 + digit)) {
        code = 10 + digit;
        break;
      }
    }
  }
  if (AcceptSymbols) {
    for (int key :
         {TGameKey::KeyDecimal, TGameKey::KeyDivide, TGameKey::KeyMultiply, TGameKey::KeyMinus, TGameKey::KeyPlus}) {
      if (keys.Has(key)) {
        // Symbol keys report their own key number; the first pressed one in the list's order
        // counts.
        code = key;
        break;
      }
    }
  }
  if (AcceptShift && keys.Has(TGameKey::KeyShift)) code = 7;
  if (AcceptDown && keys.Has(TGameKey::KeyDown)) code = 1;
  if (AcceptLeft && keys.Has(TGameKey::KeyLeft)) code = 2;
  if (AcceptRight && keys.Has(TGameKey::KeyRight)) code = 3;
  if (AcceptUp && keys.Has(TGameKey::KeyUp)) code = 4;
  return code;
}

void TLcfgBaseScripter::ClearKeyInput() {
  KeyVariable = 0;
  AcceptDirections = AcceptDecision = AcceptCancel = AcceptNumbers = AcceptSymbols = AcceptShift = false;
  AcceptDown = AcceptLeft = AcceptRight = AcceptUp = false;
  KeyTimeVariable = 0;
  CountElapsed = false;
}

// --- The map interpreter -----------------------------------------------------

void TLcfgScripter::ReadFromStream(TStreamReader& stream) {
  const TLcfMap* file = Game().CurrentMap;
  if (file == nullptr || SavedWithMapFile(*file)) {
    TLcfgBaseScripter::ReadFromStream(stream);
    return;
  }
  // Saved with another version of the map file: its frames belong to
  // events that may no longer exist.
  TLcfgIdleInterpreter skipped;
  // The saved data still has to be taken off the stream, so a throwaway interpreter reads it and
  // this one starts empty.
  skipped.ReadFromStream(stream);
  Clear();
}

void TLcfgScripter::RunMap() {
  const TRunScope run(*this);
  if (!run.Entered()) return;
  if (!ScripterHost().MonstersMayStart()) return;
  const uint8_t scene = CurrentScene();
  // Iterations charged before this run are taken and dropped, so that they do not shorten this
  // frame's share.
  TakeCharged();
  for (int iteration = 0; iteration < kMaxIterations; ++iteration) {
    // Tested inside the loop, so a wait set by a command begins to count in the same run. A wait
    // of 3 leaves 2 on this run, 1 and 0 on the next two, and the script goes on with the fourth.
    if (WaitFrames > 0) {
      --WaitFrames;
      return;
    }
    if (PauseKeyHeld()) {
      if (IsBusy()) {
        if (TLcfMessageWindow* window = Window(); window != nullptr && window->IsSetUp()) window->StartClosing();
        if (World().Map != nullptr && World().Map->Player != nullptr) World().Map->Player->EndForcedRoute();
        // One run ends one frame of the stack, so holding the key unwinds nested calls frame by
        // frame. The window and the player's forced route are ended first, as they could otherwise
        // keep the game waiting for the ended script.
        EndFrame();
      }
      return;
    }
    if (TLcfMessagePool* pool = World().MessagePool; pool != nullptr && pool->Count() > 0) {
      TLcfMessageWindow* window = Window();
      if (window == nullptr) {
        pool->Clear();  // nowhere to show them
        return;
      }
      if (window->IsSetUp() && window->CloseState() != 1) return;
      // Lines of the pool show no face.
      if (Game().System != nullptr) Game().System->FaceAllowed = false;
      window->OpenMessage();
      // Fills one window from the pool; what is left waits for the next one. An empty line closes
      // a page that already has text and is skipped before the first text: the lines "", "A", "",
      // "B" give a window with A and then one with B.
      while (pool->Count() > 0 && window->LineCount() < TLcfMessageWindow::kMaxLines) {
        const std::string line = pool->TakeFirst();
        if (line.empty()) {
          if (window->LineCount() > 0) break;  // the page ends early
          continue;
        }
        window->AddLine(line);
      }
      if (window->LineCount() == 0) {
        // The pool held nothing but empty lines, so the window opened above is closed again.
        window->StartClosing();
      } else {
        MessageWait = true;
      }
      return;
    }
    if (!IsBusy()) {
      // An auto-starting common event goes below a map event started in the
      // same frame, so that the map event runs first.
      if (const TLcfgCommonEvent* commons = World().CommonEvents) {
        if (const TLcfgCommonEventItem* common = commons->FirstAutoStartReady()) {
          PushFrame(0, common->Definition()->Script);
          ClearMessageFace();
        }
      }
      if (TLcfgMap* map = World().Map) {
        for (int i = 0; i < map->Events.Count(); ++i) {
          TLcfgEventItem& event = *map->Events.Items(i);
          if (!event.StartPending) continue;
          // Lowered even when the event turns out to be inactive or without a page, so that the
          // request does not linger. The loop stops at the first event that can start; later ones
          // keep their request for another round.
          event.StartPending = false;
          if (!event.Active || event.Page() == nullptr) continue;
          PushFrame(event.ID, event.Page()->Script, event.StartedByActionKey);
          ClearMessageFace();
          break;
        }
      }
      if (!IsBusy()) return;
    }
    // The window itself holds the map interpreter, for every command. The parallel and battle runs
    // wait on the MessageWait flag instead.
    if (const TLcfMessageWindow* window = Window();
        window != nullptr && window->IsSetUp() && window->CloseState() == 0) {
      return;
    }
    if (PlayerChangingVehicle()) return;
    CountElapsedFrame();
    if (!Step()) return;
    if (SceneChanged(scene)) return;
    // A command can charge extra iterations, which shorten what is left of this frame's limit.
    iteration += TakeCharged();
  }
}

// --- The parallel interpreter ------------------------------------------------

void TLcfgRegularScripter::EndFrame() {
  // The last frame is rewound instead of removed, so that the script repeats. The base version is
  // reached with two or more frames, so its release of a map event does not apply to parallel
  // scripts.
  if (Stack.Count() < 2) {
    if (TLcfgScriptData* frame = Stack.Top()) frame->ProgramCounter = 0;
    return;
  }
  TLcfgBaseScripter::EndFrame();
}

void TLcfgRegularScripter::RunParallel() {
  const TRunScope run(*this);
  if (!run.Entered()) return;
  const uint8_t scene = CurrentScene();
  TakeCharged();
  for (int iteration = 0; iteration < kMaxIterations; ++iteration) {
    if (!IsBusy()) return;
    if (WaitFrames > 0) {
      --WaitFrames;
      return;
    }
    if (MessageWait && WindowVisible()) return;
    MessageWait = false;
    CountElapsedFrame();
    if (!Step()) return;
    // Fetched anew because the step may have pushed a frame or ended the old one. If the event of
    // the current frame is gone or inactive, the run stops here.
    const TLcfgScriptData* top = Stack.Top();
    if (top == nullptr) return;
    if (top->EventID != 0) {
      const TLcfgEventItem* event = FindEvent(top->EventID);
      if (event == nullptr || !event->Active) return;
    }
    if (SceneChanged(scene)) return;
    // Come round to the start: one pass a frame at most.
    if (Stack.Count() == 1 && top->ProgramCounter == 0) return;
    iteration += TakeCharged();
  }
}

// --- The battle interpreter --------------------------------------------------

void TLcfgBattleScripter::Clear() {
  TLcfgBaseScripter::Clear();
  // Start goes past this and clears just the base part, so pages that have run stay marked while
  // other pages start.
  page_run_.fill(false);
}

void TLcfgBattleScripter::EndFrame() {
  TLcfgBaseScripter::EndFrame();
  // Keys pressed during the script are thrown away when a frame ends, so that they do not act on
  // the battle that follows.
  if (Game().Input != nullptr) Game().Input->FlushInput();
}

void TLcfgBattleScripter::RunBattle() {
  const TRunScope run(*this);
  if (!run.Entered()) return;
  TakeCharged();
  for (int iteration = 0; iteration < kMaxIterations; ++iteration) {
    if (!IsBusy()) return;
    if (WaitFrames >= 1) {
      --WaitFrames;
      return;
    }
    if (TLcfMessagePool* pool = World().MessagePool; pool != nullptr && pool->Count() > 0) {
      TLcfMessageWindow* window = Window();
      if (window == nullptr) {
        pool->Clear();
        return;
      }
      if (window->IsSetUp() && window->CloseState() != 1) return;
      if (Game().System != nullptr) Game().System->FaceAllowed = false;
      window->OpenBattleLine();
      // Battle messages show one line per window. Empty lines are dropped until a line with text
      // is found or the pool is empty.
      while (pool->Count() > 0 && window->LineCount() < 1) {
        const std::string line = pool->TakeFirst();
        if (!line.empty()) window->AddLine(line);
      }
      if (window->LineCount() == 0) {
        window->StartClosing();
      } else {
        MessageWait = true;
      }
      return;
    }
    if (MessageWait && WindowVisible()) return;
    MessageWait = false;
    CountElapsedFrame();
    const TLcfgMonster* monsters = BattleGroup();
    if (monsters == nullptr || monsters->AliveCount() == 0) {
      // No command runs while no monster lives; the rest of the frame's
      // iterations only count elapsed time.
      if (CountElapsed) ElapsedFrames += kMaxIterations - iteration - 1;
      return;
    }
    if (!Step()) {
      ScripterHost().ClearCheckEvents();
      return;
    }
    iteration += TakeCharged();
  }
}

// Pages are numbered from 1, the flags from 0. A number outside the range reads as not run and
// cannot be marked, which is why StartPage skips such pages itself.
bool TLcfgBattleScripter::PageRun(int page) const {
  return page >= 1 && page <= kPageCount && page_run_[static_cast<size_t>(page - 1)];
}

void TLcfgBattleScripter::SetPageRun(int page, bool run) {
  if (page >= 1 && page <= kPageCount) page_run_[static_cast<size_t>(page - 1)] = run;
}

}  // namespace zorv

namespace zorv {
namespace {

// HP as a percentage of the maximum; 0 for a battler without HP.
int64_t HpPercent(const TLcfgUnitItem& unit) {
  // Widened to 64 bits before multiplying, so that large HP cannot overflow. The division rounds
  // down: 299 of 300 HP gives 99.
  const int max_hp = unit.MaxHp();
  return max_hp > 0 ? int64_t{unit.HP} * 100 / max_hp : 0;
}

bool InRange(int64_t value, int32_t lowest, int32_t highest) { return value >= lowest && value <= highest; }

// Takes a position in the group, counted from 0, not an ID; nullptr outside the group or without
// one.
const TLcfgMonsterItem* MonsterAtIndex(int32_t index) {
  const TLcfgMonster* monsters = BattleGroup();
  if (monsters == nullptr || index < 0 || index >= monsters->Count()) return nullptr;
  return monsters->Items(index);
}

const TLcfgPlayerItem* HeroWithId(int32_t id) { return World().Heroes != nullptr ? World().Heroes->Find(id) : nullptr; }

// Whether every enabled condition of a battle event page holds, with
// `battler` the one acting (nullptr when none is).
bool PageConditionsHold(const TLcfBattleEventTrigger& t, const TLcfgUnitItem* battler) {
  // Without a system state or party, switches count as off and variables, turns and exhaustion as
  // 0, so a condition can still hold on those values. The first condition that fails ends the
  // test.
  const TLcfgSystem* system = Game().System;
  const TLcfgPartyInfo* party = World().PartyInfo;
  const auto has = [&t](uint16_t flag) { return (t.Flags & flag) != 0; };
  const auto switchOn = [system](int32_t id) { return system != nullptr && system->GetSwitch(id); };
  if (has(kBattleEventSwitchA) && !switchOn(t.SwitchA)) return false;
  if (has(kBattleEventSwitchB) && !switchOn(t.SwitchB)) return false;
  if (has(kBattleEventVariable) && (system != nullptr ? system->GetVariable(t.VariableID) : 0) < t.VariableValue) {
    return false;
  }
  if (has(kBattleEventPartyTurn) &&
      !TLcfBattleEventTrigger::TurnMatches(t.TurnA, t.TurnB, party != nullptr ? party->BattleTurns : 0)) {
    return false;
  }
  if (has(kBattleEventExhaustion) &&
      !InRange(party != nullptr ? party->Exhaustion() : 0, t.ExhaustionMin, t.ExhaustionMax)) {
    return false;
  }
  // Both HP conditions need some battler to be acting but do not ask which one; the bounds are
  // inclusive. A hero must also be in the party.
  if (has(kBattleEventMonsterHp)) {
    const TLcfgMonsterItem* monster = MonsterAtIndex(t.MonsterHpIndex);
    if (battler == nullptr || monster == nullptr || !InRange(HpPercent(*monster), t.MonsterHpMin, t.MonsterHpMax)) {
      return false;
    }
  }
  if (has(kBattleEventHeroHp)) {
    const TLcfgPlayerItem* hero = HeroWithId(t.HeroHpID);
    if (battler == nullptr || hero == nullptr || party == nullptr || !party->IsMember(t.HeroHpID) ||
        !InRange(HpPercent(*hero), t.HeroHpMin, t.HeroHpMax)) {
      return false;
    }
  }
  // The turn conditions hold without an acting battler on the counter alone. When one is acting,
  // it must be the very monster or hero the condition names.
  if (has(kBattleEventMonsterTurn)) {
    const TLcfgMonsterItem* monster = MonsterAtIndex(t.MonsterTurnIndex);
    if (monster == nullptr || (battler != nullptr && battler != monster) ||
        !TLcfBattleEventTrigger::TurnMatches(t.MonsterTurnA, t.MonsterTurnB, monster->TurnCounter)) {
      return false;
    }
  }
  if (has(kBattleEventHeroTurn)) {
    const TLcfgPlayerItem* hero = HeroWithId(t.HeroTurnID);
    if (hero == nullptr || (battler != nullptr && battler != hero) ||
        !TLcfBattleEventTrigger::TurnMatches(t.HeroTurnA, t.HeroTurnB, hero->TurnCounter)) {
      return false;
    }
  }
  // Holds for the acting hero alone, and only when the command last chosen is the one asked for.
  if (has(kBattleEventCommand)) {
    const TLcfgPlayerItem* hero = HeroWithId(t.CommandHeroID);
    const int32_t last = ScripterHost().HeroLastCommand(t.CommandHeroID);
    if (battler == nullptr || hero == nullptr || battler != hero || last != t.CommandID) return false;
  }
  return true;
}

}  // namespace

// Starts the first page, in list order, that has not run, is considered at this moment and meets
// its conditions; true when one was started. A page without any condition flag never starts. Start
// replaces the whole stack, so a script still running would be lost.
bool TLcfgBattleScripter::StartPage(int moment, const TLcfgUnitItem* battler) {
  const TLcfgMonster* monsters = BattleGroup();
  if (monsters == nullptr) return false;
  const TLcfMonGroupItem* group = DataBase().MonsterGroups.Find(monsters->GroupId);
  if (group == nullptr) return false;
  for (int i = 0; i < group->Pages.Count(); ++i) {
    const TLcfBattleEventPageItem& page = *group->Pages.Items(i);
    // Only pages 1 to 100 have a flag; others could run again and again.
    if (page.ID < 1 || page.ID > kPageCount || PageRun(page.ID)) continue;
    if (page.Trigger.Flags == 0 || !page.Trigger.ConsideredAt(moment)) continue;
    if (!PageConditionsHold(page.Trigger, battler)) continue;
    Start(0, page.Script);
    SetPageRun(page.ID, true);
    return true;
  }
  return false;
}

}  // namespace zorv
