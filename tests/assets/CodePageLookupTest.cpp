// Asset names in the game's code page: found when the file on disk carries
// the same bytes or the name in UTF-8, in any letter case; the Shift-JIS
// retry of games in other code pages; and the choice of the code page from
// the command line, ZORV_RT.ini or the game's texts.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <system_error>

#include "assets/AssetLookup.h"
#include "assets/CodePageChoice.h"
#include "assets/TempTree.h"
#include "data/TextEncoding.h"
#include "data/encoding/FixtureGame.h"

namespace zorv {
namespace {

using testing::TTempTree;

class CodePageLookupTest : public ::testing::Test {
 protected:
  void SetUp() override {
    game_ = tree_.MakeFolder("game");
    package_ = tree_.MakeFolder("rtp");
  }
  void TearDown() override { SetGameCodePage(kShiftJisCodePage); }

  TTempTree tree_;
  std::string game_;
  std::string package_;
};

TEST_F(CodePageLookupTest, AnUmlautNameFindsItsUtf8FileInAnotherCase) {
  tree_.Write("game/Picture/ÄPFEL.png");
  SetGameCodePage(1252);
  const TAssetLookup lookup(game_, package_);
  EXPECT_EQ(lookup.FindAsset("\xE4pfel", "Picture"), game_ + "Picture/ÄPFEL.png");  // "äpfel"
  EXPECT_EQ(lookup.FindAsset("\xC4PFEL", "picture"), game_ + "Picture/ÄPFEL.png");
  EXPECT_EQ(lookup.TryFindAsset("Apfel", "Picture", TExtensionList::kPictures), std::nullopt);  // a different letter
}

TEST_F(CodePageLookupTest, NamesFindFilesNamedInTheirBytesOrInUtf8) {
  const struct {
    int code_page;
    std::string on_disk;  // below the game folder
    std::string name;     // as game data has it
    std::string folder;
  } cases[] = {
      {1252, "Picture/\xC4PFEL.png", "\xE4pfel", "Picture"},                           // the raw bytes, other case
      {1252, "Music/Ça va.mid", "\xE7\x41 VA", "Music"},                               // UTF-8, other case
      {1250, "CharSet/Řeka.png", "\xF8\x45KA", "CharSet"},                             // Central European
      {1251, "FaceSet/жук.png", "\xC6\xD3\xCA", "FaceSet"},                            // Cyrillic, other case
      {932, "Monster/勇者.png", "\x97\x45\x8E\xD2", "Monster"},                        // Shift-JIS read as UTF-8
      {932, "Picture/ＡＢＣ.png", "\x82\x81\x82\x82\x82\x83", "Picture"},              // full-width letters fold too
      {950, "Picture/許願/Sub/圖.png", "\xB3\x5C\xC4\x40\\sub\\\xB9\xCF", "Picture"},  // 5C second bytes
      {936, "Battle/火焰.png", "\xBB\xF0\xD1\xE6", "Battle"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.on_disk);
    TTempTree tree;
    const std::string game = tree.MakeFolder("game");
    tree.Write("game/" + c.on_disk);
    SetGameCodePage(c.code_page);
    const TAssetLookup lookup(game, "");
    EXPECT_EQ(lookup.FindAsset(c.name, c.folder), game + c.on_disk);
  }
}

TEST_F(CodePageLookupTest, TheExactSpellingWinsThenItsUtf8Form) {
  // Four files of one key: "äpfel" in raw bytes and in UTF-8, two cases each.
  tree_.Write("game/Picture/\xE4pfel.png");
  tree_.Write("game/Picture/\xC4pfel.png");
  tree_.Write("game/Picture/äpfel.png");
  tree_.Write("game/Picture/Äpfel.png");
  tree_.Write("probe/a");
  std::error_code error;
  if (std::filesystem::exists(tree_.Path("probe/A"), error)) GTEST_SKIP() << "the temporary folder ignores letter case";
  SetGameCodePage(1252);
  const TAssetLookup lookup(game_, package_);
  EXPECT_EQ(lookup.FindAsset("\xE4pfel", "Picture"), game_ + "Picture/\xE4pfel.png");
  EXPECT_EQ(lookup.FindAsset("\xC4pfel", "Picture"), game_ + "Picture/\xC4pfel.png");
  // No exact spelling: the UTF-8 spelling of the name, else the byte-wise
  // smallest name.
  std::filesystem::remove(tree_.Path("game/Picture/\xE4pfel.png"));
  const TAssetLookup fresh(game_, package_);
  EXPECT_EQ(fresh.FindAsset("\xE4pfel", "Picture"), game_ + "Picture/äpfel.png");
  EXPECT_EQ(fresh.FindAsset("\xE4PFEL", "Picture"), game_ + "Picture/Äpfel.png");  // C3 84 comes first
}

TEST_F(CodePageLookupTest, OtherGamesRetryTheEditorsShiftJisNames) {
  // A translated game keeps the Japanese names of the package's files.
  tree_.Write("rtp/CharSet/主人公1.png");
  tree_.Write("game/地図.txt");
  const std::string name = "\x8E\xE5\x90\x6C\x8C\xF6\x31";  // 主人公1 in Shift-JIS
  SetGameCodePage(1252);
  TAssetLookup lookup(game_, package_);
  EXPECT_EQ(lookup.FindAsset(name, "CharSet"), package_ + "CharSet/主人公1.png");
  EXPECT_EQ(lookup.FindGameFile("\x92\x6E\x90\x7D.txt"), game_ + "地図.txt");
  // With a fixed code page the name is read that way only.
  lookup.SetCodePage(1252);
  EXPECT_EQ(lookup.TryFindAsset(name, "CharSet", TExtensionList::kPictures), std::nullopt);
  lookup.SetCodePage(0);
  EXPECT_EQ(lookup.CodePage(), 1252);
  // A name that is unsafe read either way finds nothing at all.
  EXPECT_EQ(lookup.FindAsset("..\\\x8E\xE5", "CharSet"), "");
}

TEST_F(CodePageLookupTest, ListingsFollowAChangeOfTheGamesCodePage) {
  tree_.Write("game/Picture/Über.png");
  TAssetLookup lookup(game_, package_);
  EXPECT_EQ(lookup.TryFindAsset("\xFC\x62\x65r", "Picture", TExtensionList::kPictures),
            std::nullopt);  // Shift-JIS: another name
  SetGameCodePage(1252);
  EXPECT_EQ(lookup.FindAsset("\xFC\x62\x65r", "Picture"), game_ + "Picture/Über.png");
  EXPECT_EQ(lookup.FindGameFile("Picture\\\xDC\x42\x45R.png"), game_ + "Picture/Über.png");
}

TEST_F(CodePageLookupTest, TheCommandLineBeatsTheSettingsFileWhichBeatsDetection) {
  test::TFixtureTexts russian;
  russian.Messages = {"Привет, путник! Хочешь снять комнату на ночь?", "Мост через реку разрушен."};
  test::TFixtureFolder folder;
  folder.WriteGame(1251, russian);
  const std::string game = folder.Path();

  TCodePageChoice choice = ChooseGameCodePage(std::nullopt, game);
  EXPECT_EQ(choice.CodePage, 1251);
  EXPECT_EQ(choice.Source, TCodePageSource::Detected);
  EXPECT_EQ(choice.Detection.CodePage, 1251);

  folder.Write("zorv_rt.INI", "[ZORV_RT]\r\nGameTitle=Test\r\nencoding = Windows-1250\r\n");
  choice = ChooseGameCodePage(std::nullopt, game);
  EXPECT_EQ(choice.CodePage, 1250);
  EXPECT_EQ(choice.Source, TCodePageSource::SettingsFile);

  choice = ChooseGameCodePage(949, game);
  EXPECT_EQ(choice.CodePage, 949);
  EXPECT_EQ(choice.Source, TCodePageSource::CommandLine);
  // "auto" on the command line detects even when the settings name one.
  choice = ChooseGameCodePage(kDetectCodePage, game);
  EXPECT_EQ(choice.CodePage, 1251);
  EXPECT_EQ(choice.Source, TCodePageSource::Detected);

  // A value the player does not know: a warning, then detection.
  folder.Write("zorv_rt.INI", "[ZORV_RT]\r\nEncoding=Klingon\r\n");
  choice = ChooseGameCodePage(std::nullopt, game);
  EXPECT_EQ(choice.CodePage, 1251);
  EXPECT_NE(choice.Warning.find("Klingon"), std::string::npos);

  EXPECT_EQ(ApplyGameCodePage(std::nullopt, game), 1251);
  EXPECT_EQ(GameCodePage(), 1251);
  EXPECT_EQ(ApplyGameCodePage(std::nullopt, game + "missing/"), kShiftJisCodePage);
}

TEST_F(CodePageLookupTest, AssetNamesDecideBetweenCodePagesThatReadAlike) {
  // "\xE8" is è in 1252 and č in 1250; the texts read as well either way.
  test::TFixtureTexts texts;
  texts.Messages = {"Mädchen, Bäume und Übungen."};
  texts.Pictures = {"\xC3\xA8ierny"};  // written as "èierny" in 1252: byte E8
  test::TFixtureFolder folder;
  folder.WriteGame(1252, texts);
  EXPECT_EQ(DetectGameCodePage(folder.Path()).CodePage, 1252);
  // The picture's file is named in UTF-8 as the Central European name.
  folder.Write("Picture/ČIERNY.png");
  const TCodePageDetection detection = DetectGameCodePage(folder.Path());
  EXPECT_EQ(detection.CodePage, 1250);
  EXPECT_EQ(detection.Chosen().AssetsFound, 1);
  EXPECT_EQ(CountAssetNames(folder.Path(), {"\xE8ierny"}, 1252), 0);
}

}  // namespace
}  // namespace zorv
