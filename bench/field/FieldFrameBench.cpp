// One whole frame of the field scene, update and draw: a busy 24 x 18 map
// (joined water and autotiles, animated tiles, tiles above the characters)
// filling the 20 x 15 screen, 30 events with character pictures walking
// about at the highest frequency, the player, a screen tone; beside it the
// cost of copying the board once. A frame like this must stay within
// 0.5 ms. Also the same on a 500 x 500 looping map of those tiles with 200
// events, and a teleport between two such maps.
//
// The full case: a 500 x 500 map looping both ways, its lower layer the
// busy map's joined and animated tiles and its upper layer a tile in every
// cell, 200 events walking about the screen on all three levels, the player
// walking a round so that the map scrolls, an auto-scrolling panorama
// behind the tiles that are not solid, 20 pictures of 64 to 128 pixels
// (rotating or rippling, some with a transparent colour and translucent
// halves), rain at strength 2 and a screen tone; and the same without the
// pictures. Its counters: "copies", the time of a frame in board copies
// measured in the same run; "update_us" and "draw_us", the frame's two
// halves; "effects_us", the part of the drawing that is weather and
// pictures.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "BusyMap.h"
#include "TilesetPictures.h"
#include "assets/AssetLookup.h"
#include "battlers/LGD_Player.h"
#include "data/DataBaseObj.h"
#include "data/LD_EventCodes.h"
#include "data/LD_Map.h"
#include "data/LD_MapTree.h"
#include "data/Random.h"
#include "field/LGD_CmnEvent.h"
#include "field/LGD_Event.h"
#include "field/LGD_Map.h"
#include "field/LGD_Panorama.h"
#include "field/LGD_Party.h"
#include "field/LGD_PartyInfo.h"
#include "field/LGD_Picture.h"
#include "field/LGD_Screen.h"
#include "field/LGD_Ship.h"
#include "field/LGD_World.h"
#include "field/LS_Field.h"
#include "graphics/AuroraDraw.h"
#include "graphics/AuroraXyz.h"
#include "platform/headless/HeadlessPlatform.h"
#include "scenebase/GameContext.h"
#include "systemstate/LGD_System.h"

namespace zorv {
namespace {

// What a world holds beyond its map of busy tiles and walking events.
struct TWorldOptions {
  int Width = test::TBusyMap::kWidth, Height = test::TBusyMap::kHeight, Events = 30;
  bool FullUpperLayer = false;  // a tile in every upper cell, some above the characters
  bool MixedLayers = false;     // some events below and some above the characters
  bool Panorama = false;
  int Pictures = 0;
  int Weather = kWeatherNone;
  bool PlayerWalks = false;  // a round of steps, so that the map scrolls
};

// An 8-bit picture of `width` x `height`: with `clearSurround`, a disc of
// rings on index 0; otherwise stripes to the edges.
test::Bytes PictureBytes(int width, int height, bool clearSurround, int seed) {
  TAuroraXyz image;
  image.SetFormat(TAuroraPixelFormat::pf8bit, width, height);
  for (int i = 1; i < 256; ++i) {
    image.Palette[static_cast<size_t>(i)] = {static_cast<uint8_t>(i * 3 + seed), static_cast<uint8_t>(255 - i),
                                             static_cast<uint8_t>((i * 7 + seed * 5) & 255)};
  }
  const int cx = width / 2, cy = height / 2, r = std::min(cx, cy);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      const int d = (x - cx) * (x - cx) + (y - cy) * (y - cy);
      uint8_t index = static_cast<uint8_t>(1 + (x / 4 + y / 6 + seed) % 255);
      if (clearSurround) index = d > r * r ? 0 : static_cast<uint8_t>(1 + d / 24 % 255);
      image.Row(y)[x] = index;
    }
  }
  return image.SaveToBytes();
}

// An upper tile in every cell: the busy map's objects where it has them,
// elsewhere diamonds and solid tiles of the picture, every sixth above the
// characters (upper tiles 3 and 51 are).
int32_t FullUpperTile(const test::TBusyMap& busy, int x, int y) {
  const int32_t object = busy.Upper.GetTile(x % test::TBusyMap::kWidth, y % test::TBusyMap::kHeight);
  if (object != kUpperLayerEmpty) return object;
  static constexpr int32_t kChoices[12] = {2, 3, 4, 7, 8, 12, 13, 51, 16, 17, 22, 24};
  return 10000 + kChoices[static_cast<size_t>((x * 7 + y * 5) % 12)];
}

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
  TLcfgPicture pictures;
  TLcfgPanorama panorama;
  TLcfFieldScene scene;
  std::unique_ptr<TLcfgParty> player;
  std::vector<std::unique_ptr<TLcfgShip>> ships;

  // A map of `width` x `height` tiles repeating the busy map, with `events`
  // walking events; written as maps 1 and 2.
  TFieldWorld(int width, int height, int events) : TFieldWorld(TWorldOptions{width, height, events}) {}

  explicit TFieldWorld(const TWorldOptions& options) {
    const int width = options.Width, height = options.Height, events = options.Events;
    folder =
        std::filesystem::temp_directory_path() / ("zorv-field-frame-bench-" + std::to_string(std::random_device()()));
    test::WriteFileAt(folder, "ChipSet/Busy.xyz",
                      test::XyzBytes(test::MakeTilesetPicture(test::TPaletteKind::kPretty)));
    test::WriteFileAt(folder, "CharSet/People.xyz",
                      test::XyzBytes(test::MakeCharacterPicture(test::TPaletteKind::kPretty)));
    if (options.Panorama) test::WriteFileAt(folder, "Panorama/Sky.xyz", PictureBytes(320, 240, false, 3));
    for (int n = 1; n <= options.Pictures; ++n) {
      const int size = 64 + 16 * (n % 5);  // 64 to 128
      test::WriteFileAt(folder, "Picture/P" + std::to_string(n) + ".xyz", PictureBytes(size, size, n % 3 != 0, n));
    }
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
        file.UpperLayer.SetTile(x, y,
                                options.FullUpperLayer
                                    ? FullUpperTile(busy, x, y)
                                    : busy.Upper.GetTile(x % test::TBusyMap::kWidth, y % test::TBusyMap::kHeight));
      }
    }
    if (options.Panorama) {
      file.PanoramaShown = true;
      file.PanoramaName = "Sky";
      file.PanoramaLoopX = file.PanoramaLoopY = true;
      file.PanoramaScrollX = true;
      file.PanoramaSpeedX = -2;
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
      page.Layer = !options.MixedLayers ? 1 : id % 10 == 0 ? 0 : id % 10 == 5 ? 2 : 1;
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
          for (int32_t code : {moves::kMoveRight, moves::kMoveRight, moves::kMoveDown, moves::kMoveLeft,
                               moves::kMoveLeft, moves::kMoveUp})
            page.MoveRoute.Append(code);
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
    TGameContext& game = Game();
    game.Display = &display;
    game.System = &system;
    game.MapTree = &tree;
    game.CurrentMap = &current;
    World().Map = &map;
    World().CommonEvents = &commonEvents;
    World().Heroes = &heroes;
    World().PartyInfo = &partyInfo;
    World().Screen = &screen;
    World().Pictures = &pictures;
    World().Panorama = &panorama;
    World().FieldScene = &scene;
    game.GameFolder = folder.string() + "/";
    system.Clear();
    system.Scene = kSceneField;
    heroes.Reset();
    partyInfo.Clear();
    commonEvents.Reset();
    player = std::make_unique<TLcfgParty>();
    for (int kind = kVehicleBoat; kind <= kVehicleAirship; ++kind) {
      ships.push_back(std::make_unique<TLcfgShip>(kind));
      World().Ships[kind - 1] = ships.back().get();
    }
    World().Party = player.get();
    InstallPlayerLinks();
    screen.TintScreen(120, 100, 80, 90, 0);
    player->SetPosition(1, std::min(width, 40) / 2, std::min(height, 30) / 2);
    scene.Shown = true;
    if (options.Weather != kWeatherNone) screen.SetWeather(options.Weather, 2);
    for (int n = 1; n <= options.Pictures; ++n) {
      TLcfgPictureShow show;
      show.Name = "P" + std::to_string(n);
      show.X = 20 + (n * 67) % 280;
      show.Y = 20 + (n * 41) % 200;
      show.Magnification = n % 5 == 1 ? 80 : 100;
      show.TransparentColor = n % 3 != 0;
      // A few translucent, some with halves of their own.
      show.TopTransparency = n % 5 == 0 ? 40 : 0;
      show.BottomTransparency = n % 5 == 0 ? 40 : n % 4 == 2 ? 60 : 0;
      show.Red = 90 + n % 30;
      show.Saturation = 80 + n % 40;
      show.Effect = n % 4 == 3 ? kPictureEffectRipple : kPictureEffectRotation;
      show.EffectStrength = 1 + n % 8;
      pictures.Picture(n).ShowPicture(show);
    }
    if (options.PlayerWalks) {
      TLcfMoveRoute round;
      for (int32_t code : {1, 1, 1, 1, 1, 1, 2, 2, 2, 2, 3, 3, 3, 3, 3, 3, 0, 0, 0, 0}) round.Append(code);
      const std::vector<uint8_t> block = round.Encode();
      player->StartForcedRoute(block, 8, true, true);
    }
  }

  ~TFieldWorld() {
    map.Events.Clear();
    pictures.EraseAllPictures();
    Game() = TGameContext{};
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

void BM_FieldFrameFullCase(benchmark::State& state) {
  SeedRandom(99);
  TWorldOptions options;
  options.Width = options.Height = 500;
  options.Events = 200;
  options.FullUpperLayer = options.MixedLayers = options.Panorama = options.PlayerWalks = true;
  options.Pictures = static_cast<int>(state.range(0));
  options.Weather = kWeatherRain;
  TFieldWorld world(options);
  for (int i = 0; i < 120; ++i) world.Frame();  // everyone under way
  const double copy = BoardCopyNanoseconds();
  using TClock = std::chrono::steady_clock;
  TClock::duration update{}, draw{};
  for (auto _ : state) {
    // The frame in its two halves, as TFieldWorld::Frame runs it.
    const auto begin = TClock::now();
    ++world.system.FrameCount;
    world.scene.Update();
    const auto middle = TClock::now();
    world.scene.Draw();
    const auto end = TClock::now();
    update += middle - begin;
    draw += end - middle;
  }
  // The screen effects' share of the drawing (rain and pictures change
  // nothing when drawn, so drawing them again is the same work).
  const int rounds = 200;
  const auto effectsBegin = TClock::now();
  for (int i = 0; i < rounds; ++i) DrawScreenEffects(world.display.Board());
  const std::chrono::duration<double, std::nano> effects = TClock::now() - effectsBegin;
  const double frames = static_cast<double>(state.iterations());
  const auto us = [](TClock::duration d, double n) { return std::chrono::duration<double, std::micro>(d).count() / n; };
  int moving = 0;
  for (int i = 0; i < world.map.Events.Count(); ++i) moving += world.map.Events.Items(i)->IsMoving() ? 1 : 0;
  state.counters["moving"] = moving;
  state.counters["update_us"] = us(update, frames);
  state.counters["draw_us"] = us(draw, frames);
  state.counters["effects_us"] = effects.count() / 1000 / rounds;
  state.counters["copy_us"] = copy / 1000;
  state.counters["copies"] = std::chrono::duration<double, std::nano>(update + draw).count() / frames / copy;
}
// With the 20 pictures, and without them.
BENCHMARK(BM_FieldFrameFullCase)->ArgName("pictures")->Arg(20)->Arg(0)->Unit(benchmark::kMicrosecond);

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
