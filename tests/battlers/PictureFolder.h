// Pictures that the test writes into a folder of its own, which the asset
// lookup searches as the game folder while the helper lives.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <utility>

#include "assets/AssetLookup.h"
#include "graphics/ImageBuilders.h"

namespace zorv::testing {

class PictureFolder {
 public:
  PictureFolder() : saved_(std::move(GameAssets())) {
    GameAssets() = TAssetLookup(WithTrailingDelimiter(folder_.PathOf("")), "");
  }
  ~PictureFolder() { GameAssets() = std::move(saved_); }
  PictureFolder(const PictureFolder&) = delete;
  PictureFolder& operator=(const PictureFolder&) = delete;

  // An 8-bit XYZ picture at a path such as "Monster/slime.xyz"; palette
  // entry i is grey i, each pixel the index `pixel` gives.
  void Add(const std::string& relative, int width, int height, const std::function<uint8_t(int x, int y)>& pixel) {
    test::Bytes plain;
    for (int i = 0; i < 256; ++i) plain.insert(plain.end(), {uint8_t(i), uint8_t(i), uint8_t(i)});
    for (int y = 0; y < height; ++y) {
      for (int x = 0; x < width; ++x) plain.push_back(pixel(x, y));
    }
    std::filesystem::create_directories(std::filesystem::path(folder_.PathOf(relative)).parent_path());
    static_cast<void>(folder_.Write(relative, test::BuildXyz(uint16_t(width), uint16_t(height), plain)));
    GameAssets().Invalidate();
  }

 private:
  test::TempFolder folder_;
  TAssetLookup saved_;
};

}  // namespace zorv::testing
