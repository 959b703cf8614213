// The command dispatcher's table: one handler per command code, with what
// the core must know of the command before it runs. The core fills in flow
// control and calls; each group of commands registers its own handlers, so a
// new group is added without touching the interpreter.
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

// What the interpreter must know of a command before it runs it: whether
// it waits while the message window is up.
struct TLcfgCommandTraits {
  // The message commands: they wait while a message is shown, but may join
  // one that is closing once it has been shown.
  bool WaitsForMessage = false;
  // Commands that open another scene, move the player or change the screen:
  // they wait until the message window has gone.
  bool WaitsForWindow = false;
};

struct TLcfgCommand {
  TLcfgCommandHandler Handler = nullptr;
  TLcfgCommandTraits Traits;
};

class TLcfgCommandTable {
 public:
  // A later registration of the same code replaces the earlier one, its
  // traits with it.
  void Register(int32_t code, TLcfgCommandHandler handler, TLcfgCommandTraits traits = {}) {
    commands_[code] = TLcfgCommand{handler, traits};
  }
  // nullptr for a code that is not in the table: such lines do nothing and
  // wait for nothing.
  [[nodiscard]] const TLcfgCommand* Find(int32_t code) const {
    const auto it = commands_.find(code);
    return it != commands_.end() ? &it->second : nullptr;
  }
  [[nodiscard]] int Count() const { return static_cast<int>(commands_.size()); }

 private:
  std::unordered_map<int32_t, TLcfgCommand> commands_;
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
