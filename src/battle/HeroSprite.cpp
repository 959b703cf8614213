/*
 * Moves, animates and draws one hero in battle. Prepare loads the picture strips; StartMotion then
 * plans an action and sends the hero forward. From there Update drives everything once a frame:
 * the way out, GoOn, the strikes or casts, Complete, and the way back to rest. The stages are told
 * apart by hero_.Pose and timed by hero_.FrameCounter, which belong to the hero and can also be
 * changed from outside, as by damage. Draw reads the cell, animation and missile positions that
 * Update left and adds the shake.
 */
#include "battle/HeroSprite.h"

#include <algorithm>
#include <climits>
#include <cmath>

#include "assets/AssetLookup.h"
#include "battle/BattleActions.h"
#include "battle/BattleContext.h"
#include "battlers/BattlerLinks.h"
#include "battlers/LGD_Monster.h"
#include "battlers/LGD_Player.h"
#include "data/DataBaseObj.h"
#include "field/LGD_Screen.h"
#include "field/LGD_World.h"

namespace zorv {
namespace {

// Moving forward takes frame counter values 2 to 26, moving back 27 to 51:
// 13 frames each way.
constexpr int kMoveSpan = 25;
// MoveBack counts down to this value: at counter 27 the hero is still 23/25 of the way out, and
// past 50 it is put home.
constexpr int kMoveBackEnd = 50;
// A strike waits until the frame counter passes this: 30 frames.
constexpr int kStrikeAfter = 59;
// In counter units, of which a frame adds two: a timed pose lasts 30 frames.
constexpr int kPoseTime = 60;
// Ten frames for each cell.
constexpr int kCellPeriod = 20;
constexpr int kDefaultAttackSpeed = 20;
constexpr int kRowShift = 24;
constexpr int kStepDistance = 24;
constexpr int kEscapeStep = 6;
constexpr int kJumpHeight = 16;
constexpr int kPoseWidth = TLcfHeroSprite::kPoseCell * TLcfHeroSprite::kCellCount;
constexpr int kWeaponWidth = TLcfHeroSprite::kWeaponCell * TLcfHeroSprite::kCellCount;
// Indexed by the weapon's missile speed, 0 to 2, in counter units: 20, 40 or 60 frames of flight.
constexpr std::array<int, 3> kFlightTimes{40, 80, 120};
// The record defaults of a skill's casting pose and a condition's pose.
constexpr int kDefaultSkillPose = 3;
constexpr int kDefaultConditionPose = 6;
// An event may ask for any repetition; a motion this long never ends anyway.
constexpr int64_t kMaxStrikes = 9999;

bool IsAttackState(uint8_t pose) { return pose == kPoseRightHand || pose == kPoseLeftHand; }

const TLcfItemItem* HeldWeapon(const TLcfgPlayerItem& hero, int slot) {
  const TLcfItemItem* item = hero.EquippedItem(slot);
  return item != nullptr && item->IsWeapon() ? item : nullptr;
}

// Flips each cell of a strip left to right in its own place.
void MirrorCells(const TAuroraSheet& source, TAuroraSheet& target, int cell) {
  // The flip works inside each cell and not over the whole strip, so a cell number means the same
  // motion step in both sheets. With cells 4 wide, the first pixel of cell 1 (column 4) comes from
  // column 7. Pixels are palette indexes, hence the palette is copied too.
  target.SetSize(source.Width(), source.Height());
  target.Palette = source.Palette;
  const int cells = source.Width() / cell;
  for (int y = 0; y < source.Height(); ++y) {
    const uint8_t* from = source.Row(y);
    uint8_t* to = target.Row(y);
    for (int c = 0; c < cells; ++c) {
      for (int x = 0; x < cell; ++x) to[c * cell + x] = from[c * cell + cell - 1 - x];
    }
  }
  target.UpdateColorTable();
}

TRect CellRect(int cell, int size) { return {cell * size, 0, cell * size + size, size}; }

TLcfgMonsterItem* MonsterAt(int index) {
  TLcfgMonster* group = BattleGroup();
  return group != nullptr && index >= 0 ? group->Items(index) : nullptr;
}

}  // namespace

// seen_pose_ starts with the hero's present pose, so the first Update does not take it for a new
// one and restart its time.
TLcfHeroSprite::TLcfHeroSprite(TLcfBattleContext& context, TLcfgPlayerItem& hero)
    : context_(context), hero_(hero), seen_pose_(hero.Pose) {
  const auto transparent = [](TSheetPair& pair) { pair.Normal.Transparent = pair.Mirrored.Transparent = true; };
  std::for_each(poses_.begin(), poses_.end(), transparent);
  std::for_each(weapons_.begin(), weapons_.end(), transparent);
  std::for_each(projectiles_.begin(), projectiles_.end(), transparent);
}

// --- Sheets -----------------------------------------------------------------

const TLcfAnimation2Item& TLcfHeroSprite::BattlerRecord() const {
  return DataBase().BattlerAnimations.Get(hero_.BattlerAnimation());
}

void TLcfHeroSprite::LoadStrip(TSheetPair& pair, const char* folder, int cell, const std::string& name, int row,
                               TPictureCache& cache) {
  const int width = cell * kCellCount;
  // Both sheets are sized and blanked before the picture is looked up, so an empty name or an
  // absent file leaves an empty strip instead of the previous picture.
  for (TAuroraSheet* sheet : {&pair.Normal, &pair.Mirrored}) {
    sheet->SetSize(width, cell);
    sheet->Clear();
  }
  const std::string path = GameAssets().FindAsset(name, folder);
  if (path.empty()) return;
  auto it = cache.find(path);
  // Several rows often come from one picture. The cache is keyed by the path that was found, so
  // the file is read once and each further strip is cut from the same bitmap.
  if (it == cache.end()) {
    TAuroraBitmap bitmap;
    LoadImageFile(bitmap, path);
    it = cache.emplace(path, std::move(bitmap)).first;
  }
  // The row comes from the database and may be any int. The product is taken in 64 bits and held
  // to half the int range, so adding a cell height to it later cannot overflow.
  const auto origin = static_cast<int>(std::clamp<int64_t>(int64_t{row} * cell, INT_MIN / 2, INT_MAX / 2));
  pair.Normal.LoadFromBitmap(it->second, 0, origin);
  MirrorCells(pair.Normal, pair.Mirrored, cell);
}

void TLcfHeroSprite::LoadHand(int hand, const TLcfItemItem* item, TPictureCache& cache) {
  // The weapon and missile strips are emptied first, because a hand that now holds nothing, or a
  // weapon without a missile, returns early below and must not keep old pictures.
  for (auto* pair : {&weapons_[static_cast<size_t>(hand)], &projectiles_[static_cast<size_t>(hand)]}) {
    for (TAuroraSheet* sheet : {&pair->Normal, &pair->Mirrored}) {
      sheet->SetSize(kWeaponWidth, kWeaponCell);
      sheet->Clear();
    }
  }
  const TLcfCBADataItem* data = WeaponData(item);
  if (data == nullptr) return;
  const TLcfAnimation2Item& record = BattlerRecord();
  // A negative index means the weapon has no picture of its own; Draw tests the same condition
  // before it draws the weapon cell.
  if (data->WeaponIndex >= 0) {
    const TLcfCBAWeaponItem& weapon = record.GetWeapon(data->WeaponIndex);
    LoadStrip(weapons_[static_cast<size_t>(hand)], "BattleWeapon", kWeaponCell, weapon.PictureName, weapon.Row, cache);
  }
  if (data->Ranged) {
    const TLcfCBAWeaponItem& missile = record.GetWeapon(data->RangedWeapon);
    LoadStrip(projectiles_[static_cast<size_t>(hand)], "BattleWeapon", kWeaponCell, missile.PictureName, missile.Row,
              cache);
  }
}

void TLcfHeroSprite::Prepare() {
  const TLcfAnimation2Item& record = BattlerRecord();
  // Shared by all poses and both hands, and dropped with its bitmaps when Prepare ends.
  TPictureCache cache;
  for (int p = 0; p < kPoseCount; ++p) {
    const TLcfBattleMyCharacterItem& pose = record.GetPose(p);
    // An animation pose draws no strip.
    LoadStrip(poses_[static_cast<size_t>(p)], "BattleCharSet", kPoseCell,
              pose.UseAnimation != 0 ? "" : pose.PictureName, pose.Row, cache);
  }
  LoadHand(0, hero_.EquippedItem(kSlotWeapon), cache);
  // The second slot may hold a shield, which is not swung, so it passes through HeldWeapon and
  // loads nothing unless it is a weapon.
  LoadHand(1, HeldWeapon(hero_, kSlotShield), cache);
}

TAuroraSheet& TLcfHeroSprite::PoseSheet(int pose, int facing) {
  TSheetPair& pair = poses_[static_cast<size_t>(std::clamp(pose, 0, kPoseCount - 1))];
  return facing == 1 ? pair.Mirrored : pair.Normal;
}

TAuroraSheet& TLcfHeroSprite::WeaponSheet(int hand, int facing) {
  TSheetPair& pair = weapons_[hand == 1 ? 1 : 0];
  return facing == 1 ? pair.Mirrored : pair.Normal;
}

TAuroraSheet& TLcfHeroSprite::ProjectileSheet(int hand, int facing) {
  TSheetPair& pair = projectiles_[hand == 1 ? 1 : 0];
  return facing == 1 ? pair.Mirrored : pair.Normal;
}

// --- Battler data -----------------------------------------------------------

const TLcfCBADataItem* TLcfHeroSprite::WeaponData(const TLcfItemItem* weapon) const {
  // Battle data is kept per hero ID, so one weapon can look and move differently in different
  // hands.
  return weapon != nullptr ? weapon->BattleAnimations.Find(hero_.ID) : nullptr;
}

const TLcfCBADataItem* TLcfHeroSprite::WeaponInUseData() const { return WeaponData(hero_.WeaponInUseItem()); }

const TLcfCBADataItem* TLcfHeroSprite::SkillData() const {
  const TLcfSkillItem* skill = DataBase().Skills.Find(hero_.Action.Skill);
  return skill != nullptr ? skill->BattleAnimations.Find(hero_.ID) : nullptr;
}

bool TLcfHeroSprite::SkillMotion() const {
  // An item performed as its skill moves as the skill does.
  return hero_.Action.Kind == kActionSkill || hero_.Action.Kind == kActionItem;
}

int TLcfHeroSprite::PoseIndex() const {
  const bool faces_right = hero_.Facing == 1;
  int index = 0;
  switch (hero_.Pose) {
    case kPoseRightHand:
      // A hero facing right uses the mirrored strip, which would show the blow in the other hand.
      // Swapping poses 1 and 2 undoes that.
      index = faces_right ? 2 : 1;
      break;
    case kPoseLeftHand:
      index = faces_right ? 1 : 2;
      break;
    case kPoseKept:
      index = 1;
      break;
    case kPoseSkillReturn:
    case kPoseMoveForward:
      index = 8;
      break;
    case kPoseSkill: {
      const TLcfCBADataItem* data = SkillData();
      index = data != nullptr ? data->Pose : kDefaultSkillPose;
      break;
    }
    case kPoseItem:
      index = 11;
      break;
    case kPoseDead:
      index = 4;
      break;
    case kPoseDamaged:
      index = 5;
      break;
    case kPoseCondition: {
      const TLcfStatusItem* condition = DataBase().Conditions.Find(hero_.TopCondition());
      index = condition != nullptr ? condition->BattlePose : kDefaultConditionPose;
      break;
    }
    case kPoseDefend:
      index = 7;
      break;
    case kPoseReturn:
    case kPoseEscaping:
      index = 9;
      break;
    case kPoseVictory:
      index = 10;
      break;
    default:
      index = 0;
      break;
  }
  // A skill or condition may name a pose the set does not have.
  return index >= 0 && index < kPoseCount ? index : 0;
}

bool TLcfHeroSprite::WeaponShownAsAnimation() const {
  if (!IsAttackState(hero_.Pose)) return false;
  const TLcfCBADataItem* data = WeaponInUseData();
  return data != nullptr && data->AnimationType == 1;
}

bool TLcfHeroSprite::PoseIsAnimation() const { return BattlerRecord().GetPose(PoseIndex()).UseAnimation != 0; }

int TLcfHeroSprite::AnimationFrames(int id) const { return DataBase().Animations.Get(id).FrameCount(); }

// --- Per-frame update -------------------------------------------------------

void TLcfHeroSprite::SetPose(uint8_t pose) {
  // Recording the pose in seen_pose_ keeps the next Update from treating it as a change from
  // outside and zeroing the counter. Code here that wants a fresh count zeroes it itself, and
  // Return depends on this to begin its way back at 25.
  hero_.Pose = pose;
  seen_pose_ = pose;
}

void TLcfHeroSprite::Update() {
  // The flash, the shake and the popup are stepped by the party's own
  // battle update, once a frame for every member.
  if (context_.EventsRunning()) return;
  // A state set by an action, a condition or death: its time starts now.
  if (hero_.Pose != seen_pose_) {
    seen_pose_ = hero_.Pose;
    hero_.FrameCounter = 0;
  }
  // The counter grows by two a frame, so the times in this code are twice the number of frames.
  // After a reset to 0 the next Update works with 2, and values stay even from there, which the
  // exact comparisons in StepMotion and StepFlight need.
  hero_.FrameCounter += 2;
  if (!context_.VictoryPhase()) {
    // States are stepped before motion: a hero that MoveBack brings home is set to rest in
    // StepMotion, and StepStates picks its idle, defending or condition pose in the next frame.
    StepRowShift();
    StepStates();
    StepMotion();
  } else if (hero_.TopCondition() != kKnockedOutCondition) {
    // A knocked-out hero keeps its pose while the others celebrate.
    SetPose(kPoseVictory);
  }
  if (ranged_ && IsAttackState(hero_.Pose)) {
    // A thrower holds the first cell for the whole flight and changes as the missile's time ends:
    // with a flight time of 40, counter 38 gives cell 0 and 40 gives cell 1.
    cell_ = (hero_.FrameCounter / flight_time_) % kCellCount;
  } else {
    cell_ = CellByRule();
  }
  // Comes last because the steps above may have changed the pose, and the animation must match the
  // pose that Draw will see.
  StepPoseAnimation();
}

void TLcfHeroSprite::StepRowShift() {
  if (hero_.NextRow == hero_.Row) return;
  const int condition = context_.Condition();
  const bool sides_swapped = condition == kBattleBackAttack || condition == kBattlePincer;
  int shift = 0;
  if (hero_.NextRow == 1) {
    // The two directions are exact opposites for the same facing and battle condition. Facing 0
    // gains 24 on entering row 1 and loses 24 on leaving it.
    shift = hero_.Facing == 0 || sides_swapped ? kRowShift : -kRowShift;
  } else {
    shift = hero_.Facing == 1 && !sides_swapped ? kRowShift : -kRowShift;
  }
  hero_.X += shift;
  // Home moves too; otherwise the next rest would put the hero back in its old row.
  hero_.HomeX += shift;
  hero_.Row = hero_.NextRow;
}

void TLcfHeroSprite::StepStates() {
  switch (hero_.Pose) {
    case kPoseItem:
      if (PoseTimeOver()) {
        hero_.FrameCounter = 0;
        SetPose(kPoseRest);
      }
      break;
    case kPoseRowChange:
      SetPose(kPoseRest);
      break;
    case kPoseDamaged:
      if (PoseTimeOver()) {
        hero_.FrameCounter = 0;
        const uint8_t saved = hero_.SavedPose;
        // Damage interrupts whatever was going on. An attack, a cast or a walk home is taken up
        // again from the saved pose with a new count; anything else goes to rest.
        const bool resumes =
            saved == kPoseRightHand || saved == kPoseLeftHand || saved == kPoseSkill || saved == kPoseReturn;
        SetPose(resumes ? saved : kPoseRest);
      }
      break;
    case kPoseCondition:
    case kPoseDefend:
      if (hero_.ActionState == 2) hero_.ActionState = 0;
      break;
    case kPoseRest:
    case kPoseRestAfterWait: {
      hero_.ActionState = 0;
      // Damage may have cut a step or a way back short: the rest is at home.
      hero_.X = hero_.HomeX;
      hero_.Y = hero_.HomeY;
      const bool defends = hero_.Action.Kind == kActionBasic && hero_.Action.Basic == kBasicDefend;
      // A condition's pose outranks defending, and defending outranks idling.
      SetPose(hero_.TopCondition() > 0 ? kPoseCondition : defends ? kPoseDefend : kPoseIdle);
      break;
    }
    case kPoseEscaping:
      // The hero backs away from the enemy: facing 0 moves toward larger x, while its step forward
      // in StartMotion goes toward smaller x.
      if (context_.EscapeAllowed()) hero_.X += hero_.Facing == 0 ? kEscapeStep : -kEscapeStep;
      break;
    default:
      break;
  }
}

bool TLcfHeroSprite::PoseTimeOver() const {
  if (PoseIsAnimation()) {
    const int id = BattlerRecord().GetPose(PoseIndex()).AnimationID;
    // The animation counter advances twice per animation frame, so the last of 10 frames covers 18
    // and 19. The test must succeed there, because StepPoseAnimation puts a looping pose back to 0
    // at 20.
    return animation_counter_ >= 2 * AnimationFrames(id) - 2;
  }
  return hero_.FrameCounter >= kPoseTime;
}

int TLcfHeroSprite::CellByRule() const {
  const int c = std::max(0, hero_.FrameCounter);
  static constexpr std::array<int, 4> kDamageCells{0, 1, 2, 2};
  static constexpr std::array<int, 4> kCycleCells{0, 1, 2, 1};
  switch (hero_.Pose) {
    case kPoseRightHand:
    case kPoseLeftHand: {
      const int speed = BattlerRecord().Speed;
      // With a speed of 20 the cells change at counter 20 and 40, and the third is held until the
      // strike is counted. A speed of zero or less takes the default, which also keeps the
      // division valid.
      return std::min(c / (speed > 0 ? speed : kDefaultAttackSpeed), 2);
    }
    case kPoseDamaged:
      return kDamageCells[static_cast<size_t>((c / kCellPeriod) % 4)];
    case kPoseDefend:
      // The guard is raised cell by cell and then held, with no return to the first cell.
      return std::min(c / kCellPeriod, 2);
    default:
      return kCycleCells[static_cast<size_t>((c / kCellPeriod) % 4)];
  }
}

int TLcfHeroSprite::ChoosePoseAnimation() const {
  // The weapon's animation replaces the pose's own when both exist. A result of 0 means that a
  // strip is drawn instead.
  if (WeaponShownAsAnimation()) return std::max(0, WeaponInUseData()->BattleAnimation);
  const TLcfBattleMyCharacterItem& pose = BattlerRecord().GetPose(PoseIndex());
  return pose.UseAnimation != 0 ? std::max(0, pose.AnimationID) : 0;
}

void TLcfHeroSprite::StepPoseAnimation() {
  const int wanted = ChoosePoseAnimation();
  // A new pose restarts its animation even if the ID is unchanged. Returning at once lets the
  // first frame be shown at counter 0.
  if (hero_.Pose != animation_state_ || wanted != animation_id_) {
    animation_state_ = hero_.Pose;
    animation_id_ = wanted;
    animation_counter_ = 0;
    return;
  }
  if (animation_id_ <= 0) return;
  ++animation_counter_;
  const int limit = 2 * AnimationFrames(animation_id_);
  if (animation_counter_ >= limit) {
    const uint8_t pose = hero_.Pose;
    const bool holds = IsAttackState(pose) || pose == kPoseSkill || pose == kPoseDead || pose == kPoseDefend;
    // Attack, cast, death and defence stop on their last frame while the others loop. For 10
    // frames the limit is 20, so the counter stays at 19, which still draws frame 9.
    animation_counter_ = holds ? std::max(0, limit - 1) : 0;
  }
  // A weapon shown as an animation sounds through the target's player.
  if (PoseIsAnimation() && !WeaponShownAsAnimation() && animation_counter_ % 2 == 1 && GraphicReady()) {
    animation_graphic_.PlayFrameSounds(animation_counter_ / 2);
  }
}

// --- Motion -----------------------------------------------------------------

void TLcfHeroSprite::StartMotion() {
  skill_ = SkillMotion();
  SetPose(kPoseMoveForward);
  hero_.FrameCounter = 0;
  // All trail entries start at home, so no afterimage appears at a place from an earlier action.
  trail_.fill({hero_.HomeX, hero_.HomeY});
  strike_index_ = strikes_done_ = strike_total_ = 0;
  ranged_ = false;
  target_mode_ = kMissileOneTarget;
  unarmed_ = false;
  const TLcfCBADataItem* data = nullptr;
  if (skill_) {
    data = SkillData();
  } else {
    const TLcfItemItem* right = HeldWeapon(hero_, kSlotWeapon);
    const TLcfItemItem* left = HeldWeapon(hero_, kSlotShield);
    // Must be set before SetUpWeapon, which reads the weapon in use. Bare hands count as hand 0.
    hero_.WeaponInUse = right == nullptr && left != nullptr ? 1 : 0;
    unarmed_ = right == nullptr && left == nullptr;
    data = WeaponData(right != nullptr ? right : left);
    SetUpWeapon();
  }
  movement_ = kMoveNone;
  afterimage_ = false;
  if (data != nullptr && !unarmed_) {
    // A movement value outside the known range is treated as standing still.
    movement_ = data->Movement >= kMoveNone && data->Movement <= kMoveToTarget ? data->Movement : kMoveNone;
    afterimage_ = data->AfterImage != 0;
  }
  const TLcfgMonsterItem* monster = MonsterAt(hero_.Action.TargetIndex);
  // Walking up to a target needs one particular monster. Against a whole group, a hero or an index
  // without a monster, the hero acts from its place.
  if (movement_ == kMoveToTarget && (hero_.Action.TargetKind != kTargetMonster || monster == nullptr)) {
    movement_ = kMoveNone;
  }

  hero_.TargetX = hero_.HomeX;
  hero_.TargetY = hero_.HomeY;
  if (movement_ == kMoveToTarget) {
    const int half = monster->Sheet.Width() / 2;
    // The hero turns only if the monster stands behind it, and this comes before the target is set
    // because the side to stop at depends on the facing.
    if (hero_.Facing == 1) {
      if (monster->X < hero_.HomeX) hero_.Facing = 0;
    } else if (monster->X > hero_.HomeX) {
      hero_.Facing = 1;
    }
    // Stops at the monster's near edge: for x 100 and width 60, a hero facing right stops at 70
    // and one facing left at 130.
    hero_.TargetX = hero_.Facing == 1 ? monster->X - half : monster->X + half;
    hero_.TargetY = monster->Y;
  } else if (movement_ == kMoveStep || movement_ == kMoveJump) {
    hero_.TargetX = hero_.Facing == 0 ? hero_.HomeX - kStepDistance : hero_.HomeX + kStepDistance;
  }
}

void TLcfHeroSprite::SetUpWeapon() {
  const TLcfItemItem* weapon = hero_.WeaponInUseItem();
  const TLcfCBADataItem* data = WeaponData(weapon);
  ranged_ = data != nullptr && data->Ranged;
  // The defaults are set before the test for a missile. A hand weapon therefore leaves with the
  // one-target mode, and a flight time from an earlier weapon does not remain.
  trajectory_ = kMissileStraight;
  target_mode_ = kMissileOneTarget;
  flight_time_ = kFlightTimes[0];
  if (!ranged_) return;
  trajectory_ = weapon->MissilePath != 0 ? kMissileOutAndBack : kMissileStraight;
  const int mode = weapon->MissileTargets;
  target_mode_ = mode >= kMissileOneTarget && mode <= kMissileEachInTurn ? mode : kMissileOneTarget;
  // The modes that reach the whole group at once apply only to weapons that attack all; others
  // throw at one target.
  if ((target_mode_ == kMissileCentre || target_mode_ == kMissileAllAtOnce) && !weapon->AttackAll) {
    target_mode_ = kMissileOneTarget;
  }
  flight_time_ = kFlightTimes[static_cast<size_t>(std::clamp(data->RangedSpeed, 0, 2))];
}

void TLcfHeroSprite::StepMotion() {
  switch (hero_.Pose) {
    case kPoseMoveForward:
      // Without movement the first Update after StartMotion goes straight on to the blow or cast.
      if (movement_ == kMoveNone || MoveForward()) GoOn();
      break;
    case kPoseRightHand:
    case kPoseLeftHand:
      // The flight is stepped first, so the hit animation has begun before TryStrike asks whether
      // an animation is playing.
      if (ranged_) StepFlight();
      StrikeSequence();
      break;
    case kPoseSkill:
      // The value 2 is the first one seen after a reset. CountStrike resets the counter as well,
      // so a repeated cast shows its animation each time.
      if (hero_.FrameCounter == 2) StartSkillAnimation();
      StrikeSequence();
      break;
    case kPoseSkillReturn:
    case kPoseReturn:
      if (MoveBack()) SetPose(kPoseRest);
      break;
    default:
      break;
  }
}

int TLcfHeroSprite::JumpHeight() const {
  if (movement_ != kMoveJump) return 0;
  // Half a turn of the 256-entry table spans one way. Counter 12 gives index 61, close to the peak
  // at 64, so the hero is about 16 pixels up. The double remainder keeps the index from going
  // negative.
  const int angle = ((hero_.FrameCounter * 128 / kMoveSpan) % 256 + 256) % 256;
  return RoundHalfEven(SineTable()[static_cast<size_t>(angle)] * kJumpHeight);
}

bool TLcfHeroSprite::MoveForward() {
  const int c = hero_.FrameCounter;
  if (c >= kMoveSpan) {
    hero_.X = hero_.TargetX;
    hero_.Y = hero_.TargetY;
    return true;
  }
  // Interpolates in integers: from 200 to 176 at counter 10 the offset is -240 / 25 = -9, giving
  // 191. The branch above sets the exact target at the end, so rounding leaves no gap.
  hero_.X = hero_.HomeX + c * (hero_.TargetX - hero_.HomeX) / kMoveSpan;
  hero_.Y = hero_.HomeY + (hero_.TargetY - hero_.HomeY) * c / kMoveSpan - JumpHeight();
  return false;
}

bool TLcfHeroSprite::MoveBack() {
  const int c = hero_.FrameCounter;
  if (c > kMoveBackEnd) {
    hero_.X = hero_.HomeX;
    hero_.Y = hero_.HomeY;
    return true;
  }
  if (c > kMoveSpan) {
    hero_.X = hero_.HomeX + (kMoveBackEnd - c) * (hero_.TargetX - hero_.HomeX) / kMoveSpan;
    // On the way back the sine index runs from 128 to 256, where the sine is negative. Adding the
    // height here therefore raises the hero, as subtracting it does in MoveForward.
    hero_.Y = hero_.HomeY + (kMoveBackEnd - c) * (hero_.TargetY - hero_.HomeY) / kMoveSpan + JumpHeight();
  }
  return false;
}

void TLcfHeroSprite::GoOn() {
  hero_.FrameCounter = 0;
  animation_counter_ = 0;
  strike_index_ = strikes_done_ = 0;
  const uint8_t kind = hero_.Action.TargetKind;
  // The side is remembered now because AimInTurn later overwrites the action's target kind with a
  // single target.
  target_monsters_ = kind != kTargetHero && kind != kTargetAllHeroes;
  if (skill_) {
    SetPose(kPoseSkill);
    strike_total_ = ComputeStrikeTotal();
    return;
  }
  // The right hand begins when it holds a weapon and also when both hands are bare; the left
  // begins only if it alone is armed.
  const bool right_first = HeldWeapon(hero_, kSlotWeapon) != nullptr || HeldWeapon(hero_, kSlotShield) == nullptr;
  hero_.WeaponInUse = right_first ? 0 : 1;
  SetPose(right_first ? kPoseRightHand : kPoseLeftHand);
  SetUpWeapon();
  // The total depends on the weapon in use, the target mode and the target side, so it is computed
  // after all three are set.
  strike_total_ = ComputeStrikeTotal();
  if (target_mode_ == kMissileEachInTurn && !AimInTurn()) {
    Complete(false);
    return;
  }
  // A blow shows its hit animation at once. A missile's has to wait until StepFlight reaches the
  // hit.
  if (!ranged_) StartWeaponAnimation();
}

// Repeats GoOn's setup for the second weapon, without a new approach: the hero is still standing
// where the first blow was struck. The target side from GoOn stays in force.
void TLcfHeroSprite::LeftHand() {
  hero_.FrameCounter = 0;
  animation_counter_ = 0;
  strike_index_ = strikes_done_ = 0;
  hero_.WeaponInUse = 1;
  SetPose(kPoseLeftHand);
  SetUpWeapon();
  strike_total_ = ComputeStrikeTotal();
  if (target_mode_ == kMissileEachInTurn && !AimInTurn()) {
    Complete(false);
    return;
  }
  if (!ranged_) StartWeaponAnimation();
}

void TLcfHeroSprite::Return(uint8_t state) {
  // Skips the outward half of the count, so that MoveBack starts at 27 on the next Update.
  hero_.FrameCounter = kMoveSpan;
  SetPose(state);
  context_.RunBattleEvents(&hero_, 2);
}

void TLcfHeroSprite::End() {
  SetPose(kPoseRest);
  context_.RunBattleEvents(&hero_, 2);
}

// Ends the current hand or cast and chooses what follows. endedEarly is set when the hero can no
// longer act after its own strike or cast, and it rules out a second blow with the other hand.
void TLcfHeroSprite::Complete(bool endedEarly) {
  if (endedEarly && hero_.HP == 0) {
    // A fallen hero keeps the pose its death gave it and walks nowhere.
    hero_.X = hero_.HomeX;
    hero_.Y = hero_.HomeY;
    context_.RunBattleEvents(&hero_, 2);
    return;
  }
  switch (hero_.Pose) {
    case kPoseRightHand:
      // The left hand follows the right only for a hero with two weapons and both slots filled.
      // Otherwise the right-hand case ends as the left-hand one does.
      if (!endedEarly && hero_.TwoWeapons && hero_.Equipment(kSlotWeapon) != 0 && hero_.Equipment(kSlotShield) != 0) {
        LeftHand();
        return;
      }
      [[fallthrough]];
    case kPoseLeftHand:
      if (movement_ == kMoveNone) {
        End();
      } else {
        Return(kPoseReturn);
      }
      break;
    case kPoseSkill:
      if (movement_ == kMoveNone) {
        End();
      } else {
        // After walking to a target the hero uses the walking-back pose; after a step or jump it
        // uses the skill's own return. Both are moved by MoveBack.
        Return(movement_ == kMoveToTarget ? kPoseReturn : kPoseSkillReturn);
      }
      break;
    default:
      End();
      break;
  }
}

int TLcfHeroSprite::ComputeStrikeTotal() const {
  if (skill_) return static_cast<int>(std::min<int64_t>(TLcfBattleActions::Repetition(hero_), kMaxStrikes));
  int64_t total = TLcfBattleActions::StrikeTotal(hero_);
  // Each strike goes once round the side: 2 strikes against 3 monsters make 6. The sum is kept in
  // 64 bits until the cap brings it into int range.
  if (target_mode_ == kMissileEachInTurn) total *= TargetSideSize();
  return static_cast<int>(std::min(total, kMaxStrikes));
}

int TLcfHeroSprite::TargetSideSize() const {
  // Counts fallen members too, since their positions still take a turn; AimInTurn passes over
  // them.
  if (target_monsters_) return BattleGroup() != nullptr ? BattleGroup()->Count() : 0;
  return FieldView().MemberCount();
}

TLcfgUnitItem* TLcfHeroSprite::SideMember(bool monsters, int index) const {
  if (monsters) return MonsterAt(index);
  return FieldView().MemberAt(index);
}

bool TLcfHeroSprite::SideHasAlive(bool monsters) const {
  const int n = monsters ? (BattleGroup() != nullptr ? BattleGroup()->Count() : 0) : FieldView().MemberCount();
  for (int i = 0; i < n; ++i) {
    const TLcfgUnitItem* member = SideMember(monsters, i);
    if (member != nullptr && member->IsAlive()) return true;
  }
  return false;
}

bool TLcfHeroSprite::AimInTurn() {
  const int n = TargetSideSize();
  while (n > 0 && strike_index_ < strike_total_) {
    // The strike number wraps round the side. With 3 monsters, the second one dead and 6 turns,
    // the aim goes 0, 2, 0, 2.
    const int index = strike_index_ % n;
    const TLcfgUnitItem* member = SideMember(target_monsters_, index);
    if (member != nullptr && member->IsAlive()) {
      hero_.Action.TargetKind = target_monsters_ ? kTargetMonster : kTargetHero;
      hero_.Action.TargetIndex = index;
      return true;
    }
    ++strike_index_;
    // A skipped turn counts as both done and counted. If strikes_done_ fell behind strike_index_,
    // CountStrike would keep waiting and TryStrike would strike again meanwhile.
    strikes_done_ = std::max(strikes_done_, strike_index_);
  }
  return false;
}

bool TLcfHeroSprite::GroupAnimationPlays() const {
  TLcfgMonster* group = BattleGroup();
  return group != nullptr && group->GroupAnimation().Playing();
}

bool TLcfHeroSprite::AnimationPlays() const {
  return GroupAnimationPlays() || (World().Heroes != nullptr && World().Heroes->PartyAnimation().Playing());
}

bool TLcfHeroSprite::FlightOver() const { return !ranged_ || hero_.FrameCounter >= flight_time_; }

void TLcfHeroSprite::StrikeSequence() {
  // Strikes pass through two counters: strikes_done_ rises when the blow or cast happens,
  // strike_index_ when its showing is over. While they differ, no new strike starts. A false
  // result from a helper means that Complete has already changed the stage, so the second helper
  // must not run. If the targeted side has no one left alive, the remaining strikes are dropped.
  const uint8_t kind = hero_.Action.TargetKind;
  if ((kind == kTargetHero && !SideHasAlive(false)) || (kind == kTargetMonster && !SideHasAlive(true))) {
    Complete(false);
    return;
  }
  if (skill_) {
    // A cast is counted in the frame after it.
    if (CountStrike()) static_cast<void>(TryCast());
  } else if (TryStrike()) {
    static_cast<void>(CountStrike());
  }
}

bool TLcfHeroSprite::TryStrike() {
  // True means only that the sequence is still going. A blow waits for 30 frames, for the missile
  // to finish and for animations to end: with a flight time of 120 it waits for the counter to
  // reach 120, with 40 for 60.
  if (hero_.FrameCounter <= kStrikeAfter || !FlightOver() || AnimationPlays() || strike_index_ < strikes_done_) {
    return true;
  }
  if (target_mode_ == kMissileEachInTurn) {
    const TLcfgUnitItem* member = SideMember(target_monsters_, hero_.Action.TargetIndex);
    if (member == nullptr || !member->IsAlive()) {
      // Fallen since the missile left: no strike.
      ++strikes_done_;
      return true;
    }
  }
  ++strikes_done_;
  context_.HeroStrike(hero_);
  // The strike itself may have left the hero unable to act, so this is asked after it.
  if (hero_.Incapacitated()) {
    Complete(true);
    return false;
  }
  return true;
}

bool TLcfHeroSprite::TryCast() {
  if (hero_.FrameCounter <= kStrikeAfter || AnimationPlays() || strike_index_ < strikes_done_) return true;
  // If damage interrupts the cast, StepStates finds this pose and resumes the cast.
  hero_.SavedPose = kPoseSkill;
  if (!context_.HeroCast(hero_)) {
    // Refused casts are never counted, so the sequence would wait forever.
    Complete(false);
    return false;
  }
  ++strikes_done_;
  if (hero_.Incapacitated()) {
    Complete(true);
    return false;
  }
  return true;
}

bool TLcfHeroSprite::CountStrike() {
  if (hero_.FrameCounter <= kStrikeAfter || strike_index_ >= strikes_done_ || GroupAnimationPlays()) return true;
  if (PoseIsAnimation()) {
    const int id = ChoosePoseAnimation();
    // A pose drawn as an animation is allowed to reach its last frame before the next strike
    // restarts it.
    if (id > 0 && animation_counter_ < 2 * AnimationFrames(id) - 2) return true;
  }
  ++strike_index_;
  // Gives the next strike its own full wait and, for missiles, a new flight from the hero.
  hero_.FrameCounter = 0;
  if (!skill_) animation_counter_ = 0;
  if (strike_index_ >= strike_total_) {
    // The cast is finished, so later damage must lead to rest and not back into it.
    if (skill_) hero_.SavedPose = kPoseRest;
    Complete(false);
    return false;
  }
  if (target_mode_ == kMissileEachInTurn && !AimInTurn()) {
    Complete(false);
    return false;
  }
  if (!skill_ && !ranged_) StartWeaponAnimation();
  return true;
}

// --- Missiles ---------------------------------------------------------------

bool TLcfHeroSprite::TargetPoint(int& x, int& y) const {
  const TLcfgUnitActItem& action = hero_.Action;
  const TLcfgUnitItem* target = nullptr;
  switch (action.TargetKind) {
    case kTargetMonster:
    case kTargetAllMonsters:
      target = MonsterAt(action.TargetIndex);
      // If the chosen monster has left, the missile heads for the first living one in the group.
      if (target == nullptr || !target->Present) {
        target = nullptr;
        for (int i = 0; BattleGroup() != nullptr && i < BattleGroup()->Count() && target == nullptr; ++i) {
          if (MonsterAt(i)->IsAlive()) target = MonsterAt(i);
        }
      }
      break;
    case kTargetHero:
    case kTargetAllHeroes:
      // A throw at all heroes aims at the first member.
      target = FieldView().MemberAt(action.TargetKind == kTargetHero ? action.TargetIndex : 0);
      break;
    default:
      break;
  }
  if (target == nullptr) return false;
  x = target->X;
  y = target->Y;
  return true;
}

std::pair<int, int> TLcfHeroSprite::FlightPoint(int targetX, int targetY) const {
  const int sx = hero_.X, sy = hero_.Y;
  const int c = std::max(0, hero_.FrameCounter);
  if (trajectory_ == kMissileStraight) {
    // Equal shares of the distance per count: from x 200 to 100 with flight time 40, counter 20
    // gives 150.
    return {sx + (targetX - sx) * c / flight_time_, sy + (targetY - sy) * c / flight_time_};
  }
  // One full turn per flight around the midpoint between hero and target. It starts at the hero,
  // is near the target at half time (20 * 255 / 40 = 127, about half of 256) and then comes back.
  const auto angle = static_cast<size_t>((c * 255 / flight_time_) % 256);
  const double radius = std::hypot(targetX - sx, targetY - sy) / 2;
  const int mx = (sx + targetX) / 2, my = (sy + targetY) / 2;
  const int dx = RoundHalfEven(CosineTable()[angle] * radius);
  // Half the radius vertically flattens the circle. The missile passes above the midpoint on the
  // way out and below it on the way back.
  const int dy = RoundHalfEven(SineTable()[angle] * radius / 2);
  return {targetX < sx ? mx + dx : mx - dx, my - dy};
}

void TLcfHeroSprite::StepFlight() {
  const int c = hero_.FrameCounter;
  if (c < flight_time_) {
    TLcfgMonster* group = BattleGroup();
    if (target_mode_ == kMissileAllAtOnce && group != nullptr) {
      // Each position is stored under the monster's group index, fallen ones included, so that
      // DrawProjectiles can use the same index and skip the dead. Monsters beyond kMaxProjectiles
      // get no missile.
      for (int i = 0; i < std::min(group->Count(), kMaxProjectiles); ++i) {
        const TLcfgMonsterItem* monster = group->Items(i);
        projectiles_at_[static_cast<size_t>(i)] = FlightPoint(monster->X, monster->Y);
      }
    } else if (target_mode_ == kMissileCentre && group != nullptr) {
      int64_t sum_x = 0, sum_y = 0;
      int present = 0;
      for (int i = 0; i < group->Count(); ++i) {
        const TLcfgMonsterItem* monster = group->Items(i);
        if (!monster->Present) continue;
        sum_x += monster->X;
        sum_y += monster->Y;
        ++present;
      }
      // The average needs at least one monster present; with none, the missile keeps its last
      // position.
      if (present > 0) {
        projectiles_at_[0] = FlightPoint(static_cast<int>(sum_x / present), static_cast<int>(sum_y / present));
      }
    } else {
      int x = 0, y = 0;
      if (TargetPoint(x, y)) projectiles_at_[0] = FlightPoint(x, y);
    }
  }
  // A returning missile hits at its turning point, halfway through the flight. Full times of 40,
  // 80 and 120 and their halves are all even, so the counter meets the value exactly and the
  // animation starts once per flight.
  const int hit_at = trajectory_ == kMissileOutAndBack ? flight_time_ / 2 : flight_time_;
  if (c == hit_at) StartWeaponAnimation();
}

std::pair<int, int> TLcfHeroSprite::ProjectilePosition(int index) const {
  if (index < 0 || index >= kMaxProjectiles) return {0, 0};
  return projectiles_at_[static_cast<size_t>(index)];
}

// --- Battle animations ------------------------------------------------------

void TLcfHeroSprite::ShowAnimationOnTarget(int32_t animation, bool mirror) {
  const TLcfgUnitActItem& action = hero_.Action;
  TLcfgMonster* group = BattleGroup();
  TLcfgPlayer* party = World().Heroes;
  switch (action.TargetKind) {
    case kTargetMonster:
      if (group != nullptr) group->ShowGroupAnimation(animation, mirror, action.TargetIndex);
      break;
    case kTargetAllMonsters:
      if (group != nullptr) group->ShowGroupAnimation(animation, mirror, kAnimationTargetAll);
      break;
    case kTargetHero:
      if (party != nullptr) party->ShowPartyAnimation(animation, mirror, action.TargetIndex);
      break;
    case kTargetAllHeroes:
      if (party != nullptr) party->ShowPartyAnimation(animation, mirror, kAnimationTargetAll);
      break;
    default:
      // Without a specific target the animation covers the screen, and the party's player shows
      // it.
      if (party != nullptr) party->ShowPartyAnimation(animation, mirror, kAnimationTargetScreen);
      break;
  }
}

void TLcfHeroSprite::StartWeaponAnimation() {
  const TLcfItemItem* weapon = hero_.WeaponInUseItem();
  // Bare hands use the animation from the hero's own record. Weapon animations follow the hero's
  // facing directly, while those of skills are mirrored only if the database setting allows it.
  ShowAnimationOnTarget(weapon != nullptr ? weapon->Animation : hero_.Record().UnarmedAnimation, hero_.Facing == 1);
}

void TLcfHeroSprite::StartSkillAnimation() {
  const TLcfSkillItem* skill = DataBase().Skills.Find(hero_.Action.Skill);
  if (skill == nullptr) return;
  ShowAnimationOnTarget(skill->Animation, DataBase().System.MirrorAnimations && hero_.Facing == 1);
}

// --- Drawing ----------------------------------------------------------------

void TLcfHeroSprite::Colour(TAuroraSheet& sheet) const {
  // Set before each use of a sheet, because flash and screen tone change with time and the facing
  // decides which sheet is used.
  sheet.OwnColor.SetFlash(hero_.FlashRed, hero_.FlashGreen, hero_.FlashBlue, RoundHalfEven(hero_.FlashStrength), true);
  if (World().Screen != nullptr) World().Screen->ApplyScreenTone(sheet.ScreenColor);
}

void TLcfHeroSprite::Draw(TAuroraBoard& board, int shakeX, int shakeY) {
  const int x = hero_.X + shakeX + hero_.ShakeOffset;
  const int y = hero_.Y + shakeY + hero_.ShakeOffsetY;
  const bool attacking = IsAttackState(hero_.Pose);
  const TLcfCBADataItem* data = attacking ? WeaponInUseData() : nullptr;
  const bool weapon_animation = WeaponShownAsAnimation();
  const bool weapon_graphic = data != nullptr && data->AnimationType == 0 && data->WeaponIndex >= 0;
  const int facing = hero_.Facing;
  // The hand nearer the viewer holds its weapon in front of the body: the left when facing left,
  // the right when facing right. The other weapon is drawn first and partly covered.
  const bool weapon_in_front =
      (hero_.Pose == kPoseLeftHand && facing == 0) || (hero_.Pose == kPoseRightHand && facing == 1);
  if (weapon_graphic && !weapon_in_front) DrawWeaponCell(board, x, y);
  if (weapon_animation || PoseIsAnimation()) {
    DrawPoseAnimation(board, x, y);
  } else {
    DrawHeroCell(board, x, y);
  }
  if (weapon_graphic && weapon_in_front) DrawWeaponCell(board, x, y);
  // Uses the same time limit as StepFlight, so no missile is drawn after its position stops being
  // updated.
  if (attacking && ranged_ && hero_.FrameCounter > 1 && hero_.FrameCounter < flight_time_) {
    DrawProjectiles(board, shakeX, shakeY);
  }
}

void TLcfHeroSprite::DrawHeroCell(TAuroraBoard& board, int x, int y) {
  TAuroraSheet& sheet = PoseSheet(PoseIndex(), hero_.Facing);
  Colour(sheet);
  const TRect source = CellRect(cell_, kPoseCell);
  // What remains after taking off the hero's position is the shake, which the trail copies need as
  // well to stay in line with the body.
  const int offset_x = x - hero_.X, offset_y = y - hero_.Y;
  if (movement_ != kMoveNone && afterimage_) {
    for (size_t i = 0; i < trail_.size(); ++i) {
      const std::pair<int, int> newer = i + 1 < trail_.size() ? trail_[i + 1] : std::pair{hero_.X, hero_.Y};
      if (trail_[i].first == newer.first || trail_[i].second == newer.second) continue;
      // The oldest copy is the faintest: 64, 128, then 192.
      sheet.Opacity = 64 * static_cast<int>(i + 1);
      board.Draw(trail_[i].first + offset_x - kPoseCell / 2, trail_[i].second + offset_y - kPoseCell / 2, source,
                 sheet);
    }
  }
  // The copies used this same sheet, so full opacity must be restored before the hero itself is
  // drawn.
  sheet.Opacity = 255;
  board.Draw(x - kPoseCell / 2, y - kPoseCell / 2, source, sheet);
  // Done on each drawn frame, with or without afterimages, so the trail holds the last three drawn
  // positions, oldest first.
  trail_[0] = trail_[1];
  trail_[1] = trail_[2];
  trail_[2] = {hero_.X, hero_.Y};
}

void TLcfHeroSprite::DrawWeaponCell(TAuroraBoard& board, int x, int y) {
  TAuroraSheet& sheet = WeaponSheet(hero_.WeaponInUse, hero_.Facing);
  Colour(sheet);
  sheet.Opacity = 255;
  board.Draw(x - kWeaponCell / 2, y - kWeaponCell / 2, CellRect(cell_, kWeaponCell), sheet);
}

void TLcfHeroSprite::DrawProjectiles(TAuroraBoard& board, int shakeX, int shakeY) {
  TAuroraSheet& sheet = ProjectileSheet(hero_.WeaponInUse, hero_.Facing);
  Colour(sheet);
  sheet.Opacity = 255;
  const TRect source = CellRect(cell_, kWeaponCell);
  const auto draw_at = [&](const std::pair<int, int>& at) {
    board.Draw(at.first + shakeX - kWeaponCell / 2, at.second + shakeY - kWeaponCell / 2, source, sheet);
  };
  TLcfgMonster* group = BattleGroup();
  if (target_mode_ == kMissileAllAtOnce && group != nullptr) {
    for (int i = 0; i < std::min(group->Count(), kMaxProjectiles); ++i) {
      // A missile whose monster fell during the flight is no longer drawn.
      if (group->Items(i)->IsAlive()) draw_at(projectiles_at_[static_cast<size_t>(i)]);
    }
  } else {
    draw_at(projectiles_at_[0]);
  }
}

bool TLcfHeroSprite::GraphicReady() {
  if (animation_id_ <= 0) return false;
  const bool mirrored = hero_.Facing == 1;
  // Sounds and drawing both come through here, so the animation is set again only when its ID or
  // the facing has changed.
  if (graphic_id_ != animation_id_ || graphic_mirrored_ != mirrored) {
    graphic_id_ = animation_id_;
    graphic_mirrored_ = mirrored;
    animation_graphic_.SetAnimation(&DataBase().Animations.Get(animation_id_), mirrored, true);
  }
  return true;
}

void TLcfHeroSprite::DrawPoseAnimation(TAuroraBoard& board, int x, int y) {
  if (!GraphicReady()) return;
  const TLcfAnimationItem& record = DataBase().Animations.Get(animation_id_);
  // Halving the counter shows each animation frame for two updates.
  animation_graphic_.DrawFrameFlashed(board, x, y, animation_counter_ / 2, hero_.FlashRed, hero_.FlashGreen,
                                      hero_.FlashBlue, hero_.FlashStrength, record.LargeCells);
}

}  // namespace zorv
