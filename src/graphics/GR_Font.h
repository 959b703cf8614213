// The 12-pixel bitmap fonts that game text is drawn with: half-width glyphs
// 6 pixels wide for single bytes (JIS X 0201) and full-width glyphs 12 pixels
// wide for Shift-JIS pairs (JIS X 0208), in a gothic and a mincho face, from
// the Shinonome PCF fonts; and glyphs by Unicode character from the /efont/
// b12 font (6-pixel half width, 12-pixel full width), for games in other code
// pages and for what Shinonome lacks. FreeType renders each glyph once; a
// cache serves it afterwards.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace zorv {

// A font file is missing or cannot be opened.
class EFontError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Glyph cells are 12 pixels high, the baseline 10 pixels below the top.
inline constexpr int kGlyphHeight = 12;
inline constexpr int kHalfGlyphWidth = 6;
inline constexpr int kFullGlyphWidth = 12;

// A 12 x 12 cell of set and clear pixels; bit j of row i is pixel (j, i).
struct TGlyphMask {
  std::array<uint16_t, kGlyphHeight> Rows{};

  [[nodiscard]] bool At(int j, int i) const { return (Rows[static_cast<size_t>(i)] >> j & 1u) != 0; }
  void Set(int j, int i) { Rows[static_cast<size_t>(i)] |= static_cast<uint16_t>(1u << j); }
  [[nodiscard]] bool Empty() const {
    for (uint16_t row : Rows) {
      if (row != 0) return false;
    }
    return true;
  }
  friend bool operator==(const TGlyphMask&, const TGlyphMask&) = default;
};

// Shift-JIS: a lead byte starts a two-byte character when a trail byte
// follows it.
[[nodiscard]] constexpr bool IsShiftJisLeadByte(uint8_t c) {
  return (c >= 0x81 && c <= 0x9F) || (c >= 0xE0 && c <= 0xFC);
}
[[nodiscard]] constexpr bool IsShiftJisTrailByte(uint8_t c) { return c >= 0x40 && c <= 0xFC && c != 0x7F; }

// The JIS X 0208 code of a Shift-JIS pair as the fonts number their glyphs,
// (row + 0x20) << 8 | (cell + 0x20) (so "あ", 82 A0, is 0x2422); nullopt when
// the pair is not a two-byte character or lies outside JIS X 0208's 94 x 94
// table (user-defined and vendor rows such as lead bytes F0-FC).
[[nodiscard]] std::optional<uint16_t> ShiftJisToJis0208(uint8_t lead, uint8_t trail);

// Where the fonts live on this machine.
struct TFontFiles {
  std::string HalfWidth;    // shnm6x12r.pcf.gz: JIS X 0201
  std::string Gothic;       // shnmk12.pcf.gz: JIS X 0208 gothic, for "MS Gothic"
  std::string Mincho;       // shnmk12min.pcf.gz: JIS X 0208 mincho, for "MS Mincho"
  std::string Unicode;      // b12.pcf.gz: Unicode, half and full width; empty when not installed
  std::string UnicodeFull;  // f12.pcf.gz: Unicode, all full width; empty when not installed
};

// The environment variable and the per-user setting (value "FontFolder" of
// the program's key) that name a folder searched before the system's font
// folders.
inline constexpr const char* kFontFolderVariable = "ZORV_FONT_DIR";
inline constexpr const char* kFontFolderSetting = "FontFolder";

// Finds the files: in the folder of ZORV_FONT_DIR, then the folder of the
// per-user setting, then the user's and the system's font folders (XDG data
// folders, /usr/share/fonts, /usr/local/share/fonts), each searched with its
// sub-folders. A missing Shinonome file raises EFontError with a message that
// names the file and the package that installs it; a missing Unicode font
// leaves `Unicode` empty (a Japanese game needs it only for the few
// characters Shinonome lacks).
[[nodiscard]] TFontFiles FindFontFiles();
// The same search in the given folders only (for tests and tools).
[[nodiscard]] TFontFiles FindFontFiles(const std::vector<std::string>& folders);

class TLcfFontSet {
 public:
  // Opens the fonts found by `FindFontFiles`.
  TLcfFontSet();
  // Opens these files; one that FreeType cannot open raises EFontError, and
  // so does a missing Unicode font while the game's code page is not
  // Shift-JIS (nothing could be drawn).
  explicit TLcfFontSet(const TFontFiles& files);
  ~TLcfFontSet();
  TLcfFontSet(const TLcfFontSet&) = delete;
  TLcfFontSet& operator=(const TLcfFontSet&) = delete;

  // The glyph of a single byte, 6 pixels wide; an empty cell for a byte the
  // font does not cover.
  [[nodiscard]] const TGlyphMask& HalfWidthGlyph(uint8_t code);
  // The glyph of a Shift-JIS pair, 12 pixels wide, in the gothic or the
  // mincho face; an empty cell for a pair Shinonome does not cover (such as
  // the CP932 extensions 87 40 and ED 40).
  [[nodiscard]] const TGlyphMask& FullWidthGlyph(uint8_t lead, uint8_t trail, bool mincho);
  // The glyph of a Unicode character in a cell `cellWidth` (6 or 12) pixels
  // wide. Where b12 has a half-width glyph for a full-width cell (circled
  // numbers, Greek or Cyrillic letters of a two-byte code page), f12's
  // full-width one is taken; failing that the narrow glyph is centred. A
  // glyph wider than its cell is cut at its right edge. An empty cell when
  // the Unicode fonts lack the character or are not there.
  [[nodiscard]] const TGlyphMask& UnicodeGlyph(char32_t code, int cellWidth);
  [[nodiscard]] bool HasUnicodeFont() const { return unicode_ != nullptr; }

  // Glyphs rendered through FreeType so far (each at most once).
  [[nodiscard]] int RenderCount() const { return render_count_; }

  // The process-wide set the system graphic uses, opened on first use.
  static std::shared_ptr<TLcfFontSet> Shared();

 private:
  struct TFace;
  struct TCache;

  // `advance` (when given) receives the glyph's own width, 0 when the face
  // lacks it.
  TGlyphMask Render(TFace& face, uint32_t code, int cellWidth, int* advance = nullptr);

  std::unique_ptr<TFace> half_width_, gothic_, mincho_, unicode_, unicode_full_;
  std::unique_ptr<TCache> cache_;
  int render_count_ = 0;
};

}  // namespace zorv
