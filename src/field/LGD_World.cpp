#include "field/LGD_World.h"

namespace zorv {

TLcfgWorld& World() {
  static TLcfgWorld world;
  return world;
}

}  // namespace zorv
