/*
 * Runs the menu as a state machine: Update passes control to the handler of screen_, and Draw
 * paints the windows of that same screen. A change of screen fades out, sets up or releases
 * windows, sets screen_ and fades in. The hero, item and skill picked on one screen are kept in
 * chosen_member_, chosen_item_ and chosen_skill_ for the next; a chosen_item_ of 0 means that the
 * hero pays with SP, another value that the item is used. Leaving goes through LeaveToMap, which
 * resets the scene, so the next Update starts it afresh.
 */
#include "scenes/LS_Menu.h"

#include <algorithm>
#include <vector>

#include "battlers/LGD_Player.h"
#include "data/DataBaseObj.h"
#include "data/Json.h"
#include "field/LGD_Map.h"
#include "field/LGD_PartyInfo.h"
#include "field/LGD_Teleport.h"
#include "field/LGD_World.h"
#include "field/LS_Field.h"
#include "graphics/AuroraDraw.h"
#include "graphics/GR_System.h"
#include "input/MultiInput.h"
#include "scenebase/GameContext.h"
#include "scenes/LS_SaveFile.h"
#include "systemstate/LGD_System.h"

namespace zorv {
namespace {

// By the measure of the game over scene, where a step of 1 takes 100 frames, 20 fades in 5 frames
// and 4 in 25.
constexpr double kFadeStep = 20;
constexpr double kQuickFadeStep = 4;

void PlaySound(TSystemSoundRole role) {
  if (Game().System != nullptr) Game().System->PlaySystemSound(role);
}

TKeySet TriggeredKeys() { return Game().Input != nullptr ? Game().Input->Triggered() : TKeySet{}; }

int PartySize() { return World().PartyInfo != nullptr ? World().PartyInfo->MemberCount() : 0; }

// Null for an index outside the party, so a cursor position can be passed unchecked. Loops that
// run up to PartySize() dereference the result without a test.
TLcfgPlayerItem* MemberAt(int i) {
  return i >= 0 && i < PartySize() ? World().PartyInfo->MemberAt(i) : nullptr;
}

// Either the flag or the type is enough. Such an item works through its SkillID, not through its
// own healing or raising fields.
bool UsesSkill(const TLcfItemItem& item) { return item.InvokesSkill || item.Type == kItemSpecial; }

// Top row and cursor back in a list that may have become shorter.
void RestorePosition(TLcfWindow& window, int topRow, int cursor) {
  // Rows are rounded up: 7 items in 2 columns make (7 + 1) / 2 = 4 rows. With 3 rows visible the
  // top row is held between 0 and 1; a list that fits the window gets 0. At least one column is
  // assumed, so the division cannot be by zero.
  const int columns = std::max(window.Columns, 1);
  const int rows = (window.ItemCount + columns - 1) / columns;
  window.SetTopRow(std::clamp(topRow, 0, std::max(rows - window.VisibleRows(), 0)));
  window.SetCursor(cursor);
}

}  // namespace

// --- Sources of the lists -----------------------------------------------------------

int TLcfMenuScene::TInventorySource::ItemEntryCount() const {
  // Without a party the inventory counts as empty. The other three methods dereference the party
  // unchecked, so they may be called only while there is one.
  return World().PartyInfo != nullptr ? World().PartyInfo->InventoryCount() : 0;
}
int32_t TLcfMenuScene::TInventorySource::ItemIdAt(int index) const { return World().PartyInfo->ItemIdAt(index); }
int TLcfMenuScene::TInventorySource::ItemCountAt(int index) const { return World().PartyInfo->ItemCountAt(index); }
bool TLcfMenuScene::TInventorySource::ItemUsable(int32_t itemId) const {
  return World().PartyInfo->ItemUsableHere(itemId);
}


// --- Scene ----------------------------------------------------------------------------

TLcfMenuScene::TLcfMenuScene() : equip_(*this), status_view_(*this) {}

// Also the way out of the scene, through LeaveToMap. The chosen hero, item and skill and the saved
// list positions are not touched here, so code that runs after a Reset can't take them for
// cleared.
void TLcfMenuScene::Reset() {
  TLcfScene::Reset();
  started_ = false;
  choosing_hero_ = false;
  screen_ = TMenuScreen::Main;
  for (TLcfWindow* window : std::initializer_list<TLcfWindow*>{&command_, &gold_, &party_, &target_, &item_, &skill_,
                                                               &teleport_, &equip_, &end_, &status_view_, &sort_}) {
    window->Release();
  }
  // The skill source holds a plain pointer to a hero; dropping it keeps it from being used after
  // the scene has been left.
  hero_source_.Hero = nullptr;
}

int TLcfMenuScene::CommandCount() const {
  const TLcfSystem& system = DataBase().System;
  // Held to the length of the stored array, so rows below this count have an entry: a count of 8
  // with 5 stored commands gives 5, a negative one gives 0. The quit line is not counted; it sits
  // at the row equal to this number.
  return static_cast<int>(std::clamp<int64_t>(system.MenuCommandCount, 0, static_cast<int64_t>(system.MenuCommands.size())));
}

int TLcfMenuScene::CommandAt(int row) const { return DataBase().System.MenuCommand(row); }

// DrawCommands takes the colour from this answer and UpdateMain the refusal, so both must keep
// asking here. Save depends on the permission alone, even with an empty party, and changing the
// order needs two heroes.
bool TLcfMenuScene::CommandEnabled(int code) const {
  switch (code) {
    case kMenuCommandSave:
      return Game().System->SaveAllowed;
    case kMenuCommandOrder:
      return PartySize() >= 2;
    case kMenuCommandWait:
      return true;
    default:
      return PartySize() > 0;
  }
}

void TLcfMenuScene::DrawCommands() {
  const TLcfVocabulary& words = DataBase().Vocabulary;
  command_.Refresh();
  const int count = CommandCount();
  for (int i = 0; i < count; ++i) {
    const int code = CommandAt(i);
    const std::string* label = nullptr;
    switch (code) {
      case kMenuCommandItem:
        label = &words.MenuItem;
        break;
      case kMenuCommandSkill:
        label = &words.MenuSkill;
        break;
      case kMenuCommandEquipment:
        label = &words.MenuEquipment;
        break;
      case kMenuCommandSave:
        label = &words.MenuSave;
        break;
      case kMenuCommandStatus:
        label = &words.MenuStatus;
        break;
      case kMenuCommandRow:
        label = &words.MenuRow;
        break;
      case kMenuCommandOrder:
        label = &words.MenuOrder;
        break;
      case kMenuCommandWait:
        label = Game().System->BattleWait ? &words.MenuWaitOn : &words.MenuWaitOff;
        break;
      default:
        break;
    }
    // A code without a label leaves its line blank but keeps its 16 pixels, so that the window's
    // rows and the command indices stay in step.
    if (label != nullptr) command_.DrawString(8, 16 * i + 8, true, CommandEnabled(code) ? 0 : 3, *label);
  }
  // The quit line has no command code and is drawn as enabled whatever the party or the
  // permissions.
  command_.DrawString(8, 16 * count + 8, true, 0, words.MenuQuit);
  command_.RedrawItem(command_.Cursor(), true);
}

void TLcfMenuScene::Start() {
  // Must come before started_ is set below, since it clears that flag.
  Reset();
  TAuroraDraw& display = *Game().Display;
  display.Board().Clear();
  display.Flip();
  screen_ = TMenuScreen::Main;
  started_ = true;
  const int count = CommandCount();
  // 16 pixels for each command and for the quit line, with 8 above and 8 below: 5 commands give 16
  // x 5 + 32 = 112 pixels and 6 items.
  command_.Setup(0, 0, 88, 16 * count + 32, false);
  command_.ItemCount = count + 1;
  gold_.SetupAndRefresh(0, 208, 88, 32, false);
  party_.SetupParty();
  DrawCommands();
  command_.SetInputEnabled(true);
  if (SaveScene != nullptr && SaveScene->ReturnToMenu) {
    // The flag works once: it is cleared as it is read, so the next opening of the menu is not
    // affected by it.
    SaveScene->ReturnToMenu = false;
    command_.SetCursor(0);
  }
  FadeIn(kFadeStep);
}

// Scene is set to the field at the very end, so a caller that wants another scene must set it
// after this call. The windows are released here too; anything still needed from them, such as a
// cursor, has to be read beforehand.
void TLcfMenuScene::LeaveToMap(double step) {
  FadeOut(step);
  TAuroraDraw& display = *Game().Display;
  display.Board().Clear();
  display.Flip();
  Reset();
  Game().System->Scene = kSceneField;
}

// The second half of a screen change: the caller has already faded out and set up the window that
// the new screen draws.
void TLcfMenuScene::SwitchTo(TMenuScreen screen) {
  screen_ = screen;
  FadeIn(kFadeStep);
}

// Does not touch command_ beyond redrawing it, nor gold_ at all. A screen that resized gold_ must
// therefore restore it before coming here, as UpdateStatusView does. The party window is set up
// again because heroes may have changed meanwhile.
void TLcfMenuScene::ReturnToMain() {
  FadeOut(kFadeStep);
  screen_ = TMenuScreen::Main;
  choosing_hero_ = false;
  for (TLcfWindow* window : std::initializer_list<TLcfWindow*>{&target_, &item_, &skill_, &teleport_, &equip_, &end_,
                                                               &status_view_, &sort_}) {
    window->Release();
  }
  party_.SetupParty();
  // Colours of the commands follow the party and the permissions.
  DrawCommands();
  FadeIn(kFadeStep);
}

TLcfgPlayerItem* TLcfMenuScene::ChosenHero() const { return MemberAt(chosen_member_); }

void TLcfMenuScene::Update() {
  // The handlers use both objects without further tests and rely on this line.
  if (Game().System == nullptr || Game().Display == nullptr) return;
  if (!started_) Start();
  // A handler may change screen_, but the branch is already taken, so the new screen gets its
  // first update with the next call.
  switch (screen_) {
    case TMenuScreen::Main:
      UpdateMain();
      break;
    case TMenuScreen::ItemList:
      UpdateItemList();
      break;
    case TMenuScreen::ItemTarget:
      UpdateItemTarget();
      break;
    case TMenuScreen::SkillList:
      UpdateSkillList();
      break;
    case TMenuScreen::SkillTarget:
      UpdateSkillTarget();
      break;
    case TMenuScreen::TeleportList:
      UpdateTeleportList();
      break;
    case TMenuScreen::Equipment:
      UpdateEquipment();
      break;
    case TMenuScreen::QuitQuestion:
      UpdateQuitQuestion();
      break;
    case TMenuScreen::StatusView:
      UpdateStatusView();
      break;
    case TMenuScreen::PartyOrder:
      UpdatePartyOrder();
      break;
  }
}

void TLcfMenuScene::Draw() {
  if (!started_ || Game().Display == nullptr) return;
  TAuroraBoard& board = Game().Display->Board();
  const TAuroraRgb background = WindowSystemGraphic().BackgroundColor();
  board.FillRect(board.BoundsRect(), background.Red, background.Green, background.Blue);
  switch (screen_) {
    case TMenuScreen::Main:
      command_.Draw();
      gold_.Draw();
      party_.Draw();
      break;
    case TMenuScreen::ItemList:
      item_.Draw();
      break;
    case TMenuScreen::ItemTarget:
    case TMenuScreen::SkillTarget:
      target_.Draw();
      break;
    case TMenuScreen::SkillList:
      skill_.Draw();
      break;
    case TMenuScreen::TeleportList:
      teleport_.Draw();
      break;
    case TMenuScreen::Equipment:
      equip_.Draw();
      break;
    case TMenuScreen::QuitQuestion:
      end_.Draw();
      break;
    case TMenuScreen::StatusView:
      status_view_.Draw();
      gold_.Draw();
      break;
    case TMenuScreen::PartyOrder:
      sort_.Draw();
      break;
  }
}

// --- Main screen ------------------------------------------------------------------------

void TLcfMenuScene::UpdateMain() {
  command_.Update();
  gold_.Update();
  party_.Update();
  // While a hero is being chosen the keys belong to the party window. Returning here keeps the
  // press that ends the choice from also triggering the command under the cursor.
  if (choosing_hero_) {
    UpdateHeroChoice();
    return;
  }
  if (!command_.InputEnabled()) return;
  const TKeySet keys = TriggeredKeys();
  if (keys.Has(KeyCancel)) {
    PlaySound(TSystemSoundRole::Cancel);
    LeaveToMap(kFadeStep);
    return;
  }
  if (!keys.Has(KeyDecision)) return;
  const int row = command_.Cursor();
  // Tested before CommandAt, because the quit line lies one row beyond the database's commands.
  if (row == CommandCount()) {
    PlaySound(TSystemSoundRole::Decision);
    FadeOut(kFadeStep);
    end_.SetupQuestion();
    SwitchTo(TMenuScreen::QuitQuestion);
    return;
  }
  const int code = CommandAt(row);
  if (code < kMenuCommandItem || code > kMenuCommandWait) return;
  // Saving needs the permission and also a scene to go to, as the save case below dereferences
  // SaveScene.
  const bool refused = !CommandEnabled(code) || (code == kMenuCommandSave && SaveScene == nullptr);
  if (refused) {
    PlaySound(TSystemSoundRole::Buzzer);
    return;
  }
  PlaySound(TSystemSoundRole::Decision);
  switch (code) {
    case kMenuCommandItem:
      FadeOut(kFadeStep);
      item_.SetupList(inventory_);
      SwitchTo(TMenuScreen::ItemList);
      break;
    case kMenuCommandSave:
      // The order matters: LeaveToMap sets the scene to the field, and the next line replaces that
      // with the save file scene.
      LeaveToMap(kFadeStep);
      Game().System->Scene = kSceneSaveFile;
      SaveScene->OpenedForSaving = true;
      SaveScene->ReturnToMenu = false;
      break;
    case kMenuCommandOrder:
      FadeOut(kFadeStep);
      sort_.SetupOrder();
      SwitchTo(TMenuScreen::PartyOrder);
      break;
    case kMenuCommandWait:
      Game().System->BattleWait = !Game().System->BattleWait;
      // The label names the current setting, so the list is drawn again at once; this command
      // stays on the main screen.
      DrawCommands();
      break;
    default:
      // Skill, equipment, status and row first choose a hero.
      pending_code_ = code;
      choosing_hero_ = true;
      // Input passes from the command window to the party window here. UpdateHeroChoice passes it
      // back, both on cancel and after an accepted hero.
      command_.SetInputEnabled(false);
      party_.SetInputEnabled(true);
      party_.SetCursor(0);
      break;
  }
}

void TLcfMenuScene::UpdateHeroChoice() {
  const TKeySet keys = TriggeredKeys();
  if (keys.Has(KeyCancel)) {
    PlaySound(TSystemSoundRole::Cancel);
    choosing_hero_ = false;
    command_.SetInputEnabled(true);
    party_.SetActive(false);
    return;
  }
  if (!keys.Has(KeyDecision)) return;
  chosen_member_ = party_.Cursor();
  TLcfgPlayerItem* hero = ChosenHero();
  // Only the skill command asks that the hero can act; equipment, status and row accept any
  // member. After the buzzer the choice stays open.
  if (hero == nullptr || (pending_code_ == kMenuCommandSkill && !hero->CanAct())) {
    PlaySound(TSystemSoundRole::Buzzer);
    return;
  }
  PlaySound(TSystemSoundRole::Decision);
  choosing_hero_ = false;
  switch (pending_code_) {
    case kMenuCommandSkill:
      FadeOut(kFadeStep);
      hero_source_.Hero = hero;
      skill_.SetupList(hero_source_);
      SwitchTo(TMenuScreen::SkillList);
      break;
    case kMenuCommandEquipment:
      FadeOut(kFadeStep);
      equip_.SetupForHero(hero->ID);
      SwitchTo(TMenuScreen::Equipment);
      break;
    case kMenuCommandStatus:
      FadeOut(kFadeStep);
      status_view_.SetupForHero(hero->ID);
      // The main screen's gold window is reused here, 124 pixels wide instead of 88.
      gold_.SetupAndRefresh(0, 208, 124, 32, false);
      SwitchTo(TMenuScreen::StatusView);
      break;
    case kMenuCommandRow:
      SwitchRow(*hero);
      break;
    default:
      break;
  }
  // Also runs when a new screen has just been opened: ReturnToMain does not enable the command
  // window, so it has to be ready for input by then.
  command_.SetInputEnabled(true);
  party_.SetActive(false);
}

void TLcfMenuScene::SwitchRow(TLcfgPlayerItem& hero) {
  // With heroes in rows 0, 0 and 1 the front count is 2, so each of them would change sides. With
  // 0, 1 and 1 it is 1: the single front hero stays at 0, while one from the back still comes
  // forward.
  int front = 0;
  for (int i = 0; i < PartySize(); ++i) front += MemberAt(i)->Row == 0 ? 1 : 0;
  // The front row is never left empty.
  const int row = front > 1 ? 1 - hero.Row : 0;
  // Both fields get the same value, so that no differing NextRow is left beside the new row.
  hero.Row = hero.NextRow = row;
  party_.Refresh();
}

// --- Items ------------------------------------------------------------------------------

void TLcfMenuScene::SaveListPositions() {
  if (item_.IsSetUp()) {
    item_top_row_ = item_.TopRow();
    item_cursor_ = item_.Cursor();
  }
  if (skill_.IsSetUp()) {
    skill_top_row_ = skill_.TopRow();
    skill_cursor_ = skill_.Cursor();
  }
}

void TLcfMenuScene::UpdateItemList() {
  item_.Update();
  const TKeySet keys = TriggeredKeys();
  if (keys.Has(KeyCancel)) {
    PlaySound(TSystemSoundRole::Cancel);
    item_.Release();
    ReturnToMain();
    return;
  }
  if (!keys.Has(KeyDecision) || !item_.IsSetUp()) return;
  const int32_t id = item_.CurrentItemId();
  const TLcfItemItem* item = DataBase().Items.Find(id);
  // Null in two cases, an item without a skill and a skill that cannot be found. The next test
  // tells them apart by asking UsesSkill again.
  const TLcfSkillItem* skill = item != nullptr && UsesSkill(*item) ? DataBase().Skills.Find(item->SkillID) : nullptr;
  // An item that casts a skill the database lacks cannot be used.
  if (item == nullptr || !World().PartyInfo->ItemUsableHere(id) || (UsesSkill(*item) && skill == nullptr)) {
    PlaySound(TSystemSoundRole::Buzzer);
    return;
  }
  // From here on this ID tells Pay, Cast and RedrawTargetHeaders that the item pays and not the
  // hero. UpdateSkillList sets 0 instead.
  chosen_item_ = id;
  PlaySound(TSystemSoundRole::Decision);
  if (skill != nullptr) {
    chosen_skill_ = skill->ID;
    // A normal skill takes the item's target screen, from which cancel leads back to the item
    // list. The default branch of SkillPath would open the skill target screen, whose cancel leads
    // to the skill list.
    if (skill->IsNormal()) {
      OpenItemTarget();
    } else {
      SkillPath();
    }
    return;
  }
  switch (item->Type) {
    case kItemMedicine:
    case kItemBook:
    case kItemSeed:
      OpenItemTarget();
      break;
    case kItemSwitch:
      World().PartyInfo->UseItem(id);
      Game().System->SetSwitch(item->SwitchID, true);
      // Comes after SetSwitch, so that the map's pages are refreshed with the switch already on.
      if (World().Map != nullptr) World().Map->RefreshPages();
      LeaveToMap(kFadeStep);
      break;
    default:
      break;
  }
}

void TLcfMenuScene::ReturnToItemList() {
  FadeOut(kFadeStep);
  screen_ = TMenuScreen::ItemList;
  target_.Release();
  // The list is built again because using the item may have changed it. This must come before
  // RestorePosition, which limits the old top row by the new item count. An empty list has no
  // position or help text to bring back.
  item_.SetupList(inventory_);
  if (item_.ItemCount > 0) {
    RestorePosition(item_, item_top_row_, item_cursor_);
    item_.RefreshHelp();
  }
  FadeIn(kFadeStep);
}

void TLcfMenuScene::OpenItemTarget() {
  FadeOut(kFadeStep);
  SaveListPositions();
  item_.Release();
  const TLcfItemItem& item = *DataBase().Items.Find(chosen_item_);
  // One member is the default, and books and seeds keep it. A skill's scope can change it to the
  // whole party or to one row, and a medicine with a Target of 1 goes to the whole party.
  TMenuTargetMode mode = TMenuTargetMode::Member;
  if (UsesSkill(item)) {
    const TLcfSkillItem* skill = DataBase().Skills.Find(chosen_skill_);
    if (skill != nullptr && skill->Scope == kScopeAllAllies) mode = TMenuTargetMode::WholeParty;
    if (skill != nullptr && skill->Scope == kScopeSelf) mode = TMenuTargetMode::OneRow;
  } else if (item.Type == kItemMedicine && item.Target == 1) {
    mode = TMenuTargetMode::WholeParty;
  }
  target_.SetupTargets(mode, party_.Cursor());
  RedrawTargetHeaders();
  SwitchTo(TMenuScreen::ItemTarget);
}

void TLcfMenuScene::RedrawTargetHeaders() {
  const TLcfVocabulary& words = DataBase().Vocabulary;
  // The item must be tested first: after an item that casts a skill both IDs are set, and the
  // header then shows the number owned, not an SP cost. Called again after each successful use, so
  // that the number stays current.
  if (chosen_item_ != 0) {
    const TLcfItemItem* item = DataBase().Items.Find(chosen_item_);
    target_.SetHeaders(item != nullptr ? item->Name : std::string(), words.Possessed, 116,
                       MenuNumber("%2d", World().PartyInfo->OwnedCount(chosen_item_)));
    return;
  }
  const TLcfSkillItem* skill = DataBase().Skills.Find(chosen_skill_);
  const TLcfgPlayerItem* hero = ChosenHero();
  if (skill == nullptr || hero == nullptr) return;
  const int cost = hero->SkillSpCost(chosen_skill_);
  if (skill->SpCostPercent != 0) {
    const bool wide = skill->SpPercent > 99;
    target_.SetHeaders(skill->Name, words.SkillCost, wide ? 104 : 110, MenuNumber(wide ? "%3d" : "%2d", cost));
  } else {
    target_.SetHeaders(skill->Name, words.SkillCost, 110, MenuNumber("%3d", cost));
  }
}

void TLcfMenuScene::UpdateItemTarget() {
  target_.Update();
  const TKeySet keys = TriggeredKeys();
  if (keys.Has(KeyCancel)) {
    PlaySound(TSystemSoundRole::Cancel);
    ReturnToItemList();
    return;
  }
  if (!keys.Has(KeyDecision)) return;
  const TLcfItemItem* item = DataBase().Items.Find(chosen_item_);
  // The screen stays open after a use, so the item may be used up by the next press; from then on
  // the decision key only sounds the buzzer until the player cancels.
  if (item == nullptr || World().PartyInfo->OwnedCount(chosen_item_) == 0) {
    PlaySound(TSystemSoundRole::Buzzer);
    return;
  }
  if (UsesSkill(*item)) {
    Cast();
    return;
  }
  // The effect comes first and the item is used only if it changed something, so a press without
  // effect costs nothing.
  if (UseItemOn(target_.MemberOfItem(target_.Cursor()))) {
    PlaySound(TSystemSoundRole::ItemUse);
    World().PartyInfo->UseItem(chosen_item_);
    target_.Refresh();
    RedrawTargetHeaders();
  } else {
    PlaySound(TSystemSoundRole::Buzzer);
  }
}

bool TLcfMenuScene::UseItemOn(int member) {
  const TLcfItemItem& item = *DataBase().Items.Find(chosen_item_);
  TLcfgPlayerItem* target = MemberAt(member);
  // Needed even for a medicine that treats the whole party: the member under the cursor must
  // exist, although the loop below does not use it.
  if (target == nullptr) return false;
  switch (item.Type) {
    case kItemMedicine: {
      if (item.Target == 0) return MedicineEffect(*target);
      if (item.Target != 1) return false;
      bool any = false;
      // The call stands left of the || so that it runs for each hero. The other way round, the
      // first success would keep the rest of the party from being treated.
      for (int i = 0; i < PartySize(); ++i) any = MedicineEffect(*MemberAt(i)) || any;
      return any;
    }
    case kItemBook:
      // A book for a skill the database lacks teaches nothing.
      if (!target->MayUseItem(item) || target->HP <= 0 || target->KnowsSkill(item.SkillID) ||
          DataBase().Skills.Find(item.SkillID) == nullptr) {
        return false;
      }
      target->LearnSkill(item.SkillID);
      return true;
    case kItemSeed: {
      if (!target->MayUseItem(item) || target->HP <= 0) return false;
      // The index is cast to TStatCurve below, so the order here must follow that enumeration,
      // with one entry for each of its kStatCurveCount values. A seed counts as used even if its
      // raises are all 0.
      const int raises[] = {item.MaxHpRaise,    item.MaxSpRaise,  item.AttackRaise,
                            item.DefenseRaise, item.SpiritRaise, item.AgilityRaise};
      for (int i = 0; i < kStatCurveCount; ++i) target->ChangeBonus(static_cast<TStatCurve>(i), raises[i]);
      return true;
    }
    default:
      return false;
  }
}

bool TLcfMenuScene::MedicineEffect(TLcfgPlayerItem& hero) {
  const TLcfItemItem& item = *DataBase().Items.Find(chosen_item_);
  if (!hero.MayUseItem(item)) return false;
  // Read before the conditions are lifted, since that can bring HP above 0. With an amount of 95
  // the revived hero then gets 94 on top of the 1 HP; an amount of 0 gives max(0, -1) = 0 and
  // leaves 1 HP.
  const bool was_dead = hero.HP == 0;
  if (item.OnlyDead && hero.HP > 0) return false;
  bool took = false;
  // 250 maximum HP with 30 percent and 20 points give 75 + 20 = 95. The product is formed in 64
  // bits, so it cannot overflow before the division.
  const int hp_amount = static_cast<int>(int64_t{hero.MaxHp()} * item.HpPercent / 100 + item.HpPoints);
  if (item.HpPercent > 0 || item.HpPoints > 0) took = hero.Heal(hp_amount) > 0 || took;
  if (item.SpPercent > 0 || item.SpPoints > 0) {
    took = hero.GainSp(static_cast<int>(int64_t{hero.MaxSp()} * item.SpPercent / 100 + item.SpPoints)) > 0 || took;
  }
  const int conditions = DataBase().Conditions.Count();
  for (int id = 1; id <= conditions; ++id) {
    if (item.HasCondition(id) && hero.HasCondition(id)) {
      hero.RemoveCondition(id);
      took = true;
    }
  }
  // Healing does nothing at 0 HP; lifting death leaves 1 HP, so the rest of
  // the amount comes now.
  if (was_dead && hero.HP > 0) hero.Heal(std::max(0, hp_amount - 1));
  // True as soon as HP, SP or one condition changed. The caller spends the item by this answer.
  return took;
}

// --- Skills -----------------------------------------------------------------------------

void TLcfMenuScene::UpdateSkillList() {
  skill_.Update();
  const TKeySet keys = TriggeredKeys();
  if (keys.Has(KeyCancel)) {
    PlaySound(TSystemSoundRole::Cancel);
    skill_.Release();
    ReturnToMain();
    return;
  }
  if (!keys.Has(KeyDecision) || !skill_.IsSetUp()) return;
  const int32_t id = skill_.CurrentSkillId();
  TLcfgPlayerItem* hero = ChosenHero();
  if (hero == nullptr || DataBase().Skills.Find(id) == nullptr || !hero->CanUseSkill(id)) {
    PlaySound(TSystemSoundRole::Buzzer);
    return;
  }
  // Clears the ID that an earlier item may have left, as neither Reset nor the item screens do so.
  // Otherwise Pay and Cast would charge that item instead of the hero's SP.
  chosen_item_ = 0;
  chosen_skill_ = id;
  PlaySound(TSystemSoundRole::Decision);
  SkillPath();
}

void TLcfMenuScene::ReturnToSkillList() {
  FadeOut(kFadeStep);
  screen_ = TMenuScreen::SkillList;
  target_.Release();
  // The source needs its hero before SetupList reads from it. The list is built anew, so it
  // reflects the hero's state after any casts on the target screen.
  if (TLcfgPlayerItem* hero = ChosenHero()) {
    hero_source_.Hero = hero;
    skill_.SetupList(hero_source_);
    RestorePosition(skill_, skill_top_row_, skill_cursor_);
    skill_.RefreshHelp();
  }
  FadeIn(kFadeStep);
}

void TLcfMenuScene::OpenSkillTarget() {
  FadeOut(kFadeStep);
  SaveListPositions();
  skill_.Release();
  const TLcfSkillItem& skill = *DataBase().Skills.Find(chosen_skill_);
  TMenuTargetMode mode = TMenuTargetMode::Member;
  if (skill.Scope == kScopeAllAllies) mode = TMenuTargetMode::WholeParty;
  if (skill.Scope == kScopeSelf) mode = TMenuTargetMode::OneRow;
  // The cursor starts on the caster. For a skill with the scope kScopeSelf, Cast takes the user as
  // the target and does not ask for the cursor.
  target_.SetupTargets(mode, chosen_member_);
  RedrawTargetHeaders();
  SwitchTo(TMenuScreen::SkillTarget);
}

void TLcfMenuScene::UpdateSkillTarget() {
  target_.Update();
  const TKeySet keys = TriggeredKeys();
  if (keys.Has(KeyCancel)) {
    PlaySound(TSystemSoundRole::Cancel);
    ReturnToSkillList();
  } else if (keys.Has(KeyDecision)) {
    Cast();
  }
}

// Both callers have found chosen_skill_ in the database, which is why it is dereferenced without a
// test. Escape and switch skills are paid for and take effect at once; a teleport is paid for when
// its destination is confirmed, and the default branch leaves payment to Cast.
void TLcfMenuScene::SkillPath() {
  const TLcfSkillItem& skill = *DataBase().Skills.Find(chosen_skill_);
  switch (skill.Type) {
    case kSkillTeleport:
      OpenTeleportList();
      break;
    case kSkillEscape:
      Pay();
      // Entry 0 of the teleport list is the one for escape; the destinations to choose from begin
      // at entry 1.
      TravelAfterLeaving(0);
      break;
    case kSkillSwitch:
      Pay();
      Game().System->SetSwitch(skill.SwitchID, true);
      if (World().Map != nullptr) World().Map->RefreshPages();
      LeaveToMap(kFadeStep);
      break;
    default:
      OpenSkillTarget();
      break;
  }
}

// Either the item or the hero's SP pays, so a skill cast through an item costs no SP. The sound is
// the skill's own, whereas Cast plays one from the animation.
void TLcfMenuScene::Pay() {
  const TLcfSkillItem& skill = *DataBase().Skills.Find(chosen_skill_);
  Game().System->PlaySound(skill.Sound);
  if (chosen_item_ != 0) {
    World().PartyInfo->UseItem(chosen_item_);
  } else if (TLcfgPlayerItem* hero = ChosenHero()) {
    hero->LoseSp(hero->SkillSpCost(chosen_skill_));
  }
}

// Finds who casts an item's skill: the highest level among the members who may use the item and
// can act. The comparison is strict, so the earlier one wins a tie: levels 12, 15 and 15 give the
// second member. Null if nobody qualifies, and Cast then sounds the buzzer.
TLcfgPlayerItem* TLcfMenuScene::ItemUser() const {
  const TLcfItemItem* item = DataBase().Items.Find(chosen_item_);
  if (item == nullptr) return nullptr;
  TLcfgPlayerItem* user = nullptr;
  for (int i = 0; i < PartySize(); ++i) {
    TLcfgPlayerItem* hero = MemberAt(i);
    if (hero->MayUseItem(*item) && hero->CanAct() && (user == nullptr || hero->Level > user->Level)) user = hero;
  }
  return user;
}

void TLcfMenuScene::Cast() {
  const TLcfSkillItem* skill = DataBase().Skills.Find(chosen_skill_);
  TLcfgPlayerItem* user = nullptr;
  if (chosen_item_ == 0) {
    user = ChosenHero();
    // SP may have run short while the target screen was open.
    if (user != nullptr && (skill == nullptr || !user->CanUseSkill(chosen_skill_))) user = nullptr;
  } else {
    user = ItemUser();
  }
  if (user == nullptr || skill == nullptr) {
    PlaySound(TSystemSoundRole::Buzzer);
    return;
  }
  // A scope without a case below leaves this empty. Then no effect takes, the buzzer sounds and
  // nothing is paid.
  std::vector<TLcfgPlayerItem*> targets;
  switch (skill->Scope) {
    case kScopeSelf:
      targets.push_back(user);
      break;
    case kScopeAlly:
      if (TLcfgPlayerItem* hero = MemberAt(target_.MemberOfItem(target_.Cursor()))) targets.push_back(hero);
      break;
    case kScopeAllAllies:
      for (int i = 0; i < PartySize(); ++i) targets.push_back(MemberAt(i));
      break;
    default:
      break;
  }
  bool any = false;
  // SkillEffect stands left of the || so that it also runs for the targets after the first
  // success.
  for (TLcfgPlayerItem* target : targets) any = SkillEffect(*user, *target) || any;
  if (!any) {
    PlaySound(TSystemSoundRole::Buzzer);
    return;
  }
  PlaySkillAnimationSound();
  if (chosen_item_ != 0) {
    World().PartyInfo->UseItem(chosen_item_);
  } else {
    // Taken off after the effects, so SP that the hero gains from the skill are added before the
    // cost is subtracted.
    user->LoseSp(user->SkillSpCost(chosen_skill_));
  }
  target_.Refresh();
  RedrawTargetHeaders();
}

bool TLcfMenuScene::SkillEffect(TLcfgPlayerItem& user, TLcfgPlayerItem& target) {
  const TLcfSkillItem& skill = *DataBase().Skills.Find(chosen_skill_);
  // Worked out once, before HP or SP change; the same number serves for both and for the HP given
  // on revival.
  const int effect = user.SkillEffect(chosen_skill_, target);
  const bool was_dead = target.HP == 0;
  bool took = false;
  if (skill.AffectsHp) took = target.Heal(effect) > 0 || took;
  if (skill.AffectsSp) took = target.GainSp(effect) > 0 || took;
  // Only the conditions the database has: a set naming more changes nothing
  // beyond them.
  const int conditions = DataBase().Conditions.Count();
  for (int id = 1; id <= conditions; ++id) {
    if (!skill.HasCondition(id) || DataBase().Conditions.Find(id) == nullptr) continue;
    // A value of 0 removes the named conditions and 1 adds them; with another value conditions are
    // left alone.
    if (skill.InvertConditions == 0 && target.HasCondition(id)) {
      target.RemoveCondition(id);
      if (was_dead && target.HP > 0) {
        // One is subtracted for the 1 HP that lifting death leaves. If the skill affects HP, an
        // effect of 80 gives 79 more. If not, the effect is a percentage: 30 with 400 maximum HP
        // gives 120 - 1 = 119. An effect of 0 would give -1, which the clamp turns into 0.
        const int64_t rest = skill.AffectsHp ? int64_t{effect} - 1 : int64_t{effect} * target.MaxHp() / 100 - 1;
        target.Heal(static_cast<int>(std::clamp<int64_t>(rest, 0, 1 << 30)));
      }
      took = true;
    } else if (skill.InvertConditions == 1 && !target.HasCondition(id)) {
      target.AddCondition(id);
      took = true;
    }
  }
  return took;
}

void TLcfMenuScene::PlaySkillAnimationSound() {
  const TLcfSkillItem& skill = *DataBase().Skills.Find(chosen_skill_);
  // A skill naming an animation the database lacks plays no sound.
  const TLcfAnimationItem* animation = DataBase().Animations.Find(skill.Animation);
  if (animation == nullptr) return;
  // Goes through the timings in order and ends with the first one that has a sound; later ones are
  // not played. The name "(OFF)" counts as no sound, like an empty one.
  for (int i = 0; i < animation->Timings.Count(); ++i) {
    const TLcfSound& sound = animation->Timings.Items(i)->Sound;
    if (sound.Name != "(OFF)" && !sound.Name.empty()) {
      Game().System->PlaySound(sound);
      return;
    }
  }
}

// --- Teleport ---------------------------------------------------------------------------

void TLcfMenuScene::OpenTeleportList() {
  FadeOut(kFadeStep);
  // Reached from the item list or the skill list: whichever is set up has its position saved, and
  // both are then released without asking which it was.
  SaveListPositions();
  item_.Release();
  skill_.Release();
  teleport_.SetupDestinations();
  SwitchTo(TMenuScreen::TeleportList);
}

void TLcfMenuScene::UpdateTeleportList() {
  teleport_.Update();
  const TKeySet keys = TriggeredKeys();
  if (keys.Has(KeyCancel)) {
    PlaySound(TSystemSoundRole::Cancel);
    teleport_.Release();
    // The same mark that decides the payment tells which list the player came from.
    if (chosen_item_ != 0) {
      ReturnToItemList();
    } else {
      ReturnToSkillList();
    }
    return;
  }
  // Without destinations the decision key does nothing, not even a buzzer, and no payment is made.
  if (!keys.Has(KeyDecision) || teleport_.ItemCount == 0) return;
  Pay();
  // The cursor is read for the argument before LeaveToMap releases the window. One is added to
  // pass over entry 0: cursor 2 means entry 3.
  TravelAfterLeaving(teleport_.Cursor() + 1);
}

void TLcfMenuScene::TravelAfterLeaving(int entry) {
  LeaveToMap(kQuickFadeStep);
  TLcfgTeleport* list = World().Teleport;
  // The menu has been left by now, so with no list or no such entry the player is simply back in
  // the field scene.
  if (list == nullptr || entry < 0 || entry >= list->Count()) return;
  list->TravelTo(list->ItemAt(entry));
  if (TLcfFieldScene* field = World().FieldScene) {
    // Runs after the travel and before the fade-in, so the field has been updated once at the new
    // place when it comes into view.
    field->UpdateMapOnce();
    field->FadeIn(2);
  }
}

// --- Equipment, status, quit, order --------------------------------------------------------

void TLcfMenuScene::UpdateEquipment() {
  equip_.Update();
  // The equipment window handles its own keys; no longer being set up is its sign that the player
  // has finished.
  if (!equip_.IsSetUp()) ReturnToMain();
}

void TLcfMenuScene::UpdateStatusView() {
  status_view_.Update();
  if (!TriggeredKeys().Has(KeyCancel)) return;
  PlaySound(TSystemSoundRole::Cancel);
  status_view_.Release();
  // Back to the main screen's width, as ReturnToMain leaves this window alone.
  gold_.SetupAndRefresh(0, 208, 88, 32, false);
  ReturnToMain();
}

void TLcfMenuScene::UpdateQuitQuestion() {
  end_.Update();
  const TKeySet keys = TriggeredKeys();
  // Row 0 confirms quitting; the decision key on another row has the same result as cancel and
  // differs only in its sound. The reset is requested after LeaveToMap has faded out and released
  // the windows.
  if (keys.Has(KeyDecision) && end_.Cursor() == 0) {
    PlaySound(TSystemSoundRole::Decision);
    Game().System->FadeOutMusic(400);
    LeaveToMap(kQuickFadeStep);
    Game().Display->RequestReset();
  } else if (keys.Has(KeyDecision)) {
    PlaySound(TSystemSoundRole::Decision);
    ReturnToMain();
  } else if (keys.Has(KeyCancel)) {
    PlaySound(TSystemSoundRole::Cancel);
    ReturnToMain();
  }
}

void TLcfMenuScene::UpdatePartyOrder() {
  sort_.Update();
  if (!sort_.Done()) return;
  // ReturnToMain does not release the party window before setting it up, so it is done here, where
  // the order of the heroes may have changed.
  party_.Release();
  sort_.Release();
  ReturnToMain();
}

// --- State ----------------------------------------------------------------------------------

const char* TLcfMenuScene::ScreenName(TMenuScreen screen) {
  switch (screen) {
    case TMenuScreen::Main:
      return "main";
    case TMenuScreen::ItemList:
      return "item_list";
    case TMenuScreen::ItemTarget:
      return "item_target";
    case TMenuScreen::SkillList:
      return "skill_list";
    case TMenuScreen::SkillTarget:
      return "skill_target";
    case TMenuScreen::TeleportList:
      return "teleport_list";
    case TMenuScreen::Equipment:
      return "equipment";
    case TMenuScreen::QuitQuestion:
      return "quit_question";
    case TMenuScreen::StatusView:
      return "status_view";
    case TMenuScreen::PartyOrder:
      return "party_order";
  }
  return "main";
}

int TLcfMenuScene::ScreenCursor() {
  switch (screen_) {
    case TMenuScreen::Main:
      return choosing_hero_ ? party_.Cursor() : command_.Cursor();
    case TMenuScreen::ItemList:
      return item_.Cursor();
    case TMenuScreen::ItemTarget:
    case TMenuScreen::SkillTarget:
      return target_.Cursor();
    case TMenuScreen::SkillList:
      return skill_.Cursor();
    case TMenuScreen::TeleportList:
      return teleport_.Cursor();
    case TMenuScreen::Equipment:
      // This screen has two cursors, one for the slots and one for the items; the one reported is
      // that of the window being used.
      return equip_.ChoosingItem() ? equip_.Cursor() : equip_.SlotsWindow().Cursor();
    case TMenuScreen::QuitQuestion:
      return end_.Cursor();
    case TMenuScreen::StatusView:
      return 0;
    case TMenuScreen::PartyOrder:
      return sort_.Cursor();
  }
  return 0;
}

// The keys "hero" and "slot" exist only on screens that have them, so a reader must check for
// them. "cursor" belongs to the window in use, while "command_cursor" is the main screen's row on
// every screen.
TJson TLcfMenuScene::DescribeState() {
  TJson state = TJson::Object();
  state.Set("started", TJson(started_));
  state.Set("screen", TJson(std::string(ScreenName(screen_))));
  state.Set("cursor", TJson(ScreenCursor()));
  state.Set("command_cursor", TJson(command_.Cursor()));
  state.Set("choosing_hero", TJson(choosing_hero_));
  if (screen_ == TMenuScreen::Equipment) {
    state.Set("hero", TJson(equip_.HeroId()));
    state.Set("slot", TJson(equip_.Slot()));
  } else if (screen_ == TMenuScreen::StatusView) {
    state.Set("hero", TJson(status_view_.HeroId()));
  }
  return state;
}

}  // namespace zorv
