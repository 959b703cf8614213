// The MIDI sequencer: reads a whole Standard MIDI File, merges its tracks
// into one event list, and sends the events from a timer of about a
// millisecond as their ticks come due. On top of plain playback: a loop point
// set by controller 111, a start that skips leading silence, master volume,
// balance and tempo percentage applied to the song's own values, fades, and
// a fixed device set-up sequence at every start.
//
// Timing: every timer call buys one period's worth of song time, and the
// part of it not yet spent on a whole tick carries over. A tempo change is
// applied at its own tick. A loop starts afresh at the loop point, with no
// carried time, and keeps the tempo the song ended with until the next tempo
// event.
//
// Threads: the timer sends channel messages and applies tempo changes
// itself. SysEx messages are handed to the main thread, which sends them in
// `ProcessMessages` while the timer waits; when the timer runs on the main
// thread itself (headless, tests) they are sent on the spot. One mutex
// guards the player's state.
#pragma once

#include <array>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "audio/AudioClock.h"
#include "audio/MidiOutput.h"

namespace zorv {

class EInvalidMidiFile : public std::runtime_error {
 public:
  EInvalidMidiFile() : std::runtime_error("Invalid MIDI File") {}
};

// One event of the merged list.
struct TMidiEvent {
  int32_t Tick = 0;
  // Channel messages: status in bits 0–7, data bytes in 8–15 and 16–23; 0
  // for meta and SysEx events.
  uint32_t ShortMessage = 0;
  // Microseconds per quarter note, for the tempo meta event only.
  int32_t Tempo = 0;
  // For an F0 SysEx event: its index in the player's SysEx list.
  uint32_t SysExIndex = 0;
  // Meta: 0xFF, the type, the payload. SysEx form: the status byte, the
  // payload. Empty for channel messages.
  std::vector<uint8_t> Data;
};

// The merged events in order, at most 100000, kept in ten blocks of at most
// 10000 so that no single large array is ever reallocated.
class TMidiEventList {
 public:
  static constexpr int kMaxEvents = 100000;
  static constexpr int kBlockSize = 10000;

  [[nodiscard]] int Count() const { return count_; }
  // False (and nothing stored) when the list is full.
  bool Append(TMidiEvent event);
  // Nullptr outside 0 … Count() − 1.
  [[nodiscard]] const TMidiEvent* Get(int index) const;
  void Clear();

 private:
  std::array<std::vector<TMidiEvent>, kMaxEvents / kBlockSize> blocks_;
  int count_ = 0;
};

struct TMidiTrackReader;

// One SysEx message ready for the device, status byte included.
struct TMidiSysEx {
  std::vector<uint8_t> Bytes;
};

class TMidiPlayer {
 public:
  // The set-up waits of the start sequence, in ms after `Play`.
  static constexpr int kResetDelay = 50;

  // Starts the periodic timer of `timerPeriod` ms (the tick arithmetic uses
  // that period); without a timer from the clock, `TimerTick` is called by
  // hand. The clock must outlive the player.
  TMidiPlayer(std::unique_ptr<TMidiOutput> output, TAudioClock& clock, uint32_t timerPeriod = 1);
  ~TMidiPlayer();
  TMidiPlayer(const TMidiPlayer&) = delete;
  TMidiPlayer& operator=(const TMidiPlayer&) = delete;

  // Reads and merges a file; raises EInvalidMidiFile for a bad header, a
  // bad track id or a file shorter than its chunks. Errors inside the
  // events leave a silent, empty song instead. Raises std::runtime_error
  // when the file cannot be read.
  void Load(const std::string& path);
  void LoadFromMemory(const uint8_t* data, size_t size, const std::string& name);
  void Play();
  void Stop();
  void StartFadeIn(int ms);
  void StartFadeOut(int ms);
  void SetVolume(int volume);
  void SetBalance(int balance);
  void SetTempo(int tempoPercent);
  [[nodiscard]] bool IsPlaying();
  [[nodiscard]] bool HasLooped();
  // The current tick.
  [[nodiscard]] int32_t Position();

  // Main thread, between frames: sends the SysEx messages that the timer
  // handed over.
  void ProcessMessages();
  // The timer's work, every period.
  void TimerTick();

  // The divisor for a tempo (µs per quarter note) at a tempo percentage.
  static int32_t ComputeDivisor(int32_t tempo, int32_t tempoPercent);

  // --- State, for tests and the debug view ----------------------------------
  [[nodiscard]] std::string FileName();
  [[nodiscard]] int Division();
  [[nodiscard]] int32_t EndTick();
  [[nodiscard]] int32_t LoopTick();
  [[nodiscard]] int LoopIndex();
  [[nodiscard]] int EventCount();
  [[nodiscard]] TMidiEvent Event(int index);
  [[nodiscard]] int SysExCount();
  [[nodiscard]] int32_t Tempo();
  [[nodiscard]] int32_t Divisor();
  [[nodiscard]] int FadeLevel();
  // Hand-offs waiting for `ProcessMessages`.
  [[nodiscard]] size_t PendingMessages();

 private:
  struct THandOff {
    uint32_t SysExIndex;
    uint64_t Generation;
    uint64_t Id;
  };
  using TLock = std::unique_lock<std::mutex>;

  void StopLocked();
  void Merge(std::vector<TMidiTrackReader>& tracks);
  void SendChannelVolumes(int64_t now);
  void SendChannelPans();
  void UpdateFade(int64_t now);
  void RecomputeDivisor();
  void SendEventsLocked(TLock& lock);
  // SysEx: waits (lock released) for the main thread; false when the song
  // was stopped or replaced meanwhile, or the player is closing.
  bool HandOffSysEx(uint32_t index, TLock& lock);
  void HandleSysEx(uint32_t index);
  // A tempo event at `tick`: the ticks already bought past it are bought
  // again at the new tempo.
  void ApplyTempo(int32_t tempo, int64_t tick);
  // After a change of the divisor that takes effect at `tick`: the song
  // time bought past it at `oldDivisor` is spent again at the new one.
  void Reprice(int64_t tick, int64_t oldDivisor);
  // Back to the loop point.
  void LoopBack(const TMidiEvent& first);
  [[nodiscard]] bool OnOwnerThread() const { return std::this_thread::get_id() == owner_thread_; }

  std::mutex mutex_;
  std::condition_variable handed_;
  std::unique_ptr<TMidiOutput> output_;
  TAudioClock& clock_;
  std::thread::id owner_thread_;

  std::string file_name_;
  int division_ = 0;
  int track_count_ = 0;
  int32_t end_tick_ = 0;
  int32_t loop_tick_ = 0;
  int loop_index_ = 0;
  int32_t timer_period_ = 1;
  int64_t tick_numerator_ = 0;
  int32_t tempo_ = 500000;
  int32_t divisor_ = 500000;
  std::array<int16_t, 16> channel_volumes_{};
  std::array<int16_t, 16> channel_pans_{};
  int event_index_ = 0;
  int64_t current_tick_ = 0;
  // Song time bought but not yet spent on a whole tick, in the units of the
  // tick numerator (1/division µs).
  int64_t remainder_ = 0;
  int balance_ = 50;
  int volume_ = 100;
  int tempo_percent_ = 100;
  bool fading_in_ = false;
  bool fading_out_ = false;
  int fade_time_ = 0;
  int fade_level_ = 100;
  int fade_start_level_ = 100;
  bool reset_requested_ = false;
  bool reset_sent_ = false;
  bool pitch_bend_sent_ = false;
  bool volumes_sent_ = false;
  bool pans_sent_ = false;
  int64_t fade_start_time_ = 0;
  int64_t last_volume_time_ = 0;
  int64_t start_time_ = 0;
  bool playing_ = false;
  bool looped_ = false;
  TMidiEventList events_;
  std::vector<TMidiSysEx> sysex_;

  // The hand-off to the main thread. Each Play, Stop and Load starts a new
  // generation; hand-offs of an older one are dropped.
  std::deque<THandOff> pending_;
  uint64_t generation_ = 0;
  uint64_t posted_ = 0;
  uint64_t completed_ = 0;
  bool closing_ = false;

  std::unique_ptr<platform::Timer> timer_;  // last: stopped first
};

}  // namespace zorv
