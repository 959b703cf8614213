// The scene of game over. Until its game rules are built it shows a black
// screen and changes nothing.
#pragma once

#include "frame/GameScenes.h"

namespace zorv {

class TLcfGameOverScene final : public TLcfScene {
 public:
  void Reset() override;
  void Update() override;
  void Draw() override;
};

}  // namespace zorv
