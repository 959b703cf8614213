// Joins the game's parts at start-up: creates the message window and its
// pool, and answers the calls that lower layers make to the objects and
// scenes above them (interpreters, player, screen, battle and save scenes).
// Also gathers what those parts report for --state-out.
#pragma once

#include <functional>
#include <memory>

#include "data/Json.h"
#include "battlers/BattlerLinks.h"
#include "field/LGD_FieldHost.h"
#include "scenebase/GameContext.h"
#include "script/LGD_ScripterHost.h"
#include "systemstate/LGD_System.h"

namespace zorv {

class TLcfMessageWindow;
class TLcfMessagePool;
class TLcfFieldScene;
class TLcfBattleScene;
class TLcfSaveFileScene;
class TLcfgScripter;
class TLcfgSaveData;
class TLcfShopScene;
class TLcfScene;

// It is also the host of every layer that calls up, installed here and
// nowhere else: what the system state, the scene base and the windows, the
// battlers, the map runtime and the interpreters ask of the objects and
// scenes above them.
class TGameWiring final : public TLcfgSystemHost,
                          public TGameHost,
                          public TLcfgBattlerHost,
                          public TLcfgFieldHost,
                          public TLcfgScripterHost {
 public:
  // Creates the message window and pool and puts them into the world.
  TGameWiring();
  ~TGameWiring();
  TGameWiring(const TGameWiring&) = delete;
  TGameWiring& operator=(const TGameWiring&) = delete;

  // Once the save container has created the runtime objects and the nine
  // scenes exist: every link between them. `shop` gives the shop scene as
  // it is when an event opens it (a test may have put another in place).
  void Install(TLcfFieldScene& field, TLcfBattleScene& battle, TLcfSaveFileScene& saveScene,
               TLcfgSaveData& saveData, std::function<TLcfShopScene*()> shop);

  // The scene object of a scene number as it is now (a test may have put
  // another in place): the name input's inputs and the open scene's state
  // go to it.
  void SetSceneLookup(std::function<TLcfScene*(int number)> scene) { scene_of_ = std::move(scene); }

  // The field, screen, interpreter and audio state for --state-out, and
  // the screen and cursor of an open shop, name input or debug scene.
  void AddState(TJson& state) const;

  // --- TLcfgSystemHost ---
  void SystemGraphicChanged(const std::string& name, int32_t background, int32_t font) override;
  void FaceChanged() override;
  [[nodiscard]] TSaveSlotSummary QuerySaveSlot(int slot) override;
  void SetSlotHeroName(const std::string& name) override;
  void MusicStarted() override;
  void SoundPlayed(const TLcfSound& sound) override;

  // --- TGameHost ---
  bool PlayerScreenFocus(int& x, int& y) override;
  [[nodiscard]] int32_t PartyGold() override;
  [[nodiscard]] std::string HeroName(int heroId) override;

  // --- TLcfgBattlerHost ---
  void AddMessage(const std::string& text) override;
  void FlashScreen(int red, int green, int blue, int strength, int frames) override;
  void ShakeScreen(int strength, int speed, int frames) override;
  void AdvanceAnimation(TLcfgAnimationPlayer& player, int frameIndex) override;
  void PrepareHeroSprite(TLcfgPlayerItem& hero) override;

  // --- TLcfgScripterHost: the battle scene ---
  [[nodiscard]] bool MonstersMayStart() override;
  void ClearCheckEvents() override;
  [[nodiscard]] std::vector<int32_t> PendingHeroes() override;
  void SetPendingHeroes(const std::vector<int32_t>& places) override;
  [[nodiscard]] int32_t HeroLastCommand(int32_t heroId) override;
  [[nodiscard]] TLcfgLastBattleCommand LastCommand() override;
  void PlacePartyAgain() override;
  void RebuildBattleStatus() override;
  void SetBattleResultTarget(std::function<void(int result)> target) override;
  [[nodiscard]] bool BattleEscapeAllowed() override;
  void SetEscapeChance(int percent) override;
  void StopMonsters() override;
  void AttemptPartyEscape(TLcfgPlayerItem& hero) override;
  void SetBattleBackdrop(const std::string& name) override;
  void EndBattle(int result) override;
  [[nodiscard]] TLcfScene* BattleScene() override;
  // --- TLcfgScripterHost: the other scenes ---
  void OpenShop(const TLcfgShopRequest& request) override;
  void OpenNameInput(int32_t heroId, int32_t letterSet, bool showName) override;
  void OpenSaveScene(bool saving) override;

  // --- The field host: the save container's map interpreter, the
  // interpreter library's parallel scripters, the battle scene's inputs,
  // the map generator ---
  [[nodiscard]] bool MapInterpreterBusy() override;
  void UpdateMapInterpreter() override;
  [[nodiscard]] std::unique_ptr<TLcfgParallelInterpreter> NewParallelInterpreter() override;
  void SetUpBattle(const TLcfgBattleSetup& setup) override;
  void GenerateLayers(TLcfMap& map) override;

 private:
  // A battle is being fought (a map event's battle command does nothing).
  [[nodiscard]] bool InBattleScene() const;

  std::unique_ptr<TLcfMessageWindow> window_;
  std::unique_ptr<TLcfMessagePool> pool_;
  TLcfgScripter* map_scripter_ = nullptr;
  TLcfgSaveData* save_data_ = nullptr;
  TLcfBattleScene* battle_ = nullptr;
  TLcfSaveFileScene* save_scene_ = nullptr;
  std::function<TLcfShopScene*()> shop_;
  std::function<TLcfScene*(int)> scene_of_;
};

}  // namespace zorv
