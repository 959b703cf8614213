// The monsters a hero can target: the present living monsters of the group
// by name. In the alternative and gauge layouts it lies below the screen, so
// that only the target mark over the chosen monster shows. The condition
// strip at the top shows the chosen monster's conditions.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "graphics/AuroraSheet.h"
#include "windows/GameWindows.h"

namespace zorv {

class TLcfgMonsterItem;

class TLcfBattleMonsterWindow : public TLcfWindow {
 public:
  static constexpr int kStripConditions = 5;
  static constexpr int kStripSpacing = 54;

  // At the layout's place with the list built, inactive, cursor on the
  // first monster.
  void Open();
  // (0, 160, 104 x 80) in the traditional layout, (0, 172, 104 x 68) with
  // small windows; (0, 256, 32 x 80) in the others.
  [[nodiscard]] static TRect LayoutPlace();

  // The scene's per-frame refresh: the list is built again unless the
  // player is choosing from it.
  void RefreshList();
  // Builds the list again (every listed monster's top conditions too) and
  // redraws it when it changed; the cursor stays, at most the last row.
  void RebuildList();

  [[nodiscard]] int MonsterCount() const { return static_cast<int>(listed_.size()); }
  // The monster of a row; nullptr outside the list.
  [[nodiscard]] TLcfgMonsterItem* MonsterAt(int row) const;
  // Its index in the group (a target index); -1 outside the list.
  [[nodiscard]] int GroupIndexAt(int row) const;
  [[nodiscard]] TLcfgMonsterItem* SelectedMonster() const { return MonsterAt(Cursor()); }
  [[nodiscard]] int SelectedGroupIndex() const { return GroupIndexAt(Cursor()); }

  // The chosen monster has a condition to show on the strip.
  [[nodiscard]] bool ConditionStripShown() const;
  // The strip (0, 0, 320 x 32) with the chosen monster's top conditions,
  // when it has one.
  void DrawConditionStrip();
  [[nodiscard]] TLcfWindow& ConditionStrip() { return strip_; }

  void DrawItem(int x, int y, int index) override;
  void Release() override;

 private:
  // Group indexes of the listed monsters, in group order.
  std::vector<int> listed_;
  // The names the rows show, to see when the list must be redrawn.
  std::vector<std::string> names_;
  TLcfWindow strip_;
  // What the strip shows: monster's group index and conditions.
  int strip_monster_ = -1;
  std::array<int32_t, kStripConditions> strip_conditions_{};
};

}  // namespace zorv
