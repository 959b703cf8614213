/*
 * Binds a switch's name to chunk 1 and finds switches by number, raising an error when none
 * matches.
 */
#include "data/LD_Switch.h"

namespace zorv {

void TLcfSwitchItem::DescribeFields(TCatalogFields& fields) { fields.String(1, "name", Name); }

TLcfSwitchItem& TLcfSwitch::Get(int32_t id) const {
  return GetOrThrow(id, "Event script referenced a switch that does not exist.");
}

}  // namespace zorv
