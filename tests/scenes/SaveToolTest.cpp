// The data tool's save kind as authors run it: a process of its own, with
// no game around the file.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "data/LD_EventCodes.h"
#include "data/LD_Map.h"
#include "scenebase/GameContext.h"
#include "scenes/SaveTestSupport.h"
#include "script/LGD_Scripter.h"

#ifndef ZORV_LCF_PROGRAM
#error "ZORV_LCF_PROGRAM must name the built data tool"
#endif

namespace zorv::testing {
namespace {

class SaveToolTest : public SaveTest {
 protected:
  int Tool(const std::string& arguments) {
    const std::string command =
        std::string("'") + ZORV_LCF_PROGRAM + "' " + arguments + " 2>'" + folder_.File("err.txt") + "'";
    return std::system(command.c_str());
  }
  std::string Quoted(const std::string& name) const { return "'" + folder_.File(name) + "'"; }
};

// The data tool also shows what the map generator makes of a map that asks
// for it: the same seed gives the same layout, another seed another one.
TEST_F(SaveToolTest, GenerateLaysOutAGeneratedMapBySeed) {
  TLcfMap map;
  map.Width = 30;
  map.Height = 20;
  map.LowerLayer.Resize(30, 20);
  map.UpperLayer.Resize(30, 20);
  map.GeneratorOn = true;
  map.GeneratorMode = 1;
  // Every tile choice a tile of its own, so rock and floor differ.
  for (size_t i = 0; i < map.GeneratorTiles.size(); ++i) map.GeneratorTiles[i] = static_cast<int16_t>(5000 + i);
  const std::vector<uint8_t> bytes = map.SaveToBytes();
  folder_.Write("Map0001.lmu", std::string(bytes.begin(), bytes.end()));
  std::vector<std::string> outputs;
  for (const char* seed : {"1", "1", "2"}) {
    const std::string out = std::string("gen") + std::to_string(outputs.size()) + ".json";
    ASSERT_EQ(Tool("generate " + Quoted("Map0001.lmu") + " --seed " + seed + " >" + Quoted(out)), 0)
        << folder_.Read("err.txt");
    outputs.push_back(folder_.Read(out));
  }
  EXPECT_NE(outputs[0].find("\"lower_layer\""), std::string::npos) << outputs[0].substr(0, 200);
  EXPECT_EQ(outputs[0], outputs[1]);
  EXPECT_NE(outputs[0], outputs[2]);
  EXPECT_NE(outputs[0].find("5001"), std::string::npos) << "the layers hold the generator's tiles";
  EXPECT_NE(Tool("generate " + Quoted("Map0001.lmu") + " --seed x"), 0);
}

TEST_F(SaveToolTest, DumpAndBuildGiveBackTheSameFile) {
  PlayALittle();
  // The map interpreter in the middle of a script, which the file carries.
  TLcfEventScriptList script;
  script.Append(kWait, 0, "", {50});
  script.Append(kShowMessage, 0, "Still waiting", {});
  script.Append(kEnd, 0, "", {});
  save_->Scripter().Start(3, script);
  ASSERT_TRUE(save_->Scripter().IsBusy());
  save_->SaveGame(1);
  ASSERT_EQ(Tool("dump " + Quoted("Save01.lsd") + " >" + Quoted("save.json")), 0) << folder_.Read("err.txt");
  const std::string json = folder_.Read("save.json");
  EXPECT_NE(json.find("\"file\": \"save\""), std::string::npos);
  EXPECT_NE(json.find("\"members\": [1, 5]"), std::string::npos) << "the party by its fields";
  EXPECT_NE(json.find("\"gold\": 12345"), std::string::npos);
  EXPECT_NE(json.find("\"name\": \"Renamed\""), std::string::npos);
  ASSERT_EQ(Tool("build " + Quoted("save.json") + " " + Quoted("Built.lsd")), 0) << folder_.Read("err.txt");
  EXPECT_EQ(folder_.Read("Built.lsd"), folder_.Read("Save01.lsd"));
}

TEST_F(SaveToolTest, ABrokenFileIsReportedWithItsError) {
  folder_.Write("Save02.lsd", std::string("\x0bLcfSaveData\x65\x7f", 14));
  EXPECT_NE(Tool("dump " + Quoted("Save02.lsd") + " >/dev/null"), 0);
  EXPECT_NE(folder_.Read("err.txt").find("Stream read error"), std::string::npos) << folder_.Read("err.txt");
}

TEST_F(SaveToolTest, AFolderOrADeviceInPlaceOfAFileIsRefused) {
  std::filesystem::create_directories(folder_.Path() / "Save03.lsd");
  const std::string zero = "'/dev/zero'";
  for (const std::string& path : {Quoted("Save03.lsd"), zero}) {
    SCOPED_TRACE(path);
    EXPECT_EQ(Tool("dump " + path + " >/dev/null"), 1 << 8);
    EXPECT_NE(folder_.Read("err.txt").find("Cannot open file"), std::string::npos) << folder_.Read("err.txt");
    EXPECT_EQ(Tool("build " + path + " " + Quoted("Built.lsd")), 1 << 8);
    EXPECT_NE(folder_.Read("err.txt").find("cannot read"), std::string::npos) << folder_.Read("err.txt");
  }
}

}  // namespace
}  // namespace zorv::testing
