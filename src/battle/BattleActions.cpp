/*
 * Carries out the battle action whose turn has come and applies its results to the battlers.
 * PerformHead waits for running actions and animations, checks the chosen action, ticks everyone's
 * conditions and hands over to the basic, skill, transform or item path. A monster's attack or
 * skill is resolved within that call, while a hero's attack or skill starts a motion, with the
 * blow and the cast in HeroStrike and HeroCast. All paths end in the same damage, recovery, stat
 * and condition helpers. Progress lives in the battlers themselves, in Action, ActionState,
 * ActionPhase and Pose.
 */
#include "battle/BattleActions.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <string>

#include "battle/BattleContext.h"
#include "battlers/BattleAnimationPlayer.h"
#include "battlers/BattlerLinks.h"
#include "battlers/LGD_Monster.h"
#include "battlers/LGD_Player.h"
#include "battlers/LGD_Unit.h"
#include "data/DataBaseObj.h"
#include "data/Random.h"
#include "field/LGD_PartyInfo.h"
#include "field/LGD_World.h"
#include "scenebase/GameContext.h"
#include "systemstate/LGD_System.h"

namespace zorv {
namespace {

// The animation every monster's normal attack shows over its target.
constexpr int32_t kMonsterAttackAnimation = 1;
// The most that one hit, drain or ApplyRecovery call can move; kMaxStatChange is the same limit
// for SP and the other stats.
constexpr int kMaxDamage = 9999;
constexpr int kMaxStatChange = 999;
constexpr int kCriticalRed = 28, kCriticalGreen = 28, kCriticalBlue = 28;
constexpr int kCriticalStrength = 20, kCriticalFrames = 8;
constexpr int kActorFlashLevel = 31, kActorFlashStrength = 10, kActorFlashFrames = 10;
// A weapon's strikes are kept within reason whatever its data says.
constexpr int kMaxRangedRepeat = 99;

// What a monster says it does, by basic action code.
constexpr std::array<const char*, 7> kMonsterBasicNames = {
    nullptr, "Double Attack", "Defend", "Observe Battle", "Charge Up", "Self-Destruct", "Escape",
};

bool SuccessRoll(int64_t chance) { return Random(100) < chance; }

// Without a system nothing happens, so the battle rules can run on their own; SetSwitch keeps to
// the same rule.
void PlaySystemSound(TSystemSoundRole role) {
  if (Game().System != nullptr) Game().System->PlaySystemSound(role);
}

void SetSwitch(int32_t id, bool on) {
  if (Game().System != nullptr) Game().System->SetSwitch(id, on);
}

// Brings 64-bit sums back to int, so both bounds must fit an int: 3000000000 with INT32_MAX as the
// upper bound gives 2147483647.
int Clamp(int64_t v, int64_t lo, int64_t hi) { return static_cast<int>(std::clamp(v, lo, hi)); }

bool IsHeroKind(uint8_t kind) { return kind == kTargetHero || kind == kTargetAllHeroes; }
bool IsMonsterKind(uint8_t kind) { return kind == kTargetMonster || kind == kTargetAllMonsters; }
bool IsSingleKind(uint8_t kind) { return kind == kTargetHero || kind == kTargetMonster; }

// Null slots are left out, so a place in this list equals the party index as long as no earlier
// slot is null.
std::vector<TLcfgUnitItem*> PartyMembers() {
  std::vector<TLcfgUnitItem*> members;
  TLcfgFieldView& party = FieldView();
  for (int i = 0; i < party.MemberCount(); ++i) {
    if (TLcfgPlayerItem* hero = party.MemberAt(i)) members.push_back(hero);
  }
  return members;
}

// Dead and departed monsters stay in the list. TargetIndex counts places in it, so filtering here
// would shift targets.
std::vector<TLcfgUnitItem*> GroupMembers() {
  std::vector<TLcfgUnitItem*> members;
  if (TLcfgMonster* group = BattleGroup()) {
    for (int i = 0; i < group->Count(); ++i) members.push_back(group->Items(i));
  }
  return members;
}

std::vector<TLcfgUnitItem*> SideOf(uint8_t kind) {
  if (IsHeroKind(kind)) return PartyMembers();
  if (IsMonsterKind(kind)) return GroupMembers();
  return {};
}

std::vector<TLcfgUnitItem*> AliveOf(const std::vector<TLcfgUnitItem*>& battlers) {
  std::vector<TLcfgUnitItem*> alive;
  for (TLcfgUnitItem* b : battlers) {
    if (b->IsAlive()) alive.push_back(b);
  }
  return alive;
}

// The battler's place on its side: a hero's party index, a monster's group
// index; -1 when it is on neither.
int SideIndex(const TLcfgUnitItem& battler) {
  const std::vector<TLcfgUnitItem*> side = battler.IsHero() ? PartyMembers() : GroupMembers();
  const auto it = std::find(side.begin(), side.end(), &battler);
  return it != side.end() ? static_cast<int>(it - side.begin()) : -1;
}

// A side whose object is null counts as not playing.
bool AnimationsPlaying() {
  const bool party = World().Heroes != nullptr && World().Heroes->PartyAnimation().Playing();
  const bool group = BattleGroup() != nullptr && BattleGroup()->GroupAnimation().Playing();
  return party || group;
}

bool Mirrored(const TLcfgUnitItem& caster) { return DataBase().System.MirrorAnimations && caster.Facing != 0; }

// Member k of a database flag set, for k = 1 .. count.
template <typename Record, typename Test>
std::vector<int> SetMembers(const Record& record, int32_t count, Test has) {
  std::vector<int> ids;
  for (int k = 1; k <= count; ++k) {
    if ((record.*has)(k)) ids.push_back(k);
  }
  return ids;
}

std::vector<int> SkillConditions(const TLcfSkillItem& s) {
  return SetMembers(s, s.ConditionCount, &TLcfSkillItem::HasCondition);
}
std::vector<int> SkillAttributes(const TLcfSkillItem& s) {
  return SetMembers(s, s.AttributeCount, &TLcfSkillItem::HasAttribute);
}
std::vector<int> ItemConditions(const TLcfItemItem& item) {
  return SetMembers(item, item.ConditionCount, &TLcfItemItem::HasCondition);
}

// The variance of a normal attack's damage: within 40 percent around it.
int64_t VaryDamage(int64_t d) {
  // Zero and negative amounts pass unchanged; ApplyDamage turns a negative one into healing.
  if (d < 1) return d;
  // For d = 100 the spread l is 40: a draw of 0 gives 80 and a draw of 40 gives 120. The minimum
  // of 1 lets even the smallest damage vary.
  const int64_t l = std::max<int64_t>(1, d * 4 / 10);
  return d + Random(Clamp(l + 1, 1, INT32_MAX)) - l / 2;
}

// False means the stat is SP, which has no modifier; unitStat is then left alone and the caller
// changes SP directly.
bool StatChanges(TActionStat stat, TUnitStat& unitStat) {
  switch (stat) {
    case TActionStat::Attack:
      unitStat = TUnitStat::Attack;
      return true;
    case TActionStat::Defense:
      unitStat = TUnitStat::Defense;
      return true;
    case TActionStat::Spirit:
      unitStat = TUnitStat::Spirit;
      return true;
    case TActionStat::Agility:
      unitStat = TUnitStat::Agility;
      return true;
    case TActionStat::Sp:
      break;
  }
  return false;
}

// The stats a skill changes, in the order they are applied.
std::vector<TActionStat> SkillStats(const TLcfSkillItem& s) {
  std::vector<TActionStat> stats;
  if (s.AffectsAttack) stats.push_back(TActionStat::Attack);
  if (s.AffectsDefense) stats.push_back(TActionStat::Defense);
  if (s.AffectsSpirit) stats.push_back(TActionStat::Spirit);
  if (s.AffectsAgility) stats.push_back(TActionStat::Agility);
  return stats;
}

// Relies on the scope constants being in order, with the ally scopes side by side.
bool IsAllyScope(const TLcfSkillItem& s) { return s.Scope >= kScopeSelf && s.Scope <= kScopeAllAllies; }
// A skill counts as a revival when knocked out is among its conditions; such skills may aim at
// fallen allies.
bool Revives(const TLcfSkillItem& s) { return s.HasCondition(kKnockedOutCondition); }

}  // namespace

TLcfBattleActions::TLcfBattleActions(TLcfBattleContext& context) : context_(context) {}

// --- The head of the action list --------------------------------------------

bool TLcfBattleActions::PerformHead(TLcfgUnitItem& battler) {
  // Returning false keeps the battler at the head for another try, and true finishes its entry,
  // whether or not it acted.
  if (AnimationsPlaying()) return false;
  const std::vector<TLcfgUnitItem*> monsters = GroupMembers();
  // State 2 marks an action under way. Monsters are tested without leaving out the battler itself,
  // so a monster still in state 2 also holds up its own next action.
  if (std::any_of(monsters.begin(), monsters.end(), [](const TLcfgUnitItem* m) { return m->ActionState == 2; })) {
    return false;
  }
  const std::vector<TLcfgUnitItem*> heroes = PartyMembers();
  if (battler.IsHero()) {
    // A hero who has left the party or cannot act loses the entry without ticking any conditions.
    if (SideIndex(battler) < 0 || battler.Incapacitated()) return true;
    for (TLcfgUnitItem* other : heroes) {
      if (other == &battler || other->ActionState != 2) continue;
      // A hero knocked out in the middle of its motion never ends it.
      if (other->Incapacitated()) {
        // The stuck state is cleared, but this call still returns false; the waiting battler gets
        // its chance at the next one.
        other->ActionState = 0;
        context_.SetCheckEvents();
      }
      return false;
    }
  } else {
    if (std::any_of(heroes.begin(), heroes.end(), [](const TLcfgUnitItem* h) { return h->ActionState == 2; })) {
      return false;
    }
    // While the first strike lasts, monsters' entries are used up without an action. The flag
    // falls once an action has been carried out below.
    if (context_.FirstStrike()) return true;
  }

  if (!Validate(battler)) {
    battler.ActionState = 0;
    context_.SetCheckEvents();
    // A hero waits at the head for a new command.
    return battler.IsMonster();
  }
  TLcfgUnitActItem& action = battler.Action;
  // A monster's skill on a single monster is given up when that place no longer exists or the
  // skill would do nothing there.
  if (battler.IsMonster() && action.Kind == kActionSkill && action.TargetKind == kTargetMonster) {
    const std::vector<TLcfgUnitItem*> group = GroupMembers();
    const int index = action.TargetIndex;
    if (index < 0 || index >= static_cast<int>(group.size()) ||
        !group[static_cast<size_t>(index)]->SkillAffects(action.Skill)) {
      return true;
    }
  }
  // `action` refers to the battler's own action, so the code below sees the new choice.
  if (action.Kind == kActionAutomatic || battler.AttacksEnemies() || battler.AttacksAllies()) battler.ChooseAction();
  if (battler.IsMonster())
    battler.SetFlash(kActorFlashLevel, kActorFlashLevel, kActorFlashLevel, kActorFlashStrength, kActorFlashFrames);

  // Conditions advance once for each entry that gets this far, not once per round: every battler
  // ticks whenever any one acts. The waiting returns are all above, so a battler held at the head
  // does not tick conditions again and again. The acting battler comes last.
  for (TLcfgUnitItem* hero : heroes) {
    if (hero != &battler) TickConditions(*hero);
  }
  for (TLcfgUnitItem* monster : monsters) {
    if (monster != &battler) TickConditions(*monster);
  }
  TickConditions(battler);

  if (battler.IsHero()) {
    // A hero without an action but with a nonzero state goes on to the default case, which sets
    // the state back to 0.
    if (action.Kind == kActionNone && battler.ActionState == 0) return true;
  } else if (action.Kind == kActionNone) {
    // Takes back the flash set above, as no action follows it.
    battler.SetFlash(0, 0, 0, 0, 0);
    return true;
  }
  // Set before the dispatch because it blocks the other battlers at the top of this function until
  // it is reset. Skills and items then set their own phase.
  battler.ActionState = 2;
  battler.ActionPhase = 0;
  switch (action.Kind) {
    case kActionBasic:
      PerformBasic(battler);
      break;
    case kActionSkill:
      PerformSkill(battler);
      break;
    case kActionTransform:
      if (battler.IsMonster()) static_cast<TLcfgMonsterItem&>(battler).Transform(action.TransformInto);
      break;
    case kActionItem:
      if (battler.IsHero()) PerformItem(static_cast<TLcfgPlayerItem&>(battler));
      break;
    default:
      battler.ActionState = 0;
      break;
  }
  // Switches change after the action has been started or resolved, and also when the default case
  // found nothing to do.
  context_.SetFirstStrike(false);
  if (action.SwitchOn > 0) SetSwitch(action.SwitchOn, true);
  if (action.SwitchOff > 0) SetSwitch(action.SwitchOff, false);
  return true;
}

bool TLcfBattleActions::Validate(TLcfgUnitItem& battler) const {
  const TLcfgUnitActItem& action = battler.Action;
  if (action.Kind == kActionSkill) {
    if (DataBase().Skills.Find(action.Skill) == nullptr || !battler.CanUseSkill(action.Skill)) return false;
  }
  if (action.Kind == kActionItem) {
    if (DataBase().Items.Find(action.Item) == nullptr) return false;
    // An item may be out of the bag but worn by a member; either is enough, whoever wears it.
    bool held = FieldView().OwnedCount(action.Item) > 0;
    for (TLcfgUnitItem* member : PartyMembers()) {
      held = held || static_cast<TLcfgPlayerItem*>(member)->IsEquipped(action.Item);
    }
    if (!held) return false;
  }
  // Only the index of a single hero is checked here. A fallen target passes, since Retarget may
  // choose another and a revival needs it as it is.
  if (action.TargetKind == kTargetHero) {
    if (action.TargetIndex < 0 || action.TargetIndex >= FieldView().MemberCount()) return false;
  }
  return true;
}

void TLcfBattleActions::TickConditions(TLcfgUnitItem& battler) {
  for (int id : battler.ActiveConditions()) {
    // An earlier condition's effect may have taken this one away.
    const int turns = battler.ConditionTurns(id);
    if (turns == 0) continue;
    const TLcfStatusItem& c = DataBase().Conditions.Get(id);
    // With RecoveryTurns at 3 the first roll comes when the count is 4. A condition that ends here
    // has no HP or SP effect on this tick.
    if (c.RecoveryTurns < turns && SuccessRoll(c.RecoveryChance)) {
      battler.RemoveCondition(id);
      continue;
    }
    battler.SetConditionTurns(id, turns + 1);
    // Points and a share of the maximum add up: 10 points and 5 percent of 400 make 30. Kind 0
    // takes the amount, kind 1 gives it and other kinds leave HP alone; SP below works the same
    // way.
    const int hp = Clamp(int64_t{c.BattleHpPoints} + int64_t{battler.MaxHp()} * c.BattleHpPercent / 100, 0, INT32_MAX);
    if (hp > 0) {
      if (c.HpEffectKind == 0) battler.DamageNonLethal(hp);
      if (c.HpEffectKind == 1) battler.Heal(hp);
    }
    const int sp = Clamp(int64_t{c.BattleSpPoints} + int64_t{battler.MaxSp()} * c.BattleSpPercent / 100, 0, INT32_MAX);
    if (sp > 0) {
      if (c.SpEffectKind == 0) battler.LoseSp(sp);
      if (c.SpEffectKind == 1) battler.GainSp(sp);
    }
  }
}

// --- Basic actions and normal attacks ---------------------------------------

void TLcfBattleActions::PerformBasic(TLcfgUnitItem& battler) {
  TLcfgUnitActItem& action = battler.Action;
  const bool hero = battler.IsHero();
  // The bounds test must come before the table is read. A plain monster attack has a null entry
  // and shows no message.
  if (!hero && action.Basic < kMonsterBasicNames.size() && kMonsterBasicNames[action.Basic] != nullptr) {
    context_.ShowBattleMessage(kMonsterBasicNames[action.Basic]);
    context_.Wait(20, 30);
    context_.CloseBattleMessage();
  }
  switch (action.Basic) {
    case kBasicAttack:
    case kBasicDoubleAttack:
      if (hero) {
        // The motion carries the hero's attack on from here, while MonsterAttack deals its damage
        // before it returns.
        context_.StartHeroMotion(static_cast<TLcfgPlayerItem&>(battler));
      } else {
        MonsterAttack(static_cast<TLcfgMonsterItem&>(battler));
      }
      break;
    case kBasicDefend:
      if (hero) battler.Pose = kPoseDefend;
      break;
    case kBasicCharge:
      // Doubles the damage of a later normal attack; AttackHit uses it up.
      battler.Charged = true;
      break;
    case kBasicSelfDestruct:
      if (!hero) SelfDestruct(static_cast<TLcfgMonsterItem&>(battler));
      break;
    case kBasicEscape:
      if (hero) {
        // A failed escape becomes doing nothing, so the action no longer reads as an escape
        // afterwards.
        if (!context_.RollHeroEscape()) {
          action.Basic = kBasicDoNothing;
          battler.Pose = kPoseIdle;
        }
      } else if (context_.Condition() == kBattleSurround) {
        // A monster cannot flee when the battle is a surround; its turn is spent doing nothing.
        action.Basic = kBasicDoNothing;
      } else {
        PlaySystemSound(TSystemSoundRole::Escape);
        battler.Present = false;
        if (auto* monster = dynamic_cast<TLcfgMonsterItem*>(&battler)) monster->LeaveTimer = kMonsterLeaveFrames;
      }
      break;
    case kBasicDoNothing:
      if (hero) battler.Pose = kPoseRestAfterWait;
      break;
    case kBasicChangeRow:
      if (hero) {
        battler.Pose = kPoseRowChange;
        // Only the wanted row is switched here; Row, which the hit chance reads, is not touched.
        battler.NextRow = battler.NextRow == 0 ? 1 : 0;
      }
      break;
    default:  // observing only shows its message
      break;
  }
}

void TLcfBattleActions::MonsterAttack(TLcfgMonsterItem& monster) {
  // The target may have fallen since the action was chosen, so another is sought before anything
  // is shown.
  if (!Retarget(monster)) return;
  ShowAttackAnimation(monster);
  // Both strikes of a double attack use this one list. The second skips those who fell to the
  // first and does not look for a new target.
  const std::vector<TLcfgUnitItem*> targets = AliveOf(Targets(monster));
  for (TLcfgUnitItem* target : targets) AttackHit(monster, *target);
  if (monster.Action.Basic != kBasicDoubleAttack) return;
  WaitForAnimations();
  // The action may have been cleared during the wait, and then the second strike is dropped.
  if (monster.Action.Kind == kActionNone) return;
  ShowAttackAnimation(monster);
  for (TLcfgUnitItem* target : targets) {
    if (target->IsAlive()) AttackHit(monster, *target);
  }
}

void TLcfBattleActions::HeroStrike(TLcfgPlayerItem& hero) {
  // Half cost is rounded up: 7 SP becomes 4. The SP is spent even when no living target is left.
  const int cost = hero.HasHalfSpCost() ? (hero.WeaponSpCost() + 1) / 2 : hero.WeaponSpCost();
  hero.LoseSp(cost);
  if (!Retarget(hero)) return;
  for (TLcfgUnitItem* target : AliveOf(Targets(hero))) AttackHit(hero, *target);
}

// Anything but a repeat of the current command counts as 1, as does a command type above
// kBattleCommandSkillSubset. The result is at least 1, so it can be used as a factor.
int TLcfBattleActions::Repetition(const TLcfgPlayerItem& hero) {
  if (hero.CurrentCommand <= 0 || hero.RepeatedCommand != hero.CurrentCommand) return 1;
  const TLcfBattleCMDItem* command = DataBase().Battle.Commands.Find(hero.CurrentCommand);
  if (command == nullptr || command->Type > kBattleCommandSkillSubset) return 1;
  return std::max(1, hero.RepeatCount);
}

int TLcfBattleActions::StrikeTotal(const TLcfgPlayerItem& hero) {
  int repeat = 0;
  if (const TLcfItemItem* weapon = hero.WeaponInUseItem()) {
    if (const TLcfCBADataItem* data = weapon->BattleAnimations.Find(hero.ID)) {
      // RangedRepeat counts the extra strikes, so 0 still leaves one. The clamp also keeps a
      // negative value from making the factor zero.
      repeat = std::clamp(data->RangedRepeat, 0, kMaxRangedRepeat);
    }
  }
  // A command repeated twice, one extra strike and a double attack make 2 * 2 * 2 = 8 strikes. The
  // product is 64-bit and is cut to the int range below.
  const int64_t total = int64_t{Repetition(hero)} * (repeat + 1) * (hero.HasAttackTwice() ? 2 : 1);
  return Clamp(total, 1, INT32_MAX);
}

bool TLcfBattleActions::AttackHit(TLcfgUnitItem& attacker, TLcfgUnitItem& target) {
  // Comes before all chances: neither ignoring evasion nor a target unable to act gets past it.
  if (target.EvadesPhysical()) {
    ShowMiss(target, true);
    return false;
  }
  // The chance to miss in percent: a hit rate of 90 with a factor of 100 starts at 10.
  double miss = 100 - attacker.HitRate() * attacker.HitRateFactor() / 100;
  if (!attacker.HasIgnoreEvasion()) {
    // Equal agility leaves the chance as it is. A target twice as fast makes the factor 1.5, so 10
    // becomes 15.
    miss *= 0.5 + 0.5 * target.EffectiveAgility() / attacker.EffectiveAgility();
    if (target.HasRaiseEvasion()) miss += 25;
    const int c = context_.Condition();
    // The row that earns a hero 25 more points swaps in a back attack, and in a surround both rows
    // earn them.
    if (target.IsHero() && ((c <= kBattleInitiative && target.Row == 1) ||
                            (c == kBattleBackAttack && target.Row == 0) || c == kBattleSurround)) {
      miss += 25;
    }
  }
  // Must stay behind the additions, so that a target unable to act loses every bonus.
  if (!target.CanAct()) miss = 0;
  // Rolling against 10000 keeps hundredths of a percent: 12.5 is compared as 1250.
  if (Random(10000) < miss * 100) {
    ShowMiss(target, true);
    return false;
  }

  double critical_chance = attacker.CriticalChance();
  if (target.HasPreventCritical() || attacker.IsSameSide(target)) critical_chance = 0;
  const bool critical = Random(10000) < critical_chance * 100;
  if (critical)
    BattlerHost().FlashScreen(kCriticalRed, kCriticalGreen, kCriticalBlue, kCriticalStrength, kCriticalFrames);

  int64_t damage = attacker.NormalAttackDamage(target);
  // The two do not combine: a critical hit triples and the charge adds nothing to it, yet the
  // charge is used up below. A miss has returned before this point and so keeps the charge.
  if (critical) {
    damage *= 3;
  } else if (attacker.Charged) {
    damage *= 2;
  }
  attacker.Charged = false;
  // The variance comes after the factors: a base of 50 tripled to 150 has a spread of 60, centred
  // on 150.
  damage = VaryDamage(damage);
  // The chance is 100 because the hit was decided above. The lower bound lets negative damage
  // through, which heals.
  ApplyDamage(target, Clamp(damage, INT32_MIN, INT32_MAX), kActionPopupTimer, kAttackReleaseTenths, 100);

  // The weapon's conditions touch only a target that survived the blow.
  if (attacker.IsHero() && target.HP >= 1) {
    const auto* hero = dynamic_cast<const TLcfgPlayerItem*>(&attacker);
    const TLcfItemItem* weapon = hero != nullptr ? hero->WeaponInUseItem() : nullptr;
    if (weapon != nullptr) {
      // A weapon chance of 0 is still tried at 1 percent.
      const int chance = std::max(1, weapon->ConditionChance);
      for (int c : ItemConditions(*weapon)) {
        if (weapon->ConditionMode == 0 && !target.HasCondition(c)) InflictCondition(target, c, chance);
        if (weapon->ConditionMode == 1 && target.HasCondition(c)) CureCondition(target, c, chance);
      }
    }
  }
  return true;
}

void TLcfBattleActions::SelfDestruct(TLcfgMonsterItem& monster) {
  monster.Present = false;
  PlaySystemSound(TSystemSoundRole::MonsterDefeated);
  monster.VanishTimer = kMonsterVanishFrames;
  for (TLcfgUnitItem* hero : AliveOf(PartyMembers())) {
    // An attack of 120 against a defence of 60 gives 90 before the variance. The floor of 0 keeps
    // a strong defence from turning the blast into healing.
    const int64_t damage = VaryDamage(std::max(0, monster.EffectiveAttack() - hero->EffectiveDefense() / 2));
    ApplyDamage(*hero, Clamp(damage, 0, INT32_MAX), kActionPopupTimer, kAttackReleaseTenths, 100);
  }
}

// --- Skills -----------------------------------------------------------------

void TLcfBattleActions::PerformSkill(TLcfgUnitItem& battler) {
  battler.ActionPhase = 1;
  const int skill = battler.Action.Skill;
  const TLcfSkillItem& s = DataBase().Skills.Get(skill);
  context_.ShowBattleMessage(s.Name);
  context_.Wait(20, 30);
  context_.CloseBattleMessage();
  // No SP is taken here for a hero; HeroCast takes it when the skill is cast.
  if (battler.IsHero()) {
    context_.StartHeroMotion(static_cast<TLcfgPlayerItem&>(battler));
    return;
  }
  if (battler.Action.Kind != kActionItem) battler.LoseSp(battler.SkillSpCost(skill));
  Cast(battler, skill, true);
}

bool TLcfBattleActions::HeroCast(TLcfgPlayerItem& hero) {
  const int skill = hero.Action.Skill;
  const bool from_item = hero.Action.Kind == kActionItem;
  // The skill is checked again because the hero's state may have changed since the motion began.
  // An item's skill skips both the check and the cost. False means that nothing was cast.
  if (DataBase().Skills.Find(skill) == nullptr) return false;
  if (!from_item) {
    if (!hero.CanUseSkill(skill)) return false;
    hero.LoseSp(hero.SkillSpCost(skill));
  }
  Cast(hero, skill, false);
  return true;
}

void TLcfBattleActions::ShowHeroSkillAnimation(TLcfgPlayerItem& hero) {
  const TLcfSkillItem* s = DataBase().Skills.Find(hero.Action.Skill);
  if (s == nullptr) return;
  // The same test as in Cast, so that the animation appears over the battler the effect will
  // reach. Retarget stores its choice in the action, and Cast then finds it there.
  if (s->IsNormal() && !(IsAllyScope(*s) && Revives(*s)) && !Retarget(hero)) return;
  ShowSkillAnimation(s->Animation, Mirrored(hero), hero.Action.TargetKind, hero.Action.TargetIndex);
}

void TLcfBattleActions::Cast(TLcfgUnitItem& caster, int skill, bool showAnimation) {
  const TLcfSkillItem& s = DataBase().Skills.Get(skill);
  const TLcfgUnitActItem& action = caster.Action;
  // Revivals for allies skip Retarget, which would move the skill from the fallen hero it was
  // meant for to the first living one.
  if (s.IsNormal() && !(IsAllyScope(s) && Revives(s)) && !Retarget(caster)) return;
  // Only a monster's cast holds here until its animations end; a hero's cast goes straight on to
  // the effects.
  const bool wait = caster.IsMonster();
  if (showAnimation) {
    ShowSkillAnimation(s.Animation, Mirrored(caster), action.TargetKind, action.TargetIndex);
    if (wait) WaitForAnimations();
  }

  std::vector<TLcfgUnitItem*> targets = Targets(caster);
  const bool onHeroes = IsHeroKind(action.TargetKind), onMonsters = IsMonsterKind(action.TargetKind);
  // Only casts across sides can bounce, and one reflecting target is enough to turn the whole cast
  // around.
  const bool reflected =
      ((caster.IsMonster() && onHeroes) || (caster.IsHero() && onMonsters)) &&
      std::any_of(targets.begin(), targets.end(), [](const TLcfgUnitItem* t) { return t->Present && t->Reflects(); });
  if (reflected) {
    const bool single = IsSingleKind(action.TargetKind);
    // The cast comes back at the same width: a single target becomes the caster itself, a whole
    // side becomes the caster's side. Reflection is not tested again, so a cast bounces once at
    // most.
    const uint8_t kind =
        caster.IsHero() ? (single ? kTargetHero : kTargetAllHeroes) : (single ? kTargetMonster : kTargetAllMonsters);
    if (single) {
      targets = {&caster};
    } else {
      targets = caster.IsHero() ? PartyMembers() : GroupMembers();
    }
    ShowSkillAnimation(s.Animation, Mirrored(caster), kind, SideIndex(caster));
    if (wait) WaitForAnimations();
  }
  if (s.IsNormal()) {
    for (TLcfgUnitItem* target : targets) ApplySkillEffect(caster, skill, *target);
  }
  if (s.Type == kSkillSwitch) {
    if (Game().System != nullptr) Game().System->PlaySound(s.Sound);
    // The switch is on before the events run, so they can react to it.
    SetSwitch(s.SwitchID, true);
    context_.CloseBattleMessage();
    context_.RunBattleEvents(&caster, 2);
  }
}

void TLcfBattleActions::ApplySkillEffect(TLcfgUnitItem& caster, int skill, TLcfgUnitItem& target) {
  if (!target.Present) return;
  const TLcfSkillItem& s = DataBase().Skills.Get(skill);
  // Needed after the cures below to tell whether this skill brought the target back.
  const int hp_before = target.HP;
  const int effect = caster.SkillEffect(skill, target);
  int chance = s.SuccessRate;
  const bool ally = IsAllyScope(s);
  const bool enemy = s.Scope <= kScopeAllEnemies;
  if (s.FailureKind == kSkillFailureEvasion && enemy) {
    // The skill's own chance takes the place of the hit rate, and rows play no part. A rate of 80
    // with a factor of 100 starts at a miss of 20; a target twice as fast makes it 30, so the
    // chance ends at 70.
    double miss = 100 - chance * caster.HitRateFactor() / 100;
    if (!caster.HasIgnoreEvasion()) {
      miss *= 0.5 + 0.5 * target.EffectiveAgility() / caster.EffectiveAgility();
      if (target.HasRaiseEvasion()) miss += 25;
    }
    if (!target.CanAct()) miss = 0;
    chance = 100 - static_cast<int>(std::trunc(miss));
  }

  bool success = false;
  if (ally) {
    if (!target.IsAlive() && !Revives(s)) return;
    // The call stands left of || so that each effect is tried even after an earlier one worked;
    // swapping the sides would skip it.
    if (s.AffectsHp) success = ApplyRecovery(target, effect, chance) || success;
    if (s.AffectsSp) success = RaiseStat(target, TActionStat::Sp, chance, effect) || success;
    for (TActionStat stat : SkillStats(s)) success = RaiseStat(target, stat, chance, effect) || success;
    if (s.ChangesResistance) {
      for (int a : SkillAttributes(s)) success = (SuccessRoll(chance) && target.RaiseResistance(a)) || success;
    }
  } else if (enemy) {
    if (!target.IsAlive()) return;
    if (s.AffectsHp && s.Absorbs) {
      success = AbsorbHp(caster, target, chance, effect) || success;
      // Nothing more applies to a target that has just died, and returning here also avoids a miss
      // text over it.
      if (target.HP == 0) return;
    }
    if (s.AffectsSp && s.Absorbs) success = AbsorbSp(caster, target, chance, effect) || success;
    if (s.AffectsHp && !s.Absorbs) {
      success = ApplyDamage(target, effect, kActionPopupTimer, s.PhysicalRate, chance) || success;
      if (target.HP == 0) return;
    }
    if (s.AffectsSp && !s.Absorbs) success = LowerStat(target, TActionStat::Sp, chance, effect) || success;
    // Stats and resistances are tried only when the HP or SP part took hold, or when the skill has
    // no such part.
    if (success || (!s.AffectsHp && !s.AffectsSp)) {
      for (TActionStat stat : SkillStats(s)) success = LowerStat(target, stat, chance, effect) || success;
      if (s.ChangesResistance) {
        for (int a : SkillAttributes(s)) success = (SuccessRoll(chance) && target.LowerResistance(a)) || success;
      }
    }
  }

  // Ally skills cure and enemy skills inflict; InvertConditions swaps the two.
  const bool cures = (ally && s.InvertConditions == 0) || (enemy && s.InvertConditions != 0);
  if (cures) {
    for (int c : SkillConditions(s)) success = CureCondition(target, c, chance) || success;
    // Recovery above is refused while HP is 0, so a target revived by the cure gets its HP here.
    // An effect of 30 heals 29 when the skill affects HP; otherwise it is a percentage, and 30 of
    // 200 MaxHp heals 59.
    if (hp_before == 0 && target.HP > 0) {
      const int64_t amount = s.AffectsHp ? int64_t{effect} - 1 : int64_t{effect} * target.MaxHp() / 100 - 1;
      if (amount > 0) target.Heal(Clamp(amount, 0, INT32_MAX));
    }
  } else {
    for (int c : SkillConditions(s)) {
      success = InflictCondition(target, c, chance) || success;
      // The dead take no further conditions.
      if (target.HP == 0) break;
    }
  }
  // The text appears when no part of the skill worked; the sound is kept for skills that fail by
  // evasion.
  if (!success) ShowMiss(target, s.FailureKind == kSkillFailureEvasion);
}

// --- Items ------------------------------------------------------------------

void TLcfBattleActions::PerformItem(TLcfgPlayerItem& hero) {
  const int id = hero.Action.Item;
  const TLcfItemItem& item = DataBase().Items.Get(id);
  hero.ActionPhase = 2;
  hero.Pose = kPoseItem;
  // Without the field's party (battlers tested alone) nothing is used up.
  if (World().PartyInfo != nullptr) World().PartyInfo->UseItem(id);
  const bool skill_action = item.UseSkillAction != 0;
  // A special item with a skill action is left out, as PerformSkill shows the skill's name
  // instead.
  if (!(item.Type == kItemSpecial && skill_action)) {
    context_.ShowBattleMessage(item.Name);
    context_.Wait(10, 40);
    context_.CloseBattleMessage();
  }
  if ((item.Type >= kItemWeapon && item.Type <= kItemAccessory) || item.Type == kItemSpecial) {
    // PerformSkill and HeroCast read the skill from the action. Kind stays kActionItem, which is
    // how HeroCast knows to take no SP.
    hero.Action.Skill = item.SkillID;
    if (skill_action) {
      PerformSkill(hero);
    } else {
      // Without the skill action there is no motion: the skill is cast at once, with its
      // animation.
      Cast(hero, item.SkillID, true);
    }
    return;
  }
  if (item.Type == kItemMedicine) {
    PlaySystemSound(TSystemSoundRole::ItemUse);
    // Retarget is not used for medicine, since a fallen hero may be just the one it is for;
    // UseMedicine decides who can take it.
    if (hero.Action.TargetKind == kTargetAllHeroes) {
      for (TLcfgUnitItem* member : PartyMembers()) UseMedicine(static_cast<TLcfgPlayerItem&>(*member), id);
    } else if (TLcfgPlayerItem* member = FieldView().MemberAt(hero.Action.TargetIndex)) {
      UseMedicine(*member, id);
    }
    return;
  }
  if (item.Type == kItemSwitch) {
    PlaySystemSound(TSystemSoundRole::ItemUse);
    SetSwitch(item.SwitchID, true);
    context_.CloseBattleMessage();
    context_.RunBattleEvents(&hero, 2);
  }
}

void TLcfBattleActions::UseMedicine(TLcfgPlayerItem& hero, int id) {
  const TLcfItemItem& item = DataBase().Items.Get(id);
  if (item.OnlyDead && hero.HP > 0) return;
  if (!hero.MayUseItem(item)) return;
  // Noted before the cures, which may bring the hero back.
  const bool dead = hero.HP == 0;
  // 50 percent of 300 MaxHp and 20 points make 170.
  const int64_t hp = int64_t{hero.MaxHp()} * item.HpPercent / 100 + item.HpPoints;
  if (item.HpPercent > 0 || item.HpPoints > 0) ApplyRecovery(hero, Clamp(hp, 0, INT32_MAX), 100);
  if (item.SpPercent > 0 || item.SpPoints > 0) {
    const int64_t sp = int64_t{hero.MaxSp()} * item.SpPercent / 100 + item.SpPoints;
    RaiseStat(hero, TActionStat::Sp, 100, Clamp(sp, 0, INT32_MAX));
  }
  for (int c : ItemConditions(item)) CureCondition(hero, c, 100);
  // ApplyRecovery did nothing for a fallen hero, so the HP follow once a cure has revived them:
  // the 170 of the example heal 169.
  if (dead && hero.HP > 0 && hp - 1 > 0) hero.Heal(Clamp(hp - 1, 0, INT32_MAX));
}

// --- Amount and condition rules ---------------------------------------------

bool TLcfBattleActions::Defends(const TLcfgUnitItem& battler) {
  return battler.Action.Kind == kActionBasic && battler.Action.Basic == kBasicDefend;
}

bool TLcfBattleActions::ApplyDamage(TLcfgUnitItem& target, int amount, int popupTimer, int releaseTenths, int chance) {
  if (!SuccessRoll(chance)) return false;
  if (amount < 0) {
    // The inner max keeps INT32_MIN from being negated, which would overflow. Healing ignores the
    // guard but has the same limit as damage.
    target.Heal(std::min(kMaxDamage, -std::max(amount, -INT32_MAX)));
    target.PopupTimer = popupTimer;
    return true;
  }
  int damage = amount;
  // A guard turns 100 into 50, and a mighty guard into 25. Halving comes before the limit, so
  // 30000 against a plain guard is still 9999.
  if (Defends(target)) {
    damage /= 2;
    if (target.HasMightyGuard()) damage /= 2;
  }
  damage = std::min(damage, kMaxDamage);
  if (target.IsMonster()) {
    PlaySystemSound(TSystemSoundRole::MonsterDamaged);
    if (auto* monster = dynamic_cast<TLcfgMonsterItem*>(&target)) monster->BlinkTimer = kMonsterBlinkFrames;
  } else if (damage > 0) {
    // A second hit before the first damage pose ends returns to the same pose.
    if (target.Pose != kPoseDamaged) target.SavedPose = target.Pose;
    target.Pose = kPoseDamaged;
    PlaySystemSound(TSystemSoundRole::HeroDamaged);
  }
  const bool was_alive = target.HP > 0;
  target.Damage(damage, true);
  target.PopupTimer = popupTimer;
  // was_alive keeps a hit on a battler already down from starting the death effects again. Only a
  // survivor can shake off conditions, with releaseTenths chances in ten.
  if (was_alive && target.HP == 0) {
    DeathEffects(target);
  } else if (target.HP > 0 && Random(10) < releaseTenths) {
    ReleaseByDamage(target);
  }
  return true;
}

bool TLcfBattleActions::ApplyRecovery(TLcfgUnitItem& target, int amount, int chance) {
  if (!SuccessRoll(chance)) return false;
  const int recovery = std::min(amount, kMaxDamage);
  // The fallen cannot be healed this way; the revival paths cure knocked out first and then heal
  // on their own.
  if (target.HP == 0 || recovery <= 0) return false;
  target.Heal(recovery);
  return true;
}

bool TLcfBattleActions::LowerStat(TLcfgUnitItem& target, TActionStat stat, int chance, int amount) {
  if (!SuccessRoll(chance)) return false;
  const int change = std::min(amount, kMaxStatChange);
  TUnitStat unit_stat{};
  // Success means that something really changed: a stat already at its lowest, or SP already gone,
  // reports false.
  if (!StatChanges(stat, unit_stat)) return target.LoseSp(change) != 0;
  return target.ChangeModifier(unit_stat, -change) != 0;
}

bool TLcfBattleActions::RaiseStat(TLcfgUnitItem& target, TActionStat stat, int chance, int amount) {
  if (!SuccessRoll(chance)) return false;
  const int change = std::min(amount, kMaxStatChange);
  TUnitStat unit_stat{};
  // Unlike the other stats, SP counts as a success whatever it adds, so restoring full SP shows no
  // miss.
  if (!StatChanges(stat, unit_stat)) {
    target.GainSp(change);
    return true;
  }
  return target.ChangeModifier(unit_stat, change) != 0;
}

bool TLcfBattleActions::AbsorbHp(TLcfgUnitItem& caster, TLcfgUnitItem& target, int chance, int amount) {
  if (!SuccessRoll(chance)) return false;
  int drain = amount;
  if (Defends(target)) {
    drain /= 2;
    if (target.HasMightyGuard()) drain /= 2;
  }
  // Limited by the target's HP, so the caster gains no more than was there: an effect of 80 on a
  // target with 30 HP moves 30.
  drain = std::min({drain, kMaxDamage, target.HP});
  if (drain <= 0) return false;
  target.Damage(drain, true);
  caster.Heal(drain);
  if (target.HP == 0) DeathEffects(target);
  return true;
}

bool TLcfBattleActions::AbsorbSp(TLcfgUnitItem& caster, TLcfgUnitItem& target, int chance, int amount) {
  if (!SuccessRoll(chance)) return false;
  // SP drains follow the same limit, but a guard does not reduce them.
  const int drain = std::min({amount, kMaxStatChange, target.SP});
  if (drain <= 0) return false;
  target.LoseSp(drain);
  caster.GainSp(drain);
  return true;
}

bool TLcfBattleActions::InflictCondition(TLcfgUnitItem& target, int condition, int chance) {
  const TLcfStatusItem* c = DataBase().Conditions.Find(condition);
  if (c == nullptr) return false;
  // A condition already present counts as success without a roll, so the skill shows no miss for
  // it.
  if (target.HasCondition(condition)) return true;
  // The chance is scaled twice: 80 with a rate of 50 gives 40, and an armour resistance of 25
  // leaves 30.
  int64_t p = int64_t{chance} * c->GetRate(target.ConditionRank(condition)) / 100;
  p = p * (100 - target.ArmourConditionResistance(condition)) / 100;
  if (Random(100) >= p) return false;
  const bool was_alive = target.HP > 0;
  target.AddCondition(condition);
  // The priority rule may have removed it at once.
  if (!target.HasCondition(condition)) return false;
  // A condition can itself take the last HP, and the death then has to look the same as one by
  // damage.
  if (was_alive && target.HP == 0) DeathEffects(target);
  return true;
}

bool TLcfBattleActions::CureCondition(TLcfgUnitItem& target, int condition, int chance) {
  if (!SuccessRoll(chance) || !target.HasCondition(condition)) return false;
  target.RemoveCondition(condition);
  // Armour may keep a condition it grants.
  return !target.HasCondition(condition);
}

// Call once HP has reached 0. For a hero the dead pose replaces the damaged pose that ApplyDamage
// has just set.
void TLcfBattleActions::DeathEffects(TLcfgUnitItem& target) {
  if (target.IsMonster()) {
    PlaySystemSound(TSystemSoundRole::MonsterDefeated);
    if (auto* monster = dynamic_cast<TLcfgMonsterItem*>(&target)) monster->LeaveTimer = kMonsterLeaveFrames;
  } else {
    target.Pose = kPoseDead;
  }
}

void TLcfBattleActions::ReleaseByDamage(TLcfgUnitItem& target) {
  for (int id : target.ActiveConditions()) {
    const TLcfStatusItem& c = DataBase().Conditions.Get(id);
    // Each condition rolls on its own, so one hit may release several or none.
    if (SuccessRoll(c.DamageRelease)) target.RemoveCondition(id);
  }
}

void TLcfBattleActions::ShowMiss(TLcfgUnitItem& target, bool sound) {
  if (sound) PlaySystemSound(TSystemSoundRole::Evasion);
  target.ShowPopupText(DataBase().Vocabulary.Miss);
}

// --- Targets and animations -------------------------------------------------

std::vector<TLcfgUnitItem*> TLcfBattleActions::Targets(const TLcfgUnitItem& battler) const {
  const TLcfgUnitActItem& action = battler.Action;
  std::vector<TLcfgUnitItem*> side = SideOf(action.TargetKind);
  // A whole side comes back with its dead, and callers sort them out. An index outside the side,
  // or a kind that names no side, gives no targets.
  if (!IsSingleKind(action.TargetKind)) return side;
  if (action.TargetIndex < 0 || action.TargetIndex >= static_cast<int>(side.size())) return {};
  return {side[static_cast<size_t>(action.TargetIndex)]};
}

bool TLcfBattleActions::Retarget(TLcfgUnitItem& battler) const {
  TLcfgUnitActItem& action = battler.Action;
  const std::vector<TLcfgUnitItem*> side = SideOf(action.TargetKind);
  // For a whole side it is enough that one member lives; the index is not used.
  if (!IsSingleKind(action.TargetKind)) return !AliveOf(side).empty();
  const int index = action.TargetIndex;
  if (index >= 0 && index < static_cast<int>(side.size()) && side[static_cast<size_t>(index)]->IsAlive()) return true;
  for (size_t i = 0; i < side.size(); ++i) {
    if (side[i]->IsAlive()) {
      // The first living member takes over, and the choice is stored in the action so that
      // animations and effects aim at the same battler.
      action.TargetIndex = static_cast<int32_t>(i);
      return true;
    }
  }
  return false;
}

void TLcfBattleActions::ShowSkillAnimation(int animation, bool mirror, uint8_t targetKind, int targetIndex) {
  TLcfgPlayer* heroes = World().Heroes;
  TLcfgMonster* group = BattleGroup();
  switch (targetKind) {
    case kTargetHero:
    case kTargetAllHeroes:
      if (heroes != nullptr) {
        heroes->ShowPartyAnimation(animation, mirror, targetKind == kTargetHero ? targetIndex : kAnimationTargetAll);
      }
      break;
    case kTargetMonster:
    case kTargetAllMonsters:
      if (group != nullptr) {
        group->ShowGroupAnimation(animation, mirror, targetKind == kTargetMonster ? targetIndex : kAnimationTargetAll);
      }
      break;
    // Kinds that name neither side play over the screen, through the party's animation player.
    default:
      if (heroes != nullptr) heroes->ShowPartyAnimation(animation, mirror, kAnimationTargetScreen);
      break;
  }
}

void TLcfBattleActions::ShowAttackAnimation(const TLcfgUnitItem& monster) {
  TLcfgPlayer* heroes = World().Heroes;
  if (heroes == nullptr) return;
  const TLcfgUnitActItem& action = monster.Action;
  // Stays in force when the monster is not aiming at heroes, for example when it attacks its own
  // side.
  int target = kAnimationTargetScreen;
  if (action.TargetKind == kTargetHero) target = action.TargetIndex;
  if (action.TargetKind == kTargetAllHeroes) target = kAnimationTargetAll;
  heroes->ShowPartyAnimation(kMonsterAttackAnimation, false, target);
}

void TLcfBattleActions::WaitForAnimations() {
  // The limit keeps an animation that never ends from holding the battle.
  for (int frame = 0; frame < kAnimationWaitLimit && AnimationsPlaying(); ++frame) context_.Wait(1, 1);
}

}  // namespace zorv
