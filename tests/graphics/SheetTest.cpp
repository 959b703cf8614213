/*
 * Checks an 8-bit sheet from colour to pixel: how tone, flash and brightness turn the palette into
 * the RGB565 table, how a hue shift rewrites the palette, how rectangles are copied, filled and
 * compared, and how pictures are loaded. Writing a palette entry leaves the table stale, so the
 * colour tests rebuild it explicitly or use the stale value to see whether a call rebuilt it. The
 * pixel tests mostly fill sheets with values computed from the coordinates, so an expected number
 * points back to its source pixel.
 */
#include <gtest/gtest.h>

#include "graphics/AuroraSheet.h"
#include "graphics/AuroraXyz.h"
#include "graphics/ImageBuilders.h"

namespace zorv {
namespace {

using test::Bytes;

struct Rgb565Parts {
  int r, g, b;
  friend bool operator==(const Rgb565Parts&, const Rgb565Parts&) = default;
};
std::ostream& operator<<(std::ostream& out, const Rgb565Parts& c) {
  return out << "(" << c.r << ", " << c.g << ", " << c.b << ")";
}
// Red sits in the top five bits, green in the middle six and blue in the low five: 0xF800 gives
// (31, 0, 0) and 0xFFFF gives (31, 63, 31).
Rgb565Parts Split(uint16_t c) { return {c >> 11, (c >> 5) & 63, c & 31}; }

// --- Colour table -----------------------------------------------------------------

struct ToneCase {
  const char* name;
  TAuroraRgb colour;
  // Cases with four initialisers leave the last four at 0 and so have no flash. Flash colours run
  // to 31 and the level to 32. A full white flash is 31 * 8 = 248 per channel, which packs to 62
  // in green, not 63.
  int own[8];  // red, green, blue, saturation, flash red, green, blue, level
  // The case names count a tone as own + screen - 100: red 150 and 150 make 200, while red 50 and
  // 40 make -10, which clamps to 0.
  int screen[8];
  int brightness;
  Rgb565Parts expected;
};

// The expected values pin rounding and order. Above 100 a percentage moves a channel towards 255
// instead of multiplying it: 128 at 150 becomes 191, so green is 47, where 192 would give 48. The
// own flash precedes the screen flash: level 16 takes black to red 124, then halfway to blue,
// leaving red 62 and blue 124, or (7, 0, 15). Brightness comes last: 248 at 50 is 124, or (15, 31,
// 15), while dimming black first would leave the flash at full strength.
const ToneCase kToneCases[] = {
    {"white unchanged", {255, 255, 255}, {100, 100, 100, 100}, {100, 100, 100, 100}, 100, {31, 63, 31}},
    {"top bits kept", {15, 7, 8}, {100, 100, 100, 100}, {100, 100, 100, 100}, 100, {1, 1, 1}},
    {"saturation 0 on pure green", {0, 255, 0}, {100, 100, 100, 0}, {100, 100, 100, 100}, 100, {18, 36, 18}},
    {"saturation 50", {128, 128, 64}, {100, 100, 100, 50}, {100, 100, 100, 100}, 100, {15, 31, 11}},
    {"saturation 150", {128, 128, 64}, {100, 100, 100, 120}, {100, 100, 100, 130}, 100, {17, 34, 1}},
    {"saturation 200 clamps the channels", {255, 0, 0}, {100, 100, 100, 200}, {100, 100, 100, 200}, 100, {31, 0, 0}},
    {"red 150 + 150 reaches the limit 200",
     {128, 128, 128},
     {150, 100, 100, 100},
     {150, 100, 100, 100},
     100,
     {31, 32, 16}},
    {"red 50 + 40 clamps at 0", {128, 128, 128}, {50, 100, 100, 100}, {40, 100, 100, 100}, 100, {0, 32, 16}},
    {"tone down and up", {128, 128, 128}, {50, 150, 100, 100}, {100, 100, 100, 100}, 100, {8, 47, 16}},
    {"white flash at level 32",
     {0, 0, 0},
     {100, 100, 100, 100, 31, 31, 31, 32},
     {100, 100, 100, 100},
     100,
     {31, 62, 31}},
    {"own flash, then screen flash",
     {0, 0, 0},
     {100, 100, 100, 100, 31, 0, 0, 16},
     {100, 100, 100, 100, 0, 0, 31, 16},
     100,
     {7, 0, 15}},
    {"flash, then brightness", {0, 0, 0}, {100, 100, 100, 100, 31, 31, 31, 32}, {100, 100, 100, 100}, 50, {15, 31, 15}},
    {"brightness 0", {255, 255, 255}, {100, 100, 100, 100}, {100, 100, 100, 100}, 0, {0, 0, 0}},
    {"brightness 150", {128, 128, 128}, {100, 100, 100, 100}, {100, 100, 100, 100}, 150, {23, 47, 23}},
    {"brightness 200", {0, 0, 0}, {100, 100, 100, 100}, {100, 100, 100, 100}, 200, {31, 63, 31}},
    {"flash values beyond range are clamped",
     {0, 0, 0},
     {100, 100, 100, 100, 99, 99, 99, 99},
     {100, 100, 100, 100},
     100,
     {31, 62, 31}},
};

TEST(ColorTableTest, Cases) {
  for (const ToneCase& c : kToneCases) {
    SCOPED_TRACE(c.name);
    TAuroraSheet sheet;
    sheet.Palette[7] = c.colour;
    sheet.OwnColor.SetAll(c.own[0], c.own[1], c.own[2], c.own[3], c.own[4], c.own[5], c.own[6], c.own[7], false);
    sheet.ScreenColor.SetAll(c.screen[0], c.screen[1], c.screen[2], c.screen[3], c.screen[4], c.screen[5], c.screen[6],
                             c.screen[7], false);
    sheet.SetBrightness(c.brightness);
    sheet.UpdateColorTable();
    EXPECT_EQ(Split(sheet.ColorTable[7]), c.expected);
  }
}

TEST(ColorControlTest, RebuildsOnlyOnARealChangeWithUpdate) {
  TAuroraSheet sheet;
  sheet.Palette[1] = {255, 255, 255};
  sheet.UpdateColorTable();
  ASSERT_EQ(sheet.ColorTable[1], 0xFFFF);
  // A palette write needs an explicit rebuild, so the table shows whether
  // a setter rebuilt it.
  sheet.Palette[1] = {0, 0, 0};
  sheet.OwnColor.SetTone(100, 100, 100, 100, true);  // unchanged: nothing happens
  EXPECT_EQ(sheet.ColorTable[1], 0xFFFF);
  sheet.OwnColor.SetFlash(31, 0, 0, 32, false);  // stored, not applied
  EXPECT_EQ(sheet.ColorTable[1], 0xFFFF);
  EXPECT_EQ(sheet.OwnColor.FlashLevel(), 32);
  sheet.ScreenColor.SetTone(100, 100, 100, 100, true);
  EXPECT_EQ(sheet.ColorTable[1], 0xFFFF);
  // One step of saturation is a real change and rebuilds the table. Black has no saturation to
  // lose, so the red that appears comes from the own flash stored earlier at its full level.
  sheet.ScreenColor.SetTone(100, 100, 100, 99, true);
  EXPECT_EQ(Split(sheet.ColorTable[1]), (Rgb565Parts{31, 0, 0}));
  sheet.OwnColor.Reset(true);
  EXPECT_EQ(sheet.ColorTable[1], 0);
  EXPECT_EQ(sheet.OwnColor.Red(), 100);
  EXPECT_EQ(sheet.OwnColor.FlashRed(), 0);
}

// --- Hue --------------------------------------------------------------------------

TEST(ShiftHueTest, Cases) {
  struct Case {
    int degrees;
    TAuroraRgb from, to;
  };
  // The largest and smallest channel values survive the turn: (200, 100, 100) by 90 degrees keeps
  // 200 and 100 and puts red halfway, at 150. Greys have no hue and stay as they are. A full turn
  // need not return the exact colour: 360 degrees takes green from 50 to 51.
  const Case cases[] = {
      {120, {255, 0, 0}, {0, 255, 0}},
      {240, {255, 0, 0}, {0, 0, 255}},
      {-120, {255, 0, 0}, {0, 0, 255}},
      {120, {100, 100, 100}, {100, 100, 100}},
      {60, {255, 128, 0}, {127, 255, 0}},
      {30, {253, 0, 0}, {253, 126, 0}},  // 126.5 rounds to even
      {180, {0, 0, 0}, {0, 0, 0}},
      {360, {200, 50, 10}, {200, 51, 10}},
      {90, {200, 100, 100}, {150, 200, 100}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.degrees) + " degrees on (" + std::to_string(c.from.Red) + ", " +
                 std::to_string(c.from.Green) + ", " + std::to_string(c.from.Blue) + ")");
    TAuroraSheet sheet;
    sheet.Palette[0] = c.from;
    sheet.Palette[5] = c.from;
    sheet.ShiftHue(c.degrees);
    EXPECT_EQ(sheet.Palette[5], c.to);
    EXPECT_EQ(sheet.Palette[0], c.from);  // entry 0 never changes
  }
}

TEST(ShiftHueTest, ZeroDegreesOnlyRebuildsTheTable) {
  TAuroraSheet sheet;
  sheet.Palette[3] = {255, 0, 0};
  sheet.ShiftHue(0);
  EXPECT_EQ(sheet.Palette[3], (TAuroraRgb{255, 0, 0}));
  EXPECT_EQ(Split(sheet.ColorTable[3]), (Rgb565Parts{31, 0, 0}));
}

// --- Sheet pixels -------------------------------------------------------------------

// A w x h sheet whose pixel (x, y) is `value(x, y)`.
template <typename F>
void Fill(TAuroraSheet& sheet, int width, int height, F value) {
  sheet.SetSize(width, height);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) sheet.Row(y)[x] = static_cast<uint8_t>(value(x, y));
  }
}

TEST(SheetTest, SizeClearAndFree) {
  TAuroraSheet sheet;
  sheet.Palette[9] = {1, 2, 3};
  Fill(sheet, 3, 2, [](int x, int y) { return x + y + 1; });
  sheet.SetSize(3, 2);  // same size: pixels stay
  EXPECT_EQ(sheet.Pixel(2, 1), 4);
  // A real size change drops the pixels: (1, 1) held 1 + 1 + 1 = 3 and now reads 0, while the
  // palette survives. Clear, further down, keeps the size but empties pixels, palette and colour
  // table.
  sheet.SetSize(2, 2);
  EXPECT_EQ(sheet.Pixel(1, 1), 0);
  EXPECT_EQ(sheet.Palette[9], (TAuroraRgb{1, 2, 3}));
  sheet.FillRect({0, 0, 2, 2}, 8);
  sheet.UpdateColorTable();
  sheet.Clear();
  EXPECT_EQ(sheet.Width(), 2);
  EXPECT_EQ(sheet.Pixel(0, 0), 0);
  EXPECT_EQ(sheet.Palette[9], TAuroraRgb{});
  EXPECT_EQ(sheet.ColorTable[9], 0);
  sheet.FreePixels();
  EXPECT_EQ(sheet.BoundsRect(), (TRect{0, 0, 0, 0}));
}

TEST(SheetTest, MirrorAndFillRect) {
  TAuroraSheet sheet;
  Fill(sheet, 5, 2, [](int x, int y) { return 10 * y + x; });
  sheet.Mirror();
  EXPECT_EQ(sheet.Pixel(0, 0), 4);
  EXPECT_EQ(sheet.Pixel(4, 1), 10);
  EXPECT_EQ(sheet.Pixel(2, 1), 12);
  sheet.FillRect({-3, 1, 2, 9}, 99);
  EXPECT_EQ(sheet.Pixel(0, 1), 99);
  EXPECT_EQ(sheet.Pixel(1, 1), 99);
  EXPECT_EQ(sheet.Pixel(2, 1), 12);
  EXPECT_EQ(sheet.Pixel(0, 0), 4);
}

TEST(SheetTest, RectangleTests) {
  // 8 x 4: left half solid (1..), right half clear except (6, 3).
  TAuroraSheet sheet;
  Fill(sheet, 8, 4, [](int x, int y) { return x < 4 ? 1 + (x + y) % 3 : 0; });
  sheet.Row(3)[6] = 5;
  const TRect empty{3, 3, 3, 5};
  EXPECT_TRUE(sheet.RectIsSolid({0, 0, 4, 4}));
  EXPECT_FALSE(sheet.RectIsSolid({0, 0, 5, 4}));
  EXPECT_FALSE(sheet.RectIsSolid({-1, 0, 2, 2}));  // outside counts as 0
  EXPECT_TRUE(sheet.RectIsSolid(empty));
  EXPECT_TRUE(sheet.RectIsClear({4, 0, 8, 3}));
  EXPECT_FALSE(sheet.RectIsClear({4, 0, 8, 4}));
  // This lies wholly to the right of the sheet and spans about 10^12 positions, so a loop over
  // each of them would stall the test.
  EXPECT_TRUE(sheet.RectIsClear({8, 0, 1000000, 1000000}));
  EXPECT_TRUE(sheet.RectIsClear({-9, 0, -5, 4}));
  EXPECT_FALSE(sheet.RectIsSolid({-9, 0, -5, 4}));
  EXPECT_TRUE(sheet.RectIsClear(empty));
  // (x + y) % 3 repeats every three columns.
  EXPECT_TRUE(sheet.RectsEqual({0, 0, 1, 3}, {3, 0, 4, 3}));
  EXPECT_FALSE(sheet.RectsEqual({0, 0, 1, 3}, {1, 0, 2, 3}));
  EXPECT_FALSE(sheet.RectsEqual({0, 0, 1, 3}, {3, 0, 4, 4}));  // sizes differ
  // Both sides read as 0, the first because it is clear, the second because it lies outside the
  // sheet. The next check sets the 5 at (6, 3) against row 4, which is outside.
  EXPECT_TRUE(sheet.RectsEqual({4, 0, 6, 2}, {100, 100, 102, 102}));
  EXPECT_FALSE(sheet.RectsEqual({6, 3, 7, 4}, {6, 4, 7, 5}));
  EXPECT_TRUE(sheet.RectsEqual(empty, {0, 0, 0, 2}));
}

TEST(SheetTest, CopyRectClipsAndSkipsZeroOfATransparentSource) {
  TAuroraSheet source;
  Fill(source, 4, 4, [](int x, int y) { return (x + y) % 2 == 0 ? 0 : 10 * y + x; });
  for (bool transparent : {false, true}) {
    SCOPED_TRACE(transparent ? "transparent" : "opaque");
    source.Transparent = transparent;
    TAuroraSheet target;
    Fill(target, 3, 3, [](int, int) { return 7; });
    target.CopyRect(-1, 1, {0, 0, 4, 4}, source);  // column 0 and rows 2.. are cut
    for (int y = 0; y < 3; ++y) {
      for (int x = 0; x < 3; ++x) {
        int expected = 7;
        if (y >= 1) {
          // Undoes the offset of the copy to find the source pixel. Target (0, 1) comes from
          // source (1, 0), index 1. Target (1, 1) comes from source (2, 0), an even sum and so 0,
          // which replaces the 7 only when the source is opaque.
          const int sx = x + 1, sy = y - 1;
          const int index = (sx + sy) % 2 == 0 ? 0 : 10 * sy + sx;
          expected = (transparent && index == 0) ? 7 : index;
        }
        EXPECT_EQ(target.Pixel(x, y), expected) << x << ", " << y;
      }
    }
  }
}

TEST(SheetTest, CopyRectWithinOneSheetReadsTheOriginal) {
  TAuroraSheet sheet;
  Fill(sheet, 6, 1, [](int x, int) { return x + 1; });
  // Source and target share four columns. A left-to-right copy in place would read pixels it had
  // just written and spread the first 1 over the whole row.
  sheet.CopyRect(1, 0, {0, 0, 5, 1}, sheet);
  const Bytes row(sheet.Row(0), sheet.Row(0) + 6);
  EXPECT_EQ(row, (Bytes{1, 1, 2, 3, 4, 5}));
}

// --- Loading --------------------------------------------------------------------------

TAuroraBitmap IndexedBitmap(int width, int height) {
  TAuroraBitmap bitmap;
  bitmap.SetFormat(TAuroraPixelFormat::pf8bit, width, height);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) bitmap.Row(y)[x] = static_cast<uint8_t>(16 * y + x);
  }
  bitmap.Palette[17] = {255, 0, 0};
  return bitmap;
}

TEST(SheetLoadTest, LoadFromBitmapCopiesFromTheOriginWithinTheSheet) {
  const TAuroraBitmap bitmap = IndexedBitmap(5, 4);
  TAuroraSheet sheet;
  sheet.SetSize(3, 3);
  sheet.LoadFromBitmap(bitmap, 3, 2);  // 2 x 2 of the bitmap reach the sheet
  // Bitmap pixel (3, 2) lands at (0, 0), hence 16 * 2 + 3 = 35, and (4, 3) lands at (1, 1) as 52.
  // AutoSize is not set here, so the sheet stays 3 x 3.
  EXPECT_EQ(sheet.Pixel(0, 0), 35);
  EXPECT_EQ(sheet.Pixel(1, 1), 52);
  EXPECT_EQ(sheet.Pixel(2, 0), 0);
  EXPECT_EQ(sheet.Pixel(0, 2), 0);
  EXPECT_EQ(sheet.Palette[17], (TAuroraRgb{255, 0, 0}));
  EXPECT_EQ(Split(sheet.ColorTable[17]), (Rgb565Parts{31, 0, 0}));

  TAuroraSheet sized;
  sized.AutoSize = true;
  sized.LoadFromBitmap(bitmap);
  EXPECT_EQ(sized.BoundsRect(), (TRect{0, 0, 5, 4}));
  EXPECT_EQ(sized.Pixel(4, 3), 52);

  TAuroraBitmap truecolour;
  truecolour.SetFormat(TAuroraPixelFormat::pf24bit, 2, 2);
  try {
    sized.LoadFromBitmap(truecolour);
    ADD_FAILURE() << "a truecolour bitmap was taken";
  } catch (const EAuroraImageError& error) {
    EXPECT_STREQ(error.what(), "Inavlid image format");
  }
}

TEST(SheetLoadTest, FilesAndMemory) {
  test::TempFolder folder;
  TAuroraXyz xyz;
  static_cast<TAuroraBitmap&>(xyz) = IndexedBitmap(4, 2);
  const Bytes xyz_bytes = xyz.SaveToBytes();
  const std::string path = folder.Write("Picture.xyz", xyz_bytes);

  TAuroraSheet sheet;
  sheet.AutoSize = true;
  sheet.LoadFromFile(path, true);
  EXPECT_EQ(sheet.BoundsRect(), (TRect{0, 0, 4, 2}));
  EXPECT_EQ(sheet.Pixel(3, 1), 19);

  TAuroraSheet from_memory;
  from_memory.AutoSize = true;
  from_memory.LoadFromMemory(xyz_bytes, true);
  EXPECT_EQ(from_memory.Pixel(3, 1), 19);
  const Bytes bmp = test::BuildBmp({2, 1, 8, 0, 2}, {9, 9, 9, 200, 100, 0}, {1, 0, 0, 0});
  // The same call takes XYZ and BMP bytes, and AutoSize shrinks the sheet from 4 x 2 to 2 x 1.
  from_memory.LoadFromMemory(bmp, true);
  EXPECT_EQ(from_memory.BoundsRect(), (TRect{0, 0, 2, 1}));
  EXPECT_EQ(from_memory.Palette[1], (TAuroraRgb{200, 100, 0}));

  // An empty path just clears.
  sheet.LoadFromFile("", true);
  EXPECT_EQ(sheet.Width(), 4);
  EXPECT_EQ(sheet.Pixel(3, 1), 0);
}

TEST(SheetLoadTest, AFailedLoadWithoutRaisingLeavesAClearedSheetOfTheOldSize) {
  test::TempFolder folder;
  const std::string broken = folder.Write("broken.png", {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A, 0, 0});
  const std::string missing = folder.PathOf("missing.png");
  for (const std::string& path : {missing, broken, folder.PathOf("")}) {
    SCOPED_TRACE(path);
    TAuroraSheet sheet;
    sheet.AutoSize = true;
    sheet.LoadFromBitmap(IndexedBitmap(6, 3));
    // Proves that entry 17 was filled; otherwise the zero checks after the failed load would pass
    // without anything having been cleared.
    ASSERT_NE(sheet.ColorTable[17], 0);
    EXPECT_NO_THROW(sheet.LoadFromFile(path, false));
    EXPECT_EQ(sheet.BoundsRect(), (TRect{0, 0, 6, 3}));
    EXPECT_TRUE(sheet.RectIsClear(sheet.BoundsRect()));
    EXPECT_EQ(sheet.Palette[17], TAuroraRgb{});
    EXPECT_EQ(sheet.ColorTable[17], 0);
    EXPECT_ANY_THROW(sheet.LoadFromFile(path, true));
  }
  TAuroraSheet sheet;
  // The data ends right after the XYZ signature, so there is no size to read; the flag alone
  // decides whether that raises.
  EXPECT_NO_THROW(sheet.LoadFromMemory(Bytes{'X', 'Y', 'Z', '1'}, false));
  EXPECT_THROW(sheet.LoadFromMemory(Bytes{'X', 'Y', 'Z', '1'}, true), EAuroraReadError);
}

}  // namespace
}  // namespace zorv
