/*
 * Draws two synthetic 8-bit system pictures in memory and writes such bitmaps to XYZ files. Both
 * makers size the bitmap first, since the helpers write through Row without a bounds check, then
 * give each piece a palette colour and fill its area with the same index. The index ranges do not
 * overlap, so a test can tell which piece a pixel came from even where pieces share a colour.
 */
#include "graphics/SystemGraphicMaker.h"

#include <fstream>
#include <stdexcept>

#include "graphics/AuroraXyz.h"

namespace zorv::test {
namespace {

void Fill(TAuroraBitmap& bitmap, int left, int top, int width, int height, uint8_t index) {
  for (int y = top; y < top + height; ++y) {
    for (int x = left; x < left + width; ++x) bitmap.Row(y)[x] = index;
  }
}

void SetColour(TAuroraBitmap& bitmap, int index, int red, int green, int blue) {
  bitmap.Palette[static_cast<size_t>(index)] = {static_cast<uint8_t>(red), static_cast<uint8_t>(green),
                                                static_cast<uint8_t>(blue)};
}

// An 8 x 8 piece at (left, top) of a cell whose outer `thickness` pixels are
// kept: the sides that face the outside of the cell (column 0 faces left,
// column 24 right, row 0 up, row 24 down).
void Piece(TAuroraBitmap& bitmap, int cellX, int column, int row, int thickness, uint8_t index) {
  for (int i = 0; i < 8; ++i) {
    for (int j = 0; j < 8; ++j) {
      // Corners meet two of these conditions and become an L: at column 0, row 0 with thickness 4,
      // rows 0-3 are full and rows 4-7 keep their left half. A piece with both column and row at 8
      // or 16 meets none and draws nothing.
      const bool outer = (column == 0 && j < thickness) || (column == 24 && j >= 8 - thickness) ||
                         (row == 0 && i < thickness) || (row == 24 && i >= 8 - thickness);
      if (outer) bitmap.Row(row + i)[cellX + column + j] = index;
    }
  }
}

// A triangle pointing up (or down) in a 16 x 8 area.
void Arrow(TAuroraBitmap& bitmap, int left, int top, bool up, uint8_t index) {
  // The tip is two pixels wide (j = 7 and 8) and each step adds one on both sides, up to 12 at i =
  // 5. Rows 0 and 7 of the area stay untouched in both directions.
  for (int i = 0; i < 6; ++i) {
    const int row = up ? top + 1 + i : top + 6 - i;
    for (int j = 7 - i; j <= 8 + i; ++j) bitmap.Row(row)[left + j] = index;
  }
}

}  // namespace

TAuroraBitmap MakeSystemBitmap() {
  TAuroraBitmap bitmap;
  bitmap.SetFormat(TAuroraPixelFormat::pf8bit, 160, 80);
  // Window background: diagonal shades of blue.
  for (int k = 0; k < 16; ++k) SetColour(bitmap, kBackgroundFirst + k, 16 + 2 * k, 24 + 3 * k, 96 + 6 * k);
  for (int y = 0; y < 32; ++y) {
    for (int x = 0; x < 32; ++x) bitmap.Row(y)[x] = static_cast<uint8_t>(kBackgroundFirst + (x + y) / 4);
  }
  // Frame: every piece its own shade of gold.
  for (int row = 0; row < 32; row += 8) {
    for (int column = 0; column < 32; column += 8) {
      const int index = kFramePieceFirst + column / 8 + 4 * (row / 8);
      SetColour(bitmap, index, 200 + column, 160 + row, 40 + column / 2);
      Piece(bitmap, 32, column, row, 4, static_cast<uint8_t>(index));
    }
  }
  SetColour(bitmap, kUpArrowIndex, 255, 255, 255);
  SetColour(bitmap, kDownArrowIndex, 255, 255, 160);
  // The arrows occupy x 40-55 and y 8-23, exactly the middle that the four inner frame pieces
  // leave undrawn, so neither overwrites the other.
  Arrow(bitmap, 40, 8, true, kUpArrowIndex);
  Arrow(bitmap, 40, 16, false, kDownArrowIndex);
  // Two cursor frames: a light and a lighter box.
  for (int frame = 0; frame < 2; ++frame) {
    const int cell_x = 64 + 32 * frame;
    for (int row = 0; row < 32; row += 8) {
      for (int column = 0; column < 32; column += 8) {
        // Frame 0 uses 96-111 and frame 1 uses 112-127, just below the text colours at 130. The
        // twelve edge pieces of one frame share a colour, so only the index tells them apart;
        // inner pieces also vary in colour, for example (98, 126, 255) at column 8, row 16 of
        // frame 0.
        const int index = kCursorPieceFirst + 16 * frame + column / 8 + 4 * (row / 8);
        const bool interior = row >= 8 && row < 24 && column >= 8 && column < 24;
        const int light = frame == 0 ? 150 : 220;
        SetColour(bitmap, index, interior ? light - 60 + column : light, interior ? light - 40 + row : light, 255);
        if (interior) {
          Fill(bitmap, cell_x + column, row, 8, 8, static_cast<uint8_t>(index));
        } else {
          Piece(bitmap, cell_x, column, row, 2, static_cast<uint8_t>(index));
        }
      }
    }
  }
  // Small icons.
  for (int d = 0; d < 4; ++d) {
    for (int c = 0; c < 4; ++c) {
      const int index = kIconFirst + c + 4 * d;
      SetColour(bitmap, index, 60 * c, 60 * d, 200);
      Fill(bitmap, 128 + 8 * c, 8 * d, 8, 8, static_cast<uint8_t>(index));
    }
  }
  // Plain background colour and the text shadow.
  SetColour(bitmap, kSceneBackgroundIndex, 16, 48, 32);
  SetColour(bitmap, kShadowIndex, 8, 8, 16);
  bitmap.Row(32)[0] = kSceneBackgroundIndex;
  bitmap.Row(32)[16] = kShadowIndex;
  // Timer digits, colon and the two vehicle shadow pieces.
  for (int d = 0; d < 10; ++d) {
    SetColour(bitmap, kTimerDigitFirst + d, 255, 20 * d, 0);
    Fill(bitmap, 32 + 8 * d, 32, 8, 16, static_cast<uint8_t>(kTimerDigitFirst + d));
  }
  SetColour(bitmap, kTimerColonIndex, 0, 255, 0);
  Fill(bitmap, 112, 32, 8, 16, kTimerColonIndex);
  SetColour(bitmap, kVehicleShadowA, 40, 40, 40);
  SetColour(bitmap, kVehicleShadowB, 80, 80, 80);
  Fill(bitmap, 128, 32, 16, 16, kVehicleShadowA);
  Fill(bitmap, 144, 36, 16, 8, kVehicleShadowB);
  // Text colours: 0 white, 1 sky, 2 orange, 3 grey, 4 yellow, 5 red, 6 green,
  // 7 violet, 8 cyan, 9 pink; 10-19 the same, darker. Lower halves shaded.
  static const int kHues[10][3] = {{255, 255, 255}, {140, 200, 255}, {255, 170, 60},  {150, 150, 150}, {255, 240, 80},
                                   {255, 70, 70},   {90, 230, 110},  {200, 120, 255}, {80, 240, 240},  {255, 150, 200}};
  for (int n = 0; n < 20; ++n) {
    const int* hue = kHues[n % 10];
    const int scale = n < 10 ? 100 : 70;
    SetColour(bitmap, kTextColourFirst + n, hue[0] * scale / 100, hue[1] * scale / 100, hue[2] * scale / 100);
    // Dividing by 125 instead of 100 makes the shade 80% of the text colour. For n = 12, orange's
    // red 255 becomes 178 above and 142 below, in the cell at (32, 64).
    SetColour(bitmap, kTextShadeFirst + n, hue[0] * scale / 125, hue[1] * scale / 125, hue[2] * scale / 125);
    const int left = 16 * (n % 10), top = 48 + 16 * (n / 10);
    Fill(bitmap, left, top, 16, 8, static_cast<uint8_t>(kTextColourFirst + n));
    Fill(bitmap, left, top + 8, 16, 8, static_cast<uint8_t>(kTextShadeFirst + n));
  }
  return bitmap;
}

TAuroraBitmap MakeSystem2Bitmap() {
  TAuroraBitmap bitmap;
  bitmap.SetFormat(TAuroraPixelFormat::pf8bit, 80, 96);
  for (int f = 0; f < 3; ++f) {
    SetColour(bitmap, kMarkAFirst + f, 255, 80 * f, 0);
    SetColour(bitmap, kMarkBFirst + f, 0, 80 * f, 255);
    Fill(bitmap, 16 * f, 0, 16, 16, static_cast<uint8_t>(kMarkAFirst + f));
    Fill(bitmap, 16 * f, 16, 16, 16, static_cast<uint8_t>(kMarkBFirst + f));
  }
  for (int row = 0; row < 3; ++row) {
    for (int piece = 0; piece < 5; ++piece) {
      // Runs from 10 to 24, clear of the battle digits at 30. Row 2, piece 1 is 21 and covers x
      // 16-31, y 64-79, ending where the digits start.
      const int index = kGaugePieceFirst + 5 * row + piece;
      SetColour(bitmap, index, 50 * piece, 60 + 60 * row, 100);
      Fill(bitmap, 16 * piece, 32 + 16 * row, 16, 16, static_cast<uint8_t>(index));
    }
  }
  for (int d = 0; d < 10; ++d) {
    SetColour(bitmap, kBattleDigitFirst + d, 25 * d, 255, 255);
    Fill(bitmap, 8 * d, 80, 8, 16, static_cast<uint8_t>(kBattleDigitFirst + d));
  }
  return bitmap;
}

void WriteXyzFile(const std::string& path, const TAuroraBitmap& bitmap) {
  TAuroraXyz xyz;
  static_cast<TAuroraBitmap&>(xyz) = bitmap;
  const std::vector<uint8_t> bytes = xyz.SaveToBytes();
  // Binary mode matters: a text stream on Windows would expand each 0x0A byte and corrupt the
  // picture.
  std::ofstream file(path, std::ios::binary);
  file.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  // One check covers a failed open too, because writing to an unopened stream leaves it in the
  // failed state.
  if (!file) throw std::runtime_error("cannot write " + path);
}

}  // namespace zorv::test
