// One whole frame of the field scene, update and draw: a busy 24 x 18 map
// (joined water and autotiles, animated tiles, tiles above the characters)
// filling the 20 x 15 screen, 30 events with character pictures walking
// about at the highest frequency, the player, a screen tone; beside it the
// cost of copying the board once. A frame like this must stay within
// 0.5 ms. Also the same on a 500 x 500 looping map of those tiles with 200
// events, and a teleport between two such maps.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "BusyMap.h"
#include "TilesetPictures.h"
#include "battlers/LGD_Player.h"
#include "data/DataBaseObj.h"
#include "data/LD_Map.h"
#include "data/LD_MapTree.h"
#include "data/Random.h"
#include "field/LGD_CmnEvent.h"
#include "field/LGD_Event.h"
#include "field/LGD_Map.h"
#include "field/LGD_Party.h"
#include "field/LGD_PartyInfo.h"
#include "field/LGD_Screen.h"
#include "field/LGD_Ship.h"
#include "field/LS_Field.h"
#include "frame/AssetLookup.h"
#include "frame/GameGlobals.h"
#include "frame/LGD_System.h"
#include "graphics/AuroraDraw.h"
#include "platform/headless/HeadlessPlatform.h"

namespace zorv {
namespace {

struct TFieldWorld {
  std::filesystem::path folder;
  platform::HeadlessPlatform platform;
  TAuroraDraw display{platform};
  TLcfgSystem system;
  TLcfMapTree tree;
  TLcfMap current;
  TLcfgMap map;
  TLcfgCommonEvent commonEvents;
  TLcfgPlayer heroes;
  TLcfgPartyInfo partyInfo;
  TLcfgScreen screen;
  TLcfFieldScene scene;
  std::unique_ptr<TLcfgParty> player;
  std::vector<std::unique_ptr<TLcfgShip>> ships;

  // A map of `width` x `height` tiles repeating the busy map, with `events`
  // walking events; written as maps 1 and 2.
  TFieldWorld(int width, int height, int events) {
    folder =
        std::filesystem::temp_directory_path() / ("zorv-field-frame-bench-" + std::to_string(std::random_device()()));
    test::WriteFileAt(folder, "ChipSet/Busy.xyz",
                      test::XyzBytes(test::MakeTilesetPicture(test::TPaletteKind::kPretty)));
    test::WriteFileAt(folder, "CharSet/People.xyz",
                      test::XyzBytes(test::MakeCharacterPicture(test::TPaletteKind::kPretty)));
    GameAssets() = TAssetLookup(folder.string(), "");

    const test::TBusyMap busy;
    DataBase().Clear();
    TLcfChipSetItem& chipset = *DataBase().ChipSets.Find(1);
    chipset.ChipSetName = busy.Record.ChipSetName;
    chipset.LowerFlags = busy.Record.LowerFlags;
    chipset.UpperFlags = busy.Record.UpperFlags;
    DataBase().Heroes.Find(1)->CharSetName = "People";

    TLcfMap file;
    file.Width = width;
    file.Height = height;
    file.Loop = width == test::TBusyMap::kWidth ? kMapLoopHorizontal : kMapLoopBoth;
    file.LowerLayer.Resize(width, height);
    file.UpperLayer.Resize(width, height);
    for (int y = 0; y < height; ++y) {
      for (int x = 0; x < width; ++x) {
        file.LowerLayer.SetTile(x, y, busy.Lower.GetTile(x % test::TBusyMap::kWidth, y % test::TBusyMap::kHeight));
        file.UpperLayer.SetTile(x, y, busy.Upper.GetTile(x % test::TBusyMap::kWidth, y % test::TBusyMap::kHeight));
      }
    }
    std::mt19937 random(5);
    // Around the player, so that they are on the screen.
    const int spreadX = std::min(width, 40), spreadY = std::min(height, 30);
    for (int id = 1; id <= events; ++id) {
      TLcfEventItem& event = file.Events.GetOrCreate(id);
      event.X = static_cast<int32_t>(random() % spreadX);
      event.Y = static_cast<int32_t>(random() % spreadY);
      TLcfEventPageItem& page = *event.Pages.Find(1);
      page.CharSetName = "People";
      page.CharSetIndex = id % 8;
      page.Layer = 1;
      page.MoveFrequency = 8;
      page.MoveSpeed = 3;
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
          for (int32_t code : {1, 1, 2, 3, 3, 0}) page.MoveRoute.Append(code);
          break;
      }
    }
    const std::vector<uint8_t> bytes = file.SaveToBytes();
    for (const char* name : {"Map0001.lmu", "Map0002.lmu"}) {
      std::ofstream(folder / name, std::ios::binary)
          .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    }
    tree.GetOrCreate(1).EncounterSteps = 0;
    tree.GetOrCreate(2).EncounterSteps = 0;

    display.SetFrameRate(60);
    display.Start();
    TGameGlobals& game = Game();
    game.Display = &display;
    game.System = &system;
    game.MapTree = &tree;
    game.CurrentMap = &current;
    game.Map = &map;
    game.CommonEvents = &commonEvents;
    game.Heroes = &heroes;
    game.PartyInfo = &partyInfo;
    game.Screen = &screen;
    game.FieldScene = &scene;
    game.GameFolder = folder.string() + "/";
    system.Clear();
    system.Scene = kSceneField;
    heroes.Reset();
    partyInfo.Clear();
    commonEvents.Reset();
    player = std::make_unique<TLcfgParty>();
    for (int kind = kVehicleBoat; kind <= kVehicleAirship; ++kind) {
      ships.push_back(std::make_unique<TLcfgShip>(kind));
      game.Ships[kind - 1] = ships.back().get();
    }
    game.Party = player.get();
    InstallPlayerLinks();
    InstallScreenLinks();
    screen.TintScreen(120, 100, 80, 90, 0);
    player->SetPosition(1, std::min(width, 40) / 2, std::min(height, 30) / 2);
    scene.Shown = true;
  }

  ~TFieldWorld() {
    map.Events.Clear();
    Game() = TGameGlobals{};
    GameAssets() = TAssetLookup();
    std::error_code ignored;
    std::filesystem::remove_all(folder, ignored);
  }

  void Frame() {
    ++system.FrameCount;
    scene.Update();
    scene.Draw();
  }
};

void BM_FieldFrame(benchmark::State& state) {
  SeedRandom(99);
  TFieldWorld world(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)),
                    static_cast<int>(state.range(2)));
  for (int i = 0; i < 120; ++i) world.Frame();  // everyone under way
  for (auto _ : state) world.Frame();
  int moving = 0;
  for (int i = 0; i < world.map.Events.Count(); ++i) moving += world.map.Events.Items(i)->IsMoving() ? 1 : 0;
  state.counters["moving"] = moving;
}
BENCHMARK(BM_FieldFrame)
    ->Args({test::TBusyMap::kWidth, test::TBusyMap::kHeight, 30})
    ->Args({500, 500, 200})
    ->Unit(benchmark::kMicrosecond);

// Teleports between two 500 x 500 maps: each loads the other's file, its
// 200 events and the map's settings. The screen is black, so no transition
// runs: only the change of map is measured.
void BM_TeleportToALargeMap(benchmark::State& state) {
  SeedRandom(99);
  TFieldWorld world(500, 500, 200);
  world.display.Board().Brightness = 0;
  int32_t map = 1;
  for (auto _ : state) {
    map = 3 - map;
    world.scene.RequestTeleport(map, 20, 15, 0);
    world.scene.ProcessTeleport();
  }
  state.counters["events"] = world.map.Events.Count();
}
BENCHMARK(BM_TeleportToALargeMap)->Unit(benchmark::kMillisecond);

// The baseline: one copy of the whole board.
void BM_BoardCopy(benchmark::State& state) {
  TAuroraBoard source(320, 240), target(320, 240);
  for (int y = 0; y < 240; ++y) {
    for (int x = 0; x < 320; ++x) source.Row(y)[x] = static_cast<uint16_t>(x * 31 + y * 7);
  }
  for (auto _ : state) {
    target.CopyBoard(0, 0, {0, 0, 320, 240}, source);
    benchmark::DoNotOptimize(target.Row(0));
  }
}
BENCHMARK(BM_BoardCopy)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace zorv
