// The sound output of the operating system: one stream of signed 16-bit
// stereo samples at a fixed rate, pulled from a callback, and the wave
// decoder for the compressed formats the system can convert.
//
// Two implementations: SDL (a sound card, or SDL's "dummy" driver when there
// is none, which pulls at the real rate and discards) and headless (no
// device at all: it pulls as the headless platform's virtual clock moves,
// and discards).
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace zorv::platform {

// Frames per second of every audio device; a frame is a left and a right sample.
inline constexpr int kAudioRate = 44100;
inline constexpr int kAudioChannels = 2;

class AudioDevice {
 public:
  // Fills `frames` frames (2 × frames samples, left first). Runs on the
  // device's own thread with the device lock held (headless: on the thread
  // that moves the virtual clock).
  using Callback = std::function<void(int16_t* samples, int frames)>;

  virtual ~AudioDevice() = default;

  // Starts the stream. Returns false, with the reason in `error`, when no
  // output can be opened; the device is then unusable. Call once.
  virtual bool Open(Callback callback, std::string& error) = 0;
  // Stops the stream; no callback runs or will run once it returns. Also
  // done by the destructor.
  virtual void Close() = 0;
  // Keeps the callback from running while the caller changes what it reads.
  // Not recursive: lock once per thread.
  virtual void Lock() = 0;
  virtual void Unlock() = 0;
};

// Holds the device lock for one scope.
class AudioLock {
 public:
  explicit AudioLock(AudioDevice& device) : device_(device) { device_.Lock(); }
  ~AudioLock() { device_.Unlock(); }
  AudioLock(const AudioLock&) = delete;
  AudioLock& operator=(const AudioLock&) = delete;

 private:
  AudioDevice& device_;
};

std::unique_ptr<AudioDevice> CreateSdlAudioDevice();
std::unique_ptr<AudioDevice> CreateHeadlessAudioDevice();

// PCM samples decoded from a compressed wave file: little-endian signed
// 16-bit, interleaved.
struct DecodedWave {
  int channels = 0;
  int rate = 0;
  std::vector<uint8_t> samples;
};

// Decodes a whole RIFF wave file whose samples are compressed (Microsoft or
// IMA ADPCM, µ-law, A-law) into 16-bit PCM. Returns false with the decoder's
// reason in `error` when it cannot.
bool DecodeCompressedWave(const uint8_t* file, size_t size, DecodedWave& out, std::string& error);

}  // namespace zorv::platform
