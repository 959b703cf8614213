// Passes per second of the real main loop on the headless platform with the
// scenes doing nothing: the cost of the frame itself (input latch,
// dispatch, clearing and presenting the board, the frame clock). The title
// stands still in place of the real one, which would start a new game on
// the game's map.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <random>
#include <string>

#include "data/DataBaseObj.h"
#include "data/LD_MapTree.h"
#include "frame/GameMain.h"
#include "graphics/AuroraDraw.h"
#include "platform/System.h"
#include "scenebase/GameContext.h"
#include "scenebase/GameScenes.h"
#include "systemstate/LGD_System.h"

namespace {

namespace fs = std::filesystem;

// A game folder that needs no runtime package, with a new database and map tree.
class BenchGame {
 public:
  BenchGame() {
    folder_ = fs::temp_directory_path() / ("zorv-bench-" + std::to_string(std::random_device{}()));
    fs::create_directories(folder_);
    std::ofstream(folder_ / "ZORV_RT.ini") << "[ZORV_RT]\nGameTitle=Bench\nFullPackageFlag=1\n";
    auto tree = std::make_unique<zorv::TLcfMapTree>();
    tree->Reset();
    const std::vector<uint8_t> tree_bytes = tree->SaveToBytes();
    const std::vector<uint8_t> database_bytes = std::make_unique<zorv::TLcfDataBase>()->SaveToBytes();
    std::ofstream(folder_ / "ZORV_RT.lmt", std::ios::binary)
        .write(reinterpret_cast<const char*>(tree_bytes.data()), static_cast<std::streamsize>(tree_bytes.size()));
    std::ofstream(folder_ / "ZORV_RT.ldb", std::ios::binary)
        .write(reinterpret_cast<const char*>(database_bytes.data()), static_cast<std::streamsize>(database_bytes.size()));
    zorv::platform::SetUserSettingsFile((folder_ / "settings.ini").string());
  }
  ~BenchGame() {
    std::error_code error;
    fs::remove_all(folder_, error);
  }
  [[nodiscard]] std::string Path() const { return folder_.string(); }

 private:
  fs::path folder_;
};

// A title that stays on its black screen: every pass is one frame of the
// loop and nothing else.
class IdleTitle final : public zorv::TLcfScene {
 public:
  void Update() override {}
  void Draw() override { zorv::Game().Display->Board().Clear(); }
};

void BM_EmptyHeadlessMainLoop(benchmark::State& state) {
  const BenchGame game;
  const long long frames = state.range(0);
  long long passes = 0;
  for (auto _ : state) {
    zorv::TCommandLine line;
    line.GameDir = game.Path();
    line.Headless = true;
    line.Frames = frames;
    zorv::TFormLcfGameMain main(line, zorv::platform::CreateHeadlessPlatform());
    main.OnScenesCreated = [&main] { main.SetScene(zorv::kSceneTitle, std::make_unique<IdleTitle>()); };
    if (main.Run() != 0) {
      state.SkipWithError("the player did not end normally");
      break;
    }
    passes += main.Passes();
  }
  state.counters["passes"] = benchmark::Counter(static_cast<double>(passes), benchmark::Counter::kIsRate);
}
// 6000 frames: 100 seconds of game time, of which the reset's 20 are waits.
BENCHMARK(BM_EmptyHeadlessMainLoop)->Arg(6000)->Unit(benchmark::kMillisecond);

// A title that sets variables 1 to n, every one to its id, in its first update.
class VariablesTitle final : public zorv::TLcfScene {
 public:
  explicit VariablesTitle(int count) : count_(count) {}
  void Update() override {
    if (done_) return;
    for (int id = 1; id <= count_; ++id) zorv::Game().System->SetVariable(id, id);
    done_ = true;
  }
  void Draw() override { zorv::Game().Display->Board().Clear(); }

 private:
  int count_;
  bool done_ = false;
};

// A short run whose --state-out lists that many non-zero variables.
void BM_StateOutWithManyVariables(benchmark::State& state) {
  const BenchGame game;
  const int count = static_cast<int>(state.range(0));
  const std::string state_file = game.Path() + "/state.json";
  for (auto _ : state) {
    zorv::TCommandLine line;
    line.GameDir = game.Path();
    line.Headless = true;
    line.Frames = 22;
    line.StateOut = state_file;
    zorv::TFormLcfGameMain main(line, zorv::platform::CreateHeadlessPlatform());
    main.OnScenesCreated = [&main, count] {
      main.SetScene(zorv::kSceneTitle, std::make_unique<VariablesTitle>(count));
    };
    if (main.Run() != 0 || main.System().VariableCount() != count) {
      state.SkipWithError("the run did not set the variables and end normally");
      break;
    }
  }
}
BENCHMARK(BM_StateOutWithManyVariables)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

}  // namespace
