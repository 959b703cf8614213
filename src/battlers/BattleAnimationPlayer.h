// The clock of a battle animation shown over the party or the monster group:
// which animation, over which target, how far it has run. The animation
// graphic itself is drawn by the battle display; this player steps it, and
// turns the animation's timings into flashes and shakes of its targets and
// of the screen.
#pragma once

#include <cstdint>
#include <functional>

#include "graphics/GR_Animation.h"

namespace zorv {

class TLcfAnimationItem;

// Targets besides an index of the party or the group.
inline constexpr int kAnimationTargetAll = -1;
inline constexpr int kAnimationTargetScreen = -2;

// A timing's shake of a battler or of the screen.
inline constexpr int kAnimationShakeStrength = 3;
inline constexpr int kAnimationShakeSpeed = 4;
inline constexpr int kAnimationShakeFrames = 30;

class TLcfgAnimationPlayer {
 public:
  // A battler target (a party or group index, or kAnimationTargetAll) to
  // flash with a colour and level, or to shake.
  using TFlashTarget = std::function<void(int target, int red, int green, int blue, int level)>;
  using TShakeTarget = std::function<void(int target)>;

  // Starts animation `id` (0: no animation, only the monster action sound for
  // 20 frames). A missing animation raises the database's lookup error.
  void Show(int32_t id, bool mirror, int target);
  void Stop();
  // One battle frame: the flashes and shakes of the current frame index and
  // the graphic's advance on each new index; stops after twice the
  // animation's frame count.
  void Update(const TFlashTarget& flashTarget, const TShakeTarget& shakeTarget);

  [[nodiscard]] bool Playing() const { return playing_; }
  [[nodiscard]] int32_t AnimationId() const { return animation_id_; }
  [[nodiscard]] bool Mirror() const { return mirror_; }
  [[nodiscard]] int Target() const { return target_; }
  [[nodiscard]] int FrameCount() const { return frame_count_; }

 private:
  int32_t animation_id_ = 0;
  bool mirror_ = false;
  int target_ = kAnimationTargetAll;
  int frame_count_ = 0;
  bool playing_ = false;
};

}  // namespace zorv
