// Keeps the neighbour patterns of water and autotile cells right as tiles are
// written into a layer: a cell's pattern says which of its neighbours are
// another terrain, so that it draws the matching edges and corners.
#pragma once

#include <array>
#include <cstdint>

#include "data/LD_Map.h"

namespace zorv {

class TLcfChipSetGraphic;

class TLcfTilePatterns {
 public:
  static constexpr int kKindCount = 162;
  static constexpr int kPatternCount = 50;
  // The neighbour bits: set when that neighbour is another terrain.
  static constexpr int kTopLeft = 1, kTopRight = 2, kBottomRight = 4, kBottomLeft = 8;
  static constexpr int kLeft = 16, kTop = 32, kRight = 64, kBottom = 128;

  // No autotile kind matches another.
  TLcfTilePatterns();
  // The match indexes of the tileset picture the graphic has loaded.
  explicit TLcfTilePatterns(const TLcfChipSetGraphic& graphic);

  // -1 below 0; water kinds 0-2, animated 3-5, autotiles 6-17, plain lower
  // tiles from 18 on.
  [[nodiscard]] static int Kind(int32_t tile);
  [[nodiscard]] static int32_t KindBase(int kind);
  // The neighbour bits of a pattern 0-49 (47 to 49 and others: none).
  [[nodiscard]] static int PatternFlags(int pattern);
  // The pattern 0-46 of any eight neighbour bits, the corners next to a
  // closed side counting as closed.
  [[nodiscard]] static int PatternOfFlags(int flags);

  // The autotile kind that `kind` joins with, -1 when none.
  [[nodiscard]] int MatchIndex(int kind) const;
  // A neighbour of kind `neighbour` is another terrain for a cell of `kind`;
  // outside the map (-1) it never is.
  [[nodiscard]] bool IsDifferent(int kind, int neighbour) const;

  // The cell (wrapped on looping axes) takes `tile` with the neighbour bits
  // within `mask` worked out again and the others kept from the tile's own
  // pattern. Outside the grid nothing happens.
  void RecomputePattern(TLcfMapLayer& layer, int x, int y, int mask, int32_t tile) const;
  // Writes `tile` with its pattern and brings the sides of its eight
  // neighbours that face it up to date.
  void PlaceTile(TLcfMapLayer& layer, int x, int y, int32_t tile) const;

  // The value RecomputePattern gives a cell of `tile` whose eight neighbours
  // (top-left, top, top-right, left, right, bottom-left, bottom, bottom-right)
  // have the kinds given.
  [[nodiscard]] int32_t PatternedTile(int32_t tile, const std::array<int, 8>& neighbours, int mask) const;

 private:
  std::array<int8_t, kKindCount> match_index_{};
};

}  // namespace zorv
