// The play-movie command: the rectangle from numbers or variables, the music
// played again afterwards, and a movie that is not there skipped.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <vector>

#include "assets/AssetLookup.h"
#include "data/LD_EventCodes.h"
#include "graphics/AuroraDraw.h"
#include "platform/MovieMaker.h"
#include "script/world/WorldFixture.h"

namespace zorv::testing {
namespace {

// Writes a short test movie into the game folder and plays it by script on a running display. A
// movie is over by the time Run returns, so a hook on each finished frame records its rectangle
// and counts the frames while it plays.
class MovieCommandTest : public WorldTest {
 protected:
  void SetUp() override {
    WorldTest::SetUp();
    const std::vector<uint8_t> movie = MakeTestMovie({MovieKind::kMpeg1Mpg, 64, 48, 30, DistinctFrames(6)});
    std::filesystem::create_directories(folder_ / "Movie");
    std::ofstream(folder_ / "Movie" / "Clip.mpg", std::ios::binary)
        .write(reinterpret_cast<const char*>(movie.data()), static_cast<std::streamsize>(movie.size()));
    // The lookup is told to start afresh, so that it finds the file just written.
    GameAssets().Invalidate();
    display_->SetFrameRate(60);
    display_->SetMaxLag(20);
    display_->Start();
    display_->OnFrameDone = [this] {
      if (display_->MoviePlaying()) {
        rect_ = display_->MovieRect();
        ++movie_frames_;
      }
    };
    NewMap(20, 15);
    EnterMap(1, 8, 8);
  }

  TRect rect_;
  int movie_frames_ = 0;
};

TEST_F(MovieCommandTest, PlaysInTheRectangleFromVariablesAndPlaysTheMusicAgain) {
  TLcfMusic music;
  music.Name = "Theme";
  // A fade-in other than 0 is needed here, as the check below shows that the music returns without
  // one.
  music.FadeIn = 900;
  system_.PlayMusic(music);
  EXPECT_TRUE(Run({SetVar(1, 100), SetVar(2, 50), Text(kPlayMovie, "Clip", {1, 1, 2, 64, 48}), Trace(1)}));
  EXPECT_GT(movie_frames_, 0);
  // The position comes from variables 1 and 2, while the size is given as numbers: 100 + 64 = 164
  // and 50 + 48 = 98.
  EXPECT_EQ(rect_, (TRect{100, 50, 164, 98}));
  EXPECT_EQ(Traced(), std::vector<int32_t>{1});
  EXPECT_EQ(system_.CurrentMusic.Name, "Theme");
  EXPECT_EQ(system_.CurrentMusic.FadeIn, 0);
  EXPECT_FALSE(system_.MusicStopped);
}

TEST_F(MovieCommandTest, ByNumbersAndAMissingMovieIsSkipped) {
  EXPECT_TRUE(Run({Text(kPlayMovie, "Clip", {0, 8, 16, 32, 24})}));
  EXPECT_EQ(rect_, (TRect{8, 16, 40, 40}));
  // Reset after the first movie, so that 0 below speaks only for the missing one.
  movie_frames_ = 0;
  EXPECT_TRUE(Run({Text(kPlayMovie, "Nowhere", {0, 0, 0, 320, 240}), Trace(2)}));
  EXPECT_EQ(movie_frames_, 0);
  EXPECT_EQ(Traced(), std::vector<int32_t>{2});
}

}  // namespace
}  // namespace zorv::testing
