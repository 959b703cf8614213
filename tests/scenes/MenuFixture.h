// The menu scene's world, set up headless and driven frame by frame: the
// display, the input and a system graphic of our own generator; a database
// with vocabulary, four heroes with faces, items, skills and conditions; the
// party; a system host that notes every sound played.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "battlers/BattlerFixture.h"
#include "battlers/BattlerLinks.h"
#include "battlers/LGD_Player.h"
#include "battlers/PictureFolder.h"
#include "data/DataBaseObj.h"
#include "field/LGD_PartyInfo.h"
#include "field/LGD_Teleport.h"
#include "field/LGD_World.h"
#include "graphics/AuroraDraw.h"
#include "graphics/GR_System.h"
#include "graphics/ImageBuilders.h"
#include "graphics/ReferencePicture.h"
#include "graphics/SystemGraphicMaker.h"
#include "input/MultiInput.h"
#include "platform/headless/HeadlessPlatform.h"
#include "scenebase/GameContext.h"
#include "scenes/LS_Menu.h"
#include "systemstate/LGD_System.h"

namespace zorv::testing {

// SetUp builds a whole small game in the global database, Game() and World(), and points those
// globals at this fixture's own members; a test then changes heroes and party directly and moves
// the scene with taps and idle frames. The data come first, then display, input and graphic, then
// the heroes and their party, because later steps use earlier ones. A frame is always the clock
// and input first, the scene second. The tests read the outcome from the scene, from the party,
// from the noted sounds or from the drawn board. TearDown must run afterwards, as the globals hold
// plain pointers into the fixture.
inline constexpr int kDeadCondition = 1, kPoison = 2;
inline constexpr int kPotion = 1, kElixir = 2, kTome = 3, kSeed = 4, kSword = 5, kGreatAxe = 6, kShield = 7,
                     kCursedRing = 8, kHealStaff = 9;
inline constexpr int kHeal = 1, kCure = 2, kFire = 3;

// The party's gold for the gold window, as the frame's host gives it.
class GoldHost final : public TGameHost {
 public:
  // Read through World() on each call, so a change to the party's gold is seen at once; with no
  // party set it gives 0.
  [[nodiscard]] int32_t PartyGold() override { return World().PartyInfo != nullptr ? World().PartyInfo->Gold : 0; }
};

// Notes the name of every sound played.
class SoundLog final : public TLcfgSystemHost {
 public:
  // The list grows until someone clears it, so sounds from setting a screen up stay in it until
  // SoundsOf empties it.
  void SoundPlayed(const TLcfSound& sound) override { Names.push_back(sound.Name); }
  std::vector<std::string> Names;
};

class MenuTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Copied before anything is replaced; TearDown writes both copies back.
    saved_game_ = Game();
    saved_world_ = World();
    TLcfDataBase& database = DataBase();
    database.Reset();
    database.Heroes.Clear();
    database.Conditions.Clear();
    database.Items.Clear();
    database.Skills.Clear();
    AddConditionRecord(kDeadCondition, 100).Name = "Dead";
    TLcfStatusItem& poison = AddConditionRecord(kPoison, 40);
    poison.Name = "Poison";
    poison.Color = 5;
    poison.Persists = 1;  // lasts after battle, so the menu may cure it
    SetWords(database.Vocabulary);
    database.System.MenuCommandCount = 8;
    database.System.MenuCommands = {1, 2, 3, 4, 5, 6, 7, 8};
    const char* sounds[] = {"cursor", "decision", "cancel", "buzzer"};
    // The array is matched to the sound roles by position: "cursor" goes to role 0 and "buzzer" to
    // role 3. Reordering the names would make the tests' expected sounds wrong.
    for (int i = 0; i < 4; ++i) database.System.Sound(static_cast<TSystemSoundRole>(i)).Name = sounds[i];
    database.System.Sound(TSystemSoundRole::ItemUse).Name = "item";
    AddRecords();

    display_ = std::make_unique<TAuroraDraw>(platform_);
    input_ = std::make_unique<TMultiInput>(platform_);
    graphic_ = std::make_shared<TLcfSystemGraphic>();
    const std::string system = files_.PathOf("system.xyz"), system2 = files_.PathOf("system2.xyz");
    // Both pictures have to be on disk before LoadSystemFiles is given their paths.
    test::WriteXyzFile(system, test::MakeSystemBitmap());
    test::WriteXyzFile(system2, test::MakeSystem2Bitmap());
    graphic_->LoadSystemFiles(system, system2, "");
    graphic_->SetBoard(&display_->Board());
    system_.Scene = kSceneMenu;
    TGameContext& game = Game();
    game.Display = display_.get();
    game.Input = input_.get();
    game.System = &system_;
    game.SystemGraphic = graphic_;
    game.Host = &gold_host_;
    // The host and the field view are addresses of members, so they must be withdrawn before the
    // fixture is destroyed.
    SetSystemHost(&sounds_);
    SetFieldView(&party);

    // Face cell k of "faces" is grey 64 + 16 k, framed in grey 250.
    pictures_.Add("FaceSet/faces.xyz", 192, 192, [](int x, int y) {
      if (x % 48 == 0 || y % 48 == 0 || x % 48 == 47 || y % 48 == 47) return uint8_t{250};
      // Cells are 48 pixels wide and counted row by row, four to a row: pixel (60, 100) lies in
      // column 1 of row 2, which is cell 9 and grey 208. The heroes below use cells 0 to 3, with
      // greys 64, 80, 96 and 112.
      return static_cast<uint8_t>(64 + 16 * (x / 48 + 4 * (y / 48)));
    });
    World().Heroes = &heroes;
    World().PartyInfo = &party;
    World().Teleport = &teleport;
    const char* names[] = {"Alex", "Brianna", "Cole", "Dana"};
    for (int id = 1; id <= 4; ++id) {
      TLcfPlayerItem& record = AddHeroRecord(id, names[id - 1]);
      record.FaceName = "faces";
      record.FaceIndex = id - 1;
      record.Title = id == 1 ? "Knight" : "";
      TLcfgPlayerItem& hero = heroes.GetOrCreate(id);
      hero.Clear();
      // Hero 1 is at full HP, the others lack 25, 50 and 75, so a healing item has something to
      // restore. SP is divided by the id: full, a half, a third and a quarter, rounded down.
      hero.HP = hero.MaxHp() - 25 * (id - 1);
      hero.SP = hero.MaxSp() / id;
    }
    heroes.Get(2).AddCondition(kPoison);
    // Members join in id order, so the member at index 0 is hero 1; the party order test starts
    // from this.
    for (int id = 1; id <= 4; ++id) party.AddMember(id);
    party.Gold = 1234;
    for (int item : {kPotion, kElixir, kTome, kSeed, kSword, kGreatAxe, kShield, kCursedRing, kHealStaff}) {
      // Three of each: a test that uses one expects 2 left, and one that needs the last item
      // removes two first.
      party.AddItem(item, 3);
    }
    NextFrame();
  }

  void TearDown() override {
    // The test framework calls TearDown before the fixture's members are destroyed, so both
    // pointers are cleared while their targets still exist.
    SetSystemHost(nullptr);
    SetFieldView(nullptr);
    World() = saved_world_;
    Game() = saved_game_;
    DataBase().Reset();
  }

  // No two words are the same, so a label drawn in the wrong place changes the reference picture.
  static void SetWords(TLcfVocabulary& words) {
    words.Currency = "G";
    words.MenuItem = "Item";
    words.MenuSkill = "Skill";
    words.MenuEquipment = "Equip";
    words.MenuSave = "Save";
    words.MenuStatus = "Status";
    words.MenuRow = "Row";
    words.MenuOrder = "Order";
    words.MenuWaitOn = "Wait ON";
    words.MenuWaitOff = "Wait OFF";
    words.MenuQuit = "Quit";
    words.Level = "Level";
    words.Health = "HP";
    words.SkillPoints = "SP";
    words.NormalStatus = "Normal";
    words.Exp = "Exp";
    words.LevelShort = "L";
    words.HealthShort = "H";
    words.SkillPointsShort = "S";
    words.SkillCost = "Cost";
    words.Possessed = "Own";
    words.Attack = "Atk";
    words.Defense = "Def";
    words.Spirit = "Spi";
    words.Agility = "Agi";
    words.Weapon = "Weapon";
    words.Shield = "Shield";
    words.Armor = "Armor";
    words.Helmet = "Helmet";
    words.Accessory = "Other";
    words.QuitQuestion = "Quit the game?";
    words.QuitYes = "Yes";
    words.QuitNo = "No";
  }

  static void AddRecords() {
    TLcfItemItem& potion = AddItemRecord(kPotion, kItemMedicine);
    potion.Name = "Potion";
    potion.Description = "Restores 50 HP";
    potion.HpPoints = 50;
    TLcfItemItem& elixir = AddItemRecord(kElixir, kItemMedicine);
    elixir.Name = "Elixir";
    // This makes it a medicine for the whole party: a single use brings all four heroes to full
    // HP.
    elixir.Target = 1;
    elixir.HpPercent = 100;
    TLcfItemItem& tome = AddItemRecord(kTome, kItemBook);
    tome.Name = "Tome";
    tome.SkillID = kFire;
    TLcfItemItem& seed = AddItemRecord(kSeed, kItemSeed);
    seed.Name = "Seed";
    seed.AttackRaise = 5;
    TLcfItemItem& sword = AddItemRecord(kSword, kItemWeapon);
    sword.Name = "Sword";
    sword.Description = "A plain blade";
    sword.AttackBonus = 12;
    TLcfItemItem& axe = AddItemRecord(kGreatAxe, kItemWeapon);
    axe.Name = "Great axe";
    axe.AttackBonus = 30;
    // While the axe is previewed in the weapon slot, the shield slot is emptied; leaving the list
    // puts the shield back.
    axe.TwoHanded = 1;
    TLcfItemItem& shield = AddItemRecord(kShield, kItemShield);
    shield.Name = "Buckler";
    shield.DefenseBonus = 8;
    TLcfItemItem& ring = AddItemRecord(kCursedRing, kItemAccessory);
    ring.Name = "Dark ring";
    ring.Cursed = true;
    ring.AgilityBonus = -5;
    TLcfItemItem& staff = AddItemRecord(kHealStaff, kItemSpecial);
    staff.Name = "Staff";
    // Using the staff casts Heal, but the item is used up instead of the caster's SP.
    staff.SkillID = kHeal;
    TLcfSkillItem& heal = AddSkillRecord(kHeal);
    heal.Name = "Heal";
    heal.Scope = kScopeAlly;
    heal.AffectsHp = true;
    heal.BaseEffect = 40;
    // With both rates and the variance at zero the heal is exactly the base effect: a hero at 10
    // HP ends at 50.
    heal.PhysicalRate = heal.MagicalRate = heal.Variance = 0;
    heal.SpCost = 5;
    TLcfSkillItem& cure = AddSkillRecord(kCure);
    cure.Name = "Cure";
    cure.Scope = kScopeAllAllies;
    cure.PhysicalRate = cure.MagicalRate = cure.Variance = 0;
    SetFlag(cure.ConditionCount, cure.Conditions, kPoison);
    // Also a condition the database lacks, and an animation it lacks.
    SetFlag(cure.ConditionCount, cure.Conditions, 40);
    cure.Animation = 77;
    cure.SpCost = 3;
    AddSkillRecord(kFire).Name = "Fire";
  }

  // One frame of the game: the clock moves, the keys are latched.
  void NextFrame() {
    platform_.AdvanceClock(1000.0 / 60.0);
    input_->UpdateInput();
  }
  // A frame of the scene with no key.
  void Idle(int frames = 1) {
    for (int i = 0; i < frames; ++i) {
      // Keys are latched before the scene looks at them; the other way round, a press would reach
      // it one frame late.
      NextFrame();
      menu.Update();
    }
  }
  // The key down for one frame of the scene and up for the next.
  void Tap(platform::Key key) {
    platform_.InjectKey(key, true);
    NextFrame();
    menu.Update();
    // Without this released frame, a second tap of the same key would look like one key held down.
    // A tap therefore costs two scene updates.
    platform_.InjectKey(key, false);
    NextFrame();
    menu.Update();
  }
  void Taps(std::initializer_list<platform::Key> keys) {
    for (platform::Key key : keys) Tap(key);
  }
  // Taps that follow the sounds they make.
  std::vector<std::string> SoundsOf(std::initializer_list<platform::Key> keys) {
    // Emptied first, so the result holds just what these keys caused, including sounds from the
    // frames in which they are released.
    sounds_.Names.clear();
    Taps(keys);
    return sounds_.Names;
  }

  [[nodiscard]] TAuroraBoard& Board() { return display_->Board(); }
  void ExpectPicture(const std::string& name) {
    // Drawn here so that the board shows the state after the latest update before it is compared.
    menu.Draw();
    test::ExpectMatchesReference(Board(), ZORV_MENU_REFERENCE_DIR, name);
  }

  // Declared before the display and the input, which are built on it, so it is also destroyed
  // after them.
  platform::HeadlessPlatform platform_;
  std::unique_ptr<TAuroraDraw> display_;
  std::unique_ptr<TMultiInput> input_;
  std::shared_ptr<TLcfSystemGraphic> graphic_;
  TLcfgSystem system_;
  TLcfgPlayer heroes;
  TLcfgPartyInfo party;
  TLcfgTeleport teleport;
  SoundLog sounds_;
  GoldHost gold_host_;
  // Constructed before SetUp has filled the database; the scene gets its first Update from the
  // test itself.
  TLcfMenuScene menu;

 private:
  test::TempFolder files_;
  PictureFolder pictures_;
  TGameContext saved_game_;
  TLcfgWorld saved_world_;
};

}  // namespace zorv::testing
