/*
 * Keeps the run-time side of common events: an item holds just an interpreter and looks up its
 * definition in the database by ID whenever it needs the script, trigger or switch. The list's
 * UpdateParallel drives the parallel scripts from here, while FirstAutoStartReady merely reports a
 * candidate and leaves the starting to its caller. Reset and ReadFromStream both end by creating
 * items for database entries that lack one.
 */
#include "field/LGD_CmnEvent.h"

#include "data/DataBaseObj.h"
#include "field/LGD_Event.h"
#include "field/LGD_Party.h"
#include "scenebase/GameContext.h"
#include "systemstate/LGD_System.h"

namespace zorv {
namespace {

constexpr const char* kCommonEventMissing = "Event script referenced a common event that does not exist.";

}  // namespace

TLcfgCommonEventItem::TLcfgCommonEventItem(int32_t id) : TCatalogItem(id), interpreter_(NewParallelInterpreter()) {
  Clear();
}

void TLcfgCommonEventItem::DescribeFields(TCatalogFields& f) { f.Record(1, "interpreter", interpreter_->State()); }

const TLcfCommonEventItem* TLcfgCommonEventItem::Definition() const { return DataBase().CommonEvents.Find(ID); }

bool TLcfgCommonEventItem::SwitchConditionMet() const {
  const TLcfCommonEventItem* definition = Definition();
  if (definition == nullptr) return false;
  if (!definition->SwitchRequired) return true;
  // Without a system object a required switch counts as off.
  return Game().System != nullptr && Game().System->GetSwitch(definition->SwitchID);
}

void TLcfgCommonEventItem::UpdateParallel() {
  const TLcfCommonEventItem* definition = Definition();
  // When the switch goes off the interpreter is left as it stands, so a half-run script can go on
  // from there once the switch is on again.
  if (definition == nullptr || !SwitchConditionMet() || !definition->IsParallel()) return;
  if (!interpreter_->IsBusy()) interpreter_->Start(0, definition->Script);
  interpreter_->RunParallel();
}

bool TLcfgCommonEventItem::AutoStartReady() const {
  const TLcfCommonEventItem* definition = Definition();
  // A script of one line has nothing to run.
  return definition != nullptr && SwitchConditionMet() && definition->IsAutoStart() && definition->Script.Count() > 1;
}

TLcfgCommonEventItem& TLcfgCommonEvent::GetAt(int index) const {
  TLcfgCommonEventItem* item = Items(index);
  if (item == nullptr) throw ELcfError(kCommonEventMissing);
  return *item;
}

TLcfgCommonEventItem& TLcfgCommonEvent::Get(int32_t id) const { return GetOrThrow(id, kCommonEventMissing); }

void TLcfgCommonEvent::Reset() {
  Clear();
  AddMissingItems();
}

void TLcfgCommonEvent::AddMissingItems() {
  const TLcfCommonEvent& definitions = DataBase().CommonEvents;
  for (int i = 0; i < definitions.Count(); ++i) GetOrCreate(definitions.Items(i)->ID);
}

void TLcfgCommonEvent::ReadFromStream(TStreamReader& stream) {
  if (SavedWithDataBase()) {
    TCatalog::ReadFromStream(stream);
  } else {
    // Saved with another version of the database: the interpreters are
    // read past and every common event starts idle.
    TCatalogOf<TLcfgSkippedItem> skipped;
    skipped.ReadFromStream(stream);
    Reset();
  }
  // Fills the gaps of a save that lacks some items; after Reset it finds nothing to add.
  AddMissingItems();
}

void TLcfgCommonEvent::UpdateParallel() {
  for (int i = 0; i < Count(); ++i) Items(i)->UpdateParallel();
}

TLcfgCommonEventItem* TLcfgCommonEvent::FirstAutoStartReady() const {
  for (int i = 0; i < Count(); ++i) {
    if (Items(i)->AutoStartReady()) return Items(i);
  }
  return nullptr;
}

}  // namespace zorv
