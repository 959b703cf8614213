/*
 * Samples keyboard, joystick and mouse from a timer and gives the frame loop a steady set of held,
 * new and repeating keys. Poll gathers new presses in collected_, and UpdateInput takes and clears
 * them under the mutex, so a tap that starts and ends between two frames still counts as
 * triggered. Repeat and direction are then worked out from that copy without the lock.
 */
#include "input/MultiInput.h"

#include <bit>
#include <stdexcept>

namespace zorv {

using platform::Key;

const TMultiInput::TKeyTable& TMultiInput::DefaultKeyTable() {
  static const TKeyTable table = [] {
    // Slots not listed stay Key::None, which Poll skips.
    TKeyTable t{};
    t[KeyDown] = {Key::Down, Key::Keypad2, Key::J};
    t[KeyLeft] = {Key::Left, Key::Keypad4, Key::H};
    t[KeyRight] = {Key::Right, Key::Keypad6, Key::L};
    t[KeyUp] = {Key::Up, Key::Keypad8, Key::K};
    t[KeyDecision] = {Key::Space, Key::Return, Key::Z, Key::KeypadEnter};
    t[KeyCancel] = {Key::Escape, Key::Keypad0, Key::Insert, Key::X, Key::C, Key::V, Key::B, Key::N};
    for (int digit = 0; digit < 10; ++digit) {
      // Counts on Keypad0 to Keypad9 and Digit0 to Digit9 standing in order in the Key enum.
      t[KeyDigit0 + digit] = {static_cast<Key>(static_cast<int>(Key::Keypad0) + digit),
                              static_cast<Key>(static_cast<int>(Key::Digit0) + digit)};
    }
    t[KeyPlus] = {Key::KeypadPlus};
    t[KeyMinus] = {Key::KeypadMinus};
    t[KeyMultiply] = {Key::KeypadMultiply};
    t[KeyDivide] = {Key::KeypadDivide};
    t[KeyDecimal] = {Key::KeypadPeriod};
    return t;
  }();
  return table;
}

TMultiInput::TMultiInput(platform::Platform& platform) : platform_(platform), key_table_(DefaultKeyTable()) {
  // Must come before the timer starts, because Poll reads the thresholds and joystick_usable_
  // without the lock.
  SetUpJoystick();
  timer_ = platform_.StartTimer(10, [this] { Poll(); });
  if (!timer_) throw std::runtime_error("Timer could not be found.");
}

TMultiInput::~TMultiInput() { timer_.reset(); }

void TMultiInput::SetUpJoystick() {
  const std::optional<platform::JoystickCaps> caps = platform_.JoystickCapabilities();
  if (!caps) return;
  // The dead zone is a quarter of the half range on each side of the centre. For 0 to 65535,
  // centre 32767 and dead 8191 give low 24576 and high 40958.
  const auto thresholds = [](uint32_t min, uint32_t max, uint32_t& low, uint32_t& high) {
    const uint32_t half = (max - min) / 2;
    const uint32_t dead = half * 25 / 100;
    const uint32_t centre = static_cast<uint32_t>((uint64_t{max} + min) / 2);
    low = centre - dead;
    high = centre + dead;
  };
  thresholds(caps->xmin, caps->xmax, left_, right_);
  thresholds(caps->ymin, caps->ymax, upper_, lower_);
  joystick_usable_ = platform_.ReadJoystick().has_value();
}

void TMultiInput::Poll() {
  if (!platform_.Active()) {
    // Nothing is held or new while another application is active; the
    // next `UpdateInput` latches the empty sets.
    std::lock_guard lock(mutex_);
    current_ = 0;
    collected_ = 0;
    return;
  }
  uint32_t keys = 0;
  const auto add = [&keys](int key) { keys |= 1u << key; };
  if (joystick_usable_) {
    if (const std::optional<platform::JoystickState> joy = platform_.ReadJoystick()) {
      if (joy->x < left_) add(KeyLeft);
      if (joy->x > right_) add(KeyRight);
      if (joy->y < upper_) add(KeyUp);
      if (joy->y > lower_) add(KeyDown);
      if (joy->buttons & 1u) add(KeyDecision);
      if (joy->buttons & 2u) add(KeyCancel);
      if (joy->buttons & 4u) add(KeyDecision);
      if (joy->buttons & (8u | 16u | 32u)) add(KeyShift);
    }
  }
  // While Alt is held the key table is ignored, so a combination such as Alt+Return does not also
  // count as KeyDecision. Mouse buttons, Shift and Ctrl are still read below.
  if (!platform_.KeyHeld(Key::LeftAlt) && !platform_.KeyHeld(Key::RightAlt)) {
    for (int game_key = 0; game_key < kGameKeyCount; ++game_key) {
      for (Key key : key_table_[game_key]) {
        if (key != Key::None && platform_.KeyHeld(key)) {
          add(game_key);
          break;
        }
      }
    }
  }
  if (platform_.MouseButtonHeld(0)) add(MouseLeft);
  if (platform_.MouseButtonHeld(1)) add(MouseRight);
  if (platform_.KeyHeld(Key::LeftShift) || platform_.KeyHeld(Key::RightShift)) add(KeyShift);
  if (platform_.KeyHeld(Key::LeftCtrl) || platform_.KeyHeld(Key::RightCtrl)) add(KeyCtrl);

  std::lock_guard lock(mutex_);
  const uint32_t previous = current_;
  current_ = keys;
  // Adds only keys that were up in the previous sample. Samples of up, down, up leave the bit set
  // here although current_ has lost it again.
  collected_ |= keys & ~previous;
}

void TMultiInput::UpdateInput() {
  {
    std::lock_guard lock(mutex_);
    pressed_ = TKeySet(current_);
    triggered_ = TKeySet(collected_);
    collected_ = 0;
  }

  // Key repeat: the highest new key fires now, 23 frames later, then every
  // `RepeatInterval` frames while held.
  if (!triggered_.Empty()) {
    // Takes the highest set bit: KeyLeft and KeyDecision together are 0x12, with 27 leading zeros,
    // which gives key 4.
    repeat_key_ = 31 - std::countl_zero(triggered_.Bits());
    repeat_counter_ = 1;
  }
  repeated_ = TKeySet();
  // Letting go of the key pauses the counter; the next new press sets it back to 1.
  if (repeat_counter_ != 0 && pressed_.Has(repeat_key_)) {
    // With an interval of 4 the key fires at counts 1, 24, 28, 32 and so on. An interval of 0
    // leaves only the first, and its test stands before the remainder to avoid dividing by zero.
    if (repeat_counter_ == 1 ||
        (repeat_counter_ >= 6 * RepeatInterval && RepeatInterval > 0 && repeat_counter_ % RepeatInterval == 0)) {
      repeated_.Add(repeat_key_);
    }
    ++repeat_counter_;
  }

  // Opposite keys cancel out, so Left and Right together count as no horizontal movement.
  int dy = 0, dx = 0;
  if (pressed_.Has(KeyDown)) dy += 1;
  if (pressed_.Has(KeyUp)) dy -= 1;
  if (pressed_.Has(KeyLeft)) dx -= 1;
  if (pressed_.Has(KeyRight)) dx += 1;
  if (dx != 0 && dy != 0) {
    // The axis added last wins.
    if (horizontal_last_) {
      dx = 0;
    } else {
      dy = 0;
    }
  } else if (dx != 0) {
    horizontal_last_ = true;
  } else if (dy != 0) {
    horizontal_last_ = false;
  }
  direction_ = dy > 0 ? 2 : dy < 0 ? 8 : dx < 0 ? 4 : dx > 0 ? 6 : 0;
}

void TMultiInput::FlushInput() {
  // The first call uses up the collected presses; the second normally finds none, which empties
  // triggered_ and repeated_. Keys still held remain in pressed_.
  UpdateInput();
  UpdateInput();
}

}  // namespace zorv
