// Run-time common events: one per common event of the database, each with
// its own parallel interpreter. Parallel ones run every field frame while
// their switch allows; auto-starting ones tell the map interpreter they are
// ready, and it starts them.
#pragma once

#include <cstdint>
#include <memory>

#include "data/Catalog.h"
#include "data/LD_CmnEvent.h"
#include "field/LGD_MapLinks.h"

namespace zorv {

class TLcfgCommonEventItem : public TCatalogItem {
 public:
  explicit TLcfgCommonEventItem(int32_t id);

  void DescribeFields(TCatalogFields& fields) override;

  // The database's common event of this number; nullptr when it has none.
  [[nodiscard]] const TLcfCommonEventItem* Definition() const;
  // Its switch condition holds (or it needs none).
  [[nodiscard]] bool SwitchConditionMet() const;
  // Once per field frame: a parallel common event whose switch allows it
  // starts its script when its interpreter is idle and runs it one frame.
  void UpdateParallel();
  // An auto-starting common event whose switch allows it, with a script of
  // more than one line.
  [[nodiscard]] bool AutoStartReady() const;
  [[nodiscard]] TLcfgParallelInterpreter& Interpreter() { return *interpreter_; }

 private:
  std::unique_ptr<TLcfgParallelInterpreter> interpreter_;
};

class TLcfgCommonEvent : public TCatalogOf<TLcfgCommonEventItem> {
 public:
  // Raises "Event script referenced a common event that does not exist."
  // when the position is outside the list.
  [[nodiscard]] TLcfgCommonEventItem& GetAt(int index) const;
  // Raises the same error when there is no item of that number.
  [[nodiscard]] TLcfgCommonEventItem& Get(int32_t id) const;
  // One idle item per common event of the database.
  void Reset();
  // The saved items are taken only when they were saved with this
  // database; either way every common event of the database ends up with
  // an item.
  void ReadFromStream(TStreamReader& stream) override;

  // `UpdateParallel` of every item in number order.
  void UpdateParallel();
  // The first item, in number order, that is ready to auto-start; nullptr
  // when none.
  [[nodiscard]] TLcfgCommonEventItem* FirstAutoStartReady() const;

 private:
  void AddMissingItems();
};

}  // namespace zorv
