// The small game the save fuzz target loads its inputs into, and its seed
// maker writes saves of: a database of a few heroes (one with a face),
// items and common events, a map tree starting on map 1, and that map's
// file with three events, in a folder of its own under the temporary folder.
#pragma once

#include <zlib.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <system_error>
#include <vector>

#include "assets/AssetLookup.h"
#include "battlers/LGD_Player.h"
#include "data/DataBaseObj.h"
#include "data/LD_Map.h"
#include "data/LD_MapTree.h"
#include "field/LGD_Map.h"
#include "field/LGD_Party.h"
#include "field/LGD_World.h"
#include "field/LS_Field.h"
#include "scenebase/GameContext.h"
#include "scenes/SaveData.h"

namespace zorv::fuzz {

class TSaveFuzzGame {
 public:
  TSaveFuzzGame() {
    std::error_code error;
    folder_ = std::filesystem::temp_directory_path(error) /
              ("zorv-save-fuzz-" + std::to_string(reinterpret_cast<uintptr_t>(this)));
    std::filesystem::create_directories(folder_ / "FaceSet", error);
    // A face sheet of one grey 48 x 48 cell, as an 8-bit XYZ file.
    {
      const std::vector<uint8_t> plain(768 + 48 * 48, 7);
      uLongf packed_size = compressBound(static_cast<uLong>(plain.size()));
      std::vector<uint8_t> xyz = {'X', 'Y', 'Z', '1', 48, 0, 48, 0};
      std::vector<uint8_t> packed(packed_size);
      if (compress(packed.data(), &packed_size, plain.data(), static_cast<uLong>(plain.size())) == Z_OK) {
        xyz.insert(xyz.end(), packed.begin(), packed.begin() + static_cast<std::ptrdiff_t>(packed_size));
      }
      Write("FaceSet/Face.xyz", xyz);
    }

    TLcfDataBase& database = DataBase();
    database.Clear();
    database.Heroes.SetCount(4);
    database.Heroes.Find(1)->Name = "Ann";
    database.Heroes.Find(1)->FaceName = "Face";
    database.Heroes.Find(2)->Name = "Bo";
    database.Items.SetCount(6);
    database.CommonEvents.SetCount(2);
    database.System.StartPartyCount = 2;
    database.System.StartParty = {1, 2};

    tree_.Reset();
    tree_.GetOrCreate(1).Name = "Start";
    tree_.TreeOrder = {1};
    tree_.StartPositions.Points[TLcfMapStartPosition::kParty] = {1, 2, 3};
    map_.Width = 30;
    map_.Height = 20;
    map_.LowerLayer.Resize(30, 20);
    map_.UpperLayer.Resize(30, 20);
    for (int32_t id = 1; id <= 3; ++id) map_.Events.GetOrCreate(id).X = id;
    Write("Map0001.lmu", map_.SaveToBytes());

    TGameContext& game = Game();
    game.GameFolder = folder_.string() + "/";
    game.GameFolderName = folder_.filename().string();
    game.MapTree = &tree_;
    game.CurrentMap = &map_;
    World().FieldScene = &field_;
    GameAssets() = TAssetLookup(game.GameFolder, "");
    save_ = std::make_unique<TLcfgSaveData>();
    save_->Clock = [] { return 45000.5; };
    InstallPlayerLinks();
    save_->ResetAll();
  }

  ~TSaveFuzzGame() {
    save_.reset();
    Game() = TGameContext{};
    std::error_code error;
    std::filesystem::remove_all(folder_, error);
  }

  TSaveFuzzGame(const TSaveFuzzGame&) = delete;
  TSaveFuzzGame& operator=(const TSaveFuzzGame&) = delete;

  [[nodiscard]] TLcfgSaveData& Save() { return *save_; }
  [[nodiscard]] TLcfMap& MapFile() { return map_; }

 private:
  void Write(const std::string& name, const std::vector<uint8_t>& bytes) {
    std::FILE* file = std::fopen((folder_ / name).string().c_str(), "wb");
    if (file == nullptr) return;
    std::fwrite(bytes.data(), 1, bytes.size(), file);
    std::fclose(file);
  }

  std::filesystem::path folder_;
  TLcfMapTree tree_;
  TLcfMap map_;
  TLcfFieldScene field_;
  std::unique_ptr<TLcfgSaveData> save_;
};

}  // namespace zorv::fuzz
