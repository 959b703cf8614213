// Name input in the real main loop, opened by an event of a small game and
// driven by scripted keys: what lands in the hero, the 12-byte limit, delete
// and an empty name at the edges, a hero the game lacks; and a reviewed
// picture of the table.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "data/Json.h"
#include "frame/GameMain.h"
#include "graphics/ReferencePicture.h"
#include "scenebase/GameContext.h"
#include "scenes/LS_Name.h"
#include "scenes/PlayerRun.h"
#include "scenes/SceneGame.h"
#include "systemstate/LGD_System.h"

namespace zorv::testing {
namespace {

constexpr int kAfterName = 2;

std::vector<TLcfEventScriptLine> NameScript(int32_t hero, int32_t page, bool showName) {
  return {Line(kNameInput, 0, {hero, page, showName ? 1 : 0}), SetVariableLine(0, kAfterName, 1)};
}

std::string HeroName(const TJson& state, size_t place) {
  return state.Find("party")->AsArray("party").at(place).Find("name")->AsString("name");
}

TLcfNameScene* NameScene(Program& program) {
  return dynamic_cast<TLcfNameScene*>(program.main->Scene(kSceneName));
}

// Taps, one every 6 frames from frame 200, of keys written as letters:
// R right, L left, U up, D down, Z decision, X cancel.
std::string Keys(const std::string& taps, int first = 200) {
  std::string script;
  int frame = first;
  for (const char key : taps) {
    const char* name = key == 'R' ? "Right" : key == 'L' ? "Left" : key == 'U' ? "Up" : key == 'D' ? "Down"
                       : key == 'Z' ? "Return" : "Escape";
    script += std::to_string(frame) + " " + name + " tap\n";
    frame += 6;
  }
  return script;
}

TEST(NameInputProgramTest, TypedNamesLandInTheHeroOnlyWhenDone) {
  struct Case {
    const char* name;
    bool showName;
    std::string taps;
    std::string expected;  // the hero's name afterwards
    bool done;             // the scene handed back
  };
  // From A (row 0, column 0) up is the commands' row; from there left
  // slides over the empty cell right of <Done> onto it, and once more onto
  // <Symbol>.
  const std::vector<Case> cases = {
      {"letters", false, "ZRZDZ" "UULL" "Z", "ABG", true},
      // Cancel removes two bytes: "Ayla" becomes "Ay"; then "c".
      {"delete from the current name", true, "X" "RRRRRRRZ" "UR" "Z", "Ayc", true},
      // A name of one byte cannot be shortened.
      {"delete at one byte", false, "ZXX" "UL" "Z", "A", true},
      // Done with an empty name puts Ayla back and stays: a second Done
      // takes it unchanged.
      {"done with an empty name", false, "UL" "Z" "Z", "Ayla", true},
      // Ten bytes and a two-byte glyph make twelve: the cursor jumps to
      // <Done> by itself.
      {"twelve bytes", false, "ZZZZZZZZZZ" "ULL" "Z" "DL" "Z" "Z", "AAAAAAAAAA$F", true},
      // The page command: "$F" of the symbols is two bytes and one glyph.
      {"symbols", false, "ULL" "Z" "DL" "Z" "URR" "Z", "$F", true},
      // Cancel alone never leaves the scene.
      {"cancel never leaves", true, "XXXXX", "Ayla", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Program program(200 + 6 * static_cast<long long>(c.taps.size()) + 80);
    WriteSceneGame(program.folder, *SceneDataBase(), NameScript(1, 0, c.showName));
    program.line.StateOut = program.folder.File("state.json");
    ASSERT_EQ(program.Run(nullptr, Keys(c.taps)), 0) << ::testing::PrintToString(program.platform->Messages());
    const TJson state = TJson::Parse(TempFolder::ReadFile(program.line.StateOut));
    EXPECT_EQ(HeroName(state, 0), c.expected);
    EXPECT_EQ(HeroName(state, 1), "Brom");
    EXPECT_EQ(state.Find("scene")->AsInteger("scene"), c.done ? kSceneField : kSceneName);
    EXPECT_EQ(StateVariable(state, kAfterName), c.done ? 1 : 0);
  }
}

TEST(NameInputProgramTest, TheNameHoldsTwelveBytesAndTheCursorSlidesOffEmptyCells) {
  Program program(400);
  WriteSceneGame(program.folder, *SceneDataBase(), NameScript(1, 0, false));
  program.line.StateOut = program.folder.File("state.json");
  struct Seen {
    std::string name;
    int row = -1, column = -1;
  };
  std::vector<Seen> seen(401);
  program.OnFrame = [&](long long frame) {
    TLcfNameScene* scene = NameScene(program);
    if (scene == nullptr || !scene->Started() || frame > 400) return;
    seen[static_cast<size_t>(frame)] = {scene->NameView().Name(), scene->Table().Row, scene->Table().Column};
    if (frame == 270) {
      test::ExpectMatchesReference(Game().Display->Board(), ZORV_SCENES_REFERENCE_DIR, "name_table_letters");
    }
  };
  // Ten letters, then a one-byte entry at 10 bytes gives 11 and keeps the
  // cursor; the next is refused at 11.
  const std::string taps = "ZZZZZZZZZZ" "Z" "Z" "U" "RR" "D";
  ASSERT_EQ(program.Run(nullptr, Keys(taps)), 0);
  const auto at = [&](int tap) -> const Seen& { return seen[static_cast<size_t>(200 + 6 * tap + 3)]; };
  EXPECT_EQ(at(9).name, "AAAAAAAAAA");
  EXPECT_EQ(at(10).name, "AAAAAAAAAAA");
  EXPECT_EQ(at(10).row, 0);
  EXPECT_EQ(at(11).name, "AAAAAAAAAAA") << "refused beyond 10 bytes";
  EXPECT_EQ(at(12).row, 8);  // up from row 0 wraps to the commands' row
  EXPECT_EQ(at(12).column, 0);
  EXPECT_EQ(at(14).column, 2);
  // Up from row 8 column 7 is row 7; back down lands on nothing and slides
  // left onto <Symbol>: checked from the empty cell right of it.
  const TJson state = TJson::Parse(TempFolder::ReadFile(program.line.StateOut));
  const TJson* name = state.Find("name_input");
  ASSERT_NE(name, nullptr);
  EXPECT_EQ(name->Find("screen")->AsString("screen"), "name_table");
  EXPECT_EQ(name->Find("row")->AsInteger("row"), 0);
  EXPECT_EQ(name->Find("column")->AsInteger("column"), 2);
  EXPECT_EQ(name->Find("name")->AsString("name"), "AAAAAAAAAAA");
}

TEST(NameInputProgramTest, DownOntoTheEmptyCellBesideACommandSlidesOntoTheCommand) {
  Program program(300);
  WriteSceneGame(program.folder, *SceneDataBase(), NameScript(1, 1, false));
  program.line.StateOut = program.folder.File("state.json");
  // Row 7, column 7 of the symbols, then down.
  ASSERT_EQ(program.Run(nullptr, Keys("RRRRRRR" "UU" "D")), 0);
  const TJson state = TJson::Parse(TempFolder::ReadFile(program.line.StateOut));
  const TJson* name = state.Find("name_input");
  ASSERT_NE(name, nullptr);
  EXPECT_EQ(name->Find("page")->AsInteger("page"), 1);
  EXPECT_EQ(name->Find("row")->AsInteger("row"), 8);
  EXPECT_EQ(name->Find("column")->AsInteger("column"), 6);
}

TEST(NameInputProgramTest, AHeroTheGameLacksIsTheHeroError) {
  Program program(300);
  WriteSceneGame(program.folder, *SceneDataBase(), NameScript(7, 0, true));
  EXPECT_NE(program.Run(), 0);
  const std::string messages = ::testing::PrintToString(program.platform->Messages());
  EXPECT_NE(messages.find("a hero that does not exist"), std::string::npos) << messages;
}

}  // namespace
}  // namespace zorv::testing
