#include "scenes/LS_Name.h"

#include "graphics/AuroraDraw.h"
#include "scenebase/GameContext.h"

namespace zorv {

void TLcfNameScene::Reset() { TLcfScene::Reset(); }

void TLcfNameScene::Update() {}

void TLcfNameScene::Draw() { Game().Display->Board().Clear(); }

}  // namespace zorv
