// Costs of the hot drawing paths on a 320 x 240 board and of decoding a
// 640 x 480 picture. A busy map frame must stay within 0.5 ms of drawing.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstring>
#include <random>
#include <vector>

#include "BlobSheet.h"
#include "graphics/AuroraImage.h"
#include "graphics/AuroraPng.h"
#include "graphics/AuroraSheet.h"
#include "graphics/AuroraXyz.h"
#include "platform/Zlib.h"

namespace zorv {
namespace {

constexpr int kWidth = 320, kHeight = 240;

void FillSheet(TAuroraSheet& sheet, int width, int height) { bench::FillSheet(sheet, width, height, 7); }

struct Scene {
  Scene() : board(kWidth, kHeight) { FillSheet(sheet, kWidth, kHeight); }
  TAuroraBoard board;
  TAuroraSheet sheet;
};

// The floor of a full-screen blit: copying the 153,600 bytes of a board.
void BM_CopyBaseline(benchmark::State& state) {
  Scene s;
  TAuroraBoard source(kWidth, kHeight);
  for (auto _ : state) {
    std::memcpy(s.board.Row(0), source.Row(0), size_t{kWidth} * kHeight * sizeof(uint16_t));
    benchmark::DoNotOptimize(s.board.Row(0));
  }
  state.SetItemsProcessed(state.iterations() * kWidth * kHeight);
}
BENCHMARK(BM_CopyBaseline);

void BM_DrawOpaque(benchmark::State& state) {
  Scene s;
  for (auto _ : state) {
    s.board.Draw(0, 0, s.sheet.BoundsRect(), s.sheet);
    benchmark::DoNotOptimize(s.board.Row(0));
  }
  state.SetItemsProcessed(state.iterations() * kWidth * kHeight);
}
BENCHMARK(BM_DrawOpaque);

void BM_DrawTransparent(benchmark::State& state) {
  Scene s;
  s.sheet.Transparent = true;
  for (auto _ : state) {
    s.board.Draw(0, 0, s.sheet.BoundsRect(), s.sheet);
    benchmark::DoNotOptimize(s.board.Row(0));
  }
  state.SetItemsProcessed(state.iterations() * kWidth * kHeight);
}
BENCHMARK(BM_DrawTransparent);

// Tone and flash live in the colour table, so the blit costs what an opaque
// one does once the table is built.
void BM_DrawToneAndFlash(benchmark::State& state) {
  Scene s;
  s.sheet.Transparent = true;
  s.sheet.OwnColor.SetTone(150, 80, 60, 40, true);
  s.sheet.ScreenColor.SetFlash(31, 0, 0, 12, true);
  for (auto _ : state) {
    s.board.Draw(0, 0, s.sheet.BoundsRect(), s.sheet);
    benchmark::DoNotOptimize(s.board.Row(0));
  }
  state.SetItemsProcessed(state.iterations() * kWidth * kHeight);
}
BENCHMARK(BM_DrawToneAndFlash);

void BM_DrawTranslucent(benchmark::State& state) {
  Scene s;
  s.sheet.Transparent = true;
  s.sheet.Opacity = 128;
  for (auto _ : state) {
    s.board.Draw(0, 0, s.sheet.BoundsRect(), s.sheet);
    benchmark::DoNotOptimize(s.board.Row(0));
  }
  state.SetItemsProcessed(state.iterations() * kWidth * kHeight);
}
BENCHMARK(BM_DrawTranslucent);

// A 160 x 120 sheet doubled onto the whole board.
void BM_StretchDraw2x(benchmark::State& state) {
  TAuroraBoard board(kWidth, kHeight);
  TAuroraSheet sheet;
  FillSheet(sheet, kWidth / 2, kHeight / 2);
  sheet.Transparent = true;
  for (auto _ : state) {
    board.StretchDraw(board.BoundsRect(), sheet, sheet.BoundsRect());
    benchmark::DoNotOptimize(board.Row(0));
  }
  state.SetItemsProcessed(state.iterations() * kWidth * kHeight);
}
BENCHMARK(BM_StretchDraw2x);

// A 160 x 160 picture turned by 30 degrees about the screen centre.
void BM_DrawRotate(benchmark::State& state) {
  TAuroraBoard board(kWidth, kHeight);
  TAuroraSheet sheet;
  FillSheet(sheet, 160, 160);
  sheet.Transparent = true;
  for (auto _ : state) {
    board.DrawRotate(160, 120, sheet, sheet.BoundsRect(), 80, 80, 21, 1.0);
    benchmark::DoNotOptimize(board.Row(0));
  }
}
BENCHMARK(BM_DrawRotate);

void BM_DrawWave(benchmark::State& state) {
  Scene s;
  for (auto _ : state) {
    s.board.DrawWave(160, 120, s.sheet, s.sheet.BoundsRect(), 160, 120, 8, 32, 5, 1.0);
    benchmark::DoNotOptimize(s.board.Row(0));
  }
}
BENCHMARK(BM_DrawWave);

// A typical map frame: 20 x 15 lower and upper tiles of 16 x 16 and 30
// characters of 24 x 32 (transparent), from a tileset-sized sheet.
void BM_BusyMapFrame(benchmark::State& state) {
  TAuroraBoard board(kWidth, kHeight);
  TAuroraSheet tiles, characters;
  FillSheet(tiles, 480, 256);
  FillSheet(characters, 288, 256);
  characters.Transparent = true;
  for (auto _ : state) {
    tiles.Transparent = false;
    for (int ty = 0; ty < 15; ++ty) {
      for (int tx = 0; tx < 20; ++tx)
        board.Draw(tx * 16, ty * 16, {(tx % 6) * 16, 128, (tx % 6) * 16 + 16, 144}, tiles);
    }
    tiles.Transparent = true;
    for (int ty = 0; ty < 15; ++ty) {
      for (int tx = 0; tx < 20; ++tx)
        board.Draw(tx * 16, ty * 16, {288 + (ty % 6) * 16, 0, 304 + (ty % 6) * 16, 16}, tiles);
    }
    for (int c = 0; c < 30; ++c) board.Draw((c * 37) % 300, (c * 23) % 210, {24, 0, 48, 32}, characters);
    benchmark::DoNotOptimize(board.Row(0));
  }
}
BENCHMARK(BM_BusyMapFrame);

// A 640 x 480 palette picture with smooth areas and noise, as files hold.
std::vector<uint8_t> PicturePixels() {
  std::vector<uint8_t> pixels(640 * 480);
  std::mt19937 random(3);
  for (int y = 0; y < 480; ++y) {
    for (int x = 0; x < 640; ++x) pixels[y * 640 + x] = static_cast<uint8_t>((x / 8 + y / 8) % 64 + random() % 4);
  }
  return pixels;
}

std::vector<uint8_t> PngFile() {
  const std::vector<uint8_t> pixels = PicturePixels();
  std::vector<uint8_t> plain;
  for (int y = 0; y < 480; ++y) {
    plain.push_back(y % 5);  // every filter in turn; the bytes need not look like the picture
    plain.insert(plain.end(), pixels.begin() + y * 640, pixels.begin() + (y + 1) * 640);
  }
  const std::vector<uint8_t> packed = platform::ZlibDeflate(plain, 6).value_or(std::vector<uint8_t>{});

  std::vector<uint8_t> png = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
  const auto chunk = [&png](const char* type, const std::vector<uint8_t>& data) {
    for (int shift = 24; shift >= 0; shift -= 8) png.push_back(static_cast<uint8_t>(data.size() >> shift));
    png.insert(png.end(), type, type + 4);
    png.insert(png.end(), data.begin(), data.end());
    png.insert(png.end(), 4, 0);  // CRCs are not checked
  };
  chunk("IHDR", {0, 0, 2, 128, 0, 0, 1, 224, 8, 3, 0, 0, 0});
  chunk("PLTE", std::vector<uint8_t>(768, 90));
  // Split like common encoders do, 8 KiB a chunk.
  for (size_t at = 0; at < packed.size(); at += 8192) {
    chunk("IDAT", std::vector<uint8_t>(packed.begin() + at, packed.begin() + std::min(packed.size(), at + 8192)));
  }
  chunk("IEND", {});
  return png;
}

void BM_DecodePng640x480(benchmark::State& state) {
  const std::vector<uint8_t> file = PngFile();
  for (auto _ : state) {
    TAuroraPng png;
    png.LoadFromBytes(file);
    benchmark::DoNotOptimize(png.Row(479));
  }
  state.SetBytesProcessed(state.iterations() * 640 * 480);
}
BENCHMARK(BM_DecodePng640x480);

void BM_DecodeXyz640x480(benchmark::State& state) {
  TAuroraXyz source;
  source.SetFormat(TAuroraPixelFormat::pf8bit, 640, 480);
  const std::vector<uint8_t> pixels = PicturePixels();
  for (int y = 0; y < 480; ++y) std::copy_n(pixels.begin() + y * 640, 640, source.Row(y));
  const std::vector<uint8_t> file = source.SaveToBytes();
  for (auto _ : state) {
    TAuroraXyz xyz;
    xyz.LoadFromBytes(file);
    benchmark::DoNotOptimize(xyz.Row(479));
  }
  state.SetBytesProcessed(state.iterations() * 640 * 480);
}
BENCHMARK(BM_DecodeXyz640x480);

}  // namespace
}  // namespace zorv
