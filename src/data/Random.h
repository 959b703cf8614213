// The one shared source of random numbers. It is seeded once at start (from
// the clock, or from --seed), so that a run can be repeated exactly.
#pragma once

#include <cstdint>

namespace zorv {

void SeedRandom(uint64_t seed);
// A uniform integer 0 .. n - 1; 0 when n <= 0.
int Random(int n);

}  // namespace zorv
