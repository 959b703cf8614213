// Text in the game's code page: Western European with accented letters and
// traditional Chinese drawn through Unicode from the /efont/ font, Japanese
// still from Shinonome (with the Unicode font filling its gaps), each against
// a reviewed reference picture; which font each character comes from; the
// closing marks of other code pages; a missing Unicode font.
//
// When a picture differs the test writes <name>.actual.png beside the
// reference; ZORV_ACCEPT_PICTURES=1 makes the new output the reference
// (after a person has looked at it).
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "data/TextEncoding.h"
#include "graphics/GR_Font.h"
#include "graphics/GR_System.h"
#include "graphics/ReferencePicture.h"
#include "graphics/SystemGraphicMaker.h"

namespace zorv {
namespace {


// Sets the game's code page for one test and puts Shift-JIS back after it.
class TCodePageScope {
 public:
  explicit TCodePageScope(int codePage) { SetGameCodePage(codePage); }
  ~TCodePageScope() { SetGameCodePage(kShiftJisCodePage); }
  TCodePageScope(const TCodePageScope&) = delete;
  TCodePageScope& operator=(const TCodePageScope&) = delete;
};

void ExpectMatchesReference(const TAuroraBoard& board, const std::string& name) {
  test::ExpectMatchesReference(board, ZORV_TEXT_REFERENCE_DIR, name);
}

class CodePageTextTest : public ::testing::Test {
 protected:
  void SetUp() override { graphic_.SystemSheet().LoadFromBitmap(test::MakeSystemBitmap()); }

  // A message window of the lines (bytes in the game's code page) on a
  // board, the lines in text colours 0, 1, 2 by turns.
  TAuroraBoard DrawMessage(const std::vector<std::string>& lines) {
    TAuroraSheet sheet;
    sheet.SetSize(320, 16 * static_cast<int>(lines.size()) + 16);
    sheet.Palette = graphic_.Palette();
    sheet.UpdateColorTable();
    graphic_.DrawWindow(sheet, 0, 0, sheet.Width(), sheet.Height());
    for (size_t i = 0; i < lines.size(); ++i) {
      graphic_.DrawText(sheet, 8, 6 + 16 * static_cast<int>(i), lines[i], static_cast<int>(i % 3));
    }
    TAuroraBoard board(sheet.Width(), sheet.Height());
    board.Draw(0, 0, sheet.BoundsRect(), sheet);
    return board;
  }

  // The set pixels DrawText makes for one character at x = 0, without a
  // shadow, as a mask.
  TGlyphMask DrawnMask(const std::string& character) {
    graphic_.SystemSheet().Row(32)[16] = 0;
    TAuroraSheet sheet;
    sheet.SetSize(40, 16);
    graphic_.DrawText(sheet, 0, 0, character, 0);
    TGlyphMask mask;
    for (int i = 0; i < kGlyphHeight; ++i) {
      for (int j = 0; j < kFullGlyphWidth; ++j) {
        if (sheet.Pixel(j, i + 2) != 0) mask.Set(j, i);
      }
    }
    return mask;
  }

  TLcfSystemGraphic graphic_;
};

TEST_F(CodePageTextTest, WesternMessageWithAccentedLetters) {
  const TCodePageScope scope(1252);
  const TAuroraBoard board = DrawMessage({
      "M\xFCller: \x84Sch\xF6ne Gr\xFC\xDF\x65 aus K\xF6ln!\x93",  // Müller: „Schöne Grüße aus Köln!“
      "\xC7\x61 co\xFBte 5 \x80 \x96 tr\xE8s cher\x85 \xBFQu\xE9? \xA1S\xED!",  // Ça coûte 5 € – très cher… ¿Qué? ¡Sí!
      "\xC0\xC9\xCE\xD5\xDC \xE0\xE9\xEE\xF5\xFC \xC6\xD8\xC5\x8C \x99\xA9\xB0",  // ÀÉÎÕÜ àéîõü ÆØÅŒ ™©°
      "C:\\Spiele\\\xC4pfel $A$$ 100% don\x92t",                                  // a backslash, not a yen sign
  });
  ExpectMatchesReference(board, "text_cp1252");
}

TEST_F(CodePageTextTest, TraditionalChineseMessage) {
  const TCodePageScope scope(950);
  const TAuroraBoard board = DrawMessage({
      // 你好，旅行者。歡迎來到我們的村莊！
      "\xA7\x41\xA6\x6E\xA1\x41\xAE\xC8\xA6\xE6\xAA\xCC\xA1\x43\xC5\x77\xAA\xEF\xA8\xD3\xA8\xEC\xA7\xDA\xAD\xCC\xAA\xBA"
      "\xA7\xF8\xB2\xF8\xA1\x49",
      // 許功蓋 (second bytes are backslashes) and HP 恢復了 50 點。
      "\xB3\x5C\xA5\x5C\xBB\x5C HP \xAB\xEC\xB4\x5F\xA4\x46 50 \xC2\x49\xA1\x43",
      // 「亞歷克斯」ＡＢＣ
      "\xA1\x75\xA8\xC8\xBE\xFA\xA7\x4A\xB4\xB5\xA1\x76\xA2\xCF\xA2\xD0\xA2\xD1",
  });
  ExpectMatchesReference(board, "text_cp950");
}

TEST_F(CodePageTextTest, JapaneseMessageStillFromShinonome) {
  const TCodePageScope scope(932);
  const TAuroraBoard board = DrawMessage({
      // こんにちは、旅の人。
      "\x82\xB1\x82\xF1\x82\xC9\x82\xBF\x82\xCD\x81\x41\x97\xB7\x82\xCC\x90\x6C\x81\x42",
      // カタカナと漢字 ﾊﾝｶｸ ¥100
      "\x83\x4A\x83\x5E\x83\x4A\x83\x69\x82\xC6\x8A\xBF\x8E\x9A \xCA\xDD\xB6\xB8 \x5C\x31\x30\x30",
      // ①②③ (CP932 extensions: from the Unicode font) HP を回復！
      "\x87\x40\x87\x41\x87\x42 HP \x82\xF0\x89\xF1\x95\x9C\x81\x49",
  });
  ExpectMatchesReference(board, "text_cp932");
}

TEST_F(CodePageTextTest, EachCharacterComesFromItsFont) {
  TLcfFontSet& fonts = graphic_.Fonts();
  ASSERT_TRUE(fonts.HasUnicodeFont());
  const struct {
    int code_page;
    std::string character;
    TGlyphMask expected;
  } cases[] = {
      {932, "\x5C", fonts.HalfWidthGlyph(0x5C)},                   // Shinonome's yen sign
      {1252, "\x5C", fonts.UnicodeGlyph(U'\\', kHalfGlyphWidth)},  // a backslash
      {1252, "\xE4", fonts.UnicodeGlyph(U'ä', kHalfGlyphWidth)},
      {1251, "\xE4", fonts.UnicodeGlyph(U'д', kHalfGlyphWidth)},
      {932, "\x82\xA0", fonts.FullWidthGlyph(0x82, 0xA0, false)},
      {932, "\x87\x40", fonts.UnicodeGlyph(U'①', kFullGlyphWidth)},  // Shinonome lacks it
      {950, "\xA4\x40", fonts.UnicodeGlyph(U'一', kFullGlyphWidth)},
      {936, "\xA6\xC1", fonts.UnicodeGlyph(U'α', kFullGlyphWidth)},  // full width in a two-byte cell
      {1252, "\x81", TGlyphMask{}},                                  // unassigned: nothing
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.code_page) + " " + std::to_string(static_cast<uint8_t>(c.character[0])));
    const TCodePageScope scope(c.code_page);
    EXPECT_EQ(DrawnMask(c.character), c.expected);
    EXPECT_EQ(TLcfSystemGraphic::TextWidth(c.character), 6 * static_cast<int>(c.character.size()));
  }
  // The pictures differ where the fonts do.
  EXPECT_NE(fonts.HalfWidthGlyph(0x5C), fonts.UnicodeGlyph(U'\\', kHalfGlyphWidth));
  EXPECT_TRUE(fonts.FullWidthGlyph(0x87, 0x40, false).Empty());
  EXPECT_FALSE(fonts.UnicodeGlyph(U'①', kFullGlyphWidth).Empty());
  EXPECT_FALSE(fonts.UnicodeGlyph(U'ä', kHalfGlyphWidth).Empty());
  // Half-width glyphs stay in their six columns.
  for (int j = kHalfGlyphWidth; j < kFullGlyphWidth; ++j) {
    for (int i = 0; i < kGlyphHeight; ++i) EXPECT_FALSE(fonts.UnicodeGlyph(U'W', kHalfGlyphWidth).At(j, i));
  }
}

TEST_F(CodePageTextTest, ClosingMarksOfOtherCodePagesPassTheRightLimit) {
  graphic_.SystemSheet().Row(32)[16] = 0;
  const TCodePageScope scope(950);
  std::string line;
  for (int k = 0; k < 19; ++k) line += "\xA4\x40";  // 一 at x = 2, 14, ..., 218
  const struct {
    std::string last;
    bool drawn;
  } cases[] = {{"\xA1\x41", true},    // ，
               {"\xA1\x42", true},    // 、
               {"\xA1\x43", true},    // 。
               {"\xA1\x44", true},    // ．
               {"\xA4\x40", false},   // 一
               {"\xA1\x49", false}};  // ！
  for (const auto& c : cases) {
    TAuroraSheet sheet;
    sheet.SetSize(248, 24);
    EXPECT_EQ(graphic_.DrawText(sheet, 2, 0, line + c.last, 0), 2 + 20 * 12);
    EXPECT_EQ(!sheet.RectIsClear({230, 0, 248, 24}), c.drawn) << std::hex << static_cast<int>(uint8_t(c.last[1]));
  }
  // In 1252 the same bytes are single characters, each 6 pixels wide.
  SetGameCodePage(1252);
  TAuroraSheet sheet;
  sheet.SetSize(248, 24);
  EXPECT_EQ(graphic_.DrawText(sheet, 2, 0, line + "\xA1\x41", 0), 2 + 40 * 6);
}

TEST(CodePageFontTest, OtherCodePagesNeedTheUnicodeFont) {
  TFontFiles files = FindFontFiles();
  ASSERT_FALSE(files.Unicode.empty()) << "the /efont/ fonts (xfonts-efont-unicode) are not installed";
  files.Unicode.clear();
  // Shift-JIS does without it: its gaps stay empty.
  {
    TLcfFontSet fonts(files);
    EXPECT_FALSE(fonts.HasUnicodeFont());
    EXPECT_TRUE(fonts.UnicodeGlyph(U'①', kFullGlyphWidth).Empty());
  }
  const TCodePageScope scope(1252);
  try {
    TLcfFontSet fonts(files);
    FAIL() << "no error";
  } catch (const EFontError& error) {
    EXPECT_NE(std::string(error.what()).find("xfonts-efont-unicode"), std::string::npos) << error.what();
    EXPECT_NE(std::string(error.what()).find("b12.pcf.gz"), std::string::npos) << error.what();
  }
}

}  // namespace
}  // namespace zorv
