/*
 * Keeps character sheets in a list whose positions are the cache indexes callers hold, and draws
 * single cells from them. AcquireSheet finds or loads a sheet and marks it used;
 * AcquireEventSheets does so for a whole map between MarkAllUnused and PurgeUnused. A purge erases
 * from the list and shifts later entries down, so an index from before it may mean another sheet
 * afterwards and has to be asked for again. The drawing settings belong to the cache and are
 * copied into the shared sheet at each draw.
 */
#include "graphics/GR_CharSet.h"

#include <algorithm>
#include <stdexcept>

#include "assets/AssetLookup.h"
#include "data/LD_Event.h"
#include "data/TextEncoding.h"
#include "graphics/GR_PictureFile.h"

namespace zorv {

TLcfCharSetGraphic::TLcfCharSetGraphic() : TLcfCharSetGraphic(GameAssets()) {}

TLcfCharSetGraphic::TLcfCharSetGraphic(const TAssetLookup& assets) : assets_(&assets) {}

TLcfCharSetGraphic::~TLcfCharSetGraphic() = default;

int TLcfCharSetGraphic::AcquireSheet(const std::string& name) {
  const int cached = IndexOfSheet(name);
  if (cached >= 0) {
    entries_[static_cast<size_t>(cached)].Used = true;
    return cached;
  }
  auto sheet = std::make_unique<TAuroraSheet>();
  sheet->SetSize(kSheetWidth, kSheetHeight);
  TAuroraSheet& loaded = *sheet;
  // Added before the load, so the entry outlives a failure and the name is found next time.
  // `loaded` stays valid when the list grows, because the list holds only a pointer to the sheet.
  entries_.push_back({name, NameKey(name), std::move(sheet), true});
  try {
    loaded.LoadFromFile(FindPictureFile(*assets_, name, {"CharSet", "CharSet2"}), true);
  } catch (...) {
    loaded.Clear();
    throw;
  }
  return Count() - 1;
}

std::string TLcfCharSetGraphic::NameKey(std::string_view name) const { return FileNameKey(assets_->CodePage(), name); }

int TLcfCharSetGraphic::IndexOfSheet(std::string_view name) const {
  // The spelling first: every character asks for its sheet at every draw,
  // and folding the name each time would cost a string a character a frame.
  for (size_t i = 0; i < entries_.size(); ++i) {
    if (entries_[i].Name == name) return static_cast<int>(i);
  }
  // Reached when the exact spelling is not cached. The entry keeps its first spelling, so a caller
  // using another one pays for the folding at every call.
  const std::string key = NameKey(name);
  for (size_t i = 0; i < entries_.size(); ++i) {
    if (entries_[i].Key == key) return static_cast<int>(i);
  }
  return -1;
}

TAuroraSheet& TLcfCharSetGraphic::SheetAt(int index) {
  if (index < 0 || index >= Count()) throw std::out_of_range("No character sheet at that cache index");
  return *entries_[static_cast<size_t>(index)].Sheet;
}

// Character 5, facing 2, frame 3: frame 3 maps to column 1, left = 72 + 24 = 96, top = 128 + 64 =
// 192, giving (96, 192) to (120, 224).
TRect TLcfCharSetGraphic::CellRect(int characterIndex, int facing, int frame) {
  if (characterIndex < 0 || characterIndex > 7 || facing < 0 || facing > 3 || frame < 0 || frame > 3) return {};
  const int column = frame == 3 ? 1 : frame;
  const int left = 72 * (characterIndex % 4) + kCellWidth * column;
  const int top = 128 * (characterIndex / 4) + kCellHeight * facing;
  return {left, top, left + kCellWidth, top + kCellHeight};
}

void TLcfCharSetGraphic::DrawCell(TAuroraBoard& board, int x, int y, int bushMode, int frame, int facing,
                                  int characterIndex, int cacheIndex) {
  // Far outside any board; the bound keeps the arithmetic below in range.
  constexpr int kFar = 1 << 24;
  if (cacheIndex < 0 || cacheIndex >= Count() || x < -kFar || x > kFar || y < -kFar || y > kFar) return;
  const TRect cell = CellRect(characterIndex, facing, frame);
  if (cell.Width() <= 0) return;
  TAuroraSheet& sheet = *entries_[static_cast<size_t>(cacheIndex)].Sheet;
  sheet.Transparent = Transparent;
  // Set at every draw, since a grey left by an earlier draw of the same sheet would otherwise
  // stay.
  sheet.OwnColor.SetTone(100, 100, 100, Grey ? 0 : 100, true);
  // Level 3 gives 255 - 90 = 165 in full and 82 at half.
  const int full = 255 - 30 * std::clamp(TransparencyLevel, 0, 7);
  const int half = full / 2;
  const int left = x - kCellWidth / 2, top = y - kCellHeight;
  // The rows of the cell below `split` are drawn at half opacity.
  int split = kCellHeight;
  // The split counts rows from the top: 21 of 32 leaves the lowest 11 for the half-opacity draw,
  // 16 leaves 16, and 0 leaves the whole cell.
  switch (std::clamp(bushMode, 0, 3)) {
    case 1:
      split = 21;
      break;
    case 2:
      split = 16;
      break;
    case 3:
      split = 0;
      break;
    default:
      break;
  }
  if (split > 0) {
    sheet.Opacity = full;
    board.Draw(left, top, {cell.Left, cell.Top, cell.Right, cell.Top + split}, sheet);
  }
  if (split < kCellHeight) {
    sheet.Opacity = half;
    board.Draw(left, top + split, {cell.Left, cell.Top + split, cell.Right, cell.Bottom}, sheet);
  }
}

void TLcfCharSetGraphic::MarkAllUnused() {
  for (TEntry& entry : entries_) entry.Used = false;
}

void TLcfCharSetGraphic::PurgeUnused() {
  size_t i = 0;
  // Written as i + 1 so that an empty cache does not underflow; it also spares the last entry.
  while (i + 1 < entries_.size()) {
    if (entries_[i].Used) {
      ++i;
    } else if (entries_.size() >= static_cast<size_t>(kPurgeThreshold)) {
      // `i` stays put because the next entry moves into its place. With 25 unused entries the
      // first six go and the walk ends at 19.
      entries_.erase(entries_.begin() + static_cast<ptrdiff_t>(i));
    } else {
      break;
    }
  }
}

void TLcfCharSetGraphic::ClearCache() {
  entries_.clear();
  Transparent = false;
  TransparencyLevel = 0;
  Grey = false;
}

void TLcfCharSetGraphic::AcquireEventSheets(const TLcfEvent& events) {
  MarkAllUnused();
  try {
    for (int e = 0; e < events.Count(); ++e) {
      const TLcfEventPage& pages = events.Items(e)->Pages;
      for (int p = 0; p < pages.Count(); ++p) {
        const std::string& name = pages.Items(p)->CharSetName;
        if (!name.empty()) AcquireSheet(name);
      }
    }
  } catch (...) {
    // Events after the failing one are not marked yet, so cached sheets that only they need count
    // as unused in this purge.
    PurgeUnused();
    throw;
  }
  PurgeUnused();
}

}  // namespace zorv
