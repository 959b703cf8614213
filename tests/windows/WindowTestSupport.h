// The game's objects that windows need, set up headless: the display and
// its board, the input, the runtime system state and a system graphic made
// by our own generator.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "graphics/AuroraDraw.h"
#include "graphics/GR_System.h"
#include "input/MultiInput.h"
#include "platform/headless/HeadlessPlatform.h"
#include "systemstate/LGD_System.h"
#include "windows/GameWindows.h"

namespace zorv::test {

// A list of text lines, one item each, in colours 0, 1 and 2 by turns.
class TTextListWindow : public TLcfWindow {
 public:
  void DrawItem(int x, int y, int index) override {
    if (index < static_cast<int>(Lines.size())) DrawString(x, y, false, index % 3, Lines[static_cast<size_t>(index)]);
  }
  std::vector<std::string> Lines;
};

class WindowFixture : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // One frame of the game: the clock moves, the keys are latched.
  void NextFrame();
  // Holds the key for one frame (it repeats once) and releases it for the
  // next, with `Update` of the window in both.
  void Tap(platform::Key key, TLcfWindow& window);
  // Frames with `Update` (and `Draw` when asked) of the window.
  void Run(TLcfWindow& window, int frames, bool draw = false);

  [[nodiscard]] TAuroraBoard& Board() { return display_->Board(); }
  [[nodiscard]] TLcfSystemGraphic& Graphic() { return *graphic_; }
  [[nodiscard]] uint16_t SystemColour(uint8_t index) { return graphic_->SystemSheet().ColorTable[index]; }

  platform::HeadlessPlatform platform_;
  std::unique_ptr<TAuroraDraw> display_;
  std::unique_ptr<TMultiInput> input_;
  std::unique_ptr<TLcfgSystem> system_;
  std::shared_ptr<TLcfSystemGraphic> graphic_;
};

}  // namespace zorv::test
