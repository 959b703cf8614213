#include "battlers/BattleAnimationPlayer.h"

#include <algorithm>

#include "battlers/BattlerLinks.h"
#include "data/DataBaseObj.h"
#include "frame/GameGlobals.h"
#include "frame/LGD_System.h"

namespace zorv {
namespace {

// A skill without an animation still takes this long, with a sound.
constexpr int kSilentAnimationFrames = 20;
// Each timing reaches this many frame indexes.
constexpr int kTimingSpan = 6;

}  // namespace

TAnimationTiming AnimationTimingAt(const TLcfAnimationItem& animation, int frameIndex) {
  TAnimationTiming timing;
  if (frameIndex < 0 || frameIndex >= animation.FrameCount() + 10) return timing;
  for (int i = 0; i < animation.Timings.Count(); ++i) {
    const TLcfAnimationTimingItem& entry = *animation.Timings.Items(i);
    const int64_t k = int64_t{frameIndex} - entry.Frame + 1;
    if (k < 0 || k >= kTimingSpan) continue;
    const int level = static_cast<int>(std::min<int64_t>(31, int64_t{entry.FlashPower} * (7 - k) / 6));
    if (entry.FlashScope == kAnimationScopeTarget) {
      timing.TargetRed = entry.FlashRed;
      timing.TargetGreen = entry.FlashGreen;
      timing.TargetBlue = entry.FlashBlue;
      timing.TargetLevel = level;
    } else if (entry.FlashScope == kAnimationScopeScreen) {
      timing.ScreenRed = entry.FlashRed;
      timing.ScreenGreen = entry.FlashGreen;
      timing.ScreenBlue = entry.FlashBlue;
      timing.ScreenLevel = level;
    }
    timing.Shake = entry.ShakeScope;
  }
  return timing;
}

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
  TBattlerHooks& hooks = BattlerHooks();
  // A flash holds for the frame it is set in; the table fades it.
  if (timing.ScreenLevel > 0 && hooks.FlashScreen) {
    hooks.FlashScreen(timing.ScreenRed, timing.ScreenGreen, timing.ScreenBlue, timing.ScreenLevel, 1);
  }
  if (timing.TargetLevel > 0 && target_ != kAnimationTargetScreen && flashTarget) {
    flashTarget(target_, timing.TargetRed, timing.TargetGreen, timing.TargetBlue, timing.TargetLevel);
  }
  if (frame_count_ % 2 == 0) {
    // A new frame index: shakes start once, the graphic moves on.
    if (timing.Shake == kAnimationScopeTarget && target_ != kAnimationTargetScreen && shakeTarget) {
      shakeTarget(target_);
    } else if (timing.Shake == kAnimationScopeScreen && hooks.ShakeScreen) {
      hooks.ShakeScreen(kAnimationShakeStrength, kAnimationShakeSpeed, kAnimationShakeFrames);
    }
    if (hooks.AdvanceAnimation) hooks.AdvanceAnimation(*this, index);
  }
  ++frame_count_;
}

}  // namespace zorv
