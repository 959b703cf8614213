// The map runtime's test bench: a database whose tileset 1 has a few tiles
// of known passage, a map file built in code and written to a folder of the
// test's own, the run-time map loaded from it, a stand-in player character,
// a field host of the test's, and frames run in the field scene's order.
#pragma once

#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "data/DataBaseObj.h"
#include "data/LD_EventCodes.h"
#include "data/LD_Map.h"
#include "field/LGD_Character.h"
#include "field/LGD_CmnEvent.h"
#include "field/LGD_Event.h"
#include "field/LGD_Map.h"
#include "field/LGD_World.h"
#include "field/TestFieldHost.h"
#include "scenebase/GameContext.h"
#include "systemstate/LGD_System.h"

namespace zorv::testing {

// Tiles of tileset 1 (flags bits: 1 down, 2 left, 4 right, 8 up, 0x10 drawn
// above characters, 0x20 wall-like autotile).
inline constexpr int32_t kFloor = 5000;        // lower kind 18: every side
inline constexpr int32_t kRock = 5001;         // lower kind 19: no side
inline constexpr int32_t kLedge = 5002;        // lower kind 20: the bottom side only
inline constexpr int32_t kWall = 4000;         // autotile kind 6: wall-like, no side
inline constexpr int32_t kUpperNone = 10000;   // upper tile 0: every side, drawn above
inline constexpr int32_t kUpperOpen = 10001;   // every side, not above: passes whatever is below
inline constexpr int32_t kUpperShut = 10002;   // no side
inline constexpr int32_t kUpperRight = 10003;  // the right side only, not above
inline constexpr int32_t kUpperRoof = 10004;   // every side, drawn above

// The player character as the tests need it: it only runs its forced route.
class TTestHero final : public TLcfgCharacter {
 public:
  TTestHero() : TLcfgCharacter(0) {}
  void StartNextMove() override { RunRoute(ForcedRoute, ForcedRoutePosition, true); }
};

// A character that stands still unless a forced route moves it.
class TTestCharacter final : public TLcfgCharacter {
 public:
  explicit TTestCharacter(int32_t id = 0) : TLcfgCharacter(id) {}
  void StartNextMove() override { RunRoute(ForcedRoute, ForcedRoutePosition, true); }
};

// A move route command, with a switch for codes 32 and 33.
inline TLcfMoveRouteItem Command(int32_t code, int32_t switchId = 0) {
  TLcfMoveRouteItem command;
  command.Code = code;
  command.SwitchID = switchId;
  return command;
}

// A move route's commands, encoded.
inline std::vector<uint8_t> Route(std::initializer_list<int32_t> codes) {
  std::vector<TLcfMoveRouteItem> commands;
  for (int32_t code : codes) commands.push_back(Command(code));
  TStreamWriter writer;
  EncodeMoveRoute(commands, writer);
  return writer.Bytes();
}

inline std::vector<uint8_t> Route(const std::vector<TLcfMoveRouteItem>& commands) {
  TStreamWriter writer;
  EncodeMoveRoute(commands, writer);
  return writer.Bytes();
}

// A script of a few lines ending with the end line.
inline void SetScript(TLcfBaseEventPageItem& page, int lines) {
  page.Script.Clear();
  for (int i = 1; i < lines; ++i) page.Script.Append(kShowMessage, 0, "Hello", {});
  page.Script.Append(kEnd, 0, "", {});
}

class FieldMapTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Named after the test: test programs may run side by side.
    static std::atomic<int> counter{0};
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    std::string name =
        std::string("zorv-fieldmap-") + info->test_suite_name() + "-" + info->name() + "-" + std::to_string(counter++);
    for (char& c : name) {
      if (c == '/') c = '_';
    }
    folder_ = std::filesystem::path(::testing::TempDir()) / name;
    std::filesystem::remove_all(folder_);
    std::filesystem::create_directories(folder_);

    DataBase().Clear();
    TLcfChipSetItem& chipset = *DataBase().ChipSets.Find(1);
    chipset.LowerFlags[19] = 0x00;
    chipset.LowerFlags[20] = 0x01;
    chipset.LowerFlags[6] = 0x20;
    chipset.UpperFlags[1] = 0x0F;
    chipset.UpperFlags[2] = 0x00;
    chipset.UpperFlags[3] = 0x04;
    chipset.UpperFlags[4] = 0x1F;

    system_.Clear();
    Game().System = &system_;
    Game().CurrentMap = &current_;
    World().Map = &map_;
    Game().MapTree = nullptr;
    Game().GameFolder = folder_.string() + "/";
    map_.Player = &hero_;
    NewMap(20, 15);
  }

  void TearDown() override {
    map_.Events.Clear();
    Game().System = nullptr;
    Game().CurrentMap = nullptr;
    // Every runtime object a test entered goes with it, so that the next
    // test in the same process meets none of them.
    World() = TLcfgWorld{};
    Game().GameFolder.clear();
    std::error_code error;
    std::filesystem::remove_all(folder_, error);
  }

  // A fresh map file of floor under empty upper tiles.
  TLcfMap& NewMap(int width, int height, uint8_t loop = kMapLoopNone) {
    file_.Clear();
    file_.Width = width;
    file_.Height = height;
    file_.Loop = loop;
    file_.LowerLayer.Resize(width, height);
    file_.UpperLayer.Resize(width, height);
    for (int y = 0; y < height; ++y) {
      for (int x = 0; x < width; ++x) file_.LowerLayer.SetTile(x, y, kFloor);
    }
    return file_;
  }

  // An event of the map file with page 1: no conditions, a tile graphic
  // (upper tile 1, which every side passes), layer 1, fixed.
  TLcfEventItem& AddEvent(int32_t id, int32_t x, int32_t y) {
    TLcfEventItem& event = file_.Events.GetOrCreate(id);
    event.X = x;
    event.Y = y;
    TLcfEventPageItem& page = *event.Pages.Find(1);
    page.CharSetIndex = 1;
    page.Layer = 1;
    return event;
  }

  // Writes the map file, puts the player on map 1 at (x, y) and loads it.
  void Enter(int32_t x, int32_t y) {
    const std::vector<uint8_t> bytes = file_.SaveToBytes();
    std::ofstream(folder_ / "Map0001.lmu", std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    hero_.SetPosition(1, x, y);
    map_.LoadCurrentMap(true);
  }

  // One field frame: every character's updated flag cleared, then each
  // updated in the character list's order.
  void RunFrames(int count) {
    for (int frame = 0; frame < count; ++frame) {
      for (int i = 0; i < map_.CharacterCount(); ++i) map_.CharacterAt(i)->UpdatedThisFrame = false;
      for (int i = 0; i < map_.CharacterCount(); ++i) map_.CharacterAt(i)->Update();
    }
  }

  TLcfgEventItem& Event(int32_t id) { return map_.Events.Get(id); }

  // Neutral until a test gives it the interpreters or the battle it needs.
  fieldtest::TTestFieldHost field_host_;
  std::filesystem::path folder_;
  TLcfgSystem system_;
  TLcfMap file_;
  TLcfMap current_;
  TLcfgMap map_;
  TTestHero hero_;
};

}  // namespace zorv::testing
