// One frame of the main menu's main screen with four heroes in the party:
// the scene's update (command list, gold and party rows with their cursor
// blink) and its drawing (background, three windows and four faces), beside
// the time of one board copy in the same run.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <string>

#include "battlers/BattlerLinks.h"
#include "battlers/LGD_Player.h"
#include "data/DataBaseObj.h"
#include "field/LGD_PartyInfo.h"
#include "field/LGD_World.h"
#include "graphics/AuroraDraw.h"
#include "graphics/GR_System.h"
#include "graphics/SystemGraphicMaker.h"
#include "input/MultiInput.h"
#include "platform/headless/HeadlessPlatform.h"
#include "scenebase/GameContext.h"
#include "scenes/LS_Menu.h"
#include "systemstate/LGD_System.h"

namespace zorv {
namespace {

struct TMenuWorld {
  TMenuWorld() : display(platform), input(platform) {
    TLcfDataBase& database = DataBase();
    database.Reset();
    database.Heroes.SetCount(4);
    database.Conditions.SetCount(1);
    database.System.MenuCommandCount = 8;
    database.System.MenuCommands = {1, 2, 3, 4, 5, 6, 7, 8};
    TLcfVocabulary& words = database.Vocabulary;
    words.MenuItem = "Item";
    words.MenuSkill = "Skill";
    words.MenuEquipment = "Equip";
    words.MenuSave = "Save";
    words.MenuStatus = "Status";
    words.MenuRow = "Row";
    words.MenuOrder = "Order";
    words.MenuWaitOff = "Wait OFF";
    words.MenuQuit = "Quit";
    words.LevelShort = "L";
    words.HealthShort = "H";
    words.SkillPointsShort = "S";
    words.NormalStatus = "Normal";
    for (int id = 1; id <= 4; ++id) {
      TLcfPlayerItem& record = *database.Heroes.Find(id);
      record.Name = "Hero " + std::to_string(id);
      record.Title = "Title";
      for (size_t i = 0; i < record.Curves.size(); ++i) record.Curves[i] = static_cast<uint16_t>(100 + i % 99);
    }
    graphic = std::make_shared<TLcfSystemGraphic>();
    graphic->SystemSheet().LoadFromBitmap(test::MakeSystemBitmap());
    graphic->SetBoard(&display.Board());
    system.Scene = kSceneMenu;
    Game().Display = &display;
    Game().Input = &input;
    Game().System = &system;
    Game().SystemGraphic = graphic;
    World().Heroes = &heroes;
    World().PartyInfo = &party;
    SetFieldView(&party);
    heroes.Reset();
    for (int id = 1; id <= 4; ++id) party.AddMember(id);
    // Faces of 48 x 48, as a face file gives them.
    for (int i = 0; i < 4; ++i) {
      TAuroraSheet& face = party.FaceSheet(i);
      face.SetSize(48, 48);
      face.Palette = graphic->SystemSheet().Palette;
      face.UpdateColorTable();
      for (int y = 0; y < 48; ++y) std::fill_n(face.Row(y), 48, static_cast<uint8_t>(16 + i));
    }
    menu.Update();  // starts the scene and fades it in
  }
  ~TMenuWorld() {
    SetFieldView(nullptr);
    World() = TLcfgWorld{};
    Game() = TGameContext{};
  }

  platform::HeadlessPlatform platform;
  TAuroraDraw display;
  TMultiInput input;
  TLcfgSystem system;
  std::shared_ptr<TLcfSystemGraphic> graphic;
  TLcfgPlayer heroes;
  TLcfgPartyInfo party;
  TLcfMenuScene menu;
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

void BM_MenuMainScreenFrame(benchmark::State& state) {
  TMenuWorld world;
  const double copy = BoardCopyNanoseconds();
  // The hero choice: the party rows' cursor blinks as well.
  world.menu.PartyWindow().SetInputEnabled(true);
  const auto start = std::chrono::steady_clock::now();
  for (auto _ : state) {
    world.input.UpdateInput();
    world.menu.Update();
    world.menu.Draw();
    benchmark::DoNotOptimize(world.display.Board().Row(0));
  }
  const std::chrono::duration<double, std::nano> took = std::chrono::steady_clock::now() - start;
  const double frames = static_cast<double>(state.iterations());
  state.counters["copy_us"] = copy / 1000;
  state.counters["copies"] = took.count() / frames / copy;
}
BENCHMARK(BM_MenuMainScreenFrame)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace zorv
