/*
 * Turns wave files into 16-bit samples in memory and plays them on mixer voices with volume,
 * balance, tempo and fades. A load runs from the file's bytes through ReadWaveData, which yields
 * PCM, and MakeSound, which checks and widens it, to four voices that share the result. The
 * setters store a control in the voice and pass it on to the mixer. Fades move only when Update
 * runs, since each level is worked out from the clock and the fade's start time.
 */
#include "audio/WavePlayer.h"

#include <algorithm>
#include <cstring>

#include "audio/AudioFile.h"
#include "platform/AudioDevice.h"

namespace zorv {

namespace {

constexpr uint16_t kFormatPcm = 1;
constexpr uint16_t kFormatAdpcm = 2;

uint32_t Le32(const uint8_t* p) {
  return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 | static_cast<uint32_t>(p[2]) << 16 |
         static_cast<uint32_t>(p[3]) << 24;
}
uint16_t Le16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | p[1] << 8); }

// Walks the chunks from `offset` to the one named `id`; returns the offset of
// its body and its size, both inside the file.
std::pair<size_t, size_t> FindChunk(const uint8_t* file, size_t size, size_t& offset, const char* id) {
  for (;;) {
    // Eight bytes hold the id and size of a chunk. Testing offset first keeps the subtraction from
    // wrapping.
    if (offset > size || size - offset < 8) throw EInvalidWaveFile();
    const uint32_t chunk_size = Le32(file + offset + 4);
    const size_t body = offset + 8;
    if (std::memcmp(file + offset, id, 4) == 0) {
      if (size - body < chunk_size) throw EInvalidWaveFile();
      // The next search starts behind this chunk. An odd chunk at the end of the file without its
      // pad byte leaves offset one past the end, which is harmless here and raises the error only
      // if another chunk is looked for.
      offset = body + chunk_size + (chunk_size & 1);
      return {body, chunk_size};
    }
    // Chunks are padded to an even size.
    const uint64_t next = uint64_t{body} + chunk_size + (chunk_size & 1);
    // The sum is 64-bit so that a huge chunk size cannot wrap round where size_t has 32 bits.
    if (next > size) throw EInvalidWaveFile();
    offset = static_cast<size_t>(next);
  }
}

// The mixer plays 8-bit unsigned and 16-bit signed PCM, mono or stereo.
std::shared_ptr<TPcmSound> MakeSound(const TWaveFormat& format, const std::vector<uint8_t>& samples) {
  const int bytes = format.BitsPerSample / 8;
  if ((format.Channels != 1 && format.Channels != 2) || (format.BitsPerSample != 8 && format.BitsPerSample != 16) ||
      format.BlockAlign != format.Channels * bytes || format.SamplesPerSec == 0 || format.AvgBytesPerSec == 0) {
    throw EDirectSoundError("DSERR_BADFORMAT");
  }
  // Whole frames only: bytes left over at the end are dropped.
  const size_t frames = samples.size() / format.BlockAlign;
  if (frames == 0) throw EDirectSoundError("DSERR_INVALIDPARAM");
  auto sound = std::make_shared<TPcmSound>();
  sound->channels = format.Channels;
  sound->rate = static_cast<int>(std::min<uint32_t>(format.SamplesPerSec, 1000000));
  sound->samples.resize(frames * format.Channels);
  const uint8_t* source = samples.data();
  for (size_t i = 0; i < sound->samples.size(); ++i) {
    if (bytes == 1) {
      // Unsigned 8-bit sound is centred on 128, so 128 becomes 0, 0 becomes -32768 and 255 becomes
      // 32512.
      sound->samples[i] = static_cast<int16_t>((source[i] - 128) * 256);
    } else {
      sound->samples[i] = static_cast<int16_t>(Le16(source + 2 * i));
    }
  }
  return sound;
}

}  // namespace

// Full volume and fade give 10000 / 100 * 35 - 3500 = 0, and volume 50 gives -1750. The division
// comes first, so products from 1 to 99 all give -3500, while a product of 0 gives the mixer's own
// silence value.
int MixerVolume(int volume, int fadeLevel) {
  const int product = volume * fadeLevel;
  if (product <= 0) return TMixerVoice::kSilence;
  return product / 100 * 35 - 3500;
}

TWaveData ReadWaveData(const uint8_t* file, size_t size) {
  // The size test must come first, as the comparisons read up to byte 11.
  if (size < 12 || std::memcmp(file, "RIFF", 4) != 0 || std::memcmp(file + 8, "WAVE", 4) != 0) {
    throw EInvalidWaveFile();
  }
  size_t offset = 12;
  const auto [format_at, format_size] = FindChunk(file, size, offset, "fmt ");
  // The six fields read below take 16 bytes; anything after them in the chunk is skipped.
  if (format_size < 16) throw EInvalidWaveFile();
  const uint8_t* f = file + format_at;
  TWaveFormat format;
  format.FormatTag = Le16(f);
  if (format.FormatTag != kFormatPcm && format.FormatTag != kFormatAdpcm) throw EInvalidWaveFile();
  format.Channels = Le16(f + 2);
  format.SamplesPerSec = Le32(f + 4);
  format.AvgBytesPerSec = Le32(f + 8);
  format.BlockAlign = Le16(f + 12);
  format.BitsPerSample = Le16(f + 14);
  // The search goes on from where the format chunk ended, so the data chunk has to follow it.
  const auto [data_at, data_size] = FindChunk(file, size, offset, "data");

  TWaveData wave;
  if (format.FormatTag == kFormatPcm) {
    wave.Format = format;
    wave.Samples.assign(file + data_at, file + data_at + data_size);
    return wave;
  }
  // The decoder gets the whole file rather than the data chunk. The format is then rebuilt for
  // 16-bit PCM: 22050 Hz stereo has a BlockAlign of 4 and 88200 bytes per second.
  platform::DecodedWave decoded;
  std::string reason;
  if (!platform::DecodeCompressedWave(file, size, decoded, reason)) throw EAcmError(reason);
  if (decoded.channels != format.Channels || decoded.channels > 2) throw EAcmError("unexpected channel count");
  wave.Format.FormatTag = kFormatPcm;
  wave.Format.Channels = static_cast<uint16_t>(decoded.channels);
  wave.Format.SamplesPerSec = static_cast<uint32_t>(decoded.rate);
  wave.Format.BitsPerSample = 16;
  wave.Format.BlockAlign = static_cast<uint16_t>(decoded.channels * 2);
  wave.Format.AvgBytesPerSec = wave.Format.SamplesPerSec * wave.Format.BlockAlign;
  wave.Samples = std::move(decoded.samples);
  return wave;
}

// --- TWaveBuffer --------------------------------------------------------------

TWaveBuffer::TWaveBuffer(TWavePlayer& player) : player_(player) {}

TWaveBuffer::~TWaveBuffer() { Unload(); }

void TWaveBuffer::Unload() {
  // A fresh TVoice releases the mixer voice and puts the controls and fade back to their defaults.
  // Loaded() goes by the voices, so this alone makes the buffer count as empty.
  for (TVoice& voice : voices_) voice = TVoice{};
  file_name_.clear();
  next_voice_ = 0;
}

void TWaveBuffer::Load(const std::string& path) {
  Unload();
  std::vector<uint8_t> bytes;
  try {
    bytes = ReadAudioFile(path);
  } catch (const std::runtime_error&) {
    throw EInvalidWaveFile();
  }
  LoadFromMemory(bytes.data(), bytes.size(), path);
}

void TWaveBuffer::LoadFromMemory(const uint8_t* data, size_t size, const std::string& name) {
  Unload();
  // Reading and converting may throw, so both come before any voice is made and a bad file leaves
  // the buffer unloaded.
  const TWaveData wave = ReadWaveData(data, size);
  // All four voices share the one copy of the samples.
  const std::shared_ptr<const TPcmSound> sound = MakeSound(wave.Format, wave.Samples);
  for (TVoice& voice : voices_) {
    voice.Mixer = std::make_unique<TMixerVoice>(player_.Mixer(), sound);
    voice.Mixer->SetFrequency(sound->rate);
  }
  format_ = wave.Format;
  sample_rate_ = static_cast<int>(wave.Format.SamplesPerSec);
  bytes_per_second_ = static_cast<int>(std::min<uint32_t>(wave.Format.AvgBytesPerSec, 0x7FFFFFFF));
  file_name_ = name;
}

// Voice numbers of kVoiceCount and above are ignored without an error.
template <typename F>
void TWaveBuffer::ForVoices(int voice, F action) {
  if (voice < 0) {
    for (TVoice& each : voices_) action(each);
  } else if (voice < kVoiceCount) {
    action(voices_[voice]);
  }
}

TMixerVoice* TWaveBuffer::MixerVoice(int index) const {
  if (index < 0 || index >= kVoiceCount) return nullptr;
  return voices_[index].Mixer.get();
}

void TWaveBuffer::Play(int volume, int tempo, int balance, bool loop) {
  if (!Loaded()) return;
  const int index = next_voice_;
  TVoice& voice = voices_[index];
  // The fade is cleared before SetVolume, whose Update works out the mixer volume from FadeLevel;
  // otherwise the play would start at the level of an old fade.
  voice.FadingIn = voice.FadingOut = false;
  voice.FadeLevel = 100;
  SetVolume(index, volume);
  SetTempo(index, tempo);
  SetBalance(index, balance);
  // The voice may still be sounding from four plays ago, so it is stopped and rewound before it
  // starts.
  voice.Mixer->Stop();
  voice.Mixer->Rewind();
  voice.Mixer->Play(loop);
  next_voice_ = (index + 1) % kVoiceCount;
}

void TWaveBuffer::Stop() {
  for (TVoice& voice : voices_) {
    if (voice.Mixer) voice.Mixer->Stop();
  }
}

void TWaveBuffer::StartFadeIn(int ms) {
  // Voice 0 stands for all four: while it is fading in, another call does not restart the fade.
  // With ms at 0 or below the level goes straight to 100.
  if (voices_[0].FadingIn) return;
  const int64_t now = player_.Clock().Now();
  for (TVoice& voice : voices_) {
    voice.FadingIn = ms > 0;
    voice.FadingOut = false;
    voice.FadeTime = ms;
    voice.FadeLevel = ms > 0 ? 0 : 100;
    voice.FadeStartTime = now;
  }
  Update();
}

void TWaveBuffer::StartFadeOut(int ms) {
  // The same rule as for fading in. At the end of the fade the voices are silent but still
  // playing, as nothing here calls Stop.
  if (voices_[0].FadingOut) return;
  const int64_t now = player_.Clock().Now();
  for (TVoice& voice : voices_) {
    voice.FadingOut = ms > 0;
    voice.FadingIn = false;
    voice.FadeTime = ms;
    voice.FadeLevel = ms > 0 ? 100 : 0;
    voice.FadeStartTime = now;
  }
  Update();
}

void TWaveBuffer::SetVolume(int voice, int volume) {
  ForVoices(voice, [&](TVoice& each) { each.Volume = std::clamp(volume, 0, 100); });
  // The mixer volume also depends on the fade, so it is set through Update rather than here.
  Update();
}

void TWaveBuffer::SetBalance(int voice, int balance) {
  ForVoices(voice, [&](TVoice& each) {
    each.Balance = std::clamp(balance, 0, 100);
    if (each.Mixer) each.Mixer->SetPan(MixerPan(each.Balance));
  });
}

void TWaveBuffer::SetTempo(int voice, int tempo) {
  ForVoices(voice, [&](TVoice& each) {
    each.Tempo = std::clamp(tempo, 1, 10000);
    // Tempo is a percentage of the sound's rate: 150 on 22050 Hz gives 33075 Hz. The product is
    // 64-bit because a tempo of 10000 overflows an int at common rates.
    const int64_t frequency = int64_t{each.Tempo} * sample_rate_ / 100;
    if (each.Mixer) {
      each.Mixer->SetFrequency(
          static_cast<int>(std::clamp<int64_t>(frequency, TMixerVoice::kMinFrequency, TMixerVoice::kMaxFrequency)));
    }
  });
}

bool TWaveBuffer::IsPlaying() {
  return std::any_of(voices_.begin(), voices_.end(),
                     [](const TVoice& voice) { return voice.Mixer && voice.Mixer->IsPlaying(); });
}

int TWaveBuffer::Position() {
  for (const TVoice& voice : voices_) {
    if (voice.Mixer && voice.Mixer->IsPlaying()) {
      if (bytes_per_second_ <= 0) return 0;
      // Frames become bytes and then whole seconds: 88200 frames of 4 bytes at 176400 bytes per
      // second are 2.
      return static_cast<int>(voice.Mixer->PositionFrames() * format_.BlockAlign / bytes_per_second_);
    }
  }
  return 0;
}

bool TWaveBuffer::HasLooped() {
  return std::any_of(voices_.begin(), voices_.end(),
                     [](const TVoice& voice) { return voice.Mixer && voice.Mixer->LoopCount() > 0; });
}

void TWaveBuffer::Update() {
  const int64_t now = player_.Clock().Now();
  for (TVoice& voice : voices_) {
    if (voice.Mixer) UpdateVoice(voice, now);
  }
}

// Call only for a voice with a mixer voice. A fading flag is set only with a FadeTime above 0, so
// the division is defined. After 500 ms of a 2000 ms fade the level is 25 on the way in and 75 on
// the way out.
void TWaveBuffer::UpdateVoice(TVoice& voice, int64_t now) {
  if (voice.FadingIn) {
    voice.FadeLevel = MulDiv(now - voice.FadeStartTime, 100, voice.FadeTime);
    if (voice.FadeLevel >= 100) {
      voice.FadeLevel = 100;
      voice.FadingIn = false;
    }
  } else if (voice.FadingOut) {
    voice.FadeLevel = 100 - MulDiv(now - voice.FadeStartTime, 100, voice.FadeTime);
    if (voice.FadeLevel <= 0) {
      voice.FadeLevel = 0;
      voice.FadingOut = false;
    }
  }
  const int volume = MixerVolume(voice.Volume, voice.FadeLevel);
  // The mixer is told only of a change, since this runs for every voice at each update.
  if (volume != voice.Mixer->Volume()) voice.Mixer->SetVolume(volume);
  // Our mixer keeps its buffers in memory: none is ever lost, so nothing
  // needs reloading here.
}

// --- TWavePlayer --------------------------------------------------------------

TAudioMixer& TWavePlayer::Require(TAudioMixer* mixer) {
  // Runs in the initialiser list, so a null mixer throws before a reference is made from it or a
  // buffer is built.
  if (mixer == nullptr) throw EDirectSoundError(EDirectSoundError::TUnavailable{});
  return *mixer;
}

TWavePlayer::TWavePlayer(TAudioMixer* mixer, TAudioClock& clock)
    : mixer_(Require(mixer)), clock_(clock), music_(std::make_unique<TWaveBuffer>(*this)) {}

TWavePlayer::~TWavePlayer() = default;

void TWavePlayer::SetChannelCount(int count) {
  // Channels that remain keep their sounds, because only the end of the row changes.
  const auto wanted = static_cast<size_t>(std::max(count, 0));
  while (channels_.size() > wanted) channels_.pop_back();
  while (channels_.size() < wanted) channels_.push_back(std::make_unique<TWaveBuffer>(*this));
}

void TWavePlayer::Update() {
  music_->Update();
  for (auto& channel : channels_) channel->Update();
}

}  // namespace zorv
