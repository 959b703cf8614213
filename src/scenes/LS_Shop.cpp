#include "scenes/LS_Shop.h"

#include "graphics/AuroraDraw.h"
#include "scenebase/GameContext.h"
#include "systemstate/LGD_System.h"

namespace zorv {

void TLcfShopScene::Reset() {
  TLcfScene::Reset();
  Request = TLcfgShopRequest{};
}

void TLcfShopScene::Update() {
  if (Request.ResultTarget) Request.ResultTarget(kNotTraded);
  Request = TLcfgShopRequest{};
  // The map fades in again by itself: it faded out when it handed over.
  if (Game().System != nullptr) Game().System->Scene = kSceneField;
}

void TLcfShopScene::Draw() { Game().Display->Board().Clear(); }

}  // namespace zorv
