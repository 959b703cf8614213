// The database's skills.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "data/Catalog.h"
#include "data/LD_BattleMyCharacter.h"
#include "data/LD_System.h"

namespace zorv {

// Skill types; 4 + j is a normal skill listed by the (j + 1)-th battle
// command of the skill-subset type.
inline constexpr uint8_t kSkillNormal = 0;
inline constexpr uint8_t kSkillTeleport = 1;
inline constexpr uint8_t kSkillEscape = 2;
inline constexpr uint8_t kSkillSwitch = 3;
inline constexpr uint8_t kSkillSubsetFirst = 4;

// Skill scopes.
inline constexpr uint8_t kScopeEnemy = 0;
inline constexpr uint8_t kScopeAllEnemies = 1;
inline constexpr uint8_t kScopeSelf = 2;
inline constexpr uint8_t kScopeAlly = 3;
inline constexpr uint8_t kScopeAllAllies = 4;

// The failure kind by which the target's evasion can make a skill miss.
inline constexpr int32_t kSkillFailureEvasion = 3;

class TLcfSkillItem : public TCatalogItem {
 public:
  explicit TLcfSkillItem(int32_t id);
  void DescribeFields(TCatalogFields& fields) override;
  // Beyond the fields: one battle animation entry, ID 1.
  void Clear() override;

  // Type 0 or a subset type (4 and above).
  [[nodiscard]] bool IsNormal() const { return Type == kSkillNormal || Type >= kSkillSubsetFirst; }
  // Member k of the condition and attribute sets; false beyond them.
  [[nodiscard]] bool HasCondition(int k) const;
  [[nodiscard]] bool HasAttribute(int k) const;

  std::string Name;
  std::string Description;  // help line of the skill lists
  std::string Unused3, Unused4;
  int32_t FailureKind = 0;  // kSkillFailureEvasion: evasion can make it miss
  uint8_t Type = kSkillNormal;
  int32_t SpCostPercent = 0;  // nonzero: the cost is SpPercent of maximum SP, else SpCost
  int32_t SpPercent = 0;
  int32_t SpCost = 0;
  uint8_t Scope = kScopeEnemy;
  int32_t SwitchID = 1;  // turned ON by a switch skill
  int32_t Animation = 1;
  TLcfSound Sound;                               // of a teleport, escape or switch skill
  bool MenuUsable = true, BattleUsable = false;  // a switch skill
  int32_t InvertConditions = 0;                  // 1: an ally skill inflicts its conditions, an enemy skill cures them
  int32_t PhysicalRate = 0;                      // weight of the user's attack
  int32_t MagicalRate = 3;                       // weight of the user's spirit
  int32_t Variance = 4;
  int32_t BaseEffect = 0;
  int32_t SuccessRate = 100;  // percent
  bool AffectsHp = false, AffectsSp = false, AffectsAttack = false, AffectsDefense = false;
  bool AffectsSpirit = false, AffectsAgility = false;
  bool Absorbs = false;  // what is taken from the target goes to the user
  bool IgnoresDefense = false;
  uint8_t Unused39 = 0;
  int32_t ConditionCount = 0;
  std::vector<uint8_t> Conditions;
  int32_t AttributeCount = 0;
  std::vector<uint8_t> Attributes;
  bool ChangesResistance = false;  // raises or lowers the target's resistance to its attributes
  int32_t Unused49 = -1;
  TLcfCBAData BattleAnimations;  // per hero ID

 private:
  void ResetParts();
};

class TLcfSkill : public TCatalogOf<TLcfSkillItem> {
 public:
  // The skill with that ID; raises ELcfError when there is none.
  [[nodiscard]] TLcfSkillItem& Get(int32_t id) const;
};

}  // namespace zorv
