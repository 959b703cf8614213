// What the interpreters ask of the scenes built above them: the battle scene
// and the shop, name input and save scenes. The frame implements it and
// installs it once at start-up (`SetScripterHost`); until then, and in tests
// that need no more, the neutral answers below hold, so the interpreters run
// on their own.
//
// Outside a battle, and without the frame, the battle operations give their
// neutral answers.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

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

class TLcfgScripterHost {
 public:
  virtual ~TLcfgScripterHost() = default;

  // --- The battle scene ---
  // Its Monsters may start flag: the map interpreter runs only while it is
  // set (neutral: always set).
  [[nodiscard]] virtual bool MonstersMayStart() { return true; }
  // Clears its Check events flag when the battle interpreter has to wait.
  virtual void ClearCheckEvents() {}
  // Its Pending heroes: the party index at each place, -1 for an empty
  // place (neutral: none), and writing them back.
  [[nodiscard]] virtual std::vector<int32_t> PendingHeroes() { return {}; }
  virtual void SetPendingHeroes(const std::vector<int32_t>& /*places*/) {}
  // The battle command a hero chose last in this battle (neutral: none, 0).
  [[nodiscard]] virtual int32_t HeroLastCommand(int32_t /*heroId*/) { return 0; }
  // The last hero command (neutral: none, kind 0 and index -1).
  [[nodiscard]] virtual TLcfgLastBattleCommand LastCommand() { return {}; }
  // A hero joined during the battle: the party is placed again.
  virtual void PlacePartyAgain() {}
  // The party became smaller during the battle: the status window is built
  // again and the command state set back.
  virtual void RebuildBattleStatus() {}
  // Where the event battle about to start writes its result (0 victory,
  // 1 escape, 2 defeat, 3 aborted); given just before the battle starts
  // (neutral: no result is written).
  virtual void SetBattleResultTarget(std::function<void(int result)> /*target*/) {}
  // Its escape allowed input (neutral: false) and escape chance in percent.
  [[nodiscard]] virtual bool BattleEscapeAllowed() { return false; }
  virtual void SetEscapeChance(int /*percent*/) {}
  // Clears its Monsters may start flag.
  virtual void StopMonsters() {}
  // The party's escape attempted for a hero.
  virtual void AttemptPartyEscape(TLcfgPlayerItem& /*hero*/) {}
  // Backdrop name, terrain 0, the backdrop loaded again.
  virtual void SetBattleBackdrop(const std::string& /*name*/) {}
  // Ends the battle with a result.
  virtual void EndBattle(int /*result*/) {}
  // The battle scene, for the game over fade (neutral: no fade in battle).
  [[nodiscard]] virtual TLcfScene* BattleScene() { return nullptr; }

  // --- The other scenes: inputs set before the scene number changes ---
  // Neutral: the scene number still changes, with no inputs given.
  virtual void OpenShop(const TLcfgShopRequest& /*request*/) {}
  virtual void OpenNameInput(int32_t /*heroId*/, int32_t /*letterSet*/, bool /*showName*/) {}
  // The save scene opened for saving (true) or loading, back to the map.
  virtual void OpenSaveScene(bool /*saving*/) {}
};

// The installed host, or the neutral one.
TLcfgScripterHost& ScripterHost();
// nullptr goes back to the neutral one.
void SetScripterHost(TLcfgScripterHost* host);

}  // namespace zorv
