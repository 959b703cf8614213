#include "scenes/LS_Debug.h"

#include "graphics/AuroraDraw.h"
#include "scenebase/GameContext.h"
#include "systemstate/LGD_System.h"

namespace zorv {

void TLcfDebugScene::Reset() { TLcfScene::Reset(); }

void TLcfDebugScene::Update() {
  // The map fades in again by itself: it faded out (or left without a fade)
  // when it handed over.
  if (Game().System != nullptr) Game().System->Scene = kSceneField;
}

void TLcfDebugScene::Draw() { Game().Display->Board().Clear(); }

}  // namespace zorv
