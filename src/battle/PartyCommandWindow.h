// The party command of the alternative and gauge layouts: fight, auto and
// escape, the escape row disabled while the party cannot escape.
#pragma once

#include "windows/GameWindows.h"

namespace zorv {

class TLcfPartyCommandWindow : public TLcfWindow {
 public:
  static constexpr int kFight = 0;
  static constexpr int kAuto = 1;
  static constexpr int kEscape = 2;
  static constexpr int kWidth = 76;

  // At (0, 160, 76 x 80), or (0, 172, 76 x 68) with small windows; the
  // three rows, input enabled, cursor on fight.
  void Open(bool escapePossible);
  // Redraws the escape row enabled or disabled.
  void SetEscapePossible(bool possible);
  [[nodiscard]] bool EscapePossible() const { return escape_possible_; }

  void DrawItem(int x, int y, int index) override;

 private:
  bool escape_possible_ = true;
};

}  // namespace zorv
