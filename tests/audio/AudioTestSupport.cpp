/*
 * Gives the audio tests time they control, a record of the MIDI sent, and sound files built in
 * memory. The clock runs its timers on the calling thread as it is advanced, or one tick on a
 * worker thread, and the recording output stamps each message with the clock's time and the
 * sending thread before it goes into a locked log. Tracks are written event by event and wrapped
 * by MakeMidiFile, while the wave and MPEG builders return whole files as bytes. TTempFolder puts
 * such bytes on disk for code that wants a path, and removes them at its end.
 */
#include "AudioTestSupport.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <random>

#include "audio/MidiOutput.h"

namespace zorv::test {

// --- Clock --------------------------------------------------------------------

class TFakeClock::TTimer final : public platform::Timer {
 public:
  // The first tick comes a full period after the start, not at once.
  TTimer(TFakeClock& clock, uint32_t period, std::function<void()> tick)
      : clock_(clock), period_(period), due_(clock.Now() + period), tick_(std::move(tick)) {}
  // The worker may still be inside tick_, so it is joined before the members go; destroying a
  // joinable std::thread would end the program. The timer then leaves the clock's list, which
  // means the clock has to outlive its timers.
  ~TTimer() override {
    Join();
    auto& timers = clock_.timers_;
    timers.erase(std::remove(timers.begin(), timers.end(), this), timers.end());
  }
  // Fires at most once a call and moves the due time by one period from the old due time, so the
  // beat does not drift. With a period of 10 and a first call at 25, it fires, sets the due time
  // to 20, and fires again on the next call.
  void FireIfDue(int64_t now) {
    if (now < due_) return;
    due_ += period_;
    tick_();
  }
  // Runs one tick regardless of the due time, which stays as it was. The earlier worker is joined
  // first because assigning to a thread that is still joinable ends the program.
  void FireOnThread() {
    Join();
    worker_ = std::thread([this] { tick_(); });
  }
  // Can be called repeatedly, as a joined thread is no longer joinable. It must not run on the
  // worker itself, since a thread cannot join itself.
  void Join() {
    if (worker_.joinable()) worker_.join();
  }

 private:
  TFakeClock& clock_;
  int64_t period_;
  int64_t due_;
  std::function<void()> tick_;
  std::thread worker_;
};

// The list holds plain pointers, so timers are not ended here; whoever started them owns them.
TFakeClock::~TFakeClock() = default;

// The caller owns the timer and the clock keeps only a pointer, which the timer's destructor takes
// out again. A period of 0 is raised to 1 ms, the step in which Advance moves.
std::unique_ptr<platform::Timer> TFakeClock::StartTimer(uint32_t periodMs, std::function<void()> tick) {
  auto timer = std::make_unique<TTimer>(*this, std::max<uint32_t>(periodMs, 1), std::move(tick));
  timers_.push_back(timer.get());
  return timer;
}

// Goes one millisecond at a time so that each tick sees the time at which it was due: a 10 ms
// timer started at 0 ticks at 10 and 20 during Advance(25), not twice at 25.
void TFakeClock::Advance(int64_t ms) {
  for (int64_t i = 0; i < ms; ++i) {
    ++now_;
    // Walks a copy, since a tick that starts a timer changes the list. Such a timer is first
    // looked at in the next millisecond.
    const std::vector<TTimer*> timers = timers_;
    for (TTimer* timer : timers) timer->FireIfDue(now_);
  }
}

// Only the timer started last gets the tick, and time stands still. The call does not wait for the
// worker; Join does. Without timers nothing happens.
void TFakeClock::FireOnThread() {
  if (!timers_.empty()) timers_.back()->FireOnThread();
}

void TFakeClock::Join() {
  for (TTimer* timer : timers_) timer->Join();
}

// --- MIDI output --------------------------------------------------------------

void TMidiLog::Add(TMidiMessage message) {
  // Messages can come from a timer's worker while the test reads the log.
  std::lock_guard lock(mutex_);
  messages_.push_back(std::move(message));
}

// Returns a copy made under the lock. The filters below go through such a copy, so they hold no
// lock while they search and keep the order in which messages were sent.
std::vector<TMidiMessage> TMidiLog::All() {
  std::lock_guard lock(mutex_);
  return messages_;
}

void TMidiLog::Clear() {
  std::lock_guard lock(mutex_);
  messages_.clear();
}

std::vector<TMidiMessage> TMidiLog::Controllers(int number) {
  std::vector<TMidiMessage> found;
  for (const TMidiMessage& m : All()) {
    if (m.IsController(number)) found.push_back(m);
  }
  return found;
}

std::vector<TMidiMessage> TMidiLog::WithStatus(int status) {
  std::vector<TMidiMessage> found;
  for (const TMidiMessage& m : All()) {
    // The low four bits hold the channel and are masked off, so 0x90 finds note-ons on all
    // channels. A status given with a channel in it, such as 0x93, matches nothing.
    if (m.Kind == TMidiMessage::Short && (m.Status() & 0xF0) == status) found.push_back(m);
  }
  return found;
}

std::vector<TMidiMessage> TMidiLog::Longs() {
  std::vector<TMidiMessage> found;
  for (const TMidiMessage& m : All()) {
    if (m.Kind == TMidiMessage::Long) found.push_back(m);
  }
  return found;
}

void TRecordingMidiOutput::SendShort(uint32_t message) {
  // The thread id is that of the caller, which lets a test tell messages sent from a timer's
  // worker from those sent on its own thread.
  log_->Add({clock_.Now(), TMidiMessage::Short, message, {}, std::this_thread::get_id()});
}

void TRecordingMidiOutput::SendLong(const std::vector<uint8_t>& message) {
  log_->Add({clock_.Now(), TMidiMessage::Long, 0, message, std::this_thread::get_id()});
}

void TRecordingMidiOutput::Reset() {
  log_->Add({clock_.Now(), TMidiMessage::Reset, 0, {}, std::this_thread::get_id()});
}

// --- MIDI files ---------------------------------------------------------------

void AppendVarLen(std::vector<uint8_t>& out, uint32_t value) {
  // 32 bits in groups of 7 need at most 5 groups. They are collected lowest first and written
  // highest first, all but the last with the top bit set: 3840 splits into 0 and 30 and becomes
  // 0x9E 0x00. The loop runs once even for 0, which must still take one byte.
  uint8_t groups[5];
  int count = 0;
  do {
    groups[count++] = value & 0x7F;
    value >>= 7;
  } while (value != 0);
  while (count > 1) out.push_back(groups[--count] | 0x80);
  out.push_back(groups[0]);
}

// The delta counts from the event before, not from the start of the track. Each event carries its
// own status byte; the writer does not shorten repeated ones.
TMidiTrackWriter& TMidiTrackWriter::Raw(uint32_t delta, const std::vector<uint8_t>& bytes) {
  AppendVarLen(bytes_, delta);
  bytes_.insert(bytes_.end(), bytes.begin(), bytes.end());
  return *this;
}

// The channel is 0 to 15 and fills the low half of the status byte; a larger one would change the
// kind of event. Key and velocity are 0 to 127, as a set top bit would mark a status byte.
TMidiTrackWriter& TMidiTrackWriter::NoteOn(uint32_t delta, int channel, int key, int velocity) {
  return Raw(delta, {static_cast<uint8_t>(0x90 | channel), static_cast<uint8_t>(key), static_cast<uint8_t>(velocity)});
}

TMidiTrackWriter& TMidiTrackWriter::NoteOff(uint32_t delta, int channel, int key) {
  return Raw(delta, {static_cast<uint8_t>(0x80 | channel), static_cast<uint8_t>(key), 0});
}

TMidiTrackWriter& TMidiTrackWriter::Controller(uint32_t delta, int channel, int number, int value) {
  return Raw(delta, {static_cast<uint8_t>(0xB0 | channel), static_cast<uint8_t>(number), static_cast<uint8_t>(value)});
}

TMidiTrackWriter& TMidiTrackWriter::Program(uint32_t delta, int channel, int program) {
  return Raw(delta, {static_cast<uint8_t>(0xC0 | channel), static_cast<uint8_t>(program)});
}

// The value takes three bytes, highest first: 500000, which is 120 quarters a minute, becomes 07
// A1 20. Anything above 0xFFFFFF loses its top bits.
TMidiTrackWriter& TMidiTrackWriter::Tempo(uint32_t delta, uint32_t microsPerQuarter) {
  return Raw(delta, {0xFF, 0x51, 0x03, static_cast<uint8_t>(microsPerQuarter >> 16),
                     static_cast<uint8_t>(microsPerQuarter >> 8), static_cast<uint8_t>(microsPerQuarter)});
}

// In a file the length follows the 0xF0 and counts only what comes after it. The closing 0xF7 is
// not added, so the body has to bring it.
TMidiTrackWriter& TMidiTrackWriter::SysEx(uint32_t delta, const std::vector<uint8_t>& body) {
  std::vector<uint8_t> bytes = {0xF0};
  AppendVarLen(bytes, static_cast<uint32_t>(body.size()));
  bytes.insert(bytes.end(), body.begin(), body.end());
  return Raw(delta, bytes);
}

TMidiTrackWriter& TMidiTrackWriter::EndOfTrack(uint32_t delta) { return Raw(delta, {0xFF, 0x2F, 0x00}); }

namespace {

// MIDI files store the highest byte first and RIFF files the lowest, hence the two pairs of
// helpers.
void AppendBe32(std::vector<uint8_t>& out, uint32_t value) {
  for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<uint8_t>(value >> shift));
}
void AppendBe16(std::vector<uint8_t>& out, uint32_t value) {
  out.push_back(static_cast<uint8_t>(value >> 8));
  out.push_back(static_cast<uint8_t>(value));
}
void AppendLe32(std::vector<uint8_t>& out, uint32_t value) {
  for (int shift = 0; shift < 32; shift += 8) out.push_back(static_cast<uint8_t>(value >> shift));
}
void AppendLe16(std::vector<uint8_t>& out, uint32_t value) {
  out.push_back(static_cast<uint8_t>(value));
  out.push_back(static_cast<uint8_t>(value >> 8));
}

}  // namespace

// The 6 is the length of the three 16-bit fields that follow. A positive division means ticks per
// quarter note. Tracks are taken as they are: EndOfTrack must already have been written, and the
// number of tracks is not checked against the format.
std::vector<uint8_t> MakeMidiFile(int division, const std::vector<TMidiTrackWriter>& tracks, int format) {
  std::vector<uint8_t> file = {'M', 'T', 'h', 'd'};
  AppendBe32(file, 6);
  AppendBe16(file, static_cast<uint32_t>(format));
  AppendBe16(file, static_cast<uint32_t>(tracks.size()));
  AppendBe16(file, static_cast<uint32_t>(division));
  for (const TMidiTrackWriter& track : tracks) {
    file.insert(file.end(), {'M', 'T', 'r', 'k'});
    AppendBe32(file, static_cast<uint32_t>(track.Bytes().size()));
    file.insert(file.end(), track.Bytes().begin(), track.Bytes().end());
  }
  return file;
}

// --- Wave files ---------------------------------------------------------------

std::vector<uint8_t> Chunk(const std::string& id, const std::vector<uint8_t>& body) {
  std::vector<uint8_t> chunk(id.begin(), id.end());
  AppendLe32(chunk, static_cast<uint32_t>(body.size()));
  chunk.insert(chunk.end(), body.begin(), body.end());
  // Chunks start at even offsets. The pad byte is not part of the stored size: a 3-byte body says
  // 3 but the chunk takes 12 bytes.
  if (body.size() % 2 != 0) chunk.push_back(0);
  return chunk;
}

std::vector<uint8_t> RiffWave(const std::vector<std::vector<uint8_t>>& chunks) {
  std::vector<uint8_t> body = {'W', 'A', 'V', 'E'};
  for (const auto& chunk : chunks) body.insert(body.end(), chunk.begin(), chunk.end());
  std::vector<uint8_t> file = {'R', 'I', 'F', 'F'};
  // The size covers "WAVE" and the chunks with their pad bytes, but not the 8 bytes of "RIFF" and
  // the size itself.
  AppendLe32(file, static_cast<uint32_t>(body.size()));
  file.insert(file.end(), body.begin(), body.end());
  return file;
}

std::vector<uint8_t> FormatChunkBody(uint16_t tag, uint16_t channels, uint32_t rate, uint16_t bits) {
  std::vector<uint8_t> body;
  // Bytes in one frame over all channels: 2 channels of 16 bits give 4, and at 44100 Hz a byte
  // rate of 176400.
  const uint16_t align = static_cast<uint16_t>(channels * bits / 8);
  AppendLe16(body, tag);
  AppendLe16(body, channels);
  AppendLe32(body, rate);
  AppendLe32(body, rate * align);
  AppendLe16(body, align);
  AppendLe16(body, bits);
  return body;
}

// Samples of several channels are expected interleaved, frame by frame.
std::vector<uint8_t> MakeWave16(uint16_t channels, uint32_t rate, const std::vector<int16_t>& samples) {
  std::vector<uint8_t> data;
  for (int16_t sample : samples) AppendLe16(data, static_cast<uint16_t>(sample));
  return RiffWave({Chunk("fmt ", FormatChunkBody(1, channels, rate, 16)), Chunk("data", data)});
}

// 8-bit wave samples are unsigned, so silence is 128 and not 0.
std::vector<uint8_t> MakeWave8(uint16_t channels, uint32_t rate, const std::vector<uint8_t>& samples) {
  return RiffWave({Chunk("fmt ", FormatChunkBody(1, channels, rate, 8)), Chunk("data", samples)});
}

std::vector<uint8_t> ConstantWave(uint32_t rate, int frames, int16_t value) {
  return MakeWave16(1, rate, std::vector<int16_t>(static_cast<size_t>(frames), value));
}

std::vector<uint8_t> ConstantAdpcmWave(uint32_t rate, int blocks, int frames, int16_t value) {
  constexpr uint16_t kBlockAlign = 256;
  constexpr uint16_t kSamplesPerBlock = (kBlockAlign - 7) * 2 + 2;  // 500
  std::vector<uint8_t> format;
  AppendLe16(format, 2);  // Microsoft ADPCM
  AppendLe16(format, 1);
  AppendLe32(format, rate);
  // Bytes a second, rounded down: 22050 × 256 / 500 gives 11289.
  AppendLe32(format, rate * kBlockAlign / kSamplesPerBlock);
  AppendLe16(format, kBlockAlign);
  AppendLe16(format, 4);
  AppendLe16(format, 32);  // extra bytes: samples per block, coefficient count, 7 pairs
  AppendLe16(format, kSamplesPerBlock);
  AppendLe16(format, 7);
  const int coefficients[7][2] = {{256, 0}, {512, -256}, {0, 0}, {192, 64}, {240, 0}, {460, -208}, {392, -232}};
  for (const auto& pair : coefficients) {
    AppendLe16(format, static_cast<uint16_t>(pair[0]));
    AppendLe16(format, static_cast<uint16_t>(pair[1]));
  }
  std::vector<uint8_t> fact;
  // The sample count is stated apart from the blocks, so a file can claim fewer samples than its
  // blocks hold: two blocks carry 1000, of which it may count 700.
  AppendLe32(fact, static_cast<uint32_t>(frames));
  // Each block: predictor 0 (coefficients 256, 0), a small step, both
  // start samples at the value, then all-zero codes: every sample repeats it.
  std::vector<uint8_t> data;
  for (int b = 0; b < blocks; ++b) {
    data.push_back(0);
    AppendLe16(data, 16);
    AppendLe16(data, static_cast<uint16_t>(value));
    AppendLe16(data, static_cast<uint16_t>(value));
    // 249 bytes hold 498 codes, which with the two start samples make the 500 of a block. The
    // prediction is value × 256 / 256 plus a code of 0 times the step, so the value never moves.
    data.insert(data.end(), kBlockAlign - 7, 0);
  }
  return RiffWave({Chunk("fmt ", format), Chunk("fact", fact), Chunk("data", data)});
}

// --- MPEG audio ---------------------------------------------------------------

namespace {

// Packs bits from the top of each byte downwards, as MPEG streams are read. Put(3, 4) on a fresh
// byte gives 0x30, and the next four bits fill its lower half.
class TBitWriter {
 public:
  void Put(uint32_t value, int bits) {
    for (int i = bits - 1; i >= 0; --i) {
      if (used_ % 8 == 0) bytes_.push_back(0);
      if ((value >> i) & 1) bytes_.back() |= static_cast<uint8_t>(0x80 >> (used_ % 8));
      ++used_;
    }
  }
  std::vector<uint8_t>& Bytes() { return bytes_; }

 private:
  std::vector<uint8_t> bytes_;
  int used_ = 0;
};

}  // namespace

// Each frame holds 384 samples, 12 ms at 32 kHz, so 20 frames last 0.24 seconds.
std::vector<uint8_t> MakeMpegLayer1(int frames) {
  // 32 kHz at 128 kbit/s: 12 × 128000 / 32000 = 48 slots of 4 bytes, no padding.
  constexpr size_t kFrameBytes = 192;
  std::vector<uint8_t> file;
  for (int f = 0; f < frames; ++f) {
    TBitWriter bits;
    bits.Put(0xFFFF, 16);  // sync, MPEG-1, Layer I, no CRC
    bits.Put(0x48, 8);     // 128 kbit/s, 32 kHz, no padding
    bits.Put(0xC0, 8);     // single channel
    constexpr int kSubband = 2;
    for (int sb = 0; sb < 32; ++sb) bits.Put(sb == kSubband ? 3 : 0, 4);  // 4 bits a sample in one subband
    // Just one scale factor is written, since subbands without bits have none in the stream.
    bits.Put(8, 6);                                                       // its scale factor
    // Codes near the top and the bottom of the range take turns, so the subband carries a tone and
    // not silence.
    for (int s = 0; s < 12; ++s) bits.Put(s % 2 == 0 ? 14 : 1, 4);
    std::vector<uint8_t> frame = bits.Bytes();
    // The fields above take 214 bits, or 27 bytes. The zeros fill the frame to the length its
    // header implies; without them a decoder would look for the next sync in the wrong place.
    frame.resize(kFrameBytes, 0);
    file.insert(file.end(), frame.begin(), frame.end());
  }
  return file;
}

// --- Files --------------------------------------------------------------------

TTempFolder::TTempFolder() {
  // The random name keeps test processes that run side by side out of each other's folders.
  std::random_device seed;
  std::mt19937_64 random(seed());
  path_ = std::filesystem::temp_directory_path() / ("zorv-audio-" + std::to_string(random()));
  std::filesystem::create_directories(path_);
}

TTempFolder::~TTempFolder() {
  std::error_code error;
  // The overload with an error code does not throw on a file system error, so a folder that cannot
  // be removed is simply left behind.
  std::filesystem::remove_all(path_, error);
}

// Replaces a file of the same name and makes no folders. The path is returned even if the file
// could not be opened, so that failure shows only when the file is read. Empty input gives an
// empty file.
std::string TTempFolder::Write(const std::string& name, const std::vector<uint8_t>& bytes) {
  const std::filesystem::path file = path_ / name;
  std::FILE* out = std::fopen(file.string().c_str(), "wb");
  if (out != nullptr) {
    if (!bytes.empty()) std::fwrite(bytes.data(), 1, bytes.size(), out);
    std::fclose(out);
  }
  return file.string();
}

double Rms(const std::vector<int16_t>& samples, size_t begin, size_t end) {
  // The end is cut to the samples there are, and an empty range gives 0 instead of a division by
  // zero.
  end = std::min(end, samples.size());
  if (end <= begin) return 0.0;
  double sum = 0;
  for (size_t i = begin; i < end; ++i) sum += static_cast<double>(samples[i]) * samples[i];
  return std::sqrt(sum / static_cast<double>(end - begin));
}

// --- Sound fonts and recordings -------------------------------------------------

std::string SmallSoundFont() {
  // Looks only at the known places whose file name matches and returns the answer for the first of
  // them. An empty result tells the caller to do without a sound font of its own choosing.
  for (const std::string& place : SystemSoundFontPlaces()) {
    if (std::filesystem::path(place).filename() == "TimGM6mb.sf2") return FindSoundFont({place});
  }
  return "";
}

}  // namespace zorv::test
