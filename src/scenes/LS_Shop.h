// The scene of the shop. Until its game rules are built it hands straight
// back to the map in its first update, having traded nothing: the event that
// opened it goes on with its not-traded branch.
#pragma once

#include "scenebase/GameScenes.h"
#include "script/LGD_ScripterHost.h"

namespace zorv {

class TLcfShopScene final : public TLcfScene {
 public:
  // The result a shop gives when it opens, and keeps until a deal.
  static constexpr int kNotTraded = 1;

  void Reset() override;
  void Update() override;
  void Draw() override;

  // The shop's inputs, set by the event command before the scene number
  // becomes 3.
  TLcfgShopRequest Request;
};

}  // namespace zorv
