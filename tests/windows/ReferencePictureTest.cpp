// A window with a cursor and a page of Japanese and ASCII text, drawn
// headless and compared with a reviewed picture. When they differ the test
// writes <name>.actual.png beside the reference; ZORV_ACCEPT_PICTURES=1
// makes the new picture the reference (after a person has looked at it).
#include <gtest/gtest.h>

#include <string>

#include "windows/PictureCheck.h"
#include "windows/WindowTestSupport.h"

namespace zorv {
namespace {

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
  test::ExpectPicture(board, "text_window");
}

}  // namespace
}  // namespace zorv
