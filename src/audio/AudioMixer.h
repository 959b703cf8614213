// Our own sound mixer over the platform's audio device: any number of
// sources add into one 44100 Hz stereo stream. Voices play loaded sounds
// with volume, pan and frequency in the units the players compute
// (hundredths of a decibel, Hz); the synthesiser and the MP3 stream are
// sources of their own.
//
// Threads: `Mix` of every source runs on the device's thread with the
// mixer lock held; everything else is called from the main thread and takes
// the lock itself for the moment it touches what `Mix` reads. The device's
// buffer is mixed in short slices, each under the lock on its own, and the
// lock is taken in turn: a main-thread call waits for one slice at most,
// never for a whole buffer, so the game loop never waits on the sound.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/AudioDevice.h"

namespace zorv {

class EAudioDeviceError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// A source of the mix.
class TMixerSource {
 public:
  virtual ~TMixerSource() = default;
  // Adds `frames` stereo frames into `accumulator` (left, right, ...), at
  // full scale 32767. Device thread (or the thread that pulls a headless
  // device), mixer lock held.
  virtual void Mix(int32_t* accumulator, int frames) = 0;
};

// Mixer volume or pan in hundredths of a decibel as a 16.16 gain factor.
int32_t GainFromMillibels(int millibels);

// A lock handed out in the order it was asked for (a ticket lock), so that
// the device thread, which takes it again right after each slice, cannot
// keep a waiting main thread out. Not recursive.
class TTurnLock {
 public:
  void lock();
  void unlock();
  // Threads waiting for the lock (tests).
  [[nodiscard]] uint32_t Waiting() const {
    const uint32_t taken = next_.load() - serving_.load();
    return taken > 0 ? taken - 1 : 0;
  }

 private:
  std::atomic<uint32_t> next_{0};
  std::atomic<uint32_t> serving_{0};
};

// Receives a copy of every buffer the mixer hands to the device, on the
// device's thread: `frames` stereo frames, left first.
using TMixerTap = std::function<void(const int16_t* samples, int frames)>;

class TAudioMixer {
 public:
  static constexpr int kRate = platform::kAudioRate;
  // Frames mixed under one holding of the lock: about 1.5 ms of sound, and
  // the synthesiser's own block size.
  static constexpr int kSliceFrames = 64;

  // Opens the device; raises EAudioDeviceError with the device's reason when
  // it cannot. `tap`, when set, sees everything that goes to the device.
  explicit TAudioMixer(std::unique_ptr<platform::AudioDevice> device, TMixerTap tap = {});
  ~TAudioMixer();
  TAudioMixer(const TAudioMixer&) = delete;
  TAudioMixer& operator=(const TAudioMixer&) = delete;

  // Sources are not owned; detach before destroying one. Once `Detach`
  // returns, the source's `Mix` is not running and will not run again.
  void Attach(TMixerSource* source);
  void Detach(TMixerSource* source);

  void Lock() { lock_.lock(); }
  void Unlock() { lock_.unlock(); }
  [[nodiscard]] const TTurnLock& TurnLock() const { return lock_; }
  [[nodiscard]] platform::AudioDevice& Device() { return *device_; }

 private:
  void Fill(int16_t* samples, int frames);

  std::unique_ptr<platform::AudioDevice> device_;
  TMixerTap tap_;
  TTurnLock lock_;
  std::vector<TMixerSource*> sources_;  // mixer lock
  std::vector<int32_t> accumulator_;    // device thread only
};

// Holds the mixer's lock for one scope.
class TMixerLock {
 public:
  explicit TMixerLock(TAudioMixer& mixer) : mixer_(mixer) { mixer_.Lock(); }
  ~TMixerLock() { mixer_.Unlock(); }
  TMixerLock(const TMixerLock&) = delete;
  TMixerLock& operator=(const TMixerLock&) = delete;

 private:
  TAudioMixer& mixer_;
};

// The samples of one loaded sound: signed 16-bit, 1 or 2 channels
// interleaved, at `rate` frames per second.
struct TPcmSound {
  int channels = 1;
  int rate = 22050;
  std::vector<int16_t> samples;
  [[nodiscard]] int64_t Frames() const { return static_cast<int64_t>(samples.size()) / channels; }
};

// One playing copy of a sound. Several voices may share one sound.
class TMixerVoice final : public TMixerSource {
 public:
  static constexpr int kSilence = -10000;  // hundredths of a decibel
  static constexpr int kMinFrequency = 100;
  static constexpr int kMaxFrequency = 100000;

  TMixerVoice(TAudioMixer& mixer, std::shared_ptr<const TPcmSound> sound);
  ~TMixerVoice() override;

  // Volume -10000 (silence) … 0 (full); pan -3000 … 3000, where a negative
  // pan lowers the right side by that much and a positive one the left.
  void SetVolume(int millibels);
  void SetPan(int millibels);
  // Playback rate in frames per second, held to 100 … 100000.
  void SetFrequency(int hertz);
  // Starts from the current position; at the end a looping voice starts
  // over, any other stops.
  void Play(bool loop);
  void Stop();
  void Rewind();

  [[nodiscard]] bool IsPlaying();
  // Frames of the sound played since the start (or the last loop).
  [[nodiscard]] int64_t PositionFrames();
  // Times the voice has wrapped around since `Play`.
  [[nodiscard]] int64_t LoopCount();
  [[nodiscard]] int Volume() const { return volume_; }
  [[nodiscard]] int Pan() const { return pan_; }
  [[nodiscard]] int Frequency() const { return frequency_; }
  [[nodiscard]] const std::shared_ptr<const TPcmSound>& Sound() const { return sound_; }

  void Mix(int32_t* accumulator, int frames) override;

 private:
  void UpdateGains();  // lock held

  TAudioMixer& mixer_;
  std::shared_ptr<const TPcmSound> sound_;
  int64_t frames_ = 0;
  // Main-thread copies of the settings.
  int volume_ = 0, pan_ = 0, frequency_ = 0;
  // Read by Mix (lock held).
  int32_t gain_left_ = 65536, gain_right_ = 65536;
  uint64_t step_ = 0;      // source frames per output frame, 32.32
  uint64_t position_ = 0;  // 32.32
  bool playing_ = false;
  bool loop_ = false;
  int64_t loops_ = 0;
};

}  // namespace zorv
