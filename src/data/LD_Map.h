// Map files (MapNNNN.lmu): a map's size, tileset, two tile layers,
// panorama, map generator settings and events.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "data/Catalog.h"
#include "data/LD_ChipSet.h"
#include "data/LD_Event.h"

namespace zorv {

inline constexpr const char* kMapSignature = "LcfMapUnit";

// "Map%.4d.lmu": at least four digits (Map0007.lmu, Map10000.lmu).
std::string MapFileName(int32_t mapId);

// The empty value of each layer.
inline constexpr int16_t kLowerLayerEmpty = 0;
inline constexpr int16_t kUpperLayerEmpty = 10000;

// A grid of 16-bit tile values in row-major order (cell (x, y) at
// x + width * y), with an empty value and looping per axis.
class TLcfMapLayer {
 public:
  explicit TLcfMapLayer(int16_t defaultTile) : default_tile_(defaultTile) { Reset(); }

  [[nodiscard]] int Width() const { return width_; }
  [[nodiscard]] int Height() const { return height_; }
  [[nodiscard]] int16_t DefaultTile() const { return default_tile_; }

  // A looping axis first brings the coordinate into the grid; -1 when it is
  // still outside.
  [[nodiscard]] int32_t GetTile(int x, int y) const;
  // Ignored outside the grid.
  void SetTile(int x, int y, int32_t tile);
  // A new grid of the default value with the overlapping part of the old one
  // in place; a negative size counts as 0.
  void Resize(int width, int height);
  // 20 x 15 of the default value.
  void Reset();
  // Every cell to the default value.
  void Fill();

  // The cells; a caller that changes their count keeps the grid's size, and
  // cells beyond the grid or missing from it read as outside.
  std::vector<int16_t> Cells;
  bool LoopHorizontal = false;
  bool LoopVertical = false;

 private:
  int width_ = 0;
  int height_ = 0;
  int16_t default_tile_;
};

// Looping of a map.
inline constexpr uint8_t kMapLoopNone = 0;
inline constexpr uint8_t kMapLoopVertical = 1;
inline constexpr uint8_t kMapLoopHorizontal = 2;
inline constexpr uint8_t kMapLoopBoth = 3;

// The framing every map file shares: its signature, then one record.
class TLcfBaseMapUnit : public TCatalogItem {
 public:
  using TCatalogItem::TCatalogItem;

  // A wrong signature raises ELcfSignatureError.
  void LoadFromBytes(const std::vector<uint8_t>& bytes);
  [[nodiscard]] std::vector<uint8_t> SaveToBytes();
  void LoadFromFile(const std::string& path);
};

// One map; ID = map ID.
class TLcfMap : public TLcfBaseMapUnit {
 public:
  static constexpr int kMaxSize = 1000;  // tiles a side, well beyond the editor's maps
  static constexpr int kGeneratorTileCount = 18;

  explicit TLcfMap(int32_t id = 0);
  void DescribeFields(TCatalogFields& fields) override;
  // Beyond the fields: both layers 20 x 15 of their empty value, no looping.
  // Chunks 60 to 62 keep their values.
  void Clear() override;
  // The layers take the map's size; a layer chunk is accepted only when its
  // length is exactly width x height x 2, otherwise the layer stays empty.
  // A size outside 1 to kMaxSize tiles a side raises ELcfError.
  void ReadFromStream(TStreamReader& stream) override;

  // Reads the map's file from the game folder ("Map%.4d.lmu") and sets the
  // ID.
  void Load(const std::string& gameFolder, int32_t mapId);
  // The map's tileset; raises "Event script referenced a tileset that does
  // not exist." when the database has none of that ID.
  [[nodiscard]] TLcfChipSetItem& GetChipSet(const TLcfChipSet& chipSets) const { return chipSets.Get(ChipSetID); }

  int32_t ChipSetID = 1;
  int32_t Width = 20;
  int32_t Height = 15;
  uint8_t Loop = kMapLoopNone;
  bool PanoramaShown = false;
  std::string PanoramaName;  // folder "Panorama"
  bool PanoramaLoopX = false;
  bool PanoramaLoopY = false;
  bool PanoramaScrollX = false;
  int32_t PanoramaSpeedX = 0;  // signed
  bool PanoramaScrollY = false;
  int32_t PanoramaSpeedY = 0;  // signed
  bool GeneratorOn = false;    // the layers are generated when the map is entered
  int32_t GeneratorMode = 0;   // 0 passages, 1 rooms and passages, 2 grid maze, 3 open hall
  uint8_t Unused42 = 0;
  std::array<int32_t, 5> Unused43To47{};
  int32_t GeneratorWide = 0;
  int32_t GeneratorRoomWidth = 4;
  int32_t GeneratorRoomHeight = 2;
  bool GeneratorClosedBorder = true;
  bool GeneratorHighWalls = true;
  bool GeneratorFloorA = true;
  bool GeneratorFloorB = true;
  bool GeneratorUpper2 = true;
  bool GeneratorUpper3 = true;
  std::array<uint8_t, 36> Unused60{};
  std::array<uint8_t, 36> Unused61{};
  std::array<int16_t, kGeneratorTileCount> GeneratorTiles{};
  TLcfMapLayer LowerLayer{kLowerLayerEmpty};
  TLcfMapLayer UpperLayer{kUpperLayerEmpty};
  TLcfEvent Events;
  int32_t SaveCount = 0;  // tells a save whether its event states belong to this map
};

}  // namespace zorv
