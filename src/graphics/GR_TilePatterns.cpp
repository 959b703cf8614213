/*
 * Chooses the pattern of an auto tile from the kinds of its eight neighbours. A tile id splits
 * into a kind, with a base id, and a pattern that stands for a set of closed sides and corners.
 * PlaceTile sets the cell first and then refreshes each neighbour through RecomputePattern, which
 * gathers the kinds around a cell and lets PatternedTile work out the id. A mask limits each
 * refresh to the bits facing the changed cell, so the rest of a neighbour's pattern flags stays as
 * it was.
 */
#include "graphics/GR_TilePatterns.h"

#include "graphics/GR_ChipSet.h"

namespace zorv {

namespace {

// Patterns 16 to 46: their closed sides with both corners next to each, and
// their inner corners.
constexpr std::array<uint8_t, 31> kFlagsFrom16 = {25,  27,  29,  31,  35,  39,  43,  47,  70,  78,  71,
                                                  79,  140, 141, 142, 143, 95,  175, 59,  63,  103, 111,
                                                  206, 207, 157, 159, 127, 191, 223, 239, 255};

// Folds all 256 flag sets onto the 47 patterns. A closed side also closes the two corners next to
// it, so the left side alone becomes 25, which is pattern 16. Patterns 0 to 15 have corner bits
// only and equal their own flags.
constexpr std::array<uint8_t, 256> MakePatternOfFlags() {
  std::array<uint8_t, 256> table{};
  for (int flags = 0; flags < 256; ++flags) {
    int full = flags;
    if ((flags & TLcfTilePatterns::kLeft) != 0) full |= TLcfTilePatterns::kTopLeft | TLcfTilePatterns::kBottomLeft;
    if ((flags & TLcfTilePatterns::kTop) != 0) full |= TLcfTilePatterns::kTopLeft | TLcfTilePatterns::kTopRight;
    if ((flags & TLcfTilePatterns::kRight) != 0) full |= TLcfTilePatterns::kTopRight | TLcfTilePatterns::kBottomRight;
    if ((flags & TLcfTilePatterns::kBottom) != 0) {
      full |= TLcfTilePatterns::kBottomLeft | TLcfTilePatterns::kBottomRight;
    }
    for (int pattern = 0; pattern < 47; ++pattern) {
      const int pattern_flags = pattern < 16 ? pattern : kFlagsFrom16[static_cast<size_t>(pattern - 16)];
      if (pattern_flags == full) table[static_cast<size_t>(flags)] = static_cast<uint8_t>(pattern);
    }
  }
  return table;
}

constexpr std::array<uint8_t, 256> kPatternOfFlags = MakePatternOfFlags();

// The neighbours in the order PatternedTile takes them, with their bits.
constexpr std::array<int, 8> kNeighbourBits = {TLcfTilePatterns::kTopLeft,    TLcfTilePatterns::kTop,
                                               TLcfTilePatterns::kTopRight,   TLcfTilePatterns::kLeft,
                                               TLcfTilePatterns::kRight,      TLcfTilePatterns::kBottomLeft,
                                               TLcfTilePatterns::kBottom,     TLcfTilePatterns::kBottomRight};
// Offsets in the order of kNeighbourBits, row by row from the top left; these arrays and
// kFacingMask share one index and must be changed together.
constexpr std::array<int, 8> kNeighbourDx = {-1, 0, 1, -1, 1, -1, 0, 1};
constexpr std::array<int, 8> kNeighbourDy = {-1, -1, -1, 0, 0, 1, 1, 1};
// The bits of each neighbour that face the cell between them.
constexpr std::array<int, 8> kFacingMask = {4, 140, 8, 70, 25, 2, 35, 1};

// Brings a position into the grid on looping axes; false when it stays out.
bool WrapIntoGrid(const TLcfMapLayer& layer, int& x, int& y) {
  const int width = layer.Width();
  const int height = layer.Height();
  // The second modulo brings negative positions back: x = -1 with width 20 gives 19.
  if (layer.LoopHorizontal && width > 0) x = ((x % width) + width) % width;
  if (layer.LoopVertical && height > 0) y = ((y % height) + height) % height;
  // The cell array may be shorter than width times height, so the index is checked as well as the
  // coordinates.
  return x >= 0 && y >= 0 && x < width && y < height &&
         static_cast<size_t>(x) + static_cast<size_t>(width) * static_cast<size_t>(y) < layer.Cells.size();
}

}  // namespace

// -1 means that the kind joins no other kind.
TLcfTilePatterns::TLcfTilePatterns() { match_index_.fill(-1); }

TLcfTilePatterns::TLcfTilePatterns(const TLcfChipSetGraphic& graphic) : TLcfTilePatterns() {
  for (int kind = TLcfChipSetGraphic::kFirstAutoTileKind; kind < TLcfChipSetGraphic::kFirstLowerKind; ++kind) {
    match_index_[static_cast<size_t>(kind)] = static_cast<int8_t>(graphic.MatchIndex(kind));
  }
}

// Ids below 3000 have 1000 to a kind, those from 3000 to 4999 have 50, and from 5000 each tile is
// its own kind: 4125 gives 6 + 125 / 50 = 8, and KindBase(8) leads back to 4100.
int TLcfTilePatterns::Kind(int32_t tile) {
  if (tile < 0) return -1;
  if (tile < 3000) return tile / 1000;
  if (tile < 4000) return 3 + (tile - 3000) / 50;
  if (tile < 5000) return 6 + (tile - 4000) / 50;
  return 18 + (tile - 5000);
}

int32_t TLcfTilePatterns::KindBase(int kind) {
  if (kind < 3) return kind * 1000;
  if (kind < 6) return 3000 + 50 * (kind - 3);
  if (kind < 18) return 4000 + 50 * (kind - 6);
  return 5000 + (kind - 18);
}

int TLcfTilePatterns::PatternFlags(int pattern) {
  if (pattern >= 0 && pattern < 16) return pattern;
  if (pattern >= 16 && pattern < 47) return kFlagsFrom16[static_cast<size_t>(pattern - 16)];
  return 0;
}

int TLcfTilePatterns::PatternOfFlags(int flags) { return kPatternOfFlags[static_cast<size_t>(flags & 255)]; }

int TLcfTilePatterns::MatchIndex(int kind) const {
  return kind >= 0 && kind < kKindCount ? match_index_[static_cast<size_t>(kind)] : -1;
}

// Decides whether a border is drawn towards a neighbour. Kind -1 counts as the same, and kinds 0
// to 5 never border on each other. The match is looked up from the neighbour's side only.
bool TLcfTilePatterns::IsDifferent(int kind, int neighbour) const {
  if (neighbour == -1 || neighbour == kind) return false;
  if (kind < 6 && neighbour < 6) return false;
  return MatchIndex(neighbour) != kind;
}

int32_t TLcfTilePatterns::PatternedTile(int32_t tile, const std::array<int, 8>& neighbours, int mask) const {
  // An id at place 49 of its block carries no pattern, so it restarts from the block's first id:
  // 4149 becomes 4100.
  if (tile >= 0 && tile < 5000 && tile % 50 == 49) tile -= 49;
  const int kind = Kind(tile);
  // A negative value names no tile: there is no pattern to keep.
  if (kind < 0) return tile;
  const int32_t base = KindBase(kind);
  // Kinds from 18 up consist of a single tile and have no patterns.
  if (base >= 5000) return base;
  const int old = tile < 5000 ? PatternFlags(tile % 50) : 0;
  int bits = 0;
  for (size_t i = 0; i < 8; ++i) {
    if (IsDifferent(kind, neighbours[i])) bits |= kNeighbourBits[i];
  }
  // Masked bits come from the neighbours and the others from the old pattern: mask 25 renews only
  // the left side and its two corners.
  const int flags = (bits & mask) | (old & ~mask & 255);
  int32_t value = base + PatternOfFlags(flags);
  if (kind < 3) {
    std::array<bool, 8> test{};
    for (size_t i = 0; i < 8; ++i) {
      const bool corner = i == 0 || i == 2 || i == 5 || i == 7;
      if (kind == 2) {
        // Also true for -1, so a missing neighbour counts here like kind 0 or 1.
        test[i] = neighbours[i] < 2;
      } else {
        test[i] = corner ? (flags & kNeighbourBits[i]) == 0 : neighbours[i] == 2;
      }
    }
    const int up = 1, left = 3, right = 4, down = 6;
    int override_flags = 0;
    // Each quarter needs its corner and both adjoining sides. The sum reaches at most 15, so 15 *
    // 50 + 46 = 796 stays within the 1000 ids of the kind.
    if (test[0] && test[up] && test[left]) override_flags += 1;
    if (test[2] && test[up] && test[right]) override_flags += 2;
    if (test[5] && test[down] && test[left]) override_flags += 4;
    if (test[7] && test[down] && test[right]) override_flags += 8;
    value += override_flags * 50;
  }
  return value;
}

void TLcfTilePatterns::RecomputePattern(TLcfMapLayer& layer, int x, int y, int mask, int32_t tile) const {
  if (!WrapIntoGrid(layer, x, y)) return;
  std::array<int, 8> neighbours{};
  for (size_t i = 0; i < 8; ++i) neighbours[i] = Kind(layer.GetTile(x + kNeighbourDx[i], y + kNeighbourDy[i]));
  const int32_t value = PatternedTile(tile, neighbours, mask);
  if (value != layer.GetTile(x, y)) layer.SetTile(x, y, value);
}

void TLcfTilePatterns::PlaceTile(TLcfMapLayer& layer, int x, int y, int32_t tile) const {
  // The placed tile must be stored first, since the neighbours below read its kind from the layer.
  RecomputePattern(layer, x, y, 255, tile);
  for (size_t i = 0; i < 8; ++i) {
    int nx = x + kNeighbourDx[i];
    int ny = y + kNeighbourDy[i];
    if (!WrapIntoGrid(layer, nx, ny)) continue;
    RecomputePattern(layer, nx, ny, kFacingMask[i], layer.GetTile(nx, ny));
  }
}

}  // namespace zorv
