/*
 * Binds monsters and their action patterns to numbered, named fields and looks up their resistance
 * ranks. A new or cleared monster ends up with one action pattern, because the constructor and
 * Clear share ResetParts. The rank getters read the count and buffer pairs that DescribeFields
 * fills.
 */
#include "data/LD_Monster.h"

#include "data/LD_Attrib.h"

namespace zorv {

void TLcfMonsterActItem::DescribeFields(TCatalogFields& fields) {
  // Kind, Basic and ConditionType are single-byte members, hence blocks of length 1 where the
  // wider numbers use Int.
  fields.Block(1, "kind", &Kind, 1);
  fields.Block(2, "basic", &Basic, 1);
  fields.Int(3, "skill_id", SkillID, 1);
  fields.Int(4, "transform_id", TransformID, 1);
  fields.Block(5, "condition_type", &ConditionType, 1);
  fields.Int(6, "condition_a", ConditionA);
  fields.Int(7, "condition_b", ConditionB);
  fields.Int(8, "condition_switch", ConditionSwitch, 1);
  fields.Bool(9, "switch_on", SwitchOn);
  fields.Int(10, "switch_on_id", SwitchOnID, 1);
  fields.Bool(11, "switch_off", SwitchOff);
  fields.Int(12, "switch_off_id", SwitchOffID, 1);
  fields.Int(13, "rating", Rating, 50);
}

TLcfMonsterItem::TLcfMonsterItem(int32_t id) : TCatalogItem(id) { ResetParts(); }

void TLcfMonsterItem::DescribeFields(TCatalogFields& fields) {
  fields.String(1, "name", Name);
  fields.String(2, "picture_name", PictureName);
  fields.Int(3, "hue", Hue);
  fields.Int(4, "max_hp", MaxHp, 10);
  fields.Int(5, "max_sp", MaxSp, 10);
  fields.Int(6, "attack", Attack, 10);
  fields.Int(7, "defense", Defense, 10);
  fields.Int(8, "spirit", Spirit, 10);
  fields.Int(9, "agility", Agility, 10);
  fields.Bool(10, "transparent", Transparent);
  fields.Int(11, "exp", Exp);
  fields.Int(12, "gold", Gold);
  fields.Int(13, "drop_item", DropItem);
  fields.Int(14, "drop_chance", DropChance, 100);
  fields.Bool(21, "critical_hits", CriticalHits);
  // The default of 30 is a ratio, not a percentage: 100 / 30 is a chance of about 3.3 percent.
  fields.Int(22, "critical_ratio", CriticalRatio, 30);
  fields.Bool(26, "often_misses", OftenMisses);
  fields.Bool(28, "flying", Flying);
  // The count is a field of its own beside the buffer, and the getters pass both on, so code that
  // resizes the ranks must update the two together.
  fields.Int(31, "condition_rank_count", ConditionRankCount);
  fields.Buffer(32, "condition_ranks", ConditionRanks);
  fields.Int(33, "attribute_rank_count", AttributeRankCount);
  fields.Buffer(34, "attribute_ranks", AttributeRanks);
  fields.List(42, "actions", Actions);
}

void TLcfMonsterItem::Clear() {
  TCatalogItem::Clear();
  ResetParts();
}

void TLcfMonsterItem::ResetParts() { Actions.SetCount(1); }

// The closing 1 is the rank given for an index past the stored ones. GetAttributeRank leaves that
// argument out and takes the helper's default instead.
uint8_t TLcfMonsterItem::GetConditionRank(int k) const {
  return RankArrayEntry(ConditionRankCount, ConditionRanks, k, 1);
}

uint8_t TLcfMonsterItem::GetAttributeRank(int k) const { return RankArrayEntry(AttributeRankCount, AttributeRanks, k); }

TLcfMonsterItem& TLcfMonster::Get(int32_t id) const {
  return GetOrThrow(id, "Event script referenced a monster that does not exist.");
}

}  // namespace zorv
