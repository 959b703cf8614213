// A hero's battle sprite: the pose and weapon sheets cut from the hero's
// battler animation, the motion of an attack or a skill (step, jump or run
// to the target, the strikes or casts, any missile flight, the way back),
// the steps of the other motion states that actions set directly, the cell
// shown, and the drawing with weapon, afterimages and missiles.
//
// The motion state is the battler's `Pose`; position, home, target, frame
// counter, rows, popup, flash and shake are the battler's fields too. What
// only the display needs lives here.
#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <string>
#include <utility>

#include "graphics/AuroraImage.h"
#include "graphics/AuroraSheet.h"
#include "graphics/GR_Animation.h"

namespace zorv {

class TLcfBattleContext;
class TLcfgPlayerItem;
class TLcfgUnitItem;
class TLcfItemItem;
class TLcfCBADataItem;
class TLcfAnimation2Item;

// Movement kinds of an attack or skill motion.
inline constexpr int kMoveNone = 0;
inline constexpr int kMoveStep = 1;
inline constexpr int kMoveJump = 2;
inline constexpr int kMoveToTarget = 3;

// Missile paths and targets of a ranged weapon.
inline constexpr int kMissileStraight = 0;
inline constexpr int kMissileOutAndBack = 1;
inline constexpr int kMissileOneTarget = 0;
inline constexpr int kMissileCentre = 1;
inline constexpr int kMissileAllAtOnce = 2;
inline constexpr int kMissileEachInTurn = 3;

class TLcfHeroSprite {
 public:
  static constexpr int kPoseCount = 32;
  static constexpr int kPoseCell = 48;
  static constexpr int kWeaponCell = 64;
  static constexpr int kCellCount = 3;
  static constexpr int kMaxProjectiles = 8;

  // Both must outlive the sprite.
  TLcfHeroSprite(TLcfBattleContext& context, TLcfgPlayerItem& hero);
  TLcfHeroSprite(const TLcfHeroSprite&) = delete;
  TLcfHeroSprite& operator=(const TLcfHeroSprite&) = delete;

  // The sheets from the hero's battler animation and equipment, at battle
  // start and when the party is placed again. A missing battler animation
  // or weapon entry raises the database's error, a missing picture its
  // loading error.
  void Prepare();
  // The hero's action (`Action`) begins its attack or skill motion.
  void StartMotion();
  // Once per battle frame.
  void Update();
  // The hero with its weapon, afterimages and missiles.
  void Draw(TAuroraBoard& board, int shakeX, int shakeY);

  [[nodiscard]] TLcfgPlayerItem& Hero() const { return hero_; }

  // --- What the display shows now ---
  // 0, 1 or 2.
  [[nodiscard]] int Cell() const { return cell_; }
  // The pose (0-31) of the battler animation that the motion state shows.
  [[nodiscard]] int PoseIndex() const;
  [[nodiscard]] int MovementKind() const { return movement_; }
  [[nodiscard]] bool Afterimage() const { return afterimage_; }
  [[nodiscard]] bool Ranged() const { return ranged_; }
  [[nodiscard]] int Trajectory() const { return trajectory_; }
  [[nodiscard]] int RangedTargetMode() const { return target_mode_; }
  [[nodiscard]] int FlightTime() const { return flight_time_; }
  [[nodiscard]] bool Unarmed() const { return unarmed_; }
  [[nodiscard]] int StrikeIndex() const { return strike_index_; }
  [[nodiscard]] int StrikesDone() const { return strikes_done_; }
  [[nodiscard]] int StrikeTotal() const { return strike_total_; }
  [[nodiscard]] std::pair<int, int> ProjectilePosition(int index) const;
  // Oldest first.
  [[nodiscard]] const std::array<std::pair<int, int>, 3>& Trail() const { return trail_; }
  // The animation that the pose animation player holds (0 none) and its
  // counter.
  [[nodiscard]] int PoseAnimationId() const { return animation_id_; }
  [[nodiscard]] int PoseAnimationCounter() const { return animation_counter_; }

  // Sheets by facing (0 as loaded, 1 mirrored); hand 0 right, 1 left.
  [[nodiscard]] TAuroraSheet& PoseSheet(int pose, int facing);
  [[nodiscard]] TAuroraSheet& WeaponSheet(int hand, int facing);
  [[nodiscard]] TAuroraSheet& ProjectileSheet(int hand, int facing);

 private:
  struct TSheetPair {
    TAuroraSheet Normal;
    TAuroraSheet Mirrored;
  };

  [[nodiscard]] const TLcfAnimation2Item& BattlerRecord() const;
  // The battler data of a weapon or skill for this hero, or nullptr.
  [[nodiscard]] const TLcfCBADataItem* WeaponData(const TLcfItemItem* weapon) const;
  [[nodiscard]] const TLcfCBADataItem* WeaponInUseData() const;
  [[nodiscard]] const TLcfCBADataItem* SkillData() const;
  [[nodiscard]] bool SkillMotion() const;
  [[nodiscard]] bool PoseIsAnimation() const;
  // In an attack state with a weapon whose strike shows a battle animation.
  [[nodiscard]] bool WeaponShownAsAnimation() const;
  [[nodiscard]] int AnimationFrames(int id) const;

  // Pictures read once per preparation, by path.
  using TPictureCache = std::map<std::string, TAuroraBitmap>;
  static void LoadStrip(TSheetPair& pair, const char* folder, int cell, const std::string& name, int row,
                        TPictureCache& cache);
  void LoadHand(int hand, const TLcfItemItem* item, TPictureCache& cache);

  // Who sets a state itself records it, so that a state set by others is
  // seen as a change.
  void SetPose(uint8_t pose);
  void StepStates();
  void StepMotion();
  void StepRowShift();
  // The weapon in use: its missile settings.
  void SetUpWeapon();
  void GoOn();
  void Complete(bool endedEarly);
  void Return(uint8_t state);
  void End();
  void StrikeSequence();
  // One strike or cast when its frame has come; false when the sequence
  // ended early.
  [[nodiscard]] bool TryStrike();
  [[nodiscard]] bool TryCast();
  // Counts the strike done; false when the sequence is complete.
  [[nodiscard]] bool CountStrike();
  [[nodiscard]] int ComputeStrikeTotal() const;
  [[nodiscard]] int TargetSideSize() const;
  [[nodiscard]] bool SideHasAlive(bool monsters) const;
  [[nodiscard]] TLcfgUnitItem* SideMember(bool monsters, int index) const;
  // Each target in turn: the strike index moved past fallen battlers and
  // the action aimed at the one it reaches; false when none is left.
  [[nodiscard]] bool AimInTurn();
  void LeftHand();
  // Where a missile aimed at the action's target flies to.
  [[nodiscard]] bool TargetPoint(int& x, int& y) const;
  void StepFlight();
  [[nodiscard]] bool FlightOver() const;
  [[nodiscard]] std::pair<int, int> FlightPoint(int targetX, int targetY) const;
  [[nodiscard]] bool AnimationPlays() const;
  [[nodiscard]] bool GroupAnimationPlays() const;
  void StartWeaponAnimation();
  void StartSkillAnimation();
  void ShowAnimationOnTarget(int32_t animation, bool mirror);
  [[nodiscard]] bool MoveForward();
  [[nodiscard]] bool MoveBack();
  [[nodiscard]] int JumpHeight() const;
  [[nodiscard]] int CellByRule() const;
  void StepPoseAnimation();
  [[nodiscard]] int ChoosePoseAnimation() const;
  [[nodiscard]] bool PoseTimeOver() const;

  void DrawHeroCell(TAuroraBoard& board, int x, int y);
  void DrawWeaponCell(TAuroraBoard& board, int x, int y);
  void DrawPoseAnimation(TAuroraBoard& board, int x, int y);
  // The graphic set to the animation the player holds, mirrored by facing.
  [[nodiscard]] bool GraphicReady();
  void DrawProjectiles(TAuroraBoard& board, int shakeX, int shakeY);
  void Colour(TAuroraSheet& sheet) const;

  TLcfBattleContext& context_;
  TLcfgPlayerItem& hero_;

  std::array<TSheetPair, kPoseCount> poses_;
  std::array<TSheetPair, 2> weapons_;
  std::array<TSheetPair, 2> projectiles_;

  uint8_t seen_pose_ = 0;
  int cell_ = 0;
  int strike_index_ = 0, strikes_done_ = 0, strike_total_ = 0;
  int movement_ = kMoveNone;
  bool afterimage_ = false;
  bool ranged_ = false;
  int trajectory_ = kMissileStraight;
  int target_mode_ = kMissileOneTarget;
  int flight_time_ = 40;
  bool unarmed_ = false;
  bool skill_ = false;
  // The side an each-in-turn attack works through: true monsters.
  bool target_monsters_ = true;
  std::array<std::pair<int, int>, kMaxProjectiles> projectiles_at_{};
  std::array<std::pair<int, int>, 3> trail_{};

  TLcfAnimationGraphic animation_graphic_;
  int animation_id_ = 0;
  int animation_counter_ = 0;
  int animation_state_ = -1;
  int graphic_id_ = 0;
  bool graphic_mirrored_ = false;
};

}  // namespace zorv
