// The display's movie playback: the video of a movie file decoded frame by
// frame into a rectangle of the board, in a frame loop of its own on the
// display's frame clock (so that headless it runs on the virtual clock and
// a screenshot can catch the middle of a movie), and its sound track into
// the mix from the first frame on.
#include <algorithm>
#include <cstdio>
#include <memory>
#include <vector>

#include "audio/Harmony.h"
#include "audio/MovieSound.h"
#include "graphics/AuroraDraw.h"
#include "platform/MovieDecoder.h"

namespace zorv {
namespace {

// A rectangle larger than this is drawn as this large from its top-left
// corner: far more than the screen, and the scaled picture of a bogus size
// from game data must not take the memory.
constexpr int kMaxMovieWidth = 4 * platform::kScreenWidth;
constexpr int kMaxMovieHeight = 4 * platform::kScreenHeight;

// Timestamps are rounded to their stream's units; a frame due within this
// many seconds of a game frame is shown on that game frame.
constexpr double kDueSlack = 1e-4;

void Warn(const std::string& path, const std::string& what) {
  std::fprintf(stderr, "zorv-rt: movie \"%s\" %s\n", path.c_str(), what.c_str());
}

// Puts the decoder's frame into `rect` of the board: straight into the board
// when the rectangle lies on it, else through a picture of the rectangle's
// size of which the part on the board is copied.
class TMovieTarget {
 public:
  TMovieTarget(TAuroraBoard& board, const TRect& rect) : board_(board), rect_(rect) {
    const TRect bounds = board.BoundsRect();
    visible_ = {std::max(rect.Left, bounds.Left), std::max(rect.Top, bounds.Top), std::min(rect.Right, bounds.Right),
                std::min(rect.Bottom, bounds.Bottom)};
    direct_ = visible_ == rect;
  }

  void Draw(platform::MovieDecoder& movie) {
    if (visible_.Width() <= 0 || visible_.Height() <= 0) return;
    const int width = rect_.Width(), height = rect_.Height();
    if (direct_) {
      movie.Render(board_.Row(rect_.Top) + rect_.Left, board_.Pitch(), width, height);
      return;
    }
    picture_.resize(static_cast<size_t>(width) * height);
    if (!movie.Render(picture_.data(), width, width, height)) return;
    for (int y = visible_.Top; y < visible_.Bottom; ++y) {
      const uint16_t* from = picture_.data() + static_cast<ptrdiff_t>(y - rect_.Top) * width;
      std::copy_n(from + (visible_.Left - rect_.Left), visible_.Width(), board_.Row(y) + visible_.Left);
    }
  }

 private:
  TAuroraBoard& board_;
  TRect rect_;
  TRect visible_;
  bool direct_ = false;
  std::vector<uint16_t> picture_;
};

}  // namespace

bool TAuroraDraw::PlayMovie(const std::string& path, int left, int top, int width, int height) {
  if (!UseMovie) return false;
  std::unique_ptr<platform::MovieDecoder> movie;
  try {
    movie = platform::MovieDecoder::OpenFile(path);
  } catch (const platform::MovieError& error) {
    Warn(path, std::string("skipped: ") + error.what());
    ResetFrameClock();
    return false;
  }
  if (!movie->NextFrame()) {
    Warn(path, "skipped: it holds no frame that can be decoded" +
                   (movie->Problem().empty() ? std::string() : " (" + movie->Problem() + ")"));
    ResetFrameClock();
    return false;
  }

  // A corner further out than the largest rectangle leaves nothing on the
  // screen either way; clamping it keeps the sums below in range.
  const int x = std::clamp(left, -kMaxMovieWidth, platform::kScreenWidth);
  const int y = std::clamp(top, -kMaxMovieHeight, platform::kScreenHeight);
  const TRect rect{x, y, x + std::clamp(width, 0, kMaxMovieWidth), y + std::clamp(height, 0, kMaxMovieHeight)};
  // When the movie ends, or a reset or a close unwinds through it, the
  // picture the movie covered comes back, as the game screen did when the
  // video window went away.
  struct TFinish {
    TAuroraDraw& display;
    TAuroraBoard saved;
    ~TFinish() {
      display.board_.CopyBoard(0, 0, saved.BoundsRect(), saved);
      display.movie_playing_ = false;
      display.movie_rect_ = {};
      display.ResetFrameClock();
    }
  } finish{*this, board_};
  movie_playing_ = true;
  movie_rect_ = rect;
  ResetFrameClock();

  // The sound goes to the mixer as the frames are decoded; without a sound
  // device (or a track) the movie plays silent.
  std::unique_ptr<TMovieSound> sound;
  TAudioMixer* mixer = Harmony() != nullptr ? Harmony()->Mixer() : nullptr;
  if (mixer != nullptr && movie->AudioRate() > 0) sound = std::make_unique<TMovieSound>(*mixer, movie->AudioRate());
  std::vector<int16_t> samples;
  auto pass_sound = [&] {
    if (!sound) return;
    movie->TakeAudio(samples);
    sound->Push(samples);
    samples.clear();
  };
  pass_sound();

  TMovieTarget target(board_, rect);
  const double frame_seconds = 1.0 / movie->FrameRate();
  bool more = true;
  double last_shown = 0;
  for (long long game_frame = 0;; ++game_frame) {
    const double now = static_cast<double>(game_frame) / frame_rate_;
    // Every frame that is due by now, in order; a movie faster than the
    // game shows the latest of them.
    while (more && movie->FrameTime() <= now + kDueSlack) {
      last_shown = movie->FrameTime();
      target.Draw(*movie);
      more = movie->NextFrame();
      pass_sound();
    }
    // The last frame stays for its own frame time.
    if (!more && now + kDueSlack >= last_shown + frame_seconds) break;
    if (FrameLag() < max_lag_ / 2) Flip();
    WaitFrame();
  }
  if (!movie->Problem().empty()) Warn(path, "is damaged: " + movie->Problem());
  return true;
}

}  // namespace zorv
