// The keyboard keys the player knows, independent of any platform's codes.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace zorv::platform {

enum class Key : uint8_t {
  None = 0,
  A, B, C, D, E, F, G, H, I, J, K, L, M, N, O, P, Q, R, S, T, U, V, W, X, Y, Z,
  Digit0, Digit1, Digit2, Digit3, Digit4, Digit5, Digit6, Digit7, Digit8, Digit9,
  Return, Escape, Space, Backspace, Tab, Insert, Delete, Home, End, PageUp, PageDown,
  Up, Down, Left, Right,
  LeftShift, RightShift, LeftCtrl, RightCtrl, LeftAlt, RightAlt,
  F1, F2, F3, F4, F5, F6, F7, F8, F9, F10, F11, F12,
  Keypad0, Keypad1, Keypad2, Keypad3, Keypad4, Keypad5, Keypad6, Keypad7, Keypad8, Keypad9,
  KeypadPlus, KeypadMinus, KeypadMultiply, KeypadDivide, KeypadPeriod, KeypadEnter,
  Count
};

inline constexpr int kKeyCount = static_cast<int>(Key::Count);

// The key's name as SDL spells it ("Up", "Return", "Left Shift", "Keypad 2").
std::string_view KeyName(Key key);
// The key of a name, ignoring letter case; nullopt for an unknown name.
std::optional<Key> KeyFromName(std::string_view name);

}  // namespace zorv::platform
