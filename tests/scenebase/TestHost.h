// A game host for tests: answers from the functions a test gives it, and is
// the context's host while it lives.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "scenebase/GameContext.h"

namespace zorv::testing {

class TTestHost final : public TGameHost {
 public:
  TTestHost() : previous_(Game().Host) { Game().Host = this; }
  ~TTestHost() override { Game().Host = previous_; }
  TTestHost(const TTestHost&) = delete;
  TTestHost& operator=(const TTestHost&) = delete;

  bool PlayerScreenFocus(int& x, int& y) override { return Focus && Focus(x, y); }
  [[nodiscard]] int32_t PartyGold() override { return Gold ? Gold() : 0; }
  [[nodiscard]] std::string HeroName(int heroId) override { return Names ? Names(heroId) : std::string(); }

  std::function<bool(int& x, int& y)> Focus;
  std::function<int32_t()> Gold;
  std::function<std::string(int heroId)> Names;

 private:
  TGameHost* previous_;
};

}  // namespace zorv::testing
