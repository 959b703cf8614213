/*
 * Builds the one command table on first use, from the flow, data and world registrations in that
 * order.
 */
#include "script/LGD_ScripterCommands.h"

namespace zorv {

const TLcfgCommandTable& ScripterCommands() {
  static const TLcfgCommandTable table = [] {
    TLcfgCommandTable t;
    RegisterFlowCommands(t);
    RegisterDataCommands(t);
    RegisterWorldCommands(t);
    return t;
  }();
  return table;
}

}  // namespace zorv
