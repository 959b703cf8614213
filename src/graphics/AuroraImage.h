// Decoded images: the in-memory bitmap every image file becomes, the errors
// of the decoders, and the choice of decoder by a file's first bytes.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <istream>
#include <span>
#include <stdexcept>
#include <string>
#include <vector>

namespace zorv {

// A picture file is not valid or not of a supported kind (the image error).
class EAuroraImageError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// A failure that is not about the picture itself, such as "Zlib Error".
class EAuroraError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// The data ended before the picture was complete.
class EAuroraReadError : public std::runtime_error {
 public:
  EAuroraReadError() : std::runtime_error("Stream read error") {}
};

// An image file could not be opened.
class EAuroraFileOpenError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Limits that keep a small hostile file from asking for a huge allocation:
// no side above 65535 pixels, at most 16 Mi pixels (4096 x 4096) in all, and
// no image file above 128 MiB. Larger images are refused with "Image too
// large"; no picture of a game comes near these sizes.
inline constexpr int kMaxImageSide = 65535;
inline constexpr int64_t kMaxImagePixels = int64_t{1} << 24;
inline constexpr int64_t kMaxImageFileSize = int64_t{128} << 20;

// Throws "Image too large" unless width x height is within the limits above
// (both non-negative).
void CheckImageSize(int64_t width, int64_t height);

struct TAuroraRgb {
  uint8_t Red = 0, Green = 0, Blue = 0;
  friend bool operator==(const TAuroraRgb&, const TAuroraRgb&) = default;
};

using TAuroraPalette = std::array<TAuroraRgb, 256>;

enum class TAuroraPixelFormat {
  pf8bit,   // one palette index per pixel
  pf24bit,  // three bytes per pixel: blue, green, red
};

// A decoded image: its size, pixel format, a palette of exactly 256 entries
// (entries a file does not give are black) and rows from the top down.
class TAuroraBitmap {
 public:
  [[nodiscard]] int Width() const { return width_; }
  [[nodiscard]] int Height() const { return height_; }
  [[nodiscard]] TAuroraPixelFormat PixelFormat() const { return format_; }
  [[nodiscard]] int BytesPerPixel() const { return format_ == TAuroraPixelFormat::pf8bit ? 1 : 3; }
  [[nodiscard]] bool Empty() const { return width_ == 0 || height_ == 0; }

  // Sets format and size (checked by CheckImageSize); all pixels zero.
  void SetFormat(TAuroraPixelFormat format, int width, int height);

  [[nodiscard]] uint8_t* Row(int y) { return pixels_.data() + static_cast<size_t>(y) * RowBytes(); }
  [[nodiscard]] const uint8_t* Row(int y) const { return pixels_.data() + static_cast<size_t>(y) * RowBytes(); }
  [[nodiscard]] size_t RowBytes() const { return static_cast<size_t>(width_) * BytesPerPixel(); }

  TAuroraPalette Palette{};

 private:
  int width_ = 0, height_ = 0;
  TAuroraPixelFormat format_ = TAuroraPixelFormat::pf8bit;
  std::vector<uint8_t> pixels_;
};

// Reads bytes in memory, never past the end: a read beyond it throws
// EAuroraReadError.
class TAuroraByteReader {
 public:
  explicit TAuroraByteReader(std::span<const uint8_t> bytes) : bytes_(bytes) {}

  [[nodiscard]] size_t Position() const { return position_; }
  [[nodiscard]] size_t Remaining() const { return bytes_.size() - position_; }

  uint8_t U8() {
    Need(1);
    return bytes_[position_++];
  }
  uint16_t U16LE() {
    Need(2);
    const uint16_t value = static_cast<uint16_t>(bytes_[position_] | bytes_[position_ + 1] << 8);
    position_ += 2;
    return value;
  }
  uint32_t U32LE() {
    Need(4);
    const uint32_t value = uint32_t{bytes_[position_]} | uint32_t{bytes_[position_ + 1]} << 8 |
                           uint32_t{bytes_[position_ + 2]} << 16 | uint32_t{bytes_[position_ + 3]} << 24;
    position_ += 4;
    return value;
  }
  uint32_t U32BE() {
    Need(4);
    const uint32_t value = uint32_t{bytes_[position_]} << 24 | uint32_t{bytes_[position_ + 1]} << 16 |
                           uint32_t{bytes_[position_ + 2]} << 8 | uint32_t{bytes_[position_ + 3]};
    position_ += 4;
    return value;
  }
  // The next `count` bytes, without copying.
  std::span<const uint8_t> Take(size_t count) {
    Need(count);
    const std::span<const uint8_t> part = bytes_.subspan(position_, count);
    position_ += count;
    return part;
  }
  void Skip(size_t count) { Take(count); }

 private:
  void Need(size_t count) const {
    if (count > Remaining()) throw EAuroraReadError();
  }

  std::span<const uint8_t> bytes_;
  size_t position_ = 0;
};

// The bytes from the stream's position to its end (at most
// kMaxImageFileSize, else "Image too large").
std::vector<uint8_t> ReadStreamToEnd(std::istream& stream);

// Decodes an image held in memory; the decoder is chosen by the first four
// bytes: 89 'P' 'N' 'G' -> PNG, "XYZ1" -> XYZ, anything else -> BMP. An empty
// result fails with "Invalid Bitmap Image.". On failure `bitmap` is unchanged.
void LoadImageBytes(TAuroraBitmap& bitmap, std::span<const uint8_t> bytes);

// Reads the whole file and decodes it as LoadImageBytes does. A file that
// cannot be opened fails with EAuroraFileOpenError.
void LoadImageFile(TAuroraBitmap& bitmap, const std::string& path);

}  // namespace zorv
