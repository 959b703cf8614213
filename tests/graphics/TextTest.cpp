// Text: Shift-JIS to the fonts' codes, glyph widths, the glyph cache, the
// special glyphs and the rules of DrawText.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <optional>
#include <random>
#include <set>
#include <string>

#include "graphics/GR_ExFont.h"
#include "graphics/GR_Font.h"
#include "graphics/GR_System.h"
#include "graphics/SystemGraphicMaker.h"

namespace zorv {
namespace {

namespace fs = std::filesystem;

struct MappingCase {
  uint8_t lead, trail;
  std::optional<uint16_t> code;
};

TEST(ShiftJisTest, PairsMapToTheFontsJisCodes) {
  const MappingCase cases[] = {
      {0x81, 0x40, 0x2121},        // ideographic space, the first code
      {0x81, 0x41, 0x2122},        // 、
      {0x82, 0xA0, 0x2422},        // あ
      {0x83, 0x41, 0x2522},        // ア
      {0x88, 0x9F, 0x3021},        // 亜, trail 9F starts an even row
      {0x88, 0x9E, 0x2F7E},        // last cell of the odd row before it (unassigned in the font)
      {0x89, 0x80, 0x3160},        // trail 80 skips the 7F gap
      {0x9F, 0xFC, 0x5E7E},        // last pair of lead bytes 81-9F
      {0xE0, 0x40, 0x5F21},        // first pair of lead bytes E0-
      {0xEA, 0xA4, 0x7426},        // 熙, the last JIS X 0208 kanji
      {0x87, 0x40, 0x2D21},        // ① (NEC row 13): a code, but no font has it
      {0xED, 0x40, 0x7921},        // CP932 extension rows: a code, but no glyph
      {0xF0, 0x40, std::nullopt},  // user-defined area: beyond JIS X 0208
      {0xFA, 0x40, std::nullopt},  // IBM extensions
      {0xFC, 0xFC, std::nullopt}, {0x81, 0x7F, std::nullopt},  // 7F is never a trail byte
      {0x81, 0x3F, std::nullopt},                              // nor anything below 40
      {0x81, 0xFD, std::nullopt},                              // nor above FC
      {0x41, 0x42, std::nullopt},                              // not a lead byte
      {0xA0, 0x40, std::nullopt},                              // A0-DF are single bytes
  };
  for (const MappingCase& c : cases) {
    EXPECT_EQ(ShiftJisToJis0208(c.lead, c.trail), c.code) << std::hex << int{c.lead} << " " << int{c.trail};
  }
}

class FontTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { fonts_ = std::make_shared<TLcfFontSet>(); }
  static void TearDownTestSuite() { fonts_.reset(); }
  static std::shared_ptr<TLcfFontSet> fonts_;
};
std::shared_ptr<TLcfFontSet> FontTest::fonts_;

int RightmostColumn(const TGlyphMask& mask) {
  int right = -1;
  for (int i = 0; i < kGlyphHeight; ++i) {
    for (int j = 0; j < 16; ++j) {
      if ((mask.Rows[static_cast<size_t>(i)] >> j & 1u) != 0) right = std::max(right, j);
    }
  }
  return right;
}

TEST_F(FontTest, HalfWidthGlyphsStayInSixColumnsAndUnknownBytesAreEmpty) {
  // ASCII, the JIS X 0201 yen sign at 5C, half-width katakana.
  for (uint8_t code : {uint8_t{'A'}, uint8_t{'g'}, uint8_t{'$'}, uint8_t{0x5C}, uint8_t{0xB1}, uint8_t{0xDF}}) {
    const TGlyphMask& glyph = fonts_->HalfWidthGlyph(code);
    EXPECT_FALSE(glyph.Empty()) << int{code};
    EXPECT_LT(RightmostColumn(glyph), kHalfGlyphWidth) << int{code};
  }
  EXPECT_NE(fonts_->HalfWidthGlyph('A'), fonts_->HalfWidthGlyph('B'));
  // Bytes that Shift-JIS leaves unassigned.
  for (uint8_t code : {uint8_t{0x80}, uint8_t{0xA0}, uint8_t{0xFD}, uint8_t{0xFF}}) {
    EXPECT_TRUE(fonts_->HalfWidthGlyph(code).Empty()) << int{code};
  }
}

TEST_F(FontTest, FullWidthGlyphsComeFromTheChosenFaceAndGapsAreEmpty) {
  EXPECT_FALSE(fonts_->FullWidthGlyph(0x82, 0xA0, false).Empty());                         // あ
  EXPECT_GT(RightmostColumn(fonts_->FullWidthGlyph(0x8A, 0xBF, false)), kHalfGlyphWidth);  // 漢
  // Gothic and mincho draw kana differently (at 12 dots they share most kanji).
  EXPECT_NE(fonts_->FullWidthGlyph(0x82, 0xA0, false), fonts_->FullWidthGlyph(0x82, 0xA0, true));
  // The CP932 extensions the fonts lack, user-defined codes and bad pairs.
  for (const auto& [lead, trail] : {std::pair{0x87, 0x40}, std::pair{0xED, 0x40}, std::pair{0xEE, 0xEF},
                                    std::pair{0xFA, 0x40}, std::pair{0xF0, 0x40}, std::pair{0x81, 0x7F}}) {
    EXPECT_TRUE(fonts_->FullWidthGlyph(static_cast<uint8_t>(lead), static_cast<uint8_t>(trail), false).Empty())
        << std::hex << lead << " " << trail;
  }
}

TEST(GlyphCacheTest, EachGlyphIsRenderedOnce) {
  TLcfFontSet fonts;
  TLcfSystemGraphic graphic(std::shared_ptr<TLcfFontSet>(&fonts, [](TLcfFontSet*) {}));
  TAuroraSheet sheet;
  sheet.SetSize(200, 20);
  // あ あ い A A and a space: four different glyphs.
  const std::string text =
      "\x82\xA0\x82\xA0\x82\xA2"
      "AA ";
  graphic.DrawText(sheet, 0, 0, text, 0);
  EXPECT_EQ(fonts.RenderCount(), 4);
  graphic.DrawText(sheet, 0, 0, text, 1);
  EXPECT_EQ(fonts.RenderCount(), 4);
  // A pair no font has costs no render at all.
  graphic.DrawText(sheet, 0, 0, "\xF0\x40", 0);
  EXPECT_EQ(fonts.RenderCount(), 4);
  // The other face has caches of its own.
  graphic.SetFontChoice(true);
  graphic.DrawText(sheet, 0, 0, text, 0);
  EXPECT_EQ(fonts.RenderCount(), 6);
}

// A folder of this test run's own, so that parallel runs do not meet.
fs::path UniqueTempFolder(const std::string& stem) {
  return fs::temp_directory_path() / (stem + "-" + std::to_string(std::random_device{}()));
}

TEST(FontFilesTest, AMissingFontNamesThePackage) {
  const fs::path empty = UniqueTempFolder("zorv-no-fonts");
  fs::create_directories(empty);
  try {
    (void)FindFontFiles({empty.string()});
    FAIL() << "no error";
  } catch (const EFontError& error) {
    EXPECT_NE(std::string(error.what()).find("xfonts-shinonome"), std::string::npos) << error.what();
    EXPECT_NE(std::string(error.what()).find("ZORV_FONT_DIR"), std::string::npos) << error.what();
  }
  fs::remove_all(empty);
}

TEST(FontFilesTest, TheEnvironmentFolderComesFirst) {
  const TFontFiles system_files = FindFontFiles();
  const fs::path folder = UniqueTempFolder("zorv-font-dir");
  fs::remove_all(folder);
  fs::create_directories(folder / "nested");
  for (const std::string& file : {system_files.HalfWidth, system_files.Gothic, system_files.Mincho}) {
    fs::copy_file(file, folder / "nested" / fs::path(file).filename());
  }
  const char* old = std::getenv(kFontFolderVariable);
  const std::string saved = old != nullptr ? old : "";
  setenv(kFontFolderVariable, folder.string().c_str(), 1);
  const TFontFiles found = FindFontFiles();
  if (old != nullptr) {
    setenv(kFontFolderVariable, saved.c_str(), 1);
  } else {
    unsetenv(kFontFolderVariable);
  }
  EXPECT_EQ(fs::path(found.Gothic).parent_path(), folder / "nested");
  EXPECT_EQ(fs::path(found.HalfWidth).filename(), "shnm6x12r.pcf.gz");
  EXPECT_EQ(fs::path(found.Mincho).filename(), "shnmk12min.pcf.gz");
  TLcfFontSet fonts(found);
  EXPECT_FALSE(fonts.HalfWidthGlyph('A').Empty());
  fs::remove_all(folder);
}

TEST(ExFontTest, FiftyTwoDistinctGlyphsInTheirCells) {
  const TAuroraBitmap bitmap = ExFontBitmap();
  ASSERT_EQ(bitmap.Width(), 156);
  ASSERT_EQ(bitmap.Height(), 48);
  ASSERT_EQ(bitmap.PixelFormat(), TAuroraPixelFormat::pf8bit);
  std::set<std::string> pictures;
  for (int row = 0; row < 4; ++row) {
    for (int column = 0; column < 13; ++column) {
      std::string picture;
      for (int i = 0; i < 12; ++i) {
        picture.append(reinterpret_cast<const char*>(bitmap.Row(12 * row + i) + 12 * column), 12);
      }
      EXPECT_NE(picture.find('\x01'), std::string::npos) << row << " " << column;
      pictures.insert(picture);
    }
  }
  EXPECT_EQ(pictures.size(), 52u);
  struct CellCase {
    char letter;
    int column, row;
  };
  for (const CellCase& c : {CellCase{'A', 0, 0}, CellCase{'M', 12, 0}, CellCase{'N', 0, 1}, CellCase{'Z', 12, 1},
                            CellCase{'a', 0, 2}, CellCase{'m', 12, 2}, CellCase{'n', 0, 3}, CellCase{'z', 12, 3}}) {
    const std::optional<TExFontCell> cell = ExFontCell(c.letter);
    ASSERT_TRUE(cell) << c.letter;
    EXPECT_EQ(cell->Column, c.column) << c.letter;
    EXPECT_EQ(cell->Row, c.row) << c.letter;
  }
  for (char other : {'0', '$', '@', '[', '`', '{'}) EXPECT_FALSE(ExFontCell(other)) << other;
}

// DrawText against the glyph masks, on the synthetic system graphic.
class DrawTextTest : public ::testing::Test {
 protected:
  void SetUp() override {
    graphic_.SystemSheet().LoadFromBitmap(test::MakeSystemBitmap());
    sheet_.SetSize(248, 24);
  }

  // What one glyph at x looks like in colour n without a shadow: the expected
  // sheet is built pixel by pixel from the mask.
  void ExpectGlyphAt(const TAuroraSheet& sheet, const TGlyphMask& mask, int x, int colour) {
    for (int i = 0; i < 12; ++i) {
      for (int j = 0; j < 12; ++j) {
        if (!mask.At(j, i)) continue;
        const uint8_t expected =
            graphic_.SystemSheet().Pixel(16 * (colour % 10) + 2 + j, 48 + 16 * (colour / 10) + 4 + i);
        ASSERT_EQ(sheet.Pixel(x + j, i + 2), expected) << "x " << x << " pixel " << j << "," << i;
      }
    }
  }

  // The set pixels of the sheet, as the union of glyphs and shadows.
  static int SetPixels(const TAuroraSheet& sheet) {
    int count = 0;
    for (int y = 0; y < sheet.Height(); ++y) {
      for (int x = 0; x < sheet.Width(); ++x) count += sheet.Pixel(x, y) != 0 ? 1 : 0;
    }
    return count;
  }

  static int MaskPixels(const TGlyphMask& mask) {
    int count = 0;
    for (int i = 0; i < 12; ++i) {
      for (int j = 0; j < 12; ++j) count += mask.At(j, i) ? 1 : 0;
    }
    return count;
  }

  TLcfSystemGraphic graphic_;
  TAuroraSheet sheet_;
};

TEST_F(DrawTextTest, AdvancesSixPerByteAndThreeForCodeOne) {
  struct AdvanceCase {
    std::string text;
    int width;
  };
  const AdvanceCase cases[] = {
      {"A", 6},
      {"\x82\xA0", 12},  // あ
      {"\xB1", 6},       // half-width ｱ
      {"\x01", 3},       // the narrow space
      {"A\x01"
       "B",
       15},
      {"$A", 12},  // special glyph
      {"$$", 6},   // one dollar sign
      {"$1", 12},  // "$" and "1"
      {"$", 6},
      {"\x87\x40", 12},  // a pair Shinonome lacks: a full-width cell all the same
      {"\xF0\x40", 12},
      {"\x82", 6},  // a lead byte at the end: a space
      {"\x82\x20"
       "A",
       18},  // a lead byte before a non-trail byte: a space, then the bytes
  };
  for (const AdvanceCase& c : cases) {
    TAuroraSheet sheet;
    sheet.SetSize(100, 20);
    EXPECT_EQ(graphic_.DrawText(sheet, 10, 0, c.text, 0), 10 + c.width) << c.text;
    EXPECT_EQ(TLcfSystemGraphic::TextWidth(c.text), c.width) << c.text;
  }
}

TEST_F(DrawTextTest, GlyphPixelsTakeTheColourCellAndCoverTheShadow) {
  graphic_.DrawText(sheet_, 20, 0, "\x8A\xBF", 12);  // 漢 in colour 12
  const TGlyphMask& mask = graphic_.Fonts().FullWidthGlyph(0x8A, 0xBF, false);
  ExpectGlyphAt(sheet_, mask, 20, 12);
  // Shadows one pixel right and down, wherever no glyph pixel lies.
  for (int i = 0; i < 12; ++i) {
    for (int j = 0; j < 12; ++j) {
      if (!mask.At(j, i)) continue;
      const bool covered = j + 1 < 12 && i + 1 < 12 && mask.At(j + 1, i + 1);
      if (!covered) {
        EXPECT_EQ(sheet_.Pixel(20 + j + 1, i + 3), test::kShadowIndex) << j << "," << i;
      }
    }
  }
  // Colour 12 samples its cell at (32, 64) from (34, 68): the upper rows of
  // the cell come from its upper half, rows 4 and on from the shaded half.
  TAuroraSheet& system = graphic_.SystemSheet();
  EXPECT_EQ(system.Pixel(34, 68), test::kTextColourFirst + 12);
  EXPECT_EQ(system.Pixel(34, 72), test::kTextShadeFirst + 12);
}

TEST_F(DrawTextTest, EveryGlyphPixelSamplesItsOwnCellPixel) {
  // Mark each sampled pixel of colour cell 12 uniquely.
  TAuroraSheet& system = graphic_.SystemSheet();
  for (int i = 0; i < 12; ++i) {
    for (int j = 0; j < 12; ++j) system.Row(68 + i)[34 + j] = static_cast<uint8_t>(1 + j + 12 * i);
  }
  system.Row(32)[16] = 0;                           // no shadow
  graphic_.DrawText(sheet_, 0, 0, "\x81\xA1", 12);  // ■, every pixel of a block
  const TGlyphMask& mask = graphic_.Fonts().FullWidthGlyph(0x81, 0xA1, false);
  ASSERT_FALSE(mask.Empty());
  for (int i = 0; i < 12; ++i) {
    for (int j = 0; j < 12; ++j) {
      if (mask.At(j, i)) {
        EXPECT_EQ(sheet_.Pixel(j, i + 2), 1 + j + 12 * i) << j << "," << i;
      }
    }
  }
  // Without a shadow index nothing but the glyph is drawn.
  EXPECT_EQ(SetPixels(sheet_), MaskPixels(mask));
}

TEST_F(DrawTextTest, DollarSignsPickSpecialGlyphs) {
  graphic_.SystemSheet().Row(32)[16] = 0;
  graphic_.DrawText(sheet_, 0, 0, "$A$$b", 0);
  // The special "A" (12 wide), one "$", then "b".
  TGlyphMask special;
  const TAuroraSheet& glyphs = graphic_.GlyphSheet();
  for (int i = 0; i < 12; ++i) {
    for (int j = 0; j < 12; ++j) {
      if (glyphs.Pixel(j, i) != 0) special.Set(j, i);
    }
  }
  ExpectGlyphAt(sheet_, special, 0, 0);
  ExpectGlyphAt(sheet_, graphic_.Fonts().HalfWidthGlyph('$'), 12, 0);
  ExpectGlyphAt(sheet_, graphic_.Fonts().HalfWidthGlyph('b'), 18, 0);
  EXPECT_EQ(SetPixels(sheet_), MaskPixels(special) + MaskPixels(graphic_.Fonts().HalfWidthGlyph('$')) +
                                   MaskPixels(graphic_.Fonts().HalfWidthGlyph('b')));
}

TEST_F(DrawTextTest, TheRightLimitLetsOnlyClosingMarksThrough) {
  graphic_.SystemSheet().Row(32)[16] = 0;
  std::string line;
  for (int k = 0; k < 19; ++k) line += "\x82\xA0";  // あ at x = 2, 14, ..., 218
  struct LimitCase {
    std::string last;
    bool drawn;
  };
  // The 20th character stands at x = 230 = 248 - 12 - 6.
  for (const LimitCase& c : {LimitCase{"\x81\x41", true}, LimitCase{"\x81\x42", true}, LimitCase{"\x81\x43", true},
                             LimitCase{"\x81\x44", true}, LimitCase{"\x82\xA0", false}, LimitCase{"\x81\x45", false}}) {
    TAuroraSheet sheet;
    sheet.SetSize(248, 24);
    const int end = graphic_.DrawText(sheet, 2, 0, line + c.last + "\x82\xA2", 0);
    EXPECT_EQ(end, 2 + 21 * 12);
    const TRect last_cell{230, 0, 248, 24};
    EXPECT_EQ(!sheet.RectIsClear(last_cell), c.drawn) << std::hex << int{static_cast<uint8_t>(c.last[1])};
    EXPECT_FALSE(sheet.RectIsClear({218, 0, 230, 24}));
  }
  // Half-width characters stop at 248 - 6 - 6.
  TAuroraSheet sheet;
  sheet.SetSize(30, 24);
  graphic_.DrawText(sheet, 0, 0, "AAAAA", 0);  // at 0, 6, 12, 18 (< 18? no), 24
  EXPECT_FALSE(sheet.RectIsClear({12, 0, 18, 24}));
  EXPECT_TRUE(sheet.RectIsClear({18, 0, 30, 24}));
}

}  // namespace
}  // namespace zorv
