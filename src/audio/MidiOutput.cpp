#include "audio/MidiOutput.h"

#include <array>
#include <cstdio>
#include <filesystem>
#include <system_error>

#include "audio/FluidMidiOutput.h"

namespace zorv {
namespace {

// Where Debian's General MIDI SoundFont packages put their files; the small
// one first, since it loads in a fraction of the time.
constexpr std::array<const char*, 4> kSoundFontPlaces = {
    "/usr/share/sounds/sf2/TimGM6mb.sf2",
    "/usr/share/sounds/sf2/FluidR3_GM.sf2",
    "/usr/share/sounds/sf2/default-GM.sf2",
    "/usr/share/soundfonts/default.sf2",
};

bool IsFile(const std::string& path) {
  std::error_code error;
  return !path.empty() && std::filesystem::is_regular_file(path, error);
}

}  // namespace

std::string FindSoundFont() {
  for (const char* place : kSoundFontPlaces) {
    if (IsFile(place)) return place;
  }
  return "";
}

std::unique_ptr<TMidiOutput> MakeGameMidiOutput(TAudioMixer* mixer, const std::string& soundFont) {
  if (mixer == nullptr) return std::make_unique<TSilentMidiOutput>();
  if (!IsFile(soundFont)) {
    std::fprintf(stderr, "No General MIDI SoundFont found (install timgm6mb-soundfont): MIDI music is silent.\n");
    return std::make_unique<TSilentMidiOutput>();
  }
  return std::make_unique<TFluidMidiOutput>(*mixer, soundFont);
}

}  // namespace zorv
