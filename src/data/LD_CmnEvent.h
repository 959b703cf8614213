// The database's common events: scripts that run by themselves (auto start,
// parallel) or when another script calls them.
#pragma once

#include <cstdint>
#include <string>

#include "data/Catalog.h"
#include "data/LD_Event.h"

namespace zorv {

// When a common event runs.
inline constexpr uint8_t kCommonEventAutoStart = 3;
inline constexpr uint8_t kCommonEventParallel = 4;
inline constexpr uint8_t kCommonEventCalled = 5;  // any other value: only when called

class TLcfCommonEventItem : public TLcfBaseEventPageItem {
 public:
  explicit TLcfCommonEventItem(int32_t id);
  void DescribeFields(TCatalogFields& fields) override;
  // Beyond the fields: called only.
  void Clear() override;

  [[nodiscard]] bool IsAutoStart() const { return Trigger == kCommonEventAutoStart; }
  [[nodiscard]] bool IsParallel() const { return Trigger == kCommonEventParallel; }

  std::string Name;
  uint8_t Trigger = kCommonEventCalled;
  bool SwitchRequired = false;  // runs by itself only while the switch is ON
  int32_t SwitchID = 1;
};

class TLcfCommonEvent : public TCatalogOf<TLcfCommonEventItem> {
 public:
  // Raise ELcfError when there is no such common event.
  [[nodiscard]] TLcfCommonEventItem& Get(int32_t id) const;
  [[nodiscard]] TLcfCommonEventItem& GetAt(int index) const;
};

}  // namespace zorv
