// One frame of the screen effects: 50 pictures (zoomed, rotating, rippling,
// in translucent halves, with their own tones) and the weather, updated and
// drawn onto the board, beside the floor of copying the board.
#include <benchmark/benchmark.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "assets/AssetLookup.h"
#include "data/Random.h"
#include "field/LGD_Picture.h"
#include "field/LGD_Screen.h"
#include "field/LGD_World.h"
#include "graphics/AuroraXyz.h"
#include "scenebase/GameContext.h"

namespace zorv {
namespace {

// A picture of `size` x `size` with a clear surround and rings of colour.
void WritePicture(const std::filesystem::path& file, int size) {
  TAuroraXyz image;
  image.SetFormat(TAuroraPixelFormat::pf8bit, size, size);
  for (int i = 1; i < 256; ++i) {
    image.Palette[static_cast<size_t>(i)] = {static_cast<uint8_t>(i), static_cast<uint8_t>(255 - i),
                                             static_cast<uint8_t>((i * 7) & 255)};
  }
  const int c = size / 2;
  for (int y = 0; y < size; ++y) {
    for (int x = 0; x < size; ++x) {
      const int d = (x - c) * (x - c) + (y - c) * (y - c);
      image.Row(y)[x] = d > c * c ? 0 : static_cast<uint8_t>(1 + d / 16 % 255);
    }
  }
  const std::vector<uint8_t> bytes = image.SaveToBytes();
  std::filesystem::create_directories(file.parent_path());
  std::ofstream(file, std::ios::binary)
      .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

struct TBenchScreen {
  std::filesystem::path folder;
  TLcfgScreen screen;
  TLcfgPicture pictures;
  TAuroraBoard board{320, 240};

  explicit TBenchScreen(int weather) {
    folder = std::filesystem::temp_directory_path() / "zorv-screen-bench";
    WritePicture(folder / "Picture" / "Small.xyz", 48);
    WritePicture(folder / "Picture" / "Large.xyz", 96);
    GameAssets() = TAssetLookup(folder.string() + "/", "");
    World().Screen = &screen;
    World().Pictures = &pictures;
    screen.TintScreen(90, 95, 110, 80, 0);
    screen.SetWeather(weather, 2);
    for (int n = 1; n <= kPictureCount; ++n) {
      TLcfgPictureShow show;
      show.Name = n % 5 == 0 ? "Large" : "Small";
      show.X = (n * 37) % 320;
      show.Y = (n * 53) % 240;
      show.Magnification = 60 + (n * 13) % 100;
      show.TransparentColor = n % 2 == 0;
      show.TopTransparency = (n * 11) % 60;
      show.BottomTransparency = (n * 7) % 40;
      show.Red = 80 + n % 40;
      show.Saturation = 70 + n % 60;
      show.Effect = n % 3;  // none, rotation, ripple
      show.EffectStrength = 1 + n % 6;
      pictures.Picture(n).ShowPicture(show);
    }
    for (int i = 0; i < 120; ++i) Update();  // particles and effects under way
  }

  ~TBenchScreen() {
    World().Screen = nullptr;
    World().Pictures = nullptr;
    GameAssets() = TAssetLookup();
    std::error_code error;
    std::filesystem::remove_all(folder, error);
  }

  void Update() {
    screen.Update();
    pictures.Update();
  }
};

void BM_CopyBoard(benchmark::State& state) {
  TAuroraBoard board(320, 240), source(320, 240);
  for (auto _ : state) {
    std::memcpy(board.Row(0), source.Row(0), size_t{320} * 240 * sizeof(uint16_t));
    benchmark::DoNotOptimize(board.Row(0));
  }
}
BENCHMARK(BM_CopyBoard);

// The field scene's share of a frame: the screen effects and pictures
// updated, then weather, pictures and map animation drawn.
void BM_ScreenFrame50Pictures(benchmark::State& state) {
  SeedRandom(99);
  TBenchScreen bench(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    bench.Update();
    DrawScreenEffects(bench.board);
    benchmark::DoNotOptimize(bench.board.Row(0));
  }
}
BENCHMARK(BM_ScreenFrame50Pictures)
    ->ArgName("weather")
    ->Arg(kWeatherNone)
    ->Arg(kWeatherRain)
    ->Arg(kWeatherSnow)
    ->Arg(kWeatherFog)
    ->Arg(kWeatherSparks)
    ->Unit(benchmark::kMicrosecond);

// The weather alone, at its strongest.
void BM_Weather(benchmark::State& state) {
  SeedRandom(99);
  TBenchScreen bench(static_cast<int>(state.range(0)));
  bench.pictures.EraseAllPictures();
  for (auto _ : state) {
    bench.screen.Update();
    bench.screen.DrawWeather(bench.board);
    benchmark::DoNotOptimize(bench.board.Row(0));
  }
}
BENCHMARK(BM_Weather)
    ->ArgName("weather")
    ->Arg(kWeatherRain)
    ->Arg(kWeatherSnow)
    ->Arg(kWeatherFog)
    ->Arg(kWeatherSparks)
    ->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace zorv
