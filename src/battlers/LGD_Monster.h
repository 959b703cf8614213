// The monsters of the current battle: one runtime monster per member of the
// monster group, its pictures, its action chosen by the weighted patterns of
// its record, and the group's set-up, facings and battle animation. Monsters
// live only during a battle and are never saved.
#pragma once

#include <cstdint>
#include <string>

#include "battlers/BattleAnimationPlayer.h"
#include "battlers/LGD_Unit.h"
#include "data/Catalog.h"
#include "graphics/AuroraSheet.h"

namespace zorv {

class TLcfMonsterItem;
class TLcfMonsterActItem;

class TLcfgMonsterItem : public TLcfgUnitItem {
 public:
  explicit TLcfgMonsterItem(int32_t id);

  // Also the class override 0 and a frame counter that starts anywhere.
  void Clear() override;

  // The record this monster is now; raises the monster error when missing.
  [[nodiscard]] const TLcfMonsterItem& Record() const;
  // Becomes another monster: HP and SP cut to its maxima, its pictures, a
  // white flash; conditions, modifiers and the gauge stay.
  void Transform(int32_t monsterId);
  // The pictures of the record from the "Monster" folder, hue-shifted, and
  // a mirrored copy.
  void LoadSheets();
  // Whether an action pattern may be chosen now, by its condition alone.
  [[nodiscard]] bool PatternConditionHolds(const TLcfMonsterActItem& pattern) const;

  [[nodiscard]] std::string Name() const override;
  [[nodiscard]] int MaxHp() const override;
  [[nodiscard]] int MaxSp() const override;
  [[nodiscard]] int BaseAttack() const override;
  [[nodiscard]] int BaseDefense() const override;
  [[nodiscard]] int BaseSpirit() const override;
  [[nodiscard]] int BaseAgility() const override;
  [[nodiscard]] int AttributeRank(int attribute) const override;
  [[nodiscard]] int ConditionRank(int condition) const override;
  [[nodiscard]] double CriticalChance() const override;
  [[nodiscard]] int HitRate() const override;
  [[nodiscard]] bool IsSameSide(const TLcfgUnitItem& other) const override { return other.IsMonster(); }
  [[nodiscard]] bool IsHero() const override { return false; }
  [[nodiscard]] bool IsMonster() const override { return true; }
  void ChooseAction() override;

  int32_t MonsterId = 0;
  TAuroraSheet Sheet;
  TAuroraSheet MirroredSheet;
  int32_t BlinkTimer = 0;   // 20 when damaged
  int32_t LeaveTimer = 0;   // 36 when it escapes or dies
  int32_t VanishTimer = 0;  // 20 on self-destruct

 private:
  // A random alive hero's party index; 0 when none lives.
  [[nodiscard]] int RandomAliveHero() const;
};

class TLcfgMonster : public TCatalogOf<TLcfgMonsterItem> {
 public:
  // The monster at a group index (from 0); raises the monster error.
  [[nodiscard]] TLcfgMonsterItem& MonsterAt(int index) const;
  // No members, the animation stopped.
  void Clear();
  // Builds the group's monsters for a battle: who appears, where they
  // stand, their gauges. Returns the battle condition, which a surround or
  // pincer may fall back from.
  int SetUpGroup(int32_t groupId, const TBattleSetUp& setUp);
  void UpdateFacings();
  [[nodiscard]] int AverageAgility() const;
  [[nodiscard]] int AliveCount() const;
  void ResetTurnCounters();
  void ShowGroupAnimation(int32_t animation, bool mirror, int target) { animation_.Show(animation, mirror, target); }
  [[nodiscard]] TLcfgAnimationPlayer& GroupAnimation() { return animation_; }
  // Every battle frame: effects, timers, popups and the group animation.
  void Update();

  // The battle being fought, as set up.
  int32_t GroupId = 0;
  int BattleCondition = 0;
  int Formation = 0;
  int TerrainId = 0;

 private:
  TLcfgAnimationPlayer animation_;
};

}  // namespace zorv
