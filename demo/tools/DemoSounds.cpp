// demo-sounds: synthesises the demo's sound effects as wave files.
//
//   demo-sounds GAME_DIR    writes GAME_DIR/Sound/*.wav (22050 Hz, mono, 16-bit)
//
// Every sound is a few voices (a waveform with a pitch that may glide, an
// envelope and a start time) mixed and scaled to a common loudness.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

namespace zorv::demo {
namespace {

constexpr int kRate = 22050;

enum class TWave { Sine, Triangle, Square, Saw, Noise, Bell };

struct TVoice {
  TWave Wave;
  double Start;     // seconds
  double Length;    // seconds
  double From, To;  // pitch in Hz at the start and the end (a glide)
  double Volume = 1.0;
  double Attack = 0.005;  // seconds to full volume, then an exponential fall
  double Decay = 8.0;     // how fast it falls (per second)
  double Vibrato = 0.0;   // depth in semitones, at 6 Hz
};

// A repeatable noise source: the same files on every build.
class TNoise {
 public:
  double Next() {
    state_ ^= state_ << 13;
    state_ ^= state_ >> 17;
    state_ ^= state_ << 5;
    return (state_ & 0xFFFF) / 32767.5 - 1.0;
  }

 private:
  uint32_t state_ = 0x9E3779B9u;
};

double Wave(TWave wave, double phase, TNoise& noise) {
  const double p = phase - std::floor(phase);
  switch (wave) {
    case TWave::Sine:
      return std::sin(2 * M_PI * p);
    case TWave::Triangle:
      return p < 0.5 ? 4 * p - 1 : 3 - 4 * p;
    case TWave::Square:
      return p < 0.5 ? 0.7 : -0.7;
    case TWave::Saw:
      return 2 * p - 1;
    case TWave::Noise:
      return noise.Next();
    case TWave::Bell:
      return std::sin(2 * M_PI * p) + 0.4 * std::sin(2 * M_PI * 2.76 * p) + 0.2 * std::sin(2 * M_PI * 5.4 * p);
  }
  return 0;
}

std::vector<double> Mix(const std::vector<TVoice>& voices, double lowPass = 1.0) {
  double end = 0;
  for (const TVoice& v : voices) end = std::max(end, v.Start + v.Length);
  std::vector<double> out(static_cast<size_t>(end * kRate) + 1, 0.0);
  TNoise noise;
  for (const TVoice& v : voices) {
    double phase = 0, smooth = 0;
    const int first = static_cast<int>(v.Start * kRate), count = static_cast<int>(v.Length * kRate);
    for (int i = 0; i < count; ++i) {
      const double t = static_cast<double>(i) / kRate;
      const double glide = v.From * std::pow(v.To / v.From, t / v.Length);
      const double pitch = glide * std::pow(2.0, v.Vibrato * std::sin(2 * M_PI * 6 * t) / 12);
      phase += pitch / kRate;
      double envelope = t < v.Attack ? t / v.Attack : std::exp(-(t - v.Attack) * v.Decay);
      // A short fade at the end so that no sound ends with a click.
      const double left = v.Length - t;
      if (left < 0.01) envelope *= left / 0.01;
      double sample = Wave(v.Wave, phase, noise);
      if (v.Wave == TWave::Noise) {
        // Noise is coloured by a one-pole filter whose cut-off follows the pitch.
        const double k = std::min(1.0, v.From > 0 ? glide / kRate * 2 * M_PI : 1.0);
        smooth += (sample - smooth) * k;
        sample = smooth * (1.0 + 1.0 / std::max(k, 0.05)) * 0.5;
      }
      out[static_cast<size_t>(first + i)] += sample * envelope * v.Volume;
    }
  }
  if (lowPass < 1.0) {
    double state = 0;
    for (double& s : out) s = state += (s - state) * lowPass;
  }
  return out;
}

void WriteWave(const std::filesystem::path& path, std::vector<double> samples, double loudness) {
  double peak = 0;
  for (double s : samples) peak = std::max(peak, std::abs(s));
  const double scale = peak > 0 ? loudness / peak : 0;
  std::vector<uint8_t> data;
  data.reserve(samples.size() * 2);
  for (double s : samples) {
    const auto value = static_cast<int16_t>(std::lround(std::clamp(s * scale, -1.0, 1.0) * 32767));
    data.push_back(static_cast<uint8_t>(value & 0xFF));
    data.push_back(static_cast<uint8_t>((value >> 8) & 0xFF));
  }
  const auto le = [](std::vector<uint8_t>& out, uint32_t value, int bytes) {
    for (int i = 0; i < bytes; ++i) out.push_back(static_cast<uint8_t>(value >> (8 * i)));
  };
  std::vector<uint8_t> file = {'R', 'I', 'F', 'F'};
  le(file, static_cast<uint32_t>(36 + data.size()), 4);
  file.insert(file.end(), {'W', 'A', 'V', 'E', 'f', 'm', 't', ' '});
  le(file, 16, 4);
  le(file, 1, 2);  // PCM
  le(file, 1, 2);  // mono
  le(file, kRate, 4);
  le(file, kRate * 2, 4);
  le(file, 2, 2);
  le(file, 16, 2);
  file.insert(file.end(), {'d', 'a', 't', 'a'});
  le(file, static_cast<uint32_t>(data.size()), 4);
  file.insert(file.end(), data.begin(), data.end());
  std::ofstream out(path, std::ios::binary);
  out.write(reinterpret_cast<const char*>(file.data()), static_cast<std::streamsize>(file.size()));
  if (!out) throw std::runtime_error("cannot write " + path.string());
}

double Note(int semitonesFromA4) { return 440.0 * std::pow(2.0, semitonesFromA4 / 12.0); }

struct TSound {
  const char* File;
  double Loudness;
  std::function<std::vector<double>()> Make;
};

const std::vector<TSound>& Sounds() {
  using W = TWave;
  static const std::vector<TSound> sounds = {
      // The menus' cursor: a soft, short tick.
      {"Cursor", 0.45,
       [] {
         return Mix({{W::Triangle, 0, 0.05, 1760, 1700, 1, 0.002, 60}});
       }},
      // Deciding: two rising chimes.
      {"Decide", 0.55,
       [] {
         return Mix({{W::Bell, 0, 0.12, Note(15), Note(15), 1, 0.002, 25},
                     {W::Bell, 0.06, 0.25, Note(22), Note(22), 0.9, 0.002, 14}});
       }},
      // Cancelling: the chimes falling.
      {"Cancel", 0.5,
       [] {
         return Mix({{W::Triangle, 0, 0.08, Note(10), Note(8), 1, 0.002, 30},
                     {W::Triangle, 0.06, 0.14, Note(3), Note(1), 0.9, 0.002, 22}});
       }},
      // Refused: a low double buzz.
      {"Buzzer", 0.5,
       [] {
         return Mix({{W::Square, 0, 0.09, 150, 140, 1, 0.002, 4}, {W::Square, 0.12, 0.12, 150, 130, 1, 0.002, 4}}, 0.3);
       }},
      // A chest opens: the wooden knock of the lid, then a sparkle.
      {"Chest", 0.7,
       [] {
         std::vector<TVoice> v = {{W::Noise, 0, 0.12, 900, 300, 0.8, 0.002, 30},
                                  {W::Sine, 0, 0.15, 180, 90, 0.8, 0.002, 25}};
         const int run[5] = {3, 7, 10, 15, 19};
         for (int i = 0; i < 5; ++i)
           v.push_back({W::Bell, 0.12 + 0.06 * i, 0.5, Note(run[i] + 12), Note(run[i] + 12), 0.5, 0.002, 7});
         return Mix(v);
       }},
      // Something found: a bright little fanfare.
      {"Item", 0.65,
       [] {
         std::vector<TVoice> v;
         const int notes[4] = {-2, 3, 7, 10};
         for (int i = 0; i < 4; ++i)
           v.push_back({W::Square, 0.08 * i, 0.1, Note(notes[i] + 12), Note(notes[i] + 12), 0.5, 0.003, 10});
         for (int n : {3, 7, 10, 15}) v.push_back({W::Triangle, 0.32, 0.6, Note(n + 12), Note(n + 12), 0.4, 0.005, 4});
         return Mix(v, 0.6);
       }},
      // The gate swings open: a creak over a heavy thud.
      {"Gate", 0.7,
       [] {
         return Mix({{W::Saw, 0, 0.45, 210, 330, 0.35, 0.05, 2.5, 0.6},
                     {W::Noise, 0.42, 0.25, 400, 120, 1, 0.002, 12},
                     {W::Sine, 0.42, 0.3, 90, 50, 1, 0.002, 10}},
                    0.35);
       }},
      // The lever: a click, then a clunk.
      {"Lever", 0.7,
       [] {
         return Mix({{W::Noise, 0, 0.04, 3000, 2000, 1, 0.001, 80},
                     {W::Noise, 0.12, 0.12, 700, 300, 1, 0.001, 30},
                     {W::Sine, 0.12, 0.12, 140, 90, 0.8, 0.001, 30}});
       }},
      // The crystal records the journey: a shimmering chord rising.
      {"Save", 0.6,
       [] {
         std::vector<TVoice> v;
         const int chord[6] = {3, 7, 10, 15, 19, 22};
         for (int i = 0; i < 6; ++i)
           v.push_back({W::Bell, 0.07 * i, 1.2, Note(chord[i]), Note(chord[i]), 0.5, 0.01, 3, 0.08});
         v.push_back({W::Sine, 0, 1.4, Note(-9), Note(-9), 0.4, 0.2, 2});
         return Mix(v);
       }},
      // Water: a splash and its drops.
      {"Splash", 0.6,
       [] {
         return Mix({{W::Noise, 0, 0.35, 2500, 400, 1, 0.01, 9},
                     {W::Sine, 0.05, 0.08, 900, 1500, 0.3, 0.002, 30},
                     {W::Sine, 0.16, 0.07, 1100, 1800, 0.25, 0.002, 30}});
       }},
      // The race starts: a two-tone whistle.
      {"Whistle", 0.5,
       [] {
         return Mix(
             {{W::Sine, 0, 0.18, 1900, 2000, 1, 0.01, 1, 0.3}, {W::Sine, 0.2, 0.35, 2400, 2500, 1, 0.01, 1, 0.3}});
       }},
      // The race won: a short fanfare.
      {"Fanfare", 0.6,
       [] {
         std::vector<TVoice> v;
         const int notes[4] = {3, 7, 10, 15};
         const double at[4] = {0, 0.1, 0.2, 0.3};
         for (int i = 0; i < 4; ++i)
           v.push_back(
               {W::Square, at[i], i == 3 ? 0.7 : 0.12, Note(notes[i]), Note(notes[i]), 0.5, 0.003, i == 3 ? 2.5 : 8});
         v.push_back({W::Triangle, 0.3, 0.7, Note(-9), Note(-9), 0.6, 0.003, 2.5});
         return Mix(v, 0.55);
       }},
      // The race lost: a falling "wah-wah".
      {"Timeout", 0.55,
       [] {
         return Mix({{W::Saw, 0, 0.3, Note(2), Note(0), 0.8, 0.02, 2, 0.2},
                     {W::Saw, 0.3, 0.6, Note(-1), Note(-4), 0.8, 0.02, 2, 0.3}},
                    0.25);
       }},
      // A battle begins: a rising rush of air and a low drum.
      {"Encounter", 0.6,
       [] {
         return Mix({{W::Noise, 0, 0.5, 300, 2400, 0.8, 0.3, 4},
                     {W::Sine, 0.45, 0.35, 110, 60, 1, 0.002, 9},
                     {W::Square, 0.45, 0.3, Note(-9), Note(-9), 0.4, 0.002, 8}},
                    0.4);
       }},
      // A blade's swing: a quick swish that falls.
      {"Slash", 0.6,
       [] {
         return Mix({{W::Noise, 0, 0.16, 4000, 900, 1, 0.03, 14}, {W::Sine, 0.1, 0.08, 260, 120, 0.6, 0.002, 30}});
       }},
      // A hit taken: a dull thump.
      {"Hurt", 0.65,
       [] {
         return Mix({{W::Sine, 0, 0.2, 160, 60, 1, 0.002, 16}, {W::Noise, 0, 0.1, 600, 200, 0.6, 0.002, 30}});
       }},
      // The Flare Cut: a burst of fire, crackling.
      {"Flare", 0.65,
       [] {
         return Mix({{W::Noise, 0, 0.6, 1500, 300, 1, 0.04, 5},
                     {W::Saw, 0, 0.35, Note(-5), Note(-17), 0.4, 0.01, 6},
                     {W::Noise, 0.2, 0.3, 5000, 3000, 0.3, 0.002, 12}},
                    0.4);
       }},
      // A monster is beaten: it fades with a falling trill.
      {"Vanish", 0.55,
       [] {
         std::vector<TVoice> v;
         for (int i = 0; i < 5; ++i)
           v.push_back({W::Triangle, 0.05 * i, 0.12, Note(15 - 3 * i), Note(12 - 3 * i), 0.6, 0.002, 16});
         return Mix(v);
       }},
  };
  return sounds;
}

}  // namespace
}  // namespace zorv::demo

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fputs("usage: demo-sounds GAME_DIR\n", stderr);
    return 2;
  }
  try {
    const std::filesystem::path folder = std::filesystem::path(argv[1]) / "Sound";
    std::filesystem::create_directories(folder);
    for (const auto& sound : zorv::demo::Sounds()) {
      zorv::demo::WriteWave(folder / (std::string(sound.File) + ".wav"), sound.Make(), sound.Loudness);
    }
  } catch (const std::exception& error) {
    std::fprintf(stderr, "demo-sounds: %s\n", error.what());
    return 1;
  }
  return 0;
}
