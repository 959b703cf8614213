#include "scenes/LS_Title.h"

#include "frame/GameGlobals.h"
#include "graphics/AuroraDraw.h"

namespace zorv {

void TLcfTitleScene::Reset() { TLcfScene::Reset(); }

void TLcfTitleScene::Update() {}

void TLcfTitleScene::Draw() { Game().Display->Board().Clear(); }

}  // namespace zorv
