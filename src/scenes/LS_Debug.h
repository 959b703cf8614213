// The debug scene of test play. Until its game rules are built it hands
// straight back to the map in its first update, changing nothing.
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
