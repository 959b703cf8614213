// MP3 playback over mpg123, with MPEG audio frames our test code writes.
#include <gtest/gtest.h>

#include <cmath>

#include "AudioTestSupport.h"
#include "audio/MP3Player.h"
#include "platform/MovieMaker.h"
#include "platform/headless/HeadlessAudioDevice.h"

namespace zorv {
namespace {

// Drives a TMP3Player through a mixer and a headless device, then checks the samples it renders
// and the state it reports. Two kinds of time are kept apart: playback moves on only as a test
// pulls frames from the device at 44100 Hz, while fades follow the hand-set clock and take effect
// at Update. Each test therefore starts the player, pulls or sets the clock, and only then looks
// at position, level or loudness.
class MP3PlayerTest : public ::testing::Test {
 protected:
  MP3PlayerTest() {
    auto headless = std::make_unique<platform::HeadlessAudioDevice>();
    device = headless.get();
    mixer = std::make_unique<TAudioMixer>(std::move(headless));
    player = std::make_unique<TMP3Player>(mixer.get(), clock);
  }

  // One side (0 left, 1 right) of interleaved samples.
  static std::vector<int16_t> Side(const std::vector<int16_t>& samples, int side) {
    std::vector<int16_t> one;
    for (size_t i = static_cast<size_t>(side); i < samples.size(); i += 2) one.push_back(samples[i]);
    return one;
  }

  test::TFakeClock clock;
  // Not owned: the mixer takes the device over, and this pointer stays usable only while the mixer
  // lives.
  platform::HeadlessAudioDevice* device = nullptr;
  std::unique_ptr<TAudioMixer> mixer;
  // Declared after the clock and the mixer it was built on, so it is destroyed before them.
  std::unique_ptr<TMP3Player> player;
};

// 50 frames of 384 samples at 32 kHz: 0.6 s.
constexpr int kFrames = 50;
// 50 × 384 / 32000 = 0.6 s, or 26460 output frames.
constexpr double kLength = static_cast<double>(kFrames * test::kMpegFrameSamples) / test::kMpegRate;

TEST_F(MP3PlayerTest, EncodedFilesOfEachLayerAndRatePlayTheirTone) {
  using testing::SoundKind;
  struct Case {
    const char* name;
    SoundKind kind;
    testing::ToneSpec tone;
  };
  const std::vector<Case> cases = {
      {"layer III stereo 44.1 kHz", SoundKind::kMp3, {44100, 2, 440, 8000}},
      {"layer III mono 22.05 kHz", SoundKind::kMp3, {22050, 1, 500, 8000}},
      {"layer II stereo 48 kHz", SoundKind::kMp2, {48000, 2, 660, 8000}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    player->PlayFromMemory(testing::MakeTestSound(c.kind, c.tone, 1.0));
    device->Pull(4410);  // past the decoder's start-up
    const std::vector<int16_t> middle = device->Pull(22050);
    // A sine of amplitude 8000 on both sides.
    EXPECT_NEAR(test::Rms(Side(middle, 0)), 8000 / std::sqrt(2.0), 400);
    // For the mono case this also shows that the single channel reaches both sides.
    EXPECT_NEAR(test::Rms(Side(middle, 1)), 8000 / std::sqrt(2.0), 400);
    // 4410 + 22050 frames are 0.6 s of the 1 s sound, so it can't have looped yet.
    EXPECT_NEAR(player->Position(), 0.6, 0.05);
    EXPECT_FALSE(player->HasLooped());
    player->Stop();
  }
}

TEST_F(MP3PlayerTest, PlaysTheFileAndStartsOverAtItsEnd) {
  player->PlayFromMemory(test::MakeMpegLayer1(kFrames));
  EXPECT_TRUE(player->IsPlaying());
  EXPECT_FALSE(player->HasLooped());
  const std::vector<int16_t> start = device->Pull(4410);
  EXPECT_GT(test::Rms(start), 100.0);
  EXPECT_NEAR(player->Position(), 0.1, 0.01);

  // Stops 441 frames (10 ms) short of the end, so that the next pull has to cross it.
  device->Pull(static_cast<int>(kLength * 44100) - 4410 - 441);
  EXPECT_FALSE(player->HasLooped());
  const std::vector<int16_t> across = device->Pull(4410);
  EXPECT_TRUE(player->HasLooped());
  EXPECT_TRUE(player->IsPlaying());
  // Of the 4410 frames, 441 finish the first pass and 3969 belong to the second: 0.09 s.
  EXPECT_NEAR(player->Position(), 0.09, 0.01);
  // No gap at the restart: the tone goes on.
  EXPECT_GT(test::Rms(across, 2 * 441, 2 * 1323), 100.0);

  player->Stop();
  EXPECT_FALSE(player->IsPlaying());
  EXPECT_FALSE(player->HasLooped());
  EXPECT_EQ(player->Position(), 0.0);
  EXPECT_EQ(test::Rms(device->Pull(441)), 0.0);
}

TEST_F(MP3PlayerTest, TempoAndBalanceReachThePipeline) {
  player->PlayFromMemory(test::MakeMpegLayer1(kFrames));
  player->SetTempo(200);
  player->SetBalance(0);
  EXPECT_EQ(player->PipelineRate(), 200);
  EXPECT_EQ(player->PipelinePan(), -3000);
  const std::vector<int16_t> out = device->Pull(4410);
  // 0.1 s of output at double tempo uses up 0.2 s of the file.
  EXPECT_NEAR(player->Position(), 0.2, 0.01);
  // 30 dB is a ratio of about 31.6, so a factor of 20 leaves some margin.
  EXPECT_GT(test::Rms(Side(out, 0)), 20 * test::Rms(Side(out, 1)));
  player->SetTempo(0);
  EXPECT_EQ(player->PipelineRate(), 1);
  player->SetBalance(500);
  EXPECT_EQ(player->PipelinePan(), 3000);
}

TEST_F(MP3PlayerTest, AFadeOutReachesSilenceAfterItsTime) {
  player->PlayFromMemory(test::MakeMpegLayer1(kFrames));
  EXPECT_EQ(player->PipelineVolume(), 0);
  clock.Set(10000);
  player->StartFadeOut(1000);
  clock.Set(10500);
  player->StartFadeOut(100);  // ignored while fading out
  player->Update();
  // Half of the 1000 ms has gone; had the second call restarted the fade, the level would still be
  // 100.
  EXPECT_EQ(player->FadeLevel(), 50);
  EXPECT_EQ(player->PipelineVolume(), -1750);
  clock.Set(10999);
  player->Update();
  EXPECT_EQ(player->FadeLevel(), 0);  // 99.9 rounds to 100
  clock.Set(11000);
  player->Update();
  EXPECT_EQ(player->FadeLevel(), 0);
  // Level 0 is full silence, not the −3500 that the volume formula v × 35 − 3500 would give.
  EXPECT_EQ(player->PipelineVolume(), -10000);
  EXPECT_EQ(test::Rms(device->Pull(4410)), 0.0);
  EXPECT_TRUE(player->IsPlaying());

  player->SetVolume(50);
  player->StartFadeIn(0);
  // A fade of no length is complete at once, without an Update; the −1750 now comes from volume 50
  // at full level.
  EXPECT_EQ(player->FadeLevel(), 100);
  EXPECT_EQ(player->PipelineVolume(), -1750);
}

TEST_F(MP3PlayerTest, FilesWithoutMpegAudioAreRefused) {
  test::TTempFolder folder;
  struct Case {
    const char* name;
    std::vector<uint8_t> file;
  };
  const std::vector<Case> cases = {
      {"empty", {}},
      {"zeros", std::vector<uint8_t>(4096, 0)},
      {"a wave file", test::ConstantWave(22050, 1000, 0)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    try {
      player->Play(folder.Write("music.mp3", c.file));
      ADD_FAILURE() << "played";
    } catch (const EDirectShowError& error) {
      // Searching backwards from position 0 can match only at the start, so this tests the prefix.
      EXPECT_EQ(std::string(error.what()).rfind("DirectShow Error\r(", 0), 0u) << error.what();
    }
    EXPECT_FALSE(player->IsPlaying());
  }
  EXPECT_THROW(player->Play(folder.Path("missing.mp3")), EDirectShowError);
  EXPECT_THROW(TMP3Player(nullptr, clock), EDirectShowError);
}

}  // namespace
}  // namespace zorv
