// A hero's command window in battle: the hero's battle commands by their
// names from the battle settings, then the row-change row. An escape
// command shows disabled when this battle allows no escape.
#pragma once

#include <cstdint>
#include <vector>

#include "graphics/AuroraSheet.h"
#include "windows/GameWindows.h"

namespace zorv {

class TLcfgPlayerItem;
class TLcfBattleContext;

class TLcfCommandWindow2 : public TLcfWindow {
 public:
  static constexpr int kMaxCommands = 6;
  static constexpr int kWidth = 76;

  // Lists the hero's commands at the layout's place, inactive, cursor on the
  // first row (the scene activates it when the hero is commanded). The
  // hero is kept until the next `Open` or `Release`.
  void Open(const TLcfgPlayerItem& hero, const TLcfBattleContext& battle);
  // (28, 160) in the traditional layout, (244, 160) in the alternative one,
  // (0, 80) in the gauge layout; with small windows 12 lower and 68 high.
  [[nodiscard]] static TRect LayoutPlace();

  [[nodiscard]] const TLcfgPlayerItem* Hero() const { return hero_; }
  [[nodiscard]] int CommandCount() const { return static_cast<int>(commands_.size()); }
  // The battle command ID of a row; 0 for the row-change row and outside.
  [[nodiscard]] int32_t CommandIdAt(int row) const;
  [[nodiscard]] int32_t CurrentCommandId() const { return CommandIdAt(Cursor()); }
  // The last row changes the hero's row.
  [[nodiscard]] bool IsRowChangeRow(int row) const { return row == CommandCount(); }
  // Escape commands are drawn enabled.
  [[nodiscard]] bool EscapeEnabled() const { return escape_enabled_; }

  void DrawItem(int x, int y, int index) override;
  void Release() override;

 private:
  const TLcfgPlayerItem* hero_ = nullptr;
  std::vector<int32_t> commands_;
  bool escape_enabled_ = true;
};

}  // namespace zorv
