// The scene of hero name input. Until its game rules are built it hands
// straight back to the map in its first update, changing nothing: the hero
// keeps the name it has.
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
