#include "data/Random.h"

#include <random>

namespace zorv {
namespace {

std::mt19937_64& Generator() {
  static std::mt19937_64 generator(0);
  return generator;
}

}  // namespace

void SeedRandom(uint64_t seed) { Generator().seed(seed); }

int Random(int n) {
  if (n <= 0) return 0;
  // Multiply-shift: uniform enough for game rules and the same on every
  // standard library, unlike the distributions.
  const uint64_t draw = Generator()() >> 32;
  return static_cast<int>((draw * static_cast<uint64_t>(n)) >> 32);
}

}  // namespace zorv
