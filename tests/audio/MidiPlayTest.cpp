// The MIDI sequencer, checked against the messages a recording output
// receives while a hand-moved clock drives the timer.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <thread>

#include "AudioTestSupport.h"
#include "audio/MidiPlay.h"

namespace zorv {
namespace {

using test::TMidiMessage;
using test::TMidiTrackWriter;

// Builds small MIDI files in memory, loads them into a player and compares what its recording
// output logged with hand-worked expectations. The player and that output share one clock, so
// moving the clock runs the timer and stamps the messages with its time. Playing tests usually go
// through Load, Play and Advance, because song events come only after the 140 ms of device set-up.
// Some tests fire the timer on a thread of its own to check the hand-over to the main thread, and
// the loader tests mainly look at the merged event list.
class MidiPlayTest : public ::testing::Test {
 protected:
  MidiPlayTest() { Recreate(); }

  // The old player is destroyed before its successor is built, so two players are not alive on the
  // same clock and log at once. What the log already holds stays there.
  void Recreate() {
    player.reset();
    player = std::make_unique<TMidiPlayer>(std::make_unique<test::TRecordingMidiOutput>(log, clock), clock);
  }

  // Throws EInvalidMidiFile when the file's structure is damaged. A successful load itself sends
  // messages, so tests that count messages clear the log afterwards.
  void Load(const std::vector<uint8_t>& file) { player->LoadFromMemory(file.data(), file.size(), "song.mid"); }

  // Plays and runs the device set-up (reset at 50 ms, controllers until
  // 130 ms); the next millisecond plays the first events.
  void PlayPastStartUp() {
    player->Play();
    clock.Advance(140);
  }

  // The values a channel's controller was last sent, in order.
  std::vector<int> ControllerValues(int number, int channel) {
    std::vector<int> values;
    // Log order is kept, so back() on the result is the latest value the channel received.
    for (const TMidiMessage& m : log->Controllers(number)) {
      if (m.Channel() == channel) values.push_back(m.Data2());
    }
    return values;
  }

  std::vector<int> NoteOnKeys() {
    std::vector<int> keys;
    // 0x90 is a note-on for channel 0, so the songs checked through this helper put their notes on
    // that channel.
    for (const TMidiMessage& m : log->WithStatus(0x90)) keys.push_back(m.Data1());
    return keys;
  }

  // Waits (without a time limit on the result) until the timer thread has
  // handed something over; gives up after a generous while.
  bool WaitForHandOff() {
    // Sleeps in real time, at least 20 s in all, because the timer thread is a real one and the
    // fake clock says nothing about its progress.
    for (int i = 0; i < 20000 && player->PendingMessages() == 0; ++i) {
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return player->PendingMessages() > 0;
  }

  // Declared before the player, and so destroyed after it: clock and log are still there while the
  // player shuts down.
  test::TFakeClock clock;
  // Shared with the output, so the messages can still be read after the player has been destroyed.
  std::shared_ptr<test::TMidiLog> log = std::make_shared<test::TMidiLog>();
  std::unique_ptr<TMidiPlayer> player;
};

// A song of one note on channel 0 at tick 0 and its end a beat later.
std::vector<uint8_t> OneNoteSong(int division = 480) {
  TMidiTrackWriter track;
  track.NoteOn(0, 0, 60, 100).NoteOff(static_cast<uint32_t>(division), 0, 60).EndOfTrack();
  return test::MakeMidiFile(division, {track});
}

// Writes a format 1 header with big-endian fields; a division of 480 becomes 0x01 0xE0. The length
// argument changes only the declared size: six data bytes are written whatever it says, and a
// caller declaring more must append the rest.
std::vector<uint8_t> Header(uint32_t length, int tracks, int division = 480) {
  std::vector<uint8_t> file = {'M', 'T', 'h', 'd', 0, 0, 0, static_cast<uint8_t>(length), 0, 1};
  file.push_back(static_cast<uint8_t>(tracks >> 8));
  file.push_back(static_cast<uint8_t>(tracks));
  file.push_back(static_cast<uint8_t>(division >> 8));
  file.push_back(static_cast<uint8_t>(division));
  return file;
}

std::vector<uint8_t> Concat(std::vector<uint8_t> a, const std::vector<uint8_t>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

// The id must have at least four characters. The size is written big-endian from the body as
// given, so a body of 8 bytes gets 0, 0, 0, 8.
std::vector<uint8_t> TrackChunk(const std::vector<uint8_t>& body, const char* id = "MTrk") {
  std::vector<uint8_t> chunk(id, id + 4);
  const auto size = static_cast<uint32_t>(body.size());
  for (int shift = 24; shift >= 0; shift -= 8) chunk.push_back(static_cast<uint8_t>(size >> shift));
  return Concat(chunk, body);
}

TEST_F(MidiPlayTest, DamagedFileStructureIsAnInvalidMidiFile) {
  // One note-on and an end of track, both valid, so the cases that use it fail on the framing
  // around the events and not on the events.
  const std::vector<uint8_t> note_track = {0x00, 0x90, 60, 100, 0x00, 0xFF, 0x2F, 0x00};
  struct Case {
    const char* name;
    std::vector<uint8_t> file;
  };
  // The header of length 7 really is followed by a seventh byte, so the track chunk stands where
  // the header says it does and the length alone is at fault. The overlong track declares 256
  // bytes and has three.
  const std::vector<Case> cases = {
      {"empty file", {}},
      {"a wave file", {'R', 'I', 'F', 'F', 4, 0, 0, 0, 'W', 'A', 'V', 'E'}},
      {"header length 7", Concat(Concat(Header(7, 1), {0}), TrackChunk(note_track))},
      {"header cut short", {'M', 'T', 'h', 'd', 0, 0, 0, 6, 0, 1}},
      {"second chunk not a track",
       Concat(Concat(Header(6, 2), TrackChunk(note_track)), TrackChunk(note_track, "XTrk"))},
      {"track longer than the file", Concat(Header(6, 1), {'M', 'T', 'r', 'k', 0, 0, 1, 0, 0x00, 0x90, 60})},
      {"absurd track length", Concat(Header(6, 1), {'M', 'T', 'r', 'k', 0xFF, 0xFF, 0xFF, 0xFF, 0x00})},
      {"track count above the tracks present", Concat(Header(6, 65535), TrackChunk(note_track))},
      {"empty track", Concat(Header(6, 1), TrackChunk({}))},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A good song goes in first, so that the count of 0 below shows the failed load removed it.
    Load(OneNoteSong());
    try {
      Load(c.file);
      ADD_FAILURE() << "loaded";
    } catch (const EInvalidMidiFile& error) {
      EXPECT_STREQ(error.what(), "Invalid MIDI File");
    }
    // The old song is gone and nothing plays.
    EXPECT_EQ(player->EventCount(), 0);
    player->Play();
    EXPECT_FALSE(player->IsPlaying());
  }
}

// Here the chunks are sound and the events inside are broken. Loading must then succeed with an
// empty list, in contrast to the structural damage above, which throws.
TEST_F(MidiPlayTest, DamagedEventsLoadAsASilentSong) {
  struct Case {
    const char* name;
    std::vector<uint8_t> track;
  };
  // Each track breaks one rule of the event format: the meta event declares 127 bytes and has two,
  // the SysEx declares 10 and has two, and a delta time may take four bytes at most.
  const std::vector<Case> cases = {
      {"data byte before any status", {0x00, 60, 100, 0x00, 0xFF, 0x2F, 0x00}},
      {"note cut off at the track's end", {0x00, 0x90, 60}},
      {"meta longer than the track", {0x00, 0xFF, 0x01, 0x7F, 'a', 'b'}},
      {"tempo of two bytes", {0x00, 0xFF, 0x51, 0x02, 0x07, 0xA1, 0x00, 0xFF, 0x2F, 0x00}},
      {"delta time of five bytes", {0x00, 0x90, 60, 100, 0x81, 0x81, 0x81, 0x81, 0x01, 0x80, 60, 0}},
      {"SysEx longer than the track", {0x00, 0xF0, 0x0A, 0x7E, 0xF7}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    log->Clear();
    ASSERT_NO_THROW(Load(Concat(Header(6, 1), TrackChunk(c.track))));
    EXPECT_EQ(player->EventCount(), 0);
    // Not even the device reset is listed, which a playable song has as entry 0.
    EXPECT_EQ(player->SysExCount(), 0);
    PlayPastStartUp();
    clock.Advance(100);
    EXPECT_FALSE(player->IsPlaying());
    EXPECT_TRUE(NoteOnKeys().empty());
  }
}

TEST_F(MidiPlayTest, MergesTracksByTickWithTheLowerTrackFirst) {
  TMidiTrackWriter first, second;
  first.Tempo(0, 400000).NoteOn(96, 0, 60, 100).Raw(0, {62, 90}).EndOfTrack(96);  // running status
  // The writer's first argument is a delta time, so this track's events fall at ticks 0, 96, 144
  // and 192.
  second.SysEx(0, {0x41, 0x10, 0xF7}).NoteOn(96, 1, 70, 100).Controller(48, 1, 7, 90).EndOfTrack(48);
  Load(test::MakeMidiFile(96, {first, second}));

  // A short message is packed with its status in the lowest byte: note-on 60 at velocity 100 is
  // 0x643C90. Meta and SysEx events have 0 there and keep their bytes in Data, and a first_byte of
  // 0 means that Data must be empty.
  struct Expected {
    int32_t tick;
    uint32_t message;
    uint8_t first_byte;
  };
  const std::vector<Expected> expected = {
      {0, 0, 0xFF},                         // tempo (track 1 before track 2 at tick 0)
      {0, 0, 0xF0},                         // SysEx
      {96, 0x90 | 60 << 8 | 100 << 16, 0},  // track 1's notes first
      {96, 0x90 | 62 << 8 | 90 << 16, 0},   // under running status
      {96, 0x91 | 70 << 8 | 100 << 16, 0},  //
      {144, 0xB1 | 7 << 8 | 90 << 16, 0},   //
      {192, 0, 0xFF},                       // both ends of track
      {192, 0, 0xFF},                       //
  };
  ASSERT_EQ(player->EventCount(), static_cast<int>(expected.size()));
  for (size_t i = 0; i < expected.size(); ++i) {
    SCOPED_TRACE(i);
    const TMidiEvent event = player->Event(static_cast<int>(i));
    EXPECT_EQ(event.Tick, expected[i].tick);
    EXPECT_EQ(event.ShortMessage, expected[i].message);
    if (expected[i].first_byte != 0) {
      ASSERT_FALSE(event.Data.empty());
      EXPECT_EQ(event.Data[0], expected[i].first_byte);
    } else {
      EXPECT_TRUE(event.Data.empty());
    }
  }
  EXPECT_EQ(player->Event(0).Tempo, 400000);
  // The length byte of the file is not kept: after 0xFF 0x51 come the three tempo bytes at once,
  // 0x061A80 = 400000.
  EXPECT_EQ(player->Event(0).Data, (std::vector<uint8_t>{0xFF, 0x51, 0x06, 0x1A, 0x80}));
  // Entry 0 of the SysEx list is the device reset; the song's comes next.
  EXPECT_EQ(player->SysExCount(), 2);
  EXPECT_EQ(player->Event(1).SysExIndex, 1u);
  EXPECT_EQ(player->Event(1).Data, (std::vector<uint8_t>{0xF0, 0x41, 0x10, 0xF7}));
  EXPECT_EQ(player->EndTick(), 192);
  EXPECT_EQ(player->Division(), 96);
  EXPECT_EQ(player->FileName(), "song.mid");
}

TEST(MidiEventListTest, HoldsAtMostOneHundredThousandEvents) {
  TMidiEventList list;
  for (int i = 0; i < TMidiEventList::kMaxEvents; ++i) {
    TMidiEvent event;
    // The tick equals the index, so the lookups below can tell whether they got the right entry.
    event.Tick = i;
    ASSERT_TRUE(list.Append(std::move(event)));
  }
  // A full list refuses the event and stays as it was; it does not drop an old one to make room.
  EXPECT_FALSE(list.Append(TMidiEvent{}));
  EXPECT_EQ(list.Count(), TMidiEventList::kMaxEvents);
  EXPECT_EQ(list.Get(12345)->Tick, 12345);
  EXPECT_EQ(list.Get(TMidiEventList::kMaxEvents - 1)->Tick, TMidiEventList::kMaxEvents - 1);
  EXPECT_EQ(list.Get(-1), nullptr);
  EXPECT_EQ(list.Get(TMidiEventList::kMaxEvents), nullptr);
  list.Clear();
  EXPECT_EQ(list.Count(), 0);
  EXPECT_EQ(list.Get(0), nullptr);
}

TEST_F(MidiPlayTest, ASongOfMoreThanOneHundredThousandEventsLoadsSilent) {
  const auto song = [](int notes) {
    TMidiTrackWriter track;
    track.NoteOn(0, 0, 60, 100);
    // Two bytes under the running status of the first note-on, with velocity 0 on odd steps to end
    // the note. The song has one event more than `notes`, the end of track.
    for (int i = 1; i < notes; ++i) track.Raw(1, {60, static_cast<uint8_t>(i % 2 == 0 ? 100 : 0)});
    track.EndOfTrack();
    return test::MakeMidiFile(480, {track});
  };
  Load(song(TMidiEventList::kMaxEvents - 1));  // with the end of track: exactly the limit
  EXPECT_EQ(player->EventCount(), TMidiEventList::kMaxEvents);
  Load(song(TMidiEventList::kMaxEvents));
  // One event too many empties the whole song; it is not cut at the limit.
  EXPECT_EQ(player->EventCount(), 0);
  player->Play();
  EXPECT_FALSE(player->IsPlaying());
}

TEST_F(MidiPlayTest, StartSkipsLeadingSilenceToHalfABeatBeforeTheFirstSound) {
  struct Case {
    const char* name;
    TMidiTrackWriter track;
    // Expected start: the first sounding event less 240 ticks, half of the 480 in a beat, and not
    // below 0. So 1920 gives 1680 and 100 gives 0. The program change and volume at tick 0 do not
    // count as sound, while controller 111 and SysEx hold the start back as a note does.
    int32_t start;
  };
  std::vector<Case> cases;
  {
    TMidiTrackWriter t;
    t.Program(0, 0, 5).Controller(0, 0, 7, 100).NoteOn(1920, 0, 60, 100).EndOfTrack(480);
    cases.push_back({"note at 1920", t, 1680});
  }
  {
    TMidiTrackWriter t;
    t.NoteOn(100, 0, 60, 0).EndOfTrack(480);  // velocity 0 counts too
    cases.push_back({"note at 100", t, 0});
  }
  {
    TMidiTrackWriter t;
    t.Controller(1000, 0, 111, 0).NoteOn(2000, 0, 60, 100).EndOfTrack(480);
    cases.push_back({"loop point at 1000", t, 760});
  }
  {
    TMidiTrackWriter t;
    t.SysEx(3000, {0x7E, 0x7F, 0x09, 0x01, 0xF7}).NoteOn(1000, 0, 60, 100).EndOfTrack(480);
    cases.push_back({"SysEx at 3000", t, 2760});
  }
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Load(test::MakeMidiFile(480, {c.track}));
    player->Play();
    // Read before the clock moves, so this is the place chosen by Play itself.
    EXPECT_EQ(player->Position(), c.start);
  }
}

TEST_F(MidiPlayTest, StartUpSequenceResetsTheDeviceThenSetsItUpInStages) {
  TMidiTrackWriter track;
  track.Controller(0, 2, 7, 80).NoteOn(0, 2, 60, 100).EndOfTrack(480);
  Load(test::MakeMidiFile(480, {track}));
  // Loading resets every channel's controllers.
  std::vector<TMidiMessage> loaded = log->All();
  ASSERT_EQ(loaded.size(), 16u);
  for (int channel = 0; channel < 16; ++channel) {
    EXPECT_TRUE(loaded[channel].IsController(121));
    EXPECT_EQ(loaded[channel].Channel(), channel);
    EXPECT_EQ(loaded[channel].Data2(), 0);
  }
  log->Clear();

  player->Play();
  // The 141st millisecond is the first that plays song events.
  clock.Advance(141);
  const std::vector<TMidiMessage> sent = log->All();
  // GM System On at 50 ms, then the pitch-bend range at 100, the channel
  // volumes at 120 and the pans at 130, then the song from 141.
  size_t i = 0;
  // 1 reset, 4 × 16 range messages, 16 volumes, 16 pans and 2 song events make 99. The assertion
  // also keeps the indexing below inside the list.
  ASSERT_GE(sent.size(), 1u + 64 + 16 + 16 + 2);
  EXPECT_EQ(sent[i].Kind, TMidiMessage::Long);
  EXPECT_EQ(sent[i].Bytes, (std::vector<uint8_t>{0xF0, 0x7E, 0x7F, 0x09, 0x01, 0xF7}));
  EXPECT_EQ(sent[i].Time, 50);
  ++i;
  for (int channel = 0; channel < 16; ++channel) {
    // Controllers 101 and 100 select registered parameter 0, the pitch-bend range, and must
    // precede the data: 6 sets two semitones and 38 no cents.
    const int expected[4][2] = {{101, 0}, {100, 0}, {6, 2}, {38, 0}};
    for (const auto& pair : expected) {
      EXPECT_TRUE(sent[i].IsController(pair[0])) << i;
      EXPECT_EQ(sent[i].Data2(), pair[1]);
      EXPECT_EQ(sent[i].Channel(), channel);
      EXPECT_EQ(sent[i].Time, 100);
      ++i;
    }
  }
  for (int channel = 0; channel < 16; ++channel, ++i) {
    EXPECT_TRUE(sent[i].IsController(7));
    EXPECT_EQ(sent[i].Data2(), 100);
    EXPECT_EQ(sent[i].Time, 120);
  }
  for (int channel = 0; channel < 16; ++channel, ++i) {
    EXPECT_TRUE(sent[i].IsController(10));
    EXPECT_EQ(sent[i].Data2(), 64);
    EXPECT_EQ(sent[i].Time, 130);
  }
  EXPECT_TRUE(sent[i].IsController(7));
  EXPECT_EQ(sent[i].Channel(), 2);
  EXPECT_EQ(sent[i].Data2(), 80);
  EXPECT_EQ(sent[i].Time, 141);
  EXPECT_EQ(sent[i + 1].Status(), 0x92);
  // Nothing may follow the two song events, as the end of track is still a beat away.
  EXPECT_EQ(sent.size(), i + 2);
}

TEST_F(MidiPlayTest, ATimerThreadWaitsForTheMainThreadToSendTheReset) {
  Load(OneNoteSong());
  log->Clear();
  player->Play();
  clock.Set(50);
  clock.FireOnThread();
  // Once something is pending, the timer thread is waiting for this one. The log must still hold
  // no long message, because sending it is the main thread's part.
  ASSERT_TRUE(WaitForHandOff());
  EXPECT_TRUE(log->Longs().empty());

  // The main thread gets to it 30 ms late: the later stages count from then.
  clock.Set(80);
  // Has to come before Join: the timer call returns only after the reset has been dealt with here,
  // and joining first would wait for ever.
  player->ProcessMessages();
  clock.Join();
  const std::vector<TMidiMessage> longs = log->Longs();
  ASSERT_EQ(longs.size(), 1u);
  EXPECT_EQ(longs[0].Thread, std::this_thread::get_id());
  EXPECT_EQ(longs[0].Time, 80);
  // The range messages come 50 ms after the reset, so with the reset at 80 they are due at 130:
  // nothing at 129, all 16 channels one millisecond later.
  clock.Advance(49);
  EXPECT_TRUE(log->Controllers(101).empty());
  clock.Advance(1);
  EXPECT_EQ(log->Controllers(101).size(), 16u);
  EXPECT_EQ(log->Controllers(101)[0].Time, 130);
}

TEST_F(MidiPlayTest, StoppingOrDestroyingReleasesAWaitingTimer) {
  Load(OneNoteSong());
  player->Play();
  clock.Set(50);
  clock.FireOnThread();
  ASSERT_TRUE(WaitForHandOff());
  player->Stop();
  // Gets past this point only if Stop released the timer, since no messages have been processed
  // yet.
  clock.Join();
  // The reset of the stopped song is dropped, not sent later.
  player->ProcessMessages();
  EXPECT_TRUE(log->Longs().empty());
  EXPECT_EQ(player->PendingMessages(), 0u);

  player->Play();
  // The second Play happened at 50, so its reset is due at 100.
  clock.Set(100);
  clock.FireOnThread();
  ASSERT_TRUE(WaitForHandOff());
  player.reset();  // joins the timer thread, which must not wait any more
  const std::vector<TMidiMessage> all = log->All();
  ASSERT_FALSE(all.empty());
  // Destroying the player ends with a reset of the output, and the pending System On is dropped as
  // it was by Stop.
  EXPECT_EQ(all.back().Kind, TMidiMessage::Reset);
  EXPECT_TRUE(log->Longs().empty());
}

TEST_F(MidiPlayTest, TheTimerThreadAppliesTempoChangesWithoutWaiting) {
  TMidiTrackWriter track;
  track.Tempo(0, 500000).NoteOn(0, 0, 60, 100).Tempo(10, 250000).NoteOff(86, 0, 60).EndOfTrack();
  Load(test::MakeMidiFile(96, {track}));
  PlayPastStartUp();
  // 96 ticks a half second: tick 10 is due about 52 ms into the song.
  while (player->Position() < 9) clock.Advance(1);
  // The bound of 20 ticks ends the loop if the tempo change is never applied; the checks below
  // then fail instead of the test hanging.
  while (player->Tempo() == 500000 && player->Position() < 20) {
    clock.Set(clock.Now() + 1);
    clock.FireOnThread();
    clock.Join();  // returns without the main thread's help
  }
  EXPECT_EQ(player->Tempo(), 250000);
  EXPECT_EQ(player->Divisor(), 250000);
  EXPECT_EQ(player->PendingMessages(), 0u);
  // The change stands at tick 10, so a position above 11 would mean it was applied late.
  EXPECT_LE(player->Position(), 11);
}

TEST_F(MidiPlayTest, LoopsBackToTheFirstEventAtTheLoopTick) {
  TMidiTrackWriter melody, marker;
  // The deltas add up to a note from 0 to 480, another from 3840 to 4800 and the end at 5760: 12
  // beats of half a second.
  melody.NoteOn(0, 0, 60, 100).NoteOff(480, 0, 60).NoteOn(3360, 0, 62, 100).NoteOff(960, 0, 62).EndOfTrack(960);
  marker.Controller(3840, 1, 111, 0).EndOfTrack();
  Load(test::MakeMidiFile(480, {melody, marker}));
  EXPECT_EQ(player->LoopTick(), 3840);
  // The melody's note at 3840 sorts before the marker of the same tick.
  const TMidiEvent loop_event = player->Event(player->LoopIndex());
  EXPECT_EQ(loop_event.Tick, 3840);
  EXPECT_EQ(loop_event.ShortMessage, 0x90u | 62 << 8 | 100 << 16);
  EXPECT_EQ(player->EndTick(), 5760);

  PlayPastStartUp();
  player->SetTempo(1000);  // 10 × faster: the song's 6 s take 0.6 s
  // Caps the wait at 5000 ms of fake time, so a loop that never comes fails the assertion below
  // and does not hang the test.
  int guard = 0;
  while (!player->HasLooped() && ++guard < 5000) clock.Advance(1);
  ASSERT_TRUE(player->HasLooped());
  EXPECT_TRUE(player->IsPlaying());
  // 9.6 ticks a millisecond at this speed: 10 ms cover 96 ticks, which stays well short of the
  // end.
  clock.Advance(10);
  EXPECT_GE(player->Position(), 3840);
  EXPECT_LT(player->Position(), 5760);
  // After the loop the second note sounds again; the first never again.
  EXPECT_EQ(NoteOnKeys(), (std::vector<int>{60, 62, 62}));
}

TEST_F(MidiPlayTest, ALoopPointAtTheEndPlaysOnceThenStaysSilentWhilePlaying) {
  TMidiTrackWriter track;
  // The marker and the end share tick 480, so the loop has no length. Repeating it would never
  // advance the song.
  track.NoteOn(0, 0, 60, 100).NoteOff(480, 0, 60).Controller(0, 0, 111, 0).EndOfTrack(0);
  Load(test::MakeMidiFile(480, {track}));
  PlayPastStartUp();
  player->SetTempo(1000);
  int guard = 0;
  while (!player->HasLooped() && ++guard < 5000) clock.Advance(1);
  ASSERT_TRUE(player->HasLooped());
  // The count after the first pass is the reference: 2000 ms later not one message may have been
  // added.
  const size_t sent = log->All().size();
  clock.Advance(2000);
  EXPECT_TRUE(player->IsPlaying());
  EXPECT_TRUE(player->HasLooped());
  EXPECT_EQ(log->All().size(), sent);
  EXPECT_EQ(NoteOnKeys(), std::vector<int>{60});
}

TEST_F(MidiPlayTest, ASongAllOnOneTickPlaysOnceInsteadOfRepeatingForEver) {
  // No loop marker: the loop goes back to the first event, which is already
  // at the end.
  TMidiTrackWriter track;
  // Both notes and the end lie at tick 64. Less than half a beat of silence leads in, so play
  // starts at 0 and gets there after about 67 ms, well within the 200 below.
  track.NoteOn(64, 0, 60, 100).NoteOn(0, 0, 64, 100).EndOfTrack(0);
  Load(test::MakeMidiFile(480, {track}));
  PlayPastStartUp();
  clock.Advance(200);
  EXPECT_TRUE(player->HasLooped());
  EXPECT_TRUE(player->IsPlaying());
  EXPECT_EQ(NoteOnKeys(), (std::vector<int>{60, 64}));
}

TEST_F(MidiPlayTest, ALoopKeepsTheLastTempoAndStartsAtTheLoopTickWithNothingCarried) {
  // 120 bpm up to tick 960, then 240 bpm: 1.92 ticks a millisecond, so the
  // timer call that reaches the end has bought part of a tick past it.
  TMidiTrackWriter track;
  track.Tempo(0, 500000).NoteOn(0, 0, 60, 100).Controller(480, 0, 111, 0).Tempo(480, 250000);
  track.NoteOff(0, 0, 60).EndOfTrack(1001);
  Load(test::MakeMidiFile(480, {track}));
  PlayPastStartUp();
  int guard = 0;
  while (!player->HasLooped() && ++guard < 5000) clock.Advance(1);
  ASSERT_TRUE(player->HasLooped());
  // The loop tick lies in the 120 bpm part, yet the tempo reached at the end stays in force.
  EXPECT_EQ(player->Tempo(), 250000);
  EXPECT_EQ(player->Position(), 480);
  for (int ms = 1; ms <= 5; ++ms) {
    clock.Advance(1);
    // Whole ticks, truncated: 481, 483, 485, 487, 489. Even a tenth of a tick carried over the
    // loop would show at once, as 1.92 + 0.1 gives 482 in the first millisecond.
    EXPECT_EQ(player->Position(), 480 + ms * 192 / 100) << ms << " ms after the loop";
  }
  EXPECT_EQ(player->Tempo(), 250000);
}

TEST_F(MidiPlayTest, TenMinutesOfALoopingSongFollowItsTempoMapAndStartEachLoopAfresh) {
  // Two minutes: 20 s at 120 bpm, 32 s at 150 bpm, 68 s at about 88 bpm and
  // a tick more, so that the end falls between two timer calls; a note on
  // every beat. The loop point is 10 s in: each loop starts there at the
  // song's last tempo, about 88 bpm, until the change to 150 bpm, and the
  // time bought past the end is dropped.
  struct TSegment {
    // Ticks from `from` up to but not including `to` run at `tempo`, in microseconds a beat.
    int64_t from, to, tempo;
  };
  const int64_t loop_tick = 9600, end_tick = 105601;
  const std::vector<TSegment> first_map = {{0, 19200, 500000}, {19200, 57600, 400000}, {57600, end_tick, 680000}};
  const std::vector<TSegment> loop_map = {
      {loop_tick, 19200, 680000}, {19200, 57600, 400000}, {57600, end_tick, 680000}};
  TMidiTrackWriter conductor, notes;
  conductor.Tempo(0, 500000).Controller(loop_tick, 1, 111, 0).Tempo(19200 - loop_tick, 400000);
  conductor.Tempo(57600 - 19200, 680000).EndOfTrack(end_tick - 57600);
  // Runs through keys 40 to 79, so neighbouring beats differ and a skipped or repeated beat shows
  // up as a wrong key.
  const auto key = [](int64_t tick) { return 40 + static_cast<int>(tick / 480 % 40); };
  for (int64_t tick = 0; tick < end_tick - 1; tick += 480) {
    notes.NoteOn(tick == 0 ? 0 : 240, 0, key(tick), 100).NoteOff(240, 0, key(tick));
  }
  notes.EndOfTrack();
  Load(test::MakeMidiFile(480, {conductor, notes}));
  ASSERT_EQ(player->EndTick(), end_tick);

  // Song time of a pass from its first tick, exactly: in 1/480 µs, the unit
  // in which a tick at tempo T lasts T.
  const auto song_time = [](const std::vector<TSegment>& map, int64_t tick) {
    // Clamping makes a segment before the tick count in full, the one holding it in part and later
    // ones not at all. Tick 9600 of the first pass gives 9600 × 500000 units, which is 10 s.
    int64_t time = 0;
    for (const TSegment& segment : map)
      time += (std::clamp(tick, segment.from, segment.to) - segment.from) * segment.tempo;
    return time;
  };
  const int64_t kMillisecond = 1000 * 480;
  const auto calls_until = [&](const std::vector<TSegment>& map, int64_t tick) {
    // Rounded up, since a tick reached within a millisecond is played by the call that ends it.
    // The first pass lasts 120001.4 ms and so takes 120002 calls.
    return (song_time(map, tick) + kMillisecond - 1) / kMillisecond;
  };

  // Each timer call after the start-up (140 ms) plays one millisecond: an
  // event is due in the first call whose song time reaches it. A loop pass
  // starts in the call that reached the end of the pass before.
  constexpr int64_t kPlayed = 600000;
  std::vector<std::pair<int64_t, int>> expected;
  int64_t expected_tick = -1;
  for (int64_t pass = 0, pass_start = 0; pass_start <= kPlayed; ++pass) {
    const std::vector<TSegment>& map = pass == 0 ? first_map : loop_map;
    for (int64_t tick = pass == 0 ? 0 : loop_tick; tick < end_tick - 1; tick += 480) {
      // Tick 0 of the first pass needs no time, but no call before the first can play it, hence
      // the minimum of 1. In later passes the loop tick falls into the very call that ended the
      // pass before.
      const int64_t call = std::max<int64_t>(1, pass_start + calls_until(map, tick));
      if (call <= kPlayed) expected.emplace_back(140 + call, key(tick));
    }
    const int64_t pass_end = pass_start + calls_until(map, end_tick);
    // True for one pass, the one still running when play stops. It starts at call 574410, leaving
    // 25590 ms: 13600 reach tick 19200, and the other 11990 at 1.2 ticks each make tick 33588.
    if (kPlayed < pass_end) {
      const int64_t time = (kPlayed - pass_start) * kMillisecond;
      for (const TSegment& segment : map) {
        if (time < song_time(map, segment.to)) {
          expected_tick = segment.from + (time - song_time(map, segment.from)) / segment.tempo;
          break;
        }
      }
    }
    pass_start = pass_end;
  }

  PlayPastStartUp();
  clock.Advance(kPlayed);
  std::vector<std::pair<int64_t, int>> heard;
  for (const TMidiMessage& m : log->WithStatus(0x90)) heard.emplace_back(m.Time, m.Data1());
  ASSERT_EQ(heard.size(), expected.size());
  for (size_t i = 0; i < heard.size(); ++i) {
    ASSERT_EQ(heard[i], expected[i]) << "note " << i;
  }
  EXPECT_EQ(player->Position(), expected_tick);
  EXPECT_TRUE(player->HasLooped());
}

TEST_F(MidiPlayTest, SongVolumesAndPansAreScaledByVolumeAndBalance) {
  struct Case {
    int volume, balance, controller, value, sent;
  };
  // Volumes are a truncated percentage: 127 × 30 / 100 = 38. The pans match a shift of two for
  // each balance point away from 50, held within 0 to 127: 60 − 50 = 10, while 100 + 50 stops at
  // 127.
  const std::vector<Case> cases = {
      {50, 50, 7, 100, 50},  {100, 50, 7, 100, 100}, {30, 50, 7, 127, 38},
      {0, 50, 7, 127, 0},    {100, 0, 10, 64, 0},    {100, 100, 10, 64, 127},
      {100, 50, 10, 64, 64}, {100, 25, 10, 60, 10},  {100, 75, 10, 100, 127},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "volume " << c.volume << " balance " << c.balance << " controller "
                                    << c.controller << " value " << c.value);
    TMidiTrackWriter track;
    // The controller sits at tick 10, about 10 ms into the song, so that it follows the set-up's
    // own value and is the last one logged by 200 ms.
    track.NoteOn(0, 3, 60, 100).Controller(10, 3, c.controller, c.value).EndOfTrack(480);
    Load(test::MakeMidiFile(480, {track}));
    log->Clear();
    player->Play();
    player->SetVolume(c.volume);
    player->SetBalance(c.balance);
    clock.Advance(200);
    const std::vector<int> values = ControllerValues(c.controller, 3);
    ASSERT_FALSE(values.empty());
    EXPECT_EQ(values.back(), c.sent);
  }
}

TEST_F(MidiPlayTest, VolumeChangesResendTheChannelVolumesRounded) {
  TMidiTrackWriter track;
  track.NoteOn(0, 0, 60, 100).Controller(0, 5, 7, 99).EndOfTrack(4800);
  Load(test::MakeMidiFile(480, {track}));
  player->Play();
  player->SetVolume(50);
  EXPECT_TRUE(log->Controllers(7).empty());  // nothing before the set-up sends them
  clock.Advance(141);
  // The song's own controller is scaled truncating: 99 × 50 / 100 = 49.
  EXPECT_EQ(ControllerValues(7, 5).back(), 49);
  log->Clear();
  player->SetVolume(50);
  // Re-sent for all channels with rounding: 99 × 50 / 100 = 49.5 → 50.
  EXPECT_EQ(log->Controllers(7).size(), 16u);
  EXPECT_EQ(ControllerValues(7, 5), std::vector<int>{50});
  // Channel 0 has no volume in the song, so the 100 of the set-up is scaled.
  EXPECT_EQ(ControllerValues(7, 0), std::vector<int>{50});
  player->SetBalance(0);
  EXPECT_EQ(ControllerValues(10, 5), std::vector<int>{0});
}

TEST(MidiDivisorTest, IsTheTempoScaledByThePercentageInASixteenBitForm) {
  struct Case {
    int32_t tempo, percent, divisor;
  };
  // A higher percentage gives a smaller divisor and a faster song. The short form loses low bits:
  // 500000 at 1 % would be 50000000 and comes out 128 lower, and 500001 becomes 500000.
  const std::vector<Case> cases = {
      {500000, 100, 500000}, {500000, 200, 250000},     {500000, 1, 49999872}, {500001, 100, 500000},
      {600000, 150, 400000}, {16777215, 100, 16776192}, {1000, 10000, 10},     {0, 100, 0},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(TMidiPlayer::ComputeDivisor(c.tempo, c.percent), c.divisor) << c.tempo << " at " << c.percent;
  }
}

TEST_F(MidiPlayTest, TempoPercentTwoHundredRunsTwiceAsFast) {
  const auto ticks_in_a_second = [&](int percent) {
    TMidiTrackWriter track;
    // 48000 ticks last 50 s at normal speed, so no loop falls into the second measured, even at
    // 200 %.
    track.NoteOn(0, 0, 60, 100).EndOfTrack(480 * 100);
    Load(test::MakeMidiFile(480, {track}));
    PlayPastStartUp();
    player->SetTempo(percent);
    const int32_t before = player->Position();
    clock.Advance(1000);
    return player->Position() - before;
  };
  EXPECT_EQ(ticks_in_a_second(100), 960);  // 480 ticks a half-second beat
  EXPECT_EQ(ticks_in_a_second(200), 1920);
  EXPECT_EQ(player->Divisor(), 250000);
}

TEST_F(MidiPlayTest, ATempoOfZeroIsIgnored) {
  TMidiTrackWriter track;
  // One zero tempo is met at the start and one during play; both must leave the default of 500000
  // in force.
  track.Tempo(0, 0).NoteOn(0, 0, 60, 100).Tempo(10, 0).EndOfTrack(4800);
  Load(test::MakeMidiFile(480, {track}));
  PlayPastStartUp();
  EXPECT_EQ(player->Tempo(), 500000);
  clock.Advance(1000);
  EXPECT_EQ(player->Tempo(), 500000);
  // A second at the default tempo is 960 ticks, so the second zero tempo lies far behind and did
  // not stall the song.
  EXPECT_GT(player->Position(), 900);
}

TEST_F(MidiPlayTest, AFadeOutFallsAHundredLevelsPerFadeTimeFromWhereItStarts) {
  TMidiTrackWriter track;
  track.NoteOn(0, 0, 60, 100).EndOfTrack(480 * 100);
  Load(test::MakeMidiFile(480, {track}));
  PlayPastStartUp();
  player->StartFadeIn(1000);
  EXPECT_EQ(player->FadeLevel(), 0);
  EXPECT_EQ(ControllerValues(7, 0).back(), 0);
  clock.Advance(600);
  // 100 levels in 1000 ms make 60 after 600 ms, and the channel volume follows: 100 × 60 / 100 =
  // 60.
  EXPECT_EQ(player->FadeLevel(), 60);
  EXPECT_EQ(ControllerValues(7, 0).back(), 60);

  log->Clear();
  player->StartFadeOut(1000);
  EXPECT_EQ(ControllerValues(7, 0), std::vector<int>{60});
  clock.Advance(500);
  EXPECT_EQ(player->FadeLevel(), 10);
  clock.Advance(100);
  EXPECT_EQ(player->FadeLevel(), 0);
  // The fade keeps the rate of 100 levels a second, so from 60 it is over after 600 ms. The
  // current level goes out at once, then one message for each ten levels.
  EXPECT_EQ(ControllerValues(7, 0), (std::vector<int>{60, 50, 40, 30, 20, 10, 0}));
  // The fade is over: no more volume messages.
  clock.Advance(500);
  EXPECT_EQ(ControllerValues(7, 0).size(), 7u);
  EXPECT_TRUE(player->IsPlaying());
}

TEST_F(MidiPlayTest, StopSilencesEveryChannel) {
  Load(OneNoteSong());
  PlayPastStartUp();
  player->SetTempo(1000);
  // The song lasts 50 ms at this speed, so it has looped by now and Stop has a loop flag to clear.
  clock.Advance(500);
  ASSERT_TRUE(player->HasLooped());
  log->Clear();
  player->Stop();
  EXPECT_FALSE(player->IsPlaying());
  EXPECT_FALSE(player->HasLooped());
  const std::vector<TMidiMessage> sent = log->All();
  ASSERT_EQ(sent.size(), 32u);
  for (int channel = 0; channel < 16; ++channel) {
    // The sustain pedal is released before all notes are turned off, as a held pedal would keep
    // them sounding.
    EXPECT_TRUE(sent[2 * channel].IsController(64));
    EXPECT_TRUE(sent[2 * channel + 1].IsController(123));
    EXPECT_EQ(sent[2 * channel].Channel(), channel);
    EXPECT_EQ(sent[2 * channel].Data2(), 0);
    EXPECT_EQ(sent[2 * channel + 1].Data2(), 0);
  }
  // Stopped already: nothing more; the timer sends nothing either.
  player->Stop();
  clock.Advance(500);
  EXPECT_EQ(log->All().size(), 32u);
}

TEST_F(MidiPlayTest, SongSysExGoesOutInOrderOnePerTimerCall) {
  TMidiTrackWriter track;
  track.SysEx(0, {0x41, 0x01, 0xF7}).SysEx(0, {0x41, 0x02, 0xF7}).NoteOn(0, 0, 60, 100).EndOfTrack(480);
  Load(test::MakeMidiFile(480, {track}));
  player->Play();
  // A SysEx ends the timer call that sends it, even with more events due at the same tick: the
  // first goes out at 141, the second at 142 and the note at 143.
  clock.Advance(141);
  EXPECT_EQ(log->Longs().size(), 2u);  // the reset and the first
  EXPECT_TRUE(NoteOnKeys().empty());
  clock.Advance(1);
  const std::vector<TMidiMessage> longs = log->Longs();
  ASSERT_EQ(longs.size(), 3u);
  EXPECT_EQ(longs[1].Bytes, (std::vector<uint8_t>{0xF0, 0x41, 0x01, 0xF7}));
  EXPECT_EQ(longs[2].Bytes, (std::vector<uint8_t>{0xF0, 0x41, 0x02, 0xF7}));
  EXPECT_TRUE(NoteOnKeys().empty());
  clock.Advance(1);
  EXPECT_EQ(NoteOnKeys(), std::vector<int>{60});
}

}  // namespace
}  // namespace zorv
