// The runtime heroes: experience curves, levels and learned skills, stats
// with equipment and bonuses, the equipment rules, class changes, battle
// commands, the automatic action and the party's battle set-up.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "battlers/BattlerFixture.h"
#include "data/RecordTestUtil.h"
#include "data/ChunkBytes.h"

namespace zorv {
namespace {

using testing::AddConditionRecord;
using testing::AddHeroRecord;
using testing::AddItemRecord;
using testing::AddMonsterRecord;
using testing::AddSkillRecord;
using testing::LookupError;
using testing::SetFlag;

// Offers the equipment that several tests share. Items 1 to 5 belong to slots 0 to 4 in that
// order, so a full set is placed by putting item slot + 1 into each slot.
class Heroes : public testing::BattlerTest {
 protected:
  // Items: 1 sword, 2 shield, 3 armour, 4 helmet, 5 ring, 6 dagger,
  // 7 greatsword (two-handed), 8 cursed greatsword.
  void MakeEquipment() {
    TLcfItemItem& sword = AddItemRecord(1, kItemWeapon);
    sword.AttackBonus = 20;
    sword.AgilityBonus = -5;
    sword.HitRate = 80;
    sword.CriticalBonus = 10;
    // The sword carries attribute 1 and the armour attribute 2, which keeps the attribute of a
    // strike apart from a resistance.
    SetFlag(sword.AttributeCount, sword.Attributes, 1);
    TLcfItemItem& shield = AddItemRecord(2, kItemShield);
    shield.DefenseBonus = 15;
    shield.AgilityBonus = 3;
    TLcfItemItem& armour = AddItemRecord(3, kItemArmour);
    armour.DefenseBonus = 10;
    armour.SpiritBonus = 3;
    SetFlag(armour.AttributeCount, armour.Attributes, 2);
    AddItemRecord(4, kItemHelmet).AgilityBonus = 2;
    AddItemRecord(5, kItemAccessory).AttackBonus = 5;
    TLcfItemItem& dagger = AddItemRecord(6, kItemWeapon);
    dagger.AttackBonus = 8;
    dagger.AgilityBonus = 6;
    AddItemRecord(7, kItemWeapon).TwoHanded = 1;
    TLcfItemItem& cursed = AddItemRecord(8, kItemWeapon);
    cursed.TwoHanded = 1;
    cursed.Cursed = true;
  }
};

// The requirement of each level by adding the step from the level before:
// (base + correction) + increase x (L - 1), whatever the code does.
std::vector<int64_t> StepwiseRequirements(int64_t base, int64_t increase, int64_t correction) {
  // Indexed by level. Entries 0 and 1 stay 0, as the first level costs nothing.
  std::vector<int64_t> need(100, 0);
  for (int level = 2; level <= 99; ++level) need[level] = need[level - 1] + base + correction + increase * (level - 1);
  for (int level = 2; level <= 99; ++level) {
    // From the first level past 9 999 999 on, the requirement is fixed at 10 000 000, a value that
    // experience cannot reach. The second test carries it on to the levels that follow.
    if (need[level] > 9999999 || need[level - 1] == 10000000) need[level] = 10000000;
  }
  return need;
}

// Checks each curve twice, against a few numbers worked out by hand and against the step-by-step
// sums for all 99 levels. For 300 and 300 the steps are 600, 900 and 1200, so level 4 needs 2700.
TEST_F(Heroes, ExperienceCurvesForEveryLevel) {
  struct Curve {
    int base, increase, correction;
    std::vector<std::pair<int, int>> by_hand;  // level, experience
  };
  const Curve curves[] = {
      {300, 300, 0, {{1, 0}, {2, 600}, {3, 1500}, {4, 2700}, {10, 16200}}},
      {25, 10, 5, {{2, 40}, {5, 220}}},
      {1000, 0, -200, {{3, 1600}}},
      // 25000 x (L - 1)(L + 2): level 19 is 9 450 000, level 20 is past the limit.
      {50000, 50000, 0, {{19, 9450000}, {20, 10000000}, {99, 10000000}}},
  };
  AddHeroRecord(1);
  for (const Curve& curve : curves) {
    TLcfPlayerItem& record = DataBase().Heroes.Get(1);
    record.ExpBase = curve.base;
    record.ExpIncrease = curve.increase;
    record.ExpCorrection = curve.correction;
    TLcfgPlayerItem& hero = NewHero(1);
    for (const auto& [level, exp] : curve.by_hand)
      EXPECT_EQ(hero.ExpForLevel(level), exp) << curve.base << " L" << level;
    const std::vector<int64_t> need = StepwiseRequirements(curve.base, curve.increase, curve.correction);
    for (int level = 1; level <= 99; ++level) {
      EXPECT_EQ(hero.ExpForLevel(level), need[level]) << curve.base << " L" << level;
      if (level > 1) {
        EXPECT_GE(hero.ExpForLevel(level), hero.ExpForLevel(level - 1)) << "never falls";
      }
    }
    // Level 0 does not exist, but asking for it gives 0 and not an error.
    EXPECT_EQ(hero.ExpForLevel(0), 0);
  }
  // The limit caps the reachable level below the record's maximum.
  EXPECT_EQ(NewHero(1).MaxReachableLevel(), 19);
  // The 300 and 300 curve needs 150 x 49 x 52 = 382 200 for level 50, far below the limit, so this
  // time the record's maximum is what caps the level.
  TLcfPlayerItem& record = DataBase().Heroes.Get(1);
  record.ExpBase = record.ExpIncrease = 300;
  record.MaxLevel = 50;
  EXPECT_EQ(NewHero(1).MaxReachableLevel(), 50);
  EXPECT_EQ(NewHero(1).NextLevelExp(), 600);
}

TEST_F(Heroes, AClassBringsItsOwnCurve) {
  AddHeroRecord(1);
  TLcfJobItem& job = DataBase().Classes.GetOrCreate(1);
  job.ExpBase = 100;
  job.ExpIncrease = 0;
  // Filled with one value, so any curve and level read from the class is recognised at once.
  for (size_t i = 0; i < job.Curves.size(); ++i) job.Curves[i] = 7;
  TLcfgPlayerItem& hero = NewHero(1);
  EXPECT_EQ(hero.ExpForLevel(3), 1500);
  // From here on the class's curve counts: 100 for each level, 200 for level 3. The record's own
  // curve asks for 1500.
  hero.ClassOverride = 1;
  EXPECT_EQ(hero.ExpForLevel(3), 200);
  EXPECT_EQ(hero.CurveValue(TStatCurve::Attack, 3), 7);
  hero.ClassOverride = 0;  // changed to no class: the record's again
  EXPECT_EQ(hero.ExpForLevel(3), 1500);
}

// Follows one hero up and down through the levels. Level, experience, skills and HP have to stay
// in step, but not in the same way for gaining, losing and setting a level.
TEST_F(Heroes, GainingSeveralLevelsLearnsTheirSkillsWithOneLevelUpMessage) {
  TLcfPlayerItem& record = AddHeroRecord(1, "Alex");
  for (auto [level, skill] : {std::pair{2, 5}, {3, 6}, {4, 7}, {6, 8}}) {
    TLcfPlayerLearningItem& entry = record.Skills.Append();
    entry.Level = level;
    entry.SkillID = skill;
    AddSkillRecord(skill);
  }
  TLcfVocabulary& vocabulary = DataBase().Vocabulary;
  vocabulary.Level = "Lv";
  vocabulary.LevelUp = "up!";
  vocabulary.SkillLearned = " learned";

  TLcfgPlayerItem& hero = NewHero(1);
  ASSERT_EQ(hero.Level, 1);
  // 2700 is exactly what level 4 needs, so reaching the requirement is enough.
  hero.GainExp(2700, true);
  EXPECT_EQ(hero.Level, 4);
  EXPECT_EQ(hero.Exp, 2700);
  // One line names the final level, and the skills of levels 2 to 4 follow in order. An octal
  // escape takes at most three digits, so "\0014" is the character 1 followed by the digit 4.
  EXPECT_EQ(messages, (std::vector<std::string>{"Alex  Lv\0014\001up!", "skill 5 learned", "skill 6 learned",
                                                "skill 7 learned", ""}));
  EXPECT_TRUE(hero.KnowsSkill(5) && hero.KnowsSkill(6) && hero.KnowsSkill(7));
  EXPECT_FALSE(hero.KnowsSkill(8));

  messages.clear();
  // 2710 is still short of the 4200 for level 5.
  hero.GainExp(10, true);
  EXPECT_TRUE(messages.empty()) << "no new level, no message";

  hero.HP = hero.MaxHp();
  ASSERT_EQ(hero.HP, 140);
  // Leaves 1710, between the 1500 of level 3 and the 2700 of level 4.
  hero.LoseExp(1000);
  EXPECT_EQ(hero.Level, 3);
  EXPECT_EQ(hero.HP, 130) << "lowered to the new maximum";
  EXPECT_EQ(hero.SkillCount(), 3) << "skills stay";

  // Changing the level moves the experience along, to the requirement of the new level: 4200 for
  // level 5.
  hero.ChangeLevel(2, false);
  EXPECT_EQ(hero.Level, 5);
  EXPECT_EQ(hero.Exp, 4200);
  EXPECT_TRUE(messages.empty());
  // Stops at level 1 instead of going below it, and the experience goes back to 0.
  hero.ChangeLevel(-100, false);
  EXPECT_EQ(hero.Level, 1);
  EXPECT_EQ(hero.Exp, 0);

  record.MaxLevel = 3;
  // Experience stops at 9 999 999, one short of the value that marks an unreachable level. The
  // level stops at the record's new maximum of 3.
  hero.GainExp(2000000000, false);
  EXPECT_EQ(hero.Level, 3);
  EXPECT_EQ(hero.Exp, 9999999);
  // A negative gain takes experience away without touching the level. LoseExp above is the call
  // that lowers it.
  hero.GainExp(-2000000000, false);
  EXPECT_EQ(hero.Exp, 0);
  EXPECT_EQ(hero.Level, 3) << "gaining never lowers the level";
}

// The equipped items add up: attack 50 + 20 + 5, defense 25 + 15 + 10, spirit 15 + 3 and agility
// 20 - 5 + 3 + 2.
TEST_F(Heroes, StatsWithEquipmentAndBonuses) {
  MakeEquipment();
  TLcfPlayerItem& record = AddHeroRecord(1);
  record.InitialLevel = 5;
  // Just the rank of condition 1 is stored, so that condition 2 shows the rank used past the end
  // of the list.
  record.ConditionRankCount = 1;
  record.ConditionRanks = {0};
  TLcfgPlayerItem& hero = NewHero(1);
  for (int slot = 0; slot < 5; ++slot) hero.PlaceEquipment(slot, slot + 1);
  // Level 5: attack 50, defense 25, spirit 15, agility 20.
  EXPECT_EQ(hero.BaseAttack(), 75);
  EXPECT_EQ(hero.BaseDefense(), 50);
  EXPECT_EQ(hero.BaseSpirit(), 18);
  EXPECT_EQ(hero.BaseAgility(), 20);
  hero.AgilityModifier = 4;
  // The curve, the modifier, the armour pieces and the weapon in use.
  EXPECT_EQ(hero.WeaponAgility(), 24);
  EXPECT_EQ(hero.HitRate(), 80);
  // One chance in 30 of the hero's own, in percent, plus the sword's 10.
  EXPECT_NEAR(hero.CriticalChance(), 100.0 / 30 + 10, 1e-9);
  EXPECT_TRUE(hero.HasWeaponAttribute(1));
  EXPECT_EQ(hero.AttributeRank(1), 2) << "a weapon's attribute adds no resistance";
  EXPECT_EQ(hero.AttributeRank(2), 3) << "armour with the attribute";
  EXPECT_EQ(hero.ConditionRank(1), 0);
  EXPECT_EQ(hero.ConditionRank(2), 2) << "beyond the stored ranks";

  // The bonus itself is cut to 999, and the sum with curve and equipment is cut to 999 again.
  hero.ChangeBonus(TStatCurve::Attack, 2000);
  EXPECT_EQ(hero.AttackBonus, 999);
  EXPECT_EQ(hero.BaseAttack(), 999);
  hero.ChangeBonus(TStatCurve::MaxHp, 20000);
  EXPECT_EQ(hero.MaxHpBonus, 9999);
  EXPECT_EQ(hero.MaxHp(), 9999);
  hero.HP = 9999;
  // The maximum does not fall below 1, however large the negative bonus, and current HP are pulled
  // down with it.
  hero.ChangeBonus(TStatCurve::MaxHp, -30000);
  EXPECT_EQ(hero.MaxHp(), 1);
  EXPECT_EQ(hero.HP, 1);
  hero.SP = 30;
  // Here the lowest maximum is 0 and not 1: a hero may be left without any SP.
  hero.ChangeBonus(TStatCurve::MaxSp, -5000);
  EXPECT_EQ(hero.MaxSpBonus, -999);
  EXPECT_EQ(hero.MaxSp(), 0);
  EXPECT_EQ(hero.SP, 0);

  hero.PlaceEquipment(0, 0);
  EXPECT_EQ(hero.HitRate(), 90) << "no weapon";
  DataBase().Items.Get(1).HitRate = -1;
  hero.PlaceEquipment(0, 1);
  EXPECT_EQ(hero.HitRate(), 90) << "-1 stands for 90";
}

// EffectiveAttack adds everything the hero wears, while the values of a strike count the weapon in
// use and leave out the other one.
TEST_F(Heroes, AWeaponInEachHandStrikesWithTheOneInUse) {
  MakeEquipment();
  TLcfPlayerItem& record = AddHeroRecord(1);
  record.InitialLevel = 5;
  // Set before NewHero, because a new hero takes this flag over from the record.
  record.TwoWeapons = true;
  TLcfgPlayerItem& hero = NewHero(1);
  hero.PlaceEquipment(0, 1);
  hero.PlaceEquipment(1, 6);
  hero.PlaceEquipment(4, 5);
  EXPECT_EQ(hero.EffectiveAttack(), 50 + 20 + 8 + 5);
  EXPECT_EQ(hero.StrikeAttack(), 50 + 5 + 20);
  EXPECT_TRUE(hero.StrikeHasAttribute(1));
  // Selects the second hand. The strike loses the sword's 20 and attribute and gains the dagger's
  // 8.
  hero.WeaponInUse = 1;
  EXPECT_EQ(hero.StrikeAttack(), 50 + 5 + 8);
  EXPECT_FALSE(hero.StrikeHasAttribute(1)) << "the dagger has no attribute";
  EXPECT_TRUE(hero.HasWeaponAttribute(1)) << "but the hero carries it";
  // The sword's -5 is left out while the dagger strikes.
  EXPECT_EQ(hero.WeaponAgility(), 20 + 6);
}

TEST_F(Heroes, WhatFitsWhichSlot) {
  MakeEquipment();
  AddHeroRecord(1);
  TLcfItemItem& forbidden = AddItemRecord(9, kItemArmour);
  forbidden.HeroUsableCount = 1;
  // A zero at the hero's position forbids the item. Hero 1 is at the first position.
  forbidden.HeroUsable = {0};
  TLcfgPlayerItem& hero = NewHero(1);
  struct Case {
    int slot, item;
    bool fits, fits_with_two_weapons;
  };
  const Case cases[] = {
      {0, 0, true, true},   {0, 1, true, true},   {0, 2, false, false},  {1, 2, true, false},
      {1, 6, false, true},  {2, 3, true, true},   {3, 4, true, true},    {4, 5, true, true},
      {4, 3, false, false}, {2, 9, false, false}, {0, 99, false, false}, {2, -3, false, false},
  };
  // With two weapons the second slot changes its kind: the shield no longer fits there and the
  // dagger does. The other rows give the same answer both times, including those with an unknown
  // or a negative item.
  for (const Case& c : cases) {
    hero.TwoWeapons = false;
    EXPECT_EQ(hero.CanEquip(c.slot, c.item), c.fits) << c.slot << " " << c.item;
    hero.TwoWeapons = true;
    EXPECT_EQ(hero.CanEquip(c.slot, c.item), c.fits_with_two_weapons) << c.slot << " " << c.item;
  }
  // Slots run from 0 to 4. A slot outside that range is a programming error and throws, unlike an
  // item that does not fit.
  EXPECT_THROW(static_cast<void>(hero.CanEquip(5, 1)), std::out_of_range);
  EXPECT_THROW(hero.PlaceEquipment(-1, 1), std::out_of_range);

  // By class instead: position class + 1, position 1 for no class.
  DataBase().System.EquipByClass = 1;
  forbidden.ClassUsableCount = 2;
  forbidden.ClassUsable = {1, 0};
  // The hero list still forbids this item, so the answer shows that the class list has taken its
  // place.
  EXPECT_TRUE(hero.CanEquip(2, 9)) << "no class";
  hero.ClassOverride = 1;
  EXPECT_FALSE(hero.CanEquip(2, 9));
}

// Equip exchanges items with the party's inventory, PlaceEquipment does not. Both keep the rule
// that a two-handed weapon leaves no room in the other hand.
TEST_F(Heroes, EquippingGoesThroughTheInventory) {
  MakeEquipment();
  AddHeroRecord(1);
  TLcfgPlayerItem& hero = NewHero(1);
  hero.PlaceEquipment(0, 1);
  hero.PlaceEquipment(1, 2);
  party.Inventory = {{7, 1}};
  // A two-handed weapon sends the shield back too.
  hero.Equip(0, 7);
  EXPECT_EQ(hero.Equipment(0), 7);
  EXPECT_EQ(hero.Equipment(1), 0);
  EXPECT_EQ(party.Inventory, (std::map<int, int>{{1, 1}, {2, 1}}));
  hero.Equip(1, 2);
  EXPECT_EQ(hero.Equipment(1), 2);
  EXPECT_EQ(hero.Equipment(0), 0) << "and a shield frees the two-handed weapon";
  EXPECT_EQ(party.Inventory, (std::map<int, int>{{1, 1}, {7, 1}}));

  // A cursed two-handed weapon keeps the other hand empty.
  hero.PlaceEquipment(1, 0);
  hero.PlaceEquipment(0, 8);
  hero.Equip(1, 2);
  EXPECT_EQ(hero.Equipment(1), 0);
  EXPECT_EQ(hero.Equipment(0), 8);
  EXPECT_EQ(party.Inventory, (std::map<int, int>{{1, 1}, {7, 1}}));

  // Placing only previews: no inventory, but the two-handed rule.
  hero.PlaceEquipment(0, 1);
  hero.PlaceEquipment(1, 2);
  hero.PlaceEquipment(0, 7);
  EXPECT_EQ(hero.Equipment(1), 0);
  EXPECT_EQ(party.Inventory, (std::map<int, int>{{1, 1}, {7, 1}}));
  EXPECT_TRUE(hero.IsEquipped(7));
  EXPECT_FALSE(hero.IsEquipped(1));

  party.Inventory = {{1, 2}, {2, 1}, {3, 1}, {6, 1}};
  // The count includes the choice of wearing nothing: sword, dagger and then 0 as the last entry.
  EXPECT_EQ(hero.EquippableCount(0), 3);
  EXPECT_EQ(hero.EquippableAt(0, 0), 1);
  EXPECT_EQ(hero.EquippableAt(0, 1), 6);
  EXPECT_EQ(hero.EquippableAt(0, 2), 0);
  EXPECT_EQ(hero.EquippableCount(1), 2);
  // Slot 1 now offers the sword, the dagger and the empty choice, where it offered the shield and
  // the empty choice before.
  hero.TwoWeapons = true;
  EXPECT_EQ(hero.EquippableCount(1), 3);
  EXPECT_EQ(hero.EquippableAt(1, 0), 1);
}

// Armour with ConditionMode 1 puts its conditions on the wearer and holds them there. Outside
// battle this goes for those that persist, in battle for all it lists.
TEST_F(Heroes, ArmourThatGrantsAConditionKeepsIt) {
  AddHeroRecord(1);
  AddConditionRecord(3).Persists = 1;
  AddConditionRecord(4);
  TLcfItemItem& robe = AddItemRecord(9, kItemArmour);
  robe.ConditionMode = 1;
  SetFlag(robe.ConditionCount, robe.Conditions, 3);
  SetFlag(robe.ConditionCount, robe.Conditions, 4);
  TLcfgPlayerItem& hero = NewHero(1);
  hero.HP = 50;
  party.Inventory = {{9, 1}};
  hero.Equip(2, 9);
  EXPECT_TRUE(hero.HasCondition(3));
  EXPECT_FALSE(hero.HasCondition(4)) << "only lasting ones outside battle";
  hero.RemoveCondition(3);
  EXPECT_TRUE(hero.HasCondition(3)) << "the armour keeps it";
  hero.FullRecovery();
  EXPECT_TRUE(hero.HasCondition(3)) << "and gives it back after a recovery";
  // Taking the robe off is what ends the condition, and it puts the robe back into the inventory,
  // from where it is equipped again further down.
  hero.Unequip(2);
  EXPECT_FALSE(hero.HasCondition(3));
  EXPECT_EQ(party.OwnedCount(9), 1);

  InBattleScene();
  hero.Equip(2, 9);
  EXPECT_TRUE(hero.HasCondition(3));
  EXPECT_TRUE(hero.HasCondition(4));
  // Condition 4 does not persist, so this shows that the armour holds it in battle all the same.
  hero.RemoveCondition(4);
  EXPECT_TRUE(hero.HasCondition(4)) << "in battle the armour keeps every one";
}

// A new hero starts with the experience its level needs, the skills up to that level, full HP and
// SP and those of the initial items that fit.
TEST_F(Heroes, ANewGameHero) {
  MakeEquipment();
  TLcfPlayerItem& record = AddHeroRecord(1, "Alex");
  // The skills at levels 1 and 3 are known from the start, the one at level 4 is not. 1500 is the
  // requirement of level 3.
  record.InitialLevel = 3;
  record.InitialEquipment = {7, 2, 3, 0, 5};
  record.AutoBattle = true;
  for (auto [level, skill] : {std::pair{1, 5}, {3, 6}, {4, 7}}) {
    TLcfPlayerLearningItem& entry = record.Skills.Append();
    entry.Level = level;
    entry.SkillID = skill;
  }
  TLcfItemItem& ring = DataBase().Items.Get(5);
  // Has to be in place before NewHero, as the initial equipment is checked when the hero is made.
  ring.HeroUsableCount = 1;
  ring.HeroUsable = {0};
  TLcfgPlayerItem& hero = NewHero(1);
  EXPECT_EQ(hero.Level, 3);
  EXPECT_EQ(hero.Exp, 1500);
  EXPECT_EQ(hero.HP, 130);
  EXPECT_EQ(hero.SP, 26);
  EXPECT_EQ(hero.SkillCount(), 2);
  EXPECT_EQ(hero.SkillAt(0), 5);
  EXPECT_EQ(hero.SkillAt(1), 6);
  EXPECT_TRUE(hero.AutoBattle);
  // -1 means the class has never been changed. That differs from 0, a change to no class.
  EXPECT_EQ(hero.ClassOverride, -1);
  // The shield beside a two-handed weapon is dropped; the ring does not fit
  // this hero.
  EXPECT_EQ(hero.EquipmentSlots, (std::array<uint16_t, 5>{7, 0, 3, 0, 0}));
  // This one character stands for the record's own name. SetName stores it again when the given
  // name equals the record's, so the hero goes back to following the record.
  EXPECT_EQ(hero.NameOverride, "\001");
  EXPECT_EQ(hero.DisplayName(), "Alex");
  hero.SetName("Bo");
  EXPECT_EQ(hero.DisplayName(), "Bo");
  hero.SetName("Alex");
  EXPECT_EQ(hero.NameOverride, "\001");

  record.CharSetName = "Hero1";
  record.CharSetIndex = 2;
  hero.SetSprite("Other", 1, true);
  EXPECT_EQ(hero.SpriteName(), "Other");
  EXPECT_EQ(hero.SpriteFlags(), 3);
  // Choosing what the record already has clears the override instead of storing a copy. The face
  // below works the same way.
  hero.SetSprite("Hero1", 2, false);
  EXPECT_TRUE(hero.SpriteNameOverride.empty());
  EXPECT_EQ(hero.SpriteIndex(), 2);
  hero.SetFace("Face", 5);
  EXPECT_EQ(hero.FaceIndex(), 5);
  hero.SetFace(record.FaceName, record.FaceIndex);
  EXPECT_TRUE(hero.FaceNameOverride.empty());
}

// Changes the class of two equal heroes with different modes and compares what is replaced and
// what is kept.
TEST_F(Heroes, ClassChanges) {
  MakeEquipment();
  TLcfPlayerItem& record = AddHeroRecord(1);
  for (auto [level, skill] : {std::pair{2, 5}, {3, 6}}) {
    TLcfPlayerLearningItem& entry = record.Skills.Append();
    entry.Level = level;
    entry.SkillID = skill;
  }
  TLcfJobItem& job = DataBase().Classes.GetOrCreate(1);
  job.ExpBase = 100;
  job.ExpIncrease = 0;
  job.TwoWeapons = true;
  job.BattleCommands = {3, 4, -1, -1, -1, -1, 0};
  for (int level = 1; level <= kMaxLevel; ++level) {
    for (int curve = 0; curve < kStatCurveCount; ++curve) {
      // The curves lie one after the other, each with one value per level from level 1. Curve 0
      // gives the maximum HP, here a flat 500, and the others give 7 x level.
      job.Curves[static_cast<size_t>(curve * kMaxLevel + level - 1)] =
          static_cast<uint16_t>(curve == 0 ? 500 : 7 * level);
    }
  }
  for (auto [level, skill] : {std::pair{1, 9}, {2, 10}, {8, 11}}) {
    TLcfJobLearningItem& entry = job.Skills.Append();
    entry.Level = level;
    entry.SkillID = skill;
  }

  TLcfgPlayerItem& hero = NewHero(1);
  hero.ChangeLevel(3, false);
  ASSERT_EQ(hero.Level, 4);
  hero.Equip(0, 0);
  hero.PlaceEquipment(0, 1);
  hero.HP = 120;
  // The last two arguments are the stat mode and the skill mode. The level is kept, but its
  // experience now follows the class: 3 steps of 100.
  hero.ChangeClass(1, false, false, 3, 1);
  EXPECT_EQ(hero.ClassOverride, 1);
  EXPECT_EQ(hero.Level, 4);
  EXPECT_EQ(hero.Exp, 300) << "the class's curve";
  EXPECT_EQ(hero.Equipment(0), 0);
  EXPECT_EQ(party.OwnedCount(1), 1) << "the equipment went back";
  // Skill mode 1 replaces the old skills 5 and 6. The class's skill for level 8 is still out of
  // reach at level 4.
  EXPECT_EQ(hero.SkillCount(), 2);
  EXPECT_TRUE(hero.KnowsSkill(9) && hero.KnowsSkill(10)) << "the class's level-1 and reached skills";
  EXPECT_EQ(hero.MaxHp(), 500);
  // The higher maximum does not heal.
  EXPECT_EQ(hero.HP, 120);
  EXPECT_TRUE(hero.TwoWeapons);
  EXPECT_EQ(hero.BattleCommand(0), 3);
  EXPECT_EQ(hero.BattleCommand(1), 4);

  // Stat mode 0 keeps what shows, skill mode 0 keeps the old skills.
  TLcfgPlayerItem& other = NewHero(1);
  other.ChangeLevel(3, false);
  other.PlaceEquipment(0, 1);
  const int max_hp = other.MaxHp(), attack = other.EffectiveAttack();
  ASSERT_EQ(attack, 60);
  other.ChangeClass(1, false, false, 0, 0);
  // At level 4 the class's curves alone would give 500 HP and 28 attack, so equal values mean the
  // difference has been evened out.
  EXPECT_EQ(other.MaxHp(), max_hp);
  EXPECT_EQ(other.EffectiveAttack(), attack);
  EXPECT_EQ(other.SkillCount(), 2);
  EXPECT_TRUE(other.KnowsSkill(5) && other.KnowsSkill(6));

  // Stat mode 2 needs the class: with none the class lookup fails.
  TLcfgPlayerItem& third = NewHero(1);
  EXPECT_EQ(LookupError([&] { third.ChangeClass(0, true, false, 2, 0); }),
            "Event script referenced a job class that does not exist.");
}

// A hero follows the record's list until the first change, which gives it a list of its own. In
// the list -1 is an unused place and 0 ends the commands.
TEST_F(Heroes, BattleCommandLists) {
  TLcfPlayerItem& record = AddHeroRecord(1);
  record.BattleCommands = {1, 2, 3, -1, -1, -1, 0};
  TLcfBattleCMD& commands = DataBase().Battle.Commands;
  commands.Clear();
  for (int id = 1; id <= 5; ++id) commands.GetOrCreate(id);
  TLcfgPlayerItem& hero = NewHero(1);
  EXPECT_FALSE(hero.CommandsCustomized);
  EXPECT_EQ(hero.BattleCommand(2), 3);
  EXPECT_EQ(hero.BattleCommand(3), -1);
  // The list has seven entries but offers six: the last one holds 0, and asking for it gives -1.
  EXPECT_EQ(hero.BattleCommand(6), -1);
  // Adds nothing, but even so the hero now has its own copy of the list.
  hero.AddBattleCommand(2);
  EXPECT_TRUE(hero.CommandsCustomized);
  EXPECT_EQ(hero.Commands, (TBattleCommands{1, 2, 3, -1, -1, -1, 0})) << "already there";
  // The new command takes the first unused place, and the place after it becomes 0 to end the
  // list.
  hero.AddBattleCommand(4);
  EXPECT_EQ(hero.Commands, (TBattleCommands{1, 2, 3, 4, 0, -1, 0}));
  hero.AddBattleCommand(6);
  EXPECT_EQ(hero.BattleCommand(4), 0) << "beyond the database's commands";
  hero.RemoveBattleCommand(2);
  // Each later entry moves up one, the unused seventh one too.
  EXPECT_EQ(hero.Commands, (TBattleCommands{1, 3, 4, 0, -1, 0, 0}));
  // Changed in the record after the copy was made, so the hero must not see it.
  record.BattleCommands[0] = 5;
  EXPECT_EQ(hero.BattleCommand(0), 1) << "the hero's own list now";
  hero.ClearBattleCommands();
  EXPECT_EQ(hero.BattleCommand(0), 0);
}

TEST_F(Heroes, BattleItemsAndItemUse) {
  MakeEquipment();
  AddHeroRecord(1);
  // Equipment that invokes a skill can be used in battle while it is worn, so it has to appear
  // among the battle items.
  DataBase().Items.Get(6).InvokesSkill = true;
  DataBase().Items.Get(3).InvokesSkill = true;
  TLcfItemItem& potion = AddItemRecord(10, kItemMedicine);
  potion.HeroUsableCount = 1;
  // Neither the potion nor the book below admits hero 1. The list binds the book, while medicine
  // is open to everyone.
  potion.HeroUsable = {0};
  TLcfItemItem& book = AddItemRecord(11, kItemBook);
  book.HeroUsableCount = 1;
  book.HeroUsable = {0};
  TLcfgPlayerItem& hero = NewHero(1);
  hero.PlaceEquipment(0, 6);
  hero.PlaceEquipment(2, 3);
  party.Inventory = {{6, 99}, {10, 4}, {2, 1}};
  hero.BuildBattleItems();
  // The worn armour adds an entry of its own. The worn dagger would make 100, but a count stops at
  // 99. The entries are in ascending order of id.
  EXPECT_EQ(hero.BattleItems, (std::vector<std::pair<int, int>>{{2, 1}, {3, 1}, {6, 99}, {10, 4}}));

  EXPECT_FALSE(hero.CanUseItem(0));
  EXPECT_FALSE(hero.CanUseItem(404)) << "not in the database";
  EXPECT_TRUE(hero.CanUseItem(10)) << "medicine ignores the hero list";
  EXPECT_FALSE(hero.CanUseItem(11));
  party.Usable = [](int item) { return item != 10; };
  EXPECT_FALSE(hero.CanUseItem(10)) << "the scene's rule decides last";
}

// A skill with a physical attribute needs a weapon that has the same attribute. A skill that
// changes resistance is free of that rule.
TEST_F(Heroes, WeaponAttributesOfASkill) {
  MakeEquipment();
  AddHeroRecord(1);
  testing::AddAttributeRecord(1, kAttribPhysical, 100);
  TLcfSkillItem& slash = AddSkillRecord(1);
  SetFlag(slash.AttributeCount, slash.Attributes, 1);
  InBattleScene();
  TLcfgPlayerItem& hero = NewHero(1);
  EXPECT_FALSE(hero.CanUseSkill(1)) << "the skill's physical attribute needs the weapon";
  hero.PlaceEquipment(0, 1);
  EXPECT_TRUE(hero.CanUseSkill(1));
  hero.PlaceEquipment(0, 0);
  slash.ChangesResistance = true;
  EXPECT_TRUE(hero.CanUseSkill(1));
}

TEST_F(Heroes, ConditionsTakeEffectWithSteps) {
  AddHeroRecord(1);
  TLcfStatusItem& poison = AddConditionRecord(2);
  poison.MapHpSteps = 3;
  poison.MapHpPoints = 5;
  TLcfStatusItem& focus = AddConditionRecord(3);
  focus.SpEffectKind = 1;
  focus.MapSpSteps = 2;
  focus.MapSpPoints = 4;
  int flashes = 0;
  host.OnFlashScreen = [&flashes](int r, int g, int b, int strength, int frames) {
    EXPECT_EQ(r, 31);
    EXPECT_EQ(g, 10);
    EXPECT_EQ(b, 10);
    EXPECT_EQ(strength, 20);
    EXPECT_EQ(frames, 6);
    ++flashes;
  };
  TLcfgPlayerItem& hero = NewHero(1);
  hero.HP = 50;
  hero.SP = 10;
  hero.SetConditionTurns(2, 1);
  hero.SetConditionTurns(3, 1);
  // The argument is the party's step count, and a condition acts when its own interval divides it.
  // Step 6 suits both 3 and 2, step 3 just the poison and step 4 just the other condition.
  hero.StepConditionEffects(6);
  EXPECT_EQ(hero.HP, 45);
  EXPECT_EQ(hero.SP, 14);
  EXPECT_EQ(flashes, 1);
  hero.StepConditionEffects(3);
  EXPECT_EQ(hero.HP, 40);
  EXPECT_EQ(hero.SP, 14);
  hero.StepConditionEffects(4);
  EXPECT_EQ(hero.HP, 40);
  EXPECT_EQ(hero.SP, 18);
  // Less than the 5 points the poison takes, so the loss has to stop at 1.
  hero.HP = 3;
  hero.StepConditionEffects(3);
  EXPECT_EQ(hero.HP, 1) << "poison on the map never kills";
}

// --- The automatic action ---------------------------------------------------

class AutomaticAction : public Heroes {
 protected:
  // Two heroes face two monsters with 100 HP each. The monsters' HP are set directly, so a test
  // can take one out by setting them to 0.
  void SetUp() override {
    Heroes::SetUp();
    InBattleScene();
    AddHeroRecord(1);
    AddHeroRecord(2);
    AddMonsterRecord(1).MaxHp = 100;
    for (int i = 1; i <= 2; ++i) {
      TLcfgMonsterItem& monster = monsters.GetOrCreate(i);
      monster.MonsterId = 1;
      monster.HP = 100;
    }
    party.Members = {&NewHero(1), &NewHero(2)};
  }
  // The hero that chooses in these tests, at target index 0 of the party.
  TLcfgPlayerItem& Hero() { return *party.Members[0]; }
};

TEST_F(AutomaticAction, AttacksTheFirstLivingMonster) {
  // With the first monster out, a correct target is index 1 and cannot be confused with an unset
  // 0.
  monsters.Items(0)->HP = 0;
  Hero().ChooseAction();
  EXPECT_EQ(Hero().Action.Kind, kActionBasic);
  EXPECT_EQ(Hero().Action.Basic, kBasicAttack);
  EXPECT_EQ(Hero().Action.TargetKind, kTargetMonster);
  EXPECT_EQ(Hero().Action.TargetIndex, 1);
}

TEST_F(AutomaticAction, AttackAllAndConditionsDecideFirst) {
  AddItemRecord(1, kItemWeapon).AttackAll = true;
  Hero().PlaceEquipment(0, 1);
  Hero().ChooseAction();
  EXPECT_EQ(Hero().Action.TargetKind, kTargetAllMonsters);

  AddConditionRecord(2).Restriction = kRestrictionAttackAllies;
  // The weapon that hits all monsters is still worn, yet the condition decides and the target
  // becomes a single hero.
  Hero().SetConditionTurns(2, 1);
  // The target is drawn at random, so one choice would prove little.
  for (int i = 0; i < 20; ++i) {
    Hero().ChooseAction();
    EXPECT_EQ(Hero().Action.TargetKind, kTargetHero);
    EXPECT_LT(Hero().Action.TargetIndex, 2);
  }
  AddConditionRecord(3).Restriction = kRestrictionCannotAct;
  // Both conditions are active now, and being unable to act comes first.
  Hero().SetConditionTurns(3, 1);
  Hero().ChooseAction();
  EXPECT_EQ(Hero().Action.Kind, kActionNone);
}

TEST_F(AutomaticAction, ASkillThatDefeatsAMonsterBeatsAWeakAttack) {
  TLcfSkillItem& bolt = AddSkillRecord(11);
  bolt.AffectsHp = true;
  // Ten times the monster's HP and no variance, so the skill defeats it in any case and does not
  // depend on the draw.
  bolt.BaseEffect = 1000;
  bolt.Variance = 0;
  Hero().LearnSkill(11);
  monsters.Items(0)->HP = 0;
  Hero().ChooseAction();
  EXPECT_EQ(Hero().Action.Kind, kActionSkill);
  EXPECT_EQ(Hero().Action.Skill, 11);
  EXPECT_EQ(Hero().Action.TargetKind, kTargetMonster);
  EXPECT_EQ(Hero().Action.TargetIndex, 1);
}

TEST_F(AutomaticAction, HealsTheAllyWhoNeedsItMost) {
  // Without monsters there is nothing to attack, which leaves healing as the useful action.
  monsters.Clear();
  TLcfSkillItem& cure = AddSkillRecord(12);
  cure.Scope = kScopeAlly;
  cure.AffectsHp = true;
  cure.BaseEffect = 1000;
  Hero().LearnSkill(12);
  // The other hero is nearly down while the chooser is not, so the cure has to go to index 1.
  party.Members[1]->HP = 1;
  Hero().ChooseAction();
  EXPECT_EQ(Hero().Action.Kind, kActionSkill);
  EXPECT_EQ(Hero().Action.TargetKind, kTargetHero);
  EXPECT_EQ(Hero().Action.TargetIndex, 1);
}

// --- The party's battle set-up ----------------------------------------------

TEST_F(Heroes, PartyPlacesAndGaugesAtTheStart) {
  AddHeroRecord(1);
  AddHeroRecord(2);
  TLcfItemItem& quick = AddItemRecord(1, kItemWeapon);
  quick.Preemptive = true;
  TLcfStatusItem& stone = AddConditionRecord(2);
  stone.Restriction = kRestrictionCannotAct;
  InBattleScene();
  struct Case {
    int condition;
    bool first_strike, preemptive;
    int x0, x1, facing1, gauge0, gauge1;
  };
  const Case cases[] = {
      {kBattleNormal, false, false, 196, 220, 0, kGaugeMax / 2, kGaugeMax / 2},
      {kBattleNormal, true, false, 196, 220, 0, kGaugeMax, kGaugeMax},
      {kBattleNormal, false, true, 196, 220, 0, kGaugeMax, kGaugeMax / 2},
      {kBattleInitiative, false, false, 196, 220, 0, kGaugeMax, kGaugeMax},
      {kBattleBackAttack, false, false, 76, 100, 0, 0, 0},
      {kBattleSurround, false, false, 196, 220, 1, kGaugeMax, kGaugeMax},
  };
  // The places fit a stored x of 220: the front row stands 24 further left, at 196. A back attack
  // mirrors 220 to 100, with the front row at 76.
  for (const Case& c : cases) {
    // New heroes for each case, so that no gauge, row or weapon is left over from the one before.
    TLcfgPlayerItem& front = NewHero(1);
    TLcfgPlayerItem& back = NewHero(2);
    back.Row = 1;
    // A weapon that strikes first fills the gauge of its bearer alone; the hero in the back keeps
    // the half gauge.
    if (c.preemptive) front.PlaceEquipment(0, 1);
    party.Members = {&front, &back};
    TBattleSetUp setUp;
    setUp.Condition = c.condition;
    setUp.FirstStrike = c.first_strike;
    heroes.SetUpBattle(setUp);
    EXPECT_EQ(front.X, c.x0) << c.condition;
    EXPECT_EQ(front.HomeX, c.x0);
    EXPECT_EQ(front.Y, 120);
    EXPECT_EQ(back.X, c.x1) << c.condition;
    EXPECT_EQ(back.Facing, c.facing1) << c.condition;
    EXPECT_EQ(front.Gauge, c.gauge0) << c.condition;
    EXPECT_EQ(back.Gauge, c.gauge1) << c.condition;
    EXPECT_EQ(back.NextRow, 1);
  }

  // Nobody able in front: everyone to the front row. A hero who cannot act
  // keeps its gauge.
  TLcfgPlayerItem& front = NewHero(1);
  TLcfgPlayerItem& back = NewHero(2);
  back.Row = 1;
  // The hero in front cannot act, so the one behind has to move up, and its x changes from 220 to
  // 196.
  front.SetConditionTurns(2, 1);
  // An odd value that no battle condition sets, so it shows that the gauge was left alone.
  front.Gauge = 1234;
  party.Members = {&front, &back};
  TBattleSetUp all_auto;
  all_auto.AllAuto = true;
  heroes.SetUpBattle(all_auto);
  EXPECT_EQ(back.Row, 0);
  EXPECT_EQ(back.X, 196);
  EXPECT_EQ(front.Gauge, 1234);
  EXPECT_TRUE(front.BattleAuto && back.BattleAuto);

  // Far to the left: never closer than 24 to the edge; placed again after a
  // party change the row offset and that bound no longer apply.
  DataBase().Heroes.Get(1).BattleX = 10;
  heroes.SetUpBattle(TBattleSetUp{});
  // 10 - 24 would lie outside the screen and is raised to 24. PlaceAgain then uses the stored 10
  // as it is.
  EXPECT_EQ(front.X, 24);
  heroes.PlaceAgain(TBattleSetUp{});
  EXPECT_EQ(front.X, 10);

  DataBase().Battle.AutoPlacement = 1;
  heroes.SetUpBattle(TBattleSetUp{});
  // The bound of 24 holds for the automatic places too.
  EXPECT_EQ(front.X, std::max(24, TLcfBattle::HeroX(DataBase().Terrain, 0, 0, 24, 0, 2, 0)));
  EXPECT_EQ(front.Y, TLcfBattle::HeroY(DataBase().Terrain, 0, 0, 0, 2, 0) - 24);
}

// A hero faces the side where the present monsters stand: 0 for the left and 1 for the right.
TEST_F(Heroes, FacingsFollowTheMonsters) {
  AddHeroRecord(1);
  AddMonsterRecord(1);
  TLcfgMonsterItem& monster = monsters.GetOrCreate(1);
  monster.MonsterId = 1;
  monster.X = 100;
  TLcfgPlayerItem& hero = NewHero(1);
  hero.X = 200;
  party.Members = {&hero};
  heroes.UpdateFacings(kBattleNormal);
  EXPECT_EQ(hero.Facing, 0) << "monsters to the left";
  heroes.UpdateFacings(kBattleBackAttack);
  EXPECT_EQ(hero.Facing, 0);
  monster.X = 250;
  heroes.UpdateFacings(kBattleNormal);
  EXPECT_EQ(hero.Facing, 1);
  heroes.UpdateFacings(kBattleBackAttack);
  EXPECT_EQ(hero.Facing, 1);
  // The monster is still at 250, so facing 1 would mean that an absent one had been counted.
  monster.Present = false;
  heroes.UpdateFacings(kBattleBackAttack);
  EXPECT_EQ(hero.Facing, 0) << "only present monsters count";
}

// --- The hero list and the saved form ---------------------------------------

TEST_F(Heroes, TheListHoldsOneHeroPerRecord) {
  // Each hero gets a different level, so the checks can tell whose record a hero was made from.
  for (int id = 1; id <= 3; ++id) AddHeroRecord(id).InitialLevel = id;
  heroes.Reset();
  ASSERT_EQ(heroes.Count(), 3);
  EXPECT_EQ(heroes.Get(3).Level, 3);
  EXPECT_EQ(LookupError([&] { static_cast<void>(heroes.Get(4)); }),
            "Event script referenced a hero that does not exist.");

  // A save that lacks heroes gets them cleared.
  TLcfgPlayer saved;
  // Just hero 2 is in the saved list. The other two must come back as their records describe them,
  // at levels 1 and 3.
  saved.GetOrCreate(2).Level = 40;
  TStreamWriter writer;
  saved.WriteToStream(writer);
  TStreamReader reader(writer.Bytes());
  heroes.ReadFromStream(reader);
  ASSERT_EQ(heroes.Count(), 3);
  EXPECT_EQ(heroes.Get(2).Level, 40);
  EXPECT_EQ(heroes.Get(1).Level, 1);
  EXPECT_EQ(heroes.Get(3).Level, 3);
}

TEST_F(Heroes, SavedChunksSurviveWritingAndReading) {
  AddHeroRecord(1);
  TLcfgPlayerItem record(1), fresh(1);
  testing::ExpectRoundTrip(record, fresh, "TLcfgPlayerItem");
}

// Reads a hero from chunks put together by hand, which ties the chunk numbers to the fields, and
// then checks which chunks a nearly new hero writes.
TEST_F(Heroes, ChunksAsAGameFileHoldsThem) {
  MakeEquipment();
  AddHeroRecord(1, "Alex").InitialLevel = 2;
  using testing::Chunk;
  using testing::IntChunk;
  using testing::RecordBytes;
  using testing::UInt16Bytes;
  TLcfgPlayerItem hero(1);
  testing::ReadRecord(
      hero, RecordBytes({IntChunk(31, 7), IntChunk(32, 1234), IntChunk(33, -20),
                         Chunk(61, UInt16Bytes({3, 0, 4, 0, 0})), IntChunk(71, 55), IntChunk(90, 2), Chunk(92, {1})}));
  EXPECT_EQ(hero.Level, 7);
  EXPECT_EQ(hero.Exp, 1234);
  EXPECT_EQ(hero.MaxHpBonus, -20);
  // Item 3 is armour and slot 0 is for weapons, but reading takes the slots as stored and does not
  // ask whether the item fits.
  EXPECT_EQ(hero.Equipment(0), 3);
  EXPECT_EQ(hero.Equipment(1), 0);
  EXPECT_EQ(hero.Equipment(2), 4);
  EXPECT_EQ(hero.HP, 55);
  EXPECT_EQ(hero.ClassOverride, 2);
  EXPECT_TRUE(hero.TwoWeapons);
  EXPECT_EQ(hero.NameOverride, "\001") << "no name chunk: the record's name";

  // Equipment of the wrong length leaves the cleared hero's; no class chunk
  // means the class never changed.
  DataBase().Heroes.Get(1).InitialEquipment = {1, 0, 3, 0, 0};
  TLcfgPlayerItem other(1);
  // Four entries instead of five: the whole chunk is passed over, and not just its missing part.
  testing::ReadRecord(other, RecordBytes({Chunk(61, UInt16Bytes({6, 6, 6, 6}))}));
  EXPECT_EQ(other.Equipment(0), 1);
  EXPECT_EQ(other.Equipment(2), 3);
  EXPECT_EQ(other.ClassOverride, -1);
  EXPECT_EQ(other.Level, 2);

  // What a new hero always writes, and what it leaves out.
  const std::vector<uint32_t> written = testing::WrittenChunkIDs(other);
  for (uint32_t id : {1u, 2u, 31u, 32u, 33u, 34u, 51u, 61u, 71u, 72u, 80u}) {
    EXPECT_NE(std::find(written.begin(), written.end(), id), written.end()) << id;
  }
  // These must be left out while they hold their defaults, because their absence has a meaning of
  // its own: without chunk 90 the class has never been changed.
  for (uint32_t id : {41u, 81u, 83u, 90u, 91u, 92u, 96u}) {
    EXPECT_EQ(std::find(written.begin(), written.end(), id), written.end()) << id;
  }
}

// A missing flag chunk means off when the save holds the hero, even if the database has the flag
// on. The database's flags count for a hero that the save lacks.
TEST_F(Heroes, AFlagTurnedOffStaysOffThroughASaveWhateverTheDatabaseGives) {
  using testing::Chunk;
  using testing::IntChunk;
  using testing::RecordBytes;
  for (int id : {1, 2}) {
    TLcfPlayerItem& record = AddHeroRecord(id);
    record.TwoWeapons = record.LockEquipment = record.AutoBattle = record.MightyGuard = true;
  }
  heroes.Reset();
  TLcfgPlayerItem& changed = heroes.Get(1);
  EXPECT_TRUE(changed.TwoWeapons && changed.LockEquipment && changed.AutoBattle && changed.MightyGuard)
      << "a new game's hero has the database's flags";
  // Off at run time, as a class change leaves them; hero 2 keeps them on.
  changed.TwoWeapons = changed.AutoBattle = false;
  changed.LockEquipment = changed.MightyGuard = false;
  // Shows that hero 1 was really read from the save and not made anew.
  changed.Level = 9;
  TStreamWriter writer;
  heroes.WriteToStream(writer);

  TLcfgPlayer loaded;
  TStreamReader reader(writer.Bytes());
  loaded.ReadFromStream(reader);
  const TLcfgPlayerItem& off = loaded.Get(1);
  EXPECT_FALSE(off.TwoWeapons);
  EXPECT_FALSE(off.LockEquipment);
  EXPECT_FALSE(off.AutoBattle);
  EXPECT_FALSE(off.MightyGuard);
  EXPECT_EQ(off.Level, 9);
  const TLcfgPlayerItem& on = loaded.Get(2);
  EXPECT_TRUE(on.TwoWeapons && on.LockEquipment && on.AutoBattle && on.MightyGuard);
  TStreamWriter again;
  loaded.WriteToStream(again);
  // Reading and writing again changes no byte, so a save does not drift when it is loaded and
  // stored repeatedly.
  EXPECT_EQ(again.Bytes(), writer.Bytes());

  // A file of the original writer: a flag's chunk only while it is on.
  TLcfgPlayerItem hero(1);
  // Chunk 93 switches LockEquipment on, and chunk 95, present but zero, counts as off.
  testing::ReadRecord(hero, RecordBytes({IntChunk(31, 4), Chunk(93, {1}), Chunk(95, {0})}));
  EXPECT_FALSE(hero.TwoWeapons);
  EXPECT_TRUE(hero.LockEquipment);
  EXPECT_FALSE(hero.AutoBattle);
  EXPECT_FALSE(hero.MightyGuard);

  // A hero the save does not hold at all starts as in a new game.
  TLcfgPlayer older;
  older.GetOrCreate(2).Level = 30;
  TStreamWriter older_writer;
  older.WriteToStream(older_writer);
  TStreamReader older_reader(older_writer.Bytes());
  // The same list is read into again. Hero 1 had its flags off from the first save, so this also
  // checks that nothing of the earlier contents remains.
  loaded.ReadFromStream(older_reader);
  const TLcfgPlayerItem& missing = loaded.Get(1);
  EXPECT_TRUE(missing.TwoWeapons && missing.LockEquipment && missing.AutoBattle && missing.MightyGuard);
  EXPECT_EQ(loaded.Get(2).Level, 30);
}

}  // namespace
}  // namespace zorv
