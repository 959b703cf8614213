/*
 * Ties each variable's name to field 1 and gives checked lookup by variable number.
 */
#include "data/LD_Variable.h"

namespace zorv {

void TLcfVariableItem::DescribeFields(TCatalogFields& fields) { fields.String(1, "name", Name); }

TLcfVariableItem& TLcfVariable::Get(int32_t id) const {
  return GetOrThrow(id, "Event script referenced a variable that does not exist.");
}

}  // namespace zorv
