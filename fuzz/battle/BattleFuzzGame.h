// The game a battle fuzz input plays in: the display, input, save container,
// wiring and scenes joined as the program joins them, made once; a folder of
// pictures the generated database may name (or name wrongly); and, per
// input, a database made from the bytes and one battle run to its end or to
// the frame limit.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <span>
#include <string>

#include "data/LD_Map.h"
#include "data/LD_MapTree.h"
#include "graphics/AuroraDraw.h"
#include "input/MultiInput.h"
#include "platform/headless/HeadlessPlatform.h"

namespace zorv {

class TLcfgSaveData;
class TLcfFieldScene;
class TLcfBattleScene;
class TLcfSaveFileScene;
class TGameWiring;
class TCatalogBaseItem;

namespace fuzz {

// Reads the input as a stream of choices; past its end every read is 0.
class TFuzzBytes {
 public:
  explicit TFuzzBytes(std::span<const uint8_t> bytes) : bytes_(bytes) {}
  uint8_t Byte() { return position_ < bytes_.size() ? bytes_[position_++] : 0; }
  // 0 to `count` - 1.
  int Below(int count) { return count > 0 ? Byte() % count : 0; }
  // True with a chance of `percent`.
  bool Chance(int percent) { return Byte() * 100 < percent * 256; }
  // A value that reaches IDs in and just past the tables, the ends of the
  // ranges, and everything between.
  int32_t Value();
  [[nodiscard]] bool AtEnd() const { return position_ >= bytes_.size(); }

 private:
  std::span<const uint8_t> bytes_;
  size_t position_ = 0;
};

class TBattleFuzzGame {
 public:
  // Frames of one battle at most, nested waits counted.
  static constexpr int kMaxFrames = 300;

  TBattleFuzzGame();
  ~TBattleFuzzGame();
  TBattleFuzzGame(const TBattleFuzzGame&) = delete;
  TBattleFuzzGame& operator=(const TBattleFuzzGame&) = delete;

  // Makes the database and set-up from the bytes and fights the battle.
  // Raises the game's errors (std::runtime_error and its kinds) that the
  // data causes.
  void Play(std::span<const uint8_t> bytes);
  // How the last battle went: its frames, the scene it left to and the
  // battle's result.
  [[nodiscard]] std::string Summary() const;

 private:
  void BuildDatabase(TFuzzBytes& in);
  // Changes the record's plain fields, and those of its lists and records
  // down to `depth` levels, each with the bytes' chance.
  void Scramble(TCatalogBaseItem& record, TFuzzBytes& in, int depth);
  void SetUpParty();
  // One frame's keys from the bytes.
  void PressKeys(TFuzzBytes& in);

  std::filesystem::path folder_;
  platform::HeadlessPlatform platform_;
  TAuroraDraw display_{platform_};
  TMultiInput input_{platform_};
  TLcfMapTree tree_;
  TLcfMap current_;
  std::unique_ptr<TLcfgSaveData> save_;
  std::unique_ptr<TLcfFieldScene> field_;
  std::unique_ptr<TLcfBattleScene> battle_;
  std::unique_ptr<TLcfSaveFileScene> save_scene_;
  std::unique_ptr<TGameWiring> wiring_;
  int frames_ = 0;
  TFuzzBytes* keys_ = nullptr;
};

}  // namespace fuzz
}  // namespace zorv
