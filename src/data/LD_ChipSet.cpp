/*
 * Keeps a tileset's terrain and flag arrays and answers questions about a tile by first turning
 * its ID into an array index. The getters go through TileKind and check its result before
 * indexing. Construction and clearing put the arrays in their initial state, and writing raises a
 * flag that lets DescribeFields drop an array still in that state.
 */
#include "data/LD_ChipSet.h"

#include <algorithm>

namespace zorv {
namespace {

constexpr uint16_t kInitialTerrain = 1;
constexpr uint8_t kInitialFlags = kChipPassDown | kChipPassLeft | kChipPassRight | kChipPassUp;
// Upper tile 0 is the empty upper tile: passable and above everything.
constexpr uint8_t kInitialFirstUpperFlags = kInitialFlags | kChipAbove;

// Resets `writing` however the write ends.
class TWritingScope {
 public:
  explicit TWritingScope(bool& writing) : writing_(writing) { writing_ = true; }
  ~TWritingScope() { writing_ = false; }
  TWritingScope(const TWritingScope&) = delete;
  TWritingScope& operator=(const TWritingScope&) = delete;

 private:
  bool& writing_;
};

}  // namespace

// The members' own initialisers leave the arrays at zero, so the initial terrain and flags have to
// be filled in here.
TLcfChipSetItem::TLcfChipSetItem(int32_t id) : TCatalogItem(id) { ResetArrays(); }

void TLcfChipSetItem::DescribeFields(TCatalogFields& fields) {
  fields.String(1, "name", Name);
  fields.String(2, "chipset_name", ChipSetName);
  // Only the writer leaves the arrays out; reading, clearing and the JSON
  // form always see them.
  const bool terrain_initial =
      std::all_of(Terrain.begin(), Terrain.end(), [](uint16_t terrain) { return terrain == kInitialTerrain; });
  const bool lower_initial =
      std::all_of(LowerFlags.begin(), LowerFlags.end(), [](uint8_t flags) { return flags == kInitialFlags; });
  // Entry 0 is tested apart because it starts at 31 where the others start at 15.
  const bool upper_initial =
      UpperFlags[0] == kInitialFirstUpperFlags &&
      std::all_of(UpperFlags.begin() + 1, UpperFlags.end(), [](uint8_t flags) { return flags == kInitialFlags; });
  // One changed entry is enough to write the whole array: a single terrain of 2 among the 1s
  // brings back all 324 bytes.
  if (!(writing_ && terrain_initial)) {
    fields.Block(3, "terrain", Terrain.data(), sizeof(Terrain), TElementType::UInt16);
  }
  if (!(writing_ && lower_initial)) fields.Block(4, "lower_flags", LowerFlags.data(), sizeof(LowerFlags));
  if (!(writing_ && upper_initial)) fields.Block(5, "upper_flags", UpperFlags.data(), sizeof(UpperFlags));
  fields.Int(11, "water_animation", WaterAnimation);
  fields.Int(12, "animation_speed", AnimationSpeed);
}

void TLcfChipSetItem::Clear() {
  TCatalogItem::Clear();
  ResetArrays();
}

void TLcfChipSetItem::ResetArrays() {
  Terrain.fill(kInitialTerrain);
  LowerFlags.fill(kInitialFlags);
  UpperFlags.fill(kInitialFlags);
  UpperFlags[0] = kInitialFirstUpperFlags;
}

void TLcfChipSetItem::WriteToStream(TStreamWriter& stream) {
  const TWritingScope scope(writing_);
  TCatalogItem::WriteToStream(stream);
}

// Integer division groups ranges of IDs: 2999 gives 2, 3149 gives 5, 4599 gives 17 and 5143 gives
// 161. IDs from 5144 to 9999 give 162 or more, which GetTerrain and GetLowerFlags answer with 0.
// The result does not tell the layer: 3100 and 10005 both give 5.
int TLcfChipSetItem::TileKind(int32_t tileId) {
  if (tileId < 0) return -1;
  if (tileId < 3000) return tileId / 1000;
  if (tileId < 4000) return (tileId - 3000) / 50 + 3;
  if (tileId < 5000) return (tileId - 4000) / 50 + 6;
  if (tileId < 10000) return tileId - 4982;
  return std::min(tileId - 10000, kUpperTileCount - 1);
}

int32_t TLcfChipSetItem::GetTerrain(int32_t tileId) const {
  const int kind = TileKind(tileId);
  return kind >= 0 && kind < kKindCount ? Terrain[static_cast<size_t>(kind)] : 0;
}

uint8_t TLcfChipSetItem::GetLowerFlags(int32_t tileId) const {
  const int kind = TileKind(tileId);
  return kind >= 0 && kind < kKindCount ? LowerFlags[static_cast<size_t>(kind)] : 0;
}

uint8_t TLcfChipSetItem::GetUpperFlags(int32_t tileId) const {
  const int tile = TileKind(tileId);
  return tile >= 0 && tile < kUpperTileCount ? UpperFlags[static_cast<size_t>(tile)] : 0;
}

TLcfChipSetItem& TLcfChipSet::Get(int32_t id) const {
  return GetOrThrow(id, "Event script referenced a tileset that does not exist.");
}

}  // namespace zorv
