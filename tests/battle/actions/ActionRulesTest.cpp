// The rules the battle actions share: the hit rule of a normal attack with
// evasion, rows and conditions; criticals, charging and the variance of
// damage; defending; attribute rates of skills; the amount rules for
// damage, recovery, absorbing and stats; inflicting and curing conditions;
// reviving; and the turn step of conditions. Random outcomes are counted
// over many tries with a fixed seed.
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <string>
#include <vector>

#include "battle/actions/ActionsFixture.h"

namespace zorv {
namespace {

using testing::ActionsTest;
using testing::AddAttributeRecord;
using testing::AddConditionRecord;
using testing::AddItemRecord;
using testing::AddMonsterRecord;
using testing::AddSkillRecord;
using testing::SetFlag;
using testing::TestBattler;

// Runs the battle actions on small test battlers and on heroes and monsters built from database
// records, then checks the return values and the HP, SP, poses and timers left behind. Records
// come first, because the battlers refer to conditions, skills and equipment by id. The tests that
// measure a chance restore the battler before each try, count the outcomes and compare the share
// with the expected one. With 4000 tries the standard deviation of a share is below 0.008, so the
// margin of 0.025 used below is more than three deviations wide.
constexpr int kTries = 4000;

// Adds three conditions to the battle fixture, which the cases switch on by id, and a helper that
// turns repeated attacks into a share of misses.
class ActionRules : public ActionsTest {
 protected:
  // A condition whose bearer evades physical attacks, one that blinds (hit
  // rate 0) and one that keeps its bearer from acting.
  void SetUp() override {
    // The base SetUp has to run first: it prepares the battle scene and the world that the records
    // and actions below work in.
    ActionsTest::SetUp();
    AddConditionRecord(kEvade).EvadesPhysical = true;
    AddConditionRecord(kBlind).HitRate = 0;
    TLcfStatusItem& sleep = AddConditionRecord(kSleep);
    sleep.Restriction = kRestrictionCannotAct;
    // Once the minimum turns have passed, the turn step ends a condition by this chance; 0 keeps
    // the bearer asleep.
    sleep.RecoveryChance = 0;
  }

  // Refills HP and SP but leaves the conditions alone, so a target put to sleep before a loop
  // stays asleep through it.
  static void Standing(TLcfgUnitItem& battler) {
    battler.HP = battler.MaxHp();
    battler.SP = battler.MaxSp();
  }

  // The share of misses of `tries` attacks.
  double MissShare(TLcfgUnitItem& attacker, TLcfgUnitItem& target, int tries = kTries) {
    int misses = 0;
    for (int i = 0; i < tries; ++i) {
      // A hit also deals its damage, so the target is refilled before each attack; otherwise the
      // losses would add up and later tries would strike a dying target.
      Standing(target);
      if (!actions.AttackHit(attacker, target)) ++misses;
    }
    return static_cast<double>(misses) / tries;
  }

  // Several tests below make their own records under ids 2 to 4, so these names hold only in tests
  // that leave those ids alone.
  static constexpr int kEvade = 2, kBlind = 3, kSleep = 4;
};

// One attack setup and its expected miss share. The flags add conditions: evades and asleep to the
// target, blind to the attacker.
struct HitCase {
  const char* name;
  bool targetHero;
  // 0 is the front row and 1 the back row; it counts for heroes only.
  int row;
  // 0 is an ordinary battle, 2 a back attack, which swaps the meaning of the rows, and 3 a
  // surround, which costs even the front row its 10 percent.
  int battleCondition;
  int targetAgility;
  bool evades, blind, asleep;
  // Exactly 0.0 or 1.0 stands for a certain outcome, which is compared without a margin.
  double missShare;
};

// The cases also fix the order of the rules: an evading target is missed even when it cannot act,
// and a target that cannot act is hit even by a blinded attacker. A protected row adds 25 points
// to the misses, so 10 percent becomes 35.
TEST_F(ActionRules, HitRuleMissesByEvasionRowsAndConditions) {
  const std::vector<HitCase> cases = {
      {"equal agility: 10 percent", false, 0, 0, 50, false, false, false, 0.10},
      {"an agile target: three times as fast, twice the misses", false, 0, 0, 150, false, false, false, 0.20},
      {"a target that evades physical attacks", false, 0, 0, 50, true, false, false, 1.0},
      {"a blinded attacker always misses", false, 0, 0, 50, false, true, false, 1.0},
      {"a target that cannot act is always hit", false, 0, 0, 50, false, true, true, 0.0},
      {"evasion beats a target that cannot act", false, 0, 0, 50, true, false, true, 1.0},
      {"a hero in the back row", true, 1, 0, 50, false, false, false, 0.35},
      {"a hero in the front row", true, 0, 0, 50, false, false, false, 0.10},
      {"a hero in the front row of a back attack", true, 0, 2, 50, false, false, false, 0.35},
      {"a hero in the back row of a back attack", true, 1, 2, 50, false, false, false, 0.10},
      {"a hero in a surround", true, 0, 3, 50, false, false, false, 0.35},
      {"a monster's row does not count", false, 1, 0, 50, false, false, false, 0.10},
  };
  for (const HitCase& c : cases) {
    SCOPED_TRACE(c.name);
    TestBattler attacker(1, false);
    TestBattler target(2, c.targetHero);
    // Ample HP, so that a single hit does not bring the target down.
    target.MaxHpValue = 9999;
    target.Agility = c.targetAgility;
    target.Row = c.row;
    context.BattleCondition = c.battleCondition;
    if (c.evades) target.AddCondition(kEvade);
    if (c.blind) attacker.AddCondition(kBlind);
    if (c.asleep) target.AddCondition(kSleep);
    const double share = MissShare(attacker, target);
    // Here the rule leaves nothing to chance, so a single stray hit or miss among the 4000 tries
    // must fail the case.
    if (c.missShare == 0.0 || c.missShare == 1.0) {
      EXPECT_EQ(share, c.missShare);
    } else {
      EXPECT_NEAR(share, c.missShare, 0.025);
    }
  }
}

// The first half measures the ring's 25 extra points against an ordinary attacker, the second the
// same target against a weapon that ignores evasion.
TEST_F(ActionRules, RaisedEvasionAddsAQuarterUnlessTheWeaponIgnoresEvasion) {
  TLcfgPlayerItem& target = PartyHero(1);
  TLcfItemItem& ring = AddItemRecord(10, kItemAccessory);
  ring.RaiseEvasion = true;
  target.PlaceEquipment(kSlotAccessory, 10);
  TestBattler attacker(1, false);
  // Equal agility brings the misses to the plain 10 percent, so the expected 0.35 is 0.10 plus the
  // ring's 0.25.
  attacker.Agility = target.EffectiveAgility();
  EXPECT_NEAR(MissShare(attacker, target), 0.35, 0.025);

  // A hero whose weapon ignores evasion misses only by its hit rate.
  TLcfgPlayerItem& striker = PartyHero(2);
  TLcfItemItem& spear = AddItemRecord(11, kItemWeapon);
  spear.IgnoreEvasion = true;
  // A hit rate of 80 leaves 20 percent misses, the only part that should remain.
  spear.HitRate = 80;
  striker.PlaceEquipment(kSlotWeapon, 11);
  // The back row would add its own 25 points on top of the ring's; a share of 0.20 shows that the
  // weapon ignores both.
  target.Row = 1;
  EXPECT_NEAR(MissShare(striker, target), 0.20, 0.025);
}

// One kind of attack with the exact smallest and largest damage it may deal, and whether the
// screen flashes for it.
struct CriticalCase {
  const char* name;
  bool critical;  // the attacker's critical chance is 100
  bool sameSide;  // the target is a monster too
  bool charged;
  int low, high;  // the damage range (base 50)
  bool flashes;
};

// The spread is 20 percent to either side: a base of 50 gives 40 to 60, and a critical triples
// both ends to 120 and 180. Charging would give 80 to 120, but a critical replaces the doubling
// instead of multiplying it.
TEST_F(ActionRules, CriticalsTripleChargingDoublesAndVarianceSpreadsDamage) {
  const std::vector<CriticalCase> cases = {
      {"plain: 50 within 40 percent", false, false, false, 40, 60, false},
      {"critical: three times", true, false, false, 120, 180, true},
      {"no critical on the own side", true, true, false, 40, 60, false},
      {"charged: twice", false, false, true, 80, 120, false},
      {"a critical charged attack counts three times, not six", true, false, true, 120, 180, true},
  };
  TLcfMonsterItem& record = AddMonsterRecord(1);
  record.Attack = 100;
  // The attacker is tied to its record by MonsterId, so the loop can switch criticals on in the
  // record and keep the same monster.
  TLcfgMonsterItem& attacker = monsters.GetOrCreate(1);
  attacker.Clear();
  attacker.MonsterId = 1;
  Standing(attacker);
  int flashes = 0;
  // The hook checks the colour, strength and length of each flash and counts it, so a wrong flash
  // fails even when the count is right.
  host.OnFlashScreen = [&](int r, int g, int b, int strength, int frames) {
    EXPECT_EQ(r, 28);
    EXPECT_EQ(g, 28);
    EXPECT_EQ(b, 28);
    EXPECT_EQ(strength, 20);
    EXPECT_EQ(frames, 8);
    ++flashes;
  };
  for (const CriticalCase& c : cases) {
    SCOPED_TRACE(c.name);
    record.CriticalHits = c.critical;
    // One in one: with CriticalHits set, each attack on the other side is critical, which is why
    // the flashes can be compared with the number of tries.
    record.CriticalRatio = 1;
    // The attacker is a monster, so a target on its own side is one that is not a hero.
    TestBattler target(2, !c.sameSide);
    target.MaxHpValue = 9999;
    // With the record's attack of 100, a defense of 1 gives the base damage of 50 that the table
    // counts on.
    target.Defense = 1;
    target.AddCondition(kSleep);  // always hit
    flashes = 0;
    // Starting at the opposite extremes lets the first loss set both ends.
    int low = INT_MAX, high = INT_MIN;
    const int tries = 2000;
    for (int i = 0; i < tries; ++i) {
      Standing(target);
      // The attack uses the charge up, as the check below shows, so it has to be set again for
      // each try.
      attacker.Charged = c.charged;
      // A miss would put a loss of 0 into the range, so the test stops here instead of going on
      // with useless ends.
      ASSERT_TRUE(actions.AttackHit(attacker, target));
      EXPECT_FALSE(attacker.Charged);
      const int loss = target.MaxHp() - target.HP;
      low = std::min(low, loss);
      high = std::max(high, loss);
    }
    // Both ends must be met exactly: a value outside the range fails, and so does an end never
    // reached in 2000 tries.
    EXPECT_EQ(low, c.low);
    EXPECT_EQ(high, c.high);
    EXPECT_EQ(flashes, c.flashes ? tries : 0);
  }
}

// An attack too weak to hurt stays at 0; the spread must not turn it into a point of damage or
// healing.
TEST_F(ActionRules, NoDamageIsNotVaried) {
  TestBattler attacker(1, false);
  attacker.Attack = 1;
  TestBattler target(2, true);
  // Asleep, the target is always hit, so unchanged HP cannot be the result of a miss.
  target.AddCondition(kSleep);
  for (int i = 0; i < 200; ++i) {
    Standing(target);
    actions.AttackHit(attacker, target);
    EXPECT_EQ(target.HP, target.MaxHp());
  }
}

// One call of ApplyDamage: the raw amount, the chance in percent, the target's state, and the
// expected result and HP.
struct DamageCase {
  const char* name;
  int amount, chance;
  bool defends, mightyGuard;
  int startHp;
  bool succeeds;
  int hpAfter;
};

// Defending turns 100 into 50, and mighty guard turns that into 25 but has no effect without
// defending. The cap leaves 20000 - 9999 = 10001, a negative amount of -30 raises 50 to 80, and HP
// stops at 0 when 100 strikes 60.
TEST_F(ActionRules, DamageIsHalvedByDefendingQuarteredWithMightyGuardAndCapped) {
  const std::vector<DamageCase> cases = {
      {"plain", 100, 100, false, false, 20000, true, 19900},
      {"defending halves", 100, 100, true, false, 20000, true, 19950},
      {"mighty guard quarters", 100, 100, true, true, 20000, true, 19975},
      {"mighty guard alone does nothing", 100, 100, false, true, 20000, true, 19900},
      {"at most 9999", 50000, 100, false, false, 20000, true, 10001},
      {"a failed roll", 100, 0, false, false, 20000, false, 20000},
      {"negative damage heals", -30, 100, false, false, 50, true, 80},
      {"fatal", 100, 100, false, false, 60, true, 0},
  };
  for (const DamageCase& c : cases) {
    SCOPED_TRACE(c.name);
    TestBattler target(2, true);
    target.MaxHpValue = 20000;
    target.HP = c.startHp;
    if (c.defends) {
      target.Action.Kind = kActionBasic;
      target.Action.Basic = kBasicDefend;
    }
    // Mighty guard is a hero's: the same case with a hero stands in for it.
    if (c.mightyGuard) {
      TLcfgPlayerItem& guard = PartyHero(3);
      guard.MightyGuard = true;
      // Copies the case's action, so the hero defends exactly when the plain target would.
      guard.Action = target.Action;
      guard.HP = guard.MaxHp();
      EXPECT_EQ(actions.ApplyDamage(guard, 100, kActionPopupTimer, 0, c.chance), c.succeeds);
      // A fresh hero has 110 HP, not the table's 20000, so the loss is checked here instead of
      // hpAfter.
      EXPECT_EQ(guard.MaxHp() - guard.HP, c.defends ? 25 : 100);
      // PartyHero adds a member on each call; without clearing the list, the next mighty guard
      // case would enter hero 3 twice.
      party.Members.clear();
      continue;
    }
    EXPECT_EQ(actions.ApplyDamage(target, c.amount, kActionPopupTimer, 0, c.chance), c.succeeds);
    EXPECT_EQ(target.HP, c.hpAfter);
    if (c.succeeds) {
      // The timer handed to ApplyDamage must arrive at the target when the damage goes through.
      EXPECT_EQ(target.PopupTimer, kActionPopupTimer);
    }
  }
}

// Follows a hero and then a monster through a light hit and a fatal one, checking what each shows
// for it.
TEST_F(ActionRules, AHeroTakesTheDamagePoseAndADyingMonsterLeaves) {
  TLcfgPlayerItem& hero = PartyHero(1);
  hero.HP = hero.MaxHp();
  hero.Pose = kPoseDefend;
  actions.ApplyDamage(hero, 10, kActionPopupTimer, 0, 100);
  EXPECT_EQ(hero.Pose, kPoseDamaged);
  // The pose from before the hit is kept aside so that it can be restored afterwards. If the next
  // hit saved again, it would store the damage pose and the hero would never return to defending.
  EXPECT_EQ(hero.SavedPose, kPoseDefend);
  // A second hit keeps the pose to return to.
  actions.ApplyDamage(hero, 10, kActionPopupTimer, 0, 100);
  EXPECT_EQ(hero.SavedPose, kPoseDefend);
  actions.ApplyDamage(hero, 9999, kActionPopupTimer, 0, 100);
  EXPECT_EQ(hero.HP, 0);
  // At 0 HP the death pose takes the place of the damage pose.
  EXPECT_EQ(hero.Pose, kPoseDead);

  TLcfgMonsterItem& monster = GroupMonster(0, 30);
  actions.ApplyDamage(monster, 10, kActionPopupTimer, 0, 100);
  EXPECT_EQ(monster.BlinkTimer, kMonsterBlinkFrames);
  // A monster at 20 of 30 HP only blinks; the leave timer starts with the hit that brings it to 0.
  EXPECT_EQ(monster.LeaveTimer, 0);
  actions.ApplyDamage(monster, 50, kActionPopupTimer, 0, 100);
  EXPECT_EQ(monster.HP, 0);
  EXPECT_EQ(monster.LeaveTimer, kMonsterLeaveFrames);
}

// The fourth argument of ApplyDamage scales each condition's own release chance in tenths, so both
// numbers must be above 0 for a release.
TEST_F(ActionRules, DamageReleasesConditionsByTheirChance) {
  TLcfStatusItem& confusion = AddConditionRecord(5);
  confusion.DamageRelease = 100;
  TLcfStatusItem& curse = AddConditionRecord(6);
  curse.DamageRelease = 0;
  TestBattler target(2, true);
  target.MaxHpValue = 1000;
  Standing(target);
  target.AddCondition(5);
  target.AddCondition(6);
  // Release 0 tenths never releases.
  actions.ApplyDamage(target, 1, kActionPopupTimer, 0, 100);
  EXPECT_TRUE(target.HasCondition(5));
  // Ten tenths keep the full chances: 100 percent frees the target from condition 5, while 0
  // percent leaves condition 6 in place.
  actions.ApplyDamage(target, 1, kActionPopupTimer, 10, 100);
  EXPECT_FALSE(target.HasCondition(5));
  EXPECT_TRUE(target.HasCondition(6));
}

// The rate is a percentage of the effect: 100 at 150 percent takes 150 HP, at 0 nothing, and at
// -50 it gives 50 back.
TEST_F(ActionRules, SkillDamageFollowsTheAttributeRate) {
  struct Case {
    int rate, hpChange;
  };
  const std::vector<Case> cases = {{150, -150}, {100, -100}, {0, 0}, {-50, 50}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.rate);
    AddAttributeRecord(1, kAttribMagical, c.rate);
    TLcfSkillItem& fire = AddSkillRecord(1);
    fire.Scope = kScopeEnemy;
    fire.AffectsHp = true;
    fire.BaseEffect = 100;
    fire.MagicalRate = 0;
    // Without variance the result can be compared exactly.
    fire.Variance = 0;
    SetFlag(fire.AttributeCount, fire.Attributes, 1);
    TestBattler caster(1, true);
    TestBattler target(2, false);
    target.MaxHpValue = 1000;
    // Half of the maximum leaves room for a change in either direction, so no limit cuts off the
    // loss of 150 or the gain of 50.
    target.HP = 500;
    actions.ApplySkillEffect(caster, 1, target);
    EXPECT_EQ(target.HP - 500, c.hpChange);
  }
}

// From 1 HP a recovery of 20000 is cut to 9999 and ends at 10000; from 19990 a recovery of 50
// stops at the maximum. An amount of 0 counts as a failure even at a chance of 100.
TEST_F(ActionRules, RecoveryIsCappedAndNeverReachesTheDead) {
  struct Case {
    const char* name;
    int hp, amount, chance;
    bool succeeds;
    int hpAfter;
  };
  const std::vector<Case> cases = {
      {"at most 9999", 1, 20000, 100, true, 10000}, {"up to the maximum", 19990, 50, 100, true, 20000},
      {"not for the dead", 0, 50, 100, false, 0},   {"nothing to recover", 10, 0, 100, false, 10},
      {"a failed roll", 10, 50, 0, false, 10},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TestBattler target(2, true);
    target.MaxHpValue = 20000;
    target.HP = c.hp;
    EXPECT_EQ(actions.ApplyRecovery(target, c.amount, c.chance), c.succeeds);
    EXPECT_EQ(target.HP, c.hpAfter);
  }
}

// RaiseStat and LowerStat take the chance before the amount. A change succeeds only if the value
// moves, with SP gains as the exception.
TEST_F(ActionRules, StatChangesFailWhenNothingChanges) {
  TestBattler target(2, true);
  target.Attack = 50;
  target.SP = 0;
  EXPECT_TRUE(actions.RaiseStat(target, TActionStat::Attack, 100, 80));
  EXPECT_EQ(target.AttackModifier, 50);  // at most the base
  // The modifier already stands at its limit of 50, so another 10 changes nothing.
  EXPECT_FALSE(actions.RaiseStat(target, TActionStat::Attack, 100, 10));
  EXPECT_TRUE(actions.LowerStat(target, TActionStat::Attack, 100, 5000));
  // The lower limit is half the base: 5000 asked of a base of 50 takes the modifier from 50 down
  // to -25.
  EXPECT_EQ(target.AttackModifier, -25);
  EXPECT_FALSE(actions.LowerStat(target, TActionStat::Attack, 100, 1));
  // SP gained always counts; SP lost only when there was some.
  EXPECT_FALSE(actions.LowerStat(target, TActionStat::Sp, 100, 10));
  EXPECT_TRUE(actions.RaiseStat(target, TActionStat::Sp, 100, 0));
  EXPECT_TRUE(actions.RaiseStat(target, TActionStat::Sp, 100, 2000));
  EXPECT_EQ(target.SP, target.MaxSp());
  // At a chance of 0 the roll fails, whatever room the stat has left.
  EXPECT_FALSE(actions.RaiseStat(target, TActionStat::Defense, 0, 10));
}

// What the caster gains is what the target really lost, not the amount asked for.
TEST_F(ActionRules, AbsorbingTakesNoMoreThanTheTargetHas) {
  TLcfgMonsterItem& monster = GroupMonster(0, 120);
  TestBattler caster(1, true);
  caster.MaxHpValue = 1000;
  caster.HP = 10;
  EXPECT_TRUE(actions.AbsorbHp(caster, monster, 100, 500));
  EXPECT_EQ(monster.HP, 0);
  // 500 is asked for but only 120 is there, so the caster goes from 10 to 130.
  EXPECT_EQ(caster.HP, 130);
  EXPECT_EQ(monster.LeaveTimer, kMonsterLeaveFrames);
  // The monster has nothing left to give, so the second attempt fails despite the sure roll.
  EXPECT_FALSE(actions.AbsorbHp(caster, monster, 100, 500));

  // A defender gives half.
  TLcfgMonsterItem& guard = GroupMonster(1, 120);
  guard.Action.Kind = kActionBasic;
  guard.Action.Basic = kBasicDefend;
  EXPECT_TRUE(actions.AbsorbHp(caster, guard, 100, 100));
  // Defending halves the 100 to 50, which leaves 70 of 120.
  EXPECT_EQ(guard.HP, 70);

  guard.SP = 5;
  caster.SP = 0;
  EXPECT_TRUE(actions.AbsorbSp(caster, guard, 100, 30));
  EXPECT_EQ(guard.SP, 0);
  // Only the guard's 5 SP move, although 30 were asked for; the next call finds none and fails.
  EXPECT_EQ(caster.SP, 5);
  EXPECT_FALSE(actions.AbsorbSp(caster, guard, 100, 30));
  EXPECT_FALSE(actions.AbsorbHp(caster, guard, 0, 30));
}

// One rank and chance with the share of successes they should give.
struct InflictCase {
  const char* name;
  int rank;  // the monster's rank for the condition
  int chance;
  double share;
};

// The rank picks one of the condition's five rates, with 0 for A up to 4 for E, and the chance of
// the call scales it: rank C at 60 percent and a chance of 50 gives 0.3.
TEST_F(ActionRules, InflictingFollowsTheRankRates) {
  TLcfStatusItem& poison = AddConditionRecord(2);
  poison.RateA = 100;
  poison.RateB = 80;
  poison.RateC = 60;
  poison.RateD = 30;
  poison.RateE = 0;
  const std::vector<InflictCase> cases = {
      {"rank A, sure", 0, 100, 1.0},
      {"rank C", 2, 100, 0.6},
      {"rank C at half the chance", 2, 50, 0.3},
      {"rank E never", 4, 100, 0.0},
  };
  for (const InflictCase& c : cases) {
    SCOPED_TRACE(c.name);
    TLcfgMonsterItem& monster = GroupMonster(0);
    TLcfMonsterItem& record = DataBase().Monsters.Get(1);
    record.ConditionRankCount = 2;
    // The list starts with condition 1, so the second entry is the rank for condition 2, the one
    // under test.
    record.ConditionRanks = {1, static_cast<uint8_t>(c.rank)};
    int hits = 0;
    for (int i = 0; i < kTries; ++i) {
      // Having the condition already counts as a success, so without removing it each try after
      // the first hit would succeed and the share would climb towards 1.
      monster.RemoveCondition(2);
      if (actions.InflictCondition(monster, 2, c.chance)) {
        ++hits;
        EXPECT_TRUE(monster.HasCondition(2));
      } else {
        EXPECT_FALSE(monster.HasCondition(2));
      }
    }
    const double share = static_cast<double>(hits) / kTries;
    if (c.share == 0.0 || c.share == 1.0) {
      EXPECT_EQ(share, c.share);
    } else {
      EXPECT_NEAR(share, c.share, 0.025);
    }
    // A battler that has the condition already counts as a success.
    monster.AddCondition(2);
    EXPECT_TRUE(actions.InflictCondition(monster, 2, 0));
  }
}

// First the share for a hero in resisting armour, then the knocked-out condition on a monster,
// which must act like a fatal hit.
TEST_F(ActionRules, ArmourResistsAndDeathKills) {
  TLcfStatusItem& poison = AddConditionRecord(2);
  poison.RateC = 60;
  TLcfItemItem& mail = AddItemRecord(20, kItemArmour);
  SetFlag(mail.ConditionCount, mail.Conditions, 2);
  mail.ConditionChance = 50;
  // In this mode the armour protects against its flagged conditions; its chance of 50 halves the
  // 60 percent of rank C to 0.3.
  mail.ConditionMode = 0;
  TLcfgPlayerItem& hero = PartyHero(1);
  hero.HP = hero.MaxHp();
  hero.PlaceEquipment(kSlotArmour, 20);
  int hits = 0;
  for (int i = 0; i < kTries; ++i) {
    hero.RemoveCondition(2);
    hits += actions.InflictCondition(hero, 2, 100) ? 1 : 0;
  }
  EXPECT_NEAR(static_cast<double>(hits) / kTries, 0.3, 0.025);  // rank C 60, half resisted

  TLcfStatusItem& death = DataBase().Conditions.Get(kKnockedOutCondition);
  death.RateA = 100;
  TLcfgMonsterItem& monster = GroupMonster(0);
  TLcfMonsterItem& record = DataBase().Monsters.Get(1);
  record.ConditionRankCount = 1;
  // Rank A with a rate of 100 makes the roll certain, so the HP and the leave timer can be checked
  // after a single call.
  record.ConditionRanks = {0};
  EXPECT_TRUE(actions.InflictCondition(monster, kKnockedOutCondition, 100));
  EXPECT_EQ(monster.HP, 0);
  EXPECT_EQ(monster.LeaveTimer, kMonsterLeaveFrames);

  // An unknown condition is never inflicted.
  EXPECT_FALSE(actions.InflictCondition(hero, 99, 100));
}

// The second argument of the record is its priority. Condition 2 at 95 outranks condition 3 at 80,
// so 3 does not stay, and the call must report that and not the successful roll.
TEST_F(ActionRules, InflictingFailsWhenAStrongerConditionPushesItOut) {
  AddConditionRecord(2, 95);
  AddConditionRecord(3, 80);
  TestBattler target(2, true);
  Standing(target);
  target.AddCondition(2);
  // Repeated, so that one failed roll cannot pass for the rule.
  for (int i = 0; i < 50; ++i) EXPECT_FALSE(actions.InflictCondition(target, 3, 100));
  EXPECT_FALSE(target.HasCondition(3));
}

// A cure fails if the condition is absent, however sure the roll, and a failed roll leaves the
// condition in place.
TEST_F(ActionRules, CuringNeedsTheConditionAndTheRoll) {
  AddConditionRecord(2);
  TestBattler target(2, true);
  Standing(target);
  EXPECT_FALSE(actions.CureCondition(target, 2, 100));
  target.AddCondition(2);
  EXPECT_FALSE(actions.CureCondition(target, 2, 0));
  EXPECT_TRUE(target.HasCondition(2));
  EXPECT_TRUE(actions.CureCondition(target, 2, 100));
  EXPECT_FALSE(target.HasCondition(2));
}

// The effect is read in two ways: a skill that affects HP gives it as points, while one that does
// not takes it as a percentage of the maximum HP.
TEST_F(ActionRules, RevivingSkillsSetTheHpByTheirEffect) {
  struct Case {
    const char* name;
    bool affectsHp;
    int effect;
    int hpAfter;
  };
  const std::vector<Case> cases = {
      {"an HP skill of effect 50", true, 50, 50},
      {"an SP-only skill of effect 30: 30 percent of 200", false, 30, 60},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TLcfSkillItem& raise = AddSkillRecord(1);
    raise.Scope = kScopeAlly;
    raise.AffectsHp = c.affectsHp;
    raise.AffectsSp = !c.affectsHp;
    raise.BaseEffect = c.effect;
    raise.MagicalRate = 0;
    raise.Variance = 0;
    SetFlag(raise.ConditionCount, raise.Conditions, kKnockedOutCondition);
    TestBattler caster(1, true);
    TestBattler target(2, true);
    target.MaxHpValue = 200;
    target.HP = 100;
    // Adding the condition itself empties the HP, from 100 to 0, as the next check makes sure
    // before the skill is used.
    target.AddCondition(kKnockedOutCondition);
    ASSERT_EQ(target.HP, 0);
    actions.ApplySkillEffect(caster, 1, target);
    EXPECT_FALSE(target.HasCondition(kKnockedOutCondition));
    EXPECT_EQ(target.HP, c.hpAfter);
  }
}

// The text comes from the vocabulary entry that the fixture fills in.
TEST_F(ActionRules, ASkillThatDoesNothingShowsTheMissText) {
  TLcfSkillItem& drain = AddSkillRecord(1);
  drain.Scope = kScopeEnemy;
  drain.AffectsSp = true;
  drain.BaseEffect = 10;
  drain.Variance = 0;
  TestBattler caster(1, true);
  TestBattler target(2, false);
  Standing(target);
  // Set after Standing, which would fill the SP up again.
  target.SP = 0;  // nothing to lose
  actions.ApplySkillEffect(caster, 1, target);
  EXPECT_EQ(target.PopupText, "Miss");

  // A physical attack cannot touch an evading target, a skill can.
  drain.AffectsSp = false;
  drain.AffectsHp = true;
  target.AddCondition(kEvade);
  actions.ApplySkillEffect(caster, 1, target);
  // The first skill touched only SP, so the HP were still full and any loss comes from the second
  // use.
  EXPECT_LT(target.HP, target.MaxHp());
}

// Each turn costs 10 percent of 100 HP plus 10 points, so HP go 50, 30, 10, while SP rise by 3.
// Effect kind 0 takes and kind 1 gives, for HP and SP alike.
TEST_F(ActionRules, TickConditionsCountsTurnsRecoversAndAppliesEffects) {
  TLcfStatusItem& poison = AddConditionRecord(2);
  poison.RecoveryTurns = 2;
  poison.RecoveryChance = 100;
  poison.HpEffectKind = 0;
  poison.BattleHpPercent = 10;
  poison.BattleHpPoints = 10;
  poison.SpEffectKind = 1;
  poison.BattleSpPoints = 3;
  TestBattler target(2, true);
  target.MaxHpValue = 100;
  target.HP = 50;
  target.SP = 0;
  target.AddCondition(2);
  actions.TickConditions(target);
  // A new condition starts at turn 1, so the first step brings it to 2. That is not more than
  // RecoveryTurns, so the condition stays and takes effect.
  EXPECT_EQ(target.ConditionTurns(2), 2);
  EXPECT_EQ(target.HP, 30);
  EXPECT_EQ(target.SP, 3);
  actions.TickConditions(target);
  EXPECT_EQ(target.ConditionTurns(2), 3);
  EXPECT_EQ(target.HP, 10);
  EXPECT_EQ(target.SP, 6);
  // More turns than the minimum: recovery by its chance, and no effect.
  actions.TickConditions(target);
  // The count of 3 from the last step now exceeds the minimum of 2, and a chance of 100 ends the
  // condition before it can take another 20 HP.
  EXPECT_FALSE(target.HasCondition(2));
  EXPECT_EQ(target.HP, 10);

  // Damage over time never kills; recovery heals.
  TLcfStatusItem& venom = AddConditionRecord(3);
  venom.BattleHpPoints = 500;
  TLcfStatusItem& regen = AddConditionRecord(4);
  regen.HpEffectKind = 1;
  regen.BattleHpPoints = 7;
  regen.SpEffectKind = 0;
  regen.BattleSpPoints = 1;
  target.AddCondition(3);
  actions.TickConditions(target);
  // 500 points against 10 HP stop at 1.
  EXPECT_EQ(target.HP, 1);
  target.RemoveCondition(3);
  target.AddCondition(4);
  actions.TickConditions(target);
  EXPECT_EQ(target.HP, 8);
  // The SP stood at 6, and the SP effect of kind 0 takes 1 away while the HP effect heals 7.
  EXPECT_EQ(target.SP, 5);
}

}  // namespace
}  // namespace zorv
