// The commands that hand over to another scene: the battle's inputs and its
// result in the case lines, the inn for free and for a price, the shop, name
// input, the save and main menus, game over and the return to the title.

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "battlers/LGD_Player.h"
#include "data/DataBaseObj.h"
#include "data/LD_EventCodes.h"
#include "data/LD_Ground.h"
#include "graphics/AuroraDraw.h"
#include "script/world/WorldFixture.h"

namespace zorv::testing {
namespace {

// The ends of the case lists: not commands.
constexpr int32_t kBattleCasesEnd = 20713, kInnCasesEnd = 20732, kShopCasesEnd = 20722;

// A case line with its block tracing `value`.
void AddCase(TLcfEventScriptList& script, int32_t code, int32_t value) {
  // The case line stands at depth 0 and its block at depth 1, so the trace runs only when the
  // interpreter chooses this case.
  script.Append(Cmd(code, 0));
  script.Append(Cmd(kTrace, 1, {value}));
  script.Append(Cmd(kBlockEnd, 1));
}

// Runs commands that leave the map for another scene, with the tests playing the part of that
// scene. A command changes the scene and hands its request to a host callback, which stores it.
// The test then reports a result, sets the scene back to the field and runs world frames, in which
// the script goes on into one of its case lines. The traced values show which case was taken and
// whether the script got past the list.
class SceneCommandsTest : public WorldTest {
 protected:
  void SetUp() override {
    WorldTest::SetUp();
    DataBase().MonsterGroups.GetOrCreate(1);
    DataBase().MonsterGroups.GetOrCreate(4);
    // Gives the ground of the test map terrain 1, from which the cases without a backdrop of their
    // own get "Grass".
    DataBase().ChipSets.Find(1)->Terrain[18] = 1;
    DataBase().Terrain.GetOrCreate(1).BackdropName = "Grass";
    DataBase().Terrain.GetOrCreate(2).BackdropName = "Sea";
    field_host_.Battle = [this](const TLcfgBattleSetup& setup) { battle_ = setup; };
    // The interpreter hands out the function that takes the battle's result. Keeping it lets
    // EndBattle answer later, as the battle scene would.
    scripter_host_.OnBattleResultTarget = [this](std::function<void(int)> target) { result_ = std::move(target); };
    NewMap(20, 15);
    EnterMap(1, 8, 8);
  }

  // A command followed by its case lines (each tracing its case code) and a
  // last line tracing 99.
  void StartWithCases(const TLcfEventScriptLine& command, std::initializer_list<int32_t> cases, int32_t end) {
    TLcfEventScriptList script;
    script.Append(command);
    // The case code is also the traced value, so a trace names the case that ran.
    for (int32_t code : cases) AddCase(script, code, code);
    script.Append(Cmd(end, 0));
    script.Append(Cmd(kTrace, 0, {99}));
    script.Append(Cmd(kEnd, 0));
    Traced().clear();
    scripter_.Start(0, script);
  }

  // The battle's first frame: the command runs and the battle scene takes
  // over.
  void StartBattle(const std::vector<int32_t>& args, const std::string& text = "") {
    StartWithCases(Line(kStartBattle, 0, text, args), {kVictoryCase, kEscapeCase, kDefeatCase}, kBattleCasesEnd);
    WorldFrame();
    ASSERT_EQ(system_.Scene, kSceneBattle);
  }
  // The battle ends with a result and the map runs again.
  void EndBattle(int result) {
    ASSERT_TRUE(result_);
    // The result goes in before the scene changes back, so it is there when the script next runs
    // and picks its case.
    result_(result);
    system_.Scene = kSceneField;
    WorldFrames(3);
  }

  void TapKey(platform::Key key) {
    platform_.InjectKey(key, true);
    WorldFrame();
    // The key is released for a frame of its own, so the next tap counts as a new press.
    platform_.InjectKey(key, false);
    WorldFrame();
  }

  TLcfgBattleSetup battle_;
  std::function<void(int)> result_;
};

// The third argument chooses the source of the backdrop: 0 the map, 1 a name in the text, 2 a
// terrain, whose number is the ninth argument. With only six arguments that number is absent and
// terrain 1 is used. For another source nothing is filled in, so the values of the previous battle
// remain.
TEST_F(SceneCommandsTest, TheBattleCommandFillsTheBattlesInputs) {
  struct Case {
    std::string name;
    std::vector<int32_t> args;
    std::string text;
    std::function<void()> prepare;
    int32_t group;
    std::string backdrop;
    int32_t terrain;
    int32_t formation;
    int32_t condition;
  };
  const std::vector<Case> cases = {
      {"the map's terrain under the player", {0, 1, 0, 1, 1, 1, 2, 0, 0}, "", nullptr, 1, "Grass", 1, 0, 2},
      {"the random encounters' backdrop when one is set",
       {0, 4, 0, 0, 0, 0},
       "",
       [this] {
         system_.EncounterBackdropOverride = "Cave";
         system_.EncounterTerrain = 2;
       },
       4,
       "Cave",
       2,
       0,
       0},
      {"a named backdrop with its formation", {0, 1, 1, 0, 0, 0, 0, 2, 2}, "Castle", nullptr, 1, "Castle", 0, 2, 0},
      {"a terrain's backdrop", {0, 1, 2, 0, 0, 0, 4, 0, 2}, "", nullptr, 1, "Sea", 2, 0, 4},
      {"older data: terrain 1", {0, 1, 2, 0, 0, 0}, "", nullptr, 1, "Grass", 1, 0, 0},
      {"the group from a variable", {1, 7, 0, 0, 0, 0}, "", [this] { system_.SetVariable(7, 4); }, 4, "Grass", 1, 0, 0},
      {"another backdrop setting keeps the last battle's",
       {0, 1, 9, 0, 0, 0},
       "",
       [this] {
         field_.Battle.BackdropName = "Before";
         field_.Battle.TerrainId = 2;
       },
       1,
       "Before",
       2,
       0,
       0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    system_.Scene = kSceneField;
    // One case sets this override, and it would replace "Grass" in the later ones if it were left.
    system_.EncounterBackdropOverride.clear();
    if (c.prepare) c.prepare();
    StartBattle(c.args, c.text);
    EXPECT_EQ(battle_.MonsterGroupId, c.group);
    EXPECT_EQ(battle_.BackdropName, c.backdrop);
    EXPECT_EQ(battle_.TerrainId, c.terrain);
    EXPECT_EQ(battle_.Formation, c.formation);
    EXPECT_EQ(battle_.BattleCondition, c.condition);
    EXPECT_TRUE(battle_.EventBattle);
    // Both 1 and 2 allow the escape. They differ only in what happens after it, which the test of
    // the battle result covers.
    EXPECT_EQ(battle_.EscapeAllowed, c.args[3] > 0);
    EXPECT_EQ(battle_.DefeatContinues, c.args[4] > 0);
    EXPECT_EQ(battle_.FirstStrike, c.args[5] != 0);
    // Each battle is finished before the next starts, so the script is not left waiting for its
    // result.
    EndBattle(0);
  }
}

TEST_F(SceneCommandsTest, ATerrainsRolledConditionDoesNotApplyToAnEventBattle) {
  TLcfGroundItem& terrain = DataBase().Terrain.Get(2);
  terrain.SpecialConditions = kGroundAllowsInitiative;
  // At 100 percent the roll can't miss, so a condition of 0 means that it was not applied, and not
  // that the dice were lucky.
  terrain.InitiativeChance = 100;
  StartBattle({0, 1, 2, 0, 0, 0, 0, 0, 2});
  EXPECT_EQ(battle_.BattleCondition, 0);
  EXPECT_EQ(field_.Battle.BattleCondition, 0);
}

// Results 0, 1 and 2 select victory, escape and defeat. With a3 at 1 an escape ends the whole
// script, so even the 99 after the case list is not traced, while a victory under the same setting
// goes on as usual.
TEST_F(SceneCommandsTest, TheBattleResultSelectsItsCase) {
  struct Case {
    int32_t escape;  // a3
    int result;
    std::vector<int32_t> traced;
  };
  const std::vector<Case> cases = {
      {0, 0, {kVictoryCase, 99}}, {2, 1, {kEscapeCase, 99}},
      {0, 2, {kDefeatCase, 99}},  {1, 1, {}},  // an escape ends the script
      {1, 0, {kVictoryCase, 99}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "a3 " << c.escape << " result " << c.result);
    StartBattle({0, 1, 0, c.escape, 0, 0});
    EXPECT_EQ(scripter_.BattleEscapeEndsEvent, c.escape == 1);
    EndBattle(c.result);
    EXPECT_FALSE(scripter_.IsBusy());
    EXPECT_EQ(Traced(), c.traced);
  }
}

TEST_F(SceneCommandsTest, AMissingMonsterGroupIsAnErrorBeforeTheMapIsLeft) {
  try {
    // Only groups 1 and 4 exist. The group must be looked up before the scene changes, or the
    // error would leave the game in a battle scene with no battle.
    Run({Do(kStartBattle, {0, 9, 0, 0, 0, 0})});
    ADD_FAILURE() << "no error";
  } catch (const std::exception& error) {
    EXPECT_STREQ(error.what(), "Event script referenced a monster group that does not exist.");
  }
  EXPECT_EQ(system_.Scene, kSceneField);
}

// Adds two sets of inn words that differ in shape: the first has no third greeting, so its window
// has one line fewer. Hero 1 starts at 1 HP, which makes a night's rest visible.
class InnTest : public SceneCommandsTest {
 protected:
  void SetUp() override {
    SceneCommandsTest::SetUp();
    TLcfVocabulary& words = DataBase().Vocabulary;
    words.Inns[0].Greeting = "A bed for";
    words.Inns[0].PriceGreeting = "?";
    words.Inns[0].Stay = "Yes";
    words.Inns[0].Cancel = "No";
    words.Inns[1].Greeting = "Rooms at";
    words.Inns[1].PriceGreeting = " each.";
    words.Inns[1].Greeting3 = "Stay?";
    words.Inns[1].Stay = "Stay";
    words.Inns[1].Cancel = "Leave";
    words.Currency = "G";
    RuntimeHero(1).HP = 1;
  }

  void StartInn(int32_t set, int32_t price) {
    StartWithCases(Do(kInn, {set, price}), {kStayedCase, kNotStayedCase}, kInnCasesEnd);
  }
};

TEST_F(InnTest, AFreeInnAsksNothingAndAlwaysCountsAsStayed) {
  // With no gold at all, the stay can only be granted because the price is 0.
  party_.Gold = 0;
  StartInn(0, 0);
  WorldFrames(3);
  EXPECT_FALSE(scripter_.IsBusy());
  EXPECT_EQ(Traced(), (std::vector<int32_t>{kStayedCase, 99}));
  EXPECT_EQ(RuntimeHero(1).HP, RuntimeHero(1).MaxHp()) << "rested";
  EXPECT_EQ(party_.Gold, 0);
  EXPECT_FALSE(window_->InnRequestPending);
}

TEST_F(InnTest, WithAPriceTheStayIsAskedAndPaid) {
  party_.Gold = 50;
  StartInn(1, 12);
  WorldFrame();
  ASSERT_TRUE(window_->IsSetUp());
  // The text is joined from two strings because a hex escape takes in all hex digits that follow
  // it: written as one literal, the 1 and 2 of the price would become part of the \x01.
  const std::vector<std::string> lines = {std::string("\\$Rooms at\x01") + "12G each.", "Stay?", "  \\C[0]Stay",
                                          "  \\C[0]Leave"};
  EXPECT_EQ(window_->Lines(), lines);
  // The cancel key picks the second choice, which is "Leave".
  EXPECT_EQ(window_->CancelChoice, 2);
  EXPECT_TRUE(window_->InnMode);
  EXPECT_EQ(window_->InnPrice, 12);
  // Gives the window time to bring up its text before a key is pressed for the choice.
  WorldFrames(60);
  TapKey(platform::Key::Return);
  WorldFrames(20);
  EXPECT_FALSE(scripter_.IsBusy());
  EXPECT_EQ(Traced(), (std::vector<int32_t>{kStayedCase, 99}));
  // 50 less the price of 12.
  EXPECT_EQ(party_.Gold, 38);
  EXPECT_EQ(RuntimeHero(1).HP, RuntimeHero(1).MaxHp());
}

TEST_F(InnTest, APartyThatCannotPayCannotStay) {
  party_.Gold = 5;
  StartInn(0, 12);
  WorldFrame();
  ASSERT_TRUE(window_->IsSetUp());
  // The stay is written in colour 3 instead of 0, as 5 gold does not cover a price of 12. It is
  // still listed, so the choices keep their places.
  const std::vector<std::string> lines = {std::string("\\$A bed for\x01") + "12G?", "  \\C[3]Yes", "  \\C[0]No"};
  EXPECT_EQ(window_->Lines(), lines);
  WorldFrames(60);
  TapKey(platform::Key::Return);
  WorldFrames(5);
  // Confirming the stay must neither close the window nor let the script go on. Only the cancel
  // key below ends it, and gold and HP stay as they were.
  EXPECT_TRUE(scripter_.IsBusy()) << "the stay is refused";
  TapKey(platform::Key::Escape);
  WorldFrames(20);
  EXPECT_FALSE(scripter_.IsBusy());
  EXPECT_EQ(Traced(), (std::vector<int32_t>{kNotStayedCase, 99}));
  EXPECT_EQ(party_.Gold, 5);
  EXPECT_EQ(RuntimeHero(1).HP, 1);
}

TEST_F(InnTest, AnUnknownMessageSetUsesTheFirst) {
  party_.Gold = 50;
  // Sets 0 and 1 have words here, and 7 falls back to set 0, not to the nearest one.
  StartInn(7, 3);
  WorldFrame();
  ASSERT_GE(window_->LineCount(), 1);
  EXPECT_EQ(window_->Line(0), std::string("\\$A bed for\x01") + "3G?");
}

TEST_F(SceneCommandsTest, TheShopGetsItsGoodsAndReportsATrade) {
  TLcfgShopRequest request;
  scripter_host_.OnOpenShop = [&request](const TLcfgShopRequest& r) { request = r; };
  StartWithCases(Do(kOpenShop, {1, 2, 0, 0, 5, 6, 7}), {kTradedCase, kNotTradedCase}, kShopCasesEnd);
  WorldFrame();
  EXPECT_EQ(system_.Scene, kSceneShop);
  EXPECT_TRUE(system_.FaceAllowed);
  EXPECT_EQ(request.Mode, 1);
  EXPECT_EQ(request.MessageStyle, 2);
  // The goods begin at the fifth argument and run to the end of the list, so four arguments give
  // an empty shop.
  EXPECT_EQ(request.Goods, (std::vector<int32_t>{5, 6, 7}));
  ASSERT_TRUE(request.ResultTarget);
  request.ResultTarget(1);  // opened
  // A later 0 replaces the 1 from the opening, so one purchase makes the visit a trade. In the
  // second visit only the 1 arrives, and the other case runs.
  request.ResultTarget(0);  // something bought
  system_.Scene = kSceneField;
  WorldFrames(2);
  EXPECT_EQ(Traced(), (std::vector<int32_t>{kTradedCase, 99}));

  StartWithCases(Do(kOpenShop, {0, 0, 0, 0}), {kTradedCase, kNotTradedCase}, kShopCasesEnd);
  WorldFrame();
  EXPECT_TRUE(request.Goods.empty());
  request.ResultTarget(1);
  system_.Scene = kSceneField;
  WorldFrames(2);
  EXPECT_EQ(Traced(), (std::vector<int32_t>{kNotTradedCase, 99}));
}

TEST_F(SceneCommandsTest, NameInputSaveAndMainMenu) {
  int32_t hero = 0, letters = 0;
  bool shown = false;
  scripter_host_.OnOpenNameInput = [&](int32_t h, int32_t l, bool s) {
    hero = h;
    letters = l;
    shown = s;
  };
  int saves = 0;
  // A call for anything but saving adds 100, so a total of 1 proves a single call, made for
  // saving.
  scripter_host_.OnOpenSaveScene = [&saves](bool saving) { saves += saving ? 1 : 100; };
  // False is expected, as the script is held at the scene change with its trace still to run. That
  // trace comes only after the scene is set back.
  EXPECT_FALSE(Run({Do(kNameInput, {3, 1, 1}), Trace(1)}, 1));
  EXPECT_EQ(system_.Scene, kSceneName);
  EXPECT_EQ(hero, 3);
  EXPECT_EQ(letters, 1);
  EXPECT_TRUE(shown);
  system_.Scene = kSceneField;
  WorldFrame();
  EXPECT_EQ(Traced(), std::vector<int32_t>{1});

  // The save scene is entered without the map's fade; the main menu with it.
  display_->Board().Brightness = 100;
  EXPECT_FALSE(Run({Do(kOpenSaveMenu), Trace(2)}, 1));
  EXPECT_EQ(system_.Scene, kSceneSaveFile);
  EXPECT_EQ(saves, 1);
  EXPECT_EQ(display_->Board().Brightness, 100);
  system_.Scene = kSceneField;
  EXPECT_FALSE(Run({Do(kOpenMainMenu), Trace(3)}, 1));
  EXPECT_EQ(system_.Scene, kSceneMenu);
  // The board was still at 100 after the save scene, so this 0 comes from the fade into the menu.
  EXPECT_EQ(display_->Board().Brightness, 0);
}

TEST_F(SceneCommandsTest, GameOverPlaysItsMusicAndFadesOut) {
  DataBase().System.GameOverMusic.Name = "Sad";
  // Set to full first, so the 0 checked below can only come from the fade-out.
  display_->Board().Brightness = 100;
  EXPECT_FALSE(Run({Do(kGameOver), Trace(1)}, 1));
  EXPECT_EQ(system_.Scene, kSceneGameOver);
  EXPECT_EQ(system_.CurrentMusic.Name, "Sad");
  EXPECT_EQ(display_->Board().Brightness, 0);
  EXPECT_TRUE(Traced().empty());
}

TEST_F(SceneCommandsTest, ReturningToTheTitleUnwindsToTheMainLoop) {
  system_.PlayMusic(DataBase().System.GameOverMusic);
  // The command leaves through an exception and not through a scene change, so the line after it
  // can't run, and Run passes the exception on to its caller.
  EXPECT_THROW(Run({Do(kReturnToTitle), Trace(1)}), EAuroraDrawReset);
  EXPECT_TRUE(Traced().empty());
}

}  // namespace
}  // namespace zorv::testing
