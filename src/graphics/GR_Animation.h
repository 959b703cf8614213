// The drawable form of a battle animation: its picture (and a copy with
// every cell flipped left to right), per-frame tables of the flashes and
// shakes its timings ask for, the sounds of a frame, and the drawing of a
// frame's cells around a point with each cell's offset, zoom, tone and
// transparency. It keeps no clock: its users count game frames and pass the
// frame index (game frame div 2, so an animation runs at 30 frames a second).
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "graphics/AuroraSheet.h"

namespace zorv {

class TAssetLookup;
class TLcfAnimationItem;
class TLcfSound;

// A flash of a timing: colour 0-31 per channel, level 0-31 (0 no flash).
struct TAnimationFlash {
  int Red = 0, Green = 0, Blue = 0, Level = 0;
  friend bool operator==(const TAnimationFlash&, const TAnimationFlash&) = default;
};

// What an animation's timings ask for at one frame index.
struct TAnimationTiming {
  int TargetRed = 0, TargetGreen = 0, TargetBlue = 0, TargetLevel = 0;
  int ScreenRed = 0, ScreenGreen = 0, ScreenBlue = 0, ScreenLevel = 0;
  int Shake = 0;  // 0 none, 1 the target, 2 the screen
};

// Each timing of frame F (counted from 1) covers the frame indexes F - 1 to
// F + 4 with a flash that fades over them, level min(31, strength x (7 - k)
// div 6) at the k-th of them; its shake covers the same indexes. A later
// timing overwrites what an earlier one wrote. Indexes outside 0 to the
// frame count + 9 have nothing.
[[nodiscard]] TAnimationTiming AnimationTimingAt(const TLcfAnimationItem& animation, int frameIndex);

class TLcfAnimationGraphic {
 public:
  static constexpr int kCellsPerRow = 5;
  static constexpr int kCellSize = 96;        // from the "Battle" folder
  static constexpr int kLargeCellSize = 128;  // from the "Battle2" folder
  // The tables have this many entries beyond the frames.
  static constexpr int kTableSlack = 10;

  // Finds pictures and sounds through the game's asset lookup.
  TLcfAnimationGraphic();
  // Finds them through `assets`, which must outlive the graphic.
  explicit TLcfAnimationGraphic(const TAssetLookup& assets);
  TLcfAnimationGraphic(const TLcfAnimationGraphic&) = delete;
  TLcfAnimationGraphic& operator=(const TLcfAnimationGraphic&) = delete;

  // Shows `record` (nullptr: none), which must outlive its use here: frames
  // and cells are read from it at each draw. Its picture is loaded unless
  // the same picture is loaded already; a picture that cannot be found or
  // read raises its loading error, and is not tried again until another one
  // has been set. The tables are built from its timings, or left all zero
  // with `noTimings`.
  void SetAnimation(const TLcfAnimationItem* record, bool mirrored, bool noTimings);
  // No picture, not mirrored, both sheets cleared.
  void ResetAnimation();

  // Draws every visible cell of frame index `frame` (from 0) centred on
  // (x, y); `large` is the record's large-cell flag. A frame the record does
  // not have draws nothing.
  void DrawFrame(TAuroraBoard& board, int x, int y, int frame, bool large);
  // The same with a flash of its own on every cell (level 0-32, taken to the
  // nearest integer).
  void DrawFrameFlashed(TAuroraBoard& board, int x, int y, int frame, int red, int green, int blue, double level,
                        bool large);

  // Plays the sounds of the timings of frame number frame + 1, in list
  // order; "(OFF)" plays nothing.
  void PlayFrameSounds(int frame) const;

  // The table entries of a frame index; zero outside the tables.
  [[nodiscard]] TAnimationFlash TargetFlash(int frame) const;
  [[nodiscard]] TAnimationFlash ScreenFlash(int frame) const;
  [[nodiscard]] int ShakeKind(int frame) const;
  // The number of entries of each table: the frame count + 10.
  [[nodiscard]] int TableSize() const { return static_cast<int>(shake_.size()); }
  // 0 without timings; else min(20, frame number of the last timing in the
  // list).
  [[nodiscard]] int LastTimingFrame() const;

  [[nodiscard]] const TLcfAnimationItem* Record() const { return record_; }
  [[nodiscard]] const std::string& PictureName() const { return picture_name_; }
  [[nodiscard]] bool Mirrored() const { return mirrored_; }
  [[nodiscard]] TAuroraSheet& NormalSheet() { return normal_; }
  [[nodiscard]] TAuroraSheet& MirroredSheet() { return mirrored_sheet_; }

  // Plays a timing's sound (unset: the file of its name in the "Sound"
  // folder through the audio facade, with its volume, tempo and balance).
  std::function<void(const TLcfSound& sound)> PlaySound;

 private:
  void LoadPicture(const TLcfAnimationItem* record);
  void BuildMirror(int cellSize);
  void BuildTables(const TLcfAnimationItem* record, bool noTimings);
  void DrawCells(TAuroraBoard& board, int x, int y, int frame, bool large, const TAnimationFlash& ownFlash);
  // Gives the sheet the colour table of its palette, colour controls and
  // brightness: from `tables_` when built for these before, else built now
  // and kept.
  void ApplyColorTable(TAuroraSheet& sheet);

  // What a colour table is built from, apart from the palette.
  struct TToneKey {
    int Own[8], Screen[8], Brightness;
    friend bool operator==(const TToneKey&, const TToneKey&) = default;
  };
  struct TToneTable {
    TToneKey Key;
    std::array<uint16_t, 256> Table;
  };

  const TAssetLookup* assets_;
  const TLcfAnimationItem* record_ = nullptr;
  std::string picture_name_;
  bool picture_large_ = false;
  bool mirrored_ = false;
  TAuroraSheet normal_;
  TAuroraSheet mirrored_sheet_;
  std::vector<TAnimationFlash> target_flash_;
  std::vector<TAnimationFlash> screen_flash_;
  std::vector<uint16_t> shake_;
  // The cells of a frame mostly have tones of their own, and a frame is
  // drawn over every target: tables built for the palette `tables_palette_`
  // are kept, a few, the oldest replaced first.
  static constexpr size_t kKeptTables = 16;
  std::vector<TToneTable> tables_;
  size_t next_table_ = 0;
  TAuroraPalette tables_palette_{};
};

}  // namespace zorv
