// Battles played by the real player on the headless platform, with keys
// from a script: the editor's battle test to victory and to defeat, and a
// battle started by an event whose branches see how it ended.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "data/DataBaseObj.h"
#include "graphics/AuroraDraw.h"
#include "data/Json.h"
#include "data/LD_Event.h"
#include "data/LD_EventCodes.h"
#include "data/LD_Map.h"
#include "data/LD_MapTree.h"
#include "graphics/ImageBuilders.h"
#include "scenebase/GameContext.h"
#include "scenes/PlayerRun.h"

namespace zorv::testing {
namespace {

// A plain picture of one colour index, in the game folder.
void WritePicture(const GameFolder& folder, const std::string& name, int width, int height, uint8_t index) {
  test::Bytes plain;
  for (int i = 0; i < 256; ++i) plain.insert(plain.end(), {uint8_t(i), uint8_t(255 - i), uint8_t(i / 2)});
  for (int i = 0; i < width * height; ++i) plain.push_back(index);
  const test::Bytes xyz = test::BuildXyz(uint16_t(width), uint16_t(height), plain);
  folder.WriteBytes(name, std::vector<uint8_t>(xyz.begin(), xyz.end()));
}

struct Fighters {
  int heroLevel = 10;
  int monsterHp = 5;
  int monsterAttack = 1;
  int monsterAgility = 1;
};

// One hero (with the attack command) against one monster in group 1.
std::unique_ptr<TLcfDataBase> BattleDatabase(const Fighters& f) {
  auto database = std::make_unique<TLcfDataBase>();
  database->Heroes.SetCount(1);
  TLcfPlayerItem& hero = *database->Heroes.Find(1);
  hero.Name = "Ayla";
  hero.InitialLevel = f.heroLevel;
  // Stats that grow with the level: HP, SP, attack, defense, spirit, agility.
  const int perLevel[] = {30, 5, 12, 6, 4, 5};
  for (int stat = 0; stat < 6; ++stat) {
    for (int level = 1; level <= kMaxLevel; ++level) {
      hero.Curves[static_cast<size_t>(stat * kMaxLevel + level - 1)] = static_cast<uint16_t>(perLevel[stat] * level);
    }
  }
  hero.BattleCommands.fill(kNoBattleCommand);
  hero.BattleCommands[0] = 1;
  database->Battle.Commands.Find(1)->Name = "Attack";
  database->System.StartPartyCount = 1;
  database->System.StartParty = {1};
  TLcfTestPlayerItem& tester = database->System.TestPlayers.Append();
  tester.PlayerID = 1;
  tester.Level = f.heroLevel;
  database->System.BattleTestBackdrop = "Arena";
  TLcfMonsterItem& slime = database->Monsters.GetOrCreate(1);
  slime.Name = "Slime";
  slime.PictureName = "Slime";
  slime.MaxHp = f.monsterHp;
  slime.Attack = f.monsterAttack;
  slime.Agility = f.monsterAgility;
  slime.Exp = 7;
  slime.Gold = 3;
  TLcfMonGroupItem& group = database->MonsterGroups.GetOrCreate(1);
  group.Members.Clear();
  TLcfMonGroupMonsterItem& member = group.Members.Append();
  member.MonsterID = 1;
  member.X = 80;
  member.Y = 120;
  return database;
}

void WriteBattleGame(const GameFolder& folder, const Fighters& f) {
  folder.WriteBytes("ZORV_RT.ldb", BattleDatabase(f)->SaveToBytes());
  WritePicture(folder, "Monster/Slime.xyz", 32, 24, 5);
  WritePicture(folder, "Backdrop/Arena.xyz", 320, 160, 9);
}

// The decision key tapped every few frames from the start.
std::string TapDecision(int frames, int every) {
  std::string script;
  for (int frame = 2; frame < frames; frame += every) script += std::to_string(frame) + " Return tap\n";
  return script;
}

TJson RunBattleTest(Program& program) {
  program.line.Positional = {"BattleTest", "", "Window", "1", "0", "0", "0"};
  program.line.StateOut = program.folder.File("state.json");
  EXPECT_EQ(program.Run(nullptr, TapDecision(static_cast<int>(program.line.Frames.value_or(0)), 7)), 0)
      << ::testing::PrintToString(program.platform->Messages());
  return TJson::Parse(TempFolder::ReadFile(program.line.StateOut));
}

int64_t Int(const TJson& object, const char* key) { return object.Find(key)->AsInteger(key); }

TEST(BattleProgramTest, TheBattleTestIsFoughtToVictoryWithTheDecisionKey) {
  Program program(3000);
  WriteBattleGame(program.folder, Fighters{});
  const TJson state = RunBattleTest(program);
  EXPECT_EQ(Int(state, "scene"), kSceneGameOver) << "a battle test ends the program after the battle";
  EXPECT_EQ(Int(*state.Find("battle"), "last_result"), 0);
}

TEST(BattleProgramTest, TheBattleTestIsLostToAStrongerMonster) {
  Program program(3000);
  Fighters f;
  f.heroLevel = 1;
  f.monsterHp = 9999;
  f.monsterAttack = 999;
  f.monsterAgility = 999;
  WriteBattleGame(program.folder, f);
  const TJson state = RunBattleTest(program);
  EXPECT_EQ(Int(*state.Find("battle"), "last_result"), 2);
}

TEST(BattleProgramTest, TwoRunsOfOneBattleAreTheSameFrameByFrame) {
  // A fight long enough for both sides to act, with the board's picture
  // summed up at every frame.
  const auto run = [](std::vector<uint64_t>& pictures) {
    Program program(900);
    Fighters even;
    even.monsterHp = 400;
    even.monsterAttack = 40;
    even.monsterAgility = 30;
    WriteBattleGame(program.folder, even);
    program.OnFrame = [&pictures](long long) {
      const TAuroraBoard& board = Game().Display->Board();
      uint64_t hash = 1469598103934665603ull;
      for (int y = 0; y < board.Height(); ++y) {
        for (int x = 0; x < board.Width(); ++x) hash = (hash ^ board.Row(y)[x]) * 1099511628211ull;
      }
      pictures.push_back(hash);
    };
    const TJson state = RunBattleTest(program);
    return state.Find("battle")->Dump() + state.Find("party")->Dump();
  };
  std::vector<uint64_t> first, second;
  const std::string a = run(first);
  const std::string b = run(second);
  EXPECT_EQ(a, b);
  ASSERT_EQ(first.size(), second.size());
  for (size_t i = 0; i < first.size(); ++i) ASSERT_EQ(first[i], second[i]) << "frame " << i + 1;
  // The picture changed during the fight: the comparison saw a battle.
  EXPECT_GT(std::set<uint64_t>(first.begin(), first.end()).size(), 10u);
}

TEST(BattleProgramTest, F9OpensTheDebugSceneOverTheBattleTestAndTheBattleGoesOnAfterIt) {
  struct Case {
    const char* name;
    std::string keys;
    int scene;
  };
  const Case cases[] = {
      {"open", "200 F9 tap\n", kSceneDebug},
      {"left again", "200 F9 tap\n240 Escape tap\n", kSceneBattle},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Program program(300);
    Fighters f;
    f.monsterHp = 9999;
    WriteBattleGame(program.folder, f);
    program.line.Positional = {"BattleTest", "", "Window", "1", "0", "0", "0"};
    program.line.StateOut = program.folder.File("state.json");
    ASSERT_EQ(program.Run(nullptr, c.keys), 0) << ::testing::PrintToString(program.platform->Messages());
    const TJson state = TJson::Parse(TempFolder::ReadFile(program.line.StateOut));
    EXPECT_EQ(Int(state, "scene"), c.scene);
    EXPECT_TRUE(state.Find("battle")->Find("running")->AsBool("running")) << "the battle waits, it does not end";
  }
}

// A hero who knows a skill the database lacks (data edited after the hero
// learned it) sees it in the battle's skill list but cannot use it: the
// buzzer, and the battle goes on.
TEST(BattleProgramTest, ASkillTheDatabaseLacksIsListedButRefused) {
  Program program(400);
  Fighters f;
  f.monsterHp = 9999;
  auto database = BattleDatabase(f);
  TLcfPlayerItem& hero = *database->Heroes.Find(1);
  hero.BattleCommands[1] = 2;
  database->Battle.Commands.GetOrCreate(2).Name = "Skill";
  database->Battle.Commands.GetOrCreate(2).Type = kBattleCommandSkill;
  TLcfLearningItem& learned = hero.Skills.Append();
  learned.Level = 1;
  learned.SkillID = 7;  // no skill 7
  program.folder.WriteBytes("ZORV_RT.ldb", database->SaveToBytes());
  WritePicture(program.folder, "Monster/Slime.xyz", 32, 24, 5);
  WritePicture(program.folder, "Backdrop/Arena.xyz", 320, 160, 9);
  program.line.Positional = {"BattleTest", "", "Window", "1", "0", "0", "0"};
  program.line.StateOut = program.folder.File("state.json");
  // Once the hero's commands are open: down to the skills, open them, take the skill.
  ASSERT_EQ(program.Run(nullptr, "200 Down tap\n220 Return tap\n250 Return tap\n"), 0)
      << ::testing::PrintToString(program.platform->Messages());
  EXPECT_TRUE(program.platform->Messages().empty());
  const TJson state = TJson::Parse(TempFolder::ReadFile(program.line.StateOut));
  EXPECT_TRUE(state.Find("battle")->Find("running")->AsBool("running"));
  EXPECT_EQ(Int(*state.Find("battle"), "command_state"), 2) << "still choosing in the hero's commands";
}

// --- An event battle on the map ---

TLcfEventScriptLine Line(int32_t code, int32_t indent, std::vector<int32_t> args, std::string text = "") {
  TLcfEventScriptLine line;
  line.Code = code;
  line.Indent = indent;
  line.Text = std::move(text);
  line.Args = std::move(args);
  return line;
}

constexpr int32_t kBlockEnd = 10;            // the editor's end of a branch's block
constexpr int32_t kBattleBranchesEnd = 20713;  // after the battle's result branches
constexpr int kWon = 1, kLost = 2;           // switches the branches set

// Map 1 plays its music and starts a battle with group 1 at once; the
// branches set a switch for a victory or a defeat, then the event erases
// itself.
void WriteEventBattleGame(const GameFolder& folder, const Fighters& f) {
  WriteBattleGame(folder, f);
  auto tree = std::make_unique<TLcfMapTree>();
  tree->Reset();
  tree->GetOrCreate(1).Name = "Field";
  tree->TreeOrder = {1};
  tree->StartPositions.Points[TLcfMapStartPosition::kParty] = {1, 5, 5};
  folder.WriteBytes("ZORV_RT.lmt", tree->SaveToBytes());
  auto map = std::make_unique<TLcfMap>(1);
  map->Width = 20;
  map->Height = 15;
  map->LowerLayer.Resize(20, 15);
  map->UpperLayer.Resize(20, 15);
  TLcfEventItem& event = map->Events.GetOrCreate(1);
  event.X = 1;
  event.Y = 1;
  TLcfEventPageItem& page = *event.Pages.Find(1);
  page.Trigger = static_cast<uint8_t>(TLcfEventTrigger::AutoStart);
  page.Script.Clear();
  // Group 1 by number, the backdrop named "Arena", no escape, a defeat branch.
  for (const TLcfEventScriptLine& line :
       {Line(kPlayMusic, 0, {0, 100, 100, 50}, "Town"), Line(kStartBattle, 0, {0, 1, 1, 0, 1, 0}, "Arena"),
        Line(kVictoryCase, 0, {}),
        Line(kSwitchControl, 1, {0, kWon, kWon, 0}), Line(kBlockEnd, 1, {}), Line(kDefeatCase, 0, {}),
        Line(kSwitchControl, 1, {0, kLost, kLost, 0}), Line(kBlockEnd, 1, {}), Line(kBattleBranchesEnd, 0, {}),
        Line(kEraseEvent, 0, {})}) {
    page.Script.Append(line);
  }
  page.Script.Append(kEnd, 0, "", {});
  folder.WriteBytes("Map0001.lmu", map->SaveToBytes());
}

TEST(BattleProgramTest, AnEventBattleReturnsToTheMapWhereItsBranchSeesTheResult) {
  struct Case {
    const char* name;
    Fighters fighters;
    int switchOn;
    int result;
  };
  Fighters strong;
  Fighters weak;
  weak.heroLevel = 1;
  weak.monsterHp = 9999;
  weak.monsterAttack = 999;
  weak.monsterAgility = 999;
  for (const Case& c : {Case{"victory", strong, kWon, 0}, Case{"defeat with a branch", weak, kLost, 2}}) {
    SCOPED_TRACE(c.name);
    Program program(3000);
    WriteEventBattleGame(program.folder, c.fighters);
    program.line.StateOut = program.folder.File("state.json");
    ASSERT_EQ(program.Run(nullptr, TapDecision(3000, 7)), 0) << ::testing::PrintToString(program.platform->Messages());
    const TJson state = TJson::Parse(TempFolder::ReadFile(program.line.StateOut));
    EXPECT_EQ(Int(state, "scene"), kSceneField);
    EXPECT_EQ(Int(*state.Find("battle"), "last_result"), c.result);
    const TJson::TArray& on = state.Find("switches_on")->AsArray("switches");
    ASSERT_EQ(on.size(), 1u);
    EXPECT_EQ(on[0].AsInteger("switch"), c.switchOn);
    const TJson* music = state.Find("audio")->Find("music");
    ASSERT_NE(music, nullptr);
    EXPECT_EQ(music->Find("name")->AsString("music"), "Town") << "the map's music comes back after the battle";
  }
}

}  // namespace
}  // namespace zorv::testing
