// Screens drawn headless and compared with reviewed pictures in reference/:
// pictures with their effects, rain over a tinted panorama, fog with sparks,
// and snow over a shaken screen. ZORV_ACCEPT_PICTURES=1 accepts new output after a person has
// looked at it.
#include <gtest/gtest.h>

#include <string>

#include "field/screen/ScreenFixture.h"
#include "graphics/ReferencePicture.h"

namespace zorv::testing {
namespace {

// A colourful picture: a disc in a frame, quartered in four hues, with a
// clear (index 0) surround, so that rotation, zoom, ripple and the halves
// can be seen.
std::vector<uint8_t> Emblem(int size) {
  const auto index = [size](int x, int y) -> uint8_t {
    const int c = size / 2, dx = x - c, dy = y - c;
    if (x < 2 || y < 2 || x >= size - 2 || y >= size - 2) return 1;        // frame
    if (dx * dx + dy * dy > (c - 4) * (c - 4)) return 0;                   // clear
    if (dx * dx + dy * dy < 16) return 6;                                  // centre
    return static_cast<uint8_t>(2 + (dx < 0 ? 0 : 1) + (dy < 0 ? 0 : 2));  // quarters
  };
  const auto palette = [](int i) -> TAuroraRgb {
    switch (i) {
      case 1:
        return {250, 250, 240};
      case 2:
        return {230, 60, 50};
      case 3:
        return {60, 180, 70};
      case 4:
        return {50, 90, 220};
      case 5:
        return {240, 200, 40};
      case 6:
        return {20, 20, 20};
      default:
        return {0, 0, 0};
    }
  };
  return IndexedPicture(size, size, index, palette);
}

// Diagonal bands of a dusk sky for the panorama, seamless at its edges.
std::vector<uint8_t> Dusk() {
  return IndexedPicture(
      64, 64, [](int x, int y) { return static_cast<uint8_t>(1 + ((x + 2 * y) / 8) % 4); },
      [](int i) -> TAuroraRgb {
        return {static_cast<uint8_t>(60 + 25 * i), static_cast<uint8_t>(40 + 10 * i),
                static_cast<uint8_t>(120 + 15 * i)};
      });
}

class ScreenReferenceTest : public ScreenTest {
 protected:
  void SetUp() override {
    ScreenTest::SetUp();
    WritePicture("Picture/Emblem.xyz", Emblem(64));
    WritePicture("Panorama/Dusk.xyz", Dusk());
  }

  // The panorama over the whole board, as the map draws it behind clear
  // tiles: the cells are moved by the shake, and the pieces' sources take
  // it out again, so that each cell keeps its part of the panorama.
  void DrawSky() {
    TLcfgPanoramaSettings settings;
    settings.Name = "Dusk";
    settings.InUse = true;
    panorama_.Configure(settings);
    panorama_.Load(0, 0);
    screen_->ApplyScreenTone(panorama_.Sheet().ScreenColor);
    const int sx = screen_->ShakeOffsetX(), sy = screen_->ShakeOffsetY();
    for (int row = -1; row <= 15; ++row) {
      for (int column = -1; column <= 20; ++column) panorama_.DrawPiece(board_, 16 * column + sx, 16 * row + sy);
    }
  }

  static std::string Folder() { return ZORV_SCREEN_REFERENCE_DIR; }
};

TEST_F(ScreenReferenceTest, PicturesWithTheirEffects) {
  board_.FillRect(board_.BoundsRect(), 30, 40, 60);
  TLcfgPictureShow show;
  show.Name = "Emblem";
  show.TransparentColor = true;
  // 1: plain; 2: zoomed 150 %; 3: rotated an eighth of a turn; 4: rippled;
  // 5: top half faded, bottom half red-toned; 6: grey and translucent, over
  // picture 2; 7: not transparent (the clear surround shows black).
  show.X = 50;
  show.Y = 50;
  pictures_.Picture(1).ShowPicture(show);
  show.X = 150;
  show.Magnification = 150;
  pictures_.Picture(2).ShowPicture(show);
  show.Magnification = 100;
  show.X = 260;
  show.Effect = kPictureEffectRotation;
  show.EffectStrength = 32;
  pictures_.Picture(3).ShowPicture(show);
  pictures_.Picture(3).Update();
  show.Effect = kPictureEffectRipple;
  show.EffectStrength = 3;
  show.X = 50;
  show.Y = 170;
  pictures_.Picture(4).ShowPicture(show);
  for (int i = 0; i < 5; ++i) pictures_.Picture(4).Update();
  show.Effect = kPictureEffectNone;
  show.X = 140;
  show.TopTransparency = 70;
  show.Red = 160;
  show.Green = show.Blue = 60;
  pictures_.Picture(5).ShowPicture(show);
  show.TopTransparency = show.BottomTransparency = 40;
  show.Red = show.Green = show.Blue = 100;
  show.Saturation = 0;
  show.X = 175;
  show.Y = 70;
  pictures_.Picture(6).ShowPicture(show);
  show.TopTransparency = show.BottomTransparency = 0;
  show.Saturation = 100;
  show.TransparentColor = false;
  show.X = 260;
  show.Y = 180;
  pictures_.Picture(7).ShowPicture(show);
  // A light screen flash reaches every picture.
  screen_->FlashScreen(31, 31, 0, 6, 0, false);
  pictures_.Draw(board_, screen_.get());
  test::ExpectMatchesReference(board_, Folder(), "screen_pictures");
}

TEST_F(ScreenReferenceTest, RainOverATintedPanorama) {
  screen_->TintScreen(70, 80, 110, 60, 0);
  screen_->SetWeather(kWeatherRain, 2);
  for (int i = 0; i < 40; ++i) screen_->Update();
  DrawSky();
  screen_->DrawWeather(board_);
  test::ExpectMatchesReference(board_, Folder(), "screen_rain");
}

TEST_F(ScreenReferenceTest, FogWithSparks) {
  screen_->SetWeather(kWeatherSparks, 1);
  for (int i = 0; i < 60; ++i) screen_->Update();
  DrawSky();
  for (int i = 0; i < 40; ++i) screen_->DrawWeather(board_);  // the fog layers drift while drawn
  board_.Clear();
  DrawSky();
  screen_->DrawWeather(board_);
  test::ExpectMatchesReference(board_, Folder(), "screen_sparks");
}

TEST_F(ScreenReferenceTest, SnowAndAShakeMoveEverything) {
  screen_->SetWeather(kWeatherSnow, 1);
  for (int i = 0; i < 50; ++i) screen_->Update();
  screen_->ShakeScreen(6, 6, 60, kShakeOnce);
  for (int i = 0; i < 3; ++i) screen_->Update();
  ASSERT_NE(screen_->ShakeOffsetX(), 0);
  DrawSky();
  TLcfgPictureShow show;
  show.Name = "Emblem";
  show.TransparentColor = true;
  show.X = 160;
  show.Y = 120;
  pictures_.Picture(1).ShowPicture(show);
  DrawScreenEffects(board_);
  test::ExpectMatchesReference(board_, Folder(), "screen_snow_shake");
}

}  // namespace
}  // namespace zorv::testing
