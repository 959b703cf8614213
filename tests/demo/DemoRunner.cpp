#include "DemoRunner.h"

#include <cstdlib>

#if !defined(DEMO_GAME_DIR) || !defined(ZORV_RT_PROGRAM)
#error "the build names the demo's game folder and the player"
#endif

namespace zorv::test {
namespace {

std::string Quote(const std::string& text) {
  std::string quoted = "'";
  for (const char c : text) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return quoted + "'";
}

}  // namespace

TDemoRunner::TDemoRunner() : game_(output_.Path() / "game") {
  std::filesystem::copy(DEMO_GAME_DIR, game_, std::filesystem::copy_options::recursive);
}

TDemoRunner::TOutcome TDemoRunner::Run(const std::vector<std::string>& options) const {
  std::string command = "XDG_CONFIG_HOME=" + Quote(config_.Path().string()) + " " + Quote(ZORV_RT_PROGRAM) +
                        " --headless --seed 1 --game-dir " + Quote(game_.string());
  for (const std::string& option : options) command += " " + Quote(option);
  const std::string err = output_.File("stderr"), code = output_.File("code");
  command += " >/dev/null 2>" + Quote(err) + "; echo $? >" + Quote(code);
  if (std::system(command.c_str()) != 0) return {-1, "the shell did not run: " + command};
  return {std::atoi(output_.Read("code").c_str()), output_.Read("stderr")};
}

}  // namespace zorv::test
