// The commands of battle event pages, run by the battle interpreter on a
// monster group of three (the third hidden) against a party of two: forced
// escapes, the monsters' HP, SP, conditions and presence, the backdrop,
// battle animations, ending the battle, and the battle conditional branch.

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "battlers/BattlerLinks.h"
#include "battlers/LGD_Monster.h"
#include "data/DataBaseObj.h"
#include "data/LD_Animation.h"
#include "data/LD_EventCodes.h"
#include "data/LD_MonGroup.h"
#include "data/LD_Status.h"
#include "script/world/WorldFixture.h"

namespace zorv::testing {
namespace {

// The end of a battle branch: not a command.
constexpr int32_t kBattleBranchEnd = 23311;

// Runs scripts of battle commands on a battle interpreter of its own and looks at what they leave
// behind. SetUp builds the records and wires the host callbacks once, and NewBattle then puts the
// monsters, heroes and recorded answers back to a known start, so a table test can run many cases
// in one fixture. Effects reach a test by two ways: directly in monsters_ and heroes_, or through
// the callbacks, which write into the fields at the end of the class. RunBattle drives the frames
// between the two.
class BattleCommandsTest : public WorldTest {
 protected:
  void SetUp() override {
    WorldTest::SetUp();
    TLcfMonsterItem& record = AddMonsterRecord(1);
    record.MaxHp = 100;
    record.MaxSp = 30;
    TLcfMonGroupItem& group = DataBase().MonsterGroups.GetOrCreate(1);
    // All three members share record 1, so one pair of maximum values, 100 HP and 30 SP, holds for
    // the whole group.
    for (int i = 0; i < 3; ++i) group.Members.Append().MonsterID = 1;
    DataBase().Animations.GetOrCreate(1);
    // The "cannot act" cases rest on this restriction. With a recovery chance of 0 the condition
    // is not left to chance while the frames run.
    TLcfStatusItem& dead = DataBase().Conditions.Get(kKnockedOutCondition);
    dead.Restriction = kRestrictionCannotAct;
    dead.RecoveryChance = 0;
    DataBase().System.EscapeSound.Name = "Run";
    DataBase().System.MonsterDefeatedSound.Name = "Defeat";
    party_.AddMember(2);
    // The link points at the fixture's own group, so what the commands change is what Monster()
    // reads.
    BattleGroup() = &monsters_;
    battle_.Commands = &commands_;
    // The callbacks capture the fixture and not its values, so a case that changes escape_allowed_
    // or last_ after SetUp still gets its new value answered.
    scripter_host_.BattleEscapeAllowedAnswer = [this] { return escape_allowed_; };
    scripter_host_.OnSetEscapeChance = [this](int percent) { escape_chance_ = percent; };
    scripter_host_.OnStopMonsters = [this] { ++stopped_; };
    scripter_host_.OnAttemptPartyEscape = [this](TLcfgPlayerItem& hero) { escapes_.push_back(hero.ID); };
    scripter_host_.OnSetBattleBackdrop = [this](const std::string& name) { backdrop_ = name; };
    scripter_host_.OnEndBattle = [this](int result) { ended_ = result; };
    scripter_host_.LastCommandAnswer = [this] { return last_; };
    // Only the hero of the last command has a command to report, and any other hero gets 0. The
    // "another hero" case of the battle branch relies on that 0.
    scripter_host_.HeroLastCommandAnswer = [this](int32_t hero) { return hero == last_.HeroId ? hero_command_ : 0; };
    // Tests without a table, such as the one for the animation's wait, use this first battle and
    // don't call NewBattle themselves.
    NewBattle();
  }

  void TearDown() override {
    battle_.Clear();
    monsters_.Clear();
    WorldTest::TearDown();
  }

  // Monsters 0 and 1 present with full HP and SP, monster 2 hidden; the
  // heroes as new; no links called yet.
  void NewBattle() {
    monsters_.Clear();
    monsters_.GroupId = 1;
    monsters_.BattleCondition = 0;
    for (int i = 0; i < 3; ++i) {
      // Group ids count from 1, while Monster() and the commands' arguments count positions from
      // 0, so id 1 is monster 0.
      TLcfgMonsterItem& monster = monsters_.GetOrCreate(i + 1);
      monster.Clear();
      monster.MonsterId = 1;
      monster.HP = 100;
      monster.SP = 30;
      // Only position 2 starts hidden. It serves both the command that shows a monster and the
      // check that a forced escape passes it by.
      monster.Present = i != 2;
    }
    heroes_.Reset();
    system_.Clear();
    system_.Scene = kSceneBattle;
    // The sound has to be forgotten for each battle, or LastSoundName would still give the name
    // from an earlier case where silence is expected.
    ForgetLastSound();
    escape_allowed_ = true;
    // -1 means that no chance was set. The commands under test set 100, so the two can't be
    // confused.
    escape_chance_ = -1;
    stopped_ = 0;
    escapes_.clear();
    backdrop_.clear();
    ended_ = -1;
    last_ = TLcfgLastBattleCommand{};
    hero_command_ = 0;
    Traced().clear();
  }

  // Runs the lines and an end line on the battle interpreter, at most
  // `frames` battle frames; true when the script ended.
  bool RunBattle(const std::vector<TLcfEventScriptLine>& lines, int frames = 5) {
    TLcfEventScriptList script;
    for (const TLcfEventScriptLine& line : lines) script.Append(line);
    // The end line is added here, so callers pass only the commands they are about.
    script.Append(Cmd(kEnd, 0));
    battle_.Start(0, script);
    // The limit keeps a script that waits from looping here for ever. It also lets a test stop on
    // purpose in the middle of a wait, by passing 1.
    for (int frame = 0; frame < frames && battle_.IsBusy(); ++frame) {
      // Each pass moves the clock on by a sixtieth of a second and refreshes the input before the
      // interpreter runs, so commands see the time and keys of their own frame.
      platform_.AdvanceClock(1000.0 / 60.0);
      input_->UpdateInput();
      battle_.RunBattle();
    }
    return !battle_.IsBusy();
  }

  // The position counts from 0 and must exist, as the pointer is dereferenced without a check.
  // NewBattle provides 0 to 2.
  TLcfgMonsterItem& Monster(int position) { return *monsters_.Items(position); }
  // Gives an empty string both when the state has no last sound and when that entry is null, so
  // tests can compare with "" to ask for silence.
  [[nodiscard]] std::string LastSoundName() const {
    const TJson state = DescribeAudioState();
    const TJson* sound = state.Find("last_sound");
    if (sound == nullptr || sound->IsNull()) return "";
    return sound->Find("name")->AsString("name");
  }

  TLcfgMonster monsters_;
  TLcfgBattleScripter battle_;
  bool escape_allowed_ = true;
  int escape_chance_ = -1;
  int stopped_ = 0;
  // Hero ids in the order in which their escape was attempted, so comparing the list checks the
  // order as well as the members.
  std::vector<int32_t> escapes_;
  std::string backdrop_;
  // Stays at -1 until the host is told that the battle ended, so a result of 0 would still be seen
  // as a result.
  int ended_ = -1;
  TLcfgLastBattleCommand last_;
  int32_t hero_command_ = 0;
};

// Prepare runs after NewBattle and before the script, so its changes survive the reset. Check runs
// once the script has ended.
struct BattleCase {
  std::string Name;
  std::function<void()> Prepare;  // may be empty
  std::vector<TLcfEventScriptLine> Lines;
  std::function<void()> Check;
};

// The third argument of the HP and SP commands tells how to read the fourth: 0 takes it as the
// amount, 1 as the number of a variable holding the amount. For HP, 2 takes it as a percentage of
// the current HP.
TEST_F(BattleCommandsTest, ScriptsLeaveTheirState) {
  const std::vector<BattleCase> cases = {
      {"HP: damage, healing, a share of the current HP, a variable",
       nullptr,
       {Do(kMonsterHp, {0, 1, 0, 30, 0}), Do(kMonsterHp, {0, 0, 0, 10}), Do(kMonsterHp, {1, 1, 2, 50, 0}), SetVar(3, 7),
        Do(kMonsterHp, {1, 1, 1, 3, 0}), Do(kMonsterHp, {1, 1, 5, 3, 0})},
       [this] {
         // 100 less 30 is 70, and healing 10 gives 80.
         EXPECT_EQ(Monster(0).HP, 80);
         // Half of the current 100 leaves 50, and variable 3 takes off 7 more, which gives 43. The
         // last command has the unknown amount kind 5 and changes nothing.
         EXPECT_EQ(Monster(1).HP, 43);
         EXPECT_EQ(Monster(0).LeaveTimer, 0);
       }},
      {"damage that may kill defeats the monster",
       nullptr,
       {Do(kMonsterHp, {0, 1, 0, 500, 1})},
       [this] {
         EXPECT_EQ(Monster(0).HP, 0);
         // The same 36 appears when a monster flees, so a defeated monster leaves on the same
         // timer. The last argument, 1, is what lets the damage kill.
         EXPECT_EQ(Monster(0).LeaveTimer, 36);
         EXPECT_EQ(LastSoundName(), "Defeat");
       }},
      {"damage that may not kill leaves one HP",
       nullptr,
       {Do(kMonsterHp, {0, 1, 0, 500, 0})},
       [this] {
         // The damage is the same 500 against 100 HP, but with a last argument of 0 it stops at 1,
         // and neither the timer nor the defeat sound starts.
         EXPECT_EQ(Monster(0).HP, 1);
         EXPECT_EQ(Monster(0).LeaveTimer, 0);
         EXPECT_EQ(LastSoundName(), "");
       }},
      {"SP lost and gained, by number and variable",
       nullptr,
       {Do(kMonsterSp, {0, 1, 0, 12}), SetVar(2, 4), Do(kMonsterSp, {0, 0, 1, 2}), Do(kMonsterSp, {1, 1, 0, 50})},
       [this] {
         // 30 less 12 is 18, and the 4 held by variable 2 brings it to 22.
         EXPECT_EQ(Monster(0).SP, 22);
         // Taking 50 from 30 stops at 0 and does not go negative.
         EXPECT_EQ(Monster(1).SP, 0);
       }},
      {"conditions added and removed",
       nullptr,
       {Do(kMonsterCondition, {0, 0, 2}), Do(kMonsterCondition, {1, 0, 2}), Do(kMonsterCondition, {1, 1, 2})},
       [this] {
         EXPECT_TRUE(Monster(0).HasCondition(2));
         // Monster 1 got the condition and then lost it: the second argument is 0 to add and 1 to
         // remove.
         EXPECT_FALSE(Monster(1).HasCondition(2));
       }},
      {"a hidden monster shown", nullptr, {Do(kShowMonster, {2})}, [this] { EXPECT_TRUE(Monster(2).Present); }},
      {"the backdrop and the end of the battle",
       nullptr,
       {Text(kBattleBackground, "Ruins"), Do(kEndBattle)},
       [this] {
         EXPECT_EQ(backdrop_, "Ruins");
         // The command carries no arguments, and 3 is the result it reports to the host.
         EXPECT_EQ(ended_, 3);
       }},
      {"an animation on a monster",
       nullptr,
       {Do(kBattleAnimation, {1, 1, 0, 0})},
       [this] {
         EXPECT_TRUE(monsters_.GroupAnimation().Playing());
         EXPECT_EQ(monsters_.GroupAnimation().AnimationId(), 1);
         // For monsters the second argument is used as the position itself, unlike for heroes,
         // where it is an id that has to be looked up in the party.
         EXPECT_EQ(monsters_.GroupAnimation().Target(), 1);
         EXPECT_FALSE(heroes_.PartyAnimation().Playing());
       }},
      {"four arguments always mean the monsters",
       nullptr,
       {Do(kBattleAnimation, {1, -1, 0, 1})},
       [this] {
         // The fourth argument is 1, which would select the party if a fifth followed. With only
         // four it is not read that way, and the monsters get the animation.
         EXPECT_TRUE(monsters_.GroupAnimation().Playing());
         EXPECT_FALSE(heroes_.PartyAnimation().Playing());
       }},
      {"an animation on hero 2, at the party's second place",
       nullptr,
       {Do(kBattleAnimation, {1, 2, 0, 1, 0})},
       [this] {
         EXPECT_TRUE(heroes_.PartyAnimation().Playing());
         // The argument is hero id 2, and the target is that hero's place in the party counted
         // from 0, so 1.
         EXPECT_EQ(heroes_.PartyAnimation().Target(), 1);
         EXPECT_FALSE(monsters_.GroupAnimation().Playing());
       }},
      {"an animation on the whole party",
       nullptr,
       {Do(kBattleAnimation, {1, -1, 0, 1, 0})},
       [this] { EXPECT_EQ(heroes_.PartyAnimation().Target(), -1); }},
      {"no animation on a hero outside the party",
       nullptr,
       {Do(kBattleAnimation, {1, 3, 1, 1, 0})},
       [this] {
         EXPECT_FALSE(heroes_.PartyAnimation().Playing());
         // The third argument asks to wait, but as no animation starts there is nothing to wait
         // for. A wait set here would hold up the script for no visible reason.
         EXPECT_EQ(battle_.WaitFrames, 0);
       }},
  };
  for (const BattleCase& c : cases) {
    SCOPED_TRACE(c.Name);
    NewBattle();
    // Both animations are stopped by hand, because one still playing from an earlier case would
    // satisfy or break the Playing checks of this one.
    monsters_.GroupAnimation().Stop();
    heroes_.PartyAnimation().Stop();
    if (c.Prepare) c.Prepare();
    // None of these scripts may still be waiting after five frames. The check stops the test here,
    // as the state of an unfinished script would say little.
    ASSERT_TRUE(RunBattle(c.Lines));
    c.Check();
  }
}

TEST_F(BattleCommandsTest, ABattleAnimationWaitsTwiceItsFrames) {
  const int frames = DataBase().Animations.Get(1).FrameCount();
  // One frame only, so the script is caught in its wait: the third argument, 1, turns waiting on,
  // and the trace behind it must not have run.
  EXPECT_FALSE(RunBattle({Do(kBattleAnimation, {1, 0, 1, 0}), Trace(1)}, 1));
  // The wait is set to twice the frame count and counted down within the same frame. An animation
  // of 10 frames would show 19 here.
  EXPECT_EQ(battle_.WaitFrames, 2 * frames - 1) << "counted down once in the frame of the command";
  EXPECT_TRUE(Traced().empty());
}

// The first argument says who flees: 0 the party, 1 all monsters, 2 the monster at the position in
// the second. A third argument of 1 makes the formation of the battle count, but for a single
// monster a surround counts even when it is 0.
TEST_F(BattleCommandsTest, ForcedEscapes) {
  struct Case {
    std::string name;
    std::function<void()> prepare;
    std::vector<int32_t> args;
    // The flight of monsters 0 and 1. The hidden monster 2 has no column, as the same check on it
    // holds for every case.
    bool firstFled, secondFled;
    std::vector<int32_t> heroes;  // whose party escape was attempted
    int chance;                   // -1: not set
  };
  const std::vector<Case> cases = {
      {"all monsters flee; the hidden one is not there to flee", nullptr, {1}, true, true, {}, 100},
      {"not without the battle's escape allowed", [this] { escape_allowed_ = false; }, {1}, false, false, {}, -1},
      {"outside a battle nobody flees", [this] { system_.Scene = kSceneField; }, {0}, false, false, {}, -1},
      {"a surround keeps the monsters with a2",
       [this] { monsters_.BattleCondition = 3; },
       {1, 0, 1},
       false,
       false,
       {},
       -1},
      {"a surround without a2 does not", [this] { monsters_.BattleCondition = 3; }, {1, 0, 0}, true, true, {}, 100},
      {"one monster", nullptr, {2, 1}, false, true, {}, 100},
      {"one monster never in a surround", [this] { monsters_.BattleCondition = 3; }, {2, 1, 0}, false, false, {}, -1},
      {"the party: each member that can act tries",
       [this] { RuntimeHero(1).AddCondition(kKnockedOutCondition); },
       {0},
       false,
       false,
       {2},
       100},
      {"a pincer keeps the party with a2", [this] { monsters_.BattleCondition = 4; }, {0, 0, 1}, false, false, {}, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    NewBattle();
    if (c.prepare) c.prepare();
    // Once no monster is left, the battle interpreter runs nothing more.
    RunBattle({Do(kForceFlee, c.args)});
    // Fleeing clears Present, so a monster that fled looks hidden from here on, and only its timer
    // tells the two apart.
    EXPECT_EQ(!Monster(0).Present, c.firstFled);
    EXPECT_EQ(!Monster(1).Present, c.secondFled);
    EXPECT_EQ(Monster(0).LeaveTimer, c.firstFled ? 36 : 0);
    // Monster 2 is absent from the start, so Present can't show whether it was made to flee. Its
    // timer can, and it must stay 0.
    EXPECT_EQ(Monster(2).LeaveTimer, 0);
    EXPECT_EQ(escapes_, c.heroes);
    // The monsters are stopped only when the party is the one to flee and the attempt went ahead,
    // which a chance of 100 shows. The && binds before the ?:, so both parts decide between 1 and
    // 0.
    EXPECT_EQ(stopped_, c.args[0] == 0 && c.chance == 100 ? 1 : 0);
    EXPECT_EQ(escape_chance_, c.chance);
    // The escape sound goes with fleeing monsters. The party's own attempt plays none from this
    // command, so that case expects silence.
    EXPECT_EQ(LastSoundName(), c.firstFled || c.secondFled ? "Run" : "");
  }
}

// The first argument picks the kind of condition: 0 a switch, 1 a variable, 2 a hero, 3 a monster,
// 4 the target of the last command, 5 the command a hero gave last. Any other kind, like an
// unknown comparison, counts as not holding, so the else block runs.
TEST_F(BattleCommandsTest, TheConditionsOfTheBattleBranch) {
  struct Case {
    std::string name;
    std::function<void()> prepare;
    std::vector<int32_t> args;
    bool holds;
  };
  const std::vector<Case> cases = {
      {"switch on", [this] { system_.SetSwitch(4, true); }, {0, 4, 0}, true},
      {"switch asked off", [this] { system_.SetSwitch(4, true); }, {0, 4, 1}, false},
      {"variable equal", [this] { system_.SetVariable(1, 5); }, {1, 1, 0, 5, 0}, true},
      {"variable greater", [this] { system_.SetVariable(1, 5); }, {1, 1, 0, 4, 3}, true},
      {"variable below another variable",
       [this] {
         system_.SetVariable(1, 5);
         // The third argument, 1, makes the fourth the number of a variable, so 5 is compared with
         // the 9 in variable 2 and not with the number 2.
         system_.SetVariable(2, 9);
       },
       {1, 1, 1, 2, 4},
       true},
      {"variable, unknown comparison", [this] { system_.SetVariable(1, 5); }, {1, 1, 0, 5, 6}, false},
      {"a hero who acts freely", nullptr, {2, 2}, true},
      {"a hero who cannot act", [this] { RuntimeHero(2).AddCondition(kKnockedOutCondition); }, {2, 2}, false},
      {"a monster who acts freely", nullptr, {3, 0}, true},
      {"a monster who cannot act", [this] { Monster(1).AddCondition(kKnockedOutCondition); }, {3, 1}, false},
      {"the last command targeted that monster",
       [this] {
         // The values are the kind of target, its position and the hero who gave the command.
         // Kinds 3 and 4 are the monster targets, and the position must match the argument too.
         last_ = {3, 1, 2};
       },
       {4, 1},
       true},
      {"the last command targeted all monsters from there",
       [this] {
         last_ = {4, 1, 2};
       },
       {4, 1},
       true},
      {"the last command targeted another monster",
       [this] {
         last_ = {3, 0, 2};
       },
       {4, 1},
       false},
      {"the last command targeted a hero",
       [this] {
         // The position 1 matches, but the kind says that the target was a hero, so the position
         // alone is not enough.
         last_ = {1, 1, 2};
       },
       {4, 1},
       false},
      {"the hero of the last command with its command",
       [this] {
         last_ = {3, 0, 2};
         hero_command_ = 4;
       },
       {5, 2, 4},
       true},
      {"the hero of the last command with another command",
       [this] {
         last_ = {3, 0, 2};
         hero_command_ = 4;
       },
       {5, 2, 3},
       false},
      {"another hero",
       [this] {
         // Hero 1 is asked about with command 0, which is just what the host answers for a hero
         // who did not act last. The result is still false, so the hero must be compared as well
         // as the command.
         last_ = {3, 0, 2};
       },
       {5, 1, 0},
       false},
      {"an unknown condition", nullptr, {9, 0}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    NewBattle();
    if (c.prepare) c.prepare();
    // The traces sit one level deeper than the branch and its else, each in a block with its own
    // end. The if block traces 1 and the else block 2.
    ASSERT_TRUE(RunBattle({Do(kBattleBranch, c.args), Cmd(kTrace, 1, {1}), Cmd(kBlockEnd, 1), Do(kBattleElse),
                           Cmd(kTrace, 1, {2}), Cmd(kBlockEnd, 1), Do(kBattleBranchEnd)}));
    // Comparing the whole list also catches both blocks running, or neither.
    EXPECT_EQ(Traced(), std::vector<int32_t>{c.holds ? 1 : 2});
  }
}

// The group has positions 0 to 2, so 3, 5, -1 and 7 lie outside it on both sides. The same error
// is expected whether the position comes from a command that changes a monster or from a condition
// that only reads one.
TEST_F(BattleCommandsTest, AMonsterTheGroupDoesNotHaveIsAnError) {
  for (const TLcfEventScriptLine& line : {Do(kMonsterHp, {3, 0, 0, 1}), Do(kMonsterSp, {5, 0, 0, 1}),
                                          Do(kShowMonster, {-1}), Do(kBattleBranch, {3, 7})}) {
    SCOPED_TRACE(line.Code);
    NewBattle();
    try {
      RunBattle({line});
      // Reached only if the script ran without an exception, which would otherwise pass unnoticed.
      ADD_FAILURE() << "no error";
    } catch (const std::exception& error) {
      EXPECT_STREQ(error.what(), "Event script referenced a monster that does not exist.");
    }
  }
}

}  // namespace
}  // namespace zorv::testing
