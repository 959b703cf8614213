/*
 * Plays one MP3 file at a time as a mixer source. TMP3Player turns volume, balance, tempo and
 * fades into mixer units and sets them on the current TMP3Stream, under the mixer lock. The stream
 * decodes on demand inside Mix, resamples to the mixer's rate and starts the file over at its end.
 * Update has to be called repeatedly for a fade to move.
 */
#include "audio/MP3Player.h"

#include <algorithm>

#include "audio/AudioFile.h"
#include "audio/WavePlayer.h"
#include "platform/Mp3Decoder.h"

namespace zorv {

namespace {

constexpr size_t kDecodeFrames = 2048;

}  // namespace

// One open file: the decoder over the file's bytes in memory, and the
// mixer source that pulls it at the playback rate. Every member but the
// constructor's set-up is used with the mixer lock held.
class TMP3Stream final : public TMixerSource {
 public:
  TMP3Stream(TAudioMixer& mixer, std::vector<uint8_t> file) : mixer_(mixer) {
    try {
      decoder_ = platform::Mp3Decoder::Open(std::move(file));
    } catch (const platform::Mp3Error& error) {
      throw EDirectShowError(error.what());
    }
    rate_ = decoder_->Rate();
    decoded_.resize(kDecodeFrames * 2);
    UpdateStep();
  }

  ~TMP3Stream() override {
    if (attached_) mixer_.Detach(this);
  }

  TMP3Stream(const TMP3Stream&) = delete;
  TMP3Stream& operator=(const TMP3Stream&) = delete;

  // Apart from the constructor, so that the volume can be set before the device thread first calls
  // Mix.
  void Start() {
    mixer_.Attach(this);
    attached_ = true;
  }

  void SetVolume(int millibels) {
    TMixerLock lock(mixer_);
    volume_ = millibels;
    UpdateGains();
  }
  void SetPan(int millibels) {
    TMixerLock lock(mixer_);
    pan_ = millibels;
    UpdateGains();
  }
  void SetRate(int percent) {
    TMixerLock lock(mixer_);
    rate_percent_ = percent;
    UpdateStep();
  }
  [[nodiscard]] int Volume() const { return volume_; }
  [[nodiscard]] int Pan() const { return pan_; }
  [[nodiscard]] int RatePercent() const { return rate_percent_; }

  int64_t LoopCount() {
    TMixerLock lock(mixer_);
    return loops_;
  }

  // Counts input frames of the current pass, so it returns to 0 at a restart and runs at the
  // tempo: at 200 percent, two seconds per second heard.
  double Seconds() {
    TMixerLock lock(mixer_);
    return static_cast<double>(consumed_) / static_cast<double>(rate_);
  }

  void Mix(int32_t* accumulator, int frames) override {
    // Both ends of the interpolation start as the first frame, so playback does not ramp up from
    // zero.
    if (!primed_) {
      NextFrame(current_);
      previous_[0] = current_[0];
      previous_[1] = current_[1];
      primed_ = true;
    }
    for (int n = 0; n < frames; ++n) {
      // Linear interpolation between the two input frames around the
      // playback position.
      const auto fraction = static_cast<int32_t>((fraction_ >> 17) & 0x7FFF);
      const int32_t left = previous_[0] + (((current_[0] - previous_[0]) * fraction) >> 15);
      const int32_t right = previous_[1] + (((current_[1] - previous_[1]) * fraction) >> 15);
      accumulator[2 * n] += static_cast<int32_t>((int64_t{left} * gain_left_) >> 16);
      accumulator[2 * n + 1] += static_cast<int32_t>((int64_t{right} * gain_right_) >> 16);
      fraction_ += step_;
      // A loop, since a step can pass several input frames: 48000 Hz at 200 percent is about 2.18,
      // so two or three are taken.
      while (fraction_ >= (uint64_t{1} << 32)) {
        fraction_ -= uint64_t{1} << 32;
        previous_[0] = current_[0];
        previous_[1] = current_[1];
        NextFrame(current_);
      }
    }
  }

 private:
  void UpdateGains() {
    const int32_t gain = GainFromMillibels(volume_);
    const int32_t left_pan = pan_ > 0 ? GainFromMillibels(-pan_) : 65536;
    const int32_t right_pan = pan_ < 0 ? GainFromMillibels(pan_) : 65536;
    gain_left_ = static_cast<int32_t>((int64_t{gain} * left_pan) >> 16);
    gain_right_ = static_cast<int32_t>((int64_t{gain} * right_pan) >> 16);
  }

  void UpdateStep() {
    // Input frames per output frame in 32.32: 22050 Hz at 100 percent gives 0.5. Shifting before
    // the division keeps the fraction.
    step_ = (static_cast<uint64_t>(rate_) * static_cast<uint64_t>(rate_percent_) << 32) /
            (uint64_t{100} * TAudioMixer::kRate);
  }

  // The next input frame; silence once the file turned out to hold nothing
  // that decodes.
  void NextFrame(int16_t* frame) {
    if (next_ >= available_ && !Refill()) {
      frame[0] = frame[1] = 0;
      return;
    }
    frame[0] = decoded_[2 * next_];
    frame[1] = decoded_[2 * next_ + 1];
    ++next_;
    ++consumed_;
  }

  // Decodes the next block, restarting at the end of the file. Runs inside Mix with the lock
  // already held, so it must not take the lock, which is not recursive.
  bool Refill() {
    if (dead_) return false;
    // Bounded: a few format changes and one restart at most.
    for (int attempt = 0; attempt < 8; ++attempt) {
      const platform::Mp3Decoder::Decoded decoded = decoder_->Decode(decoded_);
      if (decoded.Frames > 0) {
        available_ = decoded.Frames;
        next_ = 0;
        since_restart_ += static_cast<int64_t>(available_);
        return true;
      }
      if (decoded.State == platform::Mp3Decoder::Status::kNewFormat) {
        rate_ = decoder_->Rate();
        UpdateStep();
        continue;
      }
      if (decoded.State == platform::Mp3Decoder::Status::kOk) continue;
      // The end of the file, or damage that ends it: start over, unless
      // nothing at all decoded since the last start.
      if (since_restart_ == 0) break;
      if (!decoder_->Rewind()) break;
      since_restart_ = 0;
      consumed_ = 0;
      ++loops_;
    }
    dead_ = true;
    return false;
  }

  TAudioMixer& mixer_;
  std::unique_ptr<platform::Mp3Decoder> decoder_;
  bool attached_ = false;
  long rate_ = 44100;
  int volume_ = 0, pan_ = 0, rate_percent_ = 100;
  int32_t gain_left_ = 65536, gain_right_ = 65536;
  uint64_t step_ = 0;
  uint64_t fraction_ = 0;
  std::vector<int16_t> decoded_;
  size_t available_ = 0, next_ = 0;
  int16_t previous_[2] = {0, 0}, current_[2] = {0, 0};
  bool primed_ = false;
  bool dead_ = false;
  int64_t since_restart_ = 0;
  int64_t consumed_ = 0;
  int64_t loops_ = 0;
};

TMP3Player::TMP3Player(TAudioMixer* mixer, TAudioClock& clock) : mixer_(mixer), clock_(clock) {
  if (mixer_ == nullptr) throw EDirectShowError("VFW_E_NO_AUDIO_HARDWARE");
}

TMP3Player::~TMP3Player() { Stop(); }

void TMP3Player::Play(const std::string& path) {
  // Stops before reading, so the old music ends even when the new file cannot be opened.
  Stop();
  std::vector<uint8_t> file;
  try {
    file = ReadAudioFile(path);
  } catch (const std::runtime_error&) {
    throw EDirectShowError("VFW_E_NOT_FOUND");
  }
  PlayFromMemory(std::move(file));
}

void TMP3Player::PlayFromMemory(std::vector<uint8_t> file) {
  Stop();
  // If this throws, stream_ stays null and playing_ false, as Stop left them.
  stream_ = std::make_unique<TMP3Stream>(*mixer_, std::move(file));
  playing_ = true;
  // Pan and rate stay as a new pipeline has them until the caller sets
  // them (the facade does after every play); the volume follows at once.
  Update();
  stream_->Start();
}

void TMP3Player::Stop() {
  // Freeing the stream detaches it under the mixer lock, so Mix has finished before the decoder
  // goes. A running fade is not cleared and carries on into the next file.
  stream_.reset();
  playing_ = false;
}

bool TMP3Player::HasLooped() { return stream_ && stream_->LoopCount() > 0; }

double TMP3Player::Position() { return stream_ ? stream_->Seconds() : 0.0; }

// A call during a fade-in is ignored rather than restarting it. With ms of 0 or less the level
// jumps to 100 and no fade is marked, so Update never divides by zero.
void TMP3Player::StartFadeIn(int ms) {
  if (fading_in_) return;
  fading_in_ = ms > 0;
  fading_out_ = false;
  fade_time_ = ms;
  fade_level_ = ms > 0 ? 0 : 100;
  fade_start_time_ = clock_.Now();
  Update();
}

// Mirrors StartFadeIn, starting from 100 whatever the level was. At 0 the stream goes on playing
// in silence until Stop.
void TMP3Player::StartFadeOut(int ms) {
  if (fading_out_) return;
  fading_out_ = ms > 0;
  fading_in_ = false;
  fade_time_ = ms;
  fade_level_ = ms > 0 ? 100 : 0;
  fade_start_time_ = clock_.Now();
  Update();
}

void TMP3Player::SetVolume(int volume) {
  volume_ = std::clamp(volume, 0, 100);
  Update();
}

void TMP3Player::SetBalance(int balance) {
  balance_ = std::clamp(balance, 0, 100);
  if (stream_) stream_->SetPan(MixerPan(balance_));
}

void TMP3Player::SetTempo(int tempo) {
  tempo_ = std::clamp(tempo, 1, 10000);
  if (stream_) stream_->SetRate(tempo_);
}

void TMP3Player::Update() {
  const int64_t now = clock_.Now();
  if (fading_in_) {
    // 500 ms into a 2000 ms fade the level is 25, or 75 when fading out; a late call overshoots
    // and is held to the limit.
    fade_level_ = MulDiv(now - fade_start_time_, 100, fade_time_);
    if (fade_level_ >= 100) {
      fade_level_ = 100;
      fading_in_ = false;
    }
  } else if (fading_out_) {
    fade_level_ = 100 - MulDiv(now - fade_start_time_, 100, fade_time_);
    if (fade_level_ <= 0) {
      fade_level_ = 0;
      fading_out_ = false;
    }
  }
  if (stream_) {
    const int volume = MixerVolume(volume_, fade_level_);
    // Skips the mixer lock when the call changes nothing.
    if (volume != stream_->Volume()) stream_->SetVolume(volume);
  }
}

// Reports what the stream has been given, not the player's own settings; 0 without a stream.
int TMP3Player::PipelineVolume() { return stream_ ? stream_->Volume() : 0; }
int TMP3Player::PipelinePan() { return stream_ ? stream_->Pan() : 0; }
int TMP3Player::PipelineRate() { return stream_ ? stream_->RatePercent() : 0; }

}  // namespace zorv
