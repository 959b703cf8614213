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

// The first General MIDI SoundFont found in the usual system places; empty
// when there is none.
std::string FindSoundFont();

// The MIDI output for the game: the synthesiser playing into `mixer` with the
// SoundFont file `soundFont`. Without a mixer, or when the file does not
// exist (then with a note on stderr), a silent output: the sequencer still
// keeps time, so the music position and the played-through test still work.
// Raises EMidiError when the synthesiser cannot be set up.
std::unique_ptr<TMidiOutput> MakeGameMidiOutput(TAudioMixer* mixer, const std::string& soundFont);

}  // namespace zorv
