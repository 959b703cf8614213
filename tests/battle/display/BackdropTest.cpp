// The battle backdrop: a picture of the "Backdrop" folder drawn 320 wide at
// the shake, or a terrain's two layers that repeat in both directions,
// scroll by themselves where the terrain loops, and move with the shake.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "battle/display/DisplayFixture.h"

namespace zorv::testing {
namespace {

// Picture columns and rows told apart by colour: index 10 + (x + y) mod 240.
uint8_t Diagonal(int x, int y) { return static_cast<uint8_t>(10 + (x + y) % 240); }
// A layer picture of 64 x 48: its column exactly, its row modulo 3.
constexpr int kLayerWidth = 64, kLayerHeight = 48;
uint8_t LayerIndex(int x, int y) { return static_cast<uint8_t>(10 + x + 64 * (y % 3)); }

int Wrap(int v, int size) { return ((v % size) + size) % size; }

class BackdropTest : public BattleDisplayTest {
 protected:
  void SetUp() override {
    BattleDisplayTest::SetUp();
    AddPicture("Backdrop/Wide.xyz", 336, 240, Diagonal);
    AddPicture("Frame/Stripes.xyz", kLayerWidth, kLayerHeight, LayerIndex);
    // Clear but for a white 8 x 8 corner.
    AddPicture("Frame/Cloud.xyz", 32, 32, [](int x, int y) { return x < 8 && y < 8 ? kWhite : uint8_t{0}; });
  }

  TLcfGroundItem& AddLayeredTerrain(int id) {
    TLcfGroundItem& terrain = DataBase().Terrain.GetOrCreate(id);
    terrain.Clear();
    terrain.BackdropName = "Wide";  // not used: the layers apply
    terrain.BackgroundType = 1;
    terrain.Layer1Name = "Stripes";
    return terrain;
  }
};

TEST_F(BackdropTest, APictureIsDrawn320WideAtTheShake) {
  display.SetUpBackdrop(0, "Wide");
  EXPECT_FALSE(display.Backdrop().UsesLayers());
  EXPECT_EQ(display.Backdrop().Picture().Width(), 336);
  struct TCase {
    int shake_x, shake_y;
  };
  for (const TCase& c : {TCase{0, 0}, TCase{5, 3}, TCase{-7, -2}}) {
    screen.ShakeX = c.shake_x;
    screen.ShakeY = c.shake_y;
    DrawScene();
    for (const int y : {0, 1, 120, 238, 239}) {
      for (const int x : {0, 4, 5, 100, 311, 312, 319}) {
        const int px = x - c.shake_x, py = y - c.shake_y;
        // Only the picture's first 320 columns are drawn, wider as it is.
        const bool inside = px >= 0 && px < 320 && py >= 0 && py < 240;
        EXPECT_EQ(PixelAt(board, x, y), inside ? BoardColour(Diagonal(px, py)) : kBlack)
            << "shake " << c.shake_x << ", " << c.shake_y << " at " << x << ", " << y;
      }
    }
  }
}

TEST_F(BackdropTest, WithoutLayersTheBattlesNameApplies) {
  TLcfGroundItem& terrain = AddLayeredTerrain(2);
  terrain.BackgroundType = 0;
  display.SetUpBackdrop(2, "Wide");
  EXPECT_FALSE(display.Backdrop().UsesLayers());
  DrawScene();
  EXPECT_EQ(PixelAt(board, 10, 20), BoardColour(Diagonal(10, 20)));

  // An empty name shows nothing; Reset drops what was shown.
  display.SetUpBackdrop(0, "Wide");
  display.Reset();
  DrawScene();
  EXPECT_EQ(BoxOf(board, [](TRgb p) { return p != kBlack; }), TRect{});
  display.SetUpBackdrop(0, "");
  DrawScene();
  EXPECT_EQ(BoxOf(board, [](TRgb p) { return p != kBlack; }), TRect{});
}

TEST_F(BackdropTest, MissingPicturesAndTerrainsAreErrors) {
  EXPECT_ANY_THROW(display.SetUpBackdrop(0, "Nowhere"));
  EXPECT_THROW(display.SetUpBackdrop(9, "Wide"), ELcfError);
  AddLayeredTerrain(3).Layer1Name = "Nowhere";
  EXPECT_ANY_THROW(display.SetUpBackdrop(3, ""));
}

TEST_F(BackdropTest, LayersRepeatScrollWhereTheyLoopAndMoveWithTheShake) {
  struct TCase {
    const char* what;
    bool loop_x, loop_y;
    int speed_x, speed_y;
    int updates;
    int shake_x, shake_y;
    int dx, dy;  // board (x, y) shows picture (x - dx, y - dy), repeated
  };
  const std::vector<TCase> cases = {
      {"still", false, false, 0, 0, 0, 0, 0, 0, 0},
      {"looping with speed 4: 16/32 pixel a frame to the right", true, false, 4, 0, 4, 0, 0, 2, 0},
      {"a speed without looping does not scroll", false, false, 4, 4, 10, 0, 0, 0, 0},
      {"speed -2: 4/32 pixel a frame to the left", true, false, -2, 0, 8, 0, 0, -1, 0},
      {"down, speed 4 over 8 frames", false, true, 0, 4, 8, 0, 0, 0, 4},
      {"the shake moves the layer", false, false, 0, 0, 0, 5, -3, 5, -3},
      {"a shake of more than a piece", false, false, 0, 0, 0, -21, 18, -21, 18},
  };
  for (const TCase& c : cases) {
    TLcfGroundItem& terrain = AddLayeredTerrain(1);
    terrain.Layer1LoopX = c.loop_x;
    terrain.Layer1LoopY = c.loop_y;
    terrain.Layer1SpeedX = c.speed_x;
    terrain.Layer1SpeedY = c.speed_y;
    display.SetUpBackdrop(1, "");
    ASSERT_TRUE(display.Backdrop().UsesLayers()) << c.what;
    for (int i = 0; i < c.updates; ++i) display.UpdateBackdrop();
    screen.ShakeX = c.shake_x;
    screen.ShakeY = c.shake_y;
    DrawScene();
    for (const int y : {0, 7, 47, 48, 131, 239}) {
      for (const int x : {0, 1, 15, 16, 63, 64, 200, 319}) {
        const int px = Wrap(x - c.dx, kLayerWidth), py = Wrap(y - c.dy, kLayerHeight);
        ASSERT_EQ(PixelAt(board, x, y), BoardColour(LayerIndex(px, py))) << c.what << " at " << x << ", " << y;
      }
    }
  }
}

TEST_F(BackdropTest, TheSecondLayerIsTransparentAndOnlyWhenShown) {
  TLcfGroundItem& terrain = AddLayeredTerrain(1);
  terrain.Layer2Name = "Cloud";
  for (const bool shown : {false, true}) {
    terrain.Layer2Shown = shown;
    display.SetUpBackdrop(1, "");
    DrawScene();
    EXPECT_EQ(PixelAt(board, 3, 3), shown ? BoardColour(kWhite) : BoardColour(LayerIndex(3, 3))) << shown;
    EXPECT_EQ(PixelAt(board, 35, 3), shown ? BoardColour(kWhite) : BoardColour(LayerIndex(35, 3))) << "repeated";
    EXPECT_EQ(PixelAt(board, 12, 12), BoardColour(LayerIndex(12, 12))) << "through the clear part";
  }
}

TEST_F(BackdropTest, TheScreenToneReachesTheBackdrop) {
  display.SetUpBackdrop(0, "Wide");
  screen.TintScreen(100, 100, 0, 100, 0);
  DrawScene();
  const TRgb toned = PixelAt(board, 50, 50), plain = BoardColour(Diagonal(50, 50));
  EXPECT_EQ(toned.R, plain.R);
  EXPECT_EQ(toned.B, 0);
}

}  // namespace
}  // namespace zorv::testing
