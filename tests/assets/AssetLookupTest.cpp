#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>
#include <system_error>

#include "assets/AssetLookup.h"
#include "assets/TempTree.h"

namespace zorv {
namespace {

namespace fs = std::filesystem;
using testing::TTempTree;

class AssetLookupTest : public ::testing::Test {
 protected:
  void SetUp() override {
    game_ = tree_.MakeFolder("game");
    package_ = tree_.MakeFolder("rtp");
  }

  // The file system here tells names apart by letter case, which is what the
  // lookup exists for; where it does not, those checks prove nothing.
  bool CaseSensitiveFileSystem() const {
    tree_.Write("probe/a");
    std::error_code error;
    return !fs::exists(tree_.Path("probe/A"), error);
  }

  TTempTree tree_;
  std::string game_;
  std::string package_;
};

TEST_F(AssetLookupTest, GameFolderBeatsPackageAndExtensionOrderDecides) {
  tree_.Write("game/CharSet/Hero.png");
  tree_.Write("rtp/CharSet/Hero.bmp");
  tree_.Write("game/Picture/Title.png");
  tree_.Write("game/Picture/Title.bmp");
  tree_.Write("game/Picture/Title.xyz");
  tree_.Write("rtp/Music/Theme.mp3");
  tree_.Write("rtp/Music/Theme.wav");
  tree_.Write("game/Music/Field.mp3");
  tree_.Write("rtp/Music/Field.mid");
  tree_.Write("game/Sound/Beep.mid");  // not a sound extension
  tree_.Write("rtp/Sound/Beep.wav");
  tree_.Write("rtp/Movie/Intro.mpg");
  tree_.Write("rtp/Movie/Intro.mp3");

  const TAssetLookup lookup(game_, package_);
  const struct {
    const char* name;
    const char* folder;
    std::string expected;
  } cases[] = {
      {"Hero", "CharSet", game_ + "CharSet/Hero.png"},  {"Title", "Picture", game_ + "Picture/Title.bmp"},
      {"Theme", "Music", package_ + "Music/Theme.wav"}, {"Field", "Music", game_ + "Music/Field.mp3"},
      {"Beep", "Sound", package_ + "Sound/Beep.wav"},   {"Intro", "Movie", package_ + "Movie/Intro.mpg"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.folder) + "/" + c.name);
    EXPECT_EQ(lookup.FindAsset(c.name, c.folder), c.expected);
    EXPECT_EQ(lookup.FindAsset(c.name, c.folder, *AssetFolderList(c.folder)), c.expected);
    EXPECT_EQ(lookup.TryFindAsset(c.name, c.folder, *AssetFolderList(c.folder)), c.expected);
  }
}

TEST_F(AssetLookupTest, EmptyAndMissingNames) {
  tree_.Write("game/Picture/Title.png");
  tree_.MakeFolder("game/Picture/Door.bmp");
  tree_.Write("game/Picture/door.PNG");
  const TAssetLookup lookup(game_, package_);
  EXPECT_EQ(lookup.FindAsset("", "Picture"), "");
  EXPECT_EQ(lookup.TryFindAsset("", "Picture", TExtensionList::kPictures), std::nullopt);
  // A missing name comes back as its place in the game folder, for the
  // caller's error message; never bare, which would open it in the current
  // folder, outside the game's.
  EXPECT_EQ(lookup.FindAsset("Missing", "Picture"), game_ + "Picture/Missing");
  EXPECT_EQ(lookup.FindAsset("Sub\\Missing", "Picture"), game_ + "Picture/Sub/Missing");
  EXPECT_EQ(lookup.TryFindAsset("Missing", "Picture", TExtensionList::kPictures), std::nullopt);
  EXPECT_EQ(TAssetLookup().FindAsset("Missing", "Picture"), "");
  // The extension belongs to the list, not to the name.
  EXPECT_EQ(lookup.TryFindAsset("Title.png", "Picture", TExtensionList::kPictures), std::nullopt);
  // A folder with that name is not a file.
  EXPECT_EQ(lookup.FindAsset("Door", "Picture"), game_ + "Picture/door.PNG");
  EXPECT_THROW(lookup.FindAsset("Title", "Pictures"), std::runtime_error);
}

TEST_F(AssetLookupTest, NamesMatchWhateverTheirLetterCase) {
  tree_.Write("game/charset/HERO.PNG");
  tree_.Write("game/PICTURE/sub/Title.Bmp");
  tree_.Write("rtp/music/THEME.MiD");
  tree_.Write("game/Monster/\x83\x5C.png");           // the second byte is a backslash
  tree_.Write("game/Monster/Deep/\x83\x5C/Map.png");  // ... also within a folder name
  const TAssetLookup lookup(game_, package_);
  const struct {
    const char* name;
    const char* folder;
    std::string expected;
  } cases[] = {
      {"Hero", "CharSet", game_ + "charset/HERO.PNG"},
      {"hero", "CHARSET", game_ + "charset/HERO.PNG"},
      {"Sub\\TITLE", "Picture", game_ + "PICTURE/sub/Title.Bmp"},
      {"SUB/title", "picture", game_ + "PICTURE/sub/Title.Bmp"},
      {"sub\\\\.\\title", "Picture", game_ + "PICTURE/sub/Title.Bmp"},
      {"Theme", "Music", package_ + "music/THEME.MiD"},
      {"\x83\x5C", "Monster", game_ + "Monster/\x83\x5C.png"},
      {"deep\\\x83\x5C\\MAP", "Monster", game_ + "Monster/Deep/\x83\x5C/Map.png"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.folder) + "/" + c.name);
    EXPECT_EQ(lookup.FindAsset(c.name, c.folder), c.expected);
  }
}

TEST_F(AssetLookupTest, ExactCaseWinsElseTheByteWiseFirstName) {
  if (!CaseSensitiveFileSystem()) GTEST_SKIP() << "the temporary folder ignores letter case";
  tree_.Write("game/Picture/hero.png");
  tree_.Write("game/Picture/Hero.png");
  tree_.Write("game/Picture/HERO.png");
  tree_.Write("game/picture/Only.png");
  // The second byte of a Shift-JIS character is not a letter: 0x83 0x41 and
  // 0x83 0x61 are two different characters.
  tree_.Write("game/Picture/\x83\x41.png");
  const TAssetLookup lookup(game_, package_);
  EXPECT_EQ(lookup.FindAsset("Hero", "Picture"), game_ + "Picture/Hero.png");
  EXPECT_EQ(lookup.FindAsset("hero", "Picture"), game_ + "Picture/hero.png");
  EXPECT_EQ(lookup.FindAsset("hERO", "Picture"), game_ + "Picture/HERO.png");
  // "PICTURE" matches both folders exactly in neither: "Picture" comes first.
  EXPECT_EQ(lookup.FindAsset("hERO", "PICTURE"), game_ + "Picture/HERO.png");
  // Only one folder is chosen, as Windows would only have one.
  EXPECT_EQ(lookup.TryFindAsset("Only", "Picture", TExtensionList::kPictures), std::nullopt);
  EXPECT_EQ(lookup.FindAsset("Only", "picture"), game_ + "picture/Only.png");
  EXPECT_EQ(lookup.FindAsset("\x83\x41", "Picture"), game_ + "Picture/\x83\x41.png");
  EXPECT_EQ(lookup.TryFindAsset("\x83\x61", "Picture", TExtensionList::kPictures), std::nullopt);
}

TEST_F(AssetLookupTest, LinksInsideTheGameFolderAreFollowed) {
  const std::string shared = tree_.Write("shared/Faces/Aya.png");
  fs::create_directory_symlink(tree_.Path("shared/Faces"), tree_.Path("game/FaceSet"));
  tree_.MakeFolder("game/Picture");
  fs::create_symlink(shared, tree_.Path("game/Picture/Link.png"));
  fs::create_symlink(tree_.Path("shared/none.png"), tree_.Path("game/Picture/Dangling.png"));
  const TAssetLookup lookup(game_, package_);
  EXPECT_EQ(lookup.FindAsset("aya", "FaceSet"), game_ + "FaceSet/Aya.png");
  EXPECT_EQ(lookup.FindAsset("link", "Picture"), game_ + "Picture/Link.png");
  EXPECT_EQ(lookup.TryFindAsset("Dangling", "Picture", TExtensionList::kPictures), std::nullopt);
}

TEST_F(AssetLookupTest, NamesThatWouldLeaveTheFoldersFindNothing) {
  // Files that each name below would reach if it were joined to the folder.
  tree_.Write("secret.png");
  tree_.Write("game/secret.png");
  tree_.Write("game/Picture/secret.png");
  tree_.Write("game/Picture/Sub/x.png");
  tree_.Write("C/secret.png");
  const std::string absolute = tree_.Path("secret");
  const TAssetLookup lookup(game_, package_);
  const struct {
    std::string name;
    std::string folder;
  } cases[] = {
      {"..\\..\\secret", "Picture"},
      {"../../secret", "Picture"},
      {"..\\secret", "Picture"},
      {"Sub\\..\\secret", "Picture"},
      {"..", "Picture"},
      {absolute, "Picture"},
      {"\\secret", "Picture"},
      {"/secret", "Picture"},
      {"C:\\secret", "Picture"},
      {"C:secret", "Picture"},
      {"secret:stream", "Picture"},
      {std::string("secret\0.bmp", 11), "Picture"},
      {"secret", ".."},
      {"secret", "Picture\\.."},
      {"secret", "/"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.folder + " | " + c.name);
    EXPECT_EQ(lookup.FindAsset(c.name, c.folder, TExtensionList::kPictures), "");
    EXPECT_EQ(lookup.TryFindAsset(c.name, c.folder, TExtensionList::kPictures), std::nullopt);
  }
  EXPECT_EQ(lookup.FindGameFile("../secret.png"), std::nullopt);
  EXPECT_EQ(lookup.FindGameFile(absolute + ".png"), std::nullopt);
  // The same folder is still reachable by a plain name.
  EXPECT_EQ(lookup.FindAsset("Secret", "Picture"), game_ + "Picture/secret.png");
}

TEST_F(AssetLookupTest, NoPackageFolderMeansNoPackage) {
  // A stray asset in the current folder must not stand in for a package one.
  tree_.Write("cwd/Picture/Stray.png");
  const fs::path before = fs::current_path();
  fs::current_path(tree_.Path("cwd"));
  const TAssetLookup lookup(game_, "");
  const std::optional<std::string> found = lookup.TryFindAsset("Stray", "Picture", TExtensionList::kPictures);
  // Nor may the path given for a missing one lead there.
  const std::string missing = lookup.FindAsset("Stray", "Picture");
  const bool opens = fs::exists(missing);
  fs::current_path(before);
  EXPECT_EQ(found, std::nullopt);
  EXPECT_FALSE(opens) << missing;
  EXPECT_EQ(lookup.PackageFolder(), "");
}

TEST_F(AssetLookupTest, FoldersAreListedOnceUntilInvalidated) {
  TAssetLookup lookup(game_, package_);
  // Folders are listed at their first use, not before.
  tree_.Write("game/Picture/A.png");
  ASSERT_EQ(lookup.FindAsset("A", "Picture"), game_ + "Picture/A.png");
  ASSERT_EQ(lookup.TryFindAsset("M", "Music", *AssetFolderList("Music")), std::nullopt);

  // Changes after a folder's first use are not seen: new files, a new
  // sub-folder of the listed game folder, a removed file.
  tree_.Write("game/Picture/B.png");
  tree_.Write("game/Music/M.mid");
  fs::remove(tree_.Path("game/Picture/A.png"));
  EXPECT_EQ(lookup.TryFindAsset("B", "Picture", *AssetFolderList("Picture")), std::nullopt);
  EXPECT_EQ(lookup.TryFindAsset("M", "Music", *AssetFolderList("Music")), std::nullopt);
  EXPECT_EQ(lookup.FindAsset("A", "Picture"), game_ + "Picture/A.png");

  lookup.Invalidate();
  EXPECT_EQ(lookup.FindAsset("B", "Picture"), game_ + "Picture/B.png");
  EXPECT_EQ(lookup.FindAsset("M", "Music"), game_ + "Music/M.mid");
  EXPECT_EQ(lookup.TryFindAsset("A", "Picture", *AssetFolderList("Picture")), std::nullopt);
}

TEST_F(AssetLookupTest, GameFilesAndFolderChanges) {
  tree_.Write("game/zorv_rt.LDB");
  tree_.Write("game/MAP0001.lmu");
  tree_.Write("other/Picture/P.png");
  TAssetLookup lookup(game_, package_);
  EXPECT_EQ(lookup.FindGameFile("ZORV_RT.ldb"), game_ + "zorv_rt.LDB");
  EXPECT_EQ(lookup.FindGameFile("Map0001.lmu"), game_ + "MAP0001.lmu");
  EXPECT_EQ(lookup.FindGameFile("Map0002.lmu"), std::nullopt);

  // Folders are given with or without their trailing delimiter.
  lookup.SetGameFolder(tree_.Path("other"));
  EXPECT_EQ(lookup.GameFolder(), tree_.Folder("other"));
  EXPECT_EQ(lookup.FindAsset("p", "Picture"), tree_.Folder("other") + "Picture/P.png");
  lookup.SetPackageFolder(tree_.Path("game"));
  EXPECT_EQ(lookup.PackageFolder(), game_);
}

TEST(IsRiffFileTest, LooksAtTheFirstFourBytes) {
  TTempTree tree;
  const struct {
    const char* file;
    std::string bytes;
    bool expected;
  } cases[] = {
      {"empty.wav", "", false},         {"short.wav", "RIF", false},
      {"exact.wav", "RIFF", true},      {"wave.wav", std::string("RIFF\x24\0\0\0WAVE", 12), true},
      {"lower.wav", "riff....", false}, {"midi.mid", std::string("MThd\0\0\0\x06", 8), false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.file);
    EXPECT_EQ(IsRiffFile(tree.Write(c.file, c.bytes)), c.expected);
  }
  EXPECT_FALSE(IsRiffFile(tree.Path("missing.wav")));
  EXPECT_FALSE(IsRiffFile(tree.MakeFolder("folder.wav")));
  EXPECT_FALSE(IsRiffFile(""));
}

TEST(SystemFoldersTest, ProgramAndTemporaryFolders) {
  const std::string program = ProgramFolder();
  ASSERT_FALSE(program.empty());
  EXPECT_EQ(program.back(), '/');
  EXPECT_TRUE(fs::exists(program + "assets_tests"));
  const std::string temporary = TemporaryFolder();
  ASSERT_FALSE(temporary.empty());
  EXPECT_EQ(temporary.back(), '/');
  EXPECT_TRUE(fs::is_directory(temporary));
}

}  // namespace
}  // namespace zorv
