// The screen effects' test bench: the map bench of tests/field/map with the
// game's screen, pictures and panorama in the world, the battlers' screen
// flash and shake set to that screen, and the game's asset lookup pointed at
// the bench's folder, where the tests write their pictures (XYZ files made
// by our own encoder).
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <string>

#include "assets/AssetLookup.h"
#include "battlers/BattlerLinks.h"
#include "data/Random.h"
#include "field/LGD_Panorama.h"
#include "field/LGD_Picture.h"
#include "field/LGD_Screen.h"
#include "field/LGD_World.h"
#include "field/map/FieldMapFixture.h"
#include "graphics/AuroraXyz.h"

namespace zorv::testing {

struct TRgb {
  int R = 0, G = 0, B = 0;
  friend bool operator==(const TRgb&, const TRgb&) = default;
};
inline std::ostream& operator<<(std::ostream& out, const TRgb& c) {
  return out << "(" << c.R << ", " << c.G << ", " << c.B << ")";
}
inline TRgb PixelAt(const TAuroraBoard& board, int x, int y) {
  const uint16_t p = board.Pixel(x, y);
  return {p >> 11, (p >> 5) & 63, p & 31};
}
inline constexpr TRgb kBoardBlack{0, 0, 0};
inline constexpr TRgb kBoardWhite{31, 63, 31};

// An 8-bit picture: `index(x, y)` per pixel, `palette(i)` per entry used.
inline std::vector<uint8_t> IndexedPicture(int width, int height, const std::function<uint8_t(int, int)>& index,
                                           const std::function<TAuroraRgb(int)>& palette) {
  TAuroraXyz image;
  image.SetFormat(TAuroraPixelFormat::pf8bit, width, height);
  for (int i = 0; i < 256; ++i) image.Palette[static_cast<size_t>(i)] = palette(i);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) image.Row(y)[x] = index(x, y);
  }
  return image.SaveToBytes();
}

// Grey levels: entry i is (i, i, i).
inline TAuroraRgb GreyEntry(int i) {
  const auto v = static_cast<uint8_t>(i);
  return {v, v, v};
}

class ScreenTest : public FieldMapTest {
 protected:
  void SetUp() override {
    FieldMapTest::SetUp();
    SeedRandom(1234);
    screen_ = std::make_unique<TLcfgScreen>();
    World().Screen = screen_.get();
    World().Pictures = &pictures_;
    World().Panorama = &panorama_;
    GameAssets() = TAssetLookup(folder_.string() + "/", "");
  }

  void TearDown() override {
    World().Screen = nullptr;
    World().Pictures = nullptr;
    World().Panorama = nullptr;
    GameAssets() = TAssetLookup();
    FieldMapTest::TearDown();
  }

  // Writes a picture into an asset folder of the game and makes the lookup
  // see it.
  void WritePicture(const std::string& relative, const std::vector<uint8_t>& bytes) {
    const std::filesystem::path file = folder_ / relative;
    std::filesystem::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    GameAssets().Invalidate();
  }

  std::unique_ptr<TLcfgScreen> screen_;
  TLcfgPicture pictures_;
  TLcfgPanorama panorama_;
  TAuroraBoard board_{320, 240};
};

}  // namespace zorv::testing
