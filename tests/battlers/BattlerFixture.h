// Shared by the battler tests: a database built in code, the game's globals
// pointed at the test's own heroes, monsters and system state, and a party
// of plain lists standing in for the field's.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "battlers/BattlerLinks.h"
#include "battlers/LGD_Monster.h"
#include "battlers/LGD_Player.h"
#include "battlers/TestBattlerHost.h"
#include "data/DataBaseObj.h"
#include "data/Random.h"
#include "scenebase/GameContext.h"
#include "systemstate/LGD_System.h"

namespace zorv::testing {

// The party as the battlers see it, in plain lists the test fills.
class FakeParty : public TLcfgFieldView {
 public:
  // The pointers are not owned. Each hero must live as long as the party can be asked for it.
  std::vector<TLcfgPlayerItem*> Members;
  // The map is sorted by ID, so the positions used by ItemIdAt and ItemCountAt follow ascending
  // item IDs, not the order of adding.
  std::map<int, int> Inventory;  // item ID -> count
  // Plain answers for the matching methods below; nothing here changes them, so a test sets the
  // value it needs.
  int Turns = 0, Level = 1, Exhausted = 0, Destinations = 0, EscapeMap = 0;
  bool Flying = false;
  // The scene rule for items; by default every item is usable.
  std::function<bool(int)> Usable = [](int) { return true; };

  [[nodiscard]] int MemberCount() const override { return static_cast<int>(Members.size()); }
  [[nodiscard]] TLcfgPlayerItem* MemberAt(int i) const override {
    // An index outside the party gives a null pointer, so callers can probe past the end.
    return i >= 0 && i < MemberCount() ? Members[static_cast<size_t>(i)] : nullptr;
  }
  [[nodiscard]] int InventoryCount() const override { return static_cast<int>(Inventory.size()); }
  [[nodiscard]] int ItemIdAt(int i) const override { return Entry(i).first; }
  [[nodiscard]] int ItemCountAt(int i) const override { return Entry(i).second; }
  // Looks the item up without the map's index operator, which would add an entry with count 0 and
  // could not be used in a const method.
  [[nodiscard]] int OwnedCount(int item) const override {
    const auto it = Inventory.find(item);
    return it != Inventory.end() ? it->second : 0;
  }
  // An item not held yet starts from 0. There is no upper limit, so a test of a limit must not
  // expect one from this class.
  void AddItem(int item, int count) override { Inventory[item] += count; }
  // Taking an item that isn't held does nothing. Taking 7 of 5 leaves -2, and the entry is erased
  // just as at 0, so the count never stays below zero after a removal.
  void RemoveItem(int item, int count) override {
    const auto it = Inventory.find(item);
    if (it == Inventory.end()) return;
    it->second -= count;
    if (it->second <= 0) Inventory.erase(it);
  }
  [[nodiscard]] bool ItemUsableHere(int item) override { return Usable(item); }
  [[nodiscard]] int TurnCounter() const override { return Turns; }
  [[nodiscard]] int AverageLevel() const override { return Level; }
  [[nodiscard]] int Exhaustion() const override { return Exhausted; }
  [[nodiscard]] int DestinationCount() const override { return Destinations; }
  [[nodiscard]] int EscapeTargetMap() const override { return EscapeMap; }
  [[nodiscard]] bool PlayerFlying() const override { return Flying; }

 private:
  // Walks the map to position i. With 2 of item 3 and 1 of item 7, position 1 gives 7 and 1, and
  // position 2 gives 0 and 0. Erasing an item moves those after it one place forward.
  [[nodiscard]] std::pair<int, int> Entry(int i) const {
    if (i < 0 || i >= InventoryCount()) return {0, 0};
    auto it = Inventory.begin();
    std::advance(it, i);
    return *it;
  }
};

// A battler whose base values the test sets directly.
class TestBattler final : public TLcfgUnitItem {
 public:
  // Clear runs after the values below have their defaults, so they are already set if it asks for
  // the maximum HP or SP.
  explicit TestBattler(int32_t id = 1, bool hero = false) : TLcfgUnitItem(id), hero_(hero) { Clear(); }

  [[nodiscard]] std::string Name() const override { return "test"; }
  [[nodiscard]] int MaxHp() const override { return MaxHpValue; }
  [[nodiscard]] int MaxSp() const override { return MaxSpValue; }
  [[nodiscard]] int BaseAttack() const override { return Attack; }
  [[nodiscard]] int BaseDefense() const override { return Defense; }
  [[nodiscard]] int BaseSpirit() const override { return Spirit; }
  [[nodiscard]] int BaseAgility() const override { return Agility; }
  [[nodiscard]] int AttributeRank(int) const override { return Rank; }
  // The same rank for each condition, whatever its ID; unlike the attribute rank, a test can't
  // change it.
  [[nodiscard]] int ConditionRank(int) const override { return 2; }
  // No critical hits, so they can't disturb the damage a test expects.
  [[nodiscard]] double CriticalChance() const override { return 0; }
  [[nodiscard]] int HitRate() const override { return 90; }
  [[nodiscard]] bool HasHalfSpCost() const override { return HalfCost; }
  // Two battlers are on the same side when both are heroes or neither is.
  [[nodiscard]] bool IsSameSide(const TLcfgUnitItem& other) const override { return other.IsHero() == hero_; }
  [[nodiscard]] bool IsHero() const override { return hero_; }
  [[nodiscard]] bool IsMonster() const override { return !hero_; }
  // Chooses nothing and only counts the calls, so a test can check how often a decision was asked
  // for.
  void ChooseAction() override { ++Choices; }

  int MaxHpValue = 100, MaxSpValue = 50;
  int Attack = 50, Defense = 50, Spirit = 50, Agility = 50;
  int Rank = 2;  // every attribute rank C
  bool HalfCost = false;
  int Choices = 0;

 private:
  bool hero_;
};

// A hero record whose stat curves are simple lines of the level.
inline TLcfPlayerItem& AddHeroRecord(int id, const std::string& name = "Hero") {
  TLcfPlayerItem& hero = DataBase().Heroes.GetOrCreate(id);
  // Clearing gives a blank record even if the ID was used before. The record is returned by
  // reference so that the caller can set further fields.
  hero.Clear();
  hero.Name = name;
  // The curves lie one after another in a single array, kMaxLevel entries each, with level 1 at
  // offset 0. At level 3 this gives 130 HP, 26 SP, attack 30, defense 15, spirit 9 and agility 12.
  for (int level = 1; level <= kMaxLevel; ++level) {
    const auto at = static_cast<size_t>(level - 1);
    hero.Curves[0 * kMaxLevel + at] = static_cast<uint16_t>(100 + 10 * level);  // max HP
    hero.Curves[1 * kMaxLevel + at] = static_cast<uint16_t>(20 + 2 * level);    // max SP
    hero.Curves[2 * kMaxLevel + at] = static_cast<uint16_t>(10 * level);        // attack
    hero.Curves[3 * kMaxLevel + at] = static_cast<uint16_t>(5 * level);         // defense
    hero.Curves[4 * kMaxLevel + at] = static_cast<uint16_t>(3 * level);         // spirit
    hero.Curves[5 * kMaxLevel + at] = static_cast<uint16_t>(4 * level);         // agility
  }
  return hero;
}

// The priority decides which condition is shown first when a battler has several; the higher one
// wins.
inline TLcfStatusItem& AddConditionRecord(int id, int priority = 50) {
  TLcfStatusItem& condition = DataBase().Conditions.GetOrCreate(id);
  condition.Clear();
  condition.Name = "condition " + std::to_string(id);
  condition.Priority = priority;
  return condition;
}

inline TLcfItemItem& AddItemRecord(int id, uint8_t type) {
  TLcfItemItem& item = DataBase().Items.GetOrCreate(id);
  item.Clear();
  item.Name = "item " + std::to_string(id);
  item.Type = type;
  return item;
}

inline TLcfSkillItem& AddSkillRecord(int id) {
  TLcfSkillItem& skill = DataBase().Skills.GetOrCreate(id);
  skill.Clear();
  skill.Name = "skill " + std::to_string(id);
  return skill;
}

inline TLcfAttribItem& AddAttributeRecord(int id, uint8_t kind, int rateC) {
  TLcfAttribItem& attribute = DataBase().Attributes.GetOrCreate(id);
  attribute.Clear();
  attribute.Kind = kind;
  attribute.RateC = rateC;
  return attribute;
}

inline TLcfMonsterItem& AddMonsterRecord(int id) {
  TLcfMonsterItem& monster = DataBase().Monsters.GetOrCreate(id);
  monster.Clear();
  monster.Name = "monster " + std::to_string(id);
  // The list is emptied separately, so the monster has no action until the test adds one.
  monster.Actions.Clear();
  return monster;
}

// Sets member k (from 1) of a flag set and its count.
inline void SetFlag(int32_t& count, std::vector<uint8_t>& flags, int k) {
  // Grows the set only when it is too short. On an empty set, member 3 gives 0, 0, 1 and count 3;
  // adding member 1 then gives 1, 0, 1 and the count stays 3. k must be at least 1, because k - 1
  // is the index.
  if (static_cast<int>(flags.size()) < k) flags.resize(static_cast<size_t>(k), 0);
  flags[static_cast<size_t>(k - 1)] = 1;
  count = std::max<int32_t>(count, k);
}

// The base for tests of battlers without windows or a display. Each test starts in the field scene
// with emptied lists, a single condition and no party members.
class BattlerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Copied before anything is changed, so TearDown can put the context back and drop its pointer
    // to this test's system state.
    saved_ = Game();
    TLcfDataBase& database = DataBase();
    database.Reset();
    database.Heroes.Clear();
    database.Classes.Clear();
    database.Skills.Clear();
    database.Items.Clear();
    database.Monsters.Clear();
    database.MonsterGroups.Clear();
    database.Attributes.Clear();
    database.Conditions.Clear();
    // Condition 1 is death.
    database.Conditions.GetOrCreate(kKnockedOutCondition).Clear();
    database.Conditions.Get(kKnockedOutCondition).Name = "Dead";
    Game().System = &system;
    BattleGroup() = &monsters;
    // From here on, questions about members and items go to the plain lists of FakeParty.
    SetFieldView(&party);
    system.Scene = kSceneField;
    // Messages are kept in the order they were sent. The callback holds a pointer to this fixture,
    // which is valid because the host is one of its members.
    host.OnAddMessage = [this](const std::string& text) { messages.push_back(text); };
    // A fixed seed makes each run draw the same numbers. An extra draw in the tested code shifts
    // those after it and can change results that depend on chance.
    SeedRandom(20240601);
  }

  void TearDown() override {
    // The view and the group point at members of this fixture, so both are cleared before those
    // members are destroyed.
    SetFieldView(nullptr);
    BattleGroup() = nullptr;
    Game() = saved_;
    DataBase().Reset();
  }

  // The runtime hero of a record, cleared as for a new game.
  TLcfgPlayerItem& NewHero(int id) {
    // The hero's record should be added first. The hero does not join the party here; a test that
    // needs that adds the pointer to party.Members.
    TLcfgPlayerItem& hero = heroes.GetOrCreate(id);
    hero.Clear();
    return hero;
  }

  // Changes only the scene number in the system state; no scene is started.
  void InBattleScene() { system.Scene = kSceneBattle; }
  void InMenuScene() { system.Scene = kSceneMenu; }

  TLcfgSystem system;
  TLcfgPlayer heroes;
  TLcfgMonster monsters;
  FakeParty party;
  TTestBattlerHost host;
  std::vector<std::string> messages;

 private:
  TGameContext saved_;
};

}  // namespace zorv::testing
