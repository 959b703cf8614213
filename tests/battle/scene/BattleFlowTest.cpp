// The battle's flow frame by frame, in the real player on the headless
// platform: a small battle built in code, watched at the end of every frame
// and driven by keys pressed from what the scene shows. Gauges and the
// action list in both wait modes, first strike, the escape chance, two
// monsters ready at once, the delay before the victory, the rewards, the
// defeat of an event battle, each layout's way to a hero's attack, and a
// picture of each layout's screen.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "battle/LS_Battle.h"
#include "battlers/LGD_Monster.h"
#include "battlers/LGD_Player.h"
#include "data/DataBaseObj.h"
#include "data/Json.h"
#include "data/LD_Event.h"
#include "data/LD_EventCodes.h"
#include "data/LD_Map.h"
#include "data/LD_MapTree.h"
#include "data/Random.h"
#include "field/LGD_PartyInfo.h"
#include "field/LGD_World.h"
#include "graphics/AuroraDraw.h"
#include "graphics/ImageBuilders.h"
#include "graphics/ReferencePicture.h"
#include "graphics/SystemGraphicMaker.h"
#include "scenebase/GameContext.h"
#include "scenes/PlayerRun.h"
#include "systemstate/LGD_System.h"

namespace zorv::testing {
namespace {

struct FoePlan {
  int agility = 5;
  int hp = 30;
  int attack = 1;
  bool hidden = false;
  int exp = 0, gold = 0;
  int dropItem = 0, dropChance = 0;
};

struct FightPlan {
  int layout = 0;
  bool small = false;
  std::vector<int> heroAgility = {10};
  int heroHp = 500;
  int heroAttack = 30;
  std::vector<FoePlan> monsters = {FoePlan{}};
};

constexpr int kDropItem = 1;  // a plain item, which the battle test does not hand out

void WritePicture(const GameFolder& folder, const std::string& name, int width, int height, uint8_t index) {
  test::Bytes plain;
  for (int i = 0; i < 256; ++i) plain.insert(plain.end(), {uint8_t(i), uint8_t(255 - i), uint8_t(i / 2)});
  for (int i = 0; i < width * height; ++i) plain.push_back(index);
  const test::Bytes xyz = test::BuildXyz(uint16_t(width), uint16_t(height), plain);
  folder.WriteBytes(name, std::vector<uint8_t>(xyz.begin(), xyz.end()));
}

std::unique_ptr<TLcfDataBase> BuildDatabase(const FightPlan& plan) {
  auto database = std::make_unique<TLcfDataBase>();
  const int heroes = static_cast<int>(plan.heroAgility.size());
  database->Heroes.SetCount(heroes);
  const char* names[] = {"Ayla", "Bren", "Cole", "Dana"};
  for (int h = 0; h < heroes; ++h) {
    TLcfPlayerItem& hero = *database->Heroes.Find(h + 1);
    hero.Name = names[h % 4];
    hero.InitialLevel = 1;
    // The same stats at every level: HP, SP, attack, defense, spirit, agility.
    const int stats[] = {plan.heroHp, 10, plan.heroAttack, 10, 10, plan.heroAgility[static_cast<size_t>(h)]};
    for (int stat = 0; stat < 6; ++stat) {
      for (int level = 1; level <= kMaxLevel; ++level) {
        hero.Curves[static_cast<size_t>(stat * kMaxLevel + level - 1)] = static_cast<uint16_t>(stats[stat]);
      }
    }
    hero.BattleCommands.fill(kNoBattleCommand);
    hero.BattleCommands[0] = 1;
    hero.BattleCommands[1] = 2;
    TLcfTestPlayerItem& tester = database->System.TestPlayers.Append();
    tester.PlayerID = h + 1;
    tester.Level = 1;
    database->System.StartParty.push_back(h + 1);
  }
  database->System.StartPartyCount = heroes;
  database->Battle.Commands.Find(1)->Name = "Attack";
  TLcfBattleCMDItem& run = database->Battle.Commands.GetOrCreate(2);
  run.Name = "Run";
  run.Type = kBattleCommandEscape;
  database->Battle.Layout = plan.layout;
  database->Battle.SmallWindows = plan.small ? 1 : 0;
  database->System.BattleTestBackdrop = "Arena";
  database->System.SystemName = "System";
  database->System.SystemName2 = "System2";
  database->Items.SetCount(1);
  database->Items.Find(kDropItem)->Name = "Pebble";

  TLcfMonGroupItem& group = database->MonsterGroups.GetOrCreate(1);
  group.Members.Clear();
  for (size_t m = 0; m < plan.monsters.size(); ++m) {
    const FoePlan& s = plan.monsters[m];
    const int id = static_cast<int>(m) + 1;
    TLcfMonsterItem& monster = database->Monsters.GetOrCreate(id);
    monster.Name = "Slime" + std::to_string(id);
    monster.PictureName = "Slime";
    monster.MaxHp = s.hp;
    monster.Attack = s.attack;
    monster.Agility = s.agility;
    monster.Exp = s.exp;
    monster.Gold = s.gold;
    monster.DropItem = s.dropItem;
    monster.DropChance = s.dropChance;
    TLcfMonGroupMonsterItem& member = group.Members.Append();
    member.MonsterID = id;
    member.X = 60 + 40 * id;
    member.Y = 100;
    member.Hidden = s.hidden;
  }
  return database;
}

void WriteGame(const GameFolder& folder, const FightPlan& plan) {
  folder.WriteBytes("ZORV_RT.ldb", BuildDatabase(plan)->SaveToBytes());
  WritePicture(folder, "Monster/Slime.xyz", 32, 24, 200);
  WritePicture(folder, "Backdrop/Arena.xyz", 320, 160, 9);
  std::filesystem::create_directories(folder.File("System"));
  test::WriteXyzFile(folder.File("System/System.xyz"), test::MakeSystemBitmap());
  std::filesystem::create_directories(folder.File("System2"));
  test::WriteXyzFile(folder.File("System2/System2.xyz"), test::MakeSystem2Bitmap());
}

// What the scene was at the end of one frame.
struct Snapshot {
  int commandState = 0, phase = 0;
  bool started = false, monstersGone = false, heroCommandOpen = false;
  int escapeChance = 0, endDelay = 0;
  bool firstStrike = false;
  std::vector<int> heroGauge, heroHp, heroActionState;
  std::vector<int> monsterGauge, monsterActionState, monsterTurns;
  std::vector<int> actions;  // a monster's group index, or -1 for a hero
  int scene = 0;
  int32_t gold = 0, exp = 0, drops = 0;
  // A hero's attack on a monster was queued: its last command.
  bool heroAttackQueued = false;
};

// A battle in the real player, watched and driven frame by frame.
class BattleRun {
 public:
  explicit BattleRun(long long frames) : program(frames) {
    program.OnFrame = [this](long long frame) { Frame(frame); };
  }

  // The editor's battle test of group 1.
  void RunBattleTest(const FightPlan& plan) {
    WriteGame(program.folder, plan);
    program.line.Positional = {"BattleTest", "", "Window", "1", "0", "0", "0"};
    ASSERT_EQ(program.Run(), 0) << ::testing::PrintToString(program.platform->Messages());
  }

  TLcfBattleScene& Scene() { return static_cast<TLcfBattleScene&>(*program.main->Scene(kSceneBattle)); }

  // Called with every frame's snapshot; may press keys.
  std::function<void(long long frame, const Snapshot&)> Watch;
  // Taps the decision key every third frame while it returns true.
  std::function<bool(const Snapshot&)> TapDecisionWhen;
  std::optional<bool> WaitMode;

  // The last frame the battle scene ran, before the battle test's game over.
  [[nodiscard]] const Snapshot& LastBattleFrame() const {
    for (auto it = frames.rbegin(); it != frames.rend(); ++it) {
      if (it->scene == kSceneBattle) return *it;
    }
    return frames.front();
  }

  Program program;
  std::vector<Snapshot> frames;  // index = frame - 1

  void Tap(platform::Key key) { tap_ = key; }

 private:
  void Frame(long long frame) {
    if (held_ != platform::Key::None) {
      program.platform->InjectKey(held_, false);
      held_ = platform::Key::None;
    }
    if (WaitMode) Game().System->BattleWait = *WaitMode;
    const Snapshot shot = Take();
    frames.push_back(shot);
    if (Watch) Watch(frame, shot);
    if (TapDecisionWhen && frame % 3 == 0 && TapDecisionWhen(shot)) tap_ = platform::Key::Return;
    if (tap_ != platform::Key::None) {
      program.platform->InjectKey(tap_, true);
      held_ = tap_;
      tap_ = platform::Key::None;
    }
  }

  Snapshot Take() {
    TLcfBattleScene& scene = Scene();
    Snapshot s;
    s.commandState = scene.CommandState;
    s.phase = scene.Phase;
    s.started = scene.Started;
    s.monstersGone = scene.MonstersGone;
    s.escapeChance = scene.EscapeChance;
    s.endDelay = scene.EndDelay;
    s.firstStrike = scene.FirstStrike;
    TLcfgPartyInfo* party = World().PartyInfo;
    for (int i = 0; party != nullptr && i < party->MemberCount(); ++i) {
      const TLcfgPlayerItem* hero = party->MemberAt(i);
      s.heroGauge.push_back(hero->Gauge);
      s.heroHp.push_back(hero->HP);
      s.heroActionState.push_back(hero->ActionState);
      s.exp += hero->Exp;
    }
    if (party != nullptr) {
      s.gold = party->Gold;
      s.drops = party->OwnedCount(kDropItem);
    }
    if (const TLcfgMonster* group = BattleGroup()) {
      for (int i = 0; i < group->Count(); ++i) {
        const TLcfgMonsterItem& monster = *group->Items(i);
        s.monsterGauge.push_back(monster.Gauge);
        s.monsterActionState.push_back(monster.ActionState);
        s.monsterTurns.push_back(monster.TurnCounter);
      }
    }
    s.scene = Game().System->Scene;
    const TLcfgPlayerItem* last = World().Heroes != nullptr ? World().Heroes->Find(scene.LastHeroId) : nullptr;
    s.heroAttackQueued = scene.LastHeroId > 0 && scene.LastTargetKind == kTargetMonster && last != nullptr &&
                         last->CurrentCommand == 1;
    for (const TLcfgUnitItem* battler : scene.ActionList) {
      int index = -1;
      for (int i = 0; BattleGroup() != nullptr && i < BattleGroup()->Count(); ++i) {
        if (BattleGroup()->Items(i) == battler) index = i;
      }
      s.actions.push_back(index);
    }
    return s;
  }

  platform::Key tap_ = platform::Key::None, held_ = platform::Key::None;
};

// The gauge step of one battler: 300000 / (S x 100 / (agility + 1)).
int Step(int sum, int agility) { return kGaugeMax / (sum * 100 / (agility + 1)); }

// --- Gauges and the action list --------------------------------------------

// One hero (agility 10) against one monster (agility 5) in the traditional
// layout, never commanded: the hero's command window stays open once its
// gauge is full. In wait mode the monster's gauge stops then; without it the
// monster keeps filling and its turns join the action list.
TEST(BattleFlowTest, GaugesFillByAgilityAndStopInWaitModeWhileAHeroIsCommanded) {
  for (const bool wait : {false, true}) {
    SCOPED_TRACE(wait ? "wait mode" : "active mode");
    BattleRun run(900);
    run.WaitMode = wait;
    FightPlan plan;
    plan.monsters[0].agility = 5;
    plan.monsters[0].attack = 0;
    run.RunBattleTest(plan);

    const int sum = 10 + 5;
    bool sawFilling = false, sawCommand = false, monsterQueued = false;
    int monsterStepsWhileCommanded = 0;
    for (size_t f = 1; f < run.frames.size(); ++f) {
      const Snapshot &before = run.frames[f - 1], &now = run.frames[f];
      if (!before.started || before.phase != kPhaseRunning || now.phase != kPhaseRunning) continue;
      if (before.monsterGauge.empty() || now.monsterGauge.empty() || now.heroGauge.empty()) continue;
      if (before.commandState == kCommandSelecting && now.commandState == kCommandSelecting &&
          now.heroGauge[0] < kGaugeMax && before.heroGauge[0] > 0) {
        EXPECT_EQ(now.heroGauge[0] - before.heroGauge[0], Step(sum, 10)) << "frame " << f + 1;
        if (now.monsterActionState[0] == 0 && before.monsterActionState[0] == 0 && now.monsterGauge[0] <= kGaugeMax) {
          EXPECT_EQ(now.monsterGauge[0] - before.monsterGauge[0], Step(sum, 5)) << "frame " << f + 1;
        }
        sawFilling = true;
      }
      if (before.commandState == kCommandHero && now.commandState == kCommandHero) {
        sawCommand = true;
        EXPECT_EQ(now.heroGauge[0], kGaugeMax);
        if (now.monsterActionState[0] == 0 && before.monsterActionState[0] == 0 &&
            now.monsterGauge[0] != before.monsterGauge[0]) {
          ++monsterStepsWhileCommanded;
        }
      }
      if (now.monsterTurns[0] > before.monsterTurns[0]) {
        monsterQueued = true;
        EXPECT_GT(before.monsterGauge[0], kGaugeMax - Step(sum, 5));
        EXPECT_LE(now.monsterGauge[0], Step(sum, 5)) << "a queued monster starts again from nothing";
      }
    }
    EXPECT_TRUE(sawFilling);
    EXPECT_TRUE(sawCommand) << "the hero was ready and its commands opened";
    if (wait) {
      EXPECT_EQ(monsterStepsWhileCommanded, 0);
      EXPECT_FALSE(monsterQueued) << "the monster never filled while the hero's commands were open";
    } else {
      EXPECT_GT(monsterStepsWhileCommanded, 100);
      EXPECT_TRUE(monsterQueued);
    }
  }
}

// Two monsters of one agility are full in the same frame: only the first in
// group order is queued then, the second at a later step.
TEST(BattleFlowTest, TwoMonstersReadyInOneFrameAreQueuedOneAtATimeInGroupOrder) {
  BattleRun run(600);
  run.WaitMode = false;
  FightPlan plan;
  plan.heroAgility = {1};
  FoePlan monster;
  monster.agility = 20;
  monster.attack = 0;
  plan.monsters = {monster, monster};
  run.RunBattleTest(plan);

  std::optional<size_t> first, second;
  for (size_t f = 1; f < run.frames.size(); ++f) {
    const Snapshot &before = run.frames[f - 1], &now = run.frames[f];
    if (before.monsterGauge.size() < 2 || now.monsterGauge.size() < 2) continue;
    if (!first && now.monsterTurns[0] > before.monsterTurns[0]) first = f;
    if (!second && now.monsterTurns[1] > before.monsterTurns[1]) second = f;
  }
  ASSERT_TRUE(first.has_value());
  ASSERT_TRUE(second.has_value());
  EXPECT_LT(*first, *second);
  const Snapshot& queued = run.frames[*first];
  EXPECT_GT(queued.monsterGauge[1], kGaugeMax) << "the second was full in that frame too";
  EXPECT_EQ(queued.monsterTurns[1], 0);
  EXPECT_LE(queued.monsterGauge[0], Step(20 + 20 + 1, 20));
}

// --- The escape chance ------------------------------------------------------

struct EscapeCase {
  const char* name;
  std::vector<int> heroes;
  int monster;
  int chance;
};

TEST(BattleFlowTest, EscapeChanceComesFromTheAverageAgilities) {
  const EscapeCase cases[] = {
      {"equal", {12}, 12, 50},
      {"twice as fast", {24}, 12, 100},
      {"half as fast", {6}, 12, 0},
      // The party's average is an integer: (3 + 4) / 2 = 3.
      {"integer average", {3, 4}, 3, 50},
      // 100 x 9 / 8 = 112.5 goes to the even 112.
      {"half to even", {8}, 9, 38},
      {"half to even upward", {8}, 11, 12},
  };
  for (const EscapeCase& c : cases) {
    SCOPED_TRACE(c.name);
    BattleRun run(40);
    FightPlan plan;
    plan.heroAgility = c.heroes;
    plan.monsters[0].agility = c.monster;
    run.RunBattleTest(plan);
    ASSERT_TRUE(run.frames.back().started);
    EXPECT_EQ(run.frames.back().escapeChance, c.chance);
  }
}

// --- The end of a battle ----------------------------------------------------

// A strong hero against one weak monster, commanded with the decision key.
TEST(BattleFlowTest, TheVictoryComesSixtyFramesAfterTheLastMonsterFalls) {
  BattleRun run(1500);
  run.TapDecisionWhen = [](const Snapshot&) { return true; };
  FightPlan plan;
  plan.monsters[0].hp = 1;
  plan.monsters[0].agility = 1;
  run.RunBattleTest(plan);

  std::optional<size_t> gone, victory;
  for (size_t f = 0; f < run.frames.size(); ++f) {
    if (!gone && run.frames[f].monstersGone) gone = f;
    if (!victory && run.frames[f].phase == kPhaseVictory) victory = f;
  }
  ASSERT_TRUE(gone.has_value());
  ASSERT_TRUE(victory.has_value());
  EXPECT_EQ(*victory - *gone, 60U);
  EXPECT_EQ(run.frames[*gone].endDelay, 60);
  EXPECT_EQ(run.Scene().LastResult, kBattleVictory);
}

// Experience and gold come from the monsters that took part, killed ones
// included; a hidden monster that never appeared gives nothing.
TEST(BattleFlowTest, HiddenMonstersThatNeverAppearedGiveNoReward) {
  BattleRun run(1500);
  run.TapDecisionWhen = [](const Snapshot&) { return true; };
  FightPlan plan;
  FoePlan killed;
  killed.hp = 1;
  killed.exp = 7;
  killed.gold = 3;
  FoePlan hidden = killed;
  hidden.hidden = true;
  hidden.exp = 100;
  hidden.gold = 50;
  plan.monsters = {killed, hidden};
  run.RunBattleTest(plan);

  ASSERT_EQ(run.Scene().LastResult, kBattleVictory);
  const Snapshot& start = run.frames.front();
  const Snapshot& end = run.LastBattleFrame();
  EXPECT_EQ(end.gold - start.gold, 3);
  EXPECT_EQ(end.exp - start.exp, 7);
}

struct DropCase {
  int chance;
  int roll;  // what random(100) gives for the drop
  bool dropped;
};

// The drop roll is made with a random source seeded so that its next
// number is the case's roll, at the last frame before the rewards.
TEST(BattleFlowTest, AMonsterDropsItsItemWhenItsChanceIsAtLeastTheRoll) {
  const DropCase cases[] = {{0, 0, true}, {0, 1, false}, {50, 50, true}, {50, 51, false}, {100, 99, true}};
  for (const DropCase& c : cases) {
    SCOPED_TRACE("chance " + std::to_string(c.chance) + " roll " + std::to_string(c.roll));
    uint64_t seed = 0;
    for (;; ++seed) {
      SeedRandom(seed);
      if (Random(100) == c.roll) break;
    }
    BattleRun run(1500);
    run.TapDecisionWhen = [](const Snapshot&) { return true; };
    int victoryFrames = 0;
    run.Watch = [&](long long, const Snapshot& s) {
      // The victory waits 30 frames before the rewards.
      if (s.phase == kPhaseVictory && ++victoryFrames == 30) SeedRandom(seed);
    };
    FightPlan plan;
    plan.monsters[0].hp = 1;
    plan.monsters[0].dropItem = kDropItem;
    plan.monsters[0].dropChance = c.chance;
    run.RunBattleTest(plan);
    ASSERT_EQ(run.Scene().LastResult, kBattleVictory);
    EXPECT_EQ(run.LastBattleFrame().drops - run.frames.front().drops, c.dropped ? 1 : 0);
  }
}

// --- Event battles ----------------------------------------------------------

struct EventBattle {
  bool escape = false, defeatBranch = false, firstStrike = false;
  bool deathHandling = false;  // the battle settings' defeat goes on to the map
};

// A map whose event starts a battle against group 1 at once and then erases
// itself.
void WriteEventBattleGame(const GameFolder& folder, FightPlan plan, const EventBattle& e) {
  WriteGame(folder, plan);
  std::unique_ptr<TLcfDataBase> database = BuildDatabase(plan);
  database->Battle.DefeatContinues = e.deathHandling ? 1 : 0;
  folder.WriteBytes("ZORV_RT.ldb", database->SaveToBytes());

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
  page.Script.Append(kStartBattle, 0, "Arena", {0, 1, 1, e.escape ? 2 : 0, e.defeatBranch ? 1 : 0, e.firstStrike ? 1 : 0});
  page.Script.Append(kEraseEvent, 0, "", {});
  page.Script.Append(kEnd, 0, "", {});
  folder.WriteBytes("Map0001.lmu", map->SaveToBytes());
}

struct DefeatCase {
  const char* name;
  bool defeatBranch, deathHandling;
  int sceneAfter;
};

// A hero that cannot win: the event's defeat branch takes the game back to
// the map with result 2; without one the game is over, whatever the battle
// settings say about defeats (they are for encounters).
TEST(BattleFlowTest, ADefeatInAnEventBattleGoesToTheMapOnlyWithADefeatBranch) {
  const DefeatCase cases[] = {
      {"defeat branch", true, false, kSceneField},
      {"no branch", false, false, kSceneGameOver},
      {"no branch, settings go on", false, true, kSceneGameOver},
  };
  for (const DefeatCase& c : cases) {
    SCOPED_TRACE(c.name);
    BattleRun run(2000);
    run.TapDecisionWhen = [](const Snapshot&) { return true; };
    std::optional<int> sceneAfter;
    run.Watch = [&](long long, const Snapshot& s) {
      if (!sceneAfter && run.Scene().LastResult >= 0 && s.scene != kSceneBattle) sceneAfter = s.scene;
    };
    FightPlan plan;
    plan.heroHp = 10;
    plan.monsters[0].hp = 9999;
    plan.monsters[0].attack = 999;
    plan.monsters[0].agility = 99;
    WriteEventBattleGame(run.program.folder, plan, EventBattle{false, c.defeatBranch, false, c.deathHandling});
    ASSERT_EQ(run.program.Run(), 0) << ::testing::PrintToString(run.program.platform->Messages());
    EXPECT_EQ(run.Scene().LastResult, kBattleDefeated);
    ASSERT_TRUE(sceneAfter.has_value());
    EXPECT_EQ(*sceneAfter, c.sceneAfter);
  }
}

// With first strike the monsters' full gauges bring them nothing until a
// hero has acted, and the hero's escape succeeds although the monsters are
// far faster (chance 0). Without it the monster strikes.
TEST(BattleFlowTest, FirstStrikeHoldsTheMonstersAndLetsTheHeroEscape) {
  for (const bool firstStrike : {true, false}) {
    SCOPED_TRACE(firstStrike ? "first strike" : "no first strike");
    BattleRun run(1600);
    run.WaitMode = false;
    std::optional<long long> commanded;
    int step = 0;
    run.Watch = [&](long long frame, const Snapshot& s) {
      if (s.phase != kPhaseRunning || s.commandState != kCommandHero) return;
      if (!commanded) commanded = frame;
      // After 600 frames of waiting: the second row, Run.
      if (!firstStrike || frame < *commanded + 600 || frame % 3 != 0 || step >= 3) return;
      run.Tap(step == 0 ? platform::Key::Down : platform::Key::Return);
      ++step;
    };
    FightPlan plan;
    plan.heroAgility = {1};
    plan.heroHp = 999;
    plan.monsters[0].agility = 200;
    plan.monsters[0].attack = 60;
    plan.monsters[0].hp = 9999;
    WriteEventBattleGame(run.program.folder, plan, EventBattle{true, true, firstStrike, false});
    ASSERT_EQ(run.program.Run(), 0) << ::testing::PrintToString(run.program.platform->Messages());
    if (!firstStrike) {
      // The slow hero is not ready yet; the fast monster has struck.
      EXPECT_LT(run.frames[800].heroHp[0], 999);
      continue;
    }
    ASSERT_TRUE(commanded.has_value());
    const Snapshot& waited = run.frames[static_cast<size_t>(*commanded + 590)];
    ASSERT_FALSE(waited.heroHp.empty());
    {
      EXPECT_EQ(waited.escapeChance, 0);
      EXPECT_EQ(waited.heroHp[0], 999) << "no monster action was carried out";
      EXPECT_TRUE(waited.firstStrike);
      EXPECT_GE(waited.monsterTurns[0], 2) << "the monster was queued again and again";
      EXPECT_EQ(run.Scene().LastResult, kBattleEscaped);
    }
  }
}

// --- Layouts ----------------------------------------------------------------

struct LayoutCase {
  const char* name;
  int layout;
  bool small;
  bool tapBeforeCommands;  // the decision key also in the party command and the hero choice
  bool queued;
};

// Each layout reaches a hero's commands its own way: the traditional one
// opens them by itself, the others need Fight in the party command and the
// ready hero chosen in the status window. A picture of the screen is taken
// once the hero's commands are open.
TEST(BattleFlowTest, EachLayoutReachesAHerosAttackThroughItsOwnKeys) {
  const LayoutCase cases[] = {
      {"traditional", 0, false, false, true},  {"traditional_small", 0, true, false, true},
      {"alternative", 1, false, true, true},   {"alternative_untouched", 1, false, false, false},
      {"alternative_small", 1, true, true, true}, {"gauge", 2, false, true, true},
      {"gauge_untouched", 2, false, false, false},
  };
  for (const LayoutCase& c : cases) {
    SCOPED_TRACE(c.name);
    BattleRun run(700);
    std::optional<long long> commanded;
    bool pictured = false;
    run.Watch = [&](long long frame, const Snapshot& s) {
      if (!s.started || s.phase != kPhaseRunning) return;
      if (s.commandState == kCommandHero && !commanded) commanded = frame;
      if (commanded && frame == *commanded + 20 && c.queued) {
        test::ExpectMatchesReference(Game().Display->Board(), ZORV_BATTLE_SCENE_REFERENCE_DIR,
                                     std::string("battle_screen_") + c.name);
        pictured = true;
      }
      // The hero's own commands: Attack, then the first monster.
      const bool choose = commanded && frame > *commanded + 20 && s.commandState == kCommandHero;
      if (frame % 3 == 0 && (choose || (c.tapBeforeCommands && !commanded && frame > 60))) {
        run.Tap(platform::Key::Return);
      }
    };
    FightPlan plan;
    plan.layout = c.layout;
    plan.small = c.small;
    plan.heroAgility = {30, 10, 10, 10};
    plan.monsters[0].agility = 1;
    plan.monsters[0].hp = 999;
    plan.monsters[0].attack = 0;
    run.RunBattleTest(plan);

    bool queued = false;
    for (const Snapshot& s : run.frames) queued = queued || s.heroAttackQueued;
    EXPECT_EQ(queued, c.queued);
    EXPECT_EQ(commanded.has_value(), c.queued);
    EXPECT_EQ(pictured, c.queued);
  }
}

}  // namespace
}  // namespace zorv::testing
