/*
 * Checks ParseCommandLine by handing it argument lists as a program would receive them and
 * inspecting the result. A good list yields a filled TCommandLine; a bad one yields an empty
 * optional and a message in the string the caller passes as the second argument. Options may stand
 * between plain words, which are collected in order as positional arguments and read back through
 * Arg, counted from 1. The tests go from a full command line to an empty one, then to refused
 * options, the encoding option and words that merely look like options.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "frame/CommandLine.h"

namespace zorv {
namespace {

TEST(CommandLineTest, OptionsAndTheEditorsArguments) {
  std::string error;
  // The options are scattered between the plain words on purpose: taking out an option and its
  // value must not shift the numbering of the words around it. "Window" is the ninth or so entry
  // of the raw list, yet still has to come out as argument 3.
  const std::optional<TCommandLine> line = ParseCommandLine({"--headless",
                                                             "BattleTest",
                                                             "--game-dir",
                                                             "g",
                                                             "HideTitle",
                                                             "--frames",
                                                             "300",
                                                             "Window",
                                                             "--seed",
                                                             "42",
                                                             "--screenshot",
                                                             "10:a.png",
                                                             "--screenshot",
                                                             "20:dir/b:c.png",
                                                             "--state-out",
                                                             "s.json",
                                                             "--input",
                                                             "i.txt",
                                                             "--rtp-dir",
                                                             "r",
                                                             "5",
                                                             "--",
                                                             "--frames",
                                                             "6"},
                                                            error);
  // Asserted rather than expected, because the lines below dereference the optional, which is
  // undefined when it is empty.
  ASSERT_TRUE(line.has_value()) << error;
  EXPECT_TRUE(line->Headless);
  EXPECT_EQ(line->GameDir, "g");
  EXPECT_EQ(line->RtpDir, "r");
  EXPECT_EQ(line->Frames, 300);
  EXPECT_EQ(line->Seed, 42u);
  EXPECT_EQ(line->StateOut, "s.json");
  EXPECT_EQ(line->InputFile, "i.txt");
  ASSERT_EQ(line->Screenshots.size(), 2u);
  EXPECT_EQ(line->Screenshots[0].Frame, 10);
  EXPECT_EQ(line->Screenshots[0].Path, "a.png");
  EXPECT_EQ(line->Screenshots[1].Frame, 20);
  // Only the first colon separates the frame from the path, so "20:dir/b:c.png" gives frame 20 and
  // a path that keeps its own colon.
  EXPECT_EQ(line->Screenshots[1].Path, "dir/b:c.png");
  // After "--" everything is positional.
  EXPECT_EQ(line->Positional, std::vector<std::string>({"BattleTest", "HideTitle", "Window", "5", "--frames", "6"}));
  EXPECT_EQ(line->Arg(1), "BattleTest");
  EXPECT_EQ(line->Arg(3), "Window");
  EXPECT_EQ(line->Arg(6), "6");
  // Six positional words were given, so 7 lies past the end and 0 before the start; both read as
  // an empty string, which lets callers ask for an argument without checking the count first.
  EXPECT_EQ(line->Arg(7), "");
  EXPECT_EQ(line->Arg(0), "");
}

TEST(CommandLineTest, NothingGivenMeansANormalGame) {
  std::string error;
  const std::optional<TCommandLine> line = ParseCommandLine({}, error);
  ASSERT_TRUE(line.has_value());
  EXPECT_FALSE(line->Headless);
  // Frames and Seed are optionals, so "not given" stays distinct from a given 0.
  EXPECT_FALSE(line->Frames.has_value());
  EXPECT_FALSE(line->Seed.has_value());
  EXPECT_TRUE(line->Screenshots.empty());
  EXPECT_TRUE(line->Positional.empty());
  EXPECT_EQ(line->Arg(1), "");
}

TEST(CommandLineTest, BadOptionsAreRefused) {
  // Between them the cases cover an unknown name, a name in the wrong case, a missing value,
  // values that are not wholly a number ("10k"), negative numbers, and a screenshot lacking its
  // frame, its path or the colon. Screenshot frames start at 1, so 0 is refused.
  const std::vector<std::vector<std::string>> cases = {
      {"--bogus"},
      {"--Headless"},
      {"--frames"},
      {"--frames", "x"},
      {"--frames", "-1"},
      {"--frames", "10k"},
      {"--seed", "-1"},
      {"--seed", ""},
      {"--screenshot", "10"},
      {"--screenshot", "0:a.png"},
      {"--screenshot", "x:a.png"},
      {"--screenshot", "5:"},
      {"--screenshot", ":a.png"},
      {"--game-dir"},
      {"TestPlay", "--input"},
  };
  for (const std::vector<std::string>& args : cases) {
    SCOPED_TRACE(args.back());
    std::string error;
    EXPECT_FALSE(ParseCommandLine(args, error).has_value());
    EXPECT_FALSE(error.empty());
  }
  std::string error;
  // The message has to name the offending option, not just be non-empty.
  ParseCommandLine({"--bogus"}, error);
  EXPECT_NE(error.find("--bogus"), std::string::npos);
}

TEST(CommandLineTest, TheEncodingIsACodePageOrAuto) {
  // An absent option and "auto" are different results: the first leaves the optional empty, the
  // second stores 0. Named forms map to their number, so "CP936" gives 936 and "big5" gives 950.
  const std::pair<std::vector<std::string>, std::optional<int>> cases[] = {
      {{}, std::nullopt},
      {{"--encoding", "1252"}, 1252},
      {{"--encoding", "CP936"}, 936},
      {{"--encoding", "big5"}, 950},
      {{"--encoding", "auto"}, 0},
  };
  for (const auto& [args, encoding] : cases) {
    std::string error;
    const std::optional<TCommandLine> line = ParseCommandLine(args, error);
    ASSERT_TRUE(line.has_value()) << error;
    EXPECT_EQ(line->Encoding, encoding);
  }
  // Being a number is not enough: 437 parses but is refused like "utf-8". The loop may run over
  // this unnamed vector because a range-based for keeps it alive until the loop ends.
  for (const std::vector<std::string>& args : std::vector<std::vector<std::string>>{
           {"--encoding"}, {"--encoding", "437"}, {"--encoding", "utf-8"}, {"--encoding", ""}}) {
    std::string error;
    EXPECT_FALSE(ParseCommandLine(args, error).has_value()) << args.back();
    EXPECT_NE(error.find("--encoding"), std::string::npos) << error;
  }
}

TEST(CommandLineTest, SingleDashAndPlainWordsArePositional) {
  std::string error;
  const std::optional<TCommandLine> line = ParseCommandLine({"-x", "-", "TestPlay"}, error);
  ASSERT_TRUE(line.has_value());
  EXPECT_EQ(line->Positional, std::vector<std::string>({"-x", "-", "TestPlay"}));
}

}  // namespace
}  // namespace zorv
