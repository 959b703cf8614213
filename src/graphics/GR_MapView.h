// The map's two tile layers as the screen shows them: which map tile each
// 16 x 16 cell of the screen holds at the current scroll, and the two tile
// passes the field scene draws around its characters:
//   below the characters: the backdrop (panorama) behind every tile that is
//   not solid, then the lower and upper tiles not drawn above characters;
//   above the characters: the lower and upper tiles that are.
// The characters themselves are drawn between the passes by the caller;
// `BandOf` gives the row band in which a normal-priority character is drawn.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>

#include "data/LD_Map.h"
#include "graphics/AuroraSheet.h"
#include "graphics/GR_ChipSet.h"

namespace zorv {

// What shows through tiles that are not solid (the map's panorama).
class TLcfTileBackdrop {
 public:
  virtual ~TLcfTileBackdrop() = default;
  // Draws the 16 x 16 piece behind the screen cell whose top-left corner is
  // at (x, y) on the board.
  virtual void DrawPiece(TAuroraBoard& board, int x, int y) = 0;
};

class TLcfMapView {
 public:
  // Screen cells: columns -1 to 20 and rows -1 to 15 cover a 320 x 240
  // board at any pixel offset.
  static constexpr int kFirstColumn = -1, kColumns = 22;
  static constexpr int kFirstRow = -1, kRows = 17;
  // Character bands: rows -1 to 16.
  static constexpr int kFirstBand = -1, kLastBand = 16;

  struct TCell {
    int32_t Lower = -1;  // tile ids after substitution; -1 none
    int32_t Upper = -1;
    bool AboveLower = false;  // drawn above the characters
    bool AboveUpper = false;
    bool Solid = false;  // the lower tile hides the backdrop
  };

  // Substitution tables of the lower tiles 5000-5143 and the upper tiles
  // 10000-10143 (entry i replaces tile i); empty spans, and entries past a
  // short span, leave tiles as they are. The tables must stay alive while
  // the view is prepared.
  void SetSubstitution(std::span<const uint8_t> lower, std::span<const uint8_t> upper);

  // Reads the cells on screen. `displayX`, `displayY`: the map display
  // position in 1/16 pixels (256 a tile); `shakeX`, `shakeY`: the screen
  // shake in pixels. The layers' own looping wraps cells outside the map;
  // cells still outside hold no tile. Flags come from the graphic's tileset
  // record (none: nothing is above the characters).
  void Prepare(const TLcfMapLayer& lower, const TLcfMapLayer& upper, const TLcfChipSetGraphic& chipSet, int displayX,
               int displayY, int shakeX = 0, int shakeY = 0);

  // The first pass: for each cell with a lower tile, the backdrop piece
  // behind a tile that is not solid (when a backdrop is given), then the
  // lower and the upper tile unless they are drawn above the characters.
  void DrawBelowCharacters(TAuroraBoard& board, TLcfChipSetGraphic& chipSet, int32_t frameCounter,
                           TLcfTileBackdrop* backdrop);
  // The second pass: the lower and upper tiles drawn above the characters.
  void DrawAboveCharacters(TAuroraBoard& board, TLcfChipSetGraphic& chipSet, int32_t frameCounter);

  // The map tile of screen cell (0, 0) and the pixel offset of the cells:
  // cell (c, r) shows tile (FirstTileX + c, FirstTileY + r) at
  // (16c - OffsetX, 16r - OffsetY). Offsets run from -15 to 15.
  [[nodiscard]] int FirstTileX() const { return first_x_; }
  [[nodiscard]] int FirstTileY() const { return first_y_; }
  [[nodiscard]] int OffsetX() const { return offset_x_; }
  [[nodiscard]] int OffsetY() const { return offset_y_; }
  // Cell (column, row), column -1 to 20, row -1 to 15.
  [[nodiscard]] const TCell& Cell(int column, int row) const {
    return cells_[static_cast<size_t>((row - kFirstRow) * kColumns + (column - kFirstColumn))];
  }

  // The band r (-1 to 16) whose drawing includes a character with its
  // bottom at screen y: 16r - OffsetY < y <= 16r - OffsetY + 16; nullopt
  // for a y outside every band (such a character is not drawn).
  [[nodiscard]] std::optional<int> BandOf(int screenY) const;

 private:
  [[nodiscard]] int32_t SubstitutedLower(int32_t id) const;
  [[nodiscard]] int32_t SubstitutedUpper(int32_t id) const;

  std::span<const uint8_t> lower_table_, upper_table_;
  std::array<TCell, kColumns * kRows> cells_{};
  // The tiles of a pass, two a cell at most.
  std::array<TLcfChipSetGraphic::TTilePlace, 2 * kColumns * kRows> places_{};
  int first_x_ = 0, first_y_ = 0, offset_x_ = 0, offset_y_ = 0;
};

}  // namespace zorv
