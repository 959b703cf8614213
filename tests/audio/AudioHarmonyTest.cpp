// The audio facade through the flat functions the game calls: which player
// takes a piece of music, the sound-effect channels, and failures that
// stay silent.
#include <gtest/gtest.h>

#include "AudioTestSupport.h"
#include "audio/Harmony.h"
#include "platform/headless/HeadlessAudioDevice.h"
#include "platform/headless/HeadlessPlatform.h"

namespace zorv {
namespace {

using test::TMidiTrackWriter;

// One note held for 8 quarter notes. At the MIDI default of 120 quarters a minute this is 480 × 8
// = 3840 ticks at 960 a second, or 4 seconds, so tests that look at the position after one second
// are well inside the piece.
std::vector<uint8_t> LongSong() {
  TMidiTrackWriter track;
  track.NoteOn(0, 0, 60, 100).NoteOff(480 * 8, 0, 60).EndOfTrack();
  return test::MakeMidiFile(480, {track});
}

// Runs the facade on a clock and a device that the test moves by hand. MIDI depends on the clock
// and wave and MP3 sound on the frames pulled from the device, so a test has to move whichever one
// its music follows, and both when it compares players.
class AudioHarmonyTest : public ::testing::Test {
 protected:
  // Each raw pointer is taken before its owner is moved into the setup, because the facade owns
  // the clock and the device from then on. A failed ASSERT here keeps the test body from running
  // with a null facade.
  void SetUp() override {
    THarmonySetup setup;
    auto fake_clock = std::make_unique<test::TFakeClock>();
    clock = fake_clock.get();
    setup.Clock = std::move(fake_clock);
    auto headless = std::make_unique<platform::HeadlessAudioDevice>();
    device = headless.get();
    setup.Device = std::move(headless);
    // The factory ignores the mixer and hands out an output that only records. It reads `clock`
    // when it is called, so `clock` must be set before HarmonyInit.
    setup.MidiOutput = [this](TAudioMixer*) { return std::make_unique<test::TRecordingMidiOutput>(log, *clock); };
    ASSERT_TRUE(HarmonyInit(std::move(setup)));
    ASSERT_TRUE(HarmonyOpenMidi());
    ASSERT_TRUE(HarmonyOpenWave());
    facade = Harmony();
  }
  void TearDown() override { HarmonyDone(); }

  // A sound of `seconds` at 22050 Hz under `name`.
  std::string Sound(const std::string& name, double seconds = 1.0) {
    // Mono 16-bit frames, all with the value 1000: 0.5 seconds gives 11025 frames. The constant
    // level lets a test count the voices that sound by the height of the mix.
    return folder.Write(name, test::ConstantWave(22050, static_cast<int>(seconds * 22050), 1000));
  }
  TWaveBuffer& Channel(int index) { return facade->Wave()->Channel(index); }

  test::TTempFolder folder;
  // Shared with the recording output, which the facade owns, so the log can be read however long
  // that output lives.
  std::shared_ptr<test::TMidiLog> log = std::make_shared<test::TMidiLog>();
  test::TFakeClock* clock = nullptr;
  platform::HeadlessAudioDevice* device = nullptr;
  TAudioHarmony* facade = nullptr;
};

// The first bytes are tried before the name: "MThd" and "RIFF" pick their player even under an
// .mp3 name. MPEG data has no such mark here and relies on its extension in either case, which is
// why the same bytes play as theme.MP3 and not as theme.ogg.
TEST_F(AudioHarmonyTest, MusicPlaysInThePlayerItsFirstBytesOrExtensionCallFor) {
  enum Player { None, Midi, Wave, Mp3 };
  struct Case {
    const char* name;
    std::vector<uint8_t> content;
    Player player;
  };
  // The last three cases reach no player: a MIDI header that stops after its length, a RIFF file
  // without chunks, and two bytes that are too few to hold a four-letter mark.
  const std::vector<Case> cases = {
      {"song.mid", LongSong(), Midi},
      {"song.mp3", LongSong(), Midi},  // "MThd" wins over the name
      {"theme.mp3", test::ConstantWave(22050, 22050, 100), Wave},
      {"theme.wav", test::ConstantWave(22050, 22050, 100), Wave},
      {"theme.MP3", test::MakeMpegLayer1(20), Mp3},
      {"theme.ogg", test::MakeMpegLayer1(20), None},
      {"broken.mid", {'M', 'T', 'h', 'd', 0, 0, 0, 7}, None},
      {"broken.wav", {'R', 'I', 'F', 'F', 0, 0, 0, 0, 'W', 'A', 'V', 'E'}, None},
      {"short.mp3", {'I', 'D'}, None},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // With music already running, the None cases also show that a failed start leaves silence: the
    // old piece is stopped and does not play on.
    ASSERT_TRUE(HarmonyPlayMusic(Sound("other.wav")));  // something to stop
    const std::string path = folder.Write(c.name, c.content);
    EXPECT_EQ(HarmonyPlayMusic(path), c.player != None);
    EXPECT_EQ(facade->Midi()->IsPlaying(), c.player == Midi);
    EXPECT_EQ(facade->Wave()->Music().IsPlaying(), c.player == Wave);
    EXPECT_EQ(facade->MP3()->IsPlaying(), c.player == Mp3);
    EXPECT_EQ(HarmonyIsMusicPlaying(), c.player != None);
  }
  EXPECT_FALSE(HarmonyPlayMusic(folder.Path("missing.mid")));
  EXPECT_FALSE(HarmonyIsMusicPlaying());
}

// The voice works in attenuation, where 0 is full volume and negative values are quieter. The
// numbers fit 35 units for each point below 100, so volume 50 gives 50 × -35 = -1750. Balance 50
// is the centre and 0 lies at one end, -3000. Tempo is a percentage of the sound's own rate: 200
// turns 22050 into 44100.
TEST_F(AudioHarmonyTest, WaveMusicLoopsAtFullVolumeUntilToldOtherwise) {
  ASSERT_TRUE(HarmonyPlayMusic(Sound("music.wav", 0.5)));
  const TMixerVoice* voice = facade->Wave()->Music().MixerVoice(0);
  EXPECT_EQ(voice->Volume(), 0);
  EXPECT_EQ(voice->Pan(), 0);
  EXPECT_EQ(voice->Frequency(), 22050);
  ASSERT_TRUE(HarmonySetMusicVolume(50));
  ASSERT_TRUE(HarmonySetMusicBalance(0));
  ASSERT_TRUE(HarmonySetMusicTempo(200));
  EXPECT_EQ(voice->Volume(), -1750);
  EXPECT_EQ(voice->Pan(), -3000);
  EXPECT_EQ(voice->Frequency(), 44100);
  device->Pull(44100 / 2);  // the half-second sound twice over at double speed
  EXPECT_TRUE(HarmonyIsMusicPlaying());
  EXPECT_TRUE(facade->Wave()->Music().HasLooped());
  ASSERT_TRUE(HarmonyStopMusic());
  EXPECT_FALSE(HarmonyIsMusicPlaying());
}

// The level comes from the time passed and not from the number of updates: 50 ms of 1000 leaves
// 95, and 520 ms leaves 48 although few updates ran in between. Fading needs
// HarmonyProcessMessages to be called, since moving the clock alone is not what the test relies
// on.
TEST_F(AudioHarmonyTest, FadesRunBetweenFramesEveryFiftyMilliseconds) {
  ASSERT_TRUE(HarmonyPlayMusic(Sound("music.wav", 5)));
  ASSERT_TRUE(HarmonyFadeOutMusic(1000));
  TWaveBuffer& music = facade->Wave()->Music();
  clock->Set(40);
  HarmonyProcessMessages();
  EXPECT_EQ(music.FadeLevel(0), 100);  // no update due yet
  clock->Set(50);
  HarmonyProcessMessages();
  EXPECT_EQ(music.FadeLevel(0), 95);
  clock->Set(520);
  HarmonyProcessMessages();
  EXPECT_EQ(music.FadeLevel(0), 48);
  clock->Set(1000);
  HarmonyProcessMessages();
  EXPECT_EQ(music.FadeLevel(0), 0);
  EXPECT_EQ(music.MixerVoice(0)->Volume(), -10000);
  // A finished fade-out leaves the music running at the lowest volume; only a stop or other music
  // ends it.
  EXPECT_TRUE(HarmonyIsMusicPlaying());
}

TEST_F(AudioHarmonyTest, MusicPositionIsTicksForMidiAndWholeSecondsOtherwise) {
  ASSERT_TRUE(HarmonyPlayMusic(folder.Write("song.mid", LongSong())));
  // At 480 ticks a quarter and two quarters a second, the second after the set-up is 960 ticks.
  clock->Advance(1140);  // 140 ms of set-up, then a second at 960 ticks
  EXPECT_EQ(HarmonyMusicPosition(), 960);

  ASSERT_TRUE(HarmonyPlayMusic(Sound("music.wav", 5)));
  EXPECT_FALSE(facade->Midi()->IsPlaying());
  // 110250 frames at 44100 Hz are 2.5 seconds, and the position drops the fraction, giving 2. The
  // MP3 below lasts 200 × 12 ms = 2.4 seconds, so 1.5 seconds of it are still inside the first
  // pass and give 1.
  device->Pull(44100 * 5 / 2);
  EXPECT_EQ(HarmonyMusicPosition(), 2);

  ASSERT_TRUE(HarmonyPlayMusic(folder.Write("music.mp3", test::MakeMpegLayer1(200))));
  device->Pull(44100 * 3 / 2);
  EXPECT_EQ(HarmonyMusicPosition(), 1);
  ASSERT_TRUE(HarmonyStopMusic());
  EXPECT_EQ(HarmonyMusicPosition(), 0);
}

// 96 ticks at 96 a quarter last 500 ms, so with 140 ms of set-up the end comes at about 640 ms.
// The two checks at 400 and 800 ms lie on either side of it.
TEST_F(AudioHarmonyTest, MidiMusicHasLoopedOnceItReachedItsEnd) {
  TMidiTrackWriter track;
  track.NoteOn(0, 0, 60, 100).NoteOff(96, 0, 60).EndOfTrack();
  ASSERT_TRUE(HarmonyPlayMusic(folder.Write("short.mid", test::MakeMidiFile(96, {track}))));
  clock->Advance(400);
  EXPECT_FALSE(HarmonyHasMusicLooped());
  clock->Advance(400);
  EXPECT_TRUE(HarmonyHasMusicLooped());
  ASSERT_TRUE(HarmonyFadeInMusic(0));
  ASSERT_TRUE(HarmonySetMusicVolume(40));
  // After a fade-in of no length the volume goes out unscaled: 40 arrives as 40 in controller 7,
  // the channel volume.
  EXPECT_EQ(log->Controllers(7).back().Data2(), 40);
  ASSERT_TRUE(HarmonyStopMusic());
  EXPECT_FALSE(HarmonyHasMusicLooped());
  // Controller 123 is All Notes Off. The log is not cleared in this test, so 16, the number of
  // MIDI channels, is the total for the whole run and not just for the stop.
  EXPECT_EQ(log->Controllers(123).size(), 16u);
}

// A wave that loops is not reported by HarmonyHasMusicLooped, although its buffer knows of it. The
// fresh check after each start also shows that the flag of the piece before does not carry over.
TEST_F(AudioHarmonyTest, OnlyMp3AndMidiMusicReportHavingPlayedThrough) {
  TMidiTrackWriter track;
  track.NoteOn(0, 0, 60, 100).NoteOff(96, 0, 60).EndOfTrack();
  struct Case {
    const char* name;
    std::vector<uint8_t> content;
    bool looped;
  };
  const std::vector<Case> cases = {
      {"short.mid", test::MakeMidiFile(96, {track}), true},  // half a second
      {"short.mp3", test::MakeMpegLayer1(20), true},         // 0.24 s
      {"short.wav", test::ConstantWave(22050, 22050 / 4, 1000), false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_TRUE(HarmonyPlayMusic(folder.Write(c.name, c.content)));
    EXPECT_FALSE(HarmonyHasMusicLooped());
    // A second of sound and of clock: each piece is past its end, looping.
    device->Pull(44100);
    // Sound and clock are moved by the same second, since the MIDI case ignores the pull and the
    // other two need it.
    clock->Advance(1000);
    HarmonyProcessMessages();
    EXPECT_TRUE(HarmonyIsMusicPlaying());
    EXPECT_EQ(HarmonyHasMusicLooped(), c.looped);
  }
  // Reads the buffer left by the last case, so short.wav has to stay at the end of the list.
  EXPECT_TRUE(facade->Wave()->Music().HasLooped());  // it did loop, unreported
}

// A channel has four voices for its one sound. The fifth call starts voice 0 again, which leaves
// voice 1 as the next. The first mixed sample proves it: four voices of 1000 add up to 4000, where
// five would give 5000.
TEST_F(AudioHarmonyTest, TheSameSoundFiveTimesSoundsFourTimesInOneChannel) {
  const std::string jump = Sound("jump.wav");
  for (int i = 0; i < 5; ++i) ASSERT_TRUE(HarmonyPlaySound(jump, 100, 100, 50));
  EXPECT_EQ(Channel(0).FileName(), jump);
  EXPECT_FALSE(Channel(1).Loaded());
  EXPECT_EQ(Channel(0).NextVoice(), 1);
  for (int voice = 0; voice < 4; ++voice) EXPECT_TRUE(Channel(0).MixerVoice(voice)->IsPlaying());
  EXPECT_EQ(device->Pull(1)[0], 4000);
}

TEST_F(AudioHarmonyTest, WithEveryChannelBusyNewSoundsTakeTheChannelsInTurn) {
  // Nothing is pulled from the device while the channels fill, so no sound ends and each new file
  // finds the channels before it busy.
  for (int i = 0; i < 16; ++i) ASSERT_TRUE(HarmonyPlaySound(Sound(std::to_string(i) + ".wav"), 100, 100, 50));
  for (int i = 0; i < 16; ++i) EXPECT_TRUE(Channel(i).IsPlaying());
  EXPECT_EQ(facade->LastChannel(), 15);
  // The turn goes on from the last channel used, 15, and wraps round to 0, then 1. The sounds that
  // were playing there are replaced.
  ASSERT_TRUE(HarmonyPlaySound(Sound("late1.wav"), 100, 100, 50));
  EXPECT_EQ(Channel(0).FileName(), folder.Path("late1.wav"));
  ASSERT_TRUE(HarmonyPlaySound(Sound("late2.wav"), 100, 100, 50));
  EXPECT_EQ(Channel(1).FileName(), folder.Path("late2.wav"));
  EXPECT_EQ(facade->LastChannel(), 1);
  // A finished channel is free again, and is taken first.
  device->Pull(44100 * 3);
  // Three seconds were pulled and each sound lasts one, so all the channels are idle. The search
  // then starts at channel 0 instead of going on after channel 1.
  ASSERT_TRUE(HarmonyPlaySound(Sound("later.wav"), 100, 100, 50));
  EXPECT_EQ(Channel(0).FileName(), folder.Path("later.wav"));
  ASSERT_TRUE(HarmonyStopSounds());
  EXPECT_FALSE(Channel(0).IsPlaying());
}

// Reserving loads the sound without playing it, and the channel is then closed to other sounds
// even while idle. Releasing lifts only that bar: the file stays loaded until another sound needs
// the channel.
TEST_F(AudioHarmonyTest, AReservedChannelKeepsItsSound) {
  const std::string cursor = Sound("cursor.wav");
  ASSERT_TRUE(HarmonyReserveSound(cursor));
  EXPECT_TRUE(facade->Reserved(0));
  EXPECT_EQ(Channel(0).FileName(), cursor);
  // Not playing, but reserved: another sound goes elsewhere.
  ASSERT_TRUE(HarmonyPlaySound(Sound("door.wav"), 100, 100, 50));
  EXPECT_EQ(Channel(1).FileName(), folder.Path("door.wav"));
  EXPECT_EQ(Channel(0).FileName(), cursor);
  // The reserved sound itself plays from its channel without reloading.
  ASSERT_TRUE(HarmonyPlaySound(cursor, 80, 100, 50));
  EXPECT_TRUE(Channel(0).IsPlaying());
  // Volume 80 is 20 points below full, at 35 units each.
  EXPECT_EQ(Channel(0).MixerVoice(0)->Volume(), -700);

  ASSERT_TRUE(HarmonyReleaseSound(cursor));
  EXPECT_FALSE(facade->Reserved(0));
  EXPECT_EQ(Channel(0).FileName(), cursor);
  // Two seconds outlast the one-second sounds. Without this the released channel would still be
  // busy and step.wav would go elsewhere.
  device->Pull(44100 * 2);
  ASSERT_TRUE(HarmonyPlaySound(Sound("step.wav"), 100, 100, 50));
  EXPECT_EQ(Channel(0).FileName(), folder.Path("step.wav"));
}

// Closing must forget the reservations, or channels would come back from reopening barred for
// sounds that nobody holds any more.
TEST_F(AudioHarmonyTest, ClosingTheWaveOutputSilencesSoundsAndDropsReservations) {
  ASSERT_TRUE(HarmonyReserveSound(Sound("cursor.wav")));
  ASSERT_TRUE(HarmonyCloseWave());
  EXPECT_FALSE(HarmonyPlaySound(Sound("door.wav"), 100, 100, 50));
  EXPECT_FALSE(HarmonyReserveSound(Sound("cursor.wav")));
  ASSERT_TRUE(HarmonyOpenWave());
  for (int channel = 0; channel < TAudioHarmony::kChannelCount; ++channel) EXPECT_FALSE(facade->Reserved(channel));
  ASSERT_TRUE(HarmonyReserveSound(Sound("cursor.wav")));
  EXPECT_TRUE(facade->Reserved(0));
}

// Covers a file that is absent, one cut off after its first four bytes, and one with a float
// format chunk (tag 3) and no data chunk. The good sound afterwards shows that no failure leaves
// the facade unusable.
TEST_F(AudioHarmonyTest, BadSoundsFailQuietlyAndTheNextOnePlays) {
  EXPECT_FALSE(HarmonyPlaySound(folder.Path("missing.wav"), 100, 100, 50));
  EXPECT_FALSE(HarmonyPlaySound(folder.Write("bad.wav", {'R', 'I', 'F', 'F'}), 100, 100, 50));
  EXPECT_FALSE(HarmonyReserveSound(
      folder.Write("float.wav", test::RiffWave({test::Chunk("fmt ", test::FormatChunkBody(3, 1, 22050, 32))}))));
  ASSERT_TRUE(HarmonyPlaySound(Sound("good.wav"), 100, 100, 50));
  EXPECT_TRUE(HarmonyStopSounds());
}

// Needs a process without a facade, so every test that makes one must end it with HarmonyDone. The
// ASSERT stops the test at once otherwise, before its calls reach a live facade.
TEST(HarmonyWithoutFacadeTest, EveryFunctionReportsFalse) {
  ASSERT_EQ(Harmony(), nullptr);
  EXPECT_FALSE(HarmonyDone());
  EXPECT_FALSE(HarmonyOpenMidi());
  EXPECT_FALSE(HarmonyOpenWave());
  EXPECT_FALSE(HarmonyCloseWave());
  EXPECT_FALSE(HarmonyPlayMusic("song.mid"));
  EXPECT_FALSE(HarmonyStopMusic());
  EXPECT_FALSE(HarmonyFadeInMusic(100));
  EXPECT_FALSE(HarmonyFadeOutMusic(100));
  EXPECT_FALSE(HarmonySetMusicVolume(100));
  EXPECT_FALSE(HarmonySetMusicTempo(100));
  EXPECT_FALSE(HarmonySetMusicBalance(50));
  EXPECT_FALSE(HarmonyIsMusicPlaying());
  EXPECT_FALSE(HarmonyHasMusicLooped());
  EXPECT_EQ(HarmonyMusicPosition(), 0);
  EXPECT_FALSE(HarmonyPlaySound("a.wav", 100, 100, 50));
  EXPECT_FALSE(HarmonyStopSounds());
  EXPECT_FALSE(HarmonyReserveSound("a.wav"));
  EXPECT_FALSE(HarmonyReleaseSound("a.wav"));
  EXPECT_FALSE(HarmonyProcessMessages());
}

// The setup has a clock but no device and no MIDI output. MIDI can still count ticks, because its
// position depends on the clock alone.
TEST(HarmonyWithoutDeviceTest, MidiStillKeepsTimeWhileWaveAndMp3AreAbsent) {
  THarmonySetup setup;
  auto fake_clock = std::make_unique<test::TFakeClock>();
  test::TFakeClock* clock = fake_clock.get();
  setup.Clock = std::move(fake_clock);
  ASSERT_TRUE(HarmonyInit(std::move(setup)));
  EXPECT_TRUE(HarmonyOpenMidi());  // silent without a mixer
  EXPECT_FALSE(HarmonyOpenWave());
  EXPECT_EQ(Harmony()->MP3(), nullptr);
  test::TTempFolder folder;
  EXPECT_TRUE(HarmonyPlayMusic(folder.Write("song.mid", LongSong())));
  clock->Advance(1140);
  EXPECT_EQ(HarmonyMusicPosition(), 960);
  // The file is valid and exists, so this call and the next fail for want of a wave output and not
  // for want of a file.
  EXPECT_FALSE(HarmonyPlayMusic(folder.Write("music.wav", test::ConstantWave(22050, 100, 0))));
  EXPECT_FALSE(HarmonyPlaySound(folder.Path("music.wav"), 100, 100, 50));
  EXPECT_TRUE(HarmonyDone());
}

TEST(HarmonyHeadlessGameTest, RunsOnTheVirtualClockWithoutASoundDevice) {
  platform::HeadlessPlatform platform;
  ASSERT_TRUE(HarmonyInit(platform));
  TAudioHarmony* first = Harmony();
  // A second start succeeds without building anything new, so pointers taken from the first stay
  // good.
  ASSERT_TRUE(HarmonyInit(platform));  // already there: kept
  EXPECT_EQ(Harmony(), first);
  ASSERT_TRUE(HarmonyOpenMidi());
  ASSERT_TRUE(HarmonyOpenWave());
  test::TTempFolder folder;
  ASSERT_TRUE(HarmonyPlayMusic(folder.Write("song.mid", LongSong())));
  platform.AdvanceClock(1140);
  EXPECT_EQ(HarmonyMusicPosition(), 960);
  // The device plays on the virtual clock: a sound of half a second ends
  // when half a second has passed, not before, whatever the machine.
  ASSERT_TRUE(HarmonyPlaySound(folder.Write("jump.wav", test::ConstantWave(22050, 11025, 1)), 100, 100, 50));
  // 11025 frames at 22050 Hz last 500 ms; the checks stand at 499 and 501 ms, one on each side of
  // the end.
  platform.AdvanceClock(499);
  EXPECT_TRUE(first->Wave()->Channel(0).IsPlaying());
  platform.AdvanceClock(2);
  EXPECT_FALSE(first->Wave()->Channel(0).IsPlaying());
  // No fixture does this here, and a facade left behind would break the tests that expect none.
  EXPECT_TRUE(HarmonyDone());
  EXPECT_EQ(Harmony(), nullptr);
}

}  // namespace
}  // namespace zorv
