/*
 * Merges injected input with that of the real devices. The inject methods store held keys, buttons
 * and directions, and the query methods combine these with what the device calls report. Key
 * presses are also queued until `TakeInjectedPresses` collects them.
 */
#include "platform/Platform.h"

namespace zorv::platform {

bool Platform::KeyHeld(Key key) {
  const auto index = static_cast<size_t>(key);
  if (index == 0 || index >= injected_keys_.size()) return false;
  return injected_keys_[index].load(std::memory_order_relaxed) || DeviceKeyHeld(key);
}

bool Platform::MouseButtonHeld(int button) {
  if (button < 0 || button > 1) return false;
  return injected_mouse_[button].load(std::memory_order_relaxed) || DeviceMouseButtonHeld(button);
}

std::optional<JoystickCaps> Platform::JoystickCapabilities() {
  if (auto caps = DeviceJoystickCapabilities()) return caps;
  if (scripted_joystick_) return JoystickCaps{};
  return std::nullopt;
}

std::optional<JoystickState> Platform::ReadJoystick() {
  std::optional<JoystickState> state = DeviceReadJoystick();
  if (!state) {
    if (!scripted_joystick_) return std::nullopt;
    state = JoystickState{};
  }
  // Injected directions push to the ends of the same ranges a caller gets from
  // `JoystickCapabilities`.
  const JoystickCaps caps = JoystickCapabilities().value_or(JoystickCaps{});
  // A direction replaces the device's axis value. With opposites held the later line wins: 0 and 2
  // together give `ymax`.
  if (injected_directions_[0]) state->y = caps.ymin;
  if (injected_directions_[2]) state->y = caps.ymax;
  if (injected_directions_[3]) state->x = caps.xmin;
  if (injected_directions_[1]) state->x = caps.xmax;
  state->buttons |= injected_buttons_.load(std::memory_order_relaxed);
  return state;
}

void Platform::InjectKey(Key key, bool down) {
  const auto index = static_cast<size_t>(key);
  if (index == 0 || index >= injected_keys_.size()) return;
  // Only the change from up to down queues a press, so repeated downs add nothing. The flag
  // records whether an Alt key, injected or real, is held at that moment.
  if (down && !injected_keys_[index]) {
    injected_presses_.push_back({key, KeyHeld(Key::LeftAlt) || KeyHeld(Key::RightAlt)});
  }
  injected_keys_[index] = down;
}

std::vector<KeyPress> Platform::TakeInjectedPresses() {
  std::vector<KeyPress> presses;
  presses.swap(injected_presses_);
  return presses;
}

void Platform::InjectMouseButton(int button, bool down) {
  if (button >= 0 && button <= 1) injected_mouse_[button] = down;
}

void Platform::InjectJoystickDirection(int direction, bool down) {
  if (direction >= 0 && direction <= 3) injected_directions_[direction] = down;
}

void Platform::InjectJoystickButton(int button, bool down) {
  if (button < 1 || button > 32) return;
  // Buttons count from 1: button 1 is bit 0 and button 32 is bit 31, so the range check above also
  // keeps the shift valid.
  const uint32_t bit = 1u << (button - 1);
  if (down) {
    injected_buttons_.fetch_or(bit);
  } else {
    injected_buttons_.fetch_and(~bit);
  }
}

}  // namespace zorv::platform
