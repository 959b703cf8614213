// The names of the game's variables, shown by the debug scene. The values
// are runtime state, not database content.
#pragma once

#include <cstdint>
#include <string>

#include "data/Catalog.h"

namespace zorv {

// One variable name; its ID is the variable number.
class TLcfVariableItem : public TCatalogItem {
 public:
  explicit TLcfVariableItem(int32_t id) : TCatalogItem(id) {}
  void DescribeFields(TCatalogFields& fields) override;

  std::string Name;
};

class TLcfVariable : public TCatalogOf<TLcfVariableItem> {
 public:
  // The variable with that number; raises ELcfError when there is none.
  [[nodiscard]] TLcfVariableItem& Get(int32_t id) const;
};

}  // namespace zorv
