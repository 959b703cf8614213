// The audio facade: all of the game's music and sound effects go through
// one `TAudioHarmony`. It owns the mixer over the sound device and three
// players: the MIDI sequencer, the wave player (one music buffer and 16
// sound-effect channels) and the MP3 player. One piece of music plays at a
// time, in whichever player suits the file. Its operations raise the
// players' errors; the flat `Harmony` functions catch them.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "audio/AudioClock.h"
#include "audio/AudioMixer.h"
#include "audio/MP3Player.h"
#include "audio/MidiOutput.h"
#include "audio/MidiPlay.h"
#include "audio/WaveFileWriter.h"
#include "audio/WavePlayer.h"
#include "platform/AudioDevice.h"

namespace zorv {

// What the facade runs on.
struct THarmonySetup {
  // Required.
  std::unique_ptr<TAudioClock> Clock;
  // The sound device; none (or one that does not open) leaves the wave and
  // MP3 players absent.
  std::unique_ptr<platform::AudioDevice> Device;
  // Makes the MIDI sequencer's output; `mixer` is null without a sound
  // device. Unset: the synthesiser with the SoundFont `ChooseSoundFont`
  // makes of `SoundFont`.
  std::function<std::unique_ptr<TMidiOutput>(TAudioMixer* mixer)> MidiOutput;
  // The SoundFont asked for (command line, else the per-user store); empty:
  // the system's best.
  std::string SoundFont;
  // The sequencer's timer period in ms.
  uint32_t MidiTimerPeriod = 1;
  // A WAV file that receives a copy of everything the mixer sends to the
  // device, finished when the facade is freed; empty for none.
  std::string AudioOut;
};

// The player's sound options.
struct THarmonyOptions {
  // --audio-out: the WAV file of what would be heard.
  std::string AudioOut;
  // --soundfont: the SoundFont to load, before the per-user store's.
  std::string SoundFont;
};

// Where the per-user store keeps the chosen SoundFont.
inline constexpr const char* kSoundFontKeyPath = "Software\\Tallowin\\Zorvkit";
inline constexpr const char* kSoundFontValueName = "SoundFont";

// The set-up of the game: the platform's clock and timers; the SDL sound
// device, or headless the device that plays on the virtual clock into
// nowhere. The synthesiser loads the SoundFont of --soundfont, else the
// per-user store's, else the system's best; headless, where nobody hears
// it, only when the sound is recorded (else the sequencer keeps time on a
// silent output).
THarmonySetup MakeGameHarmonySetup(platform::Platform& platform, const THarmonyOptions& options = {});

class TAudioHarmony {
 public:
  static constexpr int kChannelCount = 16;
  // How often the wave and MP3 players run their periodic update.
  static constexpr int kUpdatePeriod = 50;

  // Opens the sound device (and the recording, if any) and creates the MP3
  // player; a device, recording or player that cannot be had stays absent
  // (a recording that cannot be written with a line on stderr).
  explicit TAudioHarmony(THarmonySetup setup);
  // Frees the MP3 player, then the MIDI and wave players, then the device;
  // then finishes the recording (a failure with a line on stderr).
  ~TAudioHarmony();
  TAudioHarmony(const TAudioHarmony&) = delete;
  TAudioHarmony& operator=(const TAudioHarmony&) = delete;

  // Each creates its player unless it exists.
  void OpenMidi();
  void OpenWave();
  // Frees the wave player; the channels' reservations go with their sounds.
  void CloseWave();

  // Stops the music, then plays the file in the player its first bytes or
  // its extension call for; false when none takes it.
  bool PlayMusic(const std::string& path);
  void StopMusic();
  void FadeInMusic(int ms);
  void FadeOutMusic(int ms);
  void SetMusicVolume(int volume);
  void SetMusicTempo(int tempo);
  void SetMusicBalance(int balance);
  [[nodiscard]] bool IsMusicPlaying();
  [[nodiscard]] bool HasMusicLooped();
  // The MIDI tick while MIDI plays, else whole seconds of the wave or MP3 music.
  [[nodiscard]] int MusicPosition();

  // Plays a sound effect once; false without a wave player.
  bool PlaySound(const std::string& path, int volume, int tempo, int balance);
  void StopSounds();
  // Loads a sound into a free channel and keeps it there.
  bool ReserveSound(const std::string& path);
  void ReleaseSound(const std::string& path);

  // Main thread, between frames: the work the players' timers hand over
  // (the sequencer's SysEx messages and tempo changes) and, every 50 ms, the
  // wave and MP3 updates.
  void ProcessMessages();

  [[nodiscard]] TAudioMixer* Mixer() { return mixer_.get(); }
  // The --audio-out file being written, or nullptr.
  [[nodiscard]] TWaveFileWriter* Recorder() { return recorder_.get(); }
  [[nodiscard]] TMidiPlayer* Midi() { return midi_.get(); }
  [[nodiscard]] TWavePlayer* Wave() { return wave_.get(); }
  [[nodiscard]] TMP3Player* MP3() { return mp3_.get(); }
  [[nodiscard]] bool Reserved(int channel) const { return reserved_.at(static_cast<size_t>(channel)); }
  [[nodiscard]] int LastChannel() const { return last_channel_; }

 private:
  // The channel a new sound goes to (and loads into).
  int TakeChannel();

  std::unique_ptr<TAudioClock> clock_;
  // Before the mixer: the mixer's tap writes into it until the mixer goes.
  std::unique_ptr<TWaveFileWriter> recorder_;
  std::function<std::unique_ptr<TMidiOutput>(TAudioMixer*)> make_midi_output_;
  std::string sound_font_;
  uint32_t midi_timer_period_;
  std::unique_ptr<TAudioMixer> mixer_;
  std::unique_ptr<TWavePlayer> wave_;
  std::unique_ptr<TMidiPlayer> midi_;
  std::unique_ptr<TMP3Player> mp3_;
  std::array<bool, kChannelCount> reserved_{};
  int last_channel_ = 0;
  int64_t next_update_ = 0;
};

}  // namespace zorv
