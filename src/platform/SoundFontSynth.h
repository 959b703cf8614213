// A General MIDI software synthesiser (the system's FluidSynth) playing one
// SoundFont, with no audio driver of its own: the caller renders its sound.
// Calls may come from several threads; the library serialises them.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <stdexcept>
#include <string>

namespace zorv::platform {

// The synthesiser or its SoundFont cannot be set up; the text says which.
class SoundFontError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

class SoundFontSynth {
 public:
  // Loads the SoundFont at `path` for output at `sampleRate` frames a second
  // with the master `gain` (the library's default is 0.2); raises
  // `SoundFontError` when the synthesiser cannot be made or the file is no
  // SoundFont that loads.
  static std::unique_ptr<SoundFontSynth> Create(const std::string& path, double sampleRate, double gain);

  ~SoundFontSynth();
  SoundFontSynth(const SoundFontSynth&) = delete;
  SoundFontSynth& operator=(const SoundFontSynth&) = delete;

  // A channel message: the status byte and its data bytes. System messages
  // and running status are ignored; out-of-range data is refused.
  void SendShort(uint8_t status, uint8_t data1, uint8_t data2);
  // A system-exclusive message, with or without its F0 and F7 bytes.
  void SendSysEx(std::span<const uint8_t> message);
  // Silences every voice and resets every controller.
  void Reset();
  // Renders `frames` stereo frames, interleaved, into `out` (full scale is
  // ±1); false when the synthesiser fails.
  bool RenderFloat(float* out, int frames);

 private:
  struct State;
  explicit SoundFontSynth(std::unique_ptr<State> state);
  std::unique_ptr<State> state_;
};

}  // namespace zorv::platform
