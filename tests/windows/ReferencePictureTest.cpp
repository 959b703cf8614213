// A window with a cursor and a page of Japanese and ASCII text, drawn
// headless and compared with a reviewed picture. When they differ the test
// writes <name>.actual.png beside the reference; ZORV_ACCEPT_PICTURES=1
// makes the new picture the reference (after a person has looked at it).
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "graphics/AuroraPng.h"
#include "graphics/PngWriter.h"
#include "windows/WindowTestSupport.h"

namespace zorv {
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

class ReferencePictureTest : public test::WindowFixture {};

TEST_F(ReferencePictureTest, TextWindowWithCursor) {
  test::TTextListWindow window;
  window.Lines = {
      "ABCDEFGHIJKLMNOPQRSTUVWXYZ 0123456789",
      "abcdefghijklmnopqrstuvwxyz !?#%&()*+-",
      // Hiragana: こんにちは、せかい。
      "\x82\xB1\x82\xF1\x82\xC9\x82\xBF\x82\xCD\x81\x41\x82\xB9\x82\xA9\x82\xA2\x81\x42",
      // Katakana and kanji: カタカナと漢字の混ざった文
      "\x83\x4A\x83\x5E\x83\x4A\x83\x69\x82\xC6\x8A\xBF\x8E\x9A\x82\xCC\x8D\xAC\x82\xB4\x82\xC1\x82\xBD\x95\xB6",
      // Half-width katakana and the yen sign of JIS X 0201.
      "\xCA\xDD\xB6\xB8 \xB6\xC0\xB6\xC5 \x5C"
      "100",
      // Mixed: HP と SP を回復する。
      "HP \x82\xC6 SP \x82\xF0\x89\xF1\x95\x9C\x82\xB7\x82\xE9\x81\x42",
      "Narrow\x01"
      "spaces\x01"
      "between\x01"
      "words",
      // Special glyphs and an escaped dollar sign.
      "$A$B$C$D$E$F $a$b$c $$5",
      // Between brackets: a CP932 extension Shinonome lacks (from the Unicode
      // font) and a user-defined pair no font has (an empty full-width cell).
      "[\x87\x40] [\xF0\x40] end",
      "Cursor on this line",
      // Full-width Latin letters and digits: ＡＢＣ１２３
      "\x82\x60\x82\x61\x82\x62\x82\x50\x82\x51\x82\x52",
      "The last line of the page",
  };
  TAuroraBoard& board = Board();
  const TAuroraRgb background = Graphic().BackgroundColor();
  board.FillRect(board.BoundsRect(), background.Red, background.Green, background.Blue);
  window.Setup(16, 12, 288, 216, false);
  window.ItemCount = static_cast<int>(window.Lines.size());
  window.Refresh();
  window.SetCursor(9);
  window.SetActive(true);
  window.Draw();
  ExpectPicture(board, "text_window");
}

}  // namespace
}  // namespace zorv
