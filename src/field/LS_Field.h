// The scene of the map. Until its game rules are built it shows a black
// screen and changes nothing.
#pragma once

#include "frame/GameScenes.h"

namespace zorv {

class TLcfFieldScene final : public TLcfScene {
 public:
  void Reset() override;
  void Update() override;
  void Draw() override;

  // Set by `Update` when the closing message window reaches its seventh
  // step, cleared by `Draw`: the main loop then draws even when behind.
  bool ForceDraw = false;
};

}  // namespace zorv
