// Sheets and boards: every graphic is an 8-bit sheet with a 256-entry
// palette and a ready-made table of 256 board colours; boards are the 16-bit
// 5/6/5 pictures that sheets are drawn onto. Colour effects (tone,
// saturation, flash, fade) live in the colour table, so drawing is a table
// lookup per pixel plus a blend when translucent.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "graphics/AuroraImage.h"

namespace zorv {

// A rectangle (left, top, right, bottom); right and bottom are exclusive.
struct TRect {
  int Left = 0, Top = 0, Right = 0, Bottom = 0;
  [[nodiscard]] int Width() const { return Right - Left; }
  [[nodiscard]] int Height() const { return Bottom - Top; }
  friend bool operator==(const TRect&, const TRect&) = default;
};

// sin(k * pi / 128) for k = 0..255: angles in 256ths of a full turn.
const std::array<double, 256>& SineTable();
// cos(k * pi / 128) for k = 0..255.
const std::array<double, 256>& CosineTable();

// Packs 5/6/5-bit channels into a board pixel.
constexpr uint16_t Rgb565(int r5, int g6, int b5) { return static_cast<uint16_t>((r5 << 11) | (g6 << 5) | b5); }

class TAuroraSheet;

// The tone and flash that feed a sheet's colour table. Tone values are
// percent (100 neutral, 0-200); the flash colour is on the 5-bit scale for
// all three channels (0-31) and the level runs from 0 (none) to 32 (flash
// colour only). Flash values outside these ranges are clamped. Every setter
// does nothing when all new values equal the stored ones; otherwise it
// stores them and, when `update` is true, rebuilds the owner's colour table.
class TAuroraColorControl {
 public:
  explicit TAuroraColorControl(TAuroraSheet& owner) : owner_(owner) {}
  TAuroraColorControl(const TAuroraColorControl&) = delete;
  TAuroraColorControl& operator=(const TAuroraColorControl&) = delete;

  void Reset(bool update) { SetAll(100, 100, 100, 100, 0, 0, 0, 0, update); }
  void SetTone(int red, int green, int blue, int saturation, bool update) {
    SetAll(red, green, blue, saturation, flash_red_, flash_green_, flash_blue_, flash_level_, update);
  }
  void SetFlash(int red, int green, int blue, int level, bool update) {
    SetAll(red_, green_, blue_, saturation_, red, green, blue, level, update);
  }
  void SetAll(int red, int green, int blue, int saturation, int flashRed, int flashGreen, int flashBlue, int flashLevel,
              bool update);

  [[nodiscard]] int Red() const { return red_; }
  [[nodiscard]] int Green() const { return green_; }
  [[nodiscard]] int Blue() const { return blue_; }
  [[nodiscard]] int Saturation() const { return saturation_; }
  [[nodiscard]] int FlashRed() const { return flash_red_; }
  [[nodiscard]] int FlashGreen() const { return flash_green_; }
  [[nodiscard]] int FlashBlue() const { return flash_blue_; }
  [[nodiscard]] int FlashLevel() const { return flash_level_; }

 private:
  TAuroraSheet& owner_;
  int red_ = 100, green_ = 100, blue_ = 100, saturation_ = 100;
  int flash_red_ = 0, flash_green_ = 0, flash_blue_ = 0, flash_level_ = 0;
};

// An 8-bit graphic: `Width` x `Height` palette indices, top row first, a
// 256-entry palette and the colour table derived from it. With `Transparent`
// set, index 0 is never drawn; `Opacity` 255 (or more) is opaque, 0 (or
// less) invisible. `Brightness` follows the board it is drawn on.
class TAuroraSheet {
 public:
  TAuroraSheet() = default;
  // Colour controls refer to their sheet, so sheets stay where they are made.
  TAuroraSheet(const TAuroraSheet&) = delete;
  TAuroraSheet& operator=(const TAuroraSheet&) = delete;

  [[nodiscard]] int Width() const { return width_; }
  [[nodiscard]] int Height() const { return height_; }
  [[nodiscard]] TRect BoundsRect() const { return {0, 0, width_, height_}; }

  // When the size differs, new pixels all 0 (negative sizes count as 0);
  // the palette is kept.
  void SetSize(int width, int height);
  // Pixels, palette and colour table all zero; the size stays.
  void Clear();
  // No pixels; the size becomes 0 x 0.
  void FreePixels();

  [[nodiscard]] uint8_t* Row(int y) { return pixels_.data() + static_cast<ptrdiff_t>(y) * width_; }
  [[nodiscard]] const uint8_t* Row(int y) const { return pixels_.data() + static_cast<ptrdiff_t>(y) * width_; }
  [[nodiscard]] uint8_t Pixel(int x, int y) const { return Row(y)[x]; }

  // Stores one palette entry; the caller runs UpdateColorTable.
  void SetPaletteEntry(int index, int red, int green, int blue);
  // Recomputes the 256 board colours from palette, colour controls and
  // brightness.
  void UpdateColorTable();
  // Rotates the hue of palette entries 1-255 by `degrees`, then rebuilds the
  // colour table (also when degrees is 0).
  void ShiftHue(int degrees);

  [[nodiscard]] int Brightness() const { return brightness_; }
  // Sets the fade level (clamped to 0-200); rebuilds the table when it changes.
  void SetBrightness(int brightness);

  // Copies an 8-bit bitmap from `originX`, `originY` into the sheet at (0, 0)
  // (resizing first when `AutoSize`) and takes its palette. Any other pixel
  // format fails with "Inavlid image format".
  void LoadFromBitmap(const TAuroraBitmap& bitmap, int originX = 0, int originY = 0);
  // `Clear`, then (for a non-empty path) LoadImageFile and LoadFromBitmap.
  // With raiseErrors false no error escapes: a failed load leaves the sheet
  // cleared at its old size.
  void LoadFromFile(const std::string& path, int originX, int originY, bool raiseErrors);
  void LoadFromFile(const std::string& path, bool raiseErrors) { LoadFromFile(path, 0, 0, raiseErrors); }
  // Like LoadFromFile for an image held in memory (the program's own
  // pictures, embedded as byte arrays): BMP, PNG or XYZ by its first bytes.
  void LoadFromMemory(std::span<const uint8_t> bytes, bool raiseErrors);

  // Reverses every row: a left-right flip of the whole sheet.
  void Mirror();
  // Pixels outside the sheet count as index 0 in these three tests.
  // True when the rectangles have equal sizes and hold the same indices.
  [[nodiscard]] bool RectsEqual(const TRect& a, const TRect& b) const;
  // True when every index in the rectangle is 0.
  [[nodiscard]] bool RectIsClear(const TRect& rect) const;
  // True when no index in the rectangle is 0.
  [[nodiscard]] bool RectIsSolid(const TRect& rect) const;
  // Sets the rectangle, clipped to the sheet, to `index`.
  void FillRect(const TRect& rect, uint8_t index);
  // Copies indices of srcRect of `source` to (x, y), clipped to both sheets;
  // index 0 is skipped when the source is `Transparent`. The palette is not
  // copied.
  void CopyRect(int x, int y, const TRect& srcRect, const TAuroraSheet& source);

  TAuroraPalette Palette{};
  std::array<uint16_t, 256> ColorTable{};
  bool Transparent = false;
  int Opacity = 255;
  bool AutoSize = false;
  TAuroraColorControl OwnColor{*this};
  TAuroraColorControl ScreenColor{*this};

 private:
  int width_ = 0, height_ = 0;
  int brightness_ = 100;
  std::vector<uint8_t> pixels_;
};

// A 16-bit picture: red in bits 15-11, green 10-5, blue 4-0. `Brightness`
// (0 black, 100 normal, 200 white) is the fade level of everything drawn on it.
class TAuroraBoard {
 public:
  TAuroraBoard() = default;
  TAuroraBoard(int width, int height) { SetSize(width, height); }

  [[nodiscard]] int Width() const { return width_; }
  [[nodiscard]] int Height() const { return height_; }
  [[nodiscard]] TRect BoundsRect() const { return {0, 0, width_, height_}; }

  // Resizes when the size differs; clears in every case.
  void SetSize(int width, int height);
  // Every pixel black.
  void Clear();
  // Fills the rectangle, clipped, with an 8-bit colour faded by `Brightness`.
  void FillRect(const TRect& rect, int red, int green, int blue);

  [[nodiscard]] uint16_t* Row(int y) { return pixels_.data() + static_cast<ptrdiff_t>(y) * width_; }
  [[nodiscard]] const uint16_t* Row(int y) const { return pixels_.data() + static_cast<ptrdiff_t>(y) * width_; }
  [[nodiscard]] uint16_t Pixel(int x, int y) const { return Row(y)[x]; }
  // Pixels per row.
  [[nodiscard]] int Pitch() const { return width_; }

  // Copies srcRect of another board to (x, y), clipped to both, no effects.
  void CopyBoard(int x, int y, const TRect& srcRect, const TAuroraBoard& source);
  // Copies srcRect of another board scaled to destRect, nearest pixel,
  // clipped to this board.
  void StretchBoard(const TRect& destRect, const TAuroraBoard& source, const TRect& srcRect);

  // Sheet drawing. Each operation first brings the sheet's brightness to the
  // board's (rebuilding its colour table if they differ), then puts every
  // source pixel through the sheet's transparency, colour table and opacity.
  // Everything is clipped; nothing fails.

  // srcRect of the sheet with its top-left corner at (x, y).
  void Draw(int x, int y, const TRect& srcRect, TAuroraSheet& sheet);
  // srcRect scaled to destRect, nearest pixel.
  void StretchDraw(const TRect& destRect, TAuroraSheet& sheet, const TRect& srcRect);
  // Centred on (cx, cy): halfWidth and halfHeight are the distances from the
  // centre to the left and top edges of the unzoomed graphic.
  void DrawZoom(int cx, int cy, TAuroraSheet& sheet, const TRect& srcRect, int halfWidth, int halfHeight, double zoom);
  // Rotated about (cx, cy) by `angle` 256ths of a turn, clockwise on screen.
  void DrawRotate(int cx, int cy, TAuroraSheet& sheet, const TRect& srcRect, int halfWidth, int halfHeight, int angle,
                  double zoom);
  // Every row shifted sideways along a sine wave of `amplitude` pixels;
  // `period` and `phase` in the units of the sine table.
  void DrawWave(int cx, int cy, TAuroraSheet& sheet, const TRect& srcRect, int halfWidth, int halfHeight, int amplitude,
                int period, int phase, double zoom);

  int Brightness = 100;

 private:
  int width_ = 0, height_ = 0;
  std::vector<uint16_t> pixels_;
};

}  // namespace zorv
