// The database's conditions (poison, sleep and the like). Condition 1 is
// the knocked-out state, which starts from different values.
#pragma once

#include <cstdint>
#include <string>

#include "data/Catalog.h"

namespace zorv {

inline constexpr int32_t kKnockedOutCondition = 1;

// What a condition stops its bearer from doing.
inline constexpr uint8_t kRestrictionNone = 0;
inline constexpr uint8_t kRestrictionCannotAct = 1;
inline constexpr uint8_t kRestrictionAttackEnemies = 2;  // at random
inline constexpr uint8_t kRestrictionAttackAllies = 3;   // at random

class TLcfStatusItem : public TCatalogItem {
 public:
  explicit TLcfStatusItem(int32_t id);
  // Condition 1 starts from other values than the writer's defaults, so a
  // knocked-out record with colour 6 is stored without it and reads back 5.
  void DescribeFields(TCatalogFields& fields) override;
  void Clear() override;
  // The knocked-out condition keeps none of the texts of chunks 53 and 54.
  void ReadFromStream(TStreamReader& stream) override;

  // The infliction rate in percent against a rank 0-4; 0 for other ranks.
  [[nodiscard]] int32_t GetRate(int rank) const;

  std::string Name;
  uint8_t Persists = 0;  // 1: lasts after the battle
  int32_t Color = 6;     // text colour index of the system graphic
  int32_t Priority = 50;
  uint8_t Restriction = kRestrictionNone;
  int32_t RateA = 100, RateB = 80, RateC = 60, RateD = 30, RateE = 0;  // against ranks 0-4
  int32_t RecoveryTurns = 0;                                           // turns before natural recovery can happen
  int32_t RecoveryChance = 0;                                          // per turn after that, percent
  int32_t DamageRelease = 0;                                           // chance in percent that damage ends it
  int32_t StatEffect = 0;                                              // on the flagged stats: 0 halves, 1 doubles
  bool AffectsAttack = false, AffectsDefense = false, AffectsSpirit = false, AffectsAgility = false;
  int32_t HitRate = 100;  // of the bearer's attacks, percent
  bool EvadesPhysical = false;
  bool Reflects = false;
  bool LocksEquipment = false;
  int32_t BattlePose = 6;  // pose position of a hero whose top condition it is
  bool LimitsPhysical = false;
  int32_t PhysicalLimit = 0;  // highest physical rate still allowed
  bool LimitsMagical = false;
  int32_t MagicalLimit = 0;
  int32_t HpEffectKind = 0;  // 0 damage, 1 recovery
  int32_t SpEffectKind = 0;  // 0 loss, 1 gain
  std::string Message51, Message52;
  // Not shown; when it is not empty, inflicting the condition again clears
  // the battle message lines below the first.
  std::string Message53;
  std::string Message54, Message55;
  int32_t BattleHpPercent = 0, BattleHpPoints = 0;  // per turn
  int32_t MapHpSteps = 0, MapHpPoints = 0;          // every this many steps (0 none), that many points
  int32_t BattleSpPercent = 0, BattleSpPoints = 0;
  int32_t MapSpSteps = 0, MapSpPoints = 0;

 private:
  void ResetKnockedOut();
};

class TLcfStatus : public TCatalogOf<TLcfStatusItem> {
 public:
  // The condition with that ID; raises ELcfError when there is none.
  [[nodiscard]] TLcfStatusItem& Get(int32_t id) const;
};

}  // namespace zorv
