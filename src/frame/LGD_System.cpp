/*
 * Puts the state back to the title scene, frame zero.
 */
#include "frame/LGD_System.h"

namespace zorv {

void TLcfgSystem::Reset() {
  Scene = kSceneTitle;
  FrameCount = 0;
}

}  // namespace zorv
