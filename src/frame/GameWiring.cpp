#include "frame/GameWiring.h"

#include <memory>
#include <string>

#include "battle/LS_Battle.h"
#include "battlers/BattlerLinks.h"
#include "battlers/LGD_Player.h"
#include "field/LGD_Party.h"
#include "field/LGD_PartyInfo.h"
#include "field/LGD_Screen.h"
#include "field/LGD_World.h"
#include "field/LS_Field.h"
#include "scenebase/GameContext.h"
#include "scenes/LS_SaveFile.h"
#include "script/LGD_Scripter.h"
#include "script/LGD_ScripterLinks.h"
#include "script/LGD_ScripterWorld.h"
#include "windows/MessagePool.h"
#include "windows/MessageWindow.h"

namespace zorv {

namespace {

// \N[n]: hero n, and for 0 the first party member. With an empty party
// there is no one to name: nothing is inserted rather than failing on a
// hero 0 that no game has.
std::string HeroNameForMessage(int heroId) {
  TLcfgWorld& world = World();
  if (world.Heroes == nullptr) return {};
  if (heroId == 0) {
    if (world.PartyInfo == nullptr || world.PartyInfo->MemberCount() == 0) return {};
    const TLcfgPlayerItem* first = world.PartyInfo->MemberAt(0);
    return first != nullptr ? first->DisplayName() : std::string();
  }
  return world.Heroes->Get(heroId).DisplayName();
}

}  // namespace

TGameWiring::TGameWiring()
    : window_(std::make_unique<TLcfMessageWindow>()), pool_(std::make_unique<TLcfMessagePool>()) {
  World().MessageWindow = window_.get();
  World().MessagePool = pool_.get();
  Game().Host = this;
}

TGameWiring::~TGameWiring() {
  if (World().MessageWindow == window_.get()) World().MessageWindow = nullptr;
  if (World().MessagePool == pool_.get()) World().MessagePool = nullptr;
  if (Game().Host == this) Game().Host = TGameContext::NeutralHost();
  if (World().Host == this) World().Host = TLcfgWorld::NeutralHost();
  BattlerHooks().AddMessage = nullptr;
}

bool TGameWiring::PlayerScreenFocus(int& x, int& y) {
  const TLcfgParty* party = World().Party;
  if (party == nullptr || World().Map == nullptr) return false;
  x = party->ScreenX();
  y = party->ScreenY();
  return true;
}

int32_t TGameWiring::PartyGold() { return World().PartyInfo != nullptr ? World().PartyInfo->Gold : 0; }

bool TGameWiring::MapInterpreterBusy() { return map_scripter_->IsBusy(); }

void TGameWiring::UpdateMapInterpreter() { map_scripter_->RunMap(); }

std::unique_ptr<TLcfgParallelInterpreter> TGameWiring::NewParallelInterpreter() {
  return std::make_unique<TLcfgRegularScripter>();
}

void TGameWiring::SetUpBattle(const TLcfgBattleSetup& setup) {
  battle_->MonsterGroupId = setup.MonsterGroupId;
  battle_->Formation = setup.Formation;
  battle_->BattleCondition = setup.BattleCondition;
  battle_->TerrainId = setup.TerrainId;
  battle_->BackdropName = setup.BackdropName;
  battle_->EscapeAllowed = setup.EscapeAllowed;
  battle_->DefeatContinues = setup.DefeatContinues;
  battle_->FirstStrike = setup.FirstStrike;
  battle_->EventBattle = setup.EventBattle;
  battle_->NoEndTransition = setup.NoEndTransition;
}

void TGameWiring::Install(TLcfFieldScene& field, TLcfBattleScene& battle, TLcfSaveFileScene& saveScene,
                          TLcfgScripter& mapScripter) {
  map_scripter_ = &mapScripter;
  battle_ = &battle;
  World().FieldScene = &field;
  World().Host = this;

  window_->HeroName = HeroNameForMessage;
  InstallMessageLinks(*window_);
  BattlerHooks().AddMessage = [pool = pool_.get()](const std::string& text) { pool->Add(text); };

  InstallScreenLinks();
  InstallPlayerLinks();
  InstallWorldLinks();

  WorldLinks().OpenSaveScene = [&saveScene](bool saving) {
    saveScene.OpenedForSaving = saving;
    saveScene.ReturnToMenu = false;
  };
  WorldLinks().BattleScene = [&battle]() -> TLcfScene* { return &battle; };
  WorldLinks().BattleEscapeAllowed = [&battle] { return battle.EscapeAllowed; };
}

void TGameWiring::AddState(TJson& state) const {
  AddFieldState(state);
  state.Set("screen", ScreenStateJson());
  if (map_scripter_ != nullptr) state.Set("interpreter", DescribeScripterState(*map_scripter_));
  state.Set("audio", DescribeAudioState());
}

}  // namespace zorv
