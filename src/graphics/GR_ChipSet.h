// The tileset graphic: the 480 x 256 picture a map's tiles come from, how a
// tile id becomes pixels (water and autotiles joined from 8 x 8 quarters by
// their neighbour pattern, animated tiles, plain lower and upper tiles), and
// the per-kind flags worked out when a picture is loaded.
//
// Picture layout (pixels): water block A x 0-47, y 0-127 (three frames side
// by side, piece rows of 16 pixels); water block B x 48-95, y 0-63 (edges of
// water kind 1); animated tiles in the columns x 48, 64, 80, y 64-127 (four
// frames downwards); twelve 48 x 64 autotile blocks; lower tiles 0-95 at
// x 192-287, y 0-255 and 96-143 at x 288-383, y 0-127; upper tiles 0-47 at
// x 288-383, y 128-255 and 48-143 at x 384-479; six tiles a row everywhere.
//
// Joining quarters for every tile drawn would cost four small blits; instead
// every tile there can be (each water kind, override, pattern and frame,
// each autotile and pattern, and every 16 x 16 tile of the picture) is laid
// out once per picture load as 256 contiguous bytes, and its board colours
// are looked up once for each colour table the sheet shows. Drawing a tile
// of an opaque sheet is then a copy of 16 short rows of ready colours (about
// 6 MB for all tiles); translucent tiles are drawn by the board from the
// picture.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "data/LD_ChipSet.h"
#include "graphics/AuroraSheet.h"

namespace zorv {

class TAssetLookup;

// A position in the tileset picture, in pixels.
struct TChipPoint {
  int X = 0, Y = 0;
  friend bool operator==(const TChipPoint&, const TChipPoint&) = default;
};

// Where the four 8 x 8 quarters of a joined tile come from in the picture:
// top-left, top-right, bottom-left, bottom-right.
using TChipQuarters = std::array<TChipPoint, 4>;

class TLcfChipSetGraphic {
 public:
  static constexpr int kPictureWidth = 480;
  static constexpr int kPictureHeight = 256;
  static constexpr int kTileSize = 16;
  static constexpr int kKindCount = TLcfChipSetItem::kKindCount;  // 162
  static constexpr int kUpperTileCount = TLcfChipSetItem::kUpperTileCount;
  static constexpr int kFirstAnimatedKind = 3;
  static constexpr int kFirstAutoTileKind = 6;
  static constexpr int kFirstLowerKind = 18;

  // Finds pictures through the game's asset lookup.
  TLcfChipSetGraphic();
  // Finds pictures through `assets`, which must outlive the graphic.
  explicit TLcfChipSetGraphic(const TAssetLookup& assets);
  TLcfChipSetGraphic(const TLcfChipSetGraphic&) = delete;
  TLcfChipSetGraphic& operator=(const TLcfChipSetGraphic&) = delete;

  // Keeps the record (which must outlive its use here: the database's
  // tilesets live as long as the program). When the record names the picture
  // already loaded nothing else happens; otherwise the sheet is cleared, the
  // picture is read from the "ChipSet" folder (cut to or padded with index 0
  // to 480 x 256) and every flag and joined tile is worked out again. A
  // missing or unreadable picture raises its loading error and leaves a
  // cleared sheet with no picture loaded, so the next call tries again. An
  // empty name loads nothing and raises nothing.
  void LoadTileset(const TLcfChipSetItem& record);

  // Draws a tile id with its top-left corner at (x, y), size x size pixels
  // (16 on maps); `frameCounter` is the system frame count, which drives
  // water and animated tiles. Ids that name no tile draw nothing.
  void DrawTile(TAuroraBoard& board, int x, int y, int size, int32_t tileId, int32_t frameCounter);
  // A tile of a batch drawn at size 16.
  struct TTilePlace {
    int X = 0, Y = 0;
    int32_t TileId = -1;
  };
  // Draws the tiles in order onto one board, each as DrawTile at size 16
  // draws it (the map's passes draw theirs in one call): the animation
  // frames are worked out once, and the colour table is compared with the
  // one the ready colours were made for once, not at every tile.
  void DrawTiles(TAuroraBoard& board, std::span<const TTilePlace> tiles, int32_t frameCounter);
  // The sheet's `Transparent` (maps set it when they are loaded).
  void SetTileTransparent(bool transparent) { sheet_.Transparent = transparent; }
  // Opacity 255 - 30 x level, level 0-7 (a character drawn as a tile sets
  // its transparency level before drawing and 0 after).
  void SetTileOpacity(int level);
  // The solid flag of the tile's kind for water, animated, autotile and
  // lower-tile ids; false for any other id.
  [[nodiscard]] bool IsTileSolid(int32_t tileId) const;

  // The record last given to LoadTileset, or nullptr.
  [[nodiscard]] const TLcfChipSetItem* ChipSet() const { return chip_set_; }
  // The name of the picture loaded; empty when none is.
  [[nodiscard]] const std::string& GraphicName() const { return graphic_name_; }
  // The 480 x 256 sheet of the picture: callers set its screen colour and
  // the characters drawn as tiles its opacity; every tile drawn takes its
  // colour table, transparency and opacity.
  [[nodiscard]] TAuroraSheet& Sheet() { return sheet_; }
  [[nodiscard]] const TAuroraSheet& Sheet() const { return sheet_; }

  // Per tile kind 0-161 (out of range: the origin, false, -1).
  [[nodiscard]] static TChipPoint KindBase(int kind);
  // Lower tiles only: every pixel of the tile is index 0.
  [[nodiscard]] bool KindClear(int kind) const;
  // No pixel of the kind's area is index 0.
  [[nodiscard]] bool KindSolid(int kind) const;
  // Autotile kinds only: the first autotile kind whose top-left tile equals
  // this block's second tile of its top row, else -1 (map generation uses it).
  [[nodiscard]] int MatchIndex(int kind) const;
  // Upper tiles 0-143 (out of range: the origin, false).
  [[nodiscard]] static TChipPoint UpperTilePosition(int tile);
  [[nodiscard]] bool UpperTileClear(int tile) const;
  // Lower tiles 0-143.
  [[nodiscard]] static TChipPoint LowerTilePosition(int tile);

  // The water frame 0-2 at a frame count: every 12 frames with a fast
  // animation speed, else every 24; 0, 1, 2 with a non-zero animation type,
  // else 0, 1, 2, 1. No record counts as slow and type 0.
  [[nodiscard]] static int WaterFrame(const TLcfChipSetItem* record, int32_t frameCounter);
  // The frame 0-3 of the animated tiles: every 6 frames.
  [[nodiscard]] static int AnimatedFrame(int32_t frameCounter);
  // The quarters of a water id (0-2999) at water frame 0-2, or of an
  // autotile id (4000-4599); nullopt for any other id.
  [[nodiscard]] static std::optional<TChipQuarters> Quarters(int32_t tileId, int waterFrame);

 private:
  // The laid-out tiles: the picture's 30 x 16 tiles by position, then the
  // joined ones, water by (kind, override, pattern, frame) and autotiles by
  // (block, pattern).
  static constexpr int kPictureTiles = (kPictureWidth / kTileSize) * (kPictureHeight / kTileSize);
  static constexpr int kWaterJoined = 3 * 16 * 50 * 3;
  static constexpr int kTileCount = kPictureTiles + kWaterJoined + 12 * 50;
  static constexpr int kTileBytes = kTileSize * kTileSize;
  static int PictureTile(TChipPoint at) { return at.Y / kTileSize * (kPictureWidth / kTileSize) + at.X / kTileSize; }
  // The laid-out tile of a tile id at a frame count, or -1 for ids that name
  // no tile.
  [[nodiscard]] int TileIndex(int32_t tileId, int32_t frameCounter) const {
    return TileIndex(tileId, WaterFrame(chip_set_, frameCounter), AnimatedFrame(frameCounter));
  }
  // The same at the water and animation frames of that count.
  [[nodiscard]] int TileIndex(int32_t tileId, int waterFrame, int animatedFrame) const;

  void ComputeFlags();
  void LayOutTiles();
  // Draws a laid-out tile with an opaque sheet.
  void DrawLaidOutTile(TAuroraBoard& board, int x, int y, int tile);
  // The board colours of a laid-out tile with the sheet's colour table.
  const uint16_t* ColoursOf(int tile);
  void NewColourGeneration();
  // Draws from the picture itself, scaled to size x size: joined tiles in one
  // piece when their quarters lie side by side there, else quarter by
  // quarter.
  void DrawFromPicture(TAuroraBoard& board, int x, int y, int size, int32_t tileId, int32_t frameCounter);

  // What the pixels of each laid-out tile hold: some index 0, some other
  // index. A tile of only one kind needs no test of index 0 per pixel.
  static constexpr uint8_t kHasClear = 1, kHasColour = 2;

  const TAssetLookup* assets_;
  const TLcfChipSetItem* chip_set_ = nullptr;
  std::string graphic_name_;
  TAuroraSheet sheet_;
  std::array<bool, kKindCount> kind_clear_{};
  std::array<bool, kKindCount> kind_solid_{};
  std::array<int, kKindCount> match_index_{};
  std::array<bool, kUpperTileCount> upper_clear_{};
  std::vector<uint8_t> tiles_;  // kTileCount x 256 bytes
  std::vector<uint8_t> tile_content_;
  // The laid-out tiles in board colours: a tile's are current when its
  // generation is the one of the colour table last seen.
  std::array<uint16_t, 256> table_seen_{};
  std::vector<uint16_t> colours_;
  std::vector<uint32_t> colour_generation_;
  uint32_t generation_ = 0;
  // While DrawTiles draws: the table has been compared.
  bool in_batch_ = false;
  bool batch_table_checked_ = false;
};

}  // namespace zorv
