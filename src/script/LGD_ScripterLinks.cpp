#include "script/LGD_ScripterLinks.h"

#include <memory>
#include <string>

#include "field/LGD_Map.h"
#include "field/LS_Field.h"
#include "scenebase/GameGlobals.h"
#include "script/LGD_Scripter.h"
#include "windows/MessageWindow.h"

namespace zorv {

TLcfgScripterLinks& ScripterLinks() {
  static TLcfgScripterLinks links;
  return links;
}

void InstallScripterLinks() {
  if (TLcfgMap* map = Game().Map) {
    map->Links.MapInterpreterBusy = [] { return Game().Scripter != nullptr && Game().Scripter->IsBusy(); };
    map->Links.NewParallelInterpreter = []() -> std::unique_ptr<TLcfgParallelInterpreter> {
      return std::make_unique<TLcfgRegularScripter>();
    };
  }
  if (TLcfFieldScene* field = Game().FieldScene) {
    field->Links.UpdateMapInterpreter = [] {
      if (Game().Scripter != nullptr) Game().Scripter->RunMap();
    };
  }
}

TJson DescribeScripterState() {
  TJson state = TJson::Object();
  const TLcfgScripter* scripter = Game().Scripter;
  state.Set("stack_depth", TJson(scripter != nullptr ? scripter->Stack.Count() : 0));
  if (scripter != nullptr) {
    if (const TLcfgScriptData* top = scripter->Stack.Top()) {
      state.Set("event_id", TJson(top->EventID));
      state.Set("program_counter", TJson(top->ProgramCounter));
    }
    state.Set("wait_frames", TJson(scripter->WaitFrames));
    state.Set("message_wait", TJson(scripter->MessageWait));
  }
  const TLcfMessageWindow* window = Game().MessageWindow;
  const bool shown = window != nullptr && window->IsSetUp();
  state.Set("message_shown", TJson(shown));
  TJson lines = TJson::Array();
  if (shown) {
    for (const std::string& line : window->Lines()) lines.Push(TJson(BytesToJsonText(line)));
  }
  state.Set("message_lines", std::move(lines));
  return state;
}

}  // namespace zorv
