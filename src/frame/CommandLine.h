// The player's command line: options for authors and tests, then the
// positional arguments the editor passes (TestPlay | BattleTest, an ignored
// second argument, Window, and the battle test's group, formation, battle
// condition and terrain).
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace zorv {

struct TScreenshotRequest {
  long long Frame = 0;
  std::string Path;
};

// A save into a slot after a pass of the main loop (0: once the game has
// started, see --help).
struct TSaveRequest {
  long long Pass = 0;
  int Slot = 0;
};

struct TCommandLine {
  std::string GameDir;
  std::string RtpDir;
  bool Headless = false;
  std::optional<long long> Frames;
  std::string InputFile;
  std::vector<TScreenshotRequest> Screenshots;
  std::string StateOut;
  std::optional<uint64_t> Seed;
  // Sound: the WAV file of what would be heard (--audio-out), and the
  // SoundFont of the MIDI synthesiser (--soundfont).
  std::string AudioOut;
  std::string SoundFont;
  // The game's code page (--encoding): nullopt when not given, 0 for "auto"
  // (detect it even when the game's ZORV_RT.ini names one).
  std::optional<int> Encoding;
  // Saves: the slot to start from instead of a new game (--load), saves
  // made as the game runs (--save), and their folder (--save-dir).
  std::optional<int> LoadSlot;
  std::vector<TSaveRequest> Saves;
  std::string SaveDir;
  bool Help = false;
  bool Version = false;
  std::vector<std::string> Positional;

  // Positional argument n, counted from 1 as the editor does; a missing
  // argument is empty and matches nothing.
  [[nodiscard]] std::string Arg(size_t n) const {
    return n >= 1 && n <= Positional.size() ? Positional[n - 1] : std::string();
  }
};

// Parses the arguments after the program name. On a bad option or value,
// returns nullopt and sets `error`.
std::optional<TCommandLine> ParseCommandLine(const std::vector<std::string>& args, std::string& error);

// The usage text of --help and of a bad command line.
std::string UsageText();

}  // namespace zorv
