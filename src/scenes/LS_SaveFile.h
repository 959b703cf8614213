// The scene of saving and loading. Until its game rules are built it shows a black
// screen and changes nothing.
#pragma once

#include "frame/GameScenes.h"

namespace zorv {

class TLcfSaveFileScene final : public TLcfScene {
 public:
  void Reset() override;
  void Update() override;
  void Draw() override;
};

}  // namespace zorv
