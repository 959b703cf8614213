// Flow control by the lines' indents and the branch results, labels, loops,
// comments, codes the interpreter does not know, and calls.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "data/DataBaseObj.h"
#include "data/LD_EventCodes.h"
#include "script/ScripterFixture.h"

namespace zorv::testing {
namespace {

// Conditions of the conditional branch used below: switch 1 ON, switch 1
// OFF, variable 1 >= n.
TLcfEventScriptLine IfSwitchOn(int indent) { return Cmd(kConditionalBranch, indent, {0, 1, 0, 0, 0, 1}); }
// Only the third argument differs from IfSwitchOn: 0 asks for ON, 1 for OFF. Switch 1 is OFF in a
// cleared system state, so this branch is taken without any setup.
TLcfEventScriptLine IfSwitchOff(int indent) { return Cmd(kConditionalBranch, indent, {0, 1, 1, 0, 0, 1}); }
// The first argument picks what is tested, 0 a switch and 1 a variable; the ID comes second and n
// goes into the fourth place.
TLcfEventScriptLine IfVariableAtLeast(int indent, int32_t n) {
  return Cmd(kConditionalBranch, indent, {1, 1, 0, n, 1, 0});
}
// The closing 0 sets the switch ON; a 1 in its place sets it OFF.
TLcfEventScriptLine SwitchOn(int indent) { return Cmd(kSwitchControl, indent, {0, 1, 1, 0}); }
// The 1 in the fourth place makes this an addition rather than an assignment, so the loop and
// label scripts can use variable 1 to count their rounds.
TLcfEventScriptLine AddToVariable(int indent, int32_t n) { return Cmd(kVariableControl, indent, {0, 1, 1, 1, 0, n}); }
// Each mark that runs is appended to Traced(), so the list shows both which lines ran and in what
// order.
TLcfEventScriptLine Trace(int indent, int32_t mark) { return Cmd(kTrace, indent, {mark}); }
TLcfEventScriptLine End() { return Cmd(kEnd, 0); }

// Expected holds the complete list of marks in running order, so a mark too many fails a case just
// as a missing one does.
struct FlowCase {
  std::string Name;
  TLcfEventScriptList Script;
  std::vector<int32_t> Expected;
};

// The scripts count on a cleared system state: switch 1 OFF and variable 1 at 0 unless a script
// changes them itself. In the first loop the variable goes 1, 2, 3 and the break is taken at 3,
// which gives three marks before the 9. In the nested loops the inner break must still reach the
// outer condition, which ends the outer loop when the variable is 2.
std::vector<FlowCase> FlowCases() {
  // In the backward jump, label 1 stands twice and the first one must win. The first pass leaves
  // variable 1 at 1, the jump repeats the addition, and at 2 the script leaves through label 2,
  // giving 1, 2, 1, 2, 9. If the second label were taken, the addition would be skipped, the
  // variable would stay 1 and the script would go round without end.
  return {
      {"true branch runs its block and skips the else block",
       Script({SwitchOn(0), IfSwitchOn(0), Trace(1, 1), Cmd(kBlockEnd, 1), Cmd(kElse, 0), Trace(1, 2),
               Cmd(kBlockEnd, 1), Cmd(kBranchEnd, 0), Trace(0, 3), End()}),
       {1, 3}},
      {"false branch runs only the else block",
       Script({IfSwitchOn(0), Trace(1, 1), Cmd(kBlockEnd, 1), Cmd(kElse, 0), Trace(1, 2), Cmd(kBlockEnd, 1),
               Cmd(kBranchEnd, 0), Trace(0, 3), End()}),
       {2, 3}},
      {"false branch without an else goes on after the branch",
       Script({IfSwitchOn(0), Trace(1, 1), Cmd(kBlockEnd, 1), Cmd(kBranchEnd, 0), Trace(0, 3), End()}),
       {3}},
      {"nested branches take the inner else of the outer block",
       Script({IfSwitchOff(0), IfSwitchOn(1), Trace(2, 1), Cmd(kBlockEnd, 2), Cmd(kElse, 1), Trace(2, 2),
               Cmd(kBlockEnd, 2), Cmd(kBranchEnd, 1), Trace(1, 3), Cmd(kBlockEnd, 1), Cmd(kElse, 0), Trace(1, 4),
               Cmd(kBlockEnd, 1), Cmd(kBranchEnd, 0), End()}),
       {2, 3}},
      {"a loop repeats until its break",
       Script({Cmd(kLoopStart, 0), Trace(1, 1), AddToVariable(1, 1), IfVariableAtLeast(1, 3), Cmd(kBreakLoop, 2),
               Cmd(kBlockEnd, 2), Cmd(kBranchEnd, 1), Cmd(kBlockEnd, 1), Cmd(kLoopEnd, 0), Trace(0, 9), End()}),
       {1, 1, 1, 9}},
      {"a break leaves only the innermost loop",
       Script({Cmd(kLoopStart, 0), Trace(1, 1), AddToVariable(1, 1), Cmd(kLoopStart, 1), Trace(2, 2),
               Cmd(kBreakLoop, 2), Cmd(kBlockEnd, 2), Cmd(kLoopEnd, 1), IfVariableAtLeast(1, 2), Cmd(kBreakLoop, 2),
               Cmd(kBlockEnd, 2), Cmd(kBranchEnd, 1), Cmd(kBlockEnd, 1), Cmd(kLoopEnd, 0), Trace(0, 9), End()}),
       {1, 2, 1, 2, 9}},
      {"a loop end without its start goes on with the next line",
       Script({Trace(0, 1), Cmd(kLoopEnd, 0), Trace(0, 2), End()}),
       {1, 2}},
      {"a break outside a loop stops at the end line",
       Script({Trace(0, 1), Cmd(kBreakLoop, 0), Trace(0, 2), End(), Trace(0, 3)}),
       {1}},
      {"a jump forward skips to the line after its label",
       Script({Trace(0, 1), Cmd(kJumpToLabel, 0, {7}), Trace(0, 2), Cmd(kLabel, 0, {7}), Trace(0, 3), End()}),
       {1, 3}},
      {"a jump back repeats; the first label of the number wins",
       Script({Cmd(kLabel, 0, {1}), Trace(0, 1), AddToVariable(0, 1), Cmd(kLabel, 0, {1}), Trace(0, 2),
               IfVariableAtLeast(0, 2), Cmd(kJumpToLabel, 1, {2}), Cmd(kBlockEnd, 1), Cmd(kBranchEnd, 0),
               Cmd(kJumpToLabel, 0, {1}), Cmd(kLabel, 0, {2}), Trace(0, 9), End()}),
       {1, 2, 1, 2, 9}},
      {"a jump to a label that does not exist goes on with the next line",
       Script({Cmd(kJumpToLabel, 0, {5}), Trace(0, 1), End()}),
       {1}},
      {"unknown codes and block markers do nothing",
       Script({Trace(0, 1), Cmd(55555, 0, {1, 2, 3}), Cmd(kBlockEnd, 0), Cmd(kChoicesEnd, 0), Cmd(-7, 0), Trace(0, 2),
               End()}),
       {1, 2}},
      {"commands with too few arguments read the missing ones as 0",
       // Switch 0 cannot be ON, so the branch is not taken.
       Script({Cmd(kSwitchControl, 0, {0}), Cmd(kVariableControl, 0), Cmd(kConditionalBranch, 0), Trace(1, 1),
               Cmd(kBranchEnd, 0), Trace(0, 2), End()}),
       {2}},
      {"a script without its end line ends after its last line",
       Script({Trace(0, 1), IfSwitchOn(0), Trace(1, 2)}),
       {1}},
      {"a false branch at the end of a script skips to the end line", Script({IfSwitchOn(0), Trace(1, 2), End()}), {}},
  };
}

class FlowControlTest : public ScripterTest {};

TEST_F(FlowControlTest, ScriptsLeaveTheirTrace) {
  for (const FlowCase& c : FlowCases()) {
    SCOPED_TRACE(c.Name);
    Traced().clear();
    // One fixture serves all the cases. Without this, the switch turned ON by the first script
    // would still be ON in the second, which needs it OFF.
    system_.Clear();
    system_.Scene = kSceneField;
    // An EXPECT, not an ASSERT, so one script that fails to end does not hide the results of the
    // cases after it.
    EXPECT_TRUE(RunScript(c.Script)) << "the script did not end";
    EXPECT_EQ(Traced(), c.Expected);
  }
}

// Cases that read a result written by another command: choices, battles,
// shops and inns write into the branch result of their line's indent.
TEST_F(FlowControlTest, CaseLinesSelectByTheResultAtTheirIndent) {
  struct Case {
    int32_t Code;
    int32_t Arg;  // the case value of kChoiceCase; the fixed value of the others
    // The result is a single byte, while the case value it is compared with is a full 32-bit
    // argument.
    uint8_t Result;
    bool Runs;
  };
  // Result 0 stands for victory, a trade or a stay, 1 for escape, no trade or no stay, and 2 for
  // defeat. The last row guards the comparison against narrowing: 300 cut down to a byte is 300 -
  // 256 = 44, so a case value truncated first would wrongly match the result 44.
  const Case cases[] = {
      {kChoiceCase, 2, 2, true},    {kChoiceCase, 2, 1, false},    {kVictoryCase, 0, 0, true},
      {kEscapeCase, 0, 1, true},    {kDefeatCase, 0, 2, true},     {kDefeatCase, 0, 1, false},
      {kTradedCase, 0, 0, true},    {kNotTradedCase, 0, 0, false}, {kStayedCase, 0, 0, true},
      {kNotStayedCase, 0, 1, true}, {kChoiceCase, 300, 44, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.Code) + " with result " + std::to_string(c.Result));
    Traced().clear();
    scripter_.Start(0, Script({Cmd(c.Code, 1, {c.Arg}), Trace(2, 1), Cmd(kBlockEnd, 2), Trace(1, 2), End()}));
    // Written by hand before the first step, in place of the command that would normally leave it.
    // The index 1 has to equal the indent of the case line above.
    scripter_.TopFrame().BranchResult(1) = c.Result;
    while (scripter_.IsBusy()) scripter_.Step();
    // Mark 2 stands behind the block and is traced either way, so it proves that a case not taken
    // skips its block and not the rest of the script.
    EXPECT_EQ(Traced(), c.Runs ? std::vector<int32_t>({1, 2}) : std::vector<int32_t>({2}));
  }
}

TEST_F(FlowControlTest, BranchResultsAreWrittenPerIndent) {
  scripter_.Start(0, Script({IfSwitchOn(3), Trace(4, 1), Cmd(kBranchEnd, 3), End()}));
  scripter_.Step();
  TLcfgScriptData& frame = scripter_.TopFrame();
  EXPECT_EQ(frame.Branches.size(), 4u) << "the results grow to cover the indent";
  EXPECT_EQ(frame.BranchResultAt(3), TLcfgScriptData::kBranchPending) << "the else is still to be taken";
  EXPECT_EQ(frame.ProgramCounter, 2) << "skipped to the branch end";
}

TEST_F(FlowControlTest, AHugeIndentDoesNotGrowTheResultsBeyondTheCap) {
  // placeholder
  scripter_.Start(0, Script({IfSwitchOn(2000000000), Cmd(kBranchEnd, 2000000000), End()}));
  while (scripter_.IsBusy()) scripter_.Step();
  scripter_.Start(0, Script({IfSwitchOn(-5), End()}));
  scripter_.Step();
  // Slots run from 0 to kMaxIndent, hence the one added to the cap.
  EXPECT_LE(scripter_.TopFrame().Branches.size(), static_cast<size_t>(TLcfgScriptData::kMaxIndent) + 1);
}

TEST_F(FlowControlTest, ACommentSkipsItsContinuationLines) {
  scripter_.Start(0, Script({Line(kComment, 0, "note"), Line(kCommentLine, 0, "more"),
                             Line(kCommentLine, 0, "and more"), Trace(0, 1), End()}));
  ASSERT_TRUE(scripter_.Step());
  EXPECT_EQ(scripter_.TopFrame().ProgramCounter, 3);
}

// --- Calls ---------------------------------------------------------------

TEST_F(FlowControlTest, ACalledCommonEventRunsAndTheCallerGoesOnAfterTheCall) {
  // Event 2 calls event 1 from its middle, so three frames are stacked at the deepest point and
  // each return has to land on the line after its own call.
  AddCommonEvent(1, Script({Trace(0, 10), Trace(0, 11), End()}));
  AddCommonEvent(2, Script({Trace(0, 20), Cmd(kCallCommonEvent, 0, {1}), Trace(0, 21), End()}));
  ASSERT_TRUE(
      RunScript(Script({Trace(0, 1), Cmd(kCallCommonEvent, 0, {2}), Trace(0, 2), Cmd(kCallEvent, 0, {0, 1}), End()})));
  // Marks 20 and 21 enclose the 10 and 11 of the inner call. The last 10 and 11 come from
  // kCallEvent, whose first argument 0 names a common event by its ID.
  EXPECT_EQ(Traced(), (std::vector<int32_t>{1, 20, 10, 11, 21, 2, 10, 11}));
}

TEST_F(FlowControlTest, CallEventTakesAPageOfAMapEvent) {
  TLcfEventItem& event = AddScriptEvent(3, 5, 5, Script({Trace(0, 31), End()}));
  event.Pages.GetOrCreate(2).Script = Script({Trace(0, 32), End()});
  AddScriptEvent(4, 6, 5, Script({Trace(0, 41), End()}));
  Enter(1, 1);
  // The call with first argument 2 reads the event and page out of variables: variable 10 gives
  // event 4 and variable 11 gives page 1, so mark 41 is expected.
  system_.SetVariable(10, 4);
  system_.SetVariable(11, 1);
  // First argument 1 takes event and page as they stand. The 9 in the last call is no known kind,
  // and that call is passed over without an error or a mark.
  ASSERT_TRUE(RunScript(Script({Cmd(kCallEvent, 0, {1, 3, 2}), Cmd(kCallEvent, 0, {1, 3, 1}),
                                Cmd(kCallEvent, 0, {2, 10, 11}), Cmd(kCallEvent, 0, {9, 3, 1}), End()})));
  EXPECT_EQ(Traced(), (std::vector<int32_t>{32, 31, 41}));
}

TEST_F(FlowControlTest, CallingTheOwnEventUsesTheFramesEvent) {
  // 10005 means "this event" and is resolved through the event ID kept in the frame, here 2. Page
  // 1, the active one, calls page 2 of the same event.
  TLcfEventItem& event = AddScriptEvent(2, 5, 5, Script({Cmd(kCallEvent, 0, {1, 10005, 2}), End()}));
  event.Pages.GetOrCreate(2).Script = Script({Trace(0, 22), End()});
  event.Pages.GetOrCreate(2).Condition.Flags = kConditionSwitchA;  // never the active page
  // Nothing in this test turns switch 99 ON, so the condition of page 2 stays unmet and the call
  // alone can run it.
  event.Pages.GetOrCreate(2).Condition.SwitchAID = 99;
  Enter(1, 1);
  Event(2).Start();
  FieldFrames(2);
  EXPECT_EQ(Traced(), std::vector<int32_t>{22});
  EXPECT_FALSE(scripter_.IsBusy());
}

// A common event called from a map event's script acts for that event when
// it names "this event", as games made for later runtimes expect.
TEST_F(FlowControlTest, ThisEventInACommonEventCalledByAMapEventIsTheCaller) {
  // The common event has no event ID of its own, so 10005 works here only because the call hands
  // the caller's ID 2 on to the new frame. Without that the step would raise the missing event
  // error.
  AddCommonEvent(1, Script({Cmd(kCallEvent, 0, {1, 10005, 2}), End()}));
  TLcfEventItem& event = AddScriptEvent(2, 5, 5, Script({Cmd(kCallCommonEvent, 0, {1}), End()}));
  event.Pages.GetOrCreate(2).Script = Script({Trace(0, 22), End()});
  event.Pages.GetOrCreate(2).Condition.Flags = kConditionSwitchA;  // never the active page
  event.Pages.GetOrCreate(2).Condition.SwitchAID = 99;
  Enter(1, 1);
  Event(2).Start();
  FieldFrames(2);
  EXPECT_EQ(Traced(), std::vector<int32_t>{22});
  EXPECT_FALSE(scripter_.IsBusy());
}

TEST_F(FlowControlTest, CallsOfWhatDoesNotExistRaiseTheirErrors) {
  // The map has just event 1 with just page 1, so event 9 and page 5 are both missing.
  AddScriptEvent(1, 5, 5, Script({End()}));
  Enter(1, 1);
  const struct {
    TLcfEventScriptLine Call;
    const char* Message;
  } cases[] = {
      {Cmd(kCallCommonEvent, 0, {7}), "Event script referenced a common event that does not exist."},
      {Cmd(kCallEvent, 0, {0, -1}), "Event script referenced a common event that does not exist."},
      {Cmd(kCallEvent, 0, {1, 9, 1}), "Event script referenced an event that does not exist."},
      {Cmd(kCallEvent, 0, {1, 1, 5}), "Event script referenced an event page that does not exist."},
      // The frame of a common event has no event of its own.
      {Cmd(kCallEvent, 0, {1, 10005, 1}), "Event script referenced an event that does not exist."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Message);
    scripter_.Start(0, Script({c.Call, End()}));
    try {
      scripter_.Step();
      // Reached only when the step returned without throwing.
      ADD_FAILURE() << "no error";
    } catch (const std::exception& error) {
      EXPECT_STREQ(error.what(), c.Message);
    }
  }
}

TEST_F(FlowControlTest, TheCallAfterAThousandNestedFramesOverflows) {
  // The event traces and then calls itself, so no frame ever gets to its end line and the stack
  // can only grow.
  AddCommonEvent(1, Script({Trace(0, 1), Cmd(kCallCommonEvent, 0, {1}), End()}));
  scripter_.Start(0, Script({Cmd(kCallCommonEvent, 0, {1}), End()}));
  try {
    // The first step makes call 1 and each further call takes two steps, a trace and the call.
    // Call 1001, the one that fails, is step 2001, well within this bound, which keeps a lost
    // limit from hanging the test.
    for (int i = 0; i < 5000; ++i) scripter_.Step();
    ADD_FAILURE() << "no overflow";
  } catch (const std::runtime_error& error) {
    EXPECT_STREQ(error.what(), "Event call stack overflow.");
  }
  // The first frame and 1000 calls fit; the call made on top of them fails.
  EXPECT_EQ(scripter_.Stack.Count(), 1001);
  // Each called frame traces once before it calls on; the first frame has no trace.
  EXPECT_EQ(Traced().size(), 1000u);
}

TEST_F(FlowControlTest, ACalledScriptKeepsItsCallersEventHaltedUntilTheCallerEnds) {
  AddCommonEvent(1, Script({Cmd(kWaitFrames, 0, {2}), End()}));
  AddScriptEvent(1, 5, 6, Script({Cmd(kCallCommonEvent, 0, {1}), Cmd(kWaitFrames, 0, {3}), End()}));
  Enter(5, 5);
  Event(1).Start();
  // The call and the start of the common event's wait happen within this one frame, so both frames
  // are already stacked when it is over.
  FieldFrame();
  ASSERT_EQ(scripter_.Stack.Count(), 2);
  EXPECT_TRUE(Event(1).Halted);
  // The two-frame wait begun in frame 1 lets go in frame 3. After frame 4 the caller is alone and
  // inside its own three-frame wait, which shows that the end of a called frame does not release
  // the event.
  FieldFrames(3);
  EXPECT_EQ(scripter_.Stack.Count(), 1) << "the common event has ended";
  EXPECT_TRUE(Event(1).Halted) << "its caller still runs";
  FieldFrames(4);
  EXPECT_FALSE(scripter_.IsBusy());
  EXPECT_FALSE(Event(1).Halted);
}

}  // namespace
}  // namespace zorv::testing
