// The keyboard, the first joystick and the mouse buttons as one set of 25
// game keys: a 10 ms poll collects presses, and once a frame `UpdateInput`
// takes the snapshot that every scene reads.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <mutex>

#include "platform/Platform.h"

namespace zorv {

// Bit numbers of the game keys in every key set.
enum TGameKey : int {
  KeyDown = 0,
  KeyLeft = 1,
  KeyRight = 2,
  KeyUp = 3,
  KeyDecision = 4,
  KeyCancel = 5,
  MouseLeft = 6,
  MouseRight = 7,
  KeyShift = 8,
  KeyCtrl = 9,
  KeyDigit0 = 10,  // KeyDigit0 + n is digit n
  KeyPlus = 20,
  KeyMinus = 21,
  KeyMultiply = 22,
  KeyDivide = 23,
  KeyDecimal = 24,
};

inline constexpr int kGameKeyCount = 25;

// A set of game keys, bit n for key n.
class TKeySet {
 public:
  constexpr TKeySet() = default;
  constexpr explicit TKeySet(uint32_t bits) : bits_(bits) {}
  [[nodiscard]] constexpr bool Has(int key) const { return (bits_ >> key & 1u) != 0; }
  constexpr void Add(int key) { bits_ |= 1u << key; }
  [[nodiscard]] constexpr bool Empty() const { return bits_ == 0; }
  [[nodiscard]] constexpr uint32_t Bits() const { return bits_; }
  friend constexpr bool operator==(TKeySet, TKeySet) = default;

 private:
  uint32_t bits_ = 0;
};

class TMultiInput {
 public:
  static constexpr int kKeysPerGameKey = 8;
  using TKeyTable = std::array<std::array<platform::Key, kKeysPerGameKey>, kGameKeyCount>;

  // Sets up the joystick and starts the 10 ms poll; raises "Timer could not
  // be found." when the poll cannot be started.
  explicit TMultiInput(platform::Platform& platform);
  ~TMultiInput();

  TMultiInput(const TMultiInput&) = delete;
  TMultiInput& operator=(const TMultiInput&) = delete;

  // Once per frame, before the scene's update: latches the keys.
  void UpdateInput();
  // `UpdateInput` twice, so that presses made during a long operation do
  // not act afterwards.
  void FlushInput();

  // One sample of the devices, as the timer does every 10 ms.
  void Poll();

  [[nodiscard]] TKeySet Pressed() const { return pressed_; }
  [[nodiscard]] TKeySet Triggered() const { return triggered_; }
  [[nodiscard]] TKeySet Repeated() const { return repeated_; }
  // 0 none, 2 down, 4 left, 6 right, 8 up.
  [[nodiscard]] int Direction() const { return direction_; }

  [[nodiscard]] bool JoystickUsable() const { return joystick_usable_; }
  [[nodiscard]] static const TKeyTable& DefaultKeyTable();

  int RepeatInterval = 4;

 private:
  void SetUpJoystick();

  platform::Platform& platform_;
  TKeyTable key_table_;
  bool joystick_usable_ = false;
  uint32_t left_ = 0, right_ = 0, upper_ = 0, lower_ = 0;

  // Shared with the poll thread.
  std::mutex mutex_;
  uint32_t current_ = 0;
  uint32_t collected_ = 0;

  // Main thread only.
  TKeySet pressed_, triggered_, repeated_;
  int repeat_key_ = 0;
  int repeat_counter_ = 0;
  bool horizontal_last_ = false;  // the axis pressed alone last
  int direction_ = 0;

  std::unique_ptr<platform::Timer> timer_;
};

}  // namespace zorv
