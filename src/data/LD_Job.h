// The database's classes. A hero with a class takes its curves, experience
// curve, learned skills, ranks and battle commands from the class.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "data/Catalog.h"
#include "data/LD_Player.h"

namespace zorv {

using TLcfJobLearningItem = TLcfLearningItem;
class TLcfJobLearning : public TCatalogOf<TLcfJobLearningItem> {};

class TLcfJobItem : public TCatalogItem {
 public:
  explicit TLcfJobItem(int32_t id);
  void DescribeFields(TCatalogFields& fields) override;
  // Beyond the fields: the curves and the battle commands.
  void Clear() override;

  [[nodiscard]] int32_t GetCurve(int curve, int level) const { return StatCurveEntry(Curves, curve, level); }
  [[nodiscard]] int32_t GetCurve(TStatCurve curve, int level) const { return GetCurve(static_cast<int>(curve), level); }
  [[nodiscard]] int32_t GetBattleCommand(int index) const { return BattleCommandEntry(BattleCommands, index); }
  // The stored rank 0-4 of condition or attribute k; 2 beyond the stored ones.
  [[nodiscard]] uint8_t GetConditionRank(int k) const;
  [[nodiscard]] uint8_t GetAttributeRank(int k) const;

  std::string Name;
  std::string Unused2;
  // Copied into the hero by a class change.
  bool TwoWeapons = false, LockEquipment = false, AutoBattle = false, MightyGuard = false;
  TStatCurves Curves{};
  int32_t ExpBase = 300, ExpIncrease = 300, ExpCorrection = 0;
  int32_t BattlerAnimation = 1;
  TLcfJobLearning Skills;
  int32_t ConditionRankCount = 0;
  std::vector<uint8_t> ConditionRanks;
  int32_t AttributeRankCount = 0;
  std::vector<uint8_t> AttributeRanks;
  // Rows 0-5 start as -1; the unused seventh entry starts as 0.
  TBattleCommands BattleCommands{};

 private:
  void ResetArrays();
};

class TLcfJob : public TCatalogOf<TLcfJobItem> {
 public:
  // The class with that ID; raises ELcfError when there is none.
  [[nodiscard]] TLcfJobItem& Get(int32_t id) const;
};

}  // namespace zorv
