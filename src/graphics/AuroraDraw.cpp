/*
 * Runs the game loop on a fixed schedule. After Start has applied the screen mode, Run calls
 * OnMain again and again with a WaitFrame between calls. Due times are counted from second_base_,
 * so one late frame does not shift those after it, while ResetFrameClock drops the whole backlog.
 * Window messages are pumped during the wait, and a close or reset found there is thrown up to the
 * catch clauses of Run.
 */
#include "graphics/AuroraDraw.h"

#include <cmath>
#include <exception>
#include <new>

namespace zorv {

TAuroraDraw::TAuroraDraw(platform::Platform& platform)
    : platform_(platform),
      board_(platform::kScreenWidth, platform::kScreenHeight),
      shown_(platform::kScreenWidth, platform::kScreenHeight) {
  time_origin_ = platform_.Milliseconds();
}

void TAuroraDraw::SetFrameRate(int rate) {
  if (rate <= 0) return;
  frame_rate_ = rate;
  frame_time_ = 1000.0 / rate;
}

double TAuroraDraw::Elapsed() { return platform_.Milliseconds() - time_origin_; }

void TAuroraDraw::SetScreenMode(TScreenMode mode) {
  if (mode == screen_mode_) return;
  screen_mode_ = mode;
  // Before Start the mode is only remembered; Start applies it.
  if (!started_) return;
  ApplyScreenMode();
  ResetFrameClock();
}

void TAuroraDraw::SetScreenZoom(bool zoom) {
  if (zoom == screen_zoom_) return;
  screen_zoom_ = zoom;
  if (!started_) return;
  ApplyScreenMode();
  ResetFrameClock();
}

void TAuroraDraw::ApplyScreenMode() {
  platform_.SetScreenMode(screen_mode_ == TScreenMode::smFullScreen, screen_zoom_);
}

void TAuroraDraw::Start() {
  started_ = true;
  platform_.SetTitle(ApplicationTitle);
  ApplyScreenMode();
  ResetFrameClock();
}

int TAuroraDraw::Run() {
  for (;;) {
    if (closing_ || close_posted_ || platform_.CloseRequested()) return 0;
    try {
      running_ = true;
      if (OnMain) OnMain();
      running_ = false;
      // A Close made during OnMain ends the run here, without waiting for another frame.
      if (closing_) return 0;
      WaitFrame();
    } catch (const EAuroraDrawReset&) {
      // The throw skipped the reset after OnMain, so running_ is cleared here before the loop
      // calls OnMain afresh.
      running_ = false;
    } catch (const EAuroraDrawAbort&) {
      running_ = false;
      return 0;
    } catch (const std::bad_alloc&) {
      running_ = false;
      ShowError("Insufficient memory.");
      return 1;
    } catch (const std::exception& error) {
      running_ = false;
      ShowError(error.what());
      return 1;
    }
  }
}

void TAuroraDraw::ShowError(const std::string& message) {
  if (screen_mode_ == TScreenMode::smFullScreen && started_) {
    screen_mode_ = TScreenMode::smWindow;
    ApplyScreenMode();
  }
  platform_.MessageBox(ApplicationTitle, message, true);
}

// At 20 frames per second, with 1260 ms elapsed, second_base_ 1000 and frame_count_ 3, the due
// time is 1150: 110 / 50 rounds to a lag of 2. The result is negative ahead of schedule.
int TAuroraDraw::FrameLag() {
  // Halves round to even, as the default rounding mode does.
  return static_cast<int>(std::nearbyint((Elapsed() - second_base_ - frame_count_ * frame_time_) / frame_time_));
}

void TAuroraDraw::Flip() {
  platform_.Present(board_.Row(0), board_.Pitch());
  if (keep_shown_) shown_.CopyBoard(0, 0, board_.BoundsRect(), board_);
}

void TAuroraDraw::ResetFrameClock() {
  platform_.WaitVerticalBlank();
  second_base_ = Elapsed();
  frame_count_ = 0;
}

void TAuroraDraw::WaitFrame() {
  ++frames_waited_;
  if (OnFrameDone) OnFrameDone();
  for (;;) {
    platform_.Sleep(1);
    if (FrameLag() > max_lag_) ResetFrameClock();
    const double t1 = Elapsed();
    for (;;) {
      ProcessMessages();
      // Computed anew on each pass, because a mode key handled in ProcessMessages restarts the
      // clock.
      const double due = second_base_ + frame_count_ * frame_time_;
      if (Elapsed() > due) break;
      platform_.WaitBriefly(due + time_origin_);
    }
    // Moving the base by a whole second keeps rounding errors of frame_time_ from adding up, as
    // with 33.33 ms at 30 frames per second.
    if (++frame_count_ >= frame_rate_) {
      second_base_ += 1000.0;
      frame_count_ = 0;
    }
    if (Elapsed() > t1 + 2 * frame_time_) ResetFrameClock();
    if (platform_.Active()) return;
    // The game stands still while another application is active.
    platform_.WaitMessage();
    ResetFrameClock();
  }
}

void TAuroraDraw::ProcessMessages() {
  const std::vector<platform::KeyPress> presses = platform_.PumpMessages();
  if (OnProcessMessages) OnProcessMessages();
  if (close_posted_ || platform_.CloseRequested()) throw EAuroraDrawAbort{};
  // Run makes its own WaitFrame call with running_ false, so presses pumped there are dropped;
  // keys act only when OnMain itself gets here.
  if (!running_) return;
  for (const platform::KeyPress& press : presses) HandleKey(press);
}

void TAuroraDraw::HandleKey(const platform::KeyPress& press) {
  using platform::Key;
  const auto toggle_mode = [this] {
    SetScreenMode(screen_mode_ == TScreenMode::smWindow ? TScreenMode::smFullScreen : TScreenMode::smWindow);
  };
  switch (press.key) {
    case Key::F4:
      if (!press.alt) toggle_mode();
      break;
    case Key::Return:
      if (press.alt) toggle_mode();
      break;
    case Key::F5:
      SetScreenZoom(!screen_zoom_);
      break;
    case Key::F12:
      RequestReset();
    default:
      break;
  }
}

void TAuroraDraw::RequestReset() { throw EAuroraDrawReset{}; }

}  // namespace zorv
