// A battle context for tests: flags the test sets, and each service going
// to the function a test gives it (else doing nothing), with a record of
// what was asked.
#pragma once

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "battle/BattleContext.h"

namespace zorv::testing {

class TTestBattleContext : public TLcfBattleContext {
 public:
  int BattleCondition = 0;
  bool Escape = true;
  bool First = false;
  bool Victory = false;
  bool Events = false;
  int CheckEventsCount = 0;
  std::vector<std::pair<int, int>> Waits;         // (min, max)
  std::vector<std::string> Messages;              // texts shown on the battle message window
  int MessageCloses = 0;
  std::vector<std::pair<const TLcfgUnitItem*, int>> EventRuns;  // (battler, moment)
  std::function<bool()> OnRollHeroEscape = [] { return false; };
  std::function<void(TLcfgPlayerItem&)> OnStartHeroMotion;
  std::function<void(TLcfgPlayerItem&)> OnHeroStrike;
  std::function<bool(TLcfgPlayerItem&)> OnHeroCast;
  std::function<void(int min, int max)> OnWait;

  [[nodiscard]] int Condition() const override { return BattleCondition; }
  [[nodiscard]] bool EscapeAllowed() const override { return Escape; }
  [[nodiscard]] bool FirstStrike() const override { return First; }
  void SetFirstStrike(bool on) override { First = on; }
  void SetCheckEvents() override { ++CheckEventsCount; }
  [[nodiscard]] bool VictoryPhase() const override { return Victory; }
  [[nodiscard]] bool EventsRunning() const override { return Events; }
  void Wait(int min, int max) override {
    Waits.emplace_back(min, max);
    if (OnWait) OnWait(min, max);
  }
  void ShowBattleMessage(const std::string& text) override { Messages.push_back(text); }
  void CloseBattleMessage() override { ++MessageCloses; }
  void RunBattleEvents(TLcfgUnitItem* battler, int moment) override { EventRuns.emplace_back(battler, moment); }
  bool RollHeroEscape() override { return OnRollHeroEscape(); }
  void StartHeroMotion(TLcfgPlayerItem& hero) override {
    if (OnStartHeroMotion) OnStartHeroMotion(hero);
  }
  void HeroStrike(TLcfgPlayerItem& hero) override {
    if (OnHeroStrike) OnHeroStrike(hero);
  }
  bool HeroCast(TLcfgPlayerItem& hero) override { return OnHeroCast ? OnHeroCast(hero) : true; }
};

}  // namespace zorv::testing
