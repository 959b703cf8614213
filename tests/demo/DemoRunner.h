// Runs the built player headless as a process on a copy of the demo game of
// the test's own, with a settings store of its own, so that saves and
// settings never touch the build tree or the user's files.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace zorv::test {

class TDemoRunner {
 public:
  struct TOutcome {
    int Code = -1;
    std::string Err;
  };

  // Makes the test's folder and copies the built game folder into it.
  TDemoRunner();
  ~TDemoRunner();
  TDemoRunner(const TDemoRunner&) = delete;
  TDemoRunner& operator=(const TDemoRunner&) = delete;

  [[nodiscard]] const std::filesystem::path& GameDir() const { return game_; }
  // A file in the test's own output folder.
  [[nodiscard]] std::string File(const std::string& name) const { return (output_ / name).string(); }
  [[nodiscard]] std::string Read(const std::string& name) const;
  void Write(const std::string& name, const std::string& text) const;

  // Runs `zorv-rt --headless --seed 1 --game-dir GAME` with `options` after
  // them; the seed makes the villagers who walk about walk the same way in
  // every run.
  [[nodiscard]] TOutcome Run(const std::vector<std::string>& options) const;

 private:
  std::filesystem::path root_, config_, output_, game_;
};

}  // namespace zorv::test
