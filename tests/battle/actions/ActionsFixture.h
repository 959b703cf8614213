// Shared by the tests of the battle actions: the battlers' fixture in the
// battle scene, the heroes entered in the world for the party animation, a
// recording battle context whose waits step the battle animations, and
// small makers of heroes, monsters and battlers.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "battle/BattleActions.h"
#include "battle/TestBattleContext.h"
#include "battlers/BattlerFixture.h"
#include "field/LGD_World.h"

namespace zorv::testing {

class ActionsTest : public BattlerTest {
 protected:
  void SetUp() override {
    BattlerTest::SetUp();
    InBattleScene();
    saved_heroes_ = World().Heroes;
    saved_party_ = World().PartyInfo;
    World().Heroes = &heroes;
    World().PartyInfo = nullptr;
    DataBase().Vocabulary.Miss = "Miss";
    context.OnWait = [this](int, int) {
      heroes.Update();
      monsters.Update();
    };
  }

  void TearDown() override {
    World().Heroes = saved_heroes_;
    World().PartyInfo = saved_party_;
    BattlerTest::TearDown();
  }

  // A hero of a fresh record (level 1: 110 HP, 22 SP, attack 10, defense 5,
  // spirit 3, agility 4), joined to the party.
  TLcfgPlayerItem& PartyHero(int id) {
    AddHeroRecord(id);
    TLcfgPlayerItem& hero = NewHero(id);
    party.Members.push_back(&hero);
    return hero;
  }

  // Group member `index` (from 0) of a monster record with these stats, at
  // full HP and SP.
  TLcfgMonsterItem& GroupMonster(int index, int hp = 100, int attack = 10, int defense = 10, int agility = 10) {
    const int id = index + 1;
    TLcfMonsterItem& record = AddMonsterRecord(id);
    record.MaxHp = hp;
    record.MaxSp = 50;
    record.Attack = attack;
    record.Defense = defense;
    record.Agility = agility;
    TLcfgMonsterItem& monster = monsters.GetOrCreate(id);
    monster.Clear();
    monster.MonsterId = id;
    monster.HP = monster.MaxHp();
    monster.SP = monster.MaxSp();
    return monster;
  }

  TTestBattleContext context;
  TLcfBattleActions actions{context};

 private:
  TLcfgPlayer* saved_heroes_ = nullptr;
  TLcfgPartyInfo* saved_party_ = nullptr;
};

}  // namespace zorv::testing
