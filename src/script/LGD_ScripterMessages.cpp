// Messages: show message with its continuation lines, message options, the
// face, choices and number input. They fill the message window and set the
// interpreter's message wait; the window does the typing and the waiting for
// the player.

#include "data/LD_EventCodes.h"
#include "field/LGD_World.h"
#include "script/LGD_Scripter.h"
#include "script/LGD_ScripterSupport.h"
#include "windows/MessageWindow.h"

namespace zorv {
namespace {

using scripter::System;

// The cancel option whose case is a hidden branch of its own.
constexpr int32_t kCancelBranch = 5;
// Choice cases above this are not shown (the cancel branch is 4).
constexpr int32_t kLastShownCase = 3;

// The message window, opened for a new message unless a shown one is
// still open (not closing). nullptr when the game has no window.
TLcfMessageWindow* OpenedWindow() {
  TLcfMessageWindow* window = World().MessageWindow;
  if (window == nullptr) return nullptr;
  if (!window->IsSetUp() || window->CloseState() > 0) {
    System().FaceAllowed = true;
    window->OpenMessage();
  }
  return window;
}

void ShowChoices(TLcfgBaseScripter& scripter, TLcfgScriptData& frame, const TLcfEventScriptLine& line) {
  TLcfMessageWindow* window = OpenedWindow();
  if (window == nullptr) return;
  window->CancelChoice = line.Arg(0);
  for (int i = frame.ProgramCounter; const TLcfEventScriptLine* next = frame.Line(i); ++i) {
    if (next->Indent != line.Indent) continue;
    if (next->Code != kChoiceCase || next->Arg(0) > kLastShownCase) break;
    window->AddChoice(next->Text);
  }
  scripter.MessageWait = true;
  // The window writes the chosen case where the case lines look for it.
  frame.BranchResult(line.Indent);
  window->ResultTarget = scripter.ResultTarget(TLcfgBaseScripter::BranchSlot(frame, line));
}

void NumberInput(TLcfgBaseScripter& scripter, TLcfgScriptData& /*frame*/, const TLcfEventScriptLine& line) {
  TLcfMessageWindow* window = OpenedWindow();
  if (window == nullptr) return;
  window->NumberDigits = line.Arg(0);
  window->NumberVariable = line.Arg(1);
  scripter.MessageWait = true;
}

// The shown cases of the choices at `choices`: the lines of its indent
// after it, up to the first of that indent that is not a case; the hidden
// cancel branch is not counted.
int ShownChoiceCount(const TLcfgScriptData& frame, int choicesIndex) {
  const TLcfEventScriptLine& choices = *frame.Line(choicesIndex);
  int count = 0;
  for (int i = choicesIndex + 1; const TLcfEventScriptLine* next = frame.Line(i); ++i) {
    if (next->Indent != choices.Indent) continue;
    if (next->Code != kChoiceCase) break;
    ++count;
  }
  return count - (choices.Arg(0) == kCancelBranch ? 1 : 0);
}

void ShowMessage(TLcfgBaseScripter& scripter, TLcfgScriptData& frame, const TLcfEventScriptLine& line) {
  TLcfMessageWindow* window = World().MessageWindow;
  if (window == nullptr) return;
  System().FaceAllowed = true;
  window->OpenMessage();
  window->AddLine(line.Text);
  while (const TLcfEventScriptLine* next = frame.Line(frame.ProgramCounter)) {
    if (next->Code != kMessageLine) break;
    window->AddLine(next->Text);
    ++frame.ProgramCounter;
  }
  scripter.MessageWait = true;
  // Choices and a number input that fit below the text join the message.
  const TLcfEventScriptLine* next = frame.Line(frame.ProgramCounter);
  if (next == nullptr) return;
  if (next->Code == kShowChoices) {
    if (ShownChoiceCount(frame, frame.ProgramCounter) + window->LineCount() <= TLcfMessageWindow::kMaxLines) {
      ++frame.ProgramCounter;
      ShowChoices(scripter, frame, *next);
    }
  } else if (next->Code == kNumberInput && window->LineCount() < TLcfMessageWindow::kMaxLines) {
    ++frame.ProgramCounter;
    NumberInput(scripter, frame, *next);
  }
}

void MessageOptions(TLcfgBaseScripter& /*scripter*/, TLcfgScriptData& /*frame*/, const TLcfEventScriptLine& line) {
  TLcfgSystem& system = System();
  system.MessageBackgroundHidden = line.Arg(0);
  system.MessagePosition = line.Arg(1);
  system.MessageAvoidsHero = line.Arg(2) != 0;
  system.EventsMoveDuringMessage = line.Arg(3) != 0;
}

void SelectFace(TLcfgBaseScripter& /*scripter*/, TLcfgScriptData& /*frame*/, const TLcfEventScriptLine& line) {
  TLcfgSystem& system = System();
  system.FaceName = line.Text;
  system.FaceIndex = line.Arg(0);
  system.FaceRight = line.Arg(1);
  system.FaceMirrored = line.Arg(2) != 0;
  system.LoadFace();
}

}  // namespace

void RegisterMessageCommands(TLcfgCommandTable& table) {
  table.Register(kShowMessage, ShowMessage, {.WaitsForMessage = true});
  table.Register(kMessageOptions, MessageOptions, {.WaitsForMessage = true});
  table.Register(kSelectFace, SelectFace, {.WaitsForMessage = true});
  table.Register(kShowChoices, ShowChoices, {.WaitsForMessage = true});
  table.Register(kNumberInput, NumberInput, {.WaitsForMessage = true});
}

}  // namespace zorv
