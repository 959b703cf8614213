/*
 * Turns a MIDI file into one list of events ordered by tick and plays that list from timer calls.
 * LoadFromMemory checks the chunks and Merge interleaves the tracks; Play resets the playback
 * state; TimerTick runs the device set-up, converts each period into ticks and passes due events
 * to the output. SysEx messages go through HandOffSysEx, which on a separate timer thread waits
 * until the owner thread calls ProcessMessages. The private helpers that touch the player's state
 * expect the caller to hold mutex_.
 */
#include "audio/MidiPlay.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <queue>
#include <utility>

#include "audio/AudioFile.h"

namespace zorv {

namespace {

constexpr int kChannels = 16;
constexpr int32_t kDefaultTempo = 500000;
// General MIDI System On: the device reset of every start.
const std::vector<uint8_t> kGmSystemOn = {0xF0, 0x7E, 0x7F, 0x09, 0x01, 0xF7};

// Packs the three bytes in the order SendShort expects: channel 2, controller 7, value 100 gives
// 0x6407B2.
uint32_t Controller(int channel, int controller, int value) {
  return static_cast<uint32_t>(0xB0 | channel) | static_cast<uint32_t>(controller) << 8 |
         static_cast<uint32_t>(value) << 16;
}

// The channel bits are masked out, so a match on any channel counts. Meta and SysEx events carry 0
// here and do not match.
bool IsController(uint32_t message, int controller) {
  return (message & 0xF0) == 0xB0 && ((message >> 8) & 0xFF) == static_cast<uint32_t>(controller);
}

}  // namespace

// Reads one track's events during a load.
struct TMidiTrackReader {
  // Borrowed from the buffer given to LoadFromMemory, so a reader must not outlive that call.
  const uint8_t* Bytes = nullptr;
  size_t Remaining = 0;
  uint8_t RunningStatus = 0;
  // Absolute tick of the next unread event: the sum of the deltas read so far.
  int64_t NextTick = 0;

  uint8_t ReadByte() {
    if (Remaining == 0) throw EInvalidMidiFile();
    --Remaining;
    return *Bytes++;
  }

  // A variable-length quantity: 7 bits a byte, most significant first. The
  // format allows four bytes; a longer one is damage.
  uint32_t ReadVarLen() {
    // For example 0x81 0x48 gives 1 << 7 | 0x48 = 200; the clear top bit of the second byte ends
    // the number.
    uint32_t value = 0;
    for (int i = 0; i < 4; ++i) {
      const uint8_t byte = ReadByte();
      value = value << 7 | (byte & 0x7F);
      if ((byte & 0x80) == 0) return value;
    }
    throw EInvalidMidiFile();
  }

  std::vector<uint8_t> ReadPayload(uint8_t first, int prefix, uint8_t second) {
    const uint32_t length = ReadVarLen();
    // Checked before the reserve and the copy, so a damaged length neither allocates a huge block
    // nor reads past the track.
    if (length > Remaining) throw EInvalidMidiFile();
    std::vector<uint8_t> data;
    data.reserve(length + prefix);
    data.push_back(first);
    if (prefix == 2) data.push_back(second);
    data.insert(data.end(), Bytes, Bytes + length);
    Bytes += length;
    Remaining -= length;
    return data;
  }

  // Expects the event's own delta to be in NextTick already. It reads the event and then the delta
  // of the following one, so that Merge can compare tracks without decoding ahead.
  TMidiEvent ReadEvent() {
    if (NextTick > std::numeric_limits<int32_t>::max()) throw EInvalidMidiFile();
    TMidiEvent event;
    event.Tick = static_cast<int32_t>(NextTick);
    uint8_t status = ReadByte();
    if (status == 0xFF) {
      const uint8_t type = ReadByte();
      event.Data = ReadPayload(0xFF, 2, type);
      if (type == 0x51) {
        // The five bytes are 0xFF, the type and three bytes of tempo; 07 A1 20 gives 500000.
        if (event.Data.size() != 5) throw EInvalidMidiFile();
        event.Tempo = event.Data[2] << 16 | event.Data[3] << 8 | event.Data[4];
      }
    } else if (status >= 0xF0) {
      event.Data = ReadPayload(status, 1, 0);
    } else {
      uint8_t first;
      if (status >= 0x80) {
        RunningStatus = status;
        first = ReadByte();
      } else {
        // A first byte below 0x80 is already data and reuses the last channel status of this
        // track. Without an earlier status there is nothing to reuse.
        if (RunningStatus == 0) throw EInvalidMidiFile();
        first = status;
        status = RunningStatus;
      }
      event.ShortMessage = status | static_cast<uint32_t>(first) << 8;
      // Program change (0xC0) and channel pressure (0xD0) have one data byte; reading a second
      // would put the rest of the track out of step.
      if (status < 0xC0 || status > 0xDF) event.ShortMessage |= static_cast<uint32_t>(ReadByte()) << 16;
    }
    if (Remaining > 0) NextTick += ReadVarLen();
    return event;
  }
};

// --- TMidiEventList -----------------------------------------------------------

bool TMidiEventList::Append(TMidiEvent event) {
  if (count_ >= kMaxEvents) return false;
  // Events are only added at the end, so the blocks fill in turn: index 25000 lands in block 2 at
  // position 5000, where Get looks for it.
  blocks_[count_ / kBlockSize].push_back(std::move(event));
  ++count_;
  return true;
}

const TMidiEvent* TMidiEventList::Get(int index) const {
  if (index < 0 || index >= count_) return nullptr;
  return &blocks_[index / kBlockSize][index % kBlockSize];
}

void TMidiEventList::Clear() {
  // Swapping with an empty vector gives the memory back; clear() would keep the capacity.
  for (auto& block : blocks_) std::vector<TMidiEvent>().swap(block);
  count_ = 0;
}

// --- TMidiPlayer --------------------------------------------------------------

TMidiPlayer::TMidiPlayer(std::unique_ptr<TMidiOutput> output, TAudioClock& clock, uint32_t timerPeriod)
    : output_(std::move(output)), clock_(clock), owner_thread_(std::this_thread::get_id()) {
  if (!output_) throw EMidiError("no MIDI output");
  timer_period_ = static_cast<int32_t>(std::clamp<uint32_t>(timerPeriod, 1, 1000));
  // Started last, because TimerTick may run on another thread as soon as the timer exists.
  timer_ = clock_.StartTimer(static_cast<uint32_t>(timer_period_), [this] { TimerTick(); });
}

TMidiPlayer::~TMidiPlayer() {
  {
    TLock lock(mutex_);
    StopLocked();
    // A timer call may be waiting in HandOffSysEx. The flag and the wake-up below let it return,
    // and the lock is released before the timer is destroyed so that such a call can finish.
    closing_ = true;
  }
  handed_.notify_all();
  timer_.reset();
  output_->Reset();
}

void TMidiPlayer::Load(const std::string& path) {
  // Read before the lock is taken and the old song dropped, so a file that cannot be read leaves
  // the current song playing.
  const std::vector<uint8_t> bytes = ReadAudioFile(path);
  LoadFromMemory(bytes.data(), bytes.size(), path);
}

void TMidiPlayer::LoadFromMemory(const uint8_t* data, size_t size, const std::string& name) {
  TLock lock(mutex_);
  StopLocked();
  // The old song goes before the new header is checked: if the load throws, the list is empty and
  // Play does nothing.
  events_.Clear();
  sysex_.clear();
  end_tick_ = 0;
  loop_tick_ = 0;
  loop_index_ = 0;
  file_name_.clear();

  size_t offset = 0;
  const auto need = [&](size_t count) {
    // The subtraction cannot wrap, because offset only advances over bytes that an earlier check
    // has covered.
    if (size - offset < count) throw EInvalidMidiFile();
  };
  const auto be32 = [&](size_t at) {
    return static_cast<uint32_t>(data[at]) << 24 | static_cast<uint32_t>(data[at + 1]) << 16 |
           static_cast<uint32_t>(data[at + 2]) << 8 | data[at + 3];
  };
  const auto be16 = [&](size_t at) { return static_cast<int>(data[at] << 8 | data[at + 1]); };

  need(8);
  if (std::memcmp(data, "MThd", 4) != 0 || be32(4) != 6) throw EInvalidMidiFile();
  offset = 8;
  need(6);
  track_count_ = be16(offset + 2);
  division_ = be16(offset + 4);  // the time-code form is taken as a plain count
  offset += 6;
  // What one timer call buys, in 1/division µs. With division 480 and a 1 ms period it is 480000;
  // against a divisor of 500000 that makes 0.96 ticks a call.
  tick_numerator_ = int64_t{division_} * timer_period_ * 1000;

  std::vector<TMidiTrackReader> tracks;
  // Every track takes at least 8 bytes for its chunk header, so the bytes left bound the reserve
  // even if the header claims 65535 tracks.
  tracks.reserve(std::min<size_t>(static_cast<size_t>(track_count_), (size - offset) / 8));
  for (int t = 0; t < track_count_; ++t) {
    need(8);
    if (std::memcmp(data + offset, "MTrk", 4) != 0) throw EInvalidMidiFile();
    const uint32_t length = be32(offset + 4);
    offset += 8;
    need(length);
    TMidiTrackReader& track = tracks.emplace_back();
    track.Bytes = data + offset;
    track.Remaining = length;
    // Read outside Merge's try block: a track too short for its first delta makes the load throw
    // instead of leaving a silent song.
    track.NextTick = track.ReadVarLen();
    offset += length;
  }

  // Index 0 is reserved for the device reset, which TimerTick sends and HandleSysEx recognises by
  // that index. The song's own messages start at 1.
  sysex_.push_back(TMidiSysEx{kGmSystemOn});
  for (int channel = 0; channel < kChannels; ++channel) output_->SendShort(Controller(channel, 121, 0));
  Merge(tracks);
  file_name_ = name;
}

void TMidiPlayer::Merge(std::vector<TMidiTrackReader>& tracks) {
  try {
    // The track with the smallest next tick goes first; ties go to the
    // lowest track number.
    using TEntry = std::pair<int64_t, size_t>;
    std::priority_queue<TEntry, std::vector<TEntry>, std::greater<>> due;
    for (size_t t = 0; t < tracks.size(); ++t) {
      if (tracks[t].Remaining > 0) due.emplace(tracks[t].NextTick, t);
    }
    while (!due.empty()) {
      const size_t t = due.top().second;
      due.pop();
      TMidiEvent event = tracks[t].ReadEvent();
      // Throwing here makes an oversized song silent as a whole, rather than cut off at the limit.
      if (events_.Count() >= TMidiEventList::kMaxEvents) throw EInvalidMidiFile();
      if (IsController(event.ShortMessage, 111)) {
        loop_tick_ = event.Tick;
        // The list is in tick order: the first event at or after the loop
        // tick (this one, unless others of the same tick came before it).
        int low = 0, high = events_.Count();
        while (low < high) {
          const int middle = (low + high) / 2;
          if (events_.Get(middle)->Tick < loop_tick_) {
            low = middle + 1;
          } else {
            high = middle;
          }
        }
        // With ticks 0, 480, 480 in the list and the loop event also at 480, the index is 1, so
        // the loop replays everything on that tick. A later controller 111 replaces an earlier
        // one.
        loop_index_ = low;
      }
      if (!event.Data.empty() && event.Data[0] == 0xF0) {
        event.SysExIndex = static_cast<uint32_t>(sysex_.size());
        sysex_.push_back(TMidiSysEx{event.Data});
      }
      events_.Append(std::move(event));
      if (tracks[t].Remaining > 0) due.emplace(tracks[t].NextTick, t);
    }
    if (events_.Count() == 0) throw EInvalidMidiFile();
    end_tick_ = events_.Get(events_.Count() - 1)->Tick;
  } catch (const EInvalidMidiFile&) {
    // Damage inside the events is not reported: the song stays silent.
    events_.Clear();
    sysex_.clear();
    end_tick_ = 0;
    loop_tick_ = 0;
    loop_index_ = 0;
  }
}

// Looks for the divider from 1 to 128 that brings the value below 65536 with the smallest
// remainder, the lowest divider winning ties, and rounds down to a multiple of it. 500000 divides
// by 8 without remainder and stays 500000. From 8388608 up no divider fits and the value becomes a
// multiple of 1024: 10000000 gives 9999360.
int32_t TMidiPlayer::ComputeDivisor(int32_t tempo, int32_t tempoPercent) {
  const int64_t t = int64_t{tempo} * 100 / std::max(tempoPercent, 1);
  int best = 0;
  int64_t best_rest = 0;
  for (int i = 1; i <= 128; ++i) {
    if (t / i >= 65536) continue;
    if (best == 0 || t % i < best_rest) {
      best = i;
      best_rest = t % i;
    }
  }
  const int64_t divisor = best != 0 ? t / best * best : t / 1024 * 1024;
  return static_cast<int32_t>(std::min<int64_t>(divisor, std::numeric_limits<int32_t>::max()));
}

void TMidiPlayer::RecomputeDivisor() {
  // A tempo that small would stop the clock arithmetic; one tick unit is
  // the fastest it can run.
  divisor_ = std::max(ComputeDivisor(tempo_, tempo_percent_), 1);
}

void TMidiPlayer::Play() {
  TLock lock(mutex_);
  StopLocked();
  if (events_.Count() == 0) return;
  event_index_ = 0;
  current_tick_ = 0;
  remainder_ = 0;
  // Settings fall back to their defaults at each start, so volume, balance, tempo and fades have
  // to be set after Play.
  balance_ = 50;
  volume_ = 100;
  tempo_percent_ = 100;
  fading_in_ = fading_out_ = false;
  fade_time_ = 0;
  fade_level_ = 100;
  fade_start_level_ = 100;
  reset_requested_ = reset_sent_ = pitch_bend_sent_ = volumes_sent_ = pans_sent_ = false;
  tempo_ = kDefaultTempo;
  // The first tempo event in the list sets the starting tempo wherever it stands, so the ticks
  // before it already run at that speed.
  for (int i = 0; i < events_.Count(); ++i) {
    const TMidiEvent& event = *events_.Get(i);
    // A tempo of 0 would stop the song for good; it counts as no tempo.
    if (event.Tempo > 0) {
      tempo_ = event.Tempo;
      break;
    }
  }
  RecomputeDivisor();
  // Skip leading silence: start half a beat before the first note, loop
  // point or SysEx.
  for (int i = 0; i < events_.Count(); ++i) {
    const TMidiEvent& event = *events_.Get(i);
    const uint32_t status = event.ShortMessage & 0xF0;
    if (status == 0x90 || IsController(event.ShortMessage, 111) || (!event.Data.empty() && event.Data[0] == 0xF0)) {
      // With division 480 and a first note at tick 960, play starts at 720. Events up to 720 are
      // still sent, all due in the first pass, so early program changes are not lost.
      current_tick_ = std::max<int64_t>(0, int64_t{event.Tick} - division_ / 2);
      break;
    }
  }
  channel_volumes_.fill(100);
  channel_pans_.fill(64);
  playing_ = true;
  looped_ = false;
  start_time_ = clock_.Now();
}

void TMidiPlayer::Stop() {
  TLock lock(mutex_);
  StopLocked();
}

void TMidiPlayer::StopLocked() {
  if (playing_) {
    playing_ = false;
    looped_ = false;
    for (int channel = 0; channel < kChannels; ++channel) {
      // Controller 64 releases the sustain pedal, which could otherwise hold notes that controller
      // 123 (all notes off) ends.
      output_->SendShort(Controller(channel, 64, 0));
      output_->SendShort(Controller(channel, 123, 0));
    }
  }
  // Whatever the timer handed over for the old song is void now.
  ++generation_;
  handed_.notify_all();
}

void TMidiPlayer::StartFadeIn(int ms) {
  TLock lock(mutex_);
  const int64_t now = clock_.Now();
  fading_out_ = false;
  fade_start_time_ = now;
  if (ms <= 0) {
    fading_in_ = false;
    fade_time_ = 0;
    fade_level_ = 100;
  } else {
    fading_in_ = true;
    fade_time_ = ms;
    fade_level_ = 0;
    fade_start_level_ = 0;
  }
  // Before the volume stage of the set-up nothing is sent; that stage then picks up the current
  // fade level itself.
  if (volumes_sent_) SendChannelVolumes(now);
}

void TMidiPlayer::StartFadeOut(int ms) {
  TLock lock(mutex_);
  const int64_t now = clock_.Now();
  fading_in_ = false;
  fade_start_time_ = now;
  if (ms <= 0) {
    fading_out_ = false;
    fade_time_ = 0;
    fade_level_ = 0;
  } else {
    fading_out_ = true;
    fade_time_ = ms;
    // Starts from the present level at the same slope as a full fade: from 60 with 1000 ms, the
    // level is 30 after 300 ms and reaches 0 after 600 ms.
    fade_start_level_ = fade_level_;
  }
  if (volumes_sent_) SendChannelVolumes(now);
}

void TMidiPlayer::SetVolume(int volume) {
  TLock lock(mutex_);
  volume_ = std::clamp(volume, 0, 100);
  if (volumes_sent_) SendChannelVolumes(clock_.Now());
}

void TMidiPlayer::SetBalance(int balance) {
  TLock lock(mutex_);
  balance_ = std::clamp(balance, 0, 100);
  if (pans_sent_) SendChannelPans();
}

void TMidiPlayer::SetTempo(int tempoPercent) {
  TLock lock(mutex_);
  tempo_percent_ = std::clamp(tempoPercent, 1, 10000);
  // Nothing already bought is repriced here, unlike in ApplyTempo; the new divisor counts from the
  // next timer call.
  RecomputeDivisor();
}

bool TMidiPlayer::IsPlaying() {
  TLock lock(mutex_);
  return playing_;
}

bool TMidiPlayer::HasLooped() {
  TLock lock(mutex_);
  return looped_;
}

int32_t TMidiPlayer::Position() {
  TLock lock(mutex_);
  return static_cast<int32_t>(std::min<int64_t>(current_tick_, std::numeric_limits<int32_t>::max()));
}

void TMidiPlayer::SendChannelVolumes(int64_t now) {
  for (int channel = 0; channel < kChannels; ++channel) {
    // The song's own value is scaled by master volume and then by the fade: 100 at volume 80 and
    // fade 50 is sent as 40.
    const int value = std::clamp(MulDiv(MulDiv(channel_volumes_[channel], volume_, 100), fade_level_, 100), 0, 127);
    output_->SendShort(Controller(channel, 7, value));
  }
  last_volume_time_ = now;
}

void TMidiPlayer::SendChannelPans() {
  for (int channel = 0; channel < kChannels; ++channel) {
    // Balance 50 leaves the song's pan alone. At 75 a pan of 64 becomes 114; at 0 it would be -36
    // and is held at 0.
    output_->SendShort(Controller(channel, 10, std::clamp(channel_pans_[channel] + balance_ * 2 - 100, 0, 127)));
  }
}

void TMidiPlayer::UpdateFade(int64_t now) {
  if (fading_in_) {
    // Worked out from the start of the fade, not step by step, so late calls add no error: 500 ms
    // into a 2000 ms fade-in gives 25. The fade flags are set only with a positive fade_time_, so
    // the divisor is not zero.
    fade_level_ = fade_start_level_ + MulDiv(now - fade_start_time_, 100, fade_time_);
    if (fade_level_ >= 100) {
      fade_level_ = 100;
      fading_in_ = false;
    }
  } else if (fading_out_) {
    fade_level_ = fade_start_level_ - MulDiv(now - fade_start_time_, 100, fade_time_);
    if (fade_level_ <= 0) {
      fade_level_ = 0;
      fading_out_ = false;
    }
  }
}

void TMidiPlayer::TimerTick() {
  TLock lock(mutex_);
  if (!playing_ || closing_) return;
  const int64_t now = clock_.Now();
  // The device set-up sequence, one stage a call.
  if (!reset_requested_) {
    if (now >= start_time_ + kResetDelay) {
      // Set before the hand-off, which may release the lock while it waits; a further timer call
      // must not request the reset again.
      reset_requested_ = true;
      HandOffSysEx(0, lock);
    }
    return;
  }
  if (!reset_sent_) return;
  if (!pitch_bend_sent_ && now >= start_time_ + 100) {
    // Pitch-bend sensitivity of two semitones on every channel.
    for (int channel = 0; channel < kChannels; ++channel) {
      // Controllers 101 and 100 select the pitch-bend range parameter and have to precede 6
      // (semitones) and 38 (cents), which write to whatever is selected.
      output_->SendShort(Controller(channel, 101, 0));
      output_->SendShort(Controller(channel, 100, 0));
      output_->SendShort(Controller(channel, 6, 2));
      output_->SendShort(Controller(channel, 38, 0));
    }
    pitch_bend_sent_ = true;
    return;
  }
  if (!volumes_sent_ && now >= start_time_ + 120) {
    SendChannelVolumes(now);
    volumes_sent_ = true;
    return;
  }
  if (!pans_sent_ && now >= start_time_ + 130) {
    SendChannelPans();
    pans_sent_ = true;
    return;
  }
  // Each stage above returns once it has sent, so even after a long delay they go out in order,
  // one a call, and the song starts only when all are done.
  if (now <= start_time_ + 140) return;

  // With 480000 bought a call and a divisor of 500000, the first call yields no tick and carries
  // 480000; the second has 960000, yields one tick and carries 460000.
  const int64_t amount = tick_numerator_ + remainder_;
  const int64_t ticks = amount / divisor_;
  remainder_ = amount - ticks * divisor_;
  current_tick_ += ticks;
  // Fade steps are at least 100 ms apart, since each one sends a message on all channels.
  if ((fading_in_ || fading_out_) && now >= last_volume_time_ + 100) {
    UpdateFade(now);
    SendChannelVolumes(now);
  }
  SendEventsLocked(lock);
}

void TMidiPlayer::SendEventsLocked(TLock& lock) {
  for (;;) {
    if (event_index_ >= events_.Count()) {
      // Set even when the song does not restart, so HasLooped also reports a song that has played
      // through once.
      looped_ = true;
      const TMidiEvent* first = events_.Get(loop_index_);
      // Plays once, then stays silent until stopped. That includes a song
      // whose loop would restart at its very end (all of it on one tick, say):
      // going back there would send the same events for ever.
      if (loop_tick_ >= end_tick_ || first == nullptr || first->Tick >= end_tick_) return;
      // The last event now lies beyond current_tick_, so this pass ends instead of circling.
      // Without a controller 111 the loop index is 0 and the song starts again at its first event.
      LoopBack(*first);
    }
    const TMidiEvent& event = *events_.Get(event_index_);
    if (event.Tick > current_tick_) return;
    // Advanced before the event is handled, because a SysEx hand-off leaves the function and the
    // event must not be sent twice.
    ++event_index_;
    if (event.ShortMessage != 0) {
      uint32_t message = event.ShortMessage;
      const int channel = static_cast<int>(message & 0x0F);
      const int value = static_cast<int>((message >> 16) & 0xFF);
      if (IsController(message, 7)) {
        // The unscaled value is kept so that a later volume change or fade step can scale it
        // afresh.
        channel_volumes_[channel] = static_cast<int16_t>(value);
        message = Controller(channel, 7, std::clamp(value * volume_ / 100 * fade_level_ / 100, 0, 127));
      } else if (IsController(message, 10)) {
        channel_pans_[channel] = static_cast<int16_t>(value);
        message = Controller(channel, 10, std::clamp(value + balance_ * 2 - 100, 0, 127));
      }
      output_->SendShort(message);
    } else if (event.Data.size() >= 2 && event.Data[0] == 0xFF) {
      if (event.Data[1] == 0x51) ApplyTempo(event.Tempo, event.Tick);
    } else if (!event.Data.empty() && event.Data[0] == 0xF0) {
      // At most one SysEx a call: the main thread sends it.
      HandOffSysEx(event.SysExIndex, lock);
      // Returns without touching the event again: during the wait another song may have been
      // loaded and the list cleared.
      return;
    }
  }
}

bool TMidiPlayer::HandOffSysEx(uint32_t index, TLock& lock) {
  // Waiting on the owner thread would never end, as that is the thread meant to call
  // ProcessMessages.
  if (OnOwnerThread()) {
    HandleSysEx(index);
    return true;
  }
  const uint64_t generation = generation_;
  const uint64_t id = ++posted_;
  pending_.push_back(THandOff{index, generation, id});
  // The wait releases the mutex, which lets ProcessMessages in. Ids rise and the queue is first
  // in, first out, so completed_ reaching this id means the entry has been dealt with.
  handed_.wait(lock, [&] { return completed_ >= id || closing_ || generation_ != generation; });
  return !closing_ && generation_ == generation;
}

void TMidiPlayer::ProcessMessages() {
  {
    TLock lock(mutex_);
    while (!pending_.empty()) {
      const THandOff handOff = pending_.front();
      pending_.pop_front();
      if (handOff.Generation == generation_ && !closing_) HandleSysEx(handOff.SysExIndex);
      // Outdated entries are marked complete too, though not sent.
      completed_ = handOff.Id;
    }
  }
  handed_.notify_all();
}

void TMidiPlayer::HandleSysEx(uint32_t index) {
  if (index < sysex_.size()) output_->SendLong(sysex_[index].Bytes);
  if (index == 0) {
    // The set-up stages count from the moment the reset really went out.
    reset_sent_ = true;
    // If the reset goes out at 1080, the start becomes 1030: pitch bend follows from 1130, volumes
    // from 1150, pans from 1160 and the song after 1170.
    start_time_ = clock_.Now() - kResetDelay;
  }
}

void TMidiPlayer::ApplyTempo(int32_t tempo, int64_t tick) {
  if (tempo <= 0) return;  // see Play
  // Kept before the recomputation, since Reprice needs the price at which the extra ticks were
  // bought.
  const int64_t old_divisor = divisor_;
  tempo_ = tempo;
  RecomputeDivisor();
  Reprice(tick, old_divisor);
}

void TMidiPlayer::Reprice(int64_t tick, int64_t oldDivisor) {
  if (current_tick_ <= tick || oldDivisor == divisor_) return;
  // Normally a timer period's worth; anything that would not fit stays
  // as it was bought.
  if (current_tick_ - tick > (std::numeric_limits<int64_t>::max() - remainder_) / oldDivisor) return;
  // Two ticks past the change at 500000 with 100000 carried make 1100000; at a new divisor of
  // 250000 that is four ticks with 100000 carried.
  const int64_t bought = (current_tick_ - tick) * oldDivisor + remainder_;
  const int64_t ticks = bought / divisor_;
  remainder_ = bought - ticks * divisor_;
  current_tick_ = tick + ticks;
}

void TMidiPlayer::LoopBack(const TMidiEvent& first) {
  // The song goes on at the tempo it ended with, from the loop point itself:
  // the time bought past the end is dropped.
  event_index_ = loop_index_;
  current_tick_ = first.Tick;
  remainder_ = 0;
}

std::string TMidiPlayer::FileName() {
  TLock lock(mutex_);
  return file_name_;
}
int TMidiPlayer::Division() {
  TLock lock(mutex_);
  return division_;
}
int32_t TMidiPlayer::EndTick() {
  TLock lock(mutex_);
  return end_tick_;
}
int32_t TMidiPlayer::LoopTick() {
  TLock lock(mutex_);
  return loop_tick_;
}
int TMidiPlayer::LoopIndex() {
  TLock lock(mutex_);
  return loop_index_;
}
int TMidiPlayer::EventCount() {
  TLock lock(mutex_);
  return events_.Count();
}
TMidiEvent TMidiPlayer::Event(int index) {
  TLock lock(mutex_);
  const TMidiEvent* event = events_.Get(index);
  // Returns a copy, so the result stays valid after a later Load; an index out of range gives a
  // default event.
  return event != nullptr ? *event : TMidiEvent{};
}
int TMidiPlayer::SysExCount() {
  TLock lock(mutex_);
  return static_cast<int>(sysex_.size());
}
int32_t TMidiPlayer::Tempo() {
  TLock lock(mutex_);
  return tempo_;
}
int32_t TMidiPlayer::Divisor() {
  TLock lock(mutex_);
  return divisor_;
}
int TMidiPlayer::FadeLevel() {
  TLock lock(mutex_);
  return fade_level_;
}
size_t TMidiPlayer::PendingMessages() {
  TLock lock(mutex_);
  // Includes hand-offs of an earlier song until ProcessMessages removes them.
  return pending_.size();
}

}  // namespace zorv
