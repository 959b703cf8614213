// Boards: the 16-bit 5/6/5 pictures that everything is drawn onto.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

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

// Packs 5/6/5-bit channels into a board pixel.
constexpr uint16_t Rgb565(int r5, int g6, int b5) {
  return static_cast<uint16_t>((r5 << 11) | (g6 << 5) | b5);
}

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

  int Brightness = 100;

 private:
  int width_ = 0, height_ = 0;
  std::vector<uint16_t> pixels_;
};

}  // namespace zorv
