// The audio device without a sound card: it opens, but nothing pulls its
// callback by itself, so a headless run spends no time on sound and its
// results do not depend on the machine. Tests pull samples by hand.
#pragma once

#include <cstdint>
#include <mutex>
#include <vector>

#include "platform/AudioDevice.h"

namespace zorv::platform {

class HeadlessAudioDevice final : public AudioDevice {
 public:
  HeadlessAudioDevice() = default;
  ~HeadlessAudioDevice() override;

  bool Open(Callback callback, std::string& error) override;
  void Close() override;
  void Lock() override { mutex_.lock(); }
  void Unlock() override { mutex_.unlock(); }

  // --- For tests ------------------------------------------------------------
  // Runs the callback for `frames` frames, as a sound card would, and
  // returns the samples (2 × frames). Silence when the device is not open.
  std::vector<int16_t> Pull(int frames);
  [[nodiscard]] bool IsOpen() const { return open_; }

 private:
  std::mutex mutex_;
  Callback callback_;
  bool open_ = false;
};

}  // namespace zorv::platform
