#include "scenes/LS_Menu.h"

#include "graphics/AuroraDraw.h"
#include "scenebase/GameContext.h"
#include "systemstate/LGD_System.h"

namespace zorv {

void TLcfMenuScene::Reset() { TLcfScene::Reset(); }

void TLcfMenuScene::Update() {
  // The map fades in again by itself: it faded out (or left without a fade)
  // when it handed over.
  if (Game().System != nullptr) Game().System->Scene = kSceneField;
}

void TLcfMenuScene::Draw() { Game().Display->Board().Clear(); }

}  // namespace zorv
