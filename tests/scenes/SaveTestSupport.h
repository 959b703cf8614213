// The bench of the save tests: a game folder of the test's own with a
// database of heroes, items and common events, a map tree whose start
// position is on map 1, that map's file with two events, and the game state
// container attached to the game with a fixed clock.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "assets/AssetLookup.h"
#include "battlers/LGD_Player.h"
#include "data/DataBaseObj.h"
#include "data/LD_Map.h"
#include "data/LD_MapTree.h"
#include "field/LGD_Character.h"
#include "field/LGD_Map.h"
#include "field/LGD_Party.h"
#include "field/LGD_PartyInfo.h"
#include "field/LGD_Teleport.h"
#include "field/LGD_World.h"
#include "field/LS_Field.h"
#include "frame/GameTestSupport.h"
#include "graphics/ImageBuilders.h"
#include "scenebase/GameContext.h"
#include "scenes/SaveData.h"
#include "systemstate/LGD_System.h"

namespace zorv::testing {

// 12 March 2024, 14:30, as the header stores it.
inline constexpr double kSaveTime = 45363.604166666664;

// The top-level chunks of a save file: (ID, payload) after the signature.
struct TTopChunk {
  uint32_t ID = 0;
  std::vector<uint8_t> Payload;
};

inline std::vector<TTopChunk> TopChunks(const std::vector<uint8_t>& bytes) {
  TStreamReader reader(bytes);
  EXPECT_TRUE(ReadSignature(reader, kSaveSignature));
  std::vector<TTopChunk> chunks;
  while (!reader.AtEnd()) {
    TTopChunk chunk;
    chunk.ID = reader.ReadNumber();
    const std::span<const uint8_t> payload = reader.Take(reader.ReadNumber());
    chunk.Payload.assign(payload.begin(), payload.end());
    chunks.push_back(std::move(chunk));
  }
  return chunks;
}

// A save file from its chunks, in the order given.
inline std::vector<uint8_t> SaveFileOf(const std::vector<TTopChunk>& chunks) {
  TStreamWriter writer;
  writer.WriteString(kSaveSignature);
  for (const TTopChunk& chunk : chunks) {
    writer.WriteNumber(chunk.ID);
    writer.WriteNumber(static_cast<uint32_t>(chunk.Payload.size()));
    writer.WriteBytes(chunk.Payload);
  }
  return writer.Bytes();
}

// Empty when the two texts are equal; otherwise the first line that
// differs in each, with its number.
inline std::string FirstDifference(const std::string& a, const std::string& b) {
  if (a == b) return {};
  size_t line = 1, start = 0;
  for (size_t i = 0; i < a.size() && i < b.size() && a[i] == b[i]; ++i) {
    if (a[i] == '\n') {
      ++line;
      start = i + 1;
    }
  }
  const auto line_of = [start](const std::string& text) {
    const size_t end = text.find('\n', start);
    return text.substr(start, end == std::string::npos ? std::string::npos : end - start);
  };
  return "line " + std::to_string(line) + ": '" + line_of(a) + "' vs '" + line_of(b) + "'";
}

class SaveTest : public ::testing::Test {
 protected:
  static constexpr int kHeroes = 99;
  static constexpr int kHeroesWithFaces = 9;

  void SetUp() override {
    TLcfDataBase& database = DataBase();
    database.Clear();
    database.Heroes.SetCount(kHeroes);
    for (int id = 1; id <= kHeroes; ++id) {
      TLcfPlayerItem& hero = *database.Heroes.Find(id);
      hero.Name = "Hero" + std::to_string(id);
      hero.InitialLevel = 1 + id % 5;
      // The party's members show their faces: the first heroes have a
      // sheet of two rows of four.
      if (id <= kHeroesWithFaces) {
        hero.FaceName = "Face" + std::to_string(id);
        hero.FaceIndex = id % 8;
        test::Bytes plain;
        for (int i = 0; i < 256; ++i) plain.insert(plain.end(), {uint8_t(i), uint8_t(i), uint8_t(i)});
        plain.insert(plain.end(), 192 * 96, static_cast<uint8_t>(id));
        folder_.WriteBytes("FaceSet/" + hero.FaceName + ".xyz", test::BuildXyz(192, 96, plain));
      }
    }
    saved_assets_ = std::move(GameAssets());
    GameAssets() = TAssetLookup(WithSlash(folder_.Path().string()), "");
    database.Items.SetCount(5);
    database.CommonEvents.SetCount(2);
    database.System.StartPartyCount = 2;
    database.System.StartParty = {2, 1};

    tree_.Reset();
    tree_.GetOrCreate(1).Name = "Start";
    tree_.TreeOrder = {1};
    tree_.StartPositions.Points[TLcfMapStartPosition::kParty] = {1, 3, 4};
    map_file_.Clear();
    map_file_.Width = 60;
    map_file_.Height = 45;
    map_file_.LowerLayer.Resize(60, 45);
    map_file_.UpperLayer.Resize(60, 45);
    map_file_.Events.GetOrCreate(1).X = 2;
    map_file_.Events.GetOrCreate(2).X = 6;
    folder_.WriteBytes("Map0001.lmu", map_file_.SaveToBytes());

    TGameContext& game = Game();
    game.GameFolder = WithSlash(folder_.Path().string());
    game.GameFolderName = folder_.Path().filename().string();
    game.ReadOnlyInstall = false;
    game.MapTree = &tree_;
    game.CurrentMap = &map_file_;
    World().FieldScene = &field_;
    save_ = std::make_unique<TLcfgSaveData>();
    save_->Clock = [] { return kSaveTime; };
    // The map knows the player and the vehicles, as the frame wires them.
    InstallPlayerLinks();
    save_->ResetAll();
  }

  void TearDown() override {
    save_.reset();
    TGameContext& game = Game();
    game.MapTree = nullptr;
    game.CurrentMap = nullptr;
    World().FieldScene = nullptr;
    game.GameFolder.clear();
    game.GameFolderName.clear();
    game.ReadOnlyInstall = false;
    GameAssets() = std::move(saved_assets_);
    DataBase().Clear();
  }

  static std::string WithSlash(std::string path) { return path.back() == '/' ? path : path + '/'; }

  TLcfgSystem& System() { return save_->System(); }
  TLcfgPartyInfo& Party() { return save_->PartyInfo(); }

  // A game played a little: a new game started on its map, switches,
  // variables, the party and its inventory, gold, timers, places to
  // teleport to, a hero's growth and name, the player moved on the map, one
  // event moved.
  void PlayALittle() {
    save_->NewGame();
    TLcfgSystem& system = System();
    system.SetSwitch(3, true);
    system.SetSwitch(12, true);
    system.SetVariable(7, -1234567);
    system.SetVariable(40, 99);
    system.FrameCount = 4321;
    system.MessagePosition = 0;
    system.CurrentMusic.Name = "Town";
    system.CurrentMusic.Volume = 80;
    TLcfgPartyInfo& party = Party();
    party.AddMember(5);
    party.RemoveMember(2);
    party.AddItem(2, 7);
    party.AddItem(4, 99);
    party.GainGold(12345);
    party.SetTimer(1, 90);
    party.StartTimer(1, true, false);
    party.CountBattle();
    party.CountVictory();
    TLcfgPlayerItem& hero = save_->Heroes().Get(1);
    hero.ChangeLevel(3, false);
    hero.SetName("Renamed");
    hero.HP = 1;
    save_->Teleport().AddTeleport(1, 8, 9, true, 12);
    World().Party->SetPosition(1, 21, 17);
    TLcfgMap& map = save_->Map();
    map.Events.Items(1)->X = 7;
    map.Events.Items(1)->Y = 9;
  }

  GameFolder folder_;
  TLcfMapTree tree_;
  TLcfMap map_file_;
  TLcfFieldScene field_;
  std::unique_ptr<TLcfgSaveData> save_;
  TAssetLookup saved_assets_;
};

}  // namespace zorv::testing
