// A battler host for tests: each operation goes to the function a test gives
// it, else does what the neutral host does; it is the installed host while
// it lives.
#pragma once

#include <functional>
#include <string>

#include "battlers/BattlerLinks.h"

namespace zorv::testing {

class TTestBattlerHost final : public TLcfgBattlerHost {
 public:
  TTestBattlerHost() { SetBattlerHost(this); }
  ~TTestBattlerHost() override { SetBattlerHost(nullptr); }
  TTestBattlerHost(const TTestBattlerHost&) = delete;
  TTestBattlerHost& operator=(const TTestBattlerHost&) = delete;

  std::function<void(const std::string& text)> OnAddMessage;
  std::function<void(int red, int green, int blue, int strength, int frames)> OnFlashScreen;
  std::function<void(int strength, int speed, int frames)> OnShakeScreen;
  std::function<void(TLcfgAnimationPlayer& player, int frameIndex)> OnAdvanceAnimation;
  std::function<void(TLcfgPlayerItem& hero)> OnPrepareHeroSprite;

  void AddMessage(const std::string& text) override {
    if (OnAddMessage) OnAddMessage(text);
  }
  void FlashScreen(int red, int green, int blue, int strength, int frames) override {
    if (OnFlashScreen) OnFlashScreen(red, green, blue, strength, frames);
  }
  void ShakeScreen(int strength, int speed, int frames) override {
    if (OnShakeScreen) OnShakeScreen(strength, speed, frames);
  }
  void AdvanceAnimation(TLcfgAnimationPlayer& player, int frameIndex) override {
    if (OnAdvanceAnimation) OnAdvanceAnimation(player, frameIndex);
  }
  void PrepareHeroSprite(TLcfgPlayerItem& hero) override {
    if (OnPrepareHeroSprite) OnPrepareHeroSprite(hero);
  }
};

}  // namespace zorv::testing
