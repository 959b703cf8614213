// The save records of the player character and the three vehicles: every
// chunk round-trips, a few chunks built by hand land in their fields, the
// values of a new game, the save counts written with the player, and the
// map loaded again when a saved player is read.
#include <gtest/gtest.h>

#include "data/ChunkBytes.h"
#include "data/RecordTestUtil.h"
#include "field/LGD_World.h"
#include "field/player/PlayerFixture.h"

namespace zorv::fieldtest {
namespace {

using zorv::testing::Chunk;
using zorv::testing::IntChunk;
using zorv::testing::ReadRecord;
using zorv::testing::RecordBytes;
using zorv::testing::TextChunk;
using zorv::testing::WrittenChunkIDs;

// Adds nothing to the fixture; the class gives these tests a suite name of their own, which also
// goes into the name of their folder.
class PlayerRecordTest : public PlayerFieldTest {};

TEST_F(PlayerRecordTest, EveryChunkRoundTrips) {
  // Without a game map the records are read alone (no map to load).
  World().Map = nullptr;
  // The two counts differ, so a mix-up of the map's and the database's would show in the values
  // read back.
  current_.SaveCount = 9;
  DataBase().System.SaveCount = 7;
  TLcfgParty player, freshPlayer;
  zorv::testing::ExpectRoundTrip(player, freshPlayer, "player");
  EXPECT_EQ(freshPlayer.MapSaveCount, 9) << "the loaded map file's save count goes with the player";
  EXPECT_EQ(freshPlayer.DataBaseSaveCount, 7);
  for (int32_t kind : {kVehicleBoat, kVehicleShip, kVehicleAirship}) {
    // Both vehicles are made with the same kind, because the kind decides starting values such as
    // the speed.
    TLcfgShip ship(kind), fresh(kind);
    zorv::testing::ExpectRoundTrip(ship, fresh, "vehicle " + std::to_string(kind));
  }
}

TEST_F(PlayerRecordTest, ANewGamesPlayerAndVehicles) {
  TLcfgParty player;
  EXPECT_EQ(player.MoveSpeed, 4);
  EXPECT_EQ(player.OwnSpeed, 4);
  EXPECT_TRUE(player.CameraFollows);
  EXPECT_EQ(player.CameraX, 2304);
  EXPECT_EQ(player.CameraY, 1792);
  EXPECT_EQ(player.CameraTargetX, 2304);
  EXPECT_EQ(player.CameraTargetY, 1792);
  EXPECT_EQ(player.CameraPanSpeed, 16);
  // The player's own chunks are numbered above 100, and a new player writes none of them: a value
  // equal to its default is left out of the save.
  for (uint32_t id : WrittenChunkIDs(player)) EXPECT_LT(id, 101u) << "chunk " << id << " holds its default";

  // The start position, given as map, X and Y, and the graphic must be in place before the
  // vehicles are made, since the checks follow directly on construction.
  tree_.StartPositions.Points[TLcfMapStartPosition::kShip] = {2, 7, 8};
  DataBase().System.ShipName = "";
  DataBase().System.ShipIndex = 4;
  struct Case {
    int32_t kind, speed;
  };
  for (const Case c : {Case{kVehicleBoat, 4}, Case{kVehicleShip, 4}, Case{kVehicleAirship, 5}}) {
    SCOPED_TRACE(c.kind);
    TLcfgShip ship(c.kind);
    EXPECT_EQ(ship.Kind, c.kind);
    EXPECT_EQ(ship.MoveSpeed, c.speed);
    EXPECT_EQ(ship.MoveDirection, kDirectionLeft);
    EXPECT_EQ(ship.Facing, kDirectionLeft);
    if (c.kind == kVehicleShip) {
      EXPECT_EQ(ship.MapID, 2);
      EXPECT_EQ(ship.X, 7);
      EXPECT_EQ(ship.Y, 8);
      EXPECT_EQ(ship.CharSetIndex, 4);
    }
  }
}

TEST_F(PlayerRecordTest, ChunksBuiltByHandLandInTheirFields) {
  World().Map = nullptr;
  TLcfgParty player;
  // Chunk 103 holds the vehicle kind and chunk 105 the player's own speed. The own speed becomes 5
  // while MoveSpeed, a separate field, keeps its initial 4.
  ReadRecord(player, RecordBytes({Chunk(102, {1}), IntChunk(103, 2), IntChunk(105, 5), Chunk(111, {0}),
                                  IntChunk(112, 1000), IntChunk(121, 64), IntChunk(124, 321), Chunk(125, {1})}));
  EXPECT_TRUE(player.Aboard);
  EXPECT_EQ(player.VehicleKind, kVehicleShip);
  EXPECT_EQ(player.OwnSpeed, 5);
  EXPECT_FALSE(player.CameraFollows);
  EXPECT_EQ(player.CameraX, 1000);
  EXPECT_EQ(player.CameraY, 1792) << "an absent chunk keeps its initial value";
  EXPECT_EQ(player.CameraPanSpeed, 64);
  EXPECT_EQ(player.EncounterSteps, 321);
  EXPECT_TRUE(player.EncounterPending);
  EXPECT_EQ(player.MoveSpeed, 4);

  TLcfgShip airship(kVehicleAirship);
  // Chunk numbers mean something else in a vehicle's record: 111 is a text and 112 a graphic index
  // here, while in the player's record they are the follow flag and the camera's X.
  ReadRecord(airship,
             RecordBytes({IntChunk(106, 128), IntChunk(107, 64), TextChunk(111, "Zeppelin"), IntChunk(112, 2)}));
  EXPECT_EQ(airship.TakeOffCounter, 128);
  EXPECT_EQ(airship.LandingCounter, 64);
  EXPECT_EQ(airship.GraphicNameOverride, "Zeppelin");
  EXPECT_EQ(airship.GraphicIndexOverride, 2);
  EXPECT_EQ(airship.Kind, kVehicleAirship) << "the kind without its chunk is the vehicle's own";
}

TEST_F(PlayerRecordTest, ASavedPlayerLoadsItsMapAndKeepsItsCamera) {
  // Map 2 is only written to the folder and never entered, so it can become the current map only
  // through the reading below.
  NewMap(30, 20);
  AddEvent(1, 3, 3, TLcfEventTrigger::ActionKey, 1);
  AddEvent(2, 4, 3, TLcfEventTrigger::ActionKey, 1);
  WriteMap(2);
  // Setting MapID on this separate player loads nothing; it serves only to produce the bytes.
  TLcfgParty saved;
  saved.MapID = 2;
  saved.X = 12;
  saved.Y = 9;
  saved.CameraX = 2304 - 512;
  saved.CameraTargetX = 2304 - 512;
  const std::vector<uint8_t> bytes = zorv::testing::WriteRecord(saved);
  // Reading into the player that World knows loads the saved map first, which is why the current
  // map and its two events can be checked right after.
  ReadRecord(*player_, bytes);
  EXPECT_EQ(current_.ID, 2);
  EXPECT_EQ(map_.Events.Count(), 2);
  EXPECT_EQ(player_->X, 12);
  EXPECT_EQ(player_->CameraX, 2304 - 512) << "entering the map centres the camera; the saved one is put back";
  EXPECT_EQ(player_->CameraTargetX, 2304 - 512);
}

TEST_F(PlayerRecordTest, OddSavedValuesActAsNoVehicleAndASlowPan) {
  NewMap(40, 30);
  Enter(1, 20, 15);
  player_->Aboard = true;
  // The vehicles have the kinds 1 to 3, so 9 matches none of them, and Vehicle returns null
  // although Aboard is set.
  player_->VehicleKind = 9;
  EXPECT_EQ(player_->Vehicle(), nullptr);
  // At speed 0 the pan would never end. Taken as 1, the three sub-steps to the target need three
  // frames, and one frame moves the scroll by 1.
  player_->CameraPanSpeed = 0;
  player_->CameraTargetX = player_->CameraX - 3;
  EXPECT_EQ(player_->PanFramesLeft(), 3);
  const int32_t scroll = map_.ScrollX;
  Frame();
  EXPECT_EQ(map_.ScrollX, scroll + 1) << "a pan speed below 1 pans at 1";
}

}  // namespace
}  // namespace zorv::fieldtest
