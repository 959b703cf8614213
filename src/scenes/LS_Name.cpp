#include "scenes/LS_Name.h"

#include "graphics/AuroraDraw.h"
#include "scenebase/GameContext.h"
#include "systemstate/LGD_System.h"

namespace zorv {

void TLcfNameScene::Reset() { TLcfScene::Reset(); }

void TLcfNameScene::Update() {
  // The map fades in again by itself: it faded out (or left without a fade)
  // when it handed over.
  if (Game().System != nullptr) Game().System->Scene = kSceneField;
}

void TLcfNameScene::Draw() { Game().Display->Board().Clear(); }

}  // namespace zorv
