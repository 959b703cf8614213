#include "platform/SoundFontSynth.h"

#include <fluidsynth.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <system_error>

namespace zorv::platform {
namespace {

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

struct SoundFontSynth::State {
  fluid_settings_t* Settings = nullptr;
  fluid_synth_t* Synth = nullptr;

  ~State() {
    if (Synth != nullptr) delete_fluid_synth(Synth);
    if (Settings != nullptr) delete_fluid_settings(Settings);
  }
};

SoundFontSynth::SoundFontSynth(std::unique_ptr<State> state) : state_(std::move(state)) {}

SoundFontSynth::~SoundFontSynth() = default;

std::unique_ptr<SoundFontSynth> SoundFontSynth::Create(const std::string& path, double sampleRate, double gain) {
  // Its messages go nowhere: a SoundFont that does not load is reported by
  // the caller, once, in the game's own words.
  fluid_set_log_function(FLUID_ERR, QuietLog, nullptr);
  fluid_set_log_function(FLUID_WARN, QuietLog, nullptr);
  fluid_set_log_function(FLUID_INFO, QuietLog, nullptr);
  fluid_set_log_function(FLUID_DBG, QuietLog, nullptr);
  auto state = std::make_unique<State>();
  state->Settings = new_fluid_settings();
  if (state->Settings == nullptr) throw SoundFontError("Unable to create the synthesizer settings");
  fluid_settings_setnum(state->Settings, "synth.sample-rate", sampleRate);
  fluid_settings_setnum(state->Settings, "synth.gain", gain);
  state->Synth = new_fluid_synth(state->Settings);
  if (state->Synth == nullptr) throw SoundFontError("Unable to create the synthesizer");
  if (!LooksLikeSoundFont(path) || fluid_synth_sfload(state->Synth, path.c_str(), 1) == FLUID_FAILED) {
    throw SoundFontError("Unable to load the SoundFont " + std::filesystem::path(path).filename().string());
  }
  return std::unique_ptr<SoundFontSynth>(new SoundFontSynth(std::move(state)));
}

void SoundFontSynth::SendShort(uint8_t status, uint8_t data1, uint8_t data2) {
  fluid_synth_t* synth = state_->Synth;
  const int channel = status & 0x0F;
  // FluidSynth refuses out-of-range values itself.
  switch (status & 0xF0) {
    case 0x80:
      fluid_synth_noteoff(synth, channel, data1);
      break;
    case 0x90:
      fluid_synth_noteon(synth, channel, data1, data2);
      break;  // velocity 0 is a note-off
    case 0xA0:
      fluid_synth_key_pressure(synth, channel, data1, data2);
      break;
    case 0xB0:
      fluid_synth_cc(synth, channel, data1, data2);
      break;
    case 0xC0:
      fluid_synth_program_change(synth, channel, data1);
      break;
    case 0xD0:
      fluid_synth_channel_pressure(synth, channel, data1);
      break;
    case 0xE0:
      fluid_synth_pitch_bend(synth, channel, (data1 & 0x7F) | ((data2 & 0x7F) << 7));
      break;
    default:
      break;
  }
}

void SoundFontSynth::SendSysEx(std::span<const uint8_t> message) {
  // FluidSynth wants the body only: with F0 and F7 it reports success and
  // does nothing.
  size_t begin = 0, end = message.size();
  if (begin < end && message[begin] == 0xF0) ++begin;
  if (end > begin && message[end - 1] == 0xF7) --end;
  if (end <= begin) return;
  fluid_synth_sysex(state_->Synth, reinterpret_cast<const char*>(message.data() + begin), static_cast<int>(end - begin),
                    nullptr, nullptr, nullptr, 0);
}

void SoundFontSynth::Reset() { fluid_synth_system_reset(state_->Synth); }

bool SoundFontSynth::RenderFloat(float* out, int frames) {
  return fluid_synth_write_float(state_->Synth, frames, out, 0, 2, out, 1, 2) == FLUID_OK;
}

}  // namespace zorv::platform
