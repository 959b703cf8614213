// demo-preview: draws a whole map of a built game into one PNG, with the
// pictures of its events' first pages, to look at a layout without playing.
//
//   demo-preview GAME_DIR MAP_ID OUT.png
#include <cstdio>
#include <memory>
#include <string>

#include "assets/AssetLookup.h"
#include "data/DataBaseObj.h"
#include "data/LD_Map.h"
#include "graphics/GR_CharSet.h"
#include "graphics/GR_ChipSet.h"
#include "graphics/PngWriter.h"

// Draws the map in three passes on one board: the tiles without flag 0x10, then the events, then
// the tiles with the flag, which therefore cover the events. Loading and drawing failures that
// arrive as exceptions end in one message and exit code 1; a wrong argument count gives 2.
int main(int argc, char** argv) {
  if (argc != 4) {
    std::fputs("usage: demo-preview GAME_DIR MAP_ID OUT.png\n", stderr);
    return 2;
  }
  using namespace zorv;
  try {
    const std::string game = WithTrailingDelimiter(argv[1]);
    const TAssetLookup assets(game, "");
    auto database = std::make_unique<TLcfDataBase>();
    database->LoadFromFile(game + kDataBaseFileName);
    auto map = std::make_unique<TLcfMap>();
    // A map ID that is not a number makes stoi throw, which the handler below reports; trailing
    // text is ignored, so "12x" loads map 12.
    map->Load(game, std::stoi(argv[2]));
    const TLcfChipSetItem& tileset = map->GetChipSet(database->ChipSets);
    TLcfChipSetGraphic chips(assets);
    chips.LoadTileset(tileset);
    chips.SetTileTransparent(true);
    TLcfCharSetGraphic characters(assets);
    characters.Transparent = true;

    TAuroraBoard board(map->Width * 16, map->Height * 16);
    const auto tiles = [&](bool above) {
      for (int y = 0; y < map->Height; ++y) {
        for (int x = 0; x < map->Width; ++x) {
          const int32_t lower = map->LowerLayer.GetTile(x, y), upper = map->UpperLayer.GetTile(x, y);
          // Each layer's tile is tested by itself, so one cell can put its lower tile under the
          // events and its upper tile over them.
          if (((tileset.GetLowerFlags(lower) & 0x10) != 0) == above)
            chips.DrawTile(board, 16 * x, 16 * y, 16, lower, 0);
          if (((tileset.GetUpperFlags(upper) & 0x10) != 0) == above)
            chips.DrawTile(board, 16 * x, 16 * y, 16, upper, 0);
        }
      }
    };
    tiles(false);
    for (int i = 0; i < map->Events.Count(); ++i) {
      const TLcfEventItem& event = map->Events.GetAt(i);
      const TLcfEventPageItem& page = event.Pages.GetAt(0);
      // Without a sheet name the index picks an upper tile: index 5 draws tile 10005.
      if (page.CharSetName.empty()) {
        chips.DrawTile(board, 16 * event.X, 16 * event.Y, 16, 10000 + page.CharSetIndex, 0);
      } else {
        const int sheet = characters.AcquireSheet(page.CharSetName);
        // The point passed is the middle of the cell's bottom edge: an event at 3, 2 gives 56, 48.
        characters.DrawCell(board, 16 * event.X + 8, 16 * event.Y + 16, 0, page.Frame, page.Direction,
                            page.CharSetIndex, sheet);
      }
    }
    tiles(true);
    if (!WritePng(argv[3], board)) throw std::runtime_error(std::string("cannot write ") + argv[3]);
  } catch (const std::exception& error) {
    std::fprintf(stderr, "demo-preview: %s\n", error.what());
    return 1;
  }
  return 0;
}
