// Carrying out the head of the action list: what keeps it waiting, the
// validation of the action, First strike, the conditions' turn for every
// battler, monster attacks, self-destruct and escape, monster skills with
// reflection, a hero's attack and cast through its sprite's callbacks,
// strike counts, and items.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "battle/actions/ActionsFixture.h"
#include "field/LGD_PartyInfo.h"

namespace zorv {
namespace {

using testing::ActionsTest;
using testing::AddConditionRecord;
using testing::AddHeroRecord;
using testing::AddItemRecord;
using testing::AddSkillRecord;
using testing::SetFlag;

// Tests how battle actions are carried out, from checking the order to its effects on HP, SP,
// conditions and switches. A test fills in a battler's Action, sets ActionState to 1 and calls
// PerformHead, which returns true when the entry is finished and false when it must wait or needs
// a new command. A hero's attack is split in two: PerformHead starts the motion, and HeroStrike,
// called here by hand in the sprite's place, does the damage. The test context records messages,
// waits and event checks. ItemActions builds on the same set-up but adds a real party inventory.
class ActionFlow : public ActionsTest {
 protected:
  // The base set-up comes first because the records and battlers are built on it. The sleep
  // condition has no chance of recovery, so a battler given it stays an easy target: attacks on it
  // always hit.
  void SetUp() override {
    ActionsTest::SetUp();
    TLcfStatusItem& sleep = AddConditionRecord(kSleep);
    sleep.Restriction = kRestrictionCannotAct;
    sleep.RecoveryChance = 0;
    sleep.Priority = 10;
    // PartyHero takes a record number while targets are party positions: hero 1 is target 0 and
    // hero 2 is target 1.
    hero_ = &PartyHero(1);
    hero_->HP = hero_->MaxHp();
    monster_ = &GroupMonster(0);
    hero_->Gauge = monster_->Gauge = 0;
  }

  // Fills in a basic action and marks it as ready. Skill tests call it for the target and state,
  // then overwrite Kind and Skill.
  static void Attack(TLcfgUnitItem& battler, uint8_t targetKind, int targetIndex, uint8_t basic = kBasicAttack) {
    battler.Action.Kind = kActionBasic;
    battler.Action.Basic = basic;
    battler.Action.TargetKind = targetKind;
    battler.Action.TargetIndex = targetIndex;
    battler.ActionState = 1;
  }

  // A skill dealing a fixed 40 HP to one enemy.
  TLcfSkillItem& Fire(int id = 1) {
    TLcfSkillItem& fire = AddSkillRecord(id);
    fire.Scope = kScopeEnemy;
    fire.AffectsHp = true;
    fire.BaseEffect = 40;
    // With no magic share, no variance and no defence, the loss is exactly 40, so tests can
    // compare HP for equality.
    fire.MagicalRate = 0;
    fire.Variance = 0;
    fire.IgnoresDefense = true;
    fire.SpCost = 10;
    return fire;
  }

  static constexpr int kSleep = 2;
  TLcfgPlayerItem* hero_ = nullptr;
  TLcfgMonsterItem* monster_ = nullptr;
};

// One refused action: prepare spoils the order of a freshly reset battler, and finished is the
// value PerformHead must return for it.
struct ValidationCase {
  const char* name;
  bool monster;
  std::function<void(TLcfgUnitItem&)> prepare;
  bool finished;
};

TEST_F(ActionFlow, AnActionThatCannotBeDoneIsDroppedOrWaitsForANewCommand) {
  Fire();
  // Item 30 exists but is not given to the party, and item 31 is not in the database at all, so
  // the two item cases fail for different reasons.
  AddItemRecord(30, kItemMedicine);
  const std::vector<ValidationCase> cases = {
      {"a hero's item the party does not have", false,
       [](TLcfgUnitItem& b) {
         b.Action.Kind = kActionItem;
         b.Action.Item = 30;
         b.Action.TargetKind = kTargetHero;
       },
       false},
      {"an item the database lacks", false,
       [](TLcfgUnitItem& b) {
         b.Action.Kind = kActionItem;
         b.Action.Item = 31;
       },
       false},
      {"a hero's skill it cannot afford", false,
       [](TLcfgUnitItem& b) {
         b.Action.Kind = kActionSkill;
         b.Action.Skill = 1;
         b.Action.TargetKind = kTargetMonster;
         b.SP = 0;
       },
       false},
      {"a hero target beyond the party", false, [](TLcfgUnitItem& b) { Attack(b, kTargetHero, 3); }, false},
      {"a negative hero target", false, [](TLcfgUnitItem& b) { Attack(b, kTargetHero, -1); }, false},
      {"a monster's skill it cannot afford", true,
       [](TLcfgUnitItem& b) {
         b.Action.Kind = kActionSkill;
         b.Action.Skill = 1;
         b.Action.TargetKind = kTargetHero;
         b.SP = 0;
       },
       true},
  };
  for (const ValidationCase& c : cases) {
    SCOPED_TRACE(c.name);
    // The cast gives both branches a common base type; a hero and a monster reference have none
    // that the conditional operator would find.
    TLcfgUnitItem& battler = c.monster ? static_cast<TLcfgUnitItem&>(*monster_) : *hero_;
    battler.Action.Reset();
    // The previous case left the state at 0, so it is set again before the order is spoiled.
    battler.ActionState = 1;
    c.prepare(battler);
    const int checks = context.CheckEventsCount;
    int motions = 0;
    context.OnStartHeroMotion = [&](TLcfgPlayerItem&) { ++motions; };
    // A hero gets false, since the player can choose again; a monster gets true and simply loses
    // its turn.
    EXPECT_EQ(actions.PerformHead(battler), c.finished);
    EXPECT_EQ(battler.ActionState, 0);
    // Even a refused action asks for the battle events to be checked, exactly once.
    EXPECT_EQ(context.CheckEventsCount, checks + 1);
    EXPECT_EQ(motions, 0);
    EXPECT_TRUE(context.Messages.empty());
    EXPECT_EQ(hero_->HP, hero_->MaxHp());
  }
}

TEST_F(ActionFlow, TheHeadWaitsForAnimationsAndForBattlersStillActing) {
  Attack(*monster_, kTargetHero, 0);
  // The obstacles are set up and removed one at a time, so each false result has a single cause.
  heroes.ShowPartyAnimation(1, false, 0);
  EXPECT_FALSE(actions.PerformHead(*monster_));
  heroes.PartyAnimation().Stop();

  TLcfgMonsterItem& other = GroupMonster(1);
  // State 2 marks a battler in the middle of acting. Another monster in that state is enough to
  // hold the head back.
  other.ActionState = 2;
  EXPECT_FALSE(actions.PerformHead(*monster_));
  other.ActionState = 0;

  // A monster waits for a hero's motion.
  hero_->ActionState = 2;
  EXPECT_FALSE(actions.PerformHead(*monster_));
  EXPECT_EQ(hero_->HP, hero_->MaxHp());

  // So does another hero; a hero knocked out in its motion is released.
  TLcfgPlayerItem& second = PartyHero(2);
  second.HP = second.MaxHp();
  Attack(second, kTargetMonster, 0);
  EXPECT_FALSE(actions.PerformHead(second));
  // Waiting leaves the acting hero alone as long as it is alive.
  EXPECT_EQ(hero_->ActionState, 2);
  hero_->AddCondition(kKnockedOutCondition);
  const int checks = context.CheckEventsCount;
  // The call that releases the fallen hero still returns false: it resets the state and asks for
  // an event check, and the waiting action has to be tried again.
  EXPECT_FALSE(actions.PerformHead(second));
  EXPECT_EQ(hero_->ActionState, 0);
  EXPECT_EQ(context.CheckEventsCount, checks + 1);

  // A hero no longer in the party, or knocked out, does nothing.
  EXPECT_TRUE(actions.PerformHead(*hero_));
  // The hero leaves the party and is revived, so absence alone must now stop it.
  party.Members.erase(party.Members.begin());
  hero_->RemoveCondition(kKnockedOutCondition);
  EXPECT_TRUE(actions.PerformHead(*hero_));
  EXPECT_EQ(hero_->ActionState, 0);
}

TEST_F(ActionFlow, FirstStrikeSkipsMonstersUntilAHeroHasActed) {
  // Condition 3 serves as a turn counter: it starts at 1 and would read 2 if the skipped action
  // had counted as a turn.
  AddConditionRecord(3);
  hero_->AddCondition(3);
  hero_->AddCondition(kSleep);  // always hit
  Attack(*monster_, kTargetHero, 0);
  context.First = true;
  // The skipped monster counts as finished, so it loses this action instead of waiting for the
  // heroes.
  EXPECT_TRUE(actions.PerformHead(*monster_));
  EXPECT_EQ(hero_->HP, hero_->MaxHp());
  EXPECT_EQ(hero_->ConditionTurns(3), 1);  // no turn passed

  TLcfgPlayerItem& second = PartyHero(2);
  second.HP = second.MaxHp();
  Attack(second, kTargetMonster, 0, kBasicDefend);
  EXPECT_TRUE(actions.PerformHead(second));
  // A hero's action ends the first strike, even one that harms nobody, such as defending.
  EXPECT_FALSE(context.First);
  EXPECT_EQ(second.Pose, kPoseDefend);
  // No sprite is there to end the hero's action, so the state is cleared by hand; a hero left
  // acting would hold the monster back.
  second.ActionState = 0;

  EXPECT_TRUE(actions.PerformHead(*monster_));
  EXPECT_LT(hero_->HP, hero_->MaxHp());
}

TEST_F(ActionFlow, EveryBattlersConditionsAdvanceWhenAnyoneActs) {
  TLcfStatusItem& slow = AddConditionRecord(3);
  // A recovery time of 99 turns keeps the condition from wearing off during the test.
  slow.RecoveryTurns = 99;
  TLcfgMonsterItem& other = GroupMonster(1);
  hero_->AddCondition(3);
  other.AddCondition(3);
  monster_->AddCondition(3);
  // Observing harms nobody, so the turn counts are the change to look for.
  Attack(*monster_, kTargetNone, 0, kBasicObserve);
  EXPECT_TRUE(actions.PerformHead(*monster_));
  // The count goes from 1 to 2 for the hero, for the other monster and for the one acting.
  EXPECT_EQ(hero_->ConditionTurns(3), 2);
  EXPECT_EQ(other.ConditionTurns(3), 2);
  EXPECT_EQ(monster_->ConditionTurns(3), 2);
  ASSERT_EQ(context.Messages.size(), 1U);
  EXPECT_EQ(context.Messages[0], "Observe Battle");
  // The actor flashes white (the message's wait has run a frame of it).
  EXPECT_EQ(monster_->FlashRed, 31);
  EXPECT_GT(monster_->FlashDuration, 0);
}

TEST_F(ActionFlow, AMonsterAttacksWithAnimationAndADoubleAttackHitsTwice) {
  hero_->AddCondition(kSleep);
  Attack(*monster_, kTargetHero, 0);
  EXPECT_TRUE(actions.PerformHead(*monster_));
  EXPECT_TRUE(heroes.PartyAnimation().Playing());
  EXPECT_EQ(heroes.PartyAnimation().AnimationId(), 1);
  EXPECT_EQ(heroes.PartyAnimation().Target(), 0);
  const int single = hero_->MaxHp() - hero_->HP;
  EXPECT_GT(single, 0);
  // A plain attack shows no message, unlike the double attack below.
  EXPECT_TRUE(context.Messages.empty());
  // An animation still playing would make the next PerformHead wait.
  heroes.PartyAnimation().Stop();

  // A dead target gives way to the first living hero.
  TLcfgPlayerItem& second = PartyHero(2);
  second.HP = second.MaxHp();
  second.AddCondition(kSleep);
  hero_->AddCondition(kKnockedOutCondition);
  Attack(*monster_, kTargetHero, 0, kBasicDoubleAttack);
  monster_->ActionState = 0;
  EXPECT_TRUE(actions.PerformHead(*monster_));
  // The new target is written back into the action: position 0 has become 1.
  EXPECT_EQ(monster_->Action.TargetIndex, 1);
  ASSERT_FALSE(context.Messages.empty());
  EXPECT_EQ(context.Messages.back(), "Double Attack");
  const int twice = second.MaxHp() - second.HP;
  // Two hits of 10 / 2 - 5 / 4 = 4 each, within the variance.
  EXPECT_GE(twice, 2 * 4);
  // In whole numbers 10 / 2 - 5 / 4 is 5 - 1 = 4. Variance may add one point to each hit, hence 8
  // to 10 for the pair.
  EXPECT_LE(twice, 2 * 5);
  EXPECT_EQ(hero_->HP, 0);
}

TEST_F(ActionFlow, SelfDestructHitsEveryLivingHero) {
  TLcfMonsterItem& record = DataBase().Monsters.Get(1);
  record.Attack = 100;
  // The extra HP leaves room for the full damage; a hero who ran out would show a smaller loss
  // than was dealt.
  hero_->MaxHpBonus = 1000;
  hero_->HP = hero_->MaxHp();
  TLcfgPlayerItem& fallen = PartyHero(2);
  fallen.AddCondition(kKnockedOutCondition);
  Attack(*monster_, kTargetAllHeroes, 0, kBasicSelfDestruct);
  EXPECT_TRUE(actions.PerformHead(*monster_));
  EXPECT_EQ(context.Messages.front(), "Self-Destruct");
  EXPECT_FALSE(monster_->Present);
  // The monster is gone from the battle at once, while the timer still runs for its disappearance.
  EXPECT_EQ(monster_->VanishTimer, kMonsterVanishFrames);
  // 100 - 5 / 2 = 98, within 40 percent.
  const int loss = hero_->MaxHp() - hero_->HP;
  // The 40 percent is the whole spread, a fifth to either side: 98 * 0.8 = 78.4 and 98 * 1.2 =
  // 117.6, which leaves 79 to 117.
  EXPECT_GE(loss, 79);
  EXPECT_LE(loss, 117);
  EXPECT_EQ(fallen.HP, 0);
  // No popup number was started either, so the fallen hero was passed over rather than hit for
  // nothing.
  EXPECT_EQ(fallen.PopupTimer, 0);
}

TEST_F(ActionFlow, AMonsterEscapesUnlessSurrounded) {
  struct Case {
    int condition;
    bool present;
    uint8_t basicAfter;
    int leaveTimer;
  };
  const std::vector<Case> cases = {{0, false, kBasicEscape, kMonsterLeaveFrames},
                                   {kBattleSurround, true, kBasicDoNothing, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.condition);
    // Fetched again for each case: the first escape clears Present and sets the leave timer, while
    // the second case expects a monster that is present with its timer at 0.
    TLcfgMonsterItem& monster = GroupMonster(0);
    context.BattleCondition = c.condition;
    context.Messages.clear();
    Attack(monster, kTargetNone, 0, kBasicEscape);
    EXPECT_TRUE(actions.PerformHead(monster));
    ASSERT_EQ(context.Messages.size(), 1U);
    // The message appears in both cases, so it announces the attempt and not its success.
    EXPECT_EQ(context.Messages[0], "Escape");
    EXPECT_EQ(monster.Present, c.present);
    EXPECT_EQ(monster.Action.Basic, c.basicAfter);
    EXPECT_EQ(monster.LeaveTimer, c.leaveTimer);
  }
}

TEST_F(ActionFlow, AHeroWhoseEscapeFailsWaits) {
  Attack(*hero_, kTargetNone, 0, kBasicEscape);
  hero_->Pose = kPoseEscaping;
  int rolls = 0;
  context.OnRollHeroEscape = [&] {
    ++rolls;
    return false;
  };
  // A failed roll still uses up the action. The order turns into doing nothing and the escaping
  // pose is dropped.
  EXPECT_TRUE(actions.PerformHead(*hero_));
  EXPECT_EQ(rolls, 1);
  EXPECT_EQ(hero_->Action.Basic, kBasicDoNothing);
  EXPECT_EQ(hero_->Pose, kPoseIdle);

  Attack(*hero_, kTargetNone, 0, kBasicChangeRow);
  hero_->NextRow = 0;
  EXPECT_TRUE(actions.PerformHead(*hero_));
  EXPECT_EQ(hero_->Pose, kPoseRowChange);
  // Changing rows flips NextRow, here from 0 to 1, and shows its own pose.
  EXPECT_EQ(hero_->NextRow, 1);
}

TEST_F(ActionFlow, AMonsterSkillIsNamedPaidAndReflected) {
  Fire();
  monster_->SP = 30;
  Attack(*monster_, kTargetHero, 0);
  monster_->Action.Kind = kActionSkill;
  monster_->Action.Skill = 1;
  EXPECT_TRUE(actions.PerformHead(*monster_));
  ASSERT_EQ(context.Messages.size(), 1U);
  EXPECT_EQ(context.Messages[0], "skill 1");
  // The skill's name stays up for a wait of 20 to 30, the first wait asked for.
  EXPECT_EQ(context.Waits.front(), std::make_pair(20, 30));
  // 30 SP less the cost of 10.
  EXPECT_EQ(monster_->SP, 20);
  EXPECT_EQ(hero_->MaxHp() - hero_->HP, 40);
  EXPECT_EQ(monster_->ActionPhase, 1);

  // A hero that reflects turns the skill on the caster.
  TLcfStatusItem& mirror = AddConditionRecord(3);
  mirror.Reflects = true;
  hero_->AddCondition(3);
  // Back to full HP, so a loss here could only come from the second cast.
  hero_->HP = hero_->MaxHp();
  monster_->ActionState = 0;
  Attack(*monster_, kTargetHero, 0);
  monster_->Action.Kind = kActionSkill;
  monster_->Action.Skill = 1;
  EXPECT_TRUE(actions.PerformHead(*monster_));
  EXPECT_EQ(hero_->HP, hero_->MaxHp());
  // The monster had taken no damage before, so these 40 points are its own skill coming back.
  EXPECT_EQ(monster_->MaxHp() - monster_->HP, 40);
  // The animation follows the reflected skill: it plays on the monster group, at the caster's
  // position.
  EXPECT_EQ(BattleGroup()->GroupAnimation().Target(), 0);
}

TEST_F(ActionFlow, AMonsterSkillOnAMonsterItWouldNotAffectIsSkipped) {
  TLcfSkillItem& heal = AddSkillRecord(1);
  heal.Scope = kScopeAlly;
  // Without an effect on HP the skill has nothing to do for its target.
  heal.AffectsHp = false;
  Attack(*monster_, kTargetMonster, 0);
  monster_->Action.Kind = kActionSkill;
  monster_->Action.Skill = 1;
  // A skipped skill counts as finished, yet it is neither announced nor paid for.
  EXPECT_TRUE(actions.PerformHead(*monster_));
  EXPECT_TRUE(context.Messages.empty());
  EXPECT_EQ(monster_->SP, monster_->MaxSp());
}

TEST_F(ActionFlow, AHeroAttacksThroughItsSpriteAndPaysItsWeaponsSp) {
  TLcfItemItem& sword = AddItemRecord(10, kItemWeapon);
  sword.AttackSp = 5;
  TLcfItemItem& charm = AddItemRecord(11, kItemAccessory);
  charm.HalfSpCost = true;
  hero_->PlaceEquipment(kSlotWeapon, 10);
  hero_->PlaceEquipment(kSlotAccessory, 11);
  hero_->SP = 20;
  TLcfgMonsterItem& second = GroupMonster(1);
  second.AddCondition(kSleep);
  // The chosen target is already down, so the strike has to find the next living monster.
  monster_->AddCondition(kKnockedOutCondition);
  Attack(*hero_, kTargetMonster, 0);
  int motions = 0;
  context.OnStartHeroMotion = [&](TLcfgPlayerItem& h) {
    EXPECT_EQ(&h, hero_);
    ++motions;
  };
  // True comes back as soon as the motion has started; the damage is still to come.
  EXPECT_TRUE(actions.PerformHead(*hero_));
  EXPECT_EQ(motions, 1);
  EXPECT_EQ(hero_->ActionState, 2);
  EXPECT_EQ(second.HP, second.MaxHp());  // nothing before the strike frame

  // Called directly, as the hero's sprite would do at its strike frame. SP is paid and the target
  // settled here, not when the motion begins.
  actions.HeroStrike(*hero_);
  EXPECT_EQ(hero_->SP, 17);  // (5 + 1) / 2
  EXPECT_EQ(hero_->Action.TargetIndex, 1);
  EXPECT_LT(second.HP, second.MaxHp());
}

TEST_F(ActionFlow, StrikesMultiplyByRepeatsAttackTwiceAndTheEventsRepetition) {
  TLcfItemItem& bow = AddItemRecord(10, kItemWeapon);
  bow.BattleAnimations.GetOrCreate(1).RangedRepeat = 2;
  TLcfItemItem& twin = AddItemRecord(11, kItemWeapon);
  twin.DoubleAttack = true;
  twin.BattleAnimations.GetOrCreate(1).RangedRepeat = 2;
  DataBase().Battle.Commands.GetOrCreate(1).Type = kBattleCommandAttack;
  DataBase().Battle.Commands.GetOrCreate(2).Type = kBattleCommandDefend;
  struct Case {
    const char* name;
    int weapon;
    int command, repeated, count;
    int strikes;
  };
  // RangedRepeat counts extra strikes, so 2 means 1 + 2 = 3. Striking twice doubles that to 6, and
  // an event's repetition of 3 makes 18. The repetition applies when the current command is the
  // repeated one and is of the attack type, which is why both rows with command 2 stay at 6.
  const std::vector<Case> cases = {
      {"bare hands", 0, 1, 0, 1, 1},
      {"a weapon that repeats twice", 10, 1, 0, 1, 3},
      {"and strikes twice", 11, 1, 0, 1, 6},
      {"an event repeats the attack command three times", 11, 1, 1, 3, 18},
      {"another command than the repeated one", 11, 2, 1, 3, 6},
      {"a repeated command of the defend type", 11, 2, 2, 3, 6},
      {"a repetition below 1 counts as 1", 10, 1, 1, 0, 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    hero_->PlaceEquipment(kSlotWeapon, c.weapon);
    hero_->CurrentCommand = c.command;
    hero_->RepeatedCommand = c.repeated;
    hero_->RepeatCount = c.count;
    EXPECT_EQ(TLcfBattleActions::StrikeTotal(*hero_), c.strikes);
  }
}

TEST_F(ActionFlow, AHeroCastIsRefusedWithoutSpAndFreeFromAnItem) {
  Fire();
  monster_->AddCondition(kSleep);
  hero_->Action.Kind = kActionSkill;
  hero_->Action.Skill = 1;
  hero_->Action.TargetKind = kTargetMonster;
  hero_->Action.TargetIndex = 0;
  hero_->SP = 5;
  // 5 SP do not cover the cost of 10. The refusal comes before anything is paid or dealt.
  EXPECT_FALSE(actions.HeroCast(*hero_));
  EXPECT_EQ(hero_->SP, 5);
  EXPECT_EQ(monster_->HP, monster_->MaxHp());

  hero_->SP = 15;
  EXPECT_TRUE(actions.HeroCast(*hero_));
  EXPECT_EQ(hero_->SP, 5);
  EXPECT_EQ(monster_->MaxHp() - monster_->HP, 40);
  // The sprite shows the animation: the cast itself does not.
  EXPECT_FALSE(BattleGroup()->GroupAnimation().Playing());

  // The action still names skill 1. With the kind changed to an item, the 5 SP left are enough
  // because nothing is charged.
  hero_->Action.Kind = kActionItem;
  EXPECT_TRUE(actions.HeroCast(*hero_));
  EXPECT_EQ(hero_->SP, 5);
  // Two casts of 40 each; the refused one added nothing.
  EXPECT_EQ(monster_->MaxHp() - monster_->HP, 80);
}

TEST_F(ActionFlow, AnActionsSwitchesAreSetAfterIt) {
  Attack(*monster_, kTargetNone, 0, kBasicObserve);
  monster_->Action.SwitchOn = 5;
  monster_->Action.SwitchOff = 6;
  // Switch 6 starts on so that turning it off can be seen.
  system.SetSwitch(6, true);
  EXPECT_TRUE(actions.PerformHead(*monster_));
  EXPECT_TRUE(system.GetSwitch(5));
  EXPECT_FALSE(system.GetSwitch(6));
}

// Items go through the field's party, which counts their uses.
class ItemActions : public ActionFlow {
 protected:
  // Replaces the party of the base set-up with inventory_. The world and the field view must point
  // at the same object, or items would be counted in one party and used from another.
  void SetUp() override {
    ActionFlow::SetUp();
    inventory_.Members = {1, 2};
    // The member count is stored apart from the list and has to agree with it.
    inventory_.MemberCountStored = 2;
    World().PartyInfo = &inventory_;
    SetFieldView(&inventory_);
    AddHeroRecord(2);
    second_ = &NewHero(2);
    second_->HP = 20;
  }

  // Orders hero_ to use an item and marks the action as ready. The index is a party position, so 1
  // means second_.
  void UseItem(int item, uint8_t targetKind, int targetIndex) {
    hero_->Action.Kind = kActionItem;
    hero_->Action.Item = item;
    hero_->Action.TargetKind = targetKind;
    hero_->Action.TargetIndex = targetIndex;
    hero_->ActionState = 1;
  }

  TLcfgPartyInfo inventory_;
  TLcfgPlayerItem* second_ = nullptr;
};

TEST_F(ItemActions, MedicineHealsItsTargetsAndIsUsedUp) {
  struct Case {
    const char* name;
    uint8_t targetKind;
    int first, second;  // HP after
  };
  // The potion gives 50 HP. Aimed at position 1 it lifts the second hero from 20 to 70 and leaves
  // the first at 10; for the whole party the index does not matter and the first hero rises to 60
  // as well.
  const std::vector<Case> cases = {
      {"one hero", kTargetHero, 10, 70},
      {"the whole party", kTargetAllHeroes, 60, 70},
  };
  TLcfItemItem& potion = AddItemRecord(40, kItemMedicine);
  potion.HpPoints = 50;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    hero_->HP = 10;
    second_->HP = 20;
    inventory_.AddItem(40, 2);
    context.Messages.clear();
    UseItem(40, c.targetKind, 1);
    EXPECT_TRUE(actions.PerformHead(*hero_));
    EXPECT_EQ(hero_->HP, c.first);
    EXPECT_EQ(second_->HP, c.second);
    // Two were added and one was used, also when the potion healed both heroes.
    EXPECT_EQ(inventory_.OwnedCount(40), 1);
    ASSERT_EQ(context.Messages.size(), 1U);
    EXPECT_EQ(context.Messages[0], "item 40");
    EXPECT_EQ(hero_->ActionPhase, 2);
    // Takes away what is left, so that the next case starts from two potions again.
    inventory_.RemoveItem(40, 99);
  }
}

TEST_F(ItemActions, ReviveOnlyMedicineLeavesTheLivingAloneAndRaisesTheDead) {
  TLcfItemItem& feather = AddItemRecord(41, kItemMedicine);
  feather.OnlyDead = true;
  feather.HpPercent = 50;
  // Marks being knocked out as the condition the feather cures.
  SetFlag(feather.ConditionCount, feather.Conditions, kKnockedOutCondition);
  inventory_.AddItem(41, 5);
  // Cleared beforehand, so a popup seen later would have to come from this use.
  second_->PopupTimer = 0;
  UseItem(41, kTargetHero, 1);
  EXPECT_TRUE(actions.PerformHead(*hero_));
  EXPECT_EQ(second_->HP, 20);
  EXPECT_EQ(second_->PopupTimer, 0);
  EXPECT_EQ(second_->PopupText, "");

  // Half of 120 maximum HP.
  second_->AddCondition(kKnockedOutCondition);
  // The order still holds the feather and its target; only the state has to be set again.
  hero_->ActionState = 1;
  EXPECT_TRUE(actions.PerformHead(*hero_));
  EXPECT_FALSE(second_->HasCondition(kKnockedOutCondition));
  EXPECT_EQ(second_->HP, second_->MaxHp() / 2);
}

TEST_F(ItemActions, ASwitchItemSetsItsSwitchAndRunsTheEvents) {
  TLcfItemItem& lever = AddItemRecord(42, kItemSwitch);
  lever.SwitchID = 7;
  // Zero uses means the item has no limit, so the party still owns one afterwards.
  lever.Uses = 0;
  inventory_.AddItem(42, 1);
  UseItem(42, kTargetNone, 0);
  EXPECT_TRUE(actions.PerformHead(*hero_));
  EXPECT_TRUE(system.GetSwitch(7));
  EXPECT_EQ(inventory_.OwnedCount(42), 1);  // never used up
  ASSERT_FALSE(context.EventRuns.empty());
  // The events run for the hero who used the item, at moment 2.
  EXPECT_EQ(context.EventRuns.back().first, hero_);
  EXPECT_EQ(context.EventRuns.back().second, 2);
}

}  // namespace
}  // namespace zorv
