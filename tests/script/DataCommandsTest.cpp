// The commands of switches, variables, timers, gold, items, the party and
// the heroes, each by a small script and the state it leaves; and the
// conditions of the conditional branch.

#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <string>
#include <vector>

#include "battlers/PictureFolder.h"
#include "data/DataBaseObj.h"
#include "data/LD_EventCodes.h"
#include "field/LGD_Party.h"
#include "field/LGD_World.h"
#include "script/ScripterFixture.h"

namespace zorv::testing {
namespace {

// The fixture drives one pattern: NewGame resets system_, party_ and heroes_, a script built from
// Cmd and Line runs through RunScript, and the test reads the outcome from those same objects or
// from the numbers kTrace left in Traced(). Plain commands go through the DataCases table.
// Commands that need a map, a battle, an error or an event of their own have separate tests below.
class DataCommandsTest : public ScripterTest {
 protected:
  void SetUp() override {
    ScripterTest::SetUp();
    // The battle command case names commands 2, 3 and 9. The first two get their records here,
    // while 9 gets none, and that case relies on the difference.
    for (int id = 1; id <= 3; ++id) DataBase().Battle.Commands.GetOrCreate(id);
  }

  // A fresh game for each case: switches and variables off, heroes as
  // new, Alex alone in the party with nothing owned.
  void NewGame() {
    system_.Clear();
    // Set after Clear, so the field scene holds whatever Clear leaves behind. The test of a killed
    // party compares against this value.
    system_.Scene = kSceneField;
    heroes_.Reset();
    party_.Clear();
    party_.AddMember(1);
    // The trace outlives a single script, so numbers left by an earlier run would spoil the exact
    // comparisons made later.
    Traced().clear();
  }

  // The message must match to the letter. A script that ends without an exception is recorded as a
  // failure without leaving the test, so a loop over cases goes on with the next one. Exceptions
  // not derived from std::exception pass through.
  void ExpectError(const TLcfEventScriptList& script, const char* message) {
    try {
      RunScript(script);
      ADD_FAILURE() << "no error; expected: " << message;
    } catch (const std::exception& error) {
      EXPECT_STREQ(error.what(), message);
    }
  }
};

// The second argument of Cmd is the nesting depth: 0 for the script itself, 1 inside a branch, as
// the conditional branch tests further down use it.
TLcfEventScriptLine End() { return Cmd(kEnd, 0); }
// The arguments read: one target, from id, to id, operation 0 (set), operand kind 0 (a constant),
// the value. The command still limits the value, so SetVariable(3, 20000000) leaves 9999999.
TLcfEventScriptLine SetVariable(int32_t id, int32_t value) {
  return Cmd(kVariableControl, 0, {0, id, id, 0, 0, value});
}

// The table is built by a free function with no access to the fixture, so Prepare and Check
// receive the state as arguments. The order is system, party, heroes; the TLcfgPlayer argument is
// the store of heroes, not the figure walking on the map.
struct DataCase {
  std::string Name;
  std::function<void(TLcfgSystem&, TLcfgPartyInfo&, TLcfgPlayer&)> Prepare;  // may be empty
  std::vector<TLcfEventScriptLine> Lines;                                    // the end line is added
  std::function<void(TLcfgSystem&, TLcfgPartyInfo&, TLcfgPlayer&)> Check;
};

// In most of these commands the leading numbers choose the target and a later one says how to read
// the operand. For heroes, 0 is the whole party, 1 a fixed ID and 2 the ID held by a variable. A
// new case may assume nothing from the case before it, since NewGame runs between them.
std::vector<DataCase> DataCases() {
  return {
      // --- Switches ---
      {"switches by one, by range, toggled and through a variable",
       nullptr,
       {SetVariable(1, 5), Cmd(kSwitchControl, 0, {0, 3, 0, 0}), Cmd(kSwitchControl, 0, {1, 5, 7, 0}),
        Cmd(kSwitchControl, 0, {1, 6, 7, 2}), Cmd(kSwitchControl, 0, {2, 1, 0, 1}),
        Cmd(kSwitchControl, 0, {0, 2, 0, 9})},
       [](TLcfgSystem& s, TLcfgPartyInfo&, TLcfgPlayer&) {
         EXPECT_TRUE(s.GetSwitch(3));
         // The range 5 to 7 is switched on first. Mode 2 then takes the ID from variable 1, which
         // holds 5, and operation 1 switches it off.
         EXPECT_FALSE(s.GetSwitch(5)) << "switched off through variable 1";
         // Switches 6 and 7 were on from the range, so operation 2, the toggle, turns them off
         // again.
         EXPECT_FALSE(s.GetSwitch(6));
         EXPECT_FALSE(s.GetSwitch(7));
         EXPECT_FALSE(s.GetSwitch(2)) << "an unknown operation";
         // The count follows the highest ID written, not the number of switches touched: 3, 5, 6
         // and 7 were set, which makes 7 and not 4.
         EXPECT_EQ(s.SwitchCount(), 7);
       }},
      {"a backward switch range and IDs that cannot be stored change nothing",
       nullptr,
       {Cmd(kSwitchControl, 0, {1, 5, 3, 0}), Cmd(kSwitchControl, 0, {1, -10, 0, 0}),
        Cmd(kSwitchControl, 0, {1, 2000000000, 2147483647, 0})},
       [](TLcfgSystem& s, TLcfgPartyInfo&, TLcfgPlayer&) { EXPECT_EQ(s.SwitchCount(), 0); }},
      // --- Variables ---
      {"variable arithmetic",
       nullptr,
       {SetVariable(1, 7), Cmd(kVariableControl, 0, {0, 1, 1, 1, 0, 5}), Cmd(kVariableControl, 0, {0, 1, 1, 2, 0, 2}),
        Cmd(kVariableControl, 0, {0, 1, 1, 3, 0, 3}), SetVariable(2, -7), Cmd(kVariableControl, 0, {0, 2, 2, 4, 0, 2}),
        SetVariable(3, 7), Cmd(kVariableControl, 0, {0, 3, 3, 5, 0, -2}), SetVariable(4, 5),
        Cmd(kVariableControl, 0, {0, 4, 4, 4, 1, 99}), SetVariable(5, 5), Cmd(kVariableControl, 0, {0, 5, 5, 5, 0, 0}),
        SetVariable(6, 8), Cmd(kVariableControl, 0, {0, 6, 6, 9, 0, 3})},
       [](TLcfgSystem& s, TLcfgPartyInfo&, TLcfgPlayer&) {
         EXPECT_EQ(s.GetVariable(1), 30) << "((7 + 5) - 2) * 3";
         // Division drops the fraction toward zero: -3.5 becomes -3, where rounding down would
         // give -4.
         EXPECT_EQ(s.GetVariable(2), -3) << "-7 div 2";
         // The remainder takes the sign of the dividend: 7 is -3 times -2 plus 1. A remainder that
         // followed the divisor would be -1.
         EXPECT_EQ(s.GetVariable(3), 1) << "7 mod -2";
         // Variable 99 was not set and reads 0. Division by zero leaves the target as it was,
         // unlike the remainder below, which replaces the divisor.
         EXPECT_EQ(s.GetVariable(4), 5) << "divided by a variable holding 0";
         EXPECT_EQ(s.GetVariable(5), 0) << "5 mod 0 is 5 mod 1";
         EXPECT_EQ(s.GetVariable(6), 8) << "an unknown operation";
       }},
      {"variables are held within seven digits",
       nullptr,
       {SetVariable(1, 9999999), Cmd(kVariableControl, 0, {0, 1, 1, 3, 0, 9999999}), SetVariable(2, -9999999),
        Cmd(kVariableControl, 0, {0, 2, 2, 2, 0, 2147483647}), SetVariable(3, 20000000)},
       [](TLcfgSystem& s, TLcfgPartyInfo&, TLcfgPlayer&) {
         // The product of 9999999 with itself is about 10^14, far beyond 32 bits. It has to be
         // limited before it is narrowed, or the wrapped number would be stored instead of the
         // upper bound.
         EXPECT_EQ(s.GetVariable(1), 9999999);
         // -9999999 less 2147483647 is -2157483646, just below the smallest 32-bit number, so a
         // subtraction in 32 bits would wrap round to a positive value and end at the wrong bound.
         EXPECT_EQ(s.GetVariable(2), -9999999);
         EXPECT_EQ(s.GetVariable(3), 9999999);
       }},
      {"a random operand draws anew for each target of a range",
       nullptr,
       {Cmd(kVariableControl, 0, {1, 3, 7, 0, 3, 1000, 1}), Cmd(kVariableControl, 0, {1, 8, 6, 0, 3, 1, 9}),
        Cmd(kVariableControl, 0, {0, 9, 9, 0, 3, 4, 4})},
       [](TLcfgSystem& s, TLcfgPartyInfo&, TLcfgPlayer&) {
         // A set keeps distinct values, so its size shows whether the draws differ. With five even
         // draws from 1000 numbers, all five agree once in 10^12 runs, so a failure here means one
         // draw was shared.
         std::set<int32_t> values;
         for (int id = 3; id <= 7; ++id) {
           // The script gives the bounds as 1000 and then 1, the larger first, and the draw must
           // still fall between 1 and 1000.
           EXPECT_GE(s.GetVariable(id), 1);
           EXPECT_LE(s.GetVariable(id), 1000);
           values.insert(s.GetVariable(id));
         }
         EXPECT_GT(values.size(), 1u) << "the same number for every target";
         EXPECT_EQ(s.GetVariable(8), 0) << "the backward range has no target";
         // Equal bounds of 4 and 4 leave a single possible number, so this draw can be checked
         // exactly.
         EXPECT_EQ(s.GetVariable(9), 4);
       }},
      {"variables through variables",
       nullptr,
       {SetVariable(1, 4), SetVariable(2, 7), SetVariable(7, 33), Cmd(kVariableControl, 0, {2, 1, 0, 0, 2, 2}),
        Cmd(kVariableControl, 0, {0, 5, 5, 0, 1, 2})},
       [](TLcfgSystem& s, TLcfgPartyInfo&, TLcfgPlayer&) {
         // Target mode 2 takes the target's ID from variable 1, which is 4. Operand kind 2 goes
         // one step further than kind 1: variable 2 holds 7, and variable 7 holds 33.
         EXPECT_EQ(s.GetVariable(4), 33) << "variable (variable 1) = variable (variable 2)";
         // Operand kind 1 stops at variable 2 itself and copies its 7.
         EXPECT_EQ(s.GetVariable(5), 7);
       }},
      {"operands of the party: items, heroes, gold, counters",
       [](TLcfgSystem& s, TLcfgPartyInfo& p, TLcfgPlayer& h) {
         p.AddItem(5, 3);
         p.AddItem(1, 1);
         // Equipping takes the copy of item 1 out of the inventory, so the item operand has to ask
         // for the equipped count to find it.
         h.Get(1).Equip(kSlotWeapon, 1);
         p.GainGold(250);
         p.Battles = 4;
         p.Escapes = 2;
         s.SaveCount = 6;
         p.SetTimer(1, 90);
       },
       {Cmd(kVariableControl, 0, {0, 1, 1, 0, 4, 5, 0}), Cmd(kVariableControl, 0, {0, 2, 2, 0, 4, 1, 1}),
        Cmd(kVariableControl, 0, {0, 3, 3, 0, 5, 1, 0}), Cmd(kVariableControl, 0, {0, 4, 4, 0, 5, 1, 4}),
        Cmd(kVariableControl, 0, {0, 5, 5, 0, 5, 1, 10}), Cmd(kVariableControl, 0, {0, 6, 6, 0, 7, 0}),
        Cmd(kVariableControl, 0, {0, 7, 7, 0, 7, 2}), Cmd(kVariableControl, 0, {0, 8, 8, 0, 7, 3}),
        Cmd(kVariableControl, 0, {0, 9, 9, 0, 7, 4}), Cmd(kVariableControl, 0, {0, 10, 10, 0, 7, 7}),
        Cmd(kVariableControl, 0, {0, 11, 11, 0, 7, 1}), Cmd(kVariableControl, 0, {0, 12, 12, 0, 5, 1, 15}),
        Cmd(kVariableControl, 0, {0, 13, 13, 0, 9, 1, 1})},
       [](TLcfgSystem& s, TLcfgPartyInfo&, TLcfgPlayer& heroes) {
         // The fifth number of the command picks the source: 4 for items, 5 for a hero, 7 for the
         // party and its counters. The numbers after it say which record and which of its values,
         // such as owned (0) or equipped (1) for an item.
         EXPECT_EQ(s.GetVariable(1), 3) << "owned";
         EXPECT_EQ(s.GetVariable(2), 1) << "equipped";
         EXPECT_EQ(s.GetVariable(3), 1) << "level";
         EXPECT_EQ(s.GetVariable(4), heroes.Get(1).MaxHp());
         EXPECT_EQ(s.GetVariable(5), 1) << "the weapon slot";
         EXPECT_EQ(s.GetVariable(6), 250) << "gold";
         EXPECT_EQ(s.GetVariable(7), 1) << "party size";
         EXPECT_EQ(s.GetVariable(8), 6) << "save count";
         EXPECT_EQ(s.GetVariable(9), 4) << "battles";
         EXPECT_EQ(s.GetVariable(10), 2) << "escapes";
         EXPECT_EQ(s.GetVariable(11), 90) << "timer 1";
         // Property 15 of a hero and operand kind 9 below exist in no table of the command. Both
         // must end with 0 in the variable and raise no error, unlike a hero ID without a record.
         EXPECT_EQ(s.GetVariable(12), 0) << "no such property";
         EXPECT_EQ(s.GetVariable(13), 0) << "no such operand";
       }},
      // --- Timers ---
      {"timers are set, started and stopped",
       nullptr,
       {SetVariable(1, 30), Cmd(kTimerControl, 0, {0, 0, 10, 0, 0, 0}), Cmd(kTimerControl, 0, {1, 0, 0, 1, 0, 0}),
        Cmd(kTimerControl, 0, {0, 1, 1, 0, 0, 1}), Cmd(kTimerControl, 0, {1, 0, 0, 0, 1, 1}),
        Cmd(kTimerControl, 0, {2, 0, 0, 0, 0, 1}), Cmd(kTimerControl, 0, {0, 7, 99, 0, 0, 1})},
       [](TLcfgSystem&, TLcfgPartyInfo& p, TLcfgPlayer&) {
         // The last argument counts timers from 0, while Timer and TimerSeconds count from 1:
         // argument 0 is timer 1, argument 1 is timer 2.
         EXPECT_EQ(p.TimerSeconds(1), 10);
         EXPECT_TRUE(p.Timer(1)->Running);
         EXPECT_TRUE(p.Timer(1)->Shown);
         EXPECT_EQ(p.TimerSeconds(2), 30) << "set from variable 1; an unknown mode sets nothing";
         EXPECT_FALSE(p.Timer(2)->Running);
       }},
      // --- Gold and items ---
      {"gold is gained and lost within its limits",
       nullptr,
       {SetVariable(1, 300), Cmd(kChangeGold, 0, {0, 0, 500}), Cmd(kChangeGold, 0, {1, 1, 1}),
        Cmd(kChangeGold, 0, {0, 0, 2000000}), Cmd(kChangeGold, 0, {1, 0, 999800}), Cmd(kChangeGold, 0, {1, 0, 5000})},
       [](TLcfgSystem&, TLcfgPartyInfo& p, TLcfgPlayer&) { EXPECT_EQ(p.Gold, 0); }},
      {"items are added and removed",
       nullptr,
       {SetVariable(1, 4), Cmd(kChangeItems, 0, {0, 0, 5, 0, 50}), Cmd(kChangeItems, 0, {0, 0, 5, 1, 1}),
        Cmd(kChangeItems, 0, {0, 1, 1, 0, 60}), Cmd(kChangeItems, 0, {1, 1, 1, 0, 59}),
        Cmd(kChangeItems, 0, {1, 0, 2, 0, 5})},
       [](TLcfgSystem&, TLcfgPartyInfo& p, TLcfgPlayer&) {
         // The fourth number says how to read the amount: 50 is taken as it stands, then the
         // amount in variable 1 is added, so 50 + 4 = 54.
         EXPECT_EQ(p.OwnedCount(5), 54);
         EXPECT_EQ(p.OwnedCount(4), 1) << "item 4 through variable 1: 60 less 59";
         // Two kinds of item remain, 5 and 4. Removing five of item 2, which the party does not
         // own, must not leave an entry with a zero or negative count.
         EXPECT_EQ(p.InventoryCount(), 2);
       }},
      // --- Party ---
      {"party members join and leave",
       nullptr,
       {SetVariable(1, 3), Cmd(kChangeParty, 0, {0, 0, 2}), Cmd(kChangeParty, 0, {0, 0, 2}),
        Cmd(kChangeParty, 0, {0, 1, 1}), Cmd(kChangeParty, 0, {1, 0, 1}), Cmd(kChangeParty, 0, {1, 0, 1})},
       [](TLcfgSystem&, TLcfgPartyInfo& p, TLcfgPlayer&) {
         // Alex starts alone. Hero 2 joins once although asked twice, hero 3 joins through
         // variable 1, and Alex leaves once; the second removal finds nobody. The size is asserted
         // because the lines below read by place.
         ASSERT_EQ(p.MemberCount(), 2);
         EXPECT_EQ(p.MemberIdAt(0), 2);
         EXPECT_EQ(p.MemberIdAt(1), 3);
       }},
      // --- Heroes ---
      {"experience and levels of one hero, of a variable's hero and of the party",
       [](TLcfgSystem&, TLcfgPartyInfo& p, TLcfgPlayer&) { p.AddMember(2); },
       {SetVariable(1, 3), Cmd(kChangeLevel, 0, {1, 2, 0, 0, 4, 0}), Cmd(kChangeLevel, 0, {2, 1, 0, 0, 2, 0}),
        Cmd(kChangeLevel, 0, {0, 0, 0, 0, 1, 0}), Cmd(kChangeLevel, 0, {1, 2, 1, 0, 2, 0})},
       [](TLcfgSystem&, TLcfgPartyInfo&, TLcfgPlayer& h) {
         // Starting at level 1, Alex gets only the one level given to the whole party.
         EXPECT_EQ(h.Get(1).Level, 2);
         EXPECT_EQ(h.Get(2).Level, 4) << "1 + 4 + 1 - 2";
         // 1 + 2 = 3. Hero 3 misses the level given to the party, which reaches members alone.
         EXPECT_EQ(h.Get(3).Level, 3) << "through variable 1, not in the party";
       }},
      {"experience gained and lost",
       nullptr,
       {Cmd(kChangeExp, 0, {1, 1, 0, 0, 5000, 0}), Cmd(kChangeExp, 0, {1, 1, 1, 0, 200, 0})},
       [](TLcfgSystem&, TLcfgPartyInfo&, TLcfgPlayer& h) {
         EXPECT_EQ(h.Get(1).Exp, 4800);
         // The expected level is worked out from the hero's own experience curve: the highest
         // level whose requirement is at most 4800, bounded by kMaxLevel. The case thus survives a
         // change of the curve in the test data.
         EXPECT_EQ(h.Get(1).Level, [&] {
           int level = 1;
           while (level < kMaxLevel && h.Get(1).ExpForLevel(level + 1) <= 4800) ++level;
           return level;
         }());
       }},
      {"statistics bonuses",
       nullptr,
       {SetVariable(1, 7), Cmd(kChangeStats, 0, {1, 1, 0, 2, 0, 5}), Cmd(kChangeStats, 0, {1, 1, 1, 3, 1, 1}),
        Cmd(kChangeStats, 0, {1, 1, 0, 6, 0, 50})},
       [](TLcfgSystem&, TLcfgPartyInfo&, TLcfgPlayer& h) {
         EXPECT_EQ(h.Get(1).AttackBonus, 5);
         // The amount comes from variable 1, which holds 7, and is subtracted. A bonus may go
         // below zero; it is not cut off at 0.
         EXPECT_EQ(h.Get(1).DefenseBonus, -7);
       }},
      {"skills learned and forgotten",
       nullptr,
       {Cmd(kChangeSkills, 0, {1, 1, 0, 0, 2}), Cmd(kChangeSkills, 0, {1, 1, 0, 0, 3}),
        Cmd(kChangeSkills, 0, {1, 1, 1, 0, 2})},
       [](TLcfgSystem&, TLcfgPartyInfo&, TLcfgPlayer& h) {
         EXPECT_FALSE(h.Get(1).KnowsSkill(2));
         EXPECT_TRUE(h.Get(1).KnowsSkill(3));
       }},
      {"equipment from the inventory, and unequipping all",
       [](TLcfgSystem&, TLcfgPartyInfo& p, TLcfgPlayer&) {
         p.AddItem(1, 1);
         p.AddItem(4, 1);
       },
       {Cmd(kChangeEquipment, 0, {1, 1, 0, 0, 1}), Cmd(kChangeEquipment, 0, {1, 1, 0, 0, 4}),
        Cmd(kChangeEquipment, 0, {1, 1, 0, 0, 5}), Cmd(kChangeEquipment, 0, {1, 1, 1, 2}),
        Cmd(kChangeEquipment, 0, {1, 1, 1, 9})},
       [](TLcfgSystem&, TLcfgPartyInfo& p, TLcfgPlayer& h) {
         // Slot 9 of the last command names no slot and must leave the weapon in place.
         EXPECT_EQ(h.Get(1).Equipment(kSlotWeapon), 1);
         EXPECT_EQ(h.Get(1).Equipment(kSlotArmour), 0) << "taken off again";
         EXPECT_EQ(p.OwnedCount(1), 0);
         // Putting item 4 on takes it from the inventory and taking it off returns it, so the
         // count is back at the 1 given in Prepare.
         EXPECT_EQ(p.OwnedCount(4), 1);
         EXPECT_EQ(p.OwnedCount(5), 0) << "medicine is no equipment";
       }},
      {"a second weapon goes into the free second hand",
       [](TLcfgSystem&, TLcfgPartyInfo& p, TLcfgPlayer& h) {
         // With two weapons the shield slot serves as the second hand, so this has to be set
         // before the script equips anything.
         h.Get(1).TwoWeapons = true;
         p.AddItem(1, 1);
         p.AddItem(6, 2);
       },
       {Cmd(kChangeEquipment, 0, {1, 1, 0, 0, 1}), Cmd(kChangeEquipment, 0, {1, 1, 0, 0, 6}),
        Cmd(kChangeEquipment, 0, {1, 1, 0, 0, 6})},
       [](TLcfgSystem&, TLcfgPartyInfo& p, TLcfgPlayer& h) {
         // Item 1 goes into the first hand and the first copy of item 6 into the free second hand.
         // With both hands full, the second copy replaces the first hand and sends item 1 back to
         // the inventory.
         EXPECT_EQ(h.Get(1).Equipment(kSlotWeapon), 6) << "the third replaced the first hand";
         EXPECT_EQ(h.Get(1).Equipment(kSlotShield), 6);
         EXPECT_EQ(p.OwnedCount(1), 1);
       }},
      {"equipping everything off for the whole party",
       [](TLcfgSystem&, TLcfgPartyInfo& p, TLcfgPlayer& h) {
         p.AddMember(2);
         p.AddItem(1, 2);
         h.Get(1).Equip(kSlotWeapon, 1);
         h.Get(2).Equip(kSlotWeapon, 1);
       },
       {Cmd(kChangeEquipment, 0, {0, 0, 1, 5})},
       [](TLcfgSystem&, TLcfgPartyInfo& p, TLcfgPlayer& h) {
         EXPECT_EQ(h.Get(1).Equipment(kSlotWeapon), 0);
         EXPECT_EQ(h.Get(2).Equipment(kSlotWeapon), 0);
         // The two copies left the inventory when Prepare equipped them, 2 - 1 - 1 = 0, and slot
         // 5, which stands for the whole equipment, brings both back.
         EXPECT_EQ(p.OwnedCount(1), 2);
       }},
      {"HP and SP",
       nullptr,
       {Cmd(kChangeHp, 0, {1, 1, 1, 0, 30, 0}), Cmd(kChangeSp, 0, {1, 1, 1, 0, 5}),
        Cmd(kChangeHp, 0, {1, 2, 1, 0, 100000, 0}), Cmd(kChangeHp, 0, {1, 3, 1, 0, 100000, 1}),
        Cmd(kChangeHp, 0, {1, 3, 0, 0, 50, 0})},
       [](TLcfgSystem&, TLcfgPartyInfo&, TLcfgPlayer& h) {
         EXPECT_EQ(h.Get(1).HP, h.Get(1).MaxHp() - 30);
         EXPECT_EQ(h.Get(1).SP, h.Get(1).MaxSp() - 5);
         // The last argument of the HP command says whether the loss may kill. Without it a loss
         // of 100000 stops at 1 HP.
         EXPECT_EQ(h.Get(2).HP, 1) << "may not kill";
         EXPECT_EQ(h.Get(3).HP, 0) << "killed; the dead are not healed";
         // Reaching 0 HP also sets the knocked-out condition. The gain of 50 that follows changes
         // neither, so bringing a hero back needs something other than an HP gain.
         EXPECT_TRUE(h.Get(3).HasCondition(kKnockedOutCondition));
       }},
      {"conditions and full recovery",
       nullptr,
       {Cmd(kChangeCondition, 0, {1, 1, 0, 2}), Cmd(kChangeCondition, 0, {1, 2, 0, 2}),
        Cmd(kChangeCondition, 0, {1, 2, 1, 2}), Cmd(kChangeHp, 0, {1, 3, 1, 0, 10, 0}),
        Cmd(kChangeCondition, 0, {1, 3, 0, 2}), Cmd(kFullRecovery, 0, {1, 3})},
       [](TLcfgSystem&, TLcfgPartyInfo&, TLcfgPlayer& h) {
         EXPECT_TRUE(h.Get(1).HasCondition(2));
         EXPECT_FALSE(h.Get(2).HasCondition(2));
         EXPECT_FALSE(h.Get(3).HasCondition(2));
         // Hero 3 had lost 10 HP and gained condition 2 before the recovery, which must undo both.
         EXPECT_EQ(h.Get(3).HP, h.Get(3).MaxHp());
       }},
      {"damage with a formula against the defense",
       [](TLcfgSystem&, TLcfgPartyInfo&, TLcfgPlayer& h) { h.Get(1).DefenseBonus = 100 - h.Get(1).EffectiveDefense(); },
       {Cmd(kDamageFormula, 0, {1, 1, 100, 200, 0, 0, 1, 8})},
       [](TLcfgSystem& s, TLcfgPartyInfo&, TLcfgPlayer& h) {
         // Prepare brings the effective defense to exactly 100. The attack of 100 less half of
         // that, the share the argument 200 stands for, leaves 50. The last two arguments ask for
         // the damage to be stored in variable 8 as well.
         EXPECT_EQ(s.GetVariable(8), 50);
         EXPECT_EQ(h.Get(1).HP, h.Get(1).MaxHp() - 50);
       }},
      {"damage with a variance stays within its band",
       nullptr,
       {Cmd(kDamageFormula, 0, {1, 1, 100, 0, 0, 10, 1, 8})},
       [](TLcfgSystem& s, TLcfgPartyInfo&, TLcfgPlayer&) {
         // With the defense left out of account, the base is 100. A variance of 10 moves it by up
         // to half, so both ends, 50 and 150, are allowed.
         EXPECT_GE(s.GetVariable(8), 50);
         EXPECT_LE(s.GetVariable(8), 150);
       }},
      {"battle commands are added, removed and cleared",
       nullptr,
       {Cmd(kChangeBattleCommands, 0, {1, 2, 0, 0}), Cmd(kChangeBattleCommands, 0, {1, 2, 3, 1}),
        Cmd(kChangeBattleCommands, 0, {1, 2, 2, 1}), Cmd(kChangeBattleCommands, 0, {1, 2, 3, 0}),
        Cmd(kChangeBattleCommands, 0, {1, 2, 9, 1}), Cmd(kChangeBattleCommands, 0, {1, 3, 3, 1})},
       [](TLcfgSystem&, TLcfgPartyInfo&, TLcfgPlayer& h) {
         // Removing command 0 clears the list. Then 3 and 2 are added and 3 is taken out, which
         // moves 2 up to the first row. Command 9 has no record and adds nothing.
         EXPECT_EQ(h.Get(2).BattleCommand(0), 2);
         EXPECT_LE(h.Get(2).BattleCommand(1), 0) << "the list ends after command 2";
         // The list of hero 3 was not cleared, so the row that command 3 lands in depends on the
         // commands the hero starts with. The loop therefore searches the six rows instead of
         // naming one.
         bool has_three = false;
         for (int row = 0; row < 6; ++row) has_three = has_three || h.Get(3).BattleCommand(row) == 3;
         EXPECT_TRUE(has_three);
       }},
      {"attack repetition of one hero",
       nullptr,
       {Cmd(kAttackRepetition, 0, {2, 3, 4}), Cmd(kAttackRepetition, 0, {9, 1, 5})},
       [](TLcfgSystem&, TLcfgPartyInfo&, TLcfgPlayer& h) {
         // The second command addresses hero 9, who does not exist. It is skipped without an
         // error, unlike the HP or party commands, which raise one for a missing hero.
         EXPECT_EQ(h.Get(2).RepeatedCommand, 3);
         EXPECT_EQ(h.Get(2).RepeatCount, 4);
       }},
      {"names, titles, graphics and faces",
       nullptr,
       {Line(kHeroName, 0, "Zed", {1}), Line(kHeroTitle, 0, "the Bold", {1}), Line(kHeroGraphic, 0, "Hero2", {1, 5, 1}),
        Line(kHeroFace, 0, "Faces", {2, 6})},
       [](TLcfgSystem&, TLcfgPartyInfo&, TLcfgPlayer& h) {
         EXPECT_EQ(h.Get(1).DisplayName(), "Zed");
         EXPECT_EQ(h.Get(1).Title(), "the Bold");
         EXPECT_EQ(h.Get(1).SpriteName(), "Hero2");
         EXPECT_EQ(h.Get(1).SpriteIndex(), 5);
         EXPECT_NE(h.Get(1).SpriteFlags(), 0) << "transparent";
         // Hero 2 is not in the party, so the name is stored without loading a picture; for a
         // party member the command would look for the file.
         EXPECT_EQ(h.Get(2).FaceName(), "Faces");
         EXPECT_EQ(h.Get(2).FaceIndex(), 6);
       }},
      {"a command for the whole party of nobody does nothing",
       [](TLcfgSystem&, TLcfgPartyInfo& p, TLcfgPlayer&) { p.RemoveMember(1); },
       {Cmd(kChangeHp, 0, {0, 0, 1, 0, 50, 1}), Cmd(kChangeEquipment, 0, {0, 0, 0, 0, 777})},
       [](TLcfgSystem&, TLcfgPartyInfo& p, TLcfgPlayer& h) {
         // Item 777 has no record, yet no error comes up: with no hero to equip, the command does
         // not get as far as looking for the item. For hero 1 a missing item does raise an error,
         // as the error cases show.
         EXPECT_EQ(p.MemberCount(), 0);
         // Alex has left the party, so a loss for the whole party must not reach him.
         EXPECT_EQ(h.Get(1).HP, h.Get(1).MaxHp());
       }},
  };
}

// Cases run in the order reset, Prepare, script, Check. Prepare has to come after NewGame, which
// would wipe what it sets up.
TEST_F(DataCommandsTest, ScriptsLeaveTheirState) {
  for (const DataCase& c : DataCases()) {
    SCOPED_TRACE(c.Name);
    NewGame();
    // Cases without preparation pass nullptr, and calling an empty std::function would throw.
    if (c.Prepare) c.Prepare(system_, party_, heroes_);
    TLcfEventScriptList script;
    for (const TLcfEventScriptLine& line : c.Lines) script.Append(line);
    script.Append(End());
    // A script that does not finish ends the whole test here, not just this case, because Check
    // would read a half-made state.
    ASSERT_TRUE(RunScript(script));
    c.Check(system_, party_, heroes_);
  }
}

// IDs fail at both ends: hero 0 as well as hero 9 or 12. The same message has to come from
// different commands, whether the ID is a target, an operand or part of a condition.
TEST_F(DataCommandsTest, MissingRecordsRaiseTheirErrors) {
  const struct {
    TLcfEventScriptLine Line;
    const char* Message;
  } cases[] = {
      {Cmd(kChangeParty, 0, {0, 0, 9}), "Event script referenced a hero that does not exist."},
      {Cmd(kChangeHp, 0, {1, 0, 0, 0, 5}), "Event script referenced a hero that does not exist."},
      {Cmd(kVariableControl, 0, {0, 1, 1, 0, 5, 9, 0}), "Event script referenced a hero that does not exist."},
      {Cmd(kVariableControl, 0, {0, 1, 1, 0, 8, 0, 0}), "Event script referenced a monster that does not exist."},
      {Cmd(kChangeSkills, 0, {1, 1, 0, 0, 99}), "Event script referenced a skill that does not exist."},
      {Cmd(kChangeCondition, 0, {1, 1, 0, 44}), "Event script referenced a condition that does not exist."},
      {Cmd(kChangeEquipment, 0, {1, 1, 0, 0, 77}), "Event script referenced an item that does not exist."},
      {Cmd(kChangeClass, 0, {1, 1, 9, 0, 0, 0, 0}), "Event script referenced a job class that does not exist."},
      {Line(kHeroName, 0, "x", {0}), "Event script referenced a hero that does not exist."},
      {Cmd(kConditionalBranch, 0, {5, 12, 0}), "Event script referenced a hero that does not exist."},
      {Cmd(kVariableControl, 0, {0, 1, 1, 0, 6, 55, 1}), "Event script referenced an event that does not exist."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Message);
    // The previous script broke off with an exception, so its state is thrown away before the next
    // one runs.
    NewGame();
    ExpectError(Script({c.Line, End()}), c.Message);
  }
}

TEST_F(DataCommandsTest, APartyKilledOnTheMapEndsTheGame) {
  NewGame();
  party_.AddMember(2);
  ASSERT_TRUE(RunScript(Script({Cmd(kChangeHp, 0, {1, 1, 1, 0, 99999, 1}), Cmd(kTrace, 0, {1}), End()})));
  EXPECT_EQ(system_.Scene, kSceneField) << "Brian still stands";
  // This script is started by hand and driven by one field frame because it is not expected to
  // reach its end: the change of scene cuts it off before the second trace.
  scripter_.Start(0, Script({Cmd(kChangeHp, 0, {0, 0, 1, 0, 99999, 1}), Cmd(kTrace, 0, {2}), End()}));
  FieldFrame();
  EXPECT_EQ(system_.Scene, kSceneGameOver);
  EXPECT_EQ(Traced(), std::vector<int32_t>{1}) << "the script stops with the scene";
}

// The host's callbacks stand in for the battle scene. The test follows which of them a change of
// the party sets off, and what happens to the list of heroes still waiting for their commands.
TEST_F(DataCommandsTest, InBattleTheHeroesWaitingForCommandsMoveUpWithTheParty) {
  NewGame();
  party_.AddMember(2);
  party_.AddMember(3);
  system_.Scene = kSceneBattle;
  // The entries are places in the party, not hero IDs, and -1 marks an empty one: Alex at place 0
  // and Cora at place 2 are waiting. When Brian at place 1 leaves, 2 has to become 1.
  std::vector<int32_t> pending = {0, 2, -1};
  int placed = 0, rebuilt = 0;
  // The callbacks refer to locals of this test, so the host must not call them once its body has
  // ended.
  scripter_host_.PendingHeroesAnswer = [&pending] { return pending; };
  scripter_host_.OnSetPendingHeroes = [&pending](const std::vector<int32_t>& places) { pending = places; };
  scripter_host_.OnPlacePartyAgain = [&placed] { ++placed; };
  scripter_host_.OnRebuildBattleStatus = [&rebuilt] { ++rebuilt; };
  scripter_.Start(0, Script({Cmd(kChangeParty, 0, {1, 0, 2}), End()}));
  while (scripter_.IsBusy()) scripter_.Step();
  // Alex (place 0) stays first; Cora, third before, is now second.
  EXPECT_EQ(pending, (std::vector<int32_t>{0, 1, -1}));
  // A smaller party rebuilds the status display, while a larger one, below, places the party
  // again. The two counters keep these paths apart.
  EXPECT_EQ(rebuilt, 1);
  EXPECT_EQ(placed, 0);
  scripter_.Start(0, Script({Cmd(kChangeParty, 0, {0, 0, 2}), End()}));
  while (scripter_.IsBusy()) scripter_.Step();
  EXPECT_EQ(placed, 1);
  EXPECT_EQ(rebuilt, 1) << "the party did not become smaller";
}

TEST_F(DataCommandsTest, ANewFaceIsLoadedForThePartyPlacesOfItsHero) {
  // A named object, so the folder stays in place until the end of the test; a temporary would be
  // gone before the scripts run.
  const testing::PictureFolder game_folder;
  NewGame();
  // Brian is not in the party: nothing to load.
  ASSERT_TRUE(RunScript(Script({Line(kHeroFace, 0, "NoSuchFace", {2, 1}), End()})));
  // Alex is: his place loads the file, which the test's game lacks.
  try {
    // The missing file is the proof: an exception here can only come from trying to load the face,
    // which the same command for Brian did not do.
    RunScript(Script({Line(kHeroFace, 0, "NoSuchFace", {1, 1}), End()}));
    ADD_FAILURE() << "the face was not loaded";
  } catch (const std::exception& error) {
    // The file name is looked for inside the message, so the rest of its wording may change.
    EXPECT_NE(std::string(error.what()).find("NoSuchFace"), std::string::npos) << error.what();
  }
}

TEST_F(DataCommandsTest, SwitchAndItemChangesSelectTheEventPagesAgain) {
  TLcfEventItem& event = AddEvent(1, 5, 5);
  TLcfEventPageItem& page = event.Pages.GetOrCreate(2);
  // Both conditions are required together, which lets the two commands be told apart: the switch
  // alone must not turn to page 2.
  page.Condition.Flags = kConditionSwitchA | kConditionItem;
  page.Condition.SwitchAID = 4;
  page.Condition.ItemID = 5;
  Enter(2, 2);
  // This resets switches, items and party but not the map, so the event stays and the test starts
  // with neither condition met.
  NewGame();
  ASSERT_TRUE(RunScript(Script({Cmd(kSwitchControl, 0, {0, 4, 0, 0}), End()})));
  EXPECT_EQ(Event(1).PageId(), 1);
  ASSERT_TRUE(RunScript(Script({Cmd(kChangeItems, 0, {0, 0, 5, 0, 1}), End()})));
  // The map is not entered again between the scripts, so the new page has to come from the item
  // command's own effect on the events.
  EXPECT_EQ(Event(1).PageId(), 2);
}

// The commands run as the event's own script because character 10005 means the event that is
// running, here event 2 at 7, 4. Character 10001 is the player, and other numbers are event IDs.
TEST_F(DataCommandsTest, CharacterOperandsReadPositionsAndFacings) {
  AddScriptEvent(
      2, 7, 4,
      Script({Cmd(kVariableControl, 0, {0, 1, 1, 0, 6, 10005, 1}), Cmd(kVariableControl, 0, {0, 2, 2, 0, 6, 10005, 2}),
              Cmd(kVariableControl, 0, {0, 3, 3, 0, 6, 10001, 3}), Cmd(kVariableControl, 0, {0, 4, 4, 0, 6, 10001, 0}),
              Cmd(kVariableControl, 0, {0, 5, 5, 0, 6, 2, 5}), End()}));
  Enter(3, 3);
  // Both directions are set alike, so the result does not depend on which of the two the operand
  // reads.
  hero_.Facing = hero_.MoveDirection = kDirectionLeft;
  Event(2).Start();
  FieldFrame();
  EXPECT_EQ(system_.GetVariable(1), 7);
  EXPECT_EQ(system_.GetVariable(2), 4);
  EXPECT_EQ(system_.GetVariable(3), 4) << "left is 4 on the keypad";
  EXPECT_EQ(system_.GetVariable(4), 1);
  // The expected value is read after the frame from the event itself, so the test holds no screen
  // position of its own.
  EXPECT_EQ(system_.GetVariable(5), Event(2).ScreenY());
}

// --- Conditions of the conditional branch ----------------------------------

struct ConditionCase {
  // Holds says which side of the branch must run: true for the lines under the condition, false
  // for those under the else.
  std::string Name;
  TLcfEventScriptLine Branch;
  bool Holds;
};

TEST_F(DataCommandsTest, ConditionsOfTheBranch) {
  NewGame();
  // The event has nothing to do; it is there to be asked for its facing in the case where event 1
  // faces down.
  AddScriptEvent(1, 5, 5, Script({Cmd(kEnd, 0)}));
  Enter(2, 2);
  // Run again after Enter, so that the values set below start from a cleared state.
  NewGame();
  system_.SetSwitch(3, true);
  system_.SetVariable(1, 10);
  system_.SetVariable(2, 10);
  party_.SetTimer(1, 20);
  party_.SetTimer(2, 5);
  party_.GainGold(100);
  party_.AddItem(1, 1);
  party_.AddItem(6, 1);
  // This takes the one copy of item 6 out of the inventory. The item condition must then find it
  // on the hero, while item 1 is found in the inventory.
  RuntimeHero(1).Equip(kSlotWeapon, 6);
  RuntimeHero(1).SetName("Zed");
  RuntimeHero(1).LearnSkill(2);
  RuntimeHero(1).AddCondition(2);
  hero_.Facing = hero_.MoveDirection = kDirectionRight;
  TLcfgParty player;
  player.Aboard = true;
  player.VehicleKind = kVehicleShip;
  // The world keeps the address of this local, which is valid only within this test's body;
  // changing player later changes what the condition sees.
  World().Party = &player;
  const ConditionCase cases[] = {
      {"switch ON", Cmd(kConditionalBranch, 0, {0, 3, 0}), true},
      {"switch OFF", Cmd(kConditionalBranch, 0, {0, 3, 1}), false},
      {"an unset switch is OFF", Cmd(kConditionalBranch, 0, {0, 99, 1}), true},
      {"variable equal", Cmd(kConditionalBranch, 0, {1, 1, 0, 10, 0}), true},
      {"variable at least", Cmd(kConditionalBranch, 0, {1, 1, 0, 11, 1}), false},
      {"variable at most", Cmd(kConditionalBranch, 0, {1, 1, 0, 10, 2}), true},
      {"variable above", Cmd(kConditionalBranch, 0, {1, 1, 0, 9, 3}), true},
      {"variable below", Cmd(kConditionalBranch, 0, {1, 1, 0, 10, 4}), false},
      {"variable not equal to a variable", Cmd(kConditionalBranch, 0, {1, 1, 1, 2, 5}), false},
      {"an unknown comparison", Cmd(kConditionalBranch, 0, {1, 1, 0, 10, 6}), false},
      {"timer 1 at least", Cmd(kConditionalBranch, 0, {2, 20, 0}), true},
      {"timer 1 at most", Cmd(kConditionalBranch, 0, {2, 19, 1}), false},
      {"gold at least", Cmd(kConditionalBranch, 0, {3, 101, 0}), false},
      {"gold at most", Cmd(kConditionalBranch, 0, {3, 100, 1}), true},
      {"an owned item", Cmd(kConditionalBranch, 0, {4, 1, 0}), true},
      {"an equipped item counts as had", Cmd(kConditionalBranch, 0, {4, 6, 0}), true},
      {"an item not had", Cmd(kConditionalBranch, 0, {4, 2, 1}), true},
      {"hero in the party", Cmd(kConditionalBranch, 0, {5, 1, 0}), true},
      {"hero not in the party", Cmd(kConditionalBranch, 0, {5, 2, 0}), false},
      {"hero's name", Line(kConditionalBranch, 0, "Zed", {5, 1, 1}), true},
      {"hero's name exactly", Line(kConditionalBranch, 0, "zed", {5, 1, 1}), false},
      {"hero's level", Cmd(kConditionalBranch, 0, {5, 1, 2, 2}), false},
      {"hero's HP", Cmd(kConditionalBranch, 0, {5, 1, 3, 1}), true},
      {"hero's skill", Cmd(kConditionalBranch, 0, {5, 1, 4, 2}), true},
      {"hero's equipment", Cmd(kConditionalBranch, 0, {5, 1, 5, 6}), true},
      {"hero's condition", Cmd(kConditionalBranch, 0, {5, 1, 6, 2}), true},
      {"an unknown hero question", Cmd(kConditionalBranch, 0, {5, 1, 7, 0}), false},
      {"the player faces right", Cmd(kConditionalBranch, 0, {6, 10001, 1}), true},
      {"the event faces down", Cmd(kConditionalBranch, 0, {6, 1, 2}), true},
      {"an unknown direction", Cmd(kConditionalBranch, 0, {6, 10001, 5}), false},
      {"aboard the ship", Cmd(kConditionalBranch, 0, {7, 1}), true},
      {"aboard the boat", Cmd(kConditionalBranch, 0, {7, 0}), false},
      {"not started by the action key", Cmd(kConditionalBranch, 0, {8}), false},
      {"music played through, without audio", Cmd(kConditionalBranch, 0, {9}), false},
      {"timer 2 at most", Cmd(kConditionalBranch, 0, {10, 5, 1}), true},
      {"an unknown condition", Cmd(kConditionalBranch, 0, {11}), false},
  };
  // The conditions only read the state, so the cases share one setup. A case that altered it would
  // disturb those after it.
  for (const ConditionCase& c : cases) {
    SCOPED_TRACE(c.Name);
    Traced().clear();
    ASSERT_TRUE(RunScript(Script({c.Branch, Cmd(kTrace, 1, {1}), Cmd(kBlockEnd, 1), Cmd(kElse, 0), Cmd(kTrace, 1, {2}),
                                  Cmd(kBlockEnd, 1), Cmd(kBranchEnd, 0), Cmd(kEnd, 0)})));
    // The whole trace is compared, so running both sides of the branch fails just as running
    // neither does.
    EXPECT_EQ(Traced(), std::vector<int32_t>{c.Holds ? 1 : 2});
  }
  // Boarding is not yet aboard; on foot is no vehicle.
  player.Aboard = false;
  // There is no else here, so a condition that fails leaves the trace empty. VehicleKind still
  // names the ship, which makes kind 1 depend on Aboard alone.
  for (int32_t kind : {1, -1}) {
    Traced().clear();
    ASSERT_TRUE(RunScript(
        Script({Cmd(kConditionalBranch, 0, {7, kind}), Cmd(kTrace, 1, {1}), Cmd(kBranchEnd, 0), Cmd(kEnd, 0)})));
    EXPECT_TRUE(Traced().empty()) << kind;
  }
}

TEST_F(DataCommandsTest, TheActionKeyConditionReadsTheFrame) {
  AddScriptEvent(1, 2, 3,
                 Script({Cmd(kConditionalBranch, 0, {8}), Cmd(kTrace, 1, {1}), Cmd(kBranchEnd, 0), Cmd(kEnd, 0)}));
  Enter(2, 2);
  Event(1).Start();
  // No key is pressed in this test; the flag on the event stands for it. The condition needs the
  // script to run as this event's own, which is why the test uses Start and a field frame instead
  // of RunScript.
  Event(1).StartedByActionKey = true;
  FieldFrame();
  EXPECT_EQ(Traced(), std::vector<int32_t>{1});
}

}  // namespace
}  // namespace zorv::testing
