// The audio device without a sound card. It plays into nowhere: once it
// follows a headless platform's virtual clock, every move of the clock pulls
// exactly the frames the elapsed virtual time calls for (44100 a second,
// counted from the moment the device opened), so sounds end, music advances
// and loops, and positions are right, the same on any machine. Without a
// clock to follow nothing pulls by itself; tests pull by hand.
#pragma once

#include <cstdint>
#include <mutex>
#include <vector>

#include "platform/AudioDevice.h"

namespace zorv::platform {

class HeadlessPlatform;

class HeadlessAudioDevice final : public AudioDevice {
 public:
  HeadlessAudioDevice() = default;
  ~HeadlessAudioDevice() override;

  // Runs on `platform`'s virtual clock from `Open` to `Close`. The platform
  // must outlive the device's opening; call before `Open`.
  void FollowClock(HeadlessPlatform& platform);

  bool Open(Callback callback, std::string& error) override;
  void Close() override;
  void Lock() override { mutex_.lock(); }
  void Unlock() override { mutex_.unlock(); }

  // Runs the callback for `frames` frames, as a sound card would, and
  // returns the samples (2 × frames). Silence when the device is not open.
  std::vector<int16_t> Pull(int frames);
  // Pulls, and drops, what the time from the opening to `micros` calls for
  // beyond what was pulled already.
  void PullUntil(int64_t micros);
  // Frames pulled by `PullUntil` since the opening.
  [[nodiscard]] int64_t FramesPulled() const { return frames_pulled_; }
  [[nodiscard]] bool IsOpen() const { return open_; }

 private:
  std::mutex mutex_;
  Callback callback_;
  bool open_ = false;
  HeadlessPlatform* clock_ = nullptr;
  int64_t origin_us_ = 0;
  int64_t frames_pulled_ = 0;
  std::vector<int16_t> scratch_;
};

}  // namespace zorv::platform
