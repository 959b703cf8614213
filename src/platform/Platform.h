// The operating-system services the player takes: a window or full screen that
// shows the 320 x 240 RGB565 board, a millisecond clock, the local date and
// time, message pumping between frames, keyboard, mouse buttons and the first
// joystick, a periodic timer, a message box, a per-user settings store,
// special folders and file attributes.
//
// Two implementations: SDL (a real window) and headless (no window, no sound,
// a virtual clock). Nothing outside platform/ includes a system header.
#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/Keys.h"

namespace zorv::platform {

inline constexpr int kScreenWidth = 320;
inline constexpr int kScreenHeight = 240;

// Capabilities of the first joystick: the axis ranges it reports.
struct JoystickCaps {
  uint32_t xmin = 0, xmax = 65535, ymin = 0, ymax = 65535;
};

// One reading of the first joystick. Buttons are numbered from 1 as the
// game's key table names them; bit n-1 of `buttons` is button n.
struct JoystickState {
  uint32_t x = 32767, y = 32767;
  uint32_t buttons = 0;
};

// A date and time as the local calendar and clock show them.
struct LocalDateTime {
  int year = 2000;
  int month = 1;   // 1-12
  int day = 1;     // 1-31
  int hour = 0;    // 0-23
  int minute = 0;  // 0-59
  int second = 0;  // 0-59; a leap second reads 59
};

// A key press seen while pumping messages; the display turns F4, Alt+Enter,
// F5 and F12 into screen-mode changes and resets.
struct KeyPress {
  Key key = Key::None;
  bool alt = false;
};

// A periodic timer started by `Platform::StartTimer`. Destroying it stops the
// callback; no call is running or will run once the destructor returns.
class Timer {
 public:
  virtual ~Timer() = default;
};

class Platform {
 public:
  virtual ~Platform() = default;

  // True for the headless implementation: no window, no sound device.
  [[nodiscard]] virtual bool Headless() const = 0;

  // --- Clock ---------------------------------------------------------------
  // Milliseconds since the platform was created; never goes backwards.
  [[nodiscard]] virtual double Milliseconds() = 0;
  // Blocks for about `ms` milliseconds (the virtual clock simply advances).
  virtual void Sleep(uint32_t ms) = 0;
  // Waits a short while, never past `untilMs`: the busy wait of the frame
  // clock. Headless, the virtual clock moves just past `untilMs`.
  virtual void WaitBriefly(double untilMs) = 0;
  // Waits for the screen's next refresh, where the frame clock starts
  // over. The SDL platform presents in step with the screen and does not
  // wait here; headless, the virtual clock moves to the next 60 Hz tick, so
  // the frame after a restart lasts a frame as it does on a real screen.
  virtual void WaitVerticalBlank() {}
  // Calls `tick` every `periodMs` milliseconds until the timer is destroyed.
  // On the SDL platform it runs on a thread of its own; headless it runs on
  // the caller's thread whenever the virtual clock passes a period. Returns
  // nullptr when no timer can be started.
  virtual std::unique_ptr<Timer> StartTimer(uint32_t periodMs, std::function<void()> tick) = 0;
  // The local date and time, to the second: what a save records as its
  // time. The SDL platform reads the system's; headless it is a fixed start
  // moved on by the virtual clock, so that a run's saves are the same every
  // time.
  [[nodiscard]] virtual LocalDateTime LocalTime() = 0;

  // --- Window and presentation --------------------------------------------
  virtual void SetTitle(const std::string& title) = 0;
  // Opens the window (or the full screen) the first time; later calls switch.
  virtual void SetScreenMode(bool fullScreen, bool zoom) = 0;
  // Shows a 320 x 240 picture of RGB565 pixels, `pitch` pixels per row.
  virtual void Present(const uint16_t* pixels, int pitch) = 0;
  // Handles pending window messages and returns the key presses among them.
  // Keeps the held-key state that `KeyHeld` reports.
  virtual std::vector<KeyPress> PumpMessages() = 0;
  // True once the user asked to close the window.
  [[nodiscard]] virtual bool CloseRequested() = 0;
  // True while the player is the active application.
  [[nodiscard]] virtual bool Active() = 0;
  // Blocks until any window message arrives (used while inactive).
  virtual void WaitMessage() = 0;

  // --- Input (safe to call from the timer thread) --------------------------
  // What the devices report, merged with scripted input.
  [[nodiscard]] bool KeyHeld(Key key);
  // 0 left, 1 right.
  [[nodiscard]] bool MouseButtonHeld(int button);
  // The first joystick, if one is present (or scripted input drives one).
  [[nodiscard]] std::optional<JoystickCaps> JoystickCapabilities();
  [[nodiscard]] std::optional<JoystickState> ReadJoystick();

  // --- Scripted input -------------------------------------------------------
  // Holds or releases a key as if the user did; merged with the devices.
  void InjectKey(Key key, bool down);
  void InjectMouseButton(int button, bool down);
  // Joystick directions (0 up, 1 right, 2 down, 3 left) and buttons 1 to 6.
  void InjectJoystickDirection(int direction, bool down);
  void InjectJoystickButton(int button, bool down);
  // Makes a joystick present even without a device, for scripted input.
  void UseScriptedJoystick() { scripted_joystick_ = true; }

  // --- Messages ------------------------------------------------------------
  // An owner-less message box with an OK button; headless, it goes to stderr.
  virtual void MessageBox(const std::string& caption, const std::string& text, bool error) = 0;

 protected:
  // Key presses made by scripted input since the last call, for PumpMessages.
  std::vector<KeyPress> TakeInjectedPresses();

  [[nodiscard]] virtual bool DeviceKeyHeld(Key key) = 0;
  [[nodiscard]] virtual bool DeviceMouseButtonHeld(int button) = 0;
  [[nodiscard]] virtual std::optional<JoystickCaps> DeviceJoystickCapabilities() = 0;
  [[nodiscard]] virtual std::optional<JoystickState> DeviceReadJoystick() = 0;

 private:
  std::array<std::atomic<bool>, kKeyCount> injected_keys_{};
  std::array<std::atomic<bool>, 2> injected_mouse_{};
  std::array<std::atomic<bool>, 4> injected_directions_{};
  std::atomic<uint32_t> injected_buttons_{0};
  std::atomic<bool> scripted_joystick_{false};
  std::vector<KeyPress> injected_presses_;  // main thread only
};

// Creates the platform the command line asked for.
std::unique_ptr<Platform> CreateSdlPlatform();
std::unique_ptr<Platform> CreateHeadlessPlatform();

}  // namespace zorv::platform
