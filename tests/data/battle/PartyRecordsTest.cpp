// Heroes, classes, skills and items: chunk layout, initial state, and the
// accessors the battlers and menus rely on.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "data/ChunkBytes.h"
#include "data/LD_Item.h"
#include "data/LD_Job.h"
#include "data/LD_Player.h"
#include "data/LD_Skill.h"
#include "data/RecordTestUtil.h"

namespace zorv {
namespace {

using testing::Chunk;
using testing::Int32Bytes;
using testing::IntChunk;
using testing::ListBytes;
using testing::ReadRecord;
using testing::RecordBytes;
using testing::TBytes;
using testing::TextChunk;
using testing::UInt16Bytes;

// One row of the round-trip suite. Make is a factory rather than a ready object because the test
// needs two separate records of the same kind, and its return type lets one test body serve every
// record class through the common base.
struct TRecordKind {
  const char* Name;
  std::function<std::unique_ptr<TCatalogBaseItem>()> Make;
};

class PartyRecordRoundTrip : public ::testing::TestWithParam<TRecordKind> {};

// Calls Make twice, so the two records handed to the helper share no state. Name goes along to
// tell the kinds apart.
TEST_P(PartyRecordRoundTrip, EveryFieldSurvivesWritingAndReading) {
  const auto record = GetParam().Make();
  const auto fresh = GetParam().Make();
  testing::ExpectRoundTrip(*record, *fresh, GetParam().Name);
}

// To cover another record class, add a row. The lambda at the end turns Name into the test's
// suffix, so GoogleTest needs each Name to be unique and made of letters, digits and underscores:
// "hero_learning" ends up as .../EveryFieldSurvivesWritingAndReading/hero_learning.
INSTANTIATE_TEST_SUITE_P(
    Records, PartyRecordRoundTrip,
    ::testing::Values(TRecordKind{"hero", [] { return std::make_unique<TLcfPlayerItem>(1); }},
                      TRecordKind{"hero_learning", [] { return std::make_unique<TLcfPlayerLearningItem>(1); }},
                      TRecordKind{"class", [] { return std::make_unique<TLcfJobItem>(1); }},
                      TRecordKind{"class_learning", [] { return std::make_unique<TLcfJobLearningItem>(1); }},
                      TRecordKind{"skill", [] { return std::make_unique<TLcfSkillItem>(1); }},
                      TRecordKind{"item", [] { return std::make_unique<TLcfItemItem>(1); }}),
    [](const ::testing::TestParamInfo<TRecordKind>& info) { return std::string(info.param.Name); });

// --- Heroes and classes -----------------------------------------------------

// Every entry of curve `c` is 1, except maximum SP which is 0.
void ExpectInitialCurves(const std::function<int32_t(int, int)>& curve, const char* what) {
  // Takes the curve lookup as a function so that heroes and classes, which are different types,
  // share the loop. ASSERT_EQ leaves only this helper at the first mismatch, which avoids a
  // failure for each remaining level; the calling test still carries on with its own checks.
  for (int c = 0; c < kStatCurveCount; ++c) {
    for (int level = 1; level <= kMaxLevel; ++level) {
      ASSERT_EQ(curve(c, level), c == 1 ? 0 : 1) << what << " curve " << c << " level " << level;
    }
  }
}

TEST(LcfPlayer, RecordWithoutChunksHasTheInitialHero) {
  TLcfPlayerItem hero(1);
  // The record is dirtied before reading. Without this, the values below could simply be left over
  // from the constructor, and the test would not show that reading resets a record that was
  // already in use.
  hero.Skills.SetCount(2);
  hero.BattleCommands.fill(3);
  hero.Curves.fill(9);
  ReadRecord(hero, RecordBytes({}));
  EXPECT_EQ(hero.InitialLevel, 1);
  EXPECT_EQ(hero.MaxLevel, 99);
  EXPECT_TRUE(hero.CriticalHits);
  EXPECT_EQ(hero.CriticalRatio, 30);
  EXPECT_EQ(hero.BattleX, 220);
  EXPECT_EQ(hero.BattleY, 120);
  EXPECT_EQ(hero.UnarmedAnimation, 1);
  EXPECT_EQ(hero.BattlerAnimation, 1);
  EXPECT_EQ(hero.ExpBase, 300);
  EXPECT_EQ(hero.ExpIncrease, 300);
  // Covers the whole array, including the seventh entry that GetBattleCommand does not reach. For
  // a hero that entry starts at -1 like the rest, whereas for a class it starts at 0.
  for (int32_t command : hero.BattleCommands) EXPECT_EQ(command, -1);
  ExpectInitialCurves([&](int c, int level) { return hero.GetCurve(c, level); }, "hero");
  EXPECT_EQ(hero.Skills.Count(), 0);
  // A new record is the same as a cleared one.
  TLcfPlayerItem fresh(1);
  // Comparing the written bytes also covers fields without a check of their own above: a leftover
  // from the dirtied hero that reaches the output makes the two differ.
  EXPECT_EQ(testing::WriteRecord(fresh), testing::WriteRecord(hero));
}

TEST(LcfJob, RecordWithoutChunksHasTheInitialClass) {
  TLcfJobItem job(1);
  job.BattleCommands.fill(3);
  ReadRecord(job, RecordBytes({}));
  for (int i = 0; i < kBattleCommandRows; ++i) EXPECT_EQ(job.BattleCommands[static_cast<size_t>(i)], -1);
  // The fill above put 3 here too, so reading 0 shows that the reset does write the seventh entry,
  // only with a different value from the six command rows.
  EXPECT_EQ(job.BattleCommands[6], 0) << "a class clears only the six rows";
  ExpectInitialCurves([&](int c, int level) { return job.GetCurve(c, level); }, "class");
  EXPECT_EQ(job.ExpBase, 300);
  EXPECT_EQ(job.BattlerAnimation, 1);
  TLcfJobItem fresh(1);
  EXPECT_EQ(testing::WriteRecord(fresh), testing::WriteRecord(job));
}

TEST(LcfPlayer, ChunksReachTheirFields) {
  // Curve c at level L sits at position c * 99 + L - 1.
  TBytes curves(1188, 0);
  // Stores one 16-bit entry, low byte first; the position is doubled because each entry takes two
  // bytes. Curve 5 at level 99 is position 5 * 99 + 98 = 593, so it fills bytes 1186 and 1187, the
  // last two of the 1188.
  const auto put = [&](int c, int level, uint16_t value) {
    const size_t at = static_cast<size_t>(c * 99 + level - 1) * 2;
    curves[at] = static_cast<uint8_t>(value);
    curves[at + 1] = static_cast<uint8_t>(value >> 8);
  };
  // The first and last levels of the first and last curves pin both ends of the layout, at byte
  // offsets 0, 196, 990 and 1186. A wrong stride or a level counted from 0 would move at least one
  // of them.
  put(0, 1, 40);
  put(0, 99, 9999);
  put(5, 1, 300);
  put(5, 99, 999);
  const TBytes learning = ListBytes({{1, RecordBytes({IntChunk(1, 5), IntChunk(2, 12)})}});
  TLcfPlayerItem hero(1);
  ReadRecord(hero,
             RecordBytes({TextChunk(1, "Alex"), IntChunk(7, 5), IntChunk(10, 4), Chunk(21, {1}), Chunk(31, curves),
                          Chunk(51, UInt16Bytes({3, 0, 7, 0, 65535})), IntChunk(57, 2), Chunk(63, learning),
                          IntChunk(71, 2), Chunk(72, {0, 4}), Chunk(80, Int32Bytes({1, 2, 3, 4, 5, 6, 7}))}));
  EXPECT_EQ(hero.Name, "Alex");
  EXPECT_EQ(hero.InitialLevel, 5);
  EXPECT_EQ(hero.CriticalRatio, 4);
  EXPECT_TRUE(hero.TwoWeapons);
  EXPECT_EQ(hero.GetCurve(TStatCurve::MaxHp, 1), 40);
  EXPECT_EQ(hero.GetCurve(TStatCurve::MaxHp, 99), 9999);
  EXPECT_EQ(hero.GetCurve(TStatCurve::Agility, 1), 300);
  EXPECT_EQ(hero.GetCurve(TStatCurve::Agility, 99), 999);
  EXPECT_EQ(hero.GetCurve(TStatCurve::MaxSp, 50), 0);
  EXPECT_EQ(hero.GetInitialEquipment(0), 3);
  EXPECT_EQ(hero.GetInitialEquipment(2), 7);
  // 65535 has every bit of the 16-bit value set, so a signed 16-bit type anywhere on the way would
  // return -1.
  EXPECT_EQ(hero.GetInitialEquipment(4), 65535) << "item IDs are unsigned";
  EXPECT_EQ(hero.ClassID, 2);
  ASSERT_EQ(hero.Skills.Count(), 1);
  EXPECT_EQ(hero.Skills.Items(0)->Level, 5);
  EXPECT_EQ(hero.Skills.Items(0)->SkillID, 12);
  // Chunk 71 supplies the count of 2 and chunk 72 the bytes {0, 4}. IDs start at 1, so condition 1
  // reads byte 0 and condition 2 reads byte 1.
  EXPECT_EQ(hero.GetConditionRank(1), 0);
  EXPECT_EQ(hero.GetConditionRank(2), 4);
  EXPECT_EQ(hero.GetBattleCommand(0), 1);
  EXPECT_EQ(hero.GetBattleCommand(5), 6);
  // Read straight from the array because GetBattleCommand answers only for rows 0 to 5; the
  // seventh value must still be stored.
  EXPECT_EQ(hero.BattleCommands[6], 7);
}

TEST(LcfPlayer, BlocksOfAnotherLengthAreSkipped) {
  TLcfPlayerItem hero(1);
  // Each block falls one entry short: 593 curve values instead of 594, four equipment words
  // instead of five, six commands instead of seven. Chunk 59 stands after chunk 80, so the reader
  // must also cope with IDs that are not in ascending order.
  ReadRecord(hero, RecordBytes({Chunk(31, TBytes(1186, 5)), Chunk(51, UInt16Bytes({3, 4, 5, 6})),
                                Chunk(80, Int32Bytes({1, 2, 3, 4, 5, 6})), IntChunk(59, 100)}));
  // Still the initial 1. Had the short block been copied, two bytes of 5 would read as 0x0505,
  // which is 1285.
  EXPECT_EQ(hero.GetCurve(TStatCurve::Attack, 1), 1);
  for (int slot = 0; slot < kEquipmentSlotCount; ++slot) EXPECT_EQ(hero.GetInitialEquipment(slot), 0);
  EXPECT_EQ(hero.GetBattleCommand(0), -1);
  EXPECT_EQ(hero.BattleX, 100) << "reading goes on after a skipped chunk";
}

TEST(LcfPlayer, CurveAndCommandLookupsOutsideTheirRange) {
  TLcfPlayerItem hero(1);
  hero.Curves.fill(7);
  hero.BattleCommands.fill(4);
  // With every entry set to 7, a 0 can only come from the range check. Level 100 of curve 0 would
  // compute position 99, which is level 1 of curve 1, and curve 2 at level -3 would compute 194,
  // also inside the array. So curve and level must each be checked, not just the final position.
  struct TCase {
    int Curve, Level, Expected;
  } cases[] = {{0, 1, 7}, {5, 99, 7}, {0, 0, 0}, {0, 100, 0}, {-1, 5, 0}, {6, 5, 0}, {2, -3, 0}};
  for (const TCase& c : cases) EXPECT_EQ(hero.GetCurve(c.Curve, c.Level), c.Expected) << c.Curve << "/" << c.Level;
  EXPECT_EQ(hero.GetBattleCommand(5), 4);
  // The fill stored 4 in this entry, so -1 shows that the lookup is bounded by the six rows and
  // not by the array size.
  EXPECT_EQ(hero.GetBattleCommand(6), -1) << "the seventh entry is not a command row";
  EXPECT_EQ(hero.GetBattleCommand(-1), -1);
  hero.InitialEquipment = {1, 2, 3, 4, 5};
  EXPECT_EQ(hero.GetInitialEquipment(4), 5);
  EXPECT_EQ(hero.GetInitialEquipment(5), 0);
  EXPECT_EQ(hero.GetInitialEquipment(-1), 0);
}

TEST(LcfPlayer, RanksBeyondTheStoredOnesAreTheDefault) {
  TLcfPlayerItem hero(1);
  // Rank lookups count from 1 and return 2 for IDs with no stored rank. Condition 3 reads the last
  // entry, 4, while conditions 0 and 4 fall outside and give 2.
  hero.ConditionRankCount = 3;
  hero.ConditionRanks = {0, 1, 4};
  // The count says 4, the buffer holds 2: both bound the lookup.
  hero.AttributeRankCount = 4;
  hero.AttributeRanks = {3, 0};
  struct TCase {
    int K, Condition, Attribute;
  } cases[] = {{0, 2, 2}, {1, 0, 3}, {2, 1, 0}, {3, 4, 2}, {4, 2, 2}, {5, 2, 2}};
  for (const TCase& c : cases) {
    EXPECT_EQ(hero.GetConditionRank(c.K), c.Condition) << "condition " << c.K;
    EXPECT_EQ(hero.GetAttributeRank(c.K), c.Attribute) << "attribute " << c.K;
  }
  // The buffer longer than the count: the count bounds it.
  TLcfJobItem job(1);
  // ID 2 has a 0 in the buffer but lies past the count of 1, so the answer is the default 2. The
  // stored zeros differ from the default, which makes the two cases distinguishable.
  job.ConditionRankCount = 1;
  job.ConditionRanks = {0, 0, 0};
  EXPECT_EQ(job.GetConditionRank(1), 0);
  EXPECT_EQ(job.GetConditionRank(2), 2);
}

TEST(LcfJob, ChunksReachTheirFields) {
  // Each entry leaves one chunk out. The first has no skill and the second no level, and both
  // missing values must come back as 1 in the checks below.
  const TBytes learning = ListBytes({{1, RecordBytes({IntChunk(1, 3)})}, {2, RecordBytes({IntChunk(2, 8)})}});
  TLcfJobItem job(4);
  ReadRecord(job, RecordBytes({TextChunk(1, "Knight"), Chunk(22, {1}), Chunk(24, {1}), IntChunk(43, 7), IntChunk(62, 3),
                               Chunk(63, learning), IntChunk(73, 1), Chunk(74, {0}),
                               Chunk(80, Int32Bytes({2, -1, -1, -1, -1, 5, 0}))}));
  EXPECT_EQ(job.Name, "Knight");
  EXPECT_FALSE(job.TwoWeapons);
  EXPECT_TRUE(job.LockEquipment);
  EXPECT_TRUE(job.MightyGuard);
  EXPECT_EQ(job.ExpCorrection, 7);
  EXPECT_EQ(job.BattlerAnimation, 3);
  ASSERT_EQ(job.Skills.Count(), 2);
  EXPECT_EQ(job.Skills.Items(0)->Level, 3);
  EXPECT_EQ(job.Skills.Items(0)->SkillID, 1);
  EXPECT_EQ(job.Skills.Items(1)->Level, 1);
  EXPECT_EQ(job.Skills.Items(1)->SkillID, 8);
  EXPECT_EQ(job.GetAttributeRank(1), 0);
  EXPECT_EQ(job.GetBattleCommand(0), 2);
  EXPECT_EQ(job.GetBattleCommand(5), 5);
}

// --- Skills -------------------------------------------------------------------

TEST(LcfSkill, RecordWithoutChunksHasTheInitialSkill) {
  TLcfSkillItem skill(1);
  // Leaves three entries and a sound name behind, so the checks below show that the reset replaces
  // the list with its single initial entry instead of adding to it.
  skill.BattleAnimations.SetCount(3);
  skill.Sound.Name = "Fire";
  ReadRecord(skill, RecordBytes({}));
  EXPECT_EQ(skill.SwitchID, 1);
  EXPECT_EQ(skill.Animation, 1);
  EXPECT_TRUE(skill.MenuUsable);
  EXPECT_FALSE(skill.BattleUsable);
  EXPECT_EQ(skill.MagicalRate, 3);
  EXPECT_EQ(skill.Variance, 4);
  EXPECT_EQ(skill.SuccessRate, 100);
  EXPECT_EQ(skill.Unused49, -1);
  EXPECT_EQ(skill.Sound.Name, "(OFF)");
  ASSERT_EQ(skill.BattleAnimations.Count(), 1);
  EXPECT_EQ(skill.BattleAnimations.Items(0)->ID, 1);
  EXPECT_EQ(skill.BattleAnimations.Items(0)->Pose, 3);
}

TEST(LcfSkill, ChunksReachTheirFields) {
  // The IDs 2 and 4 leave gaps on purpose: an entry must be found by its ID, not by its place in
  // the list.
  const TBytes animations = ListBytes({{2, RecordBytes({IntChunk(14, 5)})}, {4, RecordBytes({IntChunk(5, 1)})}});
  TLcfSkillItem skill(1);
  ReadRecord(skill, RecordBytes({TextChunk(1, "Heal"), IntChunk(7, 3), Chunk(8, {3}), IntChunk(9, 1), IntChunk(10, 25),
                                 Chunk(12, {4}), IntChunk(13, 17),
                                 Chunk(16, RecordBytes({TextChunk(1, "Chime"), IntChunk(3, 80)})), Chunk(19, {1}),
                                 IntChunk(22, 0), IntChunk(24, 150), Chunk(31, {1}), Chunk(37, {1}), IntChunk(41, 2),
                                 Chunk(42, {0, 1}), Chunk(45, {1}), Chunk(50, animations)}));
  EXPECT_EQ(skill.Name, "Heal");
  EXPECT_EQ(skill.FailureKind, kSkillFailureEvasion);
  EXPECT_EQ(skill.Type, kSkillSwitch);
  EXPECT_EQ(skill.SpCostPercent, 1);
  EXPECT_EQ(skill.SpPercent, 25);
  EXPECT_EQ(skill.Scope, kScopeAllAllies);
  EXPECT_EQ(skill.SwitchID, 17);
  EXPECT_EQ(skill.Sound.Name, "Chime");
  EXPECT_EQ(skill.Sound.Volume, 80);
  EXPECT_TRUE(skill.BattleUsable);
  // The chunk holds an explicit 0, which must override the initial 3; a stored zero is not the
  // same as a missing chunk.
  EXPECT_EQ(skill.MagicalRate, 0);
  EXPECT_EQ(skill.BaseEffect, 150);
  EXPECT_TRUE(skill.AffectsHp);
  EXPECT_TRUE(skill.Absorbs);
  EXPECT_TRUE(skill.ChangesResistance);
  EXPECT_FALSE(skill.HasCondition(1));
  EXPECT_TRUE(skill.HasCondition(2));
  // The list chunk replaces the initial entry.
  ASSERT_EQ(skill.BattleAnimations.Count(), 2);
  EXPECT_EQ(skill.BattleAnimations.Get(2).Pose, 5);
  EXPECT_EQ(skill.BattleAnimations.Get(4).Movement, 1);
  EXPECT_EQ(skill.BattleAnimations.Find(1), nullptr);
}

TEST(LcfSkill, OneByteBlocksOfAnotherLengthAreSkipped) {
  TLcfSkillItem skill(1);
  // One block is too long and the other empty, and both fields keep their initial values. Chunk 13
  // follows to show that the reader moved past each block by its stated length.
  ReadRecord(skill, RecordBytes({Chunk(8, {1, 0}), Chunk(12, {}), IntChunk(13, 4)}));
  EXPECT_EQ(skill.Type, kSkillNormal);
  EXPECT_EQ(skill.Scope, kScopeEnemy);
  EXPECT_EQ(skill.SwitchID, 4);
}

TEST(LcfSkill, NormalSkillsIncludeEverySubsetType) {
  // Only types 1, 2 and 3 are not normal; 4 and above, even values with no named constant, count
  // as normal. Code that compares Type with kSkillNormal directly would miss those, so IsNormal is
  // the test to use.
  TLcfSkillItem skill(1);
  const std::pair<uint8_t, bool> cases[] = {{0, true}, {1, false}, {2, false}, {3, false},
                                            {4, true}, {6, true},  {255, true}};
  for (const auto& [type, normal] : cases) {
    skill.Type = type;
    EXPECT_EQ(skill.IsNormal(), normal) << "type " << int{type};
  }
}

TEST(LcfSkill, SetsContainOnlyTheirStoredMembers) {
  TLcfSkillItem skill(1);
  // Member IDs start at 1, so ID 3 reads the entry 2 and IDs 0 and 4 lie outside the set.
  skill.AttributeCount = 3;
  skill.Attributes = {1, 0, 2};
  EXPECT_FALSE(skill.HasAttribute(0));
  EXPECT_TRUE(skill.HasAttribute(1));
  EXPECT_FALSE(skill.HasAttribute(2));
  EXPECT_TRUE(skill.HasAttribute(3)) << "any nonzero entry is a member";
  EXPECT_FALSE(skill.HasAttribute(4));
  skill.ConditionCount = 5;
  skill.Conditions = {1};
  EXPECT_TRUE(skill.HasCondition(1));
  EXPECT_FALSE(skill.HasCondition(2)) << "the buffer ends before the count";
}

// --- Items --------------------------------------------------------------------

TEST(LcfItem, RecordWithoutChunksHasTheInitialItem) {
  TLcfItemItem item(1);
  item.BattleAnimations.SetCount(5);
  ReadRecord(item, RecordBytes({}));
  EXPECT_EQ(item.Type, kItemCommon);
  EXPECT_EQ(item.Uses, 1);
  EXPECT_EQ(item.HitRate, 90);
  EXPECT_EQ(item.Animation, 1);
  EXPECT_EQ(item.SkillID, 1);
  EXPECT_EQ(item.SwitchID, 1);
  EXPECT_TRUE(item.MenuUsable);
  EXPECT_FALSE(item.BattleUsable);
  EXPECT_EQ(item.Unused69, -1);
  ASSERT_EQ(item.BattleAnimations.Count(), 1);
  EXPECT_EQ(item.BattleAnimations.Items(0)->ID, 1);
}

TEST(LcfItem, ChunksReachTheirFields) {
  TLcfItemItem item(1);
  ReadRecord(item,
             RecordBytes({TextChunk(1, "Axe"), Chunk(3, {1}),    IntChunk(5, 250), IntChunk(6, 0),  IntChunk(11, 12),
                          Chunk(15, {1}),      IntChunk(17, -1), Chunk(22, {1}),   Chunk(31, {1}),  IntChunk(33, 50),
                          IntChunk(46, 3),     Chunk(51, {1}),   IntChunk(53, 9),  IntChunk(61, 2), Chunk(62, {1, 0}),
                          IntChunk(67, 30),    IntChunk(68, 1),  Chunk(71, {1}),   IntChunk(72, 1), Chunk(73, {0}),
                          IntChunk(76, 2)}));
  EXPECT_EQ(item.Name, "Axe");
  EXPECT_TRUE(item.IsWeapon());
  EXPECT_TRUE(item.IsTwoHanded());
  EXPECT_EQ(item.Price, 250);
  // An explicit 0 must survive, as a new item starts with 1 use.
  EXPECT_EQ(item.Uses, 0);
  EXPECT_EQ(item.AttackBonus, 12);
  EXPECT_EQ(item.GetHitRate(), 90) << "-1 reads as 90";
  EXPECT_TRUE(item.DoubleAttack);
  EXPECT_EQ(item.Target, 1);
  EXPECT_EQ(item.HpPoints, 50);
  EXPECT_EQ(item.AgilityRaise, 3);
  EXPECT_EQ(item.UseSkillAction, 1);
  EXPECT_EQ(item.SkillID, 9);
  EXPECT_TRUE(item.IsUsableByHero(1));
  EXPECT_FALSE(item.IsUsableByHero(2));
  EXPECT_EQ(item.ConditionChance, 30);
  EXPECT_EQ(item.ConditionMode, 1);
  EXPECT_TRUE(item.InvokesSkill);
  // The single stored entry answers for class 0, whereas the first entry of the hero list answers
  // for hero 1. The two lists are indexed differently.
  EXPECT_FALSE(item.IsUsableByClass(0));
  EXPECT_EQ(item.MissileTargets, 2);
}

TEST(LcfItem, TypeDecidesTheEquipmentSlot) {
  // Slot -1 marks a type that cannot be equipped, which includes the unknown type 200. Weapons
  // take slot 0 and the four armour types slots 1 to 4.
  struct TCase {
    uint8_t Type;
    int Slot;
    bool Weapon, Armour;
  } cases[] = {{kItemCommon, -1, false, false},   {kItemWeapon, 0, true, false},   {kItemShield, 1, false, true},
               {kItemArmour, 2, false, true},     {kItemHelmet, 3, false, true},   {kItemAccessory, 4, false, true},
               {kItemMedicine, -1, false, false}, {kItemSwitch, -1, false, false}, {200, -1, false, false}};
  TLcfItemItem item(1);
  for (const TCase& c : cases) {
    item.Type = c.Type;
    EXPECT_EQ(item.EquipmentSlot(), c.Slot) << "type " << int{c.Type};
    EXPECT_EQ(item.IsWeapon(), c.Weapon) << "type " << int{c.Type};
    EXPECT_EQ(item.IsArmour(), c.Armour) << "type " << int{c.Type};
  }
  // Two-handed needs both the weapon type and the flag.
  item.TwoHanded = 1;
  item.Type = kItemShield;
  EXPECT_FALSE(item.IsTwoHanded());
  item.Type = kItemWeapon;
  EXPECT_TRUE(item.IsTwoHanded());
  // Only the value 1 sets this flag, unlike the attribute sets, where any nonzero entry counts.
  item.TwoHanded = 2;
  EXPECT_FALSE(item.IsTwoHanded());
}

TEST(LcfItem, UsabilityBeyondTheListsIsAllowed) {
  TLcfItemItem item(1);
  // Hero 1 is refused by the stored 0 and hero 2 allowed by the stored 1. Heroes 7 and 0 have no
  // entry and are allowed as well.
  item.HeroUsableCount = 2;
  item.HeroUsable = {0, 1};
  EXPECT_FALSE(item.IsUsableByHero(1));
  EXPECT_TRUE(item.IsUsableByHero(2));
  EXPECT_TRUE(item.IsUsableByHero(7));
  EXPECT_TRUE(item.IsUsableByHero(0));
  // Class lists start with heroes without a class.
  item.ClassUsableCount = 3;
  item.ClassUsable = {1, 0, 0};
  EXPECT_TRUE(item.IsUsableByClass(0));
  EXPECT_FALSE(item.IsUsableByClass(1));
  EXPECT_FALSE(item.IsUsableByClass(2));
  EXPECT_TRUE(item.IsUsableByClass(3));
  EXPECT_TRUE(item.IsUsableByClass(-1));
  // A count larger than the buffer: missing entries allow use.
  item.ClassUsableCount = 10;
  // Class 5 is within the count of 10 but past the three stored entries. A missing entry means yes
  // here, the opposite of HasCondition and HasAttribute, where it means no.
  EXPECT_TRUE(item.IsUsableByClass(5));
}

TEST(LcfItem, ConditionSetWithThreeEntriesDoesNotHoldTheFourth) {
  TLcfItemItem item(1);
  // The block has four bytes but the count chunk says 3, so the fourth byte is ignored even though
  // it is 1.
  ReadRecord(item, RecordBytes({IntChunk(63, 3), Chunk(64, {1, 1, 1, 1}), IntChunk(65, 1), Chunk(66, {1})}));
  EXPECT_TRUE(item.HasCondition(3));
  EXPECT_FALSE(item.HasCondition(4)) << "the count bounds the set";
  EXPECT_TRUE(item.HasAttribute(1));
  EXPECT_FALSE(item.HasAttribute(2));
}

// --- Lookups ------------------------------------------------------------------

TEST(PartyTables, GetRaisesTheTablesMessage) {
  TLcfPlayer heroes;
  TLcfJob classes;
  TLcfSkill skills;
  TLcfItem items;
  // SetCount(2) yields records with IDs 1 and 2, which is why Get(0) below counts as missing.
  heroes.SetCount(2);
  classes.SetCount(2);
  skills.SetCount(2);
  items.SetCount(2);
  EXPECT_EQ(heroes.Get(2).ID, 2);
  EXPECT_EQ(classes.Get(1).ID, 1);
  EXPECT_EQ(skills.Get(2).ID, 2);
  EXPECT_EQ(items.Get(1).ID, 1);
  // The bad IDs differ by table: one past the end, zero, negative and far beyond. Each table has
  // its own message, so a mix-up between tables would show.
  const std::pair<std::function<void()>, const char*> cases[] = {
      {[&] { (void)heroes.Get(3); }, "Event script referenced a hero that does not exist."},
      {[&] { (void)classes.Get(0); }, "Event script referenced a job class that does not exist."},
      {[&] { (void)skills.Get(-1); }, "Event script referenced a skill that does not exist."},
      {[&] { (void)items.Get(99); }, "Event script referenced an item that does not exist."},
  };
  for (const auto& [lookup, message] : cases) EXPECT_EQ(testing::LookupError(lookup), message);
}

}  // namespace
}  // namespace zorv
