// Detecting the code page of fixture games written in Japanese, Western
// European (with and without the editor's Japanese defaults left in),
// Cyrillic, traditional and simplified Chinese, and of one with nothing but
// ASCII; the tie-break by asset names; reading a game folder.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "data/CodePageDetect.h"
#include "data/LD_MapTree.h"
#include "data/TextEncoding.h"
#include "data/encoding/FixtureGame.h"

namespace zorv {
namespace {

using test::Encode;
using test::TFixtureFolder;
using test::TFixtureTexts;

// What the Japanese editor puts into a new database's battle messages.
const std::vector<std::string> kJapaneseDefaults = {
    "の攻撃！",
    "に%dのダメージを与えた！",
    "は%dのダメージを受けた！",
    "の攻撃をかわした！",
    "は倒れた。",
    "を倒した！",
    "は逃げ出した！",
    "全員逃げ出した。",
    "は毒におかされた！",
    "の毒が消えた。",
    "は眠ってしまった！",
    "は目を覚ました。",
    "の力が上がった！",
    "の防御力が下がった！",
    "ミス！",
    "会心の一撃！",
};

TFixtureTexts JapaneseTexts() {
  return {{"アレックス", "ブライアン"},
          {"薬草", "体力を少し回復する。", "銅の剣", "攻撃力が上がる。"},
          {"こんにちは、旅の人。", "この町へようこそ！", "北の洞窟には魔物が住んでいるそうだ。"},
          kJapaneseDefaults,
          0,
          {}};
}

TFixtureTexts GermanTexts() {
  return {{"Jörg", "Brünhilde"},
          {"Heiltrank", "Stellt 50 Lebenspunkte wieder her.", "Kurzschwert", "Ein scharfes Schwert für Anfänger."},
          {"Hallo, Fremder! Möchtest du ein Zimmer für die Nacht?", "Die Brücke über den Fluss ist zerstört.",
           "„Schön, dass du da bist“, sagte der Bürgermeister.", "Öffne die Tür mit dem Schlüssel."},
          {},
          0,
          {}};
}

TFixtureTexts FrenchTexts() {
  return {{"Hélène", "François"},
          {"Potion", "Rend 50 points de vie.", "Épée courte", "Une épée légère et sûre."},
          {"Bonjour, étranger ! Voulez-vous une chambre pour la nuit ?",
           "Le pont est détruit. Il faut traverser à gué.", "Où est la clé du château ?"},
          {},
          0,
          {}};
}

TFixtureTexts RussianTexts() {
  return {{"Иван", "Мария"},
          {"Зелье", "Восстанавливает 50 очков здоровья.", "Меч", "Острый меч для новичков."},
          {"Привет, путник! Хочешь снять комнату на ночь?", "Мост через реку разрушен.", "Где ключ от замка?"},
          {},
          0,
          {}};
}

TFixtureTexts TraditionalChineseTexts() {
  return {{"亞歷克斯", "布萊恩"},
          {"藥草", "恢復少量體力。", "銅劍", "提高攻擊力。"},
          {"你好，旅行者。", "歡迎來到我們的村莊！", "聽說北方的洞窟裡住著魔物，請小心。"},
          {},
          0,
          {}};
}

TFixtureTexts SimplifiedChineseTexts() {
  return {{"亚历克斯", "布莱恩"},
          {"药草", "恢复少量体力。", "铜剑", "提高攻击力。"},
          {"你好，旅行者。", "欢迎来到我们的村庄！", "听说北方的洞窟里住着魔物，请小心。"},
          {},
          0,
          {}};
}

TCodePageDetection DetectFolder(const std::string& folder) {
  TCodePageDetector detector;
  detector.AddGameFolder(folder);
  return detector.Decide(nullptr);
}

TEST(CodePageDetectTest, FixtureGamesAreReadInTheirCodePage) {
  TFixtureTexts western_with_defaults = GermanTexts();
  western_with_defaults.Defaults = kJapaneseDefaults;
  western_with_defaults.DefaultsCodePage = 932;
  TFixtureTexts english = {{"Alex", "Brian"}, {"Potion", "Heals 50 HP."}, {"Hello, traveller!"}, {}, 0, {}};
  const struct {
    const char* language;
    int code_page;
    TFixtureTexts texts;
    int expected;
  } cases[] = {
      {"Japanese", 932, JapaneseTexts(), 932},
      {"German", 1252, GermanTexts(), 1252},
      {"German with the Japanese defaults", 1252, western_with_defaults, 1252},
      {"French", 1252, FrenchTexts(), 1252},
      {"Russian", 1251, RussianTexts(), 1251},
      {"traditional Chinese", 950, TraditionalChineseTexts(), 950},
      {"simplified Chinese", 936, SimplifiedChineseTexts(), 936},
      // Nothing tells the code pages apart: Shift-JIS.
      {"English", 1252, english, 932},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.language);
    TFixtureFolder folder;
    folder.WriteGame(c.code_page, c.texts);
    const TCodePageDetection detection = DetectFolder(folder.Path());
    EXPECT_EQ(detection.CodePage, c.expected);
    EXPECT_EQ(detection.Chosen().CodePage, c.expected);
    if (c.expected != 932) {
      // Not by a hair: every other candidate trails.
      for (const TCodePageScore& score : detection.Scores) {
        if (score.CodePage != c.expected && score.CodePage != 1250) {
          EXPECT_LT(score.Score, detection.Chosen().Score) << score.CodePage;
        }
      }
    }
  }
}

TEST(CodePageDetectTest, TheEditorsDefaultsWeighLessThanTheGamesOwnTexts) {
  // The defaults alone outweigh the game's own texts when they count fully;
  // detection still goes by the game's own.
  std::string defaults, own;
  for (const std::string& text : kJapaneseDefaults) defaults += Encode(932, text);
  const TFixtureTexts german = GermanTexts();
  for (const auto* list : {&german.Heroes, &german.Items, &german.Messages}) {
    for (const std::string& text : *list) own += Encode(1252, text);
  }
  ASSERT_GT(TextScore(932, defaults) - TextScore(1252, defaults), TextScore(1252, own) - TextScore(932, own));

  TCodePageDetector detector;
  detector.AddText(own);
  detector.AddText(defaults, kDefaultTextWeight);
  EXPECT_EQ(detector.Decide(nullptr).CodePage, 1252);
  TCodePageDetector unweighted;
  unweighted.AddText(own);
  unweighted.AddText(defaults);
  EXPECT_EQ(unweighted.Decide(nullptr).CodePage, 932);
}

TEST(CodePageDetectTest, PlausibleTextScoresAboveGarbage) {
  const struct {
    int code_page;
    std::string utf8;
  } cases[] = {
      {932, "勇者は魔王を倒した。"},
      {1252, "Möchtest du Äpfel für 5€?"},
      {1252, "Don’t go – it’s dangerous…"},
      {1250, "Zażółć gęślą jaźń"},
      {1251, "Съешь же ещё этих мягких булок"},
      {950, "你好，世界。"},
      {936, "你好，世界。"},
      {949, "안녕하세요, 여행자님. 마을에 오신 것을 환영합니다."},
  };
  for (const auto& c : cases) {
    const std::string bytes = Encode(c.code_page, c.utf8);
    const double own = TextScore(c.code_page, bytes);
    EXPECT_GT(own, 0) << c.utf8;
    for (int other : DetectionCandidates()) {
      // Central and Western European share most accented letters.
      if (other == c.code_page || (c.code_page == 1252 && other == 1250)) continue;
      if (ToUtf8(other, bytes) == ToUtf8(c.code_page, bytes)) continue;  // the same characters there
      EXPECT_GT(own, TextScore(other, bytes)) << c.utf8 << " read as " << other;
    }
  }
  EXPECT_EQ(TextScore(1252, "plain ASCII, 100%"), 0);
}

TEST(CodePageDetectTest, CloseScoresAreDecidedByTheAssetNamesFound) {
  // The same letters in 1250 and 1252: a tie on the texts.
  TCodePageDetector detector;
  detector.AddText(Encode(1252, "Mädchen, Bäume, Übung"));
  detector.AddText("\xE8ierny");  // "čierny" in 1250, "èierny" in 1252
  ASSERT_TRUE(detector.NameCandidates().count("\xE8ierny"));
  EXPECT_EQ(detector.Decide(nullptr).CodePage, 1252);  // the first of the tied
  const TCodePageDetection detection = detector.Decide([](int codePage) { return codePage == 1250 ? 1 : 0; });
  EXPECT_EQ(detection.CodePage, 1250);
  for (const TCodePageScore& score : detection.Scores) {
    // Only the tied are counted.
    EXPECT_EQ(score.AssetsFound >= 0, score.CodePage == 1250 || score.CodePage == 1252) << score.CodePage;
  }
  // A clear score is not overturned by names.
  TCodePageDetector clear;
  clear.AddText(Encode(932, "勇者は魔王を倒した。"));
  EXPECT_EQ(clear.Decide([](int codePage) { return codePage == 932 ? 0 : 5; }).CodePage, 932);
}

TEST(CodePageDetectTest, UnreadableFilesAddNothing) {
  TFixtureFolder folder;
  folder.Write("ZORV_RT.ldb", "not a database");
  folder.Write(kMapTreeFileName, "LcfMapTree broken");
  TCodePageDetection detection;
  EXPECT_NO_THROW(detection = DetectFolder(folder.Path()));
  EXPECT_EQ(detection.CodePage, 932);
  for (const TCodePageScore& score : detection.Scores) EXPECT_EQ(score.Score, 0) << score.CodePage;
  EXPECT_EQ(DetectFolder(folder.Path() + "missing/").CodePage, 932);
}

TEST(CodePageDetectTest, GameFilesAreFoundByTheirUtf8Names) {
  TFixtureFolder folder;
  folder.Write("Über.lmu", "utf8");
  folder.Write("\xDC\x42\x45R2.lmu", "raw");
  SetGameCodePage(1252);
  EXPECT_EQ(FindGameFile(folder.Path(), "\xFC\x62\x65r.lmu"), folder.Path() + "Über.lmu");
  EXPECT_EQ(FindGameFile(folder.Path(), "\xFC\x62\x65r2.LMU"), folder.Path() + "\xDC\x42\x45R2.lmu");
  // Read as Shift-JIS the same bytes are other characters: not found, and
  // the path comes back as asked.
  SetGameCodePage(932);
  EXPECT_EQ(FindGameFile(folder.Path(), "\xFC\x62\x65r.lmu"), folder.Path() + "\xFC\x62\x65r.lmu");
}

}  // namespace
}  // namespace zorv
