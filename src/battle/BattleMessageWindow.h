// The battle's one-line message strip at the top of the screen. It holds
// four lines, of which only the first lies inside the window; the battle
// writes the first and clears the others.
#pragma once

#include <array>
#include <string>
#include <string_view>

#include "windows/GameWindows.h"

namespace zorv {

class TLcfBattleMessageWindow : public TLcfWindow {
 public:
  static constexpr int kLineCount = 4;

  // At (0, 0, 320 x 32) with the lines held.
  void Open();
  // Line 0 becomes the text, the others are cleared; opens the window when
  // it is not set up.
  void ShowText(std::string_view text);
  // A line index outside 0-3 is a programming error (std::out_of_range).
  void SetLine(int index, std::string_view text);
  [[nodiscard]] const std::string& Line(int index) const;
  void ClearLines();

  void Refresh() override;

 private:
  static void CheckLine(int index);

  std::array<std::string, kLineCount> lines_;
};

}  // namespace zorv
