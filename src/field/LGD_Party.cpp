/*
 * Runs the player's party on the map: walking, touching and activating events, riding vehicles,
 * meeting monsters and panning the view. `Update` is the frame's entry. `StartNextMove` takes
 * forced routes, pending battles, the menu and then the keys in a fixed order, and `Advance`
 * carries the map's scroll along with a step. `Boarding`, `Aboard`, `VehicleKind` and `Flying`
 * together say who moves and by whose rules. The camera offset is the party's place in the view,
 * so the scroll at rest is position x 256 minus that offset, in 1/256 tile.
 */
#include "field/LGD_Party.h"

#include <algorithm>
#include <cstdlib>
#include <limits>
#include <vector>

#include "battlers/BattlerLinks.h"
#include "battlers/LGD_Player.h"
#include "data/DataBaseObj.h"
#include "data/LD_ChipSet.h"
#include "data/LD_Ground.h"
#include "data/LD_Map.h"
#include "data/LD_MapTree.h"
#include "data/LD_MonGroup.h"
#include "data/Random.h"
#include "field/LGD_CmnEvent.h"
#include "field/LGD_Event.h"
#include "field/LGD_Map.h"
#include "field/LGD_Panorama.h"
#include "field/LGD_PartyInfo.h"
#include "field/LGD_Screen.h"
#include "field/LGD_Teleport.h"
#include "field/LGD_World.h"
#include "field/LS_Field.h"
#include "input/MultiInput.h"
#include "scenebase/GameContext.h"
#include "systemstate/LGD_System.h"
#include "windows/MessageWindow.h"

namespace zorv {
namespace {

// Pan distance per frame in 1/256 tile, for speeds 1 to 6: at speed 3 a tile takes 256 / 16 = 16
// frames.
constexpr int32_t kPanSpeeds[6] = {4, 8, 16, 32, 64, 128};
// Camera offsets from a save are kept within this, so that the scroll
// arithmetic cannot overflow.
constexpr int32_t kCameraLimit = 1 << 28;

bool MovesRight(int d) { return d == kDirectionRight || d == kDirectionUpRight || d == kDirectionDownRight; }
bool MovesLeft(int d) { return d == kDirectionLeft || d == kDirectionDownLeft || d == kDirectionUpLeft; }
bool MovesDown(int d) { return d == kDirectionDown || d == kDirectionDownRight || d == kDirectionDownLeft; }
bool MovesUp(int d) { return d == kDirectionUp || d == kDirectionUpRight || d == kDirectionUpLeft; }

// Sums are made in 64 bits and saturate here, so that an extreme saved value stops at the limit
// instead of wrapping to the other sign.
int32_t Clamp32(int64_t v) {
  return static_cast<int32_t>(
      std::clamp<int64_t>(v, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()));
}

// On a looping axis, the offset brought into -size/2 .. size/2 - 1 tiles.
int64_t NearestLoop(int64_t offset, int64_t size) {
  // A size of 0 would divide by zero below; the offset is then left as it is.
  if (size <= 0) return offset;
  const int64_t half = size / 2;
  // The second modulo makes a negative remainder positive. On a map 20 tiles wide (5120), an
  // offset of 4864 becomes (4864 + 2560) % 5120 - 2560 = -256: one tile left instead of 19 right.
  offset = ((offset + half) % size + size) % size - half;
  return offset;
}

// Floor division toward the nearest multiple of 256.
int64_t NearestTile(int64_t value) {
  // Adding half a tile makes the floor division round: 300 gives 256 and -200 gives -256. A value
  // halfway goes up, so -128 gives 0. The negative branch is needed because C++ division truncates
  // toward zero.
  const int64_t shifted = value + 128;
  const int64_t q = shifted >= 0 ? shifted / 256 : -((-shifted + 255) / 256);
  return q * 256;
}

bool MessageWindowShown() {
  const TLcfMessageWindow* window = World().MessageWindow;
  return window != nullptr && window->IsSetUp();
}

// The side of a tile entered moving in a direction (moving right enters
// through its left side) and the side left (moving right leaves through the
// right side), as passability bits: 0 down, 1 left, 2 right, 3 up.
int EnteredSide(int direction) {
  switch (direction) {
    case kDirectionRight:
      return 1;
    case kDirectionDown:
      return 3;
    case kDirectionLeft:
      return 2;
    default:
      return 0;
  }
}

int LeftSide(int direction) {
  switch (direction) {
    case kDirectionUp:
      return 3;
    case kDirectionRight:
      return 2;
    case kDirectionDown:
      return 0;
    default:
      return 1;
  }
}

// A reference that is valid for the whole run, even for an id with no record, so callers can read
// fields without a null check.
const TLcfGroundItem& TerrainRecord(int32_t id) {
  static const TLcfGroundItem kNoTerrain(0);
  const TLcfGroundItem* terrain = DataBase().Terrain.Find(id);
  return terrain != nullptr ? *terrain : kNoTerrain;
}

void PlayMusicOf(TSystemMusicRole role) {
  if (TLcfgSystem* system = Game().System) system->PlayMusic(system->SystemMusic(role));
}

void RememberMusic() {
  if (TLcfgSystem* system = Game().System) system->VehicleLeaveMusic.Assign(system->CurrentMusic);
}

bool EventStandsAt(const TLcfgMap& map, int32_t x, int32_t y, bool sameLevelOnly) {
  for (int i = 0; i < map.Events.Count(); ++i) {
    const TLcfgEventItem& event = *map.Events.Items(i);
    // An event without a current page takes up no tile, even when its coordinates match.
    if (!event.Active || event.Page() == nullptr || event.X != x || event.Y != y) continue;
    if (!sameLevelOnly || event.Layer == 1) return true;
  }
  return false;
}

}  // namespace

// Kinds start at 1 and the slots at 0. Null for `kVehicleNone` and for a kind out of range, as a
// damaged save may hold, so callers must test the result.
TLcfgShip* GameVehicle(int32_t kind) {
  if (kind < kVehicleBoat || kind > kVehicleAirship) return nullptr;
  return World().Ships[kind - 1];
}

int32_t TLcfgParty::PanSpeed(int speed) { return kPanSpeeds[std::clamp(speed, 1, 6) - 1]; }

TLcfgParty::TLcfgParty() : TLcfgCharacter(0) { TLcfgParty::Clear(); }

void TLcfgParty::DescribeFields(TCatalogFields& f) {
  TLcfgCharacter::DescribeFields(f);
  f.Bool(101, "boarding", Boarding);
  f.Bool(102, "aboard", Aboard);
  f.Int(103, "vehicle_kind", VehicleKind);
  f.Bool(104, "leaving", Leaving);
  f.Int(105, "own_speed", OwnSpeed, 4);
  f.Bool(108, "menu_requested", MenuRequested);
  f.Bool(111, "camera_follows", CameraFollows, true);
  f.Int(112, "camera_x", CameraX, TLcfgMap::kCameraCentreX);
  f.Int(113, "camera_y", CameraY, TLcfgMap::kCameraCentreY);
  f.Int(114, "camera_target_x", CameraTargetX, TLcfgMap::kCameraCentreX);
  f.Int(115, "camera_target_y", CameraTargetY, TLcfgMap::kCameraCentreY);
  f.Int(121, "camera_pan_speed", CameraPanSpeed, 16);
  f.Int(124, "encounter_steps", EncounterSteps);
  f.Bool(125, "encounter_pending", EncounterPending);
  f.Int(131, "map_save_count", MapSaveCount);
  f.Int(132, "database_save_count", DataBaseSaveCount);
}

// The speed is set after the base clear, so that it stands whatever the base class puts there.
void TLcfgParty::Clear() {
  TLcfgCharacter::Clear();
  MoveSpeed = 4;
}

void TLcfgParty::ReadFromStream(TStreamReader& stream) {
  TLcfgCharacter::ReadFromStream(stream);
  // Without a map there is nothing to enter, and the fields stay as first read.
  if (World().Map == nullptr) return;
  // Loading the map enters it afresh: the camera is centred and the walking
  // animation starts again. The record is the game as it was saved, so every
  // field is put back as it was read (the map state read next restores the
  // matching scroll). Keeping the recentred camera would move a panned view
  // and restart the animation of every loaded game.
  TStreamWriter fields;
  WriteChunks(fields, true);
  // Set aside across the map load and the second read, and put back last, so that they end exactly
  // as the save had them.
  std::vector<TRawChunk> unknown = std::move(UnknownChunks());
  World().Map->LoadCurrentMap(true);
  TStreamReader again(fields.Bytes());
  ReadChunks(again, false);
  UnknownChunks() = std::move(unknown);
}

// Stamps the record with the save counts of the map file and the database before writing.
// `SavedWithMapFile` and `SavedWithDataBase` compare them later to tell whether either has changed
// since. Without a current map the earlier map stamp is kept.
void TLcfgParty::WriteToStream(TStreamWriter& stream) {
  if (Game().CurrentMap != nullptr) MapSaveCount = Game().CurrentMap->SaveCount;
  DataBaseSaveCount = DataBase().System.SaveCount;
  TLcfgCharacter::WriteToStream(stream);
}

// --- Character operations -------------------------------------------------------

bool TLcfgParty::CollidesWith(const TLcfgCharacter& other, bool tileBlock) const {
  // The airship is told apart by address and never blocks the party, whether it is parked or
  // flying; the party must be able to stand on its tile to board it.
  const TLcfgShip* airship = GameVehicle(kVehicleAirship);
  if (airship != nullptr && &other == airship) return false;
  return TLcfgCharacter::CollidesWith(other, tileBlock);
}

bool TLcfgParty::CanMove(int32_t fromX, int32_t fromY, int32_t toX, int32_t toY) {
  // Aboard, the vehicle's rules replace the party's, and passing through applies if either of the
  // two has it.
  if (TLcfgShip* vehicle = Vehicle())
    return vehicle->CanMoveTo(toX, toY, EffectiveThrough || vehicle->EffectiveThrough);
  return TLcfgCharacter::CanMove(fromX, fromY, toX, toY);
}

void TLcfgParty::Move(int direction) {
  // Terrain acts once per step: a call during a step changes nothing here, and a blocked move
  // leaves `MoveRemaining` at 0 and is not a step.
  const bool wasMoving = MoveRemaining > 0;
  TLcfgCharacter::Move(direction);
  if (!wasMoving && MoveRemaining > 0 && !InAirship()) TerrainStep();
}

void TLcfgParty::TerrainStep() {
  const TLcfGroundItem* terrain = DataBase().Terrain.Find(TerrainId());
  if (terrain == nullptr) return;
  bool hit = false;
  if (const TLcfgPartyInfo* party = World().PartyInfo) {
    const int32_t damage = terrain->Damage;
    for (int i = 0; i < party->MemberCount(); ++i) {
      TLcfgPlayerItem* hero = party->MemberAt(i);
      if (hero == nullptr) continue;
      if (damage > 0 && !hero->HasNoTerrainDamage()) {
        // The map's damage leaves a hero at 1 HP rather than killing.
        hero->Damage(damage, false);
        hit = true;
      } else if (damage < 0) {
        // Negative damage heals. The smallest 32-bit value has no positive counterpart, so
        // negating it would overflow; the largest value is used instead.
        hero->Heal(damage == std::numeric_limits<int32_t>::min() ? std::numeric_limits<int32_t>::max() : -damage);
      }
    }
  }
  // One flash for the whole party, and only if at least one hero was actually exposed to the
  // damage.
  if (TLcfgScreen* screen = World().Screen; hit && screen != nullptr) screen->FlashScreen(31, 10, 10, 20, 6, false);
  const TLcfSound& footstep = terrain->FootstepSound;
  if (footstep.Name.empty() || footstep.Name == kAudioOff) return;
  // A terrain marked `FootstepOnDamage` sounds only on a step that hurt someone; the others sound
  // on each step.
  if ((!terrain->FootstepOnDamage || hit) && Game().System != nullptr) Game().System->PlaySound(footstep);
}

void TLcfgParty::Advance(int32_t subSteps) {
  // Taken before the base call, so that the scrolling below goes by the state in which this
  // advance began, even if the jump ends within it.
  const bool jumping = Jumping;
  TLcfgCharacter::Advance(subSteps);
  if (CameraFollows) {
    TLcfgMap& map = Map();
    // How far the party is from its place in the view. At X = 12 with a scroll of 512 and a camera
    // offset of 2304, 3072 - 512 - 2304 = 256: the view is one tile behind, to the left.
    int64_t dx = int64_t{X} * 256 - map.ScrollX - CameraX;
    int64_t dy = int64_t{Y} * 256 - map.ScrollY - CameraY;
    if (map.LoopX()) dx = NearestLoop(dx, int64_t{map.Width()} * 256);
    if (map.LoopY()) dy = NearestLoop(dy, int64_t{map.Height()} * 256);
    if (!jumping) {
      const int d = MoveDirection;
      // Scrolls only when the view lags on the side the party moves to. Near a map edge, where the
      // view has stopped, the party thus walks back to its place in the view before the map moves
      // again.
      if (MovesRight(d) && dx > 0) map.ScrollRight(subSteps);
      if (MovesLeft(d) && dx < 0) map.ScrollLeft(subSteps);
      if (MovesDown(d) && dy > 0) map.ScrollDown(subSteps);
      if (MovesUp(d) && dy < 0) map.ScrollUp(subSteps);
    } else {
      // A jump covers its whole distance in one move, so each axis scrolls in proportion to its
      // tiles: 3 tiles across and 1 down with 32 sub-steps scroll 96 and 32.
      const int32_t nx = Clamp32(int64_t{subSteps} * std::llabs(int64_t{X} - JumpOriginX));
      const int32_t ny = Clamp32(int64_t{subSteps} * std::llabs(int64_t{Y} - JumpOriginY));
      if (X > JumpOriginX && dx > 0) map.ScrollRight(nx);
      if (X < JumpOriginX && dx < 0) map.ScrollLeft(nx);
      if (Y > JumpOriginY && dy > 0) map.ScrollDown(ny);
      if (Y < JumpOriginY && dy < 0) map.ScrollUp(ny);
      // On landing the scroll snaps to whole tiles, so that no remainder of the scaled steps is
      // carried into the next move.
      if (MoveRemaining == 0) {
        map.SetScrollX(NearestTile(map.ScrollX));
        map.SetScrollY(NearestTile(map.ScrollY));
      }
    }
  }
  // The step has ended: touch events underfoot start now. A forced route passes over them without
  // starting any.
  if (MoveRemaining == 0 && !ForcedRouteActive) {
    CheckUnder(1, false);
    CheckUnder(2, false);
  }
}

TLcfgPlayerKeys TLcfgParty::ReadKeys() {
  TLcfgPlayerKeys keys;
  const TMultiInput* input = Game().Input;
  if (input == nullptr) return keys;
  // The directions are numbered as on a numeric keypad; any other value leaves the default, which
  // `StartNextMove` takes as no direction.
  switch (input->Direction()) {
    case 2:
      keys.Direction = kDirectionDown;
      break;
    case 4:
      keys.Direction = kDirectionLeft;
      break;
    case 6:
      keys.Direction = kDirectionRight;
      break;
    case 8:
      keys.Direction = kDirectionUp;
      break;
    default:
      break;
  }
  keys.Decision = input->Triggered().Has(KeyDecision);
  keys.Cancel = input->Triggered().Has(KeyCancel);
  keys.Through = Game().TestPlayMode && input->Pressed().Has(KeyCtrl);
  return keys;
}

void TLcfgParty::StartNextMove() {
  // While the airship climbs or descends, the frame belongs to it: no route, no keys, no menu.
  if (AirshipStep()) return;
  // Before the check for a busy interpreter, so that a route ordered by a script goes on while
  // that script is still running.
  RunRoute(ForcedRoute, ForcedRoutePosition, true);
  TLcfgMap& map = Map();
  // A menu request made just before a script began is dropped, not kept until the script ends.
  if (map.InterpreterBusy()) {
    MenuRequested = false;
    return;
  }
  if (Halted || ForcedRouteActive || MessageWindowShown()) return;
  TLcfgSystem* system = Game().System;
  // The battle comes before the menu and cancels its request. If no battle came of it, for want of
  // a fitting monster group for example, the frame goes on to the keys.
  if (EncounterPending) {
    MenuRequested = false;
    StartEncounter();
    if (system != nullptr && system->Scene == kSceneBattle) return;
  }
  if (MenuRequested) {
    MenuRequested = false;
    if (system != nullptr) system->Scene = kSceneMenu;
    ResetAnimation();
    if (system != nullptr) system->PlaySystemSound(TSystemSoundRole::Decision);
    return;
  }
  // Checked again while standing still, so that an event that moves under the party also starts.
  CheckUnder(2, false);
  if (World().CommonEvents != nullptr && World().CommonEvents->FirstAutoStartReady() != nullptr) return;
  // An event waiting to start holds the party in place; otherwise it could walk off before the
  // script runs.
  for (int i = 0; i < map.Events.Count(); ++i) {
    if (map.Events.Items(i)->StartPending) return;
  }
  const TLcfgPlayerKeys keys = ReadKeys();
  // The test key counts for this one move only; afterwards the flag is back to the party's own
  // setting.
  EffectiveThrough = Through || keys.Through;
  if (keys.Direction >= 0) Move(keys.Direction);
  EffectiveThrough = Through;
  // A step has begun. It is counted before the heroes' condition effects, which take the new
  // total, and the return leaves the decision key unused during the step.
  if (MoveRemaining > 0) {
    if (TLcfgPartyInfo* party = World().PartyInfo) {
      party->CountStep();
      for (int i = 0; i < party->MemberCount(); ++i) {
        if (TLcfgPlayerItem* hero = party->MemberAt(i)) hero->StepConditionEffects(party->Steps);
      }
    }
    RollEncounter();
    return;
  }
  // The party pushed against something that did not let it in: touch events in front start.
  if (keys.Direction >= 0) {
    CheckFront(1, false);
    CheckFront(2, false);
  }
  // Vehicles have first claim on the decision key. If none takes it, touch events in front are
  // tried, then action events underfoot, then those in front.
  if (keys.Decision && !TryVehicle()) {
    CheckFront(1, true);
    CheckFront(2, true);
    CheckUnder(0, true);
    CheckFront(0, true);
  }
}

void TLcfgParty::SetGraphic(const std::string& name, int32_t index) {
  if (TLcfgShip* vehicle = Vehicle()) {
    vehicle->SetGraphic(name, index);
    return;
  }
  TLcfgCharacter::SetGraphic(name, index);
}

void TLcfgParty::SetPosition(int32_t mapId, int32_t x, int32_t y) {
  // Kept before the base call changes `MapID`; it decides below between moving the view and
  // loading another map.
  const int32_t oldMap = MapID;
  TLcfgCharacter::SetPosition(mapId, x, y);
  EncounterSteps = 0;
  MenuRequested = false;
  if (TLcfgShip* vehicle = Vehicle()) vehicle->SetPosition(mapId, X, Y);
  if (TLcfgMap* map = World().Map) {
    if (mapId == oldMap) {
      map->SetScrollX(int64_t{X} * 256 - CameraX);
      map->SetScrollY(int64_t{Y} * 256 - CameraY);
      // After a jump within the map the panorama is placed for the new scroll as a whole, rather
      // than moved by a distance.
      if (TLcfgPanorama* panorama = World().Panorama) panorama->Place(map->ScrollX, map->ScrollY);
    } else {
      ResetAnimation();
      map->LoadCurrentMap(true);
      EnterMapSettings();
    }
  }
  RefreshGraphic();
}

void TLcfgParty::EnterMapSettings() {
  const TLcfMapTree* tree = Game().MapTree;
  TLcfgSystem* system = Game().System;
  if (tree == nullptr || system == nullptr) return;
  // Each setting is looked up on its own, so the music, the permissions and the backdrop may come
  // from different nodes of the tree. A setting without a deciding node stays as it was.
  if (const TLcfMapTreeItem* node = tree->DecidingNode(MapID, &TLcfMapTreeItem::MusicMode)) {
    if (node->MusicMode == kMapMusicPlay) {
      TLcfMusic& music = const_cast<TLcfMusic&>(node->Music);
      // Aboard, the vehicle's music keeps playing and the new map's music waits until
      // `PlayLeaveMusic`.
      if (Aboard) {
        system->VehicleLeaveMusic.Assign(music);
      } else {
        system->PlayMusic(music);
      }
    }
  }
  const auto permission = [&](uint8_t TLcfMapTreeItem::*setting, bool& flag) {
    if (const TLcfMapTreeItem* node = tree->DecidingNode(MapID, setting))
      flag = node->*setting == kMapPermissionAllowed;
  };
  permission(&TLcfMapTreeItem::Teleport, system->TeleportAllowed);
  permission(&TLcfMapTreeItem::Escape, system->EscapeAllowed);
  permission(&TLcfMapTreeItem::Save, system->SaveAllowed);
  if (const TLcfMapTreeItem* node = tree->DecidingNode(MapID, &TLcfMapTreeItem::BackdropMode)) {
    // Cleared even when no picture follows; an empty override makes `StartEncounter` take the
    // backdrop of the terrain.
    system->EncounterBackdropOverride.clear();
    system->EncounterTerrain = 0;
    // Entries of the map tree file carry no terrain of their own.
    if (node->BackdropMode == kMapBackdropPicture) system->EncounterBackdropOverride = node->BackdropName;
  }
}

void TLcfgParty::Update() {
  // A second call in the same frame does nothing until the flag is reset, so the party cannot move
  // twice.
  if (!Active || UpdatedThisFrame) return;
  UpdatedThisFrame = true;
  UpdateBody();
  // The step onto a boat or ship is over: only now does `Vehicle` return it, and the party takes
  // its speed. `FollowPlayer` below then already runs in this frame.
  if (Boarding && MoveRemaining == 0) {
    Boarding = false;
    Aboard = true;
    MoveDirection = Facing = kDirectionLeft;
    if (const TLcfgShip* vehicle = GameVehicle(VehicleKind)) MoveSpeed = vehicle->MoveSpeed;
  }
  if (Leaving && MoveRemaining == 0) Leaving = false;
  if (TLcfgShip* vehicle = Vehicle()) vehicle->FollowPlayer(*this);
  PanAxis(CameraX, CameraTargetX, true);
  PanAxis(CameraY, CameraTargetY, false);
  const TLcfgSystem* system = Game().System;
  // Cancel may be pressed in the middle of a step, so it is only noted here; `StartNextMove` opens
  // the menu when the party can act again.
  if (ReadKeys().Cancel && system != nullptr && system->MenuAllowed && !MessageWindowShown() &&
      !Map().InterpreterBusy()) {
    MenuRequested = true;
  }
}

// Lowering an offset moves the party left in the view, which means scrolling the map right. The
// last step is shortened to end exactly on the target. If the map refuses to scroll, the offset
// stays too, so the two keep matching.
void TLcfgParty::PanAxis(int32_t& current, int32_t target, bool horizontal) {
  TLcfgMap& map = Map();
  // At least 1, so that a speed of 0 from a save still reaches its target and divides nothing by
  // zero.
  const int64_t speed = std::max(CameraPanSpeed, 1);
  if (target < current) {
    const int32_t next = Clamp32(std::max(int64_t{current} - speed, int64_t{target}));
    const int32_t n = Clamp32(int64_t{current} - next);
    if (horizontal ? map.ScrollRight(n) : map.ScrollDown(n)) current = next;
  } else if (target > current) {
    const int32_t next = Clamp32(std::min(int64_t{current} + speed, int64_t{target}));
    const int32_t n = Clamp32(int64_t{next} - current);
    if (horizontal ? map.ScrollLeft(n) : map.ScrollUp(n)) current = next;
  }
}

void TLcfgParty::Draw(TAuroraBoard& board) {
  // Aboard, the party itself is not drawn. During the boarding step `Vehicle` is still null, so it
  // remains visible.
  if (Vehicle() != nullptr) return;
  TLcfgCharacter::Draw(board);
}

// --- Events --------------------------------------------------------------------

bool TLcfgParty::StartEventsAt(int32_t x, int32_t y, int trigger, bool actionKey, bool sameLevel) {
  TLcfgMap& map = Map();
  bool started = false;
  for (int i = 0; i < map.Events.Count(); ++i) {
    TLcfgEventItem& event = *map.Events.Items(i);
    if (!event.Active || event.Page() == nullptr || event.X != x || event.Y != y) continue;
    if (sameLevel != (event.Layer == 1) || event.Trigger() != trigger) continue;
    // Taken even when there is nothing to run: the key reaches no farther.
    event.Start();
    event.StartedByActionKey = actionKey;
    // An event that starts cancels an encounter rolled on the same step.
    EncounterPending = false;
    started = true;
  }
  return started;
}

void TLcfgParty::CheckUnder(int trigger, bool actionKey) {
  if (InAirship()) return;
  StartEventsAt(X, Y, trigger, actionKey, false);
}

// Touch triggers look at the next tile only. The action key goes on while the tile is a counter,
// at most four tiles: three counters in a row still reach the event behind them.
void TLcfgParty::CheckFront(int trigger, bool actionKey) {
  if (InAirship()) return;
  TLcfgMap& map = Map();
  int dx = 0, dy = 0;
  DirectionDelta(MoveDirection, dx, dy);
  int64_t x = X, y = Y;
  for (int tiles = 0; tiles < 4; ++tiles) {
    x += dx;
    y += dy;
    if (!map.IsValid(x, y)) return;
    const int32_t tileX = map.WrapX(x);
    const int32_t tileY = map.WrapY(y);
    if (StartEventsAt(tileX, tileY, trigger, actionKey, true)) return;
    // The action key reaches across a counter to the tile beyond.
    if (trigger != 0) return;
    const TLcfChipSetItem* chipset = map.ChipSet();
    if (chipset == nullptr || (chipset->GetUpperFlags(map.UpperTileAt(tileX, tileY)) & kChipCounter) == 0) return;
  }
}

// --- Vehicles ------------------------------------------------------------------

TLcfgShip* TLcfgParty::Vehicle() const { return Aboard ? GameVehicle(VehicleKind) : nullptr; }

void TLcfgParty::PlayLeaveMusic() {
  TLcfgSystem* system = Game().System;
  if (system == nullptr) return;
  TLcfMusic music;
  // A copy, so that dropping the fade-in does not alter the remembered music.
  music.Assign(system->VehicleLeaveMusic);
  music.FadeIn = 0;
  system->PlayMusic(music);
}

void TLcfgParty::StepThrough(int direction, bool afterwards) {
  EffectiveThrough = true;
  Move(direction);
  EffectiveThrough = afterwards;
}

bool TLcfgParty::TryVehicle() {
  TLcfgMap& map = Map();
  // After a diagonal step the facing is used instead, since boarding and leaving work on one of
  // the four sides.
  const int direction = MoveDirection <= kDirectionLeft ? MoveDirection : Facing & 3;
  int dx = 0, dy = 0;
  DirectionDelta(direction, dx, dy);
  const int64_t frontX = int64_t{X} + dx, frontY = int64_t{Y} + dy;
  if (Aboard) {
    TLcfgShip* vehicle = Vehicle();
    if (VehicleKind == kVehicleAirship) {
      if (vehicle != nullptr && !vehicle->InTransit()) {
        MoveDirection = Facing = kDirectionLeft;
        vehicle->LandingCounter = kAirshipClimb;
      }
      // The key is used up even while the airship is in transit, so it cannot reach events below.
      // The descent itself is run by `AirshipStep`.
      return true;
    }
    // Off a boat or ship: the shore in front must let one in from this side.
    if (!map.IsValid(frontX, frontY)) return false;
    const int32_t x = map.WrapX(frontX), y = map.WrapY(frontY);
    if (!map.TilePassable(x, y, 0, EnteredSide(direction)) || EventStandsAt(map, x, y, true)) return false;
    if (vehicle != nullptr) vehicle->FaceLeft();
    // Cleared before the step: while aboard, `CanMove` would ask the vehicle, which judges by its
    // own rules, whether the party may go ashore.
    Aboard = false;
    Leaving = true;
    MoveSpeed = OwnSpeed;
    StepThrough(direction, Through);
    VehicleKind = kVehicleNone;
    PlayLeaveMusic();
    return true;
  }
  TLcfgShip* airship = GameVehicle(kVehicleAirship);
  // The airship is boarded from its own tile, without a step, so the party is aboard at once and
  // skips `Boarding`.
  if (airship != nullptr && airship->MapID == MapID && airship->X == X && airship->Y == Y && !airship->IsMoving()) {
    VehicleKind = kVehicleAirship;
    Aboard = true;
    MoveDirection = Facing = kDirectionLeft;
    airship->TakeOffCounter = kAirshipClimb;
    Flying = airship->Flying = true;
    // The walking speed is saved before the airship's replaces it; leaving puts it back.
    OwnSpeed = MoveSpeed;
    MoveSpeed = airship->MoveSpeed;
    RememberMusic();
    PlayMusicOf(TSystemMusicRole::Airship);
    return true;
  }
  // Onto a boat or ship in front, leaving this tile through its side.
  if (!map.TilePassable(X, Y, 0, LeftSide(direction)) || !map.IsValid(frontX, frontY)) return false;
  const int32_t x = map.WrapX(frontX), y = map.WrapY(frontY);
  TLcfgShip* found = nullptr;
  for (int32_t kind : {kVehicleBoat, kVehicleShip}) {
    TLcfgShip* vehicle = GameVehicle(kind);
    // If a boat and a ship share the tile, the later kind, the ship, is taken.
    if (vehicle != nullptr && vehicle->MapID == MapID && vehicle->X == x && vehicle->Y == y) found = vehicle;
  }
  if (found == nullptr) return false;
  // The party steps by its own rules, which would stop it at the water, hence passing through for
  // this move. `Update` turns `Boarding` into `Aboard` when the step ends.
  StepThrough(direction, Hidden || Through);
  Boarding = true;
  VehicleKind = found->VehicleKind();
  OwnSpeed = MoveSpeed;
  // The current music must be remembered before the vehicle's replaces it.
  RememberMusic();
  PlayMusicOf(VehicleKind == kVehicleBoat ? TSystemMusicRole::Boat : TSystemMusicRole::Ship);
  return true;
}

// Ends the ride at once, with no step ashore and no check of the ground, and does nothing when the
// party is on foot.
void TLcfgParty::LeaveVehicle() {
  if (!Aboard && !Boarding) return;
  // A boarding step not yet ended is given up as well: the party must not
  // end up aboard a vehicle left behind.
  if (TLcfgShip* vehicle = GameVehicle(VehicleKind)) {
    vehicle->LandingCounter = 0;
    vehicle->TakeOffCounter = 0;
    vehicle->FaceLeft();
    vehicle->Flying = false;
  }
  Aboard = Boarding = false;
  VehicleKind = kVehicleNone;
  MoveSpeed = OwnSpeed;
  Flying = false;
  PlayLeaveMusic();
}

// True when the climb or descent took this frame. The counters fall by 8 and stop at 0, so 20
// would go 12, 4, 0; with both at 0 the airship flies by the keys.
bool TLcfgParty::AirshipStep() {
  if (!Flying) return false;
  TLcfgShip* airship = GameVehicle(kVehicleAirship);
  if (airship == nullptr || !InAirship()) return false;
  if (airship->TakeOffCounter >= 1) {
    airship->TakeOffCounter = std::max(airship->TakeOffCounter - 8, 0);
    return true;
  }
  if (airship->LandingCounter < 1) return false;
  airship->LandingCounter = std::max(airship->LandingCounter - 8, 0);
  if (airship->LandingCounter > 0) return true;
  // The ground is judged only at the end of the descent; where landing is not possible, the party
  // stays aboard and climbs again.
  if (!CanLand()) {
    airship->TakeOffCounter = kAirshipClimb;  // up again
    return true;
  }
  Aboard = false;
  MoveDirection = Facing = kDirectionDown;
  VehicleKind = kVehicleNone;
  MoveSpeed = OwnSpeed;
  Flying = airship->Flying = false;
  airship->FaceLeft();
  PlayLeaveMusic();
  return true;
}

bool TLcfgParty::CanLand() const {
  const TLcfgMap& map = Map();
  if (!TerrainRecord(TerrainId()).AirshipLand) return false;
  if (EventStandsAt(map, X, Y, false)) return false;
  for (int32_t kind : {kVehicleBoat, kVehicleShip}) {
    const TLcfgShip* vehicle = GameVehicle(kind);
    if (vehicle != nullptr && vehicle->MapID == MapID && vehicle->X == X && vehicle->Y == Y) return false;
  }
  const TLcfChipSetItem* chipset = map.ChipSet();
  if (chipset == nullptr) return false;
  // The low four bits are the open sides of a tile. Both layers need at least one, or the party
  // would be set down where it could not walk.
  return (chipset->GetUpperFlags(map.UpperTileAt(X, Y)) & 0x0F) != 0 &&
         (chipset->GetLowerFlags(map.LowerTileAt(X, Y)) & 0x0F) != 0;
}

// --- Encounters ----------------------------------------------------------------

double TLcfgParty::EncounterChance(int64_t accumulator, int32_t rate, int32_t steps) {
  // The chance of a battle on one step, as a fraction, growing with the accumulator. With rate 100
  // and steps 25, an accumulator of 1000 is no longer below 40 x 25, so the factor is 1/4 and the
  // chance 100 x (0.25 / 25) / 100 = 0.01; at 2500 the factor is 2 and the chance 0.08.
  if (steps <= 0) return 0;
  const int64_t a = accumulator, r = steps;
  double factor = 16;
  if (a < 20 * r) {
    factor = 1.0 / 16;
  } else if (a < 40 * r) {
    factor = 1.0 / 8;
  } else if (a < 60 * r) {
    factor = 1.0 / 4;
  } else if (a < 100 * r) {
    factor = 1.0 / 2;
  } else if (a < 140 * r) {
    factor = 2;
  } else if (a < 160 * r) {
    factor = 4;
  } else if (a < 180 * r) {
    factor = 8;
  }
  return rate * (factor / steps) / 100;
}

void TLcfgParty::RollEncounter() {
  if (ReadKeys().Through || Flying) return;
  const int32_t steps = Map().EncounterSteps();
  if (steps <= 0) return;
  const int32_t rate = TerrainRecord(TerrainId()).EncounterRate;
  EncounterSteps = Clamp32(int64_t{EncounterSteps} + rate);
  // A chance of 0.01 gives 655.36, so the draws 0 to 655 out of 65536 hit. The battle waits as
  // pending until the step is over.
  if (EncounterChance(EncounterSteps, rate, steps) * 65536 > Random(65536)) {
    EncounterSteps = 0;
    EncounterPending = true;
  }
}

void TLcfgParty::StartEncounter() {
  // Cleared first, so that each early return below drops the encounter instead of trying again
  // every frame.
  EncounterPending = false;
  const TLcfMapTree* tree = Game().MapTree;
  TLcfFieldScene* scene = World().FieldScene;
  if (tree == nullptr || scene == nullptr) return;
  const int32_t terrain = TerrainId();
  std::vector<int32_t> groups;
  for (int32_t id : tree->EncounterGroups(MapID, X, Y)) {
    const TLcfMonGroupItem* group = DataBase().MonsterGroups.Find(id);
    if (group != nullptr && group->AllowsTerrain(terrain)) groups.push_back(id);
  }
  if (groups.empty()) return;
  TLcfgBattleSetup setup;
  // All remaining groups are equally likely; the list is not empty here, which the draw needs.
  setup.MonsterGroupId = groups[static_cast<size_t>(Random(static_cast<int>(groups.size())))];
  const TLcfgSystem* system = Game().System;
  if (system != nullptr && !system->EncounterBackdropOverride.empty()) {
    setup.BackdropName = system->EncounterBackdropOverride;
    setup.TerrainId = system->EncounterTerrain;
  } else {
    setup.BackdropName = TerrainRecord(terrain).BackdropName;
    setup.TerrainId = terrain;
  }
  setup.EscapeAllowed = true;
  setup.FirstStrike = Random(32) == 0;
  scene->Battle = setup;
  scene->StartBattle();
}

// --- Camera --------------------------------------------------------------------

void TLcfgParty::PanCamera(int direction, int tiles, int speed) {
  const int32_t distance = Clamp32(int64_t{tiles} * 256);
  const auto move = [distance](int32_t& target, int sign) {
    target = std::clamp(Clamp32(int64_t{target} + int64_t{sign} * distance), -kCameraLimit, kCameraLimit);
  };
  switch (direction) {
    case kDirectionUp:
      move(CameraTargetY, 1);
      break;
    case kDirectionRight:
      move(CameraTargetX, -1);
      break;
    case kDirectionDown:
      move(CameraTargetY, -1);
      break;
    case kDirectionLeft:
      move(CameraTargetX, 1);
      break;
    default:
      break;
  }
  CameraPanSpeed = PanSpeed(speed);
}

void TLcfgParty::ResetCamera(int speed) {
  CameraTargetX = TLcfgMap::kCameraCentreX;
  CameraTargetY = TLcfgMap::kCameraCentreY;
  CameraPanSpeed = PanSpeed(speed);
}

int32_t TLcfgParty::PanFramesLeft() const {
  const int64_t speed = std::max(CameraPanSpeed, 1);
  const auto frames = [speed](int32_t target, int32_t current) {
    const int64_t distance = std::llabs(int64_t{target} - current);
    // Rounded up, since a shortened last step takes a frame too: 100 at speed 16 takes 7. The
    // slower axis decides.
    return (distance + speed - 1) / speed;
  };
  return Clamp32(std::max(frames(CameraTargetX, CameraX), frames(CameraTargetY, CameraY)));
}

void TLcfgParty::SetCameraX(int32_t offset) {
  // The target moves along, so the view is set at once and no pan toward an old target is left
  // over.
  CameraX = CameraTargetX = std::clamp(offset, -kCameraLimit, kCameraLimit);
}

void TLcfgParty::SetCameraY(int32_t offset) {
  CameraY = CameraTargetY = std::clamp(offset, -kCameraLimit, kCameraLimit);
}

void TLcfgParty::CentreCamera() {
  CameraX = CameraTargetX = TLcfgMap::kCameraCentreX;
  CameraY = CameraTargetY = TLcfgMap::kCameraCentreY;
}

void TLcfgParty::RefreshGraphic() {
  std::string name;
  int32_t index = 0;
  int32_t transparency = 0;
  if (const TLcfgPartyInfo* party = World().PartyInfo; party != nullptr && party->MemberCount() > 0) {
    // The first member gives the party its look. With no members the name stays empty and the
    // index 0.
    if (const TLcfgPlayerItem* hero = party->MemberAt(0)) {
      name = hero->SpriteName();
      index = hero->SpriteIndex();
      transparency = std::clamp(hero->SpriteFlags(), 0, 7);
    }
  }
  Transparency = transparency;
  if (World().Map != nullptr) {
    // Called on the base class on purpose: the party's own `SetGraphic` would change the vehicle
    // while aboard.
    TLcfgCharacter::SetGraphic(name, index);
  } else {
    CharSetName = name;
    CharSetIndex = index;
  }
}

// --- Registration --------------------------------------------------------------

bool SavedWithMapFile(const TLcfMap& file) {
  const TLcfgParty* party = World().Party;
  // Without a party there is no stamp to compare, and the answer is yes.
  return party == nullptr || party->MapSaveCount == file.SaveCount;
}

bool SavedWithDataBase() {
  const TLcfgParty* party = World().Party;
  return party == nullptr || party->DataBaseSaveCount == DataBase().System.SaveCount;
}

// Copies the links as they are now, so the party and the ships must already be in `World()` when
// this runs.
void InstallPlayerLinks() {
  if (TLcfgMap* map = World().Map) {
    map->Player = World().Party;
    for (int i = 0; i < 3; ++i) map->Vehicles[static_cast<size_t>(i)] = World().Ships[i];
  }
}

}  // namespace zorv
