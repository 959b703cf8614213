/*
 * Tests the layer check twice over: on the real source tree with the graph the build declared, and
 * on small trees written to a temporary folder with graphs given as text. The small trees show
 * that the check does report faults, which the passing run on the real tree cannot show.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "frame/GameTestSupport.h"
#include "layers/LayerCheck.h"

namespace zorv::testing {
namespace {

namespace fs = std::filesystem;

// A file that cannot be opened gives empty text, not an error, so callers have to check what they
// got.
std::string ReadText(const fs::path& path) {
  std::ifstream in(path);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// Creates the parent folders first, because a file stream does not, and "side/deep" exists only
// through this. The stream is a temporary and closes at the end of the statement, so the file is
// complete before the check reads it.
void WriteText(const fs::path& path, const std::string& text) {
  fs::create_directories(path.parent_path());
  std::ofstream(path) << text;
}

std::string Listed(const std::vector<std::string>& faults) {
  std::string text;
  for (const std::string& fault : faults) text += fault + "\n";
  return text;
}

// The real tree against the graph the build declared.
TEST(LayerCheckTest, EveryIncludeOfTheSourcesFollowsTheDeclaredGraph) {
  const TLayerGraph graph = ParseLayerGraph(ReadText(ZORV_LAYER_GRAPH));
  // Stops here if the graph file was missing or empty, before the faults are judged.
  ASSERT_TRUE(graph.contains("platform"));
  ASSERT_TRUE(graph.contains("frame"));
  const std::vector<std::string> faults = CheckLayers(fs::path(ZORV_SOURCE_DIR) / "src", graph);
  EXPECT_TRUE(faults.empty()) << Listed(faults);
}

// These rules are tested on the graph alone, without reading sources. The last loop follows
// indirect steps too, so a library that reaches the frame through another one fails as well.
TEST(LayerCheckTest, AssetsAndTheSystemStateSitBelowGraphicsAndNothingBuildsOnTheFrame) {
  const TLayerGraph graph = ParseLayerGraph(ReadText(ZORV_LAYER_GRAPH));
  const std::set<std::string> below_graphics = LayersBelow(graph, "graphics");
  EXPECT_TRUE(below_graphics.contains("assets"));
  EXPECT_FALSE(LayersBelow(graph, "systemstate").contains("graphics"));
  for (const auto& [folder, deps] : graph) EXPECT_FALSE(LayersBelow(graph, folder).contains("frame")) << folder;
}

// The check itself, on a small tree of its own: a low library, a middle one
// that builds on it, and a high one on top.
TEST(LayerCheckTest, AnIncludeUpOrSidewaysIsReportedWithItsFileAndLine) {
  // middle and side both rest on low but not on each other, so an include between them is the
  // sideways case. high names only middle and reaches low through it, which the TwoDown row relies
  // on.
  const TLayerGraph graph = ParseLayerGraph("low:\nmiddle: low\nside: low\nhigh: middle\n");
  struct Case {
    const char* file;
    const char* text;
    const char* fault;  // nullptr: none
  };
  const Case cases[] = {
      {"middle/Down.cpp", "#include \"low/L.h\"\n", nullptr},
      {"high/TwoDown.cpp", "#include <vector>\n#include \"low/L.h\"\n", nullptr},
      {"middle/Own.cpp", "#include \"middle/M.h\"\n#include \"Local.h\"\n", nullptr},
      {"low/Up.cpp", "// a comment\n#include \"middle/M.h\"\n", "src/low/Up.cpp:2: low includes middle/M.h"},
      {"middle/Sideways.h", "#pragma once\n  #  include \"side/S.h\"\n", "src/middle/Sideways.h:2: middle includes side/S.h"},
      {"side/deep/Up.cpp", "#include \"high/H.h\"\n", "src/side/deep/Up.cpp:1: side includes high/H.h"},
  };
  for (const Case& c : cases) {
    // Each case has a new tree, so a fault can come only from its own file.
    TempFolder tree;
    for (const char* folder : {"low", "middle", "side", "high"}) fs::create_directories(tree.Path() / "src" / folder);
    WriteText(tree.Path() / "src" / c.file, c.text);
    const std::vector<std::string> faults = CheckLayers(tree.Path() / "src", graph);
    if (c.fault == nullptr) {
      EXPECT_TRUE(faults.empty()) << c.file << "\n" << Listed(faults);
    } else {
      // Must stop the test on a wrong count, since the next line reads the first element.
      ASSERT_EQ(faults.size(), 1u) << c.file << "\n" << Listed(faults);
      // rfind from position 0 matches only at the start, so this compares the beginning of the
      // message. The rest, which lists the allowed folders, is left open.
      EXPECT_EQ(faults[0].rfind(c.fault, 0), 0u) << faults[0];
    }
  }
}

// With src empty, the faults come from the graph alone. The messages are searched, not compared
// whole, because one graph can give several: the cycle of a and b is reported once for each.
TEST(LayerCheckTest, AGraphWithACycleAnUnknownLibraryOrAUseOfTheFrameIsRefused) {
  TempFolder tree;
  fs::create_directories(tree.Path() / "src");
  const struct {
    const char* graph;
    const char* fault;
  } cases[] = {
      {"a: b\nb: a\n", "a builds on itself through a cycle"},
      {"a: missing\n", "a builds on missing, which is no library"},
      {"frame:\na: frame\n", "a builds on the program frame, which nothing may use"},
  };
  for (const auto& c : cases) {
    const std::string faults = Listed(CheckLayers(tree.Path() / "src", ParseLayerGraph(c.graph)));
    EXPECT_NE(faults.find(c.fault), std::string::npos) << c.graph << "\n" << faults;
  }
  // Now the graph has no fault, but the tree has a folder that the graph does not name.
  fs::create_directories(tree.Path() / "src" / "stray");
  const std::string faults = Listed(CheckLayers(tree.Path() / "src", ParseLayerGraph("a:\n")));
  EXPECT_NE(faults.find("stray/ is a folder of the tree but no library"), std::string::npos) << faults;
}

}  // namespace
}  // namespace zorv::testing
