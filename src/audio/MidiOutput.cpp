/*
 * Settles which SoundFont file MIDI music uses and builds the output its messages go to.
 * ChooseSoundFont returns a path together with a warning text, which it leaves to the caller to
 * print. MakeGameMidiOutput takes a path and hands back either the synthesiser or a silent output,
 * so a synthesiser that cannot be opened costs the music but not the program.
 */
#include "audio/MidiOutput.h"

#include <cstdio>
#include <filesystem>
#include <system_error>

#include "audio/FluidMidiOutput.h"

namespace zorv {
namespace {

bool IsFile(const std::string& path) {
  // With an error_code the lookup reports failure as false instead of throwing, so an unreachable
  // path just moves the search on.
  std::error_code error;
  return !path.empty() && std::filesystem::is_regular_file(path, error);
}

}  // namespace

std::vector<std::string> SystemSoundFontPlaces() {
  return {
      "/usr/share/sounds/sf2/FluidR3_GM.sf2",
      "/usr/share/sounds/sf2/TimGM6mb.sf2",
      "/usr/share/sounds/sf2/default-GM.sf2",
      "/usr/share/soundfonts/default.sf2",
  };
}

std::string FindSoundFont(const std::vector<std::string>& places) {
  for (const std::string& place : places) {
    if (IsFile(place)) return place;
  }
  return "";
}

TSoundFontChoice ChooseSoundFont(const std::string& chosen, const std::vector<std::string>& places) {
  if (chosen.empty()) return {FindSoundFont(places), ""};
  if (IsFile(chosen)) return {chosen, ""};
  const std::string best = FindSoundFont(places);
  if (best.empty()) return {chosen, ""};
  return {best, "SoundFont \"" + chosen + "\" not found: using " + best + "."};
}

std::unique_ptr<TMidiOutput> MakeGameMidiOutput(TAudioMixer* mixer, const std::string& soundFont) {
  if (mixer == nullptr) return std::make_unique<TSilentMidiOutput>();
  if (soundFont.empty()) {
    std::fprintf(stderr,
                 "No General MIDI SoundFont found (install fluid-soundfont-gm or timgm6mb-soundfont, or name one "
                 "with --soundfont): MIDI music is silent.\n");
    return std::make_unique<TSilentMidiOutput>();
  }
  // Only EMidiError ends in silence here; an exception of another type passes to the caller.
  try {
    return std::make_unique<TFluidMidiOutput>(*mixer, soundFont);
  } catch (const EMidiError& error) {
    std::fprintf(stderr, "%s (\"%s\"): MIDI music is silent.\n", error.what(), soundFont.c_str());
    return std::make_unique<TSilentMidiOutput>();
  }
}

}  // namespace zorv
