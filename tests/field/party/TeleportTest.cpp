// The teleport list: the escape target first, destinations in map order,
// removal that keeps the other maps, reading a save, and travelling there.
#include <gtest/gtest.h>

#include <vector>

#include "data/ChunkBytes.h"
#include "data/LD_Map.h"
#include "data/LD_MapTree.h"
#include "data/RecordTestUtil.h"
#include "field/LGD_Map.h"
#include "field/LGD_Party.h"
#include "field/LGD_Ship.h"
#include "field/LGD_Teleport.h"
#include "field/LGD_World.h"
#include "scenebase/GameContext.h"
#include "systemstate/LGD_System.h"

namespace zorv {
namespace {

// Collects the IDs in list order, so that one comparison checks both which entries the list holds
// and how they are ordered.
std::vector<int32_t> Ids(const TLcfgTeleport& list) {
  std::vector<int32_t> ids;
  for (int i = 0; i < list.Count(); ++i) ids.push_back(list.Items(i)->ID);
  return ids;
}

// The entry with ID 0 is there from the start and again after Clear, and DestinationCount leaves
// it out: three entries are two destinations.
TEST(Teleport, TheEscapeTargetComesFirstAndDestinationsFollowInMapOrder) {
  TLcfgTeleport list;
  ASSERT_EQ(Ids(list), std::vector<int32_t>{0});
  EXPECT_EQ(list.DestinationCount(), 0);
  EXPECT_EQ(list.EscapeTarget().MapId, 0);
  // Map 9 is added before map 5, so the expected order 0, 5, 9 can come only from sorting by map,
  // not from the order of the calls.
  list.AddTeleport(9, 4, 5, true, 12);
  list.AddTeleport(5, 1, 2, false, 0);
  // A negative map ID adds nothing: neither the IDs nor the count below show it.
  list.AddTeleport(-1, 1, 1, false, 0);
  EXPECT_EQ(Ids(list), (std::vector<int32_t>{0, 5, 9}));
  EXPECT_EQ(list.DestinationCount(), 2);
  const TLcfgTeleportItem& nine = list.ItemByMap(9);
  EXPECT_EQ(nine.MapId, 9);
  EXPECT_EQ(nine.X, 4);
  EXPECT_EQ(nine.Y, 5);
  EXPECT_TRUE(nine.SetsSwitch);
  EXPECT_EQ(nine.SwitchId, 12);
  // Map 5 is already listed, so its X goes from 1 to 8 in place and the count stays 3.
  list.AddTeleport(5, 8, 8, false, 0);
  EXPECT_EQ(list.Count(), 3) << "the place of a map is set again, not added";
  EXPECT_EQ(list.ItemAt(1).X, 8);
  // Map 0 addresses the escape target itself, so its place changes while the destinations stay
  // two.
  list.AddTeleport(0, 7, 6, false, 0);
  EXPECT_EQ(list.EscapeTarget().X, 7);
  EXPECT_EQ(list.DestinationCount(), 2);
  list.Clear();
  EXPECT_EQ(Ids(list), std::vector<int32_t>{0});
  EXPECT_EQ(list.EscapeTarget().X, 0);
}

TEST(Teleport, RemovingAPlaceKeepsTheOthersAsTheyAre) {
  TLcfgTeleport list;
  // X is ten times the map ID, so an entry shows which map it was made for: after the removal, 90
  // can belong only to map 9.
  for (int map : {3, 5, 9}) list.AddTeleport(map, map * 10, map, false, 0);
  list.RemoveTeleport(5);
  ASSERT_EQ(Ids(list), (std::vector<int32_t>{0, 3, 9}));
  EXPECT_EQ(list.ItemByMap(9).X, 90) << "map 9 is still map 9";
  // Removing a map that is not listed changes nothing and raises no error.
  list.RemoveTeleport(7);
  EXPECT_EQ(list.Count(), 3);
  // The escape target is given a map first, so that the removal below visibly resets it to 0
  // instead of erasing the entry.
  list.EscapeTarget().MapId = 4;
  list.RemoveTeleport(0);
  ASSERT_EQ(Ids(list), (std::vector<int32_t>{0, 3, 9})) << "the escape target stays first";
  EXPECT_EQ(list.EscapeTarget().MapId, 0) << "but no longer leads anywhere";
  // Three entries have the indexes 0 to 2, so 3 is one past the end. Both lookups throw rather
  // than hand back an entry; the casts discard a result that never arrives.
  EXPECT_THROW(static_cast<void>(list.ItemAt(3)), std::logic_error);
  EXPECT_THROW(static_cast<void>(list.ItemByMap(5)), std::logic_error);
}

TEST(Teleport, ReadingASaveMakesTheEscapeTargetWhenItIsMissing) {
  using testing::IntChunk;
  using testing::ListBytes;
  using testing::RecordBytes;
  // Three records with the IDs -2, 3 and 6, and none with ID 0. Reading drops -2 and makes 0, so
  // the list again has three entries, but not the same three.
  const testing::TBytes bytes = ListBytes({{-2, RecordBytes({IntChunk(2, 1)})},
                                           {3, RecordBytes({IntChunk(1, 3), IntChunk(2, 7), IntChunk(5, 4)})},
                                           {6, RecordBytes({IntChunk(1, 6)})}});
  TLcfgTeleport list;
  TStreamReader reader(bytes);
  list.ReadFromStream(reader);
  // The bytes of the dropped record must be consumed too, or whatever is read next from the stream
  // would start in the wrong place.
  EXPECT_EQ(reader.Position(), bytes.size());
  ASSERT_EQ(Ids(list), (std::vector<int32_t>{0, 3, 6})) << "a place before the escape target is dropped";
  // The second record carries X in chunk 2 and the switch ID in chunk 5.
  EXPECT_EQ(list.ItemByMap(3).X, 7);
  EXPECT_EQ(list.ItemByMap(3).SwitchId, 4);
  EXPECT_EQ(list.EscapeTarget().MapId, 0);
}

TEST(Teleport, SavedChunksSurviveWritingAndReading) {
  TLcfgTeleportItem record(4), fresh(4);
  testing::ExpectRoundTrip(record, fresh, "TLcfgTeleportItem");
  // And the list as a save holds it.
  TLcfgTeleport list, copy;
  list.AddTeleport(8, 1, 2, true, 3);
  list.EscapeTarget().MapId = 2;
  TStreamWriter writer;
  list.WriteToStream(writer);
  TStreamReader reader(writer.Bytes());
  copy.ReadFromStream(reader);
  TStreamWriter again;
  copy.WriteToStream(again);
  // Equal bytes compare all that is written at once. The switch ID is checked separately, since a
  // value lost before both writings would leave the bytes equal.
  EXPECT_EQ(again.Bytes(), writer.Bytes());
  EXPECT_EQ(copy.ItemByMap(8).SwitchId, 3);
}

TEST(Teleport, TravellingLeavesTheVehicleAndGoesToTheParentOfAnArea) {
  const TGameContext saved = Game();
  TLcfMapTree tree;
  tree.GetOrCreate(2);
  TLcfMapTreeItem& area = tree.GetOrCreate(4);
  area.NodeType = kMapNodeArea;
  area.ParentID = 2;
  TLcfgSystem system;
  Game().MapTree = &tree;
  Game().System = &system;
  // Map 2 is being played; its event 1 shows page 2 once switch 12 is on.
  TLcfMap file(2);
  TLcfEventPageItem& page = file.Events.GetOrCreate(1).Pages.GetOrCreate(2);
  page.Condition.Flags = kConditionSwitchA;
  page.Condition.SwitchAID = 12;
  Game().CurrentMap = &file;
  // The player is aboard the ship at (5, 5) there.
  TLcfgShip ship(kVehicleShip);
  ship.MapID = 2;
  ship.X = ship.Y = 5;
  TLcfgParty player;
  player.MapID = 2;
  player.X = player.Y = 5;
  player.Aboard = true;
  player.VehicleKind = kVehicleShip;
  player.MoveDirection = player.Facing = kDirectionUp;
  TLcfgMap map;
  World().Map = &map;
  World().Party = &player;
  World().Ships[kVehicleShip - 1] = &ship;
  map.Player = &player;
  // Event 1 of the running map has the same ID as event 1 of the map file, whose pages it shows.
  TLcfgEventItem& event = map.Events.GetOrCreate(1);

  TLcfgTeleport list;
  list.AddTeleport(4, 3, 7, true, 12);
  list.AddTeleport(2, 9, 9, false, 13);
  // Map 4 is an area whose parent is map 2, so the player lands on map 2 at the coordinates stored
  // for map 4, (3, 7).
  list.TravelTo(list.ItemByMap(4));
  EXPECT_FALSE(player.Aboard);
  EXPECT_EQ(player.VehicleKind, kVehicleNone);
  EXPECT_EQ(ship.X, 5) << "left behind before the player moves";
  EXPECT_EQ(player.MapID, 2) << "the area's parent map";
  EXPECT_EQ(player.X, 3);
  EXPECT_EQ(player.Y, 7);
  EXPECT_EQ(player.Facing, kDirectionDown);
  EXPECT_EQ(player.MoveDirection, kDirectionDown);
  EXPECT_EQ(event.PageId(), 2) << "the pages are selected after the switch";
  // The player is turned away from down, so the facing checked below must come from the second
  // journey and not be left from the first.
  player.Facing = kDirectionLeft;
  list.TravelTo(list.ItemByMap(2));
  EXPECT_EQ(player.X, 9);
  EXPECT_EQ(player.Y, 9);
  EXPECT_EQ(player.Facing, kDirectionDown);
  EXPECT_FALSE(system.GetSwitch(13)) << "no switch without its flag";

  map.Events.Clear();
  // World and Game hold pointers to this test's local objects. Both are put back before those
  // objects go out of scope, or later tests would find dangling pointers.
  World() = TLcfgWorld{};
  Game() = saved;
}

}  // namespace
}  // namespace zorv
