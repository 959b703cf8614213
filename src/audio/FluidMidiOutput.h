// The MIDI output device of the game: a FluidSynth software synthesiser with
// a General MIDI SoundFont, rendered by our mixer (no audio driver of its
// own). FluidSynth takes calls from any thread.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "audio/AudioMixer.h"
#include "audio/MidiOutput.h"
#include "platform/SoundFontSynth.h"

namespace zorv {

class TFluidMidiOutput final : public TMidiOutput, public TMixerSource {
 public:
  // Loads the SoundFont and starts sounding into `mixer`; raises EMidiError
  // when the synthesiser or the SoundFont cannot be set up.
  TFluidMidiOutput(TAudioMixer& mixer, const std::string& soundFont);
  ~TFluidMidiOutput() override;
  TFluidMidiOutput(const TFluidMidiOutput&) = delete;
  TFluidMidiOutput& operator=(const TFluidMidiOutput&) = delete;

  void SendShort(uint32_t message) override;
  void SendLong(const std::vector<uint8_t>& message) override;
  void Reset() override;

  void Mix(int32_t* accumulator, int frames) override;

 private:
  TAudioMixer& mixer_;
  std::unique_ptr<platform::SoundFontSynth> synth_;
  std::vector<float> buffer_;  // device thread only
};

}  // namespace zorv
