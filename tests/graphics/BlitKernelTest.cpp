// The board's blits against plain versions written straight from their
// formulas, one pixel at a time with no shortcuts: over tables of sheet and
// board sizes, source rectangles inside and across the sheet's edges,
// angles, zooms, wave phases, colour tables and opacities (fixed seeds),
// every board pixel must come out the same.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <iterator>
#include <memory>
#include <random>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "graphics/AuroraSheet.h"

namespace zorv {
namespace {

// --- Reference blits ---------------------------------------------------------

void RefPixel(uint16_t& d, uint8_t p, const TAuroraSheet& sheet) {
  if (sheet.Opacity <= 0) return;
  if (sheet.Transparent && p == 0) return;
  const int c = sheet.ColorTable[p];
  if (sheet.Opacity >= 255) {
    d = static_cast<uint16_t>(c);
    return;
  }
  const int a = sheet.Opacity + 1, n = 257 - a;
  const int r = ((c >> 11) * a + (d >> 11) * n) >> 8;
  const int g = (((c >> 5) & 63) * a + ((d >> 5) & 63) * n) >> 8;
  const int b = ((c & 31) * a + (d & 31) * n) >> 8;
  d = static_cast<uint16_t>(r * 2048 + g * 32 + b);
}

// A source pixel by the rule, where it lies inside the sheet.
void RefPut(TAuroraBoard& board, int64_t x, int64_t y, const TAuroraSheet& sheet, int64_t sx, int64_t sy) {
  if (sx < 0 || sy < 0 || sx >= sheet.Width() || sy >= sheet.Height()) return;
  ASSERT_TRUE(x >= 0 && y >= 0 && x < board.Width() && y < board.Height()) << "drawn off the board";
  RefPixel(board.Row(static_cast<int>(y))[x], sheet.Pixel(static_cast<int>(sx), static_cast<int>(sy)), sheet);
}

// The unscaled clip of one axis: source against its size, then destination.
bool RefAxis(int64_t& s, int64_t& d, int64_t& n, int64_t srcLimit, int64_t destLimit) {
  if (s < 0) {
    n += s;
    d -= s;
    s = 0;
  }
  if (s + n > srcLimit) n = srcLimit - s;
  if (d < 0) {
    n += d;
    s -= d;
    d = 0;
  }
  if (d + n > destLimit) n = destLimit - d;
  return n > 0;
}

void RefDraw(TAuroraBoard& board, int64_t x, int64_t y, const TRect& src, const TAuroraSheet& sheet) {
  int64_t sx = src.Left, sy = src.Top, w = src.Width(), h = src.Height();
  if (!RefAxis(sx, x, w, sheet.Width(), board.Width()) || !RefAxis(sy, y, h, sheet.Height(), board.Height())) return;
  for (int64_t j = 0; j < h; ++j) {
    for (int64_t i = 0; i < w; ++i) RefPut(board, x + i, y + j, sheet, sx + i, sy + j);
  }
}

// The proportional clip of one axis: coordinate p, partner q, lengths l, m.
bool RefScaledAxis(int64_t& p, int64_t& q, int64_t& l, int64_t& m, int64_t limit) {
  if (p < 0) {
    const int64_t shorter = l + p;
    if (shorter > 0) {
      m = m * shorter / l;
      q = q - p * m / shorter;
      p = 0;
    }
    l = shorter;
  }
  if (l <= 0) return false;
  if (p + l > limit) {
    m = m * (limit - p) / l;
    l = limit - p;
    if (m == 0) m = 1;
  }
  return true;
}

void RefStretch(TAuroraBoard& board, const TRect& dest, const TAuroraSheet& sheet, const TRect& src) {
  if (dest.Width() == src.Width() && dest.Height() == src.Height()) {
    RefDraw(board, dest.Left, dest.Top, src, sheet);
    return;
  }
  if (src.Width() <= 0 || src.Height() <= 0 || dest.Width() <= 0 || dest.Height() <= 0) return;
  int64_t sx = src.Left, sy = src.Top, sw = src.Width(), sh = src.Height();
  int64_t dx = dest.Left, dy = dest.Top, dw = dest.Width(), dh = dest.Height();
  if (!RefScaledAxis(sx, dx, sw, dw, sheet.Width()) || !RefScaledAxis(sy, dy, sh, dh, sheet.Height()) ||
      !RefScaledAxis(dx, sx, dw, sw, board.Width()) || !RefScaledAxis(dy, sy, dh, sh, board.Height())) {
    return;
  }
  if (sw <= 0 || sh <= 0 || dw <= 0 || dh <= 0) return;
  for (int64_t y = dy; y < dy + dh; ++y) {
    for (int64_t x = dx; x < dx + dw; ++x) {
      RefPut(board, x, y, sheet, src.Left + (x - dest.Left) * src.Width() / dest.Width(),
             src.Top + (y - dest.Top) * src.Height() / dest.Height());
    }
  }
}

void RefZoom(TAuroraBoard& board, int cx, int cy, const TAuroraSheet& sheet, const TRect& src, int hw, int hh,
             double zoom) {
  if (zoom == 1.0) {
    RefDraw(board, int64_t{cx} - hw, int64_t{cy} - hh, src, sheet);
    return;
  }
  const auto round = [](double v) { return static_cast<int>(std::nearbyint(v)); };
  RefStretch(board, {round(cx - hw * zoom), round(cy - hh * zoom), round(cx + hw * zoom), round(cy + hh * zoom)}, sheet,
             src);
}

void RefRotate(TAuroraBoard& board, int cx, int cy, const TAuroraSheet& sheet, const TRect& src, int hw, int hh,
               int angle, double zoom) {
  if (!(zoom > 0)) return;
  const double s = SineTable()[static_cast<size_t>(angle & 255)], c = CosineTable()[static_cast<size_t>(angle & 255)];
  const double w = src.Width(), h = src.Height();
  const auto trunc = [](double v) { return static_cast<int64_t>(v); };
  const int64_t tlx = trunc(cx - zoom * (hw * c - hh * s)), tly = trunc(cy - zoom * (hw * s + hh * c));
  const int64_t trx = trunc(zoom * w * c + tlx), try_ = trunc(zoom * w * s + tly);
  const int64_t blx = trunc(tlx - zoom * h * s), bly = trunc(zoom * h * c + tly);
  const int64_t brx = trunc(zoom * w * c + blx), bry = trunc(zoom * w * s + bly);
  const int64_t x0 = std::max<int64_t>(std::min({tlx, trx, blx, brx}), 0);
  const int64_t x1 = std::min<int64_t>(std::max({tlx, trx, blx, brx}), board.Width());
  const int64_t y0 = std::max<int64_t>(std::min({tly, try_, bly, bry}), 0);
  const int64_t y1 = std::min<int64_t>(std::max({tly, try_, bly, bry}), board.Height());
  const uint32_t du = static_cast<uint32_t>(trunc(c * 65536 / zoom));
  const uint32_t dv = static_cast<uint32_t>(trunc(-s * 65536 / zoom));
  for (int64_t y = y0; y < y1; ++y) {
    auto u = static_cast<uint32_t>(trunc((((x0 - cx) * c + (y - cy) * s) / zoom + hw + src.Left) * 65536));
    auto v = static_cast<uint32_t>(trunc(((-(x0 - cx) * s + (y - cy) * c) / zoom + hh + src.Top) * 65536));
    for (int64_t x = x0; x < x1; ++x) {
      const int64_t su = u >> 16, sv = v >> 16;
      if (src.Left <= su && su < src.Right && src.Top <= sv && sv < src.Bottom) RefPut(board, x, y, sheet, su, sv);
      u += du;
      v += dv;
    }
  }
}

void RefWave(TAuroraBoard& board, int cx, int cy, const TAuroraSheet& sheet, const TRect& src, int hw, int hh,
             int amplitude, int period, int phase, double zoom) {
  if (period <= 0) return;
  const auto trunc = [](double v) { return static_cast<int64_t>(v); };
  const int64_t left = cx - trunc(hw * zoom), right = cx + trunc(hw * zoom);
  const int64_t top = cy - trunc(hh * zoom), bottom = cy + trunc(hh * zoom);
  const int64_t width = trunc(src.Width() * zoom), height = trunc(src.Height() * zoom);
  if (right <= left || bottom <= top || src.Width() <= 0) return;
  int64_t src_top = src.Top, src_rows = src.Height(), dest_top = top, dest_rows = height;
  if (!RefScaledAxis(src_top, dest_top, src_rows, dest_rows, sheet.Height()) ||
      !RefScaledAxis(dest_top, src_top, dest_rows, src_rows, board.Height())) {
    return;
  }
  if (src_rows <= 0 || dest_rows <= 0) return;
  std::vector<int64_t> columns;
  for (int64_t i = 0; i < width; ++i)
    columns.push_back(std::min<int64_t>(src.Width() - 1, i * src.Width() / (right - left)));
  for (int64_t j = 0; j < dest_rows; ++j) {
    const int64_t source_row =
        src_top + std::min(src_rows - 1, (j + dest_top - top) * src.Height() / (bottom - top) - (src_top - src.Top));
    const int64_t k = ((j * 256 * src_rows / dest_rows / period + phase) % 256 + 256) % 256;
    const int64_t shift = trunc(SineTable()[static_cast<size_t>(k)] * amplitude * zoom);
    const int64_t from = std::max<int64_t>(0, -left - shift);
    const int64_t to = std::min<int64_t>(width, board.Width() - left - shift);
    for (int64_t i = from; i < to; ++i) {
      RefPut(board, left + shift + i, dest_top + j, sheet, src.Left + columns[static_cast<size_t>(i)], source_row);
    }
  }
}

// --- Cases ---------------------------------------------------------------------

// A sheet of runs of random indices with runs of index 0 among them.
std::unique_ptr<TAuroraSheet> MakeSheet(int width, int height, uint32_t seed) {
  auto sheet = std::make_unique<TAuroraSheet>();
  sheet->SetSize(width, height);
  std::mt19937 random(seed);
  for (int y = 0; y < height; ++y) {
    int run = 0;
    bool clear = false;
    for (int x = 0; x < width; ++x) {
      if (run-- <= 0) {
        run = static_cast<int>(random() % 12);
        clear = random() % 3 == 0;
      }
      sheet->Row(y)[x] = clear ? 0 : static_cast<uint8_t>(random() % 256);
    }
  }
  return sheet;
}

struct TMode {
  bool transparent;
  int opacity;
};
constexpr TMode kModes[] = {{false, 255}, {true, 255}, {false, 128}, {true, 128}, {true, 1},
                            {false, 254}, {true, 0},   {false, 400}, {true, -3},  {false, 37}};

class BlitKernelTest : public ::testing::Test {
 protected:
  BlitKernelTest() : random_(20240601) {
    const int sizes[][2] = {{1, 1}, {2, 3}, {7, 5}, {16, 16}, {17, 13}, {48, 48}, {61, 37}, {96, 20}, {320, 240}};
    uint32_t seed = 1;
    for (const auto& size : sizes) sheets_.push_back(MakeSheet(size[0], size[1], seed++));
    // Sheets with clear parts, as the halves of a transparent picture and
    // sprites with margins have: the blits leave those parts out.
    const auto clear = [](TAuroraSheet& sheet, const TRect& keep) {
      for (int y = 0; y < sheet.Height(); ++y) {
        for (int x = 0; x < sheet.Width(); ++x) {
          if (x < keep.Left || x >= keep.Right || y < keep.Top || y >= keep.Bottom) sheet.Row(y)[x] = 0;
        }
      }
    };
    const struct {
      int width, height;
      TRect keep;
    } cleared[] = {{48, 48, {0, 0, 48, 24}}, {61, 37, {0, 18, 61, 37}},  {40, 30, {10, 5, 25, 12}},
                   {16, 16, {0, 0, 0, 0}},   {33, 21, {20, 13, 21, 14}}, {96, 20, {3, 0, 90, 20}}};
    for (const auto& c : cleared) {
      sheets_.push_back(MakeSheet(c.width, c.height, seed++));
      clear(*sheets_.back(), c.keep);
    }
  }

  int Int(int low, int high) { return std::uniform_int_distribution<int>(low, high)(random_); }

  // A sheet of the table with a fresh colour table and mode: random colours
  // written straight into the table, or a palette through tone, flash and
  // the board's brightness.
  TAuroraSheet& PickSheet(std::ostringstream& text, TAuroraBoard& board) {
    TAuroraSheet& sheet = *sheets_[static_cast<size_t>(Int(0, static_cast<int>(sheets_.size()) - 1))];
    const TMode mode = kModes[Int(0, std::size(kModes) - 1)];
    sheet.Transparent = mode.transparent;
    sheet.Opacity = mode.opacity;
    board.Brightness = 100;
    if (Int(0, 3) != 0) {
      if (sheet.Brightness() != 100) sheet.SetBrightness(100);
      for (auto& colour : sheet.ColorTable) colour = static_cast<uint16_t>(random_());
    } else {
      for (int i = 0; i < 256; ++i) sheet.SetPaletteEntry(i, Int(0, 255), Int(0, 255), Int(0, 255));
      sheet.OwnColor.SetTone(Int(0, 200), Int(0, 200), Int(0, 200), Int(0, 200), false);
      sheet.ScreenColor.SetFlash(Int(0, 31), Int(0, 31), Int(0, 31), Int(0, 32), false);
      sheet.UpdateColorTable();
      board.Brightness = Int(0, 2) * 75;
    }
    text << "sheet " << sheet.Width() << "x" << sheet.Height() << " transparent " << sheet.Transparent << " opacity "
         << sheet.Opacity << " brightness " << board.Brightness << "; ";
    return sheet;
  }

  // The whole sheet, a part of it, or a rectangle across its edges.
  TRect PickSource(const TAuroraSheet& sheet, std::ostringstream& text) {
    const int w = sheet.Width(), h = sheet.Height();
    TRect rect = sheet.BoundsRect();
    switch (Int(0, 3)) {
      case 0:
        break;
      case 1: {
        const int left = Int(0, w - 1), top = Int(0, h - 1);
        rect = {left, top, Int(left + 1, w), Int(top + 1, h)};
        break;
      }
      default:
        rect = {Int(-w / 2 - 2, w / 2), Int(-h / 2 - 2, h / 2), Int(w / 2 + 1, w + w / 2 + 2),
                Int(h / 2 + 1, h + h / 2 + 2)};
        break;
    }
    text << "source " << rect.Left << "," << rect.Top << "-" << rect.Right << "," << rect.Bottom << "; ";
    return rect;
  }

  double PickZoom() {
    constexpr double kZooms[] = {1.0, 0.25, 0.5, 0.6, 0.75, 0.9, 1.25, 1.5, 1.6, 2.0, 3.7};
    return Int(0, 2) == 0 ? kZooms[Int(0, std::size(kZooms) - 1)] : Int(10, 400) / 100.0;
  }

  // Runs `draw` on one board and `reference` on a copy, both over the same
  // random background, and compares every pixel. The real drawing goes
  // first: it brings the sheet's table to the board's brightness, which the
  // reference then uses as it is.
  template <typename Draw, typename Reference>
  void Compare(TAuroraBoard& board, const std::string& text, Draw draw, Reference reference) {
    for (int y = 0; y < board.Height(); ++y) {
      for (int x = 0; x < board.Width(); ++x) board.Row(y)[x] = static_cast<uint16_t>(random_());
    }
    TAuroraBoard expected(board.Width(), board.Height());
    expected.Brightness = board.Brightness;
    for (int y = 0; y < board.Height(); ++y) std::copy(board.Row(y), board.Row(y) + board.Width(), expected.Row(y));
    draw(board);
    reference(expected);
    int wrong = 0;
    std::ostringstream first;
    for (int y = 0; y < board.Height(); ++y) {
      for (int x = 0; x < board.Width(); ++x) {
        if (board.Pixel(x, y) == expected.Pixel(x, y)) continue;
        if (wrong++ == 0) {
          first << " first at " << x << "," << y << ": " << board.Pixel(x, y) << " not " << expected.Pixel(x, y);
        }
      }
    }
    EXPECT_EQ(wrong, 0) << text << first.str();
  }

  TAuroraBoard& PickBoard(std::ostringstream& text) {
    TAuroraBoard& board = Int(0, 5) == 0 ? small_board_ : board_;
    text << "board " << board.Width() << "x" << board.Height() << "; ";
    return board;
  }

  std::mt19937 random_;
  std::vector<std::unique_ptr<TAuroraSheet>> sheets_;
  TAuroraBoard board_{320, 240};
  TAuroraBoard small_board_{37, 23};
};

TEST_F(BlitKernelTest, DrawMatchesTheFormula) {
  for (int n = 0; n < 400 && !HasFailure(); ++n) {
    std::ostringstream text;
    TAuroraBoard& board = PickBoard(text);
    TAuroraSheet& sheet = PickSheet(text, board);
    const TRect source = PickSource(sheet, text);
    const int x = Int(-sheet.Width() - 4, board.Width() + 4), y = Int(-sheet.Height() - 4, board.Height() + 4);
    text << "at " << x << "," << y;
    Compare(
        board, text.str(), [&](TAuroraBoard& b) { b.Draw(x, y, source, sheet); },
        [&](TAuroraBoard& b) { RefDraw(b, x, y, source, sheet); });
  }
}

TEST_F(BlitKernelTest, StretchAndZoomMatchTheFormula) {
  for (int n = 0; n < 600 && !HasFailure(); ++n) {
    std::ostringstream text;
    TAuroraBoard& board = PickBoard(text);
    TAuroraSheet& sheet = PickSheet(text, board);
    const TRect source = PickSource(sheet, text);
    if (n % 2 == 0) {
      const int w = Int(1, 2 * board.Width()), h = Int(1, 2 * board.Height());
      const int x = Int(-w, board.Width()), y = Int(-h, board.Height());
      const TRect dest{x, y, x + w, y + h};
      text << "stretch to " << x << "," << y << " " << w << "x" << h;
      Compare(
          board, text.str(), [&](TAuroraBoard& b) { b.StretchDraw(dest, sheet, source); },
          [&](TAuroraBoard& b) { RefStretch(b, dest, sheet, source); });
    } else {
      const int cx = Int(-40, board.Width() + 40), cy = Int(-40, board.Height() + 40);
      const int hw = source.Width() / 2, hh = source.Height() / 2;
      const double zoom = PickZoom();
      text << "zoom " << zoom << " about " << cx << "," << cy;
      Compare(
          board, text.str(), [&](TAuroraBoard& b) { b.DrawZoom(cx, cy, sheet, source, hw, hh, zoom); },
          [&](TAuroraBoard& b) { RefZoom(b, cx, cy, sheet, source, hw, hh, zoom); });
    }
  }
}

TEST_F(BlitKernelTest, RoundSpritesMatchTheFormula) {
  // Discs and a diamond off the middle, as sprites and animation cells
  // are: their widest rows lie far below their first, so the columns with
  // ink are found row by row, and their rows hold long runs of ink and of
  // none, which the blits take sixteen or eight at a time.
  sheets_.clear();
  std::mt19937 inks(7);
  const auto round = [&](int width, int height, int cx, int cy, int radius, bool diamond) {
    auto sheet = std::make_unique<TAuroraSheet>();
    sheet->SetSize(width, height);
    for (int y = 0; y < height; ++y) {
      for (int x = 0; x < width; ++x) {
        const int dx = std::abs(x - cx), dy = std::abs(y - cy);
        const bool inside = diamond ? dx + dy <= radius : dx * dx + dy * dy <= radius * radius;
        sheet->Row(y)[x] = inside ? static_cast<uint8_t>(1 + inks() % 255) : uint8_t{0};
      }
    }
    sheets_.push_back(std::move(sheet));
  };
  round(96, 96, 48, 48, 46, false);
  round(48, 48, 23, 25, 21, false);
  round(53, 45, 29, 23, 19, true);
  round(70, 33, 40, 16, 15, false);
  for (int n = 0; n < 500 && !HasFailure(); ++n) {
    std::ostringstream text;
    TAuroraBoard& board = PickBoard(text);
    TAuroraSheet& sheet = PickSheet(text, board);
    const TRect source = Int(0, 1) == 0 ? sheet.BoundsRect() : PickSource(sheet, text);
    const int cx = Int(-40, board.Width() + 40), cy = Int(-40, board.Height() + 40);
    const int hw = source.Width() / 2, hh = source.Height() / 2;
    const double zoom = PickZoom();
    if (Int(0, 2) == 0) {
      const int angle = Int(-300, 600);
      text << "angle " << angle << " zoom " << zoom << " about " << cx << "," << cy;
      Compare(
          board, text.str(), [&](TAuroraBoard& b) { b.DrawRotate(cx, cy, sheet, source, hw, hh, angle, zoom); },
          [&](TAuroraBoard& b) { RefRotate(b, cx, cy, sheet, source, hw, hh, angle, zoom); });
    } else {
      text << "zoom " << zoom << " about " << cx << "," << cy;
      Compare(
          board, text.str(), [&](TAuroraBoard& b) { b.DrawZoom(cx, cy, sheet, source, hw, hh, zoom); },
          [&](TAuroraBoard& b) { RefZoom(b, cx, cy, sheet, source, hw, hh, zoom); });
    }
  }
}

TEST_F(BlitKernelTest, RotateMatchesTheFormula) {
  for (int n = 0; n < 700 && !HasFailure(); ++n) {
    std::ostringstream text;
    TAuroraBoard& board = PickBoard(text);
    TAuroraSheet& sheet = PickSheet(text, board);
    const TRect source = PickSource(sheet, text);
    const int cx = Int(-60, board.Width() + 60), cy = Int(-60, board.Height() + 60);
    int hw = source.Width() / 2, hh = source.Height() / 2;
    if (Int(0, 4) == 0) {
      hw = Int(-20, 100);
      hh = Int(-20, 100);
    }
    const int angle = Int(0, 3) == 0 ? Int(0, 4) * 64 + Int(-1, 1) : Int(-300, 600);
    const double zoom = PickZoom();
    text << "angle " << angle << " zoom " << zoom << " about " << cx << "," << cy << " half " << hw << "," << hh;
    Compare(
        board, text.str(), [&](TAuroraBoard& b) { b.DrawRotate(cx, cy, sheet, source, hw, hh, angle, zoom); },
        [&](TAuroraBoard& b) { RefRotate(b, cx, cy, sheet, source, hw, hh, angle, zoom); });
  }
}

TEST_F(BlitKernelTest, WaveMatchesTheFormula) {
  for (int n = 0; n < 700 && !HasFailure(); ++n) {
    std::ostringstream text;
    TAuroraBoard& board = PickBoard(text);
    TAuroraSheet& sheet = PickSheet(text, board);
    const TRect source = PickSource(sheet, text);
    const int cx = Int(-60, board.Width() + 60), cy = Int(-60, board.Height() + 60);
    const int hw = source.Width() / 2, hh = source.Height() / 2;
    constexpr int kPeriods[] = {1, 2, 7, 32, 100, 1000};
    const int amplitude = Int(0, 4) == 0 ? 0 : Int(-40, 40);
    const int period = kPeriods[Int(0, std::size(kPeriods) - 1)], phase = Int(-300, 300);
    const double zoom = PickZoom();
    text << "amplitude " << amplitude << " period " << period << " phase " << phase << " zoom " << zoom << " about "
         << cx << "," << cy;
    Compare(
        board, text.str(),
        [&](TAuroraBoard& b) { b.DrawWave(cx, cy, sheet, source, hw, hh, amplitude, period, phase, zoom); },
        [&](TAuroraBoard& b) { RefWave(b, cx, cy, sheet, source, hw, hh, amplitude, period, phase, zoom); });
  }
}

// Cases far from ordinary use: rotation so far out that the source steps
// wrap the 32-bit registers within a row, columns past the 16 bits of the
// fixed point, and waves that throw rows far off the board.
TEST_F(BlitKernelTest, ExtremeRotationsAndWavesMatchTheFormula) {
  TAuroraSheet& sheet = *sheets_[5];  // 48 x 48
  sheet.Transparent = true;
  sheet.Opacity = 200;
  for (auto& colour : sheet.ColorTable) colour = static_cast<uint16_t>(random_());
  for (const double zoom : {0.001, 0.003, 0.0004, 0.02, 40.0, 300.0}) {
    for (const int angle : {0, 5, 64, 100, 128, 200}) {
      for (const auto& [cx, cy] : {std::pair{160, 120}, std::pair{-500, 40}, std::pair{2000, -3000}}) {
        std::ostringstream text;
        text << "angle " << angle << " zoom " << zoom << " about " << cx << "," << cy;
        Compare(
            board_, text.str(),
            [&](TAuroraBoard& b) { b.DrawRotate(cx, cy, sheet, sheet.BoundsRect(), 24, 24, angle, zoom); },
            [&](TAuroraBoard& b) { RefRotate(b, cx, cy, sheet, sheet.BoundsRect(), 24, 24, angle, zoom); });
      }
    }
  }
  // A source rectangle far larger than the sheet, so that a tiny zoom still
  // covers the board and each row's steps wrap the registers.
  const TRect huge{-1000000, -1000000, 1000000, 1000000};
  for (const double zoom : {0.001, 0.004, 0.01, 0.05}) {
    for (const int angle : {0, 7, 64, 150}) {
      for (const int half : {0, 1000000, 37}) {
        std::ostringstream text;
        text << "huge source, angle " << angle << " zoom " << zoom << " half " << half;
        Compare(
            board_, text.str(), [&](TAuroraBoard& b) { b.DrawRotate(160, 120, sheet, huge, half, half, angle, zoom); },
            [&](TAuroraBoard& b) { RefRotate(b, 160, 120, sheet, huge, half, half, angle, zoom); });
      }
    }
  }
  // A sheet wider than the 16 bits of a fixed-point column.
  TAuroraSheet wide;
  wide.SetSize(70000, 3);
  for (int x = 0; x < 70000; ++x) wide.Row(x % 3)[x] = static_cast<uint8_t>(x * 13);
  for (auto& colour : wide.ColorTable) colour = static_cast<uint16_t>(random_());
  for (const TRect source : {TRect{65500, 0, 65560, 3}, TRect{65536, 0, 70000, 3}, TRect{0, 0, 70000, 3}}) {
    for (const int angle : {0, 3, 64, 190}) {
      std::ostringstream text;
      text << "wide source from " << source.Left << " angle " << angle;
      Compare(
          board_, text.str(), [&](TAuroraBoard& b) { b.DrawRotate(160, 120, wide, source, 30, 1, angle, 1.0); },
          [&](TAuroraBoard& b) { RefRotate(b, 160, 120, wide, source, 30, 1, angle, 1.0); });
    }
  }
  // Zoomed out so far that the column register wraps several times along a
  // row, every column of the 16 bits inside the wide sheet: the row through
  // the centre is drawn from each wrap.
  for (const double zoom : {0.002, 0.003, 0.004}) {
    for (const int angle : {0, 1, 255}) {
      const TRect source{0, 0, 70000, 1000};
      std::ostringstream text;
      text << "wide source, registers wrapping, zoom " << zoom << " angle " << angle;
      Compare(
          board_, text.str(), [&](TAuroraBoard& b) { b.DrawRotate(160, 120, wide, source, 35000, 1, angle, zoom); },
          [&](TAuroraBoard& b) { RefRotate(b, 160, 120, wide, source, 35000, 1, angle, zoom); });
    }
  }
  // Shifts spread over thousands of pixels, the rows near the sine's zeros
  // still on the board; zoomed so far that a row is many boards wide.
  for (const auto& [amplitude, period] :
       {std::pair{5000, 3}, std::pair{-100000, 32}, std::pair{3000, 64}, std::pair{3000000, 128}, std::pair{0, 32},
        std::pair{30, 1}, std::pair{-25, 2}}) {
    for (const double zoom : {0.5, 1.0, 2.0, 150.0}) {
      std::ostringstream text;
      text << "wave amplitude " << amplitude << " period " << period << " zoom " << zoom;
      Compare(
          board_, text.str(),
          [&](TAuroraBoard& b) { b.DrawWave(160, 120, sheet, sheet.BoundsRect(), 24, 24, amplitude, period, 1, zoom); },
          [&](TAuroraBoard& b) {
            RefWave(b, 160, 120, sheet, sheet.BoundsRect(), 24, 24, amplitude, period, 1, zoom);
          });
    }
  }
}

// The edges of the fast paths, each blit in each way of drawing: runs of
// every length from 1 to 40 (groups of eight, the few after the last eight,
// a blend reading ahead), sheets of one pixel, sheets just narrow or short
// enough for offsets worked out in vectors and just too wide or tall, zooms
// negative, zero, tiny and huge, and a board taller than the rows a draw
// keeps on the stack.
TEST_F(BlitKernelTest, FastPathEdgesMatchTheFormula) {
  constexpr TMode kEdgeModes[] = {{false, 255}, {true, 255}, {true, 128}, {false, 200}};
  struct TDraw {
    TAuroraSheet* sheet;
    TRect source;
    int cx, cy, half_width, half_height;
    double zoom;
    int angle;
    TAuroraBoard* board;
  };
  std::vector<std::unique_ptr<TAuroraSheet>> sheets;
  const auto sheet = [&](int width, int height) {
    sheets.push_back(MakeSheet(width, height, 700 + static_cast<uint32_t>(sheets.size())));
    for (auto& colour : sheets.back()->ColorTable) colour = static_cast<uint16_t>(random_());
    return sheets.back().get();
  };
  TAuroraSheet* const dot = sheet(1, 1);
  TAuroraSheet* const strip = sheet(40, 3);
  TAuroraBoard runs_board(64, 16), tall_board(30, 600);
  std::vector<TDraw> draws;
  for (int w = 1; w <= 40; ++w) draws.push_back({strip, {0, 0, w, 3}, 32, 8, w / 2, 1, 1.0, 0, &runs_board});
  for (const double zoom : {-1.5, -0.0, 0.0, 1e-6, 0.01, 0.5, 7.0, 1000.0}) {
    draws.push_back({strip, strip->BoundsRect(), 160, 120, 20, 1, zoom, 21, &board_});
  }
  for (const double zoom : {-2.0, 0.0, 1e-6, 3.0, 333.0, 1e6}) {
    draws.push_back({dot, dot->BoundsRect(), 160, 120, 0, 0, zoom, 5, &board_});
  }
  // Columns and rows just within 15 bits and just past them.
  for (const auto& [width, height] :
       {std::pair{32767, 2}, std::pair{32768, 2}, std::pair{2, 32767}, std::pair{2, 32768}}) {
    TAuroraSheet* const big = sheet(width, height);
    const TRect corner{width - 60, height - 60, width, height};
    for (const int angle : {0, 3, 64, 128, 200}) {
      draws.push_back({big, big->BoundsRect(), 160, 120, width / 2, height / 2, 0.004, angle, &board_});
      draws.push_back({big, big->BoundsRect(), 160, 120, width / 2, height / 2, 1.0, angle, &board_});
      draws.push_back({big, corner, 160, 120, corner.Width() / 2, corner.Height() / 2, 2.0, angle, &board_});
    }
  }
  TAuroraSheet* const column = sheet(5, 300);
  for (const int angle : {0, 1, 64, 100}) {
    draws.push_back({column, column->BoundsRect(), 15, 300, 2, 150, 2.0, angle, &tall_board});
  }

  for (const TDraw& draw : draws) {
    for (const TMode& mode : kEdgeModes) {
      draw.sheet->Transparent = mode.transparent;
      draw.sheet->Opacity = mode.opacity;
      TAuroraSheet& s = *draw.sheet;
      const TRect& src = draw.source;
      std::ostringstream about;
      about << "sheet " << s.Width() << "x" << s.Height() << " source " << src.Left << "," << src.Top << "-"
            << src.Right << "," << src.Bottom << " zoom " << draw.zoom << " angle " << draw.angle << " transparent "
            << mode.transparent << " opacity " << mode.opacity << ": ";
      const int cx = draw.cx, cy = draw.cy, hw = draw.half_width, hh = draw.half_height;
      const double zoom = draw.zoom;
      Compare(
          *draw.board, about.str() + "rotate",
          [&](TAuroraBoard& b) { b.DrawRotate(cx, cy, s, src, hw, hh, draw.angle, zoom); },
          [&](TAuroraBoard& b) { RefRotate(b, cx, cy, s, src, hw, hh, draw.angle, zoom); });
      Compare(
          *draw.board, about.str() + "wave",
          [&](TAuroraBoard& b) { b.DrawWave(cx, cy, s, src, hw, hh, 3, 32, draw.angle, zoom); },
          [&](TAuroraBoard& b) { RefWave(b, cx, cy, s, src, hw, hh, 3, 32, draw.angle, zoom); });
      Compare(
          *draw.board, about.str() + "zoom", [&](TAuroraBoard& b) { b.DrawZoom(cx, cy, s, src, hw, hh, zoom); },
          [&](TAuroraBoard& b) { RefZoom(b, cx, cy, s, src, hw, hh, zoom); });
      // Stretched to the width of the run the rotation drew, so that every
      // length of a run through a column map comes by too.
      const TRect dest{cx - hw, cy, cx - hw + std::max(1, src.Width()), cy + 2};
      Compare(
          *draw.board, about.str() + "stretch",
          [&](TAuroraBoard& b) {
            b.StretchDraw(dest, s, {0, 0, 3, 2});
          },
          [&](TAuroraBoard& b) {
            RefStretch(b, dest, s, {0, 0, 3, 2});
          });
      if (HasFailure()) return;
    }
  }
}

// The same sheet drawn again and again, its opacity and colour table
// changed between draws, the table written directly as some callers do:
// nothing kept from one draw may leak into the next.
TEST_F(BlitKernelTest, EachDrawUsesTheTableAndOpacityOfTheMoment) {
  TAuroraSheet& sheet = *sheets_[3];  // 16 x 16
  sheet.Transparent = true;
  for (auto& colour : sheet.ColorTable) colour = static_cast<uint16_t>(random_());
  for (int n = 0; n < 60 && !HasFailure(); ++n) {
    sheet.Opacity = n % 3 == 0 ? 128 : 40 + n;
    if (n % 4 == 0) sheet.ColorTable[static_cast<size_t>(Int(1, 255))] ^= 0x8421;
    std::ostringstream text;
    text << "draw " << n << " opacity " << sheet.Opacity;
    const int kind = n % 4, x = Int(-8, 330), y = Int(-8, 250);
    Compare(
        board_, text.str(),
        [&](TAuroraBoard& b) {
          if (kind == 0) b.Draw(x, y, sheet.BoundsRect(), sheet);
          if (kind == 1) b.DrawZoom(x, y, sheet, sheet.BoundsRect(), 8, 8, 1.5);
          if (kind == 2) b.DrawRotate(x, y, sheet, sheet.BoundsRect(), 8, 8, n * 9, 1.2);
          if (kind == 3) b.DrawWave(x, y, sheet, sheet.BoundsRect(), 8, 8, 3, 32, n * 5, 1.0);
        },
        [&](TAuroraBoard& b) {
          if (kind == 0) RefDraw(b, x, y, sheet.BoundsRect(), sheet);
          if (kind == 1) RefZoom(b, x, y, sheet, sheet.BoundsRect(), 8, 8, 1.5);
          if (kind == 2) RefRotate(b, x, y, sheet, sheet.BoundsRect(), 8, 8, n * 9, 1.2);
          if (kind == 3) RefWave(b, x, y, sheet, sheet.BoundsRect(), 8, 8, 3, 32, n * 5, 1.0);
        });
  }
}

}  // namespace
}  // namespace zorv
