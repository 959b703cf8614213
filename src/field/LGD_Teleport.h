// The places the party can teleport to by skill or item, and the one place
// an escape leads to. Saved as one list of the save file.
#pragma once

#include <cstdint>

#include "data/Catalog.h"

namespace zorv {

// One place; the list keys it by its map ID. ID 0 is the escape target.
class TLcfgTeleportItem : public TCatalogItem {
 public:
  explicit TLcfgTeleportItem(int32_t id) : TCatalogItem(id) {}
  void DescribeFields(TCatalogFields& fields) override;

  int32_t MapId = 0;  // 0 in the escape target until one is set
  int32_t X = 0, Y = 0;
  bool SetsSwitch = false;  // turns a switch ON on arrival
  int32_t SwitchId = 0;
};

class TLcfgTeleport : public TCatalogOf<TLcfgTeleportItem> {
 public:
  TLcfgTeleport() { Clear(); }

  // Only the escape target, all its fields 0.
  void Clear();
  // A save; the escape target is made when the file lacks it, and places
  // with a negative ID (which would stand before it) are dropped.
  void ReadFromStream(TStreamReader& stream) override;

  // The item at the first position. Looking up an item that does not exist
  // is a programming error (std::logic_error).
  [[nodiscard]] TLcfgTeleportItem& EscapeTarget() const { return ItemAt(0); }
  [[nodiscard]] TLcfgTeleportItem& ItemAt(int index) const;
  [[nodiscard]] TLcfgTeleportItem& ItemByMap(int32_t mapId) const;
  [[nodiscard]] int DestinationCount() const { return Count() - 1; }

  // Sets the place of map `mapId` (0: the escape target), made in ID order
  // when it is new. A negative map ID changes nothing.
  void AddTeleport(int32_t mapId, int32_t x, int32_t y, bool setsSwitch, int32_t switchId);
  // Removes the place of that map; the escape target (0) is not removed
  // but cleared, so that the list always starts with it.
  void RemoveTeleport(int32_t mapId);
  // The menu's teleport and escape: the player leaves any vehicle at once,
  // wherever it is, and goes there facing down, the switch turns ON, the
  // map's pages are selected again. Without a player character or a map,
  // only the switch changes.
  void TravelTo(const TLcfgTeleportItem& item);
};

}  // namespace zorv
