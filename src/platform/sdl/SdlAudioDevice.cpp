// The audio device over SDL2's audio subsystem. Without a usable sound card
// it falls back to SDL's "dummy" driver, which pulls the callback at the
// real rate and discards the samples, so playback keeps its timing.
#include <SDL.h>

#include <cstring>

#include "platform/AudioDevice.h"

namespace zorv::platform {
namespace {

// About 23 ms per buffer: short enough for sound effects to start on time,
// long enough not to starve under a busy frame.
constexpr Uint16 kBufferFrames = 1024;

class SdlAudioDevice final : public AudioDevice {
 public:
  SdlAudioDevice() = default;
  ~SdlAudioDevice() override { Close(); }

  bool Open(Callback callback, std::string& error) override {
    if (device_ != 0) {
      error = "the audio device is already open";
      return false;
    }
    callback_ = std::move(callback);
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) == 0) {
      initialised_ = true;
      device_ = OpenDevice();
    }
    if (device_ == 0) {
      // No sound card (or no sound server): the dummy driver keeps time.
      error = SDL_GetError();
      if (initialised_) SDL_QuitSubSystem(SDL_INIT_AUDIO);
      initialised_ = false;
      SDL_SetHintWithPriority(SDL_HINT_AUDIODRIVER, "dummy", SDL_HINT_OVERRIDE);
      if (SDL_InitSubSystem(SDL_INIT_AUDIO) == 0) {
        initialised_ = true;
        device_ = OpenDevice();
      }
    }
    if (device_ == 0) {
      error += error.empty() ? "" : "; ";
      error += SDL_GetError();
      if (initialised_) SDL_QuitSubSystem(SDL_INIT_AUDIO);
      initialised_ = false;
      callback_ = nullptr;
      return false;
    }
    error.clear();
    SDL_PauseAudioDevice(device_, 0);
    return true;
  }

  void Close() override {
    if (device_ != 0) {
      SDL_CloseAudioDevice(device_);
      device_ = 0;
    }
    if (initialised_) {
      SDL_QuitSubSystem(SDL_INIT_AUDIO);
      initialised_ = false;
    }
    callback_ = nullptr;
  }

  void Lock() override {
    if (device_ != 0) SDL_LockAudioDevice(device_);
  }
  void Unlock() override {
    if (device_ != 0) SDL_UnlockAudioDevice(device_);
  }

 private:
  SDL_AudioDeviceID OpenDevice() {
    SDL_AudioSpec want{};
    want.freq = kAudioRate;
    want.format = AUDIO_S16SYS;
    want.channels = kAudioChannels;
    want.samples = kBufferFrames;
    want.callback = &SdlAudioDevice::Fill;
    want.userdata = this;
    SDL_AudioSpec have{};
    // No changes allowed: SDL converts to whatever the card wants.
    return SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
  }

  static void SDLCALL Fill(void* userdata, Uint8* stream, int length) {
    auto* self = static_cast<SdlAudioDevice*>(userdata);
    const int frames = length / static_cast<int>(sizeof(int16_t) * kAudioChannels);
    std::memset(stream, 0, static_cast<size_t>(length));
    if (self->callback_ && frames > 0) self->callback_(reinterpret_cast<int16_t*>(stream), frames);
  }

  Callback callback_;
  SDL_AudioDeviceID device_ = 0;
  bool initialised_ = false;
};

}  // namespace

std::unique_ptr<AudioDevice> CreateSdlAudioDevice() { return std::make_unique<SdlAudioDevice>(); }

}  // namespace zorv::platform
