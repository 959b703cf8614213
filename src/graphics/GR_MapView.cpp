#include "graphics/GR_MapView.h"

#include <algorithm>
#include <array>

namespace zorv {
namespace {

constexpr int kTile = TLcfChipSetGraphic::kTileSize;

int FloorDiv(int64_t value, int divisor) {
  const int64_t q = value / divisor;
  return static_cast<int>(q * divisor > value ? q - 1 : q);
}

// The layer's cells under the screen cells, read as the layer's GetTile
// reads them, with each column and row wrapped once instead of per cell.
class TLayerWindow {
 public:
  TLayerWindow(const TLcfMapLayer& layer, int firstX, int firstY) : layer_(layer) {
    for (int c = 0; c < TLcfMapView::kColumns; ++c) {
      columns_[static_cast<size_t>(c)] =
          Inside(firstX + TLcfMapView::kFirstColumn + c, layer.Width(), layer.LoopHorizontal);
    }
    for (int r = 0; r < TLcfMapView::kRows; ++r) {
      rows_[static_cast<size_t>(r)] = Inside(firstY + TLcfMapView::kFirstRow + r, layer.Height(), layer.LoopVertical);
    }
  }

  // The tile under screen cell (c, r) counted from the first column and row;
  // -1 outside the layer.
  [[nodiscard]] int32_t Tile(int c, int r) const {
    const int x = columns_[static_cast<size_t>(c)], y = rows_[static_cast<size_t>(r)];
    if (x < 0 || y < 0) return -1;
    const size_t index = static_cast<size_t>(x) + static_cast<size_t>(layer_.Width()) * static_cast<size_t>(y);
    return index < layer_.Cells.size() ? layer_.Cells[index] : -1;
  }

 private:
  // The coordinate in the grid, or -1 outside it.
  static int Inside(int value, int size, bool loops) {
    if (loops && size > 0) {
      value %= size;
      if (value < 0) value += size;
    }
    return value >= 0 && value < size ? value : -1;
  }

  const TLcfMapLayer& layer_;
  std::array<int, TLcfMapView::kColumns> columns_{};
  std::array<int, TLcfMapView::kRows> rows_{};
};

}  // namespace

void TLcfMapView::SetSubstitution(std::span<const uint8_t> lower, std::span<const uint8_t> upper) {
  lower_table_ = lower;
  upper_table_ = upper;
}

int32_t TLcfMapView::SubstitutedLower(int32_t id) const {
  const int32_t index = id - 5000;
  if (index < 0 || index >= 144 || static_cast<size_t>(index) >= lower_table_.size()) return id;
  return 5000 + lower_table_[static_cast<size_t>(index)];
}

int32_t TLcfMapView::SubstitutedUpper(int32_t id) const {
  const int32_t index = id - 10000;
  if (index < 0 || index >= 144 || static_cast<size_t>(index) >= upper_table_.size()) return id;
  return 10000 + upper_table_[static_cast<size_t>(index)];
}

void TLcfMapView::Prepare(const TLcfMapLayer& lower, const TLcfMapLayer& upper, const TLcfChipSetGraphic& chipSet,
                          int displayX, int displayY, int shakeX, int shakeY) {
  // Divisions truncate toward zero and remainders keep the dividend's sign,
  // so a scroll left of or above the map gives negative offsets, and the
  // cells still land where the map's pixels are.
  const int64_t sx = int64_t{displayX} - 16 * int64_t{shakeX}, sy = int64_t{displayY} - 16 * int64_t{shakeY};
  first_x_ = static_cast<int>(std::clamp<int64_t>(sx / 256, -(1 << 24), 1 << 24));
  first_y_ = static_cast<int>(std::clamp<int64_t>(sy / 256, -(1 << 24), 1 << 24));
  offset_x_ = static_cast<int>(sx / 16 % 16);
  offset_y_ = static_cast<int>(sy / 16 % 16);

  const TLcfChipSetItem* record = chipSet.ChipSet();
  const TLayerWindow lower_cells(lower, first_x_, first_y_), upper_cells(upper, first_x_, first_y_);
  for (int r = 0; r < kRows; ++r) {
    for (int c = 0; c < kColumns; ++c) {
      TCell& cell = cells_[static_cast<size_t>(r * kColumns + c)];
      cell = TCell{};
      const int32_t lower_id = lower_cells.Tile(c, r);
      if (lower_id < 0) continue;
      cell.Lower = SubstitutedLower(lower_id);
      cell.Solid = chipSet.IsTileSolid(cell.Lower);
      cell.AboveLower = record != nullptr && (record->GetLowerFlags(cell.Lower) & kChipAbove) != 0;
      const int32_t upper_id = upper_cells.Tile(c, r);
      if (upper_id < 0) continue;
      cell.Upper = SubstitutedUpper(upper_id);
      cell.AboveUpper = record != nullptr && (record->GetUpperFlags(cell.Upper) & kChipAbove) != 0;
    }
  }
}

void TLcfMapView::DrawBelowCharacters(TAuroraBoard& board, TLcfChipSetGraphic& chipSet, int32_t frameCounter,
                                      TLcfTileBackdrop* backdrop) {
  // Cells do not overlap, so the backdrop pieces may all go first and the
  // tiles after them in one batch: each cell still gets its piece, then its
  // lower and its upper tile.
  int count = 0;
  for (int r = 0; r < kRows; ++r) {
    const int y = kTile * (kFirstRow + r) - offset_y_;
    for (int c = 0; c < kColumns; ++c) {
      const TCell& cell = cells_[static_cast<size_t>(r * kColumns + c)];
      if (cell.Lower < 0) continue;
      const int x = kTile * (kFirstColumn + c) - offset_x_;
      if (!cell.Solid && backdrop != nullptr) backdrop->DrawPiece(board, x, y);
      if (!cell.AboveLower) places_[static_cast<size_t>(count++)] = {x, y, cell.Lower};
      if (cell.Upper >= 0 && !cell.AboveUpper) places_[static_cast<size_t>(count++)] = {x, y, cell.Upper};
    }
  }
  chipSet.DrawTiles(board, std::span(places_.data(), static_cast<size_t>(count)), frameCounter);
}

void TLcfMapView::DrawAboveCharacters(TAuroraBoard& board, TLcfChipSetGraphic& chipSet, int32_t frameCounter) {
  int count = 0;
  for (int r = 0; r < kRows; ++r) {
    const int y = kTile * (kFirstRow + r) - offset_y_;
    for (int c = 0; c < kColumns; ++c) {
      const TCell& cell = cells_[static_cast<size_t>(r * kColumns + c)];
      if (cell.Lower < 0) continue;
      const int x = kTile * (kFirstColumn + c) - offset_x_;
      if (cell.AboveLower) places_[static_cast<size_t>(count++)] = {x, y, cell.Lower};
      if (cell.Upper >= 0 && cell.AboveUpper) places_[static_cast<size_t>(count++)] = {x, y, cell.Upper};
    }
  }
  chipSet.DrawTiles(board, std::span(places_.data(), static_cast<size_t>(count)), frameCounter);
}

std::optional<int> TLcfMapView::BandOf(int screenY) const {
  const int band = FloorDiv(int64_t{screenY} + offset_y_ - 1, kTile);
  if (band < kFirstBand || band > kLastBand) return std::nullopt;
  return band;
}

}  // namespace zorv
