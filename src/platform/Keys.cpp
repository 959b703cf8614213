/*
 * Translates between Key values and their names through one table indexed by the enum value, so
 * both directions always agree on the spelling.
 */
#include "platform/Keys.h"

#include <array>
#include <cctype>

namespace zorv::platform {
namespace {

// The order must match the Key enum exactly. Too many names fail to compile, but too few leave
// empty entries at the end, and a swapped pair goes unnoticed.
constexpr std::array<std::string_view, kKeyCount> kNames = {
    "",
    "A", "B", "C", "D", "E", "F", "G", "H", "I", "J", "K", "L", "M",
    "N", "O", "P", "Q", "R", "S", "T", "U", "V", "W", "X", "Y", "Z",
    "0", "1", "2", "3", "4", "5", "6", "7", "8", "9",
    "Return", "Escape", "Space", "Backspace", "Tab", "Insert", "Delete", "Home", "End",
    "PageUp", "PageDown",
    "Up", "Down", "Left", "Right",
    "Left Shift", "Right Shift", "Left Ctrl", "Right Ctrl", "Left Alt", "Right Alt",
    "F1", "F2", "F3", "F4", "F5", "F6", "F7", "F8", "F9", "F10", "F11", "F12",
    "Keypad 0", "Keypad 1", "Keypad 2", "Keypad 3", "Keypad 4",
    "Keypad 5", "Keypad 6", "Keypad 7", "Keypad 8", "Keypad 9",
    "Keypad +", "Keypad -", "Keypad *", "Keypad /", "Keypad .", "Keypad Enter",
};

bool EqualNoCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
      return false;
  }
  return true;
}

}  // namespace

std::string_view KeyName(Key key) {
  const auto index = static_cast<size_t>(key);
  // Key::Count and anything above it give an empty name, the same as Key::None.
  return index < kNames.size() ? kNames[index] : std::string_view{};
}

std::optional<Key> KeyFromName(std::string_view name) {
  if (name.empty()) return std::nullopt;
  // Starts at 1 so that Key::None is never returned as a match.
  for (size_t i = 1; i < kNames.size(); ++i) {
    if (EqualNoCase(kNames[i], name)) return static_cast<Key>(i);
  }
  // SDL also answers to "Enter" for Return.
  if (EqualNoCase(name, "Enter")) return Key::Return;
  return std::nullopt;
}

}  // namespace zorv::platform
