// The menu scene driven frame by frame with its windows on the board: the
// reviewed pictures of the main screen, the item list, the equipment screen
// with its preview and the status view; and the rules a player meets in
// it, with the sounds they make.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "scenes/MenuFixture.h"

namespace zorv::testing {
namespace {

using platform::Key;

const std::vector<std::string> kBuzzer = {"buzzer"};

TEST_F(MenuTest, MainScreenItemListEquipmentAndStatusPictures) {
  heroes.Get(3).Row = 1;  // its face stands further right
  heroes.Get(4).HP = 0;
  heroes.Get(4).AddCondition(kDeadCondition);
  menu.Update();  // starts with a fade-in
  Idle(3);
  ExpectPicture("menu_main");

  Tap(Key::Return);
  Idle(3);
  ASSERT_EQ(menu.Screen(), TMenuScreen::ItemList);
  ExpectPicture("menu_items");

  Taps({Key::Escape, Key::Down, Key::Down, Key::Return, Key::Return});
  ASSERT_EQ(menu.Screen(), TMenuScreen::Equipment);
  // The list open on the weapon slot, the cursor on the great axe.
  Taps({Key::Return, Key::Right});
  Idle(3);
  ExpectPicture("menu_equipment");

  Taps({Key::Escape, Key::Escape, Key::Down, Key::Down, Key::Return, Key::Down, Key::Return});
  ASSERT_EQ(menu.Screen(), TMenuScreen::StatusView);
  Idle(3);
  ExpectPicture("menu_status");
}

TEST_F(MenuTest, WholePartyMedicineIsOneBoxUsedOnceAndTheLastItemStaysOnScreen) {
  party.RemoveItem(kElixir, 2);  // one left
  menu.Update();
  Taps({Key::Return, Key::Right});
  EXPECT_EQ(SoundsOf({Key::Return}), std::vector<std::string>{"decision"});
  ASSERT_EQ(menu.Screen(), TMenuScreen::ItemTarget);
  EXPECT_EQ(menu.TargetWindow().ItemCount, 1) << "one cursor box over every row";
  EXPECT_EQ(menu.TargetWindow().ItemRect(0).Height(), 58 * 4 - 10);

  EXPECT_EQ(SoundsOf({Key::Return}), std::vector<std::string>{"item"});
  for (int id = 1; id <= 4; ++id) EXPECT_EQ(heroes.Get(id).HP, heroes.Get(id).MaxHp()) << id;
  EXPECT_EQ(party.OwnedCount(kElixir), 0);
  // The screen stays; there is nothing left to use.
  EXPECT_EQ(menu.Screen(), TMenuScreen::ItemTarget);
  EXPECT_EQ(SoundsOf({Key::Return}), kBuzzer);

  // Back on the list the cursor is clamped to the shorter list.
  Tap(Key::Escape);
  ASSERT_EQ(menu.Screen(), TMenuScreen::ItemList);
  EXPECT_EQ(menu.ItemWindow().CurrentItemId(), kTome);
}

// Using an item redraws the target screen; its windows stay on it, also
// when the screen was left once before (its windows then faded out with the
// screen and were set up again while it was dark).
TEST_F(MenuTest, TheTargetScreenKeepsItsWindowsAfterAnItemIsUsed) {
  heroes.Get(1).HP = 1;
  menu.Update();
  Taps({Key::Return, Key::Return, Key::Escape, Key::Return});
  ASSERT_EQ(menu.Screen(), TMenuScreen::ItemTarget);
  Idle(3);
  menu.Draw();
  const TAuroraBoard before = Board();
  EXPECT_EQ(SoundsOf({Key::Return}), std::vector<std::string>{"item"});
  Idle(3);
  menu.Draw();
  int differ = 0;
  for (int y = 0; y < before.Height(); ++y) {
    for (int x = 0; x < before.Width(); ++x) differ += before.Row(y)[x] != Board().Row(y)[x] ? 1 : 0;
  }
  // Only a few numbers change (the HP and the count); the windows do not go.
  EXPECT_LT(differ, 2000);
}

TEST_F(MenuTest, BooksAndSeedsRefuseTheDeadAndSeedsStopAtTheBonusLimit) {
  DataBase().Items.Find(kSeed)->AttackRaise = 5000;
  TLcfgPlayerItem& dead = heroes.Get(4);
  dead.HP = 0;
  dead.AddCondition(kDeadCondition);
  menu.Update();
  Taps({Key::Return, Key::Down, Key::Right, Key::Return});  // the seed
  ASSERT_EQ(menu.Screen(), TMenuScreen::ItemTarget);
  Taps({Key::Up});  // the last member, who is dead
  EXPECT_EQ(SoundsOf({Key::Return}), kBuzzer);
  Taps({Key::Down});
  EXPECT_EQ(SoundsOf({Key::Return}), std::vector<std::string>{"item"});
  EXPECT_EQ(heroes.Get(1).AttackBonus, 999);
  EXPECT_EQ(party.OwnedCount(kSeed), 2);

  Taps({Key::Escape, Key::Left, Key::Return});  // the tome
  ASSERT_EQ(menu.Screen(), TMenuScreen::ItemTarget);
  EXPECT_EQ(SoundsOf({Key::Return}), std::vector<std::string>{"item"});
  EXPECT_TRUE(heroes.Get(1).KnowsSkill(kFire));
  EXPECT_EQ(SoundsOf({Key::Return}), kBuzzer) << "it knows the skill now";
  EXPECT_EQ(party.OwnedCount(kTome), 2);
}

TEST_F(MenuTest, AnItemSkillIsCastByTheHighestLevelMemberAndTheItemPays) {
  heroes.Get(3).Level = 9;
  const int sp_before = heroes.Get(3).SP;
  heroes.Get(2).HP = 10;
  menu.Update();
  Taps({Key::Return, Key::Down, Key::Down, Key::Down, Key::Down});  // the staff
  ASSERT_EQ(menu.ItemWindow().CurrentItemId(), kHealStaff);
  Taps({Key::Return, Key::Down});
  ASSERT_EQ(menu.Screen(), TMenuScreen::ItemTarget);
  Tap(Key::Return);
  EXPECT_EQ(heroes.Get(2).HP, 50);
  EXPECT_EQ(heroes.Get(3).SP, sp_before);
  EXPECT_EQ(party.OwnedCount(kHealStaff), 2);
}

TEST_F(MenuTest, AWholePartyCureLiftsItsConditionDespiteMissingDataAndPaysSp) {
  TLcfgPlayerItem& alex = heroes.Get(1);
  alex.LearnSkill(kCure);
  const int sp_before = alex.SP;
  menu.Update();
  Taps({Key::Down, Key::Return, Key::Return});  // Alex's skills
  ASSERT_EQ(menu.Screen(), TMenuScreen::SkillList);
  Taps({Key::Return});
  ASSERT_EQ(menu.Screen(), TMenuScreen::SkillTarget);
  EXPECT_EQ(menu.TargetWindow().ItemCount, 1);
  // The skill's animation is missing: the cure plays no sound of its own.
  EXPECT_TRUE(SoundsOf({Key::Return}).empty());
  EXPECT_FALSE(heroes.Get(2).HasCondition(kPoison));
  EXPECT_EQ(alex.SP, sp_before - 3);
  EXPECT_EQ(SoundsOf({Key::Return}), kBuzzer) << "nobody is poisoned any more";
  EXPECT_EQ(alex.SP, sp_before - 3);
}

TEST_F(MenuTest, EquipmentPreviewTwoHandsLockedAndCursedSlots) {
  TLcfgPlayerItem& alex = heroes.Get(1);
  alex.PlaceEquipment(kSlotShield, kShield);
  party.RemoveItem(kShield, 1);
  menu.Update();
  Taps({Key::Down, Key::Down, Key::Return, Key::Return, Key::Return, Key::Right});
  TLcfEquipWindow& equip = menu.EquipWindow();
  ASSERT_TRUE(equip.ChoosingItem());
  Idle();
  // The previewed two-handed axe frees the other hand while the list is open.
  EXPECT_EQ(alex.Equipment(kSlotWeapon), kGreatAxe);
  EXPECT_EQ(alex.Equipment(kSlotShield), 0);
  Tap(Key::Escape);
  EXPECT_EQ(alex.Equipment(kSlotWeapon), 0);
  EXPECT_EQ(alex.Equipment(kSlotShield), kShield);
  EXPECT_EQ(party.OwnedCount(kGreatAxe), 3);

  // A cursed accessory cannot be taken off.
  alex.PlaceEquipment(kSlotAccessory, kCursedRing);
  Taps({Key::Up});
  ASSERT_EQ(equip.Slot(), kSlotAccessory);
  EXPECT_EQ(SoundsOf({Key::Return}), kBuzzer);

  // A hero with fixed equipment has an empty list.
  Taps({Key::Right});
  ASSERT_EQ(equip.HeroId(), 2);
  TLcfgPlayerItem& brianna = heroes.Get(2);
  brianna.LockEquipment = true;
  Taps({Key::Down});  // the weapon slot, refreshed for her
  EXPECT_EQ(equip.ItemCount, 0);
  EXPECT_EQ(SoundsOf({Key::Return}), kBuzzer);
  EXPECT_EQ(equip.Slot(), kSlotWeapon);
}

TEST_F(MenuTest, ATwoWeaponHeroWearsASwordInTheSecondHand) {
  TLcfgPlayerItem& alex = heroes.Get(1);
  alex.TwoWeapons = true;
  menu.Update();
  Taps({Key::Down, Key::Down, Key::Return, Key::Return, Key::Down, Key::Return});
  TLcfEquipWindow& equip = menu.EquipWindow();
  ASSERT_EQ(equip.Slot(), kSlotShield);
  ASSERT_TRUE(equip.ChoosingItem());
  ASSERT_GT(equip.ItemCount, 1);
  Tap(Key::Return);
  EXPECT_EQ(alex.Equipment(kSlotShield), kSword);
  EXPECT_EQ(party.OwnedCount(kSword), 2);
  Tap(Key::Escape);
  Idle();
  EXPECT_EQ(menu.Screen(), TMenuScreen::Main);
}

TEST_F(MenuTest, TheRowSwitchNeverEmptiesTheFrontRow) {
  for (int id : {2, 3, 4}) heroes.Get(id).Row = 1;
  menu.Update();
  const auto choose = [&](int member) {
    Taps({Key::Down, Key::Down, Key::Down, Key::Down, Key::Down, Key::Return});
    for (int i = 0; i < member; ++i) Tap(Key::Down);
    Tap(Key::Return);
    Tap(Key::Up);  // back to the first command: the command cursor stays
    for (int i = 0; i < 4; ++i) Tap(Key::Up);
  };
  choose(0);
  EXPECT_EQ(heroes.Get(1).Row, 0) << "the only front hero stays in front";
  choose(2);
  EXPECT_EQ(heroes.Get(3).Row, 0);
  EXPECT_EQ(heroes.Get(3).NextRow, 0);
  choose(0);
  EXPECT_EQ(heroes.Get(1).Row, 1);
}

TEST_F(MenuTest, PartyOrderCancelRedoAndConfirm) {
  menu.Update();
  Taps({Key::Up, Key::Up, Key::Up});
  EXPECT_EQ(SoundsOf({Key::Return}), std::vector<std::string>{"decision"});
  ASSERT_EQ(menu.Screen(), TMenuScreen::PartyOrder);
  // Cancelling before taking anyone leaves without a sound.
  EXPECT_TRUE(SoundsOf({Key::Escape}).empty());
  EXPECT_EQ(menu.Screen(), TMenuScreen::Main);

  Tap(Key::Return);
  Taps({Key::Down, Key::Down, Key::Down, Key::Return});  // Dana first
  EXPECT_EQ(SoundsOf({Key::Return}), kBuzzer) << "taken already";
  Taps({Key::Up, Key::Return, Key::Up, Key::Return, Key::Up, Key::Return});
  ASSERT_TRUE(menu.SortWindow().Confirming());
  Taps({Key::Down, Key::Return});  // redo
  EXPECT_FALSE(menu.SortWindow().Confirming());
  EXPECT_EQ(menu.SortWindow().Taken(), 0);
  EXPECT_EQ(party.MemberIdAt(0), 1);

  Taps({Key::Down, Key::Return, Key::Up, Key::Return, Key::Down, Key::Down, Key::Return, Key::Down, Key::Return});
  ASSERT_TRUE(menu.SortWindow().Confirming());
  Tap(Key::Return);
  Idle();
  EXPECT_EQ(menu.Screen(), TMenuScreen::Main);
  EXPECT_EQ((std::vector<int>{party.MemberIdAt(0), party.MemberIdAt(1), party.MemberIdAt(2), party.MemberIdAt(3)}),
            (std::vector<int>{2, 1, 3, 4}));
}

TEST_F(MenuTest, AHeroWithoutItsClassOrFaceIsShownAsFarAsItCanBe) {
  DataBase().Heroes.Find(2)->ClassID = 99;
  party.FaceSheet(1).Clear();  // as when its face file could not be read
  menu.Update();
  Taps({Key::Down, Key::Down, Key::Down, Key::Down, Key::Return, Key::Down, Key::Return});
  ASSERT_EQ(menu.Screen(), TMenuScreen::StatusView);
  EXPECT_EQ(menu.StatusViewWindow().HeroId(), 2);
  menu.Draw();
  Taps({Key::Escape});
  EXPECT_EQ(menu.Screen(), TMenuScreen::Main);
}

TEST_F(MenuTest, ALearnedSkillTheDatabaseLacksBuzzes) {
  heroes.Get(1).LearnSkill(55);
  menu.Update();
  Taps({Key::Down, Key::Return, Key::Return});
  ASSERT_EQ(menu.Screen(), TMenuScreen::SkillList);
  EXPECT_EQ(SoundsOf({Key::Return}), kBuzzer);
  EXPECT_EQ(menu.Screen(), TMenuScreen::SkillList);
}

}  // namespace
}  // namespace zorv::testing
