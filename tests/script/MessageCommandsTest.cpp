// The message commands: what they put into the message window, when
// choices and number input join a message, where the chosen case goes, the
// message options and the face; and a message shown, waited for and closed.

#include <gtest/gtest.h>

#include "systemstate/TestSystemHost.h"

#include <string>
#include <vector>

#include "data/LD_EventCodes.h"
#include "script/ScripterFixture.h"

namespace zorv::testing {
namespace {

TLcfEventScriptLine Message(const std::string& text) { return Line(kShowMessage, 0, text); }
TLcfEventScriptLine More(const std::string& text) { return Line(kMessageLine, 0, text); }
// The argument becomes the window's CancelChoice. With 5, cancelling has a block of its own, the
// case numbered 4.
TLcfEventScriptLine Choices(int32_t cancel) { return Cmd(kShowChoices, 0, {cancel}); }
// The text goes into the choice list, while n is what the chosen result is compared with when the
// line runs.
TLcfEventScriptLine Case(int32_t n, const std::string& text) { return Line(kChoiceCase, 0, text, {n}); }
TLcfEventScriptLine End() { return Cmd(kEnd, 0); }

class MessageCommandsTest : public ScripterTest {
 protected:
  // Steps once and gives the program counter afterwards.
  int StepOnce() {
    scripter_.Step();
    // There is no top frame once the script has ended, so the busy check comes first; -1 cannot be
    // mistaken for a line.
    return scripter_.IsBusy() ? scripter_.TopFrame().ProgramCounter : -1;
  }
};

TEST_F(MessageCommandsTest, AMessageTakesItsContinuationLinesUpToFour) {
  scripter_.Start(0, Script({Message("one"), More("two"), More("three"), More("four"), More("five"),
                             Line(kShowMessage, 0, "next"), End()}));
  // Turned off by hand so that the true checked below can only come from the message command.
  system_.FaceAllowed = false;
  EXPECT_EQ(StepOnce(), 5);
  EXPECT_EQ(window_->Lines(), (std::vector<std::string>{"one", "two", "three", "four"}));
  EXPECT_TRUE(scripter_.MessageWait);
  EXPECT_TRUE(system_.FaceAllowed);
}

// Lines is what the window holds after a single step. Choices that joined stand in it with two
// leading spaces.
struct JoinCase {
  std::string Name;
  TLcfEventScriptList Script;
  bool Joins;
  std::vector<std::string> Lines;
};

TEST_F(MessageCommandsTest, ChoicesJoinAMessageWhenTheyFitBelowIt) {
  // Message lines and choices together may fill four lines: 2 + 2 fits, 3 + 2 and 1 + 4 do not.
  // The cancel case 4 is neither shown nor counted, so 1 + 3 still fits. A number input needs one
  // line of room but adds no text, so it joins below three lines and not below four.
  const JoinCase cases[] = {
      {"two lines and two choices",
       Script({Message("a"), More("b"), Choices(1), Case(0, "Yes"), Cmd(kBlockEnd, 1), Case(1, "No"), Cmd(kBlockEnd, 1),
               Cmd(kChoicesEnd, 0), End()}),
       true,
       {"a", "b", "  Yes", "  No"}},
      {"three lines and two choices",
       Script({Message("a"), More("b"), More("c"), Choices(1), Case(0, "Yes"), Cmd(kBlockEnd, 1), Case(1, "No"),
               Cmd(kBlockEnd, 1), Cmd(kChoicesEnd, 0), End()}),
       false,
       {"a", "b", "c"}},
      {"one line and four choices",
       Script({Message("a"), Choices(0), Case(0, "1"), Case(1, "2"), Case(2, "3"), Case(3, "4"), Cmd(kChoicesEnd, 0),
               End()}),
       false,
       {"a"}},
      {"one line, three choices and the hidden cancel branch",
       Script({Message("a"), Choices(5), Case(0, "1"), Case(1, "2"), Case(2, "3"), Case(4, "cancelled"),
               Cmd(kChoicesEnd, 0), End()}),
       true,
       {"a", "  1", "  2", "  3"}},
      {"a number input below three lines",
       Script({Message("a"), More("b"), More("c"), Cmd(kNumberInput, 0, {3, 12}), End()}),
       true,
       {"a", "b", "c"}},
      {"no number input below four lines",
       Script({Message("a"), More("b"), More("c"), More("d"), Cmd(kNumberInput, 0, {3, 12}), End()}),
       false,
       {"a", "b", "c", "d"}},
  };
  for (const JoinCase& c : cases) {
    SCOPED_TRACE(c.Name);
    // The same window serves every case, so its lines and digits are reset to keep the previous
    // case out of this one's result.
    window_->Release();
    window_->NumberDigits = 0;
    scripter_.Start(0, c.Script);
    scripter_.Step();
    // Joining uses up the choices or number command within the same step, so the counter has moved
    // past it. Without a join the counter stays on that command, which then runs in a later step.
    const TLcfEventScriptLine& next = *scripter_.TopFrame().Line(scripter_.TopFrame().ProgramCounter);
    if (c.Joins) {
      EXPECT_NE(next.Code, kShowChoices) << "the choices were left for later";
      EXPECT_NE(next.Code, kNumberInput);
    } else {
      EXPECT_TRUE(next.Code == kShowChoices || next.Code == kNumberInput) << "joined";
    }
    EXPECT_EQ(window_->Lines(), c.Lines);
  }
}

TEST_F(MessageCommandsTest, TheChoiceListEndsAtACaseAboveThree) {
  // The case numbered 5 ends the search for choices, so "b" behind it is not listed even though
  // its own number would be valid.
  scripter_.Start(0, Script({Choices(2), Case(0, "a"), Cmd(kBlockEnd, 1), Case(5, "odd"), Case(1, "b"),
                             Cmd(kChoicesEnd, 0), End()}));
  scripter_.Step();
  EXPECT_EQ(window_->Lines(), std::vector<std::string>{"  a"});
  EXPECT_EQ(window_->CancelChoice, 2);
  EXPECT_TRUE(scripter_.MessageWait);
}

TEST_F(MessageCommandsTest, TheChosenCaseSelectsItsBlock) {
  for (int chosen : {0, 1, 4}) {
    SCOPED_TRACE(chosen);
    Traced().clear();
    window_->Release();
    scripter_.Start(0, Script({Choices(5), Case(0, "a"), Cmd(kTrace, 1, {10}), Cmd(kBlockEnd, 1), Case(1, "b"),
                               Cmd(kTrace, 1, {11}), Cmd(kBlockEnd, 1), Case(4, ""), Cmd(kTrace, 1, {14}),
                               Cmd(kBlockEnd, 1), Cmd(kChoicesEnd, 0), Cmd(kTrace, 0, {99}), End()}));
    scripter_.Step();
    // Asserted because the next line calls it.
    ASSERT_TRUE(window_->ResultTarget);
    // Stands in for the player's choice: the window hands its result to this target, which writes
    // it into the branch result the case lines read.
    window_->ResultTarget(chosen);
    while (scripter_.IsBusy()) scripter_.Step();
    // The blocks carry the marks 10, 11 and 14, which is 10 plus the case number, so choosing 4
    // must give 14. Mark 99 shows that the script goes on behind the choices whichever block ran.
    EXPECT_EQ(Traced(), (std::vector<int32_t>{10 + chosen, 99}));
  }
}

TEST_F(MessageCommandsTest, AResultForAFrameThatHasEndedGoesNowhere) {
  scripter_.Start(0, Script({Choices(1), Case(0, "a"), Cmd(kChoicesEnd, 0), End()}));
  scripter_.Step();
  // A copy, because the window's own target is replaced further down when the second interpreter
  // shows its choices.
  const auto target = window_->ResultTarget;
  scripter_.EndFrame();
  target(1);  // no frame to write into
  {
    // This interpreter lives only to the end of the block, but the target it gave to the window
    // outlives it. The target must notice that its interpreter is gone; a plain pointer kept in it
    // would lead to freed memory.
    TLcfgScripter gone;
    gone.Start(0, Script({Choices(1), Case(0, "a"), Cmd(kChoicesEnd, 0), End()}));
    gone.Step();
  }
  window_->ResultTarget(0);  // the interpreter itself is gone
  EXPECT_FALSE(scripter_.IsBusy());
}

TEST_F(MessageCommandsTest, NumberInputSetsDigitsAndVariable) {
  // The digits come first and the variable's ID second.
  scripter_.Start(0, Script({Cmd(kNumberInput, 0, {4, 17}), End()}));
  scripter_.Step();
  EXPECT_EQ(window_->NumberDigits, 4);
  EXPECT_EQ(window_->NumberVariable, 17);
  EXPECT_TRUE(scripter_.MessageWait);
}

TEST_F(MessageCommandsTest, MessageOptionsAndTheFaceGoToTheSystemState) {
  // Declared before the host, so the counter outlives the callback that refers to it.
  int face_loads = 0;
  testing::TTestSystemHost host;
  host.OnFaceChanged = [&face_loads] { ++face_loads; };
  scripter_.Start(0, Script({Cmd(kMessageOptions, 0, {1, 0, 0, 1}), Line(kSelectFace, 0, "Faces1", {5, 1, 1}), End()}));
  scripter_.Step();
  scripter_.Step();
  EXPECT_EQ(system_.MessageBackgroundHidden, 1);
  EXPECT_EQ(system_.MessagePosition, 0);
  EXPECT_FALSE(system_.MessageAvoidsHero);
  EXPECT_TRUE(system_.EventsMoveDuringMessage);
  EXPECT_EQ(system_.FaceName, "Faces1");
  EXPECT_EQ(system_.FaceIndex, 5);
  EXPECT_EQ(system_.FaceRight, 1);
  EXPECT_TRUE(system_.FaceMirrored);
  // Two commands ran, but only the one that selects a face may load it; the message options must
  // not.
  EXPECT_EQ(face_loads, 1);
}

// The interpreter with the message window itself: a shown message holds the
// script until the player closes it.
TEST_F(MessageCommandsTest, AShownMessageHoldsTheScriptUntilItCloses) {
  // A trial opening: the test needs a window that really opens, and is skipped where it does not.
  // The release afterwards takes the trial message away before the script starts.
  window_->OpenMessage();
  const bool window_works = window_->IsSetUp();
  window_->Release();
  if (!window_works) GTEST_SKIP() << "the message window does not open yet";
  scripter_.Start(0, Script({Message("Hello"), Cmd(kTrace, 0, {1}), Message("Again"), End()}));
  // No key is pressed in these 60 frames, so a message that closed by itself would let mark 1
  // through.
  FieldFrames(60);
  EXPECT_TRUE(Traced().empty()) << "the message is still shown";
  EXPECT_TRUE(window_->IsSetUp());
  Tap(platform::Key::Return);
  FieldFrames(20);
  EXPECT_EQ(Traced(), std::vector<int32_t>{1});
  // The second message is already in the window, so the script went on past the trace and is held
  // again.
  EXPECT_EQ(window_->Lines(), std::vector<std::string>{"Again"});
}

TEST_F(MessageCommandsTest, AChoiceMadeInTheWindowSelectsTheBranch) {
  window_->OpenMessage();
  const bool window_works = window_->IsSetUp();
  window_->Release();
  if (!window_works) GTEST_SKIP() << "the message window does not open yet";
  scripter_.Start(
      0, Script({Message("Which?"), Choices(0), Case(0, "a"), Cmd(kSwitchControl, 1, {0, 1, 0, 0}), Cmd(kBlockEnd, 1),
                 Case(1, "b"), Cmd(kSwitchControl, 1, {0, 2, 0, 0}), Cmd(kBlockEnd, 1), Cmd(kChoicesEnd, 0), End()}));
  // Gives the message and the two choices that join it time to appear before the keys are pressed.
  FieldFrames(60);
  // One step down moves from the first choice to the second, result 1, whose block sets switch 2.
  // Switch 1 would show that the first block ran.
  Tap(platform::Key::Down);
  Tap(platform::Key::Return);
  FieldFrames(20);
  EXPECT_FALSE(scripter_.IsBusy());
  EXPECT_FALSE(system_.GetSwitch(1));
  EXPECT_TRUE(system_.GetSwitch(2));
}

}  // namespace
}  // namespace zorv::testing
