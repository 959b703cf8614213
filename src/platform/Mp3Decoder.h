// MPEG audio (MP3 and its layer I and II kin) from bytes in memory, through
// the system's mpg123, as 16-bit stereo at the stream's own rate with the
// encoder's padding removed. The bytes come from game folders: damage ends
// the decoding, it never reads past them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <stdexcept>
#include <vector>

namespace zorv::platform {

// The bytes cannot be decoded; the text is the decoder's reason.
class Mp3Error : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

class Mp3Decoder {
 public:
  // What a call of `Decode` met besides the frames it wrote.
  enum class Status {
    kOk,         // more may follow
    kNewFormat,  // the rate may have changed (see `Rate`)
    kEnd,        // the end of the stream, or damage that ends it
  };
  struct Decoded {
    size_t Frames = 0;
    Status State = Status::kOk;
  };

  // Opens the stream in `bytes` and reads its format; raises `Mp3Error`
  // when there is no MPEG audio or its format is not one we play.
  static std::unique_ptr<Mp3Decoder> Open(std::vector<uint8_t> bytes);

  ~Mp3Decoder();
  Mp3Decoder(const Mp3Decoder&) = delete;
  Mp3Decoder& operator=(const Mp3Decoder&) = delete;

  // Frames a second of the current format, always above 0.
  [[nodiscard]] long Rate() const { return rate_; }
  // Decodes into `out` (left, right, left ...) up to its size in whole
  // frames.
  Decoded Decode(std::span<int16_t> out);
  // Back to the first frame; false when the decoder cannot seek.
  bool Rewind();

 private:
  struct State;
  explicit Mp3Decoder(std::unique_ptr<State> state);
  std::unique_ptr<State> state_;
  long rate_ = 0;
};

}  // namespace zorv::platform
