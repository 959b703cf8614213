// A platform for tests that need finer control than the headless one: a clock
// that moves only when told (or when the display sleeps and waits), hooks in
// message pumping and in the wait for messages (a window being dragged, the
// user switching to another application), and a joystick device with chosen
// capabilities and position. It has no timer: tests call the poll themselves.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "platform/Platform.h"

namespace zorv::testing {

class FakePlatform final : public platform::Platform {
 public:
  [[nodiscard]] bool Headless() const override { return true; }

  // The clock counts whole microseconds, so that sums of waits are exact.
  [[nodiscard]] double Milliseconds() override { return static_cast<double>(now_us_) / 1000.0; }
  void Sleep(uint32_t ms) override { now_us_ += int64_t{ms} * 1000; }
  // Moves the clock to the next microsecond past the deadline, as a busy
  // wait that checks the clock once a microsecond would see it.
  void WaitBriefly(double untilMs) override {
    now_us_ = std::max(now_us_ + 1, static_cast<int64_t>(std::floor(untilMs * 1000.0)) + 1);
  }
  // The date and time stand still at the headless platform's start.
  [[nodiscard]] platform::LocalDateTime LocalTime() override { return {}; }
  std::unique_ptr<platform::Timer> StartTimer(uint32_t, std::function<void()>) override {
    if (FailTimer) return nullptr;
    return std::make_unique<platform::Timer>();
  }

  void SetTitle(const std::string& title) override { title_ = title; }
  void SetScreenMode(bool fullScreen, bool zoom) override {
    full_screen_ = fullScreen;
    zoom_ = zoom;
  }
  void Present(const uint16_t*, int) override { ++presents_; }
  std::vector<platform::KeyPress> PumpMessages() override {
    ++pumps_;
    if (OnPump) OnPump();
    std::vector<platform::KeyPress> presses = TakeInjectedPresses();
    presses.insert(presses.end(), pending_presses_.begin(), pending_presses_.end());
    pending_presses_.clear();
    return presses;
  }
  [[nodiscard]] bool CloseRequested() override { return close_requested_; }
  [[nodiscard]] bool Active() override { return active_; }
  void WaitMessage() override {
    ++message_waits_;
    if (OnWaitMessage) OnWaitMessage();
  }
  void MessageBox(const std::string& caption, const std::string& text, bool error) override {
    messages_.push_back({caption, text, error});
  }

  // --- Control --------------------------------------------------------------
  void Advance(double ms) { now_us_ += std::llround(ms * 1000.0); }
  void SetActive(bool active) { active_ = active; }
  void RequestClose() { close_requested_ = true; }
  // A key press that the next message pump reports (F4, F5, F12 ...).
  void QueuePress(platform::Key key, bool alt = false) { pending_presses_.push_back({key, alt}); }
  void HoldKey(platform::Key key, bool down) {
    if (down) {
      held_.insert(key);
    } else {
      held_.erase(key);
    }
  }
  void HoldMouse(int button, bool down) { mouse_[button] = down; }
  // A joystick device; nullopt reads mean it cannot be read.
  void SetJoystick(std::optional<platform::JoystickCaps> caps, std::optional<platform::JoystickState> state) {
    caps_ = caps;
    state_ = state;
  }
  void SetJoystickState(std::optional<platform::JoystickState> state) { state_ = state; }

  // StartTimer fails, as on a system without a free timer.
  bool FailTimer = false;
  std::function<void()> OnPump;
  std::function<void()> OnWaitMessage;

  struct Message {
    std::string Caption, Text;
    bool Error;
  };
  [[nodiscard]] const std::vector<Message>& Messages() const { return messages_; }
  [[nodiscard]] int Presents() const { return presents_; }
  [[nodiscard]] int Pumps() const { return pumps_; }
  [[nodiscard]] int MessageWaits() const { return message_waits_; }
  [[nodiscard]] bool FullScreen() const { return full_screen_; }
  [[nodiscard]] bool Zoom() const { return zoom_; }
  [[nodiscard]] const std::string& Title() const { return title_; }

 protected:
  [[nodiscard]] bool DeviceKeyHeld(platform::Key key) override { return held_.count(key) != 0; }
  [[nodiscard]] bool DeviceMouseButtonHeld(int button) override { return mouse_[button]; }
  [[nodiscard]] std::optional<platform::JoystickCaps> DeviceJoystickCapabilities() override { return caps_; }
  [[nodiscard]] std::optional<platform::JoystickState> DeviceReadJoystick() override {
    return caps_ ? state_ : std::nullopt;
  }

 private:
  int64_t now_us_ = 0;
  bool active_ = true;
  bool close_requested_ = false;
  bool full_screen_ = false;
  bool zoom_ = false;
  int presents_ = 0;
  int pumps_ = 0;
  int message_waits_ = 0;
  std::string title_;
  std::vector<platform::KeyPress> pending_presses_;
  std::vector<Message> messages_;
  std::set<platform::Key> held_;
  bool mouse_[2] = {false, false};
  std::optional<platform::JoystickCaps> caps_;
  std::optional<platform::JoystickState> state_;
};

}  // namespace zorv::testing
