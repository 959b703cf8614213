/*
 * Decodes an MPEG audio stream held in memory to 16-bit stereo by giving mpg123 read and seek
 * callbacks over the bytes. `Open` restricts the output formats, attaches the callbacks and reads
 * the first format; `Decode` then pulls samples through them and `Rewind` seeks back to the start.
 * `State` owns both the bytes and the handle, and its address is what the callbacks receive, so it
 * stays in one heap place and only the pointer to it moves.
 */
#include "platform/Mp3Decoder.h"

#include <mpg123.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <string>

namespace zorv::platform {
namespace {

void InitDecoderLibrary() {
  static std::once_flag once;
  std::call_once(once, [] { mpg123_init(); });
}

}  // namespace

// The decoder over the bytes, read through our own callbacks so that it
// never sees a file name.
struct Mp3Decoder::State {
  std::vector<uint8_t> Bytes;
  size_t ReadAt = 0;
  mpg123_handle* Handle = nullptr;
  bool Opened = false;

  // Also runs when `Open` throws half way, so the handle may be missing or not yet opened. `Bytes`
  // is destroyed only after this body, so it outlives the handle that reads it.
  ~State() {
    if (Handle == nullptr) return;
    if (Opened) mpg123_close(Handle);
    mpg123_delete(Handle);
  }

  // Raises the decoder's reason for the last failure.
  [[noreturn]] void Fail() const {
    const char* reason = mpg123_strerror(Handle);
    throw Mp3Error(reason != nullptr ? reason : "unknown error");
  }

  static mpg123_ssize_t Read(void* self, void* buffer, size_t count) {
    auto* state = static_cast<State*>(self);
    // `ReadAt` never exceeds the size, here or in `Seek`, so this cannot wrap. With 10 bytes,
    // `ReadAt` 8 and `count` 4, two bytes are copied; the next call returns 0, the end of the
    // data.
    const size_t left = state->Bytes.size() - state->ReadAt;
    const size_t taken = std::min(left, count);
    if (taken > 0) std::memcpy(buffer, state->Bytes.data() + state->ReadAt, taken);
    state->ReadAt += taken;
    return static_cast<mpg123_ssize_t>(taken);
  }

  static off_t Seek(void* self, off_t offset, int whence) {
    auto* state = static_cast<State*>(self);
    int64_t base = 0;
    if (whence == SEEK_CUR) base = static_cast<int64_t>(state->ReadAt);
    if (whence == SEEK_END) base = static_cast<int64_t>(state->Bytes.size());
    const int64_t target = base + offset;
    // The position just past the last byte is allowed: a seek to the end is valid and the next
    // read returns 0.
    if (target < 0 || target > static_cast<int64_t>(state->Bytes.size())) return -1;
    state->ReadAt = static_cast<size_t>(target);
    return static_cast<off_t>(target);
  }
};

Mp3Decoder::Mp3Decoder(std::unique_ptr<State> state) : state_(std::move(state)) {}

Mp3Decoder::~Mp3Decoder() = default;

std::unique_ptr<Mp3Decoder> Mp3Decoder::Open(std::vector<uint8_t> bytes) {
  InitDecoderLibrary();
  auto state = std::make_unique<State>();
  state->Bytes = std::move(bytes);
  int error = MPG123_OK;
  state->Handle = mpg123_new(nullptr, &error);
  if (state->Handle == nullptr) throw Mp3Error(mpg123_plain_strerror(error));
  mpg123_handle* handle = state->Handle;
  mpg123_param(handle, MPG123_ADD_FLAGS, MPG123_QUIET | MPG123_FORCE_STEREO, 0);
  // One output format: 16-bit stereo at the file's own rate.
  mpg123_format_none(handle);
  const long* rates = nullptr;
  size_t rate_count = 0;
  mpg123_rates(&rates, &rate_count);
  for (size_t i = 0; i < rate_count; ++i) mpg123_format(handle, rates[i], MPG123_STEREO, MPG123_ENC_SIGNED_16);
  if (mpg123_replace_reader_handle(handle, &State::Read, &State::Seek, nullptr) != MPG123_OK ||
      mpg123_open_handle(handle, state.get()) != MPG123_OK) {
    state->Fail();
  }
  state->Opened = true;
  long rate = 0;
  int channels = 0, encoding = 0;
  // Makes mpg123 parse up to the first frame, so bytes without MPEG audio fail here and not in
  // `Decode`.
  if (mpg123_getformat(handle, &rate, &channels, &encoding) != MPG123_OK) state->Fail();
  if (rate <= 0 || channels != 2) state->Fail();
  auto decoder = std::unique_ptr<Mp3Decoder>(new Mp3Decoder(std::move(state)));
  decoder->rate_ = rate;
  return decoder;
}

Mp3Decoder::Decoded Mp3Decoder::Decode(std::span<int16_t> out) {
  mpg123_handle* handle = state_->Handle;
  size_t bytes = 0;
  const int result = mpg123_read(handle, out.data(), out.size() * sizeof(int16_t), &bytes);
  Decoded decoded;
  // Four bytes make one stereo frame, so 4096 bytes are 1024 frames. Counted whatever the result,
  // so samples delivered along with an end or a new format are kept.
  decoded.Frames = bytes / (2 * sizeof(int16_t));
  if (result == MPG123_NEW_FORMAT) {
    long rate = 0;
    int channels = 0, encoding = 0;
    if (mpg123_getformat(handle, &rate, &channels, &encoding) == MPG123_OK && rate > 0) rate_ = rate;
    decoded.State = Status::kNewFormat;
  } else if (result != MPG123_OK) {
    decoded.State = Status::kEnd;
  }
  return decoded;
}

bool Mp3Decoder::Rewind() { return mpg123_seek(state_->Handle, 0, SEEK_SET) >= 0; }

}  // namespace zorv::platform
