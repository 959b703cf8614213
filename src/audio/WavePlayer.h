// Wave playback: RIFF wave files, PCM or Microsoft ADPCM, played from memory
// through our mixer. One music buffer and a row of sound-effect channels
// (16 in the game); each buffer holds one sound and can sound it up to four
// times at once. Driven from the main thread only: the calls, and the
// periodic update every 50 ms that runs the fades.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "audio/AudioClock.h"
#include "audio/AudioMixer.h"

namespace zorv {

class EInvalidWaveFile : public std::runtime_error {
 public:
  EInvalidWaveFile() : std::runtime_error("Invalid wave file") {}
};

// The mixer cannot take the sound; `code` names the reason.
class EDirectSoundError : public std::runtime_error {
 public:
  explicit EDirectSoundError(const std::string& code) : std::runtime_error("DirectSound Error\r(" + code + ")") {}
  struct TUnavailable {};
  // The mixer cannot be used at all.
  explicit EDirectSoundError(TUnavailable) : std::runtime_error("Unable to use DirectSound") {}
};

// The compressed samples cannot be converted; `reason` is the decoder's.
class EAcmError : public std::runtime_error {
 public:
  explicit EAcmError(const std::string& reason) : std::runtime_error("ACM Error\r(" + reason + ")") {}
};

struct TWaveFormat {
  uint16_t FormatTag = 1;
  uint16_t Channels = 0;
  uint32_t SamplesPerSec = 0;
  uint32_t AvgBytesPerSec = 0;
  uint16_t BlockAlign = 0;
  uint16_t BitsPerSample = 0;
};

// A wave file's samples as PCM: the file's own for PCM, converted for ADPCM.
struct TWaveData {
  TWaveFormat Format;
  std::vector<uint8_t> Samples;
};

// Reads a whole wave file from memory; raises EInvalidWaveFile when it is
// not a RIFF wave with a PCM or Microsoft ADPCM format chunk and a data
// chunk inside the file, EAcmError when ADPCM cannot be converted.
TWaveData ReadWaveData(const uint8_t* file, size_t size);

class TWavePlayer;

class TWaveBuffer {
 public:
  static constexpr int kVoiceCount = 4;
  static constexpr int kAllVoices = -1;

  explicit TWaveBuffer(TWavePlayer& player);
  ~TWaveBuffer();
  TWaveBuffer(const TWaveBuffer&) = delete;
  TWaveBuffer& operator=(const TWaveBuffer&) = delete;

  // Unloads, then reads the file. On any error the buffer stays unloaded:
  // EInvalidWaveFile (also for a file that cannot be read), EAcmError,
  // EDirectSoundError for samples the mixer cannot play.
  void Load(const std::string& path);
  void LoadFromMemory(const uint8_t* data, size_t size, const std::string& name);
  void Unload();
  // Plays on the next of the four voices; a fifth play while four still
  // sound restarts the oldest. Nothing when no sound is loaded.
  void Play(int volume, int tempo, int balance, bool loop);
  void Stop();
  void StartFadeIn(int ms);
  void StartFadeOut(int ms);
  // `voice` 0–3, or negative for all four.
  void SetVolume(int voice, int volume);
  void SetBalance(int voice, int balance);
  void SetTempo(int voice, int tempo);
  [[nodiscard]] bool IsPlaying();
  // Seconds into the sound of the first playing voice; 0 when none plays.
  [[nodiscard]] int Position();
  // A voice has wrapped around since it was last played.
  [[nodiscard]] bool HasLooped();
  // The periodic update: fades and mixer volumes.
  void Update();

  [[nodiscard]] bool Loaded() const { return voices_[0].Mixer != nullptr; }
  [[nodiscard]] const std::string& FileName() const { return file_name_; }
  [[nodiscard]] const TWaveFormat& Format() const { return format_; }
  [[nodiscard]] int NextVoice() const { return next_voice_; }
  // The mixer voice behind voice `index` (nullptr when not loaded), to read
  // the mixer's volume, pan and frequency.
  [[nodiscard]] TMixerVoice* MixerVoice(int index) const;
  [[nodiscard]] int FadeLevel(int voice) const { return voices_.at(voice).FadeLevel; }

 private:
  struct TVoice {
    std::unique_ptr<TMixerVoice> Mixer;
    int Balance = 50, Volume = 100, Tempo = 100;
    bool FadingIn = false, FadingOut = false;
    int FadeTime = 0, FadeLevel = 100;
    int64_t FadeStartTime = 0;
  };
  template <typename F>
  void ForVoices(int voice, F action);
  void UpdateVoice(TVoice& voice, int64_t now);

  TWavePlayer& player_;
  std::array<TVoice, kVoiceCount> voices_;
  std::string file_name_;
  int next_voice_ = 0;
  TWaveFormat format_;
  int sample_rate_ = 0;
  int bytes_per_second_ = 0;
};

class TWavePlayer {
 public:
  // Raises EDirectSoundError("Unable to use DirectSound") without a mixer.
  // The mixer and the clock must outlive the player.
  TWavePlayer(TAudioMixer* mixer, TAudioClock& clock);
  ~TWavePlayer();

  // Grows with empty buffers, shrinks by freeing the last ones; below 0
  // counts as 0.
  void SetChannelCount(int count);
  [[nodiscard]] int ChannelCount() const { return static_cast<int>(channels_.size()); }
  // Raises std::out_of_range for an index outside the channels.
  [[nodiscard]] TWaveBuffer& Channel(int index) { return *channels_.at(static_cast<size_t>(index)); }
  [[nodiscard]] TWaveBuffer& Music() { return *music_; }
  // The 50 ms work: the music buffer, then every channel.
  void Update();

  [[nodiscard]] TAudioMixer& Mixer() { return mixer_; }
  [[nodiscard]] TAudioClock& Clock() { return clock_; }

 private:
  static TAudioMixer& Require(TAudioMixer* mixer);

  TAudioMixer& mixer_;
  TAudioClock& clock_;
  std::unique_ptr<TWaveBuffer> music_;
  std::vector<std::unique_ptr<TWaveBuffer>> channels_;
};

// Mixer values of the players' controls, shared with the MP3 player.
// Volume 0–100 at a fade level 0–100, in hundredths of a decibel.
int MixerVolume(int volume, int fadeLevel);
// Balance 0–100 (50 centre) as a pan in hundredths of a decibel.
inline int MixerPan(int balance) { return balance * 60 - 3000; }

}  // namespace zorv
