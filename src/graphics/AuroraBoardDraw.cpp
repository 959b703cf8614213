// Drawing sheets onto boards. The per-pixel work is the pixel rule: skip
// index 0 when the sheet is transparent, look the index up in the colour
// table, and blend when the sheet is translucent. The rule is a template
// parameter, so each inner loop is compiled for one case with no tests but
// the ones that case needs.
#include <algorithm>
#include <bit>
#include <climits>
#include <cstdint>
#include <cstring>
#include <vector>

#include "graphics/AuroraClip.h"
#include "graphics/AuroraSheet.h"

namespace zorv {
namespace {

using clip::ClipScaled;
using clip::RoundClamped;
using clip::TruncClamped;

// A blend works on all three channels at once: each 5/6/5 channel gets a
// 21-bit field of a 64-bit word (blue at bit 0, green at 21, red at 42), wide
// enough for channel x 257 without carries, so (c * a + d * n) >> 8 per
// channel is one multiply and an add on the spread words.
constexpr uint64_t Spread(uint32_t colour) {
  return (colour & 31) | uint64_t{(colour >> 5) & 63} << 21 | uint64_t{colour >> 11} << 42;
}
constexpr uint16_t Gather(uint64_t sum) {
  return static_cast<uint16_t>(((sum >> 50) & 31) << 11 | ((sum >> 29) & 63) << 5 | ((sum >> 8) & 31));
}

template <bool kKeyed, bool kBlend>
struct TPixelRule {
  const uint16_t* table;
  const uint64_t* weighted;  // blend only: Spread(table[p]) * a
  uint32_t n;                // blend only: the destination's weight, 257 - a

  void operator()(uint16_t& d, uint8_t p) const {
    if constexpr (kKeyed) {
      if (p == 0) return;
    }
    if constexpr (!kBlend) {
      d = table[p];
    } else {
      d = Gather(weighted[p] + Spread(d) * n);
    }
  }

  // A run of pixels from consecutive source bytes. Without a blend, four
  // pixels go at a time: one 32-bit load of indices, four lookups, one
  // 64-bit store; with transparency, a group of four index-0 pixels is
  // skipped whole and a group without any is stored whole.
  void Run(uint16_t* out, const uint8_t* in, int count) const {
    int i = 0;
    // The packing below puts the first pixel in the low bits.
    if constexpr (!kBlend && std::endian::native == std::endian::little) {
      for (; i + 4 <= count; i += 4) {
        uint32_t indices;
        std::memcpy(&indices, in + i, 4);
        if constexpr (kKeyed) {
          if (indices == 0) continue;
          const bool has_zero = ((indices - 0x01010101u) & ~indices & 0x80808080u) != 0;
          if (has_zero) {
            for (int k = 0; k < 4; ++k) (*this)(out[i + k], in[i + k]);
            continue;
          }
        }
        const uint64_t colours = uint64_t{table[indices & 255]} | uint64_t{table[(indices >> 8) & 255]} << 16 |
                                 uint64_t{table[(indices >> 16) & 255]} << 32 | uint64_t{table[indices >> 24]} << 48;
        std::memcpy(out + i, &colours, 8);
      }
    }
    for (; i < count; ++i) (*this)(out[i], in[i]);
  }

  // A run of pixels whose source columns come from a map.
  void Mapped(uint16_t* out, const uint8_t* in, const int* columns, int count) const {
    for (int i = 0; i < count; ++i) (*this)(out[i], in[columns[i]]);
  }
};

// Calls `body` with the pixel rule of the sheet; nothing for an invisible
// sheet (opacity 0 leaves every pixel as it is).
template <typename Body>
void WithPixelRule(const TAuroraSheet& sheet, Body&& body) {
  if (sheet.Opacity <= 0) return;
  const uint16_t* table = sheet.ColorTable.data();
  if (sheet.Opacity >= 255) {
    if (sheet.Transparent) {
      body(TPixelRule<true, false>{table, nullptr, 0});
    } else {
      body(TPixelRule<false, false>{table, nullptr, 0});
    }
    return;
  }
  const uint32_t a = static_cast<uint32_t>(sheet.Opacity) + 1, n = 257 - a;
  uint64_t weighted[256];
  for (int p = 0; p < 256; ++p) weighted[p] = Spread(table[p]) * a;
  if (sheet.Transparent) {
    body(TPixelRule<true, true>{table, weighted, n});
  } else {
    body(TPixelRule<false, true>{table, weighted, n});
  }
}

// A column or row map with room for a board row on the stack.
class TIndexMap {
 public:
  explicit TIndexMap(int64_t size) {
    if (size > static_cast<int64_t>(sizeof(small_) / sizeof(small_[0]))) {
      large_.resize(static_cast<size_t>(size));
      data_ = large_.data();
    }
  }
  int& operator[](int64_t i) { return data_[i]; }
  int* data() { return data_; }

 private:
  int small_[1024];
  std::vector<int> large_;
  int* data_ = small_;
};

// Before any drawing the sheet takes the board's fade level.
void SyncBrightness(const TAuroraBoard& board, TAuroraSheet& sheet) {
  const int brightness = std::clamp(board.Brightness, 0, 200);
  if (sheet.Brightness() != brightness) sheet.SetBrightness(brightness);
}

}  // namespace

void TAuroraBoard::Draw(int x, int y, const TRect& srcRect, TAuroraSheet& sheet) {
  SyncBrightness(*this, sheet);
  int sx = srcRect.Left, sy = srcRect.Top, width = 0, height = 0;
  if (!clip::ClipAxis(sx, x, int64_t{srcRect.Right} - srcRect.Left, sheet.Width(), width_, width)) return;
  if (!clip::ClipAxis(sy, y, int64_t{srcRect.Bottom} - srcRect.Top, sheet.Height(), height_, height)) return;
  WithPixelRule(sheet, [&](const auto& rule) {
    for (int row = 0; row < height; ++row) rule.Run(Row(y + row) + x, sheet.Row(sy + row) + sx, width);
  });
}

void TAuroraBoard::StretchDraw(const TRect& destRect, TAuroraSheet& sheet, const TRect& srcRect) {
  const int64_t src_w = int64_t{srcRect.Right} - srcRect.Left, src_h = int64_t{srcRect.Bottom} - srcRect.Top;
  const int64_t dest_w = int64_t{destRect.Right} - destRect.Left;
  const int64_t dest_h = int64_t{destRect.Bottom} - destRect.Top;
  if (src_w == dest_w && src_h == dest_h) {
    Draw(destRect.Left, destRect.Top, srcRect, sheet);
    return;
  }
  SyncBrightness(*this, sheet);
  // An empty rectangle on either side draws nothing (the clip below could
  // otherwise give it a length of 1 and the mapping would divide by 0).
  if (src_w <= 0 || src_h <= 0 || dest_w <= 0 || dest_h <= 0) return;
  int64_t sx = srcRect.Left, sy = srcRect.Top, sw = src_w, sh = src_h;
  int64_t dx = destRect.Left, dy = destRect.Top, dw = dest_w, dh = dest_h;
  if (!ClipScaled(sx, dx, sw, dw, sheet.Width()) || !ClipScaled(sy, dy, sh, dh, sheet.Height()) ||
      !ClipScaled(dx, sx, dw, sw, width_) || !ClipScaled(dy, sy, dh, sh, height_)) {
    return;
  }
  if (sw <= 0 || sh <= 0 || dw <= 0 || dh <= 0) return;

  // Each board pixel takes its source pixel by the unclipped sizes. Rounding
  // in the clip can leave an edge column or row mapped just outside the
  // sheet; those are left out.
  TIndexMap columns(dw);
  int64_t first = 0, last = dw;
  for (int64_t i = 0; i < dw; ++i) {
    const int64_t column = srcRect.Left + clip::MulDiv(dx + i - destRect.Left, src_w, dest_w);
    if (column < 0) first = i + 1;
    if (column >= sheet.Width()) last = std::min(last, i);
    columns[i] = static_cast<int>(column);
  }
  if (first >= last) return;
  const int count = static_cast<int>(last - first);
  const int board_x = static_cast<int>(dx + first);
  WithPixelRule(sheet, [&](const auto& rule) {
    for (int64_t row = dy; row < dy + dh; ++row) {
      const int64_t source_row = srcRect.Top + clip::MulDiv(row - destRect.Top, src_h, dest_h);
      if (source_row < 0 || source_row >= sheet.Height()) continue;
      rule.Mapped(Row(static_cast<int>(row)) + board_x, sheet.Row(static_cast<int>(source_row)), columns.data() + first,
                  count);
    }
  });
}

void TAuroraBoard::DrawZoom(int cx, int cy, TAuroraSheet& sheet, const TRect& srcRect, int halfWidth, int halfHeight,
                            double zoom) {
  if (zoom == 1.0) {
    const auto corner = [](int centre, int half) {
      return static_cast<int>(std::clamp<int64_t>(int64_t{centre} - half, INT_MIN, INT_MAX));
    };
    Draw(corner(cx, halfWidth), corner(cy, halfHeight), srcRect, sheet);
    return;
  }
  const auto edge = [](int centre, int half, double zoom, int sign) {
    return static_cast<int>(
        std::clamp<int64_t>(RoundClamped(centre + sign * (half * zoom)), -(int64_t{1} << 30), int64_t{1} << 30));
  };
  const TRect dest{edge(cx, halfWidth, zoom, -1), edge(cy, halfHeight, zoom, -1), edge(cx, halfWidth, zoom, 1),
                   edge(cy, halfHeight, zoom, 1)};
  StretchDraw(dest, sheet, srcRect);
}

void TAuroraBoard::DrawRotate(int cx, int cy, TAuroraSheet& sheet, const TRect& srcRect, int halfWidth, int halfHeight,
                              int angle, double zoom) {
  SyncBrightness(*this, sheet);
  if (!(zoom > 0)) return;
  const double s = SineTable()[angle & 255];
  const double c = CosineTable()[angle & 255];
  const double w = static_cast<double>(int64_t{srcRect.Right} - srcRect.Left);
  const double h = static_cast<double>(int64_t{srcRect.Bottom} - srcRect.Top);
  const double hw = halfWidth, hh = halfHeight;

  const int64_t tl_x = TruncClamped(cx - zoom * (hw * c - hh * s));
  const int64_t tl_y = TruncClamped(cy - zoom * (hw * s + hh * c));
  const int64_t tr_x = TruncClamped(zoom * w * c + tl_x);
  const int64_t tr_y = TruncClamped(zoom * w * s + tl_y);
  const int64_t bl_x = TruncClamped(tl_x - zoom * h * s);
  const int64_t bl_y = TruncClamped(zoom * h * c + tl_y);
  const int64_t br_x = TruncClamped(zoom * w * c + bl_x);
  const int64_t br_y = TruncClamped(zoom * w * s + bl_y);
  const int64_t x0 = std::max<int64_t>(std::min({tl_x, tr_x, bl_x, br_x}), 0);
  const int64_t x1 = std::min<int64_t>(std::max({tl_x, tr_x, bl_x, br_x}), width_);
  const int64_t y0 = std::max<int64_t>(std::min({tl_y, tr_y, bl_y, br_y}), 0);
  const int64_t y1 = std::min<int64_t>(std::max({tl_y, tr_y, bl_y, br_y}), height_);
  if (x0 >= x1 || y0 >= y1) return;

  // The source test runs against srcRect within the sheet, so no rectangle
  // reaches outside the sheet's pixels.
  const uint32_t left = static_cast<uint32_t>(std::max(srcRect.Left, 0));
  const uint32_t top = static_cast<uint32_t>(std::max(srcRect.Top, 0));
  const int64_t right = std::min(srcRect.Right, sheet.Width()), bottom = std::min(srcRect.Bottom, sheet.Height());
  if (right <= left || bottom <= top) return;
  const uint32_t span_u = static_cast<uint32_t>(right - left), span_v = static_cast<uint32_t>(bottom - top);

  // 16.16 fixed point that wraps like a 32-bit register.
  const auto fixed = [](double value) { return static_cast<uint32_t>(TruncClamped(value)); };
  const uint32_t du = fixed(c * 65536 / zoom), dv = fixed(-s * 65536 / zoom);
  const double from_x = static_cast<double>(x0 - cx);
  const int count = static_cast<int>(x1 - x0);
  WithPixelRule(sheet, [&](const auto& rule) {
    for (int64_t y = y0; y < y1; ++y) {
      const double from_y = static_cast<double>(y - cy);
      uint32_t u = fixed(((from_x * c + from_y * s) / zoom + hw + srcRect.Left) * 65536);
      uint32_t v = fixed(((-from_x * s + from_y * c) / zoom + hh + srcRect.Top) * 65536);
      uint16_t* out = Row(static_cast<int>(y)) + x0;
      for (int i = 0; i < count; ++i) {
        const uint32_t su = u >> 16, sv = v >> 16;
        if (su - left < span_u && sv - top < span_v) rule(out[i], sheet.Row(static_cast<int>(sv))[su]);
        u += du;
        v += dv;
      }
    }
  });
}

void TAuroraBoard::DrawWave(int cx, int cy, TAuroraSheet& sheet, const TRect& srcRect, int halfWidth, int halfHeight,
                            int amplitude, int period, int phase, double zoom) {
  SyncBrightness(*this, sheet);
  if (period <= 0) return;
  const int64_t src_w = int64_t{srcRect.Right} - srcRect.Left, src_h = int64_t{srcRect.Bottom} - srcRect.Top;
  const int64_t left = cx - TruncClamped(halfWidth * zoom), right = cx + TruncClamped(halfWidth * zoom);
  const int64_t top = cy - TruncClamped(halfHeight * zoom), bottom = cy + TruncClamped(halfHeight * zoom);
  const int64_t width = TruncClamped(src_w * zoom);
  if (right <= left || bottom <= top || src_w <= 0) return;

  // Rows are clipped in proportion, first the source against the sheet,
  // then the destination against the board; columns are cut per row.
  int64_t src_top = srcRect.Top, src_rows = src_h, dest_top = top, dest_rows = TruncClamped(src_h * zoom);
  if (!ClipScaled(src_top, dest_top, src_rows, dest_rows, sheet.Height()) ||
      !ClipScaled(dest_top, src_top, dest_rows, src_rows, height_)) {
    return;
  }
  if (src_rows <= 0 || dest_rows <= 0) return;

  const auto& sine = SineTable();
  const int64_t box_w = right - left, box_h = bottom - top;
  const int64_t sheet_w = sheet.Width(), sheet_h = sheet.Height();
  WithPixelRule(sheet, [&](const auto& rule) {
    for (int64_t j = 0; j < dest_rows; ++j) {
      const int64_t offset =
          std::min(src_rows - 1, clip::MulDiv(j + dest_top - top, src_h, box_h) - (src_top - srcRect.Top));
      const int64_t source_row = src_top + offset;
      if (source_row < 0 || source_row >= sheet_h) continue;
      const int64_t step = j * 256 * src_rows / dest_rows / period + phase;
      const int64_t shift = TruncClamped(sine[static_cast<size_t>(((step % 256) + 256) % 256)] * amplitude * zoom);
      int64_t first = std::max<int64_t>(0, -left - shift);
      const int64_t last = std::min<int64_t>(width, width_ - left - shift);
      if (first >= last) continue;
      // Column i takes min(srcWidth - 1, i * srcWidth / boxWidth); stepped
      // with a remainder instead of a division per pixel.
      int64_t column = clip::MulDiv(first, src_w, box_w);
      int64_t remainder = static_cast<int64_t>(static_cast<__int128>(first) * src_w % box_w);
      const int64_t step_q = src_w / box_w, step_r = src_w % box_w;
      const uint8_t* in = sheet.Row(static_cast<int>(source_row));
      uint16_t* out = Row(static_cast<int>(dest_top + j));
      const int64_t board_x = left + shift;
      for (int64_t i = first; i < last; ++i) {
        const int64_t source_column = srcRect.Left + std::min(src_w - 1, column);
        if (source_column >= 0 && source_column < sheet_w) rule(out[board_x + i], in[source_column]);
        column += step_q;
        remainder += step_r;
        if (remainder >= box_w) {
          remainder -= box_w;
          ++column;
        }
      }
    }
  });
}

}  // namespace zorv
