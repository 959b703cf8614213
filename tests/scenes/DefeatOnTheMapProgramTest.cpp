// A party knocked out on the map while a message is open goes to game over
// once the message has closed, and the map lives on meanwhile: its other
// events keep running. Those frames run inside the command that knocked
// the party out, so a teleport asked for in them, from a parallel script
// or from a script that starts by itself, must not load another map under
// the running script; and the script that ran the command is not stepped
// again from inside its own command.
#include <gtest/gtest.h>

#include <cstdint>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

#include "data/DataBaseObj.h"
#include "data/Json.h"
#include "data/LD_Event.h"
#include "data/LD_EventCodes.h"
#include "data/LD_Map.h"
#include "data/LD_MapTree.h"
#include "scenebase/GameContext.h"
#include "scenes/PlayerRun.h"

namespace zorv::testing {
namespace {

TLcfEventScriptLine L(int32_t code, std::vector<int32_t> args, std::string text = "", int32_t indent = 0) {
  TLcfEventScriptLine line;
  line.Code = code;
  line.Indent = indent;
  line.Text = std::move(text);
  line.Args = std::move(args);
  return line;
}

constexpr int32_t kBranchEnd = 22011;  // the editor's end of a conditional branch
constexpr int kHurt = 1;               // switch: the party has been knocked out
constexpr int kCounted = 1;            // variable: frames the counting event ran
constexpr int kCountedAtDefeat = 2;    // variable: the count just before the blow
constexpr int kBlows = 3;              // variable: counted before the blow and after it

TLcfEventItem& AddEvent(TLcfMap& map, int32_t id, TLcfEventTrigger trigger,
                        std::initializer_list<TLcfEventScriptLine> lines, int32_t switchCondition = 0) {
  TLcfEventItem& event = map.Events.GetOrCreate(id);
  event.X = id;
  event.Y = 1;
  TLcfEventPageItem& page = *event.Pages.Find(1);
  page.Trigger = static_cast<uint8_t>(trigger);
  if (switchCondition != 0) {
    page.Condition.Flags = kConditionSwitchA;
    page.Condition.SwitchAID = switchCondition;
  }
  page.Script.Clear();
  for (const TLcfEventScriptLine& line : lines) page.Script.Append(line);
  page.Script.Append(kEnd, 0, "", {});
  return event;
}

std::unique_ptr<TLcfMap> FloorMap(int32_t id) {
  auto map = std::make_unique<TLcfMap>(id);
  map->Width = 20;
  map->Height = 15;
  map->LowerLayer.Resize(20, 15);
  map->UpperLayer.Resize(20, 15);
  for (int y = 0; y < 15; ++y) {
    for (int x = 0; x < 20; ++x) map->LowerLayer.SetTile(x, y, 5000);
  }
  return map;
}

// Map 1: event 1 shows a message and waits; event 2 waits, notes the count,
// sets the switch, knocks the party out and counts again (never reached: the
// scene has changed); event 3 counts its frames;
// event 4 (parallel) and event 5 (starting by itself once the switch is on)
// teleport to map 2.
void WriteGame(const GameFolder& folder) {
  auto database = std::make_unique<TLcfDataBase>();
  database->Heroes.SetCount(1);
  database->Heroes.Find(1)->Name = "Ayla";
  database->System.StartPartyCount = 1;
  database->System.StartParty = {1};
  folder.WriteBytes("ZORV_RT.ldb", database->SaveToBytes());

  auto tree = std::make_unique<TLcfMapTree>();
  tree->Reset();
  tree->GetOrCreate(1).Name = "Cave";
  tree->GetOrCreate(2).Name = "Elsewhere";
  tree->TreeOrder = {1, 2};
  tree->StartPositions.Points[TLcfMapStartPosition::kParty] = {1, 10, 10};
  folder.WriteBytes("ZORV_RT.lmt", tree->SaveToBytes());

  auto cave = FloorMap(1);
  const TLcfEventTrigger parallel = TLcfEventTrigger::Parallel;
  AddEvent(*cave, 1, parallel, {L(kShowMessage, {}, "The roof gives way.")});
  AddEvent(*cave, 2, parallel,
           {L(kWait, {5}), L(kVariableControl, {0, kBlows, kBlows, 1, 0, 1}),
            L(kVariableControl, {0, kCountedAtDefeat, kCountedAtDefeat, 0, 1, kCounted}),
            L(kSwitchControl, {0, kHurt, kHurt, 0}), L(kChangeHp, {0, 0, 1, 0, 9999, 1}),
            L(kVariableControl, {0, kBlows, kBlows, 1, 0, 1})});
  AddEvent(*cave, 3, parallel, {L(kVariableControl, {0, kCounted, kCounted, 1, 0, 1})});
  AddEvent(*cave, 4, parallel,
           {L(kConditionalBranch, {0, kHurt, 0}), L(kTeleport, {2, 5, 5}, "", 1), L(kBranchEnd, {})});
  AddEvent(*cave, 5, TLcfEventTrigger::AutoStart, {L(kTeleport, {2, 6, 6})}, kHurt);
  folder.WriteBytes("Map0001.lmu", cave->SaveToBytes());
  folder.WriteBytes("Map0002.lmu", FloorMap(2)->SaveToBytes());
}

int64_t Variable(const TJson& state, int id) {
  const TJson* value = state.Find("variables")->Find(std::to_string(id));
  return value != nullptr ? value->AsInteger("variable") : 0;
}

TEST(DefeatOnTheMapTest, TheMapLivesOnWhileTheMessageClosesAndStaysLoadedUntilGameOver) {
  Program program(300);
  WriteGame(program.folder);
  program.line.StateOut = program.folder.File("state.json");
  ASSERT_EQ(program.Run(), 0) << ::testing::PrintToString(program.platform->Messages());

  const TJson state = TJson::Parse(TempFolder::ReadFile(program.line.StateOut));
  EXPECT_EQ(state.Find("scene")->AsInteger("scene"), kSceneGameOver);
  EXPECT_EQ(state.Find("map")->Find("id")->AsInteger("id"), 1) << "no teleport after the blow";
  EXPECT_EQ(Variable(state, kBlows), 1) << "the knocking script went no further inside its own command";
  // Closing the message takes several frames, and the counting event ran
  // in each of them.
  EXPECT_GE(Variable(state, kCounted) - Variable(state, kCountedAtDefeat), 4);
}

}  // namespace
}  // namespace zorv::testing
