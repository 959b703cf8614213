#include "battle/LS_Battle.h"

#include "frame/GameGlobals.h"
#include "graphics/AuroraDraw.h"

namespace zorv {

void TLcfBattleScene::Reset() { TLcfScene::Reset(); }

void TLcfBattleScene::Update() {}

void TLcfBattleScene::Draw() { Game().Display->Board().Clear(); }

}  // namespace zorv
