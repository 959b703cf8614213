// The built player run as a process, headless, in a game folder of the
// test's own: exit codes, messages, the state file and screenshots.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "data/Json.h"
#include "data/StreamUtils.h"
#include "frame/GameTestSupport.h"

#ifndef ZORV_RT_PROGRAM
#error "ZORV_RT_PROGRAM must name the built player"
#endif

namespace zorv {
namespace {

using testing::GameFolder;
using testing::TempFolder;

struct Outcome {
  int code = -1;
  std::string out, err;
};

std::string Quote(const std::string& text) {
  std::string quoted = "'";
  for (char c : text) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return quoted + "'";
}

class ProgramTest : public ::testing::Test {
 protected:
  // Runs the player with the arguments, its settings store in a folder of
  // the test's own, and returns what it did.
  Outcome Run(const std::vector<std::string>& args) {
    std::string command = "XDG_CONFIG_HOME=" + Quote(config.Path().string()) + " " + Quote(ZORV_RT_PROGRAM);
    for (const std::string& arg : args) command += " " + Quote(arg);
    command += " >" + Quote(output.File("out")) + " 2>" + Quote(output.File("err")) + "; echo $? >" +
               Quote(output.File("code"));
    EXPECT_EQ(std::system(command.c_str()), 0) << command;
    Outcome outcome;
    outcome.code = std::atoi(output.Read("code").c_str());
    outcome.out = output.Read("out");
    outcome.err = output.Read("err");
    return outcome;
  }

  std::vector<std::string> Headless(std::vector<std::string> more) {
    std::vector<std::string> args = {"--headless", "--game-dir", game.Path().string()};
    args.insert(args.end(), more.begin(), more.end());
    return args;
  }

  TempFolder config, output;
  GameFolder game;
};

TEST_F(ProgramTest, RunsTheGivenFramesAndWritesTheState) {
  const Outcome outcome = Run(Headless({"--frames", "100", "--state-out", game.File("state.json"), "TestPlay"}));
  EXPECT_EQ(outcome.code, 0) << outcome.err;
  const std::string state = game.Read("state.json");
  // The reset's 20 black frames; the title's one pass takes 64 more, starts
  // the new game (whose frame count starts at 0) and is fading the map in
  // when the run ends.
  for (const char* field : {"\"passes\": 1,", "\"frames\": 100,", "\"scene\": 0,", "\"scene_name\": \"field\",",
                            "\"frame_count\": 0,", "\"test_play\": true,", "\"battle_test\": false"}) {
    EXPECT_NE(state.find(field), std::string::npos) << field << " in " << state;
  }
}

TEST_F(ProgramTest, ScriptedF12RestartsTheGame) {
  game.Write("script.txt", "# reset the game at frame 50\n50 F12 tap\n");
  const Outcome outcome =
      Run(Headless({"--frames", "100", "--input", game.File("script.txt"), "--state-out", game.File("state.json")}));
  EXPECT_EQ(outcome.code, 0) << outcome.err;
  EXPECT_EQ(outcome.err, "");
  const std::string state = game.Read("state.json");
  // The title's pass was waiting when the reset came; after its pause
  // (frames 51 to 70) the title's pass of the new game begins again.
  EXPECT_NE(state.find("\"passes\": 2,"), std::string::npos) << state;
  EXPECT_NE(state.find("\"frame_count\": 1,"), std::string::npos) << state;
}

TEST_F(ProgramTest, BadScriptLineIsRefusedWithItsNumber) {
  game.Write("script.txt", "10 Up down\n# fine so far\n12 Upward down\n");
  const Outcome outcome =
      Run(Headless({"--frames", "50", "--input", game.File("script.txt"), "--state-out", game.File("state.json")}));
  EXPECT_EQ(outcome.code, 2);
  EXPECT_NE(outcome.err.find("script.txt:3:"), std::string::npos) << outcome.err;
  EXPECT_NE(outcome.err.find("Upward"), std::string::npos) << outcome.err;
  // Refused before anything starts.
  EXPECT_FALSE(std::filesystem::exists(game.File("state.json")));

  const Outcome missing = Run(Headless({"--input", game.File("no-such-script.txt")}));
  EXPECT_EQ(missing.code, 2);
  EXPECT_NE(missing.err.find("no-such-script.txt"), std::string::npos) << missing.err;
}

TEST_F(ProgramTest, BadCommandLineGivesTheUsage) {
  const std::vector<std::vector<std::string>> cases = {
      {"--bogus"}, {"--frames"}, {"--frames", "many"}, {"--screenshot", "5"}, {"--screenshot", "0:x.png"},
  };
  for (const std::vector<std::string>& args : cases) {
    SCOPED_TRACE(args.back());
    const Outcome outcome = Run(Headless(args));
    EXPECT_EQ(outcome.code, 2);
    EXPECT_NE(outcome.err.find("usage: zorv-rt"), std::string::npos) << outcome.err;
    EXPECT_EQ(outcome.out, "");
  }
  const Outcome unknown = Run({"--bogus"});
  EXPECT_NE(unknown.err.find("unknown option --bogus"), std::string::npos) << unknown.err;
}

TEST_F(ProgramTest, HelpAndVersion) {
  const Outcome help = Run({"--help"});
  EXPECT_EQ(help.code, 0);
  EXPECT_NE(help.out.find("usage: zorv-rt"), std::string::npos);
  EXPECT_NE(help.out.find("--screenshot N:PATH"), std::string::npos);
  const Outcome version = Run({"--version"});
  EXPECT_EQ(version.code, 0);
  EXPECT_EQ(version.out.rfind("zorv-rt ", 0), 0u) << version.out;
}

// Every option `--help` lists has its row in the README's options table, and
// the table has no row the program does not know.
TEST_F(ProgramTest, TheReadmesOptionsTableListsWhatHelpLists) {
  const auto options = [](const std::string& text, const std::regex& line) {
    std::set<std::string> found;
    std::istringstream lines(text);
    std::string row;
    static const std::regex kOption("--[a-z-]+");
    while (std::getline(lines, row)) {
      std::smatch head;
      if (!std::regex_search(row, head, line)) continue;
      const std::string named = head[1];
      for (auto it = std::sregex_iterator(named.begin(), named.end(), kOption); it != std::sregex_iterator(); ++it) {
        found.insert(it->str());
      }
    }
    return found;
  };
  const Outcome help = Run({"--help"});
  ASSERT_EQ(help.code, 0);
  // An option line of the usage starts with two spaces and the option; the
  // README's rows with the option in backticks in the first column.
  const std::set<std::string> listed = options(help.out, std::regex(R"(^  (--[a-z-]+(?:, --[a-z-]+)*))"));
  const std::string readme = TempFolder::ReadFile(std::string(ZORV_SOURCE_DIR) + "/README.md");
  const std::set<std::string> rows = options(readme, std::regex(R"(^\| (`--[^|]*)\|)"));
  EXPECT_GE(listed.size(), 10u) << help.out;
  EXPECT_EQ(listed, rows);
}

TEST_F(ProgramTest, ScreenshotIsA320By240Png) {
  const Outcome outcome = Run(Headless(
      {"--frames", "40", "--screenshot", "30:" + game.File("a.png"), "--screenshot", "35:" + game.File("b.png")}));
  EXPECT_EQ(outcome.code, 0) << outcome.err;
  for (const char* name : {"a.png", "b.png"}) {
    SCOPED_TRACE(name);
    const std::string bytes = game.Read(name);
    ASSERT_GT(bytes.size(), 33u);
    EXPECT_EQ(bytes.substr(0, 8), std::string("\x89PNG\r\n\x1a\n", 8));
    EXPECT_EQ(bytes.substr(12, 4), "IHDR");
    EXPECT_EQ(testing::Big32(bytes, 16), 320u);
    EXPECT_EQ(testing::Big32(bytes, 20), 240u);
    const std::optional<testing::DecodedPng> png = testing::DecodePng(bytes);
    ASSERT_TRUE(png.has_value());
    EXPECT_EQ(png->Rgb.size(), 320u * 240u * 3u);
  }
  // A frame the run never reaches writes nothing.
  const Outcome late = Run(Headless({"--frames", "10", "--screenshot", "30:" + game.File("late.png")}));
  EXPECT_EQ(late.code, 0);
  EXPECT_FALSE(std::filesystem::exists(game.File("late.png")));
}

TEST_F(ProgramTest, MissingRuntimePackageIsReportedWithExitCodeOne) {
  game.Write("ZORV_RT.ini", "[ZORV_RT]\nGameTitle=Needs A Package\n");
  const Outcome outcome = Run(Headless({"--frames", "30", "--state-out", game.File("state.json")}));
  EXPECT_EQ(outcome.code, 1);
  EXPECT_NE(outcome.err.find("The Zorvkit Runtime Package is not present or not registered."), std::string::npos)
      << outcome.err;
  EXPECT_FALSE(std::filesystem::exists(game.File("state.json")));

  // A package folder given on the command line is enough.
  const Outcome given = Run(Headless({"--frames", "30", "--rtp-dir", config.Path().string()}));
  EXPECT_EQ(given.code, 0);
  EXPECT_EQ(given.err, "");
}

TEST_F(ProgramTest, BattleTestWithANonNumberEndsWithTheMonsterGroupError) {
  const Outcome outcome =
      Run(Headless({"--frames", "100", "BattleTest", "HideTitle", "Window", "slime", "0", "0", "1"}));
  EXPECT_EQ(outcome.code, 1);
  EXPECT_NE(outcome.err.find("ERROR: Event script referenced a monster group that does not exist."), std::string::npos)
      << outcome.err;

  const Outcome lower =
      Run(Headless({"--frames", "30", "--state-out", game.File("state.json"), "battletest", "x", "Window", "slime"}));
  EXPECT_EQ(lower.code, 0) << lower.err;
  EXPECT_NE(game.Read("state.json").find("\"battle_test\": false"), std::string::npos);
}

// Where a save file keeps its time: the first field of the header, the
// first chunk after the signature. Its offset in the file and its value
// (days since 30 December 1899).
struct SaveTime {
  size_t offset = 0;
  double days = -1;
};

SaveTime SaveTimeOf(const std::string& file) {
  const std::vector<uint8_t> bytes(file.begin(), file.end());
  TStreamReader stream(bytes);
  SaveTime time;
  stream.Take(stream.ReadNumber());  // the signature
  EXPECT_EQ(stream.ReadNumber(), 100u) << "the header comes first";
  stream.ReadNumber();  // its length
  EXPECT_EQ(stream.ReadNumber(), 1u) << "the time is the header's first field";
  EXPECT_EQ(stream.ReadNumber(), 8u);
  time.offset = stream.Position();
  stream.ReadBytes(&time.days, sizeof time.days);
  return time;
}

TEST_F(ProgramTest, TwoIdenticalRunsSaveTheSameBytesAndTheStartSaveLoadsAndPlays) {
  // Days from 30 December 1899 to the headless clock's 2000-01-01.
  constexpr double kHeadlessStart = 36526;
  struct Case {
    const char* what;
    std::vector<std::string> args;
    std::vector<std::string> slots;
  };
  // Ended before the title has started the new game (its 20 + 64 black
  // frames), and ended after it, with a later save too.
  const std::vector<Case> cases = {
      {"ends before the new game", {"--frames", "5", "--save", "0:1"}, {"Save01.lsd"}},
      {"ends on the map", {"--frames", "150", "--save", "0:1", "--save", "20:2"}, {"Save01.lsd", "Save02.lsd"}},
  };
  const auto save_dir = [this](size_t c, int run) {
    return output.File("saves-" + std::to_string(c) + "-" + std::to_string(run));
  };
  std::vector<std::string> start_saves;
  for (size_t n = 0; n < cases.size(); ++n) {
    const Case& c = cases[n];
    SCOPED_TRACE(c.what);
    std::vector<std::vector<std::string>> files(2);
    for (int run = 0; run < 2; ++run) {
      const std::string folder = save_dir(n, run);
      std::vector<std::string> args = {"--save-dir", folder};
      args.insert(args.end(), c.args.begin(), c.args.end());
      const Outcome outcome = Run(Headless(args));
      ASSERT_EQ(outcome.code, 0) << outcome.err;
      EXPECT_EQ(outcome.err, "");
      for (const std::string& slot : c.slots) files[run].push_back(TempFolder::ReadFile(folder + "/" + slot));
    }
    for (size_t i = 0; i < c.slots.size(); ++i) {
      SCOPED_TRACE(c.slots[i]);
      ASSERT_GT(files[0][i].size(), 30u);
      EXPECT_TRUE(files[0][i] == files[1][i]) << "the two runs' saves differ";
      // Dated by the virtual clock, within the first minute of the run.
      const double days = SaveTimeOf(files[0][i]).days;
      EXPECT_GE(days, kHeadlessStart);
      EXPECT_LT(days, kHeadlessStart + 60 / 86400.0);
    }
    start_saves.push_back(files[0][0]);
  }
  // The start save of the short run is the new game on its first map, as
  // the longer run saved it after the title's pass: only the time differs.
  ASSERT_EQ(start_saves[0].size(), start_saves[1].size());
  const size_t time_at = SaveTimeOf(start_saves[0]).offset;
  std::memset(start_saves[0].data() + time_at, 0, sizeof(double));
  std::memset(start_saves[1].data() + time_at, 0, sizeof(double));
  EXPECT_TRUE(start_saves[0] == start_saves[1]);

  // It loads, and the party walks on its map.
  game.Write("walk.txt", "60 Right down\n100 Right up\n");
  const Outcome loaded =
      Run(Headless({"--save-dir", save_dir(0, 0), "--load", "1", "--frames", "130",
                    "--input", game.File("walk.txt"), "--state-out", game.File("state.json")}));
  ASSERT_EQ(loaded.code, 0) << loaded.err;
  const TJson state = TJson::Parse(game.Read("state.json"));
  EXPECT_EQ(state.Find("scene")->AsInteger("scene"), 0);
  EXPECT_EQ(state.Find("map")->Find("id")->AsInteger("id"), 1);
  EXPECT_GT(state.Find("player")->Find("x")->AsInteger("x"), 5) << "the new game starts at (5, 5)";
  EXPECT_EQ(state.Find("player")->Find("y")->AsInteger("y"), 5);
}

}  // namespace
}  // namespace zorv
