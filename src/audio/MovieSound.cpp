/*
 * Queues a movie's decoded stereo samples and plays them at the mixer's pace, stepping a 32.32
 * fixed-point position and taking the whole frame it points into. Push holds the mixer's lock
 * because Mix reads and trims the same queue.
 */
#include "audio/MovieSound.h"

#include <algorithm>

namespace zorv {
namespace {

// Played samples are dropped from the front once this many have gathered.
constexpr size_t kCompactFrames = 8192;

}  // namespace

// A track at half the mixer's rate gets a step of 0x80000000, so two mixer frames use each source
// frame.
TMovieSound::TMovieSound(TAudioMixer& mixer, int rate)
    : mixer_(mixer), step_((static_cast<uint64_t>(std::max(rate, 1)) << 32) / TAudioMixer::kRate) {
  mixer_.Attach(this);
}

TMovieSound::~TMovieSound() { mixer_.Detach(this); }

void TMovieSound::Push(const std::vector<int16_t>& stereo) {
  const size_t count = stereo.size() & ~size_t{1};
  if (count == 0) return;
  const TMixerLock lock(mixer_);
  queue_.insert(queue_.end(), stereo.begin(), stereo.begin() + static_cast<ptrdiff_t>(count));
}

void TMovieSound::Mix(int32_t* accumulator, int frames) {
  const size_t queued = queue_.size() / 2;
  for (int f = 0; f < frames; ++f) {
    const size_t at = static_cast<size_t>(position_ >> 32);
    if (at >= queued) break;  // not decoded yet: silence, and the sound waits
    accumulator[2 * f] += queue_[2 * at];
    accumulator[2 * f + 1] += queue_[2 * at + 1];
    position_ += step_;
  }
  const size_t played = static_cast<size_t>(position_ >> 32);
  if (played >= kCompactFrames) {
    // A step above one can leave position_ past the queue; the excess and the fraction stay in it,
    // so later samples line up.
    const size_t drop = std::min(played, queued);
    queue_.erase(queue_.begin(), queue_.begin() + static_cast<ptrdiff_t>(2 * drop));
    position_ -= static_cast<uint64_t>(drop) << 32;
  }
}

}  // namespace zorv
