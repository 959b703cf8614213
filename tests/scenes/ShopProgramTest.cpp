// The shop in the real main loop, opened by an event of a small game and
// driven by scripted keys: what the party pays and gets, the limits of the
// quantity, the refusals, and the branch the event takes afterwards; and
// reviewed pictures of the main and buy screens.
#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "data/Json.h"
#include "frame/GameMain.h"
#include "graphics/ReferencePicture.h"
#include "scenebase/GameContext.h"
#include "scenes/LS_Shop.h"
#include "scenes/PlayerRun.h"
#include "scenes/SceneGame.h"
#include "systemstate/LGD_System.h"

namespace zorv::testing {
namespace {

constexpr int32_t kShopCasesEnd = 20722;
constexpr int32_t kBlockEnd = 10;  // the editor's end of a branch's block
constexpr int kBranch = 1;     // 100 traded, 200 did not trade
constexpr int kAfterShop = 2;  // 1 once the shop has handed back

// 100 gold, 3 herbs and 95 pebbles, then the shop and its two branches.
std::vector<TLcfEventScriptLine> ShopScript(int mode, const std::vector<int32_t>& goods) {
  std::vector<int32_t> shop = {mode, 0, 0, 0};
  shop.insert(shop.end(), goods.begin(), goods.end());
  return {Line(kChangeGold, 0, {0, 0, 100}),
          Line(kChangeItems, 0, {0, 0, kHerb, 0, 3}),
          Line(kChangeItems, 0, {0, 0, kPebble, 0, 95}),
          Line(kOpenShop, 0, shop),
          Line(kTradedCase, 0, {}), SetVariableLine(1, kBranch, 100), Line(kBlockEnd, 1, {}),
          Line(kNotTradedCase, 0, {}), SetVariableLine(1, kBranch, 200), Line(kBlockEnd, 1, {}),
          Line(kShopCasesEnd, 0, {}),
          SetVariableLine(0, kAfterShop, 1)};
}

TLcfShopScene* Shop(Program& program) { return dynamic_cast<TLcfShopScene*>(program.main->Scene(kSceneShop)); }

// What the shop showed at a frame.
struct Seen {
  int screen = -1, cursor = -1, quantity = -1, maximum = -1;
};

TEST(ShopProgramTest, BuyingAndSellingChangeGoldAndItemsAndTheEventTakesTheTradedBranch) {
  Program program(700);
  WriteSceneGame(program.folder, *SceneDataBase(), ShopScript(0, {kHerb, kSword, kGem, kPebble}));
  program.line.StateOut = program.folder.File("state.json");
  std::map<long long, Seen> seen;
  program.OnFrame = [&](long long frame) {
    TLcfShopScene* shop = Shop(program);
    if (shop == nullptr || !shop->Started()) return;
    seen[frame] = {shop->Screen(), shop->CursorOfScreen(), shop->QuantityWindow().Quantity,
                   shop->QuantityWindow().Maximum};
    const std::string folder = ZORV_SCENES_REFERENCE_DIR;
    if (frame == 245) test::ExpectMatchesReference(Game().Display->Board(), folder, "shop_main");
    if (frame == 335) test::ExpectMatchesReference(Game().Display->Board(), folder, "shop_buy_list");
  };
  const std::string script =
      "250 Return tap\n"  // buy
      "255 Return tap\n"  // herbs
      "260 Up tap\n"      // 11 herbs would be more than 100 gold pays for: 10
      "270 Right tap\n"
      "280 Left tap\n"     // 9
      "290 Return tap\n"   // 9 herbs for 90
      "330 Down tap\n"     // the sword, 25 with 10 gold left
      "340 Return tap\n"   // refused
      "350 Down tap\n"     // the gem, free
      "360 Return tap\n"
      "370 Down tap\n"     // never below 1
      "380 Return tap\n"   // one gem for nothing
      "420 Down tap\n"     // pebbles: 95 held
      "430 Return tap\n"
      "440 Up tap\n"       // at most 4 more
      "450 Escape tap\n"   // no deal
      "460 Escape tap\n"   // the main screen again
      "470 Down tap\n"
      "480 Return tap\n"   // sell: herb, gem, pebble
      "490 Right tap\n"    // the gem cannot be sold
      "500 Return tap\n"
      "510 Left tap\n"
      "520 Return tap\n"   // herbs: 12 held
      "530 Up tap\n"       // 11
      "540 Return tap\n"   // for 5 each
      "580 Escape tap\n"
      "590 Escape tap\n";  // leave
  ASSERT_EQ(program.Run(nullptr, script), 0) << ::testing::PrintToString(program.platform->Messages());

  using S = TLcfShopScene;
  struct Check {
    long long frame;
    int screen, cursor, quantity, maximum;  // -1: not checked
  };
  const std::vector<Check> checks = {
      {245, S::kScreenMain, 0, -1, -1},
      {253, S::kScreenBuyList, 0, -1, -1},
      {258, S::kScreenBuyQuantity, 1, 1, 10},
      {265, S::kScreenBuyQuantity, 10, 10, 10},  // the gold limit
      {275, S::kScreenBuyQuantity, 10, 10, 10},
      {285, S::kScreenBuyQuantity, 9, 9, 10},
      {295, S::kScreenBought, -1, -1, -1},
      {325, S::kScreenBuyList, 0, -1, -1},       // the message stayed 30 frames
      {345, S::kScreenBuyList, 1, -1, -1},       // the sword was refused
      {365, S::kScreenBuyQuantity, 1, 1, 99},    // free: only the 99 limit
      {375, S::kScreenBuyQuantity, 1, 1, 99},
      {435, S::kScreenBuyQuantity, 1, 1, 4},     // 99 - 95 held
      {445, S::kScreenBuyQuantity, 4, 4, 4},
      {455, S::kScreenBuyList, 3, -1, -1},
      {465, S::kScreenMain, 0, -1, -1},
      {485, S::kScreenSellList, 0, -1, -1},
      {505, S::kScreenSellList, 1, -1, -1},      // the gem was refused
      {525, S::kScreenSellQuantity, 1, 1, 12},
      {535, S::kScreenSellQuantity, 11, 11, 12},
      {545, S::kScreenSold, -1, -1, -1},
      {585, S::kScreenMain, 2 * 0, -1, -1},
  };
  for (const Check& check : checks) {
    SCOPED_TRACE(check.frame);
    ASSERT_TRUE(seen.count(check.frame)) << "the shop was not open";
    const Seen& at = seen[check.frame];
    EXPECT_EQ(at.screen, check.screen);
    if (check.cursor >= 0) {
      EXPECT_EQ(at.cursor, check.cursor);
    }
    if (check.maximum >= 0) {
      EXPECT_EQ(at.maximum, check.maximum);
    }
  }

  const TJson state = TJson::Parse(TempFolder::ReadFile(program.line.StateOut));
  EXPECT_EQ(state.Find("scene")->AsInteger("scene"), kSceneField);
  EXPECT_EQ(state.Find("gold")->AsInteger("gold"), 100 - 90 + 55);
  EXPECT_EQ(StateItem(state, kHerb), 3 + 9 - 11);
  EXPECT_EQ(StateItem(state, kGem), 1);
  EXPECT_EQ(StateItem(state, kPebble), 95);
  EXPECT_EQ(StateItem(state, kSword), 0);
  EXPECT_EQ(StateVariable(state, kBranch), 100);
  EXPECT_EQ(StateVariable(state, kAfterShop), 1);
}

TEST(ShopProgramTest, BuyOnlyAndSellOnlyShopsLeaveFromTheirListAndTellWhetherTheyTraded) {
  struct Case {
    const char* name;
    int mode;
    std::vector<int32_t> goods;
    std::string keys;
    int64_t branch, gold, pebbles;
  };
  const std::vector<Case> cases = {
      // The empty goods list has one empty row: the decision there is refused.
      {"buy only, no goods", 1, {}, "250 Return tap\n260 Escape tap\n", 200, 100, 95},
      {"buy only, a cancelled quantity", 1, {kPebble}, "250 Return tap\n260 Escape tap\n270 Escape tap\n", 200, 100,
       95},
      // A pebble is worth 1: it sells for nothing, and still is a deal.
      {"sell only, a pebble", 2, {}, "250 Right tap\n260 Return tap\n270 Return tap\n320 Escape tap\n", 100, 100, 94},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Program program(400);
    WriteSceneGame(program.folder, *SceneDataBase(), ShopScript(c.mode, c.goods));
    program.line.StateOut = program.folder.File("state.json");
    ASSERT_EQ(program.Run(nullptr, c.keys), 0) << ::testing::PrintToString(program.platform->Messages());
    const TJson state = TJson::Parse(TempFolder::ReadFile(program.line.StateOut));
    EXPECT_EQ(state.Find("scene")->AsInteger("scene"), kSceneField);
    EXPECT_EQ(StateVariable(state, kBranch), c.branch);
    EXPECT_EQ(StateVariable(state, kAfterShop), 1);
    EXPECT_EQ(state.Find("gold")->AsInteger("gold"), c.gold);
    EXPECT_EQ(StateItem(state, kPebble), c.pebbles);
  }
}

TEST(ShopProgramTest, StateOutNamesTheOpenScreenAndGoodsTheDatabaseLacksAreTheItemError) {
  {
    Program program(300);
    WriteSceneGame(program.folder, *SceneDataBase(), ShopScript(0, {kHerb}));
    program.line.StateOut = program.folder.File("state.json");
    ASSERT_EQ(program.Run(nullptr, "250 Return tap\n260 Return tap\n270 Up tap\n"), 0);
    const TJson state = TJson::Parse(TempFolder::ReadFile(program.line.StateOut));
    EXPECT_EQ(state.Find("scene_name")->AsString("scene_name"), "shop");
    const TJson* shop = state.Find("shop");
    ASSERT_NE(shop, nullptr);
    EXPECT_EQ(shop->Find("screen")->AsString("screen"), "buy_quantity");
    EXPECT_EQ(shop->Find("item")->AsInteger("item"), kHerb);
    EXPECT_EQ(shop->Find("quantity")->AsInteger("quantity"), 10);
  }
  {
    Program program(300);
    WriteSceneGame(program.folder, *SceneDataBase(), ShopScript(0, {kHerb, 9}));
    EXPECT_NE(program.Run(), 0);
    EXPECT_EQ(program.platform->Messages().size(), 1u);
    EXPECT_NE(::testing::PrintToString(program.platform->Messages()).find("an item that does not exist"),
              std::string::npos)
        << ::testing::PrintToString(program.platform->Messages());
  }
}

}  // namespace
}  // namespace zorv::testing
