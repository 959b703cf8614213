// The editor's battle test, run in this process on the headless platform:
// the test party with its levels and equipment, fully recovered, with 99 of
// each item a battle can use, as the state file reports it.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "battlers/BattlerFixture.h"
#include "data/Json.h"
#include "frame/GameMain.h"
#include "frame/GameTestSupport.h"
#include "platform/headless/HeadlessPlatform.h"

namespace zorv {
namespace {

using testing::AddConditionRecord;
using testing::AddHeroRecord;
using testing::AddItemRecord;

class BattleTestSetUp : public ::testing::Test {
 protected:
  void TearDown() override { DataBase().Reset(); }

  // Writes the database built in DataBase() and runs the battle test.
  TJson Run() {
    folder.WriteBytes("ZORV_RT.ldb", DataBase().SaveToBytes());
    TCommandLine line;
    line.GameDir = folder.Path().string();
    line.Headless = true;
    line.Frames = 30;
    line.StateOut = folder.File("state.json");
    line.Positional = {"BattleTest", "", "Window", "1", "0", "0", "0"};
    TFormLcfGameMain main(line, std::make_unique<platform::HeadlessPlatform>());
    EXPECT_EQ(main.Run(), 0);
    return TJson::Parse(folder.Read("state.json"));
  }

  testing::OwnSettingsStore store;
  testing::GameFolder folder;
};

TEST_F(BattleTestSetUp, ThePartyOfTheTestWithItsLevelsEquipmentAndItems) {
  TLcfDataBase& database = DataBase();
  database.Reset();
  database.Heroes.Clear();
  database.Items.Clear();
  TLcfPlayerItem& first = AddHeroRecord(1, "Ann");
  first.InitialEquipment = {1, 0, 0, 0, 0};
  AddHeroRecord(2, "Bo").InitialLevel = 8;
  AddItemRecord(1, kItemWeapon);
  AddItemRecord(2, kItemMedicine);
  AddItemRecord(3, kItemBook);
  TLcfItemItem& shield = AddItemRecord(4, kItemShield);
  shield.HeroUsableCount = 2;
  shield.HeroUsable = {0, 1};  // hero 2 only
  // A lasting condition granted by armour comes back after the recovery.
  AddConditionRecord(2).Persists = 1;
  TLcfItemItem& charm = AddItemRecord(5, kItemAccessory);
  charm.ConditionMode = 1;
  testing::SetFlag(charm.ConditionCount, charm.Conditions, 2);

  TLcfTestPlayer& test_party = database.System.TestPlayers;
  test_party.Clear();
  const struct {
    int hero, level;
    std::array<int32_t, 5> equipment;
  // The editor leaves high bits set in the stored IDs: 0x2D0001 is weapon 1.
  } entries[] = {{1, 3, {0, 4, 0, 0, 0}}, {9, 4, {0, 0, 0, 0, 0}}, {2, 5, {0x2D0001, 4, 0, 0, 5}}};
  for (const auto& entry : entries) {
    TLcfTestPlayerItem& item = test_party.Append();
    item.PlayerID = entry.hero;
    item.Level = entry.level;
    item.Equipment = entry.equipment;
  }

  const TJson state = Run();
  EXPECT_EQ(state.Find("scene")->AsInteger("scene"), kSceneBattle);
  const TJson::TArray& party = state.Find("party")->AsArray("party");
  ASSERT_EQ(party.size(), 2u) << "the entry of a hero the database lacks is left out";
  const TJson& ann = party[0];
  EXPECT_EQ(ann.Find("id")->AsInteger("id"), 1);
  EXPECT_EQ(ann.Find("name")->AsString("name"), "Ann");
  EXPECT_EQ(ann.Find("level")->AsInteger("level"), 3);
  EXPECT_EQ(ann.Find("hp")->AsInteger("hp"), 130);
  EXPECT_EQ(ann.Find("sp")->AsInteger("sp"), 26);
  // Her sword was taken off; the shield is not hers to wear.
  EXPECT_EQ(ann.Find("equipment")->Dump(), TJson::Parse("[0, 0, 0, 0, 0]").Dump());
  const TJson& bo = party[1];
  EXPECT_EQ(bo.Find("id")->AsInteger("id"), 2);
  EXPECT_EQ(bo.Find("level")->AsInteger("level"), 5) << "lowered from 8 first";
  EXPECT_EQ(bo.Find("hp")->AsInteger("hp"), 150);
  EXPECT_EQ(bo.Find("equipment")->Dump(), TJson::Parse("[1, 4, 0, 0, 5]").Dump());
  EXPECT_EQ(bo.Find("conditions")->Dump(), TJson::Parse("[2]").Dump());
  // Only the medicine is usable in battle; Ann's sword went to Bo.
  EXPECT_EQ(state.Find("items")->Dump(), TJson::Parse("{\"2\": 99}").Dump());
  EXPECT_EQ(state.Find("gold")->AsInteger("gold"), 0);
  EXPECT_EQ(state.Find("timers")->AsArray("timers").size(), 2u);
}

}  // namespace
}  // namespace zorv
