// Any bytes through the XYZ decoder; whatever decodes must survive a write
// and a second read unchanged.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <exception>

#include "graphics/AuroraXyz.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  zorv::TAuroraXyz xyz;
  try {
    xyz.LoadFromBytes({data, size});
  } catch (const std::exception&) {
    return 0;
  }
  zorv::TAuroraXyz again;
  again.LoadFromBytes(xyz.SaveToBytes());
  if (again.Width() != xyz.Width() || again.Height() != xyz.Height() || again.Palette != xyz.Palette) std::abort();
  for (int y = 0; y < xyz.Height(); ++y) {
    if (xyz.Width() > 0 && std::memcmp(again.Row(y), xyz.Row(y), xyz.RowBytes()) != 0) std::abort();
  }
  return 0;
}
