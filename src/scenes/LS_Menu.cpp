#include "scenes/LS_Menu.h"

#include "graphics/AuroraDraw.h"
#include "scenebase/GameContext.h"

namespace zorv {

void TLcfMenuScene::Reset() { TLcfScene::Reset(); }

void TLcfMenuScene::Update() {}

void TLcfMenuScene::Draw() { Game().Display->Board().Clear(); }

}  // namespace zorv
