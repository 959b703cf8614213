// A busy map frame drawn headless and compared with a reviewed picture in
// reference/. When they differ the test writes <name>.actual.png beside the
// reference; ZORV_ACCEPT_PICTURES=1 makes the new output the reference
// (after a person has looked at it).
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "BusyMap.h"
#include "TilesetPictures.h"
#include "frame/AssetLookup.h"
#include "graphics/AuroraImage.h"
#include "graphics/GR_CharSet.h"
#include "graphics/GR_ChipSet.h"
#include "graphics/GR_MapView.h"
#include "graphics/PngWriter.h"

namespace zorv {
namespace {

namespace fs = std::filesystem;

// A night sky behind the clear tiles: darker towards the top of the screen.
class TSkyBackdrop : public TLcfTileBackdrop {
 public:
  void DrawPiece(TAuroraBoard& board, int x, int y) override {
    for (int row = 0; row < 16; ++row) {
      const int sy = std::clamp(y + row, 0, 239);
      board.FillRect({x, y + row, x + 16, y + row + 1}, 20 + sy / 8, 30 + sy / 4, 90 + sy / 3);
    }
  }
};

void ExpectMatchesReference(const TAuroraBoard& board, const std::string& name) {
  const fs::path folder = ZORV_TILESET_REFERENCE_DIR;
  const fs::path reference = folder / (name + ".png"), actual = folder / (name + ".actual.png");
  std::error_code ignored;
  const char* accept = std::getenv("ZORV_ACCEPT_PICTURES");
  if (accept != nullptr && std::string(accept) == "1") {
    fs::create_directories(folder, ignored);
    ASSERT_TRUE(WritePng(reference.string(), board)) << reference;
    fs::remove(actual, ignored);
    return;
  }
  if (!fs::exists(reference)) {
    fs::create_directories(folder, ignored);
    WritePng(actual.string(), board);
    FAIL() << "No reference picture " << reference << "; look at " << actual
           << " and accept it with ZORV_ACCEPT_PICTURES=1.";
  }
  TAuroraBitmap bitmap;
  LoadImageFile(bitmap, reference.string());
  ASSERT_EQ(bitmap.PixelFormat(), TAuroraPixelFormat::pf24bit);
  ASSERT_EQ(bitmap.Width(), board.Width());
  ASSERT_EQ(bitmap.Height(), board.Height());
  int wrong = 0, first_x = -1, first_y = -1;
  for (int y = 0; y < board.Height(); ++y) {
    const uint8_t* row = bitmap.Row(y);
    for (int x = 0; x < board.Width(); ++x) {
      // Board pixels widen to 8 bits by bit replication, as the writer does.
      const unsigned pixel = board.Pixel(x, y), r = pixel >> 11, g = (pixel >> 5) & 63, b = pixel & 31;
      const bool same =
          row[3 * x] == (b << 3 | b >> 2) && row[3 * x + 1] == (g << 2 | g >> 4) && row[3 * x + 2] == (r << 3 | r >> 2);
      if (!same && wrong++ == 0) {
        first_x = x;
        first_y = y;
      }
    }
  }
  if (wrong == 0) {
    fs::remove(actual, ignored);
    return;
  }
  WritePng(actual.string(), board);
  ADD_FAILURE() << wrong << " pixels differ from " << reference << ", the first at (" << first_x << ", " << first_y
                << "); the new picture is " << actual;
}

TEST(TilesetReference, BusyMapFrame) {
  test::TempFolder folder;
  const std::string game = folder.PathOf("");
  test::WriteFileAt(game, "ChipSet/Busy.xyz", test::XyzBytes(test::MakeTilesetPicture(test::TPaletteKind::kPretty)));
  test::WriteFileAt(game, "CharSet/People.xyz",
                    test::XyzBytes(test::MakeCharacterPicture(test::TPaletteKind::kPretty)));
  const TAssetLookup assets(game, "");

  test::TBusyMap map;
  TLcfChipSetGraphic tiles(assets);
  tiles.LoadTileset(map.Record);
  tiles.SetTileTransparent(true);
  TLcfCharSetGraphic people(assets);
  people.Transparent = true;
  const int sheet = people.AcquireSheet("People");

  // Scrolled 10 tiles 7 pixels right, so the map's left edge comes round
  // again at the right, and 3 tiles 9 pixels down, so the rows past the
  // bottom of the map (which does not loop vertically) show black.
  const int scroll_x = 10 * 16 + 7, scroll_y = 3 * 16 + 9;
  const auto screen_x = [&](int tile_x) { return 16 * (tile_x < 10 ? tile_x + 24 : tile_x) + 8 - scroll_x; };
  const auto screen_y = [&](int tile_y) { return 16 * tile_y + 16 - scroll_y; };
  const std::vector<test::TMapCharacter> characters = {
      {screen_x(12), screen_y(7), 0, 2, 0},       {screen_x(13), screen_y(8), 1, 1, 1, 1},
      {screen_x(14), screen_y(9), 2, 3, 2, 0, 3}, {screen_x(16), screen_y(9) + 5, 3, 0, 3, 2},
      {screen_x(18), screen_y(11), 4, 2, 1, 3},   {screen_x(20), screen_y(2), 5, 2, 0},
      {screen_x(22), screen_y(14), 6, 1, 2},      {screen_x(3), screen_y(11), 7, 3, 1},
      {screen_x(21), screen_y(13), 1, 0, 0},      {screen_x(15), screen_y(13), 2, 2, 2, 0, 5},
      {screen_x(12), screen_y(17) + 3, 3, 1, 0},  // its feet past the map's bottom
  };

  TAuroraBoard board(320, 240);
  board.Clear();
  TLcfMapView view;
  view.Prepare(map.Lower, map.Upper, tiles, 16 * scroll_x, 16 * scroll_y);
  TSkyBackdrop sky;
  const int frame_count = 30;  // water frame 1, animated frame 1
  view.DrawBelowCharacters(board, tiles, frame_count, &sky);
  // A character shown as a tile (a box), translucent.
  tiles.SetTileOpacity(3);
  tiles.DrawTile(board, screen_x(17) - 8, screen_y(5) - 16, 16, 10011, frame_count);
  tiles.SetTileOpacity(0);
  test::DrawCharactersInBands(board, view, people, sheet, characters);
  view.DrawAboveCharacters(board, tiles, frame_count);

  ExpectMatchesReference(board, "busy_map");
}

}  // namespace
}  // namespace zorv
