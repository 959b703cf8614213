#include "frame/GameWiring.h"

#include <string>

#include "battle/LS_Battle.h"
#include "battlers/BattlerLinks.h"
#include "battlers/LGD_Player.h"
#include "field/LGD_Party.h"
#include "field/LGD_PartyInfo.h"
#include "field/LGD_Screen.h"
#include "field/LS_Field.h"
#include "graphics/AuroraDraw.h"
#include "scenebase/GameGlobals.h"
#include "scenes/LS_SaveFile.h"
#include "scenes/LS_Shop.h"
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
  TGameGlobals& game = Game();
  if (game.Heroes == nullptr) return {};
  if (heroId == 0) {
    if (game.PartyInfo == nullptr || game.PartyInfo->MemberCount() == 0) return {};
    const TLcfgPlayerItem* first = game.PartyInfo->MemberAt(0);
    return first != nullptr ? first->DisplayName() : std::string();
  }
  return game.Heroes->Get(heroId).DisplayName();
}

// F9 in test play opens the debug scene on the frame it goes down.
bool DebugKeyPressed() {
  static bool was_held = false;
  const bool held = Game().Display != nullptr && Game().Display->Platform().KeyHeld(platform::Key::F9);
  const bool pressed = held && !was_held;
  was_held = held;
  return pressed;
}

}  // namespace

TGameWiring::TGameWiring()
    : window_(std::make_unique<TLcfMessageWindow>()), pool_(std::make_unique<TLcfMessagePool>()) {
  Game().MessageWindow = window_.get();
  Game().MessagePool = pool_.get();
}

TGameWiring::~TGameWiring() {
  if (Game().MessageWindow == window_.get()) Game().MessageWindow = nullptr;
  if (Game().MessagePool == pool_.get()) Game().MessagePool = nullptr;
  BattlerHooks().AddMessage = nullptr;
  WorldLinks().OpenShop = nullptr;
}

void TGameWiring::Install(TLcfFieldScene& field, TLcfBattleScene& battle, TLcfSaveFileScene& saveScene,
                          std::function<TLcfShopScene*()> shop) {
  TGameGlobals& game = Game();
  game.FieldScene = &field;

  window_->HeroName = HeroNameForMessage;
  InstallMessageLinks();
  BattlerHooks().AddMessage = [pool = pool_.get()](const std::string& text) { pool->Add(text); };

  InstallScreenLinks();
  InstallPlayerLinks();
  InstallScripterLinks();
  InstallWorldLinks();

  field.Links.DebugKeyPressed = DebugKeyPressed;
  field.Links.SetUpBattle = [&battle](const TLcfgBattleSetup& setup) {
    battle.MonsterGroupId = setup.MonsterGroupId;
    battle.Formation = setup.Formation;
    battle.BattleCondition = setup.BattleCondition;
    battle.TerrainId = setup.TerrainId;
    battle.BackdropName = setup.BackdropName;
    battle.EscapeAllowed = setup.EscapeAllowed;
    battle.DefeatContinues = setup.DefeatContinues;
    battle.FirstStrike = setup.FirstStrike;
    battle.EventBattle = setup.EventBattle;
    battle.NoEndTransition = setup.NoEndTransition;
  };
  WorldLinks().OpenSaveScene = [&saveScene](bool saving) {
    saveScene.OpenedForSaving = saving;
    saveScene.ReturnToMenu = false;
  };
  WorldLinks().OpenShop = [shop = std::move(shop)](const TLcfgShopRequest& request) {
    if (TLcfShopScene* scene = shop()) scene->Request = request;
  };
  WorldLinks().BattleScene = [&battle]() -> TLcfScene* { return &battle; };
  WorldLinks().BattleEscapeAllowed = [&battle] { return battle.EscapeAllowed; };
}

void TGameWiring::AddState(TJson& state) {
  AddFieldState(state);
  state.Set("screen", ScreenStateJson());
  state.Set("interpreter", DescribeScripterState());
  state.Set("audio", DescribeAudioState());
}

}  // namespace zorv
