#include "scenes/LS_GameOver.h"

#include "frame/GameGlobals.h"
#include "graphics/AuroraDraw.h"

namespace zorv {

void TLcfGameOverScene::Reset() { TLcfScene::Reset(); }

void TLcfGameOverScene::Update() {}

void TLcfGameOverScene::Draw() { Game().Display->Board().Clear(); }

}  // namespace zorv
