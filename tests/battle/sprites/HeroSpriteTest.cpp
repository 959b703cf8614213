/*
 * Drives a hero's battle sprite frame by frame against one monster and checks poses, positions,
 * strike timing, cell choice and drawn pixels. The fixture builds the database records, hero,
 * monster and fake battle context. A test then adjusts them, usually calls StartMotion, and
 * advances time through Frame, which updates the sprite before the animation players. Strikes and
 * casts come back through callbacks on the context and are logged with the shared frame number, so
 * expected timings are plain frame counts from the start of the case. Table tests mostly call
 * Fresh between rows to restart that count and rebuild the battle. The drawing tests add small
 * generated pictures and compare the sprite's output with boards composed by hand.
 */
#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "assets/AssetLookup.h"
#include "battle/HeroSprite.h"
#include "battle/TestBattleContext.h"
#include "battlers/BattlerFixture.h"
#include "battlers/PictureFolder.h"
#include "field/LGD_World.h"

namespace zorv::testing {
namespace {

// The expected positions below are worked out from these numbers, so changing one means
// recomputing the tables. A move to the target ends at x = 80 + 40 / 2 = 100, y = 100.
constexpr int kHomeX = 240, kHomeY = 120;
constexpr int kMonsterX = 80, kMonsterY = 100, kMonsterWidth = 40;
constexpr int kWeapon = 10, kLeftWeapon = 11;

// One hero, armed only if a test calls AddWeapon, with a basic attack aimed at monster index 0.
// Tests change hero, context or records after SetUp and before the frames they measure.
class HeroSpriteTest : public BattlerTest {
 protected:
  void SetUp() override {
    BattlerTest::SetUp();
    InBattleScene();
    // World() is shared beyond this test, so its value is kept here and put back in TearDown;
    // otherwise it would go on pointing at this fixture's heroes.
    saved_world_ = World();
    World().Heroes = &heroes;
    World().Screen = nullptr;
    AddHeroRecord(1).BattlerAnimation = 1;
    DataBase().BattlerAnimations.Clear();
    // Clearing record 1 also drops pose pictures and speeds set by an earlier case, so a fixture
    // that needs them must fill them in again after this SetUp.
    DataBase().BattlerAnimations.GetOrCreate(1).Clear();
    DataBase().Animations.Clear();
    // Short animations: a strike is never held back by them.
    for (int id : {1, 2, 3}) {
      TLcfAnimationItem& animation = DataBase().Animations.GetOrCreate(id);
      animation.Clear();
      animation.Frames().Clear();
      for (int f = 0; f < 5; ++f) animation.Frames().Append();
    }
    // Differs from the 2 that AddWeapon gives its items, so a test can tell from AnimationId()
    // whether the unarmed or the weapon animation was played.
    DataBase().Heroes.Get(1).UnarmedAnimation = 3;
    TLcfgMonsterItem& monster = monsters.GetOrCreate(1);
    monster.MonsterId = 1;
    AddMonsterRecord(1).MaxHp = 50;
    monster.HP = 50;
    monster.X = kMonsterX;
    monster.Y = kMonsterY;
    // The width matters to a move to the target, which stops half a sheet to the right of the
    // monster.
    monster.Sheet.SetSize(kMonsterWidth, 30);

    strikes.clear();
    frame = 0;
    // A new context discards callbacks and flags such as Victory or Events left by the previous
    // case. It must be replaced before the sprite is built on it.
    context = TTestBattleContext{};
    TLcfgPlayerItem& h = NewHero(1);
    party.Members = {&h};
    h.X = h.HomeX = kHomeX;
    h.Y = h.HomeY = kHomeY;
    h.Facing = 0;
    h.Action.Kind = kActionBasic;
    h.Action.Basic = kBasicAttack;
    h.Action.TargetKind = kTargetMonster;
    h.Action.TargetIndex = 0;
    // A test that assigns its own OnHeroStrike replaces this recorder, so strikes stays empty
    // unless the new callback also pushes to it.
    context.OnHeroStrike = [this](TLcfgPlayerItem&) { strikes.push_back(frame); };
    sprite = std::make_unique<TLcfHeroSprite>(context, h);
  }

  void TearDown() override {
    // The sprite goes first because it works on the context and on the hero owned by the fixture,
    // which the base TearDown may clear.
    sprite.reset();
    World() = saved_world_;
    BattlerTest::TearDown();
  }

  // Reaches the hero through the sprite, so it can be used only between the end of SetUp and
  // TearDown.
  TLcfgPlayerItem& Hero() { return sprite->Hero(); }
  // A fresh battle for the next case of a table.
  void Fresh() {
    // Both calls are virtual: in a derived fixture its own SetUp runs as well, which restores the
    // pictures and pose records there. What a test configured before this call is gone, so weapons
    // and callbacks are added after it.
    TearDown();
    SetUp();
  }

  // A weapon with this hero's battler data.
  TLcfCBADataItem& AddWeapon(int id, int slot) {
    TLcfItemItem& item = AddItemRecord(id, kItemWeapon);
    item.Animation = 2;
    Hero().EquipmentSlots[static_cast<size_t>(slot)] = static_cast<uint16_t>(id);
    TLcfCBADataItem& data = item.BattleAnimations.GetOrCreate(1);
    // No weapon sheet by default; the weapon drawing test sets 0, the index of the sword picture.
    data.WeaponIndex = -1;
    return data;
  }

  // One battle frame: the sprite, then the animation players.
  void Frame() {
    // Counted before the update so that a callback fired inside it logs the frame in progress; the
    // first frame is 1.
    ++frame;
    sprite->Update();
    monsters.GroupAnimation().Update({}, {});
    heroes.PartyAnimation().Update({}, {});
  }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) Frame();
  }
  // Frames until the hero settles out of its motion (at most `limit`).
  void RunMotion(int limit = 400) {
    // Does nothing if the hero is already settled, so StartMotion has to come first. Reaching the
    // limit is not reported here; the checks after the call have to catch a motion that never
    // ends.
    for (int i = 0; i < limit && !Settled(); ++i) Frame();
  }
  bool Settled() {
    // kPoseRest is deliberately not in the list: it is a passing state that the next frame turns
    // into one of these three.
    const uint8_t pose = Hero().Pose;
    return pose == kPoseIdle || pose == kPoseCondition || pose == kPoseDefend;
  }

  TTestBattleContext context;
  std::unique_ptr<TLcfHeroSprite> sprite;
  std::vector<int> strikes;  // frames of HeroStrike
  int frame = 0;

 private:
  TLcfgWorld saved_world_;
};

// --- Attack motions ---------------------------------------------------------

struct MotionCase {
  const char* name;
  int movement;
  std::vector<std::pair<int, std::pair<int, int>>> positions;  // frame -> (x, y)
  // The counter grows by 2 a frame and a strike comes 30 frames after the attack pose begins.
  // Moving takes 13 frames, giving 13 + 30 = 43; without movement the attack pose starts in frame
  // 1, giving 1 + 30 = 31.
  int strikeFrame;
};

TEST_F(HeroSpriteTest, AttackMotionsMoveStrikeAndReturn) {
  const std::vector<MotionCase> cases{
      // Frame 6: counter 12, x = 240 + 12 x (-24) / 25.
      {"step", kMoveStep, {{6, {229, 120}}, {12, {217, 120}}, {13, {216, 120}}}, 43},
      // A jump rises by sine[12 x 128 / 25] x 16 = 16 at frame 6.
      {"jump", kMoveJump, {{1, {239, 116}}, {6, {229, 104}}, {13, {216, 120}}}, 43},
      // To the target: the monster's right side (x + 20), its y.
      {"to target", kMoveToTarget, {{6, {173, 111}}, {13, {100, 100}}}, 43},
      {"none", kMoveNone, {{1, {240, 120}}, {13, {240, 120}}}, 31},
  };
  for (const MotionCase& c : cases) {
    SCOPED_TRACE(c.name);
    Fresh();
    AddWeapon(kWeapon, kSlotWeapon).Movement = c.movement;
    sprite->StartMotion();
    // Indexed by frame number, so entry 0 stays unused. The 59 frames run past the latest strike
    // at 43, which lets the strike list and event run be checked right after the loop.
    std::vector<std::pair<int, int>> seen(60);
    for (int f = 1; f < 60; ++f) {
      Frame();
      seen[static_cast<size_t>(f)] = {Hero().X, Hero().Y};
    }
    for (const auto& [at, position] : c.positions) EXPECT_EQ(seen[static_cast<size_t>(at)], position) << "frame " << at;
    EXPECT_EQ(strikes, std::vector<int>{c.strikeFrame});
    ASSERT_EQ(context.EventRuns.size(), 1u);
    EXPECT_EQ(context.EventRuns[0].first, &Hero());
    EXPECT_EQ(context.EventRuns[0].second, 2);
    RunMotion();
    EXPECT_EQ(Hero().Pose, kPoseIdle);
    EXPECT_EQ(std::pair(Hero().X, Hero().Y), std::pair(kHomeX, kHomeY));
  }
}

TEST_F(HeroSpriteTest, ReturnTakesThirteenFramesAndRestsOnConditionDefendOrIdle) {
  struct Case {
    const char* name;
    int condition;
    uint8_t basic;
    uint8_t pose;
  };
  for (const Case& c : std::vector<Case>{{"idle", 0, kBasicAttack, kPoseIdle},
                                         {"condition", 5, kBasicAttack, kPoseCondition},
                                         {"defend", 0, kBasicDefend, kPoseDefend}}) {
    SCOPED_TRACE(c.name);
    Fresh();
    AddWeapon(kWeapon, kSlotWeapon).Movement = kMoveStep;
    sprite->StartMotion();
    // The condition needs a database record before it can be given to the hero further down.
    AddConditionRecord(5);
    Frames(43);  // the strike
    ASSERT_EQ(Hero().Pose, kPoseReturn);
    // Condition and action change only after the strike, so the three cases share the same motion
    // up to here and differ only in the pose they settle in.
    if (c.condition > 0) Hero().SetConditionTurns(c.condition, 3);
    Hero().Action.Basic = c.basic;
    // Set to a nonzero value so that the final check proves the rest state resets it.
    Hero().ActionState = 2;
    // The return counts on from 25: 25 + 11 x 2 = 47. Three of 25 steps remain, 3 x 24 / 25 = 2
    // pixels, so the hero stands at 238.
    Frames(11);  // counter 47
    EXPECT_EQ(Hero().X, kHomeX - 2);
    Frame();
    EXPECT_EQ(Hero().Pose, kPoseReturn);
    Frame();  // counter 51: home
    EXPECT_EQ(Hero().Pose, kPoseRest);
    EXPECT_EQ(Hero().X, kHomeX);
    Frame();
    EXPECT_EQ(Hero().Pose, c.pose);
    EXPECT_EQ(Hero().ActionState, 0);
  }
}

TEST_F(HeroSpriteTest, StrikesFollowEveryThirtyFramesByTheStrikeTotal) {
  TLcfCBADataItem& data = AddWeapon(kWeapon, kSlotWeapon);
  data.RangedRepeat = 1;                              // n + 1 = 2
  DataBase().Items.Get(kWeapon).DoubleAttack = true;  // x 2
  sprite->StartMotion();
  RunMotion();
  // Two strikes from the repeat, doubled by the weapon, make four: the first at 1 + 30, the others
  // 30 frames apart. The battle event still runs once, not per strike.
  EXPECT_EQ(strikes, (std::vector<int>{31, 61, 91, 121}));
  EXPECT_EQ(context.EventRuns.size(), 1u);
}

TEST_F(HeroSpriteTest, EventRepetitionMultipliesStrikesOfAnAttackCommandOnly) {
  // Both rows ask for three repetitions. Command 4 is an attack and strikes three times; command 5
  // is a defend command, so the count is ignored and one strike remains.
  for (const auto& [command, expected] : std::vector<std::pair<int, size_t>>{{4, 3}, {5, 1}}) {
    SCOPED_TRACE(command);
    Fresh();
    DataBase().Battle.Commands.GetOrCreate(4).Type = kBattleCommandAttack;
    DataBase().Battle.Commands.GetOrCreate(5).Type = kBattleCommandDefend;
    AddWeapon(kWeapon, kSlotWeapon);
    Hero().CurrentCommand = command;  // the battle command the hero was given
    Hero().RepeatedCommand = command;
    Hero().RepeatCount = 3;
    sprite->StartMotion();
    RunMotion();
    EXPECT_EQ(strikes.size(), expected);
  }
}

TEST_F(HeroSpriteTest, TwoWeaponsStrikeRightThenLeftAndReturnAfterBoth) {
  AddWeapon(kWeapon, kSlotWeapon).Movement = kMoveStep;
  AddWeapon(kLeftWeapon, kSlotShield);
  // Gives the left weapon another animation than the right one's 2, so the check below can tell
  // which hand is playing.
  DataBase().Items.Get(kLeftWeapon).Animation = 3;
  Hero().TwoWeapons = true;
  std::vector<int> hands;
  // Replaces the fixture's recorder, so it has to log the frame itself besides the hand.
  context.OnHeroStrike = [&](TLcfgPlayerItem& hero) {
    strikes.push_back(frame);
    hands.push_back(hero.WeaponInUse);
  };
  sprite->StartMotion();
  // One frame past the right hand's strike at 43. The left hand takes over without a return
  // between, so its own strike follows at 43 + 30 = 73, and the event waits for it.
  Frames(44);
  EXPECT_EQ(Hero().Pose, kPoseLeftHand);
  EXPECT_EQ(Hero().X, kHomeX - 24);  // still forward
  EXPECT_TRUE(context.EventRuns.empty());
  EXPECT_EQ(monsters.GroupAnimation().AnimationId(), 3);  // the left hand's animation
  RunMotion();
  EXPECT_EQ(strikes, (std::vector<int>{43, 73}));
  EXPECT_EQ(hands, (std::vector<int>{0, 1}));
  EXPECT_EQ(context.EventRuns.size(), 1u);
  EXPECT_EQ(Hero().X, kHomeX);
}

TEST_F(HeroSpriteTest, UnarmedHeroDoesNotMoveAndPlaysItsUnarmedAnimation) {
  // Step data on a shield does not make the hero move.
  AddItemRecord(20, kItemShield).BattleAnimations.GetOrCreate(1).Movement = kMoveStep;
  Hero().EquipmentSlots[kSlotShield] = 20;
  sprite->StartMotion();
  Frame();
  EXPECT_TRUE(sprite->Unarmed());
  EXPECT_EQ(sprite->MovementKind(), kMoveNone);
  EXPECT_EQ(Hero().Pose, kPoseRightHand);
  EXPECT_EQ(monsters.GroupAnimation().AnimationId(), 3);
  EXPECT_EQ(monsters.GroupAnimation().Target(), 0);
  std::vector<int> xs;
  for (int f = 0; f < 60; ++f) {
    Frame();
    xs.push_back(Hero().X);
  }
  // Frames 2 to 61 are sampled, well past the strike at 31, so a late step forward or back would
  // show up too.
  EXPECT_EQ(xs, std::vector<int>(60, kHomeX));
  EXPECT_EQ(strikes, std::vector<int>{31});
}

TEST_F(HeroSpriteTest, NoLivingTargetCompletesAtOnceWithoutStrike) {
  AddWeapon(kWeapon, kSlotWeapon);
  // The only monster falls, so there is no other target to switch to. The attack pose is still
  // entered for one frame before the sprite gives up.
  monsters.MonsterAt(0).HP = 0;
  sprite->StartMotion();
  Frame();
  EXPECT_EQ(Hero().Pose, kPoseRightHand);
  Frame();
  EXPECT_EQ(Hero().Pose, kPoseRest);
  EXPECT_TRUE(strikes.empty());
}

TEST_F(HeroSpriteTest, AHeroFallingAtItsStrikeStaysDeadAtHome) {
  AddWeapon(kWeapon, kSlotWeapon).Movement = kMoveStep;
  // The hero is knocked out inside the strike callback, while the sprite is in the middle of its
  // update. The same frame must put it home and dead instead of starting the return, yet the event
  // of the finished action still runs.
  context.OnHeroStrike = [](TLcfgPlayerItem& hero) { hero.AddCondition(kKnockedOutCondition); };
  sprite->StartMotion();
  Frames(43);
  EXPECT_EQ(Hero().Pose, kPoseDead);
  EXPECT_EQ(Hero().X, kHomeX);
  EXPECT_EQ(context.EventRuns.size(), 1u);
  // Longer than the 13 frames of a return, so a motion that carried on after death would be
  // noticed.
  Frames(60);
  EXPECT_EQ(Hero().Pose, kPoseDead);
}

// --- Skills -----------------------------------------------------------------

TEST_F(HeroSpriteTest, SkillPlaysItsAnimationAtTheSecondFrameThenCastsAndStepsBack) {
  TLcfSkillItem& skill = AddSkillRecord(7);
  skill.Animation = 2;
  TLcfCBADataItem& data = skill.BattleAnimations.GetOrCreate(1);
  data.Movement = kMoveStep;
  data.Pose = 12;
  Hero().Action.Kind = kActionSkill;
  Hero().Action.Skill = 7;
  std::vector<int> casts;
  context.OnHeroCast = [&](TLcfgPlayerItem& hero) {
    casts.push_back(frame);
    // During the cast the saved pose names the skill state; once the cast is accepted it becomes
    // the rest pose, as checked after the frames below.
    EXPECT_EQ(hero.SavedPose, kPoseSkill);
    // The return value tells the sprite whether the cast went through; false ends the motion, as
    // the next test shows.
    return true;
  };
  sprite->StartMotion();
  Frames(14);  // forward in 13, then the skill state's counter 2
  EXPECT_EQ(Hero().Pose, kPoseSkill);
  EXPECT_EQ(sprite->PoseIndex(), 12);
  EXPECT_TRUE(monsters.GroupAnimation().Playing());
  EXPECT_EQ(monsters.GroupAnimation().AnimationId(), 2);
  Frames(30);
  EXPECT_EQ(casts, std::vector<int>{43});
  EXPECT_EQ(Hero().Pose, kPoseSkillReturn);  // counted the frame after
  EXPECT_EQ(Hero().SavedPose, kPoseRest);
  RunMotion();
  EXPECT_EQ(Hero().X, kHomeX);
  EXPECT_EQ(context.EventRuns.size(), 1u);
}

TEST_F(HeroSpriteTest, RefusedCastEndsTheMotion) {
  AddSkillRecord(7);
  Hero().Action.Kind = kActionSkill;
  Hero().Action.Skill = 7;
  int calls = 0;
  context.OnHeroCast = [&](TLcfgPlayerItem&) {
    ++calls;
    return false;
  };
  sprite->StartMotion();
  RunMotion(200);
  // A refused cast must not be tried again in the following frames, or this count would grow until
  // the limit.
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(Hero().Pose, kPoseIdle);
}

// --- States set by others ---------------------------------------------------

TEST_F(HeroSpriteTest, DamagePoseLastsThirtyFramesAndResumesASavedMotionState) {
  struct Case {
    uint8_t saved;
    uint8_t after;
  };
  // Only attack and return states are picked up again after the damage. An interrupted walk
  // forward is dropped, and the hero goes through rest to idle.
  for (const Case& c : std::vector<Case>{{kPoseRightHand, kPoseRightHand},
                                         {kPoseReturn, kPoseReturn},
                                         {kPoseMoveForward, kPoseIdle},
                                         {kPoseIdle, kPoseIdle}}) {
    SCOPED_TRACE(static_cast<int>(c.saved));
    Fresh();
    Frames(100);  // a long idle: the damage still lasts its own 30 frames
    Hero().SavedPose = c.saved;
    Hero().Pose = kPoseDamaged;
    Frames(29);
    EXPECT_EQ(Hero().Pose, kPoseDamaged);
    Frame();
    Frame();  // the rest state settles in the next frame
    EXPECT_EQ(Hero().Pose, c.after);
  }
}

TEST_F(HeroSpriteTest, DamageDuringAnAttackResumesItsStrike) {
  AddWeapon(kWeapon, kSlotWeapon).Movement = kMoveStep;
  sprite->StartMotion();
  Frames(20);
  ASSERT_EQ(Hero().Pose, kPoseRightHand);
  // The test acts as the code that deals damage: the current pose has to be saved before it is
  // overwritten, or there is nothing to resume.
  Hero().SavedPose = Hero().Pose;
  Hero().Pose = kPoseDamaged;
  Frames(30);
  EXPECT_EQ(Hero().Pose, kPoseRightHand);
  EXPECT_TRUE(strikes.empty());
  RunMotion();
  // Damage begins after frame 20 and ends at frame 50; the attack pose then starts its wait anew,
  // so the strike falls at 50 + 30 = 80 rather than at 43.
  EXPECT_EQ(strikes, std::vector<int>{80});
  EXPECT_EQ(Hero().X, kHomeX);
}

TEST_F(HeroSpriteTest, ItemPoseEndsAfterThirtyFramesAndRowChangeAtOnce) {
  Hero().Pose = kPoseItem;
  Frames(29);
  EXPECT_EQ(Hero().Pose, kPoseItem);
  Frame();
  EXPECT_EQ(Hero().Pose, kPoseRest);
  Hero().Pose = kPoseRowChange;
  Frame();
  EXPECT_EQ(Hero().Pose, kPoseRest);
}

TEST_F(HeroSpriteTest, RowShiftMovesPositionAndHomeBy24) {
  struct Case {
    int facing, condition, row, nextRow, shift;
  };
  // Moving from row 0 to row 1 adds 24 and the way back subtracts 24. Facing 1 turns the sign
  // round, except in a back attack or pincer battle, where it stays as for facing 0. Equal rows
  // give no shift.
  const std::vector<Case> cases{
      {0, kBattleNormal, 0, 1, 24},      {1, kBattleNormal, 0, 1, -24},   {1, kBattleBackAttack, 0, 1, 24},
      {1, kBattlePincer, 0, 1, 24},      {0, kBattleNormal, 1, 0, -24},   {1, kBattleNormal, 1, 0, 24},
      {1, kBattleBackAttack, 1, 0, -24}, {0, kBattleSurround, 1, 0, -24}, {0, kBattleNormal, 1, 1, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.facing << " " << c.condition << " " << c.row << "->" << c.nextRow);
    Fresh();
    context.BattleCondition = c.condition;
    Hero().Facing = c.facing;
    Hero().Row = c.row;
    Hero().NextRow = c.nextRow;
    Frame();
    EXPECT_EQ(Hero().X, kHomeX + c.shift);
    EXPECT_EQ(Hero().HomeX, kHomeX + c.shift);
    EXPECT_EQ(Hero().Row, c.nextRow);
    // A second frame proves the shift is applied once: Row now equals NextRow, so nothing more is
    // added.
    Frame();
    EXPECT_EQ(Hero().X, kHomeX + c.shift);
  }
}

TEST_F(HeroSpriteTest, EscapingHeroesWalkSixPixelsAFrameAwayFromTheMonsters) {
  for (const auto& [facing, allowed, step] :
       std::vector<std::tuple<int, bool, int>>{{0, true, 6}, {1, true, -6}, {0, false, 0}}) {
    Fresh();
    context.Escape = allowed;
    Hero().Facing = facing;
    Hero().Pose = kPoseEscaping;
    Frames(10);
    EXPECT_EQ(Hero().X, kHomeX + 10 * step);
    // The escaping pose is shown even where escape is not allowed and the hero stays put.
    EXPECT_EQ(sprite->PoseIndex(), 9);
  }
}

TEST_F(HeroSpriteTest, WhileBattleEventsRunTheHeroKeepsPoseAndPosition) {
  AddWeapon(kWeapon, kSlotWeapon).Movement = kMoveStep;
  sprite->StartMotion();
  Frames(5);
  const int x = Hero().X, counter = Hero().FrameCounter;
  context.Events = true;
  // 5 + 50 frames pass the usual strike at 43, so an unfrozen counter would have struck by now.
  Frames(50);
  EXPECT_EQ(Hero().X, x);
  EXPECT_EQ(Hero().FrameCounter, counter);
  EXPECT_EQ(Hero().Pose, kPoseMoveForward);
  EXPECT_TRUE(strikes.empty());
}

TEST_F(HeroSpriteTest, VictoryPoseForEveryoneButTheFallen) {
  context.Victory = true;
  Frame();
  EXPECT_EQ(Hero().Pose, kPoseVictory);
  // Victory is still on at this point; the dead pose must win over it.
  Hero().AddCondition(kKnockedOutCondition);
  Hero().Pose = kPoseDead;
  Frame();
  EXPECT_EQ(Hero().Pose, kPoseDead);
}

// --- Cells ------------------------------------------------------------------

TEST_F(HeroSpriteTest, CellRulesByState) {
  struct Case {
    uint8_t pose;
    int speed;
    int counter;
    int cell;
  };
  const std::vector<Case> cases{
      // attack: counter div speed, then 2
      {kPoseRightHand, 20, 0, 0},
      {kPoseRightHand, 20, 38, 1},
      {kPoseRightHand, 20, 40, 2},
      {kPoseLeftHand, 10, 10, 1},
      {kPoseLeftHand, 10, 58, 2},
      // damage: 0, 1, 2
      {kPoseDamaged, 20, 0, 0},
      {kPoseDamaged, 20, 20, 1},
      {kPoseDamaged, 20, 40, 2},
      // hold
      {kPoseDefend, 20, 20, 1},
      {kPoseDefend, 20, 40, 2},
      {kPoseDefend, 20, 400, 2},
      // cycle 0, 1, 2, 1
      {kPoseIdle, 20, 0, 0},
      {kPoseIdle, 20, 20, 1},
      {kPoseIdle, 20, 40, 2},
      {kPoseIdle, 20, 60, 1},
      {kPoseIdle, 20, 80, 0},
      {kPoseVictory, 20, 60, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << int(c.pose) << " at " << c.counter);
    DataBase().BattlerAnimations.Get(1).Speed = c.speed;
    Hero().Pose = c.pose;
    // Lets the sprite notice the new pose first. A change of pose restarts the counter, which
    // would otherwise wipe out the value set next.
    Frame();  // the state seen
    // The coming frame adds 2, so it is evaluated at exactly c.counter; a case at 0 starts from
    // -2.
    Hero().FrameCounter = c.counter - 2;
    if (c.pose == kPoseVictory) context.Victory = true;
    Frame();
    // This loop does not call Fresh, so the flag would carry over into the next case.
    context.Victory = false;
    EXPECT_EQ(sprite->Cell(), c.cell);
  }
}

// --- Missiles ---------------------------------------------------------------

TEST_F(HeroSpriteTest, StraightMissileFliesToItsTargetAndStrikesAfterTheFlight) {
  TLcfCBADataItem& data = AddWeapon(kWeapon, kSlotWeapon);
  data.Ranged = true;
  data.RangedSpeed = 2;  // 120
  sprite->StartMotion();
  Frame();  // go on
  EXPECT_FALSE(monsters.GroupAnimation().Playing());
  std::vector<std::pair<int, int>> at;
  std::vector<int> cells;
  // The first frame only enters the attack, so frame f has counter 2 x (f - 1): at[0] is counter 2
  // and the last entry, frame 61, is counter 120.
  for (int f = 2; f <= 61; ++f) {
    Frame();
    at.push_back(sprite->ProjectilePosition(0));
    cells.push_back(sprite->Cell());
  }
  EXPECT_EQ(sprite->FlightTime(), 120);
  // Counter 2: 240 + (80 - 240) x 2 / 120; counter 60: half way;
  // counter 118: (83, 101).
  EXPECT_EQ(at[0], std::pair(238, 120));
  EXPECT_EQ(at[29], std::pair(160, 110));
  EXPECT_EQ(at[58], std::pair(83, 101));
  EXPECT_EQ(cells[58], 0);
  // Counter 120: the flight is over and the hit's animation starts; the
  // strike waits until its 10 frames have run.
  EXPECT_TRUE(strikes.empty());
  EXPECT_EQ(monsters.GroupAnimation().AnimationId(), 2);
  EXPECT_TRUE(monsters.GroupAnimation().Playing());
  EXPECT_EQ(cells[59], 1);  // counter 120 div 120
  Frames(11);
  EXPECT_EQ(strikes, std::vector<int>{72});
}

TEST_F(HeroSpriteTest, OutAndBackMissileReachesTheTargetAtHalfFlight) {
  TLcfCBADataItem& data = AddWeapon(kWeapon, kSlotWeapon);
  data.Ranged = true;
  data.RangedSpeed = 0;  // 40
  DataBase().Items.Get(kWeapon).MissilePath = 1;
  // Level with the hero, so the line of flight is horizontal and the y values show the curve
  // alone.
  monsters.MonsterAt(0).Y = kHomeY;
  sprite->StartMotion();
  Frame();
  std::vector<std::pair<int, int>> at;
  bool animation_at_half = false;
  for (int f = 2; f <= 20; ++f) {
    Frame();
    at.push_back(sprite->ProjectilePosition(0));
    // Half of the 40 flight is counter 20, reached in frame 11. The hit's animation starts there,
    // when the missile is at the target, not when it is back.
    if (Hero().FrameCounter == 20) animation_at_half = monsters.GroupAnimation().Playing();
  }
  // r = 80, centre 160; counter 10: angle 63, counter 20: angle 127,
  // counter 30: angle 191 (below the line).
  EXPECT_EQ(at[4], std::pair(162, 80));
  EXPECT_EQ(at[9], std::pair(80, 119));
  EXPECT_EQ(at[14], std::pair(158, 160));
  EXPECT_TRUE(animation_at_half);
  // The loop ended at frame 20, so this reaches frame 31. The flight is over by frame 21, but the
  // strike still waits out the usual 30 frames.
  Frames(11);
  EXPECT_EQ(strikes, std::vector<int>{31});
}

TEST_F(HeroSpriteTest, EachMonsterInTurnSkipsTheFallen) {
  TLcfCBADataItem& data = AddWeapon(kWeapon, kSlotWeapon);
  data.Ranged = true;
  DataBase().Items.Get(kWeapon).MissileTargets = kMissileEachInTurn;
  for (int id : {2, 3}) {
    TLcfgMonsterItem& monster = monsters.GetOrCreate(id);
    monster.MonsterId = 1;
    monster.HP = 10;
    monster.X = 40 * id;
  }
  // Index 1 is monster id 2, since indexes count from 0. The strike total still includes it,
  // giving 3, while only indexes 0 and 2 are struck.
  monsters.MonsterAt(1).HP = 0;
  std::vector<int> aimed;
  context.OnHeroStrike = [&](TLcfgPlayerItem& hero) { aimed.push_back(hero.Action.TargetIndex); };
  sprite->StartMotion();
  RunMotion();
  EXPECT_EQ(sprite->StrikeTotal(), 3);
  EXPECT_EQ(aimed, (std::vector<int>{0, 2}));
}

// --- Sheets and drawing -----------------------------------------------------

class HeroSpriteDrawing : public HeroSpriteTest {
 protected:
  void SetUp() override {
    HeroSpriteTest::SetUp();
    // Three cells per row, each with an opaque left half (grey 100 in row
    // 0, 150 in row 1) and a transparent right half, and the cell number in
    // its top line so that cells differ.
    pictures_.Add("BattleCharSet/hero.xyz", 144, 96, [](int x, int y) {
      // The top line spans the whole cell with 200, 220 or 240, so it identifies a cell even in
      // the half that is otherwise transparent.
      if (y % 48 == 0) return uint8_t(200 + 20 * (x / 48));
      return uint8_t(x % 48 < 24 ? 100 + 50 * (y / 48) : 0);
    });
    pictures_.Add("BattleWeapon/sword.xyz", 192, 64,
                  [](int x, int) { return uint8_t(x % 64 >= 30 && x % 64 < 38 ? 60 : 0); });
    TLcfAnimation2Item& record = DataBase().BattlerAnimations.Get(1);
    for (int p = 0; p < TLcfAnimation2Item::kPoseCount; ++p) {
      record.GetPose(p).PictureName = "hero";
      // Pose 8 is the moving pose; a row of its own lets tests see from the pixels that the right
      // row was loaded.
      record.GetPose(p).Row = p == 8 ? 1 : 0;
    }
    record.GetWeapon(0).PictureName = "sword";
  }

  // The strip as our own sheet: cells as in the picture.
  void LoadStrip(TAuroraSheet& sheet, int row) {
    sheet.SetSize(144, 48);
    sheet.Transparent = true;
    sheet.LoadFromFile(GameAssets().FindAsset("hero", "BattleCharSet"), 0, row * 48, true);
  }

  PictureFolder pictures_;
};

TEST_F(HeroSpriteDrawing, MirroredSheetsFlipEachCellInPlace) {
  sprite->Prepare();
  TAuroraSheet& normal = sprite->PoseSheet(0, 0);
  TAuroraSheet& mirrored = sprite->PoseSheet(0, 1);
  ASSERT_EQ(normal.Width(), 144);
  ASSERT_EQ(mirrored.Width(), 144);
  for (int cell = 0; cell < 3; ++cell) {
    EXPECT_EQ(normal.Pixel(48 * cell, 0), 200 + 20 * cell);
    // Flipping the strip as a whole would also reverse the cell order and put 240 in cell 0; the
    // top line shows that the order is kept.
    EXPECT_EQ(mirrored.Pixel(48 * cell + 47, 0), 200 + 20 * cell);
    EXPECT_EQ(normal.Pixel(48 * cell + 2, 10), 100);
    EXPECT_EQ(mirrored.Pixel(48 * cell + 2, 10), 0);
    EXPECT_EQ(mirrored.Pixel(48 * cell + 45, 10), 100);
  }
  EXPECT_EQ(sprite->PoseSheet(8, 0).Pixel(0, 10), 150);  // row 1 of the picture
  EXPECT_EQ(sprite->WeaponSheet(0, 0).Width(), 192);
}

TEST_F(HeroSpriteDrawing, DrawingUsesTheSheetOfTheFacing) {
  sprite->Prepare();
  for (int facing : {0, 1}) {
    SCOPED_TRACE(facing);
    Hero().Facing = facing;
    TAuroraBoard drawn(320, 240), expected(320, 240);
    sprite->Draw(drawn, 3, -2);
    TAuroraSheet strip;
    LoadStrip(strip, 0);
    if (facing == 1) {
      // Our own mirror of cell 0: flip the whole strip, the cell lands at 96.
      strip.Mirror();
      expected.Draw(kHomeX + 3 - 24, kHomeY - 2 - 24, TRect{96, 0, 144, 48}, strip);
    } else {
      // Half of the 48 pixel cell is taken off to centre it on the hero; the 3 and -2 are the
      // offsets passed to Draw.
      expected.Draw(kHomeX + 3 - 24, kHomeY - 2 - 24, TRect{0, 0, 48, 48}, strip);
    }
    for (int y = 0; y < 240; ++y) {
      for (int x = 0; x < 320; ++x) ASSERT_EQ(drawn.Pixel(x, y), expected.Pixel(x, y)) << x << "," << y;
    }
  }
}

TEST_F(HeroSpriteDrawing, MissingPicturesAndRecordsAreReported) {
  DataBase().BattlerAnimations.Get(1).GetPose(3).PictureName = "absent";
  EXPECT_THROW(sprite->Prepare(), std::exception);
  // The picture is put back so that the next failure can come only from battler animation 9, which
  // has no record.
  DataBase().BattlerAnimations.Get(1).GetPose(3).PictureName = "hero";
  Hero().SetBattlerAnimation(9);
  EXPECT_THROW(sprite->Prepare(), ELcfError);
}

TEST_F(HeroSpriteDrawing, AfterimagesFollowAJumpButNotAStep) {
  for (const int movement : {kMoveStep, kMoveJump}) {
    SCOPED_TRACE(movement);
    Fresh();
    TLcfCBADataItem& data = AddWeapon(kWeapon, kSlotWeapon);
    data.Movement = movement;
    data.AfterImage = 1;
    sprite->Prepare();
    sprite->StartMotion();
    TAuroraBoard board(320, 240);
    std::vector<std::pair<int, int>> drawn_at{{kHomeX, kHomeY}, {kHomeX, kHomeY}, {kHomeX, kHomeY}};
    for (int f = 1; f <= 5; ++f) {
      Frame();
      // Drawing in every frame is part of the setup: the trail is made of positions that were
      // drawn, not merely passed through.
      sprite->Draw(board, 0, 0);
      drawn_at.emplace_back(Hero().X, Hero().Y);
    }
    // Frame 6: the moving pose (8, picture row 1) with the trail of the
    // three positions drawn before.
    Frame();
    // The five earlier drawings are still on the board and would spoil the comparison.
    board.Clear();
    sprite->Draw(board, 0, 0);
    TAuroraSheet strip;
    LoadStrip(strip, 1);
    const TRect cell{48 * sprite->Cell(), 0, 48 * sprite->Cell() + 48, 48};
    TAuroraBoard expected(320, 240);
    const std::pair<int, int> now{Hero().X, Hero().Y};
    const size_t n = drawn_at.size();
    // Eight entries are held by now, so these are indexes 5 to 7, the positions of frames 3 to 5,
    // followed by the present one.
    const std::vector<std::pair<int, int>> trail{drawn_at[n - 3], drawn_at[n - 2], drawn_at[n - 1], now};
    for (int i = 0; i < 3; ++i) {
      const auto& old = trail[static_cast<size_t>(i)];
      const auto& newer = trail[static_cast<size_t>(i + 1)];
      // An image is left out if either coordinate matches the next newer position. A step changes
      // only x, so it leaves no trail, while a jump changes both.
      if (old.first == newer.first || old.second == newer.second) continue;
      // Older images are fainter: 64, 128 and 192, then the hero itself at 255.
      strip.Opacity = 64 * (i + 1);
      expected.Draw(old.first - 24, old.second - 24, cell, strip);
    }
    strip.Opacity = 255;
    expected.Draw(now.first - 24, now.second - 24, cell, strip);
    // Only the hero's cell alone on a board: the step draws exactly that.
    TAuroraBoard alone(320, 240);
    alone.Draw(now.first - 24, now.second - 24, cell, strip);
    int differs_from_expected = 0, differs_from_alone = 0;
    for (int y = 0; y < 240; ++y) {
      for (int x = 0; x < 320; ++x) {
        differs_from_expected += board.Pixel(x, y) != expected.Pixel(x, y);
        differs_from_alone += board.Pixel(x, y) != alone.Pixel(x, y);
      }
    }
    EXPECT_EQ(differs_from_expected, 0);
    if (movement == kMoveStep) {
      EXPECT_EQ(differs_from_alone, 0);
    } else {
      // Makes sure the trail really shows in the jump case, so that the match with the expected
      // board means something.
      EXPECT_GT(differs_from_alone, 100);
    }
  }
}

TEST_F(HeroSpriteDrawing, RightHandWeaponIsBehindFacingLeftAndInFrontFacingRight) {
  // Where the weapon's column and the hero's opaque half overlap, the one
  // drawn last is seen.
  for (const auto& [facing, probe_x, weapon_in_front] :
       std::vector<std::tuple<int, int, bool>>{{0, kHomeX - 2, false}, {1, kHomeX + 1, true}}) {
    SCOPED_TRACE(facing);
    Fresh();
    AddWeapon(kWeapon, kSlotWeapon).WeaponIndex = 0;
    Hero().Facing = facing;
    sprite->Prepare();
    sprite->StartMotion();
    Frame();
    ASSERT_EQ(Hero().Pose, kPoseRightHand);
    TAuroraBoard board(320, 240);
    sprite->Draw(board, 0, 0);
    TAuroraSheet weapon;
    weapon.SetSize(192, 64);
    weapon.Transparent = true;
    weapon.LoadFromFile(GameAssets().FindAsset("sword", "BattleWeapon"), true);
    TAuroraSheet hero;
    LoadStrip(hero, 0);
    if (facing == 1) {
      weapon.Mirror();
      hero.Mirror();
    }
    // Cell 0 of each, mirrored cells sitting at the far end of the strip.
    TAuroraBoard weapon_only(320, 240), hero_only(320, 240);
    weapon_only.Draw(kHomeX - 32, kHomeY - 32, facing == 1 ? TRect{128, 0, 192, 64} : TRect{0, 0, 64, 64}, weapon);
    const int pose_cell = facing == 1 ? 96 : 0;
    hero_only.Draw(kHomeX - 24, kHomeY - 24, TRect{pose_cell, 0, pose_cell + 48, 48}, hero);
    // These three guard the probe: both pictures must be opaque there and differ in colour, or the
    // final check could not tell which one is in front.
    ASSERT_NE(weapon_only.Pixel(probe_x, kHomeY), 0);
    ASSERT_NE(hero_only.Pixel(probe_x, kHomeY), 0);
    ASSERT_NE(weapon_only.Pixel(probe_x, kHomeY), hero_only.Pixel(probe_x, kHomeY));
    const TAuroraBoard& seen = weapon_in_front ? weapon_only : hero_only;
    EXPECT_EQ(board.Pixel(probe_x, kHomeY), seen.Pixel(probe_x, kHomeY));
  }
}

}  // namespace
}  // namespace zorv::testing
