// Random encounters: the chance per step as the accumulator grows, the
// steps that count, and the battle an encounter starts: its monster group
// from the map and the areas around the player, allowed on the terrain
// there, with the terrain's backdrop or the game's.
#include <gtest/gtest.h>

#include <optional>

#include "field/player/PlayerFixture.h"

namespace zorv::fieldtest {
namespace {

using platform::Key;

// Several cases sit on the two sides of a threshold: 400 gives 1/400 but 500 gives 1/200, and 2499
// gives 1/50 but 2500 gives 2/25. At accumulator 100, half the rate gives half the chance, and
// zero encounter steps give a chance of 0.
TEST(EncounterChanceTest, TheChanceRisesWithTheStepsWithoutABattle) {
  struct Case {
    int64_t accumulator;
    int32_t rate, steps;
    double chance;
  };
  // Encounter steps 25, terrain rate 100: 1/400 for the first four steps,
  // 64 % from the 45th step on.
  for (const Case c : {Case{100, 100, 25, 1.0 / 400}, Case{400, 100, 25, 1.0 / 400}, Case{500, 100, 25, 1.0 / 200},
                       Case{1499, 100, 25, 1.0 / 100}, Case{2499, 100, 25, 1.0 / 50}, Case{2500, 100, 25, 2.0 / 25},
                       Case{3999, 100, 25, 4.0 / 25}, Case{4499, 100, 25, 8.0 / 25}, Case{4500, 100, 25, 16.0 / 25},
                       Case{100, 50, 25, 0.5 / 400}, Case{100, 100, 0, 0.0}}) {
    // The comparison allows a few units in the last place, since the computed chance need not
    // round exactly like the quotient written in the case.
    EXPECT_DOUBLE_EQ(TLcfgParty::EncounterChance(c.accumulator, c.rate, c.steps), c.chance)
        << "accumulator " << c.accumulator << ", rate " << c.rate << ", steps " << c.steps;
  }
}

class EncounterTest : public PlayerFieldTest {
 protected:
  // The base SetUp clears the database and makes the map tree's nodes, so it has to run before the
  // changes below or they would be lost.
  void SetUp() override {
    PlayerFieldTest::SetUp();
    // One encounter step at rate 100: every step's chance is above 1.
    Node(1).EncounterSteps = 1;
    DataBase().Terrain.Find(1)->BackdropName = "Grass";
    // Group 1 never appears on terrain 1; group 2 may.
    TLcfMonGroupItem& barred = DataBase().MonsterGroups.GetOrCreate(1);
    // The flags begin with terrain 1, so the single 0 bars the group from the floor the player
    // walks on.
    barred.TerrainCount = 1;
    barred.Terrains = {0};
    DataBase().MonsterGroups.GetOrCreate(2);
    DataBase().MonsterGroups.GetOrCreate(3);
    // The setup is only copied, no battle runs. battle_ stays empty until the field asks for a
    // battle, so has_value tells whether one was started.
    field_host_.Battle = [this](const TLcfgBattleSetup& setup) { battle_ = setup; };
  }

  // Count + 1 is a free ID as long as the IDs run from 1 without gaps, so each call adds a new
  // entry instead of changing an old one.
  void AddEncounter(TLcfMapTreeItem& node, int32_t group) {
    node.Encounters.GetOrCreate(node.Encounters.Count() + 1).MonsterGroupID = group;
  }

  // Nine frames in all: the key is needed only in the first, which starts the step. The step takes
  // eight frames, and the last one leaves time for what follows it.
  void Step(Key key) {
    Hold(key);
    Frame();
    Release(key);
    Frames(8);
  }

  std::optional<TLcfgBattleSetup> battle_;
};

TEST_F(EncounterTest, AStepRollsAndTheNextMoveStartsABattleWithAGroupOfTheTerrain) {
  // Both groups are on the map, but group 1 is barred from the floor's terrain. The expected group
  // 2 therefore does not depend on the random choice.
  AddEncounter(Node(1), 1);
  AddEncounter(Node(1), 2);
  Enter(1, 5, 5);
  Hold(Key::Right);
  Frame();
  Release(Key::Right);
  EXPECT_TRUE(player_->EncounterPending) << "rolled as the step starts";
  EXPECT_EQ(player_->EncounterSteps, 0) << "the accumulator starts again";
  EXPECT_EQ(system_.Scene, kSceneField);
  // The step needs seven more frames; the eighth leaves room for the pending encounter to become a
  // battle.
  Frames(8);
  ASSERT_TRUE(battle_.has_value());
  EXPECT_EQ(system_.Scene, kSceneBattle);
  EXPECT_FALSE(player_->EncounterPending);
  EXPECT_EQ(battle_->MonsterGroupId, 2);
  EXPECT_EQ(battle_->BackdropName, "Grass");
  EXPECT_EQ(battle_->TerrainId, 1);
  EXPECT_TRUE(battle_->EscapeAllowed);
  EXPECT_FALSE(battle_->EventBattle);
  EXPECT_FALSE(battle_->DefeatContinues);
  EXPECT_EQ(battle_->Formation, 0);
}

TEST_F(EncounterTest, TheGamesBackdropOverrideWinsOverTheTerrains) {
  AddEncounter(Node(1), 2);
  Enter(1, 5, 5);
  // With the override set, the terrain comes from the system as well: the battle reports 0 here,
  // where the same floor gave 1 in the test above.
  system_.EncounterBackdropOverride = "Cave";
  system_.EncounterTerrain = 0;
  Step(Key::Right);
  ASSERT_TRUE(battle_.has_value());
  EXPECT_EQ(battle_->BackdropName, "Cave");
  EXPECT_EQ(battle_->TerrainId, 0);
}

TEST_F(EncounterTest, AnAreaAddsItsGroupsOnlyAroundThePlayer) {
  TLcfMapTreeItem& area = Node(3);
  area.NodeType = kMapNodeArea;
  area.ParentID = 1;
  area.AreaRect = {0, 0, 8, 8};
  // Map 1 has no groups of its own, so a battle can come only from the area. The area's own
  // encounter steps are 0, yet inside it a battle starts, so the roll uses those of map 1.
  AddEncounter(area, 3);
  for (const bool inside : {true, false}) {
    SCOPED_TRACE(inside ? "inside the area" : "outside");
    // The pass inside the area ends with a stored setup and the battle scene. Both are reset so
    // that the pass outside is judged on its own.
    battle_.reset();
    system_.Scene = kSceneField;
    Enter(1, inside ? 5 : 12, 5);
    Step(Key::Right);
    EXPECT_FALSE(player_->EncounterPending) << "an encounter without a group is dropped";
    EXPECT_EQ(battle_.has_value(), inside);
    if (inside) {
      EXPECT_EQ(battle_->MonsterGroupId, 3);
    }
  }
}

TEST_F(EncounterTest, NoRollWithoutEncounterStepsWhileFlyingOrWhenWalkingThroughInTestPlay) {
  AddEncounter(Node(1), 2);
  // A rate of 7 makes a counted step easy to recognise in the last part of the test.
  DataBase().Terrain.Find(1)->EncounterRate = 7;
  Enter(1, 5, 5);
  struct Case {
    const char* what;
    int32_t steps;
    bool flying, through;
  };
  for (const Case c : {Case{"no encounter steps", 0, false, false}, Case{"flying", 1, true, false},
                       Case{"ctrl in test play", 1, false, true}}) {
    SCOPED_TRACE(c.what);
    Node(1).EncounterSteps = c.steps;
    player_->Flying = c.flying;
    Game().TestPlayMode = c.through;
    // Each case starts from 0, so a result of 0 means that the step was not counted.
    player_->EncounterSteps = 0;
    if (c.through) Hold(Key::LeftCtrl);
    Step(Key::Right);
    Release(Key::LeftCtrl);
    EXPECT_EQ(player_->EncounterSteps, 0);
    EXPECT_FALSE(player_->EncounterPending);
  }
  player_->Flying = false;
  Game().TestPlayMode = false;
  // With 100 encounter steps the chance of a single step is tiny. A successful roll would set the
  // accumulator back to 0 and hide the 7 expected below.
  Node(1).EncounterSteps = 100;
  Step(Key::Right);
  EXPECT_EQ(player_->EncounterSteps, 7) << "a counted step adds the terrain's rate";
  // The target is on the map the player is already on, so the count is cleared even without a
  // change of map.
  player_->SetPosition(1, 2, 2);
  EXPECT_EQ(player_->EncounterSteps, 0) << "a teleport starts the count again";
}

}  // namespace
}  // namespace zorv::fieldtest
