// Costs of drawing the map: both tile layers of a busy 320 x 240 screen
// (joined water and autotiles, animated tiles, tiles above the characters,
// a panorama behind the clear tiles), 30 characters, and a whole frame of
// both together. A busy map frame must stay within 0.5 ms of drawing, the
// two layers well under 0.2 ms of it.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "BusyMap.h"
#include "TilesetPictures.h"
#include "assets/AssetLookup.h"
#include "graphics/GR_CharSet.h"
#include "graphics/GR_ChipSet.h"
#include "graphics/GR_MapView.h"

namespace zorv {
namespace {

// The panorama's part: a 16 x 16 piece of a 320 x 240 picture per clear cell.
class TPanoramaBackdrop : public TLcfTileBackdrop {
 public:
  TPanoramaBackdrop() {
    sheet_.SetSize(320, 240);
    for (int y = 0; y < 240; ++y) {
      for (int x = 0; x < 320; ++x) sheet_.Row(y)[x] = static_cast<uint8_t>(1 + (x / 7 + y / 5) % 200);
    }
    for (int i = 0; i < 256; ++i) sheet_.SetPaletteEntry(i, i, 128, 255 - i);
    sheet_.UpdateColorTable();
  }
  void DrawPiece(TAuroraBoard& board, int x, int y) override {
    const int sx = ((x + 320) % 320) / 16 * 16, sy = ((y + 240) % 240) / 16 * 16;
    board.Draw(x, y, {sx, sy, sx + 16, sy + 16}, sheet_);
  }

 private:
  TAuroraSheet sheet_;
};

// The pictures in a folder of their own, the busy map, the graphics loaded.
struct TScene {
  explicit TScene(bool denseUpper) : board(320, 240) {
    folder = std::filesystem::temp_directory_path() / ("zorv-tileset-bench-" + std::to_string(std::random_device()()));
    test::WriteFileAt(folder, "ChipSet/Busy.xyz",
                      test::XyzBytes(test::MakeTilesetPicture(test::TPaletteKind::kPretty)));
    test::WriteFileAt(folder, "ChipSet/Other.xyz",
                      test::XyzBytes(test::MakeTilesetPicture(test::TPaletteKind::kIndex)));
    test::WriteFileAt(folder, "CharSet/People.xyz",
                      test::XyzBytes(test::MakeCharacterPicture(test::TPaletteKind::kPretty)));
    assets = std::make_unique<TAssetLookup>(folder.string(), "");
    tiles = std::make_unique<TLcfChipSetGraphic>(*assets);
    tiles->LoadTileset(map.Record);
    tiles->SetTileTransparent(true);
    people = std::make_unique<TLcfCharSetGraphic>(*assets);
    people->Transparent = true;
    sheet = people->AcquireSheet("People");
    if (denseUpper) {
      // An upper tile on every cell, most of them shaped, some above.
      for (int y = 0; y < test::TBusyMap::kHeight; ++y) {
        for (int x = 0; x < test::TBusyMap::kWidth; ++x) map.Upper.SetTile(x, y, 10001 + (x * 3 + y * 5) % 60);
      }
    }
    std::mt19937 random(11);
    for (int i = 0; i < 30; ++i) {
      characters.push_back({static_cast<int>(random() % 340) - 10, static_cast<int>(random() % 260), i % 8,
                            static_cast<int>(random() % 4), static_cast<int>(random() % 4), i % 5 == 0 ? 1 + i % 3 : 0,
                            i % 7 == 0 ? 3 : 0});
    }
  }
  ~TScene() {
    std::error_code ignored;
    std::filesystem::remove_all(folder, ignored);
  }

  void DrawLayers(int frame) {
    // Scrolled by a part of a tile, so 22 x 17 cells are on the screen.
    view.Prepare(map.Lower, map.Upper, *tiles, 16 * (10 * 16 + 7), 16 * (1 * 16 + 9));
    view.DrawBelowCharacters(board, *tiles, frame, &panorama);
    view.DrawAboveCharacters(board, *tiles, frame);
  }

  std::filesystem::path folder;
  std::unique_ptr<TAssetLookup> assets;
  test::TBusyMap map;
  std::unique_ptr<TLcfChipSetGraphic> tiles;
  std::unique_ptr<TLcfCharSetGraphic> people;
  int sheet = 0;
  std::vector<test::TMapCharacter> characters;
  TLcfMapView view;
  TPanoramaBackdrop panorama;
  TAuroraBoard board;
};

void BM_MapLayers(benchmark::State& state) {
  TScene scene(state.range(0) != 0);
  int frame = 0;
  for (auto _ : state) {
    scene.DrawLayers(frame++);
    benchmark::DoNotOptimize(scene.board.Row(0));
  }
}
BENCHMARK(BM_MapLayers)->ArgName("dense_upper")->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

void BM_Characters30(benchmark::State& state) {
  TScene scene(false);
  for (auto _ : state) {
    for (const test::TMapCharacter& c : scene.characters) {
      scene.people->TransparencyLevel = c.Level;
      scene.people->DrawCell(scene.board, c.X, c.Y, c.Bush, c.Frame, c.Facing, c.Character, scene.sheet);
    }
    benchmark::DoNotOptimize(scene.board.Row(0));
  }
}
BENCHMARK(BM_Characters30)->Unit(benchmark::kMicrosecond);

// Everything the map draws of tiles and characters in one frame: clear, the
// lower pass with the panorama, the characters band by band, the upper pass.
void BM_MapFrame(benchmark::State& state) {
  TScene scene(state.range(0) != 0);
  int frame = 0;
  for (auto _ : state) {
    scene.board.Clear();
    scene.view.Prepare(scene.map.Lower, scene.map.Upper, *scene.tiles, 16 * (10 * 16 + 7), 16 * (1 * 16 + 9));
    scene.view.DrawBelowCharacters(scene.board, *scene.tiles, frame, &scene.panorama);
    test::DrawCharactersInBands(scene.board, scene.view, *scene.people, scene.sheet, scene.characters);
    scene.view.DrawAboveCharacters(scene.board, *scene.tiles, frame);
    ++frame;
    benchmark::DoNotOptimize(scene.board.Row(0));
  }
}
BENCHMARK(BM_MapFrame)->ArgName("dense_upper")->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

// A tileset change: reading the picture, the flags and composing every joined
// tile (once per map load, not per frame).
void BM_LoadTileset(benchmark::State& state) {
  TScene scene(false);
  TLcfChipSetItem records[2] = {TLcfChipSetItem(1), TLcfChipSetItem(2)};
  records[0].ChipSetName = "Busy";
  records[1].ChipSetName = "Other";
  int which = 0;
  for (auto _ : state) {
    scene.tiles->LoadTileset(records[which]);
    which ^= 1;
  }
}
BENCHMARK(BM_LoadTileset)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace zorv
