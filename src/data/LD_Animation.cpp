/*
 * Maps the battle animation records to numbered, named fields and looks records up for event
 * scripts. One field description per record type serves reading, writing, the JSON form and
 * clearing. Frames are the special case: they stay unbuilt until something needs them, so the
 * animation's field description and its clear share a flag that tells them when building would be
 * wasted. Failed lookups by ID or position raise the same error.
 */
#include "data/LD_Animation.h"

namespace zorv {
namespace {

constexpr const char* kAnimationMissing = "Event script referenced a battle animation that does not exist.";

}  // namespace

void TLcfAnimationTimingItem::DescribeFields(TCatalogFields& fields) {
  fields.Int(1, "frame", Frame);
  fields.Record(2, "sound", Sound);
  fields.Block(3, "flash_scope", &FlashScope, 1);
  fields.Int(4, "flash_red", FlashRed, 31);
  fields.Int(5, "flash_green", FlashGreen, 31);
  fields.Int(6, "flash_blue", FlashBlue, 31);
  fields.Int(7, "flash_strength", FlashPower, 31);
  fields.Int(8, "shake", ShakeScope);
}

void TLcfAnimationCellItem::DescribeFields(TCatalogFields& fields) {
  fields.Bool(1, "visible", Visible, true);
  fields.Int(2, "pattern", Pattern);
  fields.Int(3, "x", X);
  fields.Int(4, "y", Y);
  fields.Int(5, "zoom", Zoom, 100);
  fields.Int(6, "tone_red", ToneRed, 100);
  fields.Int(7, "tone_green", ToneGreen, 100);
  fields.Int(8, "tone_blue", ToneBlue, 100);
  fields.Int(9, "saturation", Saturation, 100);
  fields.Int(10, "transparency", Transparency);
}

void TLcfAnimationPatternItem::DescribeFields(TCatalogFields& fields) { fields.List(1, "cells", Cells); }

// The builder only runs when Built() finds the list pending and empty; it captures nothing, as it
// must to convert to a plain function pointer.
TLcfAnimationItem::TLcfAnimationItem(int32_t id)
    : TCatalogItem(id),
      frames_([](TCatalogOf<TLcfAnimationPatternItem>& frames) { frames.SetCount(kInitialFrameCount); }) {}

void TLcfAnimationItem::DescribeFields(TCatalogFields& fields) {
  fields.String(1, "name", Name);
  fields.String(2, "picture_name", PictureName);
  fields.Bool(3, "large_cells", LargeCells);
  fields.List(6, "timings", Timings);
  fields.Block(9, "scope", &Scope, 1);
  fields.Block(10, "position", &Position, 1);
  // Writing and the JSON form show the frames; reading and clearing need
  // not build them.
  if (!fields.Reading() && !clearing_) frames_.Built();
  fields.List(12, "frames", frames_);
}

void TLcfAnimationItem::Clear() {
  clearing_ = true;
  TCatalogItem::Clear();
  // The flag has to cover the whole base clear, or describing the fields there would build 20
  // frames just to drop them.
  clearing_ = false;
  Position = kAnimationPositionBottom;
  // Leaves the list empty but pending, so the next Frames() call builds the 20 frames again.
  frames_.Reset();
}

TLcfAnimationItem& TLcfAnimation::Get(int32_t id) const { return GetOrThrow(id, kAnimationMissing); }

TLcfAnimationItem& TLcfAnimation::GetAt(int index) const {
  TLcfAnimationItem* item = Items(index);
  if (item == nullptr) throw ELcfError(kAnimationMissing);
  return *item;
}

}  // namespace zorv
