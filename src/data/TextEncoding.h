// The game's code page. Strings stay the bytes the files hold; the code page
// tells where a two-byte character starts (for measuring, cutting, typing
// and drawing text), which Unicode character a byte sequence is (for drawing
// it), and how a file name from game data compares with the names on disk.
// Shift-JIS (932) until the game's code page is known.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace zorv {

inline constexpr int kShiftJisCodePage = 932;

// The code pages a game may be in: 932 (Japanese), 936 (simplified Chinese),
// 949 (Korean), 950 (traditional Chinese), 1250 to 1254 and 1257 (European).
[[nodiscard]] std::span<const int> SupportedCodePages();
[[nodiscard]] bool IsSupportedCodePage(int codePage);
// "932", "CP1252", "windows-1251" (any letter case) or a common name
// ("shift_jis", "sjis", "gbk", "big5", "euc-kr", "uhc"); nullopt for anything
// else or a code page that is not supported.
[[nodiscard]] std::optional<int> ParseCodePage(std::string_view text);
// A short description for messages: "932 (Japanese, Shift-JIS)".
[[nodiscard]] std::string CodePageDescription(int codePage);

[[nodiscard]] int GameCodePage();
// Throws std::invalid_argument for a code page that is not supported.
void SetGameCodePage(int codePage);

// The byte starts a two-byte character in the game's code page.
[[nodiscard]] bool IsLeadByte(uint8_t byte);
[[nodiscard]] bool IsLeadByte(int codePage, uint8_t byte);
// The byte may end a two-byte character of the code page.
[[nodiscard]] bool IsTrailByte(int codePage, uint8_t byte);

// The bytes of the character at text[pos]: 2 for a lead byte followed by a
// trail byte, else 1 (a lead byte at the end of the text or before a byte
// that cannot follow it stands alone). 0 at or past the end.
[[nodiscard]] size_t CharacterSize(std::string_view text, size_t pos);
[[nodiscard]] size_t CharacterSize(int codePage, std::string_view text, size_t pos);

// Stands for bytes that are no character of the code page.
inline constexpr char32_t kNoCharacter = 0xFFFFFFFF;

// The Unicode character of one character's bytes (one byte, or a lead and a
// trail byte); kNoCharacter when the code page does not define them.
[[nodiscard]] char32_t CharacterCode(int codePage, std::string_view character);
// Every character of the text, kNoCharacter for each undefined one.
[[nodiscard]] std::u32string DecodeText(int codePage, std::string_view text);
// The text as UTF-8, undefined characters as U+FFFD.
[[nodiscard]] std::string ToUtf8(int codePage, std::string_view text);
[[nodiscard]] std::string ToUtf8(std::string_view text);

// The bytes of the text in the code page (for text that comes from outside
// the game, such as typed names); nullopt when a character has no bytes
// there.
[[nodiscard]] std::optional<std::string> FromUnicode(int codePage, std::u32string_view text);

void AppendUtf8(std::string& out, char32_t code);
// Strict UTF-8 (no overlong forms, surrogates or values past U+10FFFF);
// nullopt for anything else.
[[nodiscard]] std::optional<std::u32string> DecodeUtf8(std::string_view text);

// The lower-case letter of an upper-case one, as Windows compares file
// names: Latin (with the accented letters of Latin-1 and Latin Extended-A),
// Greek, Cyrillic and the full-width Latin letters. Anything else unchanged.
[[nodiscard]] char32_t FoldLetterCase(char32_t code);

// The key file names are compared by: the letters of the name folded, as
// UTF-8. `FileNameKey` reads the name as bytes of the code page (bytes the
// code page does not define keep a key of their own, so such names still
// match byte for byte); `Utf8FileNameKey` reads it as UTF-8 and gives
// nullopt when it is not.
[[nodiscard]] std::string FileNameKey(int codePage, std::string_view name);
[[nodiscard]] std::optional<std::string> Utf8FileNameKey(std::string_view name);

}  // namespace zorv
