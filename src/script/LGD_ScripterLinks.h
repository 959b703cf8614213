// What the interpreters need from the parts built above them (the battle
// scene), and the map interpreter's state report. An unset link does the
// neutral thing its comment states, so the interpreters run on their own in
// tests.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "data/Json.h"
#include "field/LGD_World.h"

namespace zorv {

class TLcfgScripter;

struct TLcfgScripterLinks {
  // --- The battle scene ---
  // Its Monsters may start flag: the map interpreter runs only while it is
  // set (unset: always set).
  std::function<bool()> MonstersMayStart;
  // Clears its Check events flag when the battle interpreter has to wait
  // (unset: nothing).
  std::function<void()> ClearCheckEvents;
  // Its Pending heroes: the party index at each place, -1 for an empty
  // place (unset: none), and writing them back.
  std::function<std::vector<int32_t>()> PendingHeroes;
  std::function<void(const std::vector<int32_t>& places)> SetPendingHeroes;
  // The battle command a hero chose last in this battle (unset: none, 0).
  std::function<int32_t(int32_t heroId)> HeroLastCommand;
  // A hero joined during the battle: the party is placed again (unset:
  // nothing).
  std::function<void()> PlacePartyAgain;
  // The party became smaller during the battle: the status window is built
  // again and the command state set back (unset: nothing).
  std::function<void()> RebuildBattleStatus;

  // --- Keys outside the game's key set ---
  // The pause key (F10) is held (unset: asked of the display's platform).
  std::function<bool()> PauseKeyHeld;
};

TLcfgScripterLinks& ScripterLinks();

// The map interpreter for `--state-out`: its stack depth and waits, and the
// message window's lines while it is shown.
[[nodiscard]] TJson DescribeScripterState(const TLcfgScripter& scripter);

}  // namespace zorv
