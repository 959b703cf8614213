// The rules every battler shares: effective stats, modifiers, HP and SP
// changes, conditions by priority, attribute shifts and rates, skill cost,
// effect and usability, normal attack damage and the per-frame effects.
#include <gtest/gtest.h>

#include <cmath>
#include <set>

#include "battlers/BattlerFixture.h"

namespace zorv {
namespace {

using testing::AddAttributeRecord;
using testing::AddConditionRecord;
using testing::AddSkillRecord;
using testing::SetFlag;
using testing::TestBattler;

// Checks those rules on small battlers, mostly through tables whose expected numbers are worked
// out by hand in truncating integer arithmetic. A test first adds the database records it needs,
// since a condition ID without a record is ignored, then writes a battler's fields directly, makes
// a call and compares the result with the fields it left. The fixture supplies what the rules read
// besides the battler: the scene, the monster group's battle condition, the party and the system
// switches. Conditions go in through SetConditionTurns when only their presence matters, and
// through AddCondition when the side effects are tested. Tests without a table carry state from
// one step to the next, so the order of their lines counts.
class UnitRules : public testing::BattlerTest {};

TEST_F(UnitRules, EffectiveStatsUnderConditions) {
  // 2 halves attack, 3 doubles it; 5 doubles spirit before 8 halves it; 4
  // touches spirit with an effect that is neither.
  AddConditionRecord(2).AffectsAttack = true;
  TLcfStatusItem& doubling = AddConditionRecord(3);
  doubling.AffectsAttack = true;
  doubling.StatEffect = 1;
  TLcfStatusItem& spirit_double = AddConditionRecord(5);
  spirit_double.AffectsSpirit = true;
  spirit_double.StatEffect = 1;
  AddConditionRecord(8).AffectsSpirit = true;
  TLcfStatusItem& other_kind = AddConditionRecord(4);
  other_kind.AffectsSpirit = true;
  other_kind.StatEffect = 2;

  struct Case {
    const char* what;
    std::vector<int> conditions;
    int attack, modifier, spirit;
    int expected_attack, expected_spirit;
  };
  // Attack and spirit treat several conditions differently. For attack, a halving and a doubling
  // condition cancel out, so {2, 3} keeps 50. For spirit, the lowest active ID that touches it
  // decides alone: {5, 8} gives 80, and {4, 8} stays at 40 because 4 ends the search before 8 can
  // halve it.
  const Case cases[] = {
      {"none", {}, 50, 0, 40, 50, 40},
      {"halved", {2}, 50, 0, 40, 25, 40},
      {"doubled", {3}, 50, 0, 40, 100, 40},
      {"halved and doubled keep it", {2, 3}, 50, 0, 40, 50, 40},
      {"halving never goes below 1", {2}, 1, 0, 40, 1, 40},
      {"the modifier counts first", {2}, 50, 10, 40, 30, 40},
      {"clamped to 9999 before doubling", {3}, 9999, 500, 40, 19998, 40},
      {"clamped to 1 first", {}, 5, -50, 40, 1, 40},
      {"the first spirit condition by ID decides", {5, 8}, 50, 0, 40, 50, 80},
      {"spirit halved", {8}, 50, 0, 40, 50, 20},
      {"another kind leaves it and stops the search", {4, 8}, 50, 0, 40, 50, 40},
  };
  for (const Case& c : cases) {
    TestBattler unit;
    unit.Attack = c.attack;
    unit.Spirit = c.spirit;
    unit.AttackModifier = c.modifier;
    // SetConditionTurns writes the entry without the priority rule that AddCondition applies, so a
    // case can combine conditions freely.
    for (int id : c.conditions) unit.SetConditionTurns(id, 1);
    EXPECT_EQ(unit.EffectiveAttack(), c.expected_attack) << c.what;
    EXPECT_EQ(unit.EffectiveSpirit(), c.expected_spirit) << c.what;
  }
}

// The modifier may run from minus half the base to plus the whole base, which keeps the sum
// between half and double. ChangeModifier returns the distance really moved, not the one asked
// for: with base 50 and start 10, a change of -100 stops at -25 and returns -35.
TEST_F(UnitRules, ModifiersStayBetweenHalfAndDoubleTheBase) {
  struct Case {
    int base, start, delta, expected, change;
  };
  const Case cases[] = {
      {50, 0, 60, 50, 50},      {50, 0, -40, -25, -25},
      {50, 10, -100, -25, -35}, {7, 0, -10, -3, -3},  // -(7 / 2) truncates toward zero
      {50, 20, 5, 25, 5},
  };
  for (const Case& c : cases) {
    TestBattler unit;
    unit.Attack = c.base;
    unit.AttackModifier = c.start;
    EXPECT_EQ(unit.ChangeModifier(TUnitStat::Attack, c.delta), c.change) << c.base << " " << c.delta;
    EXPECT_EQ(unit.AttackModifier, c.expected);
  }
}

// The return value is the HP really gained or lost, while the popup of Heal and Damage shows the
// amount asked for: Heal(500) from 50 returns 50 but shows "500". DamageShown with a hit that may
// not kill, and DamageNonLethal, show the real loss instead, so 80 against 50 HP shows "49".
TEST_F(UnitRules, HpChangesWithTheirPopups) {
  struct Case {
    const char* what;
    int hp;
    std::function<int(TestBattler&)> change;
    int returned, hp_after, popup_timer;
    bool dead;
    std::string popup;  // empty: none shown
    int colour;
  };
  // The popup timer reads 127 instead of 131 when the damage is more than the HP can take, even if
  // the battler is kept at 1. A change that is refused leaves timer, text and colour at 0 or
  // empty.
  const Case cases[] = {
      {"heal", 50, [](TestBattler& u) { return u.Heal(30); }, 30, 80, 131, false, "30", 9},
      {"heal stops at max", 50, [](TestBattler& u) { return u.Heal(500); }, 50, 100, 131, false, "500", 9},
      {"negative heal keeps 1", 50, [](TestBattler& u) { return u.Heal(-500); }, -49, 1, 131, false, "-500", 9},
      {"the dead are not healed", 0, [](TestBattler& u) { return u.Heal(30); }, 0, 0, 0, false, "", 0},
      {"damage", 50, [](TestBattler& u) { return u.Damage(30, true); }, 30, 20, 131, false, "30", 0},
      {"lethal damage kills", 50, [](TestBattler& u) { return u.Damage(80, true); }, 50, 0, 127, true, "80", 0},
      {"damage that may not kill", 50, [](TestBattler& u) { return u.Damage(80, false); }, 49, 1, 127, false, "80", 0},
      {"no damage to the dead", 0, [](TestBattler& u) { return u.Damage(10, true); }, 0, 0, 0, false, "", 0},
      {"shown: the loss when it may not kill", 50, [](TestBattler& u) { return u.DamageShown(80, false); }, 49, 1, 127,
       false, "49", 0},
      {"shown: the amount when it may kill", 50, [](TestBattler& u) { return u.DamageShown(80, true); }, 50, 0, 127,
       true, "80", 0},
      {"shown: nothing when HP does not fall", 1, [](TestBattler& u) { return u.DamageShown(5, false); }, 0, 1, 0,
       false, "", 0},
      {"non-lethal stops at 1", 50, [](TestBattler& u) { return u.DamageNonLethal(80); }, 49, 1, 127, false, "49", 0},
      {"non-lethal leaves the dead at 0", 0, [](TestBattler& u) { return u.DamageNonLethal(10); }, 0, 0, 0, false, "",
       0},
  };
  for (const Case& c : cases) {
    TestBattler unit;
    // HP is written directly, which does not add the knocked-out condition. That is why the cases
    // starting at 0 expect dead to be false, and only a lethal hit through Damage or DamageShown
    // turns it true.
    unit.HP = c.hp;
    EXPECT_EQ(c.change(unit), c.returned) << c.what;
    EXPECT_EQ(unit.HP, c.hp_after) << c.what;
    EXPECT_EQ(unit.PopupTimer, c.popup_timer) << c.what;
    EXPECT_EQ(unit.HasCondition(kKnockedOutCondition), c.dead) << c.what;
    EXPECT_EQ(unit.PopupText, c.popup) << c.what;
    EXPECT_EQ(unit.PopupColour, c.colour) << c.what;
  }
}

// Both calls return the signed change after clamping to 0 and the maximum of 50. 40 + 30 stops at
// 50 and returns 10; losing 80 from 50 returns -50, whereas Damage reports its loss as a positive
// number.
TEST_F(UnitRules, SpStaysWithinItsRange) {
  TestBattler unit;
  unit.SP = 40;
  EXPECT_EQ(unit.GainSp(30), 10);
  EXPECT_EQ(unit.SP, 50);
  EXPECT_EQ(unit.LoseSp(80), -50);
  EXPECT_EQ(unit.SP, 0);
}

// A condition goes when its priority is at least 10 below the strongest active one, whichever of
// the two came first. In {12, 11, 10}, 11 falls at once to 12 (80 <= 90 - 10), but 12 survives 10
// because 90 is above 95 - 10.
TEST_F(UnitRules, ConditionsGiveWayToOnesFarAbove) {
  AddConditionRecord(10, 95);
  AddConditionRecord(11, 80);
  AddConditionRecord(12, 90);
  AddConditionRecord(13, 95);
  struct Case {
    std::vector<int> added;
    std::set<int> active;
  };
  const Case cases[] = {
      {{10, 11}, {10}},      // 80 <= 95 - 10: the new one goes at once
      {{10, 12}, {10, 12}},  // 90 > 85: both stay
      {{11, 10}, {10}},      // a stronger one pushes an older one out
      {{11, 12}, {12}},      // 80 <= 90 - 10
      {{12, 11, 10}, {10, 12}},
      {{11, 12, kKnockedOutCondition}, {kKnockedOutCondition}},  // death at 100 removes up to 90
  };
  for (const Case& c : cases) {
    TestBattler unit;
    unit.HP = 30;
    for (int id : c.added) unit.AddCondition(id);
    const std::vector<int> active = unit.ActiveConditions();
    EXPECT_EQ(std::set<int>(active.begin(), active.end()), c.active) << ::testing::PrintToString(c.added);
  }
}

// HP and the knocked-out condition move together only through AddCondition and RemoveCondition:
// adding it empties HP, and removing it from a battler at 0 gives 1, so the battler counts as
// alive again.
TEST_F(UnitRules, DeathSetsAndClearsHp) {
  TestBattler unit;
  unit.HP = 30;
  unit.AddCondition(kKnockedOutCondition);
  EXPECT_EQ(unit.HP, 0);
  EXPECT_FALSE(unit.IsAlive());
  unit.RemoveCondition(kKnockedOutCondition);
  EXPECT_EQ(unit.HP, 1);
  EXPECT_TRUE(unit.IsAlive());
  // Removing it from the living changes nothing else.
  unit.HP = 40;
  unit.RemoveCondition(kKnockedOutCondition);
  EXPECT_EQ(unit.HP, 40);
}

// Reading an unknown ID must give 0 and writing one must do nothing, because IDs can come from
// data that does not match the database. Only records up to 2 exist here, so 7 is out of range, as
// are 0 and -1.
TEST_F(UnitRules, ConditionIdsOutsideTheDatabaseReadZeroAndAreIgnored) {
  AddConditionRecord(2);
  TestBattler unit;
  unit.SetConditionTurns(7, 3);
  unit.AddCondition(7);
  EXPECT_EQ(unit.ConditionTurns(7), 0);
  EXPECT_EQ(unit.ConditionTurns(0), 0);
  EXPECT_EQ(unit.ConditionTurns(-1), 0);
  unit.SetConditionTurns(2, 4);
  EXPECT_EQ(unit.ConditionTurns(2), 4);
  // The list grows to the database's count.
  EXPECT_EQ(unit.ConditionCount, 2);
  // A count and a list from a file that disagree: both bound the entries.
  unit.ConditionCount = 1;
  // The list still holds an entry for ID 2, but the count of 1 hides it; the smaller of the two
  // limits wins.
  EXPECT_EQ(unit.ConditionTurns(2), 0);
}

TEST_F(UnitRules, TopConditionsByPriorityWithTiesToTheHigherId) {
  TestBattler unit;
  EXPECT_EQ(unit.TopCondition(), 0);
  DataBase().Vocabulary.NormalStatus = "Normal";
  EXPECT_EQ(unit.TopConditionName(), "Normal");
  EXPECT_EQ(unit.TopConditionColor(), 0);
  for (int id = 2; id <= 8; ++id) AddConditionRecord(id, 50 + (id % 3) * 5).Color = id;
  // Priorities: 2 60, 3 50, 4 55, 5 60, 6 50, 7 55, 8 60.
  for (int id = 2; id <= 8; ++id) unit.SetConditionTurns(id, 1);
  EXPECT_EQ(unit.TopCondition(), 8);
  EXPECT_EQ(unit.TopConditionName(), "condition 8");
  EXPECT_EQ(unit.TopConditionColor(), 8);
  unit.FillTopConditions();
  // The five slots are filled by falling priority, and by falling ID among equals: 8, 5, 2 at 60,
  // then 7, 4 at 55. The two at 50, 6 and 3, find no room.
  EXPECT_EQ(unit.TopConditions, (std::array<int32_t, 5>{8, 5, 2, 7, 4}));
  unit.SetConditionTurns(8, 0);
  unit.SetConditionTurns(5, 0);
  unit.SetConditionTurns(2, 0);
  unit.SetConditionTurns(7, 0);
  // With only 4, 6 and 3 left, refilling must also put 0 in the unused slots, or IDs from the
  // first fill would remain.
  unit.FillTopConditions();
  EXPECT_EQ(unit.TopConditions, (std::array<int32_t, 5>{4, 6, 3, 0, 0}));
}

// Conditions 2 and 3 both stop the battler from acting, but only 3 has no chance to wear off.
// CanAct asks about the restriction alone, while Incapacitated also needs a condition that will
// not end by itself.
TEST_F(UnitRules, RestrictionsAndFlagsOfActiveConditions) {
  TLcfStatusItem& sleep = AddConditionRecord(2);
  sleep.Restriction = kRestrictionCannotAct;
  sleep.RecoveryChance = 20;
  TLcfStatusItem& stone = AddConditionRecord(3);
  stone.Restriction = kRestrictionCannotAct;
  AddConditionRecord(4).Restriction = kRestrictionAttackEnemies;
  AddConditionRecord(5).Restriction = kRestrictionAttackAllies;
  TLcfStatusItem& blind = AddConditionRecord(6);
  blind.HitRate = 40;
  blind.EvadesPhysical = true;
  TLcfStatusItem& dim = AddConditionRecord(7);
  dim.HitRate = 70;
  dim.Reflects = true;
  dim.LocksEquipment = true;

  TestBattler unit;
  unit.HP = 10;
  EXPECT_TRUE(unit.CanAct());
  EXPECT_TRUE(unit.ActsFreely());
  EXPECT_EQ(unit.HitRateFactor(), 100);
  unit.SetConditionTurns(2, 1);
  EXPECT_FALSE(unit.CanAct());
  EXPECT_FALSE(unit.Incapacitated()) << "it can recover by itself";
  unit.SetConditionTurns(3, 1);
  // Sleep, with the lower ID and a recovery chance, is still active, so the check may not stop at
  // the first condition that forbids acting.
  EXPECT_TRUE(unit.Incapacitated());
  unit.SetConditionTurns(2, 0);
  unit.SetConditionTurns(3, 0);
  unit.SetConditionTurns(4, 1);
  EXPECT_TRUE(unit.AttacksEnemies());
  EXPECT_FALSE(unit.AttacksAllies());
  EXPECT_FALSE(unit.ActsFreely());
  unit.SetConditionTurns(4, 0);
  unit.SetConditionTurns(5, 1);
  EXPECT_TRUE(unit.AttacksAllies());
  unit.SetConditionTurns(5, 0);
  unit.SetConditionTurns(7, 1);
  EXPECT_EQ(unit.HitRateFactor(), 70);
  EXPECT_TRUE(unit.Reflects());
  EXPECT_TRUE(unit.EquipmentLocked());
  EXPECT_FALSE(unit.EvadesPhysical());
  unit.SetConditionTurns(6, 1);
  // With hit rates 40 and 70 both active the result is 40, not their product of 28, so hit rates
  // do not multiply.
  EXPECT_EQ(unit.HitRateFactor(), 40);
  EXPECT_TRUE(unit.EvadesPhysical());
}

// The scene is set first because these reactions belong to battle. Each battler starts with an
// action, a charge, a modifier or a gauge that the condition has to clear, so the checks do not
// pass on values that were empty all along.
TEST_F(UnitRules, InBattleAConditionStopsActionsItForbids) {
  InBattleScene();
  AddConditionRecord(2).Restriction = kRestrictionCannotAct;
  TLcfStatusItem& seal = AddConditionRecord(3);
  seal.LimitsMagical = true;
  seal.MagicalLimit = 0;
  AddConditionRecord(4).Restriction = kRestrictionAttackAllies;
  AddSkillRecord(1).MagicalRate = 3;

  TestBattler unit;
  unit.HP = 30;
  unit.Charged = true;
  unit.Action.Kind = kActionSkill;
  unit.Action.Skill = 1;
  // Magical limit 0 seals every skill with a magical rate of 0 or more, so the chosen skill with
  // rate 3 is dropped. The charge goes with it, although this condition does not restrict actions
  // as such.
  unit.AddCondition(3);
  EXPECT_EQ(unit.Pose, kPoseCondition);
  EXPECT_EQ(unit.Action.Kind, kActionNone) << "a sealed skill is dropped";
  EXPECT_FALSE(unit.Charged);

  TestBattler sleeper;
  sleeper.HP = 30;
  sleeper.Action.Kind = kActionBasic;
  sleeper.Charged = true;
  sleeper.AddCondition(2);
  EXPECT_EQ(sleeper.Action.Kind, kActionNone);
  EXPECT_FALSE(sleeper.Charged);

  TestBattler confused;
  confused.HP = 30;
  confused.AddCondition(4);
  EXPECT_EQ(confused.Choices, 1) << "a monster chooses again at once";
  confused.RemoveCondition(4);
  EXPECT_EQ(confused.Action.Kind, kActionNone) << "its random attack ends with the condition";

  TestBattler dying;
  dying.HP = 30;
  dying.AttackModifier = 5;
  dying.Gauge = 1000;
  dying.AddCondition(kKnockedOutCondition);
  EXPECT_EQ(dying.Pose, kPoseDead);
  EXPECT_EQ(dying.AttackModifier, 0);
  EXPECT_EQ(dying.Gauge, 0);
}

// Ranks count from 0 for A to 4 for E. A shift stays between -1 and 1, and the rank with its shift
// must stay between 0 and 4; a call that would break either limit returns false. Lowering
// subtracts from the rank and raising adds to it.
TEST_F(UnitRules, ResistanceShiftsMoveOneStepAtMost) {
  AddAttributeRecord(1, kAttribPhysical, 100);
  AddAttributeRecord(2, kAttribPhysical, 100);
  TestBattler rank_a;
  rank_a.Rank = 0;
  EXPECT_FALSE(rank_a.LowerResistance(1)) << "rank A cannot go lower";
  EXPECT_TRUE(rank_a.RaiseResistance(1));
  EXPECT_EQ(rank_a.EffectiveAttributeRank(1), 1);

  TestBattler rank_c;
  EXPECT_TRUE(rank_c.LowerResistance(1));
  EXPECT_FALSE(rank_c.LowerResistance(1)) << "only one step";
  EXPECT_EQ(rank_c.AttributeShift(1), -1);
  EXPECT_EQ(rank_c.EffectiveAttributeRank(1), 1);
  EXPECT_EQ(rank_c.AttributeShift(2), 0) << "new entries mean no shift";
  // The shift stands at -1, so two raises succeed, to 0 and then to 1, and the third is refused.
  // The default rank of 2 plus 1 gives the effective rank 3.
  EXPECT_TRUE(rank_c.RaiseResistance(1));
  EXPECT_TRUE(rank_c.RaiseResistance(1));
  EXPECT_FALSE(rank_c.RaiseResistance(1));
  EXPECT_EQ(rank_c.EffectiveAttributeRank(1), 3);
  EXPECT_FALSE(rank_c.LowerResistance(9)) << "no such attribute";
  EXPECT_EQ(rank_c.AttributeShift(9), 0);

  TestBattler rank_e;
  rank_e.Rank = 4;
  EXPECT_FALSE(rank_e.RaiseResistance(1));
}

// Within one kind the highest rate counts: 150 and 50 give 150, and 200 hides -100 in {3, 4}.
// Across the kinds the two winners multiply, 150 % of 200 % being 300. If a winner is negative
// they do not: {2, 4} gives -100, not -50. The amount passed is 100, so the results read as
// percentages.
TEST_F(UnitRules, AttributeRatesByKind) {
  AddAttributeRecord(1, kAttribPhysical, 150);
  AddAttributeRecord(2, kAttribPhysical, 50);
  AddAttributeRecord(3, kAttribMagical, 200);
  AddAttributeRecord(4, kAttribMagical, -100);
  DataBase().Attributes.Get(1).RateB = 250;
  struct Case {
    std::vector<int> attributes;
    int expected;
  };
  const Case cases[] = {
      {{}, 100},      {{1}, 150}, {{2}, 50},
      {{1, 2}, 150},  {{3}, 200}, {{1, 3}, 300},  // both kinds: one rate after the other
      {{2, 4}, -100},                             // a negative rate: the smaller one once
      {{3, 4}, 200},
  };
  TestBattler target;
  for (const Case& c : cases) {
    EXPECT_EQ(TLcfgUnitItem::AttributeMultiplier(100, c.attributes, target), c.expected)
        << ::testing::PrintToString(c.attributes);
  }
  // A lowered resistance reads the next rate up.
  ASSERT_TRUE(target.LowerResistance(1));
  EXPECT_EQ(TLcfgUnitItem::AttributeMultiplier(100, {1}, target), 250);
}

TEST_F(UnitRules, SkillSpCost) {
  struct Case {
    bool percent;
    int value;
    bool half;
    int expected;
  };
  // The two kinds of cost round differently when halved. A fixed 9 rounds up to 5, while a
  // percentage rounds down: 55 * 50 / 100 = 27 at full cost, and 55 * 50 / 200 = 13 at half.
  const Case cases[] = {
      {false, 10, false, 10}, {false, 10, true, 5},   {false, 9, true, 5}, {true, 50, false, 27},  // 50 % of 55
      {true, 50, true, 13},   {true, 100, false, 55},
  };
  for (const Case& c : cases) {
    TLcfSkillItem& skill = AddSkillRecord(1);
    skill.SpCostPercent = c.percent ? 1 : 0;
    // Both fields get the same value, so only the percent flag can decide which meaning applies;
    // reading the wrong field would give 50 instead of 27, for example.
    skill.SpPercent = c.value;
    skill.SpCost = c.value;
    TestBattler unit;
    unit.MaxSpValue = 55;
    unit.HalfCost = c.half;
    EXPECT_EQ(unit.SkillSpCost(1), c.expected) << c.percent << " " << c.value << " " << c.half;
    // Without the half-cost rule, as the automatic action weighs it.
    EXPECT_EQ(unit.SkillSpCost(1, false), c.percent ? 55 * c.value / 100 : c.value);
  }
}

TEST_F(UnitRules, SkillEffectAmount) {
  AddAttributeRecord(1, kAttribPhysical, 150);
  struct Case {
    const char* what;
    uint8_t scope;
    bool ignore_defense;
    int base;
    bool with_attribute;
    int expected;
  };
  // Caster attack 100, spirit 80; target defense 60, spirit 40; physical
  // rate 10, magical rate 4: 50 + 100*10/20 + 80*4/40 = 108, less
  // 60*10/40 + 40*4/80 = 17 against enemies.
  const Case cases[] = {
      {"on an enemy", kScopeEnemy, false, 50, false, 91},
      {"ignoring defense", kScopeEnemy, true, 50, false, 108},
      {"on an ally", kScopeAlly, false, 50, false, 108},
      {"never below 0", kScopeAllEnemies, false, -200, false, 0},
      {"through the attribute", kScopeEnemy, false, 50, true, 136},
  };
  TestBattler caster, target;
  caster.Attack = 100;
  caster.Spirit = 80;
  target.Defense = 60;
  target.Spirit = 40;
  for (const Case& c : cases) {
    TLcfSkillItem& skill = AddSkillRecord(1);
    skill.Scope = c.scope;
    skill.IgnoresDefense = c.ignore_defense;
    skill.BaseEffect = c.base;
    skill.PhysicalRate = 10;
    skill.MagicalRate = 4;
    // Without variance the result is one exact number that the table can hold.
    skill.Variance = 0;
    // The rate of 150 applies to the amount after defense: 91 * 150 / 100 = 136. The loop itself
    // never clears this flag, and the case that needs it stands last.
    if (c.with_attribute) SetFlag(skill.AttributeCount, skill.Attributes, 1);
    EXPECT_EQ(caster.SkillEffect(1, target), c.expected) << c.what;
  }
}

// Both rates are 0, so neither side's stats add or take anything and the amount before variance is
// exactly the base effect.
TEST_F(UnitRules, SkillEffectVarianceSpreadsEvenlyAroundTheAmount) {
  TLcfSkillItem& skill = AddSkillRecord(1);
  skill.BaseEffect = 91;
  skill.PhysicalRate = 0;
  skill.MagicalRate = 0;
  skill.Variance = 4;
  TestBattler caster, target;
  // l = 91 * 4 / 10 = 36: 91 - 18 + random(37), so 73 to 109.
  std::set<int> seen;
  // Each of the 37 values is expected about 81 times in 3000 draws, so the chance of missing one
  // is negligible and the checks on both ends and on the count are stable without a fixed seed.
  for (int i = 0; i < 3000; ++i) seen.insert(caster.SkillEffect(1, target));
  EXPECT_EQ(*seen.begin(), 73);
  EXPECT_EQ(*seen.rbegin(), 109);
  EXPECT_EQ(seen.size(), 37u);
  // A result of 0 is never varied, and no variance gives a fixed amount.
  skill.BaseEffect = 0;
  for (int i = 0; i < 100; ++i) EXPECT_EQ(caster.SkillEffect(1, target), 0);
  skill.BaseEffect = 91;
  skill.Variance = 0;
  for (int i = 0; i < 100; ++i) EXPECT_EQ(caster.SkillEffect(1, target), 91);
}

TEST_F(UnitRules, NormalAttackDamageByRowsAndCondition) {
  struct Case {
    const char* what;
    bool attacker_hero;
    int attacker_row;
    bool target_hero;
    int target_row;
    int condition;
    int expected;
  };
  // 100 / 2 - 40 / 4 = 40; a hero attacking from the right row adds a
  // quarter, a hero hit in the sheltered row takes three quarters.
  const Case cases[] = {
      {"monster on monster", false, 0, false, 0, kBattleNormal, 40},
      {"hero in front", true, 0, false, 0, kBattleNormal, 50},
      {"hero behind", true, 1, false, 0, kBattleNormal, 40},
      {"hero in front, initiative", true, 0, false, 0, kBattleInitiative, 50},
      {"hero behind in a back attack", true, 1, false, 0, kBattleBackAttack, 50},
      {"hero in front in a back attack", true, 0, false, 0, kBattleBackAttack, 40},
      {"hero behind in a surround", true, 1, false, 0, kBattleSurround, 50},
      {"hero in a pincer", true, 0, false, 0, kBattlePincer, 40},
      {"on a hero behind", false, 0, true, 1, kBattleNormal, 30},
      {"on a hero in front", false, 0, true, 0, kBattleNormal, 40},
      {"on a hero in front in a back attack", false, 0, true, 0, kBattleBackAttack, 30},
      {"on a hero in a surround", false, 0, true, 0, kBattleSurround, 30},
      {"hero on hero", true, 0, true, 1, kBattleNormal, 37},
  };
  for (const Case& c : cases) {
    // NormalAttackDamage takes no battle condition; it reads this one from the fixture's monster
    // group, so it has to be set before the call.
    monsters.BattleCondition = c.condition;
    TestBattler attacker(1, c.attacker_hero), target(2, c.target_hero);
    attacker.Attack = 100;
    attacker.Row = c.attacker_row;
    target.Defense = 40;
    target.Row = c.target_row;
    EXPECT_EQ(attacker.NormalAttackDamage(target), c.expected) << c.what;
  }
  // 10 / 2 - 400 / 4 = -95, which must become 0 so that an attack does not heal its target.
  TestBattler weak, wall;
  weak.Attack = 10;
  wall.Defense = 400;
  EXPECT_EQ(weak.NormalAttackDamage(wall), 0);
}

// The same skills are asked about on the map, in battle and in the menu, because the scene decides
// which rules apply. The seal and the lasting condition are changed through references kept from
// the setup, so these must stay valid while further records are added.
TEST_F(UnitRules, SkillUsabilityBySpSealsAndScene) {
  TLcfSkillItem& fire = AddSkillRecord(1);
  fire.SpCost = 10;
  fire.PhysicalRate = 4;
  fire.MagicalRate = 5;
  TLcfStatusItem& seal = AddConditionRecord(2);
  seal.LimitsMagical = true;
  seal.MagicalLimit = 5;
  TLcfSkillItem& teleport = AddSkillRecord(3);
  teleport.Type = kSkillTeleport;
  TLcfSkillItem& escape = AddSkillRecord(4);
  escape.Type = kSkillEscape;
  TLcfSkillItem& lever = AddSkillRecord(5);
  lever.Type = kSkillSwitch;
  lever.MenuUsable = false;
  lever.BattleUsable = true;
  TLcfSkillItem& heal = AddSkillRecord(6);
  heal.Scope = kScopeAlly;
  heal.AffectsHp = true;
  TLcfSkillItem& bless = AddSkillRecord(7);
  bless.Scope = kScopeAllAllies;
  SetFlag(bless.ConditionCount, bless.Conditions, 8);
  TLcfStatusItem& lasting = AddConditionRecord(8);

  TestBattler unit;
  unit.SP = 50;
  EXPECT_FALSE(unit.CanUseSkill(0));
  EXPECT_FALSE(unit.CanUseSkill(1)) << "on the map no skill is usable";
  InBattleScene();
  EXPECT_TRUE(unit.CanUseSkill(1));
  unit.SP = 9;
  EXPECT_FALSE(unit.CanUseSkill(1)) << "too little SP";
  unit.SP = 50;
  unit.SetConditionTurns(2, 1);
  EXPECT_FALSE(unit.CanUseSkill(1)) << "magical rate 5 is sealed from 5 up";
  // A seal covers rates equal to its limit or above it, so moving the limit from 5 to 6 frees the
  // skill with rate 5.
  seal.MagicalLimit = 6;
  EXPECT_TRUE(unit.CanUseSkill(1));
  unit.SetConditionTurns(2, 0);
  EXPECT_TRUE(unit.CanUseSkill(5)) << "a switch skill usable in battle";
  EXPECT_FALSE(unit.CanUseSkill(3)) << "teleporting is not for battles";

  InMenuScene();
  EXPECT_FALSE(unit.CanUseSkill(1)) << "an enemy skill in the menu";
  EXPECT_TRUE(unit.CanUseSkill(6));
  EXPECT_FALSE(unit.CanUseSkill(7)) << "its condition ends with the battle";
  lasting.Persists = 1;
  EXPECT_TRUE(unit.CanUseSkill(7));
  EXPECT_FALSE(unit.CanUseSkill(5));
  EXPECT_FALSE(unit.CanUseSkill(3)) << "no destination yet";
  party.Destinations = 1;
  EXPECT_TRUE(unit.CanUseSkill(3));
  party.Flying = true;
  EXPECT_FALSE(unit.CanUseSkill(3));
  // Flying is taken back first, so that the next refusal can only come from the system switch.
  party.Flying = false;
  system.TeleportAllowed = false;
  EXPECT_FALSE(unit.CanUseSkill(3));
  EXPECT_FALSE(unit.CanUseSkill(4)) << "no escape target";
  party.EscapeMap = 4;
  // Teleporting is still forbidden at this point, so this also shows that the two skills obey
  // separate switches.
  EXPECT_TRUE(unit.CanUseSkill(4));
  system.EscapeAllowed = false;
  EXPECT_FALSE(unit.CanUseSkill(4));
}

// SkillAffects is asked of the target, not the caster. For skills on allies the flagged conditions
// are those to be cured, so such a skill only counts when the target has one of them.
TEST_F(UnitRules, WhatASkillWouldDoToABattler) {
  TLcfSkillItem& skill = AddSkillRecord(1);
  AddConditionRecord(2);
  TestBattler alive, dead;
  alive.HP = 10;
  // The knocked-out condition is not set here; HP of 0 is enough for the revival case to count
  // this battler as dead.
  dead.HP = 0;
  struct Case {
    const char* what;
    std::function<void(TLcfSkillItem&)> set;
    bool on_alive, on_dead;
  };
  const Case cases[] = {
      {"an attack", [](TLcfSkillItem& s) { s.Scope = kScopeEnemy; }, true, false},
      {"a switch skill", [](TLcfSkillItem& s) { s.Type = kSkillSwitch; }, true, true},
      {"an escape skill", [](TLcfSkillItem& s) { s.Type = kSkillEscape; }, false, false},
      {"a heal",
       [](TLcfSkillItem& s) {
         s.Scope = kScopeAlly;
         s.AffectsHp = true;
       },
       true, false},
      {"a revival",
       [](TLcfSkillItem& s) {
         s.Scope = kScopeAlly;
         SetFlag(s.ConditionCount, s.Conditions, kKnockedOutCondition);
       },
       false, true},
      {"a cure of a condition it lacks",
       [](TLcfSkillItem& s) {
         s.Scope = kScopeSelf;
         SetFlag(s.ConditionCount, s.Conditions, 2);
       },
       false, false},
      {"resistance without attributes",
       [](TLcfSkillItem& s) {
         s.Scope = kScopeAlly;
         s.ChangesResistance = true;
       },
       false, false},
  };
  for (const Case& c : cases) {
    // The cases share one record, so it is cleared before each; otherwise the type, scope or flags
    // of one case would reach the next.
    skill.Clear();
    c.set(skill);
    EXPECT_EQ(alive.SkillAffects(1), c.on_alive) << c.what;
    EXPECT_EQ(dead.SkillAffects(1), c.on_dead) << c.what;
  }
  skill.Clear();
  skill.Scope = kScopeAlly;
  SetFlag(skill.ConditionCount, skill.Conditions, 2);
  alive.SetConditionTurns(2, 1);
  EXPECT_TRUE(alive.SkillAffects(1)) << "it cures what the battler has";
}

TEST_F(UnitRules, EndOfBattleAndFullRecovery) {
  AddConditionRecord(2).Persists = 1;  // lasts
  AddConditionRecord(3);               // ends with the battle
  TLcfStatusItem& recovers = AddConditionRecord(4);
  recovers.Persists = 1;
  recovers.RecoveryChance = 10;  // wears off by itself
  AddAttributeRecord(1, kAttribPhysical, 100);
  TestBattler unit;
  unit.HP = 20;
  for (int id : {2, 3, 4}) unit.SetConditionTurns(id, 1);
  unit.DefenseModifier = 7;
  unit.Charged = true;
  unit.ActionState = 2;
  unit.Action.Kind = kActionSkill;
  ASSERT_TRUE(unit.LowerResistance(1));
  // Only condition 2 survives. 3 does not persist, and 4 is removed although it does, because its
  // recovery chance of 10 means it wears off by itself. Modifiers, resistance shifts, the charge
  // and the action are reset as well.
  unit.EndOfBattle();
  EXPECT_EQ(unit.ActiveConditions(), std::vector<int>{2});
  EXPECT_EQ(unit.DefenseModifier, 0);
  EXPECT_EQ(unit.AttributeShift(1), 0);
  EXPECT_FALSE(unit.Charged);
  EXPECT_EQ(unit.ActionState, 0);
  EXPECT_EQ(unit.Action.Kind, kActionNone);

  unit.SetConditionTurns(kKnockedOutCondition, 1);
  unit.HP = 0;
  unit.SP = 3;
  // Unlike the end of battle, a full recovery also removes the persisting condition 2 and the
  // knocked-out one, then fills HP and SP to the maximum.
  unit.FullRecovery();
  EXPECT_TRUE(unit.ActiveConditions().empty());
  EXPECT_EQ(unit.HP, 100);
  EXPECT_EQ(unit.SP, 50);
}

TEST_F(UnitRules, FlashFadesAndShakeFollowsTheSine) {
  TestBattler unit;
  unit.SetFlash(31, 0, 0, 30, 3);
  std::vector<double> strengths;
  // The flash loses 30 / 3 = 10 a frame. The fourth round runs after the end to show that the
  // strength stays at 0 and does not go negative.
  for (int i = 0; i < 4; ++i) {
    unit.UpdateEffects();
    strengths.push_back(unit.FlashStrength);
  }
  EXPECT_EQ(strengths, (std::vector<double>{20, 10, 0, 0}));

  // Strength 2, speed 4: steps of 3 toward trunc(sin(d * 24 * pi / 128) * 5).
  unit.SetShake(2, 4, 3);
  std::vector<int> offsets;
  // d is the number of frames left, so it runs 3, 2, 1. The targets are 4, 4 and 2: the first
  // frame gets only 3 of the way to 4, the second reaches it, the third drops to 2, and the fourth
  // returns to rest at 0.
  for (int i = 0; i < 4; ++i) {
    unit.UpdateEffects();
    offsets.push_back(unit.ShakeOffset);
  }
  EXPECT_EQ(offsets, (std::vector<int>{3, 4, 2, 0}));
  EXPECT_EQ(unit.ShakeOffsetY, 0);
}

TEST_F(UnitRules, StatusColoursAndTurnCounts) {
  struct Case {
    int hp, max_hp, sp, max_sp, hp_colour, sp_colour;
  };
  // Colour 4 starts at a quarter of the maximum, rounded down: 25 of 100 for HP and 12 of 50 for
  // SP, while 26 and 13 stay at 0. HP of 0 has its own colour 5. A maximum SP of 0 must not count
  // as low, so the last case expects 0.
  const Case cases[] = {
      {0, 100, 10, 50, 5, 4},
      {25, 100, 13, 50, 4, 0},
      {26, 100, 12, 50, 0, 4},
      {100, 100, 0, 0, 0, 0},
  };
  for (const Case& c : cases) {
    TestBattler unit;
    unit.HP = c.hp;
    unit.MaxHpValue = c.max_hp;
    unit.SP = c.sp;
    unit.MaxSpValue = c.max_sp;
    EXPECT_EQ(unit.HpColor(), c.hp_colour) << c.hp;
    EXPECT_EQ(unit.SpColor(), c.sp_colour) << c.sp;
  }
  TestBattler unit;
  for (int turn = 0; turn <= 12; ++turn) {
    unit.TurnCounter = turn;
    // The first argument is the interval and the second the first matching turn. Interval 0
    // matches once, on turn 3; (2, 1) matches every odd turn; (3, 5) matches 5, 8 and 11 but not
    // 2, which has the same remainder yet comes too early.
    EXPECT_EQ(unit.TurnCountMatches(0, 3), turn == 3) << turn;
    EXPECT_EQ(unit.TurnCountMatches(2, 1), turn % 2 == 1) << turn;
    EXPECT_EQ(unit.TurnCountMatches(3, 5), turn >= 5 && turn % 3 == 2) << turn;
  }
}

}  // namespace
}  // namespace zorv
