// The party's status in battle: one row per member with name, condition, HP
// (and SP in the wide layouts) and the active-time gauge, or in the gauge
// layout one frameless panel per member with face and three gauges. Its
// cursor picks among the heroes whose gauge is full, and in the wide layouts
// the cancel key asks the scene to go back to the party command. The same
// window, with the cursor free, is the hero target window.
#pragma once

#include "windows/GameWindows.h"

namespace zorv {

class TLcfgPlayerItem;

class TLcfBattleStatusWindow : public TLcfWindow {
 public:
  static constexpr int kTraditionalX = 104;
  static constexpr int kTraditionalWidth = 216;
  static constexpr int kWideX = 76;
  static constexpr int kWideWidth = 244;
  // A gauge layout panel per member.
  static constexpr int kPanelWidth = 80;
  // The rows are drawn again every this many frames, so HP and conditions
  // that actions change show without the scene asking.
  static constexpr int kRedrawFrames = 8;
  // The marker over the selected hero's sprite.
  static constexpr int kMarkerRise = 40;

  TLcfBattleStatusWindow();

  // Sets up the window for the battle settings' layout and small windows at
  // the layout's own x (`LayoutX`), or at `x`; one row per party member,
  // inactive, cursor on the first row.
  void Open();
  void Open(int x);
  // 104 in the traditional layout, 76 in the others.
  [[nodiscard]] static int LayoutX();

  // The party member at a row; nullptr outside the party.
  [[nodiscard]] TLcfgPlayerItem* MemberAt(int index) const;
  [[nodiscard]] TLcfgPlayerItem* SelectedHero() const { return MemberAt(Cursor()); }
  // Where row `index` lies in the window (top of its text).
  [[nodiscard]] int RowY(int index) const;

  // The scene's go-back request: raised by the cancel key in the wide
  // layouts while `GoBackAllowed` (the scene sets it while it waits for or
  // selects a ready hero), kept until cleared.
  [[nodiscard]] bool GoBackRequested() const { return go_back_; }
  void ClearGoBackRequest() { go_back_ = false; }
  bool GoBackAllowed = false;
  // Up and down move only between heroes whose gauge is full; the hero
  // target window clears it to reach every member.
  bool ReadyHeroesOnly = true;

  void DrawItem(int x, int y, int index) override;
  void CustomCursor() override;
  void Update() override;
  void Draw() override;

 private:
  // The member's gauge is full.
  [[nodiscard]] bool Ready(int index) const;
  void DrawRowGauges(bool overlay, int gaugeX);
  void DrawPanels();
  void DrawWindowSheets(bool gaugesBetween);

  bool go_back_ = false;
};

}  // namespace zorv
