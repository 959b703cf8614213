// Any bytes through the wave reader (and the platform's ADPCM decoder), then
// played by the mixer at an odd rate: a clean error or sound, never a crash.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <stdexcept>

#include "audio/WavePlayer.h"
#include "platform/headless/HeadlessAudioDevice.h"

namespace {

class TStillClock final : public zorv::TAudioClock {
 public:
  int64_t Now() override { return 0; }
  std::unique_ptr<zorv::platform::Timer> StartTimer(uint32_t, std::function<void()>) override { return nullptr; }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static TStillClock clock;
  static auto* device = new zorv::platform::HeadlessAudioDevice;
  static zorv::TAudioMixer mixer{std::unique_ptr<zorv::platform::AudioDevice>(device)};
  zorv::TWavePlayer player(&mixer, clock);
  player.SetChannelCount(1);
  zorv::TWaveBuffer& buffer = player.Channel(0);
  try {
    buffer.LoadFromMemory(data, size, "fuzz.wav");
  } catch (const std::runtime_error&) {
    return 0;
  }
  buffer.Play(100, 173, 20, true);
  buffer.Play(60, 37, 80, false);
  device->Pull(2048);
  (void)buffer.Position();
  return 0;
}
