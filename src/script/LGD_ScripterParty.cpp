// Gold, items, party members and the commands that change heroes.

#include <algorithm>
#include <cstdint>
#include <vector>

#include "battlers/BattlerLinks.h"
#include "data/DataBaseObj.h"
#include "data/LD_EventCodes.h"
#include "data/Random.h"
#include "field/LGD_World.h"
#include "script/LGD_Scripter.h"
#include "script/LGD_ScripterHost.h"
#include "script/LGD_ScripterSupport.h"

namespace zorv {
namespace {

using scripter::Hero;
using scripter::Negated;
using scripter::Party;
using scripter::System;
using scripter::Value;

// Runs the event commands that change gold, items, party membership and heroes. Each handler takes
// its operands by position from the script line, resolves number-or-variable pairs through
// `Value`, and passes the result to the party or hero object. Commands with a target choice go
// through `ForEachHero`, which gathers the heroes, applies the handler's lambda to each and then
// checks for defeat. The single-hero handlers look their hero up directly. The handlers keep no
// state of their own between calls.
constexpr int kAllSlots = 5;

// --- Gold, items, party ---

void ChangeGold(TLcfgBaseScripter& /*scripter*/, TLcfgScriptData& /*frame*/, const TLcfEventScriptLine& line) {
  // Mode 1 reads the amount from a variable: arguments (1, 1, 7) with variable 7 at 250 end in
  // `LoseGold(250)`. An operation other than 0 or 1 changes nothing.
  const int32_t n = Value(line.Arg(1), line.Arg(2));
  if (line.Arg(0) == 0) {
    Party().GainGold(n);
  } else if (line.Arg(0) == 1) {
    Party().LoseGold(n);
  }
}

void ChangeItems(TLcfgBaseScripter& /*scripter*/, TLcfgScriptData& /*frame*/, const TLcfEventScriptLine& line) {
  // Item and count are resolved separately, so either can come from a variable: (0, 1, 12, 0, 3)
  // with variable 12 at 40 adds 3 of item 40.
  const int32_t item = Value(line.Arg(1), line.Arg(2));
  const int32_t count = Value(line.Arg(3), line.Arg(4));
  if (line.Arg(0) == 0) {
    Party().AddItem(item, count);
  } else if (line.Arg(0) == 1) {
    Party().RemoveItem(item, count);
  }
  scripter::RefreshPages();
}

// Linear search by hero ID; -1 means the hero is not a member. `ChangeParty` uses it to turn
// remembered IDs back into places.
int PartyIndexOf(const TLcfgPartyInfo& party, int32_t hero) {
  for (int i = 0; i < party.MemberCount(); ++i) {
    if (party.MemberIdAt(i) == hero) return i;
  }
  return -1;
}

void ChangeParty(TLcfgBaseScripter& /*scripter*/, TLcfgScriptData& /*frame*/, const TLcfEventScriptLine& line) {
  TLcfgPartyInfo& party = Party();
  TLcfgScripterHost& host = ScripterHost();
  const bool battle = scripter::InBattleScene();
  const int32_t hero = Value(line.Arg(1), line.Arg(2));
  // The heroes waiting for their command, by ID, to find them again after
  // the party has moved up.
  std::vector<int32_t> pending;
  if (battle) {
    // Places must become IDs before the party changes, because a removal shifts them. A negative
    // place stands for no hero and stays -1, so it never reaches `MemberIdAt`.
    for (int32_t place : host.PendingHeroes()) pending.push_back(place < 0 ? -1 : party.MemberIdAt(place));
  }
  // Compared after the change, so the pending list is rebuilt only when the party really shrank,
  // not when the hero to remove was no member.
  const int size_before = party.MemberCount();
  if (line.Arg(0) == 0) {
    Hero(hero);  // a hero the game lacks is an error here, not when shown
    party.AddMember(hero);
    if (battle) host.PlacePartyAgain();
  } else if (line.Arg(0) == 1) {
    party.RemoveMember(hero);
  }
  scripter::RefreshPlayerGraphic();
  scripter::RefreshPages();
  scripter::CheckPartyDefeated();
  if (battle && party.MemberCount() < size_before) {
    // Keeps the old length and fills from the front, leaving -1 at the end. With heroes 1, 2, 3
    // and pending places {1, 2}, the IDs are {2, 3}; after hero 2 leaves, hero 3 stands at place 1
    // and the result is {1, -1}.
    std::vector<int32_t> places(pending.size(), -1);
    size_t next = 0;
    for (int32_t id : pending) {
      const int index = id > 0 ? PartyIndexOf(party, id) : -1;
      if (index >= 0) places[next++] = index;
    }
    host.SetPendingHeroes(places);
    host.RebuildBattleStatus();
  }
}

// --- Heroes ---

// The heroes a per-hero command acts on: a0 = 0 the party in order, 1 hero
// a1, 2 the hero whose ID variable a1 holds (these two need not be members).
std::vector<TLcfgPlayerItem*> TargetHeroes(const TLcfEventScriptLine& line) {
  std::vector<TLcfgPlayerItem*> heroes;
  switch (line.Arg(0)) {
    case 0: {
      const TLcfgPartyInfo& party = Party();
      for (int i = 0; i < party.MemberCount(); ++i) heroes.push_back(party.MemberAt(i));
      break;
    }
    case 1:
      heroes.push_back(&Hero(line.Arg(1)));
      break;
    case 2:
      // One step more indirect than kind 1: with a1 = 9 and variable 9 at 4, the target is hero 4.
      heroes.push_back(&Hero(scripter::Variable(line.Arg(1))));
      break;
    default:
      break;
  }
  return heroes;
}

// The shared frame of the per-hero commands: each target in turn, then the
// defeat check; nothing at all without targets.
template <class TStep>
void ForEachHero(const TLcfEventScriptLine& line, TStep&& step) {
  // The targets are fixed before the first step, so a step that writes the variable naming the
  // hero cannot redirect the command. The defeat check waits until all targets are changed.
  const std::vector<TLcfgPlayerItem*> heroes = TargetHeroes(line);
  if (heroes.empty()) return;
  for (TLcfgPlayerItem* hero : heroes) step(*hero);
  scripter::CheckPartyDefeated();
}

void ChangeExp(TLcfgBaseScripter& /*scripter*/, TLcfgScriptData& /*frame*/, const TLcfEventScriptLine& line) {
  // Read once, outside the lambda, so every target gets the same amount. The flag in a5 matters
  // only for a gain.
  const int32_t n = Value(line.Arg(3), line.Arg(4));
  ForEachHero(line, [&](TLcfgPlayerItem& hero) {
    if (line.Arg(2) == 0) {
      hero.GainExp(n, line.Arg(5) != 0);
    } else if (line.Arg(2) == 1) {
      hero.LoseExp(n);
    }
  });
}

void ChangeLevel(TLcfgBaseScripter& /*scripter*/, TLcfgScriptData& /*frame*/, const TLcfEventScriptLine& line) {
  const int32_t n = Value(line.Arg(3), line.Arg(4));
  ForEachHero(line, [&](TLcfgPlayerItem& hero) {
    if (line.Arg(2) == 0) {
      hero.ChangeLevel(n, line.Arg(5) != 0);
    } else if (line.Arg(2) == 1) {
      // Lowering is a raise by the negated amount, so 3 becomes -3; `Negated` keeps the smallest
      // int from overflowing. The a5 flag is not used in this direction.
      hero.ChangeLevel(Negated(n), false);
    }
  });
}

void ChangeStats(TLcfgBaseScripter& /*scripter*/, TLcfgScriptData& /*frame*/, const TLcfEventScriptLine& line) {
  // The stat number takes a3, which moves the amount pair one place on, to a4 and a5.
  const int32_t n = Value(line.Arg(4), line.Arg(5));
  const int32_t stat = line.Arg(3);
  ForEachHero(line, [&](TLcfgPlayerItem& hero) {
    // Guards the cast to `TStatCurve` below. The return leaves only the lambda, so the defeat
    // check still follows.
    if (stat < 0 || stat >= kStatCurveCount) return;
    if (line.Arg(2) == 0) {
      hero.ChangeBonus(static_cast<TStatCurve>(stat), n);
    } else if (line.Arg(2) == 1) {
      hero.ChangeBonus(static_cast<TStatCurve>(stat), Negated(n));
    }
  });
}

void ChangeSkills(TLcfgBaseScripter& /*scripter*/, TLcfgScriptData& /*frame*/, const TLcfEventScriptLine& line) {
  const int32_t skill = Value(line.Arg(3), line.Arg(4));
  ForEachHero(line, [&](TLcfgPlayerItem& hero) {
    if (line.Arg(2) == 0) {
      static_cast<void>(DataBase().Skills.Get(skill));  // learning a skill the game lacks is an error
      hero.LearnSkill(skill);
    } else if (line.Arg(2) == 1) {
      // Forgetting makes no catalogue lookup, so an ID the game lacks raises no error at this
      // point.
      hero.ForgetSkill(skill);
    }
  });
}

// The slot an item goes into by its type; -1 for an item that is not
// equipment.
int SlotForItem(const TLcfItemItem& item) {
  switch (item.Type) {
    case kItemWeapon:
      return kSlotWeapon;
    case kItemShield:
      return kSlotShield;
    case kItemArmour:
      return kSlotArmour;
    case kItemHelmet:
      return kSlotHelmet;
    case kItemAccessory:
      return kSlotAccessory;
    default:
      return -1;
  }
}

void ChangeEquipment(TLcfgBaseScripter& /*scripter*/, TLcfgScriptData& /*frame*/, const TLcfEventScriptLine& line) {
  const int32_t a3 = line.Arg(3);
  // a3 has two meanings: when equipping it is the mode of the item value, when removing it is the
  // slot to empty. The item ID is therefore resolved only for a2 = 0.
  const int32_t item_id = line.Arg(2) == 0 ? Value(a3, line.Arg(4)) : 0;
  ForEachHero(line, [&](TLcfgPlayerItem& hero) {
    if (line.Arg(2) == 0) {
      const TLcfItemItem* item = &DataBase().Items.Get(item_id);
      int slot = SlotForItem(*item);
      if (slot < 0) return;  // not equipment: there is no slot to put it in
      // A second one-handed weapon goes into the free shield slot instead of replacing the first.
      // A hero with `TwoWeapons`, weapon 5 in hand and no shield who is given weapon 8 ends up
      // with both; with the shield slot filled, weapon 8 takes the weapon slot.
      if (item->IsWeapon() && hero.TwoWeapons && hero.Equipment(kSlotWeapon) != 0 && hero.Equipment(kSlotShield) == 0 &&
          !item->IsTwoHanded()) {
        const TLcfItemItem* first = hero.EquippedItem(kSlotWeapon);
        // The weapon already held must be one-handed too. A null item counts as one-handed here.
        if (first == nullptr || !first->IsTwoHanded()) slot = kSlotShield;
      }
      hero.Equip(slot, item_id);
    } else if (line.Arg(2) == 1) {
      if (a3 == kAllSlots) {
        for (int slot = 0; slot < kEquipmentSlotCount; ++slot) hero.Unequip(slot);
      } else if (a3 >= 0 && a3 < kEquipmentSlotCount) {
        hero.Unequip(a3);
      }
    }
    // Runs after equipping and removing alike, but only prepares the sprite while a weapon remains
    // in either hand; a real shield in the second slot does not count.
    if (scripter::InBattleScene()) {
      const TLcfItemItem* second = hero.EquippedItem(kSlotShield);
      if (hero.Equipment(kSlotWeapon) != 0 || (second != nullptr && second->IsWeapon())) {
        BattlerHost().PrepareHeroSprite(hero);
      }
    }
  });
}

void ChangeHp(TLcfgBaseScripter& /*scripter*/, TLcfgScriptData& /*frame*/, const TLcfEventScriptLine& line) {
  // The sign is not checked, so a negative variable value reaches `Heal` or `DamageShown` as it
  // is.
  const int32_t n = Value(line.Arg(3), line.Arg(4));
  ForEachHero(line, [&](TLcfgPlayerItem& hero) {
    if (line.Arg(2) == 0) {
      hero.Heal(n);
    } else if (line.Arg(2) == 1) {
      hero.DamageShown(n, line.Arg(5) != 0);
    }
  });
}

void ChangeSp(TLcfgBaseScripter& /*scripter*/, TLcfgScriptData& /*frame*/, const TLcfEventScriptLine& line) {
  const int32_t n = Value(line.Arg(3), line.Arg(4));
  ForEachHero(line, [&](TLcfgPlayerItem& hero) {
    if (line.Arg(2) == 0) {
      hero.GainSp(n);
    } else if (line.Arg(2) == 1) {
      hero.LoseSp(n);
    }
  });
}

void ChangeCondition(TLcfgBaseScripter& /*scripter*/, TLcfgScriptData& /*frame*/, const TLcfEventScriptLine& line) {
  // Always the ID itself; unlike the skill command, this one cannot take it from a variable.
  const int32_t condition = line.Arg(3);
  ForEachHero(line, [&](TLcfgPlayerItem& hero) {
    if (line.Arg(2) == 0) {
      static_cast<void>(DataBase().Conditions.Get(condition));  // an unknown condition is an error
      hero.AddCondition(condition);
    } else if (line.Arg(2) == 1) {
      hero.RemoveCondition(condition);
    }
  });
}

void FullRecovery(TLcfgBaseScripter& /*scripter*/, TLcfgScriptData& /*frame*/, const TLcfEventScriptLine& line) {
  ForEachHero(line, [](TLcfgPlayerItem& hero) { hero.FullRecovery(); });
}

void DamageFormula(TLcfgBaseScripter& /*scripter*/, TLcfgScriptData& /*frame*/, const TLcfEventScriptLine& line) {
  ForEachHero(line, [&](TLcfgPlayerItem& hero) {
    // Each product is formed in 64 bits and its division truncates separately. With a2 = 100, a3 =
    // 50, defense 80, a4 = 40 and spirit 60, this is 100 - 10 - 3 = 87.
    int64_t d = int64_t{line.Arg(2)} - int64_t{line.Arg(3)} * hero.EffectiveDefense() / 400 -
                int64_t{line.Arg(4)} * hero.EffectiveSpirit() / 800;
    d = std::max<int64_t>(d, 0);
    if (line.Arg(5) > 0) {
      // The spread is a5 tenths of the damage: 87 with a5 = 4 gives 34, so `Random` gets 35 and 17
      // is taken off its result. The lower bound gives even zero damage a spread of 1; the upper
      // one leaves room for c + 1 in an int.
      const int64_t c = std::clamp<int64_t>(d * line.Arg(5) / 10, 1, std::numeric_limits<int>::max() - 1);
      // A variance beyond the damage itself would heal: the damage stays
      // at least 0.
      d = std::max<int64_t>(d + Random(static_cast<int>(c + 1)) - c / 2, 0);
    }
    const auto damage = static_cast<int32_t>(std::min<int64_t>(d, std::numeric_limits<int32_t>::max()));
    // Stores the computed damage before it is applied. Each target overwrites the same variable,
    // so after a party-wide command it holds the last hero's figure.
    if (line.Arg(6) != 0) System().SetVariable(line.Arg(7), damage);
    hero.Damage(damage, true);
  });
}

void ChangeClass(TLcfgBaseScripter& /*scripter*/, TLcfgScriptData& /*frame*/, const TLcfEventScriptLine& line) {
  ForEachHero(line, [&](TLcfgPlayerItem& hero) {
    // The arguments are not passed in line order: a6 and a5 come before a4.
    hero.ChangeClass(line.Arg(2), line.Arg(3) != 0, line.Arg(6) != 0, line.Arg(5), line.Arg(4));
  });
}

void ChangeBattleCommands(TLcfgBaseScripter& /*scripter*/, TLcfgScriptData& /*frame*/,
                          const TLcfEventScriptLine& line) {
  const int32_t command = line.Arg(2);
  // An ID equal to the count is still accepted. Larger ones end the command before any hero is
  // looked up, so the defeat check is skipped too.
  if (command > DataBase().Battle.Commands.Count()) return;
  ForEachHero(line, [&](TLcfgPlayerItem& hero) {
    if (line.Arg(3) != 0) {
      hero.AddBattleCommand(command);
    } else if (command != 0) {
      hero.RemoveBattleCommand(command);
    } else {
      // Reached only with a3 = 0 and command 0, which clears the whole list instead of removing
      // one entry.
      hero.ClearBattleCommands();
    }
  });
}

// --- Single heroes ---

void AttackRepetition(TLcfgBaseScripter& /*scripter*/, TLcfgScriptData& /*frame*/, const TLcfEventScriptLine& line) {
  // An ID above the hero count ends the command quietly, while a missing hero list falls through
  // to `Hero` and raises its error.
  if (World().Heroes != nullptr && line.Arg(0) > World().Heroes->Count()) return;
  TLcfgPlayerItem& hero = Hero(line.Arg(0));
  hero.RepeatedCommand = line.Arg(1);
  hero.RepeatCount = line.Arg(2);
}

void HeroName(TLcfgBaseScripter& /*scripter*/, TLcfgScriptData& /*frame*/, const TLcfEventScriptLine& line) {
  Hero(line.Arg(0)).SetName(line.Text);
}

void HeroTitle(TLcfgBaseScripter& /*scripter*/, TLcfgScriptData& /*frame*/, const TLcfEventScriptLine& line) {
  Hero(line.Arg(0)).SetTitle(line.Text);
}

void HeroGraphic(TLcfgBaseScripter& /*scripter*/, TLcfgScriptData& /*frame*/, const TLcfEventScriptLine& line) {
  Hero(line.Arg(0)).SetSprite(line.Text, line.Arg(1), line.Arg(2) != 0);
  scripter::RefreshPlayerGraphic();
}

void HeroFace(TLcfgBaseScripter& /*scripter*/, TLcfgScriptData& /*frame*/, const TLcfEventScriptLine& line) {
  const int32_t id = line.Arg(0);
  Hero(id).SetFace(line.Text, line.Arg(1));
  // The hero keeps the new face even without a party; only the refresh of the members' faces is
  // left out.
  if (World().PartyInfo == nullptr) return;
  TLcfgPartyInfo& party = *World().PartyInfo;
  for (int i = 0; i < party.MemberCount(); ++i) {
    if (party.MemberIdAt(i) == id) party.RefreshFace(i);
  }
}

}  // namespace

// The handlers are local to this file, so this table is how the interpreter reaches them. A new
// handler needs an entry here as well.
void RegisterPartyCommands(TLcfgCommandTable& table) {
  table.Register(kChangeGold, ChangeGold);
  table.Register(kChangeItems, ChangeItems);
  table.Register(kChangeParty, ChangeParty);
  table.Register(kChangeExp, ChangeExp);
  table.Register(kChangeLevel, ChangeLevel);
  table.Register(kChangeStats, ChangeStats);
  table.Register(kChangeSkills, ChangeSkills);
  table.Register(kChangeEquipment, ChangeEquipment);
  table.Register(kChangeHp, ChangeHp);
  table.Register(kChangeSp, ChangeSp);
  table.Register(kChangeCondition, ChangeCondition);
  table.Register(kFullRecovery, FullRecovery);
  table.Register(kDamageFormula, DamageFormula);
  table.Register(kAttackRepetition, AttackRepetition);
  table.Register(kChangeClass, ChangeClass);
  table.Register(kChangeBattleCommands, ChangeBattleCommands);
  table.Register(kHeroName, HeroName);
  table.Register(kHeroTitle, HeroTitle);
  table.Register(kHeroGraphic, HeroGraphic);
  table.Register(kHeroFace, HeroFace);
}

}  // namespace zorv
