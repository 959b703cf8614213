// The game's one message box. Events open it, add up to four lines and
// optionally choices or a number input; it types the text out with its
// backslash codes, shows the face and the gold window, waits for the player,
// reports the choice or stores the number, and closes. In battle it also
// shows one-line messages in a strip at the top.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "data/LD_System.h"
#include "graphics/AuroraSheet.h"
#include "windows/GameWindows.h"

namespace zorv {

class TLcfMessageWindow : public TLcfWindow {
 public:
  static constexpr int kMaxLines = 4;
  static constexpr int kMinSpeed = 1;
  static constexpr int kMaxSpeed = 20;
  static constexpr int kColourCount = 20;
  static constexpr int kFaceSize = 48;
  // Text starts this far right of a face on the left, else at 8.
  static constexpr int kFaceTextX = 80;
  static constexpr int kPlainTextX = 8;
  // The last x offset of a character that is still drawn.
  static constexpr int kLastXWithFace = 226;
  static constexpr int kLastXPlain = 298;
  // The byte that `\_` becomes: a 3-pixel advance.
  static constexpr char kNarrowSpace = '\x01';
  // More digits than a variable holds are not asked for.
  static constexpr int kMaxNumberDigits = 9;
  // Frames of the codes \. and \|.
  static constexpr int kShortWait = 15;
  static constexpr int kLongWait = 60;

  TLcfMessageWindow();

  // A new message: placed by the system state's position (moved away from
  // the player when asked) in the field, at the top elsewhere; typing state,
  // choices, number input and inn fields reset.
  void OpenMessage();
  // The one-line strip at the top for battle messages.
  void OpenBattleLine();
  // Applies the add-time codes (\V, \_ and then \N) and appends the line;
  // ignored once four lines exist. A first line that begins with \$ shows
  // the gold window at once.
  void AddLine(std::string_view text);
  // A choice below the text, appended as a line and an item even when four
  // lines exist (the window clips what falls below it); the first choice
  // moves the top margin below the lines so far.
  void AddChoice(std::string_view text);
  // The gold window in the corner away from the message (field only).
  void ShowGold();
  [[nodiscard]] int LineCount() const { return static_cast<int>(lines_.size()); }
  [[nodiscard]] const std::vector<std::string>& Lines() const { return lines_; }
  [[nodiscard]] const std::string& Line(int index) const { return lines_.at(static_cast<size_t>(index)); }

  // Loads the face cell the system state names into the face sheet
  // (mirrored when asked); no face name clears it.
  void LoadFace();
  [[nodiscard]] TAuroraSheet& FaceSheet() { return face_; }
  // The system state has a face and the message allows it.
  [[nodiscard]] static bool FaceShown();
  [[nodiscard]] static bool FaceOnRight();

  void Release() override;
  void StartClosing() override;
  void Update() override;
  void Draw() override;

  // --- State ---
  // 0 top (y 0), 1 middle (y 80), 2 bottom (y 160): where the last message
  // opened.
  int MessagePosition = 0;
  // 1-20: at 1 two characters a frame, above that one character and a
  // pause that grows with the speed.
  int TypingSpeed = kMinSpeed;
  // 0: cancel does nothing during choices; n > 0: cancel chooses n - 1.
  int CancelChoice = 0;
  // Receives the chosen index (or the cancel choice) when a choice is made.
  std::function<void(int choice)> ResultTarget;
  // Number input: the current value, its digits (0 = none), the variable
  // the value goes to on decision.
  int32_t NumberValue = 0;
  int NumberDigits = 0;
  int NumberVariable = 0;
  // An inn: the first choice needs at least `InnPrice` gold.
  bool InnMode = false;
  int32_t InnPrice = 0;
  // An inn stay asked for and not yet settled; the interpreter sets and
  // clears it.
  bool InnRequestPending = false;

  // Open since the last release: a new message skips the opening animation.
  [[nodiscard]] bool ShownBefore() const { return shown_before_; }
  void SetShownBefore(bool shown) { shown_before_ = shown; }

  [[nodiscard]] int TextColour() const { return colour_; }
  [[nodiscard]] int WaitCounter() const { return wait_; }
  [[nodiscard]] bool WaitingForKey() const { return wait_for_key_; }
  [[nodiscard]] bool AutoClose() const { return auto_close_; }
  [[nodiscard]] bool InstantMode() const { return instant_; }
  // Typing progress: the line, the byte within it and the pixel offset.
  [[nodiscard]] int CurrentLine() const { return line_; }
  [[nodiscard]] int CharPosition() const { return position_; }
  [[nodiscard]] int TextX() const { return text_x_; }
  [[nodiscard]] bool TypingFinished() const { return line_ >= LineCount(); }
  // Number input has been set up (digits shown, cursor on them).
  [[nodiscard]] bool NumberInputActive() const { return number_active_; }
  [[nodiscard]] TLcfGoldWindow& GoldWindow() { return gold_; }

 private:
  // The typing state, choices, number input and inn fields of a new
  // message; the window is set up already.
  void ResetContent();
  // Types until the frame's share is used up (or everything is typed).
  void TypeText();
  // Applies the code at the position (a backslash and its letter) and moves
  // past it; false when the frame ends with it.
  bool ApplyTypingCode(const std::string& text);
  // The bytes of the next typing unit at the position.
  [[nodiscard]] int UnitLength(const std::string& text) const;
  // The last line is typed: the choices take the keys.
  void FinishTyping();
  // Keys once everything is typed: close, choose, or edit the number.
  void HandleKeys();
  // Closes and hands the choice to the result target.
  void Choose(int choice);
  void SetUpNumberInput();
  void DrawDigits();
  [[nodiscard]] int Digit(int index) const;
  void SetDigit(int index, int digit);
  // Where the text starts: right of a face on the left, else at 8.
  [[nodiscard]] int TextLeft() const;
  void PlaySound(TSystemSoundRole role) const;
  [[nodiscard]] std::string SubstituteVariables(std::string_view text) const;
  [[nodiscard]] std::string SubstituteNames(std::string_view text) const;

  TLcfGoldWindow gold_;
  TAuroraSheet face_;
  std::vector<std::string> lines_;
  int line_ = 0, position_ = 0, text_x_ = 0;
  int colour_ = 0;
  int wait_ = 0;
  bool wait_for_key_ = false;
  bool auto_close_ = false;
  bool instant_ = false;
  bool number_active_ = false;
  bool shown_before_ = false;
};


}  // namespace zorv
