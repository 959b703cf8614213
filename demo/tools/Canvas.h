// A small raster for drawing the demo's pictures in code: opaque colours or
// nothing per pixel, simple shapes, a dark outline around figures, and an
// 8-bit PNG writer whose palette entry 0 is the transparent colour, as the
// player's sheets expect.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace zorv::demo {

struct TRgb {
  uint8_t R = 0, G = 0, B = 0;
  friend bool operator==(const TRgb&, const TRgb&) = default;
};

// "#rrggbb"-style colours from a number: Hex(0x3f8fd8).
constexpr TRgb Hex(uint32_t rgb) {
  return {static_cast<uint8_t>(rgb >> 16), static_cast<uint8_t>(rgb >> 8), static_cast<uint8_t>(rgb)};
}

// The colour a fraction t (0..1) of the way from a to b.
TRgb Mix(TRgb a, TRgb b, double t);

// A repeatable pseudo-random value in 0..1 for a pixel and a seed: the
// pictures come out the same on every build.
double Noise(int x, int y, int seed);
// Value noise, smooth over cells of `cell` pixels.
double SmoothNoise(double x, double y, double cell, int seed);

// Ordered-dither threshold in 0..1 for a pixel (4 x 4 Bayer matrix).
double Bayer(int x, int y);

class TCanvas {
 public:
  TCanvas(int width, int height);

  [[nodiscard]] int Width() const { return width_; }
  [[nodiscard]] int Height() const { return height_; }

  // Pixels outside the canvas are ignored (set) or empty (get).
  void Set(int x, int y, TRgb colour);
  void Erase(int x, int y);
  [[nodiscard]] bool IsSet(int x, int y) const;
  [[nodiscard]] TRgb Get(int x, int y) const;

  void Fill(int x, int y, int w, int h, TRgb colour);
  void EraseRect(int x, int y, int w, int h);
  // Filled ellipse around (cx, cy) with radii rx, ry (half-pixel centres
  // allowed: cx = 7.5 centres it on a 16-pixel cell).
  void Ellipse(double cx, double cy, double rx, double ry, TRgb colour);
  void Line(int x0, int y0, int x1, int y1, TRgb colour);
  // A horizontal run of pixels.
  void Span(int x0, int x1, int y, TRgb colour) { Fill(x0, y, x1 - x0 + 1, 1, colour); }
  // Copies the set pixels of a rectangle of another canvas.
  void Blit(const TCanvas& source, int sx, int sy, int w, int h, int dx, int dy);
  // The same, mirrored left to right.
  void BlitMirrored(const TCanvas& source, int sx, int sy, int w, int h, int dx, int dy);
  // Every empty pixel of the rectangle next to a set one (4 neighbours,
  // inside the rectangle) becomes `colour`: the dark line around figures.
  void Outline(int x, int y, int w, int h, TRgb colour);

  // Writes an 8-bit palette PNG: entry 0 is `key` and stands for the empty
  // pixels, the colours in use follow. Throws std::runtime_error when more
  // than 255 colours are in use or the file cannot be written.
  void WritePng(const std::string& path, TRgb key = TRgb{0, 0, 0}) const;
  // The number of different colours set.
  [[nodiscard]] int ColourCount() const;

 private:
  int width_, height_;
  std::vector<uint32_t> pixels_;  // 0: empty; else 0x01rrggbb
};

}  // namespace zorv::demo
