/*
 * Draws small maps with a made-up tileset onto a 320 x 240 board and compares the pixels with the
 * tileset picture. Prepare works out from layers, flags, substitution and scroll what each visible
 * cell shows; the pass below the characters and the pass above them then draw from that. A change
 * to a layer, a flag or a table therefore needs another Prepare before it is checked. Scroll
 * positions count 256 to a tile and 16 to a pixel, while shake is given in pixels.
 */
#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>
#include <utility>

#include "TilesetPictures.h"
#include "assets/AssetLookup.h"
#include "graphics/GR_MapView.h"

namespace zorv {
namespace {

using test::TTestPicture;

// Tile colours have no blue and a green of 7 at most, so neither this, the backdrop nor the
// character colour can be mistaken for a tile pixel.
constexpr uint16_t kBackground = Rgb565(0, 0, 31);
constexpr uint16_t kBackdropColour = Rgb565(0, 63, 0);
constexpr uint16_t kCharacterColour = Rgb565(0, 0, 16);

// Gives each of the 256 indexes its own colour: 77 becomes red 77 & 31 = 13 and green 77 >> 5 = 2.
uint16_t IndexColour(int index) { return Rgb565(index & 31, index >> 5, 0); }

// Fills every piece it is asked for and remembers where.
class TRecordingBackdrop : public TLcfTileBackdrop {
 public:
  void DrawPiece(TAuroraBoard& board, int x, int y) override {
    pieces.insert({x, y});
    board.FillRect({x, y, x + 16, y + 16}, 0, 255, 0);
  }
  // Holds board positions in pixels; a piece drawn twice at one place counts once.
  std::set<std::pair<int, int>> pieces;
};

class MapViewTest : public ::testing::Test {
 protected:
  // The order matters: the picture file is written before the lookup is set up on its folder, and
  // the graphic is made from that lookup before it loads the tileset.
  MapViewTest() : board_(320, 240) {
    picture_ = test::MakeTilesetPicture();
    test::WriteFileAt(folder_.PathOf(""), "ChipSet/World.xyz", test::XyzBytes(picture_));
    assets_ = TAssetLookup(folder_.PathOf(""), "");
    graphic_ = std::make_unique<TLcfChipSetGraphic>(assets_);
    record_.ChipSetName = "World";
    graphic_->LoadTileset(record_);
    graphic_->SetTileTransparent(true);
    lower_.Resize(20, 15);
    upper_.Resize(20, 15);
    // Tile 5000 is solid, so a backdrop test sees pieces just for the cells it changes.
    std::fill(lower_.Cells.begin(), lower_.Cells.end(), 5000);
    ClearBoard();
  }

  void ClearBoard() {
    for (int y = 0; y < board_.Height(); ++y) std::fill(board_.Row(y), board_.Row(y) + board_.Width(), kBackground);
  }
  // Index 0 is the clear colour, so the board's background is expected to stay there.
  [[nodiscard]] uint16_t PictureColour(int x, int y) const {
    const uint8_t index = picture_.At(x, y);
    return index == 0 ? kBackground : IndexColour(index);
  }
  // The picture pixel of a lower or upper tile id at (px, py) within it.
  [[nodiscard]] uint16_t TilePixel(int id, int px, int py) const {
    // Works for plain lower tiles from 5000 and upper tiles from 10000; water and autotiles are
    // put together from pieces and have no single position.
    const TChipPoint at = id >= 10000 ? TLcfChipSetGraphic::UpperTilePosition(id - 10000)
                                      : TLcfChipSetGraphic::LowerTilePosition(id - 5000);
    return PictureColour(at.X + px, at.Y + py);
  }
  void DrawBoth(int displayX, int displayY, TLcfTileBackdrop* backdrop = nullptr, int shakeX = 0, int shakeY = 0) {
    view_.Prepare(lower_, upper_, *graphic_, displayX, displayY, shakeX, shakeY);
    view_.DrawBelowCharacters(board_, *graphic_, 0, backdrop);
    view_.DrawAboveCharacters(board_, *graphic_, 0);
  }

  test::TempFolder folder_;
  TAssetLookup assets_;
  TTestPicture picture_;
  // Tests set flags here after LoadTileset and expect the next Prepare to follow them, so the
  // graphic has to keep reading this record.
  TLcfChipSetItem record_{1};
  std::unique_ptr<TLcfChipSetGraphic> graphic_;
  TLcfMapLayer lower_{kLowerLayerEmpty};
  TLcfMapLayer upper_{kUpperLayerEmpty};
  TLcfMapView view_;
  TAuroraBoard board_;
};

TEST_F(MapViewTest, TilesAboveTheCharactersWaitForTheSecondPass) {
  // The flag of plain lower tile n is at 18 + n, behind those of the water and autotile kinds;
  // upper tiles start at 0.
  record_.LowerFlags[18 + 1] |= kChipAbove;  // lower tile 1
  record_.UpperFlags[3] |= kChipAbove;       // upper tile 3, a diamond
  lower_.SetTile(1, 1, 5001);
  upper_.SetTile(3, 1, 10003);
  upper_.SetTile(5, 1, 10002);  // a diamond drawn below the characters

  view_.Prepare(lower_, upper_, *graphic_, 0, 0);
  EXPECT_TRUE(view_.Cell(1, 1).AboveLower);
  EXPECT_FALSE(view_.Cell(3, 1).AboveLower);
  EXPECT_TRUE(view_.Cell(3, 1).AboveUpper);
  EXPECT_FALSE(view_.Cell(5, 1).AboveUpper);
  EXPECT_TRUE(view_.Cell(0, 0).AboveUpper);  // upper tile 0 is above by default, and clear
  view_.DrawBelowCharacters(board_, *graphic_, 0, nullptr);
  EXPECT_EQ(board_.Pixel(16 + 8, 16 + 8), kBackground);  // lower tile 1 not yet drawn
  EXPECT_EQ(board_.Pixel(5 * 16 + 8, 16 + 8), TilePixel(10002, 8, 8));

  // A character over the whole row of cells, then the second pass.
  board_.FillRect({0, 16, 112, 32}, 0, 0, 128);
  view_.DrawAboveCharacters(board_, *graphic_, 0);
  for (int y = 0; y < 16; ++y) {
    for (int x = 0; x < 16; ++x) {
      SCOPED_TRACE(std::to_string(x) + ", " + std::to_string(y));
      ASSERT_EQ(board_.Pixel(x, 16 + y), kCharacterColour);
      ASSERT_EQ(board_.Pixel(16 + x, 16 + y), TilePixel(5001, x, y));
      const uint16_t diamond = TilePixel(10003, x, y);
      // Clear pixels around the diamond must leave the character visible, while the diamond drawn
      // in the first pass, checked next, stays hidden.
      ASSERT_EQ(board_.Pixel(48 + x, 16 + y), diamond == kBackground ? kCharacterColour : diamond);
      ASSERT_EQ(board_.Pixel(80 + x, 16 + y), kCharacterColour);
    }
  }
}

TEST_F(MapViewTest, TheBackdropShowsBehindTilesThatAreNotSolid) {
  lower_.SetTile(2, 2, 5005);   // clear
  lower_.SetTile(4, 2, 5007);   // a hole in the middle
  lower_.SetTile(6, 2, 4550);   // the autotile block with holes
  lower_.SetTile(8, 2, 0);      // water is solid
  lower_.SetTile(10, 2, 3150);  // no tile at all: nothing hides the backdrop
  TRecordingBackdrop backdrop;
  DrawBoth(0, 0, &backdrop);
  // Cells 2, 4, 6 and 10 of row 2, times 16; the water at cell 8 asks for no piece.
  const std::set<std::pair<int, int>> expected = {{32, 32}, {64, 32}, {96, 32}, {160, 32}};
  EXPECT_EQ(backdrop.pieces, expected);
  EXPECT_EQ(board_.Pixel(32 + 3, 32 + 3), kBackdropColour);
  EXPECT_EQ(board_.Pixel(64 + 8, 32 + 8), kBackdropColour);        // through the hole
  EXPECT_EQ(board_.Pixel(64 + 2, 32 + 2), TilePixel(5007, 2, 2));  // the tile over the backdrop
  EXPECT_EQ(board_.Pixel(160 + 8, 32 + 8), kBackdropColour);
}

TEST_F(MapViewTest, CellsOutsideAMapThatDoesNotLoopStayUntouched) {
  std::fill(lower_.Cells.begin(), lower_.Cells.end(), 5005);  // every cell lets the backdrop through
  TRecordingBackdrop backdrop;
  // 20 pixels left of the map and 3 tiles 4 pixels down.
  const int display_x = -20 * 16, display_y = 3 * 256 + 4 * 16;
  DrawBoth(display_x, display_y, &backdrop);
  // -20 pixels split toward zero into -1 tile and -4 pixels. Cell -1 thus starts at x = 4 and map
  // column 0 at x = 20.
  EXPECT_EQ(view_.FirstTileX(), -1);
  EXPECT_EQ(view_.OffsetX(), -4);
  std::set<std::pair<int, int>> expected;
  for (int ty = 0; ty < 15; ++ty) {
    for (int tx = 0; tx < 20; ++tx) {
      const int c = tx + 1, r = ty - 3;
      // The view reaches one cell past the board on each side, so map row 2, at y = 32 - 52 = -20,
      // still gets its piece although none of it shows.
      if (c >= -1 && c <= 20 && r >= -1 && r <= 15) expected.insert({16 * tx + 20, 16 * ty - 52});
    }
  }
  EXPECT_EQ(backdrop.pieces, expected);
  for (int y = 0; y < 240; ++y) {
    for (int x = 0; x < 320; ++x) {
      // The map's 15 rows end at 240 - 52 = 188, and its right edge lies beyond the board.
      const bool inside = x >= 20 && y < 15 * 16 - 52;
      ASSERT_EQ(board_.Pixel(x, y), inside ? kBackdropColour : kBackground) << x << ", " << y;
    }
  }
}

TEST_F(MapViewTest, LoopingMapsWrapAtTheirEdgesAtAnyScroll) {
  const int width = 7, height = 5;
  lower_.Resize(width, height);
  upper_.Resize(width, height);
  for (int y = 0; y < height; ++y) {
    // Neighbouring cells get different tiles, also across the wrap, so a shift by one cell cannot
    // go unnoticed.
    for (int x = 0; x < width; ++x) lower_.SetTile(x, y, 5000 + (x * 5 + y * 31) % 144);
  }
  // The remainder of a negative number is negative in C++: for -2 and 5 it is -2, then -2 + 5 = 3.
  const auto wrap = [](int v, int n) { return ((v % n) + n) % n; };
  const struct {
    bool loop_x, loop_y;
    int display_x, display_y;
  } cases[] = {
      {true, true, 5 * 256 + 3 * 16, -(2 * 256 + 5 * 16)},
      {true, true, -(9 * 256 + 7 * 16), 11 * 256},
      {true, true, 3 * 16 + 7, -(2 * 256 + 5 * 16 + 9)},  // parts of a pixel are dropped toward zero
      {true, false, 5 * 256 + 3 * 16, -(1 * 256 + 4 * 16)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE("scroll " + std::to_string(c.display_x) + ", " + std::to_string(c.display_y));
    lower_.LoopHorizontal = upper_.LoopHorizontal = c.loop_x;
    lower_.LoopVertical = upper_.LoopVertical = c.loop_y;
    ClearBoard();
    DrawBoth(c.display_x, c.display_y);
    // Every board pixel shows the map pixel one scroll away, wrapped.
    const int shift_x = c.display_x / 16, shift_y = c.display_y / 16;
    for (int y = 0; y < 240; ++y) {
      for (int x = 0; x < 320; ++x) {
        const int mx = x + shift_x, my = y + shift_y;
        const int ty = c.loop_y ? wrap(my >> 4, height) : my >> 4;
        uint16_t expected = kBackground;
        // Shift and mask both round down, so map pixel -1 is pixel 15 of tile -1; division would
        // put it into tile 0. Rows outside a map that does not loop vertically keep the
        // background.
        if (ty >= 0 && ty < height) expected = TilePixel(lower_.GetTile(wrap(mx >> 4, width), ty), mx & 15, my & 15);
        ASSERT_EQ(board_.Pixel(x, y), expected) << x << ", " << y;
      }
    }
  }
}

TEST_F(MapViewTest, ShakeMovesTheMapByPixels) {
  lower_.SetTile(0, 0, 5001);
  DrawBoth(0, 0, nullptr, 3, -2);
  EXPECT_EQ(view_.OffsetX(), -3);
  EXPECT_EQ(view_.OffsetY(), 2);
  // The map moves 3 right and 2 up, so column 2 is bare and the first tile shows from its row 2,
  // leaving 14 rows.
  for (int y = 0; y < 14; ++y) {
    EXPECT_EQ(board_.Pixel(2, y), kBackground);
    for (int x = 0; x < 16; ++x) ASSERT_EQ(board_.Pixel(3 + x, y), TilePixel(5001, x, y + 2)) << x << ", " << y;
  }
}

TEST_F(MapViewTest, SubstitutionTablesReplaceLowerAndUpperTiles) {
  std::array<uint8_t, 144> lower_table{}, upper_table{};
  for (int i = 0; i < 144; ++i) lower_table[i] = upper_table[i] = static_cast<uint8_t>(i);
  lower_table[1] = 2;
  upper_table[3] = 4;
  // Set on tile 2, the replacement, and not on tile 1, which the layer holds.
  record_.LowerFlags[18 + 2] |= kChipAbove;
  lower_.SetTile(0, 0, 5001);
  lower_.SetTile(1, 0, 4001);  // water and autotiles have no table
  upper_.SetTile(2, 0, 10003);
  upper_.SetTile(3, 0, 10200);  // past the table
  view_.SetSubstitution(lower_table, upper_table);
  view_.Prepare(lower_, upper_, *graphic_, 0, 0);
  EXPECT_EQ(view_.Cell(0, 0).Lower, 5002);
  EXPECT_TRUE(view_.Cell(0, 0).AboveLower);  // the flags of the tile shown
  EXPECT_EQ(view_.Cell(1, 0).Lower, 4001);
  EXPECT_EQ(view_.Cell(2, 0).Upper, 10004);
  EXPECT_EQ(view_.Cell(3, 0).Upper, 10200);

  // A short table changes only the tiles it has entries for.
  const uint8_t short_table[2] = {7, 9};
  // Entry 1 turns 5001 into 5009; the empty upper table leaves 10003 as it is.
  view_.SetSubstitution(short_table, {});
  view_.Prepare(lower_, upper_, *graphic_, 0, 0);
  EXPECT_EQ(view_.Cell(0, 0).Lower, 5009);
  EXPECT_EQ(view_.Cell(2, 0).Upper, 10003);
}

// The bottom row is y - 1, and the band is (y - 1 + OffsetY) / 16 rounded down, from -1 to 16,
// with none outside that. A scroll of 80 is 5 pixels: y = 11 gives 15 / 16, band 0, y = 12 gives
// band 1, and y = 268 gives 17, so none.
TEST_F(MapViewTest, CharactersFallIntoTheBandOfTheirBottomRow) {
  const struct {
    int display_y;
    int y;
    int band;  // 99: none
  } cases[] = {
      {0, -16, 99}, {0, -15, -1}, {0, 0, -1},     {0, 1, 0},      {0, 16, 0},     {0, 17, 1},
      {0, 272, 16}, {0, 273, 99}, {80, -21, 99},  {80, -20, -1},  {80, -5, -1},   {80, -4, 0},
      {80, 11, 0},  {80, 12, 1},  {80, 267, 16},  {80, 268, 99},  {-48, -13, 99}, {-48, -12, -1},
      {-48, 3, -1}, {-48, 4, 0},  {-48, 275, 16}, {-48, 276, 99},
  };
  for (const auto& c : cases) {
    // BandOf answers for the scroll of the last Prepare, so each case prepares first.
    view_.Prepare(lower_, upper_, *graphic_, 0, c.display_y);
    const std::optional<int> band = view_.BandOf(c.y);
    EXPECT_EQ(band.value_or(99), c.band) << "scroll " << c.display_y << ", y " << c.y;
  }
}

}  // namespace
}  // namespace zorv
