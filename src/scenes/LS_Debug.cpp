#include "scenes/LS_Debug.h"

#include "graphics/AuroraDraw.h"
#include "scenebase/GameContext.h"

namespace zorv {

void TLcfDebugScene::Reset() { TLcfScene::Reset(); }

void TLcfDebugScene::Update() {}

void TLcfDebugScene::Draw() { Game().Display->Board().Clear(); }

}  // namespace zorv
