// The order in which the battle draws its battlers, and the draw that
// follows it: who is in the order, how keys sort, and that heroes reach the
// sprite callback in that order.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "battle/display/DisplayFixture.h"

namespace zorv::testing {
namespace {

// Checks the order that DrawOrder builds from the monster group and the party, and what reaches
// the board when the scene is drawn. A table of small battles is set up one after the other, and
// each order is turned into texts such as "hero 2 @44" (side, index, key), so that a whole order
// compares at once and a mismatch can be read. Entries are drawn first to last, so a later one
// covers an earlier one.
std::vector<std::string> Described(const std::vector<TOrder>& order) {
  std::vector<std::string> out;
  for (const TOrder& e : order) {
    out.push_back((e.Hero ? "hero " : "monster ") + std::to_string(e.Index) + " @" + std::to_string(e.Key));
  }
  return out;
}

class DrawOrderTest : public BattleDisplayTest {
 protected:
  void SetUp() override {
    // The base comes first: it points GameAssets at the bench's own folder, where the picture is
    // then written.
    BattleDisplayTest::SetUp();
    AddSolidPicture("Monster/Tall.xyz", 20, 40, kGrey);  // half height 20
  }
};

TEST_F(DrawOrderTest, KeysSortUpwardAndEqualKeysPutTheHigherIndexFirst) {
  struct TMonster {
    int y;
    int hp = 100;
    bool present = true;
    int leave = 0, vanish = 0;
  };
  struct THero {
    int id, y;
  };
  struct TCase {
    const char* what;
    std::vector<TMonster> monsters;
    std::vector<THero> heroes;
    std::vector<std::string> expected;
  };
  // A hero's index is its ID and a monster's its place in the group from 0. At key 80, hero 3
  // therefore precedes monster 1, and at equal indices the monster precedes the hero. Vanishing
  // adds 1000 to the key: 10 + 20 + 1000 = 1030.
  const std::vector<TCase> cases = {
      {"by key: picture half height + y, hero y + 24",
       {{100}, {50}},
       {{1, 80}, {2, 20}},
       {"hero 2 @44", "monster 1 @70", "hero 1 @104", "monster 0 @120"}},
      {"equal keys: the higher index first",
       {{60}, {60}, {60}},
       {},
       {"monster 2 @80", "monster 1 @80", "monster 0 @80"}},
      {"a hero and a monster of equal keys: by index, whatever the side",
       {{60}, {60}},
       {{3, 56}, {1, 56}},
       {"hero 3 @80", "monster 1 @80", "hero 1 @80", "monster 0 @80"}},
      {"a vanishing monster above everyone, however high it stands",
       {{10, 100, false, 0, 20}, {100}},
       {{1, 200}},
       {"monster 1 @120", "hero 1 @224", "monster 0 @1030"}},
      {"the dead only while they leave; the escaped only while they leave",
       {{10, 0}, {20, 0, true, 36}, {30, 100, false}, {40, 100, false, 5}},
       {},
       {"monster 1 @40", "monster 3 @60"}},
  };
  for (const TCase& c : cases) {
    // The cases share one fixture, so the previous battle's monsters and heroes must go first.
    monsters.Clear();
    party.Members.clear();
    for (size_t i = 0; i < c.monsters.size(); ++i) {
      const TMonster& m = c.monsters[i];
      TLcfgMonsterItem& monster = AddMonster(static_cast<int>(i), 1, "Tall", 100, m.y);
      // AddMonster clears the item and sets its HP to 100, so the case's state has to be written
      // after it.
      monster.HP = m.hp;
      monster.Present = m.present;
      monster.LeaveTimer = m.leave;
      monster.VanishTimer = m.vanish;
    }
    for (const THero& h : c.heroes) AddHero(h.id, 250, h.y);
    const std::vector<std::string> order = Described(TLcfBattleDisplay::DrawOrder());
    EXPECT_EQ(order, c.expected) << c.what;
  }
}

TEST_F(DrawOrderTest, NoGroupAndNoPartyGiveAnEmptyOrderAndABlackBoard) {
  BattleGroup() = nullptr;
  EXPECT_TRUE(TLcfBattleDisplay::DrawOrder().empty());
  // Painted white beforehand, so that a black board proves the draw cleared it.
  board.FillRect(board.BoundsRect(), 255, 255, 255);
  DrawScene();
  EXPECT_TRUE(drawn_heroes.empty());
  EXPECT_EQ(BoxOf(board, [](TRgb p) { return p != kBlack; }), TRect{});
}

TEST_F(DrawOrderTest, HeroesAreDrawnInTheirPlaceOfTheOrder) {
  // Hero 1 stands behind the monster, hero 2 in front: the monster covers
  // hero 1's square and hero 2's square covers the monster.
  AddMonster(0, 1, "Tall", 160, 100);  // key 120, covers y 80..119
  AddHero(1, 160, 80);                 // key 104
  AddHero(2, 160, 120);                // key 144
  DrawScene();
  EXPECT_EQ(drawn_heroes, (std::vector<int>{1, 2}));
  // Row 85 lies in hero 1's square (72..87) and in the monster; row 115 lies in the monster and in
  // hero 2's square (112..127).
  EXPECT_EQ(PixelAt(board, 160, 85), BoardColour(kGrey)) << "the monster over hero 1";
  EXPECT_EQ(PixelAt(board, 160, 115), BoardColour(kGreen)) << "hero 2 over the monster";
}

}  // namespace
}  // namespace zorv::testing
