// An event that moves the vehicle the party is aboard to another map takes
// the party there, whether it runs as a parallel process or starts by
// itself. A parallel event runs inside the map's own update of its events,
// so the map it leaves must not be torn down under it; and no event of the
// old map runs once the party has left it in that frame.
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

TLcfEventScriptLine L(int32_t code, std::vector<int32_t> args) {
  TLcfEventScriptLine line;
  line.Code = code;
  line.Args = std::move(args);
  return line;
}

void SetScript(TLcfEventPageItem& page, std::initializer_list<TLcfEventScriptLine> lines) {
  page.Script.Clear();
  for (const TLcfEventScriptLine& line : lines) page.Script.Append(line);
  page.Script.Append(kEnd, 0, "", {});
}

constexpr int32_t kAirship = 2;         // the vehicle argument of set vehicle location
constexpr int kCounted = 1;             // variable: frames the second event of the first map ran
constexpr int kCountedAtMove = 2;       // variable: the count right after the move
constexpr int kStartX = 5, kStartY = 5;
constexpr int kTargetMap = 2, kTargetX = 3, kTargetY = 4;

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

// Map 1: event 1 (the given trigger) waits a second, brings the airship under the party,
// boards it and sends it to map 2; event 2 counts the frames it runs in.
// Map 2 has no events.
void WriteGame(const GameFolder& folder, TLcfEventTrigger trigger) {
  auto database = std::make_unique<TLcfDataBase>();
  database->Heroes.SetCount(1);
  database->Heroes.Find(1)->Name = "Ayla";
  database->System.StartPartyCount = 1;
  database->System.StartParty = {1};
  folder.WriteBytes("ZORV_RT.ldb", database->SaveToBytes());

  auto tree = std::make_unique<TLcfMapTree>();
  tree->Reset();
  tree->GetOrCreate(1).Name = "Harbour";
  tree->GetOrCreate(2).Name = "Island";
  tree->TreeOrder = {1, 2};
  tree->StartPositions.Points[TLcfMapStartPosition::kParty] = {1, kStartX, kStartY};
  folder.WriteBytes("ZORV_RT.lmt", tree->SaveToBytes());

  auto first = FloorMap(1);
  TLcfEventItem& mover = first->Events.GetOrCreate(1);
  mover.X = 1;
  mover.Y = 1;
  TLcfEventPageItem& page = *mover.Pages.Find(1);
  page.Trigger = static_cast<uint8_t>(trigger);
  SetScript(page, {L(kWait, {10}), L(kVehicleLocation, {kAirship, 0, 1, kStartX, kStartY}), L(kVehicle, {}),
                   L(kVehicleLocation, {kAirship, 0, kTargetMap, kTargetX, kTargetY}),
                   L(kVariableControl, {0, kCountedAtMove, kCountedAtMove, 0, 1, kCounted})});
  TLcfEventItem& counter = first->Events.GetOrCreate(2);
  counter.X = 2;
  counter.Y = 1;
  TLcfEventPageItem& counting = *counter.Pages.Find(1);
  counting.Trigger = static_cast<uint8_t>(TLcfEventTrigger::Parallel);
  SetScript(counting, {L(kVariableControl, {0, kCounted, kCounted, 1, 0, 1})});
  folder.WriteBytes("Map0001.lmu", first->SaveToBytes());
  folder.WriteBytes("Map0002.lmu", FloorMap(2)->SaveToBytes());
}

int64_t Int(const TJson& object, const char* key) { return object.Find(key)->AsInteger(key); }

int64_t Variable(const TJson& state, int id) {
  const TJson* value = state.Find("variables")->Find(std::to_string(id));
  return value != nullptr ? value->AsInteger("variable") : 0;
}

TEST(VehicleMapChangeTest, TheAirshipTakesThePartyToAnotherMapFromEitherTrigger) {
  for (const TLcfEventTrigger trigger : {TLcfEventTrigger::Parallel, TLcfEventTrigger::AutoStart}) {
    SCOPED_TRACE(trigger == TLcfEventTrigger::Parallel ? "parallel" : "auto start");
    Program program(240);
    WriteGame(program.folder, trigger);
    program.line.StateOut = program.folder.File("state.json");
    ASSERT_EQ(program.Run(), 0) << ::testing::PrintToString(program.platform->Messages());

    const TJson state = TJson::Parse(TempFolder::ReadFile(program.line.StateOut));
    EXPECT_EQ(Int(*state.Find("map"), "id"), kTargetMap);
    const TJson& player = *state.Find("player");
    EXPECT_EQ(Int(player, "x"), kTargetX);
    EXPECT_EQ(Int(player, "y"), kTargetY);
    EXPECT_EQ(player.Find("vehicle")->AsString("vehicle"), "airship");
    const TJson::TArray& vehicles = state.Find("vehicles")->AsArray("vehicles");
    ASSERT_EQ(vehicles.size(), 3u);
    EXPECT_EQ(Int(vehicles[2], "map"), kTargetMap);
    EXPECT_EQ(Int(vehicles[2], "x"), kTargetX);
    EXPECT_EQ(Int(vehicles[2], "y"), kTargetY);
    EXPECT_EQ(state.Find("events")->AsArray("events").size(), 0u) << "the new map has no events";
    // The counting event ran on the first map, and not once more after the
    // party had left it.
    EXPECT_GT(Variable(state, kCounted), 0);
    EXPECT_EQ(Variable(state, kCounted), Variable(state, kCountedAtMove));
  }
}

}  // namespace
}  // namespace zorv::testing
