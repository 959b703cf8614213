// The battle windows' world, set up headless: the display, the input and a
// system graphic of our own generator; a database with vocabulary, battle
// commands, four heroes and monster records; a party of real members with
// faces; a monster group; the battle scene running.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "battlers/BattlerFixture.h"
#include "battlers/BattlerLinks.h"
#include "battlers/LGD_Monster.h"
#include "battlers/LGD_Player.h"
#include "battlers/PictureFolder.h"
#include "data/DataBaseObj.h"
#include "field/LGD_PartyInfo.h"
#include "field/LGD_World.h"
#include "graphics/AuroraDraw.h"
#include "graphics/GR_System.h"
#include "graphics/ImageBuilders.h"
#include "graphics/ReferencePicture.h"
#include "graphics/SystemGraphicMaker.h"
#include "input/MultiInput.h"
#include "platform/headless/HeadlessPlatform.h"
#include "scenebase/GameContext.h"
#include "systemstate/LGD_System.h"
#include "windows/GameWindows.h"

namespace zorv::testing {

// Gives each battle window test a complete small world: a database, four heroes in a party, four
// monsters, a display, an input and a system graphic. SetUp copies the game and world globals,
// then points them and the battle group at this object's members, so code that reads the globals
// meets the test's data. TearDown clears or restores them before those members are destroyed. A
// test picks a layout with SetLayout, opens a window, moves time on with NextFrame or Tap, and
// then checks the window's state, a sheet's pixels or the whole board.
inline constexpr int kPoisonCondition = 2;
inline constexpr int kSleepCondition = 3;
// Battle command IDs of the fixture's settings.
inline constexpr int kAttackCommand = 1, kSkillCommand = 2, kDefendCommand = 3, kItemCommand = 4,
                     kEscapeCommand = 5;

class BattleWindowTest : public ::testing::Test {
 protected:
  // The order matters: the database is filled before heroes and monsters are made from it, and the
  // globals are saved before the first change to them.
  void SetUp() override {
    saved_game_ = Game();
    saved_world_ = World();
    TLcfDataBase& database = DataBase();
    database.Reset();
    // These three lists are emptied after the reset, so they hold just the records added below.
    database.Heroes.Clear();
    database.Monsters.Clear();
    database.Conditions.Clear();
    AddConditionRecord(kKnockedOutCondition, 100).Name = "Dead";
    TLcfStatusItem& poison = AddConditionRecord(kPoisonCondition, 40);
    poison.Name = "Poison";
    poison.Color = 5;
    // Sleep's priority 45 is above poison's 40, so a battler with both lists sleep first. Their
    // colours 5 and 9 differ, which lets BandHasColour tell one from the other.
    TLcfStatusItem& sleep = AddConditionRecord(kSleepCondition, 45);
    sleep.Name = "Sleep";
    sleep.Color = 9;
    TLcfVocabulary& words = database.Vocabulary;
    words.HealthShort = "HP";
    words.SkillPointsShort = "SP";
    words.CommandFight = "Fight";
    words.CommandAuto = "Auto";
    words.CommandEscape = "Escape";
    words.MenuRow = "Row";
    words.NormalStatus = "Normal";
    // The order must match the command IDs above, because entry i becomes record i + 1: "Run" at
    // index 4 gets ID 5, which is kEscapeCommand.
    const std::pair<const char*, int32_t> commands[] = {{"Attack", kBattleCommandAttack},
                                                        {"Magic", kBattleCommandSkill},
                                                        {"Guard", kBattleCommandDefend},
                                                        {"Item", kBattleCommandItem},
                                                        {"Run", kBattleCommandEscape}};
    for (int i = 0; i < 5; ++i) {
      TLcfBattleCMDItem& command = database.Battle.Commands.GetOrCreate(i + 1);
      command.Name = commands[i].first;
      command.Type = commands[i].second;
    }

    display_ = std::make_unique<TAuroraDraw>(platform_);
    input_ = std::make_unique<TMultiInput>(platform_);
    graphic_ = std::make_shared<TLcfSystemGraphic>();
    const std::string system = files_.PathOf("system.xyz"), system2 = files_.PathOf("system2.xyz");
    test::WriteXyzFile(system, test::MakeSystemBitmap());
    test::WriteXyzFile(system2, test::MakeSystem2Bitmap());
    graphic_->LoadSystemFiles(system, system2, "");
    graphic_->SetBoard(&display_->Board());
    system_.Scene = kSceneBattle;
    // The game context gets plain pointers to the display, input and system state owned here, but
    // shares ownership of the system graphic.
    TGameContext& game = Game();
    game.Display = display_.get();
    game.Input = input_.get();
    game.System = &system_;
    game.SystemGraphic = graphic_;

    // Faces: cell k of "faces" is filled with grey 64 + 16 k and framed in
    // grey 250.
    pictures_.Add("FaceSet/faces.xyz", 192, 192, [](int x, int y) {
      // The outermost pixel on each side of a 48 by 48 cell belongs to the frame, so a face drawn
      // shifted or cropped shows in a picture.
      if (x % 48 == 0 || y % 48 == 0 || x % 48 == 47 || y % 48 == 47) return uint8_t{250};
      return static_cast<uint8_t>(64 + 16 * (x / 48 + 4 * (y / 48)));
    });
    World().Heroes = &heroes;
    World().PartyInfo = &party;
    BattleGroup() = &monsters;
    const char* names[] = {"Alex", "Brianna", "Cole", "Dana"};
    for (int id = 1; id <= 4; ++id) {
      TLcfPlayerItem& record = AddHeroRecord(id, names[id - 1]);
      record.FaceName = "faces";
      // Heroes 1 to 4 use cells 0 to 3, so their faces are filled with grey 64, 80, 96 and 112.
      record.FaceIndex = id - 1;
      TLcfgPlayerItem& hero = heroes.GetOrCreate(id);
      hero.Clear();
      hero.ClearBattleCommands();
      for (int32_t command : {kAttackCommand, kSkillCommand, kDefendCommand, kItemCommand, kEscapeCommand}) {
        hero.AddBattleCommand(command);
      }
      // Each member gets figures of their own: HP is 0, 25, 50 and 75 below the maximum, and SP is
      // the whole, a half, a third and a quarter of it.
      hero.HP = hero.MaxHp() - 25 * (id - 1);
      hero.SP = hero.MaxSp() / id;
      hero.X = 240 + 16 * (id - 1);
      hero.Y = 70 + 24 * (id - 1);
      // Gauges start at none, one, two and three quarters, so no hero is ready. A test that needs
      // a ready hero sets the gauge to kGaugeMax itself.
      hero.Gauge = kGaugeMax / 4 * (id - 1);
    }
    // Hero 2 joins the party second and so has party index 1, the status row where tests look for
    // the poison colour.
    heroes.Get(2).AddCondition(kPoisonCondition);
    for (int id = 1; id <= 4; ++id) party.AddMember(id);
    for (int i = 0; i < 4; ++i) {
      TLcfMonsterItem& record = AddMonsterRecord(i + 1);
      record.MaxHp = 40;
      TLcfgMonsterItem& monster = monsters.GetOrCreate(i + 1);
      // The record's maximum and the monster's ID are set before MaxHp() is asked, so that the
      // monster starts with full HP. Record IDs count from 1, while Items() counts group places
      // from 0.
      monster.MonsterId = i + 1;
      monster.HP = monster.MaxHp();
    }
    NextFrame();
  }

  // The globals would otherwise keep pointers to members that are about to be destroyed.
  void TearDown() override {
    BattleGroup() = nullptr;
    World() = saved_world_;
    Game() = saved_game_;
    DataBase().Reset();
  }

  // One frame of the game: the clock moves, the keys are latched.
  void NextFrame() {
    platform_.AdvanceClock(1000.0 / 60.0);
    input_->UpdateInput();
  }
  // Holds the key for one frame with `Update` of the window, then releases
  // it for the next.
  void Tap(platform::Key key, TLcfWindow& window) {
    // The key must be injected before NextFrame, which latches it for the window's update. The
    // second frame latches the release, so a following Tap of the same key is a new press.
    platform_.InjectKey(key, true);
    NextFrame();
    window.Update();
    platform_.InjectKey(key, false);
    NextFrame();
    window.Update();
  }

  // Changes the database only, so tests call it before they open a window. The flag gaugeFlag goes
  // into the Translucent setting.
  void SetLayout(int layout, bool small, bool gaugeFlag = false) {
    DataBase().Battle.Layout = layout;
    DataBase().Battle.SmallWindows = small ? 1 : 0;
    DataBase().Battle.Translucent = gaugeFlag;
  }

  [[nodiscard]] TAuroraBoard& Board() { return display_->Board(); }
  // The board in the scenes' background colour.
  void ClearBoard() {
    const TAuroraRgb background = graphic_->BackgroundColor();
    Board().FillRect(Board().BoundsRect(), background.Red, background.Green, background.Blue);
  }
  void ExpectPicture(const std::string& name) {
    test::ExpectMatchesReference(Board(), ZORV_BATTLE_WINDOWS_REFERENCE_DIR, name);
  }

  // Whether any pixel of a band of a sheet's rows has the upper-half index
  // of text colour `colour`.
  static bool BandHasColour(TAuroraSheet& sheet, int top, int bottom, int colour) {
    const auto index = static_cast<uint8_t>(test::kTextColourFirst + colour);
    // The bottom row is not included, and rows outside the sheet are skipped: a band from -3 to 8
    // reads rows 0 to 7. A band wholly outside gives false.
    for (int y = std::max(top, 0); y < std::min(bottom, sheet.Height()); ++y) {
      for (int x = 0; x < sheet.Width(); ++x) {
        if (sheet.Pixel(x, y) == index) return true;
      }
    }
    return false;
  }

  // Declared before the display and the input, which are built on it. Members are destroyed in
  // reverse order, so the platform outlives both.
  platform::HeadlessPlatform platform_;
  std::unique_ptr<TAuroraDraw> display_;
  std::unique_ptr<TMultiInput> input_;
  std::shared_ptr<TLcfSystemGraphic> graphic_;
  TLcfgSystem system_;
  TLcfgPlayer heroes;
  TLcfgPartyInfo party;
  TLcfgMonster monsters;

 private:
  test::TempFolder files_;
  PictureFolder pictures_;
  TGameContext saved_game_;
  TLcfgWorld saved_world_;
};

}  // namespace zorv::testing
