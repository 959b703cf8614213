// Any bytes as a map file: reading either succeeds or raises one of the
// system's errors, and writing what it read is stable: the bytes written
// read back to the same bytes. (One pass of writing and reading may still
// change a value: fields whose initial value differs from the writer's
// default, such as a room height of 1, come back as the initial value; the
// second pass must change nothing.)
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <stdexcept>
#include <vector>

#include "data/LD_Map.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::vector<uint8_t> bytes(data, data + size);
  zorv::TLcfMap map;
  try {
    map.LoadFromBytes(bytes);
  } catch (const std::runtime_error&) {
    return 0;  // the stream read error, the signature error or the map size error
  }
  // The layers have the map's size, and cells beyond the edges read safely.
  if (map.LowerLayer.Width() != map.Width || map.UpperLayer.Height() != map.Height) std::abort();
  static_cast<void>(map.LowerLayer.GetTile(-1, map.Height));
  static_cast<void>(map.UpperLayer.GetTile(map.Width, -1));
  zorv::TLcfMap again;
  again.LoadFromBytes(map.SaveToBytes());
  const std::vector<uint8_t> written = again.SaveToBytes();
  zorv::TLcfMap third;
  third.LoadFromBytes(written);
  if (third.SaveToBytes() != written) std::abort();
  return 0;
}
