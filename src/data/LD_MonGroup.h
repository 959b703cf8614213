// The database's monster groups: their members, where they can be met, and
// their battle event pages.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "data/Catalog.h"
#include "data/LD_Event.h"

namespace zorv {

// One member of a group; IDs 1..n in member order.
class TLcfMonGroupMonsterItem : public TCatalogItem {
 public:
  explicit TLcfMonGroupMonsterItem(int32_t id) : TCatalogItem(id) {}
  void DescribeFields(TCatalogFields& fields) override;

  int32_t MonsterID = 1;
  int32_t X = 0, Y = 0;  // centre of the picture on the 320 x 240 battle screen
  bool Hidden = false;   // until an event makes it appear
};

class TLcfMonGroupMonster : public TCatalogOf<TLcfMonGroupMonsterItem> {};

// Condition bits of a battle event page.
inline constexpr uint16_t kBattleEventSwitchA = 0x0001;
inline constexpr uint16_t kBattleEventSwitchB = 0x0002;
inline constexpr uint16_t kBattleEventVariable = 0x0004;
inline constexpr uint16_t kBattleEventPartyTurn = 0x0008;
inline constexpr uint16_t kBattleEventExhaustion = 0x0010;
inline constexpr uint16_t kBattleEventMonsterHp = 0x0020;
inline constexpr uint16_t kBattleEventHeroHp = 0x0040;
inline constexpr uint16_t kBattleEventMonsterTurn = 0x0080;
inline constexpr uint16_t kBattleEventHeroTurn = 0x0100;
inline constexpr uint16_t kBattleEventCommand = 0x0200;

// The moments at which the battle asks for a page to start.
inline constexpr int kBattleEventBeforeAction = 1;  // with the battler about to act
inline constexpr int kBattleEventAfterAction = 2;   // with the battler that acted
inline constexpr int kBattleEventCommandPhase = 3;  // without a battler

// The conditions of a battle event page: each bit enables the condition
// whose values follow.
class TLcfBattleEventTrigger : public TCatalogBaseItem {
 public:
  void DescribeFields(TCatalogFields& fields) override;

  // Whether a request at `moment` looks at the page at all: before an
  // action only pages with a turn or command condition, after one only
  // pages with a switch, variable, exhaustion or HP condition, at the
  // command phase every page with a condition.
  [[nodiscard]] bool ConsideredAt(int moment) const;
  // The turn rule: with a = 0 exactly turn b; otherwise from turn b on,
  // every a turns.
  [[nodiscard]] static bool TurnMatches(int32_t a, int32_t b, int32_t turn);

  uint16_t Flags = 0;
  int32_t SwitchA = 1, SwitchB = 1;  // must be ON
  int32_t VariableID = 1;
  int32_t VariableValue = 0;     // the variable must be at least this
  int32_t TurnA = 0, TurnB = 0;  // party turn
  int32_t ExhaustionMin = 0, ExhaustionMax = 100;
  int32_t MonsterHpIndex = 0;                    // group index from 0
  int32_t MonsterHpMin = 0, MonsterHpMax = 100;  // percent
  int32_t HeroHpID = 1;
  int32_t HeroHpMin = 0, HeroHpMax = 100;  // percent
  int32_t MonsterTurnIndex = 0;
  int32_t MonsterTurnA = 0, MonsterTurnB = 0;
  int32_t HeroTurnID = 1;
  int32_t HeroTurnA = 0, HeroTurnB = 0;
  int32_t CommandHeroID = 1;
  int32_t CommandID = 1;  // the battle command the hero last chose
};

// One battle event page; the ID is the page number. Its script is kept
// both encoded and decoded by the base.
class TLcfBattleEventPageItem : public TLcfBaseEventPageItem {
 public:
  explicit TLcfBattleEventPageItem(int32_t id);
  void DescribeFields(TCatalogFields& fields) override;

  TLcfBattleEventTrigger Trigger;
};

class TLcfBattleEventPage : public TCatalogOf<TLcfBattleEventPageItem> {};

class TLcfMonGroupItem : public TCatalogItem {
 public:
  explicit TLcfMonGroupItem(int32_t id);
  void DescribeFields(TCatalogFields& fields) override;
  // Beyond the fields: one battle event page, ID 1.
  void Clear() override;

  // Whether the group can be met on terrain t in random encounters; every
  // terrain beyond the set can.
  [[nodiscard]] bool AllowsTerrain(int t) const;

  std::string Name;
  TLcfMonGroupMonster Members;  // in display order
  int32_t AutoPlacement = 0;    // nonzero: placed by the formulas, not at the stored positions
  int32_t TerrainCount = 0;
  std::vector<uint8_t> Terrains;
  bool RandomAppearance = false;  // later members appear only with chance 9 in 15
  TLcfBattleEventPage Pages;

 private:
  void ResetParts();
};

class TLcfMonGroup : public TCatalogOf<TLcfMonGroupItem> {
 public:
  // The group with that ID; raises ELcfError when there is none.
  [[nodiscard]] TLcfMonGroupItem& Get(int32_t id) const;
};

}  // namespace zorv
