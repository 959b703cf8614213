#include "scenes/LS_Debug.h"

#include "frame/GameGlobals.h"
#include "graphics/AuroraDraw.h"

namespace zorv {

void TLcfDebugScene::Reset() { TLcfScene::Reset(); }

void TLcfDebugScene::Update() {}

void TLcfDebugScene::Draw() { Game().Display->Board().Clear(); }

}  // namespace zorv
