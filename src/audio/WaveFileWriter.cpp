/*
 * Writes sound to disk as it comes, behind a 44-byte header that is written twice: first for zero
 * frames, then with the real sizes. Append counts only blocks that were written in full, and
 * Finish goes back to the start to store that count. An open file_ means the recording is still
 * running, failed_ stops further appends, and result_ keeps the first error for every later
 * Finish.
 */
#include "audio/WaveFileWriter.h"

#include <array>
#include <cerrno>
#include <cstring>

#include "platform/AudioDevice.h"

namespace zorv {
namespace {

constexpr int kBytesPerFrame = platform::kAudioChannels * 2;

void Put16(uint8_t* at, uint32_t value) {
  at[0] = static_cast<uint8_t>(value);
  at[1] = static_cast<uint8_t>(value >> 8);
}

void Put32(uint8_t* at, uint32_t value) {
  for (int i = 0; i < 4; ++i) at[i] = static_cast<uint8_t>(value >> (8 * i));
}

std::array<uint8_t, 44> Header(int64_t frames) {
  const auto data_size = static_cast<uint32_t>(frames * kBytesPerFrame);
  std::array<uint8_t, 44> header{};
  std::memcpy(header.data(), "RIFF", 4);
  // The size here covers all that follows this field, hence 36 more than the samples. kMaxFrames
  // keeps the sum within 32 bits: 1073741814 frames of 4 bytes give 4294967256, and 36 more still
  // fit.
  Put32(header.data() + 4, 36 + data_size);
  std::memcpy(header.data() + 8, "WAVEfmt ", 8);
  Put32(header.data() + 16, 16);
  Put16(header.data() + 20, 1);  // PCM
  Put16(header.data() + 22, platform::kAudioChannels);
  Put32(header.data() + 24, platform::kAudioRate);
  Put32(header.data() + 28, platform::kAudioRate * kBytesPerFrame);
  Put16(header.data() + 32, kBytesPerFrame);
  Put16(header.data() + 34, 16);
  std::memcpy(header.data() + 36, "data", 4);
  Put32(header.data() + 40, data_size);
  return header;
}

}  // namespace

TWaveFileWriter::TWaveFileWriter(const std::string& path) : path_(path) {
  file_ = std::fopen(path.c_str(), "wb");
  if (file_ == nullptr) throw EAudioFileError("Cannot write \"" + path + "\": " + std::strerror(errno));
  const std::array<uint8_t, 44> header = Header(0);
  // Flushed at once: a run that never finishes still leaves a valid (empty)
  // file.
  if (std::fwrite(header.data(), 1, header.size(), file_) != header.size() || std::fflush(file_) != 0) {
    // The reason is read before fclose, which may change errno.
    const std::string reason = std::strerror(errno);
    std::fclose(file_);
    file_ = nullptr;
    throw EAudioFileError("Cannot write \"" + path + "\": " + reason);
  }
}

TWaveFileWriter::~TWaveFileWriter() { Finish(); }

void TWaveFileWriter::Append(const int16_t* samples, int frames) {
  if (file_ == nullptr || failed_ || frames <= 0) return;
  int64_t take = frames;
  // Only the part that still fits is kept: with 100 frames of room, a block of 300 writes its
  // first 100 and marks the file as truncated.
  if (frames_ + take > kMaxFrames) {
    take = kMaxFrames - frames_;
    truncated_ = true;
  }
  if (take <= 0) return;
  const size_t count = static_cast<size_t>(take) * platform::kAudioChannels;
  // The file is little-endian whatever the machine.
  bytes_.resize(count * 2);
  for (size_t i = 0; i < count; ++i) Put16(bytes_.data() + 2 * i, static_cast<uint16_t>(samples[i]));
  if (std::fwrite(bytes_.data(), 1, bytes_.size(), file_) != bytes_.size()) {
    failed_ = true;
    result_ = "Cannot write \"" + path_ + "\": " + std::strerror(errno);
    return;
  }
  // Reached only after a full write, so the header never counts a block that failed halfway.
  frames_ += take;
}

std::string TWaveFileWriter::Finish() {
  if (file_ == nullptr) return result_;
  // The header gives the frames that made it into the file, also after a
  // failed write, so what is there stays readable.
  const std::array<uint8_t, 44> header = Header(frames_);
  // The flush comes first so that a late error from buffered samples shows before the header is
  // rewritten; a failed step skips the rest.
  const bool written = std::fflush(file_) == 0 && std::fseek(file_, 0, SEEK_SET) == 0 &&
                       std::fwrite(header.data(), 1, header.size(), file_) == header.size();
  // Kept because fclose may overwrite errno; it is the reason reported when the flush, seek or
  // header write failed.
  const int error = errno;
  const bool closed = std::fclose(file_) == 0;
  file_ = nullptr;
  if (result_.empty() && (!written || !closed)) {
    result_ = "Cannot write \"" + path_ + "\": " + std::strerror(written ? errno : error);
  }
  if (result_.empty() && truncated_) result_ = "\"" + path_ + "\" holds only the first 6.7 hours of sound";
  return result_;
}

}  // namespace zorv
