// A benchmark program for the test of the shared main: one benchmark that
// fails and one that runs, chosen with --benchmark_filter.
#include <benchmark/benchmark.h>

namespace {

void BM_Fails(benchmark::State& state) {
  for (auto _ : state) {
    state.SkipWithError("failed on purpose");
    break;
  }
}
BENCHMARK(BM_Fails)->Iterations(1);

void BM_Passes(benchmark::State& state) {
  int sum = 0;
  for (auto _ : state) benchmark::DoNotOptimize(sum += 1);
}
BENCHMARK(BM_Passes)->Iterations(1);

}  // namespace
