// Every drawing operation with rectangles, centres, angles and zooms taken
// from the input, on a small board: all must clip, none may touch memory
// outside the sheet or the board.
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
  double Real() {
    const int32_t raw = Int();
    return Byte() < 128 ? raw / 16.0 : static_cast<double>(raw) * 1e6;
  }
  uint8_t Byte() { return at_ < size_ ? data_[at_++] : 0; }
  zorv::TRect Rect() { return {Int(), Int(), Int(), Int()}; }

 private:
  const uint8_t* data_;
  size_t size_, at_ = 0;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  Input in(data, size);
  zorv::TAuroraSheet sheet;
  sheet.SetSize(in.Byte() % 40, in.Byte() % 40);
  for (int y = 0; y < sheet.Height() && sheet.Width() > 0; ++y) std::memset(sheet.Row(y), y * 7 + 1, sheet.Width());
  sheet.Transparent = in.Byte() & 1;
  sheet.Opacity = in.Int();
  sheet.OwnColor.SetAll(in.Int(), in.Int(), in.Int(), in.Int(), in.Int(), in.Int(), in.Int(), in.Int(), true);
  sheet.ShiftHue(in.Int());
  zorv::TAuroraBoard board(48, 40);
  board.Brightness = in.Int();
  zorv::TAuroraBoard other(in.Byte() % 64, in.Byte() % 64);
  for (int step = 0; step < 8 && in.Byte() != 0xFF; ++step) {
    switch (in.Byte() % 8) {
      case 0:
        board.Draw(in.Int(), in.Int(), in.Rect(), sheet);
        break;
      case 1:
        board.StretchDraw(in.Rect(), sheet, in.Rect());
        break;
      case 2:
        board.DrawZoom(in.Int(), in.Int(), sheet, in.Rect(), in.Int(), in.Int(), in.Real());
        break;
      case 3:
        board.DrawRotate(in.Int(), in.Int(), sheet, in.Rect(), in.Int(), in.Int(), in.Int(), in.Real());
        break;
      case 4:
        board.DrawWave(in.Int(), in.Int(), sheet, in.Rect(), in.Int(), in.Int(), in.Int(), in.Int(), in.Int(),
                       in.Real());
        break;
      case 5:
        sheet.CopyRect(in.Int(), in.Int(), in.Rect(), sheet);
        break;
      case 6: {
        const zorv::TRect a = in.Rect(), b = in.Rect();
        (void)sheet.RectsEqual(a, b);
        (void)sheet.RectIsClear(a);
        (void)sheet.RectIsSolid(b);
        break;
      }
      default:
        board.CopyBoard(in.Int(), in.Int(), in.Rect(), other);
        break;
    }
  }
  return 0;
}
