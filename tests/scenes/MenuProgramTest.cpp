// The main menu in the real main loop: a small game of the test's own, the
// menu opened with Escape on the map, each command driven by scripted keys,
// and the state the run leaves in the --state-out file: items used up, HP
// restored, a skill learned, equipment changed, the order swapped, the row
// and wait mode switched, a save written, the game reset by the quit row.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "battlers/LGD_Player.h"
#include "data/DataBaseObj.h"
#include "data/Json.h"
#include "data/LD_Map.h"
#include "data/LD_MapTree.h"
#include "field/LGD_PartyInfo.h"
#include "field/LGD_World.h"
#include "frame/GameMain.h"
#include "scenes/PlayerRun.h"
#include "systemstate/LGD_System.h"

namespace zorv::testing {
namespace {

// Each test writes a complete small game into a folder, runs the program for a fixed number of
// frames with scripted keys, and judges the run by the JSON state it leaves. At frame 150 a hook
// changes the party or the system while the map is running, at 200 Escape opens the menu, and from
// 230 on the keys drive it. The frame count given to a program must therefore outlast its script.
// The ids tie the written database, the prepared party and the checks together, and the expected
// numbers come from the level 1 values set here.
constexpr int kPotion = 1, kBook = 2, kSeed = 3, kLever = 4, kSword = 5, kRevive = 6;
constexpr int kHeal = 1, kFire = 2, kSignal = 3;
constexpr int kLeverSwitch = 5, kSignalSwitch = 6;
constexpr int kStartX = 5, kStartY = 5;

// Six curves lie one after another in a single array, each kMaxLevel entries long. Curve c at a
// given level is found at c * kMaxLevel + level - 1, so level 1 is the first entry of its curve.
void AddCurves(TLcfPlayerItem& hero) {
  for (int level = 1; level <= kMaxLevel; ++level) {
    const auto at = static_cast<size_t>(level - 1);
    // Maximum HP: 110 at level 1, which the quit test expects in full and the revive journey
    // expects halved.
    hero.Curves[0 * kMaxLevel + at] = static_cast<uint16_t>(100 + 10 * level);
    // Maximum SP: 22 at level 1, the starting amount in the checks of skill costs.
    hero.Curves[1 * kMaxLevel + at] = static_cast<uint16_t>(20 + 2 * level);
    hero.Curves[2 * kMaxLevel + at] = static_cast<uint16_t>(10 * level);
    hero.Curves[3 * kMaxLevel + at] = static_cast<uint16_t>(5 * level);
    hero.Curves[4 * kMaxLevel + at] = static_cast<uint16_t>(3 * level);
    hero.Curves[5 * kMaxLevel + at] = static_cast<uint16_t>(4 * level);
  }
}

// Three heroes in the party; hero 1 knows the heal and the switch skill.
// Every menu command is listed, in code order.
void WriteGame(const GameFolder& folder) {
  auto database = std::make_unique<TLcfDataBase>();
  database->Heroes.SetCount(3);
  const char* names[] = {"Ayla", "Bren", "Cato"};
  for (int id = 1; id <= 3; ++id) {
    TLcfPlayerItem& hero = *database->Heroes.Find(id);
    hero.Name = names[id - 1];
    hero.InitialLevel = 1;
    AddCurves(hero);
  }
  // Hero 1 starts with no skills of its own, so the book journey can compare the complete list
  // after PrepareParty and the book have added theirs.
  database->Heroes.Find(1)->Skills.SetCount(0);
  database->Conditions.SetCount(1);
  database->Conditions.Find(1)->Name = "Dead";
  database->Conditions.Find(1)->Priority = 100;

  database->Items.SetCount(6);
  // Hands back the record itself, so the caller can go on setting fields. The id must lie within
  // the count set just above, because the result of Find is used directly.
  const auto item = [&](int id, const char* name, uint8_t type) -> TLcfItemItem& {
    TLcfItemItem& record = *database->Items.Find(id);
    record.Name = name;
    record.Type = type;
    return record;
  };
  item(kPotion, "Potion", kItemMedicine).HpPoints = 50;
  item(kBook, "Tome", kItemBook).SkillID = kFire;
  TLcfItemItem& seed = item(kSeed, "Seed", kItemSeed);
  seed.AttackRaise = 3;
  TLcfItemItem& lever = item(kLever, "Lever", kItemSwitch);
  lever.SwitchID = kLeverSwitch;
  lever.MenuUsable = true;
  item(kSword, "Sword", kItemWeapon).AttackBonus = 10;
  TLcfItemItem& revive = item(kRevive, "Revive", kItemMedicine);
  // The revive journey tries this item on a living hero first, where it must be refused and not
  // used up.
  revive.OnlyDead = true;
  revive.HpPercent = 50;
  revive.ConditionCount = 1;
  // The first entry stands for condition 1, the one Cato is given, and the count beside it matches
  // the length of the list.
  revive.Conditions = {1};

  database->Skills.SetCount(3);
  TLcfSkillItem& heal = *database->Skills.Find(kHeal);
  heal.Name = "Heal";
  heal.Scope = kScopeAlly;
  heal.AffectsHp = true;
  heal.BaseEffect = 30;
  // Nothing random or stat-based is added, so the heal is exactly 30 and Bren goes from 20 to 50
  // HP.
  heal.PhysicalRate = heal.MagicalRate = heal.Variance = 0;
  heal.SpCost = 5;
  database->Skills.Find(kFire)->Name = "Fire";
  TLcfSkillItem& signal = *database->Skills.Find(kSignal);
  signal.Name = "Signal";
  signal.Type = kSkillSwitch;
  signal.SwitchID = kSignalSwitch;
  signal.SpCost = 3;

  database->System.StartPartyCount = 3;
  database->System.StartParty = {1, 2, 3};
  database->System.MenuCommandCount = 8;
  // The journeys count rows by this order, with the quit row after the eight. Going up from the
  // first row wraps to the end: one Up reaches quit, two wait, three order and four row. Changing
  // the list shifts the scripted keys.
  database->System.MenuCommands = {1, 2, 3, 4, 5, 6, 7, 8};
  folder.WriteBytes("ZORV_RT.ldb", database->SaveToBytes());

  auto tree = std::make_unique<TLcfMapTree>();
  tree->Reset();
  tree->GetOrCreate(1).Name = "Field";
  tree->TreeOrder = {1};
  // Map 1 here has to agree with the tree entry, the id given to the map and the number in its
  // file name.
  tree->StartPositions.Points[TLcfMapStartPosition::kParty] = {1, kStartX, kStartY};
  folder.WriteBytes("ZORV_RT.lmt", tree->SaveToBytes());

  auto map = std::make_unique<TLcfMap>(1);
  map->Width = 20;
  map->Height = 15;
  // Both layers get their size before any tile is set; the loop then fills the lower one with a
  // single tile.
  map->LowerLayer.Resize(20, 15);
  map->UpperLayer.Resize(20, 15);
  for (int y = 0; y < 15; ++y) {
    for (int x = 0; x < 20; ++x) map->LowerLayer.SetTile(x, y, 5000);
  }
  folder.WriteBytes("Map0001.lmu", map->SaveToBytes());
}

// The party's state once the map is on screen: hurt heroes, a dead one,
// items to use and hero 1's skills.
void PrepareParty() {
  // Needs a running game, since World()'s pointers are followed without a test. The callers run it
  // at frame 150, before the menu opens at 200.
  TLcfgPartyInfo& party = *World().PartyInfo;
  // Two of each, so a single use leaves 1 and a wrongly charged second use would show as 0.
  for (int id : {kPotion, kBook, kSeed, kLever, kSword, kRevive}) party.AddItem(id, 2);
  TLcfgPlayerItem& ayla = World().Heroes->Get(1);
  ayla.HP = 10;
  ayla.LearnSkill(kHeal);
  ayla.LearnSkill(kSignal);
  World().Heroes->Get(2).HP = 20;
  TLcfgPlayerItem& cato = World().Heroes->Get(3);
  // Zero HP and the condition are set together; the revive has to undo both, and the checks look
  // at each.
  cato.HP = 0;
  cato.AddCondition(1);
}

// The index is the place in the party, not the hero's id: after the order journey, index 0 holds
// hero 2.
const TJson& Member(const TJson& state, size_t index) { return state.Find("party")->AsArray("party").at(index); }
int64_t Int(const TJson& object, const std::string& key) { return object.Find(key)->AsInteger(key); }
int64_t ItemCount(const TJson& state, int item) {
  // Items are keyed by their id as text, and an item with no entry counts as 0. The quit test
  // relies on that for the lost potions.
  const TJson* count = state.Find("items")->Find(std::to_string(item));
  return count != nullptr ? count->AsInteger("item") : 0;
}
// The state lists just the switches that are on, so an id not found in the list means off.
bool SwitchOn(const TJson& state, int id) {
  for (const TJson& on : state.Find("switches_on")->AsArray("switches")) {
    if (on.AsInteger("switch") == id) return true;
  }
  return false;
}
std::vector<int64_t> Ints(const TJson& array, const std::string& what) {
  std::vector<int64_t> values;
  for (const TJson& value : array.AsArray(what)) values.push_back(value.AsInteger(what));
  return values;
}

// One scripted run and the test of what it leaves. The check is given the parsed state after the
// program has ended, so it sees the final state and nothing in between.
struct Journey {
  const char* name;
  // Keys after the menu has opened (Escape at frame 200), one every 24
  // frames: the menu's fades are over by then.
  std::vector<const char*> keys;
  std::function<void(const TJson& state)> check;
};

// Writes one line per key as frame, key and "tap". After Escape at 200, key i, counted from 0,
// falls on frame 230 + 24 * i, so three keys land on 230, 254 and 278.
std::string Script(const std::vector<const char*>& keys) {
  std::string script = "200 Escape tap\n";
  int frame = 230;
  for (const char* key : keys) {
    script += std::to_string(frame) + " " + key + " tap\n";
    frame += 24;
  }
  return script;
}

TEST(MenuProgramTest, EachCommandLeavesItsState) {
  const std::vector<Journey> journeys = {
      {"potion on the first hero",
       {"Return", "Return", "Return"},
       [](const TJson& state) {
         // Ayla was set to 10 HP and the potion adds 50. The target screen stays open after the
         // use.
         EXPECT_EQ(Int(Member(state, 0), "hp"), 60);
         EXPECT_EQ(ItemCount(state, kPotion), 1);
         EXPECT_EQ(state.Find("menu")->Find("screen")->AsString("screen"), "item_target");
       }},
      {"revive on a living hero buzzes, on the dead one it brings half HP",
       {"Return", "Right", "Down", "Down", "Return", "Return", "Down", "Down", "Return"},
       [](const TJson& state) {
         // The item list has two columns, so Right, Down, Down moves from index 0 over 1 and 3 to
         // 5, the sixth item. The first Return on a target hits Ayla, the later one Cato.
         EXPECT_EQ(Int(Member(state, 0), "hp"), 10) << "a medicine for the dead does nothing on the living";
         // Half of 110, not 1 more.
         EXPECT_EQ(Int(Member(state, 2), "hp"), 55);
         EXPECT_TRUE(Ints(*Member(state, 2).Find("conditions"), "conditions").empty());
         EXPECT_EQ(ItemCount(state, kRevive), 1);
       }},
      {"book teaches once, the second time buzzes",
       {"Return", "Right", "Return", "Return", "Return"},
       [](const TJson& state) {
         const std::vector<int64_t> skills = Ints(*Member(state, 0).Find("skills"), "skills");
         EXPECT_EQ(skills, (std::vector<int64_t>{kHeal, kFire, kSignal}));
         // Two books less the one that taught; the second attempt, on a hero who knows the skill,
         // costs nothing.
         EXPECT_EQ(ItemCount(state, kBook), 1);
       }},
      {"switch item turns its switch on and leaves to the map",
       {"Return", "Right", "Down", "Return"},
       [](const TJson& state) {
         EXPECT_TRUE(SwitchOn(state, kLeverSwitch));
         EXPECT_EQ(ItemCount(state, kLever), 1);
         EXPECT_EQ(Int(state, "scene"), kSceneField);
       }},
      {"heal skill on the second hero pays its SP",
       {"Down", "Return", "Return", "Return", "Down", "Return"},
       [](const TJson& state) {
         EXPECT_EQ(Int(Member(state, 1), "hp"), 50);
         // The caster pays, not the hero who is healed.
         EXPECT_EQ(Int(Member(state, 0), "sp"), 22 - 5);
         EXPECT_EQ(state.Find("menu")->Find("screen")->AsString("screen"), "skill_target");
         // The cursor counts from 0, so the second hero stays selected after the cast.
         EXPECT_EQ(Int(*state.Find("menu"), "cursor"), 1);
       }},
      {"switch skill pays and leaves to the map",
       {"Down", "Return", "Return", "Right", "Return"},
       [](const TJson& state) {
         EXPECT_TRUE(SwitchOn(state, kSignalSwitch));
         EXPECT_EQ(Int(Member(state, 0), "sp"), 22 - 3);
         EXPECT_EQ(Int(state, "scene"), kSceneField);
       }},
      {"the skill command refuses a hero who cannot act",
       {"Down", "Return", "Down", "Down", "Return"},
       [](const TJson& state) {
         const TJson& menu = *state.Find("menu");
         EXPECT_EQ(menu.Find("screen")->AsString("screen"), "main");
         // The third hero is dead, so the choice is refused and the menu keeps waiting for another
         // hero.
         EXPECT_TRUE(menu.Find("choosing_hero")->AsBool("choosing"));
       }},
      {"sword equipped from the list",
       {"Down", "Down", "Return", "Return", "Return", "Return"},
       [](const TJson& state) {
         // The first equipment entry is the weapon slot, where the cursor starts.
         EXPECT_EQ(Ints(*Member(state, 0).Find("equipment"), "equipment")[0], kSword);
         EXPECT_EQ(ItemCount(state, kSword), 1);
         EXPECT_EQ(state.Find("menu")->Find("screen")->AsString("screen"), "equipment");
       }},
      {"status view switches to the next hero",
       {"Down", "Down", "Down", "Down", "Return", "Return", "Right"},
       [](const TJson& state) {
         const TJson& menu = *state.Find("menu");
         EXPECT_EQ(menu.Find("screen")->AsString("screen"), "status_view");
         // The hero is given by id, not by index, so one step right from hero 1 gives 2.
         EXPECT_EQ(Int(menu, "hero"), 2);
       }},
      {"row switch moves the first hero back",
       {"Up", "Up", "Up", "Up", "Return", "Return"},
       [](const TJson& state) {
         EXPECT_EQ(Int(Member(state, 0), "row"), 1);
         EXPECT_EQ(Int(Member(state, 1), "row"), 0);
       }},
      {"order swapped and confirmed",
       {"Up", "Up", "Up", "Return", "Down", "Return", "Up", "Return", "Down", "Down", "Return", "Return"},
       [](const TJson& state) {
         // Bren is taken first, then Ayla, then Cato, and the last Return confirms. Party places
         // change while the ids stay with their heroes.
         EXPECT_EQ(Int(Member(state, 0), "id"), 2);
         EXPECT_EQ(Int(Member(state, 1), "id"), 1);
         EXPECT_EQ(Int(Member(state, 2), "id"), 3);
         EXPECT_EQ(state.Find("menu")->Find("screen")->AsString("screen"), "main");
       }},
      {"wait mode toggled, then cancel back to the map",
       {"Up", "Up", "Return", "Escape"},
       [](const TJson& state) {
         EXPECT_TRUE(state.Find("battle_wait")->AsBool("wait"));
         EXPECT_EQ(Int(state, "scene"), kSceneField);
         // With the map back in charge, the state has no menu entry at all, so a missing one is
         // the expected result.
         EXPECT_EQ(state.Find("menu"), nullptr);
       }},
  };
  for (const Journey& journey : journeys) {
    SCOPED_TRACE(journey.name);
    // The last key falls 24 frames before 230 + 24 * n, so 64 frames remain for its effect and any
    // fade. With three keys the run lasts 342 frames and the last tap is at 278.
    Program program(230 + 24 * static_cast<long long>(journey.keys.size()) + 40);
    WriteGame(program.folder);
    program.line.StateOut = program.folder.File("state.json");
    program.OnFrame = [](long long frame) {
      if (frame == 150) PrepareParty();
    };
    // A failed run ends the whole test here, because there would be no usable state to parse; the
    // program's own messages are printed with it.
    ASSERT_EQ(program.Run(nullptr, Script(journey.keys)), 0) << ::testing::PrintToString(program.platform->Messages());
    const TJson state = TJson::Parse(TempFolder::ReadFile(program.line.StateOut));
    journey.check(state);
  }
}

TEST(MenuProgramTest, SaveWritesTheSlotAndReturnsToTheMap) {
  // The fourth and last key comes at frame 302, which leaves about 100 frames for the save and the
  // fade back to the map.
  Program program(400);
  WriteGame(program.folder);
  program.line.StateOut = program.folder.File("state.json");
  program.OnFrame = [](long long frame) {
    if (frame != 150) return;
    PrepareParty();
    // The game's own events choose the slot.
    Game().System->SetVariable(kVariableSaveSlot, 1);
  };
  ASSERT_EQ(program.Run(nullptr, Script({"Down", "Down", "Down", "Return"})), 0);
  const TJson state = TJson::Parse(TempFolder::ReadFile(program.line.StateOut));
  EXPECT_EQ(Int(state, "scene"), kSceneField);
  // Slot 1, chosen in the hook through the variable, gives the number in the file name.
  EXPECT_TRUE(std::filesystem::exists(program.folder.Path() / "Save01.lsd"));
  // The map is back, fully bright.
  EXPECT_EQ(program.notes.back().brightness, 100);
}

TEST(MenuProgramTest, QuitResetsToANewGame) {
  // The last key comes at frame 278; the long remainder lets the reset run through and the new
  // game reach its map.
  Program program(520);
  WriteGame(program.folder);
  program.line.StateOut = program.folder.File("state.json");
  program.OnFrame = [](long long frame) {
    // Compared for equality, so the party is prepared once and the new game after the reset is
    // left as it starts.
    if (frame == 150) PrepareParty();
  };
  ASSERT_EQ(program.Run(nullptr, Script({"Up", "Return", "Return"})), 0);
  const TJson state = TJson::Parse(TempFolder::ReadFile(program.line.StateOut));
  // A new game: the items of the old one are gone and the map runs again.
  EXPECT_EQ(Int(state, "scene"), kSceneField);
  EXPECT_EQ(ItemCount(state, kPotion), 0);
  // Full HP again, where the old game had Ayla at 10.
  EXPECT_EQ(Int(Member(state, 0), "hp"), 110);
}

TEST(MenuProgramTest, ForbiddenSaveAndAnEmptyPartyBuzzAndStayOnTheMainScreen) {
  // Thirteen keys, the last at frame 518, need a longer run than the other tests.
  Program program(600);
  WriteGame(program.folder);
  program.line.StateOut = program.folder.File("state.json");
  program.OnFrame = [](long long frame) {
    if (frame == 150) {
      Game().System->SaveAllowed = false;
      // The ids are listed outright, so the loop does not walk the party while it shrinks.
      for (int id : {1, 2, 3}) World().PartyInfo->RemoveMember(id);
    }
  };
  // Item, skill, equipment, save, status, row and order, each refused.
  ASSERT_EQ(program.Run(nullptr, Script({"Return", "Down", "Return", "Down", "Return", "Down", "Return", "Down",
                                         "Return", "Down", "Return", "Down", "Return"})),
            0);
  const TJson state = TJson::Parse(TempFolder::ReadFile(program.line.StateOut));
  // Checked first and fatally, as the lines below follow this pointer.
  ASSERT_NE(state.Find("menu"), nullptr);
  EXPECT_EQ(state.Find("menu")->Find("screen")->AsString("screen"), "main");
  EXPECT_FALSE(state.Find("menu")->Find("choosing_hero")->AsBool("choosing"));
  // Six Downs from row 0. Had a refused command opened a screen or the hero choice, the later
  // Downs would have moved something else and the cursor would not stand here.
  EXPECT_EQ(Int(*state.Find("menu"), "cursor"), 6);
  EXPECT_FALSE(std::filesystem::exists(program.folder.Path() / "Save01.lsd"));
}

}  // namespace
}  // namespace zorv::testing
