/*
 * Turns script text into a list of press and release events, then plays them into the platform as
 * frames pass. Parse gives up at the first bad line; otherwise it sorts the events by frame. Apply
 * relies on that order: it moves one index forward and never back, so frames must be passed in
 * rising order and a script plays once per object.
 */
#include "frame/ScriptedInput.h"

#include <algorithm>
#include <charconv>
#include <limits>
#include <sstream>

namespace zorv {
namespace {

std::string Trim(const std::string& text) {
  const size_t first = text.find_first_not_of(" \t\r");
  if (first == std::string::npos) return {};
  const size_t last = text.find_last_not_of(" \t\r");
  return text.substr(first, last - first + 1);
}

bool ParseDevice(const std::string& name, TScriptedInput::TEvent& event) {
  using TDevice = TScriptedInput::TDevice;
  if (name == "MouseLeft" || name == "MouseRight") {
    event.Device = TDevice::Mouse;
    event.Code = name == "MouseLeft" ? 0 : 1;
    return true;
  }
  static const char* const kDirections[] = {"JoyUp", "JoyRight", "JoyDown", "JoyLeft"};
  for (int d = 0; d < 4; ++d) {
    if (name == kDirections[d]) {
      event.Device = TDevice::JoyDirection;
      event.Code = d;
      return true;
    }
  }
  // Nine letters plus one digit, so "JoyButton12" fails the length test. Button codes run from 1
  // to 6, while direction codes start at 0.
  if (name.size() == 10 && name.compare(0, 9, "JoyButton") == 0 && name[9] >= '1' && name[9] <= '6') {
    event.Device = TDevice::JoyButton;
    event.Code = name[9] - '0';
    return true;
  }
  if (const std::optional<platform::Key> key = platform::KeyFromName(name)) {
    event.Device = TDevice::Keyboard;
    event.Code = static_cast<int>(*key);
    return true;
  }
  return false;
}

}  // namespace

std::optional<TScriptedInput> TScriptedInput::Parse(const std::string& text, std::string& error) {
  TScriptedInput script;
  std::istringstream lines(text);
  std::string line;
  int number = 0;
  while (std::getline(lines, line)) {
    ++number;
    // Cut before trimming, so a line holding just a comment ends up empty and is skipped, yet
    // still counts in error line numbers.
    if (const size_t hash = line.find('#'); hash != std::string::npos) line.erase(hash);
    line = Trim(line);
    if (line.empty()) continue;
    const auto fail = [&](const std::string& message) {
      error = std::to_string(number) + ": " + message;
      return std::nullopt;
    };
    // The key is whatever lies between the first and last blank, so names may contain spaces: "5
    // Left Shift down" splits into 5, Left Shift and down.
    const size_t first_space = line.find_first_of(" \t");
    const size_t last_space = line.find_last_of(" \t");
    if (first_space == std::string::npos || first_space == last_space) {
      return fail("expected 'FRAME KEY down|up|tap', got '" + line + "'");
    }
    const std::string frame_text = line.substr(0, first_space);
    const std::string key_name = Trim(line.substr(first_space, last_space - first_space));
    const std::string action = line.substr(last_space + 1);
    TEvent event;
    auto [ptr, ec] = std::from_chars(frame_text.data(), frame_text.data() + frame_text.size(), event.Frame);
    // from_chars stops quietly at the first non-digit, so the end pointer must be checked too:
    // "12x" parses as 12 but is refused here.
    if (ec != std::errc() || ptr != frame_text.data() + frame_text.size() || event.Frame < 1) {
      return fail("the frame must be a number from 1, not '" + frame_text + "'");
    }
    if (!ParseDevice(key_name, event)) return fail("unknown key '" + key_name + "'");
    if (action == "down" || action == "up") {
      event.Down = action == "down";
      script.events_.push_back(event);
    } else if (action == "tap") {
      // The release goes on the next frame, which must exist.
      if (event.Frame == std::numeric_limits<long long>::max()) return fail("a tap needs a frame after it");
      event.Down = true;
      script.events_.push_back(event);
      event.Down = false;
      // A tap at frame 5 is stored as down at 5 and up at 6.
      ++event.Frame;
      script.events_.push_back(event);
    } else {
      return fail("the action must be down, up or tap, not '" + action + "'");
    }
  }
  // Stable, so events of one frame keep file order. Sorting is needed even for ordered scripts,
  // since a tap's release can precede later lines' events.
  std::stable_sort(script.events_.begin(), script.events_.end(),
                   [](const TEvent& a, const TEvent& b) { return a.Frame < b.Frame; });
  return script;
}

void TScriptedInput::Apply(platform::Platform& platform, long long frame) {
  // Events of skipped frames are still delivered, late but in order.
  while (next_ < events_.size() && events_[next_].Frame <= frame) {
    const TEvent& event = events_[next_++];
    switch (event.Device) {
      case TDevice::Keyboard:
        platform.InjectKey(static_cast<platform::Key>(event.Code), event.Down);
        break;
      case TDevice::Mouse:
        platform.InjectMouseButton(event.Code, event.Down);
        break;
      case TDevice::JoyDirection:
        platform.InjectJoystickDirection(event.Code, event.Down);
        break;
      case TDevice::JoyButton:
        platform.InjectJoystickButton(event.Code, event.Down);
        break;
    }
  }
}

bool TScriptedInput::UsesJoystick() const {
  return std::any_of(events_.begin(), events_.end(), [](const TEvent& e) {
    return e.Device == TDevice::JoyDirection || e.Device == TDevice::JoyButton;
  });
}

}  // namespace zorv
