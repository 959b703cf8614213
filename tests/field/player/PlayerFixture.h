// The test bench of the player character and the field scene: a database
// whose tileset 1 has floor, rock, a ledge, water for the boat and a counter
// tile; map files built in code and written to a folder of the test's own;
// the map tree; the party with hero 1; the player character and the three
// vehicles wired as the frame wires them; a field host of the test's;
// headless input, and a headless display for the tests that run transitions
// or draw.
#pragma once

#include <gtest/gtest.h>

#include <atomic>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "battlers/LGD_Player.h"
#include "data/DataBaseObj.h"
#include "data/LD_EventCodes.h"
#include "data/LD_Map.h"
#include "data/LD_MapTree.h"
#include "data/Random.h"
#include "field/LGD_CmnEvent.h"
#include "field/LGD_Event.h"
#include "field/LGD_Map.h"
#include "field/LGD_Party.h"
#include "field/LGD_PartyInfo.h"
#include "field/LGD_Ship.h"
#include "field/LGD_Teleport.h"
#include "field/LGD_World.h"
#include "field/LS_Field.h"
#include "field/TestFieldHost.h"
#include "graphics/AuroraDraw.h"
#include "input/MultiInput.h"
#include "platform/headless/HeadlessPlatform.h"
#include "scenebase/GameContext.h"
#include "systemstate/LGD_System.h"

namespace zorv::fieldtest {

// Tiles of tileset 1 (passage bits: 1 down, 2 left, 4 right, 8 up; 0x10
// drawn above characters; 0x40 a counter).
inline constexpr int32_t kFloor = 5000;          // lower kind 18: every side, terrain 1
inline constexpr int32_t kRock = 5001;           // no side
inline constexpr int32_t kLedge = 5002;          // the bottom side only
inline constexpr int32_t kWater = 5003;          // no side on foot; terrain 2, where boats sail
inline constexpr int32_t kUpperEmpty = 10000;    // every side, drawn above: passes what is below
inline constexpr int32_t kUpperCounter = 10005;  // a counter: no side
// Terrain 2: the water's.
inline constexpr int32_t kWaterTerrain = 2;

class PlayerFieldTest : public ::testing::Test {
 protected:
  void SetUp() override {
    static std::atomic<int> counter{0};
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    std::string name =
        std::string("zorv-player-") + info->test_suite_name() + "-" + info->name() + "-" + std::to_string(counter++);
    for (char& c : name) {
      if (c == '/') c = '_';
    }
    folder_ = std::filesystem::path(::testing::TempDir()) / name;
    std::filesystem::remove_all(folder_);
    std::filesystem::create_directories(folder_);
    SeedRandom(4711);

    DataBase().Clear();
    TLcfChipSetItem& chipset = *DataBase().ChipSets.Find(1);
    chipset.LowerFlags[19] = 0x00;
    chipset.LowerFlags[20] = 0x01;
    chipset.LowerFlags[21] = 0x00;
    chipset.Terrain[21] = kWaterTerrain;
    chipset.UpperFlags[5] = 0x40;
    TLcfGroundItem& water = DataBase().Terrain.GetOrCreate(kWaterTerrain);
    water.BoatPass = water.ShipPass = true;

    TGameContext& game = Game();
    game.System = &system_;
    game.CurrentMap = &current_;
    World().Map = &map_;
    game.MapTree = &tree_;
    game.GameFolder = folder_.string() + "/";
    World().Heroes = &heroes_;
    World().PartyInfo = &party_info_;
    World().Teleport = &teleport_;
    World().CommonEvents = &common_events_;
    World().FieldScene = &scene_;
    input_ = std::make_unique<TMultiInput>(platform_);
    game.Input = input_.get();
    system_.Clear();
    system_.Scene = kSceneField;
    for (int32_t id : {1, 2}) Node(id);
    heroes_.Reset();
    party_info_.Clear();
    teleport_.Clear();
    common_events_.Reset();
    player_ = std::make_unique<TLcfgParty>();
    for (int kind = kVehicleBoat; kind <= kVehicleAirship; ++kind) {
      ships_[static_cast<size_t>(kind - 1)] = std::make_unique<TLcfgShip>(kind);
      World().Ships[kind - 1] = ships_[static_cast<size_t>(kind - 1)].get();
    }
    World().Party = player_.get();
    InstallPlayerLinks();
    scene_.Shown = true;  // no fade-in without a display
    NewMap(20, 15);
  }

  void TearDown() override {
    map_.Events.Clear();
    display_.reset();
    Game() = TGameContext{};
    std::error_code error;
    std::filesystem::remove_all(folder_, error);
  }

  // --- Maps ---
  // A node of the map tree, made when new: a map at the root, no encounters.
  TLcfMapTreeItem& Node(int32_t id) {
    TLcfMapTreeItem& node = tree_.GetOrCreate(id);
    if (node.Name.empty()) {
      node.Name = "Map" + std::to_string(id);
      node.EncounterSteps = 0;
    }
    return node;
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

  void Lower(int x, int y, int32_t tile) { file_.LowerLayer.SetTile(x, y, tile); }
  void Upper(int x, int y, int32_t tile) { file_.UpperLayer.SetTile(x, y, tile); }

  // An event with one page drawn as upper tile `tile` (no picture), with a
  // two-line script so that it can start.
  TLcfEventItem& AddEvent(int32_t id, int32_t x, int32_t y, TLcfEventTrigger trigger, uint8_t layer, int32_t tile = 1) {
    TLcfEventItem& event = file_.Events.GetOrCreate(id);
    event.X = x;
    event.Y = y;
    TLcfEventPageItem& page = *event.Pages.Find(1);
    page.CharSetIndex = tile;
    page.Layer = layer;
    page.Trigger = static_cast<uint8_t>(trigger);
    page.Script.Clear();
    page.Script.Append(kShowMessage, 0, "Hello", {});
    page.Script.Append(kEnd, 0, "", {});
    return event;
  }

  // Writes the map file being built as map `id`.
  void WriteMap(int32_t id) {
    const std::vector<uint8_t> bytes = file_.SaveToBytes();
    char name[32];
    std::snprintf(name, sizeof name, "Map%04d.lmu", static_cast<int>(id));
    std::ofstream(folder_ / name, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  }

  // Writes the map as `id` and teleports the player there (always loading
  // it), standing still.
  void Enter(int32_t id, int32_t x, int32_t y) {
    WriteMap(id);
    player_->MapID = 0;
    player_->SetPosition(id, x, y);
  }

  // Puts a vehicle on the player's map.
  TLcfgShip& Place(int32_t kind, int32_t x, int32_t y) {
    TLcfgShip& ship = *ships_[static_cast<size_t>(kind - 1)];
    ship.SetPosition(player_->MapID, x, y);
    return ship;
  }

  // --- Input and frames ---
  void Hold(platform::Key key) { platform_.InjectKey(key, true); }
  void Release(platform::Key key) { platform_.InjectKey(key, false); }
  // The clock moves a frame and the keys are latched.
  void NextInput() {
    platform_.AdvanceClock(1000.0 / 60.0);
    input_->UpdateInput();
  }
  // One field frame.
  void Frame() {
    NextInput();
    scene_.Update();
  }
  void Frames(int count) {
    for (int i = 0; i < count; ++i) Frame();
  }
  // Pressed for one frame, then released for the next.
  void Tap(platform::Key key) {
    Hold(key);
    Frame();
    Release(key);
    Frame();
  }
  // Holds a key for `frames` frames, then lets go (one more frame).
  void Walk(platform::Key key, int frames) {
    Hold(key);
    Frames(frames);
    Release(key);
    Frame();
  }

  // A display, for tests that run transitions or draw.
  void UseDisplay() {
    display_ = std::make_unique<TAuroraDraw>(platform_);
    display_->SetFrameRate(60);
    display_->SetMaxLag(20);
    display_->Start();
    Game().Display = display_.get();
  }

  TLcfgEventItem& Event(int32_t id) { return map_.Events.Get(id); }
  TLcfgShip& Boat() { return *ships_[0]; }
  TLcfgShip& ShipVehicle() { return *ships_[1]; }
  TLcfgShip& Airship() { return *ships_[2]; }
  TLcfgPlayerItem& Hero() { return *party_info_.MemberAt(0); }

  // Neutral until a test gives it the interpreters or the battle it needs.
  TTestFieldHost field_host_;
  std::filesystem::path folder_;
  platform::HeadlessPlatform platform_;
  std::unique_ptr<TMultiInput> input_;
  std::unique_ptr<TAuroraDraw> display_;
  TLcfgSystem system_;
  TLcfMapTree tree_;
  TLcfMap file_;
  TLcfMap current_;
  TLcfgMap map_;
  TLcfgCommonEvent common_events_;
  TLcfgPlayer heroes_;
  TLcfgPartyInfo party_info_;
  TLcfgTeleport teleport_;
  TLcfFieldScene scene_;
  std::unique_ptr<TLcfgParty> player_;
  std::array<std::unique_ptr<TLcfgShip>, 3> ships_;
};

}  // namespace zorv::fieldtest
