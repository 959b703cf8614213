// Which code page the game's text and file names are in: the command line's
// `--encoding`, else `Encoding` in section ZORV_RT of the game folder's
// ZORV_RT.ini, else what the game's texts tell (with the asset names as the
// tie-break). Chosen once at start-up, before anything draws text or looks
// for a file that the data names.
#pragma once

#include <optional>
#include <set>
#include <string>

#include "data/CodePageDetect.h"

namespace zorv {

// Value of `--encoding` or of `Encoding` that asks for detection.
inline constexpr int kDetectCodePage = 0;

enum class TCodePageSource { CommandLine, SettingsFile, Detected };

struct TCodePageChoice {
  int CodePage = 932;
  TCodePageSource Source = TCodePageSource::Detected;
  TCodePageDetection Detection;  // when detected
  std::string Warning;           // a settings value that was not understood
};

// How many of `names` (bytes in `codePage`) name a file in one of the asset
// folders of the game folder, read in exactly that code page.
[[nodiscard]] int CountAssetNames(const std::string& gameFolder, const std::set<std::string>& names, int codePage);

// Detection alone, from the game folder's files.
[[nodiscard]] TCodePageDetection DetectGameCodePage(const std::string& gameFolder);

// `requested`: the command line's choice (nullopt when not given,
// kDetectCodePage for "auto"). Never throws for a bad settings value: it
// is reported in `Warning` and detection decides.
[[nodiscard]] TCodePageChoice ChooseGameCodePage(std::optional<int> requested, const std::string& gameFolder);

// Chooses, sets `SetGameCodePage` and returns the code page; a warning goes
// to the standard error stream. Never throws: when anything fails the game
// stays in Shift-JIS.
int ApplyGameCodePage(std::optional<int> requested, const std::string& gameFolder);

}  // namespace zorv
