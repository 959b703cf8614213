// The title picture: dawn over the lake, the village on the near shore and
// the crystal shrine on its island, with the game's name above.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>

#include "Art.h"
#include "ArtPalette.h"

namespace zorv::demo {
namespace {

using namespace pal;

// Capital letters 5 wide and 7 high.
const char* Glyph(char letter) {
  static const char* const kLetters[26] = {
      ".###.#...##...#######...##...##...#",  // A
      "####.#...##...#####.#...##...#####.",  // B
      ".#####....#....#....#....#.....####",  // C
      "####.#...##...##...##...##...#####.",  // D
      "######....####.#....#....#....#####",  // E
      "######....####.#....#....#....#....",  // F
      ".#####....#....#.####...##...#.####",  // G
      "#...##...#######...##...##...##...#",  // H
      "#####..#....#....#....#....#..#####",  // I
      "..###...#....#....#....#.#..#..##..",  // J
      "#...##..#.#.#..##...#.#..#..#.#...#",  // K
      "#....#....#....#....#....#....#####",  // L
      "#...###.###.#.##...##...##...##...#",  // M
      "#...###..##.#.##..###...##...##...#",  // N
      ".###.#...##...##...##...##...#.###.",  // O
      "####.#...##...#####.#....#....#....",  // P
      ".###.#...##...##...##.#.##..#..##.#",  // Q
      "####.#...##...#####.#.#..#..#.#...#",  // R
      ".#####.....###.....#....##...#.###.",  // S
      "#####..#....#....#....#....#....#..",  // T
      "#...##...##...##...##...##...#.###.",  // U
      "#...##...##...##...#.#.#..#.#...#..",  // V
      "#...##...##...##.#.##.#.###.###...#",  // W
      "#...##...#.#.#...#...#.#.#...##...#",  // X
      "#...##...#.#.#...#....#....#....#..",  // Y
      "#####....#...#...#...#...#....#####",  // Z
  };
  if (letter >= 'A' && letter <= 'Z') return kLetters[letter - 'A'];
  return nullptr;
}

bool GlyphPixel(char letter, int x, int y) {
  const char* glyph = Glyph(letter);
  if (glyph == nullptr) return false;
  return glyph[y * 5 + x] == '#';
}

// Writes text in capitals, each glyph pixel a `scale` x `scale` block, with
// a vertical gradient from `top` to `bottom`, a dark outline and a shadow.
void Text(TCanvas& c, int x, int y, const std::string& text, int scale, TRgb top, TRgb bottom) {
  TCanvas layer(c.Width(), c.Height());
  int pen = x;
  for (char letter : text) {
    if (letter != ' ') {
      for (int gy = 0; gy < 7; ++gy) {
        for (int gx = 0; gx < 5; ++gx) {
          if (!GlyphPixel(letter, gx, gy)) continue;
          for (int j = 0; j < scale; ++j) {
            const double t = (gy * scale + j) / (7.0 * scale - 1);
            layer.Fill(pen + gx * scale, y + gy * scale + j, scale, 1, Mix(top, bottom, t));
          }
        }
      }
    }
    pen += 6 * scale;
  }
  layer.Outline(0, 0, layer.Width(), layer.Height(), kOutline);
  // Shadow: the outlined text again, one pixel down and right, in dark.
  for (int j = 0; j < c.Height(); ++j) {
    for (int i = 0; i < c.Width(); ++i) {
      if (layer.IsSet(i, j)) c.Set(i + 1 + scale / 3, j + 1 + scale / 3, Hex(0x100818));
    }
  }
  c.Blit(layer, 0, 0, layer.Width(), layer.Height(), 0, 0);
}

int TextWidth(const std::string& text, int scale) { return static_cast<int>(text.size()) * 6 * scale - scale; }

// A dithered gradient between colour stops.
TRgb Gradient(const TRgb* stops, int count, double t, int x, int y) {
  const double at = std::clamp(t, 0.0, 1.0) * (count - 1);
  const int i = std::min(static_cast<int>(at), count - 2);
  const double f = at - i;
  // Four shades between neighbouring stops, then dither between those.
  const double shade = f * 4;
  const int step = static_cast<int>(shade);
  const double rest = shade - step;
  const int chosen = std::min(step + (rest > Bayer(x, y) ? 1 : 0), 4);
  return Mix(stops[i], stops[i + 1], chosen / 4.0);
}

constexpr int kHorizon = 124;
// Where the near shore begins: below it the message window sits during the
// title's choice.
constexpr int kShore = 162;

}  // namespace

TCanvas DrawTitle() {
  TCanvas c(320, 240);
  // Sky from night blue to the glow of dawn at the horizon.
  const TRgb sky[5] = {Hex(0x141a48), Hex(0x2c3a7a), Hex(0x6a4a8e), Hex(0xd0708a), Hex(0xf8b070)};
  for (int y = 0; y < kHorizon; ++y) {
    for (int x = 0; x < 320; ++x) c.Set(x, y, Gradient(sky, 5, y / double(kHorizon - 1), x, y));
  }
  // Stars in the dark part.
  for (int i = 0; i < 70; ++i) {
    const int x = static_cast<int>(Noise(i, 1, 301) * 320), y = static_cast<int>(Noise(i, 2, 301) * 70);
    c.Set(x, y, Noise(i, 3, 301) < 0.3 ? kWhite : Hex(0xb8c4f0));
    if (Noise(i, 4, 301) < 0.12) {
      c.Set(x - 1, y, Hex(0x8090d0));
      c.Set(x + 1, y, Hex(0x8090d0));
      c.Set(x, y - 1, Hex(0x8090d0));
      c.Set(x, y + 1, Hex(0x8090d0));
    }
  }
  // The sun rising between the hills.
  c.Ellipse(228, kHorizon - 30, 17, 17, Hex(0xffd890));
  c.Ellipse(228, kHorizon - 30, 13, 13, Hex(0xfff0c0));
  // Far mountains, then nearer hills.
  for (int x = 0; x < 320; ++x) {
    const double far = 30 + 16 * std::sin(x * 0.021 + 1.2) + 8 * std::sin(x * 0.057) + 4 * SmoothNoise(x, 0, 9, 302) -
                       (std::abs(x - 228) < 40 ? 14 * std::cos((x - 228) / 40.0 * M_PI / 2) : 0);
    const int top = kHorizon - static_cast<int>(far);
    for (int y = top; y < kHorizon; ++y) c.Set(x, y, y < top + 2 ? Hex(0x8a6aa0) : Hex(0x6a5490));
    const double near = 12 + 6 * std::sin(x * 0.035 + 3.0) + 3 * SmoothNoise(x, 0, 6, 303);
    for (int y = kHorizon - static_cast<int>(near); y < kHorizon; ++y) c.Set(x, y, Hex(0x3e3a6e));
  }
  // The lake, mirroring the sky with ripples.
  for (int y = kHorizon; y < 240; ++y) {
    const double depth = (y - kHorizon) / double(240 - kHorizon);
    for (int x = 0; x < 320; ++x) {
      const double mirrored = 1.0 - depth * 0.9;
      TRgb colour = Gradient(sky, 5, mirrored, x, y);
      colour = Mix(colour, Hex(0x1a2a6a), 0.35 + depth * 0.4);
      // Ripple lines.
      const double wave = std::sin(x * 0.09 + y * 1.7) + std::sin(x * 0.031 - y * 0.9);
      if (wave > 1.45) colour = Mix(colour, kWhite, 0.35);
      c.Set(x, y, colour);
    }
  }
  // The sun's path of light on the water.
  for (int y = kHorizon; y < 240; ++y) {
    const int half = 4 + (y - kHorizon) / 5;
    for (int x = 228 - half; x <= 228 + half; ++x) {
      if (std::sin(x * 0.7 + y * 2.3) > 0.2) c.Set(x, y, Hex(0xffe0a0));
    }
  }
  // The island with the shrine and its glowing crystal.
  c.Ellipse(120, kHorizon + 6, 34, 7, Hex(0x2a3a4a));
  c.Ellipse(120, kHorizon + 3, 30, 6, Hex(0x34543a));
  for (int i = -2; i <= 2; ++i) {
    if (i == 0) continue;
    c.Fill(120 + 8 * i - 1, kHorizon - 14, 3, 16, Hex(0xd8d8e8));
    c.Fill(120 + 8 * i - 1, kHorizon - 14, 1, 16, kWhite);
  }
  c.Fill(102, kHorizon - 17, 37, 3, Hex(0xe8e8f0));
  c.Ellipse(120, kHorizon - 26, 9, 9, Hex(0x3a58b8));
  for (int y = -8; y <= 8; ++y) {
    const int half = 4 - std::abs(y) / 2;
    c.Span(120 - half, 119 + half, kHorizon - 26 + y, y < 0 ? kCrystalTones[3] : kCrystalTones[2]);
  }
  c.Set(126, kHorizon - 33, kWhite);
  // Its reflection.
  for (int y = 0; y < 14; ++y) {
    if (y % 2) c.Span(117, 122, kHorizon + 12 + y, kCrystalTones[1]);
  }
  // The near shore with the village at the bottom right.
  for (int x = 0; x < 320; ++x) {
    const double shore =
        kShore + 4 - 6 * std::sin(x * 0.016 + 0.3) - 4 * SmoothNoise(x, 0, 12, 304) - (x > 180 ? (x - 180) / 9.0 : 0);
    for (int y = static_cast<int>(shore); y < 240; ++y) c.Set(x, y, y < shore + 2 ? Hex(0x3a5a3e) : Hex(0x1e3026));
  }
  const struct {
    int X, W, H;
    TRgb Roof;
  } houses[] = {{206, 30, 18, Hex(0x8a3038)}, {244, 26, 22, Hex(0x34488a)}, {278, 34, 20, Hex(0x8a3038)}};
  for (const auto& house : houses) {
    const int base = kShore + 2 - (house.X - 180) / 9;
    c.Fill(house.X, base - house.H, house.W, house.H, Hex(0x2a2430));
    for (int row = 0; row < 10; ++row) {
      c.Span(house.X - 3 + row, house.X + house.W + 2 - row, base - house.H - 10 + row, house.Roof);
    }
    c.Fill(house.X + 5, base - house.H + 5, 4, 4, Hex(0xffd070));
    c.Fill(house.X + house.W - 10, base - house.H + 5, 4, 4, Hex(0xffd070));
  }
  // Dark trees framing the picture at the left.
  for (int i = 0; i < 5; ++i) {
    const double x = 8 + 17 * i, y = kShore + 4 - 6 * (i % 2);
    c.Ellipse(x, y - 26, 13, 22, Hex(0x14281e));
    c.Ellipse(x - 3, y - 34, 7, 10, Hex(0x1e3a2a));
  }

  // The name of the game.
  const std::string title = "LAKE CRYSTAL";
  Text(c, (320 - TextWidth("THE", 2)) / 2, 20, "THE", 2, Hex(0xfff4d0), Hex(0xe8b860));
  Text(c, (320 - TextWidth(title, 4)) / 2, 40, title, 4, Hex(0xfff8e0), Hex(0xf0a040));
  Text(c, (320 - TextWidth("A ZORVKIT DEMO", 1)) / 2, 78, "A ZORVKIT DEMO", 1, Hex(0xd8e0ff), Hex(0xa0b0e8));
  return c;
}

}  // namespace zorv::demo
