// Teleports, the memorized location, vehicles and the positions of
// characters, and what stands on a tile.

#include "data/LD_ChipSet.h"
#include "data/LD_EventCodes.h"
#include "field/LGD_Character.h"
#include "field/LGD_Event.h"
#include "field/LGD_Map.h"
#include "field/LGD_Party.h"
#include "field/LGD_Ship.h"
#include "field/LGD_World.h"
#include "field/LS_Field.h"
#include "script/LGD_Scripter.h"
#include "script/LGD_ScripterCommands.h"
#include "script/LGD_ScripterSupport.h"
#include "script/LGD_ScripterWorld.h"

namespace zorv {
namespace {

using scripter::System;
using scripter::Variable;

constexpr int32_t kThisEventId = 10005;

// The map event a command names: a map event ID, or 10005 for this event.
// Raises the event error when there is none.
TLcfgEventItem& ResolveEvent(const TLcfgBaseScripter& scripter, int32_t id, const TLcfgScriptData& frame) {
  if (World().Map == nullptr) throw ELcfError("Event script referenced an event that does not exist.");
  return World().Map->Events.Get(id == kThisEventId ? scripter.ThisEventId(frame) : id);
}

// The player character as the map knows it; nullptr before one is set up.
TLcfgCharacter* Player() { return World().Map != nullptr ? World().Map->Player : nullptr; }

// Direction settings 1 to 4 (up, right, down, left) of the position
// commands: the move direction, and the facing follows it.
// Any other setting leaves the character as it is.
void TurnTo(TLcfgCharacter& character, int32_t setting) {
  if (setting >= 1 && setting <= 4) character.FaceMoveDirection(setting);
}

// --- Teleports ---

void TeleportTo(TLcfgBaseScripter& scripter, int32_t map, int32_t x, int32_t y, int32_t direction) {
  TLcfFieldScene* field = World().FieldScene;
  if (field == nullptr) return;
  field->RequestTeleport(map, x, y, direction);
  // A parallel script goes on on the old map; the field carries the
  // teleport out at the end of its update.
  if (dynamic_cast<TLcfgRegularScripter*>(&scripter) != nullptr) return;
  const TLcfgCharacter* player = Player();
  const int32_t mapBefore = player != nullptr ? player->MapID : 0;
  field->ProcessTeleport();
  // Held back (the map must stay loaded meanwhile), the script is still
  // on its own map.
  if (map == mapBefore || field->TeleportPending) return;
  // The rest of the script belongs to no event of the new map.
  for (int i = 0; i < scripter.Stack.Count(); ++i) scripter.Stack.Items(i)->EventID = 0;
}

void Teleport(TLcfgBaseScripter& scripter, TLcfgScriptData& /*frame*/, const TLcfEventScriptLine& line) {
  TeleportTo(scripter, line.Arg(0), line.Arg(1), line.Arg(2), line.ArgCount() >= 4 ? line.Arg(3) : 0);
}

void MemorizeLocation(TLcfgBaseScripter& /*scripter*/, TLcfgScriptData& /*frame*/, const TLcfEventScriptLine& line) {
  const TLcfgCharacter* player = Player();
  if (player == nullptr) return;
  TLcfgSystem& system = System();
  system.SetVariable(line.Arg(0), player->MapID);
  system.SetVariable(line.Arg(1), player->X);
  system.SetVariable(line.Arg(2), player->Y);
}

void TeleportToMemorized(TLcfgBaseScripter& scripter, TLcfgScriptData& /*frame*/, const TLcfEventScriptLine& line) {
  TeleportTo(scripter, Variable(line.Arg(0)), Variable(line.Arg(1)), Variable(line.Arg(2)),
             line.ArgCount() >= 4 ? line.Arg(3) : 0);
}

// --- Vehicles and positions ---

void EnterOrLeaveVehicle(TLcfgBaseScripter& /*scripter*/, TLcfgScriptData& /*frame*/,
                         const TLcfEventScriptLine& /*line*/) {
  if (TLcfgParty* player = World().Party) player->TryVehicle();
}

void VehicleLocation(TLcfgBaseScripter& scripter, TLcfgScriptData& /*frame*/, const TLcfEventScriptLine& line) {
  const int32_t vehicle = line.Arg(0);
  if (vehicle < 0 || vehicle > 2) return;
  TLcfgCharacter* character = World().Ships[vehicle];
  // Aboard, the vehicle goes where the party goes.
  TLcfgParty* party = World().Party;
  const bool aboard = party != nullptr && party->Aboard && party->VehicleKind == vehicle + 1;
  if (aboard) character = party;
  if (character == nullptr) return;
  const bool direct = line.Arg(1) == 0;
  const int32_t map = direct ? line.Arg(2) : Variable(line.Arg(2));
  const int32_t x = direct ? line.Arg(3) : Variable(line.Arg(3));
  const int32_t y = direct ? line.Arg(4) : Variable(line.Arg(4));
  // -1: by variables, the facing stays.
  const int32_t direction = !direct ? -1 : line.ArgCount() >= 6 ? line.Arg(5) : 0;
  // Taking the party to another map frees the map's events, the one whose
  // parallel script runs this among them: the field does it once that
  // event's update has returned.
  TLcfFieldScene* field = World().FieldScene;
  if (aboard && map != party->MapID && field != nullptr &&
      (dynamic_cast<TLcfgRegularScripter*>(&scripter) != nullptr || field->HoldsMap())) {
    field->RequestPartyMove(map, x, y, direction);
    return;
  }
  character->SetPosition(map, x, y);
  if (!direct) return;
  // By numbers the facing follows the move direction, given or not.
  character->FaceMoveDirection(direction);
}

void EventLocation(TLcfgBaseScripter& scripter, TLcfgScriptData& frame, const TLcfEventScriptLine& line) {
  TLcfgEventItem& event = ResolveEvent(scripter, line.Arg(0), frame);
  const bool direct = line.Arg(1) == 0;
  const int32_t x = direct ? line.Arg(2) : Variable(line.Arg(2));
  const int32_t y = direct ? line.Arg(3) : Variable(line.Arg(3));
  event.SetPosition(0, x, y);
  if (direct && line.ArgCount() >= 5) TurnTo(event, line.Arg(4));
}

void SwapEvents(TLcfgBaseScripter& scripter, TLcfgScriptData& frame, const TLcfEventScriptLine& line) {
  TLcfgEventItem& first = ResolveEvent(scripter, line.Arg(0), frame);
  TLcfgEventItem& second = ResolveEvent(scripter, line.Arg(1), frame);
  const int32_t x = first.X;
  const int32_t y = first.Y;
  first.SetPosition(0, second.X, second.Y);
  second.SetPosition(0, x, y);
}

// --- What stands on a tile ---

void TileOf(const TLcfEventScriptLine& line, int32_t& x, int32_t& y) {
  const bool direct = line.Arg(0) == 0;
  x = direct ? line.Arg(1) : Variable(line.Arg(1));
  y = direct ? line.Arg(2) : Variable(line.Arg(2));
}

void TerrainId(TLcfgBaseScripter& /*scripter*/, TLcfgScriptData& /*frame*/, const TLcfEventScriptLine& line) {
  int32_t x = 0;
  int32_t y = 0;
  TileOf(line, x, y);
  int32_t terrain = 0;
  if (const TLcfgMap* map = World().Map; map != nullptr && map->ChipSet() != nullptr) {
    terrain = map->ChipSet()->GetTerrain(map->LowerTileAt(x, y));
  }
  System().SetVariable(line.Arg(3), terrain);
}

void EventId(TLcfgBaseScripter& /*scripter*/, TLcfgScriptData& /*frame*/, const TLcfEventScriptLine& line) {
  int32_t x = 0;
  int32_t y = 0;
  TileOf(line, x, y);
  System().SetVariable(line.Arg(3), World().Map != nullptr ? World().Map->EventIdAt(x, y) : 0);
}

}  // namespace

void RegisterTeleportCommands(TLcfgCommandTable& table) {
  table.Register(kTeleport, Teleport, {.WaitsForWindow = true});
  table.Register(kMemorizeLocation, MemorizeLocation);
  table.Register(kTeleportToMemorized, TeleportToMemorized, {.WaitsForWindow = true});
  table.Register(kVehicle, EnterOrLeaveVehicle);
  table.Register(kVehicleLocation, VehicleLocation);
  table.Register(kEventLocation, EventLocation);
  table.Register(kSwapEvents, SwapEvents);
  table.Register(kTerrainId, TerrainId);
  table.Register(kEventId, EventId);
}

}  // namespace zorv
