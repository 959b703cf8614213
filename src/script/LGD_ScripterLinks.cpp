/*
 * Holds the pointer to the installed scripter host and writes the map interpreter's state as JSON.
 * SetScripterHost decides what the next ScripterHost call returns. The host is not owned, so it
 * must stay alive while installed; with none installed, one shared neutral host answers.
 */
#include "script/LGD_ScripterLinks.h"

#include <string>

#include "field/LGD_World.h"
#include "script/LGD_Scripter.h"
#include "script/LGD_ScripterHost.h"
#include "windows/MessageWindow.h"

namespace zorv {

namespace {

TLcfgScripterHost*& InstalledHost() {
  static TLcfgScripterHost* host = nullptr;
  return host;
}

}  // namespace

TLcfgScripterHost& ScripterHost() {
  static TLcfgScripterHost neutral;
  TLcfgScripterHost* host = InstalledHost();
  return host != nullptr ? *host : neutral;
}

void SetScripterHost(TLcfgScripterHost* host) { InstalledHost() = host; }

TJson DescribeScripterState(const TLcfgScripter& scripter) {
  TJson state = TJson::Object();
  state.Set("stack_depth", TJson(scripter.Stack.Count()));
  // An empty stack leaves both keys out instead of writing null.
  if (const TLcfgScriptData* top = scripter.Stack.Top()) {
    state.Set("event_id", TJson(top->EventID));
    state.Set("program_counter", TJson(top->ProgramCounter));
  }
  state.Set("wait_frames", TJson(scripter.WaitFrames));
  state.Set("message_wait", TJson(scripter.MessageWait));
  const TLcfMessageWindow* window = World().MessageWindow;
  const bool shown = window != nullptr && window->IsSetUp();
  state.Set("message_shown", TJson(shown));
  // Written in either case: without a shown message the array is empty.
  TJson lines = TJson::Array();
  if (shown) {
    for (const std::string& line : window->Lines()) lines.Push(TJson(BytesToJsonText(line)));
  }
  state.Set("message_lines", std::move(lines));
  return state;
}

}  // namespace zorv
