// The field's picture: which of two things drawn on the same pixels ends on
// top. Every character here is drawn as an upper tile of a tileset made by
// the test, each tile one solid colour, so a board pixel tells who was drawn
// last there: characters below the hero, then the same level by height on
// the screen with the player in front of others on its line, the tiles
// drawn above characters, the characters above them, and the flying
// airship over everything; then the timers, which move down when a message
// is shown at the top.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>

#include "assets/AssetLookup.h"
#include "field/LGD_World.h"
#include "field/player/PlayerFixture.h"
#include "graphics/AuroraXyz.h"
#include "graphics/GR_System.h"
#include "graphics/SystemGraphicMaker.h"
#include "windows/MessageWindow.h"

namespace zorv::fieldtest {
namespace {

// Upper tiles of the test tileset: tile n is solid in colour index 20 + n,
// except the roof (drawn above characters), whose lower half is clear.
inline constexpr int kRoofTile = 4;
inline constexpr int32_t kRoof = 10000 + kRoofTile;

class DrawOrderTest : public PlayerFieldTest {
 protected:
  void SetUp() override {
    PlayerFieldTest::SetUp();
    TAuroraXyz picture;
    picture.SetFormat(TAuroraPixelFormat::pf8bit, 480, 256);
    // Every index its own board colour: red from its low five bits, green
    // from the rest.
    for (int k = 1; k < 256; ++k) {
      picture.Palette[static_cast<size_t>(k)] = {static_cast<uint8_t>((k & 31) << 3),
                                                 static_cast<uint8_t>((k >> 5) << 5), 128};
    }
    const auto fill = [&picture](int left, int top, int height, uint8_t index) {
      for (int y = top; y < top + height; ++y) {
        for (int x = left; x < left + 16; ++x) picture.Row(y)[x] = index;
      }
    };
    fill(192, 0, 16, 10);  // lower tile 0: the floor
    for (int n = 1; n <= 12; ++n)
      fill(288 + 16 * (n % 6), 128 + 16 * (n / 6), n == kRoofTile ? 8 : 16, uint8_t(20 + n));
    std::filesystem::create_directories(folder_ / "ChipSet");
    const std::vector<uint8_t> bytes = picture.SaveToBytes();
    std::ofstream(folder_ / "ChipSet" / "Tiles.xyz", std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    GameAssets() = TAssetLookup(folder_.string(), "");
    TLcfChipSetItem& chipset = *DataBase().ChipSets.Find(1);
    chipset.ChipSetName = "Tiles";
    chipset.UpperFlags[kRoofTile] = 0x1F;
    // The hero and the vehicles are drawn as tiles 6, 7 and 8.
    TLcfPlayerItem& hero = *DataBase().Heroes.Find(1);
    hero.CharSetName = "";
    hero.CharSetIndex = 6;
    DataBase().System.BoatIndex = 7;
    DataBase().System.AirshipIndex = 8;
    for (auto& ship : ships_) ship->RefreshGraphic();
    UseDisplay();
  }

  void TearDown() override {
    GameAssets() = TAssetLookup();
    PlayerFieldTest::TearDown();
  }

  // The board colour of upper tile n (or of the tile 10000 + n), drawn alone.
  uint16_t TileColour(int n) {
    TAuroraBoard board(16, 16);
    board.Clear();
    map_.ChipSetGraphic.DrawTile(board, 0, 0, 16, 10000 + n, 0);
    const uint16_t colour = board.Pixel(8, 2);  // the roof is solid only in its upper half
    EXPECT_NE(colour, 0) << "tile " << n << " is drawn";
    return colour;
  }

  uint16_t At(int x, int y) { return Game().Display->Board().Pixel(x, y); }
  void Draw() { scene_.Draw(); }
};

TEST_F(DrawOrderTest, BelowThenSameLevelThenTilesAboveThenAboveLevel) {
  AddEvent(1, 5, 5, TLcfEventTrigger::ActionKey, 0, 1);   // below, under the player
  AddEvent(2, 8, 5, TLcfEventTrigger::ActionKey, 1, 2);   // same level, under the roof
  AddEvent(3, 10, 5, TLcfEventTrigger::ActionKey, 2, 3);  // above, under the roof
  Upper(8, 5, kRoof);
  Upper(10, 5, kRoof);
  Enter(1, 5, 5);
  ASSERT_EQ(map_.ScrollX, 0);
  ASSERT_EQ(map_.ScrollY, 0);
  Draw();
  EXPECT_EQ(At(5 * 16 + 8, 5 * 16 + 8), TileColour(6)) << "the player over the event below it";
  EXPECT_EQ(At(8 * 16 + 8, 5 * 16 + 2), TileColour(kRoofTile)) << "the roof over the same level";
  EXPECT_EQ(At(8 * 16 + 8, 5 * 16 + 12), TileColour(2)) << "the event shows below the roof's edge";
  EXPECT_EQ(At(10 * 16 + 8, 5 * 16 + 2), TileColour(3)) << "an event above the characters over the roof";
  EXPECT_EQ(At(1 * 16 + 8, 1 * 16 + 8), TileColour(kFloor - 10000)) << "plain floor";
}

TEST_F(DrawOrderTest, TheSameLevelIsDrawnByHeightWhateverTheListOrder) {
  // Event 4 stands on (12, 6); event 5, later in the list, steps down onto
  // the same tile and is still half a tile above it: 4 is drawn over it.
  AddEvent(4, 12, 6, TLcfEventTrigger::ActionKey, 1, 1);
  AddEvent(5, 12, 6, TLcfEventTrigger::ActionKey, 1, 2);
  Enter(1, 5, 5);
  Event(5).MoveDirection = kDirectionDown;
  Event(5).MoveRemaining = 128;  // drawn 8 pixels higher
  Draw();
  EXPECT_EQ(At(12 * 16 + 8, 6 * 16 + 4), TileColour(1)) << "the overlap belongs to the lower one";
  EXPECT_EQ(At(12 * 16 + 8, 6 * 16 - 4), TileColour(2)) << "the one above shows above it";
}

TEST_F(DrawOrderTest, ThePlayerIsInFrontOfAVehicleOnTheSameLine) {
  Enter(1, 5, 5);
  Place(kVehicleBoat, 5, 5);  // after the player in the character list
  Draw();
  EXPECT_EQ(At(5 * 16 + 8, 5 * 16 + 8), TileColour(6));
  // Aboard, only the vehicle is drawn.
  player_->VehicleKind = kVehicleBoat;
  player_->Aboard = true;
  Draw();
  EXPECT_EQ(At(5 * 16 + 8, 5 * 16 + 8), TileColour(7));
}

TEST_F(DrawOrderTest, TheFlyingAirshipIsDrawnRaisedOverEverything) {
  AddEvent(1, 14, 7, TLcfEventTrigger::ActionKey, 2, 3);
  Enter(1, 14, 8);
  TLcfgShip& airship = Place(kVehicleAirship, 14, 8);
  player_->VehicleKind = kVehicleAirship;
  player_->Aboard = player_->Flying = airship.Flying = true;
  airship.TakeOffCounter = 0;  // fully up: 16 pixels
  Draw();
  EXPECT_EQ(At(14 * 16 + 8, 7 * 16 + 8), TileColour(8)) << "over the event above the characters";
  EXPECT_EQ(At(14 * 16 + 8, 8 * 16 + 8), TileColour(kFloor - 10000)) << "its own tile shows the floor";
  airship.TakeOffCounter = 128;  // halfway up
  Draw();
  EXPECT_EQ(At(14 * 16 + 8, 8 * 16 + 4), TileColour(8));
}

class TimerDrawTest : public PlayerFieldTest {
 protected:
  void SetUp() override {
    PlayerFieldTest::SetUp();
    UseDisplay();
    graphic_ = std::make_shared<TLcfSystemGraphic>();
    graphic_->SystemSheet().LoadFromBitmap(test::MakeSystemBitmap());
    graphic_->System2Sheet().LoadFromBitmap(test::MakeSystem2Bitmap());
    graphic_->SetBoard(&Game().Display->Board());
    Game().SystemGraphic = graphic_;
    World().MessageWindow = &window_;
  }

  // Draws the field with timer 1 as it is and once more without it; the
  // rows where the two differ are where the timer is drawn.
  void DrawWithAndWithoutTimer() {
    scene_.Draw();
    with_.CopyBoard(0, 0, {0, 0, 320, 240}, Game().Display->Board());
    const bool shown = party_info_.Timers[0].Shown;
    party_info_.Timers[0].Shown = false;
    scene_.Draw();
    party_info_.Timers[0].Shown = shown;
  }

  // Whether the timer is drawn in the 16 rows from `top`, across timer 1's
  // place.
  bool TimerAt(int top) {
    for (int y = top; y < top + 16; ++y) {
      for (int x = 4; x < 44; ++x) {
        if (Game().Display->Board().Pixel(x, y) != with_.Pixel(x, y)) return true;
      }
    }
    return false;
  }

  TAuroraBoard with_{320, 240};
  std::shared_ptr<TLcfSystemGraphic> graphic_;
  TLcfMessageWindow window_;
};

TEST_F(TimerDrawTest, TimersMoveToTheBottomOnlyWhileAMessageIsShownAtTheTop) {
  party_info_.SetTimer(1, 75);
  struct Case {
    const char* what;
    bool shown, message;
    int position;
    int top;
  };
  for (const Case c :
       {Case{"hidden timer", false, false, 0, -1}, Case{"no message", true, false, 0, 4},
        Case{"message at the bottom", true, true, 2, 4}, Case{"message at the top", true, true, 0, 220}}) {
    SCOPED_TRACE(c.what);
    party_info_.StartTimer(1, c.shown, false);
    if (c.message) {
      window_.Setup(0, 80 * c.position, 320, 80, false);
      window_.MessagePosition = c.position;
    } else if (window_.IsSetUp()) {
      window_.Release();
    }
    DrawWithAndWithoutTimer();
    EXPECT_EQ(TimerAt(4), c.top == 4);
    EXPECT_EQ(TimerAt(220), c.top == 220);
  }
}

}  // namespace
}  // namespace zorv::fieldtest
