#include "audio/FluidMidiOutput.h"

#include <fluidsynth.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>

namespace zorv {
namespace {

// FluidSynth's default gain (0.2) leaves music far below the sound effects,
// which play at full scale. At 0.4 a sixteen-part chord at the usual
// velocities peaks near -4 dB: loud, with room before the mixer clips.
constexpr double kSynthGain = 0.4;

void QuietLog(int, const char*, void*) {}

// A SoundFont file begins "RIFF", a size, "sfbk". Anything else is refused
// before the synthesiser sees it, whose other loaders would complain about
// it on stderr in words of their own.
bool LooksLikeSoundFont(const std::string& path) {
  std::error_code error;
  if (!std::filesystem::is_regular_file(path, error)) return false;
  char head[12] = {};
  std::ifstream file(path, std::ios::binary);
  return file.read(head, sizeof head) && std::memcmp(head, "RIFF", 4) == 0 && std::memcmp(head + 8, "sfbk", 4) == 0;
}

}  // namespace

TFluidMidiOutput::TFluidMidiOutput(TAudioMixer& mixer, const std::string& soundFont) : mixer_(mixer) {
  // Its messages go nowhere: a SoundFont that does not load is reported by
  // the caller, once, in the game's own words.
  fluid_set_log_function(FLUID_ERR, QuietLog, nullptr);
  fluid_set_log_function(FLUID_WARN, QuietLog, nullptr);
  fluid_set_log_function(FLUID_INFO, QuietLog, nullptr);
  fluid_set_log_function(FLUID_DBG, QuietLog, nullptr);
  settings_ = new_fluid_settings();
  if (settings_ == nullptr) throw EMidiError("Unable to create the synthesizer settings");
  fluid_settings_setnum(settings_, "synth.sample-rate", TAudioMixer::kRate);
  fluid_settings_setnum(settings_, "synth.gain", kSynthGain);
  synth_ = new_fluid_synth(settings_);
  if (synth_ == nullptr) {
    delete_fluid_settings(settings_);
    throw EMidiError("Unable to create the synthesizer");
  }
  if (!LooksLikeSoundFont(soundFont) || fluid_synth_sfload(synth_, soundFont.c_str(), 1) == FLUID_FAILED) {
    delete_fluid_synth(synth_);
    delete_fluid_settings(settings_);
    throw EMidiError("Unable to load the SoundFont " + std::filesystem::path(soundFont).filename().string());
  }
  mixer_.Attach(this);
}

TFluidMidiOutput::~TFluidMidiOutput() {
  mixer_.Detach(this);
  delete_fluid_synth(synth_);
  delete_fluid_settings(settings_);
}

void TFluidMidiOutput::SendShort(uint32_t message) {
  const int status = static_cast<int>(message & 0xFF);
  const int channel = status & 0x0F;
  const int data1 = static_cast<int>((message >> 8) & 0xFF);
  const int data2 = static_cast<int>((message >> 16) & 0xFF);
  // FluidSynth refuses out-of-range values itself.
  switch (status & 0xF0) {
    case 0x80:
      fluid_synth_noteoff(synth_, channel, data1);
      break;
    case 0x90:
      fluid_synth_noteon(synth_, channel, data1, data2);
      break;  // velocity 0 is a note-off
    case 0xA0:
      fluid_synth_key_pressure(synth_, channel, data1, data2);
      break;
    case 0xB0:
      fluid_synth_cc(synth_, channel, data1, data2);
      break;
    case 0xC0:
      fluid_synth_program_change(synth_, channel, data1);
      break;
    case 0xD0:
      fluid_synth_channel_pressure(synth_, channel, data1);
      break;
    case 0xE0:
      fluid_synth_pitch_bend(synth_, channel, (data1 & 0x7F) | ((data2 & 0x7F) << 7));
      break;
    default:
      break;
  }
}

void TFluidMidiOutput::SendLong(const std::vector<uint8_t>& message) {
  // FluidSynth wants the body only: with F0 and F7 it reports success and
  // does nothing.
  size_t begin = 0, end = message.size();
  if (begin < end && message[begin] == 0xF0) ++begin;
  if (end > begin && message[end - 1] == 0xF7) --end;
  if (end <= begin) return;
  fluid_synth_sysex(synth_, reinterpret_cast<const char*>(message.data() + begin), static_cast<int>(end - begin),
                    nullptr, nullptr, nullptr, 0);
}

void TFluidMidiOutput::Reset() { fluid_synth_system_reset(synth_); }

void TFluidMidiOutput::Mix(int32_t* accumulator, int frames) {
  // Floating point, converted here: FluidSynth's own 16-bit output adds
  // dither, a hiss of ±1 that would make silence (and a recording of it)
  // never quite silent.
  buffer_.resize(static_cast<size_t>(frames) * 2);
  if (fluid_synth_write_float(synth_, frames, buffer_.data(), 0, 2, buffer_.data(), 1, 2) != FLUID_OK) return;
  for (size_t i = 0; i < buffer_.size(); ++i) {
    accumulator[i] += static_cast<int32_t>(std::lrint(std::clamp(buffer_[i], -1.0F, 1.0F) * 32767.0F));
  }
}

}  // namespace zorv
