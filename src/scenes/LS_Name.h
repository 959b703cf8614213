// The scene of hero name input. Until its game rules are built it shows a black
// screen and changes nothing.
#pragma once

#include "scenebase/GameScenes.h"

namespace zorv {

class TLcfNameScene final : public TLcfScene {
 public:
  void Reset() override;
  void Update() override;
  void Draw() override;
};

}  // namespace zorv
