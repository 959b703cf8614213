// Builds small image files byte by byte for the decoder tests: PNG chunks
// with real CRCs, rows encoded with any PNG filter, BMP headers with
// uncompressed or RLE8 pixels, and raw XYZ files.
#pragma once

#include <zlib.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

namespace zorv::test {

using Bytes = std::vector<uint8_t>;

inline void PutBig32(Bytes& out, uint32_t value) {
  for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<uint8_t>(value >> shift));
}
inline void PutLittle16(Bytes& out, uint32_t value) {
  out.push_back(static_cast<uint8_t>(value));
  out.push_back(static_cast<uint8_t>(value >> 8));
}
inline void PutLittle32(Bytes& out, uint32_t value) {
  PutLittle16(out, value & 0xFFFF);
  PutLittle16(out, value >> 16);
}

inline Bytes Deflate(const Bytes& plain, int level = Z_DEFAULT_COMPRESSION) {
  uLongf size = compressBound(static_cast<uLong>(plain.size()));
  Bytes packed(size);
  if (compress2(packed.data(), &size, plain.data(), static_cast<uLong>(plain.size()), level) != Z_OK) std::abort();
  packed.resize(size);
  return packed;
}

// --- PNG ----------------------------------------------------------------------

inline uint8_t Paeth(int a, int b, int c) {
  const int p = a + b - c, pa = std::abs(p - a), pb = std::abs(p - b), pc = std::abs(p - c);
  return static_cast<uint8_t>((pa <= pb && pa <= pc) ? a : (pb <= pc ? b : c));
}

// The filtered form of one row (filter byte first), the forward direction of
// the PNG filters.
inline Bytes FilterRow(int filter, const Bytes& row, const Bytes& above, size_t bpp) {
  Bytes out = {static_cast<uint8_t>(filter)};
  for (size_t i = 0; i < row.size(); ++i) {
    const int a = i >= bpp ? row[i - bpp] : 0, b = above[i], c = i >= bpp ? above[i - bpp] : 0;
    int predictor = 0;
    switch (filter) {
      case 1:
        predictor = a;
        break;
      case 2:
        predictor = b;
        break;
      case 3:
        predictor = (a + b) / 2;
        break;
      case 4:
        predictor = Paeth(a, b, c);
        break;
      default:
        break;
    }
    out.push_back(static_cast<uint8_t>(row[i] - predictor));
  }
  return out;
}

// The zlib data of an image: each row filtered with filters[row % size].
inline Bytes ImageStream(const std::vector<Bytes>& rows, size_t bpp, const std::vector<int>& filters = {0}) {
  Bytes plain;
  Bytes above(rows.empty() ? 0 : rows[0].size(), 0);
  for (size_t r = 0; r < rows.size(); ++r) {
    const Bytes filtered = FilterRow(filters[r % filters.size()], rows[r], above, bpp);
    plain.insert(plain.end(), filtered.begin(), filtered.end());
    above = rows[r];
  }
  return Deflate(plain);
}

class PngBuilder {
 public:
  PngBuilder() : bytes_{0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A} {}

  PngBuilder& Chunk(const std::string& type, const Bytes& data, bool goodCrc = true) {
    PutBig32(bytes_, static_cast<uint32_t>(data.size()));
    const size_t start = bytes_.size();
    bytes_.insert(bytes_.end(), type.begin(), type.end());
    bytes_.insert(bytes_.end(), data.begin(), data.end());
    uint32_t crc = static_cast<uint32_t>(crc32(0L, bytes_.data() + start, static_cast<uInt>(bytes_.size() - start)));
    if (!goodCrc) crc ^= 0xDEADBEEF;
    PutBig32(bytes_, crc);
    return *this;
  }
  PngBuilder& Header(uint32_t width, uint32_t height, int depth, int colourType, int interlace = 0) {
    Bytes data;
    PutBig32(data, width);
    PutBig32(data, height);
    data.insert(data.end(),
                {static_cast<uint8_t>(depth), static_cast<uint8_t>(colourType), 0, 0, static_cast<uint8_t>(interlace)});
    return Chunk("IHDR", data);
  }
  // Entries as red, green, blue triples.
  PngBuilder& Palette(const Bytes& rgb) { return Chunk("PLTE", rgb); }
  // The stream in IDAT chunks of at most `piece` bytes.
  PngBuilder& Data(const Bytes& stream, size_t piece = SIZE_MAX) {
    for (size_t at = 0; at < stream.size(); at += piece) {
      const size_t n = std::min(piece, stream.size() - at);
      Chunk("IDAT",
            Bytes(stream.begin() + static_cast<ptrdiff_t>(at), stream.begin() + static_cast<ptrdiff_t>(at + n)));
    }
    return *this;
  }
  PngBuilder& End() { return Chunk("IEND", {}); }
  [[nodiscard]] const Bytes& Get() const { return bytes_; }

 private:
  Bytes bytes_;
};

// --- BMP ----------------------------------------------------------------------

struct BmpHeader {
  int32_t Width = 0, Height = 0;  // a negative height is top-down
  uint16_t BitCount = 8;
  uint32_t Compression = 0;  // 0 none, 1 RLE8, 2 RLE4
  uint32_t ColoursUsed = 0;
};

// File header, 40-byte info header, the palette (blue, green, red, 0 per
// entry, given as red, green, blue triples) and then `pixels` as they are.
inline Bytes BuildBmp(const BmpHeader& h, const Bytes& paletteRgb, const Bytes& pixels) {
  const uint32_t palette_bytes = static_cast<uint32_t>(paletteRgb.size() / 3 * 4);
  const uint32_t offset = 14 + 40 + palette_bytes;
  Bytes out = {'B', 'M'};
  PutLittle32(out, offset + static_cast<uint32_t>(pixels.size()));
  PutLittle32(out, 0);
  PutLittle32(out, offset);
  PutLittle32(out, 40);
  PutLittle32(out, static_cast<uint32_t>(h.Width));
  PutLittle32(out, static_cast<uint32_t>(h.Height));
  PutLittle16(out, 1);
  PutLittle16(out, h.BitCount);
  PutLittle32(out, h.Compression);
  PutLittle32(out, static_cast<uint32_t>(pixels.size()));
  PutLittle32(out, 2835);
  PutLittle32(out, 2835);
  PutLittle32(out, h.ColoursUsed);
  PutLittle32(out, 0);
  for (size_t i = 0; i + 2 < paletteRgb.size(); i += 3) {
    out.insert(out.end(), {paletteRgb[i + 2], paletteRgb[i + 1], paletteRgb[i], 0});
  }
  out.insert(out.end(), pixels.begin(), pixels.end());
  return out;
}

// Uncompressed 8-bit rows, top row first in `rows`, stored bottom-up with
// each row padded to four bytes.
inline Bytes BottomUpRows(const std::vector<Bytes>& rows) {
  Bytes out;
  for (size_t r = rows.size(); r-- > 0;) {
    out.insert(out.end(), rows[r].begin(), rows[r].end());
    out.resize(out.size() + (4 - rows[r].size() % 4) % 4, 0);
  }
  return out;
}

// --- XYZ ----------------------------------------------------------------------

inline Bytes BuildXyz(uint16_t width, uint16_t height, const Bytes& plain) {
  Bytes out = {'X', 'Y', 'Z', '1'};
  PutLittle16(out, width);
  PutLittle16(out, height);
  const Bytes packed = Deflate(plain);
  out.insert(out.end(), packed.begin(), packed.end());
  return out;
}

// --- Files --------------------------------------------------------------------

// A fresh folder under the system's temporary folder, removed at the end.
class TempFolder {
 public:
  TempFolder() {
    std::random_device random;
    path_ = std::filesystem::temp_directory_path() /
            ("zorv-graphics-" + std::to_string(random()) + "-" + std::to_string(random()));
    std::filesystem::create_directories(path_);
  }
  ~TempFolder() {
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
  }
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;

  [[nodiscard]] std::string Write(const std::string& name, const Bytes& bytes) const {
    const std::filesystem::path file = path_ / name;
    std::ofstream out(file, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    return file.string();
  }
  [[nodiscard]] std::string PathOf(const std::string& name) const { return (path_ / name).string(); }

 private:
  std::filesystem::path path_;
};

}  // namespace zorv::test
