/*
 * Describes how a common event is stored, cleared and looked up. The scripted-page base supplies
 * the script handling, and both lookups turn a missing event into the same ELcfError.
 */
#include "data/LD_CmnEvent.h"

namespace zorv {
namespace {
constexpr const char* kNoCommonEvent = "Event script referenced a common event that does not exist.";
}  // namespace

TLcfCommonEventItem::TLcfCommonEventItem(int32_t id) : TLcfBaseEventPageItem(id) { Clear(); }

void TLcfCommonEventItem::DescribeFields(TCatalogFields& fields) {
  fields.String(1, "name", Name);
  fields.Block(11, "trigger", &Trigger, 1);
  fields.Bool(12, "switch_required", SwitchRequired);
  fields.Int(13, "switch_id", SwitchID, 1);
  DescribeScript(fields, 21, 22);
}

void TLcfCommonEventItem::Clear() {
  TLcfBaseEventPageItem::Clear();
  // Comes after the base call so that the reset of the fields cannot overwrite it.
  Trigger = kCommonEventCalled;
}

TLcfCommonEventItem& TLcfCommonEvent::Get(int32_t id) const { return GetOrThrow(id, kNoCommonEvent); }

TLcfCommonEventItem& TLcfCommonEvent::GetAt(int index) const {
  TLcfCommonEventItem* event = Items(index);
  if (event == nullptr) throw ELcfError(kNoCommonEvent);
  return *event;
}

}  // namespace zorv
