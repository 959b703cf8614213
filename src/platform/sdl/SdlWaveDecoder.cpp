// Compressed wave files decoded by SDL2's wave loader, which converts
// Microsoft and IMA ADPCM, µ-law and A-law to 16-bit PCM in one pass.
#include <SDL.h>

#include <limits>

#include "platform/AudioDevice.h"

namespace zorv::platform {

bool DecodeCompressedWave(const uint8_t* file, size_t size, DecodedWave& out, std::string& error) {
  out = DecodedWave{};
  if (size > static_cast<size_t>(std::numeric_limits<int>::max())) {
    error = "file too large";
    return false;
  }
  // The fact chunk gives the exact sample count: without this hint the last
  // ADPCM block would decode as a full block of padding.
  SDL_SetHint(SDL_HINT_WAVE_FACT_CHUNK, "truncate");
  SDL_RWops* stream = SDL_RWFromConstMem(file, static_cast<int>(size));
  if (stream == nullptr) {
    error = SDL_GetError();
    return false;
  }
  SDL_AudioSpec spec{};
  Uint8* buffer = nullptr;
  Uint32 length = 0;
  if (SDL_LoadWAV_RW(stream, 1, &spec, &buffer, &length) == nullptr) {
    error = SDL_GetError();
    return false;
  }
  bool ok = true;
  if (spec.format != AUDIO_S16LSB && spec.format != AUDIO_S16MSB) {
    error = "unexpected decoded sample format";
    ok = false;
  } else if (spec.channels == 0 || spec.freq <= 0) {
    error = "no channels or no sample rate";
    ok = false;
  } else {
    out.channels = spec.channels;
    out.rate = spec.freq;
    out.samples.assign(buffer, buffer + length);
    if (spec.format == AUDIO_S16MSB) {
      for (size_t i = 0; i + 1 < out.samples.size(); i += 2) std::swap(out.samples[i], out.samples[i + 1]);
    }
  }
  SDL_FreeWAV(buffer);
  return ok;
}

}  // namespace zorv::platform
