// The movie decoder on arbitrary bytes: opening, decoding and scaling must
// end in a refusal or a movie that ends, never a crash. The library does the
// decoding; what is under test is our reader, our limits and our scaling
// into the caller's rows.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/MovieDecoder.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using zorv::platform::MovieDecoder;
  try {
    const auto movie = MovieDecoder::OpenMemory({data, size});
    // Rows wider than the picture, at a size that is a multiple of nothing.
    constexpr int kWidth = 37, kHeight = 23, kPitch = 40;
    std::vector<uint16_t> pixels(kPitch * kHeight);
    for (int frame = 0; frame < 40 && movie->NextFrame(); ++frame) {
      movie->Render(pixels.data(), kPitch, kWidth, kHeight);
      if (frame == 0) movie->Render(pixels.data(), 1, 1, 1);
    }
  } catch (const zorv::platform::MovieError&) {
  }
  return 0;
}
