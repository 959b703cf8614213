// The built player run headless as a process in a game folder of the
// test's own, recording with --audio-out: the file is finished at exit,
// also when the run ends by --frames, and holds the run's virtual time.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "AudioTestSupport.h"
#include "frame/GameTestSupport.h"

#ifndef ZORV_RT_PROGRAM
#error "ZORV_RT_PROGRAM must name the built player"
#endif

namespace zorv {
namespace {

struct Outcome {
  int code = -1;
  std::string err;
};

std::string Quote(const std::string& text) {
  std::string quoted = "'";
  for (char c : text) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return quoted + "'";
}

class AudioOutProgramTest : public ::testing::Test {
 protected:
  // Runs the game headless for `frames` frames, recording into `wav`; its
  // settings store is the test's own, and the small SoundFont, where
  // installed, spares the run the loading of a large one.
  Outcome Run(long long frames, const std::string& wav, bool headless = true) {
    std::string command = "XDG_CONFIG_HOME=" + Quote(config.Path().string()) + " " + Quote(ZORV_RT_PROGRAM) +
                          (headless ? " --headless" : "") + " --game-dir " + Quote(game.Path().string()) +
                          " --frames " + std::to_string(frames) + " --audio-out " + Quote(wav);
    if (!headless) {
      // SDL's drivers that need neither a screen nor a sound card; the
      // dummy sound driver pulls at the real rate.
      command = "SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy " + command + " Window";
    }
    const std::string sound_font = test::SmallSoundFont();
    if (!sound_font.empty()) command += " --soundfont " + Quote(sound_font);
    command += " >/dev/null 2>" + Quote(output.File("err")) + "; echo $? >" + Quote(output.File("code"));
    EXPECT_EQ(std::system(command.c_str()), 0) << command;
    return Outcome{std::atoi(output.Read("code").c_str()), output.Read("err")};
  }

  testing::TempFolder config, output;
  testing::GameFolder game;
};

TEST_F(AudioOutProgramTest, WritesAFinishedSilentWaveOfTheRunsVirtualTime) {
  std::vector<int64_t> frames;
  for (const long long n : {60LL, 120LL}) {
    SCOPED_TRACE(std::to_string(n) + " frames");
    const std::string wav = output.File("run-" + std::to_string(n) + ".wav");
    const Outcome outcome = Run(n, wav);
    EXPECT_EQ(outcome.code, 0) << outcome.err;
    const std::optional<test::TRecording> recording = test::ReadRecording(wav);
    ASSERT_TRUE(recording.has_value());
    EXPECT_EQ(recording->Channels, 2);
    EXPECT_EQ(recording->Rate, 44100);
    EXPECT_EQ(recording->Bits, 16);
    // The game plays nothing: silence, as long as the frames it ran (735
    // frames of sound each), give or take the frames of its start and end.
    EXPECT_EQ(std::count(recording->Samples.begin(), recording->Samples.end(), 0),
              static_cast<std::ptrdiff_t>(recording->Samples.size()));
    EXPECT_GE(recording->Frames(), (n - 3) * 735);
    EXPECT_LE(recording->Frames(), (n + 1) * 735);
    frames.push_back(recording->Frames());
  }
  ASSERT_EQ(frames.size(), 2u);
  // Sixty frames more are one second more, to the frame of sound.
  EXPECT_NEAR(static_cast<double>(frames[1] - frames[0]), 44100.0, 1.0);

  // The same run gives the same file.
  ASSERT_EQ(Run(60, output.File("again.wav")).code, 0);
  EXPECT_EQ(output.Read("again.wav"), output.Read("run-60.wav"));
}

TEST_F(AudioOutProgramTest, WithTheSoundDeviceTheFileIsACopyOfWhatWasSentToIt) {
  // Half a second at the real frame rate: whatever the device pulled in it.
  const Outcome outcome = Run(30, output.File("device.wav"), false);
  EXPECT_EQ(outcome.code, 0) << outcome.err;
  const std::optional<test::TRecording> recording = test::ReadRecording(output.File("device.wav"));
  ASSERT_TRUE(recording.has_value());
  EXPECT_EQ(recording->Rate, 44100);
  EXPECT_GT(recording->Frames(), 0);
  EXPECT_EQ(std::count(recording->Samples.begin(), recording->Samples.end(), 0),
            static_cast<std::ptrdiff_t>(recording->Samples.size()));
}

TEST_F(AudioOutProgramTest, AFileThatCannotBeWrittenIsReportedAndTheGameRunsOn) {
  const Outcome outcome = Run(10, output.File("no-such-folder/out.wav"));
  EXPECT_EQ(outcome.code, 0) << outcome.err;
  EXPECT_NE(outcome.err.find("no-such-folder/out.wav"), std::string::npos) << outcome.err;
}

}  // namespace
}  // namespace zorv
