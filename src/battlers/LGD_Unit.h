// The runtime battler: what heroes and monsters share. HP and SP, condition
// counters, battle-time modifiers and attribute shifts, the action about to
// be taken, the per-frame visual state the battle draws, and the game rules
// that do not depend on the side: effective stats, conditions by priority,
// HP and SP changes with their popups, skill usability and cost, skill
// effect, normal attack damage and the attribute multiplier.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "data/Catalog.h"
#include "graphics/AuroraSheet.h"

namespace zorv {

class TLcfSkillItem;

// The active-time gauge of every battler runs from 0 to this.
inline constexpr int32_t kGaugeMax = 300000;

// Action kinds.
inline constexpr uint8_t kActionBasic = 0;
inline constexpr uint8_t kActionSkill = 1;
inline constexpr uint8_t kActionTransform = 2;
inline constexpr uint8_t kActionItem = 3;
inline constexpr uint8_t kActionNone = 4;
inline constexpr uint8_t kActionAutomatic = 5;

// Basic actions (the first eight are the monster patterns' codes).
inline constexpr uint8_t kBasicAttack = 0;
inline constexpr uint8_t kBasicDoubleAttack = 1;
inline constexpr uint8_t kBasicDefend = 2;
inline constexpr uint8_t kBasicObserve = 3;
inline constexpr uint8_t kBasicCharge = 4;
inline constexpr uint8_t kBasicSelfDestruct = 5;
inline constexpr uint8_t kBasicEscape = 6;
inline constexpr uint8_t kBasicDoNothing = 7;
inline constexpr uint8_t kBasicChangeRow = 8;

// Target kinds.
inline constexpr uint8_t kTargetNone = 0;
inline constexpr uint8_t kTargetHero = 1;
inline constexpr uint8_t kTargetAllHeroes = 2;
inline constexpr uint8_t kTargetMonster = 3;
inline constexpr uint8_t kTargetAllMonsters = 4;

// Motion states of a hero's battle sprite (the battler's `Pose`).
inline constexpr uint8_t kPoseIdle = 0;
inline constexpr uint8_t kPoseRightHand = 1;
inline constexpr uint8_t kPoseLeftHand = 2;
inline constexpr uint8_t kPoseKept = 3;  // shown as the right hand, for old saves
inline constexpr uint8_t kPoseSkillReturn = 4;
inline constexpr uint8_t kPoseSkill = 5;
inline constexpr uint8_t kPoseItem = 6;
inline constexpr uint8_t kPoseDead = 7;
inline constexpr uint8_t kPoseDamaged = 8;
inline constexpr uint8_t kPoseCondition = 9;
inline constexpr uint8_t kPoseDefend = 10;
inline constexpr uint8_t kPoseRowChange = 11;
inline constexpr uint8_t kPoseMoveForward = 12;
inline constexpr uint8_t kPoseReturn = 13;
inline constexpr uint8_t kPoseVictory = 14;
inline constexpr uint8_t kPoseRest = 15;
inline constexpr uint8_t kPoseEscaping = 16;
inline constexpr uint8_t kPoseRestAfterWait = 17;

// How a battle begins, as the battle scene sets it.
struct TBattleSetUp {
  int Condition = 0;  // 0 normal, 1 initiative, 2 back attack, 3 surround, 4 pincer
  int Formation = 0;
  int TerrainId = 0;
  bool FirstStrike = false;
  bool AllAuto = false;
};

// The four stats that battle modifiers change.
enum class TUnitStat : uint8_t { Attack, Defense, Spirit, Agility };

// The action chosen for a battler's next turn.
class TLcfgUnitActItem {
 public:
  // Nothing to do; the skill window's remembered row stays.
  void Reset();

  uint8_t Kind = kActionNone;
  uint8_t Basic = kBasicAttack;
  int32_t Skill = 0;          // also the skill an item invokes
  int32_t TransformInto = 0;  // monster ID
  int32_t Item = 0;
  int32_t SkillListPosition = 0;
  int32_t SwitchOn = 0, SwitchOff = 0;  // set after the action; 0 none
  uint8_t TargetKind = kTargetNone;
  int32_t TargetIndex = 0;  // party index or group index
};

class TLcfgUnitItem : public TCatalogItem {
 public:
  explicit TLcfgUnitItem(int32_t id);

  // The battler itself saves nothing; heroes describe their own chunks.
  void DescribeFields(TCatalogFields& fields) override {}
  // The described fields, then the battle state: present, no action, no
  // conditions, shifts or modifiers, rows 0, class override -1.
  void Clear() override;

  // --- What heroes and monsters answer differently ---
  [[nodiscard]] virtual std::string Name() const = 0;
  [[nodiscard]] virtual int MaxHp() const = 0;
  [[nodiscard]] virtual int MaxSp() const = 0;
  [[nodiscard]] virtual int BaseAttack() const = 0;
  [[nodiscard]] virtual int BaseDefense() const = 0;
  [[nodiscard]] virtual int BaseSpirit() const = 0;
  [[nodiscard]] virtual int BaseAgility() const = 0;
  [[nodiscard]] virtual int WeaponAgility() const { return BaseAgility(); }
  // Rank 0-4 (A-E).
  [[nodiscard]] virtual int AttributeRank(int attribute) const = 0;
  [[nodiscard]] virtual int ConditionRank(int condition) const = 0;
  [[nodiscard]] virtual bool HasWeaponAttribute(int attribute) const { return false; }
  [[nodiscard]] virtual int WeaponConditionChance(int condition) const { return 0; }
  [[nodiscard]] virtual int ArmourConditionResistance(int condition) const { return 0; }
  // Percent.
  [[nodiscard]] virtual double CriticalChance() const = 0;
  [[nodiscard]] virtual int HitRate() const = 0;
  [[nodiscard]] virtual bool HasMightyGuard() const { return false; }
  [[nodiscard]] virtual bool HasPreemptive() const { return false; }
  [[nodiscard]] virtual bool HasAttackTwice() const { return false; }
  [[nodiscard]] virtual bool HasAttackAll() const { return false; }
  [[nodiscard]] virtual bool HasIgnoreEvasion() const { return false; }
  [[nodiscard]] virtual bool HasPreventCritical() const { return false; }
  [[nodiscard]] virtual bool HasRaiseEvasion() const { return false; }
  [[nodiscard]] virtual bool HasHalfSpCost() const { return false; }
  [[nodiscard]] virtual bool HasNoTerrainDamage() const { return false; }
  [[nodiscard]] virtual int WeaponSpCost() const { return 0; }
  [[nodiscard]] virtual bool IsSameSide(const TLcfgUnitItem& other) const = 0;
  [[nodiscard]] virtual bool IsHero() const = 0;
  [[nodiscard]] virtual bool IsMonster() const = 0;
  [[nodiscard]] virtual bool CanUseItem(int item) { return false; }
  [[nodiscard]] virtual bool CanUseSkill(int skill) const;
  virtual void ChooseAction() = 0;

  // The attack and the attributes of one strike of a normal attack: a hero
  // with a weapon in each hand strikes with the one in use.
  [[nodiscard]] virtual int StrikeAttack() const { return EffectiveAttack(); }
  [[nodiscard]] virtual bool StrikeHasAttribute(int attribute) const { return HasWeaponAttribute(attribute); }

  // --- Shared rules ---
  [[nodiscard]] bool IsAlive() const { return Present && HP > 0; }
  [[nodiscard]] int EffectiveAttack() const;
  [[nodiscard]] int EffectiveDefense() const;
  [[nodiscard]] int EffectiveSpirit() const;
  [[nodiscard]] int EffectiveAgility() const;
  [[nodiscard]] int EffectiveStat(TUnitStat stat) const;
  [[nodiscard]] int BaseStat(TUnitStat stat) const;
  [[nodiscard]] int32_t Modifier(TUnitStat stat) const;
  // The modifier moves by delta, kept between -(base / 2) and base; returns
  // the change applied.
  int ChangeModifier(TUnitStat stat, int delta);

  // HP up by a, at least to 1, not for the dead; returns the gain.
  int Heal(int amount);
  // HP down; at 0 death when mayKill, else 1 HP is left. Returns the loss.
  int Damage(int amount, bool mayKill);
  // As Damage, with the popup only when HP fell.
  int DamageShown(int amount, bool mayKill);
  // HP down, never below 1.
  int DamageNonLethal(int amount);
  // SP within 0 .. max SP; return the change.
  int GainSp(int amount);
  int LoseSp(int amount);

  // Condition counters by condition ID; 0 for an ID outside the database.
  [[nodiscard]] int ConditionTurns(int id) const;
  void SetConditionTurns(int id, int turns);
  [[nodiscard]] bool HasCondition(int id) const { return ConditionTurns(id) > 0; }
  void AddCondition(int id);
  void RemoveCondition(int id);
  // The active conditions in ascending ID order.
  [[nodiscard]] std::vector<int> ActiveConditions() const;
  [[nodiscard]] int TopCondition() const;
  [[nodiscard]] std::string TopConditionName() const;
  [[nodiscard]] int TopConditionColor() const;
  void FillTopConditions();
  [[nodiscard]] int HitRateFactor() const;
  [[nodiscard]] bool EvadesPhysical() const;
  [[nodiscard]] bool Reflects() const;
  [[nodiscard]] bool EquipmentLocked() const;
  [[nodiscard]] bool CanAct() const;
  [[nodiscard]] bool AttacksEnemies() const;
  [[nodiscard]] bool AttacksAllies() const;
  [[nodiscard]] bool ActsFreely() const { return CanAct() && !AttacksEnemies() && !AttacksAllies(); }
  [[nodiscard]] bool Incapacitated() const;

  // Resistance shifts: -1, 0 or +1 on the rank of an attribute.
  [[nodiscard]] int AttributeShift(int id) const;
  bool LowerResistance(int id);
  bool RaiseResistance(int id);
  [[nodiscard]] int EffectiveAttributeRank(int id) const { return AttributeRank(id) + AttributeShift(id); }
  void ClearAttributeShifts();

  // With `halfCostRule` false, the cost as if there were no half-cost armour.
  [[nodiscard]] int SkillSpCost(int skill, bool halfCostRule = true) const;
  // Draws a random number when the skill has a variance.
  [[nodiscard]] int SkillEffect(int skill, const TLcfgUnitItem& target) const;
  [[nodiscard]] int NormalAttackDamage(const TLcfgUnitItem& target) const;
  [[nodiscard]] bool SkillAffects(int skill) const;
  // An amount carried by these attribute IDs, through their rates against
  // the target's effective ranks.
  [[nodiscard]] static int AttributeMultiplier(int64_t amount, const std::vector<int>& attributes,
                                               const TLcfgUnitItem& target);

  void FullRecovery();
  void EndOfBattle();
  [[nodiscard]] bool TurnCountMatches(int interval, int first) const;

  void SetFlash(int red, int green, int blue, double strength, int duration);
  void SetShake(int strength, int speed, int duration);
  void UpdateEffects();
  void ShowPopupText(const std::string& text);
  void ShowPopupNumber(int number, int colour);
  // Both: the text and colour kept, the sheet drawn.
  void DrawPopup(const std::string& text, int colour);
  [[nodiscard]] int HpColor() const;
  [[nodiscard]] int SpColor() const;

  // --- Fields ---
  bool Present = true;
  TLcfgUnitActItem Action;
  int32_t HP = 0, SP = 0;
  int32_t AttackModifier = 0, DefenseModifier = 0, SpiritModifier = 0, AgilityModifier = 0;
  // Shift + 1 per attribute ID (index ID - 1): 1 means none.
  int32_t AttributeShiftCount = 0;
  std::vector<uint16_t> AttributeShifts;
  // Turn counter per condition ID (index ID - 1): 0 not affected.
  int32_t ConditionCount = 0;
  std::vector<uint16_t> ConditionTurnList;
  bool Charged = false;  // the next normal attack deals double damage
  int32_t Gauge = 0;
  int32_t Facing = 0;  // 1: the mirrored graphic
  int32_t FrameCounter = 0;
  uint8_t Pose = kPoseIdle;
  int32_t X = 0, Y = 0;
  int32_t HomeX = 0, HomeY = 0;
  int32_t TargetX = 0, TargetY = 0;
  int32_t NextRow = 0, Row = 0;  // 0 front, 1 back
  int32_t PopupTimer = 0;        // 0 hidden; counts down by 4
  TAuroraSheet PopupSheet;       // 64 x 16
  std::string PopupText;         // what the popup shows, and its font colour
  int32_t PopupColour = 0;
  int32_t FlashRed = 0, FlashGreen = 0, FlashBlue = 0;
  double FlashStrength = 0;
  int32_t FlashDuration = 0;
  int32_t ShakeStrength = 0, ShakeSpeed = 0, ShakeOffset = 0, ShakeOffsetY = 0, ShakeDuration = 0;
  int32_t TurnCounter = 0;
  uint8_t ActionPhase = 0;  // 0 basic, 1 skill, 2 item
  uint8_t ActionState = 0;  // 0 filling the gauge, 1 queued, 2 acting
  int32_t ClassOverride = -1;
  uint8_t SavedPose = kPoseIdle;
  std::array<int32_t, 5> TopConditions{};

 protected:
  // A hero keeps a condition that its armour grants.
  [[nodiscard]] virtual bool KeepsCondition(int id) const { return false; }
  // The hero's battle pose after its conditions changed.
  virtual void RefreshPose() {}
  // After a full recovery: a hero's equipment conditions come back.
  virtual void AfterFullRecovery() {}
  // Base + modifier, kept in 1 .. 9999, then the conditions that halve or
  // double the stat.
  [[nodiscard]] int ApplyStatConditions(TUnitStat stat, int base) const;

 private:
  void GrowConditions();
  void GrowAttributeShifts();
};

// Whether the battle scene or the main menu runs.
[[nodiscard]] bool InBattle();
[[nodiscard]] bool InMenu();

}  // namespace zorv
