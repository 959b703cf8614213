#include "windows/PictureCheck.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

#include "graphics/AuroraPng.h"
#include "graphics/PngWriter.h"

namespace zorv::test {
namespace {

namespace fs = std::filesystem;

// Board pixels as the PNG writer widens them.
TAuroraRgb Widened(uint16_t pixel) {
  const int r = pixel >> 11, g = pixel >> 5 & 63, b = pixel & 31;
  return {static_cast<uint8_t>(r << 3 | r >> 2), static_cast<uint8_t>(g << 2 | g >> 4),
          static_cast<uint8_t>(b << 3 | b >> 2)};
}

// Empty when the board matches the PNG file, else what differs.
std::string CompareWithPicture(const TAuroraBoard& board, const fs::path& path) {
  std::ifstream file(path, std::ios::binary);
  if (!file) return "no reference picture " + path.filename().string();
  const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
  TAuroraPng png;
  png.LoadFromBytes(bytes);
  if (png.Width() != board.Width() || png.Height() != board.Height()) return "the picture's size differs";
  int differing = 0;
  for (int y = 0; y < board.Height(); ++y) {
    const uint8_t* row = png.Row(y);
    for (int x = 0; x < board.Width(); ++x) {
      const TAuroraRgb want = Widened(board.Pixel(x, y));
      // The decoder gives blue, green, red.
      if (row[3 * x] != want.Blue || row[3 * x + 1] != want.Green || row[3 * x + 2] != want.Red) ++differing;
    }
  }
  return differing == 0 ? std::string() : std::to_string(differing) + " pixels differ";
}

}  // namespace

void ExpectPicture(const TAuroraBoard& board, const std::string& name) {
  const fs::path reference = fs::path(ZORV_WINDOWS_REFERENCE_DIR) / (name + ".png");
  const fs::path actual = fs::path(ZORV_WINDOWS_REFERENCE_DIR) / (name + ".actual.png");
  const char* accept = std::getenv("ZORV_ACCEPT_PICTURES");
  if (accept != nullptr && std::string(accept) == "1") {
    ASSERT_TRUE(WritePng(reference.string(), board));
    fs::remove(actual);
    return;
  }
  const std::string difference = CompareWithPicture(board, reference);
  if (difference.empty()) {
    fs::remove(actual);
    return;
  }
  WritePng(actual.string(), board);
  ADD_FAILURE() << name << ": " << difference << "; the new picture is " << actual.filename().string()
                << " (ZORV_ACCEPT_PICTURES=1 accepts it)";
}

}  // namespace zorv::test
