/*
 * Opens a font through FreeType and turns single glyphs into arrays of ink flags. Open makes a
 * FontFile only once a face is loaded, so the other methods use the face without checking it.
 * Render copies out what it returns, because the face has one glyph slot that the next load
 * overwrites.
 */
#include "platform/FontFile.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <cstddef>

namespace zorv::platform {

// Each font has a renderer of its own, so fonts never share state.
struct FontFile::State {
  FT_Library Library = nullptr;
  FT_Face Face = nullptr;

  // The face belongs to the library and must go first, as closing the library frees its faces too.
  // The null checks serve an Open that stopped halfway.
  ~State() {
    if (Face != nullptr) FT_Done_Face(Face);
    if (Library != nullptr) FT_Done_FreeType(Library);
  }
};

FontFile::FontFile(std::unique_ptr<State> state) : state_(std::move(state)) {}

FontFile::~FontFile() = default;

std::unique_ptr<FontFile> FontFile::Open(const std::string& path) {
  auto state = std::make_unique<State>();
  if (FT_Init_FreeType(&state->Library) != 0) {
    state->Library = nullptr;
    throw FontFileError("The font renderer could not be started.");
  }
  if (FT_New_Face(state->Library, path.c_str(), 0, &state->Face) != 0) {
    state->Face = nullptr;
    return nullptr;
  }
  FT_Face face = state->Face;
  // PCF faces number glyphs by the font's own encoding through one charmap
  // that FreeType does not select by itself.
  if (face->num_charmaps > 0) FT_Set_Charmap(face, face->charmaps[0]);
  if (face->num_fixed_sizes > 0) FT_Select_Size(face, 0);
  // The constructor is private, so std::make_unique cannot be used here.
  return std::unique_ptr<FontFile>(new FontFile(std::move(state)));
}

int FontFile::Ascent() const {
  const FT_Face face = state_->Face;
  // FreeType gives metrics in 64ths of a pixel: 832 becomes 13.
  return face->size != nullptr ? static_cast<int>(face->size->metrics.ascender >> 6) : 0;
}

bool FontFile::HasGlyph(uint32_t code) const { return FT_Get_Char_Index(state_->Face, code) != 0; }

std::optional<FontGlyph> FontFile::Render(uint32_t code) {
  const FT_Face face = state_->Face;
  const FT_UInt index = FT_Get_Char_Index(face, code);
  // Index 0 is FreeType's missing-glyph entry, so it is reported as no glyph rather than drawn.
  if (index == 0) return std::nullopt;
  if (FT_Load_Glyph(face, index, FT_LOAD_RENDER | FT_LOAD_TARGET_MONO) != 0) return std::nullopt;
  const FT_GlyphSlot slot = face->glyph;
  FontGlyph glyph;
  glyph.Advance = static_cast<int>(slot->advance.x >> 6);
  glyph.Left = slot->bitmap_left;
  glyph.Top = slot->bitmap_top;
  const FT_Bitmap& bitmap = slot->bitmap;
  const bool mono = bitmap.pixel_mode == FT_PIXEL_MODE_MONO;
  if (!mono && bitmap.pixel_mode != FT_PIXEL_MODE_GRAY) return glyph;
  glyph.Width = static_cast<int>(bitmap.width);
  glyph.Rows = static_cast<int>(bitmap.rows);
  glyph.Ink.resize(static_cast<size_t>(bitmap.width) * bitmap.rows);
  for (unsigned int r = 0; r < bitmap.rows; ++r) {
    // Rows are stepped by pitch, since they may be padded beyond the width; the cast keeps the
    // product signed, as pitch can be negative.
    const unsigned char* row = bitmap.buffer + static_cast<ptrdiff_t>(r) * bitmap.pitch;
    for (unsigned int c = 0; c < bitmap.width; ++c) {
      // In 1-bit rows the leftmost pixel is the highest bit: column 10 is byte 1, mask 0x20. Grey
      // pixels count as ink from 128 up.
      glyph.Ink[static_cast<size_t>(r) * bitmap.width + c] =
          mono ? (row[c / 8] & (0x80 >> (c % 8))) != 0 : row[c] >= 128;
    }
  }
  return glyph;
}

}  // namespace zorv::platform
