// The program: fixes the game folder, checks for the runtime package,
// creates the display, the input, the data and the nine scenes, and runs the
// main loop that updates the active scene and draws it while on schedule.
#pragma once

#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "data/LD_Map.h"
#include "data/LD_MapTree.h"
#include "frame/CommandLine.h"
#include "frame/ScriptedInput.h"
#include "graphics/AuroraDraw.h"
#include "input/MultiInput.h"
#include "platform/Platform.h"
#include "scenebase/GameScenes.h"
#include "systemstate/LGD_System.h"

namespace zorv {

class TLcfFieldScene;
class TLcfgSaveData;
class TGameWiring;

class TFormLcfGameMain {
 public:
  TFormLcfGameMain(TCommandLine commandLine, std::unique_ptr<platform::Platform> platform);
  ~TFormLcfGameMain();

  TFormLcfGameMain(const TFormLcfGameMain&) = delete;
  TFormLcfGameMain& operator=(const TFormLcfGameMain&) = delete;

  // Scripted input to feed while the game runs.
  void SetScript(TScriptedInput script) { script_ = std::move(script); }

  // Runs the program to its end and returns the exit code.
  int Run();

  // Called once the nine scenes exist, just before the main loop starts.
  std::function<void()> OnScenesCreated;
  // Puts another scene object in place of a number's scene (from
  // `OnScenesCreated`), so that a test runs its own scenes in the real loop.
  // The field and battle scenes keep their classes, which the loop and the
  // battle test use: numbers 0 and 2 are refused.
  void SetScene(int number, std::unique_ptr<TLcfScene> scene);

  [[nodiscard]] platform::Platform& Platform() { return *platform_; }
  [[nodiscard]] TAuroraDraw* Display() { return display_.get(); }
  [[nodiscard]] TLcfgSystem& System() { return system_; }
  [[nodiscard]] TLcfgSaveData& SaveData() { return *save_data_; }
  [[nodiscard]] TLcfScene* Scene(int number);
  [[nodiscard]] long long Passes() const { return passes_; }
  [[nodiscard]] const std::string& GameTitle() const { return game_title_; }

  // The folder a run uses: --game-dir, else the program's folder when it
  // holds the database, else the current folder; with a trailing '/'.
  static std::string ChooseGameFolder(const std::string& gameDir, const std::string& programFile);

 private:
  void FormCreate();
  void FormShow();
  void AuroraDrawMain();
  void ResetGame();
  void SetUpBattleTest();
  void FormCloseQuery();
  // Finds a file of the game folder whatever its letter case; the path as
  // asked when there is none, so that opening it names it.
  std::string GameFile(const std::string& name) const;
  void OnFrame();
  bool WriteState(const std::string& path);
  // The first start with --load: that slot's game instead of a new one.
  bool LoadStartSlot();
  void StartLoadedGame();
  // The --save requests of that pass, and those of pass 0 once a new game
  // has its map.
  void SaveAfterPass(long long pass);
  // The --save requests of pass 0: right after start-up or --load, or, for
  // a new game, once the party is on its first map.
  void TakeStartSaves();
  // A run that ended before its new game had a map: that new game, started
  // only for the pass-0 saves. The exit code: 1 when it failed.
  int TakeStartSavesAfterTheRun();

  TCommandLine command_line_;
  std::unique_ptr<platform::Platform> platform_;
  std::unique_ptr<TAuroraDraw> display_;
  std::unique_ptr<TMultiInput> input_;
  std::unique_ptr<TLcfMapTree> map_tree_;
  std::unique_ptr<TLcfMap> current_map_;
  // Every runtime object of the game; the system state is the one used
  // all over the loop.
  std::unique_ptr<TLcfgSaveData> save_data_;
  TLcfgSystem& system_;
  bool start_slot_taken_ = false;
  // The pass-0 saves: waiting for a new game's map, and made.
  bool start_saves_pending_ = false;
  bool start_saves_done_ = false;
  // The loop is over: no frame ends the run any more.
  bool run_over_ = false;
  std::array<std::unique_ptr<TLcfScene>, 9> scenes_;
  std::unique_ptr<TGameWiring> wiring_;
  TLcfFieldScene* field_ = nullptr;
  std::optional<TScriptedInput> script_;
  std::string game_title_;
  long long passes_ = 0;
};

// The program entry: parses the command line and runs the player.
int RunPlayer(int argc, char** argv);

}  // namespace zorv
