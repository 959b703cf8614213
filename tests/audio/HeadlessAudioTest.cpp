// Sound on the headless platform's virtual clock, and the recording of what
// would be heard that --audio-out writes: the facade driven as the game
// drives it, with the game's own set-up, checked on the recorded samples.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <iterator>

#include "AudioTestSupport.h"
#include "audio/Harmony.h"
#include "platform/System.h"
#include "platform/headless/HeadlessAudioDevice.h"
#include "platform/headless/HeadlessPlatform.h"

namespace zorv {
namespace {

using platform::HeadlessPlatform;

// Frames the virtual time from `from` to `to` (µs) calls for.
int64_t FramesBetween(int64_t from, int64_t to) { return (to - from) * 44100 / 1000000; }

TEST(HeadlessAudioDeviceTest, PullsExactlyWhatTheVirtualTimeCallsFor) {
  HeadlessPlatform platform;
  platform.AdvanceClock(5);  // the count starts when the device opens
  platform::HeadlessAudioDevice device;
  device.FollowClock(platform);
  int64_t pulled = 0;
  std::string error;
  ASSERT_TRUE(device.Open([&](int16_t*, int frames) { pulled += frames; }, error)) << error;
  const int64_t origin = platform.Microseconds();
  // A timer sees the sound pulled up to its own moment first.
  std::vector<int64_t> pulled_at_ticks;
  const std::unique_ptr<platform::Timer> timer = platform.StartTimer(10, [&] { pulled_at_ticks.push_back(pulled); });

  for (int i = 0; i < 3000; ++i) platform.AdvanceClock(1.0 / 3);  // steps that are no whole frame
  EXPECT_EQ(pulled, FramesBetween(origin, platform.Microseconds()));
  EXPECT_EQ(device.FramesPulled(), pulled);
  ASSERT_GE(pulled_at_ticks.size(), 2u);
  EXPECT_EQ(pulled_at_ticks[0], 441);
  EXPECT_EQ(pulled_at_ticks[1], 882);

  // Ten minutes in one wait: the same count, pulled in pieces.
  platform.AdvanceClock(600000.25);
  EXPECT_EQ(pulled, FramesBetween(origin, platform.Microseconds()));

  device.Close();
  platform.AdvanceClock(1000);
  EXPECT_EQ(pulled, FramesBetween(origin, platform.Microseconds() - 1000000));
}

// The facade with the game's set-up on a headless platform, recording into
// a file of the test's own; the per-user store is the test's own too.
class HeadlessHarmonyTest : public ::testing::Test {
 protected:
  void SetUp() override { platform::SetUserSettingsFile(folder.Path("settings.ini")); }
  void TearDown() override {
    HarmonyDone();
    platform::SetUserSettingsFile("");
  }

  // `soundFont` empty: a silent MIDI output, so that no test here needs a
  // synthesiser unless it asks for one.
  void Start(HeadlessPlatform& clock, const std::string& recording, const std::string& soundFont = "") {
    THarmonySetup setup = MakeGameHarmonySetup(clock, THarmonyOptions{recording, soundFont});
    if (soundFont.empty()) setup.MidiOutput = [](TAudioMixer*) { return std::make_unique<TSilentMidiOutput>(); };
    ASSERT_TRUE(HarmonyInit(std::move(setup)));
    ASSERT_TRUE(HarmonyOpenMidi());
    ASSERT_TRUE(HarmonyOpenWave());
  }

  // Moves the clock to `ms` after its start in steps of `step` ms, running
  // the facade's messages after each as the display does every frame.
  static void RunTo(HeadlessPlatform& clock, double ms, double step) {
    while (clock.Milliseconds() + step < ms) {
      clock.AdvanceClock(step);
      HarmonyProcessMessages();
    }
    clock.AdvanceClock(ms - clock.Milliseconds());
    HarmonyProcessMessages();
  }

  test::TTempFolder folder;
  HeadlessPlatform platform;
};

TEST_F(HeadlessHarmonyTest, TheRecordingHoldsEachSoundAtItsVolumeBalanceAndTempo) {
  struct Case {
    int volume, tempo, balance;
    double left_db, right_db;  // expected level of each side
    int64_t frames;            // expected length at 44100 Hz
  };
  // A 0.1 s sound at 22050 Hz: 4410 frames of output at tempo 100. Volume
  // v at full level is (v × 35 − 3500) hundredths of a decibel; balance 0
  // lowers the right side by 30 dB, 100 the left.
  const std::vector<Case> cases = {
      {100, 100, 50, 0.0, 0.0, 4410},   {50, 100, 50, -17.5, -17.5, 4410}, {100, 200, 50, 0.0, 0.0, 2205},
      {100, 50, 0, 0.0, -30.0, 8820},   {80, 100, 100, -37.0, -7.0, 4410}, {1, 100, 50, -34.65, -34.65, 4410},
      {100, 300, 25, 0.0, -15.0, 1470},
  };
  constexpr int16_t kLevel = 12000;
  const std::string sound = folder.Write("ping.wav", test::ConstantWave(22050, 2205, kLevel));
  Start(platform, folder.Path("out.wav"));
  for (size_t i = 0; i < cases.size(); ++i) {
    RunTo(platform, 100.0 + 400.0 * static_cast<double>(i), 16.7);
    ASSERT_TRUE(HarmonyPlaySound(sound, cases[i].volume, cases[i].tempo, cases[i].balance));
  }
  RunTo(platform, 100.0 + 400.0 * static_cast<double>(cases.size()), 16.7);
  ASSERT_TRUE(HarmonyDone());

  const std::optional<test::TRecording> recording = test::ReadRecording(folder.Path("out.wav"));
  ASSERT_TRUE(recording.has_value());
  EXPECT_EQ(recording->Channels, 2);
  EXPECT_EQ(recording->Rate, 44100);
  EXPECT_EQ(recording->Bits, 16);
  EXPECT_EQ(recording->Frames(), FramesBetween(0, platform.Microseconds()));
  for (size_t i = 0; i < cases.size(); ++i) {
    SCOPED_TRACE("case " + std::to_string(i));
    const Case& c = cases[i];
    // The sound starts on the frame of the moment it was played.
    const int64_t start = FramesBetween(0, static_cast<int64_t>(100000 + 400000 * i));
    EXPECT_EQ(recording->Left(start - 1), 0);
    EXPECT_EQ(recording->Left(start + c.frames), 0);
    EXPECT_EQ(recording->Right(start + c.frames), 0);
    const auto expected = [&](double db) { return kLevel * std::pow(10.0, db / 20.0); };
    for (int64_t frame : {start, start + c.frames / 2, start + c.frames - 1}) {
      EXPECT_NEAR(recording->Left(frame), expected(c.left_db), 2.0) << "frame " << frame - start;
      EXPECT_NEAR(recording->Right(frame), expected(c.right_db), 2.0) << "frame " << frame - start;
    }
  }
}

TEST_F(HeadlessHarmonyTest, SoundsEndAndMusicAdvancesAndLoopsOnTheVirtualClock) {
  Start(platform, "");
  // Wave music of 2 s: whole seconds into it, and looped once past its end
  // (which wave music does not report as played through).
  ASSERT_TRUE(HarmonyPlayMusic(folder.Write("theme.wav", test::ConstantWave(11025, 22050, 500))));
  RunTo(platform, 1500, 16.7);
  EXPECT_EQ(HarmonyMusicPosition(), 1);
  EXPECT_FALSE(Harmony()->Wave()->Music().HasLooped());
  RunTo(platform, 3500, 16.7);
  EXPECT_TRUE(Harmony()->Wave()->Music().HasLooped());
  EXPECT_FALSE(HarmonyHasMusicLooped());
  EXPECT_EQ(HarmonyMusicPosition(), 1);
  EXPECT_TRUE(HarmonyIsMusicPlaying());

  // A sound effect of a quarter second ends a quarter second later.
  ASSERT_TRUE(HarmonyPlaySound(folder.Write("step.wav", test::ConstantWave(22050, 5512, 800)), 100, 100, 50));
  TWaveBuffer& channel = Harmony()->Wave()->Channel(Harmony()->LastChannel());
  RunTo(platform, 3740, 16.7);
  EXPECT_TRUE(channel.IsPlaying());
  RunTo(platform, 3760, 16.7);
  EXPECT_FALSE(channel.IsPlaying());

  // MP3 music of 3 s (250 frames of 384 samples at 32 kHz) loops likewise,
  // and says so.
  ASSERT_TRUE(HarmonyPlayMusic(folder.Write("theme.mp3", test::MakeMpegLayer1(250))));
  RunTo(platform, 3760 + 2900, 16.7);
  EXPECT_EQ(HarmonyMusicPosition(), 2);
  EXPECT_FALSE(HarmonyHasMusicLooped());
  RunTo(platform, 3760 + 3100, 16.7);
  EXPECT_TRUE(HarmonyHasMusicLooped());
  EXPECT_EQ(HarmonyMusicPosition(), 0);
}

// A short scene of sound: MIDI music through the synthesiser, wave sound
// effects on top, and a change to wave music, at fixed moments.
std::vector<uint8_t> Scene(HeadlessPlatform& clock, test::TTempFolder& folder, double step,
                           const std::function<void(HeadlessPlatform&, double, double)>& runTo) {
  test::TMidiTrackWriter track;
  track.Program(0, 0, 0).NoteOn(0, 0, 60, 110).NoteOn(240, 0, 64, 110).NoteOn(240, 0, 67, 110);
  track.NoteOff(480, 0, 60).NoteOff(0, 0, 64).NoteOff(0, 0, 67).EndOfTrack(240);
  const std::string song = folder.Write("song.mid", test::MakeMidiFile(480, {track}));
  const std::string ping = folder.Write("ping.wav", test::ConstantWave(22050, 4000, 3000));
  const std::string theme = folder.Write("theme.wav", test::ConstantWave(11025, 9000, -2000));
  EXPECT_TRUE(HarmonyPlayMusic(song));
  runTo(clock, 700, step);
  EXPECT_TRUE(HarmonyPlaySound(ping, 70, 130, 20));
  runTo(clock, 1300, step);
  EXPECT_TRUE(HarmonyPlaySound(ping, 100, 80, 90));
  EXPECT_TRUE(HarmonyFadeOutMusic(500));
  runTo(clock, 2000, step);
  EXPECT_TRUE(HarmonyPlayMusic(theme));
  runTo(clock, 2600, step);
  EXPECT_TRUE(HarmonyDone());
  std::ifstream file(folder.Path("scene.wav"), std::ios::binary);
  return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

TEST_F(HeadlessHarmonyTest, TheSameRunRecordsTheSameSamplesHoweverTheClockIsStepped) {
  const std::string sound_font = test::SmallSoundFont();
  if (sound_font.empty()) GTEST_SKIP() << "the TimGM6mb SoundFont is not installed (timgm6mb-soundfont)";
  std::vector<std::vector<uint8_t>> runs;
  for (const double step : {16.7, 1.0, 250.0}) {
    SCOPED_TRACE("steps of " + std::to_string(step) + " ms");
    HeadlessPlatform clock;
    Start(clock, folder.Path("scene.wav"), sound_font);
    runs.push_back(Scene(clock, folder, step, RunTo));
  }
  ASSERT_GT(runs[0].size(), 44u);
  EXPECT_EQ(runs[0].size(), static_cast<size_t>(44 + 4 * FramesBetween(0, 2600000)));
  EXPECT_TRUE(runs[0] == runs[1]);
  EXPECT_TRUE(runs[0] == runs[2]);
  // And the synthesiser was heard before the first sound effect.
  const std::optional<test::TRecording> recording = test::ReadRecording(folder.Path("scene.wav"));
  ASSERT_TRUE(recording.has_value());
  EXPECT_GT(test::Rms(recording->Samples, 2 * 8820, 2 * 30000), 200.0);
}

TEST_F(HeadlessHarmonyTest, ARecordingThatCannotBeWrittenLeavesTheSoundPlaying) {
  ::testing::internal::CaptureStderr();
  Start(platform, folder.Path("no-such-folder/out.wav"));
  const std::string said = ::testing::internal::GetCapturedStderr();
  EXPECT_NE(said.find("no-such-folder"), std::string::npos) << said;
  EXPECT_EQ(Harmony()->Recorder(), nullptr);
  ASSERT_TRUE(HarmonyPlaySound(folder.Write("ping.wav", test::ConstantWave(22050, 2205, 100)), 100, 100, 50));
  RunTo(platform, 200, 16.7);
  EXPECT_FALSE(Harmony()->Wave()->Channel(0).IsPlaying());
}

TEST_F(HeadlessHarmonyTest, TheSoundFontComesFromTheCommandLineElseTheStore) {
  struct Case {
    const char* flag;
    const char* stored;
    const char* used;
  };
  const std::vector<Case> cases = {
      {"", "", ""},
      {"", "stored.sf2", "stored.sf2"},
      {"given.sf2", "stored.sf2", "given.sf2"},
      {"given.sf2", "", "given.sf2"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string("flag '") + c.flag + "', stored '" + c.stored + "'");
    std::filesystem::remove(folder.Path("settings.ini"));
    if (*c.stored != '\0') {
      ASSERT_TRUE(platform::WriteUserSetting(kSoundFontKeyPath, kSoundFontValueName, c.stored));
    }
    const THarmonySetup setup = MakeGameHarmonySetup(platform, THarmonyOptions{"out.wav", c.flag});
    EXPECT_EQ(setup.SoundFont, c.used);
    // Headless without a recording nobody hears the synthesiser: none loads.
    const THarmonySetup quiet = MakeGameHarmonySetup(platform, THarmonyOptions{"", c.flag});
    ASSERT_TRUE(quiet.MidiOutput);
    EXPECT_NE(dynamic_cast<TSilentMidiOutput*>(quiet.MidiOutput(nullptr).get()), nullptr);
  }
}

TEST(SoundFontChoiceTest, TheChosenFileElseTheSystemsBestElseSilenceWithOneWarning) {
  test::TTempFolder folder;
  const std::string big = folder.Write("big.sf2", {'R'});
  const std::string small = folder.Write("small.sf2", {'R'});
  const std::string gone = folder.Path("gone.sf2");
  struct Case {
    std::string chosen;
    std::vector<std::string> places;
    std::string path;
    bool warned;
  };
  const std::vector<Case> cases = {
      {small, {big}, small, false},          // the chosen one exists
      {"", {gone, big, small}, big, false},  // the first installed, in order
      {"", {small, big}, small, false},      //
      {gone, {gone, small}, small, true},    // a missing choice falls back, saying so
      {gone, {gone}, gone, false},           // nothing else: fails to load, saying so then
      {"", {gone}, "", false},               // nothing at all
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("chosen '" + c.chosen + "'");
    const TSoundFontChoice choice = ChooseSoundFont(c.chosen, c.places);
    EXPECT_EQ(choice.Path, c.path);
    EXPECT_EQ(!choice.Warning.empty(), c.warned) << choice.Warning;
    if (c.warned) {
      EXPECT_NE(choice.Warning.find(c.chosen), std::string::npos) << choice.Warning;
    }
  }

  // Without a SoundFont, or with one that does not load, the output is
  // silent after exactly one line on stderr.
  platform::HeadlessAudioDevice* device = nullptr;
  auto headless = std::make_unique<platform::HeadlessAudioDevice>();
  device = headless.get();
  TAudioMixer mixer(std::move(headless));
  for (const std::string& font : {std::string(), gone, small}) {
    SCOPED_TRACE("SoundFont '" + font + "'");
    ::testing::internal::CaptureStderr();
    const std::unique_ptr<TMidiOutput> output = MakeGameMidiOutput(&mixer, font);
    const std::string said = ::testing::internal::GetCapturedStderr();
    EXPECT_NE(dynamic_cast<TSilentMidiOutput*>(output.get()), nullptr);
    EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1) << said;
    EXPECT_NE(said.find("MIDI music is silent"), std::string::npos) << said;
  }
  EXPECT_LT(test::Rms(device->Pull(441)), 1.0);
}

}  // namespace
}  // namespace zorv
