#include "platform/headless/HeadlessAudioDevice.h"

namespace zorv::platform {

HeadlessAudioDevice::~HeadlessAudioDevice() { Close(); }

bool HeadlessAudioDevice::Open(Callback callback, std::string& error) {
  std::lock_guard lock(mutex_);
  if (open_) {
    error = "the audio device is already open";
    return false;
  }
  callback_ = std::move(callback);
  open_ = true;
  return true;
}

void HeadlessAudioDevice::Close() {
  std::lock_guard lock(mutex_);
  open_ = false;
  callback_ = nullptr;
}

std::vector<int16_t> HeadlessAudioDevice::Pull(int frames) {
  std::vector<int16_t> samples(static_cast<size_t>(frames > 0 ? frames : 0) * kAudioChannels, 0);
  std::lock_guard lock(mutex_);
  if (open_ && callback_ && frames > 0) callback_(samples.data(), frames);
  return samples;
}

std::unique_ptr<AudioDevice> CreateHeadlessAudioDevice() { return std::make_unique<HeadlessAudioDevice>(); }

}  // namespace zorv::platform
