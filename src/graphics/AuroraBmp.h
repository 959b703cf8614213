// Windows BMP files as the system needs them: 8 bits per pixel with a
// palette, uncompressed or RLE8, bottom-up (or top-down when uncompressed).
#pragma once

#include <cstdint>
#include <span>

#include "graphics/AuroraImage.h"

namespace zorv {

class TAuroraBmp : public TAuroraBitmap {
 public:
  // Fails with "Invalid BMP Image" for a damaged file, "Inavlid image
  // format" (the sheet's text) for a depth other than 8 bits, "Unsupported
  // BMP Image" for any other compression (EAuroraImageError), "Image
  // too large", or EAuroraReadError when uncompressed rows or an RLE8 code
  // are cut short. RLE8 data may end without its end-of-bitmap code; pixels
  // it does not reach are index 0. On failure the bitmap is unchanged.
  void LoadFromBytes(std::span<const uint8_t> bytes);
};

}  // namespace zorv
