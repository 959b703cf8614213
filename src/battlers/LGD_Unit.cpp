/*
 * Works out how one unit fares: effective stats, HP and SP, conditions, attribute shifts, skill
 * use, damage, and the flash, shake and popup state shown for it. Conditions and attribute shifts
 * sit in lists indexed by database ID minus one that may be shorter than the database; readers
 * take a missing entry as inactive, and writers grow the list first. ActiveConditions feeds the
 * stat, restriction and skill rules. HP and the knocked-out condition move together: lethal damage
 * goes through AddCondition, which sets HP to 0, and RemoveCondition lifts it to at least 1.
 */
#include "battlers/LGD_Unit.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "battlers/BattlerLinks.h"
#include "battlers/LGD_Monster.h"
#include "data/DataBaseObj.h"
#include "data/LD_MonGroup.h"
#include "data/Random.h"
#include "graphics/GR_System.h"
#include "scenebase/GameContext.h"
#include "systemstate/LGD_System.h"

namespace zorv {
namespace {

// Heal and damage popups rise for a few frames longer than a text.
constexpr int kPopupHeal = 131;
constexpr int kPopupDamage = 127;
constexpr int kPopupText = 223;
constexpr int kPopupHealColour = 9;
constexpr int kPopupDamageColour = 0;
// The test in CanUseSkill is rate >= limit, so a starting limit of 11 lets even a rate of 10
// through until a condition lowers it.
constexpr int kNoSkillLimit = 11;  // rates run 0-10, so nothing is sealed

// v kept in lo .. hi; lo wins when the bounds cross.
int64_t ClampTo(int64_t v, int64_t lo, int64_t hi) { return v < lo ? lo : (v > hi ? hi : v); }

// Saturates instead of wrapping, so sums done in 64 bits can be handed back as int without a
// change of sign.
int ToInt(int64_t v) {
  return static_cast<int>(ClampTo(v, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}

// Gives null for an ID the database lacks; callers that take their IDs from ActiveConditions can
// dereference the result without a check.
const TLcfStatusItem* ConditionRecord(int id) { return DataBase().Conditions.Find(id); }

// The IDs of a flag set of the database (skills, items), 1 .. count.
std::vector<int> FlagSetIds(int32_t count, const std::vector<uint8_t>& flags) {
  std::vector<int> ids;
  // The stored count and the list length may differ, so the smaller one bounds the loop and a
  // negative count reads as 0. With a count of 5 and flags 1, 0, 1 the result is the IDs 1 and 3.
  const int n = static_cast<int>(std::min<int64_t>(std::max<int32_t>(count, 0), static_cast<int64_t>(flags.size())));
  for (int k = 1; k <= n; ++k) {
    if (flags[static_cast<size_t>(k - 1)] != 0) ids.push_back(k);
  }
  return ids;
}

// The highest ID of a database list (its last item): what the battlers'
// per-ID lists grow to.
int HighestId(const TCatalog& list) { return list.Count() > 0 ? std::max(0, list.Items(list.Count() - 1)->ID) : 0; }

// Without a battle group the result is 0, which the row rules of NormalAttackDamage then take as
// the condition.
int CurrentBattleCondition() { return BattleGroup() != nullptr ? BattleGroup()->BattleCondition : 0; }

}  // namespace

// A missing System counts as neither battle nor menu, so the rules can run without one:
// AddCondition and RemoveCondition then stop before they touch pose or action.
bool InBattle() { return Game().System != nullptr && Game().System->Scene == kSceneBattle; }

bool InMenu() { return Game().System != nullptr && Game().System->Scene == kSceneMenu; }

void TLcfgUnitActItem::Reset() {
  Kind = kActionNone;
  Basic = kBasicAttack;
  Skill = 0;
  TransformInto = 0;
  Item = 0;
  SwitchOn = 0;
  SwitchOff = 0;
  TargetKind = kTargetNone;
  TargetIndex = 0;
}

TLcfgUnitItem::TLcfgUnitItem(int32_t id) : TCatalogItem(id) {
  PopupSheet.SetSize(64, 16);
  PopupSheet.Transparent = true;
}

// Leaves HP at 0 and both per-ID lists empty. The lists need no size here, because
// SetConditionTurns and the resistance methods grow them on the first write.
void TLcfgUnitItem::Clear() {
  TCatalogItem::Clear();
  Present = true;
  Action = TLcfgUnitActItem{};
  HP = SP = 0;
  AttackModifier = DefenseModifier = SpiritModifier = AgilityModifier = 0;
  AttributeShiftCount = 0;
  AttributeShifts.clear();
  ConditionCount = 0;
  ConditionTurnList.clear();
  Charged = false;
  Gauge = 0;
  Facing = 0;
  FrameCounter = 0;
  Pose = SavedPose = kPoseIdle;
  NextRow = Row = 0;
  PopupTimer = 0;
  FlashRed = FlashGreen = FlashBlue = 0;
  FlashStrength = 0;
  FlashDuration = 0;
  ShakeStrength = ShakeSpeed = ShakeOffset = ShakeOffsetY = ShakeDuration = 0;
  TurnCounter = 0;
  ActionPhase = ActionState = 0;
  ClassOverride = -1;
  TopConditions.fill(0);
}

// --- Stats ------------------------------------------------------------------

int TLcfgUnitItem::BaseStat(TUnitStat stat) const {
  switch (stat) {
    case TUnitStat::Attack:
      return BaseAttack();
    case TUnitStat::Defense:
      return BaseDefense();
    case TUnitStat::Spirit:
      return BaseSpirit();
    case TUnitStat::Agility:
      return BaseAgility();
  }
  return 0;
}

int32_t TLcfgUnitItem::Modifier(TUnitStat stat) const {
  switch (stat) {
    case TUnitStat::Attack:
      return AttackModifier;
    case TUnitStat::Defense:
      return DefenseModifier;
    case TUnitStat::Spirit:
      return SpiritModifier;
    case TUnitStat::Agility:
      return AgilityModifier;
  }
  return 0;
}

// The modifier is added and the sum limited to 1 .. 9999 before conditions apply, so doubling can
// exceed the limit: 9999 becomes 19998. Halving truncates but stops at 1. Attack and defense weigh
// all conditions together, while spirit and agility follow a first-match rule.
int TLcfgUnitItem::ApplyStatConditions(TUnitStat stat, int base) const {
  int64_t v = ClampTo(int64_t{base} + Modifier(stat), 1, 9999);
  const std::vector<int> active = ActiveConditions();
  if (stat == TUnitStat::Attack || stat == TUnitStat::Defense) {
    // Halving and doubling conditions together cancel out.
    bool halves = false, doubles = false;
    for (int id : active) {
      const TLcfStatusItem& c = *ConditionRecord(id);
      if (!(stat == TUnitStat::Attack ? c.AffectsAttack : c.AffectsDefense)) continue;
      if (c.StatEffect == 0) halves = true;
      if (c.StatEffect == 1) doubles = true;
    }
    if (halves && !doubles) v = std::max<int64_t>(1, v / 2);
    if (doubles && !halves) v *= 2;
  } else {
    // Only the first condition that touches the stat counts.
    for (int id : active) {
      const TLcfStatusItem& c = *ConditionRecord(id);
      if (!(stat == TUnitStat::Spirit ? c.AffectsSpirit : c.AffectsAgility)) continue;
      if (c.StatEffect == 0) v = std::max<int64_t>(1, v / 2);
      if (c.StatEffect == 1) v *= 2;
      break;
    }
  }
  return static_cast<int>(v);
}

int TLcfgUnitItem::EffectiveStat(TUnitStat stat) const { return ApplyStatConditions(stat, BaseStat(stat)); }
int TLcfgUnitItem::EffectiveAttack() const { return EffectiveStat(TUnitStat::Attack); }
int TLcfgUnitItem::EffectiveDefense() const { return EffectiveStat(TUnitStat::Defense); }
int TLcfgUnitItem::EffectiveSpirit() const { return EffectiveStat(TUnitStat::Spirit); }
int TLcfgUnitItem::EffectiveAgility() const { return EffectiveStat(TUnitStat::Agility); }

// Returns the change that really took place, which can be smaller than delta. The modifier is kept
// between minus half the base and the full base: with base 75 that is -37 .. 75, so going from -30
// by -20 stores -37 and returns -7.
int TLcfgUnitItem::ChangeModifier(TUnitStat stat, int delta) {
  int32_t* modifier = nullptr;
  switch (stat) {
    case TUnitStat::Attack:
      modifier = &AttackModifier;
      break;
    case TUnitStat::Defense:
      modifier = &DefenseModifier;
      break;
    case TUnitStat::Spirit:
      modifier = &SpiritModifier;
      break;
    case TUnitStat::Agility:
      modifier = &AgilityModifier;
      break;
  }
  const int base = BaseStat(stat);
  const int old = *modifier;
  // -(base / 2) truncates toward zero.
  *modifier = static_cast<int32_t>(ClampTo(int64_t{old} + delta, -(base / 2), base));
  return *modifier - old;
}

// --- HP and SP --------------------------------------------------------------

int TLcfgUnitItem::Heal(int amount) {
  if (HP <= 0) return 0;
  const int old = HP;
  HP = static_cast<int32_t>(ClampTo(int64_t{HP} + amount, 1, MaxHp()));
  PopupTimer = kPopupHeal;
  ShowPopupNumber(amount, kPopupHealColour);
  return HP - old;
}

// Returns the HP really lost, while the popup shows the full amount. At 30 HP a hit of 50 that may
// not kill leaves 1 HP and returns 29, with 50 on the popup.
int TLcfgUnitItem::Damage(int amount, bool mayKill) {
  if (HP <= 0) return 0;
  const int old = HP;
  const auto hp = static_cast<int32_t>(ClampTo(int64_t{HP} - amount, 0, MaxHp()));
  if (hp > 0) {
    HP = hp;
    PopupTimer = kPopupHeal;
  } else {
    if (mayKill) {
      // HP is not written here: AddCondition sets it to 0 along with the condition and its battle
      // effects, so the two stay in step. The return value below reads HP after that call.
      AddCondition(kKnockedOutCondition);
    } else {
      HP = 1;
    }
    PopupTimer = kPopupDamage;
  }
  ShowPopupNumber(amount, kPopupDamageColour);
  return old - HP;
}

// Differs from Damage in its popup: none appears without a loss, and a hit that may not kill shows
// the loss itself. At 30 HP a hit of 50 shows 29 when it may not kill, and 50 when it may.
int TLcfgUnitItem::DamageShown(int amount, bool mayKill) {
  if (HP <= 0) return 0;
  const int old = HP;
  const auto hp = static_cast<int32_t>(ClampTo(int64_t{HP} - amount, 0, MaxHp()));
  if (hp > 0) {
    HP = hp;
  } else if (mayKill) {
    AddCondition(kKnockedOutCondition);
  } else {
    HP = 1;
  }
  const int loss = old - HP;
  if (loss > 0) {
    PopupTimer = kPopupDamage;
    ShowPopupNumber(mayKill ? amount : loss, kPopupDamageColour);
  }
  return loss;
}

int TLcfgUnitItem::DamageNonLethal(int amount) {
  // The dead stay dead: a damage over time must not lift them to 1 HP.
  if (HP <= 0) return 0;
  // The outer maximum keeps the unit at 1 HP, so at 5 HP a loss of 8 leaves 1, and both the popup
  // and the result are 4. At 1 HP nothing is lost and no popup is drawn.
  const auto hp = static_cast<int32_t>(std::max<int64_t>(1, ClampTo(int64_t{HP} - amount, 0, MaxHp())));
  const int loss = HP - hp;
  HP = hp;
  if (loss > 0) {
    PopupTimer = kPopupDamage;
    ShowPopupNumber(loss, kPopupDamageColour);
  }
  return loss;
}

int TLcfgUnitItem::GainSp(int amount) {
  const int old = SP;
  SP = static_cast<int32_t>(ClampTo(int64_t{SP} + amount, 0, MaxSp()));
  return SP - old;
}

// The result is the signed change, unlike the damage methods, which return a loss as a positive
// number: losing 15 from 10 SP leaves 0 and returns -10.
int TLcfgUnitItem::LoseSp(int amount) {
  const int old = SP;
  SP = static_cast<int32_t>(ClampTo(int64_t{SP} - amount, 0, MaxSp()));
  return SP - old;
}

// --- Conditions -------------------------------------------------------------

int TLcfgUnitItem::ConditionTurns(int id) const {
  if (id < 1 || id > ConditionCount || id > static_cast<int>(ConditionTurnList.size())) return 0;
  if (ConditionRecord(id) == nullptr) return 0;
  return ConditionTurnList[static_cast<size_t>(id - 1)];
}

// Makes the list reach the highest condition ID and sets the count to its length, so the two agree
// afterwards. With a count of 3, a list of 5 and a highest ID of 8, the last two entries are
// dropped and five zeros appended; entries within the count keep their turns.
void TLcfgUnitItem::GrowConditions() {
  // A count and a list from a file may disagree: both bound the entries.
  const auto valid = static_cast<size_t>(std::clamp<int64_t>(ConditionCount, 0, ConditionTurnList.size()));
  ConditionTurnList.resize(valid);
  const auto wanted = static_cast<size_t>(HighestId(DataBase().Conditions));
  if (ConditionTurnList.size() < wanted) ConditionTurnList.resize(wanted, 0);
  ConditionCount = static_cast<int32_t>(ConditionTurnList.size());
}

// Writes the turn count alone, limited to the 16 bits of an entry. HP, pose and action follow only
// through AddCondition and RemoveCondition, so call those to change a condition during play.
void TLcfgUnitItem::SetConditionTurns(int id, int turns) {
  if (id < 1 || ConditionRecord(id) == nullptr) return;
  GrowConditions();
  // The list grows to the ID of the last database item, so an ID above that one has no entry to
  // write to.
  if (id > ConditionCount) return;
  ConditionTurnList[static_cast<size_t>(id - 1)] = static_cast<uint16_t>(std::clamp(turns, 0, 0xFFFF));
}

// Returns a copy in ascending ID order, holding just IDs with a database record. Callers rely on
// all three points: they dereference records unchecked, break ties by order, and remove conditions
// while looping over the result.
std::vector<int> TLcfgUnitItem::ActiveConditions() const {
  std::vector<int> active;
  const int n = static_cast<int>(std::clamp<int64_t>(ConditionCount, 0, ConditionTurnList.size()));
  for (int id = 1; id <= n; ++id) {
    if (ConditionTurnList[static_cast<size_t>(id - 1)] > 0 && ConditionRecord(id) != nullptr) active.push_back(id);
  }
  return active;
}

void TLcfgUnitItem::AddCondition(int id) {
  if (ConditionRecord(id) == nullptr) return;
  // Turns start at 1, and adding a condition that is already active sets its count back to 1.
  SetConditionTurns(id, 1);
  if (id == kKnockedOutCondition) HP = 0;
  // A condition far enough below the strongest one gives way to it.
  const std::vector<int> active = ActiveConditions();
  int64_t highest = std::numeric_limits<int64_t>::min();
  for (int c : active) highest = std::max<int64_t>(highest, ConditionRecord(c)->Priority);
  for (int c : active) {
    // A gap of 10 is enough to be removed: with a highest priority of 50, a condition at 40 goes
    // and one at 41 stays. The new condition is in the list too and can be the one that goes.
    // KeepsCondition may still hold a condition in place.
    if (ConditionRecord(c)->Priority <= highest - 10) RemoveCondition(c);
  }
  if (!InBattle()) return;
  Pose = kPoseCondition;
  // A forced attack breaks a charge, and a monster chooses its action anew. An action already
  // marked automatic is left as it is.
  if ((AttacksEnemies() || AttacksAllies()) && Action.Kind != kActionAutomatic) {
    Charged = false;
    if (IsMonster()) ChooseAction();
  }
  if (!CanAct()) {
    Charged = false;
    Action.Kind = kActionNone;
  }
  // The new condition may have sealed the chosen skill through its rate limits, so the choice is
  // tested again.
  if (Action.Kind == kActionSkill && !CanUseSkill(Action.Skill)) {
    Charged = false;
    Action.Kind = kActionNone;
  }
  // Comes last so that the dead pose replaces the condition pose set above. Modifiers, attribute
  // shifts, charge and gauge do not outlast a knockout in battle.
  if (HP == 0) {
    Pose = kPoseDead;
    AttackModifier = DefenseModifier = SpiritModifier = AgilityModifier = 0;
    ClearAttributeShifts();
    Charged = false;
    Gauge = 0;
  }
}

// Does nothing when KeepsCondition holds the condition. Clearing the knocked-out condition raises
// HP to at least 1, since a unit at 0 HP could not be healed.
void TLcfgUnitItem::RemoveCondition(int id) {
  if (KeepsCondition(id)) return;
  // Must be read before the turns are cleared, because afterwards the condition that forced the
  // attacks no longer shows. When the last such condition ends, the forced action is dropped.
  const bool random_before = AttacksEnemies() || AttacksAllies();
  SetConditionTurns(id, 0);
  if (id == kKnockedOutCondition) HP = std::max(HP, 1);
  if (!InBattle()) return;
  if (random_before && !AttacksEnemies() && !AttacksAllies()) Action.Kind = kActionNone;
  RefreshPose();
}

int TLcfgUnitItem::TopCondition() const {
  int top = 0;
  int64_t best = std::numeric_limits<int64_t>::min();
  for (int id : ActiveConditions()) {
    // Ties go to the higher ID, which comes later.
    if (ConditionRecord(id)->Priority >= best) {
      best = ConditionRecord(id)->Priority;
      top = id;
    }
  }
  return top;
}

std::string TLcfgUnitItem::TopConditionName() const {
  const int top = TopCondition();
  return top != 0 ? ConditionRecord(top)->Name : DataBase().Vocabulary.NormalStatus;
}

int TLcfgUnitItem::TopConditionColor() const {
  const int top = TopCondition();
  return top != 0 ? ConditionRecord(top)->Color : 0;
}

// Sorts by priority, highest first, with ties to the higher ID, so the first slot agrees with
// TopCondition. Slots left over hold 0.
void TLcfgUnitItem::FillTopConditions() {
  std::vector<int> active = ActiveConditions();
  std::stable_sort(active.begin(), active.end(), [](int a, int b) {
    const int32_t pa = ConditionRecord(a)->Priority, pb = ConditionRecord(b)->Priority;
    return pa != pb ? pa > pb : a > b;
  });
  TopConditions.fill(0);
  for (size_t i = 0; i < TopConditions.size() && i < active.size(); ++i) TopConditions[i] = active[i];
}

// Takes the lowest rate and does not multiply them: conditions at 60 and 80 give 60. Starting at
// 100 means that no condition can raise the factor above that.
int TLcfgUnitItem::HitRateFactor() const {
  int factor = 100;
  for (int id : ActiveConditions()) factor = std::min(factor, ConditionRecord(id)->HitRate);
  return factor;
}

bool TLcfgUnitItem::EvadesPhysical() const {
  const std::vector<int> active = ActiveConditions();
  return std::any_of(active.begin(), active.end(), [](int id) { return ConditionRecord(id)->EvadesPhysical; });
}

bool TLcfgUnitItem::Reflects() const {
  const std::vector<int> active = ActiveConditions();
  return std::any_of(active.begin(), active.end(), [](int id) { return ConditionRecord(id)->Reflects; });
}

bool TLcfgUnitItem::EquipmentLocked() const {
  const std::vector<int> active = ActiveConditions();
  return std::any_of(active.begin(), active.end(), [](int id) { return ConditionRecord(id)->LocksEquipment; });
}

bool TLcfgUnitItem::CanAct() const {
  const std::vector<int> active = ActiveConditions();
  return std::none_of(active.begin(), active.end(),
                      [](int id) { return ConditionRecord(id)->Restriction == kRestrictionCannotAct; });
}

bool TLcfgUnitItem::AttacksEnemies() const {
  const std::vector<int> active = ActiveConditions();
  return std::any_of(active.begin(), active.end(),
                     [](int id) { return ConditionRecord(id)->Restriction == kRestrictionAttackEnemies; });
}

bool TLcfgUnitItem::AttacksAllies() const {
  const std::vector<int> active = ActiveConditions();
  return std::any_of(active.begin(), active.end(),
                     [](int id) { return ConditionRecord(id)->Restriction == kRestrictionAttackAllies; });
}

// Narrower than a false CanAct: the condition that stops the unit must also have a recovery chance
// of 0.
bool TLcfgUnitItem::Incapacitated() const {
  const std::vector<int> active = ActiveConditions();
  return std::any_of(active.begin(), active.end(), [](int id) {
    const TLcfStatusItem& c = *ConditionRecord(id);
    return c.Restriction == kRestrictionCannotAct && c.RecoveryChance == 0;
  });
}

// --- Attribute shifts -------------------------------------------------------

int TLcfgUnitItem::AttributeShift(int id) const {
  if (id < 1 || DataBase().Attributes.Find(id) == nullptr) return 0;
  if (id > AttributeShiftCount || id > static_cast<int>(AttributeShifts.size())) return 0;
  return static_cast<int>(AttributeShifts[static_cast<size_t>(id - 1)]) - 1;
}

void TLcfgUnitItem::GrowAttributeShifts() {
  const auto valid = static_cast<size_t>(std::clamp<int64_t>(AttributeShiftCount, 0, AttributeShifts.size()));
  AttributeShifts.resize(valid);
  const auto wanted = static_cast<size_t>(HighestId(DataBase().Attributes));
  // New entries must be 1, the stored form of no shift; filling with 0 would give each new
  // attribute a shift of -1.
  if (AttributeShifts.size() < wanted) AttributeShifts.resize(wanted, 1);
  AttributeShiftCount = static_cast<int32_t>(AttributeShifts.size());
}

// Moves the shift down one step and reports whether it did. It refuses a rank below 1 or a shift
// already at -1, so repeated calls do not add up. From +1 the result is 0, which cancels an
// earlier raise.
bool TLcfgUnitItem::LowerResistance(int id) {
  if (id < 1 || DataBase().Attributes.Find(id) == nullptr) return false;
  const int shift = AttributeShift(id);
  if (AttributeRank(id) < 1 || shift < 0) return false;
  GrowAttributeShifts();
  if (id > AttributeShiftCount) return false;
  // The -1 is the step and the +1 the storage offset: a shift of 0 is stored as 0 and read back as
  // -1.
  AttributeShifts[static_cast<size_t>(id - 1)] = static_cast<uint16_t>(shift - 1 + 1);
  return true;
}

// Mirror of LowerResistance: it refuses a rank above 3 or a shift already at +1, and from -1 it
// returns to 0.
bool TLcfgUnitItem::RaiseResistance(int id) {
  if (id < 1 || DataBase().Attributes.Find(id) == nullptr) return false;
  const int shift = AttributeShift(id);
  if (AttributeRank(id) > 3 || shift > 0) return false;
  GrowAttributeShifts();
  if (id > AttributeShiftCount) return false;
  AttributeShifts[static_cast<size_t>(id - 1)] = static_cast<uint16_t>(shift + 1 + 1);
  return true;
}

void TLcfgUnitItem::ClearAttributeShifts() {
  AttributeShiftCount = 0;
  AttributeShifts.clear();
}

// --- Skills and attacks -----------------------------------------------------

int TLcfgUnitItem::SkillSpCost(int skill, bool halfCostRule) const {
  const TLcfSkillItem& s = DataBase().Skills.Get(skill);
  const bool half = halfCostRule && HasHalfSpCost();
  if (s.SpCostPercent != 0) {
    const int cost = ToInt(int64_t{MaxSp()} * s.SpPercent / 100);
    return half ? cost / 2 : cost;
  }
  return half ? ToInt((int64_t{s.SpCost} + 1) / 2) : s.SpCost;
}

// Keeps the highest rate of each kind, then applies both in turn. An amount of 200 with physical
// rates 150 and 50 and a magical rate of 80 becomes 300, then 240. With no matching attribute the
// amount passes unchanged.
int TLcfgUnitItem::AttributeMultiplier(int64_t amount, const std::vector<int>& attributes,
                                       const TLcfgUnitItem& target) {
  bool physical = false, magical = false;
  int64_t m0 = 0, m1 = 0;
  for (int a : attributes) {
    const TLcfAttribItem* attribute = DataBase().Attributes.Find(a);
    if (attribute == nullptr) continue;
    const int64_t rate = attribute->GetRate(target.EffectiveAttributeRank(a));
    if (attribute->Kind == kAttribPhysical) {
      m0 = physical ? std::max(m0, rate) : rate;
      physical = true;
    } else if (attribute->Kind == kAttribMagical) {
      m1 = magical ? std::max(m1, rate) : rate;
      magical = true;
    }
  }
  int64_t d = amount;
  if (physical && magical) {
    // Two negative rates multiplied would come out positive, so once either is negative the lower
    // one is applied alone: 200 with rates 150 and -50 gives -100.
    d = m0 >= 0 && m1 >= 0 ? d * m0 / 100 * m1 / 100 : d * std::min(m0, m1) / 100;
  } else if (physical) {
    d = d * m0 / 100;
  } else if (magical) {
    d = d * m1 / 100;
  }
  return ToInt(d);
}

// With base 20, attack 100, a physical rate of 10 and a magical rate of 0, the raw effect is 20 +
// 50 = 70. Against defense 80 an enemy-scope skill loses 80 * 10 / 40 = 20, leaving 50. Skills of
// other scopes, or those that ignore defense, skip the subtraction.
int TLcfgUnitItem::SkillEffect(int skill, const TLcfgUnitItem& target) const {
  const TLcfSkillItem& s = DataBase().Skills.Get(skill);
  int64_t e = int64_t{s.BaseEffect} + int64_t{EffectiveAttack()} * s.PhysicalRate / 20 +
              int64_t{EffectiveSpirit()} * s.MagicalRate / 40;
  if (s.Scope <= kScopeAllEnemies && !s.IgnoresDefense) {
    e -= int64_t{target.EffectiveDefense()} * s.PhysicalRate / 40 +
         int64_t{target.EffectiveSpirit()} * s.MagicalRate / 80;
  }
  // The floor comes before the attributes, so strong defense alone gives 0, and a negative result
  // can arise only from a negative attribute rate.
  e = std::max<int64_t>(e, 0);
  int64_t r = AttributeMultiplier(e, FlagSetIds(s.AttributeCount, s.Attributes), target);
  if (r > 0 && s.Variance > 0) {
    // The spread is Variance tenths of the effect, at least 1. For an effect of 50 and variance 2
    // it is 10, so Random(11) is added and 5 taken off. Zero and negative effects do not vary.
    const int64_t l = std::max<int64_t>(1, r * s.Variance / 10);
    r = r + Random(ToInt(l + 1)) - l / 2;
  }
  return ToInt(r);
}

// Attack 120 against defense 80 gives 60 - 20 = 40. A favourable row makes that 50 for a hero
// attacker, and a protected row of a hero target then cuts it to 37 if attributes change nothing.
// Each step truncates, so their order affects the result.
int TLcfgUnitItem::NormalAttackDamage(const TLcfgUnitItem& target) const {
  const int c = CurrentBattleCondition();
  int64_t d = std::max(0, StrikeAttack() / 2 - target.EffectiveDefense() / 4);
  // A back attack swaps which row earns the bonus, and a surround grants it in both rows. The
  // reduction for a hero target below follows the same pattern with the rows exchanged.
  if (IsHero() &&
      ((c <= kBattleInitiative && Row == 0) || (c == kBattleBackAttack && Row == 1) || c == kBattleSurround)) {
    d = d * 125 / 100;
  }
  std::vector<int> attributes;
  const TLcfAttrib& all = DataBase().Attributes;
  for (int i = 0; i < all.Count(); ++i) {
    if (StrikeHasAttribute(all.Items(i)->ID)) attributes.push_back(all.Items(i)->ID);
  }
  d = AttributeMultiplier(d, attributes, target);
  if (target.IsHero() && ((c <= kBattleInitiative && target.Row == 1) || (c == kBattleBackAttack && target.Row == 0) ||
                          c == kBattleSurround)) {
    d = d * 75 / 100;
  }
  return ToInt(d);
}

// Asks from the target's side whether the skill would do anything to this unit. A knocked-out unit
// is affected by a non-enemy skill only if the skill includes the knocked-out condition. HP and SP
// skills count even when the unit is already full.
bool TLcfgUnitItem::SkillAffects(int skill) const {
  const TLcfSkillItem& s = DataBase().Skills.Get(skill);
  if (s.Type == kSkillSwitch) return true;
  if (s.Type == kSkillTeleport || s.Type == kSkillEscape) return false;
  if (s.Scope <= kScopeAllEnemies) return IsAlive();
  if (!IsAlive()) return s.HasCondition(kKnockedOutCondition);
  if (s.AffectsHp || s.AffectsSp || s.AffectsAttack || s.AffectsDefense || s.AffectsSpirit || s.AffectsAgility) {
    return true;
  }
  for (int c : FlagSetIds(s.ConditionCount, s.Conditions)) {
    if (HasCondition(c)) return true;
  }
  return s.ChangesResistance && !FlagSetIds(s.AttributeCount, s.Attributes).empty();
}

// Checks cost, seals and weapon first, as they hold everywhere, then the rules of the current
// scene. Outside menu and battle no skill can be used.
bool TLcfgUnitItem::CanUseSkill(int skill) const {
  if (skill == 0) return false;
  const TLcfSkillItem& s = DataBase().Skills.Get(skill);
  if (SP < SkillSpCost(skill)) return false;
  int physical_limit = kNoSkillLimit, magical_limit = kNoSkillLimit;
  for (int id : ActiveConditions()) {
    const TLcfStatusItem& c = *ConditionRecord(id);
    // The strictest limit wins, and the limit itself is sealed: with limits 7 and 5, skills with a
    // rate of 5 or more are refused.
    if (c.LimitsPhysical) physical_limit = std::min(physical_limit, c.PhysicalLimit);
    if (c.LimitsMagical) magical_limit = std::min(magical_limit, c.MagicalLimit);
  }
  if (s.PhysicalRate >= physical_limit || s.MagicalRate >= magical_limit) return false;
  if (IsHero() && !s.ChangesResistance) {
    // A physical attribute of the skill must come from the hero's weapon.
    for (int a : FlagSetIds(s.AttributeCount, s.Attributes)) {
      const TLcfAttribItem* attribute = DataBase().Attributes.Find(a);
      if (attribute != nullptr && attribute->Kind == kAttribPhysical && !HasWeaponAttribute(a)) return false;
    }
  }
  if (InMenu()) {
    const TLcfgSystem& system = *Game().System;
    TLcfgFieldView& field = FieldView();
    switch (s.Type) {
      case kSkillTeleport:
        return system.TeleportAllowed && field.DestinationCount() > 0 && !field.PlayerFlying();
      case kSkillEscape:
        return system.EscapeAllowed && field.EscapeTargetMap() > 0 && !field.PlayerFlying();
      case kSkillSwitch:
        return s.MenuUsable;
      default:
        // In the menu an ordinary skill must aim at the party's side, and must touch HP or SP or a
        // condition whose Persists is 1.
        if (s.Scope < kScopeSelf || s.Scope > kScopeAllAllies) return false;
        if (s.AffectsHp || s.AffectsSp) return true;
        for (int c : FlagSetIds(s.ConditionCount, s.Conditions)) {
          const TLcfStatusItem* condition = ConditionRecord(c);
          if (condition != nullptr && condition->Persists == 1) return true;
        }
        return false;
    }
  }
  if (InBattle()) return s.IsNormal() || (s.Type == kSkillSwitch && s.BattleUsable);
  return false;
}

// --- Recovery and the end of a battle ---------------------------------------

void TLcfgUnitItem::FullRecovery() {
  // Clears the entries directly and not through RemoveCondition, so KeepsCondition is not asked
  // and no pose or action changes. AfterFullRecovery runs last and finds HP and SP already full.
  std::fill(ConditionTurnList.begin(), ConditionTurnList.end(), uint16_t{0});
  HP = MaxHp();
  SP = MaxSp();
  AfterFullRecovery();
}

void TLcfgUnitItem::EndOfBattle() {
  Action.Reset();
  AttackModifier = DefenseModifier = SpiritModifier = AgilityModifier = 0;
  for (int id : ActiveConditions()) {
    const TLcfStatusItem& c = *ConditionRecord(id);
    // Conditions that do not persist, or that have a chance of recovery, end with the battle. The
    // loop runs over a copy, so removing entries does not disturb it, and KeepsCondition can still
    // retain one.
    if (c.Persists == 0 || c.RecoveryChance > 0) RemoveCondition(id);
  }
  ClearAttributeShifts();
  Charged = false;
  ActionState = 0;
}

bool TLcfgUnitItem::TurnCountMatches(int interval, int first) const {
  return TLcfBattleEventTrigger::TurnMatches(interval, first, TurnCounter);
}

// --- Effects and popups -----------------------------------------------------

void TLcfgUnitItem::SetFlash(int red, int green, int blue, double strength, int duration) {
  FlashRed = red;
  FlashGreen = green;
  FlashBlue = blue;
  FlashStrength = strength;
  FlashDuration = duration;
}

void TLcfgUnitItem::SetShake(int strength, int speed, int duration) {
  ShakeStrength = strength;
  ShakeSpeed = speed;
  ShakeDuration = duration;
}

// Advances flash and shake by one step per call; both run down to 0 by their durations.
void TLcfgUnitItem::UpdateEffects() {
  if (FlashDuration > 0) {
    --FlashDuration;
    // Fades linearly to 0 over the frames left.
    FlashStrength -= FlashStrength / (FlashDuration + 1);
  }
  if (ShakeDuration > 0) {
    // The angle indexes a full turn of 256 table entries: 10 steps left at speed 3 give 10 * 5 * 4
    // = 200. The remainder keeps the sign in C++, so a negative angle needs 256 added before it
    // can be an index.
    const int64_t angle = (int64_t{ShakeDuration} * (int64_t{ShakeSpeed} + 2) * 4) % 256;
    const auto target = static_cast<int>(
        std::trunc(SineTable()[static_cast<size_t>(angle < 0 ? angle + 256 : angle)] * (2.0 * ShakeStrength + 1)));
    const int step = ShakeStrength * ShakeSpeed / 4 + 1;
    // The offset moves toward the target by at most one step per call, which smooths the motion.
    // Strength 4 and speed 3 swing up to 9 pixels either way, by no more than 4 at a time.
    ShakeOffset = std::max(ShakeOffset - step, std::min(ShakeOffset + step, target));
    ShakeOffsetY = 0;
    --ShakeDuration;
  } else {
    ShakeOffset = 0;
    ShakeOffsetY = 0;
  }
}

void TLcfgUnitItem::ShowPopupText(const std::string& text) {
  PopupTimer = kPopupText;
  DrawPopup(text, 0);
}

// Draws the number but leaves PopupTimer to the caller, unlike ShowPopupText, which sets it
// itself.
void TLcfgUnitItem::ShowPopupNumber(int number, int colour) { DrawPopup(std::to_string(number), colour); }

void TLcfgUnitItem::DrawPopup(const std::string& text, int colour) {
  PopupText = text;
  PopupColour = colour;
  // Clearing comes before the early return, so an older popup does not stay on the sheet when
  // there is no font to draw with.
  PopupSheet.Clear();
  // In the system font, at (0, 0), with the font sheet's palette; without a
  // system graphic (tests of the rules alone) the sheet stays clear.
  if (!Game().SystemGraphic) return;
  TLcfSystemGraphic& graphic = *Game().SystemGraphic;
  PopupSheet.Palette = graphic.Palette();
  PopupSheet.UpdateColorTable();
  graphic.DrawText(PopupSheet, 0, 0, text, colour);
}

int TLcfgUnitItem::HpColor() const {
  if (HP == 0) return 5;
  // The quarter is truncated: with 50 maximum HP the colour changes at 12 and below.
  return HP <= MaxHp() / 4 ? 4 : 0;
}

int TLcfgUnitItem::SpColor() const {
  const int max_sp = MaxSp();
  // A unit without any maximum SP keeps colour 0; without that test, 0 <= 0 would mark it as low.
  return max_sp > 0 && SP <= max_sp / 4 ? 4 : 0;
}

}  // namespace zorv
