/*
 * Draws map tiles from a tileset picture. Whenever the picture changes, ComputeFlags notes which
 * tiles are empty or filled, and LayOutTiles assembles every picture tile and every water and
 * autotile combination into ready blocks of palette indexes. An opaque draw at normal size turns
 * the id into a block number with TileIndex, gets the block's colours from ColoursOf and copies
 * them to the board. Translucent tiles and other sizes are stretched from the picture instead.
 * DrawTiles shares one choice of animation frames and one colour table check among many tiles.
 */
#include "graphics/GR_ChipSet.h"

#include <algorithm>
#include <bit>
#include <cstddef>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "assets/AssetLookup.h"
#include "graphics/GR_PictureFile.h"

namespace zorv {
namespace {

// Closed sides of a pattern: the neighbour there is another terrain.
constexpr uint8_t kLeft = 1, kTop = 2, kRight = 4, kBottom = 8;
// Inner corners: both sides of the corner open, the diagonal neighbour not.
constexpr uint8_t kTopLeft = 1, kTopRight = 2, kBottomRight = 4, kBottomLeft = 8;
constexpr int kSpecialPattern = 49;

// The two fields have separate meanings for the same bits: 1 is the left side in `Sides` but the
// top-left corner in `Inner`, so masks of one must not be tested against the other.
struct TPattern {
  uint8_t Sides = 0, Inner = 0;
};

// For patterns 0 to 15 the number itself is the set of inner corners. From 16 on, sides are
// closed, and a corner is listed only where both sides next to it are open: 17 has the left side
// closed and the top-right corner set. Entries not assigned stay zero.
constexpr std::array<TPattern, 50> MakePatterns() {
  std::array<TPattern, 50> p{};
  for (int i = 0; i < 16; ++i) p[i] = {0, static_cast<uint8_t>(i)};
  p[16] = {kLeft, 0};
  p[17] = {kLeft, kTopRight};
  p[18] = {kLeft, kBottomRight};
  p[19] = {kLeft, kTopRight | kBottomRight};
  p[20] = {kTop, 0};
  p[21] = {kTop, kBottomRight};
  p[22] = {kTop, kBottomLeft};
  p[23] = {kTop, kBottomLeft | kBottomRight};
  p[24] = {kRight, 0};
  p[25] = {kRight, kBottomLeft};
  p[26] = {kRight, kTopLeft};
  p[27] = {kRight, kTopLeft | kBottomLeft};
  p[28] = {kBottom, 0};
  p[29] = {kBottom, kTopLeft};
  p[30] = {kBottom, kTopRight};
  p[31] = {kBottom, kTopLeft | kTopRight};
  p[32] = {kLeft | kRight, 0};
  p[33] = {kTop | kBottom, 0};
  p[34] = {kTop | kLeft, 0};
  p[35] = {kTop | kLeft, kBottomRight};
  p[36] = {kTop | kRight, 0};
  p[37] = {kTop | kRight, kBottomLeft};
  p[38] = {kBottom | kRight, 0};
  p[39] = {kBottom | kRight, kTopLeft};
  p[40] = {kBottom | kLeft, 0};
  p[41] = {kBottom | kLeft, kTopRight};
  p[42] = {kTop | kLeft | kRight, 0};
  p[43] = {kTop | kLeft | kBottom, 0};
  p[44] = {kLeft | kBottom | kRight, 0};
  p[45] = {kTop | kRight | kBottom, 0};
  p[46] = {kLeft | kTop | kRight | kBottom, 0};
  // 47 and 48 have neither; 49 is the block's own top-left tile.
  return p;
}
constexpr std::array<TPattern, 50> kPatterns = MakePatterns();

// Quarter q (0 top-left, 1 top-right, 2 bottom-left, 3 bottom-right): its
// column h and row v within the tile, the sides it touches and its corner.
constexpr int QuarterH(int q) { return q & 1; }
constexpr int QuarterV(int q) { return q >> 1; }
// Corner bits run clockwise while quarters run in reading order, so the last two entries are
// swapped against the bit order; indexing by quarter hides this.
constexpr uint8_t kQuarterCorner[4] = {kTopLeft, kTopRight, kBottomLeft, kBottomRight};
// The override flags of a water id count the quarters in reading order.
constexpr uint8_t kQuarterOverride[4] = {1, 2, 4, 8};

// Top-left pixels of the twelve autotile blocks, 48 x 64 each, in id order: block n serves ids
// 4000 + 50n to 4049 + 50n.
constexpr TChipPoint kAutoTileBase[12] = {{0, 128}, {48, 128}, {0, 192},  {48, 192},  {96, 0},   {144, 0},
                                          {96, 64}, {144, 64}, {96, 128}, {144, 128}, {96, 192}, {144, 192}};

// A quarter position (in quarters from the block's corner) of an autotile.
TChipPoint AutoTileQuarter(int pattern, int q) {
  // Positions count 8-pixel quarters, so a block is 6 wide and 8 high. The top two rows hold the
  // special tile at the left and the inner corners at the right; the six rows below hold a 3 x 3
  // field of edge and centre tiles.
  const int h = QuarterH(q), v = QuarterV(q);
  if (pattern == kSpecialPattern) return {h, v};
  const TPattern& p = kPatterns[static_cast<size_t>(pattern)];
  // Pattern 1 has only the top-left corner: its quarter 0 comes from (4, 0), while quarter 1 falls
  // through to the centre tile at (3, 4), which is pixel (24, 32) of the block.
  if (p.Inner & kQuarterCorner[q]) return {4 + h, v};
  const bool left = p.Sides & kLeft, right = p.Sides & kRight, top = p.Sides & kTop, bottom = p.Sides & kBottom;
  // The quarter's own side is tested before the opposite one. With both sides closed (pattern 32)
  // the left quarters take column 0 and the right ones column 2; with only the right side closed
  // all quarters take column 2, so the halves fit together.
  const int column = h == 0 ? (left ? 0 : right ? 2 : 1) : (right ? 2 : left ? 0 : 1);
  const int row = v == 0 ? (top ? 0 : bottom ? 2 : 1) : (bottom ? 2 : top ? 0 : 1);
  return {2 * column + h, 2 + 2 * row + v};
}

// A quarter position (in quarters from the picture's corner) of water.
TChipPoint WaterQuarter(int kind, int overrides, int pattern, int frame, int q) {
  // Picks one of five pieces for the quarter from the sides it touches, then turns the piece into
  // a row of 16-pixel tiles. Kind 1 takes its border pieces 6 quarters (48 pixels) further right,
  // and kind 2 has a centre row of its own. The three animation frames lie side by side, 2
  // quarters apart.
  const int h = QuarterH(q), v = QuarterV(q);
  int row = 0, k = 0;
  if (pattern == kSpecialPattern) {
    row = kind == 2 ? 6 : 0;
    k = kind == 1 ? 6 : 0;
  } else {
    enum { kO = 0, kV = 1, kH = 2, kI = 3, kC = 4 };
    const TPattern& p = kPatterns[static_cast<size_t>(pattern)];
    // Only the two outer sides this quarter touches count; the tile's other two sides belong to
    // the other quarters.
    const bool side_h = p.Sides & (h == 0 ? kLeft : kRight);
    const bool side_v = p.Sides & (v == 0 ? kTop : kBottom);
    int piece = kC;
    if (side_h && side_v) {
      piece = kO;
    } else if (side_h) {
      piece = kV;
    } else if (side_v) {
      // The inner corner is looked at only after both sides proved open, as it has no meaning
      // beside a closed one.
      piece = kH;
    } else if (p.Inner & kQuarterCorner[q]) {
      piece = kI;
    }
    // The piece's number is its row. Kind 1, pattern 16, quarter 2, frame 2: the left side is
    // closed, so piece and row are 1 and k is 6; the result is (6 + 4, 2 + 1) = (10, 3), pixel
    // (80, 24).
    row = piece == kC && kind == 2 ? 7 : piece;
    k = kind == 1 && piece != kC ? 6 : 0;
  }
  TChipPoint at{h + k, 2 * row + v};
  // An override replaces the whole position, the shift of kind 1 included. It comes before the
  // frame is added, so overridden quarters are animated too.
  if (overrides & kQuarterOverride[q]) at = {h, 2 * (kind == 2 ? 6 : 5) + v};
  at.X += 2 * frame;
  return at;
}

// value mod n in 0..n-1 for any sign.
int PositiveMod(int value, int n) {
  // The remainder takes the sign of the dividend: -1 % 3 is -1, which becomes 2. This keeps a
  // negative frame counter from indexing before a table.
  const int rest = value % n;
  return rest < 0 ? rest + n : rest;
}

TRect TileRect(TChipPoint at, int size = TLcfChipSetGraphic::kTileSize) {
  return {at.X, at.Y, at.X + size, at.Y + size};
}

// The ranges do not overlap and leave gaps, such as 3150 to 3999 and 5144 to 9999. An id in a gap
// gets -1 from TileIndex and is not drawn.
bool IsWater(int32_t id) { return id >= 0 && id < 3000; }
bool IsAnimated(int32_t id) { return id >= 3000 && id < 3150; }
bool IsAutoTile(int32_t id) { return id >= 4000 && id < 4600; }
bool IsLower(int32_t id) { return id >= 5000 && id < 5144; }
bool IsUpper(int32_t id) { return id >= 10000 && id < 20000; }
// Ids past the last upper tile show the last one instead of reading beyond the tables.
int UpperTileOf(int32_t id) { return std::min(id - 10000, TLcfChipSetGraphic::kUpperTileCount - 1); }

}  // namespace

TLcfChipSetGraphic::TLcfChipSetGraphic() : TLcfChipSetGraphic(GameAssets()) {}

TLcfChipSetGraphic::TLcfChipSetGraphic(const TAssetLookup& assets) : assets_(&assets) {
  // The sheet needs its full size first, because the two calls below read pixels across the whole
  // picture.
  sheet_.SetSize(kPictureWidth, kPictureHeight);
  ComputeFlags();
  LayOutTiles();
}

// Keeps a pointer to the record, which must outlive its use here: WaterFrame reads the speed and
// the kind of animation from it at each draw. A record with the same picture changes only those,
// so nothing is loaded.
void TLcfChipSetGraphic::LoadTileset(const TLcfChipSetItem& record) {
  chip_set_ = &record;
  if (record.ChipSetName == graphic_name_) return;
  // Cleared before the load, so a failed picture does not count as loaded and setting the same
  // name again tries once more.
  graphic_name_.clear();
  try {
    sheet_.LoadFromFile(FindPictureFile(*assets_, record.ChipSetName, {"ChipSet"}), true);
  } catch (...) {
    // The flags and laid-out tiles are copies made from the picture. They are rebuilt from the
    // cleared sheet before the error passes on, or the former tileset would go on being drawn.
    sheet_.Clear();
    ComputeFlags();
    LayOutTiles();
    throw;
  }
  graphic_name_ = record.ChipSetName;
  ComputeFlags();
  LayOutTiles();
}

// Level 7 gives 45. Any level above 0 brings the opacity below 255 and so moves all drawing to the
// slower path through the picture.
void TLcfChipSetGraphic::SetTileOpacity(int level) { sheet_.Opacity = 255 - 30 * std::clamp(level, 0, 7); }

// Gives the top-left pixel of a kind's area. All water kinds share the corner of the picture;
// animated kinds are columns 16 wide from (48, 64), with their four frames below one another.
TChipPoint TLcfChipSetGraphic::KindBase(int kind) {
  if (kind < 0 || kind >= kKindCount) return {};
  if (kind < kFirstAnimatedKind) return {0, 0};
  if (kind < kFirstAutoTileKind) return {48 + 16 * (kind - kFirstAnimatedKind), 64};
  if (kind < kFirstLowerKind) return kAutoTileBase[kind - kFirstAutoTileKind];
  return LowerTilePosition(kind - kFirstLowerKind);
}

// Tiles 0 to 95 fill six columns from x = 192, the rest six columns from x = 288. As 96 is a
// multiple of 6, tile % 6 gives the column in both parts: tile 100 is column 4, row 0, at (352,
// 0).
TChipPoint TLcfChipSetGraphic::LowerTilePosition(int tile) {
  if (tile < 0 || tile >= 144) return {};
  if (tile < 96) return {192 + 16 * (tile % 6), 16 * (tile / 6)};
  return {288 + 16 * (tile % 6), 16 * ((tile - 96) / 6)};
}

// The first 48 start at y = 128, right below the second part of the lower tiles. Tile 10 is at
// (352, 144), and tile 50, in the next part, at (416, 0).
TChipPoint TLcfChipSetGraphic::UpperTilePosition(int tile) {
  if (tile < 0 || tile >= kUpperTileCount) return {};
  if (tile < 48) return {288 + 16 * (tile % 6), 128 + 16 * (tile / 6)};
  return {384 + 16 * (tile % 6), 16 * ((tile - 48) / 6)};
}

bool TLcfChipSetGraphic::KindClear(int kind) const {
  return kind >= 0 && kind < kKindCount && kind_clear_[static_cast<size_t>(kind)];
}

bool TLcfChipSetGraphic::KindSolid(int kind) const {
  return kind >= 0 && kind < kKindCount && kind_solid_[static_cast<size_t>(kind)];
}

int TLcfChipSetGraphic::MatchIndex(int kind) const {
  return kind >= 0 && kind < kKindCount ? match_index_[static_cast<size_t>(kind)] : -1;
}

bool TLcfChipSetGraphic::UpperTileClear(int tile) const {
  return tile >= 0 && tile < kUpperTileCount && upper_clear_[static_cast<size_t>(tile)];
}

// Upper tiles answer false even when their picture is filled, as do ids outside the ranges.
bool TLcfChipSetGraphic::IsTileSolid(int32_t tileId) const {
  if (IsWater(tileId) || IsAnimated(tileId) || IsAutoTile(tileId) || IsLower(tileId)) {
    return KindSolid(TLcfChipSetItem::TileKind(tileId));
  }
  return false;
}

// Without a record the water runs slowly and back and forth. At counter 75 the slow step is 3,
// frame 1; at the fast speed it is 6, which is frame 2 back and forth and frame 0 in a cycle of
// three.
int TLcfChipSetGraphic::WaterFrame(const TLcfChipSetItem* record, int32_t frameCounter) {
  const bool fast = record != nullptr && record->AnimationSpeed != 0;
  const bool cycle = record != nullptr && record->WaterAnimation != 0;
  const int step = frameCounter / (fast ? 12 : 24);
  static constexpr int kBackAndForth[4] = {0, 1, 2, 1};
  return cycle ? PositiveMod(step, 3) : kBackAndForth[PositiveMod(step, 4)];
}

// Each of the four frames lasts 6 counts, so the animation repeats every 24.
int TLcfChipSetGraphic::AnimatedFrame(int32_t frameCounter) { return PositiveMod(frameCounter / 6, 4); }

// Splits an id into its parts and gives the picture pixel of each 8 x 8 quarter. Nothing comes
// back for ids that are a single tile of the picture, which tells DrawFromPicture to go on to the
// other ranges.
std::optional<TChipQuarters> TLcfChipSetGraphic::Quarters(int32_t tileId, int waterFrame) {
  TChipQuarters quarters;
  if (IsWater(tileId)) {
    // Id 2123 is kind 2 with rest 123: override value 2, which replaces the top-right quarter, and
    // pattern 23.
    const int kind = tileId / 1000, rest = tileId % 1000;
    const int frame = std::clamp(waterFrame, 0, 2);
    for (int q = 0; q < 4; ++q) {
      const TChipPoint at = WaterQuarter(kind, rest / 50, rest % 50, frame, q);
      quarters[static_cast<size_t>(q)] = {8 * at.X, 8 * at.Y};
    }
    return quarters;
  }
  if (IsAutoTile(tileId)) {
    // Id 4123 is block 2, with its corner at (0, 192), and pattern 23. Taking % 50 of the whole id
    // works because 4000 is a multiple of 50.
    const TChipPoint base = kAutoTileBase[(tileId - 4000) / 50];
    for (int q = 0; q < 4; ++q) {
      const TChipPoint at = AutoTileQuarter(tileId % 50, q);
      quarters[static_cast<size_t>(q)] = {base.X + 8 * at.X, base.Y + 8 * at.Y};
    }
    return quarters;
  }
  return std::nullopt;
}

// Must number the blocks exactly as LayOutTiles writes them: picture tiles first, then water by
// kind, override, pattern and frame, then the autotiles. The frames are used as given, so callers
// have to pass a water frame of 0 to 2 and an animated frame of 0 to 3.
int TLcfChipSetGraphic::TileIndex(int32_t tileId, int waterFrame, int animatedFrame) const {
  if (IsWater(tileId)) {
    const int kind = tileId / 1000, rest = tileId % 1000;
    // Override values above 15 only repeat the four quarter bits.
    return kPictureTiles + ((kind * 16 + (rest / 50 & 15)) * 50 + rest % 50) * 3 + waterFrame;
  }
  if (IsAutoTile(tileId)) return kPictureTiles + kWaterJoined + (tileId - 4000);
  if (IsAnimated(tileId)) {
    const TChipPoint at = KindBase(TLcfChipSetItem::TileKind(tileId));
    return PictureTile({at.X, at.Y + 16 * animatedFrame});
  }
  if (IsLower(tileId)) return PictureTile(KindBase(TLcfChipSetItem::TileKind(tileId)));
  if (IsUpper(tileId)) return PictureTile(UpperTilePosition(UpperTileOf(tileId)));
  return -1;
}

void TLcfChipSetGraphic::ComputeFlags() {
  // Only lower tiles are tested for being clear below, so water, animated tiles and autotiles keep
  // false here.
  kind_clear_.fill(false);
  kind_solid_.fill(false);
  match_index_.fill(-1);
  // The water pieces fill an L-shaped area, tested as two rectangles. One pixel that is not solid
  // in it makes all water kinds count as not solid.
  const bool water_solid = sheet_.RectIsSolid({0, 0, 96, 64}) && sheet_.RectIsSolid({0, 64, 48, 128});
  for (int kind = 0; kind < kFirstAnimatedKind; ++kind) kind_solid_[static_cast<size_t>(kind)] = water_solid;
  for (int kind = kFirstAnimatedKind; kind < kFirstAutoTileKind; ++kind) {
    const TChipPoint at = KindBase(kind);
    // 64 rows cover all four animation frames, so the kind is solid only when each of them is.
    kind_solid_[static_cast<size_t>(kind)] = sheet_.RectIsSolid({at.X, at.Y, at.X + 16, at.Y + 64});
  }
  for (int kind = kFirstAutoTileKind; kind < kFirstLowerKind; ++kind) {
    const TChipPoint at = KindBase(kind);
    kind_solid_[static_cast<size_t>(kind)] = sheet_.RectIsSolid({at.X, at.Y, at.X + 48, at.Y + 64});
    // Compares the second tile in the block's top row with the first tile of every autotile block,
    // its own included. The search stops at the first equal one, so of several matches the lowest
    // kind is kept.
    const TRect second = TileRect({at.X + 16, at.Y});
    for (int other = kFirstAutoTileKind; other < kFirstLowerKind; ++other) {
      if (sheet_.RectsEqual(TileRect(KindBase(other)), second)) {
        match_index_[static_cast<size_t>(kind)] = other;
        break;
      }
    }
  }
  for (int kind = kFirstLowerKind; kind < kKindCount; ++kind) {
    const TRect tile = TileRect(KindBase(kind));
    kind_clear_[static_cast<size_t>(kind)] = sheet_.RectIsClear(tile);
    kind_solid_[static_cast<size_t>(kind)] = sheet_.RectIsSolid(tile);
  }
  for (int tile = 0; tile < kUpperTileCount; ++tile) {
    upper_clear_[static_cast<size_t>(tile)] = sheet_.RectIsClear(TileRect(UpperTilePosition(tile)));
  }
}

// Rebuilds everything derived from the picture's pixels. It has to run after each change of them,
// because opaque draws read these blocks and not the sheet.
void TLcfChipSetGraphic::LayOutTiles() {
  tiles_.assign(static_cast<size_t>(kTileCount) * kTileBytes, 0);
  tile_content_.assign(static_cast<size_t>(kTileCount), 0);
  // The contents need no clearing: ColoursOf fills a tile's colours before handing them out
  // whenever its generation is out of date.
  colours_.resize(static_cast<size_t>(kTileCount) * kTileBytes);
  // Zero stands for no colours yet. The current generation is never 0 once NewColourGeneration has
  // run, so every tile is looked up again at its first draw.
  colour_generation_.assign(static_cast<size_t>(kTileCount), 0);
  NewColourGeneration();
  batch_table_checked_ = false;
  // Each tile is four 8 x 8 quarters of the picture.
  const auto lay_out = [this](int tile, const TChipQuarters& from) {
    uint8_t* out = tiles_.data() + static_cast<size_t>(tile) * kTileBytes;
    for (int q = 0; q < 4; ++q) {
      const TChipPoint at = from[static_cast<size_t>(q)];
      for (int row = 0; row < 8; ++row) {
        std::memcpy(out + (8 * QuarterV(q) + row) * kTileSize + 8 * QuarterH(q), sheet_.Row(at.Y + row) + at.X, 8);
      }
    }
    uint8_t content = 0;
    // A tile of mixed pixels ends with both bits set. Drawing uses them to skip wholly empty tiles
    // and to leave out the test for index 0 where there is none.
    for (int i = 0; i < kTileBytes; ++i) content |= out[i] == 0 ? kHasClear : kHasColour;
    tile_content_[static_cast<size_t>(tile)] = content;
  };
  for (int y = 0; y < kPictureHeight; y += kTileSize) {
    for (int x = 0; x < kPictureWidth; x += kTileSize) {
      lay_out(PictureTile({x, y}),
              {TChipPoint{x, y}, TChipPoint{x + 8, y}, TChipPoint{x, y + 8}, TChipPoint{x + 8, y + 8}});
    }
  }
  // From here the blocks are numbered by counting, so the nesting of the loops is the layout
  // TileIndex computes. They write 3 x 16 x 50 x 3 = 7200 water tiles, and `kWaterJoined` has to
  // equal that for the autotiles to be found.
  int tile = kPictureTiles;
  for (int kind = 0; kind < 3; ++kind) {
    for (int overrides = 0; overrides < 16; ++overrides) {
      for (int pattern = 0; pattern < 50; ++pattern) {
        for (int frame = 0; frame < 3; ++frame) {
          TChipQuarters from;
          for (int q = 0; q < 4; ++q) {
            const TChipPoint at = WaterQuarter(kind, overrides, pattern, frame, q);
            from[static_cast<size_t>(q)] = {8 * at.X, 8 * at.Y};
          }
          lay_out(tile++, from);
        }
      }
    }
  }
  // Every id from 4000 to 4599 is an autotile, so Quarters has a value to take; the water frame
  // plays no part for them.
  for (int id = 4000; id < 4600; ++id) lay_out(tile++, *Quarters(id, 0));
}

namespace {

// Far outside any board; the bound keeps the arithmetic of a tile's drawing
// in range.
constexpr int kFar = 1 << 24;

bool FarAway(int x, int y) { return x < -kFar || x > kFar || y < -kFar || y > kFar; }

}  // namespace

// Draws in the order of the list. The laid-out path only writes opaque pixels, so translucent
// tiles go one by one through DrawTile.
void TLcfChipSetGraphic::DrawTiles(TAuroraBoard& board, std::span<const TTilePlace> tiles, int32_t frameCounter) {
  if (sheet_.Opacity < 255) {
    for (const TTilePlace& place : tiles) DrawTile(board, place.X, place.Y, kTileSize, place.TileId, frameCounter);
    return;
  }
  const int water = WaterFrame(chip_set_, frameCounter), animated = AnimatedFrame(frameCounter);
  // While the batch is on, the first tile drawn compares the sheet's colour table and the rest
  // rely on that result. This holds because only a change of brightness alters the table within
  // the loop, and that asks for a new check.
  in_batch_ = true;
  batch_table_checked_ = false;
  for (const TTilePlace& place : tiles) {
    if (FarAway(place.X, place.Y)) continue;
    const int tile = TileIndex(place.TileId, water, animated);
    if (tile >= 0) DrawLaidOutTile(board, place.X, place.Y, tile);
  }
  // Ends the reliance on the check: the table may change before the next draw, so a single
  // DrawTile compares it every time.
  in_batch_ = batch_table_checked_ = false;
}

void TLcfChipSetGraphic::DrawTile(TAuroraBoard& board, int x, int y, int size, int32_t tileId, int32_t frameCounter) {
  if (FarAway(x, y) || size > kFar) return;
  // Translucent tiles and other sizes are rare (characters shown as tiles):
  // the board draws those from the picture.
  if (size != kTileSize || sheet_.Opacity < 255) {
    DrawFromPicture(board, x, y, size, tileId, frameCounter);
    return;
  }
  const int tile = TileIndex(tileId, frameCounter);
  if (tile >= 0) DrawLaidOutTile(board, x, y, tile);
}

// The board's pixel rule for an opaque sheet: the colour of each index,
// index 0 left out when the sheet is transparent. The colours of a tile are
// looked up once for each colour table the sheet has and kept, so a frame
// with the table of the last one copies rows of ready colours.
void TLcfChipSetGraphic::DrawLaidOutTile(TAuroraBoard& board, int x, int y, int tile) {
  const uint8_t content = tile_content_[static_cast<size_t>(tile)];
  // The slower masked copy is needed only when index 0 is left out and the tile really has some; a
  // filled tile on a transparent sheet is copied whole.
  const bool keyed = sheet_.Transparent && (content & kHasClear);
  if (sheet_.Transparent && !(content & kHasColour)) return;
  // The part of the tile on the board (in 64 bits: x and y may be anywhere).
  const int left = static_cast<int>(std::clamp<int64_t>(-int64_t{x}, 0, kTileSize));
  const int top = static_cast<int>(std::clamp<int64_t>(-int64_t{y}, 0, kTileSize));
  // These bounds are columns and rows within the tile. At x = 310 on a board 320 wide, right is 10
  // and columns 0 to 9 are drawn; at x = -5, left is 5.
  const int right = static_cast<int>(std::clamp<int64_t>(int64_t{board.Width()} - x, 0, kTileSize));
  const int bottom = static_cast<int>(std::clamp<int64_t>(int64_t{board.Height()} - y, 0, kTileSize));
  if (left >= right || top >= bottom) return;
  const int brightness = std::clamp(board.Brightness, 0, 200);
  // The sheet's colours depend on the board's brightness, so it is matched before ColoursOf
  // compares the table.
  if (sheet_.Brightness() != brightness) {
    sheet_.SetBrightness(brightness);
    batch_table_checked_ = false;  // the table is new
  }
  const uint16_t* colours = ColoursOf(tile);
  const uint8_t* pixels = tiles_.data() + static_cast<size_t>(tile) * kTileBytes;
  // Board rows by pointer: the stores below cannot then make the board's
  // own fields be read again for every row.
  uint16_t* row_start = board.Row(y + top);
  const ptrdiff_t pitch = board.Pitch();
  // All 16 columns are on the board, so whole-row stores stay within its rows. Rows cut off at the
  // top or bottom are already left out by the loop's bounds.
  if (left == 0 && right == kTileSize) {
    for (int row = top; row < bottom; ++row, row_start += pitch) {
      const uint8_t* in = pixels + row * kTileSize;
      const uint16_t* from = colours + row * kTileSize;
      uint16_t* out = row_start + x;
#if defined(__SSE2__)
      // A row is two vectors of colours; with index 0 left out, the board's
      // pixels are kept through a mask made from the row's indices.
      __m128i low = _mm_loadu_si128(reinterpret_cast<const __m128i*>(from));
      __m128i high = _mm_loadu_si128(reinterpret_cast<const __m128i*>(from + 8));
      if (keyed) {
        const __m128i clear =
            _mm_cmpeq_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(in)), _mm_setzero_si128());
        // Pairing each mask byte with itself widens it to the 16 bits of a colour: index 0 gives
        // 0xFFFF, which keeps the board's pixel, and any other index gives 0, which takes the
        // tile's colour.
        const __m128i keep_low = _mm_unpacklo_epi8(clear, clear), keep_high = _mm_unpackhi_epi8(clear, clear);
        low = _mm_or_si128(_mm_and_si128(keep_low, _mm_loadu_si128(reinterpret_cast<const __m128i*>(out))),
                           _mm_andnot_si128(keep_low, low));
        high = _mm_or_si128(_mm_and_si128(keep_high, _mm_loadu_si128(reinterpret_cast<const __m128i*>(out + 8))),
                            _mm_andnot_si128(keep_high, high));
      }
      // Unaligned stores, since a tile may start at any x.
      _mm_storeu_si128(reinterpret_cast<__m128i*>(out), low);
      _mm_storeu_si128(reinterpret_cast<__m128i*>(out + 8), high);
#else
      // Fixed sizes, so both become a few vector moves.
      if (keyed) {
        uint16_t mixed[kTileSize];
        for (int i = 0; i < kTileSize; ++i) {
          // The same mask without a branch: true becomes -1, all bits set, and false stays 0.
          const uint16_t keep = static_cast<uint16_t>(-static_cast<int>(in[i] == 0));
          mixed[i] = static_cast<uint16_t>((out[i] & keep) | (from[i] & ~keep));
        }
        std::memcpy(out, mixed, sizeof(mixed));
      } else {
        std::memcpy(out, from, kTileSize * sizeof(uint16_t));
      }
#endif
    }
    return;
  }
  // Tiles cut off at the left or right go pixel by pixel, because a whole-row store would write
  // outside the board's row.
  for (int row = top; row < bottom; ++row, row_start += pitch) {
    const uint8_t* in = pixels + row * kTileSize;
    const uint16_t* from = colours + row * kTileSize;
    // With a negative x this points before the row, but the loop starts at `left`, which lands on
    // column 0.
    uint16_t* out = row_start + x;
    for (int i = left; i < right; ++i) {
      if (!keyed || in[i] != 0) out[i] = from[i];
    }
  }
}

// Returns the tile's 256 colours under the sheet's present table. Only tiles that are drawn are
// looked up, once per generation, so a new table costs nothing for the tiles out of sight.
const uint16_t* TLcfChipSetGraphic::ColoursOf(int tile) {
  if (!batch_table_checked_) {
    // Compares contents, so a table that was rebuilt with the same colours keeps all the looked-up
    // tiles.
    if (std::memcmp(table_seen_.data(), sheet_.ColorTable.data(), sizeof(table_seen_)) != 0) {
      table_seen_ = sheet_.ColorTable;
      NewColourGeneration();
    }
    // Outside a batch this stays false, so the next call compares again.
    batch_table_checked_ = in_batch_;
  }
  uint16_t* colours = colours_.data() + static_cast<size_t>(tile) * kTileBytes;
  uint32_t& generation = colour_generation_[static_cast<size_t>(tile)];
  if (generation != generation_) {
    const uint8_t* pixels = tiles_.data() + static_cast<size_t>(tile) * kTileBytes;
    for (int i = 0; i < kTileBytes; ++i) colours[i] = table_seen_[pixels[i]];
    generation = generation_;
  }
  return colours;
}

void TLcfChipSetGraphic::NewColourGeneration() {
  // Raising one number puts every tile out of date without touching them. The number 0 is skipped
  // because tiles not looked up yet carry it.
  if (++generation_ == 0) {
    // After 2^32 tables every kept tile would look current again.
    std::fill(colour_generation_.begin(), colour_generation_.end(), 0);
    generation_ = 1;
  }
}

// Quarters scale to half the size each: an odd size leaves the last row and
// column out. At size 16 every stretch is a plain draw.
void TLcfChipSetGraphic::DrawFromPicture(TAuroraBoard& board, int x, int y, int size, int32_t tileId,
                                         int32_t frameCounter) {
  if (size <= 0) return;
  const TRect dest{x, y, x + size, y + size};
  if (const auto quarters = Quarters(tileId, WaterFrame(chip_set_, frameCounter))) {
    const TChipPoint a = (*quarters)[0];
    // When the four quarters adjoin in the picture, as in pattern 49 of an autotile, they are one
    // 16 x 16 tile and a single stretch draws it. That also fills an odd size completely.
    const bool side_by_side = (*quarters)[1] == TChipPoint{a.X + 8, a.Y} &&
                              (*quarters)[2] == TChipPoint{a.X, a.Y + 8} &&
                              (*quarters)[3] == TChipPoint{a.X + 8, a.Y + 8};
    if (side_by_side) {
      board.StretchDraw(dest, sheet_, TileRect(a));
      return;
    }
    const int half = size / 2;
    for (int q = 0; q < 4; ++q) {
      const int qx = x + half * QuarterH(q), qy = y + half * QuarterV(q);
      board.StretchDraw({qx, qy, qx + half, qy + half}, sheet_, TileRect((*quarters)[static_cast<size_t>(q)], 8));
    }
  } else if (IsAnimated(tileId)) {
    const TChipPoint at = KindBase(TLcfChipSetItem::TileKind(tileId));
    board.StretchDraw(dest, sheet_, TileRect({at.X, at.Y + 16 * AnimatedFrame(frameCounter)}));
  } else if (IsLower(tileId)) {
    const int kind = TLcfChipSetItem::TileKind(tileId);
    // An empty tile can be skipped only on a transparent sheet; otherwise index 0 is a colour like
    // the others and must be drawn.
    if (kind_clear_[static_cast<size_t>(kind)] && sheet_.Transparent) return;
    board.StretchDraw(dest, sheet_, TileRect(KindBase(kind)));
  } else if (IsUpper(tileId)) {
    // Uses the same capped tile number as TileIndex, so a high id shows the same tile on both
    // drawing paths.
    const int tile = UpperTileOf(tileId);
    if (upper_clear_[static_cast<size_t>(tile)] && sheet_.Transparent) return;
    board.StretchDraw(dest, sheet_, TileRect(UpperTilePosition(tile)));
  }
}

}  // namespace zorv
