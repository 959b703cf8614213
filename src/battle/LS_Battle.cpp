#include "battle/LS_Battle.h"

#include "graphics/AuroraDraw.h"
#include "scenebase/GameContext.h"
#include "systemstate/LGD_System.h"

namespace zorv {

void TLcfBattleScene::Reset() { TLcfScene::Reset(); }

void TLcfBattleScene::Update() {
  // Until battles are fought, a battle started on the map hands back to the
  // map at once; the battle test stays here until the program ends.
  if (!Game().BattleTestMode && Game().System != nullptr) Game().System->Scene = kSceneField;
}

void TLcfBattleScene::Draw() { Game().Display->Board().Clear(); }

}  // namespace zorv
