// The commands that act on the world: system settings, scene calls,
// teleports, screen effects and pictures, movement, waits and key input,
// music and movies, map settings, permissions, event control and the
// commands of battle pages. What they need from the scenes above the
// interpreter (battle, shop, name input, save) goes through the links here;
// an unset link does the neutral thing its comment states.
#pragma once

#include <algorithm>
#include <cstdint>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "data/Json.h"

namespace zorv {

class TLcfScene;
class TLcfgPlayerItem;

// The last command a hero was given in this battle, as battle conditions
// read it.
struct TLcfgLastBattleCommand {
  int32_t TargetKind = 0;  // 3 one monster, 4 all monsters
  int32_t TargetIndex = -1;
  int32_t HeroId = 0;
};

// The shop scene's inputs.
struct TLcfgShopRequest {
  int32_t Mode = 0;          // 0 buy and sell, 1 buy only, 2 sell only
  int32_t MessageStyle = 0;  // which shop message set
  std::vector<int32_t> Goods;
  // Receives 1 when the shop opens and 0 after a purchase or sale.
  std::function<void(int result)> ResultTarget;
};

struct TLcfgWorldLinks {
  // --- The battle scene ---
  // Where the event battle about to start writes its result (0 victory,
  // 1 escape, 2 defeat, 3 aborted); given just before `StartBattle`
  // (unset: no result is written).
  std::function<void(std::function<void(int result)> target)> BattleResultTarget;
  // Its escape allowed input (unset: false).
  std::function<bool()> BattleEscapeAllowed;
  // Sets its escape chance in percent (unset: nothing).
  std::function<void(int percent)> SetEscapeChance;
  // Clears its Monsters may start flag (unset: nothing).
  std::function<void()> StopMonsters;
  // The party's escape attempted for a hero (unset: nothing).
  std::function<void(TLcfgPlayerItem& hero)> AttemptPartyEscape;
  // Backdrop name, terrain 0, the backdrop loaded again (unset: nothing).
  std::function<void(const std::string& name)> SetBattleBackdrop;
  // Ends the battle with a result (unset: nothing).
  std::function<void(int result)> EndBattle;
  // The last hero command (unset: none, kind 0 and index -1).
  std::function<TLcfgLastBattleCommand()> LastCommand;
  // The battle scene, for the game over fade (unset: no fade in battle).
  std::function<TLcfScene*()> BattleScene;

  // --- The other scenes: inputs set before the scene number changes ---
  // Unset: the scene number still changes, with no inputs given.
  std::function<void(const TLcfgShopRequest& request)> OpenShop;
  std::function<void(int32_t heroId, int32_t letterSet, bool showName)> OpenNameInput;
  // The save scene opened for saving (true) or loading, back to the map.
  std::function<void(bool saving)> OpenSaveScene;
};

TLcfgWorldLinks& WorldLinks();

// The frame calls it once `Game().System` exists: the system state reports
// each sound it plays, for `DescribeAudioState`.
void InstallWorldLinks();

// For --state-out: "music" (name, fade-in, volume, tempo, balance and
// whether it plays) and "last_sound" (name, volume, tempo, balance; null
// before the first).
[[nodiscard]] TJson DescribeAudioState();
// A new game or a test starts with no sound heard yet.
void ForgetLastSound();

namespace scripter {

// Durations of event commands are in tenths of a second.
[[nodiscard]] inline int32_t TenthsToFrames(int32_t tenths) {
  const int64_t frames = int64_t{tenths} * 6;
  return static_cast<int32_t>(std::clamp<int64_t>(frames, 0, std::numeric_limits<int32_t>::max()));
}

// A wait of a command that waits for its effect: at least one frame.
[[nodiscard]] inline int32_t WaitFrames(int32_t tenths) { return std::max(1, TenthsToFrames(tenths)); }

// The message window goes at once, as before another scene or a transition.
void ReleaseMessageWindow();

}  // namespace scripter

}  // namespace zorv
