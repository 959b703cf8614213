#include "battlers/BattleAnimationPlayer.h"

#include <algorithm>

#include "battlers/BattlerLinks.h"
#include "data/DataBaseObj.h"
#include "scenebase/GameContext.h"
#include "systemstate/LGD_System.h"

namespace zorv {
namespace {

// A skill without an animation still takes this long, with a sound.
constexpr int kSilentAnimationFrames = 20;

}  // namespace

void TLcfgAnimationPlayer::Show(int32_t id, bool mirror, int target) {
  if (id != 0) static_cast<void>(DataBase().Animations.Get(id));
  animation_id_ = id;
  mirror_ = mirror;
  target_ = target;
  frame_count_ = 0;
  playing_ = true;
}

void TLcfgAnimationPlayer::Stop() {
  playing_ = false;
  frame_count_ = 0;
}

void TLcfgAnimationPlayer::Update(const TFlashTarget& flashTarget, const TShakeTarget& shakeTarget) {
  if (!playing_) return;
  if (animation_id_ == 0) {
    if (frame_count_ == 0 && Game().System != nullptr) {
      Game().System->PlaySystemSound(TSystemSoundRole::MonsterAction);
    }
    if (frame_count_ >= kSilentAnimationFrames) {
      Stop();
    } else {
      ++frame_count_;
    }
    return;
  }
  const TLcfAnimationItem& animation = DataBase().Animations.Get(animation_id_);
  if (frame_count_ >= 2 * animation.FrameCount()) {
    Stop();
    return;
  }
  const int index = frame_count_ / 2;
  const TAnimationTiming timing = AnimationTimingAt(animation, index);
  TLcfgBattlerHost& host = BattlerHost();
  // A flash holds for the frame it is set in; the table fades it.
  if (timing.ScreenLevel > 0) {
    host.FlashScreen(timing.ScreenRed, timing.ScreenGreen, timing.ScreenBlue, timing.ScreenLevel, 1);
  }
  if (timing.TargetLevel > 0 && target_ != kAnimationTargetScreen && flashTarget) {
    flashTarget(target_, timing.TargetRed, timing.TargetGreen, timing.TargetBlue, timing.TargetLevel);
  }
  if (frame_count_ % 2 == 0) {
    // A new frame index: shakes start once, the graphic moves on.
    if (timing.Shake == kAnimationScopeTarget && target_ != kAnimationTargetScreen && shakeTarget) {
      shakeTarget(target_);
    } else if (timing.Shake == kAnimationScopeScreen) {
      host.ShakeScreen(kAnimationShakeStrength, kAnimationShakeSpeed, kAnimationShakeFrames);
    }
    host.AdvanceAnimation(*this, index);
  }
  ++frame_count_;
}

}  // namespace zorv
