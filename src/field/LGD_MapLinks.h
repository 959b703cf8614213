// The types the map runtime shares with the layers built above it: the
// parallel interpreter that events and common events own, the saved items
// read only to be dropped, and the panorama settings of the map.
#pragma once

#include <cstdint>
#include <string>

#include "data/Catalog.h"
#include "data/LD_Event.h"

namespace zorv {

// The parallel interpreter that every run-time map event and common event
// owns, as the map runtime sees it. The interpreter library implements it
// (its state is a record saved inside the event); the field host makes them
// (`TLcfgFieldHost::NewParallelInterpreter`).
class TLcfgParallelInterpreter {
 public:
  virtual ~TLcfgParallelInterpreter() = default;

  // The interpreter's saved state, written inside its event's record.
  [[nodiscard]] virtual TCatalogBaseItem& State() = 0;
  // A script is on its stack.
  [[nodiscard]] virtual bool IsBusy() const = 0;
  // Clears the interpreter and pushes a copy of the script for that event
  // (0 for a common event).
  virtual void Start(int32_t eventId, const TLcfEventScriptList& script) = 0;
  // One frame's run of the parallel script.
  virtual void RunParallel() = 0;
  // Back to idle, as after a new game.
  virtual void Reset() = 0;
};

// The stand-in that the neutral host makes: it runs nothing and keeps the
// chunks of a saved interpreter so that a save survives a load and a save
// unchanged.
class TLcfgIdleInterpreter final : public TCatalogBaseItem, public TLcfgParallelInterpreter {
 public:
  void DescribeFields(TCatalogFields& /*fields*/) override {}
  [[nodiscard]] TCatalogBaseItem& State() override { return *this; }
  [[nodiscard]] bool IsBusy() const override { return false; }
  void Start(int32_t /*eventId*/, const TLcfEventScriptList& /*script*/) override {}
  void RunParallel() override {}
  void Reset() override { Clear(); }
};

// A saved list item that is read only to be dropped: its chunks are kept as
// unknown ones and go away with it.
class TLcfgSkippedItem final : public TCatalogItem {
 public:
  using TCatalogItem::TCatalogItem;
  void DescribeFields(TCatalogFields& /*fields*/) override {}
};

// The panorama settings in effect on the map, as the panorama's
// `Configure` takes them.
struct TLcfgPanoramaSettings {
  std::string Name;
  bool InUse = false;
  int32_t ViewWidth = 20;  // tiles: the map's size
  int32_t ViewHeight = 15;
  bool ScrollX = false;  // moves with the map on that axis
  bool ScrollY = false;
  bool AutoScrollX = false;  // moves by itself on that axis
  int32_t SpeedX = 0;
  bool AutoScrollY = false;
  int32_t SpeedY = 0;
  bool Parallax = true;  // always for the map
  bool Transparent = false;
  bool LoopX = false;  // the map's looping
  bool LoopY = false;

  friend bool operator==(const TLcfgPanoramaSettings&, const TLcfgPanoramaSettings&) = default;
};

}  // namespace zorv
