/*
 * Describes an item record chunk by chunk and answers questions about it: which equipment slot it
 * fills, who may use it, and which conditions and attributes it carries. The usability, condition
 * and attribute sets are each a count plus a byte buffer, and the query methods hand both to
 * FlagSetEntry. The record also owns a list of battle animations that must start with one entry,
 * so construction and clearing both end in ResetParts.
 */
#include "data/LD_Item.h"

#include "data/LD_Attrib.h"

namespace zorv {

TLcfItemItem::TLcfItemItem(int32_t id) : TCatalogItem(id) { ResetParts(); }

void TLcfItemItem::DescribeFields(TCatalogFields& fields) {
  fields.String(1, "name", Name);
  fields.String(2, "description", Description);
  fields.Block(3, "type", &Type, 1);
  fields.Int(5, "price", Price);
  fields.Int(6, "uses", Uses, 1);
  fields.Int(11, "attack_bonus", AttackBonus);
  fields.Int(12, "defense_bonus", DefenseBonus);
  fields.Int(13, "spirit_bonus", SpiritBonus);
  fields.Int(14, "agility_bonus", AgilityBonus);
  fields.Block(15, "two_handed", &TwoHanded, 1);
  fields.Int(16, "attack_sp", AttackSp);
  // HitRate may also hold -1, which GetHitRate turns into 90, so code that needs the percentage
  // should call that method and not read the member.
  fields.Int(17, "hit_rate", HitRate, kDefaultHitRate);
  fields.Int(18, "critical_bonus", CriticalBonus);
  fields.Int(20, "animation", Animation, 1);
  fields.Bool(21, "preemptive", Preemptive);
  fields.Bool(22, "double_attack", DoubleAttack);
  fields.Bool(23, "attack_all", AttackAll);
  fields.Bool(24, "ignore_evasion", IgnoreEvasion);
  fields.Bool(25, "prevent_critical", PreventCritical);
  fields.Bool(26, "raise_evasion", RaiseEvasion);
  fields.Bool(27, "half_sp_cost", HalfSpCost);
  fields.Bool(28, "no_terrain_damage", NoTerrainDamage);
  fields.Bool(29, "cursed", Cursed);
  fields.Block(31, "target", &Target, 1);
  fields.Int(32, "hp_percent", HpPercent);
  fields.Int(33, "hp_points", HpPoints);
  fields.Int(34, "sp_percent", SpPercent);
  fields.Int(35, "sp_points", SpPoints);
  fields.Bool(37, "not_in_battle", NotInBattle);
  fields.Bool(38, "only_dead", OnlyDead);
  fields.Int(41, "max_hp_raise", MaxHpRaise);
  fields.Int(42, "max_sp_raise", MaxSpRaise);
  fields.Int(43, "attack_raise", AttackRaise);
  fields.Int(44, "defense_raise", DefenseRaise);
  fields.Int(45, "spirit_raise", SpiritRaise);
  fields.Int(46, "agility_raise", AgilityRaise);
  fields.Block(51, "use_skill_action", &UseSkillAction, 1);
  fields.Int(53, "skill_id", SkillID, 1);
  fields.Int(55, "switch_id", SwitchID, 1);
  fields.Bool(57, "menu_usable", MenuUsable, true);
  fields.Bool(58, "battle_usable", BattleUsable);
  // Count and buffer are separate chunks, so nothing here forces them to agree; the lookups take
  // both.
  fields.Int(61, "hero_usable_count", HeroUsableCount);
  fields.Buffer(62, "hero_usable", HeroUsable);
  fields.Int(63, "condition_count", ConditionCount);
  fields.Buffer(64, "conditions", Conditions);
  fields.Int(65, "attribute_count", AttributeCount);
  fields.Buffer(66, "attributes", Attributes);
  fields.Int(67, "condition_chance", ConditionChance);
  fields.Int(68, "condition_mode", ConditionMode);
  fields.Int(69, "unused_69", Unused69, -1);
  fields.List(70, "battle_animations", BattleAnimations);
  fields.Bool(71, "invokes_skill", InvokesSkill);
  fields.Int(72, "class_usable_count", ClassUsableCount);
  fields.Buffer(73, "class_usable", ClassUsable);
  fields.Int(75, "missile_path", MissilePath);
  fields.Int(76, "missile_targets", MissileTargets);
}

void TLcfItemItem::Clear() {
  // The base class clears first so that ResetParts has the last word on the animation list.
  TCatalogItem::Clear();
  ResetParts();
}

void TLcfItemItem::ResetParts() { BattleAnimations.SetCount(1); }

// Relies on the equipment types being consecutive, in slot order: a shield is 2 - 1 = slot 1, an
// accessory 5 - 1 = slot 4, while medicine (6) gives -1. Reordering the type constants would move
// the slots.
int TLcfItemItem::EquipmentSlot() const {
  if (Type >= kItemWeapon && Type <= kItemAccessory) return Type - kItemWeapon;
  return -1;
}

// The final true is the answer for a hero the list doesn't reach, so an item with an empty list is
// usable by everyone.
bool TLcfItemItem::IsUsableByHero(int heroId) const { return FlagSetEntry(HeroUsableCount, HeroUsable, heroId, true); }

bool TLcfItemItem::IsUsableByClass(int classId) const {
  // Position 1 stands for heroes without a class; guard the + 1 at the top.
  if (classId < 0 || classId >= INT32_MAX) return true;
  // Class 0 reads entry 1 and class 3 reads entry 4. A negative ID has already been answered with
  // true, as if it lay beyond the list.
  return FlagSetEntry(ClassUsableCount, ClassUsable, classId + 1, true);
}

bool TLcfItemItem::HasCondition(int k) const { return FlagSetEntry(ConditionCount, Conditions, k); }

bool TLcfItemItem::HasAttribute(int k) const { return FlagSetEntry(AttributeCount, Attributes, k); }

TLcfItemItem& TLcfItem::Get(int32_t id) const {
  return GetOrThrow(id, "Event script referenced an item that does not exist.");
}

}  // namespace zorv
