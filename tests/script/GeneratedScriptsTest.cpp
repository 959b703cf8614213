// Scripts are outside data: generated scripts of every known command with
// odd indents and arguments (negative, huge, missing) must run frame after
// frame without a crash or a hang, failing only with the errors the game
// names. Run under the sanitizers, this is the interpreter's fuzz test.

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "data/DataBaseObj.h"
#include "data/LD_EventCodes.h"
#include "script/ScripterFixture.h"

namespace zorv::testing {
namespace {

// The codes the scripts are made of: commands, the editor's block and branch
// ends, and codes no command has. Their order is part of the generated
// scripts.
const int32_t kCodes[] = {kEnd,
                          kCallCommonEvent,
                          kAttackRepetition,
                          kChangeClass,
                          kChangeBattleCommands,
                          kShowMessage,
                          kMessageOptions,
                          kSelectFace,
                          kShowChoices,
                          kNumberInput,
                          kSwitchControl,
                          kVariableControl,
                          kTimerControl,
                          kChangeGold,
                          kChangeItems,
                          kChangeParty,
                          kChangeExp,
                          kChangeLevel,
                          kChangeStats,
                          kChangeSkills,
                          kChangeEquipment,
                          kChangeHp,
                          kChangeSp,
                          kChangeCondition,
                          kFullRecovery,
                          kDamageFormula,
                          kHeroName,
                          kHeroTitle,
                          kHeroGraphic,
                          kHeroFace,
                          kConditionalBranch,
                          kLabel,
                          kJumpToLabel,
                          kLoopStart,
                          kBreakLoop,
                          kCallEvent,
                          kComment,
                          kMessageLine,
                          kChoiceCase,
                          kVictoryCase,
                          kEscapeCase,
                          kDefeatCase,
                          kTradedCase,
                          kElse,
                          kLoopEnd,
                          kCommentLine,
                          kBlockEnd,
                          kChoicesEnd,
                          kBranchEnd,
                          99999,
                          -1};

constexpr int kScripts = 400;

class GeneratedScriptsTest : public ScripterTest {
 protected:
  int32_t Argument() {
    switch (random_() % 8) {
      case 0:
        return -static_cast<int32_t>(random_() % 3);
      case 1:
        return static_cast<int32_t>(random_());  // any 32-bit value
      case 2:
        return 10001 + static_cast<int32_t>(random_() % 5);
      case 3:
      case 4:
        return static_cast<int32_t>(random_() % 4);
      default:
        return 1 + static_cast<int32_t>(random_() % 3);  // an ID that exists, mostly
    }
  }

  TLcfEventScriptList Generate() {
    TLcfEventScriptList script;
    const int lines = 1 + static_cast<int>(random_() % 30);
    int indent = 0;
    for (int i = 0; i < lines; ++i) {
      TLcfEventScriptLine& line = script.Append();
      line.Code = kCodes[random_() % std::size(kCodes)];
      const unsigned shape = random_() % 10;
      if (shape == 0) {
        indent = static_cast<int>(random_() % 7) - 1;
      } else if (shape < 3) {
        indent = std::max(0, indent + (random_() % 2 == 0 ? 1 : -1));
      }
      line.Indent = shape == 9 ? static_cast<int32_t>(random_()) : indent;
      if (random_() % 4 == 0) line.Text = random_() % 2 == 0 ? "Alex" : std::string("\\V[1]\x82\xa0\\N[0]");
      line.Args.resize(random_() % 10);
      for (int32_t& arg : line.Args) arg = Argument();
    }
    if (random_() % 3 != 0) script.Append(Cmd(kEnd, 0));
    return script;
  }

  std::mt19937 random_{20240607};
};

// The game's own errors: a missing record, the call stack, a missing file
// (a face the generated text names).
bool IsNamedError(const std::string& message) {
  return message.rfind("Event script referenced ", 0) == 0 || message == "Event call stack overflow." ||
         message.rfind("Cannot open file ", 0) == 0;
}

TEST_F(GeneratedScriptsTest, RunWithoutCrashOrHang) {
  for (int i = 1; i <= 3; ++i) AddCommonEvent(i, Generate(), i == 3 ? kCommonEventParallel : kCommonEventCalled);
  AddScriptEvent(1, 5, 5, Generate(), TLcfEventTrigger::Parallel);
  AddScriptEvent(2, 6, 5, Generate());
  Enter(2, 2);
  party_.AddMember(1);
  party_.AddMember(2);
  int errors = 0, ended = 0;
  for (int n = 0; n < kScripts; ++n) {
    SCOPED_TRACE(n);
    window_->Release();
    try {
      if (n % 10 == 0) {
        TLcfEventItem& event = const_cast<TLcfEventItem&>(Event(2).MapEvent());
        event.Pages.Find(1)->Script = Generate();
        Event(2).Start();
      } else {
        scripter_.Start(random_() % 2 == 0 ? 0 : 2, Generate());
      }
      // Messages are answered now and then, or taken away.
      for (int frame = 0; frame < 4; ++frame) {
        platform_.InjectKey(platform::Key::Return, random_() % 2 == 0);
        FieldFrame();
        if (random_() % 4 == 0) window_->Release();
      }
      platform_.InjectKey(platform::Key::Return, false);
      ended += scripter_.IsBusy() ? 0 : 1;
    } catch (const std::exception& error) {
      EXPECT_TRUE(IsNamedError(error.what())) << error.what();
      ++errors;
      // A parallel script that fails would fail again every frame: it is
      // replaced by another.
      const_cast<TLcfEventItem&>(Event(1).MapEvent()).Pages.Find(1)->Script = Generate();
      Event(1).Interpreter().Reset();
      DataBase().CommonEvents.Get(3).Script = Generate();
      commons_.Get(3).Interpreter().Reset();
    }
    scripter_.Clear();
  }
  // The generator must reach both outcomes, or it tests little.
  EXPECT_GT(errors, 0);
  EXPECT_GT(ended, 0);
}

}  // namespace
}  // namespace zorv::testing
