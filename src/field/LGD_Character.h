// Map characters: everything that stands on the map grid and moves tile by
// tile (map events, the player character, the vehicles). A character holds
// its position, direction, speed, frequency, animation and the forced move
// route a script imposes; it steps, jumps, runs move routes, collides with
// the others and works out where it is drawn. Positions are whole tiles; a
// step in progress counts down 256 sub-steps.
#pragma once

#include <cstdint>
#include <span>
#include <string>

#include "data/Catalog.h"
#include "data/LD_MoveRoute.h"

namespace zorv {

class TLcfgMap;
class TAuroraBoard;

// Positions are kept within this many tiles of the origin: far beyond any
// map, and small enough that pixel and sub-step arithmetic cannot overflow.
inline constexpr int32_t kCoordinateLimit = 1 << 22;
// The writer's default of the integer chunks that are always written: a
// value no such field holds (positions stay within the limit).
inline constexpr int32_t kAlwaysWritten = -kCoordinateLimit - 1;
// The source of `CanMove` for a move with no tile it comes from (a jump).
inline constexpr int32_t kNoSource = 2147483647;

// Directions 4 to 7 are the diagonals; 0 to 3 are those of LD_Event.h.
inline constexpr uint8_t kDirectionUpRight = 4;
inline constexpr uint8_t kDirectionDownRight = 5;
inline constexpr uint8_t kDirectionDownLeft = 6;
inline constexpr uint8_t kDirectionUpLeft = 7;
// Sub-steps in one tile.
inline constexpr int32_t kStepLength = 256;
// The direction-bit value that stands for no single direction.
inline constexpr int kNoDirectionBit = 4;

// The speed and frequency tables, by speed 1 to 6 and frequency 1 to 8;
// values outside are taken as the nearest end.
int32_t StepSubSteps(int32_t speed);  // sub-steps per frame while walking
int32_t JumpSubSteps(int32_t speed);  // while jumping
int32_t MovingFramePeriod(int32_t speed);
int32_t IdleFramePeriod(int32_t speed);
int32_t SpinFramePeriod(int32_t speed);    // frames per quarter turn
int32_t FrequencyWait(int32_t frequency);  // idle frames before the next step

// One tile toward a direction 0 to 7; (0, 0) for any other.
void DirectionDelta(int direction, int& dx, int& dy);

class TLcfgCharacter : public TCatalogItem {
 public:
  explicit TLcfgCharacter(int32_t id);

  void DescribeFields(TCatalogFields& fields) override;
  // Beyond the fields: facing and moving down, layer 1, an empty route.
  void Clear() override;
  // Saved values are brought into the ranges the rules work in, and the
  // frequency a forced route restores becomes the one just read.
  void ReadFromStream(TStreamReader& stream) override;

  // --- Virtual operations, in slot order ---
  // The screen anchor is within x -32..352 and y -32..272.
  [[nodiscard]] virtual bool IsOnScreen();
  // That rule for a screen anchor at (x, y).
  [[nodiscard]] static bool OnScreenAt(int x, int y) { return x >= -32 && x <= 352 && y >= -32 && y <= 272; }
  // Whether `other` standing on the tile this character enters blocks it;
  // `tileBlock`: this character's own tile refuses the direction.
  [[nodiscard]] virtual bool CollidesWith(const TLcfgCharacter& other, bool tileBlock) const;
  // Whether a step from one tile to the next may be made (`kNoSource` as
  // fromX for a jump). May update the characters on the destination.
  [[nodiscard]] virtual bool CanMove(int32_t fromX, int32_t fromY, int32_t toX, int32_t toY);
  // One step toward a direction, when at rest: 0 to 7, or above 7 for a
  // step in place.
  virtual void Move(int direction);
  // The current step by n sub-steps.
  virtual void Advance(int32_t subSteps);
  virtual void UpdateAnimation();
  // What a character at rest does next.
  virtual void StartNextMove() = 0;
  virtual void UpdateFacing();
  // A position command's direction setting: 1 to 4 (up, right, down, left)
  // becomes the move direction, any other keeps it; the facing then follows
  // the move direction.
  void FaceMoveDirection(int32_t setting);
  virtual void SetGraphic(const std::string& name, int32_t index);
  virtual void SetPosition(int32_t mapId, int32_t x, int32_t y);
  // Once per frame.
  virtual void Update();
  virtual void Draw(TAuroraBoard& board);

  // --- Routes ---
  // Imposes an encoded route (the move route encoding of the event data)
  // with a frequency; raises EStreamReadError for a block that ends inside
  // a command, changing nothing.
  void StartForcedRoute(std::span<const uint8_t> block, int32_t frequency, bool repeat, bool skip);
  void EndForcedRoute();
  // Runs route commands from `position` until one has to wait; `forced`
  // for the forced route, otherwise an event page's own route.
  void RunRoute(const TLcfMoveRoute& route, int32_t& position, bool forced);
  // The frequency the forced route restores when it ends.
  [[nodiscard]] int32_t FrequencyBeforeRoute() const { return frequency_before_route_; }

  // --- Directions (these change the move direction only) ---
  void FaceToward(int32_t x, int32_t y);
  void TurnLeft();
  void TurnRight();
  void TurnAround();
  void TurnLeftOrRight();
  void FaceRandom();
  void FaceHero();
  void FaceAwayFromHero();

  // Jumps to a tile (or in place); nothing when the tile cannot be entered.
  void JumpTo(int32_t x, int32_t y);

  // --- Position and drawing ---
  // The anchor point on the screen: the horizontal centre and the bottom of
  // the character's tile, in pixels.
  [[nodiscard]] int ScreenX() const;
  [[nodiscard]] int ScreenY() const;
  // Pixels above the ground while jumping, 16 at the peak.
  [[nodiscard]] int JumpHeight() const;
  // The terrain of the lower tile under the character; 0 without a tileset.
  [[nodiscard]] int32_t TerrainId() const;
  // How deep the character stands in bushes, 0 to 3.
  [[nodiscard]] int BushDepth() const;
  // The same tile as `other`, neither of them stepping.
  [[nodiscard]] bool SameTileAtRest(const TLcfgCharacter& other) const;
  // The passability bit of the side through which one leaves (x1, y1)
  // toward (x2, y2): 0 down, 1 left, 2 right, 3 up, 4 no single side.
  [[nodiscard]] int DirectionBit(int64_t x1, int64_t y1, int64_t x2, int64_t y2) const;

  void SetHidden(bool hidden);
  void SetFlash(int32_t red, int32_t green, int32_t blue, double level, int32_t frames);
  // The upper-layer tile id a character without a graphic is drawn as.
  [[nodiscard]] int32_t TileId() const;
  // Frame 1, counter 0.
  void ResetAnimation();
  [[nodiscard]] bool IsMoving() const { return MoveRemaining > 0; }

  // --- Saved fields ---
  bool Active = true;  // cleared by the erase-event command
  int32_t MapID = 0;
  int32_t X = 0;  // tiles
  int32_t Y = 0;
  uint8_t MoveDirection = 2;  // 0 to 7
  uint8_t Facing = 2;         // 0 to 3
  int32_t AnimFrame = 1;      // 0 to 3
  int32_t Transparency = 0;   // 0 opaque to 7
  int32_t MoveRemaining = 0;  // sub-steps of the current step still to go
  int32_t MoveFrequency = 2;  // 1 to 8
  uint8_t Layer = 1;          // 0 below the hero, 1 same level, 2 above
  bool OverlapForbidden = false;
  uint8_t AnimationType = 0;  // TLcfEventAnimation
  bool DirectionFixed = false;
  int32_t MoveSpeed = 3;  // 1 to 6
  TLcfMoveRoute ForcedRoute;
  bool ForcedRouteActive = false;
  int32_t ForcedRoutePosition = 0;    // the next command
  bool ForcedRouteCompleted = false;  // has reached its end at least once
  bool Hidden = false;
  bool Through = false;  // as move commands 36 and 37 set it
  bool AnimationStopped = false;
  bool EffectiveThrough = false;  // passes everything and collides with nothing
  int32_t IdleFrames = 0;         // since the last step or turn ended
  int32_t AnimCounter = 0;
  int32_t MoveWait = 0;  // idle frames required before the next step
  bool Jumping = false;
  int32_t JumpOriginX = 0;
  int32_t JumpOriginY = 0;
  bool Halted = false;  // its event is being started or run by the map interpreter
  bool Flying = false;
  std::string CharSetName;  // empty: drawn as the upper tile CharSetIndex
  int32_t CharSetIndex = 0;
  bool UpdatedThisFrame = false;
  int32_t FlashRed = 100;
  int32_t FlashGreen = 100;
  int32_t FlashBlue = 100;
  double FlashLevel = 0;
  int32_t FlashFrames = 0;

 protected:
  // Steps 2 to 6 of `Update`, for overrides that do their own checks.
  void UpdateBody();
  // The map the character stands on; a logic error when none is set up.
  [[nodiscard]] static TLcfgMap& Map();
  // The idle counter one higher, never past the largest value.
  void CountIdleFrame();
  // One drawing of the character with its anchor at (x, y), shake added.
  void DrawAt(TAuroraBoard& board, int x, int y);

 private:
  void RouteStep(const TLcfMoveRoute& route, int32_t& position, bool forced, int32_t beginPosition);
  // The tile a jump's commands lead to, from `begin` (after the begin-jump
  // command); false when the route ends before the end-jump command.
  bool ScanJump(const TLcfMoveRoute& route, int32_t begin, int32_t& endIndex, int32_t& targetX, int32_t& targetY);
  // A turn or face command's effect on the move direction.
  void ApplyTurn(int32_t code);

  int32_t frequency_before_route_ = 2;
};

}  // namespace zorv
