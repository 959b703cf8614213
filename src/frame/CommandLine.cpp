/*
 * Turns the program's argument strings into a TCommandLine, and holds the usage text that
 * RunPlayer prints for --help and after a failed parse. Parsing is one pass from left to right:
 * each option fills its own field, and whatever is not an option is collected in order as a
 * positional argument. The first bad option or value ends the pass with a message and no result.
 * Nothing is opened or started here, so files and folders named by options are not checked at this
 * stage.
 */
#include "frame/CommandLine.h"

#include <charconv>

#include "data/TextEncoding.h"

namespace zorv {
namespace {

// Succeeds only when the whole text is one number that fits T. from_chars skips no spaces and
// takes no '+', and it stops at the first foreign character, so "12x" yields 12 but leaves ptr
// short of end and is refused.
template <typename T>
bool ParseNumber(const std::string& text, T& value) {
  if (text.empty()) return false;
  const char* end = text.data() + text.size();
  auto [ptr, ec] = std::from_chars(text.data(), end, value);
  return ec == std::errc() && ptr == end;
}

}  // namespace

// Kept by hand beside the branches of ParseCommandLine: a new option has to be added in both
// places.
std::string UsageText() {
  return "usage: zorv-rt [options] [TestPlay|BattleTest] [arg2] [Window] [group formation condition terrain]\n"
         "options:\n"
         "  --game-dir DIR        the game folder (default: the program's folder when it holds\n"
         "                        ZORV_RT.ldb, else the current folder)\n"
         "  --rtp-dir DIR         the runtime package folder, overriding the stored one\n"
         "  --headless            no window and no sound device; a virtual 60 Hz clock, which\n"
         "                        the sound follows and which dates saves from 2000-01-01 00:00:00\n"
         "  --frames N            stop after N frames, exit 0\n"
         "  --input FILE          scripted input: lines of 'FRAME KEY down|up|tap'\n"
         "  --screenshot N:PATH   write the screen as shown after frame N as a PNG (repeatable)\n"
         "  --state-out PATH      write the game state as JSON at exit\n"
         "  --seed N              fixed seed for the random numbers\n"
         "  --audio-out FILE      write what would be heard as a 44100 Hz stereo 16-bit WAV file\n"
         "  --soundfont FILE      the General MIDI SoundFont for MIDI music (else the stored one,\n"
         "                        else the system's)\n"
         "  --encoding CP         the code page of the game's text and file names: 932, 936, 949,\n"
         "                        950, 1250, 1251, 1252, 1253, 1254, 1257, or auto (else the game's\n"
         "                        ZORV_RT.ini, else detected from the game's texts)\n"
         "  --load SLOT           start with the game saved in that slot instead of a new game\n"
         "  --save PASS:SLOT      save the running game into the slot after that pass of the main\n"
         "                        loop (repeatable); 0: right after --load, or, for a new game,\n"
         "                        once the party is on its first map (a run that ends before\n"
         "                        then starts that new game at its end, for the save)\n"
         "  --save-dir DIR        the folder of the save files (default: the game folder)\n"
         "  --help, --version\n";
}

// A repeated option overwrites its earlier value, except --save and --screenshot, which add to
// their lists. --help and --version only set a flag, so a later bad option still makes the parse
// fail.
std::optional<TCommandLine> ParseCommandLine(const std::vector<std::string>& args, std::string& error) {
  TCommandLine line;
  bool options_done = false;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    // A single dash does not make an option: "-" and "-x" are positional. Options may stand
    // between positionals without shifting their numbers.
    if (options_done || arg.size() < 2 || arg.compare(0, 2, "--") != 0) {
      line.Positional.push_back(arg);
      continue;
    }
    // The bare "--" is not stored, so Arg(n) does not count it.
    if (arg == "--") {
      options_done = true;
      continue;
    }
    // Takes the next argument as it is, even one that starts with "--". Advancing the captured i
    // keeps the loop from reading the value again as an argument; arg still refers to the option's
    // name.
    const auto value = [&](std::string& out) {
      if (i + 1 >= args.size()) {
        error = "option " + arg + " needs a value";
        return false;
      }
      out = args[++i];
      return true;
    };
    std::string text;
    if (arg == "--help") {
      line.Help = true;
    } else if (arg == "--version") {
      line.Version = true;
    } else if (arg == "--headless") {
      line.Headless = true;
    } else if (arg == "--game-dir") {
      if (!value(line.GameDir)) return std::nullopt;
    } else if (arg == "--rtp-dir") {
      if (!value(line.RtpDir)) return std::nullopt;
    } else if (arg == "--input") {
      if (!value(line.InputFile)) return std::nullopt;
    } else if (arg == "--state-out") {
      if (!value(line.StateOut)) return std::nullopt;
    } else if (arg == "--audio-out") {
      if (!value(line.AudioOut)) return std::nullopt;
    } else if (arg == "--soundfont") {
      if (!value(line.SoundFont)) return std::nullopt;
    } else if (arg == "--encoding") {
      if (!value(text)) return std::nullopt;
      const std::optional<int> code_page = ParseCodePage(text);
      if (!code_page && text != "auto") {
        error = "--encoding needs a code page (932, 936, 949, 950, 1250, 1251, 1252, 1253, 1254, 1257) or auto, not '" +
                text + "'";
        return std::nullopt;
      }
      // "auto" has no code page and becomes 0, which stays distinct from an Encoding that was
      // never set.
      line.Encoding = code_page.value_or(0);
    } else if (arg == "--frames") {
      long long frames = 0;
      if (!value(text)) return std::nullopt;
      // The type is signed, so "-5" parses and needs the range check.
      if (!ParseNumber(text, frames) || frames < 0) {
        error = "--frames needs a number of frames, not '" + text + "'";
        return std::nullopt;
      }
      line.Frames = frames;
    } else if (arg == "--seed") {
      uint64_t seed = 0;
      if (!value(text)) return std::nullopt;
      // No sign check is needed: from_chars accepts no minus for an unsigned type.
      if (!ParseNumber(text, seed)) {
        error = "--seed needs a whole number, not '" + text + "'";
        return std::nullopt;
      }
      line.Seed = seed;
    } else if (arg == "--save-dir") {
      if (!value(line.SaveDir)) return std::nullopt;
    } else if (arg == "--load") {
      int slot = 0;
      if (!value(text)) return std::nullopt;
      if (!ParseNumber(text, slot)) {
        error = "--load needs a slot number, not '" + text + "'";
        return std::nullopt;
      }
      line.LoadSlot = slot;
    } else if (arg == "--save") {
      if (!value(text)) return std::nullopt;
      const size_t colon = text.find(':');
      TSaveRequest save;
      // The missing colon is tested first, because the substr calls rely on a real position. "0:3"
      // gives pass 0 and slot 3; "5:" fails on the empty slot, and "1:2:3" on the slot text "2:3".
      if (colon == std::string::npos || !ParseNumber(text.substr(0, colon), save.Pass) || save.Pass < 0 ||
          !ParseNumber(text.substr(colon + 1), save.Slot)) {
        error = "--save needs PASS:SLOT, not '" + text + "'";
        return std::nullopt;
      }
      line.Saves.push_back(save);
    } else if (arg == "--screenshot") {
      if (!value(text)) return std::nullopt;
      // Splitting at the first colon lets the path hold more of them: "10:C:/a.png" is frame 10
      // and path "C:/a.png".
      const size_t colon = text.find(':');
      TScreenshotRequest shot;
      if (colon == std::string::npos || !ParseNumber(text.substr(0, colon), shot.Frame) || shot.Frame < 1 ||
          colon + 1 >= text.size()) {
        error = "--screenshot needs FRAME:PATH, not '" + text + "'";
        return std::nullopt;
      }
      shot.Path = text.substr(colon + 1);
      line.Screenshots.push_back(shot);
    } else {
      error = "unknown option " + arg;
      return std::nullopt;
    }
  }
  return line;
}

}  // namespace zorv
