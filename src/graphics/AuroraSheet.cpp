#include "graphics/AuroraSheet.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace zorv {
namespace {

// Clips one axis of a copy: first against the source, then the destination.
// Returns false when nothing is left.
bool ClipAxis(int& src, int& dest, int& length, int srcLimit, int destLimit) {
  if (src < 0) {
    length += src;
    dest -= src;
    src = 0;
  }
  if (src + length > srcLimit) length = srcLimit - src;
  if (dest < 0) {
    length += dest;
    src -= dest;
    dest = 0;
  }
  if (dest + length > destLimit) length = destLimit - dest;
  return length > 0;
}

int FadeChannel(int value, int brightness) {
  if (brightness < 100) return value * brightness / 100;
  if (brightness > 100) return value + (255 - value) * (brightness - 100) / 100;
  return value;
}

}  // namespace

const std::array<double, 256>& SineTable() {
  static const std::array<double, 256> table = [] {
    std::array<double, 256> t{};
    for (int k = 0; k < 256; ++k) t[k] = std::sin(k * std::numbers::pi / 128.0);
    return t;
  }();
  return table;
}

void TAuroraBoard::SetSize(int width, int height) {
  width = std::max(width, 0);
  height = std::max(height, 0);
  if (width != width_ || height != height_) {
    width_ = width;
    height_ = height;
    pixels_.assign(static_cast<size_t>(width) * height, 0);
  }
  Clear();
}

void TAuroraBoard::Clear() { std::fill(pixels_.begin(), pixels_.end(), uint16_t{0}); }

void TAuroraBoard::FillRect(const TRect& rect, int red, int green, int blue) {
  const int left = std::max(rect.Left, 0), right = std::min(rect.Right, width_);
  const int top = std::max(rect.Top, 0), bottom = std::min(rect.Bottom, height_);
  if (left >= right || top >= bottom) return;
  const int r = FadeChannel(std::clamp(red, 0, 255), Brightness) >> 3;
  const int g = FadeChannel(std::clamp(green, 0, 255), Brightness) >> 2;
  const int b = FadeChannel(std::clamp(blue, 0, 255), Brightness) >> 3;
  const uint16_t color = Rgb565(r, g, b);
  for (int y = top; y < bottom; ++y) std::fill(Row(y) + left, Row(y) + right, color);
}

void TAuroraBoard::CopyBoard(int x, int y, const TRect& srcRect, const TAuroraBoard& source) {
  int sx = srcRect.Left, sy = srcRect.Top, width = srcRect.Width(), height = srcRect.Height();
  if (!ClipAxis(sx, x, width, source.width_, width_)) return;
  if (!ClipAxis(sy, y, height, source.height_, height_)) return;
  for (int row = 0; row < height; ++row) {
    const uint16_t* from = source.Row(sy + row) + sx;
    std::copy(from, from + width, Row(y + row) + x);
  }
}

void TAuroraBoard::StretchBoard(const TRect& destRect, const TAuroraBoard& source, const TRect& srcRect) {
  const int dest_w = destRect.Width(), dest_h = destRect.Height();
  const int src_w = srcRect.Width(), src_h = srcRect.Height();
  if (dest_w <= 0 || dest_h <= 0 || src_w <= 0 || src_h <= 0) return;
  const int left = std::max(destRect.Left, 0), right = std::min(destRect.Right, width_);
  const int top = std::max(destRect.Top, 0), bottom = std::min(destRect.Bottom, height_);
  for (int dy = top; dy < bottom; ++dy) {
    const int sy = srcRect.Top + (dy - destRect.Top) * src_h / dest_h;
    if (sy < 0 || sy >= source.height_) continue;
    uint16_t* out = Row(dy);
    const uint16_t* in = source.Row(sy);
    for (int dx = left; dx < right; ++dx) {
      const int sx = srcRect.Left + (dx - destRect.Left) * src_w / dest_w;
      if (sx >= 0 && sx < source.width_) out[dx] = in[sx];
    }
  }
}

}  // namespace zorv
