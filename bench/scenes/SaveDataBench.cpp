// Saving and loading a mid-sized game: 200 heroes with skills and equipment,
// a party of four with 300 kinds of items, 2,000 switches and variables,
// 50 teleport places, a map with 300 events and 100 common events; through
// the save file on the disk (SaveGame, LoadGame, LoadHeader) and in memory.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <system_error>
#include <vector>

#include "battlers/LGD_Player.h"
#include "data/DataBaseObj.h"
#include "data/LD_Map.h"
#include "data/LD_MapTree.h"
#include "field/LGD_Map.h"
#include "field/LGD_Party.h"
#include "field/LGD_PartyInfo.h"
#include "field/LGD_Teleport.h"
#include "field/LGD_World.h"
#include "field/LS_Field.h"
#include "scenebase/GameContext.h"
#include "scenes/SaveData.h"
#include "systemstate/LGD_System.h"

namespace zorv {
namespace {

// Fixture for the save benchmarks. The constructor fills the global database, writes one map file
// into a temporary folder, points the Game() and World() globals at its own members and then plays
// a new game up to a mid-sized state. The globals hold plain pointers into this struct, so it must
// stay in place while they are in use.
struct TBenchGame {
  std::filesystem::path folder;
  TLcfMapTree tree;
  TLcfMap file;
  TLcfFieldScene field;
  std::unique_ptr<TLcfgSaveData> save;

  TBenchGame() {
    folder = std::filesystem::temp_directory_path() / "zorv-save-data-bench";
    std::filesystem::create_directories(folder);
    TLcfDataBase& database = DataBase();
    database.Clear();
    database.Heroes.SetCount(200);
    // Ids count from 1, and SetCount must come first because the result of Find is dereferenced
    // unchecked.
    for (int id = 1; id <= 200; ++id) database.Heroes.Find(id)->Name = "Hero " + std::to_string(id);
    database.Skills.SetCount(100);
    database.Items.SetCount(300);
    database.CommonEvents.SetCount(100);
    database.System.StartPartyCount = 4;
    database.System.StartParty = {1, 2, 3, 4};

    tree.Reset();
    tree.GetOrCreate(1).Name = "Town";
    tree.TreeOrder = {1};
    tree.StartPositions.Points[TLcfMapStartPosition::kParty] = {1, 10, 10};
    file.Width = 100;
    file.Height = 100;
    file.LowerLayer.Resize(100, 100);
    file.UpperLayer.Resize(100, 100);
    for (int id = 1; id <= 300; ++id) {
      TLcfEventItem& event = file.Events.GetOrCreate(id);
      event.X = id % 100;
      event.Y = id / 3;
    }
    const std::vector<uint8_t> map_bytes = file.SaveToBytes();
    // The stream is a temporary, so the file is flushed and closed at the end of this statement,
    // before the new game starts.
    std::ofstream(folder / "Map0001.lmu", std::ios::binary)
        .write(reinterpret_cast<const char*>(map_bytes.data()), static_cast<std::streamsize>(map_bytes.size()));

    TGameContext& game = Game();
    game.GameFolder = folder.string() + "/";
    game.MapTree = &tree;
    game.CurrentMap = &file;
    World().FieldScene = &field;
    save = std::make_unique<TLcfgSaveData>();
    // A constant clock keeps the time put into the saves the same from run to run.
    save->Clock = [] { return 45000.25; };
    InstallPlayerLinks();
    save->NewGame();

    TLcfgSystem& system = save->System();
    for (int id = 1; id <= 2000; ++id) {
      system.SetSwitch(id, id % 3 == 0);
      // Gives both signs: variable 1 is -4963, 135 is -5, 136 is 32 and 2000 is 69000.
      system.SetVariable(id, id * 37 - 5000);
    }
    for (int id = 1; id <= 200; ++id) {
      TLcfgPlayerItem& member = save->Heroes().Get(id);
      // The remainder plus 1 stays within the 100 skills of the database. Hero 1 gets skills 2 to
      // 41, while for hero 100 every product is a multiple of 100 and only skill 1 comes up.
      for (int skill = 1; skill <= 40; ++skill) member.LearnSkill((skill * id) % 100 + 1);
      member.ChangeLevel(id % 30, false);
    }
    TLcfgPartyInfo& party = save->PartyInfo();
    // Counts run from 1 to 99: item 98 gives 99, item 99 starts again at 1.
    for (int item = 1; item <= 300; ++item) party.AddItem(item, item % 99 + 1);
    party.GainGold(654321);
    for (int map = 1; map <= 50; ++map) save->Teleport().AddTeleport(map, map, map, map % 2 == 0, map);
    World().Party->SetPosition(1, 40, 30);
    for (int i = 0; i < save->Map().Events.Count(); ++i) save->Map().Events.Items(i)->Y += 1;
  }

  ~TBenchGame() {
    // The save goes first, while the globals still point at live objects; they are cleared before
    // the members themselves are destroyed.
    save.reset();
    TGameContext& game = Game();
    game.MapTree = nullptr;
    game.CurrentMap = nullptr;
    World().FieldScene = nullptr;
    // With an error code remove_all reports a failure instead of throwing, which in a destructor
    // would end the program.
    std::error_code error;
    std::filesystem::remove_all(folder, error);
  }
};

// Built on the first call and shared by all benchmarks here, so each fetches it before its timed
// loop to keep the set-up out of the measurement. Changes to the game carry over to the next
// benchmark.
TBenchGame& BenchGame() {
  static TBenchGame game;
  return game;
}

void BM_SaveGame(benchmark::State& state) {
  TBenchGame& game = BenchGame();
  for (auto _ : state) game.save->SaveGame(1);
  // Read after the loop, since the file of slot 1 exists only once a save has run.
  const auto size = static_cast<int64_t>(std::filesystem::file_size(game.save->SavePath(1)));
  state.SetBytesProcessed(state.iterations() * size);
  state.counters["file_bytes"] = static_cast<double>(size);
}
BENCHMARK(BM_SaveGame)->Unit(benchmark::kMillisecond);

void BM_LoadGame(benchmark::State& state) {
  TBenchGame& game = BenchGame();
  // Writes its own slot first, so this benchmark also works when a filter runs it alone.
  game.save->SaveGame(2);
  const auto size = static_cast<int64_t>(std::filesystem::file_size(game.save->SavePath(2)));
  for (auto _ : state) benchmark::DoNotOptimize(game.save->LoadGame(2));
  state.SetBytesProcessed(state.iterations() * size);
}
BENCHMARK(BM_LoadGame)->Unit(benchmark::kMillisecond);

void BM_LoadHeader(benchmark::State& state) {
  TBenchGame& game = BenchGame();
  game.save->SaveGame(3);
  for (auto _ : state) benchmark::DoNotOptimize(game.save->LoadHeader(3));
}
BENCHMARK(BM_LoadHeader)->Unit(benchmark::kMicrosecond);

void BM_SaveToBytes(benchmark::State& state) {
  TBenchGame& game = BenchGame();
  size_t size = 0;
  for (auto _ : state) size = game.save->SaveToBytes().size();
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(size));
}
BENCHMARK(BM_SaveToBytes)->Unit(benchmark::kMillisecond);

void BM_LoadFromBytes(benchmark::State& state) {
  TBenchGame& game = BenchGame();
  const std::vector<uint8_t> bytes = game.save->SaveToBytes();
  for (auto _ : state) game.save->LoadFromBytes(bytes);
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(bytes.size()));
}
BENCHMARK(BM_LoadFromBytes)->Unit(benchmark::kMillisecond);

// The part of a load that is the new game's reset.
void BM_ResetAll(benchmark::State& state) {
  TBenchGame& game = BenchGame();
  // Taken before the loop, because ResetAll discards the state built by the fixture.
  const std::vector<uint8_t> bytes = game.save->SaveToBytes();
  for (auto _ : state) game.save->ResetAll();
  // Puts the filled game back, untimed, for whichever benchmark or repetition runs next.
  game.save->LoadFromBytes(bytes);
}
BENCHMARK(BM_ResetAll)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace zorv
