// The party's members with their faces, the inventory and its clamps, gold,
// timers, counters and averages, the items usable in each scene, and the
// party's saved chunks.
#include <gtest/gtest.h>

#include <algorithm>

#include "battlers/BattlerFixture.h"
#include "battlers/PictureFolder.h"
#include "data/ChunkBytes.h"
#include "data/RecordTestUtil.h"
#include "data/LD_Map.h"
#include "field/LGD_Map.h"
#include "field/LGD_Party.h"
#include "field/LGD_PartyInfo.h"
#include "field/LGD_Teleport.h"
#include "field/LGD_World.h"

namespace zorv {
namespace {

using testing::AddConditionRecord;
using testing::AddHeroRecord;
using testing::AddItemRecord;
using testing::AddSkillRecord;

class Party : public testing::BattlerTest {
 protected:
  void SetUp() override {
    BattlerTest::SetUp();
    // The initial levels are 3, 6 and 9, which the averages and the HP and SP limits in later
    // tests build on.
    for (int id = 1; id <= 3; ++id) AddHeroRecord(id, "hero " + std::to_string(id)).InitialLevel = 3 * id;
    TLcfSystem& system_record = DataBase().System;
    // The starting party is emptied so that each test begins without members and adds its own.
    system_record.StartPartyCount = 0;
    system_record.StartParty.clear();
    heroes.Reset();
    SetFieldView(&info);
    World().Heroes = &heroes;
    World().PartyInfo = &info;
    World().Teleport = &teleport;
    // Clear comes last because it builds the starting party from the database, so the records and
    // hero states have to be in place by then.
    info.Clear();
  }

  void TearDown() override {
    map.Events.Clear();
    // World holds plain pointers to members of this fixture, so it is emptied before they are
    // destroyed.
    World() = TLcfgWorld{};
    BattlerTest::TearDown();
  }

  // A map being played with one event, whose page 2 shows while switch 1 is
  // on: the page it shows tells when the map's pages were last selected.
  TLcfgEventItem& PlayedMapEvent() {
    TLcfEventPageItem& page = map_file.Events.GetOrCreate(1).Pages.GetOrCreate(2);
    page.Condition.Flags = kConditionSwitchA;
    page.Condition.SwitchAID = 1;
    Game().CurrentMap = &map_file;
    World().Map = &map;
    // Building a map event looks its ID up in the current map file and raises an error if it is
    // absent, so the file's event and CurrentMap have to be set up first.
    return map.Events.GetOrCreate(1);
  }

  TLcfgPartyInfo info;
  TLcfgTeleport teleport;
  TLcfMap map_file;
  TLcfgMap map;
};

TEST_F(Party, ANewGameStartsWithTheDatabasesParty) {
  TLcfSystem& system_record = DataBase().System;
  // Hero 9 is beyond the hero list; 2 twice joins once.
  system_record.StartParty = {2, 1, 9, 2, 3};
  // With a count of 4 only 2, 1, 9, 2 are looked at, and hero 3 in the fifth place is never
  // reached. Without the unknown 9 and the second 2, two members remain.
  system_record.StartPartyCount = 4;
  // Every value checked below is first moved off its start, so that the zeros afterwards are the
  // work of Clear.
  info.GainGold(50);
  info.AddItem(3, 1);
  info.CountStep();
  info.SetTimer(1, 5);
  info.StartTimer(1, true, false);
  info.Clear();
  ASSERT_EQ(info.MemberCount(), 2);
  EXPECT_EQ(info.MemberIdAt(0), 2);
  EXPECT_EQ(info.MemberIdAt(1), 1);
  EXPECT_EQ(info.MemberAt(0), &heroes.Get(2));
  EXPECT_EQ(info.InventoryCount(), 0);
  EXPECT_EQ(info.Gold, 0);
  EXPECT_EQ(info.Steps, 0);
  EXPECT_EQ(info.Timers[0].Frames, 0);
  EXPECT_FALSE(info.Timers[0].Running);
}

TEST_F(Party, MembersJoinAndLeaveAndTheirFacesFollow) {
  testing::PictureFolder pictures;
  // Four 48 x 48 cells a row; cell (c, r) is filled with index 10 + c + 4r.
  pictures.Add("FaceSet/faces.xyz", 192, 96, [](int x, int y) { return uint8_t(10 + x / 48 + 4 * (y / 48)); });
  const int indexes[] = {0, 1, 6};
  for (int id = 1; id <= 3; ++id) heroes.Get(id).SetFace("faces", indexes[id - 1]);

  for (int id : {1, 2, 3}) info.AddMember(id);
  info.AddMember(2);
  EXPECT_EQ(info.MemberCount(), 3) << "a member joins once";
  // Face index 1 is cell (1, 0), filled with 10 + 1 = 11. Face index 6 is cell (2, 1), filled with
  // 10 + 2 + 4 = 16. The far corner is probed as well, to show that the cut stays inside the cell.
  EXPECT_EQ(info.FaceSheet(1).Pixel(0, 0), 11);
  EXPECT_EQ(info.FaceSheet(2).Pixel(47, 47), 16);
  EXPECT_EQ(info.FaceSheet(2).Width(), 48);

  info.RemoveMember(2);
  ASSERT_EQ(info.MemberCount(), 2);
  EXPECT_EQ(info.MemberIdAt(1), 3);
  EXPECT_EQ(info.FaceSheet(1).Pixel(0, 0), 16) << "the third member's face moved up";
  EXPECT_TRUE(info.IsMember(3));
  EXPECT_FALSE(info.IsMember(2));
  info.RemoveMember(2);
  EXPECT_EQ(info.MemberCount(), 2);

  DataBase().Heroes.GetOrCreate(4);
  DataBase().Heroes.GetOrCreate(5);
  // Heroes 4 and 5 are new in the database, and the reset gives them states before they join.
  heroes.Reset();
  // The party holds 1 and 3 here. Heroes 2 and 4 fill it to four, and 5 is turned away without an
  // error.
  for (int id : {2, 4, 5}) info.AddMember(id);
  EXPECT_EQ(info.MemberCount(), 4) << "at most four";
  EXPECT_FALSE(info.IsMember(5));
  EXPECT_EQ(info.MemberAt(4), nullptr);
  EXPECT_EQ(info.MemberAt(-1), nullptr);

  // The list is written directly, past the check in AddMember, to get an ID with no hero behind
  // it. An empty slot gives null, but an occupied slot with an unknown ID raises an error. The
  // stored count must be set too, as it decides which slots are occupied.
  info.Members = {7};
  info.MemberCountStored = 1;
  EXPECT_EQ(testing::LookupError([&] { static_cast<void>(info.MemberAt(0)); }),
            "Event script referenced a hero that does not exist.");
}

TEST_F(Party, InventoryCountsStayWithinOneTo99) {
  info.AddItem(4, 50);
  // 50 + 60 would be 110, and the count stops at 99.
  info.AddItem(4, 60);
  EXPECT_EQ(info.OwnedCount(4), 99);
  info.AddItem(7, 3);
  info.AddItem(2, 1);
  info.AddItem(5, 120);
  // An item ID of 0 or below, or a count of 0 or below, adds nothing, so none of these four calls
  // creates an entry.
  info.AddItem(0, 5);
  info.AddItem(6, 0);
  info.AddItem(6, -2);
  info.AddItem(-3, 1);
  ASSERT_EQ(info.InventoryCount(), 4);
  const int expected_ids[] = {2, 4, 5, 7};
  for (int i = 0; i < 4; ++i) EXPECT_EQ(info.ItemIdAt(i), expected_ids[i]) << "ascending IDs";
  EXPECT_EQ(info.ItemCountAt(2), 99);
  EXPECT_EQ(info.ItemIdAt(4), 0);
  EXPECT_EQ(info.ItemCountAt(-1), 0);

  info.RemoveItem(7, 5);
  EXPECT_EQ(info.OwnedCount(7), 0);
  EXPECT_EQ(info.InventoryCount(), 3) << "the emptied entry is gone";
  // Removing an item that is not there, or removing none of one that is, leaves the inventory as
  // it was.
  info.RemoveItem(7, 1);
  info.RemoveItem(4, 0);
  EXPECT_EQ(info.OwnedCount(4), 99);
  info.RemoveItem(4, 9);
  // What was cut off at 99 is forgotten: the result is 99 - 9 = 90, not 110 - 9 = 101.
  EXPECT_EQ(info.OwnedCount(4), 90);
}

TEST_F(Party, ItemsAreUsedUpAfterTheirUses) {
  TLcfItemItem& tonic = AddItemRecord(1, kItemMedicine);
  tonic.Uses = 3;
  AddItemRecord(2, kItemMedicine).Uses = 0;
  TLcfItemItem& staff = AddItemRecord(3, kItemWeapon);
  staff.Uses = 1;
  staff.InvokesSkill = true;

  info.AddItem(1, 1);
  for (int use = 0; use < 2; ++use) info.UseItem(1);
  EXPECT_EQ(info.OwnedCount(1), 1);
  EXPECT_EQ(info.ItemUsesAt(0), 2);
  info.UseItem(1);
  EXPECT_EQ(info.OwnedCount(1), 0);

  info.AddItem(1, 2);
  EXPECT_EQ(info.ItemUsesAt(0), 0) << "a new entry starts unused";
  // Two tonics of three uses each: the third use takes one tonic away and sets the counter back to
  // 0 for the next.
  for (int use = 0; use < 3; ++use) info.UseItem(1);
  EXPECT_EQ(info.OwnedCount(1), 1);
  EXPECT_EQ(info.ItemUsesAt(0), 0) << "the counter starts again";
  info.UseItem(1);
  // Removing zero pieces is no removal, so the one use already counted must stay.
  info.RemoveItem(1, 0);
  EXPECT_EQ(info.ItemUsesAt(0), 1);
  info.AddItem(1, 1);
  EXPECT_EQ(info.ItemUsesAt(0), 1) << "adding keeps the counter";
  // Two tonics are held at this point. One stays in the inventory, yet the counter of the entry is
  // cleared.
  info.RemoveItem(1, 1);
  EXPECT_EQ(info.ItemUsesAt(0), 0) << "removing clears it";

  info.AddItem(2, 1);
  info.AddItem(3, 1);
  for (int use = 0; use < 5; ++use) {
    info.UseItem(2);
    info.UseItem(3);
  }
  EXPECT_EQ(info.OwnedCount(2), 1) << "no limit of uses";
  EXPECT_EQ(info.OwnedCount(3), 1) << "equipment that casts a skill";
  // Item 9 is not owned. The call has nothing to use up and only has to return.
  info.UseItem(9);
}

TEST_F(Party, AnItemOnlyEquippedStillCounts) {
  AddItemRecord(1, kItemWeapon);
  info.AddMember(1);
  info.AddMember(2);
  heroes.Get(1).PlaceEquipment(0, 1);
  heroes.Get(2).PlaceEquipment(0, 1);
  heroes.Get(3).PlaceEquipment(0, 1);  // not a member
  // OwnedCount looks at the inventory alone, EquippedCount at the members' equipment alone, and
  // HasItem accepts either. Hero 3 wears the weapon too but is outside the party, so the count is
  // 2.
  EXPECT_EQ(info.OwnedCount(1), 0);
  EXPECT_EQ(info.EquippedCount(1), 2);
  EXPECT_TRUE(info.HasItem(1));
  EXPECT_FALSE(info.HasItem(2));
  EXPECT_EQ(info.EquippedCount(0), 0);
}

TEST_F(Party, GoldStaysWithinItsRange) {
  struct Case {
    int32_t start, gain, loss, expected;
  };
  // The gain is applied before the loss, and the total is held within 0 to 999999. Negative
  // amounts work the other way round: gaining -50 from 30 ends at 0, and losing -100 from 500
  // gives 600.
  const Case cases[] = {
      {999990, 20, 0, 999999},    {30, 0, 50, 0},      {30, -50, 0, 0},
      {0, 2000000000, 0, 999999}, {500, 0, -100, 600}, {100, 25, 25, 100},
  };
  for (const Case& c : cases) {
    info.Gold = c.start;
    info.GainGold(c.gain);
    info.LoseGold(c.loss);
    EXPECT_EQ(info.Gold, c.expected) << c.start << " " << c.gain << " " << c.loss;
  }
}

TEST_F(Party, TimersCountDownSecondBySecond) {
  // Before each update the switch is set against the page the event shows,
  // so that every selection of the map's pages flips the page.
  TLcfgEventItem& event = PlayedMapEvent();
  int refreshes = 0;
  const auto update = [&] {
    const bool second_page = event.PageId() == 2;
    system.SetSwitch(1, !second_page);
    info.UpdateTimers();
    if ((event.PageId() == 2) != second_page) ++refreshes;
  };
  // Set to 0 seconds it already shows 0: the first update stops it.
  info.SetTimer(1, 0);
  info.StartTimer(1, true, false);
  update();
  EXPECT_FALSE(info.Timers[0].Running);
  EXPECT_FALSE(info.Timers[0].Shown);
  EXPECT_EQ(refreshes, 0);

  // Ten seconds are stored as 10 x 60 + 59 = 659 frames, and the seconds shown are frames / 60
  // rounded down. After 59 updates 600 frames still show 10; the 60th update leaves 599, which
  // show 9.
  info.SetTimer(2, 10);
  info.StartTimer(2, true, true);
  EXPECT_TRUE(info.Timers[1].InBattle);
  for (int frame = 1; frame < 60; ++frame) {
    update();
    ASSERT_EQ(info.TimerSeconds(2), 10) << frame;
  }
  EXPECT_EQ(refreshes, 0);
  update();
  EXPECT_EQ(info.TimerSeconds(2), 9);
  EXPECT_EQ(refreshes, 1) << "a new second selects the pages again";
  int updates = 60;
  // The bound on the updates ends the loop even if the timer should never stop. The count starts
  // from the 60 updates already made.
  while (info.Timers[1].Running && updates < 10000) {
    update();
    ++updates;
  }
  EXPECT_EQ(updates, 600) << "it stops as it shows 0 seconds";
  // The display changes ten times, from 10 down to 0, and each change selects the pages once. The
  // timer stops with 659 - 600 = 59 frames left.
  EXPECT_EQ(refreshes, 10);
  EXPECT_EQ(info.Timers[1].Frames, 59);
  info.UpdateTimers();
  EXPECT_EQ(info.Timers[1].Frames, 59) << "a stopped timer keeps its frames";

  info.SetTimer(1, 2000000000);
  // The upper limit is 5999 seconds, or 99:59 on a clock: 5999 x 60 + 59 = 359999 frames. The huge
  // argument must be bounded before it is multiplied, or it would overflow.
  EXPECT_EQ(info.Timers[0].Frames, 359999);
  info.SetTimer(1, -5);
  EXPECT_EQ(info.Timers[0].Frames, 0);
  // Timers are numbered 1 and 2. Any other number is ignored when setting or starting, reads as 0
  // seconds and has no timer object.
  info.SetTimer(3, 5);
  info.StartTimer(0, true, true);
  EXPECT_EQ(info.TimerSeconds(3), 0);
  EXPECT_EQ(info.Timer(0), nullptr);
}

TEST_F(Party, CountersAndAverages) {
  info.CountBattle();
  info.CountVictory();
  info.CountDefeat();
  info.CountEscape();
  info.CountStep();
  EXPECT_EQ(info.Battles + info.Victories + info.Defeats + info.Escapes + info.Steps, 5);
  for (int turn = 0; turn < 7; ++turn) {
    // The check comes before the turn is counted, so the counter equals the loop variable. The
    // arguments 2 and 1 match on turns 1, 3 and 5.
    EXPECT_EQ(info.TurnCountMatches(2, 1), turn % 2 == 1) << turn;
    info.CountTurn();
  }
  info.ResetTurnCounter();
  EXPECT_EQ(info.TurnCounter(), 0);

  // With no members there is nothing to divide by, so the averages fall back to 1.
  EXPECT_EQ(info.AverageLevel(), 1) << "an empty party";
  EXPECT_EQ(info.AverageAgility(), 1);
  info.AddMember(1);  // level 3, agility 12
  info.AddMember(2);  // level 6, agility 24
  // (3 + 6) / 2 is 4.5 and is rounded down to 4; the agility is (12 + 24) / 2 = 18.
  EXPECT_EQ(info.AverageLevel(), 4);
  EXPECT_EQ(info.AverageAgility(), 18);
}

TEST_F(Party, ExhaustionOfThePartysHpAndSp) {
  info.AddMember(1);
  info.AddMember(2);
  TLcfgPlayerItem& one = heroes.Get(1);  // max HP 130, max SP 26
  TLcfgPlayerItem& two = heroes.Get(2);  // max HP 160, max SP 32
  struct Case {
    int hp1, sp1, hp2, sp2, expected;
  };
  // 100 - trunc((H / MH x 2 + S / MS) x 100 / 3).
  const Case cases[] = {
      {130, 26, 160, 32, 0}, {65, 13, 80, 16, 50}, {0, 0, 0, 0, 100},
      {130, 0, 160, 0, 34},  {0, 26, 0, 32, 67},   {130, 13, 0, 32, 45},
  };
  for (const Case& c : cases) {
    one.HP = c.hp1;
    one.SP = c.sp1;
    two.HP = c.hp2;
    two.SP = c.sp2;
    EXPECT_EQ(info.Exhaustion(), c.expected) << c.hp1 << " " << c.sp1 << " " << c.hp2 << " " << c.sp2;
  }
  // No SP at all counts as none spent of one.
  one.MaxSpBonus = two.MaxSpBonus = -999;
  one.HP = 130;
  two.HP = 160;
  one.SP = two.SP = 0;
  // With MS taken as 1 the SP share is 0 / 1, so only HP counts: 2 x 100 / 3 is cut to 66, which
  // leaves 34.
  EXPECT_EQ(info.Exhaustion(), 34);
  info.RemoveMember(1);
  info.RemoveMember(2);
  EXPECT_EQ(info.Exhaustion(), 0) << "an empty party is not exhausted";
}

TEST_F(Party, ItemsUsableInEachScene) {
  TLcfSkillItem& teleport_skill = AddSkillRecord(1);
  teleport_skill.Type = kSkillTeleport;
  AddSkillRecord(2).Type = kSkillEscape;
  AddSkillRecord(3).Type = kSkillSwitch;
  TLcfSkillItem& heal = AddSkillRecord(4);
  heal.Scope = kScopeAlly;
  heal.AffectsHp = true;
  AddSkillRecord(5);  // on an enemy
  AddItemRecord(1, kItemMedicine);
  AddItemRecord(2, kItemBook);
  AddItemRecord(3, kItemSeed);
  TLcfItemItem& menu_switch = AddItemRecord(4, kItemSwitch);
  menu_switch.MenuUsable = true;
  TLcfItemItem& battle_switch = AddItemRecord(5, kItemSwitch);
  battle_switch.MenuUsable = false;
  battle_switch.BattleUsable = true;
  // Items 6 to 10 stand for skills 1 to 5 in order: teleport, escape, switch, healing an ally, and
  // the one aimed at an enemy.
  for (int id = 6; id <= 10; ++id) AddItemRecord(id, kItemSpecial).SkillID = id - 5;
  TLcfItemItem& rod = AddItemRecord(11, kItemWeapon);
  rod.InvokesSkill = true;
  rod.SkillID = 4;
  TLcfItemItem& club = AddItemRecord(12, kItemWeapon);
  club.InvokesSkill = true;
  club.SkillID = 5;
  AddItemRecord(13, kItemMedicine).NotInBattle = true;
  AddItemRecord(14, kItemCommon);
  info.AddMember(1);
  // The teleport and escape items need a destination to be usable in the menu, so both are
  // provided here and taken away again further down.
  teleport.AddTeleport(3, 1, 1, false, 0);
  teleport.EscapeTarget().MapId = 2;

  //                        items:  1  2  3  4  5  6  7  8  9 10 11 12 13 14
  const std::string in_menu = "11110111101010";
  const std::string in_battle = "10001000111100";
  for (int item = 0; item <= 14; ++item) {
    system.Scene = kSceneMenu;
    // Item 0 is part of the loop as the ID of no item. The test item > 0 comes first and keeps the
    // string from being indexed at -1.
    EXPECT_EQ(info.ItemUsableHere(item), item > 0 && in_menu[static_cast<size_t>(item - 1)] == '1') << "menu " << item;
    system.Scene = kSceneBattle;
    EXPECT_EQ(info.ItemUsableHere(item), item > 0 && in_battle[static_cast<size_t>(item - 1)] == '1')
        << "battle " << item;
    system.Scene = kSceneField;
    EXPECT_FALSE(info.ItemUsableHere(item)) << "field " << item;
  }

  system.Scene = kSceneMenu;
  TLcfgParty player;
  World().Party = &player;
  player.Flying = true;
  EXPECT_FALSE(info.ItemUsableHere(6)) << "not while flying";
  EXPECT_FALSE(info.ItemUsableHere(7));
  player.Flying = false;
  teleport.RemoveTeleport(3);
  EXPECT_FALSE(info.ItemUsableHere(6)) << "no destination";
  // Map ID 0 means that no escape target is set.
  teleport.EscapeTarget().MapId = 0;
  EXPECT_FALSE(info.ItemUsableHere(7)) << "no escape target";
  // A normal skill item needs a member who may use it and can act.
  AddConditionRecord(2).Restriction = kRestrictionCannotAct;
  // Hero 1 is the only member, so once the condition stops him from acting nobody is left to use
  // the healing item.
  heroes.Get(1).SetConditionTurns(2, 1);
  EXPECT_FALSE(info.ItemUsableHere(9));
}

TEST_F(Party, SavedChunksSurviveWritingAndReading) {
  TLcfgPartyInfo record, fresh;
  testing::ExpectRoundTrip(record, fresh, "TLcfgPartyInfo");
}

TEST_F(Party, ChunksAsAGameFileHoldsThem) {
  using testing::Chunk;
  using testing::IntChunk;
  using testing::RecordBytes;
  using testing::UInt16Bytes;
  TLcfgParty player;
  World().Party = &player;
  // Hero 3 stands first in the member list below, so his picture is the one the player must take
  // on. World has to know the player before the record is read.
  DataBase().Heroes.Find(3)->CharSetName = "Third";
  DataBase().Heroes.Find(3)->CharSetIndex = 5;
  // Lists of IDs hold 16-bit numbers, while item counts and uses are one byte each. Chunk 27 gives
  // the second timer 600 frames, which show 600 / 60 = 10 seconds.
  testing::ReadRecord(info, RecordBytes({IntChunk(1, 2), Chunk(2, UInt16Bytes({3, 1, 2})), IntChunk(11, 2),
                                         Chunk(12, UInt16Bytes({4, 9})), Chunk(13, {5, 99}), Chunk(14, {1, 0}),
                                         IntChunk(21, 1234), IntChunk(27, 600), Chunk(28, {1}), IntChunk(42, 77)}));
  EXPECT_EQ(player.CharSetName, "Third") << "the player shows the first member read";
  EXPECT_EQ(player.CharSetIndex, 5);
  ASSERT_EQ(info.MemberCount(), 2) << "the count decides";
  EXPECT_EQ(info.MemberIdAt(0), 3);
  EXPECT_EQ(info.MemberIdAt(1), 1);
  EXPECT_EQ(info.OwnedCount(9), 99);
  EXPECT_EQ(info.ItemUsesAt(0), 1);
  EXPECT_EQ(info.Gold, 1234);
  EXPECT_EQ(info.TimerSeconds(2), 10);
  EXPECT_TRUE(info.Timers[1].Running);
  EXPECT_EQ(info.Steps, 77);

  // Counts above what the lists hold are bounded by them; five members by four.
  testing::ReadRecord(info, RecordBytes({IntChunk(1, 5), Chunk(2, UInt16Bytes({1, 2, 3, 1, 2})), IntChunk(11, 7),
                                         Chunk(12, UInt16Bytes({4, 9})), Chunk(13, {5}), Chunk(14, {0, 0})}));
  // The first four entries 1, 2, 3, 1 are kept. Reading does not drop a repeated hero the way
  // AddMember does, or the count would be 3.
  EXPECT_EQ(info.MemberCount(), 4);
  // The inventory is as long as its shortest list. Two IDs but only one count leave just item 4,
  // whatever the stored number 7 says.
  EXPECT_EQ(info.InventoryCount(), 1);
  info.AddItem(6, 1);
  EXPECT_EQ(info.InventoryCount(), 2);
  // The new item lands right behind item 4, so the surplus ID 9 from the stream no longer takes a
  // place, and the stored count now agrees with the lists.
  EXPECT_EQ(info.ItemIdAt(1), 6);
  EXPECT_EQ(info.ItemCountStored, 2);

  // A new party always writes its counts and lists, and leaves the rest out.
  info.Clear();
  EXPECT_EQ(testing::WrittenChunkIDs(info), (std::vector<uint32_t>{1, 2, 11, 12, 13, 14}));
}

}  // namespace
}  // namespace zorv
