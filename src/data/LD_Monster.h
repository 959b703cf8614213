// The database's monsters and their action patterns.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "data/Catalog.h"

namespace zorv {

// Kinds of action pattern.
inline constexpr uint8_t kMonsterActBasic = 0;
inline constexpr uint8_t kMonsterActSkill = 1;
inline constexpr uint8_t kMonsterActTransform = 2;

// Basic actions.
inline constexpr uint8_t kMonsterAttack = 0;
inline constexpr uint8_t kMonsterDoubleAttack = 1;
inline constexpr uint8_t kMonsterDefend = 2;
inline constexpr uint8_t kMonsterObserve = 3;
inline constexpr uint8_t kMonsterCharge = 4;
inline constexpr uint8_t kMonsterSelfDestruct = 5;
inline constexpr uint8_t kMonsterEscape = 6;
inline constexpr uint8_t kMonsterDoNothing = 7;

// When a pattern may be chosen.
inline constexpr uint8_t kMonsterWhenAlways = 0;
inline constexpr uint8_t kMonsterWhenSwitch = 1;
inline constexpr uint8_t kMonsterWhenTurns = 2;
inline constexpr uint8_t kMonsterWhenMonstersAlive = 3;
inline constexpr uint8_t kMonsterWhenOwnHp = 4;
inline constexpr uint8_t kMonsterWhenOwnSp = 5;
inline constexpr uint8_t kMonsterWhenPartyLevel = 6;
inline constexpr uint8_t kMonsterWhenPartyExhaustion = 7;

// One action pattern; IDs 1..n in list order.
class TLcfMonsterActItem : public TCatalogItem {
 public:
  explicit TLcfMonsterActItem(int32_t id) : TCatalogItem(id) {}
  void DescribeFields(TCatalogFields& fields) override;

  uint8_t Kind = kMonsterActBasic;
  uint8_t Basic = kMonsterAttack;
  int32_t SkillID = 1;
  int32_t TransformID = 1;  // the monster it turns into
  uint8_t ConditionType = kMonsterWhenAlways;
  int32_t ConditionA = 0, ConditionB = 0;
  int32_t ConditionSwitch = 1;
  bool SwitchOn = false;  // turns a switch ON when chosen
  int32_t SwitchOnID = 1;
  bool SwitchOff = false;  // turns a switch OFF when chosen
  int32_t SwitchOffID = 1;
  int32_t Rating = 50;  // weight of the pattern
};

class TLcfMonsterAct : public TCatalogOf<TLcfMonsterActItem> {};

class TLcfMonsterItem : public TCatalogItem {
 public:
  explicit TLcfMonsterItem(int32_t id);
  void DescribeFields(TCatalogFields& fields) override;
  // Beyond the fields: one action pattern, ID 1.
  void Clear() override;

  // The stored rank 0-4; beyond the stored ones a condition has rank 1 and
  // an attribute rank 2.
  [[nodiscard]] uint8_t GetConditionRank(int k) const;
  [[nodiscard]] uint8_t GetAttributeRank(int k) const;

  std::string Name;
  std::string PictureName;  // folder "Monster"
  int32_t Hue = 0;
  int32_t MaxHp = 10, MaxSp = 10, Attack = 10, Defense = 10, Spirit = 10, Agility = 10;
  bool Transparent = false;  // the picture's opacity is scaled by 160 / 255
  int32_t Exp = 0;
  int32_t Gold = 0;
  int32_t DropItem = 0;      // item ID, 0 none
  int32_t DropChance = 100;  // percent
  bool CriticalHits = false;
  int32_t CriticalRatio = 30;  // the chance in percent is 100 / ratio
  bool OftenMisses = false;    // hit rate 70 instead of 90
  bool Flying = false;         // the picture bobs up and down
  int32_t ConditionRankCount = 0;
  std::vector<uint8_t> ConditionRanks;
  int32_t AttributeRankCount = 0;
  std::vector<uint8_t> AttributeRanks;
  TLcfMonsterAct Actions;

 private:
  void ResetParts();
};

class TLcfMonster : public TCatalogOf<TLcfMonsterItem> {
 public:
  // The monster with that ID; raises ELcfError when there is none.
  [[nodiscard]] TLcfMonsterItem& Get(int32_t id) const;
};

}  // namespace zorv
