// The database's heroes, with the parts that classes share with them: stat
// curves, battle command rows and skills learned by level.
#pragma once

#include <array>
#include <bit>
#include <cstdint>
#include <string>
#include <vector>

#include "data/Catalog.h"

namespace zorv {

// Blocks hold their elements in memory exactly as the file has them.
static_assert(std::endian::native == std::endian::little, "blocks of 16- and 32-bit values need a little-endian host");

// The six stat curves of a hero or class, 99 levels each, curve by curve.
enum class TStatCurve : uint8_t { MaxHp = 0, MaxSp = 1, Attack = 2, Defense = 3, Spirit = 4, Agility = 5 };
inline constexpr int kStatCurveCount = 6;
inline constexpr int kMaxLevel = 99;
using TStatCurves = std::array<uint16_t, kStatCurveCount * kMaxLevel>;

// The curve entry of stat `curve` at `level`; 0 for a stat outside 0-5 or a
// level outside 1-99.
[[nodiscard]] int32_t StatCurveEntry(const TStatCurves& curves, int curve, int level);
// Every entry 1, but maximum SP 0: the state of a record without the chunk.
void ResetStatCurves(TStatCurves& curves);

// The hero's battle command rows 0-5 (battle command IDs, -1 none); the
// seventh entry is stored but not used.
inline constexpr int kBattleCommandRows = 6;
using TBattleCommands = std::array<int32_t, 7>;
inline constexpr int32_t kNoBattleCommand = -1;

// Row `index` 0-5; -1 for any other index.
[[nodiscard]] int32_t BattleCommandEntry(const TBattleCommands& commands, int index);

// Equipment slots in the order of the initial equipment and of battlers.
inline constexpr int kEquipmentSlotCount = 5;  // weapon, shield or second weapon, armour, helmet, accessory

// A skill learned on reaching a level; IDs 1..n in list order. Heroes and
// classes keep the same record.
class TLcfLearningItem : public TCatalogItem {
 public:
  explicit TLcfLearningItem(int32_t id) : TCatalogItem(id) {}
  void DescribeFields(TCatalogFields& fields) override;

  int32_t Level = 1;
  int32_t SkillID = 1;
};

using TLcfPlayerLearningItem = TLcfLearningItem;
class TLcfPlayerLearning : public TCatalogOf<TLcfPlayerLearningItem> {};

class TLcfPlayerItem : public TCatalogItem {
 public:
  explicit TLcfPlayerItem(int32_t id);
  void DescribeFields(TCatalogFields& fields) override;
  // Beyond the fields: the curves and the battle commands.
  void Clear() override;

  [[nodiscard]] int32_t GetCurve(int curve, int level) const { return StatCurveEntry(Curves, curve, level); }
  [[nodiscard]] int32_t GetCurve(TStatCurve curve, int level) const { return GetCurve(static_cast<int>(curve), level); }
  // The item ID of slot 0-4; 0 for any other slot.
  [[nodiscard]] int32_t GetInitialEquipment(int slot) const;
  [[nodiscard]] int32_t GetBattleCommand(int index) const { return BattleCommandEntry(BattleCommands, index); }
  // The stored rank 0-4 of condition or attribute k; 2 beyond the stored ones.
  [[nodiscard]] uint8_t GetConditionRank(int k) const;
  [[nodiscard]] uint8_t GetAttributeRank(int k) const;

  std::string Name;
  std::string Title;
  std::string CharSetName;  // folder "CharSet"
  int32_t CharSetIndex = 0;
  bool Transparent = false;  // the map sprite is drawn semi-transparent
  int32_t InitialLevel = 1;
  int32_t MaxLevel = kMaxLevel;
  bool CriticalHits = true;
  int32_t CriticalRatio = 30;  // the chance in percent is 100 / ratio
  std::string FaceName;        // folder "FaceSet"
  int32_t FaceIndex = 0;
  bool TwoWeapons = false;     // slot 1 holds a second weapon instead of a shield
  bool LockEquipment = false;  // cannot be changed in the menu
  bool AutoBattle = false;     // acts by itself in battle
  bool MightyGuard = false;    // defending halves damage a second time
  TStatCurves Curves{};
  int32_t ExpBase = 300, ExpIncrease = 300, ExpCorrection = 0;
  std::array<uint16_t, kEquipmentSlotCount> InitialEquipment{};  // item IDs, 0 empty
  int32_t UnarmedAnimation = 1;                                  // battle animation of an attack without a weapon
  int32_t ClassID = 0;                                           // 0: no class
  int32_t Unused58 = 0;
  int32_t BattleX = 220, BattleY = 120;  // when heroes are placed by hand
  int32_t BattlerAnimation = 1;          // the hero's battle sprite set
  TLcfPlayerLearning Skills;
  int32_t Unused64 = 0;
  uint8_t Unused66 = 0;
  std::string Unused67;
  int32_t ConditionRankCount = 0;
  std::vector<uint8_t> ConditionRanks;
  int32_t AttributeRankCount = 0;
  std::vector<uint8_t> AttributeRanks;
  TBattleCommands BattleCommands{};

 private:
  void ResetArrays();
};

class TLcfPlayer : public TCatalogOf<TLcfPlayerItem> {
 public:
  // The hero with that ID; raises ELcfError when there is none.
  [[nodiscard]] TLcfPlayerItem& Get(int32_t id) const;
};

}  // namespace zorv
