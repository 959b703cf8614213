// The party's main menu (scene 1): the command list, the gold and the
// party's rows, and from there items and skills outside battle, the
// equipment and status screens, the battle row, the party order, the battle
// wait mode, saving and quitting to the title. It leaves to the map, to the
// save scene, or resets the game. Every refused action plays the buzzer and
// changes nothing; the menu shows no error messages.
#pragma once

#include <cstdint>
#include <string>

#include "field/HeroSkillSource.h"
#include "scenebase/GameScenes.h"
#include "scenes/LS_MenuEnd.h"
#include "scenes/LS_MenuEquip.h"
#include "scenes/LS_MenuSort.h"
#include "scenes/LS_MenuStatusView.h"
#include "scenes/LS_MenuStatusWindow.h"
#include "scenes/LS_MenuTeleport.h"
#include "windows/GameWindows.h"

namespace zorv {

class TJson;
class TLcfgPlayerItem;
class TLcfSaveFileScene;

// Which screen of the menu is shown.
enum class TMenuScreen : uint8_t {
  Main = 0,
  ItemList = 1,
  ItemTarget = 2,
  SkillList = 3,
  SkillTarget = 4,
  TeleportList = 5,
  Equipment = 6,
  QuitQuestion = 7,
  StatusView = 8,
  PartyOrder = 9,
};

// Main-menu command codes of the system record's menu list.
inline constexpr int kMenuCommandItem = 1;
inline constexpr int kMenuCommandSkill = 2;
inline constexpr int kMenuCommandEquipment = 3;
inline constexpr int kMenuCommandSave = 4;
inline constexpr int kMenuCommandStatus = 5;
inline constexpr int kMenuCommandRow = 6;
inline constexpr int kMenuCommandOrder = 7;
inline constexpr int kMenuCommandWait = 8;

class TLcfMenuScene final : public TLcfScene {
 public:
  TLcfMenuScene();

  // The base reset, not started, every window released.
  void Reset() override;
  // Starts the scene in the first call after `Reset`, then the current
  // screen's frame.
  void Update() override;
  // Nothing before the start; then the background colour and the current
  // screen's windows.
  void Draw() override;

  // The save command continues in this scene; without it saving is refused.
  TLcfSaveFileScene* SaveScene = nullptr;

  [[nodiscard]] bool Started() const { return started_; }
  [[nodiscard]] TMenuScreen Screen() const { return screen_; }
  // The cursor of the screen's window that has the input.
  [[nodiscard]] int ScreenCursor();
  // The screen, its cursor and the command cursor, for the state dump.
  [[nodiscard]] TJson DescribeState();
  [[nodiscard]] static const char* ScreenName(TMenuScreen screen);

  [[nodiscard]] TLcfWindow& CommandWindow() { return command_; }
  [[nodiscard]] TLcfMenuStatusWindow1& PartyWindow() { return party_; }
  [[nodiscard]] TLcfMenuStatusWindow2& TargetWindow() { return target_; }
  [[nodiscard]] TLcfItemWindow& ItemWindow() { return item_; }
  [[nodiscard]] TLcfSkillWindow& SkillWindow() { return skill_; }
  [[nodiscard]] TLcfEquipWindow& EquipWindow() { return equip_; }
  [[nodiscard]] TLcfStatusViewWindow& StatusViewWindow() { return status_view_; }
  [[nodiscard]] TLcfSortWindow& SortWindow() { return sort_; }

 private:
  // The party's inventory as the item window lists it.
  struct TInventorySource final : TLcfItemListSource {
    [[nodiscard]] int ItemEntryCount() const override;
    [[nodiscard]] int32_t ItemIdAt(int index) const override;
    [[nodiscard]] int ItemCountAt(int index) const override;
    [[nodiscard]] bool ItemUsable(int32_t itemId) const override;
  };

  void Start();
  void LeaveToMap(double step);
  void ReturnToMain();
  void SwitchTo(TMenuScreen screen);
  void DrawCommands();
  [[nodiscard]] int CommandCount() const;
  [[nodiscard]] int CommandAt(int row) const;
  [[nodiscard]] bool CommandEnabled(int code) const;

  void UpdateMain();
  void UpdateHeroChoice();
  void SwitchRow(TLcfgPlayerItem& hero);
  void UpdateItemList();
  void ReturnToItemList();
  void OpenItemTarget();
  void UpdateItemTarget();
  [[nodiscard]] bool UseItemOn(int member);
  [[nodiscard]] bool MedicineEffect(TLcfgPlayerItem& hero);
  void UpdateSkillList();
  void ReturnToSkillList();
  void OpenSkillTarget();
  void UpdateSkillTarget();
  void RedrawTargetHeaders();
  void SkillPath();
  void Pay();
  void Cast();
  [[nodiscard]] TLcfgPlayerItem* ItemUser() const;
  [[nodiscard]] bool SkillEffect(TLcfgPlayerItem& user, TLcfgPlayerItem& target);
  void PlaySkillAnimationSound();
  void OpenTeleportList();
  void UpdateTeleportList();
  void TravelAfterLeaving(int entry);
  void UpdateEquipment();
  void UpdateQuitQuestion();
  void UpdateStatusView();
  void UpdatePartyOrder();
  void SaveListPositions();
  // The member under the party window's cursor (the chosen hero).
  [[nodiscard]] TLcfgPlayerItem* ChosenHero() const;

  TLcfWindow command_;
  TLcfGoldWindow gold_;
  TLcfMenuStatusWindow1 party_;
  TLcfMenuStatusWindow2 target_;
  TLcfItemWindow item_;
  TLcfSkillWindow skill_;
  TLcfTeleportWindow teleport_;
  TLcfEquipWindow equip_;
  TLcfEndWindow end_;
  TLcfStatusViewWindow status_view_;
  TLcfSortWindow sort_;
  TInventorySource inventory_;
  TLcfHeroSkillSource hero_source_;

  TMenuScreen screen_ = TMenuScreen::Main;
  bool started_ = false;
  bool choosing_hero_ = false;
  int pending_code_ = 0;
  int chosen_member_ = 0;
  int32_t chosen_item_ = 0;
  int32_t chosen_skill_ = 0;
  int item_top_row_ = 0, item_cursor_ = 0;
  int skill_top_row_ = 0, skill_cursor_ = 0;
};

}  // namespace zorv
