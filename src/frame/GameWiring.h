// Joins the game's parts at start-up: creates the message window and its
// pool, and connects the links that lower layers call to the objects and
// scenes above them (interpreters, player, screen, battle and save scenes).
// Also gathers what those parts report for --state-out.
#pragma once

#include <memory>

#include "data/Json.h"
#include "scenebase/GameContext.h"

namespace zorv {

class TLcfMessageWindow;
class TLcfMessagePool;
class TLcfFieldScene;
class TLcfBattleScene;
class TLcfSaveFileScene;
class TLcfgScripter;

// It is also the game host of the context: the answers the scene base and
// the windows need from the map and the party.
class TGameWiring final : public TGameHost {
 public:
  // Creates the message window and pool and puts them into the world.
  TGameWiring();
  ~TGameWiring();
  TGameWiring(const TGameWiring&) = delete;
  TGameWiring& operator=(const TGameWiring&) = delete;

  // Once the save container has created the runtime objects and the nine
  // scenes exist: every link between them.
  void Install(TLcfFieldScene& field, TLcfBattleScene& battle, TLcfSaveFileScene& saveScene,
               TLcfgScripter& mapScripter);

  // The field, screen, interpreter and audio state for --state-out.
  void AddState(TJson& state) const;

  bool PlayerScreenFocus(int& x, int& y) override;
  [[nodiscard]] int32_t PartyGold() override;

 private:
  std::unique_ptr<TLcfMessageWindow> window_;
  std::unique_ptr<TLcfMessagePool> pool_;
  const TLcfgScripter* map_scripter_ = nullptr;
};

}  // namespace zorv
