// One whole frame of the battle scene, update and draw, in the gauge layout:
// four heroes with battle sprites, eight monsters, the party's and the
// group's battle animations playing (the party's over every monster, the
// group's over a hero) and a damage popup over every battler; beside it the
// cost of copying the board once. A frame like this must stay within
// 0.2 ms and within 40 board copies.
//
// The game is joined as the program joins it (save container, wiring,
// scenes), so the scene's update runs its real frame step: sprites, party,
// group, windows, interpreter and backdrop. Animations that end and popups
// that fade are started again between frames, outside the timing, so that
// every timed frame has the same load. While an animation plays no gauge
// fills, so no action starts in the middle of the measurement.
//
// Counters: "copies", the frame's time in board copies measured in the same
// run; "update_us" and "draw_us", the frame's two halves; "copy_us".
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "assets/AssetLookup.h"
#include "battle/LS_Battle.h"
#include "battlers/BattleAnimationPlayer.h"
#include "battlers/BattlerLinks.h"
#include "battlers/LGD_Monster.h"
#include "battlers/LGD_Player.h"
#include "data/DataBaseObj.h"
#include "data/LD_Map.h"
#include "data/LD_MapTree.h"
#include "data/Random.h"
#include "field/LGD_PartyInfo.h"
#include "field/LGD_World.h"
#include "field/LS_Field.h"
#include "frame/GameWiring.h"
#include "graphics/AuroraDraw.h"
#include "graphics/AuroraXyz.h"
#include "graphics/GR_System.h"
#include "graphics/SystemGraphicMaker.h"
#include "input/MultiInput.h"
#include "platform/headless/HeadlessPlatform.h"
#include "scenebase/GameContext.h"
#include "scenes/LS_SaveFile.h"
#include "scenes/SaveData.h"
#include "systemstate/LGD_System.h"

namespace zorv {
namespace {

constexpr int kHeroes = 4, kMonsters = 8;
constexpr int32_t kPartyAnimation = 1, kGroupAnimation = 2;

// An 8-bit picture whose index at (x, y) is `pixel` (0 is transparent in
// the sheets that use a transparent colour); a ramp palette.
void WritePicture(const std::filesystem::path& folder, const std::string& relative, int width, int height,
                  uint8_t (*pixel)(int x, int y, int seed), int seed) {
  TAuroraXyz image;
  image.SetFormat(TAuroraPixelFormat::pf8bit, width, height);
  for (int i = 1; i < 256; ++i) {
    image.Palette[static_cast<size_t>(i)] = {static_cast<uint8_t>(i * 3 + seed), static_cast<uint8_t>(255 - i),
                                             static_cast<uint8_t>((i * 7 + seed * 5) & 255)};
  }
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) image.Row(y)[x] = pixel(x, y, seed);
  }
  const std::vector<uint8_t> bytes = image.SaveToBytes();
  std::filesystem::create_directories((folder / relative).parent_path());
  std::ofstream(folder / relative, std::ios::binary)
      .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// Stripes to the edges: a backdrop.
uint8_t Stripes(int x, int y, int seed) { return static_cast<uint8_t>(1 + (x / 4 + y / 6 + seed) % 255); }
// A disc of rings in each 48 (or 96) pixel cell, transparent around it.
uint8_t Discs(int x, int y, int seed) {
  const int cell = seed >= 100 ? 96 : 48;
  const int cx = x % cell - cell / 2, cy = y % cell - cell / 2, r = cell / 2 - 2;
  const int d = cx * cx + cy * cy;
  return d > r * r ? uint8_t{0} : static_cast<uint8_t>(1 + (d / 20 + seed) % 255);
}

std::string MonsterPicture(int id) { return std::string("M").append(std::to_string(id)); }

// The battle's database: four heroes with grown stats and the five battle
// commands, eight monsters of one group, two animations of many frames with
// several cells each, and the gauge layout.
void BuildDatabase() {
  TLcfDataBase& database = DataBase();
  database.Clear();
  TLcfVocabulary& words = database.Vocabulary;
  words.HealthShort = "HP";
  words.SkillPointsShort = "SP";
  words.CommandFight = "Fight";
  words.CommandAuto = "Auto";
  words.CommandEscape = "Escape";
  words.NormalStatus = "Normal";
  const std::pair<const char*, int32_t> commands[] = {{"Attack", kBattleCommandAttack},
                                                      {"Magic", kBattleCommandSkill},
                                                      {"Guard", kBattleCommandDefend},
                                                      {"Item", kBattleCommandItem},
                                                      {"Run", kBattleCommandEscape}};
  for (int i = 0; i < 5; ++i) {
    TLcfBattleCMDItem& command = database.Battle.Commands.GetOrCreate(i + 1);
    command.Name = commands[i].first;
    command.Type = commands[i].second;
  }
  database.Battle.Layout = 2;
  database.Battle.AutoPlacement = 1;  // the heroes placed by the formulas
  database.Battle.Translucent = true;
  database.System.SystemName = "System";
  database.System.SystemName2 = "System2";

  const char* names[kHeroes] = {"Alex", "Brianna", "Cole", "Dana"};
  database.Heroes.SetCount(kHeroes);
  for (int id = 1; id <= kHeroes; ++id) {
    TLcfPlayerItem& hero = *database.Heroes.Find(id);
    hero.Name = names[id - 1];
    hero.InitialLevel = 20 + id;
    const int perLevel[] = {30, 5, 12, 6, 4, 5};
    for (int stat = 0; stat < 6; ++stat) {
      for (int level = 1; level <= kMaxLevel; ++level) {
        hero.Curves[static_cast<size_t>(stat * kMaxLevel + level - 1)] =
            static_cast<uint16_t>(perLevel[stat] * level);
      }
    }
    hero.BattleCommands.fill(kNoBattleCommand);
    for (int c = 0; c < 5; ++c) hero.BattleCommands[static_cast<size_t>(c)] = c + 1;
    hero.BattlerAnimation = 1;
    hero.FaceName = "Faces";
    hero.FaceIndex = id - 1;
  }
  TLcfAnimation2Item& sprite = database.BattlerAnimations.GetOrCreate(1);
  sprite.Clear();
  for (int p = 0; p < TLcfAnimation2Item::kPoseCount; ++p) {
    sprite.GetPose(p).PictureName = "Hero";
    sprite.GetPose(p).Row = p % 2;
  }

  for (int id = 1; id <= kMonsters; ++id) {
    TLcfMonsterItem& monster = database.Monsters.GetOrCreate(id);
    monster.Name = "Monster " + std::to_string(id);
    monster.PictureName = MonsterPicture(id);
    monster.MaxHp = 500;
    monster.Attack = 10;
    monster.Agility = 10 + id;
  }
  TLcfMonGroupItem& group = database.MonsterGroups.GetOrCreate(1);
  group.Members.Clear();
  for (int i = 0; i < kMonsters; ++i) {
    TLcfMonGroupMonsterItem& member = group.Members.Append();
    member.MonsterID = i + 1;
    member.X = 40 + (i % 4) * 48;
    member.Y = 60 + (i / 4) * 56 + (i % 2) * 8;
  }

  // 40 frames of five cells moving about: the party's over every monster,
  // the group's over one hero.
  for (int32_t id : {kPartyAnimation, kGroupAnimation}) {
    TLcfAnimationItem& animation = database.Animations.GetOrCreate(id);
    animation.Clear();
    animation.PictureName = id == kPartyAnimation ? "Blast" : "Slash";
    animation.Scope = id == kPartyAnimation ? 1 : 0;
    animation.Frames().SetCount(40);
    for (int f = 0; f < 40; ++f) {
      TCatalogOf<TLcfAnimationCellItem>& cells = animation.Frames().Items(f)->Cells;
      for (int c = 0; c < 5; ++c) {
        TLcfAnimationCellItem& cell = cells.Append();
        cell.Pattern = (f + c) % 10;
        cell.X = (c - 2) * 24 + f % 8;
        cell.Y = (c % 3 - 1) * 16;
        cell.Zoom = 60 + 10 * c;
        cell.Transparency = c * 10;
        cell.ToneRed = 100 + 10 * c;
      }
    }
  }
}

struct TBattleWorld {
  std::filesystem::path folder;
  platform::HeadlessPlatform platform;
  TAuroraDraw display{platform};
  TMultiInput input{platform};
  TLcfMapTree tree;
  TLcfMap current;
  std::unique_ptr<TLcfgSaveData> save;
  std::unique_ptr<TLcfFieldScene> field;
  std::unique_ptr<TLcfBattleScene> battle;
  std::unique_ptr<TLcfSaveFileScene> saveScene;
  std::unique_ptr<TGameWiring> wiring;

  TBattleWorld() {
    folder = std::filesystem::temp_directory_path() /
             ("zorv-battle-frame-bench-" + std::to_string(std::random_device()()));
    std::filesystem::create_directories(folder / "System");
    std::filesystem::create_directories(folder / "System2");
    test::WriteXyzFile((folder / "System/System.xyz").string(), test::MakeSystemBitmap());
    test::WriteXyzFile((folder / "System2/System2.xyz").string(), test::MakeSystem2Bitmap());
    WritePicture(folder, "FaceSet/Faces.xyz", 192, 192, Stripes, 9);
    WritePicture(folder, "Backdrop/Arena.xyz", 320, 160, Stripes, 3);
    WritePicture(folder, "BattleCharSet/Hero.xyz", 144, 96, Discs, 5);
    WritePicture(folder, "Battle/Blast.xyz", 480, 192, Discs, 100);
    WritePicture(folder, "Battle/Slash.xyz", 480, 192, Discs, 107);
    for (int id = 1; id <= kMonsters; ++id) {
      WritePicture(folder, "Monster/" + MonsterPicture(id) + ".xyz", 48, 48, Discs, 10 * id);
    }
    GameAssets() = TAssetLookup(folder.string(), "");
    BuildDatabase();

    // As the program's start-up does it.
    display.SetFrameRate(60);
    display.Start();
    TGameContext& game = Game();
    game.Display = &display;
    game.Input = &input;
    game.MapTree = &tree;
    game.CurrentMap = &current;
    game.GameFolder = folder.string() + "/";
    game.SystemGraphic = std::make_shared<TLcfSystemGraphic>();
    game.SystemGraphic->SetBoard(&display.Board());
    save = std::make_unique<TLcfgSaveData>();
    game.System = &save->System();
    SetFieldView(&save->PartyInfo());
    field = std::make_unique<TLcfFieldScene>();
    battle = std::make_unique<TLcfBattleScene>();
    saveScene = std::make_unique<TLcfSaveFileScene>(*save);
    World().FieldScene = field.get();
    wiring = std::make_unique<TGameWiring>();
    wiring->Install(*field, *battle, *saveScene, *save, [] { return nullptr; });
    save->ResetAll();
    field->Reset();
    battle->Reset();

    // The party, as the battle test makes it.
    TLcfgPartyInfo& party = save->PartyInfo();
    for (int id = 1; id <= kHeroes; ++id) {
      party.AddMember(id);
      save->Heroes().Find(id)->FullRecovery();
    }
    save->System().Scene = kSceneBattle;
    battle->MonsterGroupId = 1;
    battle->BackdropName = "Arena";
    battle->EscapeAllowed = true;
    // The start: the transition and the opening messages, then a frame or
    // two until the party's command window is open.
    for (int i = 0; i < 10; ++i) Frame();
    for (int i = 0; i < party.MemberCount(); ++i) party.MemberAt(i)->Gauge = kGaugeMax / 5 * (i + 1);
    KeepBusy();
  }

  ~TBattleWorld() {
    battle.reset();
    saveScene.reset();
    field.reset();
    wiring.reset();
    save.reset();
    SetFieldView(nullptr);
    Game() = TGameContext{};
    World() = TLcfgWorld{};
    GameAssets() = TAssetLookup();
    std::error_code ignored;
    std::filesystem::remove_all(folder, ignored);
  }

  void Frame() {
    ++save->System().FrameCount;
    platform.AdvanceClock(1000.0 / 60.0);
    input.UpdateInput();
    battle->Update();
    battle->Draw();
  }

  // Both animations playing and every battler's popup showing; true when
  // something had to be started again.
  bool KeepBusy() {
    bool restarted = false;
    TLcfgAnimationPlayer& party = save->Heroes().PartyAnimation();
    if (!party.Playing()) {
      save->Heroes().ShowPartyAnimation(kPartyAnimation, false, kAnimationTargetAll);
      restarted = true;
    }
    TLcfgMonster& group = *BattleGroup();
    if (!group.GroupAnimation().Playing()) {
      group.ShowGroupAnimation(kGroupAnimation, false, 1);
      restarted = true;
    }
    const auto popup = [&](TLcfgUnitItem& unit, int number) {
      if (unit.PopupTimer > 0) return;
      unit.ShowPopupNumber(number, 0);
      // The timer of a damage that leaves the battler standing, where the
      // popup shows from its first frame.
      unit.PopupTimer = 127;
      restarted = true;
    };
    for (int i = 0; i < save->PartyInfo().MemberCount(); ++i) popup(*save->PartyInfo().MemberAt(i), 12 + i);
    for (int i = 0; i < group.Count(); ++i) popup(*group.Items(i), 100 + 37 * i);
    return restarted;
  }
};

// The time of one board copy in nanoseconds, the best of several rounds.
double BoardCopyNanoseconds() {
  TAuroraBoard source(320, 240), target(320, 240);
  for (int y = 0; y < 240; ++y) {
    for (int x = 0; x < 320; ++x) source.Row(y)[x] = static_cast<uint16_t>(x * 31 + y * 7);
  }
  double best = 1e300;
  for (int round = 0; round < 20; ++round) {
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < 200; ++i) {
      target.CopyBoard(0, 0, {0, 0, 320, 240}, source);
      benchmark::DoNotOptimize(target.Row(0));
    }
    const std::chrono::duration<double, std::nano> took = std::chrono::steady_clock::now() - start;
    best = std::min(best, took.count() / 200);
  }
  return best;
}

void BM_BattleFrame(benchmark::State& state) {
  SeedRandom(99);
  TBattleWorld world;
  const double copy = BoardCopyNanoseconds();
  using TClock = std::chrono::steady_clock;
  TClock::duration update{}, draw{};
  int restarts = 0;
  for (auto _ : state) {
    const auto begin = TClock::now();
    ++world.save->System().FrameCount;
    world.platform.AdvanceClock(1000.0 / 60.0);
    world.input.UpdateInput();
    world.battle->Update();
    const auto middle = TClock::now();
    world.battle->Draw();
    const auto end = TClock::now();
    update += middle - begin;
    draw += end - middle;
    state.PauseTiming();
    restarts += world.KeepBusy() ? 1 : 0;
    state.ResumeTiming();
  }
  if (world.save->System().Scene != kSceneBattle || !world.battle->Started ||
      world.battle->Phase != kPhaseRunning) {
    state.SkipWithError("the battle did not stay running");
    return;
  }
  const double frames = static_cast<double>(state.iterations());
  const auto us = [](TClock::duration d, double n) { return std::chrono::duration<double, std::micro>(d).count() / n; };
  state.counters["update_us"] = us(update, frames);
  state.counters["draw_us"] = us(draw, frames);
  state.counters["copy_us"] = copy / 1000;
  state.counters["copies"] = std::chrono::duration<double, std::nano>(update + draw).count() / frames / copy;
  state.counters["restarts"] = restarts;
  state.counters["command_state"] = world.battle->CommandState;
}
BENCHMARK(BM_BattleFrame)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace zorv
