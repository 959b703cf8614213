// The sound track of a movie as a source of the mix: 16-bit stereo samples
// at the track's rate, handed over as the movie's frames are decoded and
// played at the mixer's rate from the moment it is made. What has not come
// yet when the mixer needs it is silence.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "audio/AudioMixer.h"

namespace zorv {

class TMovieSound final : public TMixerSource {
 public:
  // Attaches itself to `mixer`; `rate` is the track's samples per second.
  TMovieSound(TAudioMixer& mixer, int rate);
  // Detached: the mixer plays none of it any more.
  ~TMovieSound() override;
  TMovieSound(const TMovieSound&) = delete;
  TMovieSound& operator=(const TMovieSound&) = delete;

  // Appends stereo samples (left, right, ...); an odd last value is dropped.
  void Push(const std::vector<int16_t>& stereo);

  void Mix(int32_t* accumulator, int frames) override;

 private:
  TAudioMixer& mixer_;
  uint64_t step_;          // source frames per mixer frame, 32.32
  uint64_t position_ = 0;  // in the queue, 32.32
  std::vector<int16_t> queue_;
};

}  // namespace zorv
