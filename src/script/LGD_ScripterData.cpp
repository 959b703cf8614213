// Switches, variables and timers, and the registration of every data
// command group.

#include <algorithm>
#include <cstdint>
#include <limits>

#include "audio/Harmony.h"
#include "battlers/BattlerLinks.h"
#include "battlers/LGD_Monster.h"
#include "data/LD_EventCodes.h"
#include "data/Random.h"
#include "field/LGD_Character.h"
#include "script/LGD_Scripter.h"
#include "script/LGD_ScripterSupport.h"

namespace zorv {
namespace {

using scripter::Hero;
using scripter::Party;
using scripter::System;
using scripter::Value;
using scripter::Variable;

constexpr int64_t kVariableLimit = 9999999;
// Targets of one switch or variable command that count as one command
// against the frame's limit.
constexpr int64_t kTargetsPerIteration = 1000;

// The IDs a switch or variable command acts on, in ascending order: a0 = 0
// the one ID a1, 1 the range a1 to a2, 2 the ID held by variable a1. IDs
// that cannot be stored are left out, so a range of two billion IDs costs
// no more than the stored ones.
template <class TVisit>
void ForEachTarget(TLcfgBaseScripter& scripter, const TLcfEventScriptLine& line, int32_t maxId, TVisit&& visit) {
  int64_t first = 0, last = -1;
  switch (line.Arg(0)) {
    case 0:
      first = last = line.Arg(1);
      break;
    case 1:
      first = line.Arg(1);
      last = line.Arg(2);
      break;
    case 2:
      // The variable is read once, before any visit, so a command that overwrites it does not
      // change its own target.
      first = last = Variable(line.Arg(1));
      break;
    default:
      return;
  }
  // An ID below 1, one above maxId, or a reversed range such as 5 to 3 leaves first above last,
  // and nothing is visited.
  first = std::max<int64_t>(first, 1);
  last = std::min<int64_t>(last, maxId);
  // Whole thousands only, charged before the first visit: 999 targets add nothing, 2500 add 2.
  scripter.ChargeIterations((last - first + 1) / kTargetsPerIteration);
  for (int64_t id = first; id <= last; ++id) visit(static_cast<int32_t>(id));
}

void SwitchControl(TLcfgBaseScripter& scripter, TLcfgScriptData& /*frame*/, const TLcfEventScriptLine& line) {
  TLcfgSystem& system = System();
  const int32_t operation = line.Arg(3);
  ForEachTarget(scripter, line, TLcfgSystem::kMaxSwitchId, [&](int32_t id) {
    switch (operation) {
      case 0:
        system.SetSwitch(id, true);
        break;
      case 1:
        system.SetSwitch(id, false);
        break;
      case 2:
        // Each switch is flipped from its own state, so a mixed range stays mixed.
        system.SetSwitch(id, !system.GetSwitch(id));
        break;
      default:
        break;
    }
  });
  // Done once after the whole range, not per switch, and also when no switch was touched.
  scripter::RefreshPages();
}

// A uniform integer from a to b inclusive, either the larger.
int32_t RandomBetween(int32_t a, int32_t b) {
  const int64_t low = std::min(a, b);
  // Worked out in 64 bits because the full int32_t range holds 2^32 values; the cap keeps the span
  // within Random's int argument. For 7 and 3, low is 3 and span is 5.
  const int64_t span = std::min<int64_t>(int64_t{std::max(a, b)} - low + 1, std::numeric_limits<int>::max());
  return static_cast<int32_t>(low + Random(static_cast<int>(span)));
}

// A keypad digit for a facing: up 8, right 6, down 2, left 4.
int32_t KeypadDirection(int facing) {
  switch (facing) {
    case 0:
      return 8;
    case 1:
      return 6;
    case 2:
      return 2;
    case 3:
      return 4;
    default:
      return 0;
  }
}

int32_t HeroProperty(int32_t heroId, int32_t property) {
  const TLcfgPlayerItem& hero = Hero(heroId);
  switch (property) {
    case 0:
      return hero.Level;
    case 1:
      return hero.Exp;
    case 2:
      return hero.HP;
    case 3:
      return hero.SP;
    case 4:
      return hero.MaxHp();
    case 5:
      return hero.MaxSp();
    case 6:
      return hero.EffectiveAttack();
    case 7:
      return hero.EffectiveDefense();
    case 8:
      return hero.EffectiveSpirit();
    case 9:
      return hero.EffectiveAgility();
    default:
      // Properties 10 to 14 are the equipment slots 0 to 4: 12 reads Equipment(2).
      return property >= 10 && property <= 14 ? hero.Equipment(property - 10) : 0;
  }
}

int32_t CharacterProperty(const TLcfgBaseScripter& scripter, const TLcfgScriptData& frame, int32_t id,
                          int32_t property) {
  const TLcfgCharacter& character = scripter.ResolveCharacter(id, frame);
  switch (property) {
    case 0:
      return character.MapID;
    case 1:
      return character.X;
    case 2:
      return character.Y;
    case 3:
      // A keypad digit, not the stored facing: a character facing up has 0 stored and gives 8
      // here.
      return KeypadDirection(character.Facing);
    case 4:
      return character.ScreenX();
    case 5:
      return character.ScreenY();
    default:
      return 0;
  }
}

int32_t GameProperty(int32_t property) {
  switch (property) {
    case 0:
      return Party().Gold;
    case 1:
      return Party().TimerSeconds(1);
    case 2:
      return Party().MemberCount();
    case 3:
      return System().SaveCount;
    case 4:
      return Party().Battles;
    case 5:
      return Party().Victories;
    case 6:
      return Party().Defeats;
    case 7:
      return Party().Escapes;
    case 8:
      return HarmonyMusicPosition();
    case 9:
      return Party().TimerSeconds(2);
    default:
      return 0;
  }
}

int32_t MonsterProperty(int32_t position, int32_t property) {
  // Without a battle group there is nothing to look in, so this is an error, whereas an unknown
  // property is merely 0.
  if (BattleGroup() == nullptr) throw ELcfError(scripter::kMonsterMissing);
  const TLcfgMonsterItem& monster = BattleGroup()->MonsterAt(position);
  switch (property) {
    case 0:
      return monster.HP;
    case 1:
      return monster.SP;
    case 2:
      return monster.MaxHp();
    case 3:
      return monster.MaxSp();
    case 4:
      return monster.EffectiveAttack();
    case 5:
      return monster.EffectiveDefense();
    case 6:
      return monster.EffectiveSpirit();
    case 7:
      return monster.EffectiveAgility();
    default:
      return 0;
  }
}

// The operand of a variable command, evaluated anew for each target.
int32_t Operand(const TLcfgBaseScripter& scripter, const TLcfgScriptData& frame, const TLcfEventScriptLine& line) {
  // What these mean depends on Arg(4): an ID and a property for heroes, characters and monsters,
  // the two bounds for a random number, and the property alone in a5 for game values.
  const int32_t a5 = line.Arg(5), a6 = line.Arg(6);
  switch (line.Arg(4)) {
    case 0:
      return a5;
    case 1:
      return Variable(a5);
    case 2:
      // Variable a5 holds the ID to read: with a5 = 3 and variable 3 at 12, the operand is the
      // value of variable 12.
      return Variable(Variable(a5));
    case 3:
      return RandomBetween(a5, a6);
    case 4:
      if (a6 == 0) return Party().OwnedCount(a5);
      return a6 == 1 ? Party().EquippedCount(a5) : 0;
    case 5:
      return HeroProperty(a5, a6);
    case 6:
      return CharacterProperty(scripter, frame, a5, a6);
    case 7:
      return GameProperty(a5);
    case 8:
      return MonsterProperty(a5, a6);
    default:
      return 0;
  }
}

void VariableControl(TLcfgBaseScripter& scripter, TLcfgScriptData& frame, const TLcfEventScriptLine& line) {
  TLcfgSystem& system = System();
  const int32_t operation = line.Arg(3);
  ForEachTarget(scripter, line, TLcfgSystem::kMaxVariableId, [&](int32_t id) {
    // Read inside the loop, so a range sees its own earlier writes: adding variable 2 to variables
    // 1 to 3 holding 1, 2 and 3 gives 3, 4 and 7, the last from the new value 4. A random operand
    // is rolled again for each target.
    int64_t operand = Operand(scripter, frame, line);
    // Division and remainder by zero are taken as by 1, so 17 stays 17 when divided and becomes 0
    // as a remainder.
    if (operation > 3 && operand == 0) operand = 1;
    const int64_t v = system.GetVariable(id);
    int64_t result = v;
    switch (operation) {
      case 0:
        result = operand;
        break;
      case 1:
        result = v + operand;
        break;
      case 2:
        result = v - operand;
        break;
      case 3:
        result = v * operand;
        break;
      case 4:
        // Rounds towards zero, and the remainder takes the sign of v: -7 by 2 gives -3 here and -1
        // below.
        result = v / operand;
        break;
      case 5:
        result = v % operand;
        break;
      default:
        break;
    }
    // Clamped before narrowing: 9999999 * 9999999 would not fit an int32_t and is stored as
    // 9999999. An unknown operation writes v back.
    system.SetVariable(id, static_cast<int32_t>(std::clamp(result, -kVariableLimit, kVariableLimit)));
  });
  scripter::RefreshPages();
}

void TimerControl(TLcfgBaseScripter& /*scripter*/, TLcfgScriptData& /*frame*/, const TLcfEventScriptLine& line) {
  const int timer = line.Arg(5) == 0 ? 1 : 2;
  switch (line.Arg(0)) {
    case 0:
      // A source other than 0 or 1 leaves the timer as it was, though the pages are still
      // refreshed.
      if (line.Arg(1) == 0 || line.Arg(1) == 1) Party().SetTimer(timer, Value(line.Arg(1), line.Arg(2)));
      break;
    case 1:
      Party().StartTimer(timer, line.Arg(3) != 0, line.Arg(4) != 0);
      break;
    case 2:
      Party().StopTimer(timer);
      break;
    default:
      break;
  }
  scripter::RefreshPages();
}

}  // namespace

// Registered with the default traits, so neither a shown message nor its window makes these
// commands wait.
void RegisterVariableCommands(TLcfgCommandTable& table) {
  table.Register(kSwitchControl, SwitchControl);
  table.Register(kVariableControl, VariableControl);
  table.Register(kTimerControl, TimerControl);
}

// The order matters only if two groups share a code: the later one then wins.
void RegisterDataCommands(TLcfgCommandTable& table) {
  RegisterMessageCommands(table);
  RegisterVariableCommands(table);
  RegisterConditionCommands(table);
  RegisterPartyCommands(table);
}

}  // namespace zorv
