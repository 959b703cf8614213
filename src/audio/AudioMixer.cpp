/*
 * Sums the attached sources into one stream for the sound device, and plays loaded sounds as such
 * sources. The device calls Fill, which lets the sources add into a 32-bit accumulator under the
 * lock, then clamps to 16 bits and feeds the tap. A TMixerVoice stays attached for its whole life;
 * its setters work out gains and steps under the same lock, ready for Mix.
 */
#include "audio/AudioMixer.h"

#include <algorithm>
#include <cmath>

namespace zorv {

// Computes 65536 * 10^(millibels / 2000): -600 gives 32846, about half. The cut-off at kSilence is
// needed for true silence, as the formula would still round to 1 at -10000.
int32_t GainFromMillibels(int millibels) {
  if (millibels <= TMixerVoice::kSilence) return 0;
  if (millibels >= 0) return 65536;
  return static_cast<int32_t>(std::lround(65536.0 * std::pow(10.0, millibels / 2000.0)));
}

void TTurnLock::lock() {
  const uint32_t ticket = next_.fetch_add(1, std::memory_order_relaxed);
  for (;;) {
    const uint32_t serving = serving_.load(std::memory_order_acquire);
    if (serving == ticket) return;
    // Sleeps until the number changes, then the loop compares again, since the turn may have gone
    // to another ticket.
    serving_.wait(serving, std::memory_order_acquire);
  }
}

void TTurnLock::unlock() {
  serving_.fetch_add(1, std::memory_order_release);
  // Wakes all waiters: each holds a different ticket, and notify_one could wake one whose turn it
  // is not.
  serving_.notify_all();
}

TAudioMixer::TAudioMixer(std::unique_ptr<platform::AudioDevice> device, TMixerTap tap)
    : device_(std::move(device)), tap_(std::move(tap)) {
  if (!device_) throw EAudioDeviceError("no audio device");
  std::string error;
  if (!device_->Open([this](int16_t* samples, int frames) { Fill(samples, frames); }, error)) {
    throw EAudioDeviceError(error.empty() ? "the audio device cannot be opened" : error);
  }
}

// Closes first because device_ is declared first and so destroyed last, after the lock and source
// list that Fill uses.
TAudioMixer::~TAudioMixer() { device_->Close(); }

void TAudioMixer::Attach(TMixerSource* source) {
  TMixerLock lock(*this);
  sources_.push_back(source);
}

void TAudioMixer::Detach(TMixerSource* source) {
  TMixerLock lock(*this);
  sources_.erase(std::remove(sources_.begin(), sources_.end(), source), sources_.end());
}

void TAudioMixer::Fill(int16_t* samples, int frames) {
  accumulator_.resize(static_cast<size_t>(kSliceFrames) * 2);
  for (int done = 0; done < frames; done += kSliceFrames) {
    const int slice = std::min(kSliceFrames, frames - done);
    const size_t count = static_cast<size_t>(slice) * 2;
    std::fill_n(accumulator_.begin(), count, 0);
    {
      TMixerLock lock(*this);
      for (TMixerSource* source : sources_) source->Mix(accumulator_.data(), slice);
    }
    int16_t* out = samples + static_cast<ptrdiff_t>(done) * 2;
    for (size_t i = 0; i < count; ++i) {
      // Clamps only after the sources have all added, so a sum of 40000 becomes 32767 instead of
      // wrapping.
      out[i] = static_cast<int16_t>(std::clamp(accumulator_[i], int32_t{-32768}, int32_t{32767}));
    }
  }
  if (tap_ && frames > 0) tap_(samples, frames);
}

// Attaches last, since the device thread may call Mix from then on. A null sound has 0 frames, so
// Play never starts it and Mix never reads sound_.
TMixerVoice::TMixerVoice(TAudioMixer& mixer, std::shared_ptr<const TPcmSound> sound)
    : mixer_(mixer), sound_(std::move(sound)) {
  frames_ = sound_ ? sound_->Frames() : 0;
  frequency_ = sound_ ? std::clamp(sound_->rate, kMinFrequency, kMaxFrequency) : TAudioMixer::kRate;
  step_ = (static_cast<uint64_t>(frequency_) << 32) / TAudioMixer::kRate;
  mixer_.Attach(this);
}

TMixerVoice::~TMixerVoice() { mixer_.Detach(this); }

// Volume -600 with pan -600 gives 32846 left and 16462 right. The product needs 64 bits, as 65536
// * 65536 overflows 32.
void TMixerVoice::UpdateGains() {
  const int32_t gain = GainFromMillibels(volume_);
  const int32_t left_pan = pan_ > 0 ? GainFromMillibels(-pan_) : 65536;
  const int32_t right_pan = pan_ < 0 ? GainFromMillibels(pan_) : 65536;
  gain_left_ = static_cast<int32_t>((int64_t{gain} * left_pan) >> 16);
  gain_right_ = static_cast<int32_t>((int64_t{gain} * right_pan) >> 16);
}

void TMixerVoice::SetVolume(int millibels) {
  TMixerLock lock(mixer_);
  volume_ = std::clamp(millibels, kSilence, 0);
  UpdateGains();
}

void TMixerVoice::SetPan(int millibels) {
  TMixerLock lock(mixer_);
  pan_ = std::clamp(millibels, kSilence, -kSilence);
  UpdateGains();
}

void TMixerVoice::SetFrequency(int hertz) {
  TMixerLock lock(mixer_);
  frequency_ = std::clamp(hertz, kMinFrequency, kMaxFrequency);
  step_ = (static_cast<uint64_t>(frequency_) << 32) / TAudioMixer::kRate;
}

// Leaves the position alone: a voice that ran to its end needs Rewind first, or the next Mix stops
// it again unless it loops.
void TMixerVoice::Play(bool loop) {
  TMixerLock lock(mixer_);
  loop_ = loop;
  loops_ = 0;
  playing_ = frames_ > 0;
}

void TMixerVoice::Stop() {
  TMixerLock lock(mixer_);
  playing_ = false;
}

void TMixerVoice::Rewind() {
  TMixerLock lock(mixer_);
  position_ = 0;
}

bool TMixerVoice::IsPlaying() {
  TMixerLock lock(mixer_);
  return playing_;
}

int64_t TMixerVoice::PositionFrames() {
  TMixerLock lock(mixer_);
  return static_cast<int64_t>(position_ >> 32);
}

int64_t TMixerVoice::LoopCount() {
  TMixerLock lock(mixer_);
  return loops_;
}

void TMixerVoice::Mix(int32_t* accumulator, int frames) {
  if (!playing_) return;
  const uint64_t end = static_cast<uint64_t>(frames_) << 32;
  const int16_t* samples = sound_->samples.data();
  const int channels = sound_->channels;
  const bool audible = gain_left_ != 0 || gain_right_ != 0;
  for (int n = 0; n < frames; ++n) {
    if (position_ >= end) {
      if (!loop_) {
        playing_ = false;
        return;
      }
      // Keeps the overshoot past the end, so the loop stays in step.
      position_ -= end;
      ++loops_;
      if (position_ >= end) position_ %= end;  // a step longer than the whole sound
    }
    if (audible) {
      const auto index = static_cast<int64_t>(position_ >> 32);
      // Linear interpolation towards the next frame (the first one again when looping).
      int64_t next = index + 1;
      if (next >= frames_) next = loop_ ? 0 : index;
      const auto fraction = static_cast<int32_t>((position_ >> 17) & 0x7FFF);  // 15 bits: no overflow below
      const int16_t* a = samples + index * channels;
      const int16_t* b = samples + next * channels;
      // Halfway from 100 to 200 the fraction is 16384, which gives 150.
      const int32_t left = a[0] + (((b[0] - a[0]) * fraction) >> 15);
      const int32_t right = channels == 2 ? a[1] + (((b[1] - a[1]) * fraction) >> 15) : left;
      accumulator[2 * n] += static_cast<int32_t>((int64_t{left} * gain_left_) >> 16);
      accumulator[2 * n + 1] += static_cast<int32_t>((int64_t{right} * gain_right_) >> 16);
    }
    position_ += step_;
  }
}

}  // namespace zorv
