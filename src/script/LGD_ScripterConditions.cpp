// The conditional branch and its conditions; the branching itself is
// the interpreter's flow control.

#include "audio/Harmony.h"
#include "data/LD_EventCodes.h"
#include "field/LGD_Character.h"
#include "field/LGD_Party.h"
#include "field/LGD_World.h"
#include "script/LGD_Scripter.h"
#include "script/LGD_ScripterSupport.h"

namespace zorv {
namespace {

using scripter::Compare;
using scripter::Hero;
using scripter::Party;
using scripter::System;
using scripter::Variable;

// a2 = 0: value >= limit; otherwise value <= limit.
bool AtLeastOrAtMost(int64_t value, int32_t limit, int32_t mode) { return mode == 0 ? value >= limit : value <= limit; }

// a1 names the hero, a2 the question, and a3 or the line's text what to compare with. Level and HP
// are lower bounds, so a3 = 10 holds at level 10 and above.
bool HeroCondition(const TLcfEventScriptLine& line) {
  // Looked up first, so that a missing hero is an error whatever is asked.
  const TLcfgPlayerItem& hero = Hero(line.Arg(1));
  const int32_t a3 = line.Arg(3);
  switch (line.Arg(2)) {
    case 0:
      return Party().IsMember(hero.ID);
    case 1:
      return hero.Name() == line.Text;
    case 2:
      return hero.Level >= a3;
    case 3:
      return hero.HP >= a3;
    case 4:
      return hero.KnowsSkill(a3);
    case 5:
      return hero.IsEquipped(a3);
    case 6:
      return hero.HasCondition(a3);
    default:
      return false;
  }
}

bool ConditionHolds(const TLcfgBaseScripter& scripter, const TLcfgScriptData& frame, const TLcfEventScriptLine& line) {
  const int32_t a1 = line.Arg(1), a2 = line.Arg(2);
  switch (line.Arg(0)) {
    case 0:
      // a2 = 0 asks for on, anything else for off: with a2 = 1 and the switch off, false == false
      // holds.
      return System().GetSwitch(a1) == (a2 == 0);
    case 1: {
      // Only the right side changes with a2: Arg(3) = 7 is the number 7 when a2 is 0, otherwise
      // the value of variable 7. a1 is a variable ID either way.
      const int32_t c = a2 == 0 ? line.Arg(3) : Variable(line.Arg(3));
      return Compare(Variable(a1), c, line.Arg(4));
    }
    case 2:
      return AtLeastOrAtMost(Party().TimerSeconds(1), a1, a2);
    case 3:
      return AtLeastOrAtMost(Party().Gold, a1, a2);
    case 4:
      return Party().HasItem(a1) == (a2 == 0);
    case 5:
      return HeroCondition(line);
    case 6: {
      const TLcfgCharacter& character = scripter.ResolveCharacter(a1, frame);
      // An a2 outside 0 to 3 is false whatever the facing, but the character is resolved first in
      // either case.
      return a2 >= 0 && a2 <= 3 && character.Facing == a2;
    }
    case 7: {
      const TLcfgParty* player = World().Party;
      // VehicleKind is one higher than the argument, so a1 = 0 asks for kind 1. The sum is 64-bit
      // so that the largest a1 cannot overflow.
      return player != nullptr && player->Aboard && player->VehicleKind == int64_t{a1} + 1;
    }
    case 8:
      return frame.ActionKey;
    case 9:
      return HarmonyHasMusicLooped();
    case 10:
      return AtLeastOrAtMost(Party().TimerSeconds(2), a1, a2);
    default:
      return false;
  }
}

// An unknown condition kind comes out false, so Branch gets the same answer as for a condition
// that failed.
void ConditionalBranch(TLcfgBaseScripter& scripter, TLcfgScriptData& frame, const TLcfEventScriptLine& line) {
  TLcfgBaseScripter::Branch(frame, line, ConditionHolds(scripter, frame, line));
}

}  // namespace

void RegisterConditionCommands(TLcfgCommandTable& table) { table.Register(kConditionalBranch, ConditionalBranch); }

}  // namespace zorv
