// The game's movie playback with its audio, headless: the wave player is
// gone while the movie plays (the sound device, pulled by hand here, gives
// silence) and back afterwards with the system sounds and the music, also
// when the movie is missing or damaged and when a close unwinds through it.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "assets/AssetLookup.h"
#include "audio/Harmony.h"
#include "data/DataBaseObj.h"
#include "frame/GameTestSupport.h"
#include "graphics/AuroraDraw.h"
#include "platform/MovieMaker.h"
#include "platform/headless/HeadlessAudioDevice.h"
#include "platform/headless/HeadlessPlatform.h"
#include "scenebase/GameContext.h"
#include "scenebase/GameMovie.h"
#include "systemstate/LGD_System.h"

namespace zorv {
namespace {

// A mono 16-bit wave of `frames` samples at 22050 Hz, every one `level`.
std::string ConstantWave(int frames, int16_t level) {
  std::string bytes;
  const auto put32 = [&](uint32_t v) {
    for (int i = 0; i < 4; ++i) bytes.push_back(static_cast<char>(v >> (8 * i)));
  };
  const auto put16 = [&](uint16_t v) {
    bytes.push_back(static_cast<char>(v & 255));
    bytes.push_back(static_cast<char>(v >> 8));
  };
  bytes += "RIFF";
  put32(36 + 2 * frames);
  bytes += "WAVEfmt ";
  put32(16);
  put16(1);
  put16(1);
  put32(22050);
  put32(44100);
  put16(2);
  put16(16);
  bytes += "data";
  put32(2 * frames);
  for (int i = 0; i < frames; ++i) put16(static_cast<uint16_t>(level));
  return bytes;
}

class GameMovieTest : public ::testing::Test {
 protected:
  void SetUp() override {
    DataBase().Reset();
    const char* sounds[] = {"Cursor", "Decision", "Cancel", "Buzzer"};
    TLcfSystem& database = DataBase().System;
    TLcfSound* roles[] = {&database.CursorSound, &database.DecisionSound, &database.CancelSound, &database.BuzzerSound};
    for (int i = 0; i < 4; ++i) {
      roles[i]->Name = sounds[i];
      game.Write(std::string("Sound/") + sounds[i] + ".wav", ConstantWave(2205, 100));
    }
    game.Write("Music/Theme.wav", ConstantWave(22050 * 10, 8000));
    const std::vector<uint8_t> movie =
        testing::MakeTestMovie({testing::MovieKind::kMpeg4Avi, 64, 48, 30, testing::DistinctFrames(6)});
    game.Write("Movie/Intro.AVI", std::string(movie.begin(), movie.end()));
    game.Write("Movie/Broken.avi", std::string(movie.begin(), movie.begin() + 100));
    const testing::ToneSpec tone{22050, 2, 440, 8000};
    const std::vector<uint8_t> sounding =
        testing::MakeTestMovie({testing::MovieKind::kMpeg4Avi, 64, 48, 30, testing::DistinctFrames(6)}, {}, &tone);
    game.Write("Movie/Tone.avi", std::string(sounding.begin(), sounding.end()));
    GameAssets() = TAssetLookup(game.Path().string(), "");

    THarmonySetup setup = MakeGameHarmonySetup(platform);
    auto device = std::make_unique<platform::HeadlessAudioDevice>();
    sound_device = device.get();
    setup.Device = std::move(device);
    ASSERT_TRUE(HarmonyInit(std::move(setup)));
    ASSERT_TRUE(HarmonyOpenWave());

    display.SetFrameRate(60);
    display.SetMaxLag(20);
    display.Start();
    display.OnProcessMessages = [] { HarmonyProcessMessages(); };
    display.OnFrameDone = [this] {
      ++movie_frames;
      if (Harmony()->Wave() == nullptr) ++frames_without_wave_player;
      if (Loudest(Pull()) == 0) ++silent_frames;
      if (on_frame) on_frame();
    };
    Game().Display = &display;
    Game().System = &system;

    system.ReserveSystemSounds();
    TLcfMusic theme;
    theme.Name = "Theme";
    theme.FadeIn = 0;
    system.PlayMusic(theme);
    system.CurrentMusic.FadeIn = 1500;  // as a game would have left it
  }

  void TearDown() override {
    Game().Display = nullptr;
    Game().System = nullptr;
    HarmonyDone();
    GameAssets() = TAssetLookup();
    DataBase().Reset();
  }

  // A frame's worth of what the sound device would play.
  std::vector<int16_t> Pull() { return sound_device->Pull(735); }
  static int Loudest(const std::vector<int16_t>& samples) {
    int loudest = 0;
    for (int16_t s : samples) loudest = std::max(loudest, std::abs(int{s}));
    return loudest;
  }

  // Expects the audio as the game had it before the movie: the wave
  // player with the four system sounds reserved, and the music audible.
  void ExpectAudioBack() {
    TAudioHarmony* facade = Harmony();
    ASSERT_NE(facade->Wave(), nullptr);
    std::vector<std::string> reserved;
    for (int channel = 0; channel < TAudioHarmony::kChannelCount; ++channel) {
      if (facade->Reserved(channel)) reserved.push_back(facade->Wave()->Channel(channel).FileName());
    }
    EXPECT_EQ(reserved.size(), 4u);
    for (const char* sound : {"Cursor", "Decision", "Cancel", "Buzzer"}) {
      EXPECT_EQ(std::count_if(reserved.begin(), reserved.end(),
                              [&](const std::string& file) { return file.find(sound) != std::string::npos; }),
                1)
          << sound;
    }
    EXPECT_TRUE(HarmonyIsMusicPlaying());
    EXPECT_GT(Loudest(Pull()), 1000) << "the music is heard again";
    EXPECT_EQ(system.CurrentMusic.FadeIn, 0);
  }

  testing::GameFolder game;
  testing::OwnSettingsStore settings;
  platform::HeadlessPlatform platform;
  platform::HeadlessAudioDevice* sound_device = nullptr;
  TAuroraDraw display{platform};
  TLcfgSystem system;
  int movie_frames = 0, frames_without_wave_player = 0, silent_frames = 0;
  std::function<void()> on_frame;
};

TEST_F(GameMovieTest, TheWavePlayerIsClosedForTheMovieAndEverythingComesBack) {
  struct Case {
    const char* name;
    bool plays;
    const char* warning;
  };
  const Case cases[] = {
      {"intro", true, ""},  // found whatever its letter case
      {"Broken", false, "skipped: "},
      {"Missing", false, "skipped: not found"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    movie_frames = frames_without_wave_player = silent_frames = 0;
    system.CurrentMusic.FadeIn = 1500;
    EXPECT_GT(Loudest(Pull()), 1000) << "the music plays before";

    ::testing::internal::CaptureStderr();
    EXPECT_EQ(PlayGameMovie(c.name, 10, 20, 128, 96), c.plays);
    const std::string warning = ::testing::internal::GetCapturedStderr();
    if (*c.warning == '\0') {
      EXPECT_EQ(warning, "");
    } else {
      EXPECT_NE(warning.find(c.warning), std::string::npos) << warning;
    }

    // Six frames at 30 frames a second: twelve frames of the game, every
    // one of them without the wave player and silent.
    EXPECT_EQ(movie_frames, c.plays ? 12 : 0);
    EXPECT_EQ(frames_without_wave_player, movie_frames);
    EXPECT_EQ(silent_frames, movie_frames);
    EXPECT_TRUE(sound_device->IsOpen()) << "the device itself stays with the game";
    ExpectAudioBack();
  }
}

// A movie's sound track is heard while its frames play, at its own level,
// and goes with the movie; the same run gives the same sound.
TEST_F(GameMovieTest, TheSoundTrackIsHeardWhileTheFramesPlay) {
  std::vector<std::vector<int16_t>> heard[2];
  for (auto& run : heard) {
    // What the device played in each frame of the movie.
    display.OnFrameDone = [this, &run] { run.push_back(Pull()); };
    EXPECT_TRUE(PlayGameMovie("Tone", 0, 0, 64, 48));
  }
  ASSERT_EQ(heard[0].size(), 12u) << "six frames at 30 a second";
  int sounding = 0;
  for (const std::vector<int16_t>& frame : heard[0]) {
    const int level = Loudest(frame);
    EXPECT_LE(level, 8100) << "the track's own level, nothing added";
    if (level > 7000) ++sounding;
  }
  // The sound starts with the first frame and lasts the 0.2 s of the movie.
  EXPECT_GE(sounding, 11);
  EXPECT_EQ(heard[0], heard[1]);
  // Afterwards only the music is heard again: its constant level, no tone.
  const std::vector<int16_t> after = Pull();
  ASSERT_FALSE(after.empty());
  EXPECT_TRUE(std::all_of(after.begin(), after.end(), [&](int16_t s) { return s == after.front(); }));
}

TEST_F(GameMovieTest, TheAudioComesBackWhenACloseUnwindsThroughTheMovie) {
  on_frame = [this] {
    if (movie_frames == 3) platform.RequestClose();
  };
  EXPECT_THROW(PlayGameMovie("Intro", 0, 0, 320, 240), EAuroraDrawAbort);
  EXPECT_EQ(frames_without_wave_player, 3);
  ASSERT_NE(Harmony()->Wave(), nullptr);
  int reserved = 0;
  for (int channel = 0; channel < TAudioHarmony::kChannelCount; ++channel) reserved += Harmony()->Reserved(channel);
  EXPECT_EQ(reserved, 4);
}

}  // namespace
}  // namespace zorv
