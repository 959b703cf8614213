#include "scenes/LS_Name.h"

#include "frame/GameGlobals.h"
#include "graphics/AuroraDraw.h"

namespace zorv {

void TLcfNameScene::Reset() { TLcfScene::Reset(); }

void TLcfNameScene::Update() {}

void TLcfNameScene::Draw() { Game().Display->Board().Clear(); }

}  // namespace zorv
