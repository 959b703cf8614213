// Any bytes as a save file, through the whole load of a small game: reading
// either succeeds or raises one of the system's errors, the header alone
// reads without touching the game, and a loaded game saved, loaded and
// saved again gives the same bytes. (One pass may still change a file that
// our writer did not make: a field left out at its writer's default comes
// back as its initial value; the next pass must change nothing.)
//
// A file whose objects come out of the writer's order is read as it comes,
// so an object's after-read steps may see another object before its saved
// state (the party's faces before the heroes' face names), and an object the
// file lacks keeps its new-game state (a player on no map): the game such a
// file gives may then save a file that does not load, with the error of
// what it lacks. Only files with every object in the writer's order must
// load again.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <stdexcept>
#include <vector>

#include "fuzz/save/SaveFuzzGame.h"

namespace {

// Every object's chunk is there once, in the writer's order (chunks of
// other versions may stand between them).
bool InWritersOrder(const std::vector<uint8_t>& bytes) {
  zorv::TStreamReader stream(bytes);
  if (!zorv::ReadSignature(stream, zorv::kSaveSignature)) return false;
  uint32_t next = zorv::kSaveFirstChunk;
  while (!stream.AtEnd()) {
    const uint32_t id = stream.ReadNumber();
    if (id >= zorv::kSaveFirstChunk && id <= zorv::kSaveLastChunk) {
      if (id != next) return false;
      ++next;
    }
    const uint32_t length = stream.ReadNumber();
    stream.SetPosition(stream.Position() + length);
  }
  return next == zorv::kSaveLastChunk + 1;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static zorv::fuzz::TSaveFuzzGame game;
  zorv::TLcfgSaveData& save = game.Save();
  const std::vector<uint8_t> bytes(data, data + size);

  save.ResetAll();
  const std::vector<uint8_t> before = save.WriteToBytes();
  static_cast<void>(save.LoadHeaderFromBytes(bytes));
  save.Header().Clear();
  if (save.WriteToBytes() != before) {
    std::fprintf(stderr, "a header-only read changed the game\n");
    std::abort();
  }

  try {
    save.LoadFromBytes(bytes);
  } catch (const std::runtime_error&) {
    return 0;  // the stream read error, the signature error or a lookup's error
  }
  const std::vector<uint8_t> first = save.SaveToBytes();
  try {
    save.LoadFromBytes(first);
  } catch (const std::runtime_error& error) {
    if (!InWritersOrder(bytes)) return 0;
    std::fprintf(stderr, "a loaded save does not load again: %s\n", error.what());
    std::abort();
  }
  const std::vector<uint8_t> second = save.SaveToBytes();
  save.LoadFromBytes(second);
  if (save.SaveToBytes() != second) {
    std::fprintf(stderr, "a loaded save does not save the same again\n");
    std::abort();
  }
  return 0;
}
