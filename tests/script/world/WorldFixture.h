// The world commands' test bench: the interpreter's fixture with the real
// player character and vehicles, the map tree with maps 1 to 3, the screen
// effects, the pictures and the teleport list, and frames run by the field
// scene itself, so that teleports, waits and effects happen in the order of
// the game. The screen starts black: teleports then run no transitions.
#pragma once

#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

#include "assets/AssetLookup.h"
#include "data/LD_EventCodes.h"
#include "data/LD_MapTree.h"
#include "field/LGD_Party.h"
#include "field/LGD_Picture.h"
#include "field/LGD_Screen.h"
#include "field/LGD_Ship.h"
#include "field/LGD_Teleport.h"
#include "field/LGD_World.h"
#include "graphics/AuroraXyz.h"
#include "scenebase/TestHost.h"
#include "systemstate/TestSystemHost.h"
#include "script/LGD_ScripterWorld.h"
#include "script/ScripterFixture.h"

namespace zorv::testing {

class WorldTest : public ScripterTest {
 protected:
  void SetUp() override {
    ScripterTest::SetUp();
    TGameContext& game = Game();
    for (int32_t id : {1, 2, 3}) {
      TLcfMapTreeItem& node = tree_.GetOrCreate(id);
      node.Name = "Map" + std::to_string(id);
      node.EncounterSteps = 0;
    }
    game.MapTree = &tree_;
    teleport_.Clear();
    screen_.Clear();
    pictures_.Reset();
    World().Teleport = &teleport_;
    World().Screen = &screen_;
    World().Pictures = &pictures_;
    player_ = std::make_unique<TLcfgParty>();
    for (int kind = kVehicleBoat; kind <= kVehicleAirship; ++kind) {
      ships_[static_cast<size_t>(kind - 1)] = std::make_unique<TLcfgShip>(kind);
      World().Ships[kind - 1] = ships_[static_cast<size_t>(kind - 1)].get();
    }
    World().Party = player_.get();
    GameAssets() = TAssetLookup(folder_.string() + "/", "");
    InstallPlayerLinks();
    system_host_.OnSoundPlayed = RecordSoundHeard;
    ForgetLastSound();
    party_.AddMember(1);
    host_.Gold = [this] { return party_.Gold; };
    field_.Shown = true;
    display_->Board().Brightness = 0;
  }

  void TearDown() override {
    ForgetLastSound();
    GameAssets() = TAssetLookup();
    ScripterTest::TearDown();
  }

  // Writes the map file being built (`file_`) as map `id`.
  void WriteMap(int32_t id) {
    const std::vector<uint8_t> bytes = file_.SaveToBytes();
    char name[32];
    std::snprintf(name, sizeof name, "Map%04d.lmu", static_cast<int>(id));
    std::ofstream(folder_ / name, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  }
  // Writes the map as `id` and puts the player there, loading it.
  void EnterMap(int32_t id, int32_t x, int32_t y) {
    WriteMap(id);
    player_->MapID = 0;
    player_->SetPosition(id, x, y);
  }

  // An 8-bit picture file of an asset folder ("Picture/Card"), which the
  // lookup then sees.
  void WriteAsset(const std::string& relative, int width, int height) {
    TAuroraXyz image;
    image.SetFormat(TAuroraPixelFormat::pf8bit, width, height);
    for (int y = 0; y < height; ++y) {
      for (int x = 0; x < width; ++x) image.Row(y)[x] = static_cast<uint8_t>(1 + (x + y) % 3);
    }
    const std::vector<uint8_t> bytes = image.SaveToBytes();
    const std::filesystem::path file = folder_ / (relative + ".xyz");
    std::filesystem::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    GameAssets().Invalidate();
  }

  // One frame of the field scene: the keys latched, then its update (the
  // events, the screen effects and pictures, the map interpreter, a
  // requested teleport).
  // Another scene's frames leave the field alone, as the main loop does;
  // the field's fade-in on the way back is left out, so that the screen
  // stays as bright as the test made it.
  void WorldFrame() {
    platform_.AdvanceClock(1000.0 / 60.0);
    input_->UpdateInput();
    if (system_.Scene != kSceneField) return;
    field_.Shown = true;
    field_.Update();
  }
  void WorldFrames(int count) {
    for (int i = 0; i < count; ++i) WorldFrame();
  }
  // The lines with an end line added, on the map interpreter (event id 0),
  // for at most `maxFrames` frames; true when the script ended.
  bool Run(std::initializer_list<TLcfEventScriptLine> lines, int maxFrames = 50) {
    TLcfEventScriptList script;
    for (const TLcfEventScriptLine& line : lines) script.Append(line);
    script.Append(Cmd(kEnd, 0));
    scripter_.Start(0, script);
    for (int frame = 0; frame < maxFrames && scripter_.IsBusy(); ++frame) WorldFrame();
    return !scripter_.IsBusy();
  }
  // Frames from the start of the script until the trace command after the
  // waiting line has run; -1 when it did not within `maxFrames`.
  int FramesUntilTraced(std::initializer_list<TLcfEventScriptLine> lines, int maxFrames = 400) {
    TLcfEventScriptList script;
    for (const TLcfEventScriptLine& line : lines) script.Append(line);
    script.Append(Cmd(kTrace, 0, {1}));
    script.Append(Cmd(kEnd, 0));
    Traced().clear();
    scripter_.Start(0, script);
    for (int frame = 1; frame <= maxFrames; ++frame) {
      WorldFrame();
      if (!Traced().empty()) return frame;
    }
    return -1;
  }

  testing::TTestHost host_;
  testing::TTestSystemHost system_host_;
  TLcfMapTree tree_;
  TLcfgTeleport teleport_;
  TLcfgScreen screen_;
  TLcfgPicture pictures_;
  std::unique_ptr<TLcfgParty> player_;
  std::array<std::unique_ptr<TLcfgShip>, 3> ships_;
};

// Line helpers of the world commands' tests.
inline TLcfEventScriptLine Text(int32_t code, std::string text, std::vector<int32_t> args = {}) {
  return Line(code, 0, std::move(text), std::move(args));
}
inline TLcfEventScriptLine Do(int32_t code, std::vector<int32_t> args = {}) { return Cmd(code, 0, std::move(args)); }
inline TLcfEventScriptLine SetVar(int32_t id, int32_t value) { return Do(kVariableControl, {0, id, id, 0, 0, value}); }
inline TLcfEventScriptLine Trace(int32_t value) { return Do(kTrace, {value}); }

}  // namespace zorv::testing
