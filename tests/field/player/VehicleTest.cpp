// Boarding, sailing and leaving the boat; where boarding and leaving are
// refused; the airship's take-off and landing, and a landing refused over an
// event or another vehicle; leaving at once for the menu's teleport; the
// music each of them plays.
#include <gtest/gtest.h>

#include "field/LGD_World.h"
#include "field/player/PlayerFixture.h"

namespace zorv::fieldtest {
namespace {

using platform::Key;

class VehicleTest : public PlayerFieldTest {
 protected:
  void SetUp() override {
    PlayerFieldTest::SetUp();
    DataBase().System.BoatMusic.Name = "Sail";
    DataBase().System.AirshipMusic.Name = "Fly";
    // Land at x < 10, water from x = 10 on.
    for (int y = 0; y < 15; ++y) {
      for (int x = 10; x < 20; ++x) Lower(x, y, kWater);
    }
  }

  void PlayTownMusic() {
    TLcfMusic town;
    town.Name = "Town";
    system_.PlayMusic(town);
  }

  // The player at (9, 5) facing right, the boat on the water in front.
  void StandBesideTheBoat() {
    Enter(1, 9, 5);
    Place(kVehicleBoat, 10, 5);
    player_->MoveDirection = player_->Facing = kDirectionRight;
  }

  void Board() {
    Tap(Key::Return);
    Frames(8);
  }

  void Step(Key key) { StepFor(key, 8); }
  // Held for one frame, then the step of `frames` runs out.
  void StepFor(Key key, int frames) {
    Hold(key);
    Frame();
    Release(key);
    Frames(frames);
  }
};

TEST_F(VehicleTest, TheBoatIsBoardedSailedAndLeftWithItsMusic) {
  StandBesideTheBoat();
  PlayTownMusic();
  Tap(Key::Return);
  EXPECT_TRUE(player_->Boarding);
  EXPECT_EQ(system_.CurrentMusic.Name, "Sail");
  EXPECT_EQ(system_.VehicleLeaveMusic.Name, "Town");
  Frames(8);
  ASSERT_TRUE(player_->Aboard);
  EXPECT_FALSE(player_->Boarding);
  EXPECT_EQ(player_->X, 10);
  EXPECT_EQ(player_->VehicleKind, kVehicleBoat);
  EXPECT_EQ(player_->Facing, kDirectionLeft) << "aboard, the party turns as a waiting boat does";
  EXPECT_EQ(player_->MoveSpeed, Boat().MoveSpeed);

  // Sailing: the boat goes where the player goes, on water only.
  Step(Key::Right);
  EXPECT_EQ(player_->X, 11);
  EXPECT_EQ(Boat().X, 11);
  EXPECT_EQ(Boat().Facing, kDirectionRight);
  Step(Key::Left);
  Step(Key::Left);
  EXPECT_EQ(player_->X, 10) << "the boat does not go onto land";

  // Off onto the shore.
  Tap(Key::Return);
  EXPECT_TRUE(player_->Leaving);
  EXPECT_FALSE(player_->Aboard);
  EXPECT_EQ(system_.CurrentMusic.Name, "Town");
  Frames(8);
  EXPECT_FALSE(player_->Leaving);
  EXPECT_EQ(player_->X, 9);
  EXPECT_EQ(player_->VehicleKind, kVehicleNone);
  EXPECT_EQ(player_->MoveSpeed, 4);
  EXPECT_EQ(Boat().X, 10);
  EXPECT_EQ(Boat().Facing, kDirectionLeft);
}

TEST_F(VehicleTest, BoardingFailsWhenThePlayersTileCannotBeLeftTowardTheBoat) {
  Lower(9, 5, kLedge);  // its bottom side only
  StandBesideTheBoat();
  Tap(Key::Return);
  Frames(8);
  EXPECT_FALSE(player_->Boarding);
  EXPECT_FALSE(player_->Aboard);
  EXPECT_EQ(player_->X, 9);
}

TEST_F(VehicleTest, LeavingNeedsAShoreThatLetsThePartyInAndNoOneStandingThere) {
  struct Case {
    const char* what;
    int32_t shore;
    bool event;
    bool leaves;
  };
  for (const Case c :
       {Case{"floor", kFloor, false, true}, Case{"rock", kRock, false, false}, Case{"an event", kFloor, true, false}}) {
    SCOPED_TRACE(c.what);
    NewMap(20, 15);
    for (int x = 10; x < 20; ++x) Lower(x, 5, kWater);
    Lower(9, 5, c.shore);
    Lower(8, 5, kFloor);
    if (c.event) AddEvent(1, 9, 5, TLcfEventTrigger::ActionKey, 1);
    Enter(1, 8, 5);
    player_->SetPosition(1, 11, 5);
    Place(kVehicleBoat, 11, 5);
    player_->MoveDirection = player_->Facing = kDirectionLeft;
    // Aboard as after boarding.
    player_->VehicleKind = kVehicleBoat;
    player_->Aboard = true;
    Step(Key::Left);
    ASSERT_EQ(player_->X, 10);
    Tap(Key::Return);
    Frames(8);
    EXPECT_EQ(player_->Aboard, !c.leaves);
    EXPECT_EQ(player_->X, c.leaves ? 9 : 10);
  }
}

TEST_F(VehicleTest, TheAirshipTakesOffFliesOverAnythingAndLands) {
  Lower(6, 5, kRock);
  Enter(1, 5, 5);
  Place(kVehicleAirship, 5, 5);
  PlayTownMusic();
  Tap(Key::Return);
  ASSERT_TRUE(player_->Aboard);
  EXPECT_EQ(player_->VehicleKind, kVehicleAirship);
  EXPECT_TRUE(player_->Flying);
  EXPECT_TRUE(Airship().Flying);
  EXPECT_EQ(system_.CurrentMusic.Name, "Fly");
  // Taking off: 256 down by 8 a frame; the keys do nothing meanwhile.
  Hold(Key::Right);
  Frames(20);
  Release(Key::Right);
  EXPECT_EQ(player_->X, 5);
  EXPECT_EQ(Airship().TakeOffCounter, 256 - 8 * 21);
  Frames(11);
  EXPECT_EQ(Airship().TakeOffCounter, 0);
  // Speed 5 of the airship: four frames a tile, over the rock.
  StepFor(Key::Right, 4);
  StepFor(Key::Right, 4);
  EXPECT_EQ(player_->X, 7);
  EXPECT_EQ(Airship().X, 7);

  Tap(Key::Return);
  EXPECT_EQ(Airship().LandingCounter, 256 - 8);
  Frames(30);
  EXPECT_TRUE(player_->Aboard);
  Frame();
  EXPECT_FALSE(player_->Aboard);
  EXPECT_FALSE(player_->Flying);
  EXPECT_FALSE(Airship().Flying);
  EXPECT_EQ(player_->Facing, kDirectionDown);
  EXPECT_EQ(Airship().Facing, kDirectionLeft);
  EXPECT_EQ(player_->MoveSpeed, 4);
  EXPECT_EQ(system_.CurrentMusic.Name, "Town");
  // Off the landed airship and back onto its tile: it is never in the way.
  StepFor(Key::Right, 8);
  EXPECT_EQ(player_->X, 8);
  StepFor(Key::Left, 8);
  EXPECT_EQ(player_->X, 7);
}

TEST_F(VehicleTest, ALandingOverAnEventOrAVehicleRisesAgain) {
  struct Case {
    const char* what;
    bool lands;
  };
  for (const Case c : {Case{"nothing", true}, Case{"an event", false}, Case{"the boat", false}}) {
    SCOPED_TRACE(c.what);
    NewMap(20, 15);
    if (std::string(c.what) == "an event") AddEvent(1, 5, 5, TLcfEventTrigger::ActionKey, 0);
    Enter(1, 5, 5);
    Place(kVehicleAirship, 5, 5);
    Place(kVehicleBoat, std::string(c.what) == "the boat" ? 5 : 15, 5);
    Tap(Key::Return);
    Frames(32);
    ASSERT_EQ(Airship().TakeOffCounter, 0);
    Tap(Key::Return);
    Frames(31);
    EXPECT_EQ(player_->Aboard, !c.lands);
    if (!c.lands) {
      EXPECT_GT(Airship().TakeOffCounter, 0) << "up again";
    }
  }
}

TEST_F(VehicleTest, TheMenusTeleportLeavesTheVehicleBehind) {
  StandBesideTheBoat();
  PlayTownMusic();
  Board();
  ASSERT_TRUE(player_->Aboard);
  teleport_.AddTeleport(1, 3, 3, false, 0);
  teleport_.TravelTo(teleport_.ItemByMap(1));
  EXPECT_FALSE(player_->Aboard);
  EXPECT_EQ(player_->VehicleKind, kVehicleNone);
  EXPECT_EQ(player_->X, 3);
  EXPECT_EQ(player_->Facing, kDirectionDown);
  EXPECT_EQ(Boat().X, 10);
  EXPECT_EQ(system_.CurrentMusic.Name, "Town");
}

TEST_F(VehicleTest, AnUnfinishedBoardingIsGivenUpByTheMenusTeleport) {
  StandBesideTheBoat();
  Tap(Key::Return);
  ASSERT_TRUE(player_->Boarding);
  teleport_.AddTeleport(1, 3, 3, false, 0);
  teleport_.TravelTo(teleport_.ItemByMap(1));
  Frames(10);
  EXPECT_FALSE(player_->Aboard);
  EXPECT_EQ(Boat().X, 10) << "the boat is not drawn to the player";
}

TEST_F(VehicleTest, AVehiclesGraphicIsTheDatabasesUnlessAnEventGaveItAnother) {
  World().Map = nullptr;  // no sheet cache: the names are only noted
  DataBase().System.BoatName = "Boats";
  DataBase().System.BoatIndex = 3;
  TLcfgShip boat(kVehicleBoat);
  EXPECT_EQ(boat.CharSetName, "Boats");
  EXPECT_EQ(boat.CharSetIndex, 3);
  boat.SetGraphicOverride("Raft", 6);
  EXPECT_EQ(boat.CharSetName, "Raft");
  EXPECT_EQ(boat.CharSetIndex, 6);
  boat.SetGraphicOverride("Boats", 3);
  EXPECT_EQ(boat.CharSetName, "Boats");
  EXPECT_EQ(boat.GraphicNameOverride, "") << "the database's own graphic clears the override";
  EXPECT_EQ(boat.GraphicIndexOverride, 0);
  boat.SetGraphicOverride("Boats", 5);
  EXPECT_EQ(boat.GraphicNameOverride, "Boats") << "another index of the same picture is an override";
  EXPECT_EQ(boat.CharSetIndex, 5);
}

}  // namespace
}  // namespace zorv::fieldtest
