/*
 * Keeps the scroll, tiles, tileset and panorama of the map being played and answers the questions
 * characters ask before they step. `LoadCurrentMap` drops the old events, loads the file, then
 * sets scroll, panorama and tileset, and creates the new events last. Reading a save goes over a
 * map file that is already loaded, and ends by looking up the tileset and configuring the panorama
 * again. Sizes and looping are read from the current map file at each call, so scrolling and
 * wrapping follow whatever file is loaded. Passability combines the substituted tiles, tile-like
 * events and the flags of the tileset held in `chipset_`.
 */
#include "field/LGD_Map.h"

#include <algorithm>

#include "data/DataBaseObj.h"
#include "data/LD_ChipSet.h"
#include "data/LD_Map.h"
#include "data/LD_MapTree.h"
#include "field/LGD_Character.h"
#include "field/LGD_FieldHost.h"
#include "field/LGD_Panorama.h"
#include "field/LGD_Party.h"
#include "field/LGD_Picture.h"
#include "field/LGD_Screen.h"
#include "field/LGD_World.h"
#include "scenebase/GameContext.h"

namespace zorv {
namespace {

constexpr const char* kMapMissing = "Event script referenced a map that does not exist.";

// Autotile shapes of a wall-like lower tile that still let a character pass
// where the upper tile is drawn above characters.
bool WallShapePasses(int32_t lower) {
  // Only the remainder counts: tiles 4020 and 4070 both give shape 20 and pass, while 4024 gives
  // 24 and does not.
  switch (lower % 50) {
    case 20:
    case 21:
    case 22:
    case 23:
    case 33:
    case 34:
    case 35:
    case 36:
    case 37:
    case 42:
    case 43:
    case 45:
    case 46:
      return true;
    default:
      return false;
  }
}

// For `kNoDirectionBit` one open side among the low four bits is enough; otherwise exactly the
// asked side must be open.
bool HasDirection(uint8_t flags, int dirBit) {
  return dirBit == kNoDirectionBit ? (flags & 0x0F) != 0 : (flags & (1u << dirBit)) != 0;
}

// The C++ remainder keeps the sign of the value: -1 % 20 is -1, and adding the size gives 19. The
// size must be positive, which `AxisX` and `AxisY` ensure.
int64_t Modulo(int64_t value, int64_t size) {
  const int64_t r = value % size;
  return r < 0 ? r + size : r;
}

// The scroll of an axis that does not loop: at most `upper`, and 0 for a
// negative request. The bound is tested first, so a map narrower than the
// screen gets the (negative) bound for any request that is not negative.
int32_t ClampedScroll(int64_t v, int64_t upper) {
  int64_t scroll = v > upper ? upper : v;
  if (v < 0) scroll = 0;
  return static_cast<int32_t>(std::clamp<int64_t>(scroll, INT32_MIN, INT32_MAX));
}

// Entry i holds i, so no tile is changed. Zero-filled tables would instead turn every
// substitutable tile into the first one of its range.
void IdentityTable(std::array<uint8_t, TLcfgMap::kSubstitutionCount>& table) {
  for (int i = 0; i < TLcfgMap::kSubstitutionCount; ++i) table[static_cast<size_t>(i)] = static_cast<uint8_t>(i);
}

}  // namespace

TLcfgMap::TLcfgMap() { TLcfgMap::Clear(); }

void TLcfgMap::DescribeFields(TCatalogFields& f) {
  f.Int(1, "scroll_x", ScrollX);
  f.Int(2, "scroll_y", ScrollY);
  f.Int(3, "encounter_steps", EncounterStepsOverride, -1);
  f.Int(5, "tileset", TilesetOverride);
  // Both branches describe the same field 11, so the saved events are read in either case. The
  // flag only decides whether they land in the live list or in a list that is emptied afterwards.
  if (discard_saved_events_) {
    f.List(11, "events", discarded_events_);
  } else {
    f.List(11, "events", Events);
  }
  f.Block(21, "lower_substitution", LowerSubstitution.data(), kSubstitutionCount);
  f.Block(22, "upper_substitution", UpperSubstitution.data(), kSubstitutionCount);
  f.String(32, "panorama_name", PanoramaNameOverride);
  f.Bool(33, "panorama_scroll_x", PanoramaScrollXOverride);
  f.Bool(34, "panorama_scroll_y", PanoramaScrollYOverride);
  f.Bool(35, "panorama_auto_x", PanoramaAutoXOverride);
  f.Int(36, "panorama_speed_x", PanoramaSpeedXOverride);
  f.Bool(37, "panorama_auto_y", PanoramaAutoYOverride);
  f.Int(38, "panorama_speed_y", PanoramaSpeedYOverride);
}

// The tables are set after the base class clear, so they end as identity whatever that does to the
// two block fields. With `chipset_` null no tile is passable until a tileset is looked up.
void TLcfgMap::Clear() {
  TCatalogBaseItem::Clear();
  IdentityTable(LowerSubstitution);
  IdentityTable(UpperSubstitution);
  discarded_events_.Clear();
  chipset_ = nullptr;
}

void TLcfgMap::ReadFromStream(TStreamReader& stream) {
  const TLcfMap& file = File();
  // Decided before the base class reads, because `DescribeFields` picks the target of the event
  // list by this flag.
  discard_saved_events_ = !SavedWithMapFile(file);
  try {
    TCatalogBaseItem::ReadFromStream(stream);
  } catch (...) {
    // A failed read must not leave the flag set, or a later pass over the fields would still use
    // the discard list instead of `Events`.
    discard_saved_events_ = false;
    discarded_events_.Clear();
    throw;
  }
  discard_saved_events_ = false;
  discarded_events_.Clear();
  // Does not raise: if the database lacks the saved tileset, `chipset_` becomes null and every
  // tile counts as blocked.
  LookUpTileset(false);
  ConfigurePanorama();
}

// Without `reset` the overrides and substitutions stay in force on the loaded map; the events are
// rebuilt either way. The steps depend on their order: the size, the sheets and the tileset id all
// come from the freshly loaded file.
void TLcfgMap::LoadCurrentMap(bool reset) {
  if (reset) Clear();
  if (Player == nullptr || Player->MapID == 0) throw ELcfError(kMapMissing);
  const int32_t mapId = Player->MapID;
  // Called only for its check: it raises for a map that is not in the tree, before the events or
  // the file are touched.
  if (Game().MapTree != nullptr) (void)Game().MapTree->Get(mapId);
  TLcfMap* file = Game().CurrentMap;
  if (file == nullptr) throw ELcfError(kMapMissing);
  // The run-time events point into the map file's events: they go first,
  // so that none outlives what it points to, even when loading fails.
  Events.Clear();
  file->Load(Game().GameFolder, mapId);
  // Done right after loading, before anything here uses the map's layers.
  if (file->GeneratorOn) World().Host->GenerateLayers(*file);
  ResetGraphics();
  Player->ResetAnimation();
  if (TLcfgParty* party = World().Party) party->CentreCamera();
  // One tile is 256 units. A player on column 20 gives 5120 - 2304 = 2816, which is column 11 at
  // the left edge and the player 9 columns further in. Near an edge that does not loop, the setter
  // limits the result.
  SetScrollX(int64_t{Player->X} * 256 - kCameraCentreX);
  SetScrollY(int64_t{Player->Y} * 256 - kCameraCentreY);
  ConfigurePanorama();
  // Comes after the scroll is set and the panorama configured, since loading and placing the
  // picture take the final scroll position.
  if (TLcfgPanorama* panorama = World().Panorama) {
    panorama->Load(ScrollX, ScrollY);
    panorama->Place(ScrollX, ScrollY);
  }
  // This one raises for a missing tileset. The events are created only afterwards, so the list is
  // still empty if it does.
  LookUpTileset(true);
  for (int i = 0; i < file->Events.Count(); ++i) Events.GetOrCreate(file->Events.Items(i)->ID);
}

// --- Size and coordinates ------------------------------------------------------

const TLcfMap& TLcfgMap::File() const {
  static const TLcfMap kNoMap;
  const TLcfMap* file = Game().CurrentMap;
  return file != nullptr ? *file : kNoMap;
}

// Each looks the map file up once: these run for every character many
// times a frame.
TLcfgMap::TAxis TLcfgMap::AxisX() const {
  const TLcfMap& file = File();
  // The size is at least 1, so that wrapping never divides by zero when the file gives a width of
  // 0.
  return {std::max(file.Width, 1), file.Loop == kMapLoopHorizontal || file.Loop == kMapLoopBoth};
}

TLcfgMap::TAxis TLcfgMap::AxisY() const {
  const TLcfMap& file = File();
  return {std::max(file.Height, 1), file.Loop == kMapLoopVertical || file.Loop == kMapLoopBoth};
}

int32_t TLcfgMap::Width() const { return AxisX().Size; }
int32_t TLcfgMap::Height() const { return AxisY().Size; }
bool TLcfgMap::LoopX() const { return AxisX().Loops; }
bool TLcfgMap::LoopY() const { return AxisY().Loops; }

// On a looping map 20 tiles wide, -1 becomes 19 and 20 becomes 0. On other maps the value may stay
// outside the map, so a caller still needs `IsValid`.
int32_t TLcfgMap::WrapX(int64_t x) const {
  const TAxis axis = AxisX();
  if (axis.Loops) x = Modulo(x, axis.Size);
  return static_cast<int32_t>(std::clamp<int64_t>(x, INT32_MIN, INT32_MAX));
}

int32_t TLcfgMap::WrapY(int64_t y) const {
  const TAxis axis = AxisY();
  if (axis.Loops) y = Modulo(y, axis.Size);
  return static_cast<int32_t>(std::clamp<int64_t>(y, INT32_MIN, INT32_MAX));
}

bool TLcfgMap::IsValid(int64_t x, int64_t y) const {
  const TAxis across = AxisX(), down = AxisY();
  return (across.Loops || (x >= 0 && x < across.Size)) && (down.Loops || (y >= 0 && y < down.Size));
}

// --- Scroll ------------------------------------------------------------------

void TLcfgMap::SetScrollX(int64_t v) {
  const int64_t size = int64_t{Width()} * 256;
  if (LoopX()) {
    ScrollX = static_cast<int32_t>(Modulo(v, size));
    return;
  }
  // The screen is 5120 units wide, or 20 tiles. A map of 25 tiles can scroll up to 6400 - 5120 =
  // 1280, which is five tiles.
  ScrollX = ClampedScroll(v, size - 5120);
}

void TLcfgMap::SetScrollY(int64_t v) {
  const int64_t size = int64_t{Height()} * 256;
  if (LoopY()) {
    ScrollY = static_cast<int32_t>(Modulo(v, size));
    return;
  }
  // 3840 units are the 15 tile rows of the screen.
  ScrollY = ClampedScroll(v, size - 3840);
}

bool TLcfgMap::Scroll(int direction, int32_t n) {
  // The setters may limit or wrap the request, so only comparing with the old position shows
  // whether the map moved.
  const int32_t oldX = ScrollX, oldY = ScrollY;
  switch (direction) {
    case kDirectionRight:
      SetScrollX(int64_t{ScrollX} + n);
      break;
    case kDirectionLeft:
      SetScrollX(int64_t{ScrollX} - n);
      break;
    case kDirectionDown:
      SetScrollY(int64_t{ScrollY} + n);
      break;
    default:
      SetScrollY(int64_t{ScrollY} - n);
      break;
  }
  const bool changed = ScrollX != oldX || ScrollY != oldY;
  // When the map is already at its edge nothing is told, so pictures and screen effects do not
  // drift against a map that stands still.
  if (changed) {
    if (TLcfgPanorama* panorama = World().Panorama) panorama->Scrolled(direction, n, ScrollX, ScrollY);
    if (TLcfgPicture* pictures = World().Pictures) pictures->Scrolled(direction, n);
    if (TLcfgScreen* screen = World().Screen) screen->Scrolled(direction, n);
  }
  return changed;
}

bool TLcfgMap::ScrollRight(int32_t n) { return Scroll(kDirectionRight, n); }
bool TLcfgMap::ScrollLeft(int32_t n) { return Scroll(kDirectionLeft, n); }
bool TLcfgMap::ScrollDown(int32_t n) { return Scroll(kDirectionDown, n); }
bool TLcfgMap::ScrollUp(int32_t n) { return Scroll(kDirectionUp, n); }

// --- Tiles -------------------------------------------------------------------

int32_t TLcfgMap::LowerTileAt(int32_t x, int32_t y) const {
  const int32_t tile = File().LowerLayer.GetTile(x, y);
  // Only tiles 5000 to 5143 have a table entry. With entry 20 set to 7, tile 5020 reads as 5007;
  // other ids, including -1 for outside, pass through.
  if (tile >= 5000 && tile < 5000 + kSubstitutionCount)
    return 5000 + LowerSubstitution[static_cast<size_t>(tile - 5000)];
  return tile;
}

int32_t TLcfgMap::UpperTileAt(int32_t x, int32_t y) const {
  const int32_t tile = File().UpperLayer.GetTile(x, y);
  if (tile >= 10000 && tile < 10000 + kSubstitutionCount) {
    return 10000 + UpperSubstitution[static_cast<size_t>(tile - 10000)];
  }
  return tile;
}

void TLcfgMap::SubstituteTile(int layer, int32_t from, int32_t to) {
  if ((layer != 0 && layer != 1) || to < 0 || to >= kSubstitutionCount) return;
  auto& table = layer == 0 ? LowerSubstitution : UpperSubstitution;
  // Compares what the entries hold now, not their index, so substitutions build on each other.
  // After 3 to 5, a change of 5 to 8 alters both entry 3 and entry 5, and neither can be told
  // apart afterwards.
  for (uint8_t& entry : table) {
    if (entry == from) entry = static_cast<uint8_t>(to);
  }
}

int32_t TLcfgMap::EventTileAt(int32_t x, int32_t y, int32_t excludeId) const {
  int32_t tile = 0;
  for (int i = 0; i < Events.Count(); ++i) {
    const TLcfgEventItem& event = *Events.Items(i);
    // The position first: it rules out nearly every event. An erased event
    // still shows its tile to the passage; only through takes it out.
    if (event.X != x || event.Y != y || event.EffectiveThrough) continue;
    if (event.Layer != 0 || !event.CharSetName.empty() || event.ID == excludeId) continue;
    // No early exit: a later event in the list replaces an earlier one on the same tile.
    tile = event.TileId();
  }
  return tile;
}

TLcfgMap::TStepLook TLcfgMap::LookAtStep(bool fromTile, int32_t sourceX, int32_t sourceY, int32_t destX, int32_t destY,
                                         const TLcfgCharacter& mover) const {
  TStepLook look;
  for (int i = 0; i < Events.Count(); ++i) {
    const TLcfgEventItem& event = *Events.Items(i);
    const bool atSource = fromTile && event.X == sourceX && event.Y == sourceY;
    const bool atDestination = event.X == destX && event.Y == destY;
    if (!atSource && !atDestination) continue;
    // Set before the filter below, so events with a character sheet and events that can be passed
    // through count as taking the tile too.
    if (atDestination && &event != &mover) look.DestinationTaken = true;
    // The tile-like events below the hero, as EventTileAt takes them.
    if (event.EffectiveThrough || event.Layer != 0 || !event.CharSetName.empty() || event.ID == mover.ID) {
      continue;
    }
    // Two separate tests, since on a looping axis of size 1 the source and the destination can be
    // the same tile.
    if (atSource) look.SourceTile = event.TileId();
    if (atDestination) look.DestinationTile = event.TileId();
  }
  return look;
}

bool TLcfgMap::TilePassable(int32_t x, int32_t y, int32_t charId, int dirBit) const {
  return TilePassableWithEventTile(x, y, dirBit, EventTileAt(x, y, charId));
}

bool TLcfgMap::TilePassableWithEventTile(int32_t x, int32_t y, int dirBit, int32_t eventTile) const {
  if (chipset_ == nullptr) return false;
  const int32_t lower = LowerTileAt(x, y);
  int32_t upper = UpperTileAt(x, y);
  // A tile-like event stands in for the map's upper tile, unless its own tile is drawn above
  // characters; then the map's upper tile still decides.
  if (eventTile > 0 && (chipset_->GetUpperFlags(eventTile) & kChipAbove) == 0) upper = eventTile;
  const uint8_t lowerFlags = chipset_->GetLowerFlags(lower);
  const uint8_t upperFlags = chipset_->GetUpperFlags(upper);
  if (dirBit == kNoDirectionBit) {
    if ((upperFlags & 0x0F) == 0) return false;
  } else if (dirBit < 0 || dirBit > 7 || (upperFlags & (1u << dirBit)) == 0) {
    return false;
  }
  // An upper tile that is not drawn above characters decides alone, so a bridge can be crossed
  // over blocked water. Only below an overhead tile does the lower tile matter.
  if ((upperFlags & kChipAbove) == 0) return true;
  if (dirBit <= 7 && HasDirection(lowerFlags, dirBit)) return true;
  if ((lowerFlags & kChipWall) != 0) return WallShapePasses(lower);
  return false;
}

int32_t TLcfgMap::EventIdAt(int32_t x, int32_t y) const {
  for (int i = Events.Count() - 1; i >= 0; --i) {
    const TLcfgEventItem& event = *Events.Items(i);
    if (event.X == x && event.Y == y) return event.ID;
  }
  return 0;
}

// --- Characters --------------------------------------------------------------

bool TLcfgMap::VehicleListed(const TLcfgCharacter* vehicle) const {
  // Shared by `CharacterCount` and `CharacterAt`, so that both skip the same vehicles and their
  // indexes agree. Without a player no vehicle is listed.
  return vehicle != nullptr && Player != nullptr && vehicle->MapID == Player->MapID;
}

int TLcfgMap::CharacterCount() const {
  int count = Events.Count() + (Player != nullptr ? 1 : 0);
  for (const TLcfgCharacter* vehicle : Vehicles) count += VehicleListed(vehicle) ? 1 : 0;
  return count;
}

// With three events, a player, and only the second vehicle on this map, indexes 0 to 2 are the
// events, 3 is the player, 4 is that vehicle, and 5 gives null.
TLcfgCharacter* TLcfgMap::CharacterAt(int index) const {
  if (index < 0) return nullptr;
  if (index < Events.Count()) return Events.Items(index);
  index -= Events.Count();
  if (Player == nullptr) return nullptr;
  if (index == 0) return Player;
  --index;
  for (TLcfgCharacter* vehicle : Vehicles) {
    if (!VehicleListed(vehicle)) continue;
    if (index == 0) return vehicle;
    --index;
  }
  return nullptr;
}

// --- Tileset, panorama, encounters --------------------------------------------

int32_t TLcfgMap::EffectiveTilesetId() const { return TilesetOverride != 0 ? TilesetOverride : File().ChipSetID; }

// With `raise` a missing tileset throws before the assignment, so `chipset_` keeps its old value.
// Without it `chipset_` becomes null and the graphic is left as it was.
void TLcfgMap::LookUpTileset(bool raise) {
  const int32_t id = EffectiveTilesetId();
  chipset_ = raise ? &DataBase().ChipSets.Get(id) : DataBase().ChipSets.Find(id);
  if (chipset_ != nullptr) ChipSetGraphic.LoadTileset(*chipset_);
}

void TLcfgMap::ResetGraphics() {
  ChipSetGraphic.SetTileTransparent(true);
  CharSets.Transparent = true;
  CharSets.AcquireEventSheets(File().Events);
}

void TLcfgMap::AcquireCharSet(const std::string& name) {
  // An empty name is that of a tile-like event, which needs no sheet.
  if (!name.empty()) CharSets.AcquireSheet(name);
}

// An id of 0 removes the override, so the tileset named by the map file is checked and loaded
// instead.
void TLcfgMap::SetTileset(int32_t id) {
  // Looked up first, so that a missing tileset leaves the override as it was.
  (void)DataBase().ChipSets.Get(id != 0 ? id : File().ChipSetID);
  TilesetOverride = id;
  LookUpTileset(true);
}

TLcfgPanoramaSettings TLcfgMap::EffectivePanorama() const {
  const TLcfMap& file = File();
  TLcfgPanoramaSettings settings;
  // The name switches the whole set: an override takes no setting from the file, and without a
  // name the other overrides have no effect.
  if (!PanoramaNameOverride.empty()) {
    settings.Name = PanoramaNameOverride;
    settings.InUse = true;
    settings.ScrollX = PanoramaScrollXOverride;
    settings.ScrollY = PanoramaScrollYOverride;
    settings.AutoScrollX = PanoramaAutoXOverride;
    settings.SpeedX = PanoramaSpeedXOverride;
    settings.AutoScrollY = PanoramaAutoYOverride;
    settings.SpeedY = PanoramaSpeedYOverride;
  } else {
    settings.Name = file.PanoramaName;
    settings.InUse = file.PanoramaShown;
    // The file's loop flags become the scroll settings here, and its scroll flags become the
    // automatic scrolling below. Keep this pairing when adding a setting.
    settings.ScrollX = file.PanoramaLoopX;
    settings.ScrollY = file.PanoramaLoopY;
    settings.AutoScrollX = file.PanoramaScrollX;
    settings.SpeedX = file.PanoramaSpeedX;
    settings.AutoScrollY = file.PanoramaScrollY;
    settings.SpeedY = file.PanoramaSpeedY;
  }
  settings.ViewWidth = Width();
  settings.ViewHeight = Height();
  settings.Parallax = true;
  settings.Transparent = false;
  settings.LoopX = LoopX();
  settings.LoopY = LoopY();
  return settings;
}

void TLcfgMap::ConfigurePanorama() {
  if (TLcfgPanorama* panorama = World().Panorama) panorama->Configure(EffectivePanorama());
}

void TLcfgMap::SetPanorama(const std::string& name) {
  // Compared before the name is stored. The panorama is configured even for the same name, because
  // the other settings may have changed, but its picture is loaded only for a new one.
  const bool changed = name != PanoramaNameOverride;
  PanoramaNameOverride = name;
  ConfigurePanorama();
  TLcfgPanorama* panorama = World().Panorama;
  if (changed && panorama != nullptr) panorama->Load(ScrollX, ScrollY);
}

// The host needs no null test: a neutral one that is never busy stands in until the frame installs
// its own.
bool TLcfgMap::InterpreterBusy() const { return World().Host->MapInterpreterBusy(); }

int32_t TLcfgMap::EncounterSteps() const {
  // Only -1 means no override, so an override of 0 is returned as it is. Without a tree or a node
  // for this map the result is also 0.
  if (EncounterStepsOverride != -1) return EncounterStepsOverride;
  if (Game().MapTree == nullptr) return 0;
  const TLcfMapTreeItem* node = Game().MapTree->Find(File().ID);
  return node != nullptr ? node->EncounterSteps : 0;
}

}  // namespace zorv
