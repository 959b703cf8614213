// What the demo's title sounds like, recorded headless with --audio-out:
// silence during the black pause of the start, then the title music, and the
// cursor's sound on top of it from the frame a key moves the cursor.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "DemoRunner.h"
#include "audio/AudioTestSupport.h"
#include "data/Json.h"

namespace zorv {
namespace {

constexpr int64_t kSamplesPerFrame = 735;  // 44100 Hz at 60 frames a second
constexpr long long kFrames = 240;
constexpr long long kPress = 160;  // the menu is up from frame 130

// Root mean square of both channels over frames [from, to) of the game.
double Loudness(const std::vector<int16_t>& samples, int64_t from, int64_t to) {
  double sum = 0;
  const int64_t begin = from * kSamplesPerFrame * 2, end = to * kSamplesPerFrame * 2;
  for (int64_t i = begin; i < end; ++i) {
    const double sample = samples.at(static_cast<size_t>(i));
    sum += sample * sample;
  }
  return std::sqrt(sum / static_cast<double>(end - begin));
}

std::string LastSound(const test::TDemoRunner& runner, const std::string& state) {
  const TJson json = TJson::Parse(runner.Read(state));
  const TJson* audio = json.Find("audio");
  const TJson* sound = audio != nullptr ? audio->Find("last_sound") : nullptr;
  const TJson* name = sound != nullptr && sound->IsObject() ? sound->Find("name") : nullptr;
  return name != nullptr ? name->AsString("last_sound.name") : "";
}

TEST(DemoAudio, TheTitleMusicPlaysAndTheCursorSoundIsHeardOverIt) {
  const std::string sound_font = test::SmallSoundFont();
  if (sound_font.empty()) GTEST_SKIP() << "the small General MIDI SoundFont TimGM6mb.sf2 is not installed";
  const test::TDemoRunner runner;
  runner.Write("none.input", "");
  runner.Write("cursor.input", std::to_string(kPress) + " Down tap\n");
  std::vector<test::TRecording> recordings;
  for (const std::string run : {"none", "cursor"}) {
    const test::TDemoRunner::TOutcome outcome =
        runner.Run({"--frames", std::to_string(kFrames), "--input", runner.File(run + ".input"), "--soundfont",
                    sound_font, "--audio-out", runner.File(run + ".wav"), "--state-out", runner.File(run + ".json")});
    ASSERT_EQ(outcome.Code, 0) << outcome.Err;
    std::optional<test::TRecording> recording = test::ReadRecording(runner.File(run + ".wav"));
    ASSERT_TRUE(recording.has_value());
    ASSERT_GE(recording->Frames(), (kFrames - 2) * kSamplesPerFrame) << run;
    recordings.push_back(std::move(*recording));
  }
  const std::vector<int16_t>&quiet = recordings[0].Samples, &pressed = recordings[1].Samples;

  // Nothing plays while the screen is black; the title music from the map.
  EXPECT_EQ(Loudness(quiet, 0, 60), 0.0);
  EXPECT_GT(Loudness(quiet, 150, 230), 300.0);
  EXPECT_EQ(LastSound(runner, "none.json"), "");

  // Up to the key the runs are the same to the sample; after it the
  // difference is the cursor's sound.
  const size_t before = static_cast<size_t>((kPress - 2) * kSamplesPerFrame * 2);
  EXPECT_TRUE(std::equal(quiet.begin(), quiet.begin() + static_cast<std::ptrdiff_t>(before), pressed.begin()));
  std::vector<int16_t> difference(quiet.size());
  for (size_t i = 0; i < quiet.size() && i < pressed.size(); ++i) {
    difference[i] = static_cast<int16_t>(std::clamp(pressed[i] - quiet[i], -32768, 32767));
  }
  EXPECT_GT(Loudness(difference, kPress - 1, kPress + 20), 300.0);
  EXPECT_EQ(LastSound(runner, "cursor.json"), "Cursor");
}

}  // namespace
}  // namespace zorv
