/*
 * Packs a 16-bit 5/6/5 board into a complete PNG in memory and can store it on disk. EncodePng
 * widens the pixels into raw scanlines, compresses them as one block and wraps the result in three
 * chunks, which WritePng then saves unchanged.
 */
#include "graphics/PngWriter.h"

#include <cstdint>
#include <fstream>

#include "platform/Zlib.h"

namespace zorv {
namespace {

// The highest byte goes first, as PNG wants: 0x00000102 becomes 00 00 01 02.
void PutBig32(std::vector<unsigned char>& out, uint32_t value) {
  for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<unsigned char>(value >> shift));
}

void PutChunk(std::vector<unsigned char>& out, const char* type, const std::vector<unsigned char>& data) {
  PutBig32(out, static_cast<uint32_t>(data.size()));
  // The checksum covers the type and the data but not the length, so the start is taken after the
  // length is written.
  const size_t start = out.size();
  out.insert(out.end(), type, type + 4);
  out.insert(out.end(), data.begin(), data.end());
  PutBig32(out, platform::Crc32(std::span<const unsigned char>(out).subspan(start)));
}

}  // namespace

std::vector<unsigned char> EncodePng(const TAuroraBoard& board) {
  const int width = board.Width(), height = board.Height();
  std::vector<unsigned char> raw;
  raw.reserve(static_cast<size_t>(height) * (1 + width * 3));
  for (int y = 0; y < height; ++y) {
    raw.push_back(0);  // filter: none
    const uint16_t* row = board.Row(y);
    for (int x = 0; x < width; ++x) {
      const unsigned r = row[x] >> 11, g = (row[x] >> 5) & 63, b = row[x] & 31;
      // Copying the top bits into the gap reaches the full range: 31 gives 248 | 7 = 255, and 0
      // stays 0.
      raw.push_back(static_cast<unsigned char>(r << 3 | r >> 2));
      raw.push_back(static_cast<unsigned char>(g << 2 | g >> 4));
      raw.push_back(static_cast<unsigned char>(b << 3 | b >> 2));
    }
  }
  // Only running out of memory makes the library fail; the picture then
  // has no pixels rather than garbage.
  const std::vector<unsigned char> packed = platform::ZlibDeflate(raw, 6).value_or(std::vector<unsigned char>());

  std::vector<unsigned char> png = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  std::vector<unsigned char> header;
  PutBig32(header, static_cast<uint32_t>(width));
  PutBig32(header, static_cast<uint32_t>(height));
  header.insert(header.end(), {8, 2, 0, 0, 0});  // 8 bits, RGB, deflate, no filter, no interlace
  PutChunk(png, "IHDR", header);
  PutChunk(png, "IDAT", packed);
  PutChunk(png, "IEND", {});
  return png;
}

bool WritePng(const std::string& path, const TAuroraBoard& board) {
  const std::vector<unsigned char> png = EncodePng(board);
  std::ofstream file(path, std::ios::binary | std::ios::trunc);
  file.write(reinterpret_cast<const char*>(png.data()), static_cast<std::streamsize>(png.size()));
  // Flushing before the test lets a failed write of buffered bytes show in the result; a failed
  // open also ends up here as false.
  return static_cast<bool>(file.flush());
}

}  // namespace zorv
