// The shop, name input and debug scenes are not built yet: each hands back
// to the map at once, in the real main loop, leaving the game as it was. A
// small game of the test's own opens them: an event opens the shop and the
// name input, F9 (test play) the debug scene; the menu, which Escape opens,
// must stay untouched meanwhile. The map
// must come back visible and go on: the event takes its not-traded branch,
// the hero keeps the name, and the party walks afterwards.
#include <gtest/gtest.h>

#include <cstdint>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

#include "data/DataBaseObj.h"
#include "data/Json.h"
#include "data/LD_Event.h"
#include "data/LD_Map.h"
#include "data/LD_MapTree.h"
#include "frame/GameMain.h"
#include "scenebase/GameContext.h"
#include "scenes/LS_Debug.h"
#include "scenes/LS_Menu.h"
#include "scenes/LS_Name.h"
#include "scenes/PlayerRun.h"
#include "systemstate/LGD_System.h"

namespace zorv::testing {
namespace {

TLcfEventScriptLine L(int32_t code, int32_t indent, std::vector<int32_t> args) {
  TLcfEventScriptLine line;
  line.Code = code;
  line.Indent = indent;
  line.Args = std::move(args);
  return line;
}
TLcfEventScriptLine SetVariable(int32_t indent, int32_t id, int32_t value) {
  return L(10220, indent, {0, id, id, 0, 0, value});
}

constexpr int kShopBranch = 1;  // 100 traded, 200 did not trade
constexpr int kAfterName = 2;   // 1 once the name input has handed back
constexpr int kEventDone = 1;   // switch: the event's second, empty page
constexpr int kStartX = 5, kStartY = 5;

// Hero 1, "Ayla", alone in the party; a floor map of 20 x 15 where the party
// starts at (5, 5), and an event that starts by itself: it opens a shop with
// its two result branches, then the name input for hero 1, and then turns
// itself off.
void WriteGame(const GameFolder& folder) {
  auto database = std::make_unique<TLcfDataBase>();
  database->Heroes.SetCount(1);
  database->Heroes.Find(1)->Name = "Ayla";
  database->Items.SetCount(1);
  database->Items.Find(1)->Name = "Herb";
  database->Items.Find(1)->Price = 10;
  database->System.StartPartyCount = 1;
  database->System.StartParty = {1};
  folder.WriteBytes("ZORV_RT.ldb", database->SaveToBytes());

  auto tree = std::make_unique<TLcfMapTree>();
  tree->Reset();
  tree->GetOrCreate(1).Name = "Field";
  tree->TreeOrder = {1};
  tree->StartPositions.Points[TLcfMapStartPosition::kParty] = {1, kStartX, kStartY};
  folder.WriteBytes("ZORV_RT.lmt", tree->SaveToBytes());

  auto map = std::make_unique<TLcfMap>(1);
  map->Width = 20;
  map->Height = 15;
  map->LowerLayer.Resize(20, 15);
  map->UpperLayer.Resize(20, 15);
  for (int y = 0; y < 15; ++y) {
    for (int x = 0; x < 20; ++x) map->LowerLayer.SetTile(x, y, 5000);  // floor, every side open
  }
  TLcfEventItem& event = map->Events.GetOrCreate(1);
  event.X = 1;
  event.Y = 1;
  TLcfEventPageItem& page = *event.Pages.Find(1);
  page.Trigger = static_cast<uint8_t>(TLcfEventTrigger::AutoStart);
  page.Script.Clear();
  for (const TLcfEventScriptLine& line : std::initializer_list<TLcfEventScriptLine>{
           L(10720, 0, {0, 0, 0, 0, 1}),  // buy and sell item 1
           L(20720, 0, {}), SetVariable(1, kShopBranch, 100), L(10, 1, {}),
           L(20721, 0, {}), SetVariable(1, kShopBranch, 200), L(10, 1, {}),
           L(20722, 0, {}),
           L(10740, 0, {1, 0, 0}),  // the name of hero 1
           SetVariable(0, kAfterName, 1),
           L(10210, 0, {0, kEventDone, kEventDone, 0})}) {
    page.Script.Append(line);
  }
  page.Script.Append(0, 0, "", {});
  TLcfEventPageItem& done = event.Pages.GetOrCreate(2);
  done.Condition.Flags = kConditionSwitchA;
  done.Condition.SwitchAID = kEventDone;
  folder.WriteBytes("Map0001.lmu", map->SaveToBytes());
}

// A variable of a --state-out file; 0 when it is not listed.
int64_t Variable(const TJson& state, int id) {
  const TJson* value = state.Find("variables")->Find(std::to_string(id));
  return value != nullptr ? value->AsInteger("variable") : 0;
}

// The real scene of a number, with its updates counted.
class Counted final : public TLcfScene {
 public:
  explicit Counted(std::unique_ptr<TLcfScene> scene) : scene_(std::move(scene)) {}
  void Reset() override {
    TLcfScene::Reset();
    scene_->Reset();
  }
  void Update() override {
    ++updates;
    scene_->Update();
  }
  void Draw() override { scene_->Draw(); }
  int updates = 0;

 private:
  std::unique_ptr<TLcfScene> scene_;
};

TEST(HandBackTest, TheUnbuiltScenesHandBackToTheMapWhichGoesOn) {
  // The map is on screen from frame 118 (the reset, the title's waits and
  // the fade-in), the event's two hand-overs (fade out and in, 20 frames
  // each) are over well before frame 200.
  struct Case {
    const char* key;
    int scene;
  };
  const std::vector<Case> cases = {{"F9", kSceneDebug}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.key);
    Program program(330);
    WriteGame(program.folder);
    program.line.Positional = {"TestPlay"};
    program.line.StateOut = program.folder.File("state.json");
    std::vector<Counted*> counted(9, nullptr);
    const std::string script = std::string("200 ") + c.key + " tap\n240 Right down\n280 Right up\n";
    ASSERT_EQ(program.Run(
                  [&counted](TFormLcfGameMain& main) {
                    const auto count = [&](int number, std::unique_ptr<TLcfScene> scene) {
                      auto wrapper = std::make_unique<Counted>(std::move(scene));
                      counted[number] = wrapper.get();
                      main.SetScene(number, std::move(wrapper));
                    };
                    count(kSceneMenu, std::make_unique<TLcfMenuScene>());
                    count(kSceneName, std::make_unique<TLcfNameScene>());
                    count(kSceneDebug, std::make_unique<TLcfDebugScene>());
                  },
                  script),
              0)
        << ::testing::PrintToString(program.platform->Messages());
    const std::vector<FrameNote>& notes = program.notes;
    ASSERT_GE(notes.size(), 330u);

    // Each scene ran once, the name input for the event, the other for the key.
    EXPECT_EQ(counted[kSceneName]->updates, 1);
    EXPECT_EQ(counted[c.scene]->updates, 1);
    const int other = c.scene == kSceneMenu ? kSceneDebug : kSceneMenu;
    EXPECT_EQ(counted[other]->updates, 0);
    // The map is back and shown, fully bright, before the key and after it.
    for (int frame : {199, 230, 330}) {
      EXPECT_EQ(notes[frame - 1].scene, kSceneField) << frame;
      EXPECT_EQ(notes[frame - 1].brightness, 100) << frame;
    }

    const TJson state = TJson::Parse(TempFolder::ReadFile(program.line.StateOut));
    EXPECT_EQ(state.Find("scene")->AsInteger("scene"), kSceneField);
    EXPECT_EQ(Variable(state, kShopBranch), 200) << "the shop did not trade";
    EXPECT_EQ(Variable(state, kAfterName), 1);
    const TJson::TArray& party = state.Find("party")->AsArray("party");
    ASSERT_EQ(party.size(), 1u);
    EXPECT_EQ(party[0].Find("name")->AsString("name"), "Ayla");
    EXPECT_GT(state.Find("player")->Find("x")->AsInteger("x"), kStartX) << "the party walked on";
    EXPECT_EQ(state.Find("player")->Find("y")->AsInteger("y"), kStartY);
  }
}

}  // namespace
}  // namespace zorv::testing
