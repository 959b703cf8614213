#include "platform/headless/HeadlessAudioDevice.h"

#include <algorithm>

#include "platform/headless/HeadlessPlatform.h"

namespace zorv::platform {
namespace {

// Long waits are pulled in pieces of this many frames, so that a jump of
// the clock by minutes needs no buffer of its size.
constexpr int64_t kPullChunk = 4096;

}  // namespace

HeadlessAudioDevice::~HeadlessAudioDevice() { Close(); }

void HeadlessAudioDevice::FollowClock(HeadlessPlatform& platform) { clock_ = &platform; }

bool HeadlessAudioDevice::Open(Callback callback, std::string& error) {
  {
    std::lock_guard lock(mutex_);
    if (open_) {
      error = "the audio device is already open";
      return false;
    }
    callback_ = std::move(callback);
    open_ = true;
    frames_pulled_ = 0;
  }
  if (clock_ != nullptr) {
    origin_us_ = clock_->Microseconds();
    clock_->SetClockObserver([this](int64_t micros) { PullUntil(micros); });
  }
  return true;
}

void HeadlessAudioDevice::Close() {
  if (clock_ != nullptr && open_) clock_->SetClockObserver(nullptr);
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

void HeadlessAudioDevice::PullUntil(int64_t micros) {
  std::lock_guard lock(mutex_);
  if (!open_ || !callback_ || micros <= origin_us_) return;
  // Whole frames since the opening, rounded down: exact over any length of
  // time, with no drift from rounding each step.
  const int64_t due = (micros - origin_us_) * kAudioRate / 1000000;
  while (frames_pulled_ < due) {
    const int64_t frames = std::min(due - frames_pulled_, kPullChunk);
    scratch_.assign(static_cast<size_t>(frames) * kAudioChannels, 0);
    callback_(scratch_.data(), static_cast<int>(frames));
    frames_pulled_ += frames;
  }
}

std::unique_ptr<AudioDevice> CreateHeadlessAudioDevice() { return std::make_unique<HeadlessAudioDevice>(); }

}  // namespace zorv::platform
