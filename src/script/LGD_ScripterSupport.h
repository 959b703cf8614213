// What the command handlers share: the game objects they act on, the
// value(m, v) rule of their arguments and the usual after-steps.
#pragma once

#include <cstdint>
#include <limits>
#include <stdexcept>

#include "battlers/LGD_Player.h"
#include "data/Catalog.h"
#include "field/LGD_Map.h"
#include "field/LGD_Party.h"
#include "field/LGD_PartyInfo.h"
#include "field/LGD_World.h"
#include "field/LS_Field.h"
#include "scenebase/GameContext.h"
#include "systemstate/LGD_System.h"

namespace zorv::scripter {

inline constexpr const char* kHeroMissing = "Event script referenced a hero that does not exist.";
inline constexpr const char* kMonsterMissing = "Event script referenced a monster that does not exist.";

// The system state; every game has one.
inline TLcfgSystem& System() {
  if (Game().System == nullptr) throw std::logic_error("LGD_Scripter: no system state");
  return *Game().System;
}

inline TLcfgPartyInfo& Party() {
  if (World().PartyInfo == nullptr) throw std::logic_error("LGD_Scripter: no party");
  return *World().PartyInfo;
}

// The runtime hero with that ID; raises the hero error when there is none.
inline TLcfgPlayerItem& Hero(int32_t id) {
  if (World().Heroes == nullptr) throw ELcfError(kHeroMissing);
  return World().Heroes->Get(id);
}

// m = 0: the number v; m = 1: the value of variable v; any other m: 0.
inline int32_t Value(int32_t mode, int32_t v) {
  if (mode == 0) return v;
  if (mode == 1) return System().GetVariable(v);
  return 0;
}

inline int32_t Variable(int32_t id) { return System().GetVariable(id); }

// -n without the overflow of the smallest int.
inline int32_t Negated(int32_t n) {
  return n == std::numeric_limits<int32_t>::min() ? std::numeric_limits<int32_t>::max() : -n;
}

// The comparison of a branch on a variable: 0 equal, 1 at least, 2 at most,
// 3 greater, 4 less, 5 not equal; any other never holds.
inline bool Compare(int64_t left, int64_t right, int32_t op) {
  switch (op) {
    case 0:
      return left == right;
    case 1:
      return left >= right;
    case 2:
      return left <= right;
    case 3:
      return left > right;
    case 4:
      return left < right;
    case 5:
      return left != right;
    default:
      return false;
  }
}

inline bool InField() { return Game().System != nullptr && Game().System->Scene == kSceneField; }
inline bool InBattleScene() { return Game().System != nullptr && Game().System->Scene == kSceneBattle; }

// Every map event selects its page again.
inline void RefreshPages() {
  if (World().Map != nullptr) World().Map->RefreshPages();
}

// The player character shows the party's first member.
inline void RefreshPlayerGraphic() {
  if (World().PartyInfo != nullptr && World().Party != nullptr) World().Party->RefreshGraphic();
}

// In the field: game over when nobody in the party can act.
inline void CheckPartyDefeated() {
  if (InField() && World().FieldScene != nullptr) World().FieldScene->CheckPartyDefeated();
}

}  // namespace zorv::scripter
