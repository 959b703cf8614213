// The scene of the title. Until its game rules are built it shows a black
// screen and changes nothing.
#pragma once

#include "frame/GameScenes.h"

namespace zorv {

class TLcfTitleScene final : public TLcfScene {
 public:
  void Reset() override;
  void Update() override;
  void Draw() override;
};

}  // namespace zorv
