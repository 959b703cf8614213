#include <gtest/gtest.h>

#include <climits>
#include <memory>
#include <string>
#include <tuple>

#include "TilesetPictures.h"
#include "assets/AssetLookup.h"
#include "graphics/GR_ChipSet.h"

namespace zorv {
namespace {

using test::TTestPicture;

// Untouched board pixels are pure blue; the index palette never has blue.
constexpr uint16_t kBackground = Rgb565(0, 0, 31);

uint16_t IndexColour(int index) { return Rgb565(index & 31, index >> 5, 0); }

// A point in quarters (8 pixels) from an origin.
struct Q {
  int X, Y;
};

class ChipSetTest : public ::testing::Test {
 protected:
  ChipSetTest() : board_(64, 64) {
    picture_ = test::MakeTilesetPicture();
    WritePicture("World", picture_);
    assets_ = TAssetLookup(folder_.PathOf(""), "");
    graphic_ = std::make_unique<TLcfChipSetGraphic>(assets_);
    record_.ChipSetName = "World";
    graphic_->LoadTileset(record_);
    graphic_->SetTileTransparent(true);
    ClearBoard();
  }

  void WritePicture(const std::string& name, const TTestPicture& picture) {
    test::WriteFileAt(folder_.PathOf(""), "ChipSet/" + name + ".xyz", test::XyzBytes(picture));
    assets_.Invalidate();
  }
  void ClearBoard() {
    for (int y = 0; y < board_.Height(); ++y) std::fill(board_.Row(y), board_.Row(y) + board_.Width(), kBackground);
  }
  // What a transparent draw of picture pixel (x, y) leaves on the board.
  [[nodiscard]] uint16_t Expected(const TTestPicture& picture, int x, int y) const {
    const uint8_t index = picture.At(x, y);
    return index == 0 ? kBackground : IndexColour(index);
  }
  // Expects the 8 x 8 board block at (bx, by) to show the picture's block at
  // (sx, sy); reports the first wrong pixel.
  void ExpectBlock(int bx, int by, int sx, int sy, int size = 8) const {
    for (int y = 0; y < size; ++y) {
      for (int x = 0; x < size; ++x) {
        if (board_.Pixel(bx + x, by + y) != Expected(picture_, sx + x, sy + y)) {
          ADD_FAILURE() << "board (" << bx + x << ", " << by + y << ") is not picture (" << sx + x << ", " << sy + y
                        << ")";
          return;
        }
      }
    }
  }
  // Expects a tile drawn at (4, 4) to be made of the four quarters.
  void ExpectQuarters(const Q (&quarters)[4], Q origin = {0, 0}) const {
    for (int q = 0; q < 4; ++q) {
      SCOPED_TRACE("quarter " + std::to_string(q));
      ExpectBlock(4 + 8 * (q & 1), 4 + 8 * (q >> 1), 8 * (origin.X + quarters[q].X), 8 * (origin.Y + quarters[q].Y));
    }
  }
  void ExpectTile(int x, int y, int sx, int sy) const { ExpectBlock(x, y, sx, sy, 16); }
  void ExpectUntouched() const {
    for (int y = 0; y < board_.Height(); ++y) {
      for (int x = 0; x < board_.Width(); ++x) {
        if (board_.Pixel(x, y) != kBackground) {
          ADD_FAILURE() << "board (" << x << ", " << y << ") was drawn";
          return;
        }
      }
    }
  }

  test::TempFolder folder_;
  TAssetLookup assets_;
  TTestPicture picture_;
  TLcfChipSetItem record_{1};
  std::unique_ptr<TLcfChipSetGraphic> graphic_;
  TAuroraBoard board_;
};

// --- Joined tiles -----------------------------------------------------------------

// Quarters in quarters from the block's top-left corner, worked out by hand
// from the neighbour rules: inner corners from the block's top-right tile,
// sides from the 3 x 3 frame below it, pattern 49 the block's own tile.
struct AutoTileCase {
  int pattern;
  Q quarters[4];  // top-left, top-right, bottom-left, bottom-right
};
const AutoTileCase kAutoTileCases[] = {
    {0, {{2, 4}, {3, 4}, {2, 5}, {3, 5}}},   // the centre of the frame
    {1, {{4, 0}, {3, 4}, {2, 5}, {3, 5}}},   // inner corner top-left
    {2, {{2, 4}, {5, 0}, {2, 5}, {3, 5}}},   // top-right
    {4, {{2, 4}, {3, 4}, {2, 5}, {5, 1}}},   // bottom-right
    {8, {{2, 4}, {3, 4}, {4, 1}, {3, 5}}},   // bottom-left
    {15, {{4, 0}, {5, 0}, {4, 1}, {5, 1}}},  // all four inner corners
    {16, {{0, 4}, {1, 4}, {0, 5}, {1, 5}}},  // left closed
    {17, {{0, 4}, {5, 0}, {0, 5}, {1, 5}}},  // left, inner top-right
    {19, {{0, 4}, {5, 0}, {0, 5}, {5, 1}}},  // left, inner top-right and bottom-right
    {20, {{2, 2}, {3, 2}, {2, 3}, {3, 3}}},  // top
    {23, {{2, 2}, {3, 2}, {4, 1}, {5, 1}}},  // top, both lower inner corners
    {24, {{4, 4}, {5, 4}, {4, 5}, {5, 5}}},  // right
    {26, {{4, 0}, {5, 4}, {4, 5}, {5, 5}}},  // right, inner top-left
    {28, {{2, 6}, {3, 6}, {2, 7}, {3, 7}}},  // bottom
    {31, {{4, 0}, {5, 0}, {2, 7}, {3, 7}}},  // bottom, both upper inner corners
    {32, {{0, 4}, {5, 4}, {0, 5}, {5, 5}}},  // left and right
    {33, {{2, 2}, {3, 2}, {2, 7}, {3, 7}}},  // top and bottom
    {34, {{0, 2}, {1, 2}, {0, 3}, {1, 3}}},  // top-left corner of the frame
    {35, {{0, 2}, {1, 2}, {0, 3}, {5, 1}}},  // ... with the inner bottom-right
    {36, {{4, 2}, {5, 2}, {4, 3}, {5, 3}}},  // top-right corner
    {37, {{4, 2}, {5, 2}, {4, 1}, {5, 3}}},  // ... with the inner bottom-left
    {38, {{4, 6}, {5, 6}, {4, 7}, {5, 7}}},  // bottom-right corner
    {39, {{4, 0}, {5, 6}, {4, 7}, {5, 7}}},  // ... with the inner top-left
    {40, {{0, 6}, {1, 6}, {0, 7}, {1, 7}}},  // bottom-left corner
    {41, {{0, 6}, {5, 0}, {0, 7}, {1, 7}}},  // ... with the inner top-right
    {42, {{0, 2}, {5, 2}, {0, 3}, {5, 3}}},  // open below only
    {43, {{0, 2}, {1, 2}, {0, 7}, {1, 7}}},  // open right only
    {44, {{0, 6}, {5, 6}, {0, 7}, {5, 7}}},  // open above only
    {45, {{4, 2}, {5, 2}, {4, 7}, {5, 7}}},  // open left only
    {46, {{0, 2}, {5, 2}, {0, 7}, {5, 7}}},  // the four outer corners
    {47, {{2, 4}, {3, 4}, {2, 5}, {3, 5}}},  // 47 and 48 close nothing
    {48, {{2, 4}, {3, 4}, {2, 5}, {3, 5}}}, {49, {{0, 0}, {1, 0}, {0, 1}, {1, 1}}},  // the block's own tile
};

TEST_F(ChipSetTest, AutoTilesJoinTheirQuartersByNeighbourPattern) {
  // The first block, one in the right-hand column of blocks and the last.
  const struct {
    int block;
    Q base;
  } blocks[] = {{0, {0, 16}}, {7, {18, 8}}, {10, {12, 24}}};
  for (const auto& block : blocks) {
    for (const AutoTileCase& c : kAutoTileCases) {
      const int id = 4000 + 50 * block.block + c.pattern;
      SCOPED_TRACE("autotile id " + std::to_string(id));
      ClearBoard();
      graphic_->DrawTile(board_, 4, 4, 16, id, 0);
      ExpectQuarters(c.quarters, block.base);
    }
  }
  // Autotiles do not animate.
  ClearBoard();
  graphic_->DrawTile(board_, 4, 4, 16, 4046, 30);
  ExpectQuarters(kAutoTileCases[29].quarters, {0, 16});
}

// Water quarters in quarters from the picture's corner: piece rows of 16
// pixels O 0 (both sides closed), V 1, H 2, I 3 (inner corner), C 4 (open;
// 7 for deep water), override row 5 (6 for deep water); water kind 1 takes
// its edges from block B, 6 quarters to the right; frame f adds 2f columns.
struct WaterCase {
  int id;
  int frame;
  Q quarters[4];
};
const WaterCase kWaterCases[] = {
    {0, 0, {{0, 8}, {1, 8}, {0, 9}, {1, 9}}},     // the open water tile at (0, 64)
    {0, 1, {{2, 8}, {3, 8}, {2, 9}, {3, 9}}},     // ... at (16, 64) in frame 1
    {1, 0, {{0, 6}, {1, 8}, {0, 9}, {1, 9}}},     // inner corner top-left
    {12, 0, {{0, 8}, {1, 8}, {0, 7}, {1, 7}}},    // inner corners at the bottom
    {16, 0, {{0, 2}, {1, 8}, {0, 3}, {1, 9}}},    // left closed: V on the left
    {20, 0, {{0, 4}, {1, 4}, {0, 9}, {1, 9}}},    // top closed: H at the top
    {34, 0, {{0, 0}, {1, 4}, {0, 3}, {1, 9}}},    // top and left: O in the corner
    {35, 2, {{4, 0}, {5, 4}, {4, 3}, {5, 7}}},    // ... with an inner corner, frame 2
    {46, 0, {{0, 0}, {1, 0}, {0, 1}, {1, 1}}},    // closed all round
    {49, 0, {{0, 0}, {1, 0}, {0, 1}, {1, 1}}},    // kind 0 special: row 0
    {1046, 0, {{6, 0}, {7, 0}, {6, 1}, {7, 1}}},  // (48, 0), (56, 0), (48, 8), (56, 8)
    {1046, 2, {{10, 0}, {11, 0}, {10, 1}, {11, 1}}},
    {1016, 0, {{6, 2}, {1, 8}, {6, 3}, {1, 9}}},      // kind 1 open quarters stay in block A
    {1049, 1, {{8, 0}, {9, 0}, {8, 1}, {9, 1}}},      // kind 1 special: block B row 0
    {2000, 0, {{0, 14}, {1, 14}, {0, 15}, {1, 15}}},  // deep water at (0, 112)
    {2049, 0, {{0, 12}, {1, 12}, {0, 13}, {1, 13}}},  // ... special at (0, 96)
    {2016, 0, {{0, 2}, {1, 14}, {0, 3}, {1, 15}}},    // deep water with the left closed
    {100, 0, {{0, 8}, {1, 10}, {0, 9}, {1, 9}}},      // override 2: the top-right from (8, 80)
    {100, 1, {{2, 8}, {3, 10}, {2, 9}, {3, 9}}},
    {396, 0, {{0, 10}, {1, 10}, {0, 11}, {1, 1}}},    // override 1 + 2 + 4 over pattern 46
    {1246, 0, {{6, 0}, {7, 0}, {0, 11}, {7, 1}}},     // kind 1 override 4: bottom-left from block A
    {2750, 0, {{0, 12}, {1, 12}, {0, 13}, {1, 13}}},  // deep water, all four overridden
    {896, 0, {{0, 10}, {1, 0}, {0, 1}, {1, 1}}},      // override 17: only its low four bits count
};

TEST_F(ChipSetTest, WaterJoinsPiecesBordersAndOverridesPerQuarter) {
  // Animation type 1 cycles 0, 1, 2 every 24 frames: frame f at 24f.
  record_.WaterAnimation = 1;
  for (const WaterCase& c : kWaterCases) {
    SCOPED_TRACE("water id " + std::to_string(c.id) + " frame " + std::to_string(c.frame));
    ClearBoard();
    graphic_->DrawTile(board_, 4, 4, 16, c.id, 24 * c.frame);
    ExpectQuarters(c.quarters);
  }
}

TEST_F(ChipSetTest, WaterFramesFollowTheTilesetsAnimationSettings) {
  const struct {
    int type, speed;
    int counters[6];
    int frames[6];
  } cases[] = {
      {0, 0, {0, 23, 24, 48, 72, 96}, {0, 0, 1, 2, 1, 0}},   // every 24 frames, 0 1 2 1
      {0, 1, {11, 12, 24, 36, 48, 60}, {0, 1, 2, 1, 0, 1}},  // every 12 frames
      {1, 0, {0, 24, 48, 72, 95, 96}, {0, 1, 2, 0, 0, 1}},   // 0 1 2
      {1, 1, {0, 12, 24, 36, 47, 48}, {0, 1, 2, 0, 0, 1}},
  };
  for (const auto& c : cases) {
    record_.WaterAnimation = c.type;
    record_.AnimationSpeed = c.speed;
    for (int i = 0; i < 6; ++i) {
      SCOPED_TRACE("type " + std::to_string(c.type) + " speed " + std::to_string(c.speed) + " counter " +
                   std::to_string(c.counters[i]));
      ClearBoard();
      graphic_->DrawTile(board_, 4, 4, 16, 0, c.counters[i]);
      ExpectTile(4, 4, 16 * c.frames[i], 64);
    }
  }
}

TEST_F(ChipSetTest, AnimatedTilesShowFourFramesOfSixFrameCounts) {
  const struct {
    int id, counter;
    int x, y;
  } cases[] = {
      {3000, 0, 48, 64},  {3000, 5, 48, 64},  {3000, 6, 48, 80},   {3049, 23, 48, 112},
      {3050, 30, 64, 80}, {3050, 24, 64, 64}, {3100, 18, 80, 112}, {3149, 47, 80, 112},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE("id " + std::to_string(c.id) + " counter " + std::to_string(c.counter));
    ClearBoard();
    graphic_->DrawTile(board_, 4, 4, 16, c.id, c.counter);
    ExpectTile(4, 4, c.x, c.y);
  }
}

TEST_F(ChipSetTest, PlainTilesComeFromTheirPlaceInThePicture) {
  const struct {
    int id;
    int x, y;
  } cases[] = {
      {5000, 192, 0},
      {5001, 208, 0},
      {5006, 192, 16},
      {5095, 272, 240},
      {5096, 288, 0},
      {5143, 368, 112},
      {10001, 304, 128},
      {10047, 368, 240},
      {10048, 384, 0},
      {10143, 464, 240},
      {10200, 464, 240},  // beyond the last
                          // upper tile: the
                          // last
      {19999, 464, 240},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE("id " + std::to_string(c.id));
    ClearBoard();
    graphic_->DrawTile(board_, 4, 4, 16, c.id, 0);
    ExpectTile(4, 4, c.x, c.y);
  }
  for (int id : {-1, 3150, 3999, 4600, 4999, 5144, 9999, 20000, 32767}) {
    SCOPED_TRACE("id " + std::to_string(id) + " names no tile");
    ClearBoard();
    graphic_->DrawTile(board_, 4, 4, 16, id, 0);
    ExpectUntouched();
  }
}

TEST_F(ChipSetTest, ClearTilesDrawNothingOnlyWhileTheSheetIsTransparent) {
  // Lower tile 5 and upper tile 9 are clear in the picture.
  for (int id : {5005, 10009}) {
    SCOPED_TRACE("id " + std::to_string(id));
    graphic_->SetTileTransparent(true);
    ClearBoard();
    graphic_->DrawTile(board_, 4, 4, 16, id, 0);
    ExpectUntouched();
    graphic_->SetTileTransparent(false);
    graphic_->DrawTile(board_, 4, 4, 16, id, 0);
    EXPECT_EQ(board_.Pixel(4, 4), IndexColour(0));  // palette entry 0
    EXPECT_EQ(board_.Pixel(19, 19), IndexColour(0));
  }
}

TEST_F(ChipSetTest, OtherSizesScaleTheJoinedTileOrEachQuarter) {
  // Pattern 0 of an autotile has its quarters side by side in the picture:
  // scaled as one tile.
  graphic_->DrawTile(board_, 0, 0, 32, 4000, 0);
  for (int y = 0; y < 32; ++y) {
    for (int x = 0; x < 32; ++x) {
      ASSERT_EQ(board_.Pixel(x, y), Expected(picture_, 16 + x / 2, 160 + y / 2)) << x << ", " << y;
    }
  }
  // Pattern 46 takes four corners from apart: each quarter is scaled to half
  // the size; an odd size leaves the last row and column out.
  const Q corners[4] = {{0, 2}, {5, 2}, {0, 7}, {5, 7}};
  for (int size : {32, 15}) {
    SCOPED_TRACE("size " + std::to_string(size));
    ClearBoard();
    graphic_->DrawTile(board_, 0, 0, size, 4046, 0);
    const int half = size / 2;
    for (int y = 0; y < size; ++y) {
      for (int x = 0; x < size; ++x) {
        const int h = x / half, v = y / half;
        if (h > 1 || v > 1) {
          ASSERT_EQ(board_.Pixel(x, y), kBackground) << x << ", " << y;
          continue;
        }
        const Q q = corners[h + 2 * v];
        const int sx = 8 * q.X + (x - h * half) * 8 / half, sy = 128 + 8 * q.Y + (y - v * half) * 8 / half;
        ASSERT_EQ(board_.Pixel(x, y), Expected(picture_, sx, sy)) << x << ", " << y;
      }
    }
  }
  // Plain and animated tiles scale whole.
  ClearBoard();
  graphic_->DrawTile(board_, 0, 0, 8, 5001, 0);
  graphic_->DrawTile(board_, 8, 0, 8, 3050, 6);
  for (int y = 0; y < 8; ++y) {
    for (int x = 0; x < 8; ++x) {
      ASSERT_EQ(board_.Pixel(x, y), Expected(picture_, 208 + 2 * x, 2 * y));
      ASSERT_EQ(board_.Pixel(8 + x, y), Expected(picture_, 64 + 2 * x, 80 + 2 * y));
    }
  }
}

TEST_F(ChipSetTest, TilesFarOffTheBoardDrawNothing) {
  for (const auto& [x, y, size] : {std::tuple{INT_MIN, 0, 16},
                                   {INT_MAX, 0, 16},
                                   {0, INT_MIN, 32},
                                   {0, INT_MAX, 8},
                                   {-16, 0, 16},
                                   {64, 64, 16},
                                   {0, 0, INT_MAX},
                                   {0, 0, 0},
                                   {0, 0, -16}}) {
    for (int id : {4046, 46, 3050, 5001, 10001}) {
      graphic_->DrawTile(board_, x, y, size, id, 0);
      graphic_->SetTileOpacity(2);
      graphic_->DrawTile(board_, x, y, size, id, 0);
      graphic_->SetTileOpacity(0);
    }
  }
  ExpectUntouched();
}

TEST_F(ChipSetTest, TileOpacityFollowsTheTransparencyLevel) {
  for (const auto& [level, opacity] : {std::pair{0, 255}, {3, 165}, {7, 45}, {9, 45}, {-2, 255}}) {
    graphic_->SetTileOpacity(level);
    EXPECT_EQ(graphic_->Sheet().Opacity, opacity) << "level " << level;
  }
  // Half-way between the tile and the board: (c * 166 + d * 91) >> 8 per channel.
  graphic_->SetTileOpacity(3);
  board_.Row(0)[0] = Rgb565(0, 0, 31);
  graphic_->DrawTile(board_, 0, 0, 16, 5001, 0);
  const int index = picture_.At(208, 0);
  EXPECT_EQ(board_.Pixel(0, 0), Rgb565((index & 31) * 166 >> 8, (index >> 5) * 166 >> 8, 31 * 91 >> 8));
}

TEST_F(ChipSetTest, TranslucentJoinedTilesBlendEveryQuarter) {
  graphic_->SetTileOpacity(3);  // opacity 165: (c * 166 + d * 91) >> 8 per channel
  graphic_->DrawTile(board_, 4, 4, 16, 4046, 0);
  const Q corners[4] = {{0, 2}, {5, 2}, {0, 7}, {5, 7}};
  for (int q = 0; q < 4; ++q) {
    for (int y = 0; y < 8; ++y) {
      for (int x = 0; x < 8; ++x) {
        const int index = picture_.At(8 * corners[q].X + x, 128 + 8 * corners[q].Y + y);
        const uint16_t expected =
            index == 0 ? kBackground : Rgb565((index & 31) * 166 >> 8, (index >> 5) * 166 >> 8, 31 * 91 >> 8);
        ASSERT_EQ(board_.Pixel(4 + 8 * (q & 1) + x, 4 + 8 * (q >> 1) + y), expected) << q << ": " << x << ", " << y;
      }
    }
  }
}

TEST_F(ChipSetTest, EveryChangeOfTheColourTableReachesTheNextTileDrawn) {
  const int index = picture_.At(192 + 5, 5);  // lower tile 0
  graphic_->DrawTile(board_, 0, 0, 16, 5000, 0);
  EXPECT_EQ(board_.Pixel(5, 5), IndexColour(index));
  // A screen tone, in the same frame.
  graphic_->Sheet().ScreenColor.SetTone(100, 100, 100, 0, true);
  graphic_->DrawTile(board_, 0, 0, 16, 5000, 0);
  EXPECT_EQ(board_.Pixel(5, 5), graphic_->Sheet().ColorTable[static_cast<size_t>(index)]);
  EXPECT_NE(board_.Pixel(5, 5), IndexColour(index));
  // The board's fade.
  board_.Brightness = 0;
  graphic_->DrawTile(board_, 0, 0, 16, 5000, 0);
  EXPECT_EQ(board_.Pixel(5, 5), 0);
  board_.Brightness = 100;
  graphic_->Sheet().ScreenColor.Reset(true);
  graphic_->DrawTile(board_, 0, 0, 16, 5000, 0);
  EXPECT_EQ(board_.Pixel(5, 5), IndexColour(index));
  // Even a table written directly.
  graphic_->Sheet().ColorTable[static_cast<size_t>(index)] = 0x1234;
  graphic_->DrawTile(board_, 0, 0, 16, 5000, 0);
  EXPECT_EQ(board_.Pixel(5, 5), 0x1234);
}

TEST_F(ChipSetTest, EachBatchOfTilesTakesTheColourTableOfItsTime) {
  const int index = picture_.At(192 + 5, 5);  // lower tile 0
  const TLcfChipSetGraphic::TTilePlace both[2] = {{0, 0, 5000}, {16, 0, 5000}};
  graphic_->DrawTiles(board_, both, 0);
  EXPECT_EQ(board_.Pixel(5, 5), IndexColour(index));
  EXPECT_EQ(board_.Pixel(16 + 5, 5), IndexColour(index));
  // Another board with another fade.
  TAuroraBoard faded(32, 32);
  faded.Brightness = 0;
  graphic_->DrawTiles(faded, both, 0);
  EXPECT_EQ(faded.Pixel(5, 5), 0);
  EXPECT_EQ(faded.Pixel(16 + 5, 5), 0);
  // A tone between two batches (a frame's tone change), on the first board.
  graphic_->Sheet().ScreenColor.SetTone(100, 100, 100, 0, true);
  graphic_->DrawTiles(board_, both, 0);
  EXPECT_EQ(board_.Pixel(5, 5), graphic_->Sheet().ColorTable[static_cast<size_t>(index)]);
  EXPECT_EQ(board_.Pixel(16 + 5, 5), graphic_->Sheet().ColorTable[static_cast<size_t>(index)]);
  EXPECT_NE(board_.Pixel(5, 5), IndexColour(index));
  // A table written directly after a batch reaches the tile drawn next.
  graphic_->Sheet().ColorTable[static_cast<size_t>(index)] = 0x1234;
  graphic_->DrawTile(board_, 0, 0, 16, 5000, 0);
  EXPECT_EQ(board_.Pixel(5, 5), 0x1234);
}

// --- Flags -------------------------------------------------------------------------

TEST_F(ChipSetTest, FlagsOfTheLoadedPicture) {
  for (int kind = 0; kind < 6; ++kind) EXPECT_TRUE(graphic_->KindSolid(kind)) << "kind " << kind;
  for (int kind = 6; kind < 17; ++kind) EXPECT_TRUE(graphic_->KindSolid(kind)) << "kind " << kind;
  EXPECT_FALSE(graphic_->KindSolid(17));  // the last block has holes
  for (int n = 0; n < 144; ++n) {
    const int kind = 18 + n;
    EXPECT_EQ(graphic_->KindClear(kind), n % 12 == 5) << "lower tile " << n;
    EXPECT_EQ(graphic_->KindSolid(kind), n % 12 != 5 && n % 12 != 7) << "lower tile " << n;
  }
  for (int m = 0; m < 144; ++m) EXPECT_EQ(graphic_->UpperTileClear(m), m == 0 || m % 10 == 9) << "upper tile " << m;
  for (int kind = 6; kind < 18; ++kind) EXPECT_EQ(graphic_->MatchIndex(kind), -1) << "kind " << kind;

  const struct {
    int id;
    bool solid;
  } ids[] = {{0, true},    {2999, true},  {3000, true},   {3149, true}, {3150, false}, {4000, true},
             {4549, true}, {4550, false}, {4600, false},  {5000, true}, {5005, false}, {5007, false},
             {5143, true}, {5144, false}, {10001, false}, {-1, false}};
  for (const auto& c : ids) EXPECT_EQ(graphic_->IsTileSolid(c.id), c.solid) << "id " << c.id;
}

TEST_F(ChipSetTest, SolidFlagsLookAtExactlyTheirAreas) {
  const struct {
    int x, y;
    std::vector<int> not_solid;  // kinds that lose the flag
  } holes[] = {
      {95, 63, {0, 1, 2}},    // the last pixel of the upper water area
      {47, 127, {0, 1, 2}},   // the last pixel of block A's lower half
      {48, 64, {3}},          // the first animated column
      {95, 127, {5}},         // the last animated column
      {0, 128, {6}},          // the first autotile block
      {191, 191, {15}},       // the last pixel of block 9
      {287, 255, {18 + 95}},  // lower tile 95
      {383, 127, {18 + 143}},
  };
  for (const auto& hole : holes) {
    SCOPED_TRACE("hole at " + std::to_string(hole.x) + ", " + std::to_string(hole.y));
    TTestPicture picture = picture_;
    picture.Set(hole.x, hole.y, 0);
    record_.ChipSetName = "Holed" + std::to_string(hole.x) + "_" + std::to_string(hole.y);
    WritePicture(record_.ChipSetName, picture);
    graphic_->LoadTileset(record_);
    for (int kind = 0; kind < 162; ++kind) {
      const bool expect_not = std::find(hole.not_solid.begin(), hole.not_solid.end(), kind) != hole.not_solid.end();
      const bool originally = kind != 17 && !(kind >= 18 && ((kind - 18) % 12 == 5 || (kind - 18) % 12 == 7));
      ASSERT_EQ(graphic_->KindSolid(kind), originally && !expect_not) << "kind " << kind;
    }
  }
}

TEST_F(ChipSetTest, MatchIndexIsTheFirstBlockWhoseOwnTileIsTheSecondTile) {
  TTestPicture picture = picture_;
  const auto copy_tile = [&picture](int sx, int sy, int dx, int dy) {
    for (int y = 0; y < 16; ++y) {
      for (int x = 0; x < 16; ++x) picture.Set(dx + x, dy + y, picture.At(sx + x, sy + y));
    }
  };
  // Block 9's second tile is block 4's own tile, which block 1 also has.
  copy_tile(96, 0, 48, 128);        // block 4's own tile into block 1's
  copy_tile(96, 0, 144 + 16, 128);  // ... and into block 9's second tile
  // Block 2's second tile is its own tile.
  copy_tile(0, 192, 16, 192);
  record_.ChipSetName = "Matches";
  WritePicture("Matches", picture);
  graphic_->LoadTileset(record_);
  for (int kind = 6; kind < 18; ++kind) {
    const int expected = kind == 6 + 9 ? 6 + 1 : kind == 6 + 2 ? 6 + 2 : -1;
    EXPECT_EQ(graphic_->MatchIndex(kind), expected) << "kind " << kind;
  }
  EXPECT_EQ(graphic_->MatchIndex(18), -1);
}

// --- Loading -------------------------------------------------------------------

TEST_F(ChipSetTest, TheSamePictureNameIsNotLoadedAgain) {
  TTestPicture other = picture_;
  for (uint8_t& pixel : other.Pixels) pixel = pixel == 0 ? 0 : 1;
  WritePicture("World", other);
  TLcfChipSetItem second{2};
  second.ChipSetName = "World";
  graphic_->LoadTileset(second);
  EXPECT_EQ(graphic_->ChipSet(), &second);
  graphic_->DrawTile(board_, 4, 4, 16, 4046, 0);
  ExpectQuarters(kAutoTileCases[29].quarters, {0, 16});  // still the first picture

  second.ChipSetName = "world";  // another name, though the same file
  graphic_->LoadTileset(second);
  EXPECT_EQ(graphic_->GraphicName(), "world");
  EXPECT_EQ(graphic_->Sheet().Pixel(200, 3), 1);
}

TEST_F(ChipSetTest, AMissingPictureRaisesAndIsTriedAgainNextTime) {
  record_.ChipSetName = "Nowhere";
  EXPECT_THROW(graphic_->LoadTileset(record_), EAuroraFileOpenError);
  EXPECT_EQ(graphic_->GraphicName(), "");
  EXPECT_TRUE(graphic_->Sheet().RectIsClear(graphic_->Sheet().BoundsRect()));
  EXPECT_FALSE(graphic_->IsTileSolid(5000));
  EXPECT_THROW(graphic_->LoadTileset(record_), EAuroraFileOpenError);

  WritePicture("Nowhere", picture_);
  graphic_->LoadTileset(record_);
  EXPECT_EQ(graphic_->GraphicName(), "Nowhere");
  EXPECT_TRUE(graphic_->IsTileSolid(5000));

  // Names that would leave the game folder find nothing.
  test::WriteFileAt(folder_.PathOf(""), "Outside.xyz", test::XyzBytes(picture_));
  assets_.Invalidate();
  record_.ChipSetName = "..\\Outside";
  EXPECT_THROW(graphic_->LoadTileset(record_), EAuroraFileOpenError);

  // An empty name loads an empty picture and raises nothing.
  record_.ChipSetName = "";
  graphic_->LoadTileset(record_);
  EXPECT_TRUE(graphic_->Sheet().RectIsClear(graphic_->Sheet().BoundsRect()));
}

TEST_F(ChipSetTest, PicturesOfAnotherSizeArePaddedOrCut) {
  TTestPicture small;
  small.Width = 240;
  small.Height = 100;
  small.Palette = picture_.Palette;
  small.Pixels.assign(240 * 100, 7);
  WritePicture("Small", small);
  record_.ChipSetName = "Small";
  graphic_->LoadTileset(record_);
  const TAuroraSheet& sheet = graphic_->Sheet();
  EXPECT_EQ(sheet.Width(), 480);
  EXPECT_EQ(sheet.Pixel(239, 99), 7);
  EXPECT_EQ(sheet.Pixel(240, 0), 0);
  EXPECT_EQ(sheet.Pixel(0, 100), 0);
  EXPECT_TRUE(graphic_->KindClear(18 + 96));  // lower tile 96 at x 288
  EXPECT_FALSE(graphic_->KindSolid(0));

  // A larger picture is cut at 480 x 256: nothing of it reaches the joined
  // tiles below the picture.
  TTestPicture large;
  large.Width = 600;
  large.Height = 400;
  large.Palette = picture_.Palette;
  large.Pixels.assign(600 * 400, 3);
  for (int y = 0; y < 256; ++y) {
    for (int x = 0; x < 480; ++x) large.Set(x, y, picture_.At(x, y));
  }
  WritePicture("Large", large);
  record_.ChipSetName = "Large";
  graphic_->LoadTileset(record_);
  for (const AutoTileCase& c : kAutoTileCases) {
    SCOPED_TRACE("pattern " + std::to_string(c.pattern));
    ClearBoard();
    graphic_->DrawTile(board_, 4, 4, 16, 4000 + c.pattern, 0);
    ExpectQuarters(c.quarters, {0, 16});
  }
  ClearBoard();
  graphic_->DrawTile(board_, 4, 4, 16, 10143, 0);
  ExpectTile(4, 4, 464, 240);
}

}  // namespace
}  // namespace zorv
