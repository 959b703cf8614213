// The real back ends: the FluidSynth synthesiser with the system's small
// General MIDI SoundFont (skipped when it is not installed) and SDL's audio
// device, which falls back to its dummy driver on a machine without a sound
// card.
#include <gtest/gtest.h>

#include <condition_variable>
#include <mutex>

#include "AudioTestSupport.h"
#include "audio/FluidMidiOutput.h"
#include "audio/Harmony.h"
#include "platform/AudioDevice.h"
#include "platform/headless/HeadlessAudioDevice.h"

namespace zorv {
namespace {

class SynthTest : public ::testing::Test {
 protected:
  void SetUp() override {
    sound_font = test::SmallSoundFont();
    if (sound_font.empty()) GTEST_SKIP() << "the TimGM6mb SoundFont is not installed (timgm6mb-soundfont)";
    auto headless = std::make_unique<platform::HeadlessAudioDevice>();
    device = headless.get();
    mixer = std::make_unique<TAudioMixer>(std::move(headless));
  }

  std::string sound_font;
  platform::HeadlessAudioDevice* device = nullptr;
  std::unique_ptr<TAudioMixer> mixer;
};

TEST_F(SynthTest, NotesSoundUntilTheDeviceIsReset) {
  TFluidMidiOutput synth(*mixer, sound_font);
  EXPECT_LT(test::Rms(device->Pull(4410)), 4.0);  // silence, give or take the dither
  synth.SendLong({0xF0, 0x7E, 0x7F, 0x09, 0x01, 0xF7});
  synth.SendShort(0xC0 | 0 << 8);               // piano
  synth.SendShort(0x90 | 60 << 8 | 110 << 16);  // middle C
  synth.SendShort(0x90 | 64 << 8 | 110 << 16);
  EXPECT_GT(test::Rms(device->Pull(4410)), 300.0);
  synth.Reset();
  device->Pull(44100);
  EXPECT_LT(test::Rms(device->Pull(4410)), 4.0);
}

TEST_F(SynthTest, AMissingSoundFontIsAMidiError) {
  test::TTempFolder folder;
  EXPECT_THROW(TFluidMidiOutput(*mixer, folder.Path("none.sf2")), EMidiError);
  const std::string not_a_font = folder.Write("font.sf2", {'R', 'I', 'F', 'F', 0, 0, 0, 0});
  EXPECT_THROW(TFluidMidiOutput(*mixer, not_a_font), EMidiError);
  // The game's choice falls back to silence instead.
  const std::unique_ptr<TMidiOutput> output = MakeGameMidiOutput(mixer.get(), folder.Path("none.sf2"));
  EXPECT_NE(dynamic_cast<TSilentMidiOutput*>(output.get()), nullptr);
}

TEST_F(SynthTest, AMidiFileSoundsThroughTheFacade) {
  THarmonySetup setup;
  auto fake_clock = std::make_unique<test::TFakeClock>();
  test::TFakeClock* clock = fake_clock.get();
  setup.Clock = std::move(fake_clock);
  auto headless = std::make_unique<platform::HeadlessAudioDevice>();
  platform::HeadlessAudioDevice* facade_device = headless.get();
  setup.Device = std::move(headless);
  setup.SoundFont = sound_font;
  ASSERT_TRUE(HarmonyInit(std::move(setup)));
  ASSERT_TRUE(HarmonyOpenMidi());
  test::TTempFolder folder;
  test::TMidiTrackWriter track;
  track.Program(0, 0, 48).NoteOn(0, 0, 60, 120).NoteOn(0, 0, 67, 120).NoteOff(1920, 0, 60).EndOfTrack();
  ASSERT_TRUE(HarmonyPlayMusic(folder.Write("strings.mid", test::MakeMidiFile(480, {track}))));
  ASSERT_TRUE(HarmonySetMusicVolume(100));
  clock->Advance(160);
  EXPECT_GT(test::Rms(facade_device->Pull(8820)), 300.0);
  ASSERT_TRUE(HarmonyStopMusic());
  facade_device->Pull(44100 * 2);
  EXPECT_LT(test::Rms(facade_device->Pull(4410)), 4.0);
  EXPECT_TRUE(HarmonyDone());
}

TEST(SdlAudioDeviceTest, OpensAndPullsEvenWithoutASoundCard) {
  std::unique_ptr<platform::AudioDevice> device = platform::CreateSdlAudioDevice();
  std::mutex mutex;
  std::condition_variable called;
  int calls = 0;
  int frames = 0;
  std::string error;
  ASSERT_TRUE(device->Open(
      [&](int16_t* samples, int count) {
        samples[0] = 1;
        std::lock_guard lock(mutex);
        ++calls;
        frames = count;
        called.notify_all();
      },
      error))
      << error;
  {
    std::unique_lock lock(mutex);
    // Waits for the device's thread; a broken device fails instead of hanging.
    EXPECT_TRUE(called.wait_for(lock, std::chrono::seconds(20), [&] { return calls >= 2; }));
  }
  {
    // The lock keeps the callback out while held.
    device->Lock();
    std::lock_guard lock(mutex);
    EXPECT_GT(frames, 0);
    device->Unlock();
  }
  device->Close();
}

}  // namespace
}  // namespace zorv
