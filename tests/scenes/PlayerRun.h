// One run of the real player, in this process on the headless platform, in a
// game folder of its own: the main loop, the nine scenes and the command
// line's options, with a note of the screen and the game's frame counter at
// every frame, and a title scene of the test's own where a test needs one.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "frame/GameMain.h"
#include "frame/GameTestSupport.h"
#include "frame/PlayerLaunch.h"
#include "graphics/AuroraDraw.h"
#include "platform/headless/HeadlessPlatform.h"
#include "scenebase/GameContext.h"
#include "systemstate/LGD_System.h"

namespace zorv::testing {

// A scene that runs the test's code in its update.
class CodeScene final : public TLcfScene {
 public:
  explicit CodeScene(std::function<void(int updates)> onUpdate) : on_update_(std::move(onUpdate)) {}
  void Reset() override {
    TLcfScene::Reset();
    ++resets;
  }
  void Update() override { on_update_(++updates); }
  void Draw() override {}
  int updates = 0, resets = 0;

 private:
  std::function<void(int)> on_update_;
};

// What the game was at the start of each frame's wait (index = frame - 1).
struct FrameNote {
  int brightness;
  uint8_t scene;
  uint16_t centre;      // the board's pixel at (160, 120)
  int32_t frame_count;  // the system state's, which a save holds
};

// One run of the player in a game folder of its own.
class Program {
 public:
  explicit Program(long long frames) {
    line.GameDir = folder.Path().string();
    line.Headless = true;
    line.Frames = frames;
    // One random source for every run, so that two runs of one journey meet
    // the same encounters.
    line.Seed = 20241218;
  }

  int Run(const std::function<void(TFormLcfGameMain&)>& setUp = nullptr, const std::string& script = "") {
    return RunHeadlessPlayer(
        line, script, platform, main,
        [this, setUp] {
          if (setUp) setUp(*main);
        },
        [this] {
          TAuroraBoard& board = Game().Display->Board();
          notes.push_back({board.Brightness, Game().System->Scene, board.Row(120)[160], Game().System->FrameCount});
          if (OnFrame) OnFrame(static_cast<long long>(notes.size()));
        });
  }

  // Called at the end of every frame's wait, before the run may end there;
  // the frame counted from 1.
  std::function<void(long long frame)> OnFrame;

  OwnSettingsStore store;
  GameFolder folder;
  TCommandLine line;
  platform::HeadlessPlatform* platform = nullptr;
  std::unique_ptr<TFormLcfGameMain> main;
  std::vector<FrameNote> notes;
};

}  // namespace zorv::testing
