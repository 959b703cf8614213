// A busy map frame drawn headless and compared with a reviewed picture in
// reference/. When they differ the test writes <name>.actual.png beside the
// reference; ZORV_ACCEPT_PICTURES=1 makes the new output the reference
// (after a person has looked at it).
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "BusyMap.h"
#include "TilesetPictures.h"
#include "assets/AssetLookup.h"
#include "graphics/GR_CharSet.h"
#include "graphics/GR_ChipSet.h"
#include "graphics/GR_MapView.h"
#include "graphics/ReferencePicture.h"

namespace zorv {
namespace {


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
  test::ExpectMatchesReference(board, ZORV_TILESET_REFERENCE_DIR, name);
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
