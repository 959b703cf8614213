#include "field/LS_Field.h"

#include "frame/GameGlobals.h"
#include "graphics/AuroraDraw.h"

namespace zorv {

void TLcfFieldScene::Reset() {
  TLcfScene::Reset();
  ForceDraw = false;
}

void TLcfFieldScene::Update() {}

void TLcfFieldScene::Draw() {
  ForceDraw = false;
  Game().Display->Board().Clear();
}

void TLcfFieldScene::RequestTeleport(int32_t /*mapId*/, int32_t /*x*/, int32_t /*y*/, int32_t /*direction*/) {}
void TLcfFieldScene::ProcessTeleport() {}
void TLcfFieldScene::StartBattle() {}
void TLcfFieldScene::InnRest() {}
void TLcfFieldScene::CheckPartyDefeated() {}
void TLcfFieldScene::UpdateMapOnce() {}

}  // namespace zorv
