// Compressed streams in the zlib format (RFC 1950) and the CRC-32 of PNG
// chunks, through the system's zlib. The bytes to inflate come from files,
// so every call is bounded by the buffer it is given.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <vector>

namespace zorv::platform {

// Inflates one zlib stream fed piece by piece, for formats that split the
// stream over chunks.
class ZlibInflater {
 public:
  // False from `Ok` when the library could not set up a stream.
  ZlibInflater();
  ~ZlibInflater();
  ZlibInflater(const ZlibInflater&) = delete;
  ZlibInflater& operator=(const ZlibInflater&) = delete;

  [[nodiscard]] bool Ok() const;
  // The next piece of the stream; it must stay alive until used up.
  void SetInput(std::span<const uint8_t> input);
  [[nodiscard]] bool HasInput() const;
  // Inflates what it can into `out` and returns the bytes written; nullopt
  // when the stream is damaged or wants a preset dictionary.
  std::optional<size_t> Inflate(std::span<uint8_t> out);

 private:
  struct State;
  std::unique_ptr<State> state_;
};

// Inflates the whole stream `packed` into `out`, which a shorter stream
// leaves partly untouched. False when the stream is damaged, cut short, or
// holds more than `out` takes.
[[nodiscard]] bool ZlibInflate(std::span<const uint8_t> packed, std::span<uint8_t> out);

// `plain` as a zlib stream at `level` (0-9, -1 for the library's default);
// nullopt when the library fails (out of memory).
[[nodiscard]] std::optional<std::vector<uint8_t>> ZlibDeflate(std::span<const uint8_t> plain, int level = -1);

// The CRC-32 of `bytes`, continuing from `crc` (0 to start).
[[nodiscard]] uint32_t Crc32(std::span<const uint8_t> bytes, uint32_t crc = 0);

}  // namespace zorv::platform
