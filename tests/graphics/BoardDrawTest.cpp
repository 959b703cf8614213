/*
 * Pixel tests for a software blitter that draws palette-indexed sheets onto a 16-bit RGB565 board.
 * A test fills a sheet with known indices, installs a palette that encodes an index in its colour,
 * draws onto a board cleared to the background, and decodes board pixels back to sheet indices.
 * Most expectations are therefore a function from board position to source index, with -1 for
 * untouched, compared over the whole board so that stray writes fail too. Boards used this way
 * must be reset before a draw whose result is checked alone, and palette edits need a colour table
 * rebuild before they count.
 */
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <map>
#include <set>
#include <string>
#include <utility>

#include "graphics/AuroraSheet.h"

namespace zorv {
namespace {

// Untouched board pixels are pure blue; sheet colours never have blue.
constexpr uint16_t kBackground = Rgb565(0, 0, 31);

// Index i draws as red = i & 31, green = i >> 5, so every board pixel
// names the sheet index that produced it.
int IndexOf(uint16_t colour) { return (colour >> 11) | ((colour >> 5) & 63) << 5; }

// Makes board colours reversible through IndexOf. The rebuild at the end is required, because
// drawing uses the colour table and not the palette entries directly.
void UseIndexPalette(TAuroraSheet& sheet) {
  for (int i = 0; i < 256; ++i) {
    // The shifts place the values in the top bits that survive the cut to 5 bits of red and 6 of
    // green. Index 37 becomes red 40 and green 4, which the board stores as 5 and 1, and IndexOf
    // gives 5 | 1 << 5 = 37.
    sheet.Palette[i] = {static_cast<uint8_t>((i & 31) << 3), static_cast<uint8_t>((i >> 5) << 2), 0};
  }
  sheet.UpdateColorTable();
}

// The index of pixel (x, y) of a test sheet `width` wide: never 0.
int Idx(int x, int y, int width) { return 1 + (x + width * y) % 255; }

// Numbers the pixels row by row from 1. Up to 255 pixels the indices are unique; in a 16 x 16
// sheet the last pixel wraps round and shares index 1 with the first. Since 0 is not used, a
// decoded 0 in these tests means a colour that did not come from the sheet.
void MakeSheet(TAuroraSheet& sheet, int width, int height) {
  sheet.SetSize(width, height);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) sheet.Row(y)[x] = static_cast<uint8_t>(Idx(x, y, width));
  }
  UseIndexPalette(sheet);
}

// Holds a 64 x 48 board, already cleared to the background, and an empty sheet for the test to
// fill. Rectangles in the tests are left, top, right, bottom, with right and bottom exclusive.
class BoardDrawTest : public ::testing::Test {
 protected:
  BoardDrawTest() : board(64, 48) { Reset(board); }

  static void Reset(TAuroraBoard& target) {
    for (int y = 0; y < target.Height(); ++y) std::fill(target.Row(y), target.Row(y) + target.Width(), kBackground);
  }
  // The sheet index drawn at (x, y), or -1 when untouched.
  [[nodiscard]] int At(int x, int y) const {
    // The background has to be tested first: IndexOf ignores blue, so it would decode an untouched
    // pixel as index 0. A drawn index 0 is black under the index palette and still differs from
    // the background.
    const uint16_t pixel = board.Pixel(x, y);
    return pixel == kBackground ? -1 : IndexOf(pixel);
  }
  // Expects every board pixel to be `expected(x, y)` (-1: untouched).
  template <typename F>
  void ExpectBoard(F expected) const {
    int wrong = 0;
    for (int y = 0; y < board.Height(); ++y) {
      for (int x = 0; x < board.Width(); ++x) {
        const int want = expected(x, y);
        // The count goes up for each mismatch, but only the first five are printed, so a wholly
        // wrong board does not flood the log. The check after the loops reports the total.
        if (At(x, y) != want && ++wrong <= 5)
          ADD_FAILURE() << "(" << x << ", " << y << "): " << At(x, y) << " not " << want;
      }
    }
    EXPECT_EQ(wrong, 0);
  }

  TAuroraBoard board;
  TAuroraSheet sheet;
};

// --- The pixel rule -----------------------------------------------------------------

TEST_F(BoardDrawTest, PixelRule) {
  // One drawing of a single pixel: the sheet's transparency flag, the pixel's index, the sheet's
  // opacity and the board colour that must result.
  struct Case {
    bool transparent;
    uint8_t index;
    int opacity;
    uint16_t expected;
  };
  // Pure green shares no channel with the magenta of entry 1. In a blend of the two, red and blue
  // show the sheet's share and green shows the board's, so both weights are checked separately.
  const uint16_t under = Rgb565(0, 63, 0);
  // Opacity above 255 acts as fully opaque, and zero or less leaves the board alone. Index 0 is
  // skipped only when the sheet is transparent; otherwise it blends like other indices, and white
  // over green keeps green at 63 because both sides have it full.
  const Case cases[] = {
      {false, 0, 255, Rgb565(31, 63, 31)},  // index 0 drawn in entry 0's colour
      {true, 0, 255, under},
      {true, 1, 255, Rgb565(31, 0, 31)},
      {false, 1, 300, Rgb565(31, 0, 31)},
      {false, 1, 0, under},
      {false, 1, -5, under},
      {false, 1, 254, Rgb565(30, 0, 30)},  // (31 * 255 + 0 * 2) >> 8: not quite opaque
      {false, 1, 128, Rgb565(15, 31, 15)},
      {false, 0, 128, Rgb565(15, 63, 15)},
      {true, 0, 128, under},
  };
  TAuroraBoard pixel(1, 1);
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.transparent ? "transparent" : "opaque") + " index " + std::to_string(c.index) +
                 " opacity " + std::to_string(c.opacity));
    TAuroraSheet one;
    one.SetSize(1, 1);
    one.Row(0)[0] = c.index;
    one.Palette[0] = {255, 255, 255};
    one.Palette[1] = {255, 0, 255};
    one.UpdateColorTable();
    one.Transparent = c.transparent;
    one.Opacity = c.opacity;
    // The pixel board is shared by the cases, so the colour underneath is restored before each
    // draw; a blend would otherwise start from the previous result.
    pixel.Row(0)[0] = under;
    pixel.Draw(0, 0, one.BoundsRect(), one);
    EXPECT_EQ(pixel.Pixel(0, 0), c.expected);
  }
}

TEST_F(BoardDrawTest, TransparentRowsKeepTheBoardUnderEveryIndexZero) {
  // Runs of index 0 of every length and position, so that groups of pixels
  // that are all clear, partly clear and not clear at all are all met.
  const std::vector<std::vector<uint8_t>> rows = {
      {0, 0, 0, 0, 1, 2, 3, 4, 0, 5, 0, 0, 0},
      {1, 0, 2, 0, 3, 3, 3, 3, 3, 0, 0, 0, 0},
      {0, 0, 0, 0, 0, 0, 0, 0, 9, 9, 9, 9, 9},
  };
  sheet.SetSize(13, 3);
  for (int y = 0; y < 3; ++y) std::copy(rows[y].begin(), rows[y].end(), sheet.Row(y));
  UseIndexPalette(sheet);
  sheet.Transparent = true;
  // Different board columns move the runs against any grouping of pixels, and -2 also starts the
  // row inside the sheet, after two clipped pixels.
  for (int x0 : {0, 1, 3, -2}) {
    SCOPED_TRACE("at x = " + std::to_string(x0));
    Reset(board);
    board.Draw(x0, 5, sheet.BoundsRect(), sheet);
    ExpectBoard([&](int x, int y) {
      const int sx = x - x0, sy = y - 5;
      // The range checks must come before the lookup, since most board positions lie outside the
      // 13 x 3 sheet.
      if (sx < 0 || sx >= 13 || sy < 0 || sy >= 3 || rows[sy][sx] == 0) return -1;
      return static_cast<int>(rows[sy][sx]);
    });
  }
}

// Drawing hands the board's brightness to the sheet, which rebuilds its colour table only if the
// value differs from the one it has. Brightness 0 gives black, 200 drives even the dark entry 2 to
// white, and 100 leaves palette colours as they are, which is why index 2 can be decoded there.
TEST_F(BoardDrawTest, BrightnessOfTheBoardReachesTheSheetOnlyWhenItChanges) {
  MakeSheet(sheet, 2, 1);
  sheet.Palette[1] = {255, 255, 255};
  sheet.UpdateColorTable();
  board.Brightness = 0;
  board.Draw(0, 0, sheet.BoundsRect(), sheet);
  EXPECT_EQ(board.Pixel(0, 0), 0);
  EXPECT_EQ(sheet.Brightness(), 0);
  board.Brightness = 200;
  board.Draw(0, 0, sheet.BoundsRect(), sheet);
  EXPECT_EQ(board.Pixel(0, 0), 0xFFFF);
  EXPECT_EQ(board.Pixel(1, 0), 0xFFFF);

  board.Brightness = 100;
  board.Draw(0, 0, sheet.BoundsRect(), sheet);
  EXPECT_EQ(board.Pixel(0, 0), 0xFFFF);
  EXPECT_EQ(At(1, 0), 2);
  // A palette write without a rebuild shows only once the brightness moves.
  sheet.Palette[1] = {0, 0, 0};
  // Brightness is still 100, so the old table stays in use and entry 1 is drawn white although the
  // palette now says black. The move to 90 below triggers the rebuild.
  board.Draw(0, 0, sheet.BoundsRect(), sheet);
  EXPECT_EQ(board.Pixel(0, 0), 0xFFFF);
  board.Brightness = 90;
  board.Draw(0, 0, sheet.BoundsRect(), sheet);
  EXPECT_EQ(board.Pixel(0, 0), 0);
}

// --- Draw -----------------------------------------------------------------------------

TEST_F(BoardDrawTest, DrawClipsAtEveryEdge) {
  MakeSheet(sheet, 16, 4);
  board.Draw(-5, 2, sheet.BoundsRect(), sheet);  // the right 11 columns at x = 0
  // Source column 2 lands on x = 60, so the visible columns are 2 to 5, hence x - 58 in the
  // expectation.
  board.Draw(60, 46, {2, 0, 10, 4}, sheet);      // 4 x 2 of it fit
  board.Draw(20, -3, {-2, 1, 3, 4}, sheet);      // source starts outside the sheet
  ExpectBoard([](int x, int y) {
    if (x < 11 && y >= 2 && y < 6) return Idx(x + 5, y - 2, 16);
    if (x >= 60 && y >= 46) return Idx(x - 58, y - 46, 16);
    return -1;  // the third draw lands entirely above the board
  });
  // Moved two rows down, the same source now reaches the board: source row 1 falls on y = -1 and
  // is cut, rows 2 and 3 land on y = 0 and 1. Columns -2 and -1 do not exist, so x = 20 and 21
  // stay untouched and column 0 appears at x = 22. Clipping the source must shift the destination
  // along with it.
  board.Draw(20, -1, {-2, 1, 3, 4}, sheet);
  EXPECT_EQ(At(22, 1), Idx(0, 3, 16));
  EXPECT_EQ(At(24, 0), Idx(2, 2, 16));
  EXPECT_EQ(At(21, 0), -1);
}

TEST_F(BoardDrawTest, OpaqueRunsOfEveryLengthAndPlaceLookUpEveryIndex) {
  // Runs are drawn sixteen and four pixels at a time with the rest one by
  // one: every length up to 40 from several source and board columns meets
  // each split, and the indices (index 0 among them) all differ along a row.
  sheet.SetSize(96, 3);
  for (int y = 0; y < 3; ++y) {
    // The cast wraps modulo 256. As 7 is odd, 96 consecutive multiples of it stay distinct after
    // wrapping, so a pixel fetched from the wrong column of a row shows up.
    for (int x = 0; x < 96; ++x) sheet.Row(y)[x] = static_cast<uint8_t>(x * 7 + y * 101);
  }
  UseIndexPalette(sheet);
  for (int length = 1; length <= 40; ++length) {
    // Pairs of source and board column. The furthest reaches are source column 93 of 96 and board
    // column 63 of 64, so no run is clipped and its length is exactly the one under test.
    for (const auto& [sx, bx] : {std::pair{0, 0}, std::pair{1, 5}, std::pair{3, 23}, std::pair{53, 2}}) {
      SCOPED_TRACE("length " + std::to_string(length) + " from column " + std::to_string(sx) + " to " +
                   std::to_string(bx));
      Reset(board);
      board.Draw(bx, 7, {sx, 0, sx + length, 3}, sheet);
      ExpectBoard([&](int x, int y) {
        if (x < bx || x >= bx + length || y < 7 || y >= 10) return -1;
        return static_cast<int>(sheet.Pixel(sx + x - bx, y - 7));
      });
      // Stops at the first failing combination, as one fault would likely repeat through the
      // remaining lengths.
      if (HasFailure()) return;
    }
  }
}

// --- StretchDraw ----------------------------------------------------------------------

TEST_F(BoardDrawTest, StretchDrawTwiceRepeatsEveryPixel) {
  MakeSheet(sheet, 16, 16);
  board.StretchDraw({3, 2, 35, 34}, sheet, sheet.BoundsRect());
  ExpectBoard([](int x, int y) {
    if (x < 3 || x >= 35 || y < 2 || y >= 34) return -1;
    return Idx((x - 3) / 2, (y - 2) / 2, 16);
  });
}

TEST_F(BoardDrawTest, StretchDrawCases) {
  MakeSheet(sheet, 16, 16);
  // Columns and rows are mapped independently, so a case needs one function for each axis instead
  // of a whole picture. The lambdas capture nothing, which lets them convert to plain function
  // pointers.
  struct Case {
    const char* name;
    TRect dest, src;
    // Source column and row for a board pixel, or -1 when untouched.
    int (*column)(int x);
    int (*row)(int y);
  };
  // Clipping must not change the scale or the sampling phase. With the destination starting at x =
  // -7, board column 0 is the eighth of 32 and shows source column 7 / 2 = 3. With the source
  // starting at -4, the first 8 board columns have no sheet pixel and stay untouched. Halving
  // takes the first pixel of each pair.
  const Case cases[] = {
      {"halved",
       {10, 10, 18, 18},
       {0, 0, 16, 16},
       [](int x) { return x >= 10 && x < 18 ? 2 * (x - 10) : -1; },
       [](int y) { return y >= 10 && y < 18 ? 2 * (y - 10) : -1; }},
      {"off the top-left of the board",
       {-7, -3, 25, 29},
       {0, 0, 16, 16},
       [](int x) { return x < 25 ? (x + 7) / 2 : -1; },
       [](int y) { return y < 29 ? (y + 3) / 2 : -1; }},
      {"source left of the sheet",
       {0, 0, 32, 32},
       {-4, 0, 12, 16},
       [](int x) { return x >= 8 && x < 32 ? x / 2 - 4 : -1; },
       [](int y) { return y < 32 ? y / 2 : -1; }},
      {"three to one",
       {40, 0, 46, 3},
       {0, 0, 2, 1},
       [](int x) { return x >= 40 && x < 46 ? (x - 40) / 3 : -1; },
       [](int y) { return y < 3 ? 0 : -1; }},
      {"empty destination, source past the sheet",
       {5, 5, 5, 9},
       {8, 0, 24, 16},
       [](int) { return -1; },
       [](int) { return -1; }},
      {"same size is a plain draw",
       {5, 6, 21, 22},
       {0, 0, 16, 16},
       [](int x) { return x >= 5 && x < 21 ? x - 5 : -1; },
       [](int y) { return y >= 6 && y < 22 ? y - 6 : -1; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Reset(board);
    board.StretchDraw(c.dest, sheet, c.src);
    ExpectBoard([&](int x, int y) {
      const int column = c.column(x), row = c.row(y);
      return column < 0 || row < 0 ? -1 : Idx(column, row, 16);
    });
  }
}

// Extreme coordinates, sizes and zooms must neither break the drawing nor put anything but sheet
// colours on the board. The draws pile up without a reset, and the final scan judges the combined
// result.
TEST_F(BoardDrawTest, HostileRectanglesDrawOnlySheetPixels) {
  MakeSheet(sheet, 16, 16);
  // The span from -big to big is 2147483646, which just fits an int, while the span from INT_MIN
  // to INT_MAX does not. Both kinds of width are exercised.
  const int big = INT_MAX / 2;
  board.StretchDraw({-big, -big, big, big}, sheet, sheet.BoundsRect());
  board.StretchDraw({0, 0, 64, 48}, sheet, {-big, -big, big, big});
  board.StretchDraw({0, 0, 64, 48}, sheet, {INT_MIN, INT_MIN, INT_MAX, INT_MAX});
  board.Draw(INT_MIN, INT_MAX, {INT_MIN, 0, INT_MAX, 16}, sheet);
  board.DrawZoom(30, 20, sheet, sheet.BoundsRect(), 8, 8, 1e12);
  board.DrawZoom(INT_MIN, INT_MAX, sheet, sheet.BoundsRect(), INT_MAX, INT_MIN, 1.0);
  board.DrawRotate(INT_MIN, INT_MAX, sheet, sheet.BoundsRect(), INT_MAX, INT_MIN, INT_MIN, 1.0);
  board.DrawWave(INT_MIN, INT_MAX, sheet, sheet.BoundsRect(), INT_MAX, INT_MIN, 3, 9, INT_MAX, 1.0);
  board.DrawRotate(30, 20, sheet, sheet.BoundsRect(), 8, 8, 37, 1e-12);
  board.DrawRotate(30, 20, sheet, sheet.BoundsRect(), 8, 8, 37, 1e12);
  board.DrawRotate(30, 20, sheet, {-big, -big, big, big}, 8, 8, 37, 1.0);
  board.DrawWave(30, 20, sheet, sheet.BoundsRect(), 8, 8, INT_MAX, 1, INT_MIN, 3.0);
  board.DrawWave(30, 20, sheet, {-big, -big, big, big}, big, big, 5, 7, 0, 1.0);
  int drawn = 0;
  for (int y = 0; y < board.Height(); ++y) {
    for (int x = 0; x < board.Width(); ++x) {
      const int index = At(x, y);
      // ASSERT rather than EXPECT ends the test at the first foreign colour. Decoded values can
      // reach 2047, so the upper bound matters as well as the ban on 0.
      ASSERT_TRUE(index == -1 || (index >= 1 && index <= 255)) << x << ", " << y << ": " << index;
      drawn += index >= 1;
    }
  }
  EXPECT_EQ(drawn, 64 * 48);  // the first stretch covers the whole board
}

// --- DrawZoom -------------------------------------------------------------------------

TEST_F(BoardDrawTest, DrawZoomCentresAndRoundsHalvesToEven) {
  MakeSheet(sheet, 6, 6);
  board.DrawZoom(10, 10, sheet, sheet.BoundsRect(), 3, 3, 1.0);  // plain draw at (7, 7)
  // Both edges are rounded separately, so the box is 8 pixels wide and not the 9 that 6 * 1.5
  // suggests. Its columns then sample offset * 6 / 8, which is 0, 0, 1, 2, 3, 3, 4, 5.
  board.DrawZoom(40, 20, sheet, sheet.BoundsRect(), 3, 3, 1.5);  // 35.5 -> 36, 44.5 -> 44
  ExpectBoard([](int x, int y) {
    if (x >= 7 && x < 13 && y >= 7 && y < 13) return 1 + (x - 7) + 6 * (y - 7);
    if (x >= 36 && x < 44 && y >= 16 && y < 24) return 1 + (x - 36) * 6 / 8 + 6 * ((y - 16) * 6 / 8);
    return -1;
  });
}

// --- DrawRotate -----------------------------------------------------------------------

TEST_F(BoardDrawTest, DrawRotateAngleZeroIsAPlainDraw) {
  MakeSheet(sheet, 5, 3);
  // The point (2, 1) of the source is the pivot and lands on (20, 10), which puts the top-left
  // corner at (18, 9).
  board.DrawRotate(20, 10, sheet, sheet.BoundsRect(), 2, 1, 0, 1.0);
  ExpectBoard([](int x, int y) { return x >= 18 && x < 23 && y >= 9 && y < 12 ? 1 + (x - 18) + 5 * (y - 9) : -1; });
}

TEST_F(BoardDrawTest, DrawRotateTurnsClockwiseOnScreen) {
  // Quadrants 1 2 / 3 4 of an 8 x 8 sheet. Rotation samples pixel corners
  // without rounding, so at exact quarter turns an edge row or column may be
  // lost or doubled; where each quadrant ends up is what shows the turn.
  sheet.SetSize(8, 8);
  for (int y = 0; y < 8; ++y) {
    for (int x = 0; x < 8; ++x) sheet.Row(y)[x] = static_cast<uint8_t>(1 + (x >= 4) + 2 * (y >= 4));
  }
  UseIndexPalette(sheet);
  // An angle, with 256 units to the full circle, and the quadrant number expected in each corner
  // of the turned picture. Angle -192 equals 64 modulo 256 and so shares its row of numbers.
  struct Case {
    int angle;
    int at_top_left, at_top_right, at_bottom_left, at_bottom_right;
  };
  const Case cases[] = {
      {0, 1, 2, 3, 4},    {64, 3, 1, 4, 2},  // the top edge becomes the right edge
      {-192, 3, 1, 4, 2}, {128, 4, 3, 2, 1}, {192, 2, 4, 1, 3},
  };
  const int cx = 30, cy = 20;
  for (const Case& c : cases) {
    SCOPED_TRACE("angle " + std::to_string(c.angle));
    Reset(board);
    board.DrawRotate(cx, cy, sheet, sheet.BoundsRect(), 4, 4, c.angle, 1.0);
    std::map<int, int> count;
    std::map<int, std::pair<int, int>> sum;
    for (int y = 0; y < board.Height(); ++y) {
      for (int x = 0; x < board.Width(); ++x) {
        const int index = At(x, y);
        if (index < 0) continue;
        ++count[index];
        sum[index].first += x;
        sum[index].second += y;
      }
    }
    // Averages the positions of an index and tells on which side of the pivot they lie, as right
    // and below. At least 9 of the 16 pixels must be there: losing one row and one column of a 4 x
    // 4 quadrant leaves 3 x 3. The 0.5 moves from pixel corners to centres, and the max avoids
    // dividing by zero when an index is missing.
    const auto quadrant = [&](int index) {
      EXPECT_GE(count[index], 9) << "quadrant " << index;
      const double x = static_cast<double>(sum[index].first) / std::max(count[index], 1) + 0.5;
      const double y = static_cast<double>(sum[index].second) / std::max(count[index], 1) + 0.5;
      return std::pair{x > cx, y > cy};
    };
    EXPECT_EQ(quadrant(c.at_top_left), std::pair(false, false));
    EXPECT_EQ(quadrant(c.at_top_right), std::pair(true, false));
    EXPECT_EQ(quadrant(c.at_bottom_left), std::pair(false, true));
    EXPECT_EQ(quadrant(c.at_bottom_right), std::pair(true, true));
  }
  // The angle is taken modulo 256, pixel for pixel.
  TAuroraBoard turned(64, 48);
  Reset(turned);
  turned.DrawRotate(cx, cy, sheet, sheet.BoundsRect(), 4, 4, 64 + 256 * 3, 1.0);
  Reset(board);
  board.DrawRotate(cx, cy, sheet, sheet.BoundsRect(), 4, 4, 64, 1.0);
  ExpectBoard([&](int x, int y) { return turned.Pixel(x, y) == kBackground ? -1 : IndexOf(turned.Pixel(x, y)); });
}

TEST_F(BoardDrawTest, DrawRotateZoomAndNothingForZoomZero) {
  MakeSheet(sheet, 4, 4);
  // Zoom zero and negative zoom draw nothing, without mirroring. These come first, while the board
  // is still clear.
  board.DrawRotate(30, 20, sheet, sheet.BoundsRect(), 2, 2, 0, 0.0);
  board.DrawRotate(30, 20, sheet, sheet.BoundsRect(), 2, 2, 0, -1.0);
  ExpectBoard([](int, int) { return -1; });
  board.DrawRotate(30, 20, sheet, sheet.BoundsRect(), 2, 2, 0, 2.0);  // each pixel 2 x 2 about the centre
  ExpectBoard(
      [](int x, int y) { return x >= 26 && x < 34 && y >= 16 && y < 24 ? 1 + (x - 26) / 2 + 4 * ((y - 16) / 2) : -1; });
}

TEST_F(BoardDrawTest, RotationAndWaveAtAnyZoomShowTheCentreOrNothing) {
  MakeSheet(sheet, 16, 16);
  // Far beyond the board every pixel shows the sheet around its centre.
  const std::set<int> centre = {Idx(7, 7, 16), Idx(8, 7, 16), Idx(7, 8, 16), Idx(8, 8, 16)};
  // Positive infinity must fill the board like any huge zoom, while NaN and negative values must
  // draw nothing.
  const struct {
    const char* name;
    double zoom;
    bool drawn;
  } cases[] = {{"1e6", 1e6, true},         {"1e18", 1e18, true}, {"1e300", 1e300, true},
               {"infinity", INFINITY, true}, {"NaN", NAN, false},  {"-1e18", -1e18, false},
               {"-infinity", -INFINITY, false}};
  for (const auto& c : cases) {
    for (const bool wave : {false, true}) {
      SCOPED_TRACE(std::string(wave ? "wave" : "rotation") + " at zoom " + c.name);
      Reset(board);
      if (wave) {
        // Amplitude 0 removes the row shift, leaving only the effect of the zoom.
        board.DrawWave(30, 20, sheet, sheet.BoundsRect(), 8, 8, 0, 32, 9, c.zoom);
      } else {
        board.DrawRotate(30, 20, sheet, sheet.BoundsRect(), 8, 8, 37, c.zoom);
      }
      int drawn = 0, elsewhere = 0;
      for (int y = 0; y < board.Height(); ++y) {
        for (int x = 0; x < board.Width(); ++x) {
          const int index = At(x, y);
          drawn += index >= 0 ? 1 : 0;
          elsewhere += index >= 0 && !centre.contains(index) ? 1 : 0;
        }
      }
      EXPECT_EQ(drawn, c.drawn ? 64 * 48 : 0);
      EXPECT_EQ(elsewhere, 0);
    }
  }
}

// --- DrawWave -------------------------------------------------------------------------

TEST_F(BoardDrawTest, DrawWaveWithoutAmplitudeIsAPlainDrawCutAtTheEdges) {
  MakeSheet(sheet, 8, 6);
  // The first position is clear of the edges, the second cuts two columns on the left, and the
  // third cuts two columns on the right and one row at the bottom.
  for (const auto& [cx, cy] : {std::pair{20, 10}, std::pair{2, 3}, std::pair{62, 46}}) {
    SCOPED_TRACE(std::to_string(cx) + ", " + std::to_string(cy));
    TAuroraBoard expected(64, 48);
    Reset(expected);
    expected.Draw(cx - 4, cy - 3, sheet.BoundsRect(), sheet);
    Reset(board);
    board.DrawWave(cx, cy, sheet, sheet.BoundsRect(), 4, 3, 0, 32, 17, 1.0);
    ExpectBoard([&](int x, int y) { return expected.Pixel(x, y) == kBackground ? -1 : IndexOf(expected.Pixel(x, y)); });
  }
  // Zoomed, it is a stretch of the same box.
  TAuroraBoard stretched(64, 48);
  Reset(stretched);
  // The box follows from the pivot (4, 3) at zoom 2: left 20 - 8 = 12, top 10 - 6 = 4, and a size
  // of 16 x 12.
  stretched.StretchDraw({12, 4, 28, 16}, sheet, sheet.BoundsRect());
  Reset(board);
  board.DrawWave(20, 10, sheet, sheet.BoundsRect(), 4, 3, 0, 32, 0, 2.0);
  ExpectBoard([&](int x, int y) { return stretched.Pixel(x, y) == kBackground ? -1 : IndexOf(stretched.Pixel(x, y)); });
}

TEST_F(BoardDrawTest, DrawWaveShiftsRowsAlongTheSine) {
  MakeSheet(sheet, 8, 6);
  // Period 256 with phase 64: row j shifts by trunc(4 cos(j pi / 128)),
  // so 4 for the first row and 3 for the next ones.
  board.DrawWave(20, 10, sheet, sheet.BoundsRect(), 4, 3, 4, 256, 64, 1.0);
  ExpectBoard([](int x, int y) {
    if (y < 7 || y >= 13) return -1;
    // 16 is the unshifted left edge, 20 - 4. The shift moves the whole row, so its 8 pixels keep
    // their order and are not resampled.
    const int left = 16 + (y == 7 ? 4 : 3);
    return x >= left && x < left + 8 ? 1 + (x - left) + 8 * (y - 7) : -1;
  });
  Reset(board);
  // A period of 0 draws nothing at all, even with a nonzero amplitude.
  board.DrawWave(20, 10, sheet, sheet.BoundsRect(), 4, 3, 4, 0, 0, 1.0);
  ExpectBoard([](int, int) { return -1; });
}

}  // namespace
}  // namespace zorv
