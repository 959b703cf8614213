// The map generator on a 500 x 500 map, against a copy of a full board in the
// same run.
#include <benchmark/benchmark.h>

#include <cstring>
#include <memory>

#include "data/Random.h"
#include "graphics/AuroraSheet.h"
#include "graphics/GR_MapGenerator.h"

namespace {

// The baseline of the run: copying the 153,600 bytes of a 320 x 240 board.
void BM_CopyBaseline(benchmark::State& state) {
  zorv::TAuroraBoard board(320, 240);
  zorv::TAuroraBoard source(320, 240);
  for (auto _ : state) {
    std::memcpy(board.Row(0), source.Row(0), size_t{320} * 240 * sizeof(uint16_t));
    benchmark::DoNotOptimize(board.Row(0));
  }
}
BENCHMARK(BM_CopyBaseline);

std::unique_ptr<zorv::TLcfMap> BigMap(int mode) {
  auto map = std::make_unique<zorv::TLcfMap>(1);
  map->Width = map->Height = 500;
  map->LowerLayer.Resize(500, 500);
  map->UpperLayer.Resize(500, 500);
  map->GeneratorMode = mode;
  // Rock and floor of autotile kinds, so every cell's pattern is worked out.
  map->GeneratorTiles = {4050, 5002, 5003, 4100, 5005, 5006, 10001, 10002, 10003,
                         10004, 10011, 10012, 10013, 10014, 10021, 10022, 10023, 10024};
  return map;
}

void BM_GenerateMap500(benchmark::State& state) {
  auto map = BigMap(static_cast<int>(state.range(0)));
  const zorv::TLcfTilePatterns patterns;
  zorv::TLcfMapGenerator generator(patterns);
  zorv::SeedRandom(1);
  for (auto _ : state) {
    generator.GenerateLayers(*map, nullptr, 250, 250);
    benchmark::DoNotOptimize(map->LowerLayer.Cells.data());
  }
}
BENCHMARK(BM_GenerateMap500)->Arg(0)->Arg(1)->Arg(2)->Arg(3)->Unit(benchmark::kMillisecond);

}  // namespace
