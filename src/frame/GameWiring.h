// Joins the game's parts at start-up: creates the message window and its
// pool, and connects the links that lower layers call to the objects and
// scenes above them (interpreters, player, screen, battle and save scenes).
// Also gathers what those parts report for --state-out.
#pragma once

#include <functional>
#include <memory>

#include "data/Json.h"

namespace zorv {

class TLcfMessageWindow;
class TLcfMessagePool;
class TLcfFieldScene;
class TLcfBattleScene;
class TLcfSaveFileScene;
class TLcfShopScene;

class TGameWiring {
 public:
  // Creates the message window and pool and puts them into `Game()`.
  TGameWiring();
  ~TGameWiring();
  TGameWiring(const TGameWiring&) = delete;
  TGameWiring& operator=(const TGameWiring&) = delete;

  // Once the save container has created the runtime objects and the nine
  // scenes exist: every link between them. `shop` gives the shop scene as
  // it is when an event opens it (a test may have put another in place).
  void Install(TLcfFieldScene& field, TLcfBattleScene& battle, TLcfSaveFileScene& saveScene,
               std::function<TLcfShopScene*()> shop);

  // The field, screen, interpreter and audio state for --state-out.
  static void AddState(TJson& state);

 private:
  std::unique_ptr<TLcfMessageWindow> window_;
  std::unique_ptr<TLcfMessagePool> pool_;
};

}  // namespace zorv
