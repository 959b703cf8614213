// The platform without a window or sound device: a virtual clock that only
// moves when the game waits, so a run is the same frame for frame however
// fast the machine is. Tests use it directly to move the clock by hand.
// Its local date and time start at 2000-01-01 00:00:00 when the platform is
// made and move on with the virtual clock.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "platform/Platform.h"

namespace zorv::platform {

class HeadlessPlatform final : public Platform {
 public:
  HeadlessPlatform();
  ~HeadlessPlatform() override;

  // The local date and time at the virtual clock's 0.
  static constexpr LocalDateTime kStartTime{2000, 1, 1, 0, 0, 0};

  [[nodiscard]] bool Headless() const override { return true; }

  [[nodiscard]] double Milliseconds() override;
  void Sleep(uint32_t ms) override;
  void WaitBriefly(double untilMs) override;
  void WaitVerticalBlank() override;
  std::unique_ptr<Timer> StartTimer(uint32_t periodMs, std::function<void()> tick) override;
  // kStartTime plus the virtual clock's whole seconds.
  [[nodiscard]] LocalDateTime LocalTime() override;

  void SetTitle(const std::string& title) override { title_ = title; }
  void SetScreenMode(bool fullScreen, bool zoom) override;
  void Present(const uint16_t* pixels, int pitch) override;
  std::vector<KeyPress> PumpMessages() override;
  [[nodiscard]] bool CloseRequested() override { return close_requested_; }
  [[nodiscard]] bool Active() override { return active_; }
  void WaitMessage() override;
  void MessageBox(const std::string& caption, const std::string& text, bool error) override;

  // The virtual clock in microseconds.
  [[nodiscard]] int64_t Microseconds() const { return now_us_; }
  // Called with the clock's new reading in microseconds whenever it moves,
  // before the timers due at that moment fire: what runs on the virtual
  // clock (the headless sound device) catches up to it first. One observer;
  // an empty function removes it.
  void SetClockObserver(std::function<void(int64_t micros)> observer) { observer_ = std::move(observer); }

  // --- For tests ------------------------------------------------------------
  // Moves the virtual clock forward, firing the timers that fall due.
  void AdvanceClock(double ms);
  void RequestClose() { close_requested_ = true; }
  // While inactive, `WaitMessage` makes the application active again, as
  // the user returning to the window would.
  void SetActive(bool active) { active_ = active; }
  [[nodiscard]] const std::string& Title() const { return title_; }
  [[nodiscard]] bool FullScreen() const { return full_screen_; }
  [[nodiscard]] bool Zoom() const { return zoom_; }
  [[nodiscard]] int PresentCount() const { return present_count_; }
  // The picture of the last `Present`, 320 x 240 pixels.
  [[nodiscard]] const std::vector<uint16_t>& LastFrame() const { return last_frame_; }
  [[nodiscard]] const std::vector<std::string>& Messages() const { return messages_; }

 private:
  struct TimerEntry;
  class HeadlessTimer;
  void AdvanceTo(int64_t targetMicros);
  void MoveClock(int64_t micros);

  [[nodiscard]] bool DeviceKeyHeld(Key) override { return false; }
  [[nodiscard]] bool DeviceMouseButtonHeld(int) override { return false; }
  [[nodiscard]] std::optional<JoystickCaps> DeviceJoystickCapabilities() override;
  [[nodiscard]] std::optional<JoystickState> DeviceReadJoystick() override;

  int64_t now_us_ = 0;
  std::vector<TimerEntry*> timers_;
  std::function<void(int64_t)> observer_;
  std::string title_;
  bool full_screen_ = false;
  bool zoom_ = false;
  bool close_requested_ = false;
  bool active_ = true;
  int present_count_ = 0;
  std::vector<uint16_t> last_frame_;
  std::vector<std::string> messages_;
};

}  // namespace zorv::platform
