#include <gtest/gtest.h>

#include <string>

#include "assets/AssetLookup.h"
#include "assets/TempTree.h"
#include "platform/System.h"

namespace zorv {
namespace {

using testing::TTempTree;

// Every test gets its own per-user store in its temporary tree.
class PackageFolderTest : public ::testing::Test {
 protected:
  void SetUp() override { platform::SetUserSettingsFile(tree_.Path("config/settings.ini")); }
  void TearDown() override { platform::SetUserSettingsFile(""); }

  static std::optional<std::string> Stored() { return platform::ReadUserSetting(kPackageKeyPath, kPackageValueName); }
  static void Store(const std::string& value) {
    ASSERT_TRUE(platform::WriteUserSetting(kPackageKeyPath, kPackageValueName, value));
  }

  TTempTree tree_;
};

TEST_F(PackageFolderTest, RtpFolderIsStoredAndTheNextRunReadsIt) {
  const std::string first_game = tree_.MakeFolder("first");
  const std::string rtp = tree_.MakeFolder("first/RTP");
  // Without the trailing delimiter, as the first game's folder may be given.
  EXPECT_EQ(PackageFolder(tree_.Path("first"), ""), rtp);
  EXPECT_EQ(Stored(), first_game + "RTP");

  // A later run of a game without its own package finds the stored one.
  const std::string second_game = tree_.MakeFolder("second");
  EXPECT_EQ(PackageFolder(second_game, ""), rtp);
  EXPECT_EQ(Stored(), first_game + "RTP");
}

TEST_F(PackageFolderTest, TheRtpFolderIsFoundWhateverItsCase) {
  const std::string game = tree_.MakeFolder("game");
  tree_.MakeFolder("game/rtp");
  tree_.Write("game/RTP.txt");  // a file of that name is no package
  EXPECT_EQ(PackageFolder(game, ""), game + "rtp/");
}

TEST_F(PackageFolderTest, StoredValueGetsOneTrailingDelimiter) {
  const std::string game = tree_.MakeFolder("game");
  tree_.MakeFolder("game/RTP");
  for (const std::string value : {"/opt/zorv/package", "/opt/zorv/package/", "C:\\Zorv\\Package\\"}) {
    SCOPED_TRACE(value);
    Store(value);
    const std::string expected = value.back() == '/' || value.back() == '\\' ? value : value + "/";
    EXPECT_EQ(PackageFolder(game, ""), expected);
    // A stored value, even of a folder that is gone, is not replaced.
    EXPECT_EQ(Stored(), value);
  }
}

TEST_F(PackageFolderTest, OverrideWinsAndIsNotStored) {
  const std::string game = tree_.MakeFolder("game");
  tree_.MakeFolder("game/RTP");
  Store("/stored");
  EXPECT_EQ(PackageFolder(game, "/given"), "/given/");
  EXPECT_EQ(Stored(), "/stored");
}

TEST_F(PackageFolderTest, NoStoredValueAndNoRtpFolderGiveNoPackage) {
  const std::string game = tree_.MakeFolder("game");
  EXPECT_EQ(PackageFolder(game, ""), "");
  EXPECT_EQ(Stored(), std::nullopt);
  // An empty stored value counts as none.
  Store("");
  EXPECT_EQ(PackageFolder(game, ""), "");
}

TEST_F(PackageFolderTest, AStoreThatCannotBeWrittenStillGivesTheFolder) {
  tree_.Write("blocked");
  platform::SetUserSettingsFile(tree_.Path("blocked/settings.ini"));
  const std::string game = tree_.MakeFolder("game");
  tree_.MakeFolder("game/RTP");
  EXPECT_EQ(PackageFolder(game, ""), game + "RTP/");
  EXPECT_EQ(Stored(), std::nullopt);
}

TEST_F(PackageFolderTest, LookupFindsThePackageThroughTheStore) {
  const std::string game = tree_.MakeFolder("game");
  const std::string rtp = tree_.MakeFolder("game/RTP");
  tree_.Write("game/RTP/Picture/Title.png");
  const TAssetLookup lookup(game);
  // The package is determined on the first lookup that needs it.
  EXPECT_EQ(Stored(), std::nullopt);
  EXPECT_EQ(lookup.FindAsset("title", "Picture"), rtp + "Picture/Title.png");
  EXPECT_EQ(Stored(), game + "RTP");
  EXPECT_EQ(lookup.PackageFolder(), rtp);
}

TEST(FullPackageFlagTest, ReadsTheGameSettingsFile) {
  TTempTree tree;
  const struct {
    const char* file;
    const char* text;
    bool expected;
  } cases[] = {
      {"on/ZORV_RT.ini", "[ZORV_RT]\nFullPackageFlag=1\n", true},
      {"lower/zorv_rt.ini", "[ZORV_RT]\r\nFullPackageFlag=1\r\n", true},
      {"off/ZORV_RT.ini", "[ZORV_RT]\nFullPackageFlag=0\n", false},
      {"other/ZORV_RT.ini", "[Other]\nFullPackageFlag=1\n", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.file);
    tree.Write(c.file, c.text);
    const std::string game = std::string(c.file).substr(0, std::string(c.file).find('/'));
    EXPECT_EQ(FullPackageFlag(tree.Folder(game)), c.expected);
  }
  EXPECT_FALSE(FullPackageFlag(tree.MakeFolder("none")));
}

}  // namespace
}  // namespace zorv
