// The transforming blits on their own: rotation, wave and stretch of one
// full-screen 320 x 240 picture and of 64 small 16 x 16 sprites per frame,
// opaque, with index 0 transparent, translucent with index 0 transparent,
// and translucent with index 0 drawn; and many small translucent draws, as
// rain streaks are, where the cost per call matters more than the cost per
// pixel.
#include <benchmark/benchmark.h>

#include <cstdint>

#include "BlobSheet.h"
#include "graphics/AuroraSheet.h"

namespace zorv {
namespace {

constexpr int kBoardWidth = 320, kBoardHeight = 240;

enum TKernel { kRotate, kWave, kStretch };
enum TMode { kOpaque, kKeyed, kTranslucent, kBlended };

void FillSheet(TAuroraSheet& sheet, int width, int height) { bench::FillSheet(sheet, width, height, 11); }

void SetMode(TAuroraSheet& sheet, TMode mode) {
  sheet.Transparent = mode == kKeyed || mode == kTranslucent;
  sheet.Opacity = mode == kTranslucent || mode == kBlended ? 160 : 255;
}

void DrawOne(TAuroraBoard& board, TAuroraSheet& sheet, TKernel kernel, int cx, int cy, double zoom, int phase) {
  const int hw = sheet.Width() / 2, hh = sheet.Height() / 2;
  switch (kernel) {
    case kRotate:
      board.DrawRotate(cx, cy, sheet, sheet.BoundsRect(), hw, hh, 21 + phase, zoom);
      break;
    case kWave:
      board.DrawWave(cx, cy, sheet, sheet.BoundsRect(), hw, hh, 8, 32, phase, zoom);
      break;
    case kStretch:
      board.DrawZoom(cx, cy, sheet, sheet.BoundsRect(), hw, hh, zoom);
      break;
  }
}

// Arguments: kernel, mode, zoom in percent.
void BM_PictureBlit(benchmark::State& state) {
  const auto kernel = static_cast<TKernel>(state.range(0));
  TAuroraBoard board(kBoardWidth, kBoardHeight);
  TAuroraSheet sheet;
  FillSheet(sheet, kBoardWidth, kBoardHeight);
  SetMode(sheet, static_cast<TMode>(state.range(1)));
  const double zoom = static_cast<double>(state.range(2)) / 100;
  int phase = 0;
  for (auto _ : state) {
    DrawOne(board, sheet, kernel, kBoardWidth / 2, kBoardHeight / 2, zoom, phase);
    phase = (phase + 1) & 255;
    benchmark::DoNotOptimize(board.Row(0));
  }
}

// 64 sprites spread over the board; arguments as for the picture.
void BM_SpriteBlit(benchmark::State& state) {
  const auto kernel = static_cast<TKernel>(state.range(0));
  TAuroraBoard board(kBoardWidth, kBoardHeight);
  TAuroraSheet sheet;
  FillSheet(sheet, 16, 16);
  SetMode(sheet, static_cast<TMode>(state.range(1)));
  const double zoom = static_cast<double>(state.range(2)) / 100;
  int phase = 0;
  for (auto _ : state) {
    for (int k = 0; k < 64; ++k) {
      DrawOne(board, sheet, kernel, 8 + (k * 37) % 304, 8 + (k * 53) % 224, zoom, (phase + k) & 255);
    }
    phase = (phase + 1) & 255;
    benchmark::DoNotOptimize(board.Row(0));
  }
  state.SetItemsProcessed(state.iterations() * 64);
}

void BlitArguments(benchmark::internal::Benchmark* bench) {
  bench->ArgNames({"kernel", "mode", "zoom"});
  for (int kernel : {kRotate, kWave, kStretch}) {
    for (int mode : {kOpaque, kKeyed, kTranslucent, kBlended}) {
      for (int zoom : {75, 150}) bench->Args({kernel, mode, zoom});
    }
  }
  bench->Unit(benchmark::kMicrosecond);
}
BENCHMARK(BM_PictureBlit)->Apply(BlitArguments);
BENCHMARK(BM_SpriteBlit)->Apply(BlitArguments);

// 200 translucent streaks of 6 x 24 with changing opacity, as a rain frame.
void BM_SmallTranslucentDraws(benchmark::State& state) {
  TAuroraBoard board(kBoardWidth, kBoardHeight);
  TAuroraSheet sheet;
  FillSheet(sheet, 8, 32);
  sheet.Transparent = true;
  for (auto _ : state) {
    for (int k = 0; k < 200; ++k) {
      sheet.Opacity = 40 + (k * 7) % 200;
      board.Draw((k * 41) % 314, (k * 29) % 216, {0, 0, 6, 24}, sheet);
    }
    benchmark::DoNotOptimize(board.Row(0));
  }
  state.SetItemsProcessed(state.iterations() * 200);
}
BENCHMARK(BM_SmallTranslucentDraws)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace zorv
