// The menu's teleport destinations: the map names of the teleport list's
// places after the escape point, in two columns.
#pragma once

#include "windows/GameWindows.h"

namespace zorv {

class TLcfTeleportWindow final : public TLcfWindow {
 public:
  TLcfTeleportWindow() { Columns = 2; }
  // At (0, 160, 320 x 80), input on.
  void SetupDestinations();
  void DrawItem(int x, int y, int index) override;
};

}  // namespace zorv
