// The commands that act on the world: system settings, scene calls,
// teleports, screen effects and pictures, movement, waits and key input,
// music and movies, map settings, permissions, event control and the
// commands of battle pages. What they need from the scenes above the
// interpreter (battle, shop, name input, save) goes through the scripter
// host (LGD_ScripterHost.h).
#pragma once

#include <algorithm>
#include <cstdint>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "data/Json.h"
#include "script/LGD_ScripterHost.h"

namespace zorv {

class TLcfSound;

// Each sound the system state plays, for `DescribeAudioState` (the frame
// passes them on).
void RecordSoundHeard(const TLcfSound& sound);

// For --state-out: "music" (name, fade-in, volume, tempo, balance and
// whether it plays) and "last_sound" (name, volume, tempo, balance; null
// before the first).
[[nodiscard]] TJson DescribeAudioState();
// A new game or a test starts with no sound heard yet.
void ForgetLastSound();

namespace scripter {

// Durations of event commands are in tenths of a second.
[[nodiscard]] inline int32_t TenthsToFrames(int32_t tenths) {
  const int64_t frames = int64_t{tenths} * 6;
  return static_cast<int32_t>(std::clamp<int64_t>(frames, 0, std::numeric_limits<int32_t>::max()));
}

// A wait of a command that waits for its effect: at least one frame.
[[nodiscard]] inline int32_t WaitFrames(int32_t tenths) { return std::max(1, TenthsToFrames(tenths)); }

// The message window goes at once, as before another scene or a transition.
void ReleaseMessageWindow();

}  // namespace scripter

}  // namespace zorv
