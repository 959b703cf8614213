// The commands of battle event pages: forcing an escape, the monsters' HP,
// SP, conditions and presence, the backdrop, battle animations, ending the
// battle, and the battle conditional branch with its conditions. The
// monster at position p is the group's member p, counted from 0.

#include <algorithm>
#include <cstdint>
#include <limits>

#include "battlers/BattleAnimationPlayer.h"
#include "battlers/BattlerLinks.h"
#include "battlers/LGD_Monster.h"
#include "battlers/LGD_Player.h"
#include "data/DataBaseObj.h"
#include "data/LD_Animation.h"
#include "data/LD_EventCodes.h"
#include "field/LGD_World.h"
#include "script/LGD_Scripter.h"
#include "script/LGD_ScripterCommands.h"
#include "script/LGD_ScripterSupport.h"
#include "script/LGD_ScripterWorld.h"

namespace zorv {
namespace {

using scripter::Compare;
using scripter::Hero;
using scripter::Party;
using scripter::System;
using scripter::Value;
using scripter::Variable;

// Battle conditions that keep one side from fleeing.
constexpr int32_t kConditionSurround = 3;
constexpr int32_t kConditionPincer = 4;
// Frames a monster takes to leave the field when it flees or dies.
constexpr int32_t kLeaveFrames = 36;
constexpr int kSureEscape = 100;
// The last command's target kinds on the monsters' side.
constexpr int32_t kTargetOneMonster = 3;
constexpr int32_t kTargetAllMonsters = 4;
constexpr int kBattleAborted = 3;

TLcfgMonster& Monsters() {
  if (BattleGroup() == nullptr) throw ELcfError(scripter::kMonsterMissing);
  return *BattleGroup();
}

// Raises the monster error for a position the group does not have.
TLcfgMonsterItem& MonsterAt(int32_t position) { return Monsters().MonsterAt(position); }

int32_t BattleCondition() { return BattleGroup() != nullptr ? BattleGroup()->BattleCondition : 0; }

void SetEscapeChance(int percent) {
  ScripterHost().SetEscapeChance(percent);
}

void Flee(TLcfgMonsterItem& monster) {
  if (!monster.IsAlive()) return;
  System().PlaySystemSound(TSystemSoundRole::Escape);
  monster.Present = false;
  monster.LeaveTimer = kLeaveFrames;
}

void ForceFlee(TLcfgBaseScripter& /*scripter*/, TLcfgScriptData& /*frame*/, const TLcfEventScriptLine& line) {
  // Outside a battle there is nobody to flee, and stopping the monsters
  // would keep the map's events from running until the next battle.
  if (!scripter::InBattleScene()) return;
  TLcfgScripterHost& host = ScripterHost();
  if (!host.BattleEscapeAllowed()) return;
  const bool strict = line.ArgCount() >= 3 && line.Arg(2) != 0;
  const int32_t condition = BattleCondition();
  switch (line.Arg(0)) {
    case 0: {
      if (strict && condition == kConditionPincer) return;
      SetEscapeChance(kSureEscape);
      host.StopMonsters();
      const TLcfgPartyInfo& party = Party();
      for (int i = 0; i < party.MemberCount(); ++i) {
        TLcfgPlayerItem* hero = party.MemberAt(i);
        if (hero != nullptr && !hero->Incapacitated()) host.AttemptPartyEscape(*hero);
      }
      break;
    }
    case 1: {
      if (strict && condition == kConditionSurround) return;
      SetEscapeChance(kSureEscape);
      TLcfgMonster& monsters = Monsters();
      for (int i = 0; i < monsters.Count(); ++i) Flee(*monsters.Items(i));
      break;
    }
    case 2: {
      if (condition == kConditionSurround) return;
      TLcfgMonsterItem& monster = MonsterAt(line.Arg(1));
      SetEscapeChance(kSureEscape);
      Flee(monster);
      break;
    }
    default:
      break;
  }
}

void MonsterHp(TLcfgBaseScripter& /*scripter*/, TLcfgScriptData& /*frame*/, const TLcfEventScriptLine& line) {
  TLcfgMonsterItem& monster = MonsterAt(line.Arg(0));
  int64_t amount = 0;
  switch (line.Arg(2)) {
    case 0:
      amount = line.Arg(3);
      break;
    case 1:
      amount = Variable(line.Arg(3));
      break;
    case 2:
      amount = std::max<int64_t>(1, int64_t{line.Arg(3)} * monster.HP / 100);
      break;
    default:
      break;
  }
  const int clamped = static_cast<int>(
      std::clamp<int64_t>(amount, std::numeric_limits<int>::min() + 1, std::numeric_limits<int>::max()));
  const bool wasStanding = monster.HP >= 1;
  if (line.Arg(1) == 0) {
    monster.Heal(clamped);
  } else if (line.Arg(1) == 1) {
    monster.DamageShown(clamped, line.Arg(4) != 0);
  }
  if (wasStanding && monster.HP == 0) {
    System().PlaySystemSound(TSystemSoundRole::MonsterDefeated);
    monster.LeaveTimer = kLeaveFrames;
  }
}

void MonsterSp(TLcfgBaseScripter& /*scripter*/, TLcfgScriptData& /*frame*/, const TLcfEventScriptLine& line) {
  TLcfgMonsterItem& monster = MonsterAt(line.Arg(0));
  const int32_t amount = Value(line.Arg(2), line.Arg(3));
  if (line.Arg(1) == 0) {
    monster.GainSp(amount);
  } else if (line.Arg(1) == 1) {
    monster.LoseSp(amount);
  }
}

void MonsterCondition(TLcfgBaseScripter& /*scripter*/, TLcfgScriptData& /*frame*/, const TLcfEventScriptLine& line) {
  TLcfgMonsterItem& monster = MonsterAt(line.Arg(0));
  const int32_t condition = line.Arg(2);
  if (line.Arg(1) == 0) {
    static_cast<void>(DataBase().Conditions.Get(condition));  // an unknown condition is an error
    monster.AddCondition(condition);
  } else if (line.Arg(1) == 1) {
    monster.RemoveCondition(condition);
  }
}

void ShowMonster(TLcfgBaseScripter& /*scripter*/, TLcfgScriptData& /*frame*/, const TLcfEventScriptLine& line) {
  MonsterAt(line.Arg(0)).Present = true;
}

void BattleBackground(TLcfgBaseScripter& /*scripter*/, TLcfgScriptData& /*frame*/, const TLcfEventScriptLine& line) {
  ScripterHost().SetBattleBackdrop(line.Text);
}

void BattleAnimation(TLcfgBaseScripter& scripter, TLcfgScriptData& /*frame*/, const TLcfEventScriptLine& line) {
  const int32_t animation = line.Arg(0);
  const int32_t target = line.Arg(1);
  if (line.ArgCount() > 4 && line.Arg(3) != 0) {
    // Below 0 the whole party (-1); otherwise the party place of hero a1.
    int partyTarget = target;
    if (target >= 0) {
      const TLcfgPartyInfo& party = Party();
      partyTarget = -1;
      for (int i = 0; i < party.MemberCount() && partyTarget < 0; ++i) {
        if (party.MemberIdAt(i) == target) partyTarget = i;
      }
      if (partyTarget < 0) return;  // not in the party: nothing to show it on
    }
    if (World().Heroes == nullptr) return;
    World().Heroes->ShowPartyAnimation(animation, false, partyTarget);
  } else {
    Monsters().ShowGroupAnimation(animation, false, target);
  }
  if (line.Arg(2) != 0 && animation != 0) {
    const int64_t frames = int64_t{2} * DataBase().Animations.Get(animation).FrameCount();
    scripter.WaitFrames = static_cast<int32_t>(std::min<int64_t>(frames, std::numeric_limits<int32_t>::max()));
  }
}

void EndBattle(TLcfgBaseScripter& /*scripter*/, TLcfgScriptData& /*frame*/, const TLcfEventScriptLine& /*line*/) {
  ScripterHost().EndBattle(kBattleAborted);
}

// --- The battle conditional branch ---

TLcfgLastBattleCommand LastCommand() {
  return ScripterHost().LastCommand();
}

bool BattleConditionHolds(const TLcfEventScriptLine& line) {
  switch (line.Arg(0)) {
    case 0:
      return System().GetSwitch(line.Arg(1)) == (line.Arg(2) == 0);
    case 1: {
      const int32_t other = line.Arg(2) == 0 ? line.Arg(3) : Variable(line.Arg(3));
      return Compare(Variable(line.Arg(1)), other, line.Arg(4));
    }
    case 2:
      return Hero(line.Arg(1)).ActsFreely();
    case 3:
      return MonsterAt(line.Arg(1)).ActsFreely();
    case 4: {
      const TLcfgLastBattleCommand last = LastCommand();
      return (last.TargetKind == kTargetOneMonster || last.TargetKind == kTargetAllMonsters) &&
             last.TargetIndex == line.Arg(1);
    }
    case 5: {
      const TLcfgLastBattleCommand last = LastCommand();
      if (last.HeroId != line.Arg(1)) return false;
      const int32_t command = ScripterHost().HeroLastCommand(last.HeroId);
      return command == line.Arg(2);
    }
    default:
      return false;
  }
}

void BattleBranch(TLcfgBaseScripter& /*scripter*/, TLcfgScriptData& frame, const TLcfEventScriptLine& line) {
  TLcfgBaseScripter::Branch(frame, line, BattleConditionHolds(line));
}

}  // namespace

void RegisterBattleCommands(TLcfgCommandTable& table) {
  table.Register(kForceFlee, ForceFlee);
  table.Register(kMonsterHp, MonsterHp);
  table.Register(kMonsterSp, MonsterSp);
  table.Register(kMonsterCondition, MonsterCondition);
  table.Register(kShowMonster, ShowMonster);
  table.Register(kBattleBackground, BattleBackground);
  table.Register(kBattleAnimation, BattleAnimation);
  table.Register(kBattleBranch, BattleBranch);
  table.Register(kEndBattle, EndBattle);
}

}  // namespace zorv
