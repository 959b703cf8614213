/*
 * Creates the world and its neutral host on first use, one each.
 */
#include "field/LGD_World.h"

#include "field/LGD_FieldHost.h"

namespace zorv {

TLcfgFieldHost* TLcfgWorld::NeutralHost() {
  static TLcfgFieldHost host;
  return &host;
}

TLcfgWorld& World() {
  static TLcfgWorld world;
  return world;
}

}  // namespace zorv
