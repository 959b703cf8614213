/*
 * Reads and writes XYZ images: a signature and two 16-bit sizes, followed by one zlib stream that
 * holds the palette and then the indices. Loading and saving both go through a plain buffer of
 * that layout, so a change to one needs the same change in the other. The stream variants only
 * wrap the byte variants.
 */
#include "graphics/AuroraXyz.h"

#include <cstring>

#include "platform/Zlib.h"

namespace zorv {
namespace {

// 256 entries of red, green and blue, 3 bytes each.
constexpr size_t kPaletteBytes = 768;
constexpr uint8_t kSignature[4] = {'X', 'Y', 'Z', '1'};

}  // namespace

void TAuroraXyz::LoadFromBytes(std::span<const uint8_t> bytes) {
  TAuroraByteReader reader(bytes);
  const std::span<const uint8_t> signature = reader.Take(4);
  if (std::memcmp(signature.data(), kSignature, 4) != 0) throw EAuroraImageError("Invalid XYZ Image");
  const int width = reader.U16LE();
  const int height = reader.U16LE();
  // Filled separately and moved into this object at the end, so an error on the way leaves the
  // current bitmap unchanged.
  TAuroraBitmap image;
  image.SetFormat(TAuroraPixelFormat::pf8bit, width, height);

  // Zero-filled, so a stream that ends early leaves the rest black; one
  // that is cut off, damaged or longer than the image is refused.
  std::vector<uint8_t> plain(kPaletteBytes + static_cast<size_t>(width) * height, 0);
  // Everything after the 8 header bytes counts as compressed data.
  if (!platform::ZlibInflate(reader.Take(reader.Remaining()), plain)) throw EAuroraError("Zlib Error");

  for (int i = 0; i < 256; ++i) {
    image.Palette[i] = {plain[3 * i], plain[3 * i + 1], plain[3 * i + 2]};
  }
  for (int y = 0; y < height && width > 0; ++y) {
    // Rows are stored without padding: at width 320, row 2 starts at 768 + 640 = 1408.
    std::memcpy(image.Row(y), plain.data() + kPaletteBytes + static_cast<size_t>(y) * width, width);
  }
  static_cast<TAuroraBitmap&>(*this) = std::move(image);
}

void TAuroraXyz::LoadFromStream(std::istream& stream) { LoadFromBytes(ReadStreamToEnd(stream)); }

std::vector<uint8_t> TAuroraXyz::SaveToBytes() const {
  // The header has 16 bits per size; a width of 65536 would be written as 0.
  if (PixelFormat() != TAuroraPixelFormat::pf8bit || Width() > 0xFFFF || Height() > 0xFFFF) {
    throw EAuroraImageError("Inavlid image format");
  }
  const int width = Width(), height = Height();
  std::vector<uint8_t> plain;
  plain.reserve(kPaletteBytes + static_cast<size_t>(width) * height);
  for (const TAuroraRgb& entry : Palette) plain.insert(plain.end(), {entry.Red, entry.Green, entry.Blue});
  for (int y = 0; y < height; ++y) plain.insert(plain.end(), Row(y), Row(y) + width);

  // Sizes go low byte first, as U16LE reads them: 320 is written as 0x40, 0x01.
  std::vector<uint8_t> out = {kSignature[0],
                              kSignature[1],
                              kSignature[2],
                              kSignature[3],
                              static_cast<uint8_t>(width),
                              static_cast<uint8_t>(width >> 8),
                              static_cast<uint8_t>(height),
                              static_cast<uint8_t>(height >> 8)};
  const std::optional<std::vector<uint8_t>> packed = platform::ZlibDeflate(plain);
  if (!packed) throw EAuroraError("Zlib Error");
  out.insert(out.end(), packed->begin(), packed->end());
  return out;
}

void TAuroraXyz::SaveToStream(std::ostream& stream) const {
  // Encoded completely before the first write, so an encoding error leaves the stream untouched.
  const std::vector<uint8_t> bytes = SaveToBytes();
  stream.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

}  // namespace zorv
