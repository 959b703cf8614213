// The two primitives of every game file: variable-length integers (7 bits a
// byte, big-endian, the top bit set on all but the last byte) and strings (a
// byte count, then the bytes, never converted).
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace zorv {

// Reading past the end of a stream.
class EStreamReadError : public std::runtime_error {
 public:
  EStreamReadError() : std::runtime_error("Stream read error") {}
};

// A data file whose signature is not the expected one.
class ELcfSignatureError : public std::runtime_error {
 public:
  ELcfSignatureError() : std::runtime_error("Event script referenced a \"shigunichi\" that does not exist.") {}
};

// Reads from bytes in memory; never past its end.
class TStreamReader {
 public:
  TStreamReader() = default;
  TStreamReader(const uint8_t* data, size_t size) : data_(data), size_(size) {}
  explicit TStreamReader(std::span<const uint8_t> bytes) : data_(bytes.data()), size_(bytes.size()) {}

  [[nodiscard]] size_t Position() const { return position_; }
  // May be set past the end: the next read then fails.
  void SetPosition(size_t position) { position_ = position; }
  [[nodiscard]] size_t Size() const { return size_; }
  [[nodiscard]] size_t Remaining() const { return position_ < size_ ? size_ - position_ : 0; }
  [[nodiscard]] bool AtEnd() const { return position_ >= size_; }

  uint8_t ReadByte() {
    if (position_ >= size_) throw EStreamReadError();
    return data_[position_++];
  }
  void ReadBytes(void* out, size_t count);
  // The next `count` bytes, without copying.
  std::span<const uint8_t> Take(size_t count);
  // A reader over the next `count` bytes (fewer when the stream ends
  // before), which this reader skips.
  TStreamReader Sub(size_t count);

  // One variable-length integer. There is no limit on its bytes; high bits
  // beyond 32 fall away.
  uint32_t ReadNumber() {
    uint32_t value = 0;
    uint8_t byte = 0;
    do {
      byte = ReadByte();
      value = (value << 7) | (byte & 0x7F);
    } while (byte & 0x80);
    return value;
  }
  std::string ReadString();

 private:
  const uint8_t* data_ = nullptr;
  size_t size_ = 0;
  size_t position_ = 0;
};

class TStreamWriter {
 public:
  [[nodiscard]] const std::vector<uint8_t>& Bytes() const { return bytes_; }
  [[nodiscard]] std::vector<uint8_t>& Bytes() { return bytes_; }
  [[nodiscard]] size_t Size() const { return bytes_.size(); }

  void WriteByte(uint8_t byte) { bytes_.push_back(byte); }
  void WriteBytes(const void* data, size_t count);
  void WriteBytes(std::span<const uint8_t> bytes) { bytes_.insert(bytes_.end(), bytes.begin(), bytes.end()); }
  // With `withLength`, one byte holding the number's own byte count (1-5)
  // comes first: the form of an int chunk's length and payload.
  void WriteNumber(uint32_t value, bool withLength = false);
  void WriteString(std::string_view text);

 private:
  std::vector<uint8_t> bytes_;
};

// True when the stream starts with the signature string `expected`; a
// stream too short or too odd to hold one is simply not a match.
bool ReadSignature(TStreamReader& stream, std::string_view expected);

// No database, map tree, map or save comes near this size; a larger file is
// refused before it takes the memory.
inline constexpr size_t kMaxDataFileSize = size_t{256} << 20;
// The whole file, or an error naming it that says why it cannot be opened:
// also for a folder, a device or a pipe in its place, or a file larger than
// `kMaxDataFileSize`.
std::vector<uint8_t> ReadFileBytes(const std::string& path);

// Bytes that `WriteNumber` takes for a value (1 to 5).
constexpr size_t NumberSize(uint32_t value) {
  size_t size = 1;
  while (value >= 0x80) {
    value >>= 7;
    ++size;
  }
  return size;
}

}  // namespace zorv
