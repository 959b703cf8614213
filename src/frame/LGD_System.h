// The runtime system state: the active scene and the frame counter. The
// save-file data of this record (switches, variables, overrides) joins it
// with the data files.
#pragma once

#include <cstdint>

namespace zorv {

enum TSceneNumber : uint8_t {
  kSceneField = 0,
  kSceneMenu = 1,
  kSceneBattle = 2,
  kSceneShop = 3,
  kSceneName = 4,
  kSceneSaveFile = 5,
  kSceneTitle = 6,
  kSceneGameOver = 7,
  kSceneDebug = 8,
};

class TLcfgSystem {
 public:
  // Back to a new game.
  void Reset();

  // The active scene; a scene leaves by storing another number here.
  uint8_t Scene = kSceneTitle;
  // Passes of the main loop: the play time in frames.
  int32_t FrameCount = 0;
};

}  // namespace zorv
