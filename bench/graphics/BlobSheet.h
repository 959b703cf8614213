// A sheet of blobs of colour with about a third of index 0 in between, so
// that the transparent paths see both kinds of pixel in runs, as sprites do.
#pragma once

#include <cstdint>
#include <random>

#include "graphics/AuroraSheet.h"

namespace zorv::bench {

inline void FillSheet(TAuroraSheet& sheet, int width, int height, uint32_t seed) {
  sheet.SetSize(width, height);
  std::mt19937 random(seed);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      const int cell = (x / 6 + y / 5 * 7) % 3;
      sheet.Row(y)[x] = cell == 0 ? 0 : static_cast<uint8_t>(1 + random() % 255);
    }
  }
  for (int i = 0; i < 256; ++i) sheet.SetPaletteEntry(i, i, 255 - i, (i * 7) & 255);
  sheet.UpdateColorTable();
}

}  // namespace zorv::bench
