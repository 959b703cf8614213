// The field scene's frame and its hand-overs: leaving for another scene,
// F9 in test play, the draw forced while a message closes, the map updated
// once without the player, the battle start with its music and special
// condition, the inn's rest, the defeated party that waits for the message
// to close, and the state it reports for --state-out.
#include <gtest/gtest.h>

#include <memory>
#include <optional>

#include "data/LD_EventCodes.h"
#include "data/LD_MoveRoute.h"
#include "field/LGD_World.h"
#include "field/player/PlayerFixture.h"
#include "graphics/GR_System.h"
#include "graphics/SystemGraphicMaker.h"
#include "windows/MessageWindow.h"

namespace zorv::fieldtest {
namespace {

using platform::Key;

// Gives the database's battle, inn and game over music names of their own, so a test can tell by
// CurrentMusic.Name which step played last. A test that adds events enters the map again, as SetUp
// enters before they exist.
class FieldSceneTest : public PlayerFieldTest {
 protected:
  void SetUp() override {
    PlayerFieldTest::SetUp();
    DataBase().System.BattleMusic.Name = "Fight";
    DataBase().System.InnMusic.Name = "Rest";
    DataBase().System.GameOverMusic.Name = "End";
    // No battle runs here: the host only copies the setup it is given. StartBattle therefore
    // returns at once, and the scene stays kSceneBattle until the test sets it back.
    field_host_.Battle = [this](const TLcfgBattleSetup& setup) { battle_ = setup; };
    Enter(1, 5, 5);
  }

  void PlayTownMusic() {
    TLcfMusic town;
    town.Name = "Town";
    system_.PlayMusic(town);
  }

  // The windows' system graphic and the message window.
  void UseMessageWindow() {
    graphic_ = std::make_shared<TLcfSystemGraphic>();
    graphic_->SystemSheet().LoadFromBitmap(test::MakeSystemBitmap());
    graphic_->System2Sheet().LoadFromBitmap(test::MakeSystem2Bitmap());
    // The board is bound only if the display already exists, so a test that wants the window drawn
    // calls UseDisplay first.
    if (Game().Display != nullptr) graphic_->SetBoard(&Game().Display->Board());
    Game().SystemGraphic = graphic_;
    window_ = std::make_unique<TLcfMessageWindow>();
    // World gets a plain pointer; the fixture keeps ownership through window_.
    World().MessageWindow = window_.get();
  }

  // Empty until the host's callback has run, and replaced by each later start.
  std::optional<TLcfgBattleSetup> battle_;
  std::shared_ptr<TLcfSystemGraphic> graphic_;
  std::unique_ptr<TLcfMessageWindow> window_;
};

TEST_F(FieldSceneTest, LeavingForAnotherSceneFadesOutExceptForTheSaveMenuOfTheCommand) {
  UseDisplay();
  TAuroraBoard& board = Game().Display->Board();
  struct Case {
    uint8_t scene;
    bool byCommand;
    int brightness;
  };
  for (const Case c : {Case{kSceneMenu, false, 0}, Case{kSceneSaveFile, false, 0}, Case{kSceneSaveFile, true, 100}}) {
    SCOPED_TRACE(testing::Message() << "scene " << int{c.scene} << (c.byCommand ? " by the command" : ""));
    // The round before left the scene with Shown false, and in the first two cases a black board.
    // Going back to the field for one frame brings the brightness to 100, so the exit below starts
    // from a lit screen.
    system_.Scene = kSceneField;
    Frame();  // shown again: fades in
    ASSERT_EQ(board.Brightness, 100);
    system_.Scene = c.scene;
    // The flag serves for one exit only: the frame that leaves clears it, and a later exit fades
    // out again.
    scene_.SaveSceneWithoutFade = c.byCommand;
    Frame();
    EXPECT_EQ(board.Brightness, c.brightness);
    EXPECT_FALSE(scene_.Shown) << "every return to the map fades in again";
    EXPECT_FALSE(scene_.SaveSceneWithoutFade);
  }
}

TEST_F(FieldSceneTest, F9OpensTheDebugSceneOnlyInTestPlayOncePerPress) {
  UseDisplay();
  Hold(Key::F9);
  Frame();
  EXPECT_EQ(system_.Scene, kSceneField);
  Game().TestPlayMode = true;
  // The key has been down since before test play was switched on, and its press still counts here,
  // because the frame before did not use it up.
  Frame();
  EXPECT_EQ(system_.Scene, kSceneDebug);
  system_.Scene = kSceneField;
  Frame();
  EXPECT_EQ(system_.Scene, kSceneField) << "still held on the way back: no new press";
  Release(Key::F9);
  // The release needs a frame of its own, or the scene would not see the key up between the two
  // presses.
  Frame();
  Hold(Key::F9);
  Frame();
  EXPECT_EQ(system_.Scene, kSceneDebug);
}

TEST_F(FieldSceneTest, TheMapIsUpdatedOnceWithoutThePlayer) {
  std::vector<TLcfMoveRouteItem> commands(1);
  commands[0].Code = moves::kMoveRight;
  TStreamWriter route;
  EncodeMoveRoute(commands, route);
  AddEvent(1, 2, 2, TLcfEventTrigger::ActionKey, 1);
  Enter(1, 5, 5);
  Event(1).StartForcedRoute(route.Bytes(), 8, false, false);
  Hold(Key::Right);
  // Passes the held key on without running a frame, which would update the map by itself. With
  // Right held, a player still at 5 shows that the update left him out.
  NextInput();
  scene_.UpdateMapOnce();
  EXPECT_EQ(Event(1).X, 3);
  EXPECT_EQ(player_->X, 5);
  EXPECT_FALSE(player_->IsMoving());
}

TEST_F(FieldSceneTest, ABattleStartsWithItsMusicAndSoundsAndLeavesTheScreenBlack) {
  UseDisplay();
  PlayTownMusic();
  system_.FaceName = "Hero";
  system_.FaceIndex = 2;
  scene_.Battle.MonsterGroupId = 4;
  scene_.StartBattle();
  EXPECT_EQ(system_.Scene, kSceneBattle);
  // The playing music must be noted before the battle's own starts; the other way round this would
  // be "Fight".
  EXPECT_EQ(system_.AfterBattleMusic.Name, "Town");
  EXPECT_EQ(system_.CurrentMusic.Name, "Fight");
  EXPECT_EQ(system_.FaceName, "");
  EXPECT_EQ(system_.FaceIndex, 0);
  EXPECT_EQ(Game().Display->Board().Brightness, 0);
  ASSERT_TRUE(battle_.has_value());
  EXPECT_EQ(battle_->MonsterGroupId, 4);
  EXPECT_FALSE(battle_->NoEndTransition);
  // From a black screen the battle ends without its closing transition.
  system_.Scene = kSceneField;
  // No frame has run since the first start, so the board still has brightness 0, and that is what
  // sets NoEndTransition.
  scene_.StartBattle();
  EXPECT_TRUE(battle_->NoEndTransition);
}

TEST_F(FieldSceneTest, TheTerrainRollsASpecialConditionUnlessOneWasAsked) {
  TLcfGroundItem& terrain = DataBase().Terrain.GetOrCreate(3);
  struct Case {
    int32_t allowed, initiative, backAttack, surround, pincer;
    int32_t condition;
  };
  // Chances of 0 and 100 make each roll certain. The conditions are tried in the order initiative
  // 1, back attack 2, surround 3, pincer 4, and the first one allowed that succeeds wins: with 15
  // allowed and chances 0, 0, 100, 100 the result is 3, though pincer would succeed too. A
  // condition that is not allowed is passed over even at 100.
  for (const Case c : {Case{0, 100, 100, 100, 100, 0}, Case{15, 100, 100, 100, 100, 1}, Case{15, 0, 100, 100, 100, 2},
                       Case{15, 0, 0, 100, 100, 3}, Case{15, 0, 0, 0, 100, 4}, Case{15, 0, 0, 0, 0, 0},
                       Case{kGroundAllowsPincer, 100, 100, 100, 100, 4}}) {
    terrain.SpecialConditions = c.allowed;
    terrain.InitiativeChance = c.initiative;
    terrain.BackAttackChance = c.backAttack;
    terrain.SurroundChance = c.surround;
    terrain.PincerChance = c.pincer;
    EXPECT_EQ(TLcfFieldScene::RollBattleCondition(3), c.condition) << "allowed " << c.allowed;
  }
  EXPECT_EQ(TLcfFieldScene::RollBattleCondition(0), 0) << "no terrain";
  // Terrain 3 still holds the last case of the loop, pincer alone at 100, so a battle with
  // condition 0 must roll 4.
  scene_.Battle.TerrainId = 3;
  scene_.Battle.BattleCondition = 0;
  scene_.StartBattle();
  EXPECT_EQ(battle_->BattleCondition, 4);
  scene_.Battle.BattleCondition = 2;
  scene_.StartBattle();
  EXPECT_EQ(battle_->BattleCondition, 2);
  // The battle command keeps its own condition afterwards.
  scene_.SetBattleCondition(0);
  // battle_ changes only when the host's callback runs, so SetBattleCondition hands over a setup
  // itself. It does so without a roll, which would give 4 on this terrain.
  EXPECT_EQ(battle_->BattleCondition, 0);
}

TEST_F(FieldSceneTest, TheInnRecoversThePartyAndPlaysTheMusicAgain) {
  UseDisplay();
  PlayTownMusic();
  Hero().HP = 1;
  // The whole rest happens inside this call; a step left out at its end would show as the music
  // "Rest" or a dark board.
  scene_.InnRest();
  EXPECT_EQ(Hero().HP, Hero().MaxHp());
  EXPECT_EQ(system_.CurrentMusic.Name, "Town");
  EXPECT_EQ(Game().Display->Board().Brightness, 100);
}

TEST_F(FieldSceneTest, ADefeatedPartyGoesToGameOverAfterTheMessageHasClosed) {
  UseDisplay();
  UseMessageWindow();
  scene_.CheckPartyDefeated();
  EXPECT_EQ(system_.Scene, kSceneField) << "the hero is alive";
  window_->Setup(0, 160, 320, 80, false);
  Hero().HP = 0;
  int framesWithMessage = 0;
  // CheckPartyDefeated runs its own frames and returns only when the scene has changed, so the
  // open message can be observed only from this hook.
  Game().Display->OnFrameDone = [&] { framesWithMessage += window_->IsSetUp() ? 1 : 0; };
  scene_.CheckPartyDefeated();
  EXPECT_GT(framesWithMessage, 0) << "the message closes on the map first";
  EXPECT_FALSE(window_->IsSetUp());
  EXPECT_EQ(system_.Scene, kSceneGameOver);
  EXPECT_EQ(system_.CurrentMusic.Name, "End");
  EXPECT_EQ(Game().Display->Board().Brightness, 0);
}

TEST_F(FieldSceneTest, TheClosingMessagesSeventhStepForcesADraw) {
  UseDisplay();
  UseMessageWindow();
  window_->Setup(0, 160, 320, 80, false);
  window_->StartClosing();
  int frame = 0;
  // The limit of 20 frames turns a window that never reaches state 7 into a failed check below
  // instead of an endless loop.
  while (window_->CloseState() != 7 && frame < 20) {
    EXPECT_FALSE(scene_.ForceDraw) << "close state " << window_->CloseState();
    Frame();
    ++frame;
  }
  EXPECT_TRUE(scene_.ForceDraw);
  // The request is good for one draw, which clears it.
  scene_.Draw();
  EXPECT_FALSE(scene_.ForceDraw);
}

TEST_F(FieldSceneTest, TheStateReportNamesTheMapThePlayerItsVehicleAndTheEvents) {
  NewMap(30, 20);
  AddEvent(3, 7, 8, TLcfEventTrigger::ActionKey, 1);
  Enter(1, 12, 9);
  player_->VehicleKind = kVehicleShip;
  player_->Aboard = true;
  TJson state = TJson::Object();
  AddFieldState(state);
  // The report is read back from its text, so the checks cover what a reader of the output gets.
  // The references below point into parsed, which must outlive them.
  const std::string text = state.Dump();
  const TJson parsed = TJson::Parse(text);
  const TJson& map = *parsed.Find("map");
  EXPECT_EQ(map.Find("id")->AsInteger("id"), 1);
  EXPECT_EQ(map.Find("width")->AsInteger("width"), 30);
  EXPECT_EQ(map.Find("scroll_x")->AsInteger("scroll_x"), map_.ScrollX);
  const TJson& player = *parsed.Find("player");
  EXPECT_EQ(player.Find("x")->AsInteger("x"), 12);
  EXPECT_EQ(player.Find("y")->AsInteger("y"), 9);
  EXPECT_EQ(player.Find("vehicle")->AsString("vehicle"), "ship");
  const TJson::TArray& events = parsed.Find("events")->AsArray("events");
  ASSERT_EQ(events.size(), 1u);
  EXPECT_EQ(events[0].Find("id")->AsInteger("id"), 3);
  EXPECT_EQ(events[0].Find("x")->AsInteger("x"), 7);
  EXPECT_EQ(events[0].Find("page")->AsInteger("page"), 1);

  // Map ID 0 stands for no map entered yet; the "map" key is still written, with null as its
  // value.
  player_->MapID = 0;
  TJson none = TJson::Object();
  AddFieldState(none);
  EXPECT_TRUE(none.Find("map")->IsNull()) << "before a map is entered";
}

}  // namespace
}  // namespace zorv::fieldtest
