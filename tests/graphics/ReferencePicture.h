// Compares a board drawn headless with a reviewed picture <name>.png in a
// reference folder. When they differ the test writes <name>.actual.png
// beside it; ZORV_ACCEPT_PICTURES=1 makes the new output the reference
// (after a person has looked at it).
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "graphics/AuroraImage.h"
#include "graphics/AuroraSheet.h"
#include "graphics/PngWriter.h"

namespace zorv::test {

inline void ExpectMatchesReference(const TAuroraBoard& board, const std::filesystem::path& folder,
                                   const std::string& name) {
  namespace fs = std::filesystem;
  const fs::path reference = folder / (name + ".png"), actual = folder / (name + ".actual.png");
  std::error_code ignored;
  const char* accept = std::getenv("ZORV_ACCEPT_PICTURES");
  if (accept != nullptr && std::string(accept) == "1") {
    fs::create_directories(folder, ignored);
    ASSERT_TRUE(WritePng(reference.string(), board)) << reference;
    fs::remove(actual, ignored);
    return;
  }
  if (!fs::exists(reference)) {
    fs::create_directories(folder, ignored);
    WritePng(actual.string(), board);
    FAIL() << "No reference picture " << reference << "; look at " << actual
           << " and accept it with ZORV_ACCEPT_PICTURES=1.";
  }
  TAuroraBitmap bitmap;
  LoadImageFile(bitmap, reference.string());
  ASSERT_EQ(bitmap.PixelFormat(), TAuroraPixelFormat::pf24bit);
  ASSERT_EQ(bitmap.Width(), board.Width());
  ASSERT_EQ(bitmap.Height(), board.Height());
  int wrong = 0, first_x = -1, first_y = -1;
  for (int y = 0; y < board.Height(); ++y) {
    const uint8_t* row = bitmap.Row(y);
    for (int x = 0; x < board.Width(); ++x) {
      // Board pixels widen to 8 bits by bit replication, as the writer does.
      const unsigned pixel = board.Pixel(x, y), r = pixel >> 11, g = (pixel >> 5) & 63, b = pixel & 31;
      const bool same =
          row[3 * x] == (b << 3 | b >> 2) && row[3 * x + 1] == (g << 2 | g >> 4) && row[3 * x + 2] == (r << 3 | r >> 2);
      if (!same && wrong++ == 0) {
        first_x = x;
        first_y = y;
      }
    }
  }
  if (wrong == 0) {
    fs::remove(actual, ignored);
    return;
  }
  WritePng(actual.string(), board);
  ADD_FAILURE() << wrong << " pixels differ from " << reference << ", the first at (" << first_x << ", " << first_y
                << "); the new picture is " << actual;
}

}  // namespace zorv::test
