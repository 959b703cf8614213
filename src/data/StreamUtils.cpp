/*
 * Implements bounds-checked reading and writing of the numbers and strings that game files are
 * made of. A read checks the remaining bytes before it touches the data, and a failed check throws
 * without moving the position.
 */
#include "data/StreamUtils.h"

#include <cstring>
#include <iterator>

#include "platform/System.h"

namespace zorv {

void TStreamReader::ReadBytes(void* out, size_t count) {
  if (count > Remaining()) throw EStreamReadError();
  // A default reader holds a null pointer, which memcpy must not get even for zero bytes.
  if (count > 0) std::memcpy(out, data_ + position_, count);
  position_ += count;
}

// The view borrows the reader's memory and is good only while that lives.
std::span<const uint8_t> TStreamReader::Take(size_t count) {
  if (count > Remaining()) throw EStreamReadError();
  std::span<const uint8_t> bytes(data_ + position_, count);
  position_ += count;
  return bytes;
}

TStreamReader TStreamReader::Sub(size_t count) {
  const size_t available = count < Remaining() ? count : Remaining();
  TStreamReader sub(data_ + (position_ < size_ ? position_ : size_), available);
  // Skips the full count even when fewer bytes remain: with 10 left, Sub(12) returns 10 bytes and
  // leaves this reader past its end, so its next byte read throws.
  position_ += count;
  return sub;
}

std::string TStreamReader::ReadString() {
  const uint32_t length = ReadNumber();
  const std::span<const uint8_t> bytes = Take(length);
  return std::string(reinterpret_cast<const char*>(bytes.data()), bytes.size());
}

bool ReadSignature(TStreamReader& stream, std::string_view expected) {
  try {
    return stream.ReadString() == expected;
  } catch (const EStreamReadError&) {
    return false;
  }
}

std::vector<uint8_t> ReadFileBytes(const std::string& path) {
  platform::TFileRead read = platform::ReadRegularFile(path, kMaxDataFileSize);
  if (read.TooLarge) {
    throw std::runtime_error("File \"" + path + "\" is larger than " + std::to_string(kMaxDataFileSize >> 20) +
                             " MiB: it is no game data file.");
  }
  if (!read.Error.empty()) throw std::runtime_error("Cannot open file \"" + path + "\". " + read.Error);
  return std::move(read.Bytes);
}

void TStreamWriter::WriteBytes(const void* data, size_t count) {
  const auto* bytes = static_cast<const uint8_t*>(data);
  bytes_.insert(bytes_.end(), bytes, bytes + count);
}

// Writes the highest group first: 300 is 2 * 128 + 44, so it becomes 0x82 0x2C, preceded by 0x02
// when `withLength` is set.
void TStreamWriter::WriteNumber(uint32_t value, bool withLength) {
  const size_t size = NumberSize(value);
  if (withLength) WriteByte(static_cast<uint8_t>(size));
  for (size_t i = size; i-- > 0;) {
    const auto group = static_cast<uint8_t>((value >> (7 * i)) & 0x7F);
    WriteByte(i > 0 ? static_cast<uint8_t>(group | 0x80) : group);
  }
}

void TStreamWriter::WriteString(std::string_view text) {
  WriteNumber(static_cast<uint32_t>(text.size()));
  WriteBytes(text.data(), text.size());
}

}  // namespace zorv
