// Pictures made here for the tileset and character sheet tests: a 480 x 256
// tileset whose every area has its own hue and whose pieces carry the edges
// and corners their place in the layout stands for, and a 288 x 256
// character picture with a figure per cell. Every pixel also gets a shade
// from a hash of its position, so any 8 x 8 quarter of the picture differs
// from every other one and a drawn quarter tells where it came from.
#pragma once

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "ImageBuilders.h"
#include "graphics/AuroraSheet.h"

namespace zorv::test {

// Index palette: entry i draws as red i & 31, green i >> 5, blue 0, so a board
// pixel names the index that produced it. Pretty palette: the hues below,
// for pictures people look at.
enum class TPaletteKind { kIndex, kPretty };

struct TTestPicture {
  int Width = 0, Height = 0;
  std::vector<uint8_t> Pixels;
  std::array<TAuroraRgb, 256> Palette{};

  [[nodiscard]] uint8_t At(int x, int y) const { return Pixels[static_cast<size_t>(y * Width + x)]; }
  void Set(int x, int y, uint8_t index) { Pixels[static_cast<size_t>(y * Width + x)] = index; }
};

// Index of a shade 0-15 of a hue 0-14: never 0.
constexpr uint8_t Shade(int hue, int shade) { return static_cast<uint8_t>(1 + hue * 16 + shade); }

enum : int {
  kHueWater = 0,
  kHueWaterB = 1,
  kHueDeep = 2,
  kHueAnimated = 3,
  kHueAutoTile = 4,  // 4-7 by block
  kHueLowerA = 8,
  kHueLowerB = 9,
  kHueUpperA = 10,
  kHueUpperB = 11,
  kHueCharacter = 12,  // 12-14 by character
};

// A middle shade 5-10 from the pixel's position.
inline int Texture(int x, int y) {
  uint32_t h = static_cast<uint32_t>(x) * 374761393u + static_cast<uint32_t>(y) * 668265263u;
  h = (h ^ (h >> 13)) * 1274126177u;
  h ^= h >> 16;
  return 5 + static_cast<int>(h % 6);
}

inline std::array<TAuroraRgb, 256> MakePalette(TPaletteKind kind) {
  std::array<TAuroraRgb, 256> palette{};
  if (kind == TPaletteKind::kIndex) {
    for (int i = 0; i < 256; ++i) {
      palette[static_cast<size_t>(i)] = {static_cast<uint8_t>((i & 31) << 3), static_cast<uint8_t>((i >> 5) << 2), 0};
    }
    return palette;
  }
  static constexpr int kBase[15][3] = {{40, 90, 200},   {60, 160, 220},  {20, 40, 120},  {230, 140, 40},
                                       {70, 170, 60},   {220, 200, 120}, {140, 100, 60}, {230, 230, 240},
                                       {120, 150, 90},  {150, 150, 150}, {200, 60, 60},  {150, 80, 180},
                                       {240, 200, 160}, {90, 200, 200},  {250, 120, 180}};
  palette[0] = {255, 0, 255};
  for (int hue = 0; hue < 15; ++hue) {
    for (int shade = 0; shade < 16; ++shade) {
      const auto channel = [&](int c) { return static_cast<uint8_t>(std::min(255, kBase[hue][c] * (shade + 3) / 14)); };
      palette[Shade(hue, shade)] = {channel(0), channel(1), channel(2)};
    }
  }
  return palette;
}

// The index a palette index draws as with the index palette, or -1 for a
// board pixel no index gives (anything with blue).
inline int IndexOfPixel(uint16_t pixel) {
  if ((pixel & 31) != 0) return -1;
  return (pixel >> 11) | ((pixel >> 5) & 63) << 5;
}

// --- Tileset ------------------------------------------------------------------

// Water pieces: 0 both sides closed, 1 the horizontal side, 2 the vertical
// side, 3 an inner corner, 4 open. The edge is drawn on the quarter's outer
// sides; open water carries ripples that move with the frame.
inline int WaterPieceShade(int piece, int h, int v, int ix, int iy, int x, int y, int frame) {
  const bool outer_x = h == 0 ? ix == 0 : ix == 7;
  const bool outer_y = v == 0 ? iy == 0 : iy == 7;
  bool edge = false;
  switch (piece) {
    case 0:
      edge = outer_x || outer_y;
      break;
    case 1:
      edge = outer_x;
      break;
    case 2:
      edge = outer_y;
      break;
    case 3:
      edge = (h == 0 ? ix < 2 : ix > 5) && (v == 0 ? iy < 2 : iy > 5);
      break;
    default:
      break;
  }
  if (edge) return 1;
  if ((iy + 2 * frame) % 6 == 0 && ix % 3 != 0) return 14;
  return Texture(x, y);
}

inline constexpr int kAutoTileBlocks[12][2] = {{0, 128}, {48, 128}, {0, 192},  {48, 192},  {96, 0},   {144, 0},
                                               {96, 64}, {144, 64}, {96, 128}, {144, 128}, {96, 192}, {144, 192}};

inline uint8_t TilesetIndex(int x, int y) {
  const int px = x % 16, py = y % 16, h = px / 8, v = py / 8, ix = px % 8, iy = py % 8;
  if (x < 48 && y < 128) {  // water block A
    const int frame = x / 16, row = y / 16;
    if (row < 5) return Shade(kHueWater, WaterPieceShade(row, h, v, ix, iy, x, y, frame));
    if (row == 5) return Shade(kHueDeep, ix == iy ? 12 : WaterPieceShade(4, h, v, ix, iy, x, y, frame));
    if (row == 6) {
      const bool border = px == 0 || px == 15 || py == 0 || py == 15;
      return Shade(kHueDeep, border ? 3 : WaterPieceShade(4, h, v, ix, iy, x, y, frame));
    }
    return Shade(kHueDeep, WaterPieceShade(4, h, v, ix, iy, x, y, frame));
  }
  if (x < 96 && y < 64) {  // water block B
    return Shade(kHueWaterB, WaterPieceShade(y / 16, h, v, ix, iy, x, y, (x - 48) / 16));
  }
  if (x < 96 && y < 128) {  // animated tiles
    const int a = (x - 48) / 16, frame = (y - 64) / 16;
    if (py == 0 && px <= frame) return Shade(kHueAnimated, 1);
    if (px == (frame * 4 + a) % 16) return Shade(kHueAnimated, 14);
    return Shade(kHueAnimated, Texture(x, y));
  }
  for (int a = 0; a < 12; ++a) {
    const int lx = x - kAutoTileBlocks[a][0], ly = y - kAutoTileBlocks[a][1];
    if (lx < 0 || lx >= 48 || ly < 0 || ly >= 64) continue;
    const int hue = kHueAutoTile + a % 4, qx = lx / 8, qy = ly / 8;
    if (a == 11 && px == 8 && py == 8) return 0;  // one block with holes
    if (qy < 2 && qx < 2) {                       // the block's own tile
      const bool border = px == 0 || px == 15 || py == 0 || py == 15;
      return Shade(hue, border ? 1 : Texture(x, y) + 3);
    }
    if (qy < 2 && qx < 4) return Shade(hue, Texture(x, y));
    if (qy < 2) {  // inner corners: a mark in the quarter's own corner
      const int ch = qx - 4, cv = qy;
      const bool mark = (ch == 0 ? ix < 2 : ix > 5) && (cv == 0 ? iy < 2 : iy > 5);
      return Shade(hue, mark ? 1 : Texture(x, y));
    }
    const int column = qx / 2, row = (qy - 2) / 2, fh = qx % 2, fv = qy % 2;
    const bool edge = (column == 0 && fh == 0 && ix == 0) || (column == 2 && fh == 1 && ix == 7) ||
                      (row == 0 && fv == 0 && iy == 0) || (row == 2 && fv == 1 && iy == 7);
    return Shade(hue, edge ? 1 : Texture(x, y));
  }
  return 0;  // every pixel left of x = 192 lies in one of the areas above
}

// Lower tile n: every twelfth from 5 on is clear, from 7 on has a hole.
inline uint8_t LowerTileIndex(int n, int px, int py, int x, int y) {
  const int hue = n < 96 ? kHueLowerA : kHueLowerB;
  if (n % 12 == 5) return 0;
  if (n % 12 == 7 && (px - 8) * (px - 8) + (py - 8) * (py - 8) <= 12) return 0;
  if (px == 0 || py == 0) return Shade(hue, 3);
  return Shade(hue, Texture(x, y));
}

// Upper tile m: 0 and every tenth from 9 on are clear, every fifth from 1
// on is solid, the rest a diamond with clear corners.
inline uint8_t UpperTileIndex(int m, int px, int py, int x, int y) {
  const int hue = m < 48 ? kHueUpperA : kHueUpperB;
  if (m == 0 || m % 10 == 9) return 0;
  if (m % 5 == 1) return Shade(hue, px == 0 || py == 0 ? 2 : Texture(x, y));
  if (std::abs(2 * px - 15) + std::abs(2 * py - 15) > 15) return 0;
  return Shade(hue, Texture(x, y));
}

inline TTestPicture MakeTilesetPicture(TPaletteKind palette = TPaletteKind::kIndex) {
  TTestPicture picture;
  picture.Width = 480;
  picture.Height = 256;
  picture.Pixels.assign(480 * 256, 0);
  picture.Palette = MakePalette(palette);
  for (int y = 0; y < 256; ++y) {
    for (int x = 0; x < 480; ++x) {
      const int px = x % 16, py = y % 16;
      uint8_t index = 0;
      if (x < 192) {
        index = TilesetIndex(x, y);
      } else if (x < 288) {
        index = LowerTileIndex(y / 16 * 6 + (x - 192) / 16, px, py, x, y);
      } else if (x < 384 && y < 128) {
        index = LowerTileIndex(96 + y / 16 * 6 + (x - 288) / 16, px, py, x, y);
      } else if (x < 384) {
        index = UpperTileIndex((y - 128) / 16 * 6 + (x - 288) / 16, px, py, x, y);
      } else {
        index = UpperTileIndex(48 + y / 16 * 6 + (x - 384) / 16, px, py, x, y);
      }
      picture.Set(x, y, index);
    }
  }
  return picture;
}

// --- Character picture ----------------------------------------------------------

// Eight characters of 3 frames x 4 facings: a round figure on a clear
// ground, an eye on the side it faces, feet that move with the frame.
inline TTestPicture MakeCharacterPicture(TPaletteKind palette = TPaletteKind::kIndex) {
  TTestPicture picture;
  picture.Width = 288;
  picture.Height = 256;
  picture.Pixels.assign(288 * 256, 0);
  picture.Palette = MakePalette(palette);
  for (int y = 0; y < 256; ++y) {
    for (int x = 0; x < 288; ++x) {
      const int character = x / 72 + 4 * (y / 128), column = x % 72 / 24, facing = y % 128 / 32;
      const int cx = x % 24, cy = y % 32;
      const int hue = kHueCharacter + character % 3;
      const int dx = 2 * cx - 23, dy = 2 * cy - 34;
      const bool body = dx * dx * 4 + dy * dy * 3 <= 22 * 22 * 3 && cy >= 4 && cy < 28;
      const int foot_x = column == 0 ? 8 : column == 1 ? 11 : 14;
      const bool foot = cy >= 28 && cy < 31 && cx >= foot_x && cx < foot_x + 3;
      if (!body && !foot) continue;
      // The eye: up none (back), right at the right, down in the middle,
      // left at the left.
      const int eye_x = facing == 1 ? 16 : facing == 3 ? 6 : 11;
      const bool eye = facing != 0 && cy >= 10 && cy < 13 && cx >= eye_x && cx < eye_x + 2;
      const int shade = eye ? 0 : foot ? 2 : std::min(15, Texture(x, y) + character % 4);
      picture.Set(x, y, Shade(hue, shade));
    }
  }
  return picture;
}

// --- Files ----------------------------------------------------------------------

// The picture as an XYZ file.
inline Bytes XyzBytes(const TTestPicture& picture) {
  Bytes plain;
  for (const TAuroraRgb& entry : picture.Palette) plain.insert(plain.end(), {entry.Red, entry.Green, entry.Blue});
  plain.insert(plain.end(), picture.Pixels.begin(), picture.Pixels.end());
  return BuildXyz(static_cast<uint16_t>(picture.Width), static_cast<uint16_t>(picture.Height), plain);
}

// Writes `bytes` to folder/relative, making the folders on the way.
inline std::string WriteFileAt(const std::filesystem::path& folder, const std::string& relative, const Bytes& bytes) {
  const std::filesystem::path file = folder / relative;
  std::filesystem::create_directories(file.parent_path());
  std::ofstream out(file, std::ios::binary);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  return file.string();
}

}  // namespace zorv::test
