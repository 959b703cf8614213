// A scripter host for tests: each operation answers from the function a test
// gives it, else as the neutral host does; it is the installed host while it
// lives.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "script/LGD_ScripterHost.h"

namespace zorv::testing {

// The constructor installs the object and the destructor leaves no host installed, rather than the
// one before, so keep just one alive at a time. ScripterTest holds one as a member, which covers
// SetUp, the test body and TearDown.
class TTestScripterHost final : public TLcfgScripterHost {
 public:
  TTestScripterHost() { SetScripterHost(this); }
  ~TTestScripterHost() override { SetScripterHost(nullptr); }
  // The installed host is known by its address, and a copy's destructor would uninstall the
  // original, so copying is ruled out.
  TTestScripterHost(const TTestScripterHost&) = delete;
  TTestScripterHost& operator=(const TTestScripterHost&) = delete;

  // Members ending in Answer supply a return value, those starting with On receive a call. All
  // start empty, and calling an empty std::function throws, so each override tests its function
  // first.
  std::function<bool()> MonstersMayStartAnswer;
  std::function<void()> OnClearCheckEvents;
  std::function<std::vector<int32_t>()> PendingHeroesAnswer;
  std::function<void(const std::vector<int32_t>& places)> OnSetPendingHeroes;
  std::function<int32_t(int32_t heroId)> HeroLastCommandAnswer;
  std::function<TLcfgLastBattleCommand()> LastCommandAnswer;
  std::function<void()> OnPlacePartyAgain;
  std::function<void()> OnRebuildBattleStatus;
  std::function<void(std::function<void(int result)> target)> OnBattleResultTarget;
  std::function<bool()> BattleEscapeAllowedAnswer;
  std::function<void(int percent)> OnSetEscapeChance;
  std::function<void()> OnStopMonsters;
  std::function<void(TLcfgPlayerItem& hero)> OnAttemptPartyEscape;
  std::function<void(const std::string& name)> OnSetBattleBackdrop;
  std::function<void(int result)> OnEndBattle;
  std::function<void(const TLcfgShopRequest& request)> OnOpenShop;
  std::function<void(int32_t heroId, int32_t letterSet, bool showName)> OnOpenNameInput;
  std::function<void(bool saving)> OnOpenSaveScene;

  // Without an answer monsters may start, while BattleEscapeAllowed below defaults to false.
  bool MonstersMayStart() override { return MonstersMayStartAnswer ? MonstersMayStartAnswer() : true; }
  void ClearCheckEvents() override { Call(OnClearCheckEvents); }
  std::vector<int32_t> PendingHeroes() override {
    return PendingHeroesAnswer ? PendingHeroesAnswer() : std::vector<int32_t>{};
  }
  // Nothing is stored: PendingHeroes does not return these places unless the test keeps them and
  // answers with them itself.
  void SetPendingHeroes(const std::vector<int32_t>& places) override {
    if (OnSetPendingHeroes) OnSetPendingHeroes(places);
  }
  int32_t HeroLastCommand(int32_t heroId) override {
    return HeroLastCommandAnswer ? HeroLastCommandAnswer(heroId) : 0;
  }
  TLcfgLastBattleCommand LastCommand() override {
    return LastCommandAnswer ? LastCommandAnswer() : TLcfgLastBattleCommand{};
  }
  void PlacePartyAgain() override { Call(OnPlacePartyAgain); }
  void RebuildBattleStatus() override { Call(OnRebuildBattleStatus); }
  // The target is handed over to the test's function, which may keep it and call it later with a
  // result. With no function set it is dropped, and EndBattle does not call it either.
  void SetBattleResultTarget(std::function<void(int result)> target) override {
    if (OnBattleResultTarget) OnBattleResultTarget(std::move(target));
  }
  bool BattleEscapeAllowed() override { return BattleEscapeAllowedAnswer && BattleEscapeAllowedAnswer(); }
  void SetEscapeChance(int percent) override {
    if (OnSetEscapeChance) OnSetEscapeChance(percent);
  }
  void StopMonsters() override { Call(OnStopMonsters); }
  void AttemptPartyEscape(TLcfgPlayerItem& hero) override {
    if (OnAttemptPartyEscape) OnAttemptPartyEscape(hero);
  }
  void SetBattleBackdrop(const std::string& name) override {
    if (OnSetBattleBackdrop) OnSetBattleBackdrop(name);
  }
  void EndBattle(int result) override {
    if (OnEndBattle) OnEndBattle(result);
  }
  // The request is passed by reference, so a test that looks at it after the call should copy it.
  void OpenShop(const TLcfgShopRequest& request) override {
    if (OnOpenShop) OnOpenShop(request);
  }
  void OpenNameInput(int32_t heroId, int32_t letterSet, bool showName) override {
    if (OnOpenNameInput) OnOpenNameInput(heroId, letterSet, showName);
  }
  void OpenSaveScene(bool saving) override {
    if (OnOpenSaveScene) OnOpenSaveScene(saving);
  }

 private:
  // Serves the notifications without arguments; those with arguments make the same test in place.
  static void Call(const std::function<void()>& f) {
    if (f) f();
  }
};

}  // namespace zorv::testing
