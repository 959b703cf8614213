// The display: owns the 320 x 240 board, shows it in a window or full
// screen, paces the game at a fixed frame rate with a lag count, switches
// screen modes on F4, Alt+Enter and F5, turns F12 into a game reset, and
// plays movies inside the game screen.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "graphics/AuroraSheet.h"
#include "platform/Platform.h"

namespace zorv {

// Unwinds silently: the window was closed (or a headless run reached its end).
struct EAuroraDrawAbort {};
// Unwinds the main loop so that it starts again with a new game.
struct EAuroraDrawReset {};

enum class TScreenMode { smWindow, smFullScreen };

class TAuroraDraw {
 public:
  explicit TAuroraDraw(platform::Platform& platform);

  TAuroraDraw(const TAuroraDraw&) = delete;
  TAuroraDraw& operator=(const TAuroraDraw&) = delete;

  [[nodiscard]] TAuroraBoard& Board() { return board_; }
  [[nodiscard]] platform::Platform& Platform() { return platform_; }

  // Frames per second; a value <= 0 is ignored.
  void SetFrameRate(int rate);
  [[nodiscard]] int FrameRate() const { return frame_rate_; }
  // Lag limit in frames; values below 2 become 1.
  void SetMaxLag(int lag) { max_lag_ = lag < 2 ? 1 : lag; }
  [[nodiscard]] int MaxLag() const { return max_lag_; }

  void SetScreenMode(TScreenMode mode);
  [[nodiscard]] TScreenMode ScreenMode() const { return screen_mode_; }
  void SetScreenZoom(bool zoom);
  [[nodiscard]] bool ScreenZoom() const { return screen_zoom_; }
  bool LowResolution = true;
  bool UseMovie = true;

  // The main loop, run from `Run`; see there.
  std::function<void()> OnMain;
  // Called wherever window messages are processed: the audio's main-thread
  // work (MIDI messages handed over by its timer, wave and MP3 updates).
  std::function<void()> OnProcessMessages;
  // Called at the start of every `WaitFrame`, after the frame's drawing: the
  // hook of scripted input, screenshots and frame limits. It may throw
  // `EAuroraDrawAbort` to end the run.
  std::function<void()> OnFrameDone;

  // Applies the screen mode and starts the frame clock.
  void Start();
  // The idle processing: calls `OnMain` again and again; a reset that leaves
  // it starts it afresh, and a close or abort ends the run. Any other error
  // goes to the application exception handler. Returns the exit code:
  // 0 normally, 1 after an error was shown.
  int Run();
  // Ends `Run` after `OnMain` returns (the battle test's end).
  void Close() { closing_ = true; }
  // Posts a close request as the window's close button does: the next
  // message processing unwinds with `EAuroraDrawAbort`.
  void PostClose() { close_posted_ = true; }

  // The application exception handler: back to the window, then the error
  // box captioned with the application title.
  void ShowError(const std::string& message);
  std::string ApplicationTitle;

  // Frames behind schedule.
  [[nodiscard]] int FrameLag();
  // Shows the board now.
  void Flip();
  // Blocks until the next frame is due.
  void WaitFrame();
  // Restarts the schedule so that the lag is 0.
  void ResetFrameClock();
  // Handles pending window messages; raises `EAuroraDrawAbort` when the
  // window was closed, `EAuroraDrawReset` on F12.
  void ProcessMessages();
  [[noreturn]] void RequestReset();

  // Plays the video of a movie file inside the rectangle (left, top, width,
  // height) of the game screen, one frame loop of its own that presents and
  // waits like the main loop, and returns when the movie has ended; the
  // picture under the rectangle is back afterwards. No key stops it, but a
  // reset or a close unwinds through it as anywhere else. A file that
  // cannot be played is skipped with a warning on stderr (false); so is
  // every movie when `UseMovie` is false, silently.
  bool PlayMovie(const std::string& path, int left, int top, int width, int height);
  // True while a movie plays, and the rectangle it plays in (empty when none).
  [[nodiscard]] bool MoviePlaying() const { return movie_playing_; }
  [[nodiscard]] const TRect& MovieRect() const { return movie_rect_; }

  // Milliseconds since the display was created.
  [[nodiscard]] double Elapsed();
  // True while `OnMain` runs: the keys F4, F5 and F12 act only then.
  [[nodiscard]] bool Running() const { return running_; }

  // Keeps a copy of every flipped board, for screenshots.
  void KeepShownFrame(bool keep) { keep_shown_ = keep; }
  // The board as last shown (black before the first `Flip`).
  [[nodiscard]] const TAuroraBoard& ShownFrame() const { return shown_; }
  // Number of `WaitFrame` calls so far: frames of game time.
  [[nodiscard]] long long FramesWaited() const { return frames_waited_; }

 private:
  void ApplyScreenMode();
  void HandleKey(const platform::KeyPress& press);

  platform::Platform& platform_;
  TAuroraBoard board_;
  TAuroraBoard shown_;
  bool keep_shown_ = false;
  int frame_rate_ = 20;
  int max_lag_ = 4;
  TScreenMode screen_mode_ = TScreenMode::smFullScreen;
  bool screen_zoom_ = false;
  bool started_ = false;
  bool running_ = false;
  bool closing_ = false;
  bool close_posted_ = false;
  double time_origin_ = 0;
  double second_base_ = 0;
  int frame_count_ = 0;
  double frame_time_ = 50.0;
  long long frames_waited_ = 0;
  bool movie_playing_ = false;
  TRect movie_rect_;
};

}  // namespace zorv
