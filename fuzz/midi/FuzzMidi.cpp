// Any bytes through the MIDI file reader and then the sequencer: a clean
// error, or a song that plays (for half a second at normal speed and a
// moment at the fastest tempo) without a crash or a hang.
#include <cstddef>
#include <cstdint>
#include <memory>

#include "audio/MidiPlay.h"

namespace {

// Time moves only here; the timer is called by hand.
class TStepClock final : public zorv::TAudioClock {
 public:
  int64_t Now() override { return now; }
  std::unique_ptr<zorv::platform::Timer> StartTimer(uint32_t, std::function<void()>) override { return nullptr; }
  int64_t now = 0;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  TStepClock clock;
  zorv::TMidiPlayer player(std::make_unique<zorv::TSilentMidiOutput>(), clock);
  try {
    player.LoadFromMemory(data, size, "fuzz.mid");
  } catch (const zorv::EInvalidMidiFile&) {
    return 0;
  }
  player.Play();
  player.StartFadeIn(200);
  for (int ms = 0; ms < 500; ++ms) {
    ++clock.now;
    player.TimerTick();
  }
  player.SetTempo(10000);
  player.StartFadeOut(50);
  for (int ms = 0; ms < 50; ++ms) {
    ++clock.now;
    player.TimerTick();
  }
  (void)player.Position();
  player.Stop();
  return 0;
}
