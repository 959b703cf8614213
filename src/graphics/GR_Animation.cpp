/*
 * Turns an animation record into drawable frames. SetAnimation keeps the record, works its timings
 * out into per-index flash and shake tables, then loads the picture and makes the flipped copy.
 * Drawing reads the cells from the record each time and pushes their tone and flash, with the
 * screen flash of the tables, into the chosen sheet before each zoomed draw. The sheet's colour
 * controls carry over from cell to cell, so a colour table is looked up or built only when one of
 * them changes. Sounds are taken straight from the record's timings, not from the tables.
 */
#include "graphics/GR_Animation.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "assets/AssetLookup.h"
#include "audio/Harmony.h"
#include "data/LD_Animation.h"
#include "graphics/GR_PictureFile.h"

namespace zorv {
namespace {

// Each timing reaches this many frame indexes, its flash fading over them.
constexpr int kTimingSpan = 6;
// `LastTimingFrame` never reports beyond this frame.
constexpr int kLastTimingLimit = 20;

// Positions are summed in 64 bits and pinned here; a plain cast of a sum beyond the int range
// would wrap it to the other side of the board.
int ClampToInt(int64_t value) { return static_cast<int>(std::clamp<int64_t>(value, INT32_MIN, INT32_MAX)); }

// Sets the control to the values, without rebuilding the colour table;
// true when anything changed.
bool SetControl(TAuroraColorControl& control, int red, int green, int blue, int saturation,
                const TAnimationFlash& flash) {
  // All eight values must match before the change is skipped. DrawCells relies on the result:
  // false for both controls means the sheet's present colour table still fits.
  if (control.Red() == red && control.Green() == green && control.Blue() == blue &&
      control.Saturation() == saturation && control.FlashRed() == flash.Red && control.FlashGreen() == flash.Green &&
      control.FlashBlue() == flash.Blue && control.FlashLevel() == flash.Level) {
    return false;
  }
  control.SetAll(red, green, blue, saturation, flash.Red, flash.Green, flash.Blue, flash.Level, false);
  return true;
}

}  // namespace

// Works out one index from scratch by walking the whole timing list, so the result does not depend
// on indexes asked before. Overlapping timings are not blended: target and screen flash are
// overwritten separately, each by the last timing of its scope that covers the index.
TAnimationTiming AnimationTimingAt(const TLcfAnimationItem& animation, int frameIndex) {
  TAnimationTiming timing;
  // The same upper bound as the size BuildTables gives its tables, so every entry there gets a
  // real answer.
  if (frameIndex < 0 || frameIndex >= animation.FrameCount() + TLcfAnimationGraphic::kTableSlack) return timing;
  for (int i = 0; i < animation.Timings.Count(); ++i) {
    const TLcfAnimationTimingItem& entry = *animation.Timings.Items(i);
    // k counts from 0 at the timing's own frame. A timing of frame 3 gives k = 0 at index 2 and k
    // = 5 at index 7, its last. The 64-bit sum keeps extreme frame numbers from overflowing.
    const int64_t k = int64_t{frameIndex} - entry.Frame + 1;
    if (k < 0 || k >= kTimingSpan) continue;
    // With strength 31 the six levels are 31, 31, 25, 20, 15 and 10: the first works out as 31 x 7
    // / 6 = 36 and is cut to 31. The divisions drop the remainder.
    const int level = ClampToInt(std::min<int64_t>(31, int64_t{entry.FlashPower} * (7 - k) / 6));
    if (entry.FlashScope == kAnimationScopeTarget) {
      timing.TargetRed = entry.FlashRed;
      timing.TargetGreen = entry.FlashGreen;
      timing.TargetBlue = entry.FlashBlue;
      timing.TargetLevel = level;
    } else if (entry.FlashScope == kAnimationScopeScreen) {
      timing.ScreenRed = entry.FlashRed;
      timing.ScreenGreen = entry.FlashGreen;
      timing.ScreenBlue = entry.FlashBlue;
      timing.ScreenLevel = level;
    }
    // Written whatever the flash scope is, so a later timing without a shake also clears the shake
    // of an earlier one that covers the same index.
    timing.Shake = entry.ShakeScope;
  }
  return timing;
}

TLcfAnimationGraphic::TLcfAnimationGraphic() : TLcfAnimationGraphic(GameAssets()) {}

TLcfAnimationGraphic::TLcfAnimationGraphic(const TAssetLookup& assets) : assets_(&assets) {
  for (TAuroraSheet* sheet : {&normal_, &mirrored_sheet_}) {
    sheet->AutoSize = true;
    sheet->Transparent = true;
  }
  // Gives the tables their ten zero entries, so TableSize is 10 rather than 0 before a record is
  // set.
  BuildTables(nullptr, true);
}

// The record and the mirroring are stored before anything can fail. When LoadPicture throws, the
// graphic therefore already belongs to the new record, with its tables built.
void TLcfAnimationGraphic::SetAnimation(const TLcfAnimationItem* record, bool mirrored, bool noTimings) {
  record_ = record;
  mirrored_ = mirrored;
  // The tables come first: they stay right for the record even when its
  // picture fails to load.
  BuildTables(record, noTimings);
  LoadPicture(record);
}

// Forgetting the picture name makes the next SetAnimation load its picture afresh, even when it is
// the one just dropped. The flash and shake tables are left as they were until that call rebuilds
// them.
void TLcfAnimationGraphic::ResetAnimation() {
  record_ = nullptr;
  picture_name_.clear();
  picture_large_ = false;
  mirrored_ = false;
  normal_.Clear();
  mirrored_sheet_.Clear();
}

// A missing record counts as an empty name with small cells, which is also the state at the start
// and after a reset, so setting nullptr then returns at the first test.
void TLcfAnimationGraphic::LoadPicture(const TLcfAnimationItem* record) {
  const std::string name = record != nullptr ? record->PictureName : std::string();
  const bool large = record != nullptr && record->LargeCells;
  // The folder is part of what was loaded: the same name with the other
  // cell size is another file.
  if (name == picture_name_ && large == picture_large_) return;
  // Noted before the load: if the load throws, the next call with the same name and cell size
  // returns early instead of raising the error again.
  picture_name_ = name;
  picture_large_ = large;
  normal_.Clear();
  mirrored_sheet_.Clear();
  if (record == nullptr || name.empty()) return;
  // The mirror is made from the loaded pixels, so it has to come second; when the load throws, the
  // mirrored sheet stays cleared.
  normal_.LoadFromFile(FindPictureFile(*assets_, name, {large ? "Battle2" : "Battle"}), true);
  BuildMirror(large ? kLargeCellSize : kCellSize);
}

// Every cell flipped left to right in its own place, in every row of cells;
// columns beyond the fifth cell are never drawn and are copied as they are.
void TLcfAnimationGraphic::BuildMirror(int cellSize) {
  // Works on pixel rows, so the number of cell rows does not matter. With 96-pixel cells, column
  // 202 lies 10 pixels into the third cell (192 to 287) and ends up at column 277.
  const int width = normal_.Width(), height = normal_.Height();
  mirrored_sheet_.SetSize(width, height);
  mirrored_sheet_.Palette = normal_.Palette;
  for (int y = 0; y < height; ++y) {
    const uint8_t* source = normal_.Row(y);
    uint8_t* target = mirrored_sheet_.Row(y);
    std::copy(source, source + width, target);
    for (int i = 0; i < kCellsPerRow; ++i) {
      const int left = i * cellSize;
      // A narrow picture ends the loop early, and a cell cut off by the edge is flipped within
      // what is left of it: at width 400 the fifth cell is columns 384 to 399.
      if (left >= width) break;
      const int right = std::min(left + cellSize, width);
      std::reverse(target + left, target + right);
    }
  }
  // The palette was assigned directly, so the table has to be built here. DrawCells asks for
  // another only when a colour control changes, and a first cell that changes none would otherwise
  // be drawn with a table of the old palette.
  mirrored_sheet_.UpdateColorTable();
}

// The three tables have one size, which TableSize reads from `shake_`. The slack lets fades run
// out after the last frame: with 12 frames there are 22 entries, and a timing of frame 12 covers
// indexes 11 to 16.
void TLcfAnimationGraphic::BuildTables(const TLcfAnimationItem* record, bool noTimings) {
  const int size = (record != nullptr ? record->FrameCount() : 0) + kTableSlack;
  target_flash_.assign(static_cast<size_t>(size), TAnimationFlash{});
  screen_flash_.assign(static_cast<size_t>(size), TAnimationFlash{});
  shake_.assign(static_cast<size_t>(size), 0);
  // The zeros assigned above are the result in these cases.
  if (record == nullptr || noTimings || record->Timings.Count() == 0) return;
  for (int j = 0; j < size; ++j) {
    const TAnimationTiming timing = AnimationTimingAt(*record, j);
    const auto index = static_cast<size_t>(j);
    target_flash_[index] = {timing.TargetRed, timing.TargetGreen, timing.TargetBlue, timing.TargetLevel};
    screen_flash_[index] = {timing.ScreenRed, timing.ScreenGreen, timing.ScreenBlue, timing.ScreenLevel};
    shake_[index] = static_cast<uint16_t>(timing.Shake);
  }
}

TAnimationFlash TLcfAnimationGraphic::TargetFlash(int frame) const {
  return frame >= 0 && frame < TableSize() ? target_flash_[static_cast<size_t>(frame)] : TAnimationFlash{};
}

TAnimationFlash TLcfAnimationGraphic::ScreenFlash(int frame) const {
  return frame >= 0 && frame < TableSize() ? screen_flash_[static_cast<size_t>(frame)] : TAnimationFlash{};
}

int TLcfAnimationGraphic::ShakeKind(int frame) const {
  return frame >= 0 && frame < TableSize() ? shake_[static_cast<size_t>(frame)] : 0;
}

// Takes the last timing in list order, not the highest frame: frames 5, 18, 9 give 9, and a last
// frame of 35 gives 20.
int TLcfAnimationGraphic::LastTimingFrame() const {
  if (record_ == nullptr || record_->Timings.Count() == 0) return 0;
  return std::min(kLastTimingLimit, record_->Timings.Items(record_->Timings.Count() - 1)->Frame);
}

// Reads the record itself, so the sounds play even when the tables were left zero with
// `noTimings`.
void TLcfAnimationGraphic::PlayFrameSounds(int frame) const {
  if (record_ == nullptr) return;
  for (int i = 0; i < record_->Timings.Count(); ++i) {
    const TLcfAnimationTimingItem& timing = *record_->Timings.Items(i);
    // Index 0 plays the timings of frame 1. The comparison is made in 64 bits because frame + 1
    // would overflow at the largest int.
    if (int64_t{timing.Frame} != int64_t{frame} + 1 || timing.Sound.Name == kAudioOff) continue;
    if (PlaySound) {
      PlaySound(timing.Sound);
    } else {
      HarmonyPlaySound(assets_->FindAsset(timing.Sound.Name, "Sound"), timing.Sound.Volume, timing.Sound.Tempo,
                       timing.Sound.Balance);
    }
  }
}

void TLcfAnimationGraphic::DrawFrame(TAuroraBoard& board, int x, int y, int frame, bool large) {
  // No flash of its own: one left by a flashed draw does not linger.
  DrawCells(board, x, y, frame, large, TAnimationFlash{});
}

void TLcfAnimationGraphic::DrawFrameFlashed(TAuroraBoard& board, int x, int y, int frame, int red, int green, int blue,
                                            double level, bool large) {
  // In the default rounding mode a level halfway between two integers goes to the even one, so 2.5
  // becomes 2.
  DrawCells(board, x, y, frame, large, {red, green, blue, static_cast<int>(std::lrint(level))});
}

// Cells are drawn in list order, so later ones lie over earlier ones. For each cell the source
// square, position, colours and opacity are settled before the draw, because all cells share one
// sheet and each would otherwise show the settings of the cell before it.
void TLcfAnimationGraphic::DrawCells(TAuroraBoard& board, int x, int y, int frame, bool large,
                                     const TAnimationFlash& ownFlash) {
  if (record_ == nullptr) return;
  const TLcfAnimationPatternItem* pattern = record_->Frame(frame);
  if (pattern == nullptr) return;
  TAuroraSheet& sheet = mirrored_ ? mirrored_sheet_ : normal_;
  const int size = large ? kLargeCellSize : kCellSize;
  const bool inTable = frame >= 0 && frame < TableSize();
  const TAnimationFlash screenFlash = ScreenFlash(frame);
  for (int i = 0; i < pattern->Cells.Count(); ++i) {
    const TLcfAnimationCellItem& cell = *pattern->Cells.Items(i);
    if (!cell.Visible || cell.Pattern < 0) continue;
    // Cells are numbered along rows of five: pattern 7 at size 96 is column 2, row 1, so its
    // corner is (192, 96). In 64 bits a huge pattern number cannot overflow before the height test
    // drops it.
    const int64_t left = int64_t{cell.Pattern % kCellsPerRow} * size;
    const int64_t top = int64_t{cell.Pattern / kCellsPerRow} * size;
    if (top >= sheet.Height()) continue;  // beyond the picture: nothing to draw
    // A mirrored frame also reflects each cell's offset about x: a cell at +30 moves to -30. The
    // offset is widened before it is negated, as the lowest int has no positive counterpart.
    const int cx = ClampToInt(int64_t{x} + (mirrored_ ? -int64_t{cell.X} : int64_t{cell.X}));
    const int cy = ClampToInt(int64_t{y} + cell.Y);
    const TRect source{static_cast<int>(left), static_cast<int>(top), static_cast<int>(left) + size,
                       static_cast<int>(top) + size};
    // Outside the tables the screen colour is reset, tone included.
    bool changed = false;
    if (inTable) {
      // The sheet's own screen tone is read and passed back, so a tone set on the sheet by a
      // caller survives and only the flash is replaced.
      changed |= SetControl(sheet.ScreenColor, sheet.ScreenColor.Red(), sheet.ScreenColor.Green(),
                            sheet.ScreenColor.Blue(), sheet.ScreenColor.Saturation(), screenFlash);
    } else {
      changed |= SetControl(sheet.ScreenColor, 100, 100, 100, 100, TAnimationFlash{});
    }
    changed |= SetControl(sheet.OwnColor, cell.ToneRed, cell.ToneGreen, cell.ToneBlue, cell.Saturation, ownFlash);
    // Done once after both controls are set, so a cell that changes both costs one table.
    if (changed) ApplyColorTable(sheet);
    // Transparency is a percentage: 0 gives 255, 50 gives 127, 100 gives 0. The clamp catches
    // values outside 0 to 100.
    sheet.Opacity = static_cast<int>(std::clamp<int64_t>((100 - int64_t{cell.Transparency}) * 255 / 100, 0, 255));
    // The pivot is the middle of the cell, so zooming keeps it centred on (cx, cy). Zoom is a
    // percentage too: 150 becomes 1.5.
    board.DrawZoom(cx, cy, sheet, source, size / 2, size / 2, cell.Zoom / 100.0);
  }
}

void TLcfAnimationGraphic::ApplyColorTable(TAuroraSheet& sheet) {
  // The order of the eight values is free, but both controls and all kept keys must share it,
  // since keys are compared element by element.
  const auto controls = [](const TAuroraColorControl& c, int(&out)[8]) {
    const int values[8] = {c.Red(),      c.Green(),      c.Blue(),      c.Saturation(),
                           c.FlashRed(), c.FlashGreen(), c.FlashBlue(), c.FlashLevel()};
    std::copy(values, values + 8, out);
  };
  TToneKey key{};
  controls(sheet.OwnColor, key.Own);
  controls(sheet.ScreenColor, key.Screen);
  key.Brightness = sheet.Brightness();
  // Compared as bytes: a palette is 768 of them, with no padding.
  static_assert(sizeof(TAuroraPalette) == 3 * 256);
  // The palette is not part of the key, so a new one makes every kept table wrong and all are
  // dropped. The mirrored sheet has a copy of the normal sheet's palette, so switching between the
  // two keeps them.
  if (std::memcmp(&sheet.Palette, &tables_palette_, sizeof(TAuroraPalette)) != 0) {
    tables_.clear();
    next_table_ = 0;
    tables_palette_ = sheet.Palette;
  }
  for (const TToneTable& kept : tables_) {
    if (kept.Key == key) {
      sheet.ColorTable = kept.Table;
      return;
    }
  }
  sheet.UpdateColorTable();
  if (tables_.size() < kKeptTables) {
    tables_.push_back({key, sheet.ColorTable});
  } else {
    // Slots are reused in a ring: the 17th distinct key replaces slot 0, the 18th slot 1. A hit
    // does not move an entry, so the oldest built goes first, not the least used.
    tables_[next_table_] = {key, sheet.ColorTable};
    next_table_ = (next_table_ + 1) % kKeptTables;
  }
}

}  // namespace zorv
