/*
 * Maps a skill record onto numbered chunks and answers membership questions about its condition
 * and attribute sets. Each set is stored as a count and a separate byte buffer, and the Has
 * methods pass both on, so the two chunks of a set belong together. Construction and Clear both
 * run ResetParts, which sets up the one battle animation entry a skill starts with. Get raises an
 * error for an unknown ID.
 */
#include "data/LD_Skill.h"

#include "data/LD_Attrib.h"

namespace zorv {

TLcfSkillItem::TLcfSkillItem(int32_t id) : TCatalogItem(id) { ResetParts(); }

void TLcfSkillItem::DescribeFields(TCatalogFields& fields) {
  fields.String(1, "name", Name);
  fields.String(2, "description", Description);
  fields.String(3, "unused_3", Unused3);
  fields.String(4, "unused_4", Unused4);
  fields.Int(7, "failure_kind", FailureKind);
  // Type and scope are single bytes bound as one-byte blocks, with no default named here; their
  // starting values are the member initialisers, normal skill and enemy scope.
  fields.Block(8, "type", &Type, 1);
  fields.Int(9, "sp_cost_percent", SpCostPercent);
  fields.Int(10, "sp_percent", SpPercent);
  fields.Int(11, "sp_cost", SpCost);
  fields.Block(12, "scope", &Scope, 1);
  fields.Int(13, "switch_id", SwitchID, 1);
  fields.Int(14, "animation", Animation, 1);
  fields.Record(16, "sound", Sound);
  fields.Bool(18, "menu_usable", MenuUsable, true);
  fields.Bool(19, "battle_usable", BattleUsable);
  fields.Int(20, "invert_conditions", InvertConditions);
  fields.Int(21, "physical_rate", PhysicalRate);
  // With no separate initial value passed, the default is also what a record without the chunk
  // stands for, so it has to match the member's initialiser in the header.
  fields.Int(22, "magical_rate", MagicalRate, 3);
  fields.Int(23, "variance", Variance, 4);
  fields.Int(24, "base_effect", BaseEffect);
  fields.Int(25, "success_rate", SuccessRate, 100);
  fields.Bool(31, "affects_hp", AffectsHp);
  fields.Bool(32, "affects_sp", AffectsSp);
  fields.Bool(33, "affects_attack", AffectsAttack);
  fields.Bool(34, "affects_defense", AffectsDefense);
  fields.Bool(35, "affects_spirit", AffectsSpirit);
  fields.Bool(36, "affects_agility", AffectsAgility);
  fields.Bool(37, "absorbs", Absorbs);
  fields.Bool(38, "ignores_defense", IgnoresDefense);
  fields.Byte(39, "unused_39", Unused39);
  fields.Int(41, "condition_count", ConditionCount);
  fields.Buffer(42, "conditions", Conditions);
  fields.Int(43, "attribute_count", AttributeCount);
  fields.Buffer(44, "attributes", Attributes);
  fields.Bool(45, "changes_resistance", ChangesResistance);
  fields.Int(49, "unused_49", Unused49, -1);
  fields.List(50, "battle_animations", BattleAnimations);
}

void TLcfSkillItem::Clear() {
  TCatalogItem::Clear();
  ResetParts();
}

void TLcfSkillItem::ResetParts() { BattleAnimations.SetCount(1); }

bool TLcfSkillItem::HasCondition(int k) const { return FlagSetEntry(ConditionCount, Conditions, k); }

bool TLcfSkillItem::HasAttribute(int k) const { return FlagSetEntry(AttributeCount, Attributes, k); }

TLcfSkillItem& TLcfSkill::Get(int32_t id) const {
  return GetOrThrow(id, "Event script referenced a skill that does not exist.");
}

}  // namespace zorv
