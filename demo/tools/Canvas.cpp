/*
 * Draws small pictures pixel by pixel and saves them as palette PNG files. The shapes, fills and
 * copies all end in Set or Erase, which drop coordinates off the canvas, so the drawing methods
 * need no clipping of their own. The pixel vector is the shared state: one word per pixel, row by
 * row, zero for empty. Saving gathers the colours in use, gives each a palette index, deflates the
 * rows with zlib and wraps them in PNG chunks. The colour and noise functions keep no state, so
 * equal arguments give equal results.
 */
#include "Canvas.h"

#include <zlib.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <map>
#include <stdexcept>

namespace zorv::demo {

TRgb Mix(TRgb a, TRgb b, double t) {
  t = std::clamp(t, 0.0, 1.0);
  const auto channel = [t](uint8_t from, uint8_t to) {
    // The difference is taken as int, so a falling channel does not wrap: 200 to 100 at t = 0.25
    // gives 175.
    return static_cast<uint8_t>(std::lround(from + (to - from) * t));
  };
  return {channel(a.R, b.R), channel(a.G, b.G), channel(a.B, b.B)};
}

double Noise(int x, int y, int seed) {
  uint32_t h = static_cast<uint32_t>(x) * 374761393u + static_cast<uint32_t>(y) * 668265263u +
               static_cast<uint32_t>(seed) * 2246822519u;
  h = (h ^ (h >> 13)) * 1274126177u;
  h ^= h >> 16;
  // Keeps 24 bits and divides by 2^24, so the result can be 0 but never reaches 1.
  return (h & 0xFFFFFF) / static_cast<double>(0x1000000);
}

double SmoothNoise(double x, double y, double cell, int seed) {
  const double fx = x / cell, fy = y / cell;
  // Floor, unlike a plain cast, keeps the fraction in 0..1 left of zero too: x = -1 with cell 4
  // gives ix = -1 and tx = 0.75.
  const int ix = static_cast<int>(std::floor(fx)), iy = static_cast<int>(std::floor(fy));
  const double tx = fx - ix, ty = fy - iy;
  // Smoothstep flattens the slope at the cell borders, so neighbouring cells meet without a
  // crease; 0.25 becomes 0.15625.
  const double sx = tx * tx * (3 - 2 * tx), sy = ty * ty * (3 - 2 * ty);
  const double a = Noise(ix, iy, seed), b = Noise(ix + 1, iy, seed);
  const double c = Noise(ix, iy + 1, seed), d = Noise(ix + 1, iy + 1, seed);
  return (a + (b - a) * sx) * (1 - sy) + (c + (d - c) * sx) * sy;
}

double Bayer(int x, int y) {
  static constexpr int kMatrix[4][4] = {{0, 8, 2, 10}, {12, 4, 14, 6}, {3, 11, 1, 9}, {15, 7, 13, 5}};
  // The half step keeps the thresholds off 0 and 1: they run from 0.03125 to 0.96875.
  return (kMatrix[y & 3][x & 3] + 0.5) / 16.0;
}

TCanvas::TCanvas(int width, int height)
    : width_(width), height_(height), pixels_(static_cast<size_t>(width) * height, 0) {}

void TCanvas::Set(int x, int y, TRgb colour) {
  if (x < 0 || y < 0 || x >= width_ || y >= height_) return;
  // The marker in the top byte tells black, stored as 0x01000000, from an empty pixel, stored as
  // 0.
  pixels_[static_cast<size_t>(y) * width_ + x] = 0x01000000u | colour.R << 16 | colour.G << 8 | colour.B;
}

void TCanvas::Erase(int x, int y) {
  if (x < 0 || y < 0 || x >= width_ || y >= height_) return;
  pixels_[static_cast<size_t>(y) * width_ + x] = 0;
}

bool TCanvas::IsSet(int x, int y) const {
  if (x < 0 || y < 0 || x >= width_ || y >= height_) return false;
  return pixels_[static_cast<size_t>(y) * width_ + x] != 0;
}

TRgb TCanvas::Get(int x, int y) const {
  if (!IsSet(x, y)) return {};
  const uint32_t p = pixels_[static_cast<size_t>(y) * width_ + x];
  return {static_cast<uint8_t>(p >> 16), static_cast<uint8_t>(p >> 8), static_cast<uint8_t>(p)};
}

void TCanvas::Fill(int x, int y, int w, int h, TRgb colour) {
  for (int j = y; j < y + h; ++j) {
    for (int i = x; i < x + w; ++i) Set(i, j, colour);
  }
}

void TCanvas::EraseRect(int x, int y, int w, int h) {
  for (int j = y; j < y + h; ++j) {
    for (int i = x; i < x + w; ++i) Erase(i, j);
  }
}

void TCanvas::Ellipse(double cx, double cy, double rx, double ry, TRgb colour) {
  const int x0 = static_cast<int>(std::floor(cx - rx)), x1 = static_cast<int>(std::ceil(cx + rx));
  const int y0 = static_cast<int>(std::floor(cy - ry)), y1 = static_cast<int>(std::ceil(cy + ry));
  for (int y = y0; y <= y1; ++y) {
    for (int x = x0; x <= x1; ++x) {
      // A pixel counts by its centre: with cx = 8 and rx = 2 the loop visits columns 6 to 10, and
      // column 10 drops out at dx = 1.25.
      const double dx = (x + 0.5 - cx) / rx, dy = (y + 0.5 - cy) / ry;
      if (dx * dx + dy * dy <= 1.0) Set(x, y, colour);
    }
  }
}

void TCanvas::Line(int x0, int y0, int x1, int y1, TRgb colour) {
  const int dx = std::abs(x1 - x0), dy = -std::abs(y1 - y0);
  const int sx = x0 < x1 ? 1 : -1, sy = y0 < y1 ? 1 : -1;
  int error = dx + dy;
  while (true) {
    Set(x0, y0, colour);
    if (x0 == x1 && y0 == y1) break;
    // Both tests use the error from before this step, so one pass can move along both axes. From
    // (0,0) to (3,1) the pixels are (0,0), (1,0), (2,1) and (3,1).
    const int e2 = 2 * error;
    if (e2 >= dy) {
      error += dy;
      x0 += sx;
    }
    if (e2 <= dx) {
      error += dx;
      y0 += sy;
    }
  }
}

void TCanvas::Blit(const TCanvas& source, int sx, int sy, int w, int h, int dx, int dy) {
  for (int j = 0; j < h; ++j) {
    for (int i = 0; i < w; ++i) {
      // Empty source pixels are skipped, so what lies beneath them stays.
      if (source.IsSet(sx + i, sy + j)) Set(dx + i, dy + j, source.Get(sx + i, sy + j));
    }
  }
}

void TCanvas::BlitMirrored(const TCanvas& source, int sx, int sy, int w, int h, int dx, int dy) {
  for (int j = 0; j < h; ++j) {
    for (int i = 0; i < w; ++i) {
      // With sx = 16 and w = 16, i = 0 reads column 31 and i = 15 reads column 16.
      if (source.IsSet(sx + w - 1 - i, sy + j)) Set(dx + i, dy + j, source.Get(sx + w - 1 - i, sy + j));
    }
  }
}

void TCanvas::Outline(int x, int y, int w, int h, TRgb colour) {
  // Collected first and painted afterwards: if painted at once, a new outline pixel would count as
  // set and the line would spread across the rectangle.
  std::vector<std::pair<int, int>> edge;
  const auto inside = [&](int i, int j) { return i >= x && j >= y && i < x + w && j < y + h; };
  for (int j = y; j < y + h; ++j) {
    for (int i = x; i < x + w; ++i) {
      if (IsSet(i, j)) continue;
      const bool next = (inside(i - 1, j) && IsSet(i - 1, j)) || (inside(i + 1, j) && IsSet(i + 1, j)) ||
                        (inside(i, j - 1) && IsSet(i, j - 1)) || (inside(i, j + 1) && IsSet(i, j + 1));
      if (next) edge.emplace_back(i, j);
    }
  }
  for (const auto& [i, j] : edge) Set(i, j, colour);
}

int TCanvas::ColourCount() const {
  std::vector<uint32_t> colours;
  for (uint32_t p : pixels_) {
    if (p != 0) colours.push_back(p);
  }
  // Sorted first because unique drops only adjacent repeats.
  std::sort(colours.begin(), colours.end());
  return static_cast<int>(std::unique(colours.begin(), colours.end()) - colours.begin());
}

namespace {

void PutBig32(std::vector<uint8_t>& out, uint32_t value) {
  for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<uint8_t>(value >> shift));
}

void PutChunk(std::vector<uint8_t>& out, const char* type, const std::vector<uint8_t>& data) {
  PutBig32(out, static_cast<uint32_t>(data.size()));
  const size_t start = out.size();
  out.insert(out.end(), type, type + 4);
  out.insert(out.end(), data.begin(), data.end());
  // The checksum covers the type and the data but not the length before them, hence `start`.
  PutBig32(out, static_cast<uint32_t>(crc32(0, out.data() + start, static_cast<uInt>(out.size() - start))));
}

}  // namespace

void TCanvas::WritePng(const std::string& path, TRgb key) const {
  // Colours in order of their value, so that the file does not depend on
  // the order of drawing.
  std::map<uint32_t, uint8_t> index;
  for (uint32_t p : pixels_) {
    if (p != 0) index.emplace(p, 0);
  }
  // Index 0 is taken by the key, which leaves 1 to 255 in a byte.
  if (index.size() > 255) {
    throw std::runtime_error(path + ": " + std::to_string(index.size()) + " colours, at most 255 fit a palette");
  }
  std::vector<uint8_t> palette = {key.R, key.G, key.B};
  uint8_t next = 1;
  for (auto& [colour, entry] : index) {
    entry = next++;
    palette.push_back(static_cast<uint8_t>(colour >> 16));
    palette.push_back(static_cast<uint8_t>(colour >> 8));
    palette.push_back(static_cast<uint8_t>(colour));
  }
  std::vector<uint8_t> raw;
  raw.reserve(static_cast<size_t>(height_) * (width_ + 1));
  for (int y = 0; y < height_; ++y) {
    raw.push_back(0);  // no filter
    for (int x = 0; x < width_; ++x) {
      const uint32_t p = pixels_[static_cast<size_t>(y) * width_ + x];
      raw.push_back(p == 0 ? 0 : index.at(p));
    }
  }
  // compress2 reads packed_size as the room available and overwrites it with the size used, hence
  // the resize below.
  uLongf packed_size = compressBound(static_cast<uLong>(raw.size()));
  std::vector<uint8_t> packed(packed_size);
  if (compress2(packed.data(), &packed_size, raw.data(), static_cast<uLong>(raw.size()), 9) != Z_OK) {
    throw std::runtime_error(path + ": cannot compress");
  }
  packed.resize(packed_size);

  std::vector<uint8_t> file = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  std::vector<uint8_t> header;
  PutBig32(header, static_cast<uint32_t>(width_));
  PutBig32(header, static_cast<uint32_t>(height_));
  header.insert(header.end(), {8, 3, 0, 0, 0});  // 8 bits, palette, deflate, no filter choice, not interlaced
  PutChunk(file, "IHDR", header);
  PutChunk(file, "PLTE", palette);
  PutChunk(file, "IDAT", packed);
  PutChunk(file, "IEND", {});

  const std::filesystem::path target(path);
  if (target.has_parent_path()) std::filesystem::create_directories(target.parent_path());
  std::ofstream out(target, std::ios::binary);
  out.write(reinterpret_cast<const char*>(file.data()), static_cast<std::streamsize>(file.size()));
  if (!out) throw std::runtime_error(path + ": cannot write");
}

}  // namespace zorv::demo
