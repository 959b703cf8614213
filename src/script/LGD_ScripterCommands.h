// The command dispatcher's table: one handler per command code. The core
// fills in flow control and calls; each group of commands registers its own
// handlers, so a new group is added without touching the interpreter.
#pragma once

#include <cstdint>
#include <unordered_map>

namespace zorv {

class TLcfgBaseScripter;
class TLcfgScriptData;
class TLcfEventScriptLine;

// Called by `Step` after the program counter has moved past `line`, with
// the top frame that holds it. A handler that ends the frame (`EndFrame`)
// must not touch `frame` or `line` afterwards: both are gone.
using TLcfgCommandHandler = void (*)(TLcfgBaseScripter& scripter, TLcfgScriptData& frame,
                                     const TLcfEventScriptLine& line);

class TLcfgCommandTable {
 public:
  // A later registration of the same code replaces the earlier one.
  void Register(int32_t code, TLcfgCommandHandler handler) { handlers_[code] = handler; }
  // nullptr for a code that is not in the table: such lines do nothing.
  [[nodiscard]] TLcfgCommandHandler Find(int32_t code) const {
    const auto it = handlers_.find(code);
    return it != handlers_.end() ? it->second : nullptr;
  }
  [[nodiscard]] int Count() const { return static_cast<int>(handlers_.size()); }

 private:
  std::unordered_map<int32_t, TLcfgCommandHandler> handlers_;
};

// Flow control and calls: end, branches and their cases, labels, loops,
// comments, calls of events and common events.
void RegisterFlowCommands(TLcfgCommandTable& table);
// Messages, switches, variables, timers, gold, items, party and heroes,
// and the conditional branch with its conditions: the four groups below.
void RegisterDataCommands(TLcfgCommandTable& table);
void RegisterMessageCommands(TLcfgCommandTable& table);
void RegisterVariableCommands(TLcfgCommandTable& table);
void RegisterConditionCommands(TLcfgCommandTable& table);
void RegisterPartyCommands(TLcfgCommandTable& table);
// System settings, scene calls, teleports, the screen, movement, waits and
// key input, audio and movies, map settings, permissions, event control and
// the battle pages' commands: the groups below.
void RegisterWorldCommands(TLcfgCommandTable& table);
void RegisterSystemCommands(TLcfgCommandTable& table);
void RegisterSceneCommands(TLcfgCommandTable& table);
void RegisterTeleportCommands(TLcfgCommandTable& table);
void RegisterScreenCommands(TLcfgCommandTable& table);
void RegisterMovementCommands(TLcfgCommandTable& table);
void RegisterAudioCommands(TLcfgCommandTable& table);
void RegisterMapCommands(TLcfgCommandTable& table);
void RegisterBattleCommands(TLcfgCommandTable& table);

// The table every interpreter uses unless given another: every group of
// commands this program knows.
[[nodiscard]] const TLcfgCommandTable& ScripterCommands();

}  // namespace zorv
