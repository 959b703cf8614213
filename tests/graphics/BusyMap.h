// A busy 24 x 18 map for the tileset picture (TilesetPictures.h), looping
// horizontally: a lake of shallow and deep water, a pond of the second water
// kind, grass, sand and rock autotiles, animated tiles, floor tiles with
// holes and clear ones the backdrop shows through, trees and boxes on the
// upper layer, some of them (and the rock) above the characters. Water and
// autotile cells get the neighbour patterns and water overrides their
// neighbours call for, so the joins are the ones a real map has.
#pragma once

#include <array>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "data/LD_ChipSet.h"
#include "data/LD_Map.h"
#include "graphics/AuroraSheet.h"
#include "graphics/GR_CharSet.h"
#include "graphics/GR_MapView.h"

namespace zorv::test {

// The neighbour flags of each pattern 0-46: 1 top-left, 2 top-right,
// 4 bottom-right, 8 bottom-left corners, 16 left, 32 top, 64 right,
// 128 bottom sides, each closed side with both its corners.
inline constexpr uint8_t kPatternFlags[47] = {
    0,  1,  2,  3,  4,   5,   6,   7,   8,  9,   10, 11, 12,  13,  14,  15,  25,  27,  29,  31,  35,  39,  43, 47,
    70, 78, 71, 79, 140, 141, 142, 143, 95, 175, 59, 63, 103, 111, 206, 207, 157, 159, 127, 191, 223, 239, 255};

// The pattern of a set of neighbour flags.
inline int PatternOf(int flags) {
  if (flags & 16) flags |= 1 | 8;
  if (flags & 32) flags |= 1 | 2;
  if (flags & 64) flags |= 2 | 4;
  if (flags & 128) flags |= 8 | 4;
  for (int p = 0; p < 47; ++p) {
    if (kPatternFlags[p] == flags) return p;
  }
  std::abort();
}

class TBusyMap {
 public:
  static constexpr int kWidth = 24, kHeight = 18;

  TBusyMap() {
    static const char* const kRows[kHeight] = {
        "ggggg..wwwwwww....gggg..",  //
        "ggggg.wwwwwwwww...gggg..",  //
        "gg...wwwdddwwww......ss.",  //
        "gg..wwwdddddwww..aa..ss.",  //
        "....wwwwdddwwww..ab..ss.",  //
        "ss..wwwwwwwwww.......ss.",  //
        "sssssssswwwwss.ooo..sss.",  //
        "ss....sssssssss.ohh.ss..",  //
        "..rrr.....b.....ooo.ss..",  //
        "..rrr.......WWWW....ss..",  //
        "..rrr.ccc..WWWWWW...ss..",  //
        "...........WWWWWW....sss",  //
        "..gg........WWWW.......s",  //
        ".ggg..........gggg..rrrr",  //
        ".ggg....ss....gggg..rrrr",  //
        "........ss.x..gggg..rrrr",  //
        "ssssssssss.......h...xx.",  //
        ".........s......o.......",  //
    };
    Lower.Resize(kWidth, kHeight);
    Upper.Resize(kWidth, kHeight);
    Lower.LoopHorizontal = Upper.LoopHorizontal = true;
    for (int y = 0; y < kHeight; ++y) {
      if (std::string(kRows[y]).size() != kWidth) std::abort();
      for (int x = 0; x < kWidth; ++x) kinds_[static_cast<size_t>(y * kWidth + x)] = KindOf(kRows[y][x], x, y);
    }
    for (int y = 0; y < kHeight; ++y) {
      for (int x = 0; x < kWidth; ++x) Lower.SetTile(x, y, TileAt(x, y));
    }
    struct TObject {
      int x, y, id;
    };
    const TObject objects[] = {{1, 0, 10002},   {3, 1, 10003},  {19, 0, 10013},  {20, 1, 10003}, {14, 13, 10002},
                               {16, 13, 10003}, {2, 13, 10016}, {18, 3, 10006},  {11, 7, 10200}, {22, 17, 10048},
                               {21, 12, 10051}, {12, 4, 10022}, {13, 16, 10004}, {6, 8, 10032}};
    for (const TObject& o : objects) Upper.SetTile(o.x, o.y, o.id);
    Record.ChipSetName = "Busy";
    Record.UpperFlags[3] |= kChipAbove;
    Record.UpperFlags[51] |= kChipAbove;
    Record.LowerFlags[6 + 2] |= kChipAbove;  // the rock autotile
  }

  TLcfChipSetItem Record{1};
  TLcfMapLayer Lower{kLowerLayerEmpty};
  TLcfMapLayer Upper{kUpperLayerEmpty};

 private:
  // Kinds: water 0-2, animated 3-5, autotiles 6-17, lower tiles 18 + n.
  static int KindOf(char c, int x, int y) {
    static constexpr int kFloor[6] = {0, 1, 2, 3, 4, 6};
    switch (c) {
      case 'w':
        return 0;
      case 'W':
        return 1;
      case 'd':
        return 2;
      case 'a':
        return 3;
      case 'b':
        return 4;
      case 'c':
        return 5;
      case 'g':
        return 6;
      case 's':
        return 7;
      case 'r':
        return 6 + 2;
      case 'x':
        return 6 + 11;  // the block with holes
      case 'h':
        return 18 + 7;  // a floor tile with a hole
      case 'o':
        return 18 + 5;  // a clear floor tile
      default:
        return 18 + kFloor[(x * 7 + y * 3) % 6];
    }
  }
  // The kind of a neighbour: the map loops horizontally; -1 above and below.
  [[nodiscard]] int KindAt(int x, int y) const {
    if (y < 0 || y >= kHeight) return -1;
    x = (x % kWidth + kWidth) % kWidth;
    return kinds_[static_cast<size_t>(y * kWidth + x)];
  }
  [[nodiscard]] int TileAt(int x, int y) const {
    const int k = KindAt(x, y);
    if (k >= 18) return 5000 + (k - 18);
    if (k >= 3 && k < 6) return 3000 + 50 * (k - 3);
    // Neighbours in flag order: top-left, top-right, bottom-right,
    // bottom-left, left, top, right, bottom.
    static constexpr int kDx[8] = {-1, 1, 1, -1, -1, 0, 1, 0}, kDy[8] = {-1, -1, 1, 1, 0, -1, 0, 1};
    int flags = 0;
    for (int i = 0; i < 8; ++i) {
      const int n = KindAt(x + kDx[i], y + kDy[i]);
      const bool different = n != -1 && n != k && !(k < 6 && n < 6);
      if (different) flags |= 1 << i;
    }
    const int pattern = PatternOf(flags);
    if (k >= 6) return 4000 + 50 * (k - 6) + pattern;
    // Water next to deep water (and deep water next to shallow) gets its
    // corner quarters overridden.
    const auto test = [&](int i) {
      const int n = KindAt(x + kDx[i], y + kDy[i]);
      if (k == 2) return n < 2;
      if (i >= 4) return n == 2;
      return (flags & (1 << i)) == 0;
    };
    int overrides = 0;
    if (test(0) && test(5) && test(4)) overrides |= 1;
    if (test(1) && test(5) && test(6)) overrides |= 2;
    if (test(3) && test(7) && test(4)) overrides |= 4;
    if (test(2) && test(7) && test(6)) overrides |= 8;
    return 1000 * k + 50 * overrides + pattern;
  }

  std::array<int, kWidth * kHeight> kinds_{};
};

// A character on the map: its bottom centre on the screen and its cell.
struct TMapCharacter {
  int X, Y;
  int Character, Facing, Frame;
  int Bush = 0, Level = 0;
};

// Draws the characters band by band, as the map draws its characters of the
// normal priority; those outside every band are not drawn.
inline void DrawCharactersInBands(TAuroraBoard& board, const TLcfMapView& view, TLcfCharSetGraphic& cache,
                                  int sheetIndex, const std::vector<TMapCharacter>& characters) {
  for (int band = TLcfMapView::kFirstBand; band <= TLcfMapView::kLastBand; ++band) {
    for (const TMapCharacter& c : characters) {
      if (view.BandOf(c.Y) != band) continue;
      cache.TransparencyLevel = c.Level;
      cache.DrawCell(board, c.X, c.Y, c.Bush, c.Frame, c.Facing, c.Character, sheetIndex);
    }
  }
  cache.TransparencyLevel = 0;
}

}  // namespace zorv::test
