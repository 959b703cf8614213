// The battle windows of each layout drawn together headless and compared with
// reviewed pictures. When they differ the test writes <name>.actual.png beside
// the reference; ZORV_ACCEPT_PICTURES=1 makes the new picture the reference
// (after a person has looked at it).
#include <gtest/gtest.h>

#include <string>

#include "battle/BattleCommandWindow.h"
#include "battle/BattleMessageWindow.h"
#include "battle/BattleMonsterWindow.h"
#include "battle/BattleStatusWindow.h"
#include "battle/PartyCommandWindow.h"
#include "battle/TestBattleContext.h"
#include "battle/windows/BattleWindowFixture.h"

namespace zorv::testing {
namespace {

// The party command phase (the wide layouts only) or a hero's commands.
enum class TPhase { PartyCommand, HeroCommand };

struct PictureCase {
  const char* name;
  int layout;
  bool small;
  bool gaugeFlag;
  TPhase phase;
};

class BattleWindowPictureTest : public BattleWindowTest, public ::testing::WithParamInterface<PictureCase> {};

TEST_P(BattleWindowPictureTest, WindowsOfTheLayout) {
  const PictureCase& c = GetParam();
  SetLayout(c.layout, c.small, c.gaugeFlag);
  monsters.Items(2)->AddCondition(kPoisonCondition);
  heroes.Get(3).Gauge = kGaugeMax;
  heroes.Get(4).SP = 0;
  TTestBattleContext battle;
  battle.Escape = false;
  const bool wide = c.layout != 0;

  ClearBoard();
  TLcfBattleMessageWindow message;
  message.ShowText("The slimes attack!");
  message.Draw();
  TLcfBattleStatusWindow status;
  if (c.phase == TPhase::PartyCommand) {
    TLcfPartyCommandWindow party_commands;
    party_commands.Open(false);
    party_commands.Draw();
    status.Open();
    status.Draw();
  } else {
    TLcfBattleMonsterWindow monster_window;
    monster_window.Open();
    monster_window.SetCursor(2);
    monster_window.SetActive(true);
    monster_window.Draw();
    if (wide) monster_window.DrawConditionStrip();
    // While a hero is commanded the wide layouts move the status window to
    // the left edge.
    status.Open(wide ? 0 : TLcfBattleStatusWindow::LayoutX());
    status.SetCursor(2);
    status.SetInputEnabled(true);
    status.Draw();
    TLcfCommandWindow2 commands;
    commands.Open(heroes.Get(3), battle);
    commands.SetActive(true);
    commands.Draw();
  }
  ExpectPicture(std::string("battle_windows_") + c.name);
}

INSTANTIATE_TEST_SUITE_P(
    Layouts, BattleWindowPictureTest,
    ::testing::Values(PictureCase{"traditional", 0, false, false, TPhase::HeroCommand},
                      PictureCase{"traditional_small", 0, true, false, TPhase::HeroCommand},
                      PictureCase{"alternative_party", 1, false, false, TPhase::PartyCommand},
                      PictureCase{"alternative_commands", 1, false, false, TPhase::HeroCommand},
                      PictureCase{"alternative_gauge_flag", 1, false, true, TPhase::HeroCommand},
                      PictureCase{"alternative_small", 1, true, false, TPhase::HeroCommand},
                      PictureCase{"gauge_party", 2, false, false, TPhase::PartyCommand},
                      PictureCase{"gauge_commands", 2, false, false, TPhase::HeroCommand}),
    [](const ::testing::TestParamInfo<PictureCase>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace zorv::testing
