// The code pages: where characters start, what they are in Unicode, how file
// names compare, and the game's code page setting.
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

#include "data/TextEncoding.h"

namespace zorv {
namespace {

std::string Utf8(char32_t code) {
  std::string text;
  AppendUtf8(text, code);
  return text;
}

TEST(TextEncodingTest, CharactersSplitByTheCodePage) {
  struct SplitCase {
    int code_page;
    std::string text;
    std::vector<size_t> sizes;
  };
  const SplitCase cases[] = {
      {932, "\x82\xA0\x41", {2, 1}},      // あ A
      {932, "\xB1\x83\x5C", {1, 2}},      // half-width ｱ, then ソ with a backslash as its second byte
      {932, "\x81\x7F\x41", {1, 1, 1}},   // 7F never ends a pair: the lead byte stands alone
      {932, "A\x82", {1, 1}},             // a lead byte at the end
      {950, "\xB3\x5C\xA4\x40", {2, 2}},  // 許 (second byte a backslash) 一
      {950, "\xA4\x30", {1, 1}},          // 30 is no Big5 trail byte
      {936, "\x81\x40\xC4\xE3", {2, 2}},  // GBK: 丂 你
      {949, "\xB0\xA1\x81\x41", {2, 2}},  // 가, and an extended syllable with a letter as its second byte
      {1252, "\xE4\x82\x5C", {1, 1, 1}},  // single bytes only
      {1251, "\xC0\xE0", {1, 1}},
  };
  for (const SplitCase& c : cases) {
    std::vector<size_t> sizes;
    for (size_t pos = 0; pos < c.text.size(); pos += CharacterSize(c.code_page, c.text, pos)) {
      sizes.push_back(CharacterSize(c.code_page, c.text, pos));
    }
    EXPECT_EQ(sizes, c.sizes) << c.code_page;
  }
  EXPECT_EQ(CharacterSize(932, "A", 1), 0u);
}

TEST(TextEncodingTest, CharactersDecodeToUnicode) {
  struct CodeCase {
    int code_page;
    std::string bytes;
    char32_t code;
  };
  const CodeCase cases[] = {
      {932, "\x82\xA0", U'あ'},
      {932, "\x5C", U'\\'},  // the byte's character; the yen sign is only the font's
                             // picture of it
      {932, "\xB1", U'ｱ'},
      {932, "\x87\x40", U'①'},    // a CP932 extension
      {932, "\xF0\x40", 0xE000},  // user-defined: private use
      {932, "\xA0", kNoCharacter},
      {932, "\x82", kNoCharacter},  // a lone lead byte
      {1252, "\xE4", U'ä'},
      {1252, "\x80", U'€'},
      {1252, "\x92", U'’'},
      {1252, "\x81", kNoCharacter},  // unassigned in 1252
      {1250, "\xE8", U'č'},
      {1251, "\xC0", U'А'},
      {936, "\xC4\xE3", U'你'},
      {936, "\xA3\xAC", U'，'},
      {950, "\xA7\x41", U'你'},
      {950, "\xA1\x41", U'，'},
      {950, "\xB3\x5C", U'許'},
      {949, "\xB0\xA1", U'가'},
      {1253, "\xC1", U'Α'},
  };
  for (const CodeCase& c : cases) {
    EXPECT_EQ(static_cast<uint32_t>(CharacterCode(c.code_page, c.bytes)), static_cast<uint32_t>(c.code))
        << c.code_page << " " << std::hex << static_cast<int>(static_cast<uint8_t>(c.bytes[0]));
  }
  // A code page that is not supported has no characters.
  EXPECT_EQ(CharacterCode(437, "A"), kNoCharacter);
}

TEST(TextEncodingTest, TextConvertsBothWays) {
  EXPECT_EQ(ToUtf8(1252, "M\xE4\x64\x63hen f\xFCr 5\x80"), "Mädchen für 5€");
  EXPECT_EQ(ToUtf8(932, "\x82\xB1\x82\xF1\x81\x42\x41"), "こん。A");
  // What the code page does not define becomes U+FFFD, one per character.
  EXPECT_EQ(ToUtf8(1252, "a\x81\x62"), "a\xEF\xBF\xBD\x62");
  EXPECT_EQ(ToUtf8(932, "\x82"), "\xEF\xBF\xBD");
  const struct {
    int code_page;
    std::u32string text;
    std::string bytes;
  } cases[] = {
      {1252, U"Äpfel", "\xC4pfel"},
      {932, U"漢字ｱ", "\x8A\xBF\x8E\x9A\xB1"},
      {950, U"許可", "\xB3\x5C\xA5\x69"},
      {936, U"你好", "\xC4\xE3\xBA\xC3"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(FromUnicode(c.code_page, c.text), c.bytes) << c.code_page;
    EXPECT_EQ(DecodeText(c.code_page, c.bytes), c.text) << c.code_page;
  }
  EXPECT_EQ(FromUnicode(1252, U"漢"), std::nullopt);
  EXPECT_EQ(FromUnicode(437, U"a"), std::nullopt);
}

TEST(TextEncodingTest, Utf8IsReadStrictly) {
  EXPECT_EQ(DecodeUtf8("A\xC3\xA4\xE2\x82\xAC\xF0\x9F\x98\x80"), std::u32string(U"Aä€😀"));
  for (const std::string bad :
       {"\xC0\xAF", "\xE0\x80\xAF", "\xED\xA0\x80", "\xF4\x90\x80\x80", "\xC3", "\x80", "\xE2\x82", "\xFF"}) {
    EXPECT_EQ(DecodeUtf8(bad), std::nullopt) << bad;
  }
  EXPECT_EQ(Utf8(0x110000), "\xEF\xBF\xBD");
  EXPECT_EQ(Utf8(0xD800), "\xEF\xBF\xBD");
}

TEST(TextEncodingTest, LettersFoldAsWindowsComparesNames) {
  const std::pair<char32_t, char32_t> pairs[] = {
      {U'A', U'a'}, {U'Ä', U'ä'}, {U'Ø', U'ø'}, {U'Þ', U'þ'}, {U'Ā', U'ā'},   {U'Č', U'č'},
      {U'Ł', U'ł'}, {U'Ž', U'ž'}, {U'Ő', U'ő'}, {U'Ÿ', U'ÿ'}, {U'Ω', U'ω'},   {U'Ά', U'ά'},
      {U'Ж', U'ж'}, {U'Ё', U'ё'}, {U'Ѣ', U'ѣ'}, {U'Ґ', U'ґ'}, {U'Ａ', U'ａ'}, {U'Ｚ', U'ｚ'},
  };
  for (const auto& [upper, lower] : pairs) {
    EXPECT_EQ(FoldLetterCase(upper), lower) << Utf8(upper);
    EXPECT_EQ(FoldLetterCase(lower), lower) << Utf8(lower);
  }
  // Not letters with a case: unchanged.
  for (char32_t same : {U'×', U'ß', U'İ', U'ı', U'あ', U'漢', U'①', U'1', U'_'}) {
    EXPECT_EQ(FoldLetterCase(same), same) << Utf8(same);
  }
}

TEST(TextEncodingTest, FileNameKeysMatchBytesAndUtf8NamesWhateverTheCase) {
  // Same key: the name from game data, its other case, and its UTF-8 forms.
  EXPECT_EQ(FileNameKey(1252, "\xC4pfel"), FileNameKey(1252, "\xE4PFEL"));
  EXPECT_EQ(Utf8FileNameKey("ÄPFEL"), FileNameKey(1252, "\xE4pfel"));
  EXPECT_EQ(Utf8FileNameKey("äpfel"), FileNameKey(1252, "\xC4PFEL"));
  EXPECT_EQ(Utf8FileNameKey("ЖУК"), FileNameKey(1251, "\xE6\xF3\xEA"));
  EXPECT_EQ(Utf8FileNameKey("ａｂｃ勇者"), FileNameKey(932, "\x82\x60\x82\x61\x82\x62\x97\x45\x8E\xD2"));
  EXPECT_EQ(Utf8FileNameKey("許願"), FileNameKey(950, "\xB3\x5C\xC4\x40"));
  // Different characters stay apart, also where a second byte is a letter.
  EXPECT_NE(FileNameKey(932, "\x83\x41"), FileNameKey(932, "\x83\x61"));
  EXPECT_NE(FileNameKey(1252, "\xE4"), FileNameKey(1250, "\xE8"));
  // Bytes the code page leaves undefined still match themselves, and only
  // themselves.
  EXPECT_EQ(FileNameKey(1252, "a\x81"), FileNameKey(1252, "A\x81"));
  EXPECT_NE(FileNameKey(1252, "a\x81"), FileNameKey(1252, "a\x8D"));
  EXPECT_EQ(Utf8FileNameKey("a\x81"), std::nullopt);
}

TEST(TextEncodingTest, CodePageNames) {
  const std::pair<const char*, std::optional<int>> cases[] = {
      {"932", 932},           {"1252", 1252},         {"CP1250", 1250},      {"cp949", 949},
      {"Windows-1251", 1251}, {"shift_jis", 932},     {"SJIS", 932},         {"GBK", 936},
      {"Big5", 950},          {"euc-kr", 949},        {"437", std::nullopt}, {"65001", std::nullopt},
      {"12a", std::nullopt},  {"", std::nullopt},     {"cp", std::nullopt},  {"99999999999", std::nullopt},
      {"-932", std::nullopt}, {" 932", std::nullopt},
  };
  for (const auto& [text, code_page] : cases) EXPECT_EQ(ParseCodePage(text), code_page) << text;
  EXPECT_EQ(CodePageDescription(1252), "1252 (Western European)");
}

TEST(TextEncodingTest, TheGameCodePageDecidesLeadBytes) {
  ASSERT_EQ(GameCodePage(), 932);
  EXPECT_TRUE(IsLeadByte(0x82));
  EXPECT_FALSE(IsLeadByte(0xA4));
  SetGameCodePage(950);
  EXPECT_TRUE(IsLeadByte(0xA4));
  EXPECT_EQ(CharacterSize("\xA4\x40", 0), 2u);
  EXPECT_EQ(ToUtf8("\xA4\x40"), "一");
  SetGameCodePage(1252);
  EXPECT_FALSE(IsLeadByte(0x82));
  EXPECT_THROW(SetGameCodePage(437), std::invalid_argument);
  EXPECT_EQ(GameCodePage(), 1252);
  SetGameCodePage(932);
}

}  // namespace
}  // namespace zorv
