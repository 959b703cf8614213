#include "graphics/AuroraBmp.h"

#include <algorithm>
#include <cstring>

namespace zorv {
namespace {

constexpr uint32_t kCoreHeaderSize = 12;  // OS/2 1.x: 16-bit sizes, 3-byte palette entries
constexpr uint32_t kInfoHeaderSize = 40;  // and every later header, which starts the same way
constexpr uint32_t kMaxHeaderSize = 1024;
constexpr uint32_t kRgb = 0, kRle8 = 1;

void DecodeRle8(TAuroraByteReader& reader, TAuroraBitmap& image) {
  const int width = image.Width(), height = image.Height();
  int x = 0, y = 0;  // y counts rows from the bottom
  // Writes `count` pixels at (x, y), clipped; x never grows past the width,
  // since a row only moves to the right.
  const auto put = [&](const uint8_t* indices, int count, bool run) {
    if (y < height && x < width) {
      const int n = std::min(count, width - x);
      uint8_t* out = image.Row(height - 1 - y) + x;
      if (run) {
        std::memset(out, indices[0], n);
      } else {
        std::memcpy(out, indices, n);
      }
    }
    x = std::min(x + count, width);
  };
  while (y < height && reader.Remaining() > 0) {
    const uint8_t count = reader.U8();
    const uint8_t value = reader.U8();
    if (count > 0) {
      put(&value, count, true);
      continue;
    }
    switch (value) {
      case 0:  // end of line
        x = 0;
        ++y;
        break;
      case 1:  // end of bitmap
        return;
      case 2: {  // delta
        const uint8_t dx = reader.U8();
        const uint8_t dy = reader.U8();
        x = std::min(x + dx, width);
        y += dy;
        break;
      }
      default: {  // absolute run, padded to a 16-bit boundary
        const std::span<const uint8_t> indices = reader.Take(value);
        put(indices.data(), value, false);
        if (value & 1) reader.Skip(1);
        break;
      }
    }
  }
}

}  // namespace

void TAuroraBmp::LoadFromBytes(std::span<const uint8_t> bytes) {
  TAuroraByteReader reader(bytes);
  if (bytes.size() < 2 || bytes[0] != 'B' || bytes[1] != 'M') throw EAuroraImageError("Invalid BMP Image");
  reader.Skip(10);
  const uint32_t pixel_offset = reader.U32LE();
  const uint32_t header_size = reader.U32LE();
  if (header_size != kCoreHeaderSize && (header_size < kInfoHeaderSize || header_size > kMaxHeaderSize)) {
    throw EAuroraImageError("Invalid BMP Image");
  }
  int64_t width = 0, height = 0;
  uint32_t bit_count = 0, compression = kRgb, colours = 0;
  size_t entry_size = 4;
  if (header_size == kCoreHeaderSize) {
    width = reader.U16LE();
    height = reader.U16LE();
    reader.Skip(2);  // planes
    bit_count = reader.U16LE();
    entry_size = 3;
  } else {
    width = static_cast<int32_t>(reader.U32LE());
    height = static_cast<int32_t>(reader.U32LE());
    reader.Skip(2);  // planes
    bit_count = reader.U16LE();
    compression = reader.U32LE();
    reader.Skip(12);  // image size, resolution
    colours = reader.U32LE();
    reader.Skip(header_size - 36);  // important colours and the rest of a longer header
  }
  // Only 8-bit pictures become sheets; any other depth fails as a sheet
  // refuses a bitmap that is not 8-bit, letter for letter.
  if (bit_count != 8) throw EAuroraImageError("Inavlid image format");
  if (compression != kRgb && compression != kRle8) throw EAuroraImageError("Unsupported BMP Image");
  const bool top_down = height < 0;
  if (width < 0 || (top_down && compression == kRle8)) throw EAuroraImageError("Invalid BMP Image");
  if (top_down) height = -height;
  CheckImageSize(width, height);

  TAuroraBitmap image;
  image.SetFormat(TAuroraPixelFormat::pf8bit, static_cast<int>(width), static_cast<int>(height));
  // Zero means the full 256; more than 256 cannot be addressed by a byte.
  const size_t entries = (colours == 0 || colours > 256) ? 256 : colours;
  const std::span<const uint8_t> palette = reader.Take(entries * entry_size);
  for (size_t i = 0; i < entries; ++i) {
    const uint8_t* entry = palette.data() + i * entry_size;
    image.Palette[i] = {entry[2], entry[1], entry[0]};
  }

  // Some writers leave the offset 0: the pixels then follow the palette.
  if (pixel_offset != 0) {
    if (pixel_offset > bytes.size()) throw EAuroraReadError();
    reader = TAuroraByteReader(bytes);
    reader.Skip(pixel_offset);
  }
  const int w = image.Width(), h = image.Height();
  if (compression == kRle8) {
    DecodeRle8(reader, image);
  } else {
    const size_t padding = (4 - static_cast<size_t>(w) % 4) % 4;
    for (int row = 0; row < h && w > 0; ++row) {
      std::memcpy(image.Row(top_down ? row : h - 1 - row), reader.Take(w).data(), w);
      // The last row's padding is often missing.
      reader.Skip(std::min(padding, reader.Remaining()));
    }
  }
  static_cast<TAuroraBitmap&>(*this) = std::move(image);
}

}  // namespace zorv
