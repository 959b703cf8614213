// demo-music: writes the demo's tunes as Standard MIDI Files.
//
//   demo-music GAME_DIR     writes GAME_DIR/Music/*.mid
//
// Each tune is a few parts written in a small note language: a note is its
// name, octave and length ("E5/4" a quarter, "C5/8." a dotted eighth,
// "[C4 E4 G4]/2" a chord, "r/4" a rest); "|" between bars is only for the
// eye. Every part of a tune is checked to last a whole number of bars of
// the same length, so the tune loops in time.
#include <algorithm>
#include <cctype>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

namespace zorv::demo {
namespace {

// A 4/4 bar is 4 * 96 = 384 ticks. Halves down to thirty-second notes (12 ticks) come out as whole
// numbers, and so do their dotted forms.
constexpr int kDivision = 96;  // ticks per quarter note

// One MIDI message at an absolute tick, counted from the start of the tune. PartEvents collects
// these in the order of the notes; Track sorts them and turns the ticks into the distances a MIDI
// file stores.
struct TEvent {
  int Tick;
  int Order;  // note-offs before note-ons at the same tick
  std::vector<uint8_t> Bytes;
};

// One instrument's line. Channel counts from 0 and is or-ed into the status bytes, so it must stay
// in 0..15. Program, Volume, Pan and Velocity become MIDI data bytes, which have the top bit
// clear, so they must stay in 0..127; nothing here checks that.
struct TPart {
  const char* Name;
  int Channel;  // 9 is the drums
  int Program;
  int Volume;
  int Pan;
  int Velocity;
  std::string Notes;
};

// A tune and its parts, which must all last equally long. File is the name without ".mid" and also
// marks error messages. Tempo is used as a divisor and must not be 0.
struct TTune {
  const char* File;
  int Tempo;  // quarter notes a minute
  std::vector<TPart> Parts;
};

// Turns a name into a MIDI key number, with C4 as 60: 12 * (4 + 1) + 0. The first character is
// always the letter and each further "b" a flat, so "Bb2" is 12 * 3 + 11 - 1 = 46. Octaves start
// at C, which is why A and B have the highest semitones in the table. An empty name or a missing
// octave number ends in an exception.
int NoteNumber(const std::string& name) {
  static const int kSemitones[7] = {9, 11, 0, 2, 4, 5, 7};  // A B C D E F G
  size_t i = 0;
  const char letter = static_cast<char>(std::toupper(static_cast<unsigned char>(name.at(i++))));
  if (letter < 'A' || letter > 'G') throw std::runtime_error("bad note name " + name);
  int semitone = kSemitones[letter - 'A'];
  while (i < name.size() && (name[i] == '#' || name[i] == 'b')) semitone += name[i++] == '#' ? 1 : -1;
  if (i >= name.size()) throw std::runtime_error("note without octave: " + name);
  const int octave = std::stoi(name.substr(i));
  return 12 * (octave + 1) + semitone;
}

// A note's length in ticks: "/4" a quarter, "/8." a dotted eighth.
int Length(const std::string& text) {
  // The dot is cut off before the number is read and adds half the length again: "8." is 384 / 8 =
  // 48, then 48 * 3 / 2 = 72. Both divisions drop fractions, so only denominators that divide 384
  // give exact lengths.
  const bool dotted = !text.empty() && text.back() == '.';
  const int denominator = std::stoi(dotted ? text.substr(0, text.size() - 1) : text);
  const int ticks = kDivision * 4 / denominator;
  return dotted ? ticks * 3 / 2 : ticks;
}

// Drum names for the drum part, General MIDI numbers.
int DrumNumber(const std::string& name) {
  // Names must match exactly; a new drum in a tune needs a line here or the whole run stops with
  // the exception below.
  if (name == "kick") return 36;
  if (name == "stick") return 37;
  if (name == "snare") return 38;
  if (name == "hat") return 42;
  if (name == "shaker") return 70;
  if (name == "tambourine") return 54;
  if (name == "triangle") return 81;
  throw std::runtime_error("unknown drum " + name);
}

// Reads a part's notes from left to right with a running tick and returns its messages unsorted,
// since a note's end is added before the next note's start is known. `length` receives the written
// length of the part, which WriteTune compares between parts and hands to Track.
std::vector<TEvent> PartEvents(const TPart& part, int& length) {
  std::vector<TEvent> events;
  const auto add = [&](int tick, int order, std::vector<uint8_t> bytes) {
    events.push_back({tick, order, std::move(bytes)});
  };
  const uint8_t channel = static_cast<uint8_t>(part.Channel);
  // The setup messages share tick 0 with the first note but have order 0, so they sort before it
  // and the note already sounds with its instrument, volume and pan.
  add(0, 0, {static_cast<uint8_t>(0xC0 | channel), static_cast<uint8_t>(part.Program)});
  add(0, 0, {static_cast<uint8_t>(0xB0 | channel), 7, static_cast<uint8_t>(part.Volume)});
  add(0, 0, {static_cast<uint8_t>(0xB0 | channel), 10, static_cast<uint8_t>(part.Pan)});
  add(0, 0, {static_cast<uint8_t>(0xB0 | channel), 91, 40});  // a little reverb
  std::string notes = part.Notes;
  // Turning bars into blanks also makes them separators: the adjacent string literals in Tunes
  // often meet at a bar alone, and without it two notes would fuse into one token. Where the bars
  // stand is not checked.
  std::replace(notes.begin(), notes.end(), '|', ' ');  // bar lines are for the eye
  std::istringstream tokens(notes);
  std::string token;
  int tick = 0;
  while (tokens >> token) {
    std::vector<std::string> names;
    std::string duration;
    // Blanks split a chord too: "[C4 E4 G4]/2" arrives as "[C4", "E4" and "G4]/2". The loop takes
    // names until the piece with the closing bracket, which holds the last name and the length of
    // the whole chord.
    if (token.front() == '[') {
      // A chord: names up to "]/length".
      std::string rest = token.substr(1);
      while (rest.find(']') == std::string::npos) {
        names.push_back(rest);
        if (!(tokens >> rest)) throw std::runtime_error(std::string(part.Name) + ": unfinished chord");
      }
      const size_t close = rest.find(']');
      // A bracket standing apart, as in "G4 ]/2", has no name before it, and an empty one must not
      // reach NoteNumber.
      if (close > 0) names.push_back(rest.substr(0, close));
      // The size is tested first so that rest[close + 1] exists. With nothing after the slash the
      // duration is empty, and std::stoi in Length throws.
      if (rest.size() < close + 2 || rest[close + 1] != '/') throw std::runtime_error("chord without length");
      duration = rest.substr(close + 2);
    } else {
      const size_t slash = token.find('/');
      if (slash == std::string::npos) throw std::runtime_error(std::string(part.Name) + ": no length in " + token);
      names.push_back(token.substr(0, slash));
      duration = token.substr(slash + 1);
    }
    const int ticks = Length(duration);
    for (const std::string& name : names) {
      // A rest adds no messages, but its ticks are still counted after the loop.
      if (name == "r") continue;
      // Channel 9 picks both the naming and the holding time. A melodic quarter sounds for 96 - 12
      // = 84 ticks, which leaves a gap before a repeated note; a drum hit sounds for at most 24.
      const int note = part.Channel == 9 ? DrumNumber(name) : NoteNumber(name);
      // Notes are held a little short of their length, drums briefly.
      const int held = part.Channel == 9 ? std::min(ticks, kDivision / 4) : ticks - ticks / 8;
      add(tick, 1,
          {static_cast<uint8_t>(0x90 | channel), static_cast<uint8_t>(note), static_cast<uint8_t>(part.Velocity)});
      add(tick + held, 0, {static_cast<uint8_t>(0x80 | channel), static_cast<uint8_t>(note), 0});
    }
    // Advanced once per token and not once per name, so the notes of a chord start together.
    tick += ticks;
  }
  // This includes closing rests and the gap after the last note, so it can be later than the last
  // message.
  length = tick;
  return events;
}

// Writes a MIDI variable-length number: seven bits a byte, highest group first, with the top bit
// set on every byte but the last. 384 splits into 3 and 0 and is written as 0x83 0x00.
void PutNumber(std::vector<uint8_t>& out, uint32_t value) {
  // Five groups of seven bits are enough for 32 bits.
  uint8_t groups[5];
  int count = 0;
  // The body runs at least once, so 0 still gives one byte, as needed for messages at the same
  // tick.
  do {
    groups[count++] = value & 0x7F;
    value >>= 7;
  } while (value != 0);
  while (count > 1) out.push_back(static_cast<uint8_t>(groups[--count] | 0x80));
  out.push_back(groups[0]);
}

// Writes the lowest `bytes` bytes of the value, highest first, as MIDI headers need: 96 in two
// bytes is 0x00 0x60. Higher bits are dropped.
void PutBig(std::vector<uint8_t>& out, uint32_t value, int bytes) {
  for (int shift = 8 * (bytes - 1); shift >= 0; shift -= 8) out.push_back(static_cast<uint8_t>(value >> shift));
}

// Builds a complete track chunk from messages in any order. `end` must not lie before the last
// message, because the distance to it is written as an unsigned number.
std::vector<uint8_t> Track(std::vector<TEvent> events, int end) {
  // Ends go before starts at the same tick: a drum hit of 24 ticks is released exactly when the
  // next one begins, and the other order would cut off the new one. The stable sort keeps setup
  // messages in the order they were added.
  std::stable_sort(events.begin(), events.end(), [](const TEvent& a, const TEvent& b) {
    return a.Tick != b.Tick ? a.Tick < b.Tick : a.Order < b.Order;
  });
  std::vector<uint8_t> data;
  int tick = 0;
  for (const TEvent& event : events) {
    PutNumber(data, static_cast<uint32_t>(event.Tick - tick));
    data.insert(data.end(), event.Bytes.begin(), event.Bytes.end());
    tick = event.Tick;
  }
  // The end marker is placed at the full length of the tune and not at the last message, so
  // closing rests are kept and every track ends together.
  PutNumber(data, static_cast<uint32_t>(end - tick));
  data.insert(data.end(), {0xFF, 0x2F, 0x00});
  std::vector<uint8_t> track = {'M', 'T', 'r', 'k'};
  // The size counts the messages and the end marker, but not the eight bytes of the chunk's own
  // head.
  PutBig(track, static_cast<uint32_t>(data.size()), 4);
  track.insert(track.end(), data.begin(), data.end());
  return track;
}

// Checks and encodes every part before the file is opened, so a mistake in the notes throws
// without leaving a partial file for that tune.
void WriteTune(const TTune& tune, const std::filesystem::path& folder) {
  std::vector<std::vector<uint8_t>> tracks;
  // -1 means that no part has been read yet; the first part then sets the length for the others.
  int length = -1;
  for (const TPart& part : tune.Parts) {
    int part_length = 0;
    std::vector<TEvent> events = PartEvents(part, part_length);
    // A bar has 384 ticks: eight bars give 3072 and pass, while one missing eighth gives 3024 and
    // fails.
    if (part_length % (4 * kDivision) != 0) {
      throw std::runtime_error(std::string(tune.File) + ": part " + part.Name + " does not fill whole bars");
    }
    if (length >= 0 && part_length != length) {
      throw std::runtime_error(std::string(tune.File) + ": part " + part.Name + " is " +
                               std::to_string(part_length / (4 * kDivision)) + " bars, the first part " +
                               std::to_string(length / (4 * kDivision)));
    }
    length = part_length;
    tracks.push_back(Track(std::move(events), length));
  }
  // MIDI stores microseconds per quarter note: 120 a minute gives 500000, written below as the
  // three bytes 0x07 0xA1 0x20. The value fits three bytes from 4 quarters a minute upwards.
  const uint32_t tempo = 60000000u / static_cast<uint32_t>(tune.Tempo);
  // The tempo and the 4/4 time signature; its 2 is a power of two, so it stands for quarters.
  std::vector<TEvent> conductor = {
      {0,
       0,
       {0xFF, 0x51, 0x03, static_cast<uint8_t>(tempo >> 16), static_cast<uint8_t>(tempo >> 8),
        static_cast<uint8_t>(tempo)}},
      {0, 0, {0xFF, 0x58, 0x04, 4, 2, 24, 8}},
  };
  // In a format 1 file the tempo belongs in the first track, so this one goes in front of the
  // parts. It must be added before the tracks are counted for the header.
  tracks.insert(tracks.begin(), Track(conductor, length));

  // The header chunk: a body of six bytes, starting with format 1, for tracks played together. The
  // track count and the ticks per quarter follow.
  std::vector<uint8_t> file = {'M', 'T', 'h', 'd', 0, 0, 0, 6, 0, 1};
  PutBig(file, static_cast<uint32_t>(tracks.size()), 2);
  PutBig(file, kDivision, 2);
  for (const auto& track : tracks) file.insert(file.end(), track.begin(), track.end());
  std::filesystem::create_directories(folder);
  std::ofstream out(folder / (std::string(tune.File) + ".mid"), std::ios::binary);
  out.write(reinterpret_cast<const char*>(file.data()), static_cast<std::streamsize>(file.size()));
  if (!out) throw std::runtime_error(std::string("cannot write ") + tune.File);
}

// Eight bars of an arpeggio over the chords, eighth notes rising and
// falling: chords are "root third fifth" spellings.
std::string Arpeggio(const std::vector<std::string>& chords) {
  // Each chord becomes eight eighths, 8 * 48 = 384 ticks or one bar: "F3 A3 C4 F4" gives F3 A3 C4
  // F4 C4 A3 C4 A3. A chord must spell at least four notes, as notes[3] is read without a check.
  std::string out;
  for (const std::string& chord : chords) {
    std::istringstream in(chord);
    std::vector<std::string> notes;
    for (std::string n; in >> n;) notes.push_back(n);
    const std::string up[8] = {notes[0], notes[1], notes[2], notes[3], notes[2], notes[1], notes[2], notes[1]};
    for (const auto& n : up) out += n + "/8 ";
    out += "| ";
  }
  return out;
}

std::string Repeat(const std::string& bar, int times) {
  std::string out;
  // The blanks keep the last note of one round apart from the first of the next. Callers may add
  // further bars, since PartEvents reads them as blanks.
  for (int i = 0; i < times; ++i) out += bar + " | ";
  return out;
}

// The list is built on the first call and kept, so the returned reference stays valid. When
// changing a tune, keep all its parts equally long, including the chord count given to Arpeggio
// and the times given to Repeat: the sixteen bars of "Village" need sixteen rounds of drums.
const std::vector<TTune>& Tunes() {
  static const std::vector<TTune> tunes = {
      // Dawn over the lake: flute over harp and strings, in F.
      {"Title",
       80,
       {{"flute", 0, 73, 100, 64, 92,
         "C5/4. A4/8 C5/4 F5/4 | E5/4. D5/8 C5/2 | D5/4. C5/8 Bb4/4 D5/4 | C5/2. G4/4 |"
         "A4/4. C5/8 F5/4 A5/4 | G5/4. F5/8 E5/2 | D5/4 F5/4 E5/4. D5/8 | F5/1"},
        {"harp", 1, 46, 84, 50, 70,
         Arpeggio({"F3 A3 C4 F4", "D3 F3 A3 D4", "Bb2 D3 F3 Bb3", "C3 E3 G3 C4", "F3 A3 C4 F4", "A2 C3 E3 A3",
                   "Bb2 D3 F3 Bb3", "F3 A3 C4 F4"})},
        {"strings", 2, 48, 72, 78, 60,
         "[F3 A3 C4]/1 | [D3 F3 A3]/1 | [Bb2 D3 F3]/1 | [C3 E3 G3]/1 | [F3 A3 C4]/1 | [A2 C3 E3]/1 |"
         "[Bb2 D3 F3]/2 [C3 E3 G3]/2 | [F3 A3 C4]/1"},
        {"bass", 3, 42, 80, 64, 72,
         "F2/2 C2/2 | D2/2 A1/2 | Bb1/2 F2/2 | C2/2 G1/2 | F2/2 C2/2 | A1/2 E2/2 |"
         "Bb1/2 C2/2 | F2/1"}}},
      // The village: oboe and guitar with a light beat, in G.
      {"Village",
       112,
       {{"oboe", 0, 68, 96, 70, 90,
         "D5/8 B4/8 G4/4 B4/8 D5/8 G5/4 | E5/4 C5/8 E5/8 G5/4 E5/4 | D5/4. B4/8 G4/4 B4/4 | A4/2 F#4/4 A4/4 |"
         "D5/8 B4/8 G4/4 B4/8 D5/8 G5/4 | A5/4 G5/8 E5/8 C5/4 E5/4 | D5/4 F#5/4 E5/8 D5/8 C5/4 | B4/2 G4/2 |"
         "E5/4. F#5/8 G5/4 E5/4 | C5/4. D5/8 E5/2 | D5/4 B4/4 G4/4 B4/4 | A4/2. r/4 |"
         "G5/4. F#5/8 E5/4 B4/4 | C5/4 E5/4 G5/4 E5/4 | F#5/4 E5/8 F#5/8 D5/4 A4/4 | D5/2 r/2"},
        {"guitar", 1, 24, 80, 48, 64,
         "G3/4 [B3 D4 G4]/4 D3/4 [B3 D4 G4]/4 | C3/4 [C4 E4 G4]/4 G3/4 [C4 E4 G4]/4 |"
         "G3/4 [B3 D4 G4]/4 D3/4 [B3 D4 G4]/4 | D3/4 [A3 D4 F#4]/4 A3/4 [A3 D4 F#4]/4 |"
         "G3/4 [B3 D4 G4]/4 D3/4 [B3 D4 G4]/4 | C3/4 [C4 E4 G4]/4 G3/4 [C4 E4 G4]/4 |"
         "D3/4 [A3 D4 F#4]/4 A3/4 [A3 C4 F#4]/4 | G3/4 [B3 D4 G4]/4 D3/4 [B3 D4 G4]/4 |"
         "E3/4 [B3 E4 G4]/4 B3/4 [B3 E4 G4]/4 | C3/4 [C4 E4 G4]/4 G3/4 [C4 E4 G4]/4 |"
         "G3/4 [B3 D4 G4]/4 D3/4 [B3 D4 G4]/4 | D3/4 [A3 D4 F#4]/4 A3/4 [A3 D4 F#4]/4 |"
         "E3/4 [B3 E4 G4]/4 B3/4 [B3 E4 G4]/4 | C3/4 [C4 E4 G4]/4 G3/4 [C4 E4 G4]/4 |"
         "D3/4 [A3 D4 F#4]/4 A3/4 [A3 C4 F#4]/4 | D3/4 [A3 D4 F#4]/4 A3/4 [A3 C4 F#4]/4"},
        {"bass", 2, 32, 88, 64, 80,
         "G2/2 D2/2 | C2/2 G2/2 | G2/2 D2/2 | D2/2 A2/2 | G2/2 D2/2 | C2/2 G2/2 | D2/2 A2/2 | G2/2 D2/2 |"
         "E2/2 B2/2 | C2/2 G2/2 | G2/2 D2/2 | D2/2 A2/2 | E2/2 B2/2 | C2/2 G2/2 | D2/2 A2/2 | D2/2 F#2/2"},
        {"drums", 9, 0, 70, 64, 60,
         Repeat("[kick shaker]/8 shaker/8 [stick shaker]/8 shaker/8 [kick shaker]/8 shaker/8 [stick shaker]/8 "
                "shaker/8",
                16)}}},
      // The lakeside: celesta and harp over slow strings, in D.
      {"Lake",
       88,
       {{"celesta", 0, 8, 100, 64, 88,
         "F#5/4. A5/8 E5/2 | D5/4. E5/8 F#5/4 B4/4 | G5/4. F#5/8 E5/4 D5/4 | E5/2. r/4 |"
         "F#5/4. A5/8 B5/4 A5/4 | G5/4. F#5/8 D5/2 | E5/4 F#5/4 G5/4 B5/4 | A5/2. r/4"},
        {"harp", 1, 46, 80, 44, 66,
         Arpeggio({"D3 F#3 A3 C#4", "G2 B2 D3 F#3", "E3 G3 B3 D4", "A2 C#3 E3 G3", "B2 D3 F#3 A3", "G2 B2 D3 F#3",
                   "E3 G3 B3 D4", "A2 C#3 E3 A3"})},
        {"strings", 2, 49, 70, 84, 56,
         "[D3 F#3 A3]/1 | [G3 B3 D4]/1 | [E3 G3 B3]/1 | [A2 C#3 E3]/1 | [B2 D3 F#3]/1 | [G2 B2 D3]/1 |"
         "[E3 G3 B3]/1 | [A2 C#3 E3]/1"},
        {"bass", 3, 35, 80, 64, 70, "D2/1 | G1/1 | E2/1 | A1/1 | B1/1 | G1/1 | E2/1 | A1/2 C#2/2"}}},
      // Sailing: an accordion tune with a rolling beat, in C.
      {"Sailing",
       120,
       {{"accordion", 0, 21, 92, 64, 88,
         "E5/8 G5/8 C6/4 G5/4 E5/4 | F5/8 A5/8 C6/4 A5/4 F5/4 | G5/4. F5/8 E5/4 D5/4 | C5/2. r/4 |"
         "A4/8 C5/8 E5/4 A5/4 E5/4 | F5/4. E5/8 D5/4 C5/4 | B4/4 D5/4 G5/4 F5/4 | D5/2 G4/2"},
        {"guitar", 1, 25, 76, 40, 62,
         "r/8 [C4 E4 G4]/8 r/8 [C4 E4 G4]/8 r/8 [C4 E4 G4]/8 r/8 [C4 E4 G4]/8 |"
         "r/8 [C4 F4 A4]/8 r/8 [C4 F4 A4]/8 r/8 [C4 F4 A4]/8 r/8 [C4 F4 A4]/8 |"
         "r/8 [B3 D4 G4]/8 r/8 [B3 D4 G4]/8 r/8 [B3 D4 G4]/8 r/8 [B3 D4 G4]/8 |"
         "r/8 [C4 E4 G4]/8 r/8 [C4 E4 G4]/8 r/8 [C4 E4 G4]/8 r/8 [C4 E4 G4]/8 |"
         "r/8 [C4 E4 A4]/8 r/8 [C4 E4 A4]/8 r/8 [C4 E4 A4]/8 r/8 [C4 E4 A4]/8 |"
         "r/8 [C4 F4 A4]/8 r/8 [C4 F4 A4]/8 r/8 [C4 F4 A4]/8 r/8 [C4 F4 A4]/8 |"
         "r/8 [B3 D4 G4]/8 r/8 [B3 D4 G4]/8 r/8 [B3 D4 G4]/8 r/8 [B3 D4 G4]/8 |"
         "r/8 [B3 D4 F4]/8 r/8 [B3 D4 F4]/8 r/8 [B3 D4 F4]/8 r/8 [B3 D4 F4]/8"},
        {"bass", 2, 32, 88, 64, 80,
         "C2/4 G2/4 C2/4 G2/4 | F2/4 C3/4 F2/4 C3/4 | G2/4 D3/4 G2/4 D3/4 | C2/4 G2/4 C2/4 G2/4 |"
         "A1/4 E2/4 A1/4 E2/4 | F2/4 C3/4 F2/4 C3/4 | G2/4 D3/4 G2/4 D3/4 | G2/4 D3/4 G2/4 B2/4"},
        {"drums", 9, 0, 64, 64, 56, Repeat("kick/4 tambourine/8 tambourine/8 kick/4 tambourine/4", 8)}}},
      // A fight in the wood: driving strings and brass over a pounding beat,
      // in A minor.
      {"Battle",
       152,
       {{"brass", 0, 61, 100, 64, 96,
         "A4/8 A4/8 C5/8 E5/8 A5/4 G5/8 E5/8 | F5/4. E5/8 D5/4 C5/4 | B4/8 B4/8 D5/8 F5/8 B5/4 A5/8 F5/8 |"
         "E5/2 G#4/4 B4/4 | A4/8 A4/8 C5/8 E5/8 A5/4 B5/8 C6/8 | D6/4. C6/8 B5/4 A5/4 | G#5/4 E5/4 F5/4 D5/4 |"
         "E5/2. r/4"},
        {"strings", 1, 48, 84, 40, 72,
         Repeat("A3/8 E4/8 A3/8 E4/8 A3/8 E4/8 A3/8 E4/8 ", 1) + "| " +
             Repeat("F3/8 C4/8 F3/8 C4/8 F3/8 C4/8 F3/8 C4/8 ", 1) + "| " +
             Repeat("G3/8 D4/8 G3/8 D4/8 G3/8 D4/8 G3/8 D4/8 ", 1) + "| " +
             Repeat("E3/8 B3/8 E3/8 B3/8 E3/8 G#3/8 E3/8 B3/8 ", 1) + "| " +
             Repeat("A3/8 E4/8 A3/8 E4/8 A3/8 E4/8 A3/8 E4/8 ", 1) + "| " +
             Repeat("D3/8 A3/8 D3/8 A3/8 D3/8 A3/8 D3/8 A3/8 ", 1) + "| " +
             Repeat("E3/8 B3/8 E3/8 B3/8 D3/8 A3/8 D3/8 A3/8 ", 1) + "| " +
             Repeat("E3/8 G#3/8 B3/8 E4/8 E3/8 G#3/8 B3/8 E4/8 ", 1)},
        {"bass", 2, 33, 92, 64, 88,
         "A1/4 A1/4 A1/4 A2/4 | F1/4 F1/4 F1/4 F2/4 | G1/4 G1/4 G1/4 G2/4 | E1/4 E1/4 E1/4 E2/4 |"
         "A1/4 A1/4 A1/4 A2/4 | D1/4 D1/4 D1/4 D2/4 | E1/4 E1/4 D1/4 D1/4 | E1/4 E2/4 E1/4 E2/4"},
        {"drums", 9, 0, 84, 64, 76,
         Repeat("[kick hat]/8 hat/8 [snare hat]/8 hat/8 [kick hat]/8 [kick hat]/8 [snare hat]/8 hat/8", 8)}}},
      // The fight won: a short brass fanfare that rests on its last chord.
      {"Victory",
       132,
       {{"trumpet", 0, 56, 100, 64, 100,
         "C5/8 C5/8 C5/8 C5/8 C5/4 G4/4 | A4/4 B4/4 C5/8 G4/8 C5/4 | E5/4. D5/8 C5/4 E5/4 | G5/2. r/4"},
        {"horns", 1, 60, 84, 44, 80,
         "[E4 G4]/2 [E4 G4]/2 | [F4 A4]/2 [E4 G4]/2 | [G4 C5]/2 [E4 G4]/2 | [E4 G4 C5]/2. r/4"},
        {"bass", 2, 32, 88, 64, 84, "C2/4 G2/4 C2/4 G2/4 | F2/4 G2/4 C2/4 G2/4 | C2/4 G2/4 C2/4 G2/4 | C2/2. r/4"},
        {"drums", 9, 0, 76, 64, 70,
         "[kick snare]/8 snare/8 snare/8 snare/8 [kick snare]/4 snare/4 | kick/4 snare/4 kick/4 snare/4 |"
         "kick/4 snare/4 kick/4 snare/4 | [kick snare]/2. r/4"}}},
  };
  return tunes;
}

}  // namespace
}  // namespace zorv::demo

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fputs("usage: demo-music GAME_DIR\n", stderr);
    return 2;
  }
  try {
    // Tunes are written one after another; the first failure ends the run, and the files written
    // before it stay.
    for (const auto& tune : zorv::demo::Tunes()) zorv::demo::WriteTune(tune, std::filesystem::path(argv[1]) / "Music");
  } catch (const std::exception& error) {
    std::fprintf(stderr, "demo-music: %s\n", error.what());
    return 1;
  }
  return 0;
}
