// One frame of the map: 200 events walking about a 500 x 500 looping map
// (random movement, to and fro, and custom routes, every one at the highest
// frequency so that someone starts a step in nearly every frame), checked
// for passage and collisions against each other and the player.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "data/DataBaseObj.h"
#include "data/LD_EventCodes.h"
#include "data/LD_Map.h"
#include "data/Random.h"
#include "field/LGD_Character.h"
#include "field/LGD_Event.h"
#include "field/LGD_Map.h"
#include "field/LGD_World.h"
#include "scenebase/GameContext.h"
#include "systemstate/LGD_System.h"

namespace zorv {
namespace {

class TBenchHero final : public TLcfgCharacter {
 public:
  TBenchHero() : TLcfgCharacter(0) {}
  void StartNextMove() override { RunRoute(ForcedRoute, ForcedRoutePosition, true); }
};

struct TBenchWorld {
  std::filesystem::path folder;
  TLcfgSystem system;
  TLcfMap file;
  TLcfMap current;
  TLcfgMap map;
  TBenchHero hero;

  TBenchWorld(int width, int height, int events) {
    folder = std::filesystem::temp_directory_path() / "zorv-field-map-bench";
    std::filesystem::create_directories(folder);
    DataBase().Clear();
    DataBase().ChipSets.Find(1)->LowerFlags[19] = 0;  // tile 5001: rock
    file.Width = width;
    file.Height = height;
    file.Loop = kMapLoopBoth;
    file.LowerLayer.Resize(width, height);
    file.UpperLayer.Resize(width, height);
    for (int y = 0; y < height; ++y) {
      for (int x = 0; x < width; ++x) file.LowerLayer.SetTile(x, y, (x * 7 + y * 13) % 23 == 0 ? 5001 : 5000);
    }
    for (int id = 1; id <= events; ++id) {
      TLcfEventItem& event = file.Events.GetOrCreate(id);
      // Clustered in a 40 x 40 corner of the map, so that they meet.
      event.X = (id * 17) % 40;
      event.Y = (id * 29) % 40;
      TLcfEventPageItem& page = *event.Pages.Find(1);
      page.CharSetIndex = 1;
      page.Layer = static_cast<uint8_t>(id % 3);
      page.MoveFrequency = 8;
      page.MoveSpeed = 4;
      switch (id % 4) {
        case 0:
          page.MoveType = static_cast<uint8_t>(TLcfEventMoveType::Random);
          break;
        case 1:
          page.MoveType = static_cast<uint8_t>(TLcfEventMoveType::LeftAndRight);
          break;
        case 2:
          page.MoveType = static_cast<uint8_t>(TLcfEventMoveType::UpAndDown);
          break;
        default:
          page.MoveType = static_cast<uint8_t>(TLcfEventMoveType::Custom);
          for (int32_t code : {moves::kMoveRight, moves::kMoveRight, moves::kMoveDown, moves::kTurnRight,
                               moves::kMoveLeft, moves::kMoveLeft, moves::kMoveUp, moves::kWait})
            page.MoveRoute.Append(code);
          break;
      }
    }
    const std::vector<uint8_t> bytes = file.SaveToBytes();
    std::ofstream(folder / "Map0001.lmu", std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    Game().System = &system;
    Game().CurrentMap = &current;
    World().Map = &map;
    Game().GameFolder = folder.string() + "/";
    map.Player = &hero;
    hero.SetPosition(1, 20, 20);
    map.LoadCurrentMap(true);
  }

  ~TBenchWorld() {
    map.Events.Clear();
    Game().System = nullptr;
    Game().CurrentMap = nullptr;
    World().Map = nullptr;
    std::error_code error;
    std::filesystem::remove_all(folder, error);
  }

  void Frame() {
    const int count = map.CharacterCount();
    for (int i = 0; i < count; ++i) map.CharacterAt(i)->UpdatedThisFrame = false;
    for (int i = 0; i < count; ++i) map.CharacterAt(i)->Update();
  }
};

void BM_MapFrame200Events(benchmark::State& state) {
  SeedRandom(12345);
  TBenchWorld world(500, 500, 200);
  for (int i = 0; i < 120; ++i) world.Frame();  // everyone under way
  for (auto _ : state) world.Frame();
  // How many are under way after the last frame: the load is real.
  int moving = 0;
  for (int i = 0; i < world.map.Events.Count(); ++i) moving += world.map.Events.Items(i)->IsMoving() ? 1 : 0;
  state.counters["moving"] = moving;
  state.SetItemsProcessed(state.iterations() * world.map.CharacterCount());
}
BENCHMARK(BM_MapFrame200Events)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace zorv
