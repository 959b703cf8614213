#include "field/LGD_Teleport.h"

#include <stdexcept>
#include <string>

#include "data/LD_MapTree.h"
#include "field/LGD_Map.h"
#include "field/LGD_Party.h"
#include "field/LGD_World.h"
#include "scenebase/GameContext.h"
#include "systemstate/LGD_System.h"

namespace zorv {

void TLcfgTeleportItem::DescribeFields(TCatalogFields& fields) {
  fields.Int(1, "map_id", MapId);
  fields.Int(2, "x", X);
  fields.Int(3, "y", Y);
  fields.Bool(4, "sets_switch", SetsSwitch);
  fields.Int(5, "switch_id", SwitchId);
}

void TLcfgTeleport::Clear() {
  TCatalog::Clear();
  GetOrCreate(0);
}

void TLcfgTeleport::ReadFromStream(TStreamReader& stream) {
  TCatalogOf<TLcfgTeleportItem>::ReadFromStream(stream);
  // Items are in ID order: negative IDs come first.
  if (Count() > 0 && Items(0)->ID < 0) {
    TCatalogOf<TLcfgTeleportItem> kept;
    for (int i = 0; i < Count(); ++i) {
      if (Items(i)->ID >= 0) kept.GetOrCreate(Items(i)->ID).Assign(*Items(i));
    }
    TCatalog::Assign(kept);
  }
  GetOrCreate(0);
}

TLcfgTeleportItem& TLcfgTeleport::ItemAt(int index) const {
  TLcfgTeleportItem* item = Items(index);
  if (item == nullptr) throw std::logic_error("LGD_Teleport: no place at position " + std::to_string(index));
  return *item;
}

TLcfgTeleportItem& TLcfgTeleport::ItemByMap(int32_t mapId) const {
  TLcfgTeleportItem* item = Find(mapId);
  if (item == nullptr) throw std::logic_error("LGD_Teleport: no place for map " + std::to_string(mapId));
  return *item;
}

void TLcfgTeleport::AddTeleport(int32_t mapId, int32_t x, int32_t y, bool setsSwitch, int32_t switchId) {
  if (mapId < 0) return;
  TLcfgTeleportItem& item = GetOrCreate(mapId);
  item.MapId = mapId;
  item.X = x;
  item.Y = y;
  item.SetsSwitch = setsSwitch;
  item.SwitchId = switchId;
}

void TLcfgTeleport::RemoveTeleport(int32_t mapId) {
  if (mapId == 0) {
    EscapeTarget().Clear();
    return;
  }
  if (Find(mapId) == nullptr) return;
  // The list's own deletion renumbers the later items, but here the ID is
  // the map: the others are kept as they are.
  TCatalogOf<TLcfgTeleportItem> kept;
  for (int i = 0; i < Count(); ++i) {
    if (Items(i)->ID != mapId) kept.GetOrCreate(Items(i)->ID).Assign(*Items(i));
  }
  TCatalog::Assign(kept);
}

void TLcfgTeleport::TravelTo(const TLcfgTeleportItem& item) {
  // The fields are copied first: what the player's move sets off may change
  // the list.
  const int32_t map_id = item.MapId, x = item.X, y = item.Y, switch_id = item.SwitchId;
  const bool sets_switch = item.SetsSwitch;
  TLcfgParty* player = World().Party;
  if (player != nullptr) player->LeaveVehicle();
  int32_t target_map = map_id;
  if (const TLcfMapTree* tree = Game().MapTree) {
    // An area is a part of its parent map.
    const TLcfMapTreeItem* node = tree->Find(map_id);
    if (node != nullptr && node->IsArea()) target_map = node->ParentID;
  }
  if (player != nullptr) {
    player->SetPosition(target_map, x, y);
    player->MoveDirection = player->Facing = kDirectionDown;
  }
  if (sets_switch && Game().System != nullptr) Game().System->SetSwitch(switch_id, true);
  if (TLcfgMap* map = World().Map) map->RefreshPages();
}

}  // namespace zorv
