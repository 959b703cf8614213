/*
 * Joins the MIDI, wave and MP3 players, the mixer and an optional recorder behind one interface
 * for music and sound effects. The constructor builds the recorder, the mixer and the MP3 player;
 * the MIDI and wave players exist only once OpenMidi and OpenWave have run, so a null player is a
 * normal state and calls meant for it do nothing. PlayMusic picks one player by the file's content
 * or extension, while stop, fade and volume calls go to all players present. ProcessMessages has
 * to be called regularly to keep them updated.
 */
#include "audio/AudioHarmony.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <stdexcept>

#include "audio/AudioFile.h"
#include "platform/System.h"
#include "platform/headless/HeadlessAudioDevice.h"
#include "platform/headless/HeadlessPlatform.h"

namespace zorv {

THarmonySetup MakeGameHarmonySetup(platform::Platform& platform, const THarmonyOptions& options) {
  THarmonySetup setup;
  setup.Clock = MakePlatformAudioClock(platform);
  setup.AudioOut = options.AudioOut;
  if (platform.Headless()) {
    auto device = std::make_unique<platform::HeadlessAudioDevice>();
    if (auto* headless = dynamic_cast<platform::HeadlessPlatform*>(&platform)) device->FollowClock(*headless);
    setup.Device = std::move(device);
    if (options.AudioOut.empty()) {
      // Nobody hears it: no synthesiser loads, the sequencer keeps time.
      setup.MidiOutput = [](TAudioMixer*) { return std::make_unique<TSilentMidiOutput>(); };
      return setup;
    }
  } else {
    setup.Device = platform::CreateSdlAudioDevice();
  }
  // Reached with a real device, or headless when a recording is wanted. MidiOutput stays empty
  // here, so OpenMidi builds the output from this sound font; the option wins over the per-user
  // setting.
  setup.SoundFont = options.SoundFont;
  if (setup.SoundFont.empty()) {
    setup.SoundFont = platform::ReadUserSetting(kSoundFontKeyPath, kSoundFontValueName).value_or("");
  }
  return setup;
}

TAudioHarmony::TAudioHarmony(THarmonySetup setup)
    : clock_(std::move(setup.Clock)),
      make_midi_output_(std::move(setup.MidiOutput)),
      sound_font_(std::move(setup.SoundFont)),
      midi_timer_period_(setup.MidiTimerPeriod) {
  if (!clock_) throw std::invalid_argument("the audio facade needs a clock");
  if (!setup.AudioOut.empty()) {
    try {
      recorder_ = std::make_unique<TWaveFileWriter>(setup.AudioOut);
    } catch (const EAudioFileError& error) {
      std::fprintf(stderr, "%s: no sound is recorded.\n", error.what());
    }
  }
  if (setup.Device) {
    TMixerTap tap;
    if (recorder_) {
      // The tap keeps a bare pointer to the recorder, so the recorder must outlive the mixer.
      tap = [recorder = recorder_.get()](const int16_t* samples, int frames) { recorder->Append(samples, frames); };
    }
    try {
      mixer_ = std::make_unique<TAudioMixer>(std::move(setup.Device), std::move(tap));
    } catch (const EAudioDeviceError&) {
      // No sound device: wave and MP3 music and the sound effects are silent.
    }
  }
  try {
    mp3_ = std::make_unique<TMP3Player>(mixer_.get(), *clock_);
  } catch (const std::exception&) {
    // No MP3 player: MP3 music is silent.
  }
  next_update_ = clock_->Now() + kUpdatePeriod;
}

// The order matters: the players were given the mixer's pointer, so they go first, and the mixer
// goes before Finish because its tap still appends to the recorder.
TAudioHarmony::~TAudioHarmony() {
  mp3_.reset();
  midi_.reset();
  wave_.reset();
  mixer_.reset();
  if (recorder_) {
    const std::string problem = recorder_->Finish();
    if (!problem.empty()) std::fprintf(stderr, "%s\n", problem.c_str());
  }
}

// Does nothing when the player is already open. An output maker from the setup takes precedence
// over the sound font, whose warning is held back when there is no mixer to play through.
void TAudioHarmony::OpenMidi() {
  if (midi_) return;
  std::unique_ptr<TMidiOutput> output;
  if (make_midi_output_) {
    output = make_midi_output_(mixer_.get());
  } else {
    const TSoundFontChoice choice = ChooseSoundFont(sound_font_);
    if (mixer_ && !choice.Warning.empty()) std::fprintf(stderr, "%s\n", choice.Warning.c_str());
    output = MakeGameMidiOutput(mixer_.get(), choice.Path);
  }
  midi_ = std::make_unique<TMidiPlayer>(std::move(output), *clock_, midi_timer_period_);
}

void TAudioHarmony::OpenWave() {
  if (wave_) return;
  wave_ = std::make_unique<TWavePlayer>(mixer_.get(), *clock_);
  wave_->SetChannelCount(kChannelCount);
}

void TAudioHarmony::CloseWave() {
  wave_.reset();
  // The reserved sounds went with the channels; keeping the marks would
  // leave channels reserved that hold nothing, four more after each movie.
  reserved_.fill(false);
}

// Stops the current music before reading the new file, so when the file cannot be opened the
// exception leaves silence. The first four bytes decide for MIDI and wave, whatever the file is
// called; MP3 goes by the extension. When the matching player is not open, the test falls through:
// a MIDI file named "a.mid" then gives false.
bool TAudioHarmony::PlayMusic(const std::string& path) {
  StopMusic();
  const std::vector<uint8_t> head = ReadAudioFileStart(path, 4);
  const auto starts_with = [&](const char* id) { return head.size() == 4 && std::memcmp(head.data(), id, 4) == 0; };
  if (starts_with("MThd") && midi_) {
    midi_->Load(path);
    midi_->Play();
    return true;
  }
  if (starts_with("RIFF") && wave_) {
    wave_->Music().Load(path);
    // Same argument order as in PlaySound: volume 100, tempo 100, balance 50; the final true makes
    // the music loop.
    wave_->Music().Play(100, 100, 50, true);
    return true;
  }
  std::string extension = std::filesystem::path(path).extension().string();
  std::transform(extension.begin(), extension.end(), extension.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  if (extension == ".mp3" && mp3_) {
    mp3_->Play(path);
    return true;
  }
  return false;
}

void TAudioHarmony::StopMusic() {
  if (mp3_) mp3_->Stop();
  if (wave_) wave_->Music().Stop();
  if (midi_) midi_->Stop();
}

void TAudioHarmony::FadeInMusic(int ms) {
  if (mp3_) mp3_->StartFadeIn(ms);
  if (wave_) wave_->Music().StartFadeIn(ms);
  if (midi_) midi_->StartFadeIn(ms);
}

void TAudioHarmony::FadeOutMusic(int ms) {
  if (mp3_) mp3_->StartFadeOut(ms);
  if (wave_) wave_->Music().StartFadeOut(ms);
  if (midi_) midi_->StartFadeOut(ms);
}

void TAudioHarmony::SetMusicVolume(int volume) {
  if (mp3_) mp3_->SetVolume(volume);
  if (wave_) wave_->Music().SetVolume(TWaveBuffer::kAllVoices, volume);
  if (midi_) midi_->SetVolume(volume);
}

void TAudioHarmony::SetMusicTempo(int tempo) {
  if (mp3_) mp3_->SetTempo(tempo);
  if (wave_) wave_->Music().SetTempo(TWaveBuffer::kAllVoices, tempo);
  if (midi_) midi_->SetTempo(tempo);
}

void TAudioHarmony::SetMusicBalance(int balance) {
  if (mp3_) mp3_->SetBalance(balance);
  if (wave_) wave_->Music().SetBalance(TWaveBuffer::kAllVoices, balance);
  if (midi_) midi_->SetBalance(balance);
}

bool TAudioHarmony::IsMusicPlaying() {
  return (mp3_ && mp3_->IsPlaying()) || (wave_ && wave_->Music().IsPlaying()) || (midi_ && midi_->IsPlaying());
}

bool TAudioHarmony::HasMusicLooped() {
  // Wave music loops too but does not count as played through: only MP3
  // and MIDI music report it, and event branches on it depend on that.
  return (mp3_ && mp3_->HasLooped()) || (midi_ && midi_->HasLooped());
}

// MIDI and wave are asked only while playing. MP3 comes last and is asked even when it is not
// playing, so its position is the fallback.
int TAudioHarmony::MusicPosition() {
  if (midi_ && midi_->IsPlaying()) return midi_->Position();
  if (wave_ && wave_->Music().IsPlaying()) return wave_->Music().Position();
  if (mp3_) return static_cast<int>(mp3_->Position());
  return 0;
}

// Needs an open wave player; the callers check that. Prefers the lowest channel that is neither
// reserved nor playing. Both ways of choosing record the channel in last_channel_, so the
// turn-taking continues from the latest one handed out and wraps from kChannelCount - 1 to 0.
int TAudioHarmony::TakeChannel() {
  for (int channel = 0; channel < kChannelCount; ++channel) {
    if (!reserved_[channel] && !wave_->Channel(channel).IsPlaying()) {
      last_channel_ = channel;
      return channel;
    }
  }
  // Every channel busy: take them in turn, reserved or not.
  last_channel_ = (last_channel_ + 1) % kChannelCount;
  return last_channel_;
}

bool TAudioHarmony::PlaySound(const std::string& path, int volume, int tempo, int balance) {
  if (!wave_) return false;
  int channel = -1;
  // A channel that already holds this file is used again without loading, which is what makes
  // ReserveSound pay off. The paths must be spelt identically to match.
  for (int i = 0; i < kChannelCount; ++i) {
    const TWaveBuffer& buffer = wave_->Channel(i);
    if (buffer.Loaded() && buffer.FileName() == path) {
      channel = i;
      break;
    }
  }
  if (channel < 0) {
    channel = TakeChannel();
    wave_->Channel(channel).Load(path);
  }
  wave_->Channel(channel).Play(volume, tempo, balance, false);
  return true;
}

void TAudioHarmony::StopSounds() {
  if (!wave_) return;
  for (int channel = 0; channel < wave_->ChannelCount(); ++channel) wave_->Channel(channel).Stop();
}

bool TAudioHarmony::ReserveSound(const std::string& path) {
  if (!wave_) return false;
  const int channel = TakeChannel();
  wave_->Channel(channel).Load(path);
  // Marked only after Load has returned, so a load that throws leaves the channel unreserved.
  reserved_[channel] = true;
  return true;
}

// Clears one mark per call, so a path reserved twice needs two releases. The sound stays loaded,
// and PlaySound can still find it until the channel is taken for another file.
void TAudioHarmony::ReleaseSound(const std::string& path) {
  if (!wave_) return;
  for (int channel = 0; channel < kChannelCount; ++channel) {
    if (reserved_[channel] && wave_->Channel(channel).FileName() == path) {
      reserved_[channel] = false;
      return;
    }
  }
}

void TAudioHarmony::ProcessMessages() {
  if (midi_) midi_->ProcessMessages();
  const int64_t now = clock_->Now();
  if (now < next_update_) return;
  // A call less than one period late keeps the regular beat; a later one starts afresh from now,
  // so missed updates are not made up in a burst. Were the period 50 and the update due at 100, a
  // call at 120 would set 150 and one at 160 would set 210.
  next_update_ = now - next_update_ >= kUpdatePeriod ? now + kUpdatePeriod : next_update_ + kUpdatePeriod;
  if (wave_) wave_->Update();
  if (mp3_) mp3_->Update();
}

}  // namespace zorv
