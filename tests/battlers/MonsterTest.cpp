// The monsters of a battle: the action chosen by rating with the shared
// random source, the patterns' conditions, the group's set-up, transforming,
// the per-frame step and the battle animation player.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>

#include "battlers/BattlerFixture.h"
#include "battlers/PictureFolder.h"
#include "data/ChunkBytes.h"

namespace zorv {
namespace {

using testing::AddConditionRecord;
using testing::AddHeroRecord;
using testing::AddMonsterRecord;
using testing::AddSkillRecord;
using testing::LookupError;
using testing::SetFlag;

// Appends to the record's action list and hands back the new entry, so a test sets just the fields
// it needs. The condition stays as Append leaves it, and the tests count on that to hold at once.
TLcfMonsterActItem& AddPattern(TLcfMonsterItem& monster, uint8_t kind, int rating) {
  TLcfMonsterActItem& pattern = monster.Actions.Append();
  pattern.Kind = kind;
  pattern.Rating = rating;
  return pattern;
}

// Gives the tests two heroes as targets and a monster record to hang patterns on. A test adds
// patterns to record_, creates group members with Member and then calls ChooseAction, which looks
// at the record at each call: patterns added or cleared between two choices count from the next
// one.
class Monsters : public testing::BattlerTest {
 protected:
  void SetUp() override {
    BattlerTest::SetUp();
    InBattleScene();
    AddHeroRecord(1);
    AddHeroRecord(2);
    party.Members = {&NewHero(1), &NewHero(2)};
    record_ = &AddMonsterRecord(1);
    // With these limits the percentage conditions are easy to follow: 50 HP is 50 percent, and 1
    // SP of 10 is 10 percent.
    record_->MaxHp = 100;
    record_->MaxSp = 10;
  }

  // Group member i + 1 as monster record `id`, at full HP and SP.
  TLcfgMonsterItem& Member(int i, int id = 1) {
    // GetOrCreate takes ids from 1 while Items counts from 0, so Member(0) is Items(0). Called
    // again for an existing member, this refills HP and SP but leaves its conditions, Charged and
    // the other fields as they were.
    TLcfgMonsterItem& monster = monsters.GetOrCreate(i + 1);
    // The id has to be set before the two lines below, because MaxHp and MaxSp come from the
    // record it names.
    monster.MonsterId = id;
    monster.HP = monster.MaxHp();
    monster.SP = monster.MaxSp();
    return monster;
  }

  // How often each basic action came up in n choices.
  std::map<int, int> BasicCounts(TLcfgMonsterItem& monster, int n) {
    std::map<int, int> counts;
    for (int i = 0; i < n; ++i) {
      monster.ChooseAction();
      // Actions of another kind are counted under 100 plus their kind, so they cannot be mistaken
      // for a basic action: a skill shows up at 100 + kActionSkill.
      ++counts[monster.Action.Kind == kActionBasic ? monster.Action.Basic : 100 + monster.Action.Kind];
    }
    return counts;
  }

  TLcfMonsterItem* record_ = nullptr;
};

// A pattern weighs 10 minus its distance from the best rating. With 50 as the best, 45 weighs 10 -
// 5 = 5, while 40 weighs 10 - 10 = 0 and drops out.
TEST_F(Monsters, OnlyRatingsWithinNineOfTheBestTakePart) {
  AddPattern(*record_, kMonsterActBasic, 50).Basic = kBasicAttack;
  AddPattern(*record_, kMonsterActBasic, 45).Basic = kBasicDefend;
  AddPattern(*record_, kMonsterActBasic, 40).Basic = kBasicObserve;
  TLcfgMonsterItem& monster = Member(0);
  // Weights 10, 5 and 0.
  const int n = 6000;
  std::map<int, int> counts = BasicCounts(monster, n);
  EXPECT_EQ(counts[kBasicObserve], 0);
  EXPECT_EQ(counts[kBasicAttack] + counts[kBasicDefend], n);
  // The attack's share is 10 of 15. Over 6000 draws the standard deviation is about 0.006, so a
  // tolerance of 0.03 leaves close to five of them before chance alone could fail the test.
  EXPECT_NEAR(counts[kBasicAttack] / double(n), 2.0 / 3.0, 0.03);

  // The same seed gives the same choices.
  const auto sequence = [&] {
    // Seeding inside the lambda rewinds the shared random source at each call. Seeded once
    // outside, the second run would go on where the first stopped and the two lists would differ.
    SeedRandom(7);
    std::vector<std::pair<int, int>> choices;
    for (int i = 0; i < 200; ++i) {
      monster.ChooseAction();
      // The target index is recorded too, so the comparison covers the draw of the target as well
      // as the draw of the action.
      choices.emplace_back(monster.Action.Basic, monster.Action.TargetIndex);
    }
    return choices;
  };
  EXPECT_EQ(sequence(), sequence());
}

// Asks PatternConditionHolds directly, without choosing an action. Each case starts from a full
// group of three, changes one thing through `set` and compares the answer.
TEST_F(Monsters, PatternConditions) {
  for (int i = 0; i < 3; ++i) Member(i);
  TLcfMonsterActItem pattern(1);
  struct Case {
    const char* what;
    uint8_t type;
    // What the two numbers mean depends on the type. For turns, a is the period and b the first
    // turn: with 2 and 1, turn 3 = 1 + 2 holds and turn 2 does not, while period 0 means turn b
    // exactly. For the other types that use them they are the two ends of a range, both included.
    int a, b;
    std::function<void(TLcfgMonsterItem&)> set;
    bool holds;
  };
  const Case cases[] = {
      {"always", kMonsterWhenAlways, 0, 0, [](TLcfgMonsterItem&) {}, true},
      {"switch off", kMonsterWhenSwitch, 0, 0, [](TLcfgMonsterItem&) {}, false},
      {"switch on", kMonsterWhenSwitch, 0, 0, [this](TLcfgMonsterItem&) { system.SetSwitch(7, true); }, true},
      {"every 2nd turn from 1, turn 3", kMonsterWhenTurns, 2, 1, [this](TLcfgMonsterItem&) { party.Turns = 3; }, true},
      {"every 2nd turn from 1, turn 2", kMonsterWhenTurns, 2, 1, [this](TLcfgMonsterItem&) { party.Turns = 2; }, false},
      {"exactly turn 4", kMonsterWhenTurns, 0, 4, [this](TLcfgMonsterItem&) { party.Turns = 4; }, true},
      {"2 to 3 alive of 3", kMonsterWhenMonstersAlive, 2, 3, [](TLcfgMonsterItem&) {}, true},
      {"2 to 3 alive of 1", kMonsterWhenMonstersAlive, 2, 3,
       [this](TLcfgMonsterItem&) { monsters.Items(1)->HP = monsters.Items(2)->HP = 0; }, false},
      {"HP at half", kMonsterWhenOwnHp, 0, 50, [](TLcfgMonsterItem& m) { m.HP = 50; }, true},
      {"HP above half", kMonsterWhenOwnHp, 0, 50, [](TLcfgMonsterItem& m) { m.HP = 51; }, false},
      {"SP full", kMonsterWhenOwnSp, 20, 100, [](TLcfgMonsterItem&) {}, true},
      {"SP low", kMonsterWhenOwnSp, 20, 100, [](TLcfgMonsterItem& m) { m.SP = 1; }, false},
      {"party level in range", kMonsterWhenPartyLevel, 5, 10, [this](TLcfgMonsterItem&) { party.Level = 7; }, true},
      {"party level below", kMonsterWhenPartyLevel, 5, 10, [this](TLcfgMonsterItem&) { party.Level = 4; }, false},
      {"party worn out", kMonsterWhenPartyExhaustion, 50, 100, [this](TLcfgMonsterItem&) { party.Exhausted = 60; },
       true},
      {"party fresh", kMonsterWhenPartyExhaustion, 50, 100, [this](TLcfgMonsterItem&) { party.Exhausted = 10; }, false},
  };
  for (const Case& c : cases) {
    // Undoes what the case before may have changed: the switch here, HP and SP through Member
    // below. The party's turns, level and exhaustion are not reset, so a case that depends on one
    // of them has to set it.
    system.SetSwitch(7, false);
    for (int i = 0; i < 3; ++i) Member(i);
    TLcfgMonsterItem& monster = *monsters.Items(0);
    pattern.ConditionType = c.type;
    pattern.ConditionA = c.a;
    pattern.ConditionB = c.b;
    pattern.ConditionSwitch = 7;
    c.set(monster);
    EXPECT_EQ(monster.PatternConditionHolds(pattern), c.holds) << c.what;
  }
}

// Both patterns have rating 50, so the condition alone decides whether the double attack takes
// part.
TEST_F(Monsters, AConditionalPatternIsChosenOnlyWhileItsConditionHolds) {
  TLcfMonsterActItem& rage = AddPattern(*record_, kMonsterActBasic, 50);
  rage.Basic = kBasicDoubleAttack;
  rage.ConditionType = kMonsterWhenOwnHp;
  rage.ConditionA = 0;
  rage.ConditionB = 30;
  AddPattern(*record_, kMonsterActBasic, 50).Basic = kBasicDefend;
  TLcfgMonsterItem& monster = Member(0);
  // At 100 of 100 HP the monster is outside the range 0 to 30 percent, which leaves defending as
  // the one candidate.
  std::map<int, int> counts = BasicCounts(monster, 400);
  EXPECT_EQ(counts[kBasicDoubleAttack], 0);
  EXPECT_EQ(counts[kBasicDefend], 400);
  // Exactly 30 percent, the upper end of the range, which still counts. Two equal weights then
  // give about 200 of 400 each; the limit of 150 below is five standard deviations away.
  monster.HP = 30;
  counts = BasicCounts(monster, 400);
  EXPECT_GT(counts[kBasicDoubleAttack], 150);
  EXPECT_GT(counts[kBasicDefend], 150);
}

// A skill pattern drops out when the SP do not suffice or when the skill would affect nobody. The
// test takes both obstacles away one after the other.
TEST_F(Monsters, SkillPatternsNeedTheSkillAndATarget) {
  TLcfSkillItem& fire = AddSkillRecord(1);
  fire.SpCost = 5;
  TLcfSkillItem& revive = AddSkillRecord(2);
  revive.Scope = kScopeAlly;
  // With this flag the skill works on a knocked-out ally, so it has no target as long as both
  // members are up.
  SetFlag(revive.ConditionCount, revive.Conditions, kKnockedOutCondition);
  AddPattern(*record_, kMonsterActSkill, 50).SkillID = 1;
  AddPattern(*record_, kMonsterActSkill, 50).SkillID = 2;
  AddPattern(*record_, kMonsterActBasic, 42).Basic = kBasicObserve;
  TLcfgMonsterItem& monster = Member(0);
  Member(1);
  // One less than Fire's cost of 5.
  monster.SP = 4;
  // Fire costs too much and nobody is down: only observing is left, now
  // weighing 10 - 8.
  std::map<int, int> counts = BasicCounts(monster, 100);
  EXPECT_EQ(counts[kBasicObserve], 100);

  // Gives the revival its target. Fire stays out, since the SP are still 4.
  monsters.Items(1)->AddCondition(kKnockedOutCondition);
  for (int i = 0; i < 50; ++i) {
    monster.ChooseAction();
    // Observing is still a candidate with the small weight 2 against 10, so now and then it comes
    // up and says nothing about the revival's target.
    if (monster.Action.Kind != kActionSkill) continue;
    EXPECT_EQ(monster.Action.Skill, 2);
    EXPECT_EQ(monster.Action.TargetKind, kTargetMonster);
    EXPECT_EQ(monster.Action.TargetIndex, 1) << "the only one the revival affects";
  }
  monster.SP = 10;
  counts = BasicCounts(monster, 300);
  // Fire and the revival weigh 10 each and observing 2, so a skill is expected in 20 of 22
  // choices, about 273 of 300.
  EXPECT_GT(counts[100 + kActionSkill], 250);
}

// Each part leaves a single pattern in the record, or none, so the choice is certain and the
// fields of the action can be checked one by one.
TEST_F(Monsters, TargetsAndSwitchesFromThePattern) {
  TLcfMonsterActItem& boom = AddPattern(*record_, kMonsterActBasic, 50);
  boom.Basic = kBasicSelfDestruct;
  boom.SwitchOn = true;
  boom.SwitchOnID = 4;
  boom.SwitchOff = true;
  boom.SwitchOffID = 5;
  TLcfgMonsterItem& monster = Member(0);
  monster.ChooseAction();
  EXPECT_EQ(monster.Action.Basic, kBasicSelfDestruct);
  EXPECT_EQ(monster.Action.TargetKind, kTargetAllHeroes);
  EXPECT_EQ(monster.Action.SwitchOn, 4);
  EXPECT_EQ(monster.Action.SwitchOff, 5);

  // Without this the self-destruct pattern, rated 50 as well, would be chosen about half of the
  // time.
  record_->Actions.Clear();
  AddPattern(*record_, kMonsterActTransform, 50).TransformID = 3;
  monster.ChooseAction();
  EXPECT_EQ(monster.Action.Kind, kActionTransform);
  EXPECT_EQ(monster.Action.TransformInto, 3);
  // The choice before left 4 here. A pattern without switches must reset it, or the old switch
  // would be carried along with the new action.
  EXPECT_EQ(monster.Action.SwitchOn, 0);

  record_->Actions.Clear();
  AddSkillRecord(1).Scope = kScopeSelf;
  DataBase().Skills.Get(1).AffectsHp = true;
  AddPattern(*record_, kMonsterActSkill, 50).SkillID = 1;
  Member(1);
  // The second member chooses, because index 0 for the first could not be told from a field that
  // was never set.
  TLcfgMonsterItem& second = *monsters.Items(1);
  second.ChooseAction();
  EXPECT_EQ(second.Action.TargetKind, kTargetMonster);
  EXPECT_EQ(second.Action.TargetIndex, 1) << "itself";

  record_->Actions.Clear();
  second.ChooseAction();
  EXPECT_EQ(second.Action.Kind, kActionNone) << "no pattern at all";
}

// The record's one pattern is to defend, so an attack shows that the patterns were passed over.
TEST_F(Monsters, ChargedOrConfusedMonstersAttackAtRandom) {
  AddPattern(*record_, kMonsterActBasic, 50).Basic = kBasicDefend;
  TLcfgMonsterItem& monster = Member(0);
  Member(1);
  party.Members[0]->AddCondition(kKnockedOutCondition);
  monster.Charged = true;
  // Hero 0 is down. If it could be drawn, half of the targets would be wrong, and thirty rounds
  // would hardly miss that.
  for (int i = 0; i < 30; ++i) {
    monster.ChooseAction();
    EXPECT_EQ(monster.Action.Kind, kActionBasic);
    EXPECT_EQ(monster.Action.Basic, kBasicAttack);
    EXPECT_EQ(monster.Action.TargetKind, kTargetHero);
    EXPECT_EQ(monster.Action.TargetIndex, 1) << "drawn again until the hero lives";
  }
  monster.Charged = false;
  AddConditionRecord(2).Restriction = kRestrictionAttackAllies;
  monster.SetConditionTurns(2, 1);
  monster.ChooseAction();
  EXPECT_EQ(monster.Action.TargetKind, kTargetMonster);
  // Either member may be hit; the check allows the confused monster itself as well.
  EXPECT_LT(monster.Action.TargetIndex, 2);
  AddConditionRecord(3).Restriction = kRestrictionCannotAct;
  // Condition 2 is still active, so this also checks the precedence: being unable to act outweighs
  // the urge to attack allies.
  monster.SetConditionTurns(3, 1);
  monster.ChooseAction();
  EXPECT_EQ(monster.Action.Kind, kActionNone);
}

// Adds group record 1 with four members of monster 1 at x 100, 140, 180 and 220. Its picture is a
// real file 20 wide and 100 high, because SetUpGroup loads the sheet and the height limits where a
// member may stand.
class MonsterGroups : public Monsters {
 protected:
  void SetUp() override {
    // Has to run first, since it sets the record_ that the next line uses.
    Monsters::SetUp();
    record_->PictureName = "tall";
    pictures_.Add("Monster/tall.xyz", 20, 100, [](int, int) { return uint8_t{1}; });
    group_ = &DataBase().MonsterGroups.GetOrCreate(1);
    group_->Members.Clear();
    for (int i = 0; i < 4; ++i) {
      TLcfGroupMember& member = group_->Members.Append();
      member.MonsterID = 1;
      member.X = 100 + 40 * i;
      member.Y = 120;
    }
  }
  using TLcfGroupMember = TLcfMonGroupMonsterItem;
  testing::PictureFolder pictures_;
  TLcfMonGroupItem* group_ = nullptr;
};

// A member that is not hidden may stay away at random, but the first of them has to appear, so a
// battle cannot begin without monsters.
TEST_F(MonsterGroups, RandomAppearanceSparesTheFirstVisibleMember) {
  group_->RandomAppearance = true;
  group_->Members.Items(0)->Hidden = true;
  int third = 0, fourth = 0;
  const int runs = 600;
  for (int run = 0; run < runs; ++run) {
    monsters.SetUpGroup(1, TBattleSetUp{});
    // Stops the test here if the count is wrong, as the lines below reach into all four members.
    ASSERT_EQ(monsters.Count(), 4);
    EXPECT_FALSE(monsters.Items(0)->Present) << "hidden";
    EXPECT_TRUE(monsters.Items(1)->Present) << "the first that is not hidden";
    third += monsters.Items(2)->Present ? 1 : 0;
    fourth += monsters.Items(3)->Present ? 1 : 0;
    for (int i = 0; i < 4; ++i) {
      EXPECT_GE(monsters.Items(i)->FrameCounter, 0);
      EXPECT_LT(monsters.Items(i)->FrameCounter, 64);
    }
  }
  // Three in five, so about 360 of the 600 runs.
  EXPECT_NEAR(third / double(runs), 9.0 / 15.0, 0.07);
  EXPECT_NEAR(fourth / double(runs), 9.0 / 15.0, 0.07);

  group_->RandomAppearance = false;
  monsters.SetUpGroup(1, TBattleSetUp{});
  EXPECT_TRUE(monsters.Items(2)->Present && monsters.Items(3)->Present);
  // Member 0 is still hidden. It gets its HP, SP and both sheets all the same, ready for when it
  // appears later.
  EXPECT_EQ(monsters.Items(0)->HP, 100);
  EXPECT_EQ(monsters.Items(0)->SP, 10);
  EXPECT_EQ(monsters.Items(0)->Sheet.Height(), 100);
  EXPECT_EQ(monsters.Items(0)->MirroredSheet.Width(), 20);
}

// Surround needs automatic placement and at least two heroes, or it becomes an initiative. Pincer
// needs automatic placement and at least two present monsters, or it becomes a back attack.
TEST_F(MonsterGroups, SurroundAndPincerFallBackWhenThePlacementCannotHoldThem) {
  struct Case {
    int condition, automatic, heroes, present, expected;
  };
  const Case cases[] = {
      {kBattleSurround, 0, 2, 4, kBattleInitiative}, {kBattleSurround, 1, 1, 4, kBattleInitiative},
      {kBattleSurround, 1, 2, 4, kBattleSurround},   {kBattlePincer, 0, 2, 4, kBattleBackAttack},
      {kBattlePincer, 1, 2, 1, kBattleBackAttack},   {kBattlePincer, 1, 2, 2, kBattlePincer},
      {kBattleNormal, 0, 1, 1, kBattleNormal},
  };
  TLcfgPlayerItem* first = party.Members[0];
  for (const Case& c : cases) {
    DataBase().Battle.AutoPlacement = c.automatic;
    // The same hero is entered several times, as nothing but the size of the party matters here.
    party.Members.assign(static_cast<size_t>(c.heroes), first);
    for (int i = 0; i < 4; ++i) group_->Members.Items(i)->Hidden = i >= c.present;
    TBattleSetUp setUp;
    setUp.Condition = c.condition;
    // The condition that really applies is both returned and stored, and callers may use either.
    EXPECT_EQ(monsters.SetUpGroup(1, setUp), c.expected) << c.condition << " " << c.automatic;
    EXPECT_EQ(monsters.BattleCondition, c.expected);
  }
}

TEST_F(MonsterGroups, StartingGaugesAndPlaces) {
  group_->Members.Items(3)->Hidden = true;
  // Both heights lie outside what a picture 100 high allows: 10 is raised to 50 and 220 lowered to
  // 230 - 50 = 180.
  group_->Members.Items(0)->Y = 10;
  group_->Members.Items(1)->Y = 220;
  struct Case {
    int condition;
    bool first_strike;
    int gauge;
  };
  const Case cases[] = {
      {kBattleNormal, false, kGaugeMax / 2}, {kBattleNormal, true, 0},
      {kBattleInitiative, false, 0},         {kBattleBackAttack, false, kGaugeMax},
      {kBattleBackAttack, true, kGaugeMax},
  };
  // A first strike empties the monsters' gauges in a normal battle but does not take away their
  // full gauges in a back attack.
  for (const Case& c : cases) {
    TBattleSetUp setUp;
    setUp.Condition = c.condition;
    setUp.FirstStrike = c.first_strike;
    monsters.SetUpGroup(1, setUp);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(monsters.Items(i)->Gauge, c.gauge) << c.condition << " " << i;
    EXPECT_EQ(monsters.Items(3)->Gauge, 0) << "not present";
    // Stored places, mirrored in a back attack; y kept half the picture
    // height inside 0 .. 230.
    const int x = c.condition == kBattleBackAttack ? 320 - 100 : 100;
    EXPECT_EQ(monsters.Items(0)->X, x);
    EXPECT_EQ(monsters.Items(0)->Y, 50);
    EXPECT_EQ(monsters.Items(1)->Y, 180);
    EXPECT_EQ(monsters.Items(2)->Y, 120);
    EXPECT_EQ(monsters.Items(2)->HomeY, 120);
    EXPECT_EQ(monsters.Items(2)->Facing, TLcfBattle::MonsterFacing(c.condition, 2));
  }
  // Placed by the formulas: the count is the present members, the whole
  // group for one that is not present.
  group_->AutoPlacement = 1;
  monsters.SetUpGroup(1, TBattleSetUp{});
  const TLcfGround& terrain = DataBase().Terrain;
  EXPECT_EQ(monsters.Items(1)->X, TLcfBattle::MonsterX(terrain, 0, 0, 10, 1, 3, 0));
  // The formula's height is first moved up by half the picture, 50, and then kept inside the same
  // 50 to 180 as a stored place.
  EXPECT_EQ(monsters.Items(1)->Y, std::clamp(TLcfBattle::MonsterY(terrain, 0, 0, 1, 3, 0) - 50, 50, 180));
  // Three members are present, but hidden member 3 is placed with a count of 4, so that its index
  // still lies inside the count.
  EXPECT_EQ(monsters.Items(3)->X, TLcfBattle::MonsterX(terrain, 0, 0, 10, 3, 4, 0));
}

TEST_F(MonsterGroups, FacingsAgainstTheHeroes) {
  monsters.SetUpGroup(1, TBattleSetUp{});
  party.Members[0]->X = 50;
  party.Members[1]->X = 300;
  monsters.Items(0)->X = 20;
  monsters.Items(1)->X = 310;
  monsters.UpdateFacings();
  EXPECT_EQ(monsters.Items(0)->Facing, 0) << "heroes to its right";
  EXPECT_EQ(monsters.Items(1)->Facing, 1);
  // The condition is set by hand and the places stay the same, so a back attack is seen to give
  // the same facings here as a normal battle.
  monsters.BattleCondition = kBattleBackAttack;
  monsters.UpdateFacings();
  EXPECT_EQ(monsters.Items(0)->Facing, 0);
  EXPECT_EQ(monsters.Items(1)->Facing, 1);
  monsters.BattleCondition = kBattleSurround;
  // With member 1 gone, member 2 is the second of those present. That position gives it facing 0,
  // the opposite of member 0.
  monsters.Items(1)->Present = false;
  monsters.UpdateFacings();
  EXPECT_EQ(monsters.Items(0)->Facing, 1);
  EXPECT_EQ(monsters.Items(1)->Facing, 0);
  EXPECT_EQ(monsters.Items(2)->Facing, 0) << "counted among the present only";
}

// HP are cut from 80 to 50 by the first change and stay at 50 after the second: a higher maximum
// does not heal. Modifiers and the gauge pass through unchanged.
TEST_F(Monsters, TransformingCutsHpToTheNewMaximum) {
  AddMonsterRecord(2).MaxHp = 50;
  AddMonsterRecord(3).MaxHp = 500;
  TLcfgMonsterItem& monster = Member(0);
  monster.HP = 80;
  monster.AttackModifier = 5;
  monster.Gauge = 777;
  monster.Transform(2);
  EXPECT_EQ(monster.MonsterId, 2);
  EXPECT_EQ(monster.HP, 50);
  EXPECT_EQ(monster.AttackModifier, 5);
  EXPECT_EQ(monster.Gauge, 777);
  EXPECT_EQ(monster.FlashStrength, 31);
  EXPECT_EQ(monster.FlashDuration, 20);
  monster.Transform(3);
  EXPECT_EQ(monster.HP, 50);
  EXPECT_EQ(monster.MaxHp(), 500);
  EXPECT_EQ(LookupError([&] { monster.Transform(9); }), "Event script referenced a monster that does not exist.");
}

TEST_F(Monsters, GroupWideOperations) {
  record_->Agility = 10;
  AddMonsterRecord(2).Agility = 21;
  Member(0);
  Member(1, 2);
  Member(2, 2).Present = false;
  // (10 + 21 + 21) / 3 is 17 in whole numbers. Without the absent third member it would be 31 / 2
  // = 15.
  EXPECT_EQ(monsters.AverageAgility(), 17) << "present or not";
  EXPECT_EQ(monsters.AliveCount(), 2);
  monsters.Items(0)->TurnCounter = 4;
  monsters.ResetTurnCounters();
  EXPECT_EQ(monsters.Items(0)->TurnCounter, 0);
  EXPECT_EQ(&monsters.MonsterAt(1), monsters.Items(1));
  // Three members have the indexes 0 to 2, so 3 is the first one past the end.
  EXPECT_EQ(LookupError([&] { static_cast<void>(monsters.MonsterAt(3)); }),
            "Event script referenced a monster that does not exist.");
  EXPECT_EQ(LookupError([&] { static_cast<void>(monsters.MonsterAt(-1)); }),
            "Event script referenced a monster that does not exist.");

  TLcfgMonsterItem& monster = *monsters.Items(0);
  monster.BlinkTimer = 2;
  monster.LeaveTimer = 1;
  monster.PopupTimer = 6;
  const int frame = monster.FrameCounter;
  // Two steps take the blink timer from 2 to 0, while the leave timer reaches 0 after one and must
  // not go below it. The popup timer loses 6 in the same time, so it runs down faster than one a
  // frame.
  monsters.Update();
  monsters.Update();
  EXPECT_EQ(monster.BlinkTimer, 0);
  EXPECT_EQ(monster.LeaveTimer, 0);
  EXPECT_EQ(monster.PopupTimer, 0);
  EXPECT_EQ(monster.FrameCounter, frame + 2);
  monsters.Clear();
  EXPECT_EQ(monsters.Count(), 0);
  // An empty group answers 1 instead of dividing by a count of zero.
  EXPECT_EQ(monsters.AverageAgility(), 1);
}

// --- Battle animations over the group -------------------------------------

TEST_F(Monsters, TimingsFadeOverSixFrameIndexes) {
  TLcfAnimationItem& animation = DataBase().Animations.GetOrCreate(1);
  animation.Clear();
  TLcfAnimationTimingItem& screen = animation.Timings.Append();
  // Timings count frames from 1 and the player's indexes count from 0, so this one starts at index
  // 0 and the one for frame 10 at index 9.
  screen.Frame = 1;
  screen.FlashScope = kAnimationScopeScreen;
  screen.FlashPower = 31;
  TLcfAnimationTimingItem& target = animation.Timings.Append();
  target.Frame = 10;
  target.FlashScope = kAnimationScopeTarget;
  target.FlashPower = 12;
  target.FlashRed = 20;
  target.ShakeScope = kAnimationScopeTarget;
  std::vector<int> screen_levels, target_levels;
  for (int index = 0; index < 16; ++index) {
    screen_levels.push_back(AnimationTimingAt(animation, index).ScreenLevel);
    target_levels.push_back(AnimationTimingAt(animation, index).TargetLevel);
  }
  // The levels fit power x (7 - k) / 6 in whole numbers, at most 31, with k the indexes since the
  // start. Power 31 gives 36, cut to 31, then 31, 25, 20, 15, 10; power 12 gives 14, 12, 10, 8, 6,
  // 4.
  EXPECT_EQ(screen_levels, (std::vector<int>{31, 31, 25, 20, 15, 10, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}));
  EXPECT_EQ(target_levels, (std::vector<int>{0, 0, 0, 0, 0, 0, 0, 0, 0, 14, 12, 10, 8, 6, 4, 0}));
  EXPECT_EQ(AnimationTimingAt(animation, 9).TargetRed, 20);
  EXPECT_EQ(AnimationTimingAt(animation, 9).Shake, kAnimationScopeTarget);
  EXPECT_EQ(AnimationTimingAt(animation, 30).TargetLevel, 0) << "beyond the frames and ten";
}

TEST_F(Monsters, TheGroupAnimationFlashesItsTargetAndEnds) {
  TLcfAnimationItem& animation = DataBase().Animations.GetOrCreate(1);
  animation.Clear();  // 20 frames
  TLcfAnimationTimingItem& timing = animation.Timings.Append();
  timing.Frame = 2;
  timing.FlashScope = kAnimationScopeTarget;
  timing.FlashPower = 31;
  timing.ShakeScope = kAnimationScopeTarget;
  Member(0);
  Member(1);
  std::vector<int> indexes;
  // The host is told of each new index, which lets the test see the order in which the animation
  // advances.
  host.OnAdvanceAnimation = [&indexes](TLcfgAnimationPlayer&, int index) { indexes.push_back(index); };
  monsters.ShowGroupAnimation(1, false, 1);
  int frames = 0;
  bool flashed_target = false, flashed_other = false, shaken_target = false, shaken_other = false;
  // The limit of 100 keeps a player that does not stop from hanging the test.
  while (monsters.GroupAnimation().Playing() && frames < 100) {
    monsters.Update();
    ++frames;
    // Flash and shake fade again before the animation is over, so they are gathered over all
    // frames instead of being read at the end.
    flashed_target = flashed_target || monsters.Items(1)->FlashStrength > 0;
    flashed_other = flashed_other || monsters.Items(0)->FlashStrength > 0;
    shaken_target = shaken_target || monsters.Items(1)->ShakeDuration > 0;
    shaken_other = shaken_other || monsters.Items(0)->ShakeDuration > 0;
  }
  // Each of the 20 animation frames lasts two updates, and the update after the fortieth is the
  // one that stops the player.
  EXPECT_EQ(frames, 41) << "40 frames of animation, then it stops";
  EXPECT_TRUE(flashed_target);
  EXPECT_FALSE(flashed_other);
  EXPECT_TRUE(shaken_target);
  EXPECT_FALSE(shaken_other);
  ASSERT_EQ(indexes.size(), 20u);
  for (int i = 0; i < 20; ++i) EXPECT_EQ(indexes[static_cast<size_t>(i)], i);

  // Without an animation: the monster action sound's 20 frames.
  monsters.ShowGroupAnimation(0, false, kAnimationTargetAll);
  frames = 0;
  while (monsters.GroupAnimation().Playing() && frames < 100) {
    monsters.Update();
    ++frames;
  }
  EXPECT_EQ(frames, 21);
  // Compared with what the database lookup itself throws, so the test does not depend on the
  // wording.
  EXPECT_EQ(LookupError([&] { monsters.ShowGroupAnimation(5, false, 0); }),
            LookupError([] { static_cast<void>(DataBase().Animations.Get(5)); }));
}

}  // namespace
}  // namespace zorv
