// Any bytes through the PNG decoder: a clean error or an image, never a
// crash; an 8-bit result must also load into a sheet.
#include <cstddef>
#include <cstdint>
#include <exception>

#include "graphics/AuroraPng.h"
#include "graphics/AuroraSheet.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  zorv::TAuroraPng png;
  try {
    png.LoadFromBytes({data, size});
  } catch (const std::exception&) {
    return 0;
  }
  if (png.PixelFormat() == zorv::TAuroraPixelFormat::pf8bit) {
    zorv::TAuroraSheet sheet;
    sheet.AutoSize = true;
    sheet.LoadFromBitmap(png);
    zorv::TAuroraBoard board(32, 32);
    board.Draw(-3, -3, sheet.BoundsRect(), sheet);
  }
  return 0;
}
