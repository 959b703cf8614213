#include "audio/FluidMidiOutput.h"

#include <algorithm>
#include <cmath>

namespace zorv {
namespace {

// FluidSynth's default gain (0.2) leaves music far below the sound effects,
// which play at full scale. At 0.4 a sixteen-part chord at the usual
// velocities peaks near -4 dB: loud, with room before the mixer clips.
constexpr double kSynthGain = 0.4;

}  // namespace

TFluidMidiOutput::TFluidMidiOutput(TAudioMixer& mixer, const std::string& soundFont) : mixer_(mixer) {
  try {
    synth_ = platform::SoundFontSynth::Create(soundFont, TAudioMixer::kRate, kSynthGain);
  } catch (const platform::SoundFontError& error) {
    throw EMidiError(error.what());
  }
  mixer_.Attach(this);
}

TFluidMidiOutput::~TFluidMidiOutput() { mixer_.Detach(this); }

void TFluidMidiOutput::SendShort(uint32_t message) {
  synth_->SendShort(static_cast<uint8_t>(message & 0xFF), static_cast<uint8_t>((message >> 8) & 0xFF),
                    static_cast<uint8_t>((message >> 16) & 0xFF));
}

void TFluidMidiOutput::SendLong(const std::vector<uint8_t>& message) { synth_->SendSysEx(message); }

void TFluidMidiOutput::Reset() { synth_->Reset(); }

void TFluidMidiOutput::Mix(int32_t* accumulator, int frames) {
  // Floating point, converted here: FluidSynth's own 16-bit output adds
  // dither, a hiss of ±1 that would make silence (and a recording of it)
  // never quite silent.
  buffer_.resize(static_cast<size_t>(frames) * 2);
  if (!synth_->RenderFloat(buffer_.data(), frames)) return;
  for (size_t i = 0; i < buffer_.size(); ++i) {
    accumulator[i] += static_cast<int32_t>(std::lrint(std::clamp(buffer_[i], -1.0F, 1.0F) * 32767.0F));
  }
}

}  // namespace zorv
