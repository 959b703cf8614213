// Test doubles and file writers for the audio tests: a clock moved by hand,
// a MIDI output that records what it is sent, and writers for the MIDI,
// wave and MPEG audio files the tests play.
#pragma once

#include <atomic>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "audio/AudioClock.h"
#include "audio/MidiOutput.h"

namespace zorv::test {

// --- Clock --------------------------------------------------------------------

// A millisecond clock that moves only when told. Its timers fire on the
// thread that moves it, or once on a thread of their own (`FireOnThread`).
class TFakeClock final : public TAudioClock {
 public:
  ~TFakeClock() override;
  int64_t Now() override { return now_.load(); }
  std::unique_ptr<platform::Timer> StartTimer(uint32_t periodMs, std::function<void()> tick) override;

  // Moves forward one millisecond at a time, firing the timers that fall due.
  void Advance(int64_t ms);
  // Moves without firing anything.
  void Set(int64_t now) { now_ = now; }
  // Runs the newest timer's tick once on another thread, as the sequencer's
  // timer thread would; the timer joins it when destroyed, or `Join` does.
  void FireOnThread();
  void Join();

 private:
  class TTimer;
  std::atomic<int64_t> now_{0};
  std::vector<TTimer*> timers_;
};

// --- MIDI output --------------------------------------------------------------

struct TMidiMessage {
  int64_t Time = 0;
  enum TKind { Short, Long, Reset } Kind = Short;
  uint32_t Message = 0;
  std::vector<uint8_t> Bytes;
  std::thread::id Thread;

  [[nodiscard]] int Status() const { return static_cast<int>(Message & 0xFF); }
  [[nodiscard]] int Channel() const { return static_cast<int>(Message & 0x0F); }
  [[nodiscard]] int Data1() const { return static_cast<int>((Message >> 8) & 0xFF); }
  [[nodiscard]] int Data2() const { return static_cast<int>((Message >> 16) & 0xFF); }
  [[nodiscard]] bool IsController(int number) const {
    return Kind == Short && (Status() & 0xF0) == 0xB0 && Data1() == number;
  }
};

// Everything a recording output was sent, in order; shared with the test.
class TMidiLog {
 public:
  void Add(TMidiMessage message);
  [[nodiscard]] std::vector<TMidiMessage> All();
  void Clear();
  // The messages of controller `number`, in order.
  [[nodiscard]] std::vector<TMidiMessage> Controllers(int number);
  // Channel messages whose status (high nibble) is `status`.
  [[nodiscard]] std::vector<TMidiMessage> WithStatus(int status);
  [[nodiscard]] std::vector<TMidiMessage> Longs();

 private:
  std::mutex mutex_;
  std::vector<TMidiMessage> messages_;
};

class TRecordingMidiOutput final : public TMidiOutput {
 public:
  TRecordingMidiOutput(std::shared_ptr<TMidiLog> log, TAudioClock& clock) : log_(std::move(log)), clock_(clock) {}
  void SendShort(uint32_t message) override;
  void SendLong(const std::vector<uint8_t>& message) override;
  void Reset() override;

 private:
  std::shared_ptr<TMidiLog> log_;
  TAudioClock& clock_;
};

// --- MIDI files ---------------------------------------------------------------

void AppendVarLen(std::vector<uint8_t>& out, uint32_t value);

// One track's events, each with its delta time.
class TMidiTrackWriter {
 public:
  TMidiTrackWriter& Raw(uint32_t delta, const std::vector<uint8_t>& bytes);
  TMidiTrackWriter& NoteOn(uint32_t delta, int channel, int key, int velocity);
  TMidiTrackWriter& NoteOff(uint32_t delta, int channel, int key);
  TMidiTrackWriter& Controller(uint32_t delta, int channel, int number, int value);
  TMidiTrackWriter& Program(uint32_t delta, int channel, int program);
  TMidiTrackWriter& Tempo(uint32_t delta, uint32_t microsPerQuarter);
  // A SysEx event: F0, the length, then `body` (which ends in F7).
  TMidiTrackWriter& SysEx(uint32_t delta, const std::vector<uint8_t>& body);
  TMidiTrackWriter& EndOfTrack(uint32_t delta = 0);
  [[nodiscard]] const std::vector<uint8_t>& Bytes() const { return bytes_; }

 private:
  std::vector<uint8_t> bytes_;
};

std::vector<uint8_t> MakeMidiFile(int division, const std::vector<TMidiTrackWriter>& tracks, int format = 1);

// --- Wave files ---------------------------------------------------------------

std::vector<uint8_t> Chunk(const std::string& id, const std::vector<uint8_t>& body);
std::vector<uint8_t> RiffWave(const std::vector<std::vector<uint8_t>>& chunks);
std::vector<uint8_t> FormatChunkBody(uint16_t tag, uint16_t channels, uint32_t rate, uint16_t bits);
// A PCM wave of 16-bit samples (interleaved when stereo).
std::vector<uint8_t> MakeWave16(uint16_t channels, uint32_t rate, const std::vector<int16_t>& samples);
std::vector<uint8_t> MakeWave8(uint16_t channels, uint32_t rate, const std::vector<uint8_t>& samples);
// `frames` frames of one value, mono.
std::vector<uint8_t> ConstantWave(uint32_t rate, int frames, int16_t value);
// A Microsoft ADPCM mono wave whose every sample decodes to `value`; the
// fact chunk gives `frames` (less than the blocks hold).
std::vector<uint8_t> ConstantAdpcmWave(uint32_t rate, int blocks, int frames, int16_t value);

// --- MPEG audio ---------------------------------------------------------------

// `frames` MPEG-1 Layer I frames, mono, 32 kHz, 128 kbit/s (384 samples
// each): a steady tone in one subband.
std::vector<uint8_t> MakeMpegLayer1(int frames);
inline constexpr int kMpegRate = 32000;
inline constexpr int kMpegFrameSamples = 384;

// --- Files --------------------------------------------------------------------

// A folder of its own under the system's temporary folder, removed at the end.
class TTempFolder {
 public:
  TTempFolder();
  ~TTempFolder();
  std::string Write(const std::string& name, const std::vector<uint8_t>& bytes);
  [[nodiscard]] std::string Path(const std::string& name) const { return (path_ / name).string(); }

 private:
  std::filesystem::path path_;
};

// Root mean square of the samples.
double Rms(const std::vector<int16_t>& samples, size_t begin = 0, size_t end = SIZE_MAX);

// --- Sound fonts and recordings -------------------------------------------------

// The small General MIDI SoundFont of the system (TimGM6mb), which loads in
// a moment; empty when it is not installed. Tests that need a synthesiser
// use this one and skip without it, so that none loads the large one.
std::string SmallSoundFont();

// A recording as the mixer's WAV writer makes it.
struct TRecording {
  int Channels = 0;
  int Rate = 0;
  int Bits = 0;
  std::vector<int16_t> Samples;  // interleaved
  [[nodiscard]] int64_t Frames() const { return static_cast<int64_t>(Samples.size()) / 2; }
  [[nodiscard]] int16_t Left(int64_t frame) const { return Samples.at(static_cast<size_t>(2 * frame)); }
  [[nodiscard]] int16_t Right(int64_t frame) const { return Samples.at(static_cast<size_t>(2 * frame + 1)); }
};

// Reads a plain 44-byte-header PCM WAV file; a test failure (and nothing)
// when the file is missing or its header does not agree with its size.
// Defined in RecordingSupport.cpp.
std::optional<TRecording> ReadRecording(const std::string& path);

}  // namespace zorv::test
