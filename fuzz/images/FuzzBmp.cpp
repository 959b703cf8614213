// Any bytes through the BMP reader: a clean error or an image, never a crash.
#include <cstddef>
#include <cstdint>
#include <exception>

#include "graphics/AuroraBmp.h"
#include "graphics/AuroraImage.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  zorv::TAuroraBmp bmp;
  try {
    bmp.LoadFromBytes({data, size});
  } catch (const std::exception&) {
    return 0;
  }
  // The last pixel must be inside the buffer: a wrong size shows up as a bad read.
  if (!bmp.Empty()) {
    volatile uint8_t last = bmp.Row(bmp.Height() - 1)[bmp.RowBytes() - 1];
    (void)last;
  }
  return 0;
}
