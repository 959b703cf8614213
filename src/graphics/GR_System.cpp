/*
 * Cuts windows, text colours, cursors, gauges, marks and digits out of the loaded pictures and
 * draws them. Sheet operations copy palette indices unchanged, so the target sheet has to carry
 * the system palette; board operations without a board argument go through board_ and do nothing
 * while it is null. The picture sheets are shared between draws, so a changed opacity must be put
 * back afterwards. DrawText and TextWidth have to take the same steps over the bytes, or measured
 * and drawn text drift apart.
 */
#include "graphics/GR_System.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstdlib>

#include "assets/AssetLookup.h"
#include "data/TextEncoding.h"
#include "graphics/GR_ExFont.h"

namespace zorv {
namespace {

// The window frame and the two cursor frames each take a 32 x 32 cell of the system picture,
// assembled from pieces of this size.
constexpr int kPiece = 8;
constexpr int kFrameCellX = 32;
constexpr int kCursorCellX = 64;
constexpr int kCursorCellStep = 32;

// The four full-width marks that may still be drawn exactly at the right
// limit of a line, as the line's last character: 、。，． in whatever code
// page the game is.
bool IsClosingMark(std::string_view text, size_t pos) {
  if (CharacterSize(text, pos) != 2) return false;
  const char32_t code = CharacterCode(GameCodePage(), text.substr(pos, 2));
  return code == 0x3001 || code == 0x3002 || code == 0xFF0C || code == 0xFF0E;
}

// The % operator keeps the sign of the value, so a negative rest is raised by one divisor:
// Modulo(-1, 20) gives 19. The divisor must be positive.
int Modulo(int value, int divisor) {
  const int rest = value % divisor;
  return rest < 0 ? rest + divisor : rest;
}

void PutPixel(TAuroraSheet& sheet, int x, int y, uint8_t index) {
  if (x >= 0 && y >= 0 && x < sheet.Width() && y < sheet.Height()) sheet.Row(y)[x] = index;
}

// Takes a size where TRect takes edges: Cell(40, 8, 16, 8) spans x 40 to 56 and y 8 to 16.
TRect Cell(int left, int top, int width, int height) { return {left, top, left + width, top + height}; }

// Reduces the glyph sheet to bit masks, so that special glyphs pass through the same colour and
// shadow loop as font glyphs. The numbering, row by row, must match the index GlyphAt computes
// from an ExFontCell.
std::array<TGlyphMask, kExFontGlyphCount> ExFontMasks(const TAuroraSheet& sheet) {
  std::array<TGlyphMask, kExFontGlyphCount> masks{};
  for (size_t glyph = 0; glyph < masks.size(); ++glyph) {
    const int left = static_cast<int>(glyph % kExFontGlyphsPerRow) * kFullGlyphWidth;
    const int top = static_cast<int>(glyph / kExFontGlyphsPerRow) * kGlyphHeight;
    for (int i = 0; i < kGlyphHeight; ++i) {
      for (int j = 0; j < kFullGlyphWidth; ++j) {
        // Set where the drawn colour is not black.
        if (sheet.Palette[sheet.Pixel(left + j, top + i)] != TAuroraRgb{}) masks[glyph].Set(j, i);
      }
    }
  }
  return masks;
}

}  // namespace

TLcfSystemGraphic::TLcfSystemGraphic() : TLcfSystemGraphic(TLcfFontSet::Shared()) {}

TLcfSystemGraphic::TLcfSystemGraphic(std::shared_ptr<TLcfFontSet> fonts) : fonts_(std::move(fonts)) {
  // ShadowIndex and BackgroundColor read fixed pixels, so the sheet needs its full size even
  // before a picture is loaded.
  system_.SetSize(kSystemWidth, kSystemHeight);
  system2_.SetSize(kSystem2Width, kSystem2Height);
  gauge_overlay_.SetSize(kSystem2Width, kGaugeOverlayHeight);
  system_.Transparent = system2_.Transparent = gauge_overlay_.Transparent = frame_.Transparent = true;
  gauge_overlay_.Opacity = kGaugeOverlayOpacity;
  glyphs_.AutoSize = true;
  glyphs_.LoadFromBitmap(ExFontBitmap());
  // Built once, after the glyph bitmap is in place; later changes made through GlyphSheet() do not
  // reach the masks.
  exfont_masks_ = ExFontMasks(glyphs_);
}

void TLcfSystemGraphic::LoadSystemGraphics(const std::string& systemName, const std::string& system2Name,
                                           const std::string& frameName) {
  const TAssetLookup& assets = GameAssets();
  // An empty frame name skips the lookup and stays an empty path, which tells LoadSystemFiles to
  // drop the frame.
  LoadSystemFiles(assets.FindAsset(systemName, "System", TExtensionList::kPictures),
                  assets.FindAsset(system2Name, "System2", TExtensionList::kPictures),
                  frameName.empty() ? std::string() : assets.FindAsset(frameName, "Frame", TExtensionList::kPictures));
}

void TLcfSystemGraphic::LoadSystemFiles(const std::string& systemPath, const std::string& system2Path,
                                        const std::string& framePath) {
  system_.LoadFromFile(systemPath, true);
  system2_.LoadFromFile(system2Path, true);
  // The top row is 96 - 2 * 16 = 64, the same strip that DrawGauge reads as row 2. It is kept in a
  // sheet of its own because it is drawn at a different opacity.
  gauge_overlay_.LoadFromFile(system2Path, 0, kSystem2Height - 2 * kGaugeOverlayHeight, true);
  if (framePath.empty()) {
    frame_.FreePixels();
    frame_loaded_ = false;
  } else {
    // An earlier load with an empty path may have freed the pixels, so the size is set again
    // before each load.
    frame_.SetSize(320, 240);
    frame_.LoadFromFile(framePath, true);
    frame_loaded_ = true;
  }
}

TAuroraRgb TLcfSystemGraphic::BackgroundColor() const { return system_.Palette[system_.Pixel(0, 32)]; }

// Sums the advances without rendering. The branches mirror GlyphAt and the code 1 case of
// DrawText: "a$$b" gives 6 + 6 + 6 = 18, because "$$" is one half-width sign.
int TLcfSystemGraphic::TextWidth(std::string_view text) {
  int width = 0;
  for (size_t pos = 0; pos < text.size();) {
    const uint8_t c = static_cast<uint8_t>(text[pos]);
    if (c == 1) {
      width += 3;
      ++pos;
    } else if (c == '$' && pos + 1 < text.size() && ExFontCell(text[pos + 1])) {
      width += kFullGlyphWidth;
      pos += 2;
    } else if (c == '$' && pos + 1 < text.size() && text[pos + 1] == '$') {
      width += kHalfGlyphWidth;
      pos += 2;
    } else if (CharacterSize(text, pos) == 2) {
      width += kFullGlyphWidth;
      pos += 2;
    } else {
      // A lone "$" and a lead byte without its trail byte also end here, as one byte and 6 pixels,
      // just as GlyphAt counts them.
      width += kHalfGlyphWidth;
      ++pos;
    }
  }
  return width;
}

// Tests for "$" pairs first, then two-byte characters, then falls back to a single byte. `bytes`
// and `advance` start at the single-byte values, so the early returns need no further setting.
// `pos` must lie inside the text.
TGlyphMask TLcfSystemGraphic::GlyphAt(std::string_view text, size_t pos, size_t& bytes, int& advance) {
  const uint8_t c = static_cast<uint8_t>(text[pos]);
  const bool has_next = pos + 1 < text.size();
  const uint8_t next = has_next ? static_cast<uint8_t>(text[pos + 1]) : 0;
  bytes = 1;
  advance = kHalfGlyphWidth;
  const int code_page = GameCodePage();
  // Shift-JIS bytes index the half-width font directly; in other code pages the byte is first
  // converted to its Unicode character.
  const auto single = [&](uint8_t byte) -> const TGlyphMask& {
    if (code_page == kShiftJisCodePage) return fonts_->HalfWidthGlyph(byte);
    const char character = static_cast<char>(byte);
    return fonts_->UnicodeGlyph(CharacterCode(code_page, std::string_view(&character, 1)), kHalfGlyphWidth);
  };
  if (c == '$' && has_next) {
    if (const std::optional<TExFontCell> cell = ExFontCell(static_cast<char>(next))) {
      bytes = 2;
      advance = kFullGlyphWidth;
      return exfont_masks_[static_cast<size_t>(cell->Row * kExFontGlyphsPerRow + cell->Column)];
    }
    // "$$" stands for one dollar sign.
    if (next == '$') bytes = 2;
    // With any other follower only the "$" is consumed, and the next byte is drawn as a character
    // of its own.
    return single('$');
  }
  if (IsLeadByte(code_page, c)) {
    // A lead byte without its trail byte is drawn as a space.
    if (CharacterSize(code_page, text, pos) != 2) return {};
    bytes = 2;
    advance = kFullGlyphWidth;
    if (code_page == kShiftJisCodePage) {
      // Shinonome first; the Unicode font fills its gaps (the CP932
      // extensions such as the circled numbers).
      const TGlyphMask& glyph = fonts_->FullWidthGlyph(c, next, mincho_);
      if (!glyph.Empty()) return glyph;
    }
    return fonts_->UnicodeGlyph(CharacterCode(code_page, text.substr(pos, 2)), kFullGlyphWidth);
  }
  return single(c);
}

int TLcfSystemGraphic::DrawText(TAuroraSheet& sheet, int x, int y, std::string_view text, int colour) {
  const int n = Modulo(colour, 20);
  // Text colours are 16 x 16 patches, ten to a row from y 48, read from an inset of (2, 4). Colour
  // 13 gives cx = 16 * 3 + 2 = 50 and cy = 48 + 16 + 4 = 68. Each glyph pixel takes the patch
  // pixel at its own place, so a patch may hold a gradient.
  const int cx = 16 * (n % 10) + 2;
  const int cy = 48 + 16 * (n / 10) + 4;
  const uint8_t shadow = ShadowIndex();
  for (size_t pos = 0; pos < text.size();) {
    if (text[pos] == 1) {
      x += 3;
      ++pos;
      continue;
    }
    size_t bytes = 1;
    int advance = kHalfGlyphWidth;
    const TGlyphMask glyph = GlyphAt(text, pos, bytes, advance);
    // On a sheet 320 wide a full-width character has the limit 320 - 12 - 6 = 302: at x 301 it is
    // drawn, at 302 only if it is a closing mark, and beyond that not at all.
    const int limit = sheet.Width() - advance - 6;
    if (x < limit || (x == limit && IsClosingMark(text, pos))) {
      // Glyph and shadow reach 13 columns right and 15 rows down of (x, y).
      const bool inside = x >= 0 && y >= 0 && x + 13 <= sheet.Width() && y + 15 <= sheet.Height();
      // Rows must run from top to bottom: the shadow falls one row lower and one column right, and
      // the next row's glyph pixels then overwrite it where the two meet.
      for (int i = 0; i < kGlyphHeight; ++i) {
        const uint8_t* colours = system_.Row(cy + i) + cx;
        // Bit j stands for column j; bits & (bits - 1) clears the lowest set bit, so the loop runs
        // once for each set pixel.
        for (unsigned bits = glyph.Rows[static_cast<size_t>(i)]; bits != 0; bits &= bits - 1) {
          const int j = std::countr_zero(bits);
          if (inside) {
            if (shadow != 0) sheet.Row(y + i + 3)[x + j + 1] = shadow;
            sheet.Row(y + i + 2)[x + j] = colours[j];
          } else {
            if (shadow != 0) PutPixel(sheet, x + j + 1, y + i + 3, shadow);
            PutPixel(sheet, x + j, y + i + 2, colours[j]);
          }
        }
      }
    }
    // Skipped characters advance too, so the returned x is the start plus TextWidth whether or not
    // the text fitted.
    x += advance;
    pos += bytes;
  }
  return x;
}

void TLcfSystemGraphic::DrawWindowBackground(TAuroraSheet& sheet, int x, int y, int width, int height) {
  if (width <= 0 || height <= 0) return;
  // The sums are made in 64 bits so that a large x + width cannot overflow before it is cut to the
  // sheet.
  const int left = std::max(x, 0), right = std::min<int64_t>(int64_t{x} + width, sheet.Width());
  const int top = std::max(y, 0), bottom = std::min<int64_t>(int64_t{y} + height, sheet.Height());
  for (int ty = top; ty < bottom; ++ty) {
    // Counted from the window's own corner, not from the clipped one, so the pattern does not
    // shift when the window sticks out of the sheet: at y = -8 the first visible row has i = 8.
    const int i = ty - y;
    // Stretching maps the whole height onto 32 source rows: with height 64, row 63 reads 63 * 32 /
    // 64 = 31, the last one.
    const int sy = tiled_ ? i % 32 : static_cast<int>(int64_t{i} * 32 / height);
    const uint8_t* source = system_.Row(sy);
    uint8_t* out = sheet.Row(ty);
    for (int tx = left; tx < right; ++tx) {
      const int j = tx - x;
      out[tx] = source[tiled_ ? j % 32 : static_cast<int>(int64_t{j} * 32 / width)];
    }
  }
}

void TLcfSystemGraphic::DrawFramePieces(TAuroraSheet& sheet, int cellX, int cellY, int x, int y, int width,
                                        int height) {
  system_.Transparent = true;
  const auto piece = [&](int column, int row, int tx, int ty) {
    sheet.CopyRect(tx, ty, Cell(cellX + column, cellY + row, kPiece, kPiece), system_);
  };
  // The count rounds up, so the edge leaves no gap: width 50 gives 57 / 8 - 2 = 5 pieces covering
  // 8 to 48, while the right corner starts at 42. Odd and even steps alternate between the two
  // middle pieces of the cell.
  for (int k = 1; k <= (width + 7) / kPiece - 2; ++k) {
    const int column = k % 2 == 1 ? 16 : 8;
    piece(column, 0, x + kPiece * k, y);
    piece(column, 24, x + kPiece * k, y + height - kPiece);
  }
  for (int k = 1; k <= (height + 7) / kPiece - 2; ++k) {
    const int row = k % 2 == 1 ? 16 : 8;
    piece(0, row, x, y + kPiece * k);
    piece(24, row, x + width - kPiece, y + kPiece * k);
  }
  // The corners come last because the edge pieces may run under the right and bottom ones when a
  // size is not a multiple of 8.
  piece(0, 0, x, y);
  piece(24, 0, x + width - kPiece, y);
  piece(0, 24, x, y + height - kPiece);
  piece(24, 24, x + width - kPiece, y + height - kPiece);
}

void TLcfSystemGraphic::DrawWindowFrame(TAuroraSheet& sheet, int x, int y, int width, int height) {
  // In a smaller area the right or bottom corner piece would start before the left or top edge.
  if (width < kPiece || height < kPiece) return;
  DrawFramePieces(sheet, kFrameCellX, 0, x, y, width, height);
}

// When a side is below 8 the frame is left out, but the background still fills the area.
void TLcfSystemGraphic::DrawWindow(TAuroraSheet& sheet, int x, int y, int width, int height) {
  DrawWindowBackground(sheet, x, y, width, height);
  DrawWindowFrame(sheet, x, y, width, height);
}

void TLcfSystemGraphic::DrawCursor(TAuroraSheet& sheet, const TRect& rect, int frame) {
  const int width = rect.Width(), height = rect.Height();
  if (width < kPiece || height < kPiece) return;
  const int cell_x = kCursorCellX + kCursorCellStep * Modulo(frame, 2);
  system_.Transparent = true;
  // The inside is filled in the same alternating pattern and may run under the right and bottom
  // border, so the border pieces are drawn after it.
  for (int k = 1; k <= (height + 7) / kPiece - 2; ++k) {
    const int row = k % 2 == 1 ? 16 : 8;
    for (int m = 1; m <= (width + 7) / kPiece - 2; ++m) {
      const int column = m % 2 == 1 ? 16 : 8;
      sheet.CopyRect(rect.Left + kPiece * m, rect.Top + kPiece * k, Cell(cell_x + column, row, kPiece, kPiece),
                     system_);
    }
  }
  DrawFramePieces(sheet, cell_x, 0, rect.Left, rect.Top, width, height);
}

void TLcfSystemGraphic::DrawUpArrow(TAuroraBoard& board, int x, int y) {
  system_.Transparent = true;
  // The arrows lie in the 16 x 16 middle of the window frame's cell, which DrawFramePieces does
  // not read for a frame.
  board.Draw(x, y, Cell(40, 8, 16, 8), system_);
}

void TLcfSystemGraphic::DrawDownArrow(TAuroraBoard& board, int x, int y) {
  system_.Transparent = true;
  board.Draw(x, y, Cell(40, 16, 16, 8), system_);
}

void TLcfSystemGraphic::DrawUpArrow(int x, int y) {
  if (board_ != nullptr) DrawUpArrow(*board_, x, y);
}

void TLcfSystemGraphic::DrawDownArrow(int x, int y) {
  if (board_ != nullptr) DrawDownArrow(*board_, x, y);
}

void TLcfSystemGraphic::DrawIcon(int x, int y, int c, int d) {
  if (board_ == nullptr) return;
  system_.Transparent = true;
  // The icons start at x 128 of a picture 160 wide, so c stays inside it from 0 to 3; nothing here
  // clamps c or d.
  board_->Draw(x, y, Cell(128 + 8 * c, 8 * d, 8, 8), system_);
}

void TLcfSystemGraphic::DrawTimer(int x, int y, int frames) {
  if (board_ == nullptr) return;
  frames = std::max(frames, 0);
  // Minutes wrap at 100. For 7530 frames this gives 2 minutes and 125 % 60 = 5 seconds, shown as
  // 02:05, with the colon visible since 7530 % 60 is 30.
  const int minutes = frames / 3600 % 100, seconds = frames / 60 % 60;
  const int digits[4] = {minutes / 10, minutes % 10, seconds / 10, seconds % 10};
  // The gap at offset 16 is left for the colon.
  const int offsets[4] = {0, 8, 24, 32};
  system_.Transparent = true;
  for (int i = 0; i < 4; ++i) board_->Draw(x + offsets[i], y, Cell(32 + 8 * digits[i], 32, 8, 16), system_);
  if (frames % 60 >= 30) board_->Draw(x + 16, y, Cell(112, 32, 8, 16), system_);
}

void TLcfSystemGraphic::DrawVehicleShadow(int x, int y, int strength) {
  if (board_ == nullptr) return;
  system_.Transparent = true;
  system_.Opacity = strength / 4;
  board_->Draw(x, y, Cell(128, 32, 16, 16), system_);
  board_->Draw(x, y, Cell(144, 32, 16, 16), system_);
  // Other draws use the same sheet, so full opacity has to be restored here.
  system_.Opacity = 255;
}

// The strip holds, 16 pixels each, the left end, the middle, the right end, the partial fill and
// the full fill. The middle is stretched to 25 pixels and the fill over it: fill 10 stretches the
// piece at x 48 to 10 pixels, fill 25 takes the one at x 64.
void TLcfSystemGraphic::DrawGaugeFrom(TAuroraSheet& sheet, int sourceTop, int x, int y, int fill) {
  if (board_ == nullptr) return;
  fill = std::clamp(fill, 0, kGaugeLength);
  board_->Draw(x - 16, y, Cell(0, sourceTop, 16, 16), sheet);
  board_->StretchDraw(Cell(x, y, kGaugeLength, 16), sheet, Cell(16, sourceTop, 16, 16));
  board_->Draw(x + kGaugeLength, y, Cell(32, sourceTop, 16, 16), sheet);
  if (fill > 0) {
    board_->StretchDraw(Cell(x, y, fill, 16), sheet, Cell(fill < kGaugeLength ? 48 : 64, sourceTop, 16, 16));
  }
}

void TLcfSystemGraphic::DrawGauge(int x, int y, int row, int fill) {
  // Rows 0 to 2 start at y 32, 48 and 64; a higher row would reach the digits that DrawNumber
  // reads at y 80.
  DrawGaugeFrom(system2_, 32 + 16 * row, x, y, fill);
}

void TLcfSystemGraphic::DrawGaugeOverlay(int x, int y, int fill) { DrawGaugeFrom(gauge_overlay_, 0, x, y, fill); }

void TLcfSystemGraphic::DrawMark(int x, int y, int row, int counter) {
  if (board_ == nullptr) return;
  static constexpr int kSequence[4] = {0, 1, 2, 1};
  // Each step lasts 20 counts and the cycle 80: counter 45 gives step 2 and frame 2, counter 65
  // step 3 and frame 1.
  const int frame = kSequence[Modulo(counter / 20, 4)];
  board_->Draw(x, y, Cell(16 * frame, 16 * row, 16, 16), system2_);
}

void TLcfSystemGraphic::DrawMarkA(int x, int y, int counter) { DrawMark(x, y, 0, counter); }

void TLcfSystemGraphic::DrawMarkB(int x, int y, int counter) { DrawMark(x, y, 1, counter); }

void TLcfSystemGraphic::DrawNumber(int x, int y, int value) {
  if (board_ == nullptr) return;
  // Widened before the magnitude is taken, because the lowest int has no positive counterpart in
  // int. The sign is not drawn: -42 shows as 42.
  const std::string digits = std::to_string(std::llabs(static_cast<long long>(value)));
  for (size_t i = 0; i < digits.size(); ++i) {
    board_->Draw(x + 8 * static_cast<int>(i), y, Cell(8 * (digits[i] - '0'), 80, 8, 16), system2_);
  }
}

void TLcfSystemGraphic::DrawScreenFrame() {
  if (board_ == nullptr || !frame_loaded_) return;
  board_->Draw(0, 0, frame_.BoundsRect(), frame_);
}

}  // namespace zorv
