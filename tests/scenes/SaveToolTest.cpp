// The data tool's save kind as authors run it: a process of its own, with
// no game around the file.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "data/LD_EventCodes.h"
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
