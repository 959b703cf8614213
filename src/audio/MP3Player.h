// MP3 music: the file is decoded from memory by mpg123 as our mixer pulls
// it, restarting from the beginning whenever it reaches the end. Volume,
// balance and tempo as for a wave voice, with one fade level. Driven from the
// main thread: the calls and the periodic update every 50 ms.
#pragma once

#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "audio/AudioClock.h"
#include "audio/AudioMixer.h"

namespace zorv {

// The decoding pipeline failed; `code` names the reason.
class EDirectShowError : public std::runtime_error {
 public:
  explicit EDirectShowError(const std::string& code) : std::runtime_error("DirectShow Error\r(" + code + ")") {}
};

class TMP3Stream;

class TMP3Player {
 public:
  // Raises EDirectShowError without a mixer. The mixer and the clock must
  // outlive the player.
  TMP3Player(TAudioMixer* mixer, TAudioClock& clock);
  ~TMP3Player();
  TMP3Player(const TMP3Player&) = delete;
  TMP3Player& operator=(const TMP3Player&) = delete;

  // Stops, then starts the file, looping. Raises EDirectShowError when the
  // file cannot be read or holds no MPEG audio.
  void Play(const std::string& path);
  void PlayFromMemory(std::vector<uint8_t> file);
  void Stop();
  void StartFadeIn(int ms);
  void StartFadeOut(int ms);
  void SetVolume(int volume);
  void SetBalance(int balance);
  void SetTempo(int tempo);
  [[nodiscard]] bool IsPlaying() const { return playing_; }
  // The file has reached its end and started again since `Play`.
  [[nodiscard]] bool HasLooped();
  // Seconds into the file.
  [[nodiscard]] double Position();
  // The periodic update: the fade and the volume.
  void Update();

  [[nodiscard]] int FadeLevel() const { return fade_level_; }
  // What the pipeline was last told: volume and pan in hundredths of a
  // decibel, rate in percent; 0 when no file plays.
  [[nodiscard]] int PipelineVolume();
  [[nodiscard]] int PipelinePan();
  [[nodiscard]] int PipelineRate();

 private:
  TAudioMixer* mixer_;
  TAudioClock& clock_;
  std::unique_ptr<TMP3Stream> stream_;
  bool playing_ = false;
  int balance_ = 50;
  int volume_ = 100;
  int tempo_ = 100;
  bool fading_in_ = false;
  bool fading_out_ = false;
  int fade_time_ = 0;
  int fade_level_ = 100;
  int64_t fade_start_time_ = 0;
};

}  // namespace zorv
