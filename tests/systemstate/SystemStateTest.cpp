/*
 * Checks the system state's switches, variables, music, transition and system graphic against the
 * values in the global database. An override is kept only while it differs from the database, so
 * the tests first write a database value and then set an equal or a different one. What the state
 * reports outwards reaches a test through a local TTestSystemHost, which is the installed host
 * until the test ends and so must exist before the call that it is to hear.
 */
#include "systemstate/LGD_System.h"

#include <gtest/gtest.h>

#include "systemstate/TestSystemHost.h"

#include "data/DataBaseObj.h"
#include "data/RecordTestUtil.h"

namespace zorv {
namespace {

// The database is global, so it is reset both before and after a test: values such as a battle
// music set here would otherwise leak into later tests.
class SystemState : public ::testing::Test {
 protected:
  void SetUp() override { DataBase().Reset(); }
  void TearDown() override { DataBase().Reset(); }
  TLcfgSystem system;
};

// Ids count from 1 and setting one grows the store just far enough: switch 10 gives a count of 10,
// with 1 to 9 reading false. Ids of zero or below and ids past the end read false.
TEST_F(SystemState, SwitchesGrowAndIgnoreBadIds) {
  system.SetSwitch(10, true);
  EXPECT_EQ(system.SwitchCount(), 10);
  for (int id = 1; id < 10; ++id) EXPECT_FALSE(system.GetSwitch(id)) << id;
  EXPECT_TRUE(system.GetSwitch(10));
  EXPECT_FALSE(system.GetSwitch(11));
  EXPECT_FALSE(system.GetSwitch(0));
  system.SetSwitch(0, true);
  system.SetSwitch(-3, true);
  EXPECT_EQ(system.SwitchCount(), 10);
  // An event naming switch two billion neither stores it nor takes the memory.
  system.SetSwitch(2000000000, true);
  EXPECT_FALSE(system.GetSwitch(2000000000));
  EXPECT_EQ(system.SwitchCount(), 10);
}

TEST_F(SystemState, VariablesGrowAndIgnoreBadIds) {
  EXPECT_EQ(system.GetVariable(0), 0);
  system.SetVariable(0, 5);
  EXPECT_EQ(system.VariableCount(), 0);
  // Setting variable 3 in an empty store makes the count 3. The skipped variable 2 reads 0, and so
  // does variable 4 past the end.
  system.SetVariable(3, -9999999);
  EXPECT_EQ(system.VariableCount(), 3);
  EXPECT_EQ(system.GetVariable(3), -9999999);
  EXPECT_EQ(system.GetVariable(2), 0);
  EXPECT_EQ(system.GetVariable(4), 0);
}

// Writing a slot number to the query variable asks the host at once and replaces the number with
// the answer: 4 becomes 1 with level, HP and name filled in. Slot 5 gets a default summary, so it
// becomes 0 and the hero name is set empty, while the level keeps its 17.
TEST_F(SystemState, SlotQueryFillsTheReservedVariables) {
  testing::TTestSystemHost host;
  host.QuerySaveSlotAnswer = [](int slot) {
    TSaveSlotSummary summary;
    if (slot == 4) summary = {123456, 17, 250, "Ann"};
    return summary;
  };
  std::string hero_name;
  host.OnSetSlotHeroName = [&hero_name](const std::string& name) { hero_name = name; };

  system.SetVariable(kVariableSlotQuery, 4);
  EXPECT_EQ(system.GetVariable(kVariableSlotQuery), 1);
  EXPECT_EQ(system.GetVariable(kVariableSlotLevel), 17);
  EXPECT_EQ(system.GetVariable(kVariableSlotHp), 250);
  EXPECT_EQ(hero_name, "Ann");

  hero_name.clear();
  system.SetVariable(kVariableSlotQuery, 5);
  EXPECT_EQ(system.GetVariable(kVariableSlotQuery), 0);
  EXPECT_EQ(system.GetVariable(kVariableSlotLevel), 17);  // unchanged
  EXPECT_EQ(hero_name, "");
}

TEST_F(SystemState, MusicOverrideOnlyWhileItDiffers) {
  TLcfMusic& database_battle = DataBase().System.BattleMusic;
  database_battle.Name = "Fight";
  TLcfMusic same;
  same.Assign(database_battle);
  system.SetSystemMusic(TSystemMusicRole::Battle, same);
  EXPECT_TRUE(system.MusicOverrides[0].Name.empty());
  EXPECT_EQ(system.SystemMusic(TSystemMusicRole::Battle).Name, "Fight");

  // One differing field is enough: the whole record is then stored, its name included, although
  // only the volume has changed.
  same.Volume = 70;
  system.SetSystemMusic(TSystemMusicRole::Battle, same);
  EXPECT_EQ(system.MusicOverrides[0].Name, "Fight");
  EXPECT_EQ(system.SystemMusic(TSystemMusicRole::Battle).Volume, 70);
}

// 255 marks "no override", so the getter falls back to the database's 5. Setting 9 differs from it
// and is returned as it is.
TEST_F(SystemState, TransitionOverrideOfTheDatabaseValueIsStoredAs255) {
  DataBase().System.TeleportErase = 5;
  system.SetTransition(TSystemTransitionRole::TeleportErase, 5);
  EXPECT_EQ(system.TransitionOverrides[0], 255);
  EXPECT_EQ(system.Transition(TSystemTransitionRole::TeleportErase), 5);
  system.SetTransition(TSystemTransitionRole::TeleportErase, 9);
  EXPECT_EQ(system.Transition(TSystemTransitionRole::TeleportErase), 9);
}

TEST_F(SystemState, SystemGraphicOverrideClearsWhenItMatchesTheDatabase) {
  DataBase().System.SystemName = "Blue";
  std::string reloaded;
  testing::TTestSystemHost host;
  host.OnSystemGraphicChanged = [&reloaded](const std::string& name, int32_t, int32_t) { reloaded = name; };
  system.SetSystemGraphic("Red", 1, 0);
  EXPECT_EQ(system.SystemGraphicName(), "Red");
  EXPECT_EQ(system.WindowBackground(), 1);
  EXPECT_EQ(reloaded, "Red");
  // The three values equal the database's, so the override is emptied. The host must still hear of
  // the change, with the database's name, or the old graphic would stay loaded.
  system.SetSystemGraphic("Blue", DataBase().System.WindowBackground, DataBase().System.MessageFont);
  EXPECT_TRUE(system.SystemGraphicOverride.empty());
  EXPECT_EQ(reloaded, "Blue");
}

TEST_F(SystemState, MusicStateFollowsPlayFadeAndStop) {
  int restarts = 0;
  testing::TTestSystemHost host;
  host.OnMusicStarted = [&restarts] { ++restarts; };
  TLcfMusic town;
  town.Name = "Town";
  system.PlayMusic(town);
  EXPECT_EQ(system.CurrentMusic.Name, "Town");
  EXPECT_FALSE(system.MusicStopped);
  system.FadeOutMusic(1000);
  EXPECT_TRUE(system.MusicStopped);
  system.PlayMusic(town);
  EXPECT_FALSE(system.MusicStopped);
  system.StopMusic();
  EXPECT_TRUE(system.MusicStopped);
  // The first play and the one after the fade-out count, the second although the tune is the same.
  // Fading and stopping report no start.
  EXPECT_EQ(restarts, 2);
}

TEST_F(SystemState, NewGameValuesAndRoundTrip) {
  system.Clear();
  EXPECT_EQ(system.CurrentMusic.Name, "(OFF)");
  EXPECT_EQ(system.AfterBattleMusic.Name, "(OFF)");
  EXPECT_TRUE(system.MusicOverrides[3].Name.empty());
  EXPECT_EQ(system.TransitionOverrides[5], 255);
  EXPECT_EQ(system.MessagePosition, 2);
  EXPECT_TRUE(system.MenuAllowed);
  EXPECT_EQ(system.LastSavedSlot, 1);

  TLcfgSystem fresh;
  testing::ExpectRoundTrip(system, fresh, "system state");
}

}  // namespace
}  // namespace zorv
