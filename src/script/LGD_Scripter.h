// The event interpreters. Each runs event scripts on a stack of frames (a
// call pushes one, the end line pops it), with indent-based flow control and
// waits on frames, the message window, keys and movement:
// - `TLcfgScripter`, the map interpreter: one for the game, saved; it runs
//   events that triggers and auto-starting common events start;
// - `TLcfgRegularScripter`, the parallel interpreter each run-time map
//   event and common event owns; it restarts its script at the end;
// - `TLcfgBattleScripter`, which runs the battle event pages of the monster
//   group.
// Commands are looked up in a `TLcfgCommandTable`; codes it lacks do
// nothing.
#pragma once

#include <algorithm>
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "data/Catalog.h"
#include "data/LD_Event.h"
#include "field/LGD_MapLinks.h"
#include "script/LGD_ScripterCommands.h"

namespace zorv {

class TLcfgCharacter;
class TLcfgUnitItem;

// One frame of the call stack: a copy of the script it runs, where it is,
// the event it belongs to, and one branch result per indent level. A
// catalogue item numbered from the bottom of the stack.
class TLcfgScriptData : public TCatalogItem {
 public:
  // Branch results: the other branch is still to be taken / a branch has
  // been taken. Any other value is a result a command wrote.
  static constexpr uint8_t kBranchPending = 1;
  static constexpr uint8_t kBranchTaken = 255;
  // Indents beyond this share the last branch result: a script of the
  // editor never nests that deep, and a damaged one must not make the
  // results take memory by its indent numbers.
  static constexpr int kMaxIndent = 4095;

  explicit TLcfgScriptData(int32_t id);

  void DescribeFields(TCatalogFields& fields) override;
  void Clear() override;
  // Decodes the script; a program counter outside it is brought to its end.
  void ReadFromStream(TStreamReader& stream) override;
  // Encodes the script first (decoding `ScriptData` when it was set
  // directly).
  void WriteToStream(TStreamWriter& stream) override;

  // The line at a position; nullptr outside the script.
  [[nodiscard]] const TLcfEventScriptLine* Line(int index) const { return Script.Lines(index); }
  // The branch result of an indent, the results grown to cover it (new
  // results are 0). A negative indent is taken as 0.
  uint8_t& BranchResult(int32_t indent);
  // The result without growing; 0 for an indent not covered yet.
  [[nodiscard]] uint8_t BranchResultAt(int32_t indent) const;
  // Identifies the frame for as long as it lives (not saved): choices and
  // battles write their result into a frame that may have gone meanwhile.
  [[nodiscard]] uint64_t Serial() const { return serial_; }

  // --- Saved fields ---
  TLcfEventScriptList Script;
  int32_t ScriptSize = 0;           // bytes of the encoded script, as stored
  std::vector<uint8_t> ScriptData;  // the encoded script as last read or written
  int32_t ProgramCounter = 0;       // the next line to execute
  int32_t EventID = 0;              // the map event it belongs to; 0 for common events
  bool ActionKey = false;           // started by the action key
  int32_t BranchCount = 0;          // branch results, as stored
  std::vector<uint8_t> Branches;

 private:
  [[nodiscard]] static int32_t IndentIndex(int32_t indent);
  uint64_t serial_;
  std::vector<uint8_t> synced_data_;  // `ScriptData` as it matched `Script`
};

// The call stack; the top frame (the highest number) runs.
class TLcfgScriptDataList : public TCatalogOf<TLcfgScriptData> {
 public:
  // The frame at a position from the bottom; raises "Event script
  // referenced an event that does not exist." when absent.
  [[nodiscard]] TLcfgScriptData& GetAt(int index) const;
  // nullptr when the stack is empty.
  [[nodiscard]] TLcfgScriptData* Top() const { return Count() > 0 ? Items(Count() - 1) : nullptr; }
  void RemoveTop();
  // The frame with that serial, or nullptr.
  [[nodiscard]] TLcfgScriptData* FindSerial(uint64_t serial) const;
};

// Where a command's result goes: the branch result of one indent of one
// frame, for as long as that frame lives.
struct TLcfgResultSlot {
  uint64_t FrameSerial = 0;  // 0: no slot
  int32_t Indent = 0;
  [[nodiscard]] bool IsSet() const { return FrameSerial != 0; }
};

class TLcfgBaseScripter : public TCatalogBaseItem {
 public:
  // Commands executed in one frame at most, so that a script that never
  // waits cannot hang the game.
  static constexpr int kMaxIterations = 10000;
  // A call made with more frames than this on the stack is refused.
  static constexpr int kMaxCallDepth = 1000;

  TLcfgBaseScripter();
  ~TLcfgBaseScripter() override;
  TLcfgBaseScripter(const TLcfgBaseScripter&) = delete;
  TLcfgBaseScripter& operator=(const TLcfgBaseScripter&) = delete;

  void DescribeFields(TCatalogFields& fields) override;
  // Idle: no frames, no waits, the key input settings off.
  void Clear() override;
  void ReadFromStream(TStreamReader& stream) override;
  void WriteToStream(TStreamWriter& stream) override;

  // Clears the interpreter, then runs a copy of the script for that event
  // (0 for a common event).
  void Start(int32_t eventId, const TLcfEventScriptList& script, bool actionKey = false);
  [[nodiscard]] bool IsBusy() const { return Stack.Count() > 0; }
  [[nodiscard]] bool IsWaiting() const { return WaitFrames > 0; }

  // The top frame; a logic error when the stack is empty.
  [[nodiscard]] TLcfgScriptData& TopFrame() const;
  // Ends the top frame; the caller below it goes on after its call line.
  virtual void EndFrame();
  // Executes one command of the top frame; false when the interpreter has
  // to wait.
  bool Step();

  // --- Calls ---
  // A new frame on top with a copy of the script; raises "Event call stack
  // overflow." when the stack already holds more than `kMaxCallDepth`.
  TLcfgScriptData& PushFrame(int32_t eventId, const TLcfEventScriptList& script, bool actionKey = false);
  // Raises "Event script referenced a common event that does not exist."
  void CallCommonEvent(int32_t id);
  // A page of a map event (10005: the frame's own); raises the event or
  // page error.
  void CallMapEvent(int32_t eventId, int32_t pageId, const TLcfgScriptData& frame);

  // The character an event command names: 10001 the player, 10002 to 10004
  // the boat, ship and airship, 10005 the frame's own event, anything else
  // the map event with that id. Raises "Event script referenced an event
  // that does not exist." when there is none.
  [[nodiscard]] TLcfgCharacter& ResolveCharacter(int32_t id, const TLcfgScriptData& frame) const;
  // The map event that "this event" (10005) names in a frame: the frame's
  // own; in a common event called from a map event's script (which has
  // none), the calling map event, as games made for later runtimes expect.
  // 0 when there is none.
  [[nodiscard]] int32_t ThisEventId(const TLcfgScriptData& frame) const;

  // --- Flow control, for the handlers of branching commands ---
  // Moves the program counter to the next line with the indent of `line`
  // (the end of the script when there is none).
  static void SkipToNextSibling(TLcfgScriptData& frame, const TLcfEventScriptLine& line);
  // A conditional branch: runs the block when `holds`, else skips to the
  // else or end line.
  static void Branch(TLcfgScriptData& frame, const TLcfEventScriptLine& line, bool holds);
  // An else line: runs its block only when the branch above was not taken.
  static void ElseBranch(TLcfgScriptData& frame, const TLcfEventScriptLine& line);
  // A case line: runs its block when the result at its indent is `value`.
  static void CaseBranch(TLcfgScriptData& frame, const TLcfEventScriptLine& line, int32_t value);

  // --- Results written later (choices, battles, shops, inns) ---
  [[nodiscard]] static TLcfgResultSlot BranchSlot(const TLcfgScriptData& frame, const TLcfEventScriptLine& line);
  // A writer of the slot that does nothing once the frame or this
  // interpreter is gone.
  [[nodiscard]] std::function<void(int result)> ResultTarget(const TLcfgResultSlot& slot);
  // The slot's value; nothing when its frame is gone.
  [[nodiscard]] std::optional<int> SlotValue(const TLcfgResultSlot& slot) const;

  // A command that does the work of many (a switch range of a million
  // IDs) counts as that many more commands against the frame's limit, so a
  // loop of such commands cannot stall the frame either.
  void ChargeIterations(int64_t iterations) { charged_ += std::max<int64_t>(iterations, 0); }

  // The key code of the key input settings on the newly pressed keys, or on
  // the held ones.
  [[nodiscard]] int KeyCode(bool newlyPressed) const;
  // Every key input setting off.
  void ClearKeyInput();

  // The table commands are looked up in.
  const TLcfgCommandTable* Commands;

  // --- Saved fields ---
  TLcfgScriptDataList Stack;
  bool MessageWait = false;            // a message, choice or number input is shown
  bool BattleEscapeEndsEvent = false;  // an escape from the battle started here ends the script
  bool MovementWait = false;           // waiting for all forced routes
  bool KeyWait = false;                // waiting for a key of the key input
  int32_t KeyVariable = 0;             // receives the key code
  bool AcceptDirections = false;
  bool AcceptDecision = false;
  bool AcceptCancel = false;
  bool AcceptNumbers = false;
  bool AcceptSymbols = false;
  bool AcceptShift = false;
  int32_t WaitFrames = 0;
  int32_t KeyTimeVariable = 0;  // receives the elapsed time in tenths of a second
  bool AcceptDown = false;
  bool AcceptLeft = false;
  bool AcceptRight = false;
  bool AcceptUp = false;
  bool CountElapsed = false;
  bool DecisionWait = false;  // waiting for the decision key

  // --- Run time ---
  int32_t ElapsedFrames = 0;  // of the key input
  // Where the battle and the inn started by this interpreter write their
  // result.
  TLcfgResultSlot BattleResultSlot;
  TLcfgResultSlot InnResultSlot;

 protected:
  // The per-frame runs' shared steps.
  void CountElapsedFrame() {
    if (CountElapsed) ++ElapsedFrames;
  }
  // Step's waits before a command (1 to 5); false while one holds.
  bool PassWaits();
  // Marks the interpreter running for one of its per-frame runs; false
  // when it already runs further up the stack. A nested frame loop (the
  // map kept alive while a message closes) must not step a script that is
  // in the middle of a command.
  class TRunScope {
   public:
    explicit TRunScope(TLcfgBaseScripter& scripter) : running_(scripter.running_), entered_(!running_) {
      running_ = true;
    }
    ~TRunScope() {
      if (entered_) running_ = false;
    }
    TRunScope(const TRunScope&) = delete;
    TRunScope& operator=(const TRunScope&) = delete;
    [[nodiscard]] bool Entered() const { return entered_; }

   private:
    bool& running_;
    bool entered_;
  };
  // The extra iterations charged since the last call.
  int TakeCharged() {
    const int charged = static_cast<int>(std::min<int64_t>(charged_, kMaxIterations));
    charged_ = 0;
    return charged;
  }

 private:
  // Key input bytes as saved: the variable in one byte, and beyond it in a
  // chunk of its own.
  int64_t charged_ = 0;
  bool running_ = false;
  uint8_t key_variable_byte_ = 0;
  int32_t key_variable_wide_ = 0;
  // Lives as long as the interpreter; result writers hold it weakly.
  std::shared_ptr<TLcfgBaseScripter*> self_;
};

// The map interpreter: runs one event script at a time.
class TLcfgScripter : public TLcfgBaseScripter {
 public:
  // The saved state is taken only when it was saved with the loaded map
  // file; otherwise the interpreter starts idle.
  void ReadFromStream(TStreamReader& stream) override;
  // Once per field frame.
  void RunMap();
};

// The parallel interpreter of a run-time map event or common event.
class TLcfgRegularScripter final : public TLcfgBaseScripter, public TLcfgParallelInterpreter {
 public:
  // With fewer than two frames the script starts again from its first line.
  void EndFrame() override;
  // Once per frame: runs until it waits, its event is erased, or the script
  // has come round to its start.
  void RunParallel() override;

  [[nodiscard]] TCatalogBaseItem& State() override { return *this; }
  [[nodiscard]] bool IsBusy() const override { return TLcfgBaseScripter::IsBusy(); }
  void Start(int32_t eventId, const TLcfEventScriptList& script) override { TLcfgBaseScripter::Start(eventId, script); }
  void Reset() override { Clear(); }
};

// The interpreter of the monster group's battle event pages.
class TLcfgBattleScripter : public TLcfgBaseScripter {
 public:
  static constexpr int kPageCount = 100;

  // Also every page not run yet.
  void Clear() override;
  // Then the keys pressed meanwhile are dropped.
  void EndFrame() override;
  // Once per battle frame.
  void RunBattle();

  // Starts the first page of the current monster group that has not run in
  // this battle and whose conditions hold at `moment` (1 before a battler
  // acts, 2 after an action, 3 at the start of the command phase), with
  // `battler` the one acting (nullptr at moment 3). True when one started.
  bool StartPage(int moment, const TLcfgUnitItem* battler);
  // Pages 1 to 100: already run in this battle.
  [[nodiscard]] bool PageRun(int page) const;
  void SetPageRun(int page, bool run);

 private:
  std::array<bool, kPageCount> page_run_{};
};

}  // namespace zorv
