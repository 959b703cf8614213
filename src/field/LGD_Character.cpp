/*
 * Moves, animates and draws one character of the map. Update runs once a frame: at rest it lets
 * StartNextMove choose what to do, then advances the step under way, counts idle frames and steps
 * the animation. Routes pass through RunRoute to RouteStep, which turns commands into Move, JumpTo
 * or changes of state, and both moves ask CanMove first. A step changes the tile at once and sets
 * MoveRemaining; ScreenX and ScreenY draw the character lagging behind by what is left. IdleFrames
 * and MoveWait together pace the routes.
 */
#include "field/LGD_Character.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <stdexcept>

#include "data/DataBaseObj.h"
#include "data/LD_ChipSet.h"
#include "data/LD_Event.h"
#include "data/LD_EventCodes.h"
#include "data/Random.h"
#include "field/LGD_Map.h"
#include "field/LGD_Screen.h"
#include "field/LGD_World.h"
#include "graphics/AuroraSheet.h"
#include "scenebase/GameContext.h"
#include "systemstate/LGD_System.h"

namespace zorv {
namespace {

// All these tables are indexed by speed or frequency counted from 1; entry 0 is filler, which the
// clamps in the accessors keep from being read. Distances are in sixteenths of a pixel: a walk at
// speed 4 covers 32 a frame, or 2 pixels, so a tile of 16 pixels takes 8 frames.
constexpr int32_t kStepTable[7] = {0, 4, 8, 16, 32, 64, 128};
constexpr int32_t kJumpTable[7] = {0, 8, 12, 16, 24, 32, 64};
constexpr int32_t kMovingPeriodTable[7] = {0, 12, 10, 8, 6, 5, 4};
constexpr int32_t kIdlePeriodTable[7] = {0, 16, 12, 10, 8, 7, 6};
constexpr int32_t kSpinPeriodTable[7] = {0, 24, 16, 12, 8, 6, 4};
constexpr int32_t kFrequencyWaitTable[9] = {0, 256, 128, 64, 32, 16, 8, 4, 0};

// Speeds from a save may lie outside the tables: 9 is read as 6, and 0 or less as 1.
int32_t SpeedIndex(int32_t speed) { return std::clamp(speed, 1, 6); }

// Directions 0 to 3 run clockwise from up; 4 to 7 are the diagonals.
bool IsCardinal(int direction) { return direction >= 0 && direction <= 3; }

// Turns within the four cardinal directions; a diagonal counts as the
// cardinal of its number modulo 4.
uint8_t Cardinal(int direction) { return static_cast<uint8_t>(((direction % 4) + 4) % 4); }

// The parts of a step's direction, for the screen position of a step.
bool MovesRight(int d) { return d == kDirectionRight || d == kDirectionUpRight || d == kDirectionDownRight; }
bool MovesLeft(int d) { return d == kDirectionLeft || d == kDirectionDownLeft || d == kDirectionUpLeft; }
bool MovesDown(int d) { return d == kDirectionDown || d == kDirectionDownRight || d == kDirectionDownLeft; }
bool MovesUp(int d) { return d == kDirectionUp || d == kDirectionUpRight || d == kDirectionUpLeft; }

// Takes 64 bits so that callers can add or subtract coordinates first and have the result limited
// afterwards, without overflow on the way.
int32_t ClampCoordinate(int64_t value) {
  return static_cast<int32_t>(std::clamp<int64_t>(value, -kCoordinateLimit, kCoordinateLimit));
}

// Brings a pixel position into [low, high] by whole periods, from whichever
// side it lies outside.
int64_t IntoRange(int64_t value, int64_t low, int64_t high, int64_t period) {
  // A period of 0 would divide by zero below.
  if (period <= 0) return value;
  // The distance is rounded up to whole periods. With low -8 and period 320, a value of -20 is 12
  // short, which makes one period and gives 300.
  if (value < low) value += (low - value + period - 1) / period * period;
  if (value > high) value -= (value - high + period - 1) / period * period;
  return value;
}

}  // namespace

int32_t StepSubSteps(int32_t speed) { return kStepTable[SpeedIndex(speed)]; }
int32_t JumpSubSteps(int32_t speed) { return kJumpTable[SpeedIndex(speed)]; }
int32_t MovingFramePeriod(int32_t speed) { return kMovingPeriodTable[SpeedIndex(speed)]; }
int32_t IdleFramePeriod(int32_t speed) { return kIdlePeriodTable[SpeedIndex(speed)]; }
int32_t SpinFramePeriod(int32_t speed) { return kSpinPeriodTable[SpeedIndex(speed)]; }
// Frequency 8 waits 0 frames and frequency 1 waits 256; the wait halves with each number from 1 up
// to 7, where it is 4.
int32_t FrequencyWait(int32_t frequency) { return kFrequencyWaitTable[std::clamp(frequency, 1, 8)]; }

// Y grows downward, so up is -1. A number outside 0 to 7 gives no movement at all, which lets
// callers pass an unchecked direction.
void DirectionDelta(int direction, int& dx, int& dy) {
  static constexpr int kDx[8] = {0, 1, 0, -1, 1, 1, -1, -1};
  static constexpr int kDy[8] = {-1, 0, 1, 0, -1, 1, 1, -1};
  if (direction < 0 || direction > 7) {
    dx = dy = 0;
    return;
  }
  dx = kDx[direction];
  dy = kDy[direction];
}

// The call names its class because a virtual call in a constructor cannot reach a derived
// override; a derived class has to set up its own members.
TLcfgCharacter::TLcfgCharacter(int32_t id) : TCatalogItem(id) { TLcfgCharacter::Clear(); }

// Ties each saved member to a number and a name. A number must stay with its member, or saves
// already written would be read into the wrong one.
void TLcfgCharacter::DescribeFields(TCatalogFields& f) {
  f.Bool(1, "active", Active, true);
  f.Int(11, "map_id", MapID, kAlwaysWritten, 0);
  f.Int(12, "x", X, kAlwaysWritten, 0);
  f.Int(13, "y", Y, kAlwaysWritten, 0);
  f.Block(21, "move_direction", &MoveDirection, 1);
  f.Block(22, "facing", &Facing, 1);
  f.Int(23, "animation_frame", AnimFrame, 1);
  f.Int(24, "transparency", Transparency);
  f.Int(31, "move_remaining", MoveRemaining);
  f.Int(32, "move_frequency", MoveFrequency, 2);
  f.Block(33, "layer", &Layer, 1);
  f.Bool(34, "overlap_forbidden", OverlapForbidden);
  f.Block(35, "animation_type", &AnimationType, 1);
  f.Bool(36, "direction_fixed", DirectionFixed);
  f.Int(37, "move_speed", MoveSpeed, kAlwaysWritten, 3);
  f.Record(41, "forced_route", ForcedRoute);
  f.Bool(42, "forced_route_active", ForcedRouteActive);
  f.Int(43, "forced_route_position", ForcedRoutePosition);
  f.Bool(44, "forced_route_completed", ForcedRouteCompleted);
  f.Bool(46, "hidden", Hidden);
  f.Bool(47, "through", Through);
  f.Bool(48, "animation_stopped", AnimationStopped);
  f.Bool(51, "effective_through", EffectiveThrough);
  f.Int(52, "idle_frames", IdleFrames);
  f.Int(53, "animation_counter", AnimCounter);
  f.Int(54, "wait", MoveWait);
  f.Bool(61, "jumping", Jumping);
  f.Int(62, "jump_origin_x", JumpOriginX);
  f.Int(63, "jump_origin_y", JumpOriginY);
  f.Bool(71, "halted", Halted);
  f.Bool(72, "flying", Flying);
  f.String(73, "charset_name", CharSetName);
  f.Int(74, "charset_index", CharSetIndex);
  f.Bool(75, "updated", UpdatedThisFrame);
  f.Int(81, "flash_red", FlashRed, 100);
  f.Int(82, "flash_green", FlashGreen, 100);
  f.Int(83, "flash_blue", FlashBlue, 100);
  f.Double(84, "flash_level", FlashLevel);
  f.Int(85, "flash_frames", FlashFrames);
}

// The base clears first so that the values set here stand, and so that the frequency to return to
// after a route is taken from the cleared one.
void TLcfgCharacter::Clear() {
  TCatalogItem::Clear();
  MoveDirection = kDirectionDown;
  Facing = kDirectionDown;
  Layer = 1;
  frequency_before_route_ = MoveFrequency;
}

void TLcfgCharacter::ReadFromStream(TStreamReader& stream) {
  TCatalogItem::ReadFromStream(stream);
  // A save is outside input: positions far off any map would overflow the
  // pixel arithmetic, and negative route positions index nothing.
  X = ClampCoordinate(X);
  Y = ClampCoordinate(Y);
  JumpOriginX = ClampCoordinate(JumpOriginX);
  JumpOriginY = ClampCoordinate(JumpOriginY);
  // Outside this range the blend between jump origin and target in ScreenX and ScreenY would run
  // beyond the two points.
  MoveRemaining = std::clamp(MoveRemaining, 0, kStepLength);
  ForcedRoutePosition = std::max(ForcedRoutePosition, 0);
  // The frequency before a forced route is not saved: a route still active
  // after loading gives back the frequency the character was saved with.
  frequency_before_route_ = std::clamp(MoveFrequency, 1, 8);
}

// The other methods reach the map through this, so use before the world has one raises an
// exception instead of following a null pointer.
TLcfgMap& TLcfgCharacter::Map() {
  TLcfgMap* map = World().Map;
  if (map == nullptr) throw std::logic_error("A map character was used before the game map was set up.");
  return *map;
}

// Stops at the largest value: a wrap to a negative count would make RouteStep believe that the
// wait is not over.
void TLcfgCharacter::CountIdleFrame() {
  if (IdleFrames < std::numeric_limits<int32_t>::max()) ++IdleFrames;
}

// --- Virtual operations ------------------------------------------------------

bool TLcfgCharacter::IsOnScreen() { return OnScreenAt(ScreenX(), ScreenY()); }

// Inactive, flying and passing-through characters block nobody, whichever of the two they are. The
// overlap ban counts only between two positive ids. Otherwise characters on the same layer
// collide, and tileBlock adds a collision with one on layer 1, so a character on layer 0 can be
// stopped by it too.
bool TLcfgCharacter::CollidesWith(const TLcfgCharacter& other, bool tileBlock) const {
  if (!Active || !other.Active || Flying || other.Flying || EffectiveThrough || other.EffectiveThrough) return false;
  if (ID > 0 && other.ID > 0 && (OverlapForbidden || other.OverlapForbidden)) return true;
  if (Layer == other.Layer) return true;
  return tileBlock && other.Layer == 1;
}

// Checks the map's edge, the side of the source tile that is left, the characters on the
// destination and the side by which it is entered, in that order. With kNoSource as fromX there is
// no tile to leave. This is more than a question: characters found on the destination are updated,
// and may move.
bool TLcfgCharacter::CanMove(int32_t fromX, int32_t fromY, int32_t toX, int32_t toY) {
  TLcfgMap& map = Map();
  if (!map.IsValid(toX, toY)) return false;
  // Comes after the map check, so even a character that passes through everything stays on the
  // map.
  if (EffectiveThrough) return true;
  bool tileBlock = false;
  const bool fromTile = fromX != kNoSource;
  int64_t sourceX = kNoSource, sourceY = 0;
  if (fromTile) {
    sourceX = map.WrapX(fromX);
    sourceY = map.WrapY(fromY);
  }
  const int32_t destX = map.WrapX(toX);
  const int32_t destY = map.WrapY(toY);
  // One look at the events serves both tiles' passage and tells whether
  // anyone stands in the way; it changes nothing, so it may come first.
  const TLcfgMap::TStepLook look =
      map.LookAtStep(fromTile, static_cast<int32_t>(sourceX), static_cast<int32_t>(sourceY), destX, destY, *this);
  if (fromTile) {
    // The source is wrapped here but the target is not, and DirectionBit evens this out. On a
    // looping map 20 wide, a source column of 20 becomes 0 while toX stays 20; the difference of
    // 20 is brought back to 0.
    const int leaving = DirectionBit(sourceX, sourceY, toX, toY);
    if (Layer == 0 && CharSetName.empty()) {
      // A tile-like event below the hero takes its own tile's passage
      // with it: a side its tile refuses is blocked by same-level
      // characters.
      const TLcfChipSetItem* chipset = map.ChipSet();
      const uint8_t flags = chipset != nullptr ? chipset->GetUpperFlags(TileId()) : 0;
      // Without a single side to leave by, all four bits are asked for, so the tile blocks only if
      // it allows none of them. Leaving upward is bit 3 and asks for 0x08 alone.
      const uint8_t wanted = leaving == kNoDirectionBit ? 0x0F : static_cast<uint8_t>(1u << leaving);
      tileBlock = (flags & wanted) == 0;
    }
    if (!map.TilePassableWithEventTile(static_cast<int32_t>(sourceX), static_cast<int32_t>(sourceY), leaving,
                                       look.SourceTile)) {
      return false;
    }
  }
  const int count = map.CharacterCount();
  bool taken = look.DestinationTaken;
  // The look has covered the events, so only the characters listed after them remain to be
  // checked.
  for (int i = map.Events.Count(); i < count && !taken; ++i) {
    const TLcfgCharacter* other = map.CharacterAt(i);
    taken = other != nullptr && other != this && other->X == destX && other->Y == destY;
  }
  // Measured from the destination back to the source, so it names the side the character comes in
  // by: a step to the right enters through the left side, bit 1.
  const int entering = DirectionBit(destX, destY, sourceX, sourceY);
  // Nobody on the destination: nothing below runs, so the look still holds.
  if (!taken) return map.TilePassableWithEventTile(destX, destY, entering, look.DestinationTile);
  for (int i = 0; i < count; ++i) {
    // The events come first in the list: straight from it.
    TLcfgCharacter* other = i < map.Events.Count() ? map.Events.Items(i) : map.CharacterAt(i);
    // A character never stands in its own way (a one-tile looping map).
    if (other == nullptr || other == this || other->X != destX || other->Y != destY) continue;
    // It may move away in this frame.
    other->Update();
    if (other->X == destX && other->Y == destY && CollidesWith(*other, tileBlock)) return false;
  }
  // The updates above may have moved events, so the tile is examined afresh rather than through
  // the earlier look.
  return map.TilePassable(destX, destY, ID, entering);
}

// Starts a step of one tile, or leaves MoveRemaining at 0 when the way is blocked; callers read
// the outcome from that. The character has turned toward the direction even if the step is
// refused.
void TLcfgCharacter::Move(int direction) {
  if (MoveRemaining > 0) return;
  MoveDirection = static_cast<uint8_t>(std::clamp(direction, 0, 255));
  UpdateFacing();
  // A number that is no direction starts a step in place: the time of a step passes but the tile
  // stays the same.
  if (direction < 0 || direction > 7) {
    MoveRemaining = kStepLength;
    return;
  }
  int dx = 0, dy = 0;
  DirectionDelta(direction, dx, dy);
  bool allowed = false;
  if (IsCardinal(direction)) {
    allowed = CanMove(X, Y, X + dx, Y + dy);
  } else {
    // A diagonal needs one of the two ways around the corner to be free in both halves, first
    // vertical then horizontal, or the reverse. The second way is tried only if the first fails.
    allowed = (CanMove(X, Y, X, Y + dy) && CanMove(X, Y + dy, X + dx, Y + dy)) ||
              (CanMove(X, Y, X + dx, Y) && CanMove(X + dx, Y, X + dx, Y + dy));
  }
  if (!allowed) return;
  TLcfgMap& map = Map();
  // The tile changes here, at the start of the step, so other characters already find the
  // destination taken while this one is still drawn on its way.
  X = map.WrapX(X + dx);
  Y = map.WrapY(Y + dy);
  MoveRemaining = kStepLength;
}

void TLcfgCharacter::Advance(int32_t subSteps) {
  MoveRemaining -= subSteps;
  // What goes beyond the end is dropped. A jump at speed 4 takes 24 of 256 a frame: 16 are left
  // after ten frames, and the eleventh ends it at 0.
  if (MoveRemaining <= 0) {
    MoveRemaining = 0;
    Jumping = false;
    // When the route's last command was a step, the route is completed in the frame that step
    // lands. A repeating route stays active and starts over at 0.
    if (ForcedRouteActive && ForcedRoutePosition >= ForcedRoute.Count()) {
      ForcedRouteCompleted = true;
      ForcedRoutePosition = 0;
      if (!ForcedRoute.Repeat) EndForcedRoute();
    }
  }
  // Zero marks a frame of movement for UpdateAnimation, and makes the wait after a step count from
  // its landing.
  IdleFrames = 0;
}

// Steps the frame counter by animation type and changes the frame when the period for moving or
// resting is full. It reads IdleFrames, so it has to run after UpdateBody has settled that for the
// frame.
void TLcfgCharacter::UpdateAnimation() {
  const int32_t moving = MovingFramePeriod(MoveSpeed);
  const auto count = [this] {
    if (AnimCounter < std::numeric_limits<int32_t>::max()) ++AnimCounter;
  };
  switch (AnimationType) {
    case 0:
    case 2:
      if (!Jumping) {
        // At rest on an odd frame the counter stops one short of the moving period, so that the
        // first frame of the next step changes the picture at once. At speed 4 it waits at 5 and
        // changes at 6. An even frame goes on counting to the idle period and so comes to an odd
        // one.
        if (IdleFrames == 0 || (AnimFrame & 1) == 0 || AnimCounter < moving - 1) count();
      }
      break;
    case 1:
    case 3:
      // These types count at rest as well, so the character steps on the spot, at the slower idle
      // period.
      if (!Jumping) count();
      break;
    case 5:
      count();
      // Turns the facing clockwise and returns before the code below, so the frame within the walk
      // is left alone.
      if (AnimCounter >= SpinFramePeriod(MoveSpeed)) {
        Facing = static_cast<uint8_t>((Cardinal(Facing) + 1) % 4);
        AnimCounter = 0;
      }
      return;
    default:  // 4, a fixed graphic
      return;
  }
  if ((IdleFrames == 0 && AnimCounter >= moving) || (IdleFrames > 0 && AnimCounter >= IdleFramePeriod(MoveSpeed))) {
    // The masks also bring a saved frame from outside 0 to 3 back into the cycle.
    AnimFrame = ((AnimFrame & 3) + 1) & 3;
    AnimCounter = 0;
  }
  // Comes last so that it overrides any change of frame made above: a jump or a stopped animation
  // shows frame 1.
  if (Jumping || AnimationStopped) {
    AnimFrame = 1;
    AnimCounter = 0;
  }
}

// Settings 1 to 4 stand for directions 0 to 3. Any other value keeps the move direction and only
// lets the facing follow it.
void TLcfgCharacter::FaceMoveDirection(int32_t setting) {
  if (setting >= 1 && setting <= 4) MoveDirection = static_cast<uint8_t>(setting - 1);
  UpdateFacing();
}

// With the direction fixed, MoveDirection may change while Facing stays, so the character walks
// sideways or backward. For a step up and right, a character facing down turns up and one facing
// left turns right, while one facing up or right stays as it is.
void TLcfgCharacter::UpdateFacing() {
  if (DirectionFixed) return;
  const int d = MoveDirection;
  if (IsCardinal(d)) {
    Facing = static_cast<uint8_t>(d);
    return;
  }
  // A diagonal turns the facing only when it points against the move.
  switch (d) {
    case kDirectionUpRight:
      if (Facing == kDirectionDown) Facing = kDirectionUp;
      if (Facing == kDirectionLeft) Facing = kDirectionRight;
      break;
    case kDirectionDownRight:
      if (Facing == kDirectionUp) Facing = kDirectionDown;
      if (Facing == kDirectionLeft) Facing = kDirectionRight;
      break;
    case kDirectionDownLeft:
      if (Facing == kDirectionUp) Facing = kDirectionDown;
      if (Facing == kDirectionRight) Facing = kDirectionLeft;
      break;
    case kDirectionUpLeft:
      if (Facing == kDirectionRight) Facing = kDirectionLeft;
      if (Facing == kDirectionDown) Facing = kDirectionUp;
      break;
    default:
      break;
  }
}

// The set is acquired before the members change, so if that raises, the old graphic stays. An
// empty name makes DrawAt draw a tile of the chip set, with the index choosing the tile.
void TLcfgCharacter::SetGraphic(const std::string& name, int32_t index) {
  Map().AcquireCharSet(name);
  CharSetName = name;
  CharSetIndex = index;
}

// Drops what is left of a step, so the character stands on the new tile at once instead of sliding
// onto it.
void TLcfgCharacter::SetPosition(int32_t mapId, int32_t x, int32_t y) {
  MapID = mapId;
  X = ClampCoordinate(x);
  Y = ClampCoordinate(y);
  MoveRemaining = 0;
}

void TLcfgCharacter::Update() {
  if (!Active || UpdatedThisFrame) return;
  // Set before the body runs: CanMove updates the characters in its way, and two that want each
  // other's tile would otherwise call each other without end. The flag has to be cleared again
  // before the next frame.
  UpdatedThisFrame = true;
  UpdateBody();
}

void TLcfgCharacter::UpdateBody() {
  // Comes before the advance below, so a step begun in this frame also covers its first distance
  // in it.
  if (MoveRemaining == 0) StartNextMove();
  // The frames are counted down before the level falls. A level of 30 over 3 frames loses 30/3,
  // then 20/2, then 10/1, and so goes through 20 and 10 to 0.
  if (FlashFrames > 0) --FlashFrames;
  // Linear fall to 0 over the frames left; a flash of 0 frames lasts one.
  FlashLevel -= FlashLevel / (FlashFrames + 1.0);
  if (MoveRemaining > 0) {
    Advance(Jumping ? JumpSubSteps(MoveSpeed) : StepSubSteps(MoveSpeed));
  } else if (ForcedRouteActive) {
    CountIdleFrame();
  } else if (Halted) {
    // At least 1 tells UpdateAnimation that the character rests. The count does not grow, so a
    // wait that is not over does not run out meanwhile.
    IdleFrames = std::max(IdleFrames, 1);
  } else if (!Map().InterpreterBusy()) {
    CountIdleFrame();
  } else if (Game().System != nullptr && Game().System->EventsMoveDuringMessage) {
    CountIdleFrame();
  } else {
    // While a script runs, other characters start no new steps of their own.
    IdleFrames = std::max(IdleFrames, 1);
  }
  UpdateAnimation();
}

// --- Routes ------------------------------------------------------------------

void TLcfgCharacter::StartForcedRoute(std::span<const uint8_t> block, int32_t frequency, bool repeat, bool skip) {
  ForcedRoute.SetFromBlock(block);  // raises before anything changes
  // Only the first of several routes stores the frequency; a route that replaces an active one
  // would otherwise store the forced frequency as the character's own.
  if (!ForcedRouteActive) frequency_before_route_ = std::clamp(MoveFrequency, 1, 8);
  Halted = false;
  ForcedRoutePosition = 0;
  ForcedRouteActive = true;
  ForcedRouteCompleted = false;
  IdleFrames = 65535;  // the first command runs at once
  MoveFrequency = std::clamp(frequency, 1, 8);
  if (MoveFrequency != frequency_before_route_) MoveWait = FrequencyWait(MoveFrequency);
  ForcedRoute.Repeat = repeat;
  ForcedRoute.Skippable = skip;
  // There is no command to run, so the route ends here and the frequency from before comes back.
  if (ForcedRoute.Count() == 0) EndForcedRoute();
}

// The frequency is given back only while a route is active, so a second call cannot undo a later
// change of frequency.
void TLcfgCharacter::EndForcedRoute() {
  if (ForcedRouteActive) {
    MoveFrequency = frequency_before_route_;
    MoveWait = FrequencyWait(MoveFrequency);
  }
  ForcedRouteActive = false;
  ForcedRouteCompleted = false;
}

// Runs the route from the caller's position, which is advanced in place. The position at the start
// is handed on so that RouteStep can tell when it has gone round once.
void TLcfgCharacter::RunRoute(const TLcfMoveRoute& route, int32_t& position, bool forced) {
  if (forced && !ForcedRouteActive) return;
  if (route.Count() == 0) return;
  position = std::max(position, 0);
  const int32_t begin = position;
  RouteStep(route, position, forced, begin);
}

void TLcfgCharacter::RouteStep(const TLcfMoveRoute& route, int32_t& position, bool forced, int32_t begin) {
  for (;;) {
    // Commands that take no time follow one another within one frame. The loop stops here once a
    // step or jump is under way or the wait of a command has begun.
    if (MoveRemaining >= 1 || IdleFrames < MoveWait) return;
    if (position >= route.Count()) {
      if (forced) ForcedRouteCompleted = true;
      if (!route.Repeat) {
        if (forced) EndForcedRoute();
        return;
      }
      position = 0;
      // A repeating route made only of instant commands would never leave the loop; back at its
      // starting position it stops until the next call.
      if (position == begin) return;
    }
    const uint8_t direction0 = MoveDirection;
    const uint8_t facing0 = Facing;
    const int32_t pc = position;
    const TLcfMoveRouteItem& command = *route.Items(position);
    const int32_t code = command.Code;
    const bool skip = route.Skippable;
    if (code >= moves::kMoveUp && code <= moves::kMoveAwayFromHero) {
      if (code <= moves::kMoveUpLeft) {
        MoveDirection = static_cast<uint8_t>(code);  // the step codes are the directions
      } else if (code == moves::kMoveRandom) {
        FaceRandom();
      } else if (code == moves::kMoveTowardHero) {
        FaceHero();
      } else {
        FaceAwayFromHero();
      }
      Move(MoveDirection);
      // A blocked step keeps its position and is tried again, unless the route may skip it. A
      // skipped step also takes back the turn made for it.
      if (MoveRemaining > 0 || skip) ++position;
      if (MoveRemaining == 0 && skip) {
        MoveDirection = direction0;
        Facing = facing0;
      }
      MoveWait = FrequencyWait(MoveFrequency);
    } else if (code == moves::kMoveForward) {
      Move(MoveDirection);
      if (MoveRemaining > 0 || skip) ++position;
      if (MoveRemaining == 0 && skip) MoveDirection = direction0;
      Facing = facing0;  // moving forward never turns the character
      MoveWait = FrequencyWait(MoveFrequency);
    } else if (code >= moves::kFaceUp && code <= moves::kFaceAwayFromHero) {
      ApplyTurn(code);
      Facing = Cardinal(MoveDirection);
      ++position;
      // A turn waits half as long as a step: 32 idle frames at frequency 3, where a step waits 64.
      // Resetting IdleFrames makes the count begin now.
      MoveWait = FrequencyWait(MoveFrequency) / 2;
      IdleFrames = 0;
    } else if (code == moves::kWait) {
      ++position;
      // At frequency 3 this is 64 / 2 + 20 = 52 idle frames; at frequency 8 it is still 20.
      MoveWait = FrequencyWait(MoveFrequency) / 2 + 20;
      IdleFrames = 0;
    } else if (code == moves::kBeginJump) {
      int32_t end = 0, targetX = 0, targetY = 0;
      // The commands up to the end-jump are not walked one by one; they are added up to a single
      // target tile.
      if (!ScanJump(route, position + 1, end, targetX, targetY)) {
        // No end-jump command: the route stays at its end without jumping.
        position = route.Count();
        return;
      }
      position = end + 1;
      MoveWait = FrequencyWait(MoveFrequency);
      JumpTo(targetX, targetY);
      // JumpTo reports a refused jump only by leaving Jumping false.
      if (!Jumping) {
        if (skip) {
          MoveDirection = direction0;
          Facing = facing0;
        } else {
          position = pc;  // tried again next time
        }
      }
    } else {
      ++position;
      switch (code) {
        case moves::kFixDirection:
          DirectionFixed = true;
          break;
        case moves::kReleaseDirection:
          // Animation types 2, 3 and 4 keep their direction fixed, whatever the route asks.
          if (AnimationType != 2 && AnimationType != 3 && AnimationType != 4) DirectionFixed = false;
          break;
        // Saved values may lie anywhere: they are brought into range first.
        case moves::kSpeedUp:
          MoveSpeed = std::min(std::clamp(MoveSpeed, 0, 6) + 1, 6);
          break;
        case moves::kSpeedDown:
          MoveSpeed = std::max(std::clamp(MoveSpeed, 1, 7) - 1, 1);
          break;
        case moves::kFrequencyUp:
          // The wait already set stays as it is; the new frequency counts from the next command
          // that sets MoveWait.
          MoveFrequency = std::min(std::clamp(MoveFrequency, 0, 8) + 1, 8);
          break;
        case moves::kFrequencyDown:
          MoveFrequency = std::max(std::clamp(MoveFrequency, 1, 9) - 1, 1);
          break;
        case moves::kSwitchOn:
        case moves::kSwitchOff:
          if (Game().System != nullptr) Game().System->SetSwitch(command.SwitchID, code == moves::kSwitchOn);
          Map().RefreshPages();
          if (position == 0) return;  // the page change restarted the route
          break;
        case moves::kChangeGraphic:
          SetGraphic(command.GraphicName, command.GraphicIndex);
          break;
        case moves::kPlaySound:
          if (Game().System != nullptr) {
            TLcfSound sound;
            sound.Name = command.SoundName;
            sound.Volume = command.Volume;
            sound.Tempo = command.Tempo;
            sound.Balance = command.Balance;
            Game().System->PlaySound(sound);
          }
          break;
        case moves::kThroughOn:
          // Collision and passage read EffectiveThrough, so both are set for the change to take
          // effect at once.
          Through = EffectiveThrough = true;
          break;
        case moves::kThroughOff:
          Through = EffectiveThrough = false;
          break;
        case moves::kStopAnimation:
          AnimationStopped = true;
          break;
        case moves::kResumeAnimation:
          AnimationStopped = false;
          break;
        case moves::kMoreTransparent:
          Transparency = std::min(std::clamp(Transparency, -1, 7) + 1, 7);
          break;
        case moves::kLessTransparent:
          Transparency = std::max(std::clamp(Transparency, 0, 8) - 1, 0);
          break;
        default:
          break;  // an end-jump outside a jump, unknown codes
      }
    }
    // An unmoved position means that a step or jump was refused and waits for the next call; a
    // return to the start means that the route has gone round once.
    if (position == pc || position == begin) return;
  }
}

void TLcfgCharacter::ApplyTurn(int32_t code) {
  // Turns start from where the character looks, not from where it last moved. One that faces up
  // but was walking left turns right to the right, not up.
  MoveDirection = Cardinal(Facing);
  switch (code) {
    case moves::kFaceUp:
      MoveDirection = kDirectionUp;
      break;
    case moves::kFaceRight:
      MoveDirection = kDirectionRight;
      break;
    case moves::kFaceDown:
      MoveDirection = kDirectionDown;
      break;
    case moves::kFaceLeft:
      MoveDirection = kDirectionLeft;
      break;
    case moves::kTurnRight:
      TurnRight();
      break;
    case moves::kTurnLeft:
      TurnLeft();
      break;
    case moves::kTurnAround:
      TurnAround();
      break;
    case moves::kTurnRandomly:
      TurnLeftOrRight();
      break;
    case moves::kFaceRandom:
      FaceRandom();
      break;
    case moves::kFaceHero:
      FaceHero();
      break;
    case moves::kFaceAwayFromHero:
      FaceAwayFromHero();
      break;
    default:
      break;
  }
}

// Adds up the moves between begin and the end-jump command: from (5, 5), two moves right and one
// up give (7, 4). MoveDirection is changed along the way, even when no end is found, and a caller
// that wants it back has to restore it.
bool TLcfgCharacter::ScanJump(const TLcfMoveRoute& route, int32_t begin, int32_t& endIndex, int32_t& targetX,
                              int32_t& targetY) {
  int64_t x = X, y = Y;
  for (int32_t i = begin; i < route.Count(); ++i) {
    const int32_t code = route.Items(i)->Code;
    if (code == moves::kEndJump) {
      endIndex = i;
      targetX = ClampCoordinate(x);
      targetY = ClampCoordinate(y);
      return true;
    }
    if (code >= moves::kMoveUp && code <= moves::kMoveUpLeft) {
      MoveDirection = static_cast<uint8_t>(code);
    } else if (code == moves::kMoveRandom) {
      FaceRandom();
    } else if (code == moves::kMoveTowardHero) {
      FaceHero();
    } else if (code == moves::kMoveAwayFromHero) {
      FaceAwayFromHero();
    } else if (code >= moves::kFaceUp && code <= moves::kFaceAwayFromHero) {
      ApplyTurn(code);
    }
    // Turns add no distance; they only set the direction that a later move forward takes.
    if (code >= moves::kMoveUp && code <= moves::kMoveForward) {
      int dx = 0, dy = 0;
      DirectionDelta(MoveDirection, dx, dy);
      x += dx;
      y += dy;
    }
  }
  return false;
}

// --- Directions --------------------------------------------------------------

void TLcfgCharacter::FaceToward(int32_t x, int32_t y) {
  const TLcfgMap& map = Map();
  int64_t dx = int64_t{x} - X;
  int64_t dy = int64_t{y} - Y;
  // On a looping axis the other way round may be shorter.
  const auto shortest = [](int64_t d, int64_t size) {
    // On a looping map 20 wide, from column 1 to column 19 the difference is 18; going round makes
    // it -2, so the character faces left.
    if (std::llabs(d + size) < std::llabs(d)) return d + size;
    if (std::llabs(d - size) < std::llabs(d)) return d - size;
    return d;
  };
  if (map.LoopX()) dx = shortest(dx, map.Width());
  if (map.LoopY()) dy = shortest(dy, map.Height());
  // Equal distances go to the vertical axis, and a target on the character's own tile gives down.
  if (std::llabs(dy) < std::llabs(dx)) {
    MoveDirection = dx < 0 ? kDirectionLeft : kDirectionRight;
  } else {
    MoveDirection = dy < 0 ? kDirectionUp : kDirectionDown;
  }
}

// Adding 3 is a quarter turn back without going negative: up, 0, becomes left, 3.
void TLcfgCharacter::TurnLeft() { MoveDirection = static_cast<uint8_t>((Cardinal(MoveDirection) + 3) % 4); }
void TLcfgCharacter::TurnRight() { MoveDirection = static_cast<uint8_t>((Cardinal(MoveDirection) + 1) % 4); }
void TLcfgCharacter::TurnAround() { MoveDirection = static_cast<uint8_t>((Cardinal(MoveDirection) + 2) % 4); }

void TLcfgCharacter::TurnLeftOrRight() {
  if (Random(2) == 0) {
    TurnLeft();
  } else {
    TurnRight();
  }
}

void TLcfgCharacter::FaceRandom() {
  static constexpr uint8_t kRandomDirection[4] = {kDirectionUp, kDirectionRight, kDirectionLeft, kDirectionDown};
  MoveDirection = kRandomDirection[Random(4)];
}

// Without a hero on the map the direction stays as it was.
void TLcfgCharacter::FaceHero() {
  const TLcfgCharacter* player = Map().Player;
  if (player != nullptr) FaceToward(player->X, player->Y);
}

// On the hero's own tile FaceHero gives down, so this gives up.
void TLcfgCharacter::FaceAwayFromHero() {
  FaceHero();
  TurnAround();
}

// A jump on the spot keeps the facing and skips the passage check. For any other target the
// character turns first, and stays turned if the landing is refused.
void TLcfgCharacter::JumpTo(int32_t x, int32_t y) {
  FaceToward(x, y);
  if (x != X || y != Y) {
    if (!DirectionFixed) Facing = MoveDirection;
    // Only the landing tile has to be free; what lies between is jumped over.
    if (!CanMove(kNoSource, 0, x, y)) return;
  }
  const TLcfgMap& map = Map();
  const int32_t wrappedX = map.WrapX(x);
  const int32_t wrappedY = map.WrapY(y);
  // The origin is shifted by as much as wrapping shifted the target, so the jump is drawn the
  // short way. On a looping map 20 wide, from column 19 to 21, the target becomes 1 and the origin
  // -1. This uses the old X and Y, so it has to come before they change.
  JumpOriginX = ClampCoordinate(int64_t{wrappedX} + X - x);
  JumpOriginY = ClampCoordinate(int64_t{wrappedY} + Y - y);
  Jumping = true;
  MoveRemaining = kStepLength;
  X = wrappedX;
  Y = wrappedY;
}

// --- Position ----------------------------------------------------------------

int TLcfgCharacter::ScreenX() const {
  const TLcfgMap& map = Map();
  int64_t x = 0;
  if (Jumping) {
    // Weighs target and origin by the share of the jump done, in sixteenths of a pixel like the
    // scroll. Halfway from column 2 to column 4 gives pixel 48, which is column 3. The 8 added is
    // the middle of the tile.
    x = (int64_t{kStepLength - MoveRemaining} * X + int64_t{MoveRemaining} * JumpOriginX) / 16 - map.ScrollX / 16 + 8;
  } else {
    x = int64_t{X} * 16 - map.ScrollX / 16 + 8;
    if (MoveRemaining > 0) {
      // One side rounds up and the other down so that both end on the lower pixel: with 24 left,
      // 1.5 pixels, a step right is drawn 2 back and a step left 1 back.
      if (MovesRight(MoveDirection)) x -= (MoveRemaining + 15) / 16;
      if (MovesLeft(MoveDirection)) x += MoveRemaining / 16;
    }
  }
  if (const TLcfgMap::TAxis axis = map.AxisX(); axis.Loops) {
    const int64_t period = int64_t{axis.Size} * 16;
    // The range reaches 8 pixels past either edge, so a character half over the edge keeps its
    // place instead of leaping to the other side.
    x = IntoRange(x, -8, period + 7, period);
  }
  return static_cast<int>(x);
}

int TLcfgCharacter::ScreenY() const {
  const TLcfgMap& map = Map();
  int64_t y = 0;
  if (Jumping) {
    y = (int64_t{kStepLength - MoveRemaining} * Y + int64_t{MoveRemaining} * JumpOriginY) / 16 - map.ScrollY / 16 + 16;
  } else {
    // The 16 added gives the lower edge of the tile, where the character's feet are; DrawAt draws
    // upward from there.
    y = int64_t{Y} * 16 - map.ScrollY / 16 + 16;
    if (MoveRemaining > 0) {
      if (MovesDown(MoveDirection)) y -= (MoveRemaining + 15) / 16;
      if (MovesUp(MoveDirection)) y += MoveRemaining / 16;
    }
  }
  if (const TLcfgMap::TAxis axis = map.AxisY(); axis.Loops) {
    const int64_t period = int64_t{axis.Size} * 16;
    y = IntoRange(y, 0, period - 1, period);
  }
  return static_cast<int>(y);
}

// A parabola over the step, 0 at both ends and 16 pixels in the middle. With 64 left the distance
// from the middle is 64, and 16 - 4096 / 1024 gives 12.
int TLcfgCharacter::JumpHeight() const {
  if (!Jumping) return 0;
  const int a = MoveRemaining >= 128 ? MoveRemaining - 128 : 128 - MoveRemaining;
  return 16 - a * a / 1024;
}

int32_t TLcfgCharacter::TerrainId() const {
  const TLcfgMap& map = Map();
  const TLcfChipSetItem* chipset = map.ChipSet();
  return chipset != nullptr ? chipset->GetTerrain(map.LowerTileAt(X, Y)) : 0;
}

// The depth is limited to 0 to 3; terrain missing from the database counts as no bush.
int TLcfgCharacter::BushDepth() const {
  if (Jumping || Flying || Layer != 1) return 0;
  const TLcfGroundItem* terrain = DataBase().Terrain.Find(TerrainId());
  return terrain != nullptr ? std::clamp<int>(terrain->BushDepth, 0, 3) : 0;
}

bool TLcfgCharacter::SameTileAtRest(const TLcfgCharacter& other) const {
  return X == other.X && Y == other.Y && MoveRemaining == 0 && other.MoveRemaining == 0;
}

// Gives the side of the first tile that faces the second: 0 down, 1 left, 2 right, 3 up. A
// diagonal or the same tile gives kNoDirectionBit. On a looping map 20 wide, from column 19 to 0
// the difference of -19 becomes 1, which is right.
int TLcfgCharacter::DirectionBit(int64_t x1, int64_t y1, int64_t x2, int64_t y2) const {
  const TLcfgMap& map = Map();
  int64_t dx = x2 - x1;
  int64_t dy = y2 - y1;
  if (const TLcfgMap::TAxis axis = map.AxisX(); axis.Loops) {
    if (dx < -1)
      dx += axis.Size;
    else if (dx > 1)
      dx -= axis.Size;
  }
  if (const TLcfgMap::TAxis axis = map.AxisY(); axis.Loops) {
    if (dy < -1)
      dy += axis.Size;
    else if (dy > 1)
      dy -= axis.Size;
  }
  if (dx != 0 && dy != 0) return kNoDirectionBit;
  if (dy > 0) return 0;
  if (dy < 0) return 3;
  if (dx > 0) return 2;
  if (dx < 0) return 1;
  return kNoDirectionBit;
}

// Upper tiles are numbered from 10000, so index 5 is tile 10005. The sum is made in 64 bits
// because a saved index may be near the limit.
int32_t TLcfgCharacter::TileId() const {
  return static_cast<int32_t>(std::clamp<int64_t>(int64_t{CharSetIndex} + 10000, INT32_MIN, INT32_MAX));
}

// Hiding only stops the drawing; CollidesWith does not look at it. Either way EffectiveThrough
// returns to the character's own setting.
void TLcfgCharacter::SetHidden(bool hidden) {
  Hidden = hidden;
  EffectiveThrough = Through;
}

void TLcfgCharacter::SetFlash(int32_t red, int32_t green, int32_t blue, double level, int32_t frames) {
  FlashRed = red;
  FlashGreen = green;
  FlashBlue = blue;
  FlashLevel = level;
  FlashFrames = frames;
}

void TLcfgCharacter::ResetAnimation() {
  AnimFrame = 1;
  AnimCounter = 0;
}

void TLcfgCharacter::Draw(TAuroraBoard& board) {
  if (!Active || Hidden) return;
  const TLcfgMap& map = Map();
  const int x = ScreenX();
  const int y = ScreenY();
  DrawAt(board, x, y);
  // A looping map smaller than the screen shows a character more than once.
  const TLcfgMap::TAxis across = map.AxisX(), down = map.AxisY();
  const int width = across.Size * 16;
  const int height = down.Size * 16;
  // One copy to the right and one below are enough, because ScreenX and ScreenY keep the position
  // near the left and top edge or beyond it. On a map 20 wide, a character at -4 appears again at
  // 316.
  const bool repeatX = across.Loops && across.Size <= 21;
  const bool repeatY = down.Loops && down.Size <= 16;
  if (repeatX) DrawAt(board, x + width, y);
  if (repeatX && repeatY) DrawAt(board, x + width, y + height);
  if (repeatY) DrawAt(board, x, y + height);
}

void TLcfgCharacter::DrawAt(TAuroraBoard& board, int x, int y) {
  TLcfgMap& map = Map();
  const TLcfgScreen* screen = World().Screen;
  const int shakeX = screen != nullptr ? screen->ShakeOffsetX() : 0;
  const int shakeY = screen != nullptr ? screen->ShakeOffsetY() : 0;
  const int lift = JumpHeight();
  if (CharSetName.empty()) {
    const int32_t frame = Game().System != nullptr ? Game().System->FrameCount : 0;
    // The chip set graphic belongs to the map, so the opacity is put back to 0 after this one
    // tile.
    map.ChipSetGraphic.SetTileOpacity(Transparency);
    map.ChipSetGraphic.DrawTile(board, x - 8 + shakeX, y + shakeY - lift - 16, 16, TileId(), frame);
    map.ChipSetGraphic.SetTileOpacity(0);
    return;
  }
  const int index = map.CharSets.AcquireSheet(CharSetName);
  TAuroraSheet& sheet = map.CharSets.SheetAt(index);
  // The sheet is the map's too and may still hold the flash of another character, so the flash is
  // set at each draw, even when its level is 0.
  sheet.OwnColor.SetFlash(FlashRed, FlashGreen, FlashBlue, static_cast<int>(std::lrint(FlashLevel)), true);
  if (screen != nullptr) screen->ApplyScreenTone(sheet.ScreenColor);
  map.CharSets.TransparencyLevel = Transparency;
  // The lift raises only the picture; ScreenY stays at the ground during a jump.
  map.CharSets.DrawCell(board, x + shakeX, y + shakeY - lift, BushDepth(), AnimFrame & 3, Facing & 3, CharSetIndex,
                        index);
  map.CharSets.TransparencyLevel = 0;
}

}  // namespace zorv
