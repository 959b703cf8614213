#include "field/LS_Field.h"

#include "frame/GameGlobals.h"
#include "graphics/AuroraDraw.h"

namespace zorv {

void TLcfFieldScene::Reset() { TLcfScene::Reset(); ForceDraw = false; }

void TLcfFieldScene::Update() {}

void TLcfFieldScene::Draw() {
  ForceDraw = false;
  Game().Display->Board().Clear();
}

}  // namespace zorv
