/*
 * Maps a condition record onto numbered chunks, treating condition 1, the knocked-out state, apart
 * from the others. The ID decides the initial values in DescribeFields, the state that
 * ResetKnockedOut sets up for construction and Clear, and the texts that ReadFromStream drops. The
 * colour and priority of condition 1 therefore stand in two places, DescribeFields and
 * ResetKnockedOut, and must be changed together. The remaining methods turn a rank into a rate and
 * look up a condition by ID.
 */
#include "data/LD_Status.h"

#include "data/LD_Attrib.h"

namespace zorv {

// The body runs after the base constructor has been given the ID, which ResetKnockedOut reads to
// choose its values.
TLcfStatusItem::TLcfStatusItem(int32_t id) : TCatalogItem(id) { ResetKnockedOut(); }

void TLcfStatusItem::DescribeFields(TCatalogFields& fields) {
  const bool knocked_out = ID == kKnockedOutCondition;
  fields.String(1, "name", Name);
  fields.Block(2, "persists", &Persists, 1);
  // The fourth argument is the writer's default and the fifth the initial value: without chunk 3,
  // condition 1 reads as colour 5 and any other as 6.
  fields.Int(3, "color", Color, 6, knocked_out ? 5 : 6);
  fields.Int(4, "priority", Priority, 50, knocked_out ? 100 : 50);
  fields.Block(5, "restriction", &Restriction, 1);
  fields.Int(11, "rate_rank_0", RateA, 100);
  fields.Int(12, "rate_rank_1", RateB, 80);
  fields.Int(13, "rate_rank_2", RateC, 60);
  fields.Int(14, "rate_rank_3", RateD, 30);
  fields.Int(15, "rate_rank_4", RateE, 0);
  fields.Int(21, "recovery_turns", RecoveryTurns);
  fields.Int(22, "recovery_chance", RecoveryChance);
  fields.Int(23, "damage_release_chance", DamageRelease);
  fields.Int(30, "stat_effect", StatEffect);
  fields.Bool(31, "affects_attack", AffectsAttack);
  fields.Bool(32, "affects_defense", AffectsDefense);
  fields.Bool(33, "affects_spirit", AffectsSpirit);
  fields.Bool(34, "affects_agility", AffectsAgility);
  fields.Int(35, "hit_rate", HitRate, 100);
  fields.Bool(36, "evades_physical", EvadesPhysical);
  fields.Bool(37, "reflects", Reflects);
  fields.Bool(38, "locks_equipment", LocksEquipment);
  fields.Int(39, "battle_pose", BattlePose, 6);
  fields.Bool(41, "limits_physical", LimitsPhysical);
  fields.Int(42, "physical_limit", PhysicalLimit);
  fields.Bool(43, "limits_magical", LimitsMagical);
  fields.Int(44, "magical_limit", MagicalLimit);
  fields.Int(45, "hp_effect_kind", HpEffectKind);
  fields.Int(46, "sp_effect_kind", SpEffectKind);
  fields.String(51, "message_51", Message51);
  fields.String(52, "message_52", Message52);
  fields.String(53, "message_53", Message53);
  fields.String(54, "message_54", Message54);
  fields.String(55, "message_55", Message55);
  fields.Int(61, "battle_hp_percent", BattleHpPercent);
  fields.Int(62, "battle_hp_points", BattleHpPoints);
  fields.Int(63, "map_hp_steps", MapHpSteps);
  fields.Int(64, "map_hp_points", MapHpPoints);
  fields.Int(65, "battle_sp_percent", BattleSpPercent);
  fields.Int(66, "battle_sp_points", BattleSpPoints);
  fields.Int(67, "map_sp_steps", MapSpSteps);
  fields.Int(68, "map_sp_points", MapSpPoints);
}

void TLcfStatusItem::Clear() {
  TCatalogItem::Clear();
  ResetKnockedOut();
}

// Blocks have no initial value of their own, and a new record needs the
// knocked-out colour and priority before any `Clear`.
void TLcfStatusItem::ResetKnockedOut() {
  const bool knocked_out = ID == kKnockedOutCondition;
  Persists = knocked_out ? 1 : 0;
  Restriction = knocked_out ? kRestrictionCannotAct : kRestrictionNone;
  Color = knocked_out ? 5 : 6;
  Priority = knocked_out ? 100 : 50;
}

void TLcfStatusItem::ReadFromStream(TStreamReader& stream) {
  TCatalogItem::ReadFromStream(stream);
  // This has to follow the base read, which would otherwise fill the two texts again from their
  // chunks.
  if (ID == kKnockedOutCondition) {
    Message53.clear();
    Message54.clear();
  }
}

int32_t TLcfStatusItem::GetRate(int rank) const {
  // The rates go in rank order, so with the initial values rank 0 gives 100, rank 2 gives 60 and
  // rank 4 gives 0.
  return RateOfRank(rank, RateA, RateB, RateC, RateD, RateE);
}

TLcfStatusItem& TLcfStatus::Get(int32_t id) const {
  return GetOrThrow(id, "Event script referenced a condition that does not exist.");
}

}  // namespace zorv
