// Scripted input: a file of events, one a line, "FRAME KEY down|up|tap".
// FRAME counts frames of game time from 1; KEY is a key name as SDL spells
// it ("Up", "Return", "Left Shift", "Keypad 2") or MouseLeft, MouseRight,
// JoyButton1 .. JoyButton6, JoyUp, JoyDown, JoyLeft, JoyRight; a tap is down
// for one frame. '#' starts a comment.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "platform/Platform.h"

namespace zorv {

class TScriptedInput {
 public:
  enum class TDevice { Keyboard, Mouse, JoyDirection, JoyButton };
  struct TEvent {
    long long Frame = 0;
    TDevice Device = TDevice::Keyboard;
    int Code = 0;  // a platform::Key, a mouse button, a direction or a button
    bool Down = false;
  };

  // Parses the text of a script; on a bad line returns nullopt and sets
  // `error` to "LINE: message".
  static std::optional<TScriptedInput> Parse(const std::string& text, std::string& error);

  // Holds and releases what the events of `frame` say, in file order.
  void Apply(platform::Platform& platform, long long frame);

  [[nodiscard]] bool UsesJoystick() const;
  [[nodiscard]] const std::vector<TEvent>& Events() const { return events_; }

 private:
  std::vector<TEvent> events_;  // ordered by frame, then file order
  size_t next_ = 0;
};

}  // namespace zorv
