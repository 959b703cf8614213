// The battle scene's command input: the party command, choosing the hero to
// command, the hero's command window and the choices it opens (a monster
// or hero target, an item, a skill), and queueing what was chosen.
#include <algorithm>

#include "battle/LS_Battle.h"
#include "battlers/BattlerLinks.h"
#include "battlers/LGD_Monster.h"
#include "battlers/LGD_Player.h"
#include "data/DataBaseObj.h"
#include "field/LGD_PartyInfo.h"
#include "field/LGD_World.h"
#include "graphics/AuroraDraw.h"
#include "input/MultiInput.h"
#include "scenebase/GameContext.h"
#include "systemstate/LGD_System.h"

namespace zorv {

namespace {

// Without an input object no key counts as pressed, so the command steps simply wait.
bool Triggered(int key) { return Game().Input != nullptr && Game().Input->Triggered().Has(key); }

void PlaySound(TSystemSoundRole role) {
  if (TLcfgSystem* system = Game().System) system->PlaySystemSound(role);
}

// The status window's place at the left edge while a choice is open in the
// alternative and gauge layouts (beside the party command otherwise).
constexpr int kStatusAside = 0;

// Active windows take the cursor keys too.
void Activate(TLcfWindow& window) {
  window.SetActive(true);
  window.SetInputEnabled(true);
}

}  // namespace

// --- The command phase -----------------------------------------------------

void TLcfBattleScene::BeginCommandPhase() {
  // Starts a round of commands: the battle events run first and the battle message is closed after
  // them, and only then do the windows open. In layout 0 the party command set up here lasts until
  // PartyCommand next runs, which moves straight on to selecting.
  CheckEvents = true;
  RunBattleEvents(nullptr, 3);
  CloseBattleMessage();
  // Selecting in layout 0 reads an active hero window as a hero already being commanded, so one
  // left active from before would skip OpenHeroCommands.
  hero_command_.SetActive(false);
  status_.Open();
  if (Layout() == 0) monster_window_.Open();
  party_command_.Open(PartyEscapePossible());
  Activate(party_command_);
  party_command_.SetCursor(0);
  CommandState = kCommandParty;
}

// Called while CommandState is kCommandParty. It leaves that state through EnterSelecting for
// fight and auto, or through BeginEscape; without a decision key it changes nothing in layouts 1
// and 2.
void TLcfBattleScene::PartyCommand() {
  if (Layout() == 0) {
    // The traditional layout has no party command: the heroes are
    // commanded at once.
    for (int i = 0; i < MemberCount(); ++i) {
      // BattleAuto is written afresh for each member from the hero's own AutoBattle, so an "auto
      // for all" chosen earlier does not carry over.
      if (TLcfgPlayerItem* hero = Member(i)) hero->BattleAuto = hero->AutoBattle;
    }
    AllAuto = false;
    EnterSelecting();
    return;
  }
  if (!Triggered(KeyDecision)) return;
  switch (party_command_.Cursor()) {
    case 0:
    case 1: {
      PlaySound(TSystemSoundRole::Decision);
      // Row 1 puts all heroes on automatic; row 0 leaves automatic only those whose own AutoBattle
      // is set. HeroCommand later reads the resulting BattleAuto.
      const bool all = party_command_.Cursor() == 1;
      for (int i = 0; i < MemberCount(); ++i) {
        if (TLcfgPlayerItem* hero = Member(i)) hero->BattleAuto = all || hero->AutoBattle;
      }
      AllAuto = all;
      // No hero is being commanded now; Selecting or OpenHeroCommands fills this in again.
      CommandingHero = -1;
      // Slide runs its nine frames before it returns, so CommandState stays kCommandParty until
      // the windows have reached their places.
      Slide(true);
      EnterSelecting();
      break;
    }
    case 2:
      // The escape row can be chosen even when it is drawn as disabled; the refusal happens here,
      // with a buzzer.
      if (PartyEscapePossible()) {
        PlaySound(TSystemSoundRole::Decision);
        BeginEscape();
      } else {
        PlaySound(TSystemSoundRole::Buzzer);
      }
      break;
    default:
      break;
  }
}

// The shared way into hero selection, from the party command and after a finished choice. Leaving
// the status window inactive is deliberate: in layouts 1 and 2 Selecting takes that as the sign to
// activate it, set the cursor on the first pending hero and open that hero's commands.
void TLcfBattleScene::EnterSelecting() {
  party_command_.Release();
  status_.SetActive(false);
  // Pending heroes stand at the front of the list, so -1 in the first place means that nobody is
  // waiting for a command.
  const int first = PendingHeroes[0];
  if (first >= 0) status_.SetCursor(first);
  // Layout 1 shows the commands beside the status window already now. The window is opened but not
  // activated, so the player still picks a hero first.
  if (Layout() == 1 && first >= 0) {
    if (TLcfgPlayerItem* hero = Member(first)) hero_command_.Open(*hero, *context_);
  }
  CommandState = kCommandSelecting;
}

// Undoes the step from the party command to selecting. BattleAuto and AllAuto keep their values
// until the player decides on a row again.
void TLcfBattleScene::BackToPartyCommand() {
  PlaySound(TSystemSoundRole::Cancel);
  status_.ClearGoBackRequest();
  party_command_.Open(PartyEscapePossible());
  status_.SetActive(false);
  if (Layout() == 2) hero_command_.Release();
  Slide(false);
  // Activated only after the slide, which ends by flushing the input, so a key pressed while the
  // windows moved is not taken as a choice.
  Activate(party_command_);
  CommandState = kCommandParty;
}

// Layout 0 commands the first pending hero; layouts 1 and 2 let the player
// pick among the ready heroes in the status window.
void TLcfBattleScene::Selecting() {
  if (Layout() == 0) {
    if (hero_command_.Active()) {
      CommandState = kCommandHero;
      return;
    }
    if (PendingHeroes[0] >= 0) OpenHeroCommands(PendingHeroes[0]);
    return;
  }
  // The cancel key asks for the party command while a hero is chosen; set
  // after the status window has read this frame's keys, so that the press
  // that closed a hero's commands does not also go back.
  status_.GoBackAllowed = true;
  // Nobody is ready. With the status window inactive, the next hero to become pending is picked up
  // by the branch below that activates it and places the cursor.
  if (PendingHeroes[0] < 0) {
    status_.SetActive(false);
    return;
  }
  if (status_.Active()) {
    // Heroes who act by themselves go before the player's own pick: those forced to attack and
    // those on automatic. OpenHeroCommands leads them to HeroCommand, which queues an automatic
    // action without waiting for a key.
    for (int place = 0; place < 4; ++place) {
      const int index = PendingHeroes[static_cast<size_t>(place)];
      const TLcfgPlayerItem* hero = index >= 0 ? Member(index) : nullptr;
      if (hero != nullptr && hero->IsAlive() &&
          (hero->AttacksEnemies() || hero->AttacksAllies() || hero->BattleAuto)) {
        OpenHeroCommands(index);
        return;
      }
    }
    const int selected = status_.Cursor();
    const TLcfgPlayerItem* hero = Member(selected);
    // The cursor can rest on a hero whose gauge is still filling, so a decision counts only at
    // kGaugeMax; before that the key does nothing.
    if (Triggered(KeyDecision) && hero != nullptr && hero->Gauge >= kGaugeMax) {
      PlaySound(TSystemSoundRole::Decision);
      OpenHeroCommands(selected);
      return;
    }
    // The command window is rebuilt only when the cursor has moved to another hero, not on each
    // frame. Setting the flash counter to 0 makes the new hero flash at once.
    if (hero != nullptr && selected != CommandingHero) {
      hero_command_.Open(*Member(selected), *context_);
      CommandingHero = selected;
      selection_flash_ = 0;
    }
  } else {
    Activate(status_);
    status_.SetCursor(PendingHeroes[0]);
    if (TLcfgPlayerItem* hero = Member(PendingHeroes[0])) hero_command_.Open(*hero, *context_);
    CommandingHero = PendingHeroes[0];
    selection_flash_ = 0;
  }
  // The selected hero flashes white now and then.
  if (selection_flash_-- <= 0) {
    if (TLcfgPlayerItem* hero = Member(status_.Cursor())) hero->SetFlash(31, 31, 31, 24, 16);
    selection_flash_ = 30;
  }
}

// Hands the cursor keys from the status window to the hero's command window. An index without a
// member changes nothing.
void TLcfBattleScene::OpenHeroCommands(int partyIndex) {
  TLcfgPlayerItem* hero = Member(partyIndex);
  if (hero == nullptr) return;
  // From here on the cancel key belongs to the command window, where HeroCommand handles it;
  // Selecting allows going back again.
  status_.GoBackAllowed = false;
  status_.SetCursor(partyIndex);
  status_.SetActive(false);
  CommandingHero = partyIndex;
  hero_command_.Open(*hero, *context_);
  Activate(hero_command_);
  choice_ = kChoiceCommand;
  // The traditional layout takes the open window for the hero's turn at
  // its next step.
  if (Layout() != 0) CommandState = kCommandHero;
}

// --- The hero's command window ---------------------------------------------

void TLcfBattleScene::HeroCommand() {
  // One step of commanding the hero in CommandingHero. An open choice takes the whole step through
  // its own frame method, and the command rows are read only while choice_ is kChoiceCommand.
  TLcfgPlayerItem* hero = Member(CommandingHero);
  // Tested on each step, so a hero who can no longer act in the middle of a choice loses the open
  // windows and nothing is queued.
  if (hero == nullptr || !hero->CanAct()) {
    hero_command_.SetActive(false);
    CloseChoice();
    CommandState = kCommandSelecting;
    return;
  }
  switch (choice_) {
    case kChoiceMonster:
      MonsterTargetFrame(*hero);
      return;
    case kChoiceHero:
      HeroTargetFrame(*hero);
      return;
    case kChoiceItem:
      ItemFrame(*hero);
      return;
    case kChoiceSkill:
      SkillFrame(*hero);
      return;
    default:
      break;
  }
  // A hero who acts alone gets kActionAutomatic and command id 0, whatever keys are pressed.
  if (hero->AttacksEnemies() || hero->AttacksAllies() || hero->BattleAuto) {
    hero->Action.Reset();
    hero->Action.Kind = kActionAutomatic;
    if (Layout() != 1) hero_command_.Release();
    AfterChoice(*hero, true, 0);
    return;
  }
  // Layout 0 ignores cancel here, since its heroes come up in pending order and there is no
  // selection to go back to.
  if (Triggered(KeyCancel) && Layout() != 0) {
    PlaySound(TSystemSoundRole::Cancel);
    if (Layout() == 2) {
      hero_command_.Release();
    } else {
      // Layout 1 keeps the window on screen beside the status window and only takes the keys away
      // from it.
      hero_command_.SetActive(false);
    }
    CommandState = kCommandSelecting;
    return;
  }
  if (!Triggered(KeyDecision)) return;
  const int row = hero_command_.Cursor();
  if (hero_command_.IsRowChangeRow(row)) {
    // The last row changes the hero's row; the front may not be left empty.
    int front = 0;
    // A member whose Row equals Facing counts as standing in front. Two are needed before one may
    // step back: with one in front that hero gets the buzzer, while a hero in the back may come
    // forward at any count.
    for (int i = 0; i < MemberCount(); ++i) {
      if (const TLcfgPlayerItem* member = Member(i); member != nullptr && member->Row == member->Facing) ++front;
    }
    if (hero->Row == hero->Facing && front < 2) {
      PlaySound(TSystemSoundRole::Buzzer);
      return;
    }
    PlaySound(TSystemSoundRole::Decision);
    hero->Action.Reset();
    hero->Action.Kind = kActionBasic;
    hero->Action.Basic = kBasicChangeRow;
    AfterChoice(*hero, true, 0);
    return;
  }
  const int32_t commandId = hero_command_.CommandIdAt(row);
  const TLcfBattleCMDItem* command = DataBase().Battle.Commands.Find(commandId);
  // A row without a known command is ignored without a sound.
  if (command == nullptr) return;
  switch (command->Type) {
    case kBattleCommandAttack:
      PlaySound(TSystemSoundRole::Decision);
      hero->Action.Reset();
      hero->Action.Kind = kActionBasic;
      hero->Action.Basic = kBasicAttack;
      // The command id has to outlast the target choice: MonsterTargetFrame hands it to
      // AfterChoice, which stores it as the hero's CurrentCommand.
      pending_command_ = commandId;
      OpenMonsterTarget(*hero);
      break;
    case kBattleCommandDefend:
      PlaySound(TSystemSoundRole::Decision);
      hero->Action.Reset();
      hero->Action.Kind = kActionBasic;
      hero->Action.Basic = kBasicDefend;
      AfterChoice(*hero, true, commandId);
      break;
    case kBattleCommandItem:
      PlaySound(TSystemSoundRole::Decision);
      hero->Action.Reset();
      hero->Action.Kind = kActionItem;
      pending_command_ = commandId;
      OpenItems(*hero);
      break;
    case kBattleCommandEscape:
      // The comparison depends on the order of the condition constants; a condition above
      // kBattleSurround refuses the escape.
      if (EscapeAllowed && BattleCondition <= kBattleSurround) {
        PlaySound(TSystemSoundRole::Decision);
        hero->Action.Reset();
        hero->Action.Kind = kActionBasic;
        hero->Action.Basic = kBasicEscape;
        // The pose changes at the moment of choosing, before the queued escape is carried out.
        hero->Pose = kPoseEscaping;
        AfterChoice(*hero, true, commandId);
      } else {
        PlaySound(TSystemSoundRole::Buzzer);
      }
      break;
    // Both kinds share this path; the command id passed on to the skill window is what tells them
    // apart.
    case kBattleCommandSkill:
    case kBattleCommandSkillSubset:
      PlaySound(TSystemSoundRole::Decision);
      hero->Action.Reset();
      hero->Action.Kind = kActionSkill;
      hero->Action.Basic = kBasicDoNothing;
      pending_command_ = commandId;
      OpenSkills(*hero, commandId);
      break;
    default:
      break;
  }
}

// Common end of each choice. When chosen is true, hero.Action must be complete, because it is
// queued here. When it is false the player cancelled: the command window comes back for the same
// hero, CommandState stays as it is and commandId is not used.
void TLcfBattleScene::AfterChoice(TLcfgPlayerItem& hero, bool chosen, int32_t commandId) {
  CloseChoice();
  if (Layout() == 1) status_.Release();
  status_.Open(Layout() == 0 ? TLcfBattleStatusWindow::kTraditionalX : kStatusAside);
  if (Layout() == 0) monster_window_.Open();
  const int index = hero.PartyIndex();
  // The hero may have left the pending list while the choice was open. Then nothing is queued,
  // even if a target was picked.
  if (index >= 0 && IsPending(index)) {
    if (!chosen) {
      hero_command_.Open(hero, *context_);
      Activate(hero_command_);
      choice_ = kChoiceCommand;
      return;
    }
    LastTargetKind = hero.Action.TargetKind;
    LastTargetIndex = hero.Action.TargetIndex;
    LastHeroId = hero.ID;
    hero.CurrentCommand = commandId;
    Queue(hero);
  } else {
    // Closes gaps while keeping the order: -1, 2, -1, 3 becomes 2, 3, -1, -1. A gap left at the
    // front would make EnterSelecting and Selecting believe that no hero is pending.
    auto end = std::remove(PendingHeroes.begin(), PendingHeroes.end(), -1);
    std::fill(end, PendingHeroes.end(), -1);
  }
  EnterSelecting();
}

// --- Choices ---------------------------------------------------------------

void TLcfBattleScene::CloseChoice() {
  // Runs after each command, including those that opened no choice. The monster window only loses
  // the keys and is not released, so it can stay on screen and be activated again.
  SelectingMonster = false;
  monster_window_.SetActive(false);
  hero_target_.Release();
  item_window_.Release();
  skill_window_.Release();
  choice_ = kChoiceCommand;
}

void TLcfBattleScene::OpenMonsterTarget(TLcfgPlayerItem& hero) {
  if (Layout() == 1) {
    status_.Open(0);
    hero_command_.Open(hero, *context_);
  }
  // A window that is already set up is only activated, not built a second time.
  if (!monster_window_.IsSetUp()) monster_window_.Open();
  Activate(monster_window_);
  SelectingMonster = true;
  choice_ = kChoiceMonster;
}

void TLcfBattleScene::MonsterTargetFrame(TLcfgPlayerItem& hero) {
  if (Triggered(KeyDecision)) {
    const int target = monster_window_.SelectedGroupIndex();
    // With no monster under the cursor the key is ignored and the choice stays open.
    if (target < 0) return;
    PlaySound(TSystemSoundRole::Decision);
    hero.Action.TargetKind = kTargetMonster;
    hero.Action.TargetIndex = target;
    // The action's kind was set when the command or item was chosen; only the target is added here
    // before queueing.
    AfterChoice(hero, true, pending_command_);
  } else if (Triggered(KeyCancel)) {
    PlaySound(TSystemSoundRole::Cancel);
    AfterChoice(hero, false, pending_command_);
  }
}

void TLcfBattleScene::OpenHeroTarget() {
  hero_target_.Open(Layout() == 0 ? TLcfBattleStatusWindow::kTraditionalX : kStatusAside);
  Activate(hero_target_);
  hero_target_.SetCursor(0);
  choice_ = kChoiceHero;
}

void TLcfBattleScene::HeroTargetFrame(TLcfgPlayerItem& hero) {
  if (Triggered(KeyDecision)) {
    PlaySound(TSystemSoundRole::Decision);
    hero.Action.TargetKind = kTargetHero;
    // The cursor's place in the target window is used directly as the party index.
    hero.Action.TargetIndex = hero_target_.Cursor();
    AfterChoice(hero, true, pending_command_);
  } else if (Triggered(KeyCancel)) {
    PlaySound(TSystemSoundRole::Cancel);
    AfterChoice(hero, false, pending_command_);
  }
}

void TLcfBattleScene::OpenItems(TLcfgPlayerItem& hero) {
  // The list must be built before SetupList, because item_source_ reads the hero's BattleItems.
  // The source only points at the hero and does not own it.
  hero.BuildBattleItems();
  item_source_.Hero = &hero;
  item_window_.SetupList(item_source_);
  // Place in the list is shared by all heroes and comes from the last item accepted in ItemFrame;
  // browsing that ended in a cancel is not remembered.
  item_window_.SetTopRow(item_top_row_);
  item_window_.SetCursor(item_cursor_);
  Activate(item_window_);
  choice_ = kChoiceItem;
}

void TLcfBattleScene::ItemFrame(TLcfgPlayerItem& hero) {
  if (Triggered(KeyCancel)) {
    PlaySound(TSystemSoundRole::Cancel);
    AfterChoice(hero, false, pending_command_);
    return;
  }
  if (!Triggered(KeyDecision)) return;
  const int32_t itemId = item_window_.CurrentItemId();
  const TLcfItemItem* item = itemId > 0 ? DataBase().Items.Find(itemId) : nullptr;
  // An empty place gives id 0 and so no item; it gets the same buzzer as an item this hero cannot
  // use, and the list stays open.
  if (item == nullptr || !hero.CanUseItem(itemId)) {
    PlaySound(TSystemSoundRole::Buzzer);
    return;
  }
  PlaySound(TSystemSoundRole::Decision);
  // Read before the window is released below.
  item_top_row_ = item_window_.TopRow();
  item_cursor_ = item_window_.Cursor();
  hero.Action.Item = itemId;
  hero.Action.Basic = kBasicAttack;
  item_window_.Release();
  if (item->Type == kItemMedicine) {
    // A non-zero Target means the whole party, so the action is complete at once; otherwise one
    // hero has to be picked first.
    if (item->Target != 0) {
      hero.Action.TargetKind = kTargetAllHeroes;
      AfterChoice(hero, true, pending_command_);
    } else {
      OpenHeroTarget();
    }
    return;
  }
  // The range relies on the item types from weapon to accessory being numbered in a row.
  const bool skillItem = (item->Type >= kItemWeapon && item->Type <= kItemAccessory) || item->Type == kItemSpecial;
  if (skillItem) {
    // The action stays an item action, set in HeroCommand, and carries the skill as well. The
    // skill's scope then decides the target, just as for a skill chosen directly.
    hero.Action.Skill = item->SkillID;
    if (!OpenSkillTarget(hero, item->SkillID)) AfterChoice(hero, true, pending_command_);
    return;
  }
  hero.Action.TargetKind = kTargetNone;
  AfterChoice(hero, true, pending_command_);
}

void TLcfBattleScene::OpenSkills(TLcfgPlayerItem& hero, int32_t commandId) {
  skill_source_.Hero = &hero;
  skill_window_.SetupList(skill_source_, commandId);
  // The position is kept in the hero's own action, unlike the shared one for items. A negative
  // value falls back to the first place.
  const int remembered = hero.Action.SkillListPosition;
  skill_window_.SetCursor(std::max(0, remembered));
  Activate(skill_window_);
  choice_ = kChoiceSkill;
}

void TLcfBattleScene::SkillFrame(TLcfgPlayerItem& hero) {
  if (Triggered(KeyCancel)) {
    PlaySound(TSystemSoundRole::Cancel);
    AfterChoice(hero, false, pending_command_);
    return;
  }
  if (!Triggered(KeyDecision)) return;
  const int32_t skillId = skill_window_.CurrentSkillId();
  // No skill under the cursor and a skill the source refuses are treated alike: buzzer, and the
  // list stays open.
  if (skillId <= 0 || !skill_source_.CanUseSkill(skillId)) {
    PlaySound(TSystemSoundRole::Buzzer);
    return;
  }
  PlaySound(TSystemSoundRole::Decision);
  hero.Action.SkillListPosition = skill_window_.Cursor();
  hero.Action.Skill = skillId;
  skill_window_.Release();
  // False means the target is already settled, so the action is queued now. True means a target
  // window is open and its frame method will call AfterChoice later.
  if (!OpenSkillTarget(hero, skillId)) AfterChoice(hero, true, pending_command_);
}

// Sets the target of a skill that needs none or all; opens the choice of
// one otherwise (true then).
bool TLcfBattleScene::OpenSkillTarget(TLcfgPlayerItem& hero, int32_t skillId) {
  const TLcfSkillItem* skill = DataBase().Skills.Find(skillId);
  // An unknown skill still ends the choice: the callers see false and queue the action without a
  // target.
  if (skill == nullptr) {
    hero.Action.TargetKind = kTargetNone;
    return false;
  }
  // Relies on the skill types from teleport to switch being numbered in a row; none of them takes
  // a battler as target.
  if (skill->Type >= kSkillTeleport && skill->Type <= kSkillSwitch) {
    hero.Action.TargetKind = kTargetNone;
    return false;
  }
  switch (skill->Scope) {
    case kScopeEnemy:
      OpenMonsterTarget(hero);
      return true;
    case kScopeAllEnemies:
      hero.Action.TargetKind = kTargetAllMonsters;
      return false;
    case kScopeSelf:
      hero.Action.TargetKind = kTargetHero;
      // A hero outside the party would give a negative index, which becomes 0.
      hero.Action.TargetIndex = std::max(0, hero.PartyIndex());
      return false;
    case kScopeAlly:
      OpenHeroTarget();
      return true;
    case kScopeAllAllies:
      hero.Action.TargetKind = kTargetAllHeroes;
      return false;
    default:
      hero.Action.TargetKind = kTargetNone;
      return false;
  }
}

// --- Slides ----------------------------------------------------------------

void TLcfBattleScene::Slide(bool in) {
  // Layout 0 has no party command to slide away. Sliding in moves the party command from x -12 to
  // -76, its full width past the left edge, the status window from 64 to 0 and the hero's commands
  // from 308 to 244. Sliding out ends at 0, 76 and 320.
  if (Layout() == 0) return;
  if (Game().Display != nullptr) Game().Display->ResetFrameClock();
  for (int step = 1; step <= 9; ++step) {
    const int n = 9 - step;
    if (in) {
      party_command_.MoveTo(-8 * step - 4, party_command_.Y());
      status_.MoveTo(72 - 8 * step, status_.Y());
      hero_command_.MoveTo(316 - 8 * step, hero_command_.Y());
    } else {
      party_command_.MoveTo(-8 * n, party_command_.Y());
      status_.MoveTo(76 - 8 * n, status_.Y());
      hero_command_.MoveTo(320 - 8 * n, hero_command_.Y());
    }
    RunFrame();
  }
  // Drops the keys pressed during the slide, so they do not reach the window that becomes active
  // next.
  if (Game().Input != nullptr) Game().Input->FlushInput();
}

void TLcfBattleScene::RebuildStatus() {
  status_.Release();
  status_.Open(Layout() == 0 ? TLcfBattleStatusWindow::kTraditionalX
                             : (CommandState == kCommandParty ? TLcfBattleStatusWindow::kWideX : kStatusAside));
  if (Layout() == 0) {
    // An escape in progress keeps its state. Otherwise layout 0 returns to selecting with the
    // hero's commands released, and Selecting opens them anew for the first pending hero.
    if (CommandState != kCommandEscaping) CommandState = kCommandSelecting;
    status_.SetActive(false);
    hero_command_.Release();
  } else {
    status_.MoveTo(0, status_.Y());
  }
}

// --- What the item window lists ----------------------------------

int TLcfBattleScene::TItemSource::ItemEntryCount() const {
  return Hero != nullptr ? static_cast<int>(Hero->BattleItems.size()) : 0;
}
int32_t TLcfBattleScene::TItemSource::ItemIdAt(int index) const {
  // The count is 0 without a hero, so the range test also protects the Hero pointer. In each pair
  // the first value is the item id and the second the number held.
  return index >= 0 && index < ItemEntryCount() ? Hero->BattleItems[static_cast<size_t>(index)].first : 0;
}
int TLcfBattleScene::TItemSource::ItemCountAt(int index) const {
  return index >= 0 && index < ItemEntryCount() ? Hero->BattleItems[static_cast<size_t>(index)].second : 0;
}
bool TLcfBattleScene::TItemSource::ItemUsable(int32_t itemId) const { return Hero != nullptr && Hero->CanUseItem(itemId); }


}  // namespace zorv
