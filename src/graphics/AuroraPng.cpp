/*
 * Decodes PNG data with 8 bits per sample, either palette or truecolour without alpha, and not
 * interlaced. TPngDecoder walks the chunks in one pass: the header sizes the bitmap and row
 * buffers, and the image data is inflated row by row, unfiltered against the row above and copied
 * into the bitmap. The inflater, the row buffers and the current row live across chunks, because
 * one compressed stream may be split over several of them. A decoder object therefore serves for
 * one picture only.
 */
#include "graphics/AuroraPng.h"

#include <cstdlib>
#include <cstring>
#include <vector>

#include "platform/Zlib.h"

namespace zorv {
namespace {

constexpr uint8_t kSignature[8] = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};

// Packs four letters with the first in the highest byte, the order in which U32BE reads a chunk
// type. The array has five elements because of the literal's closing zero.
constexpr uint32_t ChunkType(const char (&name)[5]) {
  return uint32_t{static_cast<uint8_t>(name[0])} << 24 | uint32_t{static_cast<uint8_t>(name[1])} << 16 |
         uint32_t{static_cast<uint8_t>(name[2])} << 8 | uint32_t{static_cast<uint8_t>(name[3])};
}

constexpr uint32_t kIHDR = ChunkType("IHDR");
constexpr uint32_t kPLTE = ChunkType("PLTE");
constexpr uint32_t kIDAT = ChunkType("IDAT");
constexpr uint32_t kIEND = ChunkType("IEND");

// The image data's one zlib stream, fed chunk by chunk.
class TInflater {
 public:
  TInflater() {
    if (!inflater_.Ok()) throw EAuroraError("Zlib Error");
  }

  void SetInput(std::span<const uint8_t> input) { inflater_.SetInput(input); }
  [[nodiscard]] bool HasInput() const { return inflater_.HasInput(); }

  // Inflates into out[filled..size) and returns the new fill level.
  size_t Fill(uint8_t* out, size_t filled, size_t size) {
    if (!inflater_.HasInput()) return filled;  // an empty IDAT chunk: nothing to do
    const std::optional<size_t> written = inflater_.Inflate(std::span<uint8_t>(out + filled, size - filled));
    if (!written) throw EAuroraError("Zlib Error");
    return filled + *written;
  }

 private:
  platform::ZlibInflater inflater_;
};

// Undoes a row's filter in place. Both buffers hold a filter byte followed by `length` data bytes,
// and `previous` must already be unfiltered. Sums wrap at 256: 200 + 100 gives 44.
void Unfilter(uint8_t* row, const uint8_t* previous, size_t length, size_t bpp) {
  const uint8_t filter = row[0];
  uint8_t* x = row + 1;
  const uint8_t* b = previous + 1;
  switch (filter) {
    case 1:
      // The first pixel has no left neighbour and stays as stored. Going upwards matters, as each
      // byte needs its finished neighbour bpp bytes back.
      for (size_t i = bpp; i < length; ++i) x[i] = static_cast<uint8_t>(x[i] + x[i - bpp]);
      break;
    case 2:
      for (size_t i = 0; i < length; ++i) x[i] = static_cast<uint8_t>(x[i] + b[i]);
      break;
    case 3:
      for (size_t i = 0; i < length; ++i) {
        const int left = i >= bpp ? x[i - bpp] : 0;
        // The average is taken in int, so the sum is not cut to 8 bits before halving: left 7 and
        // up 10 give 8.
        x[i] = static_cast<uint8_t>(x[i] + (left + b[i]) / 2);
      }
      break;
    case 4:
      for (size_t i = 0; i < length; ++i) {
        const int left = i >= bpp ? x[i - bpp] : 0;
        const int up = b[i];
        const int corner = i >= bpp ? b[i - bpp] : 0;
        const int p = left + up - corner;
        const int pa = std::abs(p - left), pb = std::abs(p - up), pc = std::abs(p - corner);
        // The neighbour closest to p wins, with ties going to left, then up. For left 10, up 20
        // and corner 12, p is 18 and the distances are 8, 2 and 6, so up is added.
        const int predictor = (pa <= pb && pa <= pc) ? left : (pb <= pc ? up : corner);
        x[i] = static_cast<uint8_t>(x[i] + predictor);
      }
      break;
    default:  // 0, and unknown filters: the row as it is
      break;
  }
}

class TPngDecoder {
 public:
  explicit TPngDecoder(std::span<const uint8_t> bytes) : reader_(bytes) {}

  TAuroraBitmap Decode() {
    const std::span<const uint8_t> signature = reader_.Take(8);
    if (std::memcmp(signature.data(), kSignature, 8) != 0) throw EAuroraImageError("Invalid PNG Image");
    // Only IEND ends the loop normally; data that stops earlier makes the reader throw
    // EAuroraReadError.
    for (;;) {
      const uint32_t length = reader_.U32BE();
      const uint32_t type = reader_.U32BE();
      if (type == kIHDR) {
        Header(length);
      } else if (type == kPLTE) {
        PaletteChunk(length);
      } else if (type == kIDAT) {
        ImageData(length);
      } else if (type == kIEND) {
        if (length != 0) throw EAuroraImageError("Invalid PNG Image");
        return std::move(image_);  // its CRC is not needed
      } else {
        reader_.Skip(length);
      }
      reader_.Skip(4);  // CRC, not checked
    }
  }

 private:
  void Header(uint32_t length) {
    // A header of another length, or a second one, would leave the size of
    // the row buffers and of the bitmap at odds.
    if (length != 13 || have_header_) throw EAuroraImageError("Invalid PNG Image");
    const uint32_t width = reader_.U32BE();
    const uint32_t height = reader_.U32BE();
    const uint8_t depth = reader_.U8();
    const uint8_t colour_type = reader_.U8();
    reader_.Skip(2);  // compression and filter methods
    const uint8_t interlace = reader_.U8();
    if (depth != 8 || (colour_type != 2 && colour_type != 3) || interlace != 0) {
      throw EAuroraImageError("Unsupported PNG Image");
    }
    // Checked on the unsigned 32-bit values, before the casts to int below could turn a huge side
    // negative.
    CheckImageSize(width, height);
    truecolour_ = colour_type == 2;
    bpp_ = truecolour_ ? 3 : 1;
    image_.SetFormat(truecolour_ ? TAuroraPixelFormat::pf24bit : TAuroraPixelFormat::pf8bit, static_cast<int>(width),
                     static_cast<int>(height));
    row_length_ = static_cast<size_t>(width) * bpp_;
    // One byte more than the pixels, for the filter type: a truecolour row 5 pixels wide has 15 +
    // 1 bytes. The zeroed previous_ serves as the row above the first one.
    current_.assign(row_length_ + 1, 0);
    previous_.assign(row_length_ + 1, 0);
    have_header_ = true;
  }

  void PaletteChunk(uint32_t length) {
    if (length > 768) throw EAuroraImageError("Invalid PNG Image");
    const std::span<const uint8_t> data = reader_.Take(length);
    std::memcpy(palette_area_, data.data(), length);
    // All entries are rebuilt from the zeroed area, so those past the chunk's end are black unless
    // an earlier palette chunk set them. SetFormat leaves the palette alone, so it survives a
    // header that comes later.
    for (int i = 0; i < 256; ++i) {
      image_.Palette[i] = {palette_area_[3 * i], palette_area_[3 * i + 1], palette_area_[3 * i + 2]};
    }
  }

  void ImageData(uint32_t length) {
    // Image data before the header has no rows to go to.
    if (!have_header_) throw EAuroraImageError("Invalid PNG Image");
    inflater_.SetInput(reader_.Take(length));
    const size_t row_size = row_length_ + 1;
    // Once all rows are done, further image data is taken from the reader but ignored.
    while (current_row_ < image_.Height()) {
      if (!inflater_.HasInput()) return;  // the row starts in the next IDAT chunk
      size_t filled = inflater_.Fill(current_.data(), 0, row_size);
      // A row may straddle chunks, so the following chunk's header is read right here. The CRC of
      // the last chunk used is left for Decode to skip.
      while (filled < row_size) {
        reader_.Skip(4);  // CRC of the chunk just used
        const uint32_t next_length = reader_.U32BE();
        if (reader_.U32BE() != kIDAT) throw EAuroraImageError("Invalid PNG Image");
        inflater_.SetInput(reader_.Take(next_length));
        filled = inflater_.Fill(current_.data(), filled, row_size);
      }
      Unfilter(current_.data(), previous_.data(), row_length_, bpp_);
      uint8_t* out = image_.Row(current_row_);
      // With a width of zero the bitmap has no storage, and memcpy must not be given a null
      // pointer.
      if (row_length_ > 0) std::memcpy(out, current_.data() + 1, row_length_);
      // The unfiltered row becomes the reference for the next one. It stays in file order, since
      // the swap of red and blue below touches only the bitmap's copy.
      current_.swap(previous_);
      if (truecolour_) {
        for (size_t i = 0; i + 2 < row_length_; i += 3) std::swap(out[i], out[i + 2]);
      }
      ++current_row_;
    }
  }

  TAuroraByteReader reader_;
  TInflater inflater_;
  TAuroraBitmap image_;
  uint8_t palette_area_[768] = {};
  std::vector<uint8_t> current_, previous_;
  size_t row_length_ = 0;
  size_t bpp_ = 1;
  bool truecolour_ = false;
  bool have_header_ = false;
  int current_row_ = 0;
};

}  // namespace

void TAuroraPng::LoadFromBytes(std::span<const uint8_t> bytes) {
  TPngDecoder decoder(bytes);
  // Assigns just the base part, and only after decoding succeeded, so a throw leaves this object
  // as it was.
  static_cast<TAuroraBitmap&>(*this) = decoder.Decode();
}

void TAuroraPng::LoadFromStream(std::istream& stream) { LoadFromBytes(ReadStreamToEnd(stream)); }

}  // namespace zorv
