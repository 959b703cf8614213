// Any bytes as MP3 music: the decoder on its own (decoding in odd-sized
// pieces, rewinding, decoding again), then the music player that loops the
// file in the mixer at odd rates. A clean error or sound, never a crash or a
// hang.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <stdexcept>
#include <vector>

#include "audio/MP3Player.h"
#include "platform/Mp3Decoder.h"
#include "platform/headless/HeadlessAudioDevice.h"

namespace {

class TStillClock final : public zorv::TAudioClock {
 public:
  int64_t Now() override { return 0; }
  std::unique_ptr<zorv::platform::Timer> StartTimer(uint32_t, std::function<void()>) override { return nullptr; }
};

void Decode(const uint8_t* data, size_t size) {
  using zorv::platform::Mp3Decoder;
  std::unique_ptr<Mp3Decoder> decoder;
  try {
    decoder = Mp3Decoder::Open(std::vector<uint8_t>(data, data + size));
  } catch (const zorv::platform::Mp3Error&) {
    return;
  }
  std::vector<int16_t> out(2 * 333);
  for (int pass = 0; pass < 2; ++pass) {
    // Bounded: damage that yields nothing forever must still end the loop.
    for (int call = 0; call < 2000; ++call) {
      if (decoder->Decode(out).State == Mp3Decoder::Status::kEnd) break;
      if (decoder->Rate() <= 0) __builtin_trap();
    }
    if (!decoder->Rewind()) break;
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  Decode(data, size);

  static TStillClock clock;
  static auto* device = new zorv::platform::HeadlessAudioDevice;
  static zorv::TAudioMixer mixer{std::unique_ptr<zorv::platform::AudioDevice>(device)};
  zorv::TMP3Player player(&mixer, clock);
  try {
    player.PlayFromMemory(std::vector<uint8_t>(data, data + size));
  } catch (const zorv::EDirectShowError&) {
    return 0;
  }
  player.SetTempo(337);
  player.SetBalance(10);
  device->Pull(4096);  // past the end of a short file: it loops
  player.SetTempo(1);
  device->Pull(512);
  (void)player.Position();
  (void)player.HasLooped();
  player.Stop();
  return 0;
}
