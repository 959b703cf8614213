// Movies played by the display into a rectangle of the game screen, headless
// on the virtual clock: what each frame shows inside the rectangle and that
// nothing outside it changes, how long a movie keeps the game, rectangles
// partly or wholly off the screen, files that cannot be played, and a close
// that unwinds through a movie.
#include <gtest/gtest.h>

#include <atomic>
#include <climits>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "graphics/AuroraDraw.h"
#include "platform/MovieMaker.h"
#include "platform/headless/HeadlessPlatform.h"

namespace zorv {
namespace {

using testing::DistinctFrames;
using testing::MakeTestMovie;
using testing::MovieFrame;
using testing::MovieKind;
using testing::NearColour;

// The picture the game had on the board before the movie: no two
// neighbours alike, so that any stray pixel shows.
uint16_t Background(int x, int y) { return static_cast<uint16_t>((x * 2654435761u + y * 40503u) >> 7); }

class MovieTest : public ::testing::Test {
 protected:
  MovieTest() : display(platform) {
    static std::atomic<int> counter{0};
    folder =
        std::filesystem::path(::testing::TempDir()) / ("zorv-movie-" + std::to_string(counter++) + "-" +
                                                       ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::create_directories(folder);
    display.SetFrameRate(60);
    display.SetMaxLag(20);
    display.Start();
    display.KeepShownFrame(true);
    for (int y = 0; y < platform::kScreenHeight; ++y) {
      for (int x = 0; x < platform::kScreenWidth; ++x) display.Board().Row(y)[x] = Background(x, y);
    }
    // Every frame the movie presents, as a screenshot takes it.
    display.OnFrameDone = [this] {
      shots.push_back(display.ShownFrame());
      playing.push_back(display.MoviePlaying() && display.MovieRect() == expected_rect);
      if (on_frame) on_frame(static_cast<int>(shots.size()) - 1);
    };
  }
  ~MovieTest() override {
    std::error_code error;
    std::filesystem::remove_all(folder, error);
  }

  std::string Write(const std::string& name, const std::vector<uint8_t>& bytes) const {
    const std::string path = (folder / name).string();
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    return path;
  }
  std::string Movie(MovieKind kind, int fps, int frames) {
    return Write("movie" + std::to_string(made++), MakeTestMovie({kind, 64, 48, fps, DistinctFrames(frames)}));
  }

  // Expects the picture to be the background outside `rect` exactly, and
  // the movie frame scaled into `rect` inside it (where on the screen; away
  // from the edge between the frame's halves).
  static void ExpectPicture(const TAuroraBoard& picture, const TRect& rect, const MovieFrame* frame) {
    int wrong = 0;
    const int w = rect.Width(), h = rect.Height();
    for (int y = 0; y < picture.Height(); ++y) {
      for (int x = 0; x < picture.Width(); ++x) {
        const uint16_t got = picture.Pixel(x, y);
        const int mx = x - rect.Left, my = y - rect.Top;
        const bool inside = frame != nullptr && mx >= 0 && mx < w && my >= 0 && my < h;
        if (!inside) {
          if (got != Background(x, y) && ++wrong <= 3) ADD_FAILURE() << "(" << x << ", " << y << ") outside changed";
          continue;
        }
        const bool clear_of_edges = my >= h / 8 && my < h - h / 8 && mx >= w / 16 && mx < w - w / 16 &&
                                    (mx < w / 2 - w / 8 || mx >= w / 2 + w / 8);
        if (!clear_of_edges) continue;
        const auto& want = mx < w / 2 ? frame->Left : frame->Right;
        if (!NearColour(got, want) && ++wrong <= 3) {
          ADD_FAILURE() << "(" << x << ", " << y << ") is " << std::hex << got << ", not the movie's " << int{want.R}
                        << "," << int{want.G} << "," << int{want.B};
        }
      }
    }
    EXPECT_EQ(wrong, 0);
  }

  void ExpectBoardIsTheBackground() { ExpectPicture(display.Board(), {}, nullptr); }

  std::filesystem::path folder;
  int made = 0;
  platform::HeadlessPlatform platform;
  TAuroraDraw display;
  std::vector<TAuroraBoard> shots;
  std::vector<bool> playing;
  TRect expected_rect;
  std::function<void(int frame)> on_frame;
};

TEST_F(MovieTest, EachGameFrameShowsTheMovieFrameDueInTheRectangleAndNothingElseChanges) {
  struct Case {
    MovieKind kind;
    int fps;
    TRect rect;
  };
  const Case cases[] = {
      {MovieKind::kMpeg1Mpg, 30, {40, 30, 200, 150}},
      {MovieKind::kMpeg4Avi, 15, {0, 0, 320, 240}},
      {MovieKind::kMjpegAvi, 10, {160, 120, 320, 240}},  // up to the board's last pixel
  };
  constexpr int kFrames = 6;
  const std::vector<MovieFrame> frames = DistinctFrames(kFrames);
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.fps) + " fps into (" + std::to_string(c.rect.Left) + ", " +
                 std::to_string(c.rect.Top) + ")");
    const std::string path = Movie(c.kind, c.fps, kFrames);
    shots.clear();
    playing.clear();
    expected_rect = c.rect;
    // Keys held and pressed meanwhile do not cut the movie short.
    on_frame = [this](int frame) {
      if (frame != 2) return;
      for (platform::Key key : {platform::Key::Return, platform::Key::Escape, platform::Key::Space}) {
        platform.InjectKey(key, true);
      }
    };
    const long long waited = display.FramesWaited();
    const int presented = platform.PresentCount();
    ASSERT_TRUE(display.PlayMovie(path, c.rect.Left, c.rect.Top, c.rect.Width(), c.rect.Height()));
    for (platform::Key key : {platform::Key::Return, platform::Key::Escape, platform::Key::Space}) {
      platform.InjectKey(key, false);
    }

    // The game waits as long as the movie lasts, in its own frames.
    const int game_frames = kFrames * 60 / c.fps;
    EXPECT_EQ(display.FramesWaited() - waited, game_frames);
    EXPECT_EQ(platform.PresentCount() - presented, game_frames);
    ASSERT_EQ(static_cast<int>(shots.size()), game_frames);
    for (int k = 0; k < game_frames; ++k) {
      SCOPED_TRACE("game frame " + std::to_string(k));
      EXPECT_TRUE(playing[k]);
      ExpectPicture(shots[k], c.rect, &frames[k * c.fps / 60]);
    }
    EXPECT_FALSE(display.MoviePlaying());
    EXPECT_EQ(display.MovieRect(), TRect{});
    ExpectBoardIsTheBackground();
  }
}

TEST_F(MovieTest, RectanglesOffTheScreenShowTheirVisiblePart) {
  const std::vector<MovieFrame> frames = DistinctFrames(2);
  const std::string path = Movie(MovieKind::kMpeg4Avi, 30, 2);
  const TRect cases[] = {
      {-80, 180, 80, 300},     // off the left and the bottom
      {250, -30, 410, 90},     // off the right and the top
      {-200, -150, 520, 390},  // beyond every edge
      {400, 10, 464, 58},      // wholly off the screen
      {10, 10, 10, 58},        // no width
      {10, 10, 74, 10},        // no height
  };
  for (const TRect& rect : cases) {
    SCOPED_TRACE("(" + std::to_string(rect.Left) + ", " + std::to_string(rect.Top) + ", " + std::to_string(rect.Right) +
                 ", " + std::to_string(rect.Bottom) + ")");
    shots.clear();
    ASSERT_TRUE(display.PlayMovie(path, rect.Left, rect.Top, rect.Width(), rect.Height()));
    // Shown or not, the movie keeps the game for its length.
    ASSERT_EQ(shots.size(), 4u);
    ExpectPicture(shots[0], rect, &frames[0]);
    ExpectPicture(shots[3], rect, &frames[1]);
    ExpectBoardIsTheBackground();
  }
}

TEST_F(MovieTest, HugeOrFarOffRectanglesFromGameDataAreHarmless) {
  const std::string path = Movie(MovieKind::kMpeg1Mpg, 30, 2);
  const int cases[][4] = {
      {0, 0, INT_MAX, INT_MAX},
      {INT_MIN, INT_MIN, INT_MAX, INT_MAX},
      {INT_MAX, INT_MAX, INT_MAX, INT_MAX},
      {-10, -10, -100, -100},
  };
  for (const auto& c : cases) {
    shots.clear();
    ASSERT_TRUE(display.PlayMovie(path, c[0], c[1], c[2], c[3]));
    EXPECT_EQ(shots.size(), 4u);
    ExpectBoardIsTheBackground();
  }
}

TEST_F(MovieTest, FilesThatCannotBePlayedAreSkippedWithAWarning) {
  const std::vector<uint8_t> movie = MakeTestMovie({MovieKind::kMpeg4Avi, 64, 48, 25, DistinctFrames(4)});
  struct Case {
    const char* what;
    std::string path;
  };
  const Case cases[] = {
      {"a missing file", (folder / "gone.avi").string()},
      {"an empty file", Write("empty.avi", {})},
      {"the start of a movie", Write("start.avi", {movie.begin(), movie.begin() + 200})},
      {"noise", Write("noise.mpg", std::vector<uint8_t>(3000, 0xA5))},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const long long waited = display.FramesWaited();
    ::testing::internal::CaptureStderr();
    EXPECT_FALSE(display.PlayMovie(c.path, 0, 0, 320, 240));
    const std::string warning = ::testing::internal::GetCapturedStderr();
    EXPECT_NE(warning.find("movie \"" + c.path + "\" skipped: "), std::string::npos) << warning;
    EXPECT_EQ(display.FramesWaited(), waited);
    EXPECT_FALSE(display.MoviePlaying());
    ExpectBoardIsTheBackground();
  }

  // Without the movie player every movie is skipped, silently.
  display.UseMovie = false;
  ::testing::internal::CaptureStderr();
  EXPECT_FALSE(display.PlayMovie(Write("good.avi", movie), 0, 0, 320, 240));
  EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");
  EXPECT_TRUE(shots.empty());
}

TEST_F(MovieTest, ACloseDuringAMovieUnwindsThroughItAndTheScreenComesBack) {
  const std::string path = Movie(MovieKind::kMpeg1Mpg, 30, 6);
  on_frame = [this](int frame) {
    if (frame == 3) platform.RequestClose();
  };
  expected_rect = {20, 20, 84, 68};
  EXPECT_THROW(display.PlayMovie(path, 20, 20, 64, 48), EAuroraDrawAbort);
  EXPECT_EQ(shots.size(), 4u);
  EXPECT_TRUE(playing[3]);
  EXPECT_FALSE(display.MoviePlaying());
  ExpectBoardIsTheBackground();
}

}  // namespace
}  // namespace zorv
