// A bitmap font file (PCF, gzipped or not, and the other formats the
// system's FreeType reads), drawn at its first fixed size. Codes are the
// font's own encoding: the file's first charmap, whatever it claims to be.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace zorv::platform {

// One drawn glyph, positioned against the pen on the baseline.
struct FontGlyph {
  int Advance = 0;  // pixels the pen moves on
  int Left = 0;     // from the pen to the bitmap's first column
  int Top = 0;      // from the baseline up to the bitmap's first row
  int Width = 0;
  int Rows = 0;
  // Width x Rows, row after row: true where the glyph is inked. A bitmap in
  // a pixel mode other than 1-bit or 8-bit grey is left empty (Width and
  // Rows 0) and keeps only its advance.
  std::vector<bool> Ink;

  [[nodiscard]] bool Inked(int column, int row) const { return Ink[static_cast<size_t>(row) * Width + column]; }
};

// Why a font cannot be used at all.
class FontFileError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

class FontFile {
 public:
  // Null when the file cannot be read as a font; raises `FontFileError`
  // when the font renderer itself cannot start.
  static std::unique_ptr<FontFile> Open(const std::string& path);

  ~FontFile();
  FontFile(const FontFile&) = delete;
  FontFile& operator=(const FontFile&) = delete;

  // Pixels from the top of a line to the baseline at the selected size; 0
  // when the font states none.
  [[nodiscard]] int Ascent() const;
  // The font has a glyph for `code`.
  [[nodiscard]] bool HasGlyph(uint32_t code) const;
  // The glyph for `code`; nullopt when there is none or it cannot be drawn.
  [[nodiscard]] std::optional<FontGlyph> Render(uint32_t code);

 private:
  struct State;
  explicit FontFile(std::unique_ptr<State> state);
  std::unique_ptr<State> state_;
};

}  // namespace zorv::platform
