/*
 * Keeps the boat, ship and airship of the field: where each starts, what it may enter, how it
 * animates and which graphic it wears. The kind fixed at construction picks the start position,
 * speed, terrain flag and database graphic, while the rest builds on the shared character code.
 * While a vehicle is ridden, FollowPlayer copies the player's position and motion into it instead
 * of letting it move by itself. Graphic changes go through RefreshGraphic, which prefers a saved
 * override to the database entry.
 */
#include "field/LGD_Ship.h"

#include <algorithm>
#include <limits>

#include "data/DataBaseObj.h"
#include "data/LD_ChipSet.h"
#include "data/LD_MapTree.h"
#include "field/LGD_Map.h"
#include "field/LGD_World.h"
#include "graphics/GR_System.h"
#include "scenebase/GameContext.h"

namespace zorv {
namespace {

// The database's graphic of a vehicle kind.
void DataBaseGraphic(int32_t kind, std::string& name, int32_t& index) {
  const TLcfSystem& system = DataBase().System;
  switch (kind) {
    case kVehicleBoat:
      name = system.BoatName;
      index = system.BoatIndex;
      break;
    case kVehicleShip:
      name = system.ShipName;
      index = system.ShipIndex;
      break;
    default:
      name = system.AirshipName;
      index = system.AirshipIndex;
      break;
  }
}

// What a terrain without a record allows: a record's own defaults.
const TLcfGroundItem& TerrainAt(const TLcfgMap& map, int32_t x, int32_t y) {
  // Static because the function returns a reference: callers may hold the fallback after the call
  // ends.
  static const TLcfGroundItem kNoTerrain(0);
  const TLcfChipSetItem* chipset = map.ChipSet();
  if (chipset == nullptr) return kNoTerrain;
  const TLcfGroundItem* terrain = DataBase().Terrain.Find(chipset->GetTerrain(map.LowerTileAt(x, y)));
  return terrain != nullptr ? *terrain : kNoTerrain;
}

}  // namespace

// kind_ must be set before Clear runs, since the start position, speed and graphic chosen there
// depend on it. An out-of-range kind is clamped to the nearest valid one.
TLcfgShip::TLcfgShip(int32_t kind) : TLcfgCharacter(0), kind_(std::clamp(kind, kVehicleBoat, kVehicleAirship)) {
  TLcfgShip::Clear();
}

void TLcfgShip::DescribeFields(TCatalogFields& f) {
  TLcfgCharacter::DescribeFields(f);
  f.Int(101, "kind", Kind, 0, kind_);
  f.Int(106, "take_off_counter", TakeOffCounter);
  f.Int(107, "landing_counter", LandingCounter);
  f.String(111, "graphic_name_override", GraphicNameOverride);
  f.Int(112, "graphic_index_override", GraphicIndexOverride);
}

void TLcfgShip::Clear() {
  TLcfgCharacter::Clear();
  // Without a map tree a default start point is used, so a vehicle can be built before a game's
  // data is loaded.
  const TLcfStartPoint start = Game().MapTree != nullptr ? Game().MapTree->StartPosition(kind_) : TLcfStartPoint{};
  MapID = start.MapID;
  X = start.X;
  Y = start.Y;
  MoveSpeed = IsAirship() ? 5 : 4;
  FaceLeft();
  RefreshGraphic();
}

bool TLcfgShip::IsOnScreen() {
  const TLcfgCharacter* player = World().Map != nullptr ? World().Map->Player : nullptr;
  return player != nullptr && MapID == player->MapID && TLcfgCharacter::IsOnScreen();
}

// The player is recognised by address and never blocks a vehicle, so the two can share a tile.
bool TLcfgShip::CollidesWith(const TLcfgCharacter& other, bool tileBlock) const {
  if (World().Map != nullptr && &other == World().Map->Player) return false;
  return TLcfgCharacter::CollidesWith(other, tileBlock);
}

bool TLcfgShip::CanMove(int32_t /*fromX*/, int32_t /*fromY*/, int32_t toX, int32_t toY) {
  return CanMoveTo(toX, toY, EffectiveThrough);
}

// The checks run from cheapest rule to most specific: map bounds hold even with `through`, which
// then skips characters and terrain alike. An airship ignores characters and upper tiles but still
// needs its terrain flag.
bool TLcfgShip::CanMoveTo(int32_t toX, int32_t toY, bool through) {
  TLcfgMap& map = Map();
  if (!map.IsValid(toX, toY)) return false;
  if (through) return true;
  const int32_t x = map.WrapX(toX);
  const int32_t y = map.WrapY(toY);
  if (!IsAirship()) {
    const int count = map.CharacterCount();
    for (int i = 0; i < count; ++i) {
      TLcfgCharacter* other = map.CharacterAt(i);
      if (other == nullptr || other == this || other->X != x || other->Y != y) continue;
      // Updating the other character may move it off the tile, so its position is tested again
      // before it counts as an obstacle.
      other->Update();
      if (other->X == x && other->Y == y && CollidesWith(*other, false)) return false;
    }
  }
  const TLcfGroundItem& terrain = TerrainAt(map, x, y);
  const bool allowed = kind_ == kVehicleBoat   ? terrain.BoatPass
                       : kind_ == kVehicleShip ? terrain.ShipPass
                                               : terrain.AirshipPass;
  if (!allowed) return false;
  if (IsAirship()) return true;
  // Water under a boat or ship: the upper tile there (or a tile-like event
  // below the hero) is one drawn above characters.
  const TLcfChipSetItem* chipset = map.ChipSet();
  if (chipset == nullptr) return false;
  int32_t upper = map.UpperTileAt(x, y);
  const int32_t eventTile = map.EventTileAt(x, y, ID);
  // Only an event tile lacking the above flag replaces the map's upper tile, and the final test
  // then refuses the move. One that has the flag leaves the decision to the map's tile.
  if (eventTile > 0 && (chipset->GetUpperFlags(eventTile) & kChipAbove) == 0) upper = eventTile;
  return (chipset->GetUpperFlags(upper) & kChipAbove) != 0;
}

void TLcfgShip::UpdateAnimation() {
  // An airship on the ground, or any vehicle in a jump, holds its reset pose.
  if ((IsAirship() && !Flying) || Jumping) {
    ResetAnimation();
    return;
  }
  if (AnimCounter < std::numeric_limits<int32_t>::max()) ++AnimCounter;
  if (AnimCounter >= (IsMoving() ? 12 : 16)) {
    // The masks keep the frame within 0 to 3 even from an odd stored value: 3 goes to 0, and 6 is
    // taken as 2 and goes to 3.
    AnimFrame = ((AnimFrame & 3) + 1) & 3;
    AnimCounter = 0;
  }
}

void TLcfgShip::StartNextMove() { RunRoute(ForcedRoute, ForcedRoutePosition, true); }

void TLcfgShip::Draw(TAuroraBoard& board) {
  if (!IsAirship() || !Flying) {
    TLcfgCharacter::Draw(board);
    return;
  }
  if (!Active || Hidden) return;
  // The shadow darkens and the airship rises as it takes off; landing
  // runs the other way.
  const int strength =
      std::clamp(LandingCounter > 0 ? LandingCounter : kAirshipClimb - TakeOffCounter, 0, kAirshipClimb);
  // One pixel of height for every 16 steps of strength, rounded down: 40 lifts the airship by 2
  // pixels.
  const int raise = strength / 16;
  // The shadow ignores `raise` and stays at ground level, so the gap to the airship shows its
  // height. Without a system graphic only the airship is drawn.
  const auto drawAt = [&](int x, int y) {
    if (Game().SystemGraphic) Game().SystemGraphic->DrawVehicleShadow(x - 8, y - JumpHeight() - 16, strength);
    DrawAt(board, x, y - raise);
  };
  const TLcfgMap& map = Map();
  const int x = ScreenX();
  const int y = ScreenY();
  drawAt(x, y);
  // The copies of a small looping map, as for every character.
  const bool repeatX = map.LoopX() && map.Width() <= 21;
  const bool repeatY = map.LoopY() && map.Height() <= 16;
  // Tiles are 16 pixels, so on a looping map 20 tiles wide the copy lies 320 pixels to the right.
  // The diagonal copy needs both directions to repeat.
  if (repeatX) drawAt(x + map.Width() * 16, y);
  if (repeatX && repeatY) drawAt(x + map.Width() * 16, y + map.Height() * 16);
  if (repeatY) drawAt(x, y + map.Height() * 16);
}

void TLcfgShip::FollowPlayer(const TLcfgCharacter& player) {
  MapID = player.MapID;
  X = player.X;
  Y = player.Y;
  MoveDirection = player.MoveDirection;
  Facing = player.Facing;
  MoveRemaining = player.MoveRemaining;
  // A jump of the party carries the vehicle through the air with it.
  Jumping = player.Jumping;
  JumpOriginX = player.JumpOriginX;
  JumpOriginY = player.JumpOriginY;
  EndForcedRoute();
  // Must come after the copies above, because it reads the jump and movement state to choose
  // between resetting and advancing the frame.
  UpdateAnimation();
  UpdatedThisFrame = true;
}

void TLcfgShip::FaceLeft() { MoveDirection = Facing = kDirectionLeft; }

void TLcfgShip::SetGraphicOverride(const std::string& name, int32_t index) {
  std::string databaseName;
  int32_t databaseIndex = 0;
  DataBaseGraphic(kind_, databaseName, databaseIndex);
  // Choosing the database's own graphic stores no override, so the vehicle goes on following the
  // database entry. An empty override name means there is none, whatever the index.
  if (name == databaseName && index == databaseIndex) {
    GraphicNameOverride.clear();
    GraphicIndexOverride = 0;
  } else {
    GraphicNameOverride = name;
    GraphicIndexOverride = index;
  }
  RefreshGraphic();
}

void TLcfgShip::RefreshGraphic() {
  std::string name;
  int32_t index = 0;
  if (!GraphicNameOverride.empty()) {
    name = GraphicNameOverride;
    index = GraphicIndexOverride;
  } else {
    DataBaseGraphic(kind_, name, index);
  }
  if (World().Map != nullptr) {
    SetGraphic(name, index);
  } else {
    // No map to cache the sheet in yet: the first drawing loads it.
    CharSetName = name;
    CharSetIndex = index;
  }
}

}  // namespace zorv
