// The debug scene of test play in the real main loop: F9 on the map opens
// it, scripted keys flip a switch and edit a variable, and the map's events
// see both at once when it hands back.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "data/Json.h"
#include "frame/GameMain.h"
#include "scenes/PlayerRun.h"
#include "scenes/SceneGame.h"
#include "systemstate/LGD_System.h"

namespace zorv::testing {
namespace {

constexpr int kWatched = 5;  // the switch the debug scene turns on
constexpr int kEdited = 3;   // the variable it edits from 5 to -5
constexpr int kSeen = 7;     // set by the event that waits for switch 5

TEST(DebugSceneProgramTest, ASwitchAndAVariableChangedThereAreSeenByTheGame) {
  auto database = SceneDataBase();
  database->Switches.SetCount(250);
  database->Variables.SetCount(20);
  Program program(520);
  program.line.Positional = {"TestPlay"};
  program.line.StateOut = program.folder.File("state.json");
  WriteSceneGame(program.folder, *database, {SetVariableLine(0, kEdited, 5)}, [](TLcfMap& map) {
    TLcfEventItem& event = map.Events.GetOrCreate(2);
    event.X = 2;
    event.Y = 1;
    TLcfEventPageItem& idle = *event.Pages.Find(1);
    idle.Script.Clear();
    idle.Script.Append(0, 0, "", {});
    TLcfEventPageItem& page = event.Pages.GetOrCreate(2);
    page.Condition.Flags = kConditionSwitchA;
    page.Condition.SwitchAID = kWatched;
    page.Trigger = static_cast<uint8_t>(TLcfEventTrigger::AutoStart);
    page.Script.Clear();
    page.Script.Append(SetVariableLine(0, kSeen, 1));
    page.Script.Append(Line(kSwitchControl, 0, {0, kWatched, kWatched, 1}));
    page.Script.Append(0, 0, "", {});
  });
  // Switches 1-10 and variables 1-10 are the first range of their lists;
  // right from switch page 0 goes through pages 1 and 2 (250 switches) to
  // the variables.
  const std::string script =
      "200 F9 tap\n"
      "220 Return tap\n"  // the entries of switches 1-10
      "226 Down tap\n"
      "232 Down tap\n"
      "238 Down tap\n"
      "244 Down tap\n"    // switch 5
      "250 Return tap\n"  // on
      "256 Escape tap\n"  // back to the ranges
      "262 Right tap\n"   // switch page 1
      "268 Right tap\n"   // switch page 2, the last of 250
      "274 Right tap\n"   // variable page 0
      "280 Return tap\n"
      "286 Up tap\n"      // the entries keep their row: from switch 5's
      "292 Up tap\n"      // variable 3
      "328 Return tap\n"  // the editor, on the last digit
      "334 Up tap\n"      // 6
      "340 Down tap\n"    // 5 again
      "346 Left tap\n"
      "352 Left tap\n"
      "358 Left tap\n"
      "364 Left tap\n"
      "370 Left tap\n"
      "376 Left tap\n"
      "382 Left tap\n"    // the sign
      "388 Up tap\n"      // -5
      "394 Return tap\n"  // stored
      "400 Escape tap\n"
      "406 Escape tap\n";  // back to the map
  std::string debug_screen_at_330;
  program.OnFrame = [&](long long frame) {
    if (frame != 330 || Game().System->Scene != kSceneDebug) return;
    debug_screen_at_330 = "open";
  };
  ASSERT_EQ(program.Run(nullptr, script), 0) << ::testing::PrintToString(program.platform->Messages());
  EXPECT_EQ(debug_screen_at_330, "open");
  const TJson state = TJson::Parse(TempFolder::ReadFile(program.line.StateOut));
  EXPECT_EQ(state.Find("scene")->AsInteger("scene"), kSceneField);
  EXPECT_EQ(StateVariable(state, kEdited), -5);
  EXPECT_EQ(StateVariable(state, kSeen), 1) << "the event saw switch 5";
}

}  // namespace
}  // namespace zorv::testing
