// The audio hot paths: reading and sequencing a busy MIDI file, mixing the
// 16 sound-effect channels, and the synthesiser and MP3 decoder that the
// mixer pulls, each for one second of output where that applies; and one
// minute of a busy General MIDI song through the synthesiser and of sixteen
// sound effects at once, with the CPU time they take as a fraction of the
// minute ("cpu_per_second_of_sound").
#include <benchmark/benchmark.h>

#include "AudioTestSupport.h"
#include "audio/FluidMidiOutput.h"
#include "audio/MP3Player.h"
#include "audio/MidiPlay.h"
#include "audio/WavePlayer.h"
#include "platform/headless/HeadlessAudioDevice.h"

namespace zorv {
namespace {

class TStepClock final : public TAudioClock {
 public:
  int64_t Now() override { return now; }
  std::unique_ptr<platform::Timer> StartTimer(uint32_t, std::function<void()>) override { return nullptr; }
  int64_t now = 0;
};

// Sixteen tracks, one per channel, each a run of short notes with a
// controller sweep between them: 16 notes (48 events) a second per track.
std::vector<uint8_t> BusySong(int notesPerTrack) {
  std::vector<test::TMidiTrackWriter> tracks(16);
  for (int channel = 0; channel < 16; ++channel) {
    test::TMidiTrackWriter& track = tracks[static_cast<size_t>(channel)];
    if (channel == 0) track.Tempo(0, 500000).Controller(0, 0, 111, 0);  // loops the whole song
    track.Program(0, channel, channel * 8).Controller(0, channel, 7, 100).Controller(0, channel, 10, channel * 8);
    for (int note = 0; note < notesPerTrack; ++note) {
      const int key = 40 + (note * 7 + channel * 3) % 48;
      track.NoteOn(0, channel, key, 100).Controller(30, channel, 11, note % 128).NoteOff(30, channel, key);
    }
    track.EndOfTrack();
  }
  return test::MakeMidiFile(480, tracks);
}

void BM_LoadBusyMidi(benchmark::State& state) {
  const std::vector<uint8_t> file = BusySong(1500);  // 16 × 4500 events
  TStepClock clock;
  TMidiPlayer player(std::make_unique<TSilentMidiOutput>(), clock);
  for (auto _ : state) {
    player.LoadFromMemory(file.data(), file.size(), "busy.mid");
    benchmark::DoNotOptimize(player.EventCount());
  }
  state.SetItemsProcessed(state.iterations() * player.EventCount());
  state.counters["events"] = player.EventCount();
}
BENCHMARK(BM_LoadBusyMidi)->Unit(benchmark::kMillisecond);

// One second of song: 1000 timer calls sending 768 channel messages.
void BM_SequenceBusyMidiOneSecond(benchmark::State& state) {
  const std::vector<uint8_t> file = BusySong(1500);
  TStepClock clock;
  TMidiPlayer player(std::make_unique<TSilentMidiOutput>(), clock);
  player.LoadFromMemory(file.data(), file.size(), "busy.mid");
  player.Play();
  for (int ms = 0; ms < 200; ++ms) {
    ++clock.now;
    player.TimerTick();
  }
  for (auto _ : state) {
    for (int ms = 0; ms < 1000; ++ms) {
      ++clock.now;
      player.TimerTick();
    }
  }
  state.counters["looped"] = player.HasLooped() ? 1 : 0;
}
BENCHMARK(BM_SequenceBusyMidiOneSecond)->Unit(benchmark::kMicrosecond);

// Sixteen channels, each with `voices` voices sounding at different rates.
void BM_MixSixteenChannelsOneSecond(benchmark::State& state) {
  const int voices = static_cast<int>(state.range(0));
  TStepClock clock;
  auto headless = std::make_unique<platform::HeadlessAudioDevice>();
  platform::HeadlessAudioDevice* device = headless.get();
  TAudioMixer mixer(std::move(headless));
  TWavePlayer player(&mixer, clock);
  player.SetChannelCount(16);
  std::vector<int16_t> tone(22050 * 2);
  for (size_t i = 0; i < tone.size(); ++i) tone[i] = static_cast<int16_t>((i * 37) % 2000 - 1000);
  for (int channel = 0; channel < 16; ++channel) {
    const std::vector<uint8_t> file = test::MakeWave16(channel % 2 + 1, 22050, tone);
    TWaveBuffer& buffer = player.Channel(channel);
    buffer.LoadFromMemory(file.data(), file.size(), "tone.wav");
    for (int v = 0; v < voices; ++v) buffer.Play(80, 70 + channel * 5 + v * 10, channel * 6, true);
  }
  for (auto _ : state) benchmark::DoNotOptimize(device->Pull(44100));
}
BENCHMARK(BM_MixSixteenChannelsOneSecond)->Arg(1)->Arg(4)->Unit(benchmark::kMillisecond);

// The CPU time of an iteration as a fraction of the `seconds` of sound it
// made: below 1 is faster than real time.
benchmark::Counter FractionOfRealTime(double seconds) {
  return benchmark::Counter(seconds, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

// One minute of the busy sixteen-channel song as the game plays it: the
// sequencer's millisecond timer and the synthesiser (with the small
// General MIDI SoundFont) rendering between its calls.
void BM_BusyGeneralMidiThroughTheSynthOneMinute(benchmark::State& state) {
  const std::string sound_font = test::SmallSoundFont();
  if (sound_font.empty()) {
    state.SkipWithError("the TimGM6mb SoundFont is not installed");
    return;
  }
  auto headless = std::make_unique<platform::HeadlessAudioDevice>();
  platform::HeadlessAudioDevice* device = headless.get();
  TAudioMixer mixer(std::move(headless));
  TStepClock clock;
  TMidiPlayer player(std::make_unique<TFluidMidiOutput>(mixer, sound_font), clock);
  const std::vector<uint8_t> file = BusySong(1500);
  player.LoadFromMemory(file.data(), file.size(), "busy.mid");
  player.Play();
  for (int ms = 0; ms < 200; ++ms) {
    ++clock.now;
    player.TimerTick();
  }
  int64_t pulled = 0;
  for (auto _ : state) {
    for (int ms = 0; ms < 60000; ++ms) {
      ++clock.now;
      player.TimerTick();
      // 44100 frames a second, in the whole frames each millisecond owes.
      const int64_t due = clock.now * 441 / 10;
      device->Pull(static_cast<int>(due - pulled));
      pulled = due;
    }
  }
  state.counters["cpu_per_second_of_sound"] = FractionOfRealTime(60.0);
}
BENCHMARK(BM_BusyGeneralMidiThroughTheSynthOneMinute)->Unit(benchmark::kMillisecond);

// Sixteen sound effects sounding at once for a minute, one on each channel
// at its own volume, tempo and balance, pulled in the device's buffers.
void BM_SixteenSoundEffectsOneMinute(benchmark::State& state) {
  TStepClock clock;
  auto headless = std::make_unique<platform::HeadlessAudioDevice>();
  platform::HeadlessAudioDevice* device = headless.get();
  TAudioMixer mixer(std::move(headless));
  TWavePlayer player(&mixer, clock);
  player.SetChannelCount(16);
  std::vector<int16_t> effect(22050);
  for (size_t i = 0; i < effect.size(); ++i) effect[i] = static_cast<int16_t>((i * 53) % 4000 - 2000);
  const std::vector<uint8_t> file = test::MakeWave16(1, 22050, effect);
  for (int channel = 0; channel < 16; ++channel) {
    TWaveBuffer& buffer = player.Channel(channel);
    buffer.LoadFromMemory(file.data(), file.size(), "effect.wav");
    buffer.Play(90 - channel, 80 + channel * 5, channel * 6, true);  // looping: all sixteen sound throughout
  }
  for (auto _ : state) {
    for (int buffer = 0; buffer < 60 * 44100 / 1024; ++buffer) benchmark::DoNotOptimize(device->Pull(1024));
    benchmark::DoNotOptimize(device->Pull(60 * 44100 % 1024));
  }
  state.counters["cpu_per_second_of_sound"] = FractionOfRealTime(60.0);
}
BENCHMARK(BM_SixteenSoundEffectsOneMinute)->Unit(benchmark::kMillisecond);

// The synthesiser rendering a sixteen-note chord for one second.
void BM_SynthesiseChordOneSecond(benchmark::State& state) {
  const std::string sound_font = test::SmallSoundFont();
  if (sound_font.empty()) {
    state.SkipWithError("the TimGM6mb SoundFont is not installed");
    return;
  }
  auto headless = std::make_unique<platform::HeadlessAudioDevice>();
  platform::HeadlessAudioDevice* device = headless.get();
  TAudioMixer mixer(std::move(headless));
  TFluidMidiOutput synth(mixer, sound_font);
  for (int channel = 0; channel < 16; ++channel) {
    if (channel == 9) continue;
    synth.SendShort(0xC0 | channel | (channel * 8) << 8);
    synth.SendShort(0x90 | channel | (48 + channel * 2) << 8 | 100 << 16);
    synth.SendShort(0x90 | channel | (55 + channel * 2) << 8 | 100 << 16);
  }
  for (auto _ : state) benchmark::DoNotOptimize(device->Pull(44100));
}
BENCHMARK(BM_SynthesiseChordOneSecond)->Unit(benchmark::kMillisecond);

// MPEG audio decoded and resampled for one second.
void BM_DecodeMpegOneSecond(benchmark::State& state) {
  TStepClock clock;
  auto headless = std::make_unique<platform::HeadlessAudioDevice>();
  platform::HeadlessAudioDevice* device = headless.get();
  TAudioMixer mixer(std::move(headless));
  TMP3Player player(&mixer, clock);
  player.PlayFromMemory(test::MakeMpegLayer1(400));
  for (auto _ : state) benchmark::DoNotOptimize(device->Pull(44100));
}
BENCHMARK(BM_DecodeMpegOneSecond)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace zorv
