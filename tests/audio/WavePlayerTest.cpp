// Wave files, the wave player's rules and our mixer's output, pulled from the
// headless audio device by hand.
#include <gtest/gtest.h>

#include <cmath>

#include "AudioTestSupport.h"
#include "audio/WavePlayer.h"
#include "platform/headless/HeadlessAudioDevice.h"

namespace zorv {
namespace {

// Loads waves built in memory into the player's channels, plays them and checks the mixer's voices
// and the frames that come out. A test fills a buffer through Load, starts it with Play and then
// calls Pull on the headless device, which moves playback on by exactly the frames asked for.
// Fades follow the fake clock instead: setting it has no effect on a level until Update runs.
// Buffer, voice and output are therefore examined at known positions and times, without a sound
// card or a real wait. The fixture opens sixteen channels and keeps a plain pointer to the device
// that the mixer owns.
class WavePlayerTest : public ::testing::Test {
 protected:
  WavePlayerTest() {
    auto headless = std::make_unique<platform::HeadlessAudioDevice>();
    // The plain pointer has to be taken before the move, because headless is null once the mixer
    // owns the device.
    device = headless.get();
    mixer = std::make_unique<TAudioMixer>(std::move(headless));
    player = std::make_unique<TWavePlayer>(mixer.get(), clock);
    player->SetChannelCount(16);
  }

  // Loads over whatever the channel held and returns its buffer. Exceptions from LoadFromMemory
  // pass straight through, which is what the tests of damaged files catch.
  TWaveBuffer& Load(int channel, const std::vector<uint8_t>& file, const std::string& name = "sound.wav") {
    TWaveBuffer& buffer = player->Channel(channel);
    buffer.LoadFromMemory(file.data(), file.size(), name);
    return buffer;
  }

  // Left and right of output frame `frame`.
  static std::pair<int, int> Frame(const std::vector<int16_t>& samples, size_t frame) {
    // Output is interleaved stereo, so frame 9 is samples 18 and 19. The vector must hold at least
    // 2 * frame + 2 samples.
    return {samples[2 * frame], samples[2 * frame + 1]};
  }

  // Members are destroyed in reverse order: the player goes first, then the mixer it was given a
  // pointer to, and the clock last.
  test::TFakeClock clock;
  platform::HeadlessAudioDevice* device = nullptr;
  std::unique_ptr<TAudioMixer> mixer;
  std::unique_ptr<TWavePlayer> player;
};

TEST_F(WavePlayerTest, ReadsPcmPastOtherChunksAndPadding) {
  const std::vector<int16_t> samples = {100, -100, 200, -200};
  std::vector<uint8_t> data;
  for (int16_t s : samples) {
    data.push_back(static_cast<uint8_t>(s));
    // Wave data is little-endian. -100 is 0xFF9C and becomes 9C FF; going through uint16_t makes
    // the shift work on a non-negative number.
    data.push_back(static_cast<uint8_t>(static_cast<uint16_t>(s) >> 8));
  }
  // The LIST body has five bytes, so a reader that forgets the pad byte would look for the next
  // chunk header one byte too early. The fact chunk must be passed over as well.
  const std::vector<uint8_t> file =
      test::RiffWave({test::Chunk("LIST", {'I', 'N', 'F', 'O', 'x'}),  // odd size: one pad byte
                      test::Chunk("fmt ", test::FormatChunkBody(1, 2, 11025, 16)), test::Chunk("fact", {4, 0, 0, 0}),
                      test::Chunk("data", data)});
  const TWaveData wave = ReadWaveData(file.data(), file.size());
  EXPECT_EQ(wave.Format.FormatTag, 1);
  EXPECT_EQ(wave.Format.Channels, 2);
  EXPECT_EQ(wave.Format.SamplesPerSec, 11025u);
  // 11025 frames a second at 4 bytes a frame make 44100.
  EXPECT_EQ(wave.Format.AvgBytesPerSec, 44100u);
  EXPECT_EQ(wave.Format.BlockAlign, 4);
  EXPECT_EQ(wave.Format.BitsPerSample, 16);
  EXPECT_EQ(wave.Samples, data);

  TWaveBuffer& buffer = Load(3, file, "with-list.wav");
  EXPECT_TRUE(buffer.Loaded());
  EXPECT_EQ(buffer.FileName(), "with-list.wav");
  // Eight data bytes in blocks of four are two stereo frames.
  EXPECT_EQ(buffer.MixerVoice(0)->Sound()->Frames(), 2);
}

TEST_F(WavePlayerTest, DamagedWaveFilesAreInvalidAndLeaveTheBufferEmpty) {
  const std::vector<uint8_t> format = test::Chunk("fmt ", test::FormatChunkBody(1, 1, 22050, 16));
  const std::vector<uint8_t> data = test::Chunk("data", {0, 0, 1, 0});
  // Cuts bytes off the end but leaves the sizes written in the headers, so the file claims more
  // than it holds.
  auto without_tail = [](std::vector<uint8_t> bytes, size_t count) {
    bytes.resize(bytes.size() - count);
    return bytes;
  };
  std::vector<uint8_t> short_format = test::FormatChunkBody(1, 1, 22050, 16);
  // Fourteen bytes end just before the bits-per-sample field, which PCM needs.
  short_format.resize(14);
  std::vector<uint8_t> float_format = test::FormatChunkBody(3, 1, 22050, 32);
  // The size reads as 0xFFFFFFF0. Added to the 20 bytes before the chunk's body in 32-bit
  // arithmetic it would wrap round to offset 4, so the bounds check must not overflow.
  std::vector<uint8_t> huge_chunk = {'J', 'U', 'N', 'K', 0xF0, 0xFF, 0xFF, 0xFF};
  struct Case {
    const char* name;
    std::vector<uint8_t> file;
  };
  const std::vector<Case> cases = {
      {"empty", {}},
      {"shorter than the RIFF header", {'R', 'I', 'F', 'F', 0, 0}},
      {"not RIFF", {'M', 'T', 'h', 'd', 0, 0, 0, 6, 0, 0, 0, 1, 0, 96}},
      {"not WAVE", {'R', 'I', 'F', 'F', 4, 0, 0, 0, 'A', 'V', 'I', ' '}},
      {"no format chunk", test::RiffWave({data})},
      {"data before the format", test::RiffWave({data, format})},
      {"format chunk of 14 bytes", test::RiffWave({test::Chunk("fmt ", short_format), data})},
      {"floating-point samples", test::RiffWave({test::Chunk("fmt ", float_format), data})},
      {"IMA ADPCM", test::RiffWave({test::Chunk("fmt ", test::FormatChunkBody(0x11, 1, 22050, 4)), data})},
      {"no data chunk", test::RiffWave({format})},
      {"data larger than the file", without_tail(test::RiffWave({format, data}), 2)},
      {"chunk size beyond the file", test::RiffWave({huge_chunk, format, data})},
      {"format chunk cut off", without_tail(test::RiffWave({format}), 4)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A good sound goes in first, so the checks below show that a failed load also clears what the
    // channel held before.
    Load(0, test::ConstantWave(22050, 100, 1));
    try {
      Load(0, c.file);
      ADD_FAILURE() << "loaded";
    } catch (const EInvalidWaveFile& error) {
      EXPECT_STREQ(error.what(), "Invalid wave file");
    }
    EXPECT_FALSE(player->Channel(0).Loaded());
    EXPECT_EQ(player->Channel(0).FileName(), "");
    // Playing an emptied buffer must do nothing rather than start a voice.
    player->Channel(0).Play(100, 100, 50, false);
    EXPECT_FALSE(player->Channel(0).IsPlaying());
  }
}

TEST_F(WavePlayerTest, SamplesTheMixerCannotPlayAreMixerErrors) {
  // Twelve bytes are whole blocks in the cases that use them: four of 3 bytes or one of 12. The
  // refusal thus comes from the format, not from a ragged length.
  const std::vector<uint8_t> data = test::Chunk("data", std::vector<uint8_t>(12, 0));
  std::vector<uint8_t> wrong_align = test::FormatChunkBody(1, 2, 22050, 16);
  // Byte 12 is the low byte of the block size. Two channels of 16 bits need 4, so 3 contradicts
  // the other fields.
  wrong_align[12] = 3;
  struct Case {
    const char* name;
    std::vector<uint8_t> file;
  };
  const std::vector<Case> cases = {
      {"24-bit samples", test::RiffWave({test::Chunk("fmt ", test::FormatChunkBody(1, 1, 22050, 24)), data})},
      {"six channels", test::RiffWave({test::Chunk("fmt ", test::FormatChunkBody(1, 6, 22050, 16)), data})},
      {"block size not channels × bytes", test::RiffWave({test::Chunk("fmt ", wrong_align), data})},
      {"no samples",
       test::RiffWave({test::Chunk("fmt ", test::FormatChunkBody(1, 1, 22050, 16)), test::Chunk("data", {})})},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    try {
      Load(0, c.file);
      ADD_FAILURE() << "loaded";
    } catch (const EDirectSoundError& error) {
      // rfind with position 0 tests for a prefix; what follows the bracket is left open.
      EXPECT_EQ(std::string(error.what()).rfind("DirectSound Error\r(", 0), 0u) << error.what();
    }
    EXPECT_FALSE(player->Channel(0).Loaded());
  }
}

TEST_F(WavePlayerTest, MicrosoftAdpcmIsConvertedToPcm) {
  const std::vector<uint8_t> file = test::ConstantAdpcmWave(22050, 2, 900, 1234);
  TWaveBuffer& buffer = Load(0, file, "adpcm.wav");
  EXPECT_EQ(buffer.Format().FormatTag, 1);
  EXPECT_EQ(buffer.Format().Channels, 1);
  EXPECT_EQ(buffer.Format().SamplesPerSec, 22050u);
  EXPECT_EQ(buffer.Format().BitsPerSample, 16);
  EXPECT_EQ(buffer.Format().BlockAlign, 2);
  // 22050 frames of 2 bytes each: the format now describes the decoded sound, not the compressed
  // file.
  EXPECT_EQ(buffer.Format().AvgBytesPerSec, 44100u);
  const auto& sound = buffer.MixerVoice(0)->Sound();
  ASSERT_EQ(sound->Frames(), 900);  // cut to the fact chunk's count
  // ASSERT stops at the first wrong sample, where EXPECT could report 900 failures.
  for (int16_t sample : sound->samples) ASSERT_EQ(sample, 1234);
}

TEST_F(WavePlayerTest, AdpcmTheDecoderRefusesIsAConverterError) {
  std::vector<uint8_t> file = test::ConstantAdpcmWave(22050, 1, 500, 0);
  // The samples-per-block field of the format chunk (offset 12 + 8 + 18)
  // claims more samples than a block can hold.
  file[38] = 2000 & 0xFF;
  // 2000 is 0x07D0, stored low byte first: D0 in byte 38 and 07 in byte 39.
  file[39] = 2000 >> 8;
  try {
    Load(0, file);
    ADD_FAILURE() << "loaded";
  } catch (const EAcmError& error) {
    EXPECT_EQ(std::string(error.what()).rfind("ACM Error\r(", 0), 0u) << error.what();
  }
  EXPECT_FALSE(player->Channel(0).Loaded());
}

TEST_F(WavePlayerTest, ControlsBecomeMixerVolumePanAndFrequency) {
  struct Case {
    uint32_t rate;
    int volume, tempo, balance;
    int mixer_volume, pan, frequency;
  };
  // Each volume point below 100 costs 35 units, so 50 gives -1750, while 0 drops to -10000. Each
  // balance point away from 50 is 60 units of pan. Frequency is rate * tempo / 100, cut to a whole
  // number and held within 100 to 100000: 22050 at tempo 1 gives 220, and 8000 at tempo 1 gives
  // 100 instead of 80. The last row shows inputs being clamped first: volume 150 acts as 100,
  // tempo -5 as 1 and balance 120 as 100.
  const std::vector<Case> cases = {
      {22050, 100, 100, 50, 0, 0, 22050},     {22050, 50, 100, 50, -1750, 0, 22050},
      {22050, 0, 100, 50, -10000, 0, 22050},  {22050, 100, 200, 50, 0, 0, 44100},
      {22050, 100, 1, 50, 0, 0, 220},         {8000, 100, 1, 50, 0, 0, 100},
      {8000, 100, 10000, 50, 0, 0, 100000},   {44100, 100, 100, 0, 0, -3000, 44100},
      {44100, 100, 100, 100, 0, 3000, 44100}, {44100, 150, -5, 120, 0, 3000, 441},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.rate << " Hz, volume " << c.volume << " tempo " << c.tempo << " balance "
                                    << c.balance);
    TWaveBuffer& buffer = Load(1, test::ConstantWave(c.rate, 1000, 1));
    buffer.Play(c.volume, c.tempo, c.balance, false);
    const TMixerVoice* voice = buffer.MixerVoice(0);
    EXPECT_EQ(voice->Volume(), c.mixer_volume);
    EXPECT_EQ(voice->Pan(), c.pan);
    EXPECT_EQ(voice->Frequency(), c.frequency);
  }
  // Fade levels below 100 only arise in fades; the formula at its edges.
  EXPECT_EQ(MixerVolume(1, 1), -3500);
  // A fade level of 0 jumps to -10000 even at full volume, far below the -3500 that the smallest
  // audible setting reaches.
  EXPECT_EQ(MixerVolume(100, 0), -10000);
  // Volume and fade level multiply: half a fade at full volume equals volume 50 without a fade.
  EXPECT_EQ(MixerVolume(100, 50), -1750);
}

TEST_F(WavePlayerTest, AFifthPlayRestartsTheOldestOfFourVoices) {
  // One second of sound outlasts the 402 frames pulled here, so no voice ends by itself.
  TWaveBuffer& buffer = Load(0, test::ConstantWave(44100, 44100, 100));
  for (int play = 0; play < 4; ++play) {
    buffer.Play(100, 100, 50, false);
    device->Pull(100);
  }
  EXPECT_EQ(buffer.NextVoice(), 0);
  for (int voice = 0; voice < 4; ++voice) EXPECT_TRUE(buffer.MixerVoice(voice)->IsPlaying());
  // Four copies at once: the output is four times the sound.
  EXPECT_EQ(device->Pull(1)[0], 400);
  buffer.Play(100, 100, 50, false);
  EXPECT_EQ(buffer.NextVoice(), 1);
  // 401 frames have been pulled by now. Voice 1 started after the first 100 and stands at 301,
  // voice 3 after 300 and stands at 101; voice 0, the oldest, was taken again and is back at the
  // start.
  EXPECT_EQ(buffer.MixerVoice(0)->PositionFrames(), 0);
  EXPECT_EQ(buffer.MixerVoice(1)->PositionFrames(), 301);
  EXPECT_EQ(buffer.MixerVoice(3)->PositionFrames(), 101);
  buffer.Stop();
  EXPECT_FALSE(buffer.IsPlaying());
  EXPECT_EQ(device->Pull(1)[0], 0);
}

TEST_F(WavePlayerTest, OutputFollowsVolumeAndPan) {
  struct Case {
    int volume, balance;
    double left, right;
  };
  // Volume 50 is -17.5 dB (× 0.1334); a side panned away is -30 dB (× 0.0316).
  const std::vector<Case> cases = {
      {100, 50, 10000, 10000}, {50, 50, 1333.5, 1333.5}, {100, 0, 10000, 316.2}, {100, 100, 316.2, 10000},
      {0, 50, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "volume " << c.volume << " balance " << c.balance);
    TWaveBuffer& buffer = Load(0, test::ConstantWave(44100, 1000, 10000));
    buffer.Play(c.volume, 100, c.balance, false);
    const std::vector<int16_t> out = device->Pull(500);
    // Steps of 99 sample six frames, 0 to 495, well inside the 1000-frame sound.
    for (size_t frame = 0; frame < 500; frame += 99) {
      const auto [left, right] = Frame(out, frame);
      EXPECT_NEAR(left, c.left, 2.0);
      EXPECT_NEAR(right, c.right, 2.0);
    }
  }
}

TEST_F(WavePlayerTest, TempoChangesTheRateAndTheLength) {
  struct Case {
    int tempo;
    size_t frames_playing;
  };
  // 4410 frames at 44100 Hz.
  for (const Case& c : {Case{200, 2205}, Case{100, 4410}, Case{50, 8820}}) {
    SCOPED_TRACE(c.tempo);
    TWaveBuffer& buffer = Load(0, test::ConstantWave(44100, 4410, 1000));
    buffer.Play(100, c.tempo, 50, false);
    // Stops one frame short of the end, so the voice must still be playing at full level; the two
    // frames pulled afterwards carry it past the end. At tempo 200 that is 2204 frames and then
    // 2206.
    const std::vector<int16_t> out = device->Pull(static_cast<int>(c.frames_playing) - 1);
    EXPECT_TRUE(buffer.IsPlaying());
    // The second sample from the end is the left side of the last frame.
    EXPECT_EQ(out[out.size() - 2], 1000);
    device->Pull(2);
    EXPECT_FALSE(buffer.IsPlaying());
  }
  // Half speed interpolates between neighbouring samples.
  std::vector<int16_t> ramp;
  for (int i = 0; i < 100; ++i) ramp.push_back(static_cast<int16_t>(i * 100));
  const std::vector<uint8_t> file = test::MakeWave16(1, 44100, ramp);
  TWaveBuffer& buffer = Load(0, file);
  buffer.Play(100, 50, 50, false);
  const std::vector<int16_t> out = device->Pull(20);
  for (size_t frame = 0; frame < 20; ++frame) {
    // At half speed, output frame 3 falls at 1.5 in the ramp, midway between 100 and 200, and
    // gives 150. The tolerance of 1 allows for rounding.
    EXPECT_NEAR(Frame(out, frame).first, static_cast<double>(frame) * 50, 1.0) << frame;
  }
}

TEST_F(WavePlayerTest, EightBitAndStereoSoundsMix) {
  // Eight-bit samples are unsigned around 128, so 0xC0 becomes (192 - 128) * 256 = 16384, and the
  // mono sound reaches both sides.
  TWaveBuffer& eight = Load(0, test::MakeWave8(1, 44100, std::vector<uint8_t>(100, 0xC0)));
  TWaveBuffer& stereo = Load(1, test::MakeWave16(2, 44100, {1000, -2000, 1000, -2000, 1000, -2000}));
  eight.Play(100, 100, 50, false);
  stereo.Play(100, 100, 50, false);
  const auto [left, right] = Frame(device->Pull(1), 0);
  EXPECT_EQ(left, 16384 + 1000);
  EXPECT_EQ(right, 16384 - 2000);
}

TEST_F(WavePlayerTest, SixteenChannelsMixIntoOneClampedStream) {
  for (int channel = 0; channel < 16; ++channel) {
    Load(channel, test::ConstantWave(22050, 2000, 1000), "sound" + std::to_string(channel) + ".wav")
        .Play(100, 100, 50, false);
  }
  // 16 * 1000 still fits in 16 bits, so the sum comes out unclamped.
  EXPECT_EQ(Frame(device->Pull(10), 9).first, 16000);
  for (int channel = 0; channel < 16; ++channel) {
    Load(channel, test::ConstantWave(22050, 2000, 4000)).Play(100, 100, 50, false);
  }
  // 16 * 4000 = 64000 must stop at 32767; a sum that wrapped would turn negative.
  const auto [left, right] = Frame(device->Pull(10), 9);
  EXPECT_EQ(left, 32767);
  EXPECT_EQ(right, 32767);
  for (int channel = 0; channel < 16; ++channel) {
    // Loading over a playing channel has to silence its old sound. Were the +4000 sounds still
    // running, they would cancel these and the output would be 0, not the lower limit.
    Load(channel, test::ConstantWave(22050, 2000, -4000)).Play(100, 100, 50, false);
  }
  EXPECT_EQ(Frame(device->Pull(10), 9).first, -32768);
}

TEST_F(WavePlayerTest, PositionIsWholeSecondsOfTheFirstPlayingVoice) {
  // Two seconds at 22050 frames of two samples each: 88200 values, 44100 frames.
  std::vector<int16_t> two_seconds(2 * 22050 * 2, 5);
  TWaveBuffer& buffer = Load(0, test::MakeWave16(2, 22050, two_seconds));
  EXPECT_EQ(buffer.Position(), 0);
  buffer.Play(100, 100, 50, false);
  device->Pull(44100 / 2 * 3);  // 1.5 s
  // 1.5 seconds are cut to 1, not rounded to 2.
  EXPECT_EQ(buffer.Position(), 1);
  device->Pull(44100);
  EXPECT_FALSE(buffer.IsPlaying());
  // With no voice playing, the position falls back to 0 instead of staying at the end.
  EXPECT_EQ(buffer.Position(), 0);
}

TEST_F(WavePlayerTest, LoopingMusicWrapsAround) {
  TWaveBuffer& music = player->Music();
  const std::vector<uint8_t> file = test::ConstantWave(44100, 1000, 300);
  music.LoadFromMemory(file.data(), file.size(), "music.wav");
  music.Play(100, 100, 50, true);
  // One frame short of the 1000-frame sound, so it has not wrapped yet.
  device->Pull(999);
  EXPECT_FALSE(music.HasLooped());
  const std::vector<int16_t> out = device->Pull(1500);
  EXPECT_TRUE(music.IsPlaying());
  EXPECT_TRUE(music.HasLooped());
  // 2499 frames have been pulled, past the end twice, and the last one still carries the sound.
  EXPECT_EQ(Frame(out, 1499).first, 300);
  music.Play(100, 100, 50, true);
  // The second Play moves on to voice 1, which starts with no loops of its own.
  EXPECT_FALSE(music.MixerVoice(1)->LoopCount() > 0);
}

TEST_F(WavePlayerTest, FadesRunOnThePeriodicUpdate) {
  TWaveBuffer& buffer = Load(0, test::ConstantWave(22050, 22050 * 10, 1000));
  buffer.Play(100, 100, 50, true);
  clock.Set(1000);
  buffer.StartFadeOut(1000);
  EXPECT_EQ(buffer.FadeLevel(0), 100);
  clock.Set(1250);
  buffer.StartFadeOut(200);  // ignored while fading out
  buffer.Update();
  // 250 of 1000 ms have passed, so a quarter is gone. Had the 200 ms fade replaced the first, it
  // would have begun just now and the level would still be 100.
  EXPECT_EQ(buffer.FadeLevel(0), 75);
  clock.Set(1500);
  player->Update();
  EXPECT_EQ(buffer.FadeLevel(0), 50);
  EXPECT_EQ(buffer.MixerVoice(0)->Volume(), -1750);
  clock.Set(2000);
  player->Update();
  EXPECT_EQ(buffer.FadeLevel(0), 0);
  EXPECT_EQ(buffer.MixerVoice(0)->Volume(), -10000);
  EXPECT_EQ(device->Pull(1)[0], 0);
  // Fading out only silences the voice; it goes on playing, so a later fade-in can bring it back.
  EXPECT_TRUE(buffer.IsPlaying());

  // A fade-in starts from silence; a second one meanwhile is ignored.
  buffer.StartFadeIn(400);
  clock.Set(2100);
  buffer.StartFadeIn(5000);
  buffer.Update();
  // 100 of 400 ms give 25. A fade of 5000 ms started at 2100 would leave the level at 0 here.
  EXPECT_EQ(buffer.FadeLevel(0), 25);
  clock.Set(2400);
  buffer.Update();
  EXPECT_EQ(buffer.FadeLevel(0), 100);
  EXPECT_EQ(buffer.MixerVoice(0)->Volume(), 0);
  // Zero-length fades jump.
  buffer.StartFadeOut(0);
  // A zero length takes effect inside the call, with no Update and no division by the length.
  EXPECT_EQ(buffer.FadeLevel(0), 0);
  buffer.StartFadeIn(0);
  EXPECT_EQ(buffer.FadeLevel(0), 100);
}

TEST_F(WavePlayerTest, ChannelCountGrowsAndShrinks) {
  Load(15, test::ConstantWave(22050, 100, 1), "last.wav");
  player->SetChannelCount(20);
  EXPECT_EQ(player->ChannelCount(), 20);
  // Growing keeps the sounds already loaded, and the added channels start empty.
  EXPECT_EQ(player->Channel(15).FileName(), "last.wav");
  EXPECT_FALSE(player->Channel(19).Loaded());
  // A negative count is treated as 0, after which even channel 0 is out of range.
  player->SetChannelCount(-3);
  EXPECT_EQ(player->ChannelCount(), 0);
  EXPECT_THROW((void)player->Channel(0), std::out_of_range);
}

// Stands apart from the fixture, whose constructor would supply a mixer.
TEST(WavePlayerCreateTest, WithoutAMixerIsUnableToUseDirectSound) {
  test::TFakeClock clock;
  try {
    TWavePlayer player(nullptr, clock);
    ADD_FAILURE() << "created";
  } catch (const EDirectSoundError& error) {
    EXPECT_STREQ(error.what(), "Unable to use DirectSound");
  }
}

}  // namespace
}  // namespace zorv
