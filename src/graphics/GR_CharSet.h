// Character sheets: the cache of character pictures the current map uses,
// and the drawing of one cell of a character with its transparency, the
// grey of the shop and the half-translucent lower part of a character
// standing in a bush.
//
// A character picture is 288 x 256: eight characters, four across and two
// down, each 72 x 128 with three frames (24 pixels wide) across and four
// facings (32 pixels high) down: up, right, down, left.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "graphics/AuroraSheet.h"

namespace zorv {

class TAssetLookup;
class TLcfEvent;

class TLcfCharSetGraphic {
 public:
  static constexpr int kSheetWidth = 288, kSheetHeight = 256;
  static constexpr int kCellWidth = 24, kCellHeight = 32;
  // A purge keeps unused sheets while fewer names than this remain.
  static constexpr int kPurgeThreshold = 20;

  // Finds pictures through the game's asset lookup.
  TLcfCharSetGraphic();
  // Finds pictures through `assets`, which must outlive the cache.
  explicit TLcfCharSetGraphic(const TAssetLookup& assets);
  TLcfCharSetGraphic(const TLcfCharSetGraphic&) = delete;
  TLcfCharSetGraphic& operator=(const TLcfCharSetGraphic&) = delete;
  ~TLcfCharSetGraphic();

  // The cache index of the sheet of `name`, marked used: a name already
  // cached is not loaded again. Names match as the file lookup matches them,
  // without regard to letter case, so "Hero" and "hero" share one sheet. A
  // new name gets a 288 x 256 sheet, appended at the end, and then its
  // picture from the "CharSet" folder, or from "CharSet2" when only that has
  // it. A missing or unreadable picture raises its loading error once: its
  // entry stays, blank, so that drawing the character every frame does not
  // raise again.
  int AcquireSheet(const std::string& name);
  // The cache index of a name (letter case ignored), or -1.
  [[nodiscard]] int IndexOfSheet(std::string_view name) const;
  // The sheet at a cache index (callers set its flash and screen tone);
  // throws std::out_of_range for an index outside the cache.
  [[nodiscard]] TAuroraSheet& SheetAt(int index);
  [[nodiscard]] int Count() const { return static_cast<int>(entries_.size()); }
  [[nodiscard]] const std::string& NameAt(int index) const { return entries_.at(static_cast<size_t>(index)).Name; }
  [[nodiscard]] bool UsedAt(int index) const { return entries_.at(static_cast<size_t>(index)).Used; }

  // The cell of a character (0-7) at a facing (0 up, 1 right, 2 down, 3 left)
  // and frame (0-3; frame 3 shows the middle column again); an empty
  // rectangle when any of them is out of range.
  [[nodiscard]] static TRect CellRect(int characterIndex, int facing, int frame);

  // Draws one cell of the sheet at `cacheIndex` with its bottom centre at
  // (x, y). Bush mode 0 draws the whole cell at the full opacity
  // 255 - 30 x level; 1 and 2 draw the lowest 11 or 16 rows at half that;
  // 3 the whole cell at half (modes beyond 0-3 count as the nearest). The
  // sheet takes the cache's `Transparent` and, with `Grey`, saturation 0.
  // Nothing is drawn for an index outside the cache or a cell out of range.
  void DrawCell(TAuroraBoard& board, int x, int y, int bushMode, int frame, int facing, int characterIndex,
                int cacheIndex);

  void MarkAllUnused();
  // Walks the cache from the first entry to the one before the last: a used
  // entry stays; an unused one is dropped while at least 20 names remain,
  // and the walk ends once fewer do. So up to 19 unused sheets of earlier
  // maps stay cached, and the newest entry is never dropped.
  void PurgeUnused();
  // Frees every sheet; `Transparent`, `TransparencyLevel` and `Grey` back
  // to false, 0, false.
  void ClearCache();

  // The cache's upkeep when a map is loaded: every entry unused, the sheet
  // of every page of every event acquired (pages that show a tile skipped),
  // then `PurgeUnused`, also when a picture failed to load (whose error then
  // passes on).
  void AcquireEventSheets(const TLcfEvent& events);

  // Copied into the sheet before each draw (maps set it when loaded).
  bool Transparent = false;
  // 0-7; opacity 255 - 30 x level (values outside count as the nearest).
  int TransparencyLevel = 0;
  // Draws cells without colour (the shop's members who cannot equip).
  bool Grey = false;

 private:
  // The key names are matched by, as the file lookup folds them.
  [[nodiscard]] std::string NameKey(std::string_view name) const;

  struct TEntry {
    std::string Name;
    std::string Key;
    std::unique_ptr<TAuroraSheet> Sheet;
    bool Used = false;
  };

  const TAssetLookup* assets_;
  std::vector<TEntry> entries_;
};

}  // namespace zorv
