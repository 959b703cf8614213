// The database's tilesets: per tile kind a terrain and passability flags,
// per upper tile its flags, and how the animated tiles cycle.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "data/Catalog.h"

namespace zorv {

// Bits of the tileset flags.
inline constexpr uint8_t kChipPassDown = 0x01;
inline constexpr uint8_t kChipPassLeft = 0x02;
inline constexpr uint8_t kChipPassRight = 0x04;
inline constexpr uint8_t kChipPassUp = 0x08;
inline constexpr uint8_t kChipAbove = 0x10;    // drawn above characters
inline constexpr uint8_t kChipWall = 0x20;     // lower flags: a wall-like autotile
inline constexpr uint8_t kChipCounter = 0x40;  // upper flags: the action key reaches across it

class TLcfChipSetItem : public TCatalogItem {
 public:
  static constexpr int kKindCount = 162;       // water 0-2, animated 3-5, autotiles 6-17, lower tiles 18-161
  static constexpr int kUpperTileCount = 144;  // upper tiles 0-143

  explicit TLcfChipSetItem(int32_t id);
  void DescribeFields(TCatalogFields& fields) override;
  // Beyond the fields: terrain 1 and flags 15 everywhere; upper tile 0 is
  // also drawn above characters.
  void Clear() override;
  // Leaves out the three arrays while they hold their initial values.
  void WriteToStream(TStreamWriter& stream) override;

  // The tile kind of a tile ID; -1 for a negative ID. IDs of 10000 and more
  // are upper tiles and give the upper tile number, at most 143.
  [[nodiscard]] static int TileKind(int32_t tileId);
  // By tile ID, through `TileKind`: the terrain and lower flags of its kind
  // (0 outside kinds 0-161), the upper flags of its upper tile (0 outside
  // upper tiles 0-143).
  [[nodiscard]] int32_t GetTerrain(int32_t tileId) const;
  [[nodiscard]] uint8_t GetLowerFlags(int32_t tileId) const;
  [[nodiscard]] uint8_t GetUpperFlags(int32_t tileId) const;

  std::string Name;
  std::string ChipSetName;  // folder "ChipSet"
  std::array<uint16_t, kKindCount> Terrain{};
  std::array<uint8_t, kKindCount> LowerFlags{};
  std::array<uint8_t, kUpperTileCount> UpperFlags{};
  int32_t WaterAnimation = 0;  // 0: frames 0, 1, 2, 1; otherwise 0, 1, 2
  int32_t AnimationSpeed = 0;  // 0 slow, otherwise fast

 private:
  void ResetArrays();
  bool writing_ = false;
};

class TLcfChipSet : public TCatalogOf<TLcfChipSetItem> {
 public:
  // The tileset with that ID; raises ELcfError when there is none.
  [[nodiscard]] TLcfChipSetItem& Get(int32_t id) const;
};

}  // namespace zorv
