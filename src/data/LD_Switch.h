// The names of the game's switches, shown by the debug scene. The values
// are runtime state, not database content.
#pragma once

#include <cstdint>
#include <string>

#include "data/Catalog.h"

namespace zorv {

// One switch name; its ID is the switch number.
class TLcfSwitchItem : public TCatalogItem {
 public:
  explicit TLcfSwitchItem(int32_t id) : TCatalogItem(id) {}
  void DescribeFields(TCatalogFields& fields) override;

  std::string Name;
};

class TLcfSwitch : public TCatalogOf<TLcfSwitchItem> {
 public:
  // The switch with that number; raises ELcfError when there is none.
  [[nodiscard]] TLcfSwitchItem& Get(int32_t id) const;
};

}  // namespace zorv
