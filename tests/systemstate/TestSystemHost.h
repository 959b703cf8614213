// A system host for tests: each operation goes to the function a test gives
// it, else does what the neutral host does; it is the installed host while
// it lives.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "systemstate/LGD_System.h"

namespace zorv::testing {

class TTestSystemHost final : public TLcfgSystemHost {
 public:
  TTestSystemHost() { SetSystemHost(this); }
  ~TTestSystemHost() override { SetSystemHost(nullptr); }
  TTestSystemHost(const TTestSystemHost&) = delete;
  TTestSystemHost& operator=(const TTestSystemHost&) = delete;

  std::function<void(const std::string& name, int32_t background, int32_t font)> OnSystemGraphicChanged;
  std::function<void()> OnFaceChanged;
  std::function<TSaveSlotSummary(int slot)> QuerySaveSlotAnswer;
  std::function<void(const std::string& name)> OnSetSlotHeroName;
  std::function<void()> OnMusicStarted;
  std::function<void(const TLcfSound& sound)> OnSoundPlayed;

  void SystemGraphicChanged(const std::string& name, int32_t background, int32_t font) override {
    if (OnSystemGraphicChanged) OnSystemGraphicChanged(name, background, font);
  }
  void FaceChanged() override {
    if (OnFaceChanged) OnFaceChanged();
  }
  TSaveSlotSummary QuerySaveSlot(int slot) override {
    return QuerySaveSlotAnswer ? QuerySaveSlotAnswer(slot) : TSaveSlotSummary{};
  }
  void SetSlotHeroName(const std::string& name) override {
    if (OnSetSlotHeroName) OnSetSlotHeroName(name);
  }
  void MusicStarted() override {
    if (OnMusicStarted) OnMusicStarted();
  }
  void SoundPlayed(const TLcfSound& sound) override {
    if (OnSoundPlayed) OnSoundPlayed(sound);
  }
};

}  // namespace zorv::testing
