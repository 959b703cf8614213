// The scene of the debug scene of test play. Until its game rules are built it shows a black
// screen and changes nothing.
#pragma once

#include "scenebase/GameScenes.h"

namespace zorv {

class TLcfDebugScene final : public TLcfScene {
 public:
  void Reset() override;
  void Update() override;
  void Draw() override;
};

}  // namespace zorv
