// Monsters, groups with their battle event pages, terrain, attributes,
// conditions and the battle settings.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <set>
#include <string>

#include "data/ChunkBytes.h"
#include "data/LD_Attrib.h"
#include "data/LD_Battle.h"
#include "data/LD_EventCodes.h"
#include "data/LD_Ground.h"
#include "data/LD_MonGroup.h"
#include "data/LD_Monster.h"
#include "data/LD_Status.h"
#include "data/RecordTestUtil.h"

namespace zorv {
namespace {

using testing::Chunk;
using testing::IntChunk;
using testing::ListBytes;
using testing::ReadRecord;
using testing::RecordBytes;
using testing::TBytes;
using testing::TextChunk;
using testing::UInt16Bytes;
using testing::WrittenChunkIDs;

// Pairs a printable name with a factory, because the round trip needs two separate objects of the
// same kind: one to fill and write, one to read into. The name also becomes the suffix of the
// generated test's name, where GoogleTest accepts only letters, digits and underscores and needs
// it unique within the suite.
struct TRecordKind {
  const char* Name;
  std::function<std::unique_ptr<TCatalogBaseItem>()> Make;
};

class BattleRecordRoundTrip : public ::testing::TestWithParam<TRecordKind> {};

// The two records come from separate Make calls, so a field that is not written or not read keeps
// its initial value in `fresh` and shows up as a byte difference. ExpectRoundTrip fills the first
// record itself, so a new kind needs only an entry in the list below.
TEST_P(BattleRecordRoundTrip, EveryFieldSurvivesWritingAndReading) {
  const auto record = GetParam().Make();
  const auto fresh = GetParam().Make();
  testing::ExpectRoundTrip(*record, *fresh, GetParam().Name);
}

// Groups hold battle event pages, whose script block must decode; they have
// their own round trip below. Condition 1 drops two of its texts on
// reading, so condition 2 stands for the record.
INSTANTIATE_TEST_SUITE_P(
    Records, BattleRecordRoundTrip,
    ::testing::Values(TRecordKind{"monster", [] { return std::make_unique<TLcfMonsterItem>(1); }},
                      TRecordKind{"monster_action", [] { return std::make_unique<TLcfMonsterActItem>(1); }},
                      TRecordKind{"group_member", [] { return std::make_unique<TLcfMonGroupMonsterItem>(1); }},
                      TRecordKind{"battle_event_trigger", [] { return std::make_unique<TLcfBattleEventTrigger>(); }},
                      TRecordKind{"terrain", [] { return std::make_unique<TLcfGroundItem>(1); }},
                      TRecordKind{"attribute", [] { return std::make_unique<TLcfAttribItem>(1); }},
                      TRecordKind{"condition", [] { return std::make_unique<TLcfStatusItem>(2); }},
                      TRecordKind{"battle_settings", [] { return std::make_unique<TLcfBattle>(); }},
                      TRecordKind{"battle_command", [] { return std::make_unique<TLcfBattleCMDItem>(1); }}),
    [](const ::testing::TestParamInfo<TRecordKind>& info) { return std::string(info.param.Name); });

// An encoded script of two lines: a command with text and arguments, then
// the end.
TBytes ScriptBytes() {
  // Argument -1 is there so that a negative value passes through the encoding; a reader that
  // mishandled the sign would fail the Arg(1) check in ChunksReachTheirFields.
  TLcfEventScriptList script;
  script.Append(kShowMessage, 0, "Hi", {1, -1});
  script.Append(kEnd, 0, "", {});
  return script.Encode();
}

// Runs the steps of ExpectRoundTrip by hand, because the script bytes must be replaced between
// filling and writing. The chunk lists at the end stand in for that helper's check that every
// described field was written.
TEST(LcfMonGroup, EveryFieldSurvivesWritingAndReading) {
  TLcfMonGroupItem group(1);
  testing::ExpectWellFormedFields(group, "group");
  // A new group already holds one page, so Items(0) exists before anything has been filled.
  testing::ExpectWellFormedFields(*group.Pages.Items(0), "battle_event_page");
  // Lists get items 1 and 3, so after this call the group has two pages, and the gap in their IDs
  // shows whether IDs or mere positions are stored.
  testing::FillNonDefault(group);
  // The filler's bytes are no script; give each page a real one.
  for (int i = 0; i < group.Pages.Count(); ++i) group.Pages.Items(i)->ScriptData = ScriptBytes();
  // Write only after the scripts are in place: a page whose script block does not decode makes the
  // read below throw.
  const TBytes bytes = testing::WriteRecord(group);
  TLcfMonGroupItem fresh(1);
  ReadRecord(fresh, bytes);
  EXPECT_TRUE(fresh.UnknownChunks().empty());
  // Comparing bytes covers every written field at once, but not a chunk missing from both writes;
  // the chunk lists further down cover that.
  EXPECT_EQ(testing::WriteRecord(fresh), bytes);
  ASSERT_EQ(fresh.Pages.Count(), 2);
  const TLcfBattleEventPageItem& page = *fresh.Pages.Items(1);
  // The second page sits at position 1 and carries ID 3, as the filler created it.
  EXPECT_EQ(page.ID, 3);
  EXPECT_TRUE(page.UnknownChunks().empty());
  EXPECT_NE(page.Trigger.Flags, 0);
  // The decoded lines are checked as well as the raw bytes, since reading a page must turn its
  // script block into Script.
  ASSERT_EQ(page.Script.Count(), 2);
  EXPECT_EQ(page.Script.Lines(0)->Text, "Hi");
  const std::vector<uint32_t> page_chunks = WrittenChunkIDs(*fresh.Pages.Items(1));
  // Chunk 2 is the trigger, 11 the script's size in bytes and 12 the script itself. The order
  // matters as well as the set, since the vectors are compared element by element.
  EXPECT_EQ(page_chunks, (std::vector<uint32_t>{2, 11, 12}));
  const std::vector<uint32_t> group_chunks = WrittenChunkIDs(fresh);
  EXPECT_EQ(group_chunks, (std::vector<uint32_t>{1, 2, 3, 4, 5, 6, 11}));
}

// --- Monsters -----------------------------------------------------------------

TEST(LcfMonster, RecordWithoutChunksHasTheInitialMonster) {
  TLcfMonsterItem monster(1);
  // Four actions are set up first, so the single action found afterwards proves that reading
  // resets the list even when the stream has no chunk for it.
  monster.Actions.SetCount(4);
  ReadRecord(monster, RecordBytes({}));
  EXPECT_EQ(monster.MaxHp, 10);
  EXPECT_EQ(monster.MaxSp, 10);
  EXPECT_EQ(monster.Agility, 10);
  EXPECT_EQ(monster.DropChance, 100);
  EXPECT_EQ(monster.CriticalRatio, 30);
  ASSERT_EQ(monster.Actions.Count(), 1);
  const TLcfMonsterActItem& action = *monster.Actions.Items(0);
  // The initial action is numbered from 1, like the items of a list, although it is found at
  // position 0.
  EXPECT_EQ(action.ID, 1);
  EXPECT_EQ(action.Kind, kMonsterActBasic);
  EXPECT_EQ(action.Basic, kMonsterAttack);
  EXPECT_EQ(action.Rating, 50);
  EXPECT_EQ(action.SkillID, 1);
  EXPECT_EQ(action.ConditionSwitch, 1);
}

// Feeds hand-built bytes instead of the writer's own output. A round trip would still pass if two
// chunk IDs were swapped in the field description; fixed IDs with differing values catch that.
TEST(LcfMonster, ChunksReachTheirFields) {
  // In the action records chunk 1 is the kind, and other chunks matter by kind: 3 gives the skill
  // 14 of the first action, 4 the transform target 9 of the second. Chunks 9 and 11 are one-byte
  // switches, with their IDs 33 and 34 in 10 and 12.
  const TBytes actions = ListBytes({{1, RecordBytes({Chunk(1, {1}), IntChunk(3, 14), Chunk(5, {4}), IntChunk(6, 0),
                                                     IntChunk(7, 50), IntChunk(13, 80)})},
                                    {2, RecordBytes({Chunk(1, {2}), IntChunk(4, 9), Chunk(9, {1}), IntChunk(10, 33),
                                                     Chunk(11, {1}), IntChunk(12, 34)})}});
  TLcfMonsterItem monster(1);
  ReadRecord(monster, RecordBytes({TextChunk(1, "Slime"), TextChunk(2, "slime"), IntChunk(3, 120), IntChunk(4, 500),
                                   IntChunk(9, 3), Chunk(10, {1}), IntChunk(11, 20), IntChunk(13, 6), IntChunk(14, 25),
                                   Chunk(21, {1}), IntChunk(22, 10), Chunk(26, {1}), Chunk(28, {1}), IntChunk(31, 2),
                                   Chunk(32, {4, 0}), IntChunk(33, 1), Chunk(34, {0}), Chunk(42, actions)}));
  EXPECT_EQ(monster.Name, "Slime");
  EXPECT_EQ(monster.PictureName, "slime");
  EXPECT_EQ(monster.Hue, 120);
  EXPECT_EQ(monster.MaxHp, 500);
  EXPECT_EQ(monster.Agility, 3);
  EXPECT_TRUE(monster.Transparent);
  EXPECT_EQ(monster.Exp, 20);
  EXPECT_EQ(monster.DropItem, 6);
  EXPECT_EQ(monster.DropChance, 25);
  EXPECT_TRUE(monster.CriticalHits);
  EXPECT_EQ(monster.CriticalRatio, 10);
  EXPECT_TRUE(monster.OftenMisses);
  EXPECT_TRUE(monster.Flying);
  // Chunk 31 gives the number of ranks, 2, and chunk 32 the rank bytes {4, 0}. Condition 1 is the
  // first byte, so its rank is 4.
  EXPECT_EQ(monster.GetConditionRank(1), 4);
  // The stored rank 0 must come back as 0. A lookup that took zero for missing would return the
  // fallback 2.
  EXPECT_EQ(monster.GetAttributeRank(1), 0);
  ASSERT_EQ(monster.Actions.Count(), 2);
  const TLcfMonsterActItem& skill = *monster.Actions.Items(0);
  EXPECT_EQ(skill.Kind, kMonsterActSkill);
  EXPECT_EQ(skill.SkillID, 14);
  EXPECT_EQ(skill.ConditionType, kMonsterWhenOwnHp);
  EXPECT_EQ(skill.ConditionB, 50);
  EXPECT_EQ(skill.Rating, 80);
  const TLcfMonsterActItem& transform = *monster.Actions.Items(1);
  EXPECT_EQ(transform.Kind, kMonsterActTransform);
  EXPECT_EQ(transform.TransformID, 9);
  EXPECT_TRUE(transform.SwitchOn);
  EXPECT_EQ(transform.SwitchOnID, 33);
  EXPECT_TRUE(transform.SwitchOff);
  EXPECT_EQ(transform.SwitchOffID, 34);
}

// Ranks are looked up by 1-based ID: condition 2 reads the second byte, 3. IDs outside the stored
// ranks, 0 included, get the fallback, which is 1 for conditions and 2 for attributes.
TEST(LcfMonster, MissingConditionRanksReadAsOneAndAttributeRanksAsTwo) {
  TLcfMonsterItem monster(1);
  monster.ConditionRankCount = 2;
  monster.ConditionRanks = {0, 3};
  EXPECT_EQ(monster.GetConditionRank(1), 0);
  EXPECT_EQ(monster.GetConditionRank(2), 3);
  EXPECT_EQ(monster.GetConditionRank(3), 1);
  EXPECT_EQ(monster.GetConditionRank(0), 1);
  // No attribute ranks have been set yet, so even attribute 1 gets the fallback.
  EXPECT_EQ(monster.GetAttributeRank(1), 2);
  monster.AttributeRankCount = 1;
  // The buffer holds two ranks while the count says one. Attribute 2 must read as 2 and not as the
  // 4 in the buffer, so the count limits the lookup too.
  monster.AttributeRanks = {4, 4};
  EXPECT_EQ(monster.GetAttributeRank(1), 4);
  EXPECT_EQ(monster.GetAttributeRank(2), 2);
}

// --- Groups and battle event pages ----------------------------------------

TEST(LcfMonGroup, NewGroupHasOnePageOfOneEndLine) {
  TLcfMonGroupItem group(1);
  // Three pages are set before reading; with no page chunk in the record, the list must return to
  // its single initial page instead of keeping them.
  group.Pages.SetCount(3);
  ReadRecord(group, RecordBytes({TextChunk(1, "Bats")}));
  EXPECT_EQ(group.Members.Count(), 0);
  ASSERT_EQ(group.Pages.Count(), 1);
  const TLcfBattleEventPageItem& page = *group.Pages.Items(0);
  EXPECT_EQ(page.ID, 1);
  EXPECT_EQ(page.Trigger.Flags, 0);
  EXPECT_EQ(page.Trigger.ExhaustionMax, 100);
  EXPECT_EQ(page.Trigger.CommandID, 1);
  ASSERT_EQ(page.Script.Count(), 1);
  // The initial script is not empty: it already holds the closing line that ends a script.
  EXPECT_EQ(page.Script.Lines(0)->Code, kEnd);
  EXPECT_EQ(page.Script.Lines(0)->Indent, 0);
}

// Builds a group from the inside out, since a list or nested record is the payload of a chunk and
// its bytes must be finished before Chunk can write their length.
TEST(LcfMonGroup, ChunksReachTheirFields) {
  const TBytes members = ListBytes({{1, RecordBytes({IntChunk(1, 4), IntChunk(2, 100), IntChunk(3, 80)})},
                                    {2, RecordBytes({IntChunk(1, 5), Chunk(4, {1})})}});
  const TBytes script = ScriptBytes();
  // The flags are a two-byte little-endian block, so 0x0201 is stored as 01 02. The check below
  // expects exactly the switch A and command bits from it, which fails if the bytes are taken in
  // the wrong order.
  const TBytes trigger =
      RecordBytes({Chunk(1, UInt16Bytes({0x0201})), IntChunk(2, 7), IntChunk(22, 3), IntChunk(23, 6)});
  TStreamWriter size;
  // The script's byte size travels in its own chunk 11 ahead of the script in chunk 12, so it is
  // taken from the encoded bytes and not from the number of lines, which is 2.
  size.WriteNumber(static_cast<uint32_t>(script.size()));
  const TBytes pages = ListBytes({{2, RecordBytes({Chunk(2, trigger), Chunk(11, size.Bytes()), Chunk(12, script)})}});
  TLcfMonGroupItem group(1);
  ReadRecord(group, RecordBytes({TextChunk(1, "Bats"), Chunk(2, members), IntChunk(3, 1), IntChunk(4, 2),
                                 Chunk(5, {0, 1}), Chunk(6, {1}), Chunk(11, pages)}));
  EXPECT_EQ(group.Name, "Bats");
  ASSERT_EQ(group.Members.Count(), 2);
  EXPECT_EQ(group.Members.Items(0)->MonsterID, 4);
  EXPECT_EQ(group.Members.Items(0)->X, 100);
  EXPECT_EQ(group.Members.Items(0)->Y, 80);
  EXPECT_FALSE(group.Members.Items(0)->Hidden);
  EXPECT_EQ(group.Members.Items(1)->MonsterID, 5);
  // Only the second member has chunk 4, so the first must show the default, false.
  EXPECT_TRUE(group.Members.Items(1)->Hidden);
  EXPECT_EQ(group.AutoPlacement, 1);
  EXPECT_TRUE(group.RandomAppearance);
  ASSERT_EQ(group.Pages.Count(), 1);
  const TLcfBattleEventPageItem& page = *group.Pages.Items(0);
  // The only page in the list has ID 2, so a reader that renumbered items by position would give 1
  // here.
  EXPECT_EQ(page.ID, 2);
  EXPECT_EQ(page.Trigger.Flags, kBattleEventSwitchA | kBattleEventCommand);
  EXPECT_EQ(page.Trigger.SwitchA, 7);
  EXPECT_EQ(page.Trigger.CommandHeroID, 3);
  EXPECT_EQ(page.Trigger.CommandID, 6);
  ASSERT_EQ(page.Script.Count(), 2);
  EXPECT_EQ(page.Script.Lines(0)->Code, kShowMessage);
  // Arguments count from 0: Arg(1) is the second of {1, -1}.
  EXPECT_EQ(page.Script.Lines(0)->Arg(1), -1);
}

// A flags chunk of one byte does not fit the two-byte field, so it is passed over whole. The
// reader must still land on the next chunk: value 70 arriving in ExhaustionMax shows that it did.
TEST(LcfMonGroup, TriggerFlagsOfAnotherLengthAreSkipped) {
  TLcfBattleEventTrigger trigger;
  ReadRecord(trigger, RecordBytes({Chunk(1, {0x01}), IntChunk(9, 70)}));
  EXPECT_EQ(trigger.Flags, 0);
  EXPECT_EQ(trigger.ExhaustionMax, 70);
}

// The lengths of the surrounding chunks are all correct, so the failure can only come from
// decoding the script. The error must travel out through the page and the page list to whoever
// reads the group.
TEST(LcfMonGroup, ScriptThatDoesNotDecodeIsAReadError) {
  // A line whose text length runs past the end of the block.
  const TBytes pages = ListBytes({{1, RecordBytes({Chunk(12, {1, 0, 100, 'a'})})}});
  TLcfMonGroupItem group(1);
  EXPECT_THROW(ReadRecord(group, RecordBytes({Chunk(11, pages)})), EStreamReadError);
}

// The terrain set is a list of bytes indexed by terrain ID minus 1, where 0 forbids the group.
// Terrains the set does not reach are allowed, so a group without a set may appear anywhere.
TEST(LcfMonGroup, TerrainsBeyondTheSetAllowTheGroup) {
  TLcfMonGroupItem group(1);
  for (int t : {1, 2, 50}) EXPECT_TRUE(group.AllowsTerrain(t)) << "no set: terrain " << t;
  group.TerrainCount = 2;
  // Terrain 1 has byte 1 and is allowed, terrain 2 has byte 0 and is refused, and terrain 3 lies
  // past the count.
  group.Terrains = {1, 0};
  EXPECT_TRUE(group.AllowsTerrain(1));
  EXPECT_FALSE(group.AllowsTerrain(2));
  EXPECT_TRUE(group.AllowsTerrain(3));
  group.TerrainCount = 3;  // longer than the buffer
  // The count now covers terrain 3, but the buffer has only two bytes. The lookup must respect the
  // buffer's length as well and treat the terrain as one without an entry.
  EXPECT_TRUE(group.AllowsTerrain(3));
}

// Turn and command conditions make a trigger count before an action, switch, variable, exhaustion
// and HP conditions after one, and in the command phase any set bit is enough. With bits of both
// groups, one matching bit suffices, as the switch A and hero turn row shows.
TEST(LcfBattleEventTrigger, MomentsLookOnlyAtTheirKindsOfCondition) {
  struct TCase {
    uint16_t Flags;
    bool Before, After, Command;
  } cases[] = {
      {0, false, false, false},
      {kBattleEventSwitchA, false, true, true},
      {kBattleEventSwitchB, false, true, true},
      {kBattleEventVariable, false, true, true},
      {kBattleEventExhaustion, false, true, true},
      {kBattleEventMonsterHp, false, true, true},
      {kBattleEventHeroHp, false, true, true},
      {kBattleEventPartyTurn, true, false, true},
      {kBattleEventMonsterTurn, true, false, true},
      {kBattleEventHeroTurn, true, false, true},
      {kBattleEventCommand, true, false, true},
      {kBattleEventSwitchA | kBattleEventHeroTurn, true, true, true},
      {0x0400, false, false, true},  // an unknown bit still counts as a condition
  };
  TLcfBattleEventTrigger trigger;
  for (const TCase& c : cases) {
    trigger.Flags = c.Flags;
    EXPECT_EQ(trigger.ConsideredAt(kBattleEventBeforeAction), c.Before) << std::hex << c.Flags;
    EXPECT_EQ(trigger.ConsideredAt(kBattleEventAfterAction), c.After) << std::hex << c.Flags;
    EXPECT_EQ(trigger.ConsideredAt(kBattleEventCommandPhase), c.Command) << std::hex << c.Flags;
    // A moment of 0 names none of the three, so the answer is false whatever flags are set.
    EXPECT_FALSE(trigger.ConsideredAt(0));
  }
}

// With A = 0 the rule holds only on turn B. With a positive A it holds on turn B and every A turns
// after it: A = 3 and B = 5 give 5, 8, 11. Turn 2 must fail although 2 - 5 is a multiple of 3,
// because it comes before B, and the row with A = -2 fails even on turn B.
TEST(LcfBattleEventTrigger, TurnRule) {
  struct TCase {
    int32_t A, B, Turn;
    bool Holds;
  } cases[] = {
      {0, 3, 3, true},  {0, 3, 4, false}, {0, 0, 0, true},   {2, 1, 1, true}, {2, 1, 2, false},
      {2, 1, 3, true},  {2, 1, 0, false}, {3, 5, 2, false},  {3, 5, 5, true}, {3, 5, 8, true},
      {3, 5, 9, false}, {1, 0, 7, true},  {-2, 1, 1, false}, {4, 0, 8, true},
  };
  for (const TCase& c : cases) {
    EXPECT_EQ(TLcfBattleEventTrigger::TurnMatches(c.A, c.B, c.Turn), c.Holds) << c.A << " " << c.B << " " << c.Turn;
  }
}

// --- Terrain, attributes, conditions -------------------------------------

TEST(LcfGround, RecordWithoutChunksHasTheInitialTerrain) {
  TLcfGroundItem terrain(1);
  // Set against its initial value so that the check for true below proves the read restores it.
  terrain.AirshipPass = false;
  ReadRecord(terrain, RecordBytes({}));
  EXPECT_EQ(terrain.EncounterRate, 100);
  EXPECT_FALSE(terrain.BoatPass);
  EXPECT_TRUE(terrain.AirshipPass);
  EXPECT_TRUE(terrain.AirshipLand);
  EXPECT_EQ(terrain.InitiativeChance, 15);
  EXPECT_EQ(terrain.PincerChance, 5);
  EXPECT_EQ(terrain.PlacementBaseY, 120);
  EXPECT_EQ(terrain.PlacementAngle, 392);
  EXPECT_EQ(terrain.PlacementSpread, 16000);
  // A record without the sound chunk gets "(OFF)" as the sound's name, not an empty string.
  EXPECT_EQ(terrain.FootstepSound.Name, "(OFF)");
}

TEST(LcfGround, ChunksReachTheirFields) {
  TLcfGroundItem terrain(1);
  // Several chunks hold 0 where the initial value is 100 or true, which shows that a stored zero
  // is kept and not mistaken for a missing chunk. Chunk 15 is a whole nested record with its own
  // end byte inside the chunk's payload.
  ReadRecord(terrain, RecordBytes({IntChunk(2, -5), IntChunk(3, 0), TextChunk(4, "Field"), Chunk(6, {1}), Chunk(7, {0}),
                                   Chunk(9, {0}), Chunk(11, {2}), Chunk(15, RecordBytes({TextChunk(1, "Step")})),
                                   IntChunk(17, 1), TextChunk(31, "Clouds"),
                                   IntChunk(40, kGroundAllowsBackAttack | kGroundAllowsPincer), IntChunk(46, 140),
                                   IntChunk(48, 20000)}));
  // Negative numbers are stored as their 32-bit unsigned pattern, so -5 has to come back through
  // the same conversion.
  EXPECT_EQ(terrain.Damage, -5);
  EXPECT_EQ(terrain.EncounterRate, 0);
  EXPECT_EQ(terrain.BackdropName, "Field");
  EXPECT_TRUE(terrain.ShipPass);
  EXPECT_FALSE(terrain.AirshipPass);
  EXPECT_FALSE(terrain.AirshipLand);
  EXPECT_EQ(terrain.BushDepth, 2);
  EXPECT_EQ(terrain.FootstepSound.Name, "Step");
  EXPECT_EQ(terrain.BackgroundType, 1);
  EXPECT_EQ(terrain.Layer2Name, "Clouds");
  // Written as a plain 10 and not with the named constants, so the test also fixes the bit values
  // that files hold, which add up as 2 + 8.
  EXPECT_EQ(terrain.SpecialConditions, 10);
  EXPECT_EQ(terrain.PlacementBaseY, 140);
  EXPECT_EQ(terrain.PlacementSpread, 20000);
}

// Chunk 12 sets the rate of rank 1 and chunk 15 that of rank 4; ranks 0, 2 and 3 have no chunk and
// keep 300, 100 and 50. A rate may be negative, and ranks outside 0 to 4 give 0.
TEST(LcfAttrib, RateByRank) {
  TLcfAttribItem attribute(1);
  ReadRecord(attribute, RecordBytes({Chunk(2, {1}), IntChunk(12, 150), IntChunk(15, -100)}));
  EXPECT_EQ(attribute.Kind, kAttribMagical);
  const std::pair<int, int32_t> cases[] = {{0, 300}, {1, 150}, {2, 100}, {3, 50}, {4, -100}, {5, 0}, {-1, 0}};
  for (const auto& [rank, rate] : cases) EXPECT_EQ(attribute.GetRate(rank), rate) << "rank " << rank;
}

// Initial values depend on the condition's ID: condition 1 starts with its own set, and condition
// 2 stands for ordinary ones. They must apply both in the constructor and when a record is read,
// which is why the fields are checked twice.
TEST(LcfStatus, KnockedOutStartsFromItsOwnValues) {
  struct TCase {
    int32_t ID;
    uint8_t Persists;
    int32_t Color, Priority;
    uint8_t Restriction;
  } cases[] = {{1, 1, 5, 100, kRestrictionCannotAct}, {2, 0, 6, 50, kRestrictionNone}};
  for (const TCase& c : cases) {
    TLcfStatusItem condition(c.ID);
    EXPECT_EQ(condition.Persists, c.Persists) << "new " << c.ID;
    EXPECT_EQ(condition.Color, c.Color) << "new " << c.ID;
    // These values belong to neither row, so a field that the read failed to reset cannot pass by
    // chance.
    condition.Persists = 7;
    condition.Color = 9;
    condition.Priority = 9;
    condition.Restriction = 3;
    // The single text chunk leaves all the checked fields without one, so they must fall back to
    // the initial values for this ID.
    ReadRecord(condition, RecordBytes({TextChunk(1, "X")}));
    EXPECT_EQ(condition.Persists, c.Persists) << c.ID;
    EXPECT_EQ(condition.Color, c.Color) << c.ID;
    EXPECT_EQ(condition.Priority, c.Priority) << c.ID;
    EXPECT_EQ(condition.Restriction, c.Restriction) << c.ID;
    EXPECT_EQ(condition.HitRate, 100) << c.ID;
    EXPECT_EQ(condition.BattlePose, 6) << c.ID;
    EXPECT_EQ(condition.GetRate(0), 100) << c.ID;
    EXPECT_EQ(condition.GetRate(3), 30) << c.ID;
    // Rank 5 is past the last rank and gives 0, like an attribute's rate.
    EXPECT_EQ(condition.GetRate(5), 0) << c.ID;
  }
}

// The writer compares with one set of defaults for all conditions, while the reader starts from
// values chosen by ID. For condition 1 the two differ, so a left-out chunk does not bring back the
// value that was written.
TEST(LcfStatus, KnockedOutKeepsTheWritersDefaults) {
  // Colour 6 and priority 50 are left out for every condition, so the
  // knocked-out condition reads them back as its own initial 5 and 100.
  TLcfStatusItem condition(1);
  condition.Color = 6;
  condition.Priority = 50;
  const std::vector<uint32_t> chunks = WrittenChunkIDs(condition);
  // Chunks 3 and 4 carry the colour and the priority, and both now equal the writer's defaults.
  EXPECT_EQ(std::set<uint32_t>(chunks.begin(), chunks.end()).count(3), 0u);
  EXPECT_EQ(std::set<uint32_t>(chunks.begin(), chunks.end()).count(4), 0u);
  TLcfStatusItem fresh(1);
  ReadRecord(fresh, testing::WriteRecord(condition));
  // The 6 that was set comes back as 5: the stream had no colour chunk, so the reader's initial
  // value for ID 1 stays.
  EXPECT_EQ(fresh.Color, 5);
  EXPECT_EQ(fresh.Priority, 100);
  // Its initial 5 and 100 differ from the defaults, so they are written.
  const std::vector<uint32_t> initial = WrittenChunkIDs(fresh);
  EXPECT_EQ(std::set<uint32_t>(initial.begin(), initial.end()).count(3), 1u);
}

TEST(LcfStatus, KnockedOutDropsTwoOfItsTexts) {
  // The same bytes are read into both conditions, so any difference in the result comes from the
  // object's ID and not from the data.
  const TBytes bytes =
      RecordBytes({TextChunk(51, "a"), TextChunk(52, "b"), TextChunk(53, "c"), TextChunk(54, "d"), TextChunk(55, "e")});
  TLcfStatusItem knocked_out(1);
  ReadRecord(knocked_out, bytes);
  EXPECT_EQ(knocked_out.Message51, "a");
  EXPECT_EQ(knocked_out.Message52, "b");
  // Chunks 53 and 54 are dropped for condition 1, yet chunk 55 after them still arrives, so the
  // reader consumed them and kept its place in the stream.
  EXPECT_EQ(knocked_out.Message53, "");
  EXPECT_EQ(knocked_out.Message54, "");
  EXPECT_EQ(knocked_out.Message55, "e");
  TLcfStatusItem poison(2);
  ReadRecord(poison, bytes);
  EXPECT_EQ(poison.Message53, "c");
  EXPECT_EQ(poison.Message54, "d");
}

TEST(LcfStatus, ChunksReachTheirFields) {
  TLcfStatusItem condition(3);
  ReadRecord(condition, RecordBytes({Chunk(2, {1}), Chunk(5, {2}), IntChunk(13, 45), IntChunk(21, 2), IntChunk(22, 30),
                                     IntChunk(30, 1), Chunk(32, {1}), IntChunk(35, 60), Chunk(37, {1}), IntChunk(39, 4),
                                     Chunk(43, {1}), IntChunk(44, 5), IntChunk(45, 1), IntChunk(61, 10),
                                     IntChunk(63, 4), IntChunk(68, 2)}));
  EXPECT_EQ(condition.Persists, 1);
  EXPECT_EQ(condition.Restriction, kRestrictionAttackEnemies);
  // Chunk 13 is the rate for rank 2, whose slot is the chunk ID minus 11, the same layout as an
  // attribute's rates.
  EXPECT_EQ(condition.GetRate(2), 45);
  EXPECT_EQ(condition.RecoveryTurns, 2);
  EXPECT_EQ(condition.RecoveryChance, 30);
  EXPECT_EQ(condition.StatEffect, 1);
  EXPECT_TRUE(condition.AffectsDefense);
  // Chunk 31 is absent while 32 is set. Checking the neighbouring flag catches a description that
  // swaps the two.
  EXPECT_FALSE(condition.AffectsAttack);
  EXPECT_EQ(condition.HitRate, 60);
  EXPECT_TRUE(condition.Reflects);
  EXPECT_EQ(condition.BattlePose, 4);
  EXPECT_TRUE(condition.LimitsMagical);
  EXPECT_EQ(condition.MagicalLimit, 5);
  EXPECT_EQ(condition.HpEffectKind, 1);
  EXPECT_EQ(condition.BattleHpPercent, 10);
  EXPECT_EQ(condition.MapHpSteps, 4);
  EXPECT_EQ(condition.MapSpPoints, 2);
}

// --- Battle settings ----------------------------------------------------------

TEST(LcfBattle, RecordWithoutChunksHasTheInitialSettings) {
  TLcfBattle battle;
  // Both changes differ from the initial settings, so the checks below show that reading replaces
  // old contents instead of merging into them.
  battle.Commands.SetCount(4);
  battle.DefeatCommonEvent = 5;
  ReadRecord(battle, RecordBytes({}));
  EXPECT_EQ(battle.DefeatCommonEvent, 1);
  EXPECT_EQ(battle.DefeatMapID, 1);
  EXPECT_EQ(battle.Unused9, 1);
  ASSERT_EQ(battle.Commands.Count(), 1);
  EXPECT_EQ(battle.Commands.Items(0)->ID, 1);
  EXPECT_EQ(battle.Commands.Items(0)->Type, kBattleCommandAttack);
}

// One field is described under chunk IDs 4 and 15. The reader handles chunks in stream order, so
// with 4 holding 1 and 15 holding 0 the result is 0.
TEST(LcfBattle, DefeatFieldHasTwoChunksAndTheLaterWins) {
  TLcfBattle battle;
  ReadRecord(battle, RecordBytes({IntChunk(4, 1), IntChunk(15, 0)}));
  EXPECT_EQ(battle.DefeatContinues, 0);
  // Chunk 15 alone is enough to set the field.
  ReadRecord(battle, RecordBytes({IntChunk(15, 1)}));
  EXPECT_EQ(battle.DefeatContinues, 1);
  // Written under both IDs.
  battle.DefeatContinues = 1;
  const std::vector<uint32_t> chunks = WrittenChunkIDs(battle);
  const std::set<uint32_t> ids(chunks.begin(), chunks.end());
  EXPECT_EQ(ids.count(4), 1u);
  EXPECT_EQ(ids.count(15), 1u);
}

TEST(LcfBattle, ChunksReachTheirFields) {
  const TBytes commands =
      ListBytes({{1, RecordBytes({TextChunk(1, "Fight")})}, {2, RecordBytes({TextChunk(1, "Magic"), IntChunk(2, 2)})}});
  TLcfBattle battle;
  ReadRecord(battle, RecordBytes({IntChunk(2, 1), IntChunk(7, 2), Chunk(10, commands), IntChunk(16, 4), IntChunk(20, 1),
                                  Chunk(24, {1}), Chunk(25, {1}), IntChunk(26, 3), IntChunk(27, 10), IntChunk(28, 11),
                                  IntChunk(29, 2)}));
  EXPECT_EQ(battle.AutoPlacement, 1);
  EXPECT_EQ(battle.Layout, 2);
  ASSERT_EQ(battle.Commands.Count(), 2);
  // GetCommand takes an ID and GetCommandAt a position from 0, so the same argument 1 finds
  // "Fight" here and "Magic" in the next check.
  EXPECT_EQ(battle.GetCommand(1).Name, "Fight");
  EXPECT_EQ(battle.GetCommandAt(1).Name, "Magic");
  EXPECT_EQ(battle.GetCommandAt(1).Type, kBattleCommandSkillSubset);
  EXPECT_EQ(battle.DefeatCommonEvent, 4);
  EXPECT_EQ(battle.SmallWindows, 1);
  EXPECT_TRUE(battle.Translucent);
  EXPECT_TRUE(battle.DefeatMove);
  EXPECT_EQ(battle.DefeatMapID, 3);
  EXPECT_EQ(battle.DefeatX, 10);
  EXPECT_EQ(battle.DefeatY, 11);
  EXPECT_EQ(battle.DefeatDirection, 2);
}

// Fields at their defaults are normally left out, as the missing type chunk shows. The name is
// written regardless, so a new command still produces chunk 1.
TEST(LcfBattle, CommandNamesAreAlwaysWritten) {
  TLcfBattleCMDItem command(1);
  EXPECT_EQ(WrittenChunkIDs(command), std::vector<uint32_t>{1});
}

// The first subset command stands for skill type 4, and each further one for the next type.
// Command 3 is a plain skill command, so it gives -1 and does not advance the count: command 4 is
// the second subset and gives 5.
TEST(LcfBattle, SubsetCommandsCountInListOrder) {
  TLcfBattle battle;
  const int32_t types[] = {kBattleCommandAttack, kBattleCommandSkillSubset, kBattleCommandSkill,
                           kBattleCommandSkillSubset, kBattleCommandSkillSubset};
  // The initial attack command must go first, or it would shift the numbers of the commands
  // appended here.
  battle.Commands.Clear();
  for (int32_t type : types) battle.Commands.Append().Type = type;
  EXPECT_EQ(battle.SubsetSkillType(1), -1);
  EXPECT_EQ(battle.SubsetSkillType(2), 4);
  EXPECT_EQ(battle.SubsetSkillType(3), -1);
  EXPECT_EQ(battle.SubsetSkillType(4), 5);
  EXPECT_EQ(battle.SubsetSkillType(5), 6) << "the third subset command lists skills of type 6";
  EXPECT_THROW((void)battle.SubsetSkillType(6), ELcfError);
}

// --- Placement ------------------------------------------------------------------

class LcfBattlePlacement : public ::testing::Test {
 protected:
  // Terrain 1 gets values unlike those used without a terrain (112, 392 and 16000), so a row can
  // show which source was taken. Angle and spread are in thousandths: 500 acts as 0.5 in the sine
  // and 10000 as 10 pixels.
  void SetUp() override {
    TLcfGroundItem& terrain = terrains.GetOrCreate(1);
    terrain.PlacementBaseY = 100;
    terrain.PlacementAngle = 500;
    terrain.PlacementSpread = 10000;
  }
  TLcfGround terrains;
};

TEST_F(LcfBattlePlacement, Heroes) {
  struct TCase {
    const char* What;
    int C, F, R, K, N, T, X;
  } x_cases[] = {
      {"normal", 0, 0, 24, 0, 4, 0, 256},          // v = 16: 320 - (16 + 24 + 24)
      {"normal 0.33", 0, 0, 0, 1, 4, 0, 286},      // v = Trunc(16 * 0.67) = 10
      {"back attack", 2, 0, 0, 1, 3, 0, 56},       // v = 8: 8 + 48
      {"surround left", 3, 0, 10, 1, 2, 0, 34},    // odd k: v + 24 + r with v = 0
      {"surround right", 3, 0, 10, 0, 2, 0, 270},  // even k: 320 - (16 + 24 + 10)
      {"pincer", 4, 0, 5, 3, 4, 0, 167},           // 172 - r
      {"formation 2", 0, 2, 0, 0, 1, 0, 284},      // v = Trunc(24 * 0.5) = 12
      {"terrain", 0, 0, 0, 0, 1, 1, 291},          // v = Trunc(10 * 0.5) = 5
  };
  // Fractions are cut, not rounded, before the other offsets are added: 16 * 0.67 is 10.72, cut to
  // 10, and 320 - (10 + 24) gives 286. The last argument is the terrain's ID, 0 for none.
  for (const TCase& c : x_cases) EXPECT_EQ(TLcfBattle::HeroX(terrains, c.C, c.F, c.R, c.K, c.N, c.T), c.X) << c.What;
  struct TYCase {
    const char* What;
    int C, F, K, N, T, Y;
  } y_cases[] = {
      {"normal", 0, 0, 3, 4, 0, 157},                                          // 112 + Trunc(sin(0.392) * 120)
      {"normal front", 0, 0, 0, 2, 0, 112}, {"surround", 3, 0, 0, 2, 0, 134},  // R = 0.5: 112 + Trunc(22.92)
      {"formation 2", 0, 2, 0, 1, 0, 143},                                     // 132 + Trunc(sin(0.196) * 60)
      {"terrain", 0, 0, 0, 1, 1, 128},                                         // 100 + Trunc(sin(0.5) * 60)
  };
  // The sine part is also cut before it is added to the base: sin(0.392) * 120 is about 45.8, so
  // 112 + 45 gives 157, and sin(0.5) * 60 is about 28.8, so 100 + 28 gives 128.
  for (const TYCase& c : y_cases) EXPECT_EQ(TLcfBattle::HeroY(terrains, c.C, c.F, c.K, c.N, c.T), c.Y) << c.What;
}

TEST_F(LcfBattlePlacement, Monsters) {
  struct TCase {
    const char* What;
    int C, F, W, K, N, T, X;
  } x_cases[] = {
      {"normal", 0, 0, 20, 0, 2, 0, 60},          // v = 16, X = 24
      {"back attack", 2, 0, 20, 0, 2, 0, 260},    // 320 - 60
      {"surround even", 3, 0, 20, 0, 5, 0, 144},  // 160 - 16
      {"surround odd", 3, 0, 20, 1, 5, 0, 176},   // 160 + 16
      {"pincer odd", 4, 0, 20, 1, 2, 0, 36},      // v = 0: 0 + 16 + 20
      {"pincer even", 4, 0, 20, 0, 2, 0, 268},    // 320 - (16 + 16 + 20)
      {"terrain", 0, 0, 0, 0, 1, 1, 5},           // v = 5, X = 0
  };
  for (const TCase& c : x_cases) {
    // In the normal row the parts add up as 16 + 24 + 20 = 60, and the back attack mirrors that to
    // 320 - 60 = 260. The surround rows stay 16 to either side of the centre at 160, and the 20 is
    // not added there.
    EXPECT_EQ(TLcfBattle::MonsterX(terrains, c.C, c.F, c.W, c.K, c.N, c.T), c.X) << c.What;
  }
  struct TYCase {
    const char* What;
    int C, K, N, T, Y;
  } y_cases[] = {
      {"normal", 0, 1, 3, 0, 157},                  // M[3][1] = 1
      {"pincer without terrain", 4, 0, 2, 0, 112},  // M[2][0] = 0
      {"pincer on terrain", 4, 0, 2, 1, 128},       // R[2][0] = 0.5
      {"normal on terrain", 0, 0, 2, 1, 100},       // M[2][0] = 0
  };
  // The pincer rows differ only in terrain, yet use different tables as well as different bases:
  // without one the factor is 0 and Y stays 112, with one it is 0.5 and Y becomes 100 + 28.
  for (const TYCase& c : y_cases) EXPECT_EQ(TLcfBattle::MonsterY(terrains, c.C, 0, c.K, c.N, c.T), c.Y) << c.What;
  // Rows hold the two arguments and the expected facing. For a first argument of 4 the second
  // one's parity decides: even gives 1 and odd gives 0, matching the sides in the pincer rows
  // above, where even stands at 268 and odd at 36.
  const int facing[][3] = {{0, 0, 0}, {1, 0, 1}, {2, 1, 1}, {3, 2, 1}, {4, 0, 1}, {4, 1, 0}, {4, 2, 1}, {5, 0, 0}};
  for (const auto& f : facing) EXPECT_EQ(TLcfBattle::MonsterFacing(f[0], f[1]), f[2]) << f[0] << "/" << f[1];
}

// Only terrain 1 exists in the fixture, so 2 and 7 are positive IDs without a record. Both axes
// must raise the same message as a direct terrain lookup.
TEST_F(LcfBattlePlacement, MissingTerrainRaisesTheTerrainError) {
  const std::string message = "Event script referenced terrain that does not exist.";
  EXPECT_EQ(testing::LookupError([&] { (void)TLcfBattle::HeroX(terrains, 0, 0, 0, 0, 1, 2); }), message);
  EXPECT_EQ(testing::LookupError([&] { (void)TLcfBattle::MonsterY(terrains, 0, 0, 0, 1, 7); }), message);
  // No terrain at all is not an error.
  EXPECT_EQ(TLcfBattle::HeroX(terrains, 0, 0, 0, 0, 1, -1), 288);
}

TEST_F(LcfBattlePlacement, PositionsOutsideTheTablesStayBounded) {
  TLcfGroundItem& huge = terrains.GetOrCreate(2);
  huge.PlacementBaseY = INT32_MAX;
  huge.PlacementSpread = INT32_MAX;
  // These counts have no row in the position tables. The factor is then 0, which leaves the bare
  // base of 112 for the height and the full spread of 16 for the monster's X.
  for (int n : {0, 9, -1}) {
    EXPECT_EQ(TLcfBattle::HeroY(terrains, 0, 0, 0, n, 0), 112) << n;
    EXPECT_EQ(TLcfBattle::MonsterX(terrains, 0, 0, 0, 0, n, 0), 16) << n;
  }
  // Position 8 in a group of 8 is one past the last, since positions start at 0, and it falls back
  // to factor 0 in the same way.
  EXPECT_EQ(TLcfBattle::HeroY(terrains, 0, 0, 8, 8, 0), 112);
  // The base is already the largest 32-bit value, and the sine part adds to it, so the sum must
  // stop at that limit instead of wrapping round.
  EXPECT_EQ(TLcfBattle::HeroY(terrains, 0, 0, 0, 1, 2), INT32_MAX);
  // The spread gives Trunc(2147483.647 * 0.5) = 1073741, and 320 - (1073741 + 24 + 2147483647) is
  // below the smallest 32-bit value, so the result is held there. Without the huge spread the sum
  // would still fit and test nothing.
  EXPECT_EQ(TLcfBattle::HeroX(terrains, 0, 0, INT32_MAX, 0, 1, 2), INT32_MIN);
}

// --- Lookups ------------------------------------------------------------------

TEST(BattleTables, GetRaisesTheTablesMessage) {
  TLcfMonster monsters;
  TLcfMonGroup groups;
  TLcfGround terrain;
  TLcfAttrib attributes;
  TLcfStatus conditions;
  TLcfBattle battle;
  // The five tables share a base class, so one loop can give them items 1 and 2. The battle
  // settings are left alone, since they start with one command of their own.
  for (TCatalog* list : std::initializer_list<TCatalog*>{&monsters, &groups, &terrain, &attributes, &conditions}) {
    list->SetCount(2);
  }
  EXPECT_EQ(monsters.Get(2).ID, 2);
  EXPECT_EQ(groups.Get(1).ID, 1);
  EXPECT_EQ(terrain.Get(2).ID, 2);
  EXPECT_EQ(attributes.Get(1).ID, 1);
  EXPECT_EQ(conditions.Get(2).ID, 2);
  EXPECT_EQ(battle.GetCommand(1).ID, 1);
  // Position 0 holds the command with ID 1.
  EXPECT_EQ(battle.GetCommandAt(0).ID, 1);
  // The bad keys lie on both sides of the valid range: 3 and 5 above it, 0 and -1 below. For
  // GetCommandAt, 1 is already too high, because the only command is at position 0.
  const std::pair<std::function<void()>, const char*> cases[] = {
      {[&] { (void)monsters.Get(3); }, "Event script referenced a monster that does not exist."},
      {[&] { (void)groups.Get(0); }, "Event script referenced a monster group that does not exist."},
      {[&] { (void)terrain.Get(5); }, "Event script referenced terrain that does not exist."},
      {[&] { (void)attributes.Get(-1); }, "Event script referenced an attribute that does not exist."},
      {[&] { (void)conditions.Get(3); }, "Event script referenced a condition that does not exist."},
      {[&] { (void)battle.GetCommand(2); }, "Event script referenced a battle command that does not exist."},
      {[&] { (void)battle.GetCommandAt(1); }, "Event script referenced a battle command that does not exist."},
      {[&] { (void)battle.GetCommandAt(-1); }, "Event script referenced a battle command that does not exist."},
  };
  // LookupError catches only ELcfError, so an exception of another type would fail the test, and a
  // lookup that raises nothing returns "no error", which matches none of the messages.
  for (const auto& [lookup, message] : cases) EXPECT_EQ(testing::LookupError(lookup), message);
}

}  // namespace
}  // namespace zorv
