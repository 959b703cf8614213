/*
 * Wraps zlib for inflating a stream in one go or piece by piece, for deflating a whole buffer and
 * for running a CRC-32. For piecewise use, one z_stream lives as long as its inflater and carries
 * the position between calls: the caller sets a piece of input, then inflates until it is used up.
 */
#include "platform/Zlib.h"

#include <zlib.h>

#include <algorithm>

namespace zorv::platform {
namespace {

// The library's "bad stream" answers; a preset dictionary can never be
// supplied either.
bool Failed(int status) { return status < 0 || status == Z_NEED_DICT; }

}  // namespace

struct ZlibInflater::State {
  z_stream Stream{};
  bool Ok = false;
};

ZlibInflater::ZlibInflater() : state_(std::make_unique<State>()) {
  // 15 window bits accept the format's largest window, 32 KB, and expect a zlib header.
  state_->Ok = inflateInit2(&state_->Stream, 15) == Z_OK;
}

ZlibInflater::~ZlibInflater() {
  if (state_->Ok) inflateEnd(&state_->Stream);
}

bool ZlibInflater::Ok() const { return state_->Ok; }

void ZlibInflater::SetInput(std::span<const uint8_t> input) {
  // zlib's pointer type lacks const, but inflate only reads the input. Nothing is copied, and any
  // unread rest of the previous piece is dropped.
  state_->Stream.next_in = const_cast<Bytef*>(input.data());
  state_->Stream.avail_in = static_cast<uInt>(input.size());
}

bool ZlibInflater::HasInput() const { return state_->Stream.avail_in > 0; }

std::optional<size_t> ZlibInflater::Inflate(std::span<uint8_t> out) {
  z_stream& zs = state_->Stream;
  zs.next_out = out.data();
  zs.avail_out = static_cast<uInt>(out.size());
  // Z_BUF_ERROR is negative too, so a call that can make no progress, for lack of input or room,
  // also gives nullopt.
  if (Failed(inflate(&zs, Z_NO_FLUSH))) return std::nullopt;
  return out.size() - zs.avail_out;
}

bool ZlibInflate(std::span<const uint8_t> packed, std::span<uint8_t> out) {
  z_stream zs{};
  if (inflateInit2(&zs, 15) != Z_OK) return false;
  zs.next_in = const_cast<Bytef*>(packed.data());
  zs.avail_in = static_cast<uInt>(packed.size());
  zs.next_out = out.data();
  zs.avail_out = static_cast<uInt>(out.size());
  // With Z_FINISH anything short of the stream's end is Z_BUF_ERROR: a
  // cut-off stream as well as one longer than `out`.
  const int status = inflate(&zs, Z_FINISH);
  inflateEnd(&zs);
  return !Failed(status);
}

std::optional<std::vector<uint8_t>> ZlibDeflate(std::span<const uint8_t> plain, int level) {
  const uLong input_size = static_cast<uLong>(plain.size());
  // compressBound gives the worst-case size, so the buffer suffices at any level; compress2 then
  // overwrites `packed_size` with the length really used.
  uLongf packed_size = compressBound(input_size);
  std::vector<uint8_t> packed(packed_size);
  if (compress2(packed.data(), &packed_size, plain.data(), input_size, level) != Z_OK) return std::nullopt;
  packed.resize(packed_size);
  return packed;
}

uint32_t Crc32(std::span<const uint8_t> bytes, uint32_t crc) {
  return static_cast<uint32_t>(crc32(crc, bytes.data(), static_cast<uInt>(bytes.size())));
}

}  // namespace zorv::platform
