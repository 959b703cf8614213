// The PNG subset the system reads: 8-bit palette images (colour type 3) and
// 8-bit truecolour images (colour type 2, decoded to blue, green, red), not
// interlaced. Ancillary chunks such as tRNS are skipped; CRCs are not checked.
#pragma once

#include <cstdint>
#include <istream>
#include <span>

#include "graphics/AuroraImage.h"

namespace zorv {

class TAuroraPng : public TAuroraBitmap {
 public:
  static constexpr const char* kDescription = "Portable Network Graphics";
  static constexpr const char* kExtension = "png";

  // Fails with "Invalid PNG Image" or "Unsupported PNG Image"
  // (EAuroraImageError), "Zlib Error" (EAuroraError), "Image too large", or
  // EAuroraReadError when the data ends before IEND. Rows the image data
  // does not reach stay zero. On failure the bitmap is unchanged.
  void LoadFromBytes(std::span<const uint8_t> bytes);
  void LoadFromStream(std::istream& stream);
};

}  // namespace zorv
