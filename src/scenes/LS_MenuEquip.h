// The menu's equipment screen: the list of what the hero may wear in the
// chosen slot (the window itself), with a help line, the four battle stats
// with a preview of the item under the list's cursor, and the five slots.
// While the list is open the hero really wears the previewed item, without
// any inventory change; leaving the list always puts the remembered
// equipment back first, so the only lasting change is `Equip`'s.
#pragma once

#include <array>
#include <cstdint>

#include "windows/GameWindows.h"

namespace zorv {

class TLcfScene;
class TLcfgPlayerItem;
class TLcfEquipWindow;

// The hero's name and attack, defense, spirit and agility, with the
// previewed values while the list is open.
class TLcfEquipSubWindow1 final : public TLcfWindow {
 public:
  explicit TLcfEquipSubWindow1(TLcfEquipWindow& owner) : owner_(owner) {}
  // Takes the before values anew.
  void Refresh() override;
  // The column right of the arrows: empty, or while the list is active the
  // current values coloured against the before values.
  void RefreshPreview();

 private:
  TLcfEquipWindow& owner_;
  std::array<int, 4> before_{};
};

// The five slots' labels and items.
class TLcfEquipSubWindow2 final : public TLcfWindow {
 public:
  explicit TLcfEquipSubWindow2(TLcfEquipWindow& owner) : owner_(owner) {}
  void Refresh() override;

 private:
  TLcfEquipWindow& owner_;
};

// Draws the five slot labels and the hero's items at x 68 into a window
// (the equipment screen's slots and the status view's equipment).
void DrawEquipmentSlots(TLcfWindow& window, const TLcfgPlayerItem& hero);

class TLcfEquipWindow final : public TLcfWindow {
 public:
  // `scene` fades the screen while the hero changes.
  explicit TLcfEquipWindow(TLcfScene& scene);

  void SetupForHero(int32_t heroId);
  // The list of the slot under the slots cursor from its first row.
  void RefreshList();
  void DrawItem(int x, int y, int index) override;
  void Update() override;
  void Draw() override;
  void Release() override;

  // The hero being equipped; nullptr when it is not there.
  [[nodiscard]] TLcfgPlayerItem* Hero() const;
  [[nodiscard]] int32_t HeroId() const { return hero_id_; }
  [[nodiscard]] int Slot() const { return slot_; }
  // The list (not the slots) has the input.
  [[nodiscard]] bool ChoosingItem() const { return InputEnabled(); }

  [[nodiscard]] TLcfHelpWindow& HelpWindow() { return help_; }
  [[nodiscard]] TLcfEquipSubWindow1& StatsWindow() { return stats_; }
  [[nodiscard]] TLcfEquipSubWindow2& SlotsWindow() { return slots_; }

 private:
  [[nodiscard]] int ItemAtRow(int row) const;
  void RefreshHelp();
  void PutBackRemembered();
  void UpdateSlots();
  void UpdateList();
  void SwitchHero(int direction);

  TLcfScene& scene_;
  TLcfHelpWindow help_;
  TLcfEquipSubWindow1 stats_;
  TLcfEquipSubWindow2 slots_;
  int32_t hero_id_ = 0;
  int slot_ = 0;
  std::array<int, 5> remembered_{};
  int last_previewed_ = -1;
};

}  // namespace zorv
