// The real player in this process, on the headless platform: what the
// frame's and the scenes' program tests build their runs on.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>

#include "frame/GameMain.h"
#include "graphics/AuroraDraw.h"
#include "platform/headless/HeadlessPlatform.h"

namespace zorv::testing {

// Builds the player from `line` with the scripted input `script` (none when
// empty) and runs it to the end. `onFrameDone` runs at the end of every
// frame's wait, before the display's own handling; `onScenesCreated` once
// the scenes exist. `platform` and `main` keep the run for the test to look
// at afterwards.
inline int RunHeadlessPlayer(const TCommandLine& line, const std::string& script,
                             platform::HeadlessPlatform*& platform, std::unique_ptr<TFormLcfGameMain>& main,
                             const std::function<void()>& onScenesCreated, const std::function<void()>& onFrameDone) {
  auto owned = std::make_unique<platform::HeadlessPlatform>();
  platform = owned.get();
  main = std::make_unique<TFormLcfGameMain>(line, std::move(owned));
  if (!script.empty()) {
    std::string error;
    std::optional<TScriptedInput> parsed = TScriptedInput::Parse(script, error);
    EXPECT_TRUE(parsed.has_value()) << error;
    if (parsed) main->SetScript(std::move(*parsed));
  }
  TFormLcfGameMain* const player = main.get();
  main->OnScenesCreated = [player, onScenesCreated, onFrameDone] {
    TAuroraDraw& display = *player->Display();
    std::function<void()> inner = display.OnFrameDone;
    display.OnFrameDone = [onFrameDone, inner] {
      if (onFrameDone) onFrameDone();
      inner();
    };
    if (onScenesCreated) onScenesCreated();
  };
  return main->Run();
}

}  // namespace zorv::testing
