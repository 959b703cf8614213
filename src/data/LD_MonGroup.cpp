/*
 * Binds the members of the monster group records to numbered, named fields and answers the
 * questions battles and encounters ask of them. A group nests its members and its battle event
 * pages, and each page nests a trigger, so describing a group leads down through the lists. Where
 * a field call ends in a value, that value equals the member's initialiser in the header, and the
 * two must stay equal.
 */
#include "data/LD_MonGroup.h"

#include "data/LD_Attrib.h"

namespace zorv {

void TLcfMonGroupMonsterItem::DescribeFields(TCatalogFields& fields) {
  fields.Int(1, "monster_id", MonsterID, 1);
  fields.Int(2, "x", X);
  fields.Int(3, "y", Y);
  fields.Bool(4, "hidden", Hidden);
}

void TLcfBattleEventTrigger::DescribeFields(TCatalogFields& fields) {
  fields.Block(1, "flags", &Flags, sizeof(Flags), TElementType::UInt16);
  fields.Int(2, "switch_a", SwitchA, 1);
  fields.Int(3, "switch_b", SwitchB, 1);
  fields.Int(4, "variable_id", VariableID, 1);
  fields.Int(5, "variable_value", VariableValue);
  fields.Int(6, "turn_a", TurnA);
  fields.Int(7, "turn_b", TurnB);
  fields.Int(8, "exhaustion_min", ExhaustionMin);
  fields.Int(9, "exhaustion_max", ExhaustionMax, 100);
  fields.Int(10, "monster_hp_index", MonsterHpIndex);
  fields.Int(11, "monster_hp_min", MonsterHpMin);
  fields.Int(12, "monster_hp_max", MonsterHpMax, 100);
  fields.Int(13, "hero_hp_id", HeroHpID, 1);
  fields.Int(14, "hero_hp_min", HeroHpMin);
  fields.Int(15, "hero_hp_max", HeroHpMax, 100);
  fields.Int(16, "monster_turn_index", MonsterTurnIndex);
  fields.Int(17, "monster_turn_a", MonsterTurnA);
  fields.Int(18, "monster_turn_b", MonsterTurnB);
  fields.Int(19, "hero_turn_id", HeroTurnID, 1);
  fields.Int(20, "hero_turn_a", HeroTurnA);
  fields.Int(21, "hero_turn_b", HeroTurnB);
  fields.Int(22, "command_hero_id", CommandHeroID, 1);
  fields.Int(23, "command_id", CommandID, 1);
}

// The two masks are disjoint and together cover all ten condition bits. Flags 0x0009, switch A
// with party turn, passes before and after an action; 0x0001 alone fails before one. This only
// filters pages and does not test whether their conditions hold.
bool TLcfBattleEventTrigger::ConsideredAt(int moment) const {
  constexpr uint16_t kBeforeAction =
      kBattleEventPartyTurn | kBattleEventMonsterTurn | kBattleEventHeroTurn | kBattleEventCommand;
  constexpr uint16_t kAfterAction = kBattleEventSwitchA | kBattleEventSwitchB | kBattleEventVariable |
                                    kBattleEventExhaustion | kBattleEventMonsterHp | kBattleEventHeroHp;
  switch (moment) {
    case kBattleEventBeforeAction:
      return (Flags & kBeforeAction) != 0;
    case kBattleEventAfterAction:
      return (Flags & kAfterAction) != 0;
    case kBattleEventCommandPhase:
      return Flags != 0;
    default:
      return false;
  }
}

bool TLcfBattleEventTrigger::TurnMatches(int32_t a, int32_t b, int32_t turn) {
  // Handled first because a zero period would make the remainders below divide by zero.
  if (a == 0) return turn == b;
  // With a = 3 and b = 2 this gives turns 2, 5, 8; taking b % a lets b exceed the period, so a = 3
  // and b = 7 gives 7, 10, 13. A negative a matches no turn.
  return a > 0 && turn >= b && turn % a == b % a;
}

TLcfBattleEventPageItem::TLcfBattleEventPageItem(int32_t id) : TLcfBaseEventPageItem(id) { Clear(); }

void TLcfBattleEventPageItem::DescribeFields(TCatalogFields& fields) {
  fields.Record(2, "trigger", Trigger);
  DescribeScript(fields, 11, 12);
}

TLcfMonGroupItem::TLcfMonGroupItem(int32_t id) : TCatalogItem(id) { ResetParts(); }

void TLcfMonGroupItem::DescribeFields(TCatalogFields& fields) {
  fields.String(1, "name", Name);
  fields.List(2, "members", Members);
  fields.Int(3, "auto_placement", AutoPlacement);
  fields.Int(4, "terrain_count", TerrainCount);
  fields.Buffer(5, "terrains", Terrains);
  fields.Bool(6, "random_appearance", RandomAppearance);
  fields.List(11, "pages", Pages);
}

// ResetParts runs last, so the single page stands whatever the base did to the list.
void TLcfMonGroupItem::Clear() {
  TCatalogItem::Clear();
  ResetParts();
}

void TLcfMonGroupItem::ResetParts() { Pages.SetCount(1); }

// The final true is the answer for a terrain outside the stored flags, so a group with none stored
// is allowed everywhere.
bool TLcfMonGroupItem::AllowsTerrain(int t) const { return FlagSetEntry(TerrainCount, Terrains, t, true); }

TLcfMonGroupItem& TLcfMonGroup::Get(int32_t id) const {
  return GetOrThrow(id, "Event script referenced a monster group that does not exist.");
}

}  // namespace zorv
