/*
 * Adapts the platform's clock and timers to the interface the audio players use, and holds the
 * rounded scaling arithmetic declared beside it.
 */
#include "audio/AudioClock.h"

#include <cmath>
#include <limits>

namespace zorv {
namespace {

class TPlatformAudioClock final : public TAudioClock {
 public:
  explicit TPlatformAudioClock(platform::Platform& platform) : platform_(platform) {}
  int64_t Now() override { return static_cast<int64_t>(std::floor(platform_.Milliseconds())); }
  std::unique_ptr<platform::Timer> StartTimer(uint32_t periodMs, std::function<void()> tick) override {
    return platform_.StartTimer(periodMs, std::move(tick));
  }

 private:
  platform::Platform& platform_;
};

}  // namespace

std::unique_ptr<TAudioClock> MakePlatformAudioClock(platform::Platform& platform) {
  return std::make_unique<TPlatformAudioClock>(platform);
}

// Works on magnitudes, adding half the divisor before dividing, and restores the sign last: -5 × 1
// / 2 gives (5 + 1) / 2 = 3, hence -3. A result outside 32 bits also gives -1; a × b itself must
// fit in 64 bits.
int32_t MulDiv(int64_t a, int64_t b, int64_t c) {
  if (c == 0) return -1;
  const int64_t product = a * b;
  const bool negative = (product < 0) != (c < 0);
  const int64_t magnitude = (std::llabs(product) + std::llabs(c) / 2) / std::llabs(c);
  const int64_t result = negative ? -magnitude : magnitude;
  if (result > std::numeric_limits<int32_t>::max() || result < std::numeric_limits<int32_t>::min()) return -1;
  return static_cast<int32_t>(result);
}

}  // namespace zorv
