// Characters on the map (show or hide the player, flash, forced routes,
// waiting for and halting all movement), the wait and the key input.

#include <cstdint>
#include <vector>

#include "data/LD_EventCodes.h"
#include "field/LGD_Character.h"
#include "field/LGD_Map.h"
#include "field/LGD_Party.h"
#include "field/LGD_World.h"
#include "input/MultiInput.h"
#include "script/LGD_Scripter.h"
#include "script/LGD_ScripterCommands.h"
#include "script/LGD_ScripterSupport.h"
#include "script/LGD_ScripterWorld.h"

namespace zorv {
namespace {

using scripter::System;
using scripter::TenthsToFrames;
using scripter::WaitFrames;

constexpr int32_t kPlayerId = 10001;
// The IDs 10002 to 10004 follow the order of VehicleKind 1 to 3, which MoveCharacter relies on.
constexpr int32_t kFirstVehicleId = 10002;
constexpr int32_t kLastVehicleId = 10004;
// The route of the move command starts at this argument.
constexpr int kFirstRouteArg = 4;

// Wait and KeyInput call this as their wait for a key begins; without an input object it does
// nothing.
void LatchInput() {
  if (Game().Input != nullptr) Game().Input->UpdateInput();
}

// --- Characters ---

void ShowPlayer(TLcfgBaseScripter& scripter, TLcfgScriptData& frame, const TLcfEventScriptLine& line) {
  scripter.ResolveCharacter(kPlayerId, frame).SetHidden(line.Arg(0) == 0);
}

void FlashCharacter(TLcfgBaseScripter& scripter, TLcfgScriptData& frame, const TLcfEventScriptLine& line) {
  TLcfgCharacter& character = scripter.ResolveCharacter(line.Arg(0), frame);
  character.SetFlash(line.Arg(1), line.Arg(2), line.Arg(3), line.Arg(4), TenthsToFrames(line.Arg(5)));
  // The flash does not hold the script unless argument 6 is set; the wait then comes from the same
  // duration argument as the flash.
  if (line.Arg(6) != 0) scripter.WaitFrames = WaitFrames(line.Arg(5));
}

void MoveCharacter(TLcfgBaseScripter& scripter, TLcfgScriptData& frame, const TLcfEventScriptLine& line) {
  const int32_t id = line.Arg(0);
  TLcfgCharacter* character = &scripter.ResolveCharacter(id, frame);
  // Aboard, the vehicle moves with the party: the party is moved.
  if (TLcfgParty* party = World().Party; party != nullptr && id >= kFirstVehicleId && id <= kLastVehicleId &&
                                        party->Aboard && party->VehicleKind == id - kFirstVehicleId + 1) {
    // The ID and the kind are matched by offset: 10003 - 10002 + 1 is 2, so ID 10003 means the
    // party while it is aboard the vehicle of kind 2.
    character = party;
  }
  std::vector<uint8_t> route;
  // Each argument from 4 on is one byte of the route, and the cast keeps its low eight bits. A
  // line of four arguments or fewer gives an empty route, which is still started.
  for (int i = kFirstRouteArg; i < line.ArgCount(); ++i) route.push_back(static_cast<uint8_t>(line.Arg(i)));
  character->StartForcedRoute(route, line.Arg(1), line.Arg(2) != 0, line.Arg(3) != 0);
}

void WaitForMovement(TLcfgBaseScripter& scripter, TLcfgScriptData& /*frame*/, const TLcfEventScriptLine& /*line*/) {
  // The handler does not block: it raises the flag and returns, whether or not a route is running.
  scripter.MovementWait = true;
}

void HaltMovement(TLcfgBaseScripter& /*scripter*/, TLcfgScriptData& /*frame*/, const TLcfEventScriptLine& /*line*/) {
  const TLcfgMap* map = World().Map;
  if (map == nullptr) return;
  for (int i = 0; i < map->CharacterCount(); ++i) {
    if (TLcfgCharacter* character = map->CharacterAt(i)) character->EndForcedRoute();
  }
}

// --- Wait and key input ---

void Wait(TLcfgBaseScripter& scripter, TLcfgScriptData& /*frame*/, const TLcfEventScriptLine& line) {
  // A nonzero second argument waits for the decision key and leaves the time in argument 0 unread;
  // a line of one argument is a timed wait.
  if (line.ArgCount() >= 2 && line.Arg(1) != 0) {
    scripter.DecisionWait = true;
    // A key pressed before the command does not end the wait.
    LatchInput();
    return;
  }
  scripter.WaitFrames = WaitFrames(line.Arg(0));
}

void KeyInput(TLcfgBaseScripter& scripter, TLcfgScriptData& /*frame*/, const TLcfEventScriptLine& line) {
  const int n = line.ArgCount();
  const auto on = [&line](int index) { return line.Arg(index) != 0; };
  // Clearing first keeps the settings of an earlier key input out of this one, since a short line
  // sets only some of them below.
  scripter.ClearKeyInput();
  scripter.KeyVariable = line.Arg(0);
  scripter.AcceptDirections = on(2);
  scripter.AcceptDecision = on(3);
  scripter.AcceptCancel = on(4);
  const auto numbersAndTime = [&] {
    scripter.AcceptNumbers = on(5);
    scripter.AcceptSymbols = on(6);
    scripter.KeyTimeVariable = line.Arg(7);
    scripter.CountElapsed = on(8);
  };
  const auto singleKeys = [&](int first) {
    // The single keys replace the combined setting read from argument 2. With first = 5, shift is
    // argument 5, down 6, left 7, right 8 and up 9.
    scripter.AcceptDirections = false;
    scripter.AcceptShift = on(first);
    scripter.AcceptDown = on(first + 1);
    scripter.AcceptLeft = on(first + 2);
    scripter.AcceptRight = on(first + 3);
    scripter.AcceptUp = on(first + 4);
  };
  // The argument count tells the layout. Over 10 there are numbers and time at 5 to 8 and single
  // keys from 9; exactly 10 has single keys from 5; 6 to 9 has numbers and time only; a shorter
  // line keeps just directions, decision and cancel.
  if (n > 10) {
    numbersAndTime();
    singleKeys(9);
  } else if (n == 10) {
    singleKeys(5);
  } else if (n >= 6) {
    numbersAndTime();
  }
  // All four single directions are the combined setting, which reports a
  // held direction as the walking direction does.
  if (n > 5 && scripter.AcceptDown && scripter.AcceptLeft && scripter.AcceptRight && scripter.AcceptUp) {
    scripter.AcceptDown = scripter.AcceptLeft = scripter.AcceptRight = scripter.AcceptUp = false;
    scripter.AcceptDirections = true;
  }
  if (scripter.CountElapsed) scripter.ElapsedFrames = 0;
  if (on(1)) {
    // The waiting form leaves the variable unwritten here; only the form without a wait stores a
    // key code below.
    scripter.KeyWait = true;
    LatchInput();
    return;
  }
  System().SetVariable(scripter.KeyVariable, scripter.KeyCode(false));
  scripter::RefreshPages();
}

}  // namespace

void RegisterMovementCommands(TLcfgCommandTable& table) {
  table.Register(kShowPlayer, ShowPlayer);
  table.Register(kFlashCharacter, FlashCharacter);
  table.Register(kMoveCharacter, MoveCharacter);
  table.Register(kWaitForMovement, WaitForMovement);
  table.Register(kHaltMovement, HaltMovement);
  table.Register(kWait, Wait);
  table.Register(kKeyInput, KeyInput);
}

}  // namespace zorv
