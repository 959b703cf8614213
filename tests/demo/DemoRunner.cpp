/*
 * Runs the player on a private copy of the demo game, so that saves made in a test never reach the
 * built game folder. The constructor sets up fresh folders, and the destructor deletes them. In
 * between, Write supplies input files, Run starts the player and Read fetches its output; several
 * runs share the copy and see each other's saves.
 */
#include "DemoRunner.h"

#include <gtest/gtest.h>

#include <cctype>
#include <cstdlib>
#include <fstream>
#include <iterator>

#if !defined(DEMO_GAME_DIR) || !defined(ZORV_RT_PROGRAM)
#error "the build names the demo's game folder and the player"
#endif

namespace zorv::test {
namespace {

std::string Quote(const std::string& text) {
  std::string quoted = "'";
  // A single quote can't be escaped inside single quotes, so it closes them, adds \' and reopens:
  // it's becomes 'it'\''s'.
  for (const char c : text) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return quoted + "'";
}

// One folder name for the running test: a parameterised test's name holds
// a '/'.
std::filesystem::path TestFolder() {
  const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
  std::string name = "zorv-demo-";
  name += info != nullptr ? std::string(info->test_suite_name()) + "-" + info->name() : "test";
  for (char& c : name) {
    if (!std::isalnum(static_cast<unsigned char>(c)) && c != '-') c = '_';
  }
  return std::filesystem::path(::testing::TempDir()) / name;
}

}  // namespace

TDemoRunner::TDemoRunner()
    : root_(TestFolder()), config_(root_ / "config"), output_(root_ / "output"), game_(root_ / "game") {
  // Leftovers of an aborted run must go first, as the copy below fails on files that already
  // exist.
  std::filesystem::remove_all(root_);
  std::filesystem::create_directories(config_);
  std::filesystem::create_directories(output_);
  std::filesystem::copy(DEMO_GAME_DIR, game_, std::filesystem::copy_options::recursive);
}

TDemoRunner::~TDemoRunner() {
  // The error code overload keeps a failed removal from throwing out of the destructor.
  std::error_code ignored;
  std::filesystem::remove_all(root_, ignored);
}

std::string TDemoRunner::Read(const std::string& name) const {
  std::ifstream file(output_ / name, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

void TDemoRunner::Write(const std::string& name, const std::string& text) const {
  std::ofstream(output_ / name, std::ios::binary) << text;
}

TDemoRunner::TOutcome TDemoRunner::Run(const std::vector<std::string>& options) const {
  std::string command = "XDG_CONFIG_HOME=" + Quote(config_.string()) + " " + Quote(ZORV_RT_PROGRAM) +
                        " --headless --seed 1 --game-dir " + Quote(game_.string());
  for (const std::string& option : options) command += " " + Quote(option);
  // The player's exit code goes through a file, so the status of system() tells only whether the
  // shell worked.
  command += " >/dev/null 2>" + Quote(File("stderr")) + "; echo $? >" + Quote(File("code"));
  if (std::system(command.c_str()) != 0) return {-1, "the shell did not run: " + command};
  return {std::atoi(Read("code").c_str()), Read("stderr")};
}

}  // namespace zorv::test
