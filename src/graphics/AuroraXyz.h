// The kit's own 256-colour image format: "XYZ1", width and height (16 bits,
// little-endian), then one zlib stream of the 768-byte palette (red, green,
// blue per entry) followed by the pixels, one index a byte, top row first.
#pragma once

#include <cstdint>
#include <istream>
#include <ostream>
#include <span>
#include <vector>

#include "graphics/AuroraImage.h"

namespace zorv {

class TAuroraXyz : public TAuroraBitmap {
 public:
  static constexpr const char* kDescription = "Original Graphics Format";
  static constexpr const char* kExtension = "xyz";

  // Decodes an XYZ image; the bytes must begin with the signature. Fails with
  // "Invalid XYZ Image" (EAuroraImageError), "Zlib Error" (EAuroraError) or
  // "Image too large". A stream that ends cleanly before all pixels leaves
  // the rest zero. On failure the bitmap is unchanged.
  void LoadFromBytes(std::span<const uint8_t> bytes);
  // Decodes from the stream's current position to its end.
  void LoadFromStream(std::istream& stream);

  // Encodes the bitmap, which must be 8-bit indexed and at most 65535 pixels
  // on each side (else "Inavlid image format"), at zlib's default level.
  [[nodiscard]] std::vector<uint8_t> SaveToBytes() const;
  void SaveToStream(std::ostream& stream) const;
};

}  // namespace zorv
