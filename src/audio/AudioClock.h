// The time the audio players run on: a millisecond clock and periodic
// timers. The game passes the platform's; tests pass one they move by hand,
// so every rule that depends on time can be checked step by step.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>

#include "platform/Platform.h"

namespace zorv {

class TAudioClock {
 public:
  virtual ~TAudioClock() = default;
  // Whole milliseconds; never goes backwards. Safe to call from a timer.
  [[nodiscard]] virtual int64_t Now() = 0;
  // Calls `tick` about every `periodMs` until the timer is destroyed, on a
  // thread of its own or (headless) on the thread that moves the clock.
  // Returns nullptr when no timer can run; the owner's tick is then called
  // by hand.
  virtual std::unique_ptr<platform::Timer> StartTimer(uint32_t periodMs, std::function<void()> tick) = 0;
};

// The platform's clock and timers. The platform must outlive the clock.
std::unique_ptr<TAudioClock> MakePlatformAudioClock(platform::Platform& platform);

// Windows' MulDiv: a × b / c rounded to the nearest integer, halves away
// from zero; -1 when c is 0.
int32_t MulDiv(int64_t a, int64_t b, int64_t c);

}  // namespace zorv
