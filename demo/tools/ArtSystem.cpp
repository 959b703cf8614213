// The system graphics: the window skin with its frame, cursor, arrows, text
// colours and timer digits ("System"), and the battle marks, time gauges and
// battle digits ("System2").
#include <algorithm>
#include <cmath>

#include "Art.h"
#include "ArtPalette.h"

namespace zorv::demo {
namespace {

using namespace pal;

// Digits 5 wide and 9 high.
constexpr const char* kDigits[10][9] = {
    {".###.", "#...#", "#..##", "#.#.#", "#.#.#", "##..#", "#...#", "#...#", ".###."},
    {"..#..", ".##..", "#.#..", "..#..", "..#..", "..#..", "..#..", "..#..", "#####"},
    {".###.", "#...#", "....#", "...#.", "..#..", ".#...", "#....", "#....", "#####"},
    {".###.", "#...#", "....#", "....#", "..##.", "....#", "....#", "#...#", ".###."},
    {"...#.", "..##.", ".#.#.", "#..#.", "#..#.", "#####", "...#.", "...#.", "...#."},
    {"#####", "#....", "#....", "####.", "....#", "....#", "....#", "#...#", ".###."},
    {".###.", "#...#", "#....", "####.", "#...#", "#...#", "#...#", "#...#", ".###."},
    {"#####", "....#", "...#.", "...#.", "..#..", "..#..", ".#...", ".#...", ".#..."},
    {".###.", "#...#", "#...#", "#...#", ".###.", "#...#", "#...#", "#...#", ".###."},
    {".###.", "#...#", "#...#", "#...#", "#...#", ".####", "....#", "#...#", ".###."},
};

// A digit with a dark outline in an 8 x 16 cell, lighter at the top.
void Digit(TCanvas& canvas, int x, int y, int d, TRgb top, TRgb bottom) {
  TCanvas cell(8, 16);
  for (int j = 0; j < 9; ++j) {
    for (int i = 0; i < 5; ++i) {
      if (kDigits[d][j][i] == '#') cell.Set(1 + i, 3 + j, Mix(top, bottom, j / 8.0));
    }
  }
  cell.Outline(0, 0, 8, 16, kOutline);
  canvas.Blit(cell, 0, 0, 8, 16, x, y);
}

// A rounded rectangle's ring `inset` pixels in from the edge of a w x h box.
bool OnRing(int x, int y, int w, int h, int inset, int radius) {
  const int ex = std::min(x, w - 1 - x), ey = std::min(y, h - 1 - y);
  if (ex < inset || ey < inset) return false;
  if (ex >= radius || ey >= radius) return ex == inset || ey == inset;
  const double dx = radius - ex - 0.5, dy = radius - ey - 0.5;
  const double d = std::sqrt(dx * dx + dy * dy);
  return d <= radius - inset + 0.5 && d > radius - inset - 0.5;
}

const TRgb kDeepBlue = Hex(0x141c44);
const TRgb kNavy = Hex(0x24306c);
const TRgb kMidBlue = Hex(0x3a4c9a);
const TRgb kFrameLight = Hex(0xe8eeff);
const TRgb kFrameMid = Hex(0x98a8d8);
const TRgb kFrameGold = Hex(0xd8b860);

void PaintWindowSkin(TCanvas& c) {
  // Background: a soft vertical gradient from mid blue to navy, one colour a
  // row, since windows stretch it.
  for (int y = 0; y < 32; ++y) {
    const double t = y / 31.0;
    const TRgb colour = t < 0.5 ? Mix(kMidBlue, kNavy, t * 2) : Mix(kNavy, kDeepBlue, (t - 0.5) * 2);
    c.Span(0, 31, y, colour);
  }
  // Frame: a dark line outside, a light one, a gold one inside; rounded.
  for (int y = 0; y < 32; ++y) {
    for (int x = 0; x < 32; ++x) {
      TRgb colour{};
      bool set = false;
      if (OnRing(x, y, 32, 32, 0, 4)) colour = kOutline, set = true;
      if (OnRing(x, y, 32, 32, 1, 4)) colour = kFrameLight, set = true;
      if (OnRing(x, y, 32, 32, 2, 4)) colour = kFrameMid, set = true;
      if (OnRing(x, y, 32, 32, 3, 4)) colour = kFrameGold, set = true;
      if (set) c.Set(32 + x, y, colour);
    }
  }
  // The arrows inside the frame's unused middle.
  for (int row = 0; row < 4; ++row) {
    c.Span(48 - row - 1, 48 + row, 10 + row, row == 3 ? kFrameMid : kFrameLight);  // up
    c.Span(48 - row - 1, 48 + row, 21 - row, row == 3 ? kFrameMid : kFrameLight);  // down
  }
  c.Span(44, 51, 14, kOutline);
  c.Span(44, 51, 17, kOutline);

  // Cursor, two frames: a bright ring that pulses. Its inside stays empty,
  // so the text under it is never covered.
  for (int frame = 0; frame < 2; ++frame) {
    const int ox = 64 + 32 * frame;
    for (int y = 0; y < 32; ++y) {
      for (int x = 0; x < 32; ++x) {
        if (OnRing(x, y, 32, 32, 0, 3)) {
          c.Set(ox + x, y, frame == 0 ? kFrameMid : kFrameLight);
        } else if (OnRing(x, y, 32, 32, 1, 3)) {
          c.Set(ox + x, y, frame == 0 ? kFrameLight : kWhite);
        } else if (OnRing(x, y, 32, 32, 2, 3)) {
          c.Set(ox + x, y, frame == 0 ? Hex(0x6a86d8) : kFrameMid);
        }
      }
    }
  }

  // Small icons of the shop: better, worse, the same, equipped.
  const auto icon = [&](int col, int row, const char* const shape[8], TRgb colour) {
    TCanvas cell(8, 8);
    for (int j = 0; j < 8; ++j) {
      for (int i = 0; i < 8; ++i) {
        if (shape[j][i] == '#') cell.Set(i, j, colour);
      }
    }
    cell.Outline(0, 0, 8, 8, kOutline);
    c.Blit(cell, 0, 0, 8, 8, 128 + 8 * col, 8 * row);
  };
  static const char* const kUp[8] = {"...#....", "..###...", ".#####..", "#######.",
                                     "..###...", "..###...", "........", "........"};
  static const char* const kDown[8] = {"..###...", "..###...", "#######.", ".#####..",
                                       "..###...", "...#....", "........", "........"};
  static const char* const kSame[8] = {"........", "........", ".#####..", "........",
                                       ".#####..", "........", "........", "........"};
  static const char* const kStar[8] = {"...#....", "...#....", "#######.", ".#####..",
                                       "..###...", ".##.##..", ".#...#..", "........"};
  const char* const* shapes[4] = {kUp, kDown, kSame, kStar};
  const TRgb colours[4] = {Hex(0x70e070), Hex(0xf06060), kWhite, kYellow};
  for (int row = 0; row < 4; ++row) {
    for (int col = 0; col < 4; ++col) {
      icon(col, row, shapes[col], row == 0 ? colours[col] : Mix(colours[col], kFrameMid, 0.25 * row));
    }
  }

  // The plain background colour of scenes, and the text shadow colour.
  c.Fill(0, 32, 16, 16, kDeepBlue);
  c.Fill(16, 32, 16, 16, kBlack);

  // Timer digits and colon.
  for (int d = 0; d < 10; ++d) Digit(c, 32 + 8 * d, 32, d, kWhite, Hex(0xb8c8f0));
  TCanvas colon(8, 16);
  colon.Fill(3, 5, 2, 2, kWhite);
  colon.Fill(3, 10, 2, 2, kWhite);
  colon.Outline(0, 0, 8, 16, kOutline);
  c.Blit(colon, 0, 0, 8, 16, 112, 32);

  // The shadow under a flying vehicle: 32 x 16 in two halves.
  c.Ellipse(144, 40, 13, 5, Hex(0x202028));
  c.Ellipse(144, 40, 9, 3.4, Hex(0x101018));

  // Twenty text colours, each a 16 x 16 cell whose middle 12 x 12 the
  // letters take their pixels from: light at the top, deeper below.
  const TRgb colours_top[20] = {kWhite,        Hex(0xb8d4ff), Hex(0xffdc98), Hex(0xb0b0b8), Hex(0xb8f4a8),
                                Hex(0xffb0a8), Hex(0xfff09a), Hex(0xe0b8ff), Hex(0xa8f4f4), Hex(0xffc0e0),
                                Hex(0xd8d8d8), Hex(0x98b0ff), Hex(0xffb070), Hex(0x909098), Hex(0x90e080),
                                Hex(0xff8070), Hex(0xf0d060), Hex(0xc090f0), Hex(0x70d8d8), Hex(0xf090c0)};
  for (int n = 0; n < 20; ++n) {
    const int ox = 16 * (n % 10), oy = 48 + 16 * (n / 10);
    const TRgb top = colours_top[n];
    const TRgb bottom = Mix(top, kBlack, n == 0 ? 0.16 : 0.32);
    for (int y = 0; y < 16; ++y) {
      const double t = std::clamp((y - 4) / 11.0, 0.0, 1.0);
      const TRgb row = t < 0.5 ? top : Mix(top, bottom, (t - 0.5) * 2);
      for (int x = 0; x < 16; ++x) c.Set(ox + x, oy + y, row);
    }
  }
}

}  // namespace

TCanvas DrawSystem() {
  TCanvas canvas(160, 80);
  PaintWindowSkin(canvas);
  return canvas;
}

TCanvas DrawSystem2() {
  TCanvas c(80, 96);
  // Battle marks: a bouncing pointer and a twinkle, three frames each.
  for (int f = 0; f < 3; ++f) {
    TCanvas mark(16, 16);
    const int lift = f == 1 ? 1 : f == 2 ? 2 : 0;
    for (int row = 0; row < 5; ++row) mark.Span(8 - (4 - row), 7 + (4 - row), 5 + row - lift, kYellow);
    mark.Span(6, 9, 4 - lift, Hex(0xfff4b0));
    mark.Outline(0, 0, 16, 16, kOutline);
    c.Blit(mark, 0, 0, 16, 16, 16 * f, 0);
    TCanvas twinkle(16, 16);
    const int r = 2 + f;
    twinkle.Line(8 - r, 8, 8 + r, 8, kWhite);
    twinkle.Line(8, 8 - r, 8, 8 + r, kWhite);
    twinkle.Set(7, 7, Hex(0xb8d4ff));
    twinkle.Set(9, 9, Hex(0xb8d4ff));
    c.Blit(twinkle, 0, 0, 16, 16, 16 * f, 16);
  }
  // Gauges: row 0 HP (green, full: gold), row 1 SP (red), row 2 the time
  // gauge of the traditional battle layout (blue, full: gold).
  const TRgb fills[3][2] = {
      {Hex(0x58c858), Hex(0xf8d048)}, {Hex(0xe05050), Hex(0xff9070)}, {Hex(0x58a8e8), Hex(0xf8d048)}};
  for (int r = 0; r < 3; ++r) {
    const int y = 32 + 16 * r;
    {
      // Left end: a rounded cap at the right edge of its cell.
      c.Fill(13, y + 5, 3, 6, kOutline);
      c.Fill(12, y + 6, 1, 4, kOutline);
      c.Fill(14, y + 6, 2, 4, Hex(0x202840));
      // Middle: the empty trough.
      c.Fill(16, y + 5, 16, 1, kOutline);
      c.Fill(16, y + 10, 16, 1, kOutline);
      c.Fill(16, y + 6, 16, 4, Hex(0x202840));
      c.Fill(16, y + 6, 16, 1, Hex(0x303c60));
      // Right end.
      c.Fill(32, y + 5, 3, 6, kOutline);
      c.Fill(35, y + 6, 1, 4, kOutline);
      c.Fill(32, y + 6, 2, 4, Hex(0x202840));
    }
    for (int piece = 0; piece < 2; ++piece) {
      const TRgb fill = fills[r][piece];
      const int x = 48 + 16 * piece;
      c.Fill(x, y + 6, 16, 4, fill);
      c.Fill(x, y + 6, 16, 1, Mix(fill, kWhite, 0.5));
      c.Fill(x, y + 9, 16, 1, Mix(fill, kBlack, 0.3));
    }
  }
  for (int d = 0; d < 10; ++d) Digit(c, 8 * d, 80, d, kWhite, Hex(0xffe0a0));
  return c;
}

}  // namespace zorv::demo
