// Where the MIDI sequencer sends its messages: the synthesiser in the game,
// silence when there is no SoundFont, a recorder in tests.
#pragma once

#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace zorv {

class TAudioMixer;

// The MIDI output cannot be opened; the message is the device's reason, at
// most 128 characters.
class EMidiError : public std::runtime_error {
 public:
  explicit EMidiError(const std::string& reason) : std::runtime_error(reason.substr(0, 128)) {}
};

class TMidiOutput {
 public:
  virtual ~TMidiOutput() = default;
  // A channel message: status in bits 0–7, the first data byte in bits 8–15,
  // the second in bits 16–23. Called from the sequencer's timer thread and
  // from the main thread.
  virtual void SendShort(uint32_t message) = 0;
  // A SysEx message with its F0 and F7 (main thread).
  virtual void SendLong(const std::vector<uint8_t>& message) = 0;
  // Silences every note and returns to the power-on state.
  virtual void Reset() = 0;
};

// Accepts everything and sounds nothing.
class TSilentMidiOutput final : public TMidiOutput {
 public:
  void SendShort(uint32_t) override {}
  void SendLong(const std::vector<uint8_t>&) override {}
  void Reset() override {}
};

// Where the system's General MIDI SoundFont packages put their files, best
// first: FluidR3 (fluid-soundfont-gm), then the small TimGM6mb
// (timgm6mb-soundfont), then whatever the system names its default.
std::vector<std::string> SystemSoundFontPlaces();

// The first of `places` that is a file; empty when there is none.
std::string FindSoundFont(const std::vector<std::string>& places = SystemSoundFontPlaces());

// The SoundFont the game's synthesiser loads.
struct TSoundFontChoice {
  std::string Path;
  // A line for stderr when the chosen file is missing and another is used
  // instead; empty otherwise.
  std::string Warning;
};

// `chosen` (from the command line, else the per-user store) when it is a
// file; else the best SoundFont of `places`; else `chosen` itself, which
// then fails to load with its own warning.
TSoundFontChoice ChooseSoundFont(const std::string& chosen,
                                 const std::vector<std::string>& places = SystemSoundFontPlaces());

// The MIDI output for the game: the synthesiser playing into `mixer` with the
// SoundFont file `soundFont`. Without a mixer a silent output; without a
// SoundFont, or with one the synthesiser cannot load, a silent output too,
// after one line on stderr. The sequencer still keeps time on a silent
// output, so the music position and the played-through test still work.
std::unique_ptr<TMidiOutput> MakeGameMidiOutput(TAudioMixer* mixer, const std::string& soundFont);

}  // namespace zorv
