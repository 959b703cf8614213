// Joins the game's parts at start-up: creates the message window and its
// pool, and connects the links that lower layers call to the objects and
// scenes above them (interpreters, player, screen, battle and save scenes).
// Also gathers what those parts report for --state-out.
#pragma once

#include <memory>

#include "data/Json.h"
#include "field/LGD_FieldHost.h"
#include "scenebase/GameContext.h"

namespace zorv {

class TLcfMessageWindow;
class TLcfMessagePool;
class TLcfFieldScene;
class TLcfBattleScene;
class TLcfSaveFileScene;
class TLcfgScripter;

// It is also the game host of the context (the answers the scene base and
// the windows need from the map and the party) and, once installed, the
// field host of the world (the map interpreter, the parallel interpreters
// and the battle scene for the map runtime).
class TGameWiring final : public TGameHost, public TLcfgFieldHost {
 public:
  // Creates the message window and pool and puts them into the world.
  TGameWiring();
  ~TGameWiring();
  TGameWiring(const TGameWiring&) = delete;
  TGameWiring& operator=(const TGameWiring&) = delete;

  // Once the save container has created the runtime objects and the nine
  // scenes exist: every link between them, and the field host.
  void Install(TLcfFieldScene& field, TLcfBattleScene& battle, TLcfSaveFileScene& saveScene,
               TLcfgScripter& mapScripter);

  // The field, screen, interpreter and audio state for --state-out.
  void AddState(TJson& state) const;

  // --- The game host ---
  bool PlayerScreenFocus(int& x, int& y) override;
  [[nodiscard]] int32_t PartyGold() override;

  // --- The field host: the save container's map interpreter, the
  // interpreter library's parallel scripters, the battle scene's inputs;
  // the map generator's default ---
  [[nodiscard]] bool MapInterpreterBusy() override;
  void UpdateMapInterpreter() override;
  [[nodiscard]] std::unique_ptr<TLcfgParallelInterpreter> NewParallelInterpreter() override;
  void SetUpBattle(const TLcfgBattleSetup& setup) override;

 private:
  std::unique_ptr<TLcfMessageWindow> window_;
  std::unique_ptr<TLcfMessagePool> pool_;
  TLcfgScripter* map_scripter_ = nullptr;
  TLcfBattleScene* battle_ = nullptr;
};

}  // namespace zorv
