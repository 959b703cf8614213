/*
 * Maps a hero record onto numbered chunks of the database and answers bounded look-ups in its
 * arrays. The curve and battle command helpers take the bare arrays, not a hero, so a class record
 * can use them too. Construction and Clear both end in ResetArrays, so a fresh hero and a cleared
 * one start from the same curves and commands. An array index out of range gets a neutral value,
 * while a missing hero ID raises an error.
 */
#include "data/LD_Player.h"

#include <algorithm>

#include "data/LD_Attrib.h"

namespace zorv {

int32_t StatCurveEntry(const TStatCurves& curves, int curve, int level) {
  if (curve < 0 || curve >= kStatCurveCount || level < 1 || level > kMaxLevel) return 0;
  // Levels count from 1 but the array from 0, hence the minus 1: curve 2 at level 10 is entry 2 *
  // 99 + 9 = 207, and the last one, curve 5 at level 99, is 593.
  return curves[static_cast<size_t>(curve * kMaxLevel + level - 1)];
}

void ResetStatCurves(TStatCurves& curves) {
  curves.fill(1);
  // Maximum SP is curve 1, so entries 99 to 197 go back to 0; the fill with 1 must come first or
  // it would overwrite them.
  const auto max_sp = static_cast<size_t>(TStatCurve::MaxSp) * kMaxLevel;
  std::fill_n(curves.begin() + static_cast<std::ptrdiff_t>(max_sp), kMaxLevel, uint16_t{0});
}

int32_t BattleCommandEntry(const TBattleCommands& commands, int index) {
  // The bound is the six usable rows, not the array's size, so index 6 gives -1 although an entry
  // is stored there.
  if (index < 0 || index >= kBattleCommandRows) return kNoBattleCommand;
  return commands[static_cast<size_t>(index)];
}

void TLcfLearningItem::DescribeFields(TCatalogFields& fields) {
  fields.Int(1, "level", Level, 1);
  fields.Int(2, "skill_id", SkillID, 1);
}

TLcfPlayerItem::TLcfPlayerItem(int32_t id) : TCatalogItem(id) { ResetArrays(); }

void TLcfPlayerItem::DescribeFields(TCatalogFields& fields) {
  fields.String(1, "name", Name);
  fields.String(2, "title", Title);
  fields.String(3, "charset_name", CharSetName);
  fields.Int(4, "charset_index", CharSetIndex);
  fields.Bool(5, "transparent", Transparent);
  fields.Int(7, "initial_level", InitialLevel, 1);
  fields.Int(8, "max_level", MaxLevel, kMaxLevel);
  fields.Bool(9, "critical_hits", CriticalHits, true);
  fields.Int(10, "critical_ratio", CriticalRatio, 30);
  fields.String(15, "face_name", FaceName);
  fields.Int(16, "face_index", FaceIndex);
  fields.Bool(21, "two_weapons", TwoWeapons);
  fields.Bool(22, "lock_equipment", LockEquipment);
  fields.Bool(23, "auto_battle", AutoBattle);
  fields.Bool(24, "mighty_guard", MightyGuard);
  // The size is in bytes: 594 entries of two bytes make 1188.
  fields.Block(31, "stat_curves", Curves.data(), sizeof(Curves), TElementType::UInt16);
  fields.Int(41, "exp_base", ExpBase, 300);
  fields.Int(42, "exp_increase", ExpIncrease, 300);
  fields.Int(43, "exp_correction", ExpCorrection);
  fields.Block(51, "initial_equipment", InitialEquipment.data(), sizeof(InitialEquipment), TElementType::UInt16);
  fields.Int(56, "unarmed_animation", UnarmedAnimation, 1);
  fields.Int(57, "class_id", ClassID);
  fields.Int(58, "unused_58", Unused58);
  fields.Int(59, "battle_x", BattleX, 220);
  fields.Int(60, "battle_y", BattleY, 120);
  fields.Int(62, "battler_animation", BattlerAnimation, 1);
  fields.List(63, "skills", Skills);
  fields.Int(64, "unused_64", Unused64);
  fields.Byte(66, "unused_66", Unused66);
  fields.String(67, "unused_67", Unused67);
  fields.Int(71, "condition_rank_count", ConditionRankCount);
  fields.Buffer(72, "condition_ranks", ConditionRanks);
  fields.Int(73, "attribute_rank_count", AttributeRankCount);
  fields.Buffer(74, "attribute_ranks", AttributeRanks);
  fields.Block(80, "battle_commands", BattleCommands.data(), sizeof(BattleCommands), TElementType::Int32);
}

void TLcfPlayerItem::Clear() {
  TCatalogItem::Clear();
  ResetArrays();
}

void TLcfPlayerItem::ResetArrays() {
  ResetStatCurves(Curves);
  // Value-initialised commands would be 0, which GetBattleCommand would hand out as a command ID
  // instead of none.
  BattleCommands.fill(kNoBattleCommand);
}

int32_t TLcfPlayerItem::GetInitialEquipment(int slot) const {
  if (slot < 0 || slot >= kEquipmentSlotCount) return 0;
  return InitialEquipment[static_cast<size_t>(slot)];
}

uint8_t TLcfPlayerItem::GetConditionRank(int k) const { return RankArrayEntry(ConditionRankCount, ConditionRanks, k); }

uint8_t TLcfPlayerItem::GetAttributeRank(int k) const { return RankArrayEntry(AttributeRankCount, AttributeRanks, k); }

TLcfPlayerItem& TLcfPlayer::Get(int32_t id) const {
  return GetOrThrow(id, "Event script referenced a hero that does not exist.");
}

}  // namespace zorv
