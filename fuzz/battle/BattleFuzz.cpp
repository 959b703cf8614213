// Any bytes as a battle: a database made from them (heroes with levels,
// equipment and skills; monsters with actions, conditions and attributes;
// groups that may be empty or name missing monsters; battle settings of each
// layout; battle pages of commands that may call a missing common event;
// items and skills naming missing animations, conditions or attributes),
// a set-up (group, formation, condition, terrain) and the keys of every
// frame. The battle runs headless until it ends or the frame limit. The
// game's error for bad data (a std::runtime_error with its message) ends
// the input; anything else is a fault.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <span>
#include <stdexcept>
#include <string>

#include "fuzz/battle/BattleFuzzGame.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static zorv::fuzz::TBattleFuzzGame game;
  try {
    game.Play(std::span<const uint8_t>(data, size));
  } catch (const std::logic_error& error) {
    // A broken promise of our own code, not an error of the data.
    std::fprintf(stderr, "a logic error escaped the battle: %s\n", error.what());
    std::abort();
  } catch (const std::runtime_error& error) {
    // The game's clear error; ZORV_FUZZ_VERBOSE shows it, to see how far
    // the inputs of a corpus get.
    if (std::getenv("ZORV_FUZZ_VERBOSE") != nullptr) std::fprintf(stderr, "error: %s\n", error.what());
    return 0;
  }
  if (std::getenv("ZORV_FUZZ_VERBOSE") != nullptr) std::fprintf(stderr, "%s\n", game.Summary().c_str());
  return 0;
}
