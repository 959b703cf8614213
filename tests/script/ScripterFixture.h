// The interpreter's test bench: the map runtime's fixture (a map file built
// in code, a stand-in player) with heroes, a party, the message window and
// pool, headless input, the map interpreter wired in as the game wires it,
// and scripts written line by line.
#pragma once

#include <gtest/gtest.h>

#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

#include "battlers/BattlerFixture.h"
#include "battlers/BattlerLinks.h"
#include "battlers/LGD_Player.h"
#include "data/LD_CmnEvent.h"
#include "data/LD_Event.h"
#include "field/LGD_CmnEvent.h"
#include "field/LGD_PartyInfo.h"
#include "field/LS_Field.h"
#include "field/map/FieldMapFixture.h"
#include "graphics/AuroraDraw.h"
#include "graphics/GR_System.h"
#include "graphics/SystemGraphicMaker.h"
#include "input/MultiInput.h"
#include "platform/headless/HeadlessPlatform.h"
#include "script/TestScripterHost.h"
#include "script/LGD_Scripter.h"
#include "script/LGD_ScripterCommands.h"
#include "script/LGD_ScripterLinks.h"
#include "windows/MessagePool.h"
#include "windows/MessageWindow.h"

namespace zorv::testing {

// One script line: code, indent, text, arguments.
inline TLcfEventScriptLine Line(int32_t code, int32_t indent = 0, std::string text = "",
                                std::vector<int32_t> args = {}) {
  TLcfEventScriptLine line;
  line.Code = code;
  line.Indent = indent;
  line.Text = std::move(text);
  line.Args = std::move(args);
  return line;
}
// A line without text.
inline TLcfEventScriptLine Cmd(int32_t code, int32_t indent, std::vector<int32_t> args = {}) {
  return Line(code, indent, "", std::move(args));
}

inline TLcfEventScriptList Script(std::initializer_list<TLcfEventScriptLine> lines) {
  TLcfEventScriptList script;
  for (const TLcfEventScriptLine& line : lines) script.Append(line);
  return script;
}

// Commands of the tests only, standing in for what the world commands will
// do: record their argument, and set the interpreter's waits.
inline constexpr int32_t kTrace = 9000;         // a0 into the trace
inline constexpr int32_t kWaitFrames = 9001;    // wait a0 frames
inline constexpr int32_t kDecisionWait = 9002;  // wait for the decision key
inline constexpr int32_t kKeyWait = 9003;       // key input of decision and cancel into variable a0
inline constexpr int32_t kMovementWait = 9004;  // wait for all movement

// Block ends and branch ends of the editor: not commands.
inline constexpr int32_t kBlockEnd = 10;
inline constexpr int32_t kBranchEnd = 22011;
inline constexpr int32_t kChoicesEnd = 20141;

class ScripterTest : public FieldMapTest {
 public:
  // What the trace command recorded.
  static std::vector<int32_t>& Traced();

 protected:
  void SetUp() override;
  void TearDown() override;

  // The order of a field frame: the input latched, the parallel common
  // events, the characters (map events run their parallel scripts), the
  // message window, the map interpreter.
  void FieldFrame();
  void FieldFrames(int count) {
    for (int i = 0; i < count; ++i) FieldFrame();
  }
  // Runs a script on the map interpreter (event id 0) until it ends, at
  // most `maxFrames` field frames; true when it ended.
  bool RunScript(const TLcfEventScriptList& script, int maxFrames = 50);
  // Holds a key for one field frame, then releases it for the next.
  void Tap(platform::Key key);

  // The test table on a parallel interpreter of the map.
  void UseTestCommands(TLcfgParallelInterpreter& interpreter);

  // A common event of the database with the script and trigger; the
  // run-time common events are built again.
  TLcfCommonEventItem& AddCommonEvent(int32_t id, const TLcfEventScriptList& script,
                                      uint8_t trigger = kCommonEventCalled);
  // A map event on (x, y) whose page 1 runs the script with the trigger.
  TLcfEventItem& AddScriptEvent(int32_t id, int32_t x, int32_t y, const TLcfEventScriptList& script,
                                TLcfEventTrigger trigger = TLcfEventTrigger::ActionKey);

  // Heroes 1 to 3 are Alex, Brian and Cora; items 1 weapon, 2 shield, 3
  // two-handed weapon, 4 armour, 5 medicine, 6 weapon; skills 1 to 3;
  // conditions 1 (dead) and 2.
  TLcfgPlayerItem& RuntimeHero(int32_t id) { return heroes_.Get(id); }

  platform::HeadlessPlatform platform_;
  std::unique_ptr<TAuroraDraw> display_;
  std::unique_ptr<TMultiInput> input_;
  std::shared_ptr<TLcfSystemGraphic> graphic_;
  std::unique_ptr<TLcfMessageWindow> window_;
  TLcfMessagePool pool_;
  TLcfgPlayer heroes_;
  TLcfgPartyInfo party_;
  TLcfgCommonEvent commons_;
  TLcfFieldScene field_;
  TLcfgScripter scripter_;
  testing::TTestScripterHost scripter_host_;
  TLcfgCommandTable commands_;
};

}  // namespace zorv::testing
