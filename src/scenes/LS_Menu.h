// The scene of the main menu. Until its game rules are built it shows a black
// screen and changes nothing.
#pragma once

#include "scenebase/GameScenes.h"

namespace zorv {

class TLcfMenuScene final : public TLcfScene {
 public:
  void Reset() override;
  void Update() override;
  void Draw() override;
};

}  // namespace zorv
