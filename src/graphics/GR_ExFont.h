// The special glyphs that text draws for "$A" to "$Z" and "$a" to "$z": our
// own artwork, carried inside the program as the 156 x 48 8-bit bitmap
// "EXFONT", 13 glyphs of 12 x 12 a row; row 0 "A" to "M", row 1 "N" to "Z",
// row 2 "a" to "m", row 3 "n" to "z". Set pixels are index 1 (white), the
// rest index 0 (black).
#pragma once

#include <optional>

#include "graphics/AuroraImage.h"

namespace zorv {

inline constexpr int kExFontWidth = 156;
inline constexpr int kExFontHeight = 48;
inline constexpr int kExFontGlyphsPerRow = 13;
inline constexpr int kExFontGlyphCount = 52;

// The bitmap, made from the glyph drawings in the program.
[[nodiscard]] TAuroraBitmap ExFontBitmap();

// The cell (column, row) of a letter's glyph; nullopt for anything but A-Z, a-z.
struct TExFontCell {
  int Column = 0, Row = 0;
};
[[nodiscard]] std::optional<TExFontCell> ExFontCell(char letter);

}  // namespace zorv
