// Every drawing operation with rectangles, centres, angles and zooms taken
// from the input, on a small board: all must clip, none may touch memory
// outside the sheet or the board.
//
// Each value is read into a name of its own before the call that takes it:
// the order in which a call's arguments are worked out is the compiler's,
// and the same bytes must mean the same draws under any compiler (and as
// make_corpus.py writes them).
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "graphics/AuroraSheet.h"

namespace {

class Input {
 public:
  Input(const uint8_t* data, size_t size) : data_(data), size_(size) {}
  int32_t Int() {
    uint32_t value = 0;
    for (int i = 0; i < 4; ++i) value = value << 8 | Byte();
    // Mostly small numbers, sometimes anything at all.
    const uint8_t kind = Byte();
    if (kind < 200) return static_cast<int8_t>(value & 0xFF);
    if (kind < 250) return static_cast<int16_t>(value & 0xFFFF);
    return static_cast<int32_t>(value);
  }
  // Sixteenths, or millions, or (beyond any board) 1e12 times the number.
  double Real() {
    const int32_t raw = Int();
    const uint8_t kind = Byte();
    if (kind < 128) return raw / 16.0;
    if (kind < 240) return static_cast<double>(raw) * 1e6;
    return static_cast<double>(raw) * 1e12;
  }
  uint8_t Byte() { return at_ < size_ ? data_[at_++] : 0; }
  zorv::TRect Rect() {
    const int32_t left = Int();
    const int32_t top = Int();
    const int32_t right = Int();
    const int32_t bottom = Int();
    return {left, top, right, bottom};
  }

 private:
  const uint8_t* data_;
  size_t size_, at_ = 0;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  Input in(data, size);
  zorv::TAuroraSheet sheet;
  const int sheet_width = in.Byte() % 40;
  const int sheet_height = in.Byte() % 40;
  sheet.SetSize(sheet_width, sheet_height);
  for (int y = 0; y < sheet.Height() && sheet.Width() > 0; ++y) std::memset(sheet.Row(y), y * 7 + 1, sheet.Width());
  sheet.Transparent = in.Byte() & 1;
  sheet.Opacity = in.Int();
  int colour[8];
  for (int& value : colour) value = in.Int();
  sheet.OwnColor.SetAll(colour[0], colour[1], colour[2], colour[3], colour[4], colour[5], colour[6], colour[7], true);
  sheet.ShiftHue(in.Int());
  zorv::TAuroraBoard board(48, 40);
  board.Brightness = in.Int();
  const int other_width = in.Byte() % 64;
  const int other_height = in.Byte() % 64;
  zorv::TAuroraBoard other(other_width, other_height);
  for (int step = 0; step < 8 && in.Byte() != 0xFF; ++step) {
    switch (in.Byte() % 8) {
      case 0: {
        const int x = in.Int();
        const int y = in.Int();
        const zorv::TRect source = in.Rect();
        board.Draw(x, y, source, sheet);
        break;
      }
      case 1: {
        const zorv::TRect dest = in.Rect();
        const zorv::TRect source = in.Rect();
        board.StretchDraw(dest, sheet, source);
        break;
      }
      case 2: {
        const int cx = in.Int();
        const int cy = in.Int();
        const zorv::TRect source = in.Rect();
        const int half_width = in.Int();
        const int half_height = in.Int();
        const double zoom = in.Real();
        board.DrawZoom(cx, cy, sheet, source, half_width, half_height, zoom);
        break;
      }
      case 3: {
        const int cx = in.Int();
        const int cy = in.Int();
        const zorv::TRect source = in.Rect();
        const int half_width = in.Int();
        const int half_height = in.Int();
        const int angle = in.Int();
        const double zoom = in.Real();
        board.DrawRotate(cx, cy, sheet, source, half_width, half_height, angle, zoom);
        break;
      }
      case 4: {
        const int cx = in.Int();
        const int cy = in.Int();
        const zorv::TRect source = in.Rect();
        const int half_width = in.Int();
        const int half_height = in.Int();
        const int amplitude = in.Int();
        const int period = in.Int();
        const int phase = in.Int();
        const double zoom = in.Real();
        board.DrawWave(cx, cy, sheet, source, half_width, half_height, amplitude, period, phase, zoom);
        break;
      }
      case 5: {
        const int x = in.Int();
        const int y = in.Int();
        const zorv::TRect source = in.Rect();
        sheet.CopyRect(x, y, source, sheet);
        break;
      }
      case 6: {
        const zorv::TRect a = in.Rect();
        const zorv::TRect b = in.Rect();
        (void)sheet.RectsEqual(a, b);
        (void)sheet.RectIsClear(a);
        (void)sheet.RectIsSolid(b);
        break;
      }
      default: {
        const int x = in.Int();
        const int y = in.Int();
        const zorv::TRect source = in.Rect();
        board.CopyBoard(x, y, source, other);
        break;
      }
    }
  }
  return 0;
}
