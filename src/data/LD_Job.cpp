/*
 * Describes a class record and restores its starting state. The stat curves and battle commands
 * are fixed-size arrays whose starting values aren't plain zeros, so ResetArrays sets them both at
 * construction and after each Clear. Rank lookups pass a stored count and buffer to
 * RankArrayEntry.
 */
#include "data/LD_Job.h"

#include <algorithm>

#include "data/LD_Attrib.h"

namespace zorv {

TLcfJobItem::TLcfJobItem(int32_t id) : TCatalogItem(id) { ResetArrays(); }

void TLcfJobItem::DescribeFields(TCatalogFields& fields) {
  fields.String(1, "name", Name);
  fields.String(2, "unused_2", Unused2);
  fields.Bool(21, "two_weapons", TwoWeapons);
  fields.Bool(22, "lock_equipment", LockEquipment);
  fields.Bool(23, "auto_battle", AutoBattle);
  fields.Bool(24, "mighty_guard", MightyGuard);
  // The size is in bytes, not elements; the element type tells the field code that the block
  // consists of 16-bit values.
  fields.Block(31, "stat_curves", Curves.data(), sizeof(Curves), TElementType::UInt16);
  fields.Int(41, "exp_base", ExpBase, 300);
  fields.Int(42, "exp_increase", ExpIncrease, 300);
  fields.Int(43, "exp_correction", ExpCorrection);
  fields.Int(62, "battler_animation", BattlerAnimation, 1);
  fields.List(63, "skills", Skills);
  fields.Int(71, "condition_rank_count", ConditionRankCount);
  fields.Buffer(72, "condition_ranks", ConditionRanks);
  fields.Int(73, "attribute_rank_count", AttributeRankCount);
  fields.Buffer(74, "attribute_ranks", AttributeRanks);
  fields.Block(80, "battle_commands", BattleCommands.data(), sizeof(BattleCommands), TElementType::Int32);
}

void TLcfJobItem::Clear() {
  TCatalogItem::Clear();
  ResetArrays();
}

void TLcfJobItem::ResetArrays() {
  ResetStatCurves(Curves);
  // The order matters: everything becomes 0, then the leading rows are overwritten with the "no
  // command" value. The result is -1 six times followed by 0; swapping the two lines would leave
  // only zeros.
  BattleCommands.fill(0);
  std::fill_n(BattleCommands.begin(), kBattleCommandRows, kNoBattleCommand);
}

uint8_t TLcfJobItem::GetConditionRank(int k) const { return RankArrayEntry(ConditionRankCount, ConditionRanks, k); }

uint8_t TLcfJobItem::GetAttributeRank(int k) const { return RankArrayEntry(AttributeRankCount, AttributeRanks, k); }

TLcfJobItem& TLcfJob::Get(int32_t id) const {
  return GetOrThrow(id, "Event script referenced a job class that does not exist.");
}

}  // namespace zorv
