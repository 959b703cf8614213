// Teleports through the field scene: one requested while the destination's
// parallel events run is carried out before the screen is shown again; the
// erase and show transitions; the facing on arrival; the screen effects and
// pictures a teleport keeps on the same map and drops for another; and the
// events and music a teleport on the same map leaves alone.
#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "field/LGD_Picture.h"
#include "field/LGD_Screen.h"
#include "field/LGD_World.h"
#include "field/player/PlayerFixture.h"

namespace zorv::fieldtest {
namespace {

// A parallel interpreter that calls back each time its event runs.
class TCallbackInterpreter final : public TLcfgParallelInterpreter {
 public:
  explicit TCallbackInterpreter(std::function<void(int32_t eventId)> run) : run_(std::move(run)) {}
  [[nodiscard]] TCatalogBaseItem& State() override { return state_; }
  [[nodiscard]] bool IsBusy() const override { return false; }
  void Start(int32_t eventId, const TLcfEventScriptList& /*script*/) override { event_ = eventId; }
  void RunParallel() override { run_(event_); }
  void Reset() override {}

 private:
  std::function<void(int32_t)> run_;
  TLcfgIdleInterpreter state_;
  int32_t event_ = 0;
};

class TeleportTest : public PlayerFieldTest {
 protected:
  void SetUp() override {
    PlayerFieldTest::SetUp();
    Node(3);
    // The events of map 2 send the party on to map 3 once they run.
    field_host_.NewInterpreter = [this] {
      return std::make_unique<TCallbackInterpreter>([this](int32_t) {
        if (player_->MapID != 2) return;
        brightness_when_sent_on_ = Game().Display != nullptr ? Game().Display->Board().Brightness : -1;
        ++sent_on_;
        scene_.RequestTeleport(3, 4, 4, 0);
      });
    };
    NewMap(20, 15);
    AddEvent(1, 1, 1, TLcfEventTrigger::Parallel, 0);
    WriteMap(2);
    NewMap(20, 15);
    WriteMap(3);
    NewMap(20, 15);
    AddEvent(1, 2, 2, TLcfEventTrigger::ActionKey, 1);
    Enter(1, 5, 5);
  }

  int brightness_when_sent_on_ = -2;
  int sent_on_ = 0;
};

TEST_F(TeleportTest, ATeleportRequestedOnArrivalIsCarriedOutBeforeTheScreenIsShown) {
  UseDisplay();
  Game().Display->Board().Brightness = 100;
  scene_.RequestTeleport(2, 6, 6, 0);
  scene_.ProcessTeleport();
  EXPECT_EQ(sent_on_, 1);
  EXPECT_EQ(brightness_when_sent_on_, 0) << "the screen is still erased on map 2";
  EXPECT_EQ(player_->MapID, 3);
  EXPECT_EQ(player_->X, 4);
  EXPECT_EQ(player_->Y, 4);
  EXPECT_FALSE(scene_.TeleportPending);
  EXPECT_EQ(Game().Display->Board().Brightness, 100);
}

TEST_F(TeleportTest, WithoutAnEraseTransitionTheScreenIsNotErasedButStillShown) {
  struct Case {
    uint8_t erase;
    int brightnessOnArrival;
  };
  for (const Case c : {Case{kTransitionNone, 100}, Case{kTransitionFade, 0}, Case{kTransitionInstant, 0}}) {
    SCOPED_TRACE(int{c.erase});
    Enter(1, 5, 5);
    UseDisplay();
    int frames = 0;
    Game().Display->OnFrameDone = [&frames] { ++frames; };
    Game().Display->Board().Brightness = 100;
    system_.SetTransition(TSystemTransitionRole::TeleportErase, c.erase);
    scene_.RequestTeleport(2, 6, 6, 0);
    scene_.ProcessTeleport();
    EXPECT_EQ(brightness_when_sent_on_, c.brightnessOnArrival);
    EXPECT_GE(frames, 34) << "the show transition ran";
    EXPECT_EQ(Game().Display->Board().Brightness, 100);
  }
}

TEST_F(TeleportTest, TheDirectionOnArrivalTurnsThePlayerOrKeepsTheFacing) {
  struct Case {
    int32_t direction;
    uint8_t facing;
  };
  for (const Case c : {Case{0, kDirectionUp}, Case{1, kDirectionUp}, Case{2, kDirectionRight}, Case{3, kDirectionDown},
                       Case{4, kDirectionLeft}}) {
    SCOPED_TRACE(c.direction);
    player_->MoveDirection = player_->Facing = kDirectionUp;
    scene_.RequestTeleport(1, 7, 7, c.direction);
    scene_.ProcessTeleport();
    EXPECT_EQ(player_->Facing, c.facing);
  }
}

TEST_F(TeleportTest, ATeleportWaitsWhileThePartyStepsOffAVehicle) {
  player_->Leaving = true;
  scene_.RequestTeleport(1, 7, 7, 0);
  scene_.ProcessTeleport();
  EXPECT_TRUE(scene_.TeleportPending);
  EXPECT_EQ(player_->X, 5);
  player_->Leaving = false;
  Frame();  // the frame ends with the teleport
  EXPECT_FALSE(scene_.TeleportPending);
  EXPECT_EQ(player_->X, 7);
}

TEST_F(TeleportTest, TheSameMapKeepsPicturesFlashAndWeatherAnotherMapDropsThem) {
  TLcfgScreen screen;
  TLcfgPicture pictures;
  World().Screen = &screen;
  World().Pictures = &pictures;
  pictures.Items(0)->Name = "Sun";
  screen.FlashScreen(31, 0, 0, 20, 60, false);
  screen.SetWeather(kWeatherRain, 1);

  scene_.RequestTeleport(1, 8, 8, 0);
  scene_.ProcessTeleport();
  EXPECT_EQ(pictures.Items(0)->Name, "Sun");
  EXPECT_EQ(screen.FlashMode, kFlashOnce);
  EXPECT_EQ(screen.FlashFrames, 60);
  EXPECT_EQ(screen.WeatherType, kWeatherRain);

  scene_.RequestTeleport(3, 8, 8, 0);
  scene_.ProcessTeleport();
  EXPECT_EQ(pictures.Items(0)->Name, "");
  EXPECT_EQ(screen.FlashMode, kFlashStopped);
  EXPECT_EQ(screen.FlashFrames, 0);
  EXPECT_EQ(screen.WeatherType, kWeatherNone);
  World().Screen = nullptr;
  World().Pictures = nullptr;
}

TEST_F(TeleportTest, ATeleportOnTheSameMapKeepsTheEventsAndTheMusic) {
  TLcfMusic town;
  town.Name = "Town";
  system_.PlayMusic(town);
  Node(1).MusicMode = kMapMusicPlay;
  Node(1).Music.Name = "Other";
  Event(1).X = 9;
  Event(1).Active = false;
  scene_.RequestTeleport(1, 3, 3, 0);
  scene_.ProcessTeleport();
  EXPECT_EQ(Event(1).X, 9);
  EXPECT_FALSE(Event(1).Active);
  EXPECT_EQ(system_.CurrentMusic.Name, "Town");
  // Another map plays its own.
  Node(3).MusicMode = kMapMusicPlay;
  Node(3).Music.Name = "Cave";
  scene_.RequestTeleport(3, 3, 3, 0);
  scene_.ProcessTeleport();
  EXPECT_EQ(system_.CurrentMusic.Name, "Cave");
}

TEST_F(TeleportTest, EnteringAMapTakesItsPermissionsAndBackdropFromTheTree) {
  // Map 3 inherits from map 2, which forbids teleport and saving and names
  // a backdrop; escape is decided at the root, map 1.
  Node(3).ParentID = 2;
  Node(2).ParentID = 1;
  Node(2).Teleport = kMapPermissionForbidden;
  Node(2).Save = kMapPermissionForbidden;
  Node(2).BackdropMode = kMapBackdropPicture;
  Node(2).BackdropName = "Forest";
  Node(1).Escape = kMapPermissionForbidden;
  Node(3).Save = kMapPermissionAllowed;
  system_.EncounterTerrain = 5;
  scene_.RequestTeleport(3, 3, 3, 0);
  scene_.ProcessTeleport();
  EXPECT_FALSE(system_.TeleportAllowed);
  EXPECT_FALSE(system_.EscapeAllowed);
  EXPECT_TRUE(system_.SaveAllowed);
  EXPECT_EQ(system_.EncounterBackdropOverride, "Forest");
  EXPECT_EQ(system_.EncounterTerrain, 0);
}

}  // namespace
}  // namespace zorv::fieldtest
