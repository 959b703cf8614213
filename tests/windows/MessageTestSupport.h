// The message window on the headless game objects: a fixture that owns the
// window, listens to its sounds and types messages frame by frame.
#pragma once

#include <initializer_list>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "windows/MessageWindow.h"
#include "systemstate/TestSystemHost.h"
#include "windows/WindowTestSupport.h"

namespace zorv::test {

class MessageFixture : public WindowFixture {
 protected:
  void SetUp() override;
  void TearDown() override;

  // `OpenMessage` with the lines added.
  void Open(std::initializer_list<std::string_view> lines);
  // Bytes typed so far over all lines (all of them once typing is done).
  [[nodiscard]] int Progress() const;
  // Runs frames until the typing is finished (at most `limit`), giving the
  // progress after each.
  std::vector<int> TypeAll(int limit = 400);
  // Frames until the window's input is enabled or `limit` frames passed.
  void RunUntilInput(int limit = 400);
  // Holds a key for one frame and releases it for the next.
  void Press(platform::Key key) { Tap(key, *window_); }
  // A sheet of the contents sheet's size and palette with `text` drawn at
  // (x, y) in colour 0, as the window types it.
  void DrawExpected(TAuroraSheet& sheet, int x, int y, std::string_view text);
  // The rows of the first text line in the contents sheet match `expected`.
  [[nodiscard]] ::testing::AssertionResult FirstLineMatches(TAuroraSheet& expected);
  // Pixels of the down arrow's colour in the arrow's place on the board.
  [[nodiscard]] int ArrowPixels();
  // A 48 x 48 face of our own: a round head with two eyes.
  void MakeFace();

  std::unique_ptr<TLcfMessageWindow> window_;
  std::vector<TSystemSoundRole> sounds_;
  testing::TTestSystemHost system_host_;
};

}  // namespace zorv::test
