// The run-time state of the map being played: the scroll position, tile
// substitutions, the tileset and panorama overrides, tile passability, and
// the list of run-time events. One object for the whole game; the event list
// is rebuilt whenever a map is loaded. The map file itself is
// `Game().CurrentMap`; the player character and the vehicles are registered
// here by their owner.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "data/Catalog.h"
#include "field/LGD_Event.h"
#include "field/LGD_MapLinks.h"
#include "graphics/GR_CharSet.h"
#include "graphics/GR_ChipSet.h"

namespace zorv {

class TLcfMap;
class TLcfChipSetItem;
class TLcfgCharacter;

class TLcfgMap : public TCatalogBaseItem {
 public:
  static constexpr int kSubstitutionCount = 144;
  // Where the player stands on the screen after entering a map, in 1/16
  // pixel: tile column 9 and row 7.
  static constexpr int32_t kCameraCentreX = 2304;
  static constexpr int32_t kCameraCentreY = 1792;

  TLcfgMap();

  void DescribeFields(TCatalogFields& fields) override;
  // Beyond the fields: identity substitution tables, no tileset looked up.
  void Clear() override;
  // The saved event states are taken only when they were saved with the
  // loaded map file (otherwise the events keep the state the map file
  // gave them); then the tileset is looked up and the panorama configured.
  void ReadFromStream(TStreamReader& stream) override;

  // Loads the player's map: its file, the scroll around the player, the
  // panorama, the tileset and the events. `reset` clears the map state
  // first. Raises "Event script referenced a map that does not exist." for
  // map 0 or a map not in the tree.
  void LoadCurrentMap(bool reset);

  // --- Size, looping, coordinates ---
  [[nodiscard]] int32_t Width() const;
  [[nodiscard]] int32_t Height() const;
  [[nodiscard]] bool LoopX() const;
  [[nodiscard]] bool LoopY() const;
  // The size (Width or Height) and looping of one axis at once.
  struct TAxis {
    int32_t Size;
    bool Loops;
  };
  [[nodiscard]] TAxis AxisX() const;
  [[nodiscard]] TAxis AxisY() const;
  // On a looping axis the coordinate brought into the map; otherwise as is.
  [[nodiscard]] int32_t WrapX(int64_t x) const;
  [[nodiscard]] int32_t WrapY(int64_t y) const;
  // The inside test: each axis loops or holds the coordinate.
  [[nodiscard]] bool IsValid(int64_t x, int64_t y) const;

  // --- Scroll, in 1/16 pixel ---
  void SetScrollX(int64_t v);
  void SetScrollY(int64_t v);
  // Move the scroll by n; true when it changed (and then the panorama,
  // pictures and screen effects are told).
  bool ScrollRight(int32_t n);
  bool ScrollLeft(int32_t n);
  bool ScrollDown(int32_t n);
  bool ScrollUp(int32_t n);

  // --- Tiles ---
  // Tile ids after substitution; -1 outside a map axis that does not loop.
  [[nodiscard]] int32_t LowerTileAt(int32_t x, int32_t y) const;
  [[nodiscard]] int32_t UpperTileAt(int32_t x, int32_t y) const;
  // Layer 0 (lower) or 1 (upper): every table entry equal to `from`
  // becomes `to` (tile numbers 0 to 143; others are ignored).
  void SubstituteTile(int layer, int32_t from, int32_t to);
  // The upper tile id of the last tile-like event below the hero on (x, y)
  // other than `excludeId`; 0 when none.
  [[nodiscard]] int32_t EventTileAt(int32_t x, int32_t y, int32_t excludeId) const;
  // Whether (x, y) may be left or entered through the side `dirBit`
  // (0 down, 1 left, 2 right, 3 up, 4 any) by the character `charId`.
  [[nodiscard]] bool TilePassable(int32_t x, int32_t y, int32_t charId, int dirBit) const;
  // The same with the tile's EventTileAt already known.
  [[nodiscard]] bool TilePassableWithEventTile(int32_t x, int32_t y, int dirBit, int32_t eventTile) const;
  // What one pass over the events tells of a step of `mover` from the
  // source tile (when `fromTile`) to the destination, both wrapped: each
  // tile's EventTileAt (excluding the mover's id), and whether an event
  // other than the mover stands on the destination.
  struct TStepLook {
    int32_t SourceTile = 0;
    int32_t DestinationTile = 0;
    bool DestinationTaken = false;
  };
  [[nodiscard]] TStepLook LookAtStep(bool fromTile, int32_t sourceX, int32_t sourceY, int32_t destX, int32_t destY,
                                     const TLcfgCharacter& mover) const;
  // The id of the event standing on (x, y), scanning from the last event
  // to the first, whatever its state; 0 when none.
  [[nodiscard]] int32_t EventIdAt(int32_t x, int32_t y) const;

  // --- Characters: the events in list order, the player, then the boat,
  // ship and airship when they are on the player's map ---
  [[nodiscard]] int CharacterCount() const;
  [[nodiscard]] TLcfgCharacter* CharacterAt(int index) const;

  // --- Tileset, panorama, encounters ---
  // Sets the override and gives the tileset to the tileset graphic; raises
  // the tileset error when the database has no such tileset.
  void SetTileset(int32_t id);
  [[nodiscard]] int32_t EffectiveTilesetId() const;
  // The tileset in effect; nullptr before a map is loaded or when the
  // database lacks it.
  [[nodiscard]] const TLcfChipSetItem* ChipSet() const { return chipset_; }
  // Stores the override name (the six settings are set before) and
  // reconfigures the panorama; a new name loads its picture again.
  void SetPanorama(const std::string& name);
  [[nodiscard]] TLcfgPanoramaSettings EffectivePanorama() const;
  [[nodiscard]] int32_t EncounterSteps() const;

  // The character sheet of that name into the map's sheet cache.
  void AcquireCharSet(const std::string& name);

  // Every event selects its page again.
  void RefreshPages() { Events.RefreshPages(); }
  // The map interpreter is busy, as the field host tells it.
  [[nodiscard]] bool InterpreterBusy() const;

  // --- Saved fields ---
  int32_t ScrollX = 0;
  int32_t ScrollY = 0;
  int32_t EncounterStepsOverride = -1;  // -1: the map tree's value
  int32_t TilesetOverride = 0;          // 0: the map file's tileset
  TLcfgEvent Events;
  std::array<uint8_t, kSubstitutionCount> LowerSubstitution{};
  std::array<uint8_t, kSubstitutionCount> UpperSubstitution{};
  std::string PanoramaNameOverride;  // non-empty: the six below replace the map file's
  bool PanoramaScrollXOverride = false;
  bool PanoramaScrollYOverride = false;
  bool PanoramaAutoXOverride = false;
  int32_t PanoramaSpeedXOverride = 0;
  bool PanoramaAutoYOverride = false;
  int32_t PanoramaSpeedYOverride = 0;

  // --- Run time ---
  // The player character and the boat, ship and airship, registered by
  // their owner; the map runs without them (no hero to face or touch).
  TLcfgCharacter* Player = nullptr;
  std::array<TLcfgCharacter*, 3> Vehicles{};
  // The map's graphics: the sheets of its characters and its tileset.
  TLcfCharSetGraphic CharSets;
  TLcfChipSetGraphic ChipSetGraphic;

 private:
  // The map file being played (an empty 20 x 15 map when none is set up).
  [[nodiscard]] const TLcfMap& File() const;
  void LookUpTileset(bool raise);
  // A new map: the sheet cache keeps the sheets its events use, the tileset
  // animation starts again.
  void ResetGraphics();
  void ConfigurePanorama();
  bool Scroll(int direction, int32_t n);
  [[nodiscard]] bool VehicleListed(const TLcfgCharacter* vehicle) const;

  const TLcfChipSetItem* chipset_ = nullptr;
  // While a save made with another version of the map file is read, its
  // events go here and are dropped.
  bool discard_saved_events_ = false;
  TCatalogOf<TLcfgSkippedItem> discarded_events_;
};

}  // namespace zorv
