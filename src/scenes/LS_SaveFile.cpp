#include "scenes/LS_SaveFile.h"

#include "frame/GameGlobals.h"
#include "graphics/AuroraDraw.h"

namespace zorv {

void TLcfSaveFileScene::Reset() { TLcfScene::Reset(); }

void TLcfSaveFileScene::Update() {}

void TLcfSaveFileScene::Draw() { Game().Display->Board().Clear(); }

}  // namespace zorv
