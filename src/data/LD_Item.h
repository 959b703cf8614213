// The database's items: common items, equipment, medicine, books, seeds,
// special items and switch items.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "data/Catalog.h"
#include "data/LD_BattleMyCharacter.h"

namespace zorv {

// Item types.
inline constexpr uint8_t kItemCommon = 0;
inline constexpr uint8_t kItemWeapon = 1;
inline constexpr uint8_t kItemShield = 2;
inline constexpr uint8_t kItemArmour = 3;
inline constexpr uint8_t kItemHelmet = 4;
inline constexpr uint8_t kItemAccessory = 5;
inline constexpr uint8_t kItemMedicine = 6;
inline constexpr uint8_t kItemBook = 7;
inline constexpr uint8_t kItemSeed = 8;
inline constexpr uint8_t kItemSpecial = 9;
inline constexpr uint8_t kItemSwitch = 10;

inline constexpr int32_t kDefaultHitRate = 90;

class TLcfItemItem : public TCatalogItem {
 public:
  explicit TLcfItemItem(int32_t id);
  void DescribeFields(TCatalogFields& fields) override;
  // Beyond the fields: one battle animation entry, ID 1.
  void Clear() override;

  // The equipment slot of the type: weapon 0 ... accessory 4; -1 when the
  // item is not equipment.
  [[nodiscard]] int EquipmentSlot() const;
  [[nodiscard]] bool IsWeapon() const { return Type == kItemWeapon; }
  // Shields, armour, helmets and accessories.
  [[nodiscard]] bool IsArmour() const { return Type >= kItemShield && Type <= kItemAccessory; }
  [[nodiscard]] bool IsTwoHanded() const { return IsWeapon() && TwoHanded == 1; }
  // The weapon's hit rate in percent; -1 stands for the usual 90.
  [[nodiscard]] int32_t GetHitRate() const { return HitRate == -1 ? kDefaultHitRate : HitRate; }
  // Entry `heroId` of the hero usability list; usable beyond the list.
  [[nodiscard]] bool IsUsableByHero(int heroId) const;
  // The class usability entry of a class ID (0: a hero without a class);
  // usable beyond the list.
  [[nodiscard]] bool IsUsableByClass(int classId) const;
  // Member k of the condition and attribute sets; false beyond them.
  [[nodiscard]] bool HasCondition(int k) const;
  [[nodiscard]] bool HasAttribute(int k) const;

  std::string Name;
  std::string Description;  // help line
  uint8_t Type = kItemCommon;
  int32_t Price = 0;
  int32_t Uses = 1;                                                              // before one item is used up; 0 never
  int32_t AttackBonus = 0, DefenseBonus = 0, SpiritBonus = 0, AgilityBonus = 0;  // while equipped
  // Weapons.
  uint8_t TwoHanded = 0;  // 1: two-handed
  int32_t AttackSp = 0;   // SP paid per attack
  int32_t HitRate = kDefaultHitRate;
  int32_t CriticalBonus = 0;  // percent
  int32_t Animation = 1;      // played when it strikes
  bool Preemptive = false;    // the battle gauge starts full
  bool DoubleAttack = false;
  bool AttackAll = false;
  bool IgnoreEvasion = false;
  // Armour.
  bool PreventCritical = false;
  bool RaiseEvasion = false;
  bool HalfSpCost = false;
  bool NoTerrainDamage = false;
  bool Cursed = false;  // cannot be taken off
  // Medicine.
  uint8_t Target = 0;  // 0 one hero, 1 the whole party
  int32_t HpPercent = 0, HpPoints = 0, SpPercent = 0, SpPoints = 0;
  bool NotInBattle = false;
  bool OnlyDead = false;  // only on heroes with 0 HP
  // Seeds.
  int32_t MaxHpRaise = 0, MaxSpRaise = 0, AttackRaise = 0, DefenseRaise = 0, SpiritRaise = 0, AgilityRaise = 0;
  // Special items: 1 performs the skill itself, 0 shows the item's name and
  // applies the skill's effect at once.
  uint8_t UseSkillAction = 0;
  int32_t SkillID = 1;  // taught by a book, cast by a special item, invoked by equipment
  // Switch items.
  int32_t SwitchID = 1;
  bool MenuUsable = true, BattleUsable = false;
  int32_t HeroUsableCount = 0;
  std::vector<uint8_t> HeroUsable;  // by hero ID
  int32_t ConditionCount = 0;
  std::vector<uint8_t> Conditions;
  int32_t AttributeCount = 0;
  std::vector<uint8_t> Attributes;
  int32_t ConditionChance = 0;  // a weapon's chance to inflict or cure, armour's resistance
  int32_t ConditionMode = 0;    // 0 a weapon inflicts, armour resists; 1 a weapon cures, armour grants
  int32_t Unused69 = -1;
  TLcfCBAData BattleAnimations;  // per hero ID: how the hero's sprite uses the weapon
  bool InvokesSkill = false;     // equipment usable as the skill SkillID
  int32_t ClassUsableCount = 0;
  std::vector<uint8_t> ClassUsable;  // at class ID + 1
  int32_t MissilePath = 0;           // 0 a straight line, otherwise an arc
  int32_t MissileTargets = 0;  // 0 the target, 1 the centre of all monsters, 2 every monster at once, 3 each in turn

 private:
  void ResetParts();
};

class TLcfItem : public TCatalogOf<TLcfItemItem> {
 public:
  // The item with that ID; raises ELcfError when there is none.
  [[nodiscard]] TLcfItemItem& Get(int32_t id) const;
};

}  // namespace zorv
