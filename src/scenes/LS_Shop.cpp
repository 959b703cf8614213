#include "scenes/LS_Shop.h"

#include "graphics/AuroraDraw.h"
#include "scenebase/GameContext.h"

namespace zorv {

void TLcfShopScene::Reset() { TLcfScene::Reset(); }

void TLcfShopScene::Update() {}

void TLcfShopScene::Draw() { Game().Display->Board().Clear(); }

}  // namespace zorv
