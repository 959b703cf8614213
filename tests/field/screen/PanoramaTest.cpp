// The panorama: its picture with the wrap-around edges, the offsets kept in
// the picture, the parallax position, scrolling with the map and by itself,
// and the pieces drawn behind the tiles with the shake taken out.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "field/screen/ScreenFixture.h"

namespace zorv::testing {
namespace {

class PanoramaTest : public ScreenTest {
 protected:
  // A picture whose pixel (x, y) has index 1 + (x + 7y) mod 255, so that a
  // drawn piece tells where it came from.
  static uint8_t IndexAt(int x, int y) { return static_cast<uint8_t>(1 + (x + 7 * y) % 255); }

  // Entry i draws as red i & 31 and green i >> 5 on the board, so a drawn
  // pixel names its index.
  static TAuroraRgb IndexEntry(int i) {
    return {static_cast<uint8_t>((i & 31) << 3), static_cast<uint8_t>((i >> 5) << 2), 0};
  }
  void WritePanorama(const std::string& name, int width, int height) {
    WritePicture("Panorama/" + name + ".xyz", IndexedPicture(width, height, IndexAt, IndexEntry));
  }

  TLcfgPanoramaSettings Settings(const std::string& name, int viewWidth = 20, int viewHeight = 15) {
    TLcfgPanoramaSettings settings;
    settings.Name = name;
    settings.InUse = true;
    settings.ViewWidth = viewWidth;
    settings.ViewHeight = viewHeight;
    return settings;
  }
};

TEST_F(PanoramaTest, ThePictureGetsWrapAroundEdges) {
  struct TCase {
    int width, height;
  };
  for (const TCase& c : std::vector<TCase>{{64, 48}, {10, 6}}) {
    const std::string name = "Sky" + std::to_string(c.width);
    WritePanorama(name, c.width, c.height);
    panorama_.Configure(Settings(name));
    panorama_.Load(0, 0);
    ASSERT_EQ(panorama_.Width(), c.width);
    ASSERT_EQ(panorama_.Height(), c.height);
    TAuroraSheet& sheet = panorama_.Sheet();
    ASSERT_EQ(sheet.Width(), c.width + 16);
    ASSERT_EQ(sheet.Height(), c.height + 16);
    // Every pixel, the edges included, repeats the picture; a picture
    // narrower than a piece repeats as often as needed.
    for (int y = 0; y < sheet.Height(); ++y) {
      for (int x = 0; x < sheet.Width(); ++x) {
        ASSERT_EQ(sheet.Pixel(x, y), IndexAt(x % c.width, y % c.height)) << c.width << ": " << x << ", " << y;
      }
    }
  }
}

TEST_F(PanoramaTest, NotInUseOrWithoutAName) {
  TLcfgPanoramaSettings settings = Settings("Sky");
  settings.InUse = false;
  panorama_.Configure(settings);
  panorama_.Load(0, 0);
  EXPECT_EQ(panorama_.Width(), 0);
  board_.FillRect(board_.BoundsRect(), 255, 0, 0);
  panorama_.DrawPiece(board_, 0, 0, 0, 0);
  EXPECT_EQ(PixelAt(board_, 3, 3), (TRgb{31, 0, 0})) << "nothing drawn";

  settings.InUse = true;
  settings.Name.clear();
  panorama_.Configure(settings);
  panorama_.Load(0, 0);
  EXPECT_EQ(panorama_.Width(), 16);
  EXPECT_EQ(panorama_.Sheet().Width(), 32);
  panorama_.DrawPiece(board_, 0, 0, 0, 0);
  EXPECT_EQ(PixelAt(board_, 3, 3), kBoardBlack) << "a plain black area";

  settings.Name = "Missing";
  panorama_.Configure(settings);
  EXPECT_THROW(panorama_.Load(0, 0), EAuroraFileOpenError);
  EXPECT_EQ(panorama_.Width(), 0);
}

TEST_F(PanoramaTest, OffsetsStayInThePicture) {
  WritePanorama("Sky", 64, 48);
  TLcfgPanoramaSettings settings = Settings("Sky");
  settings.ScrollX = settings.ScrollY = true;
  panorama_.Configure(settings);
  panorama_.Load(0, 0);
  struct TCase {
    int64_t v;
    int32_t x;
  };
  for (const TCase& c : std::vector<TCase>{{5, 5}, {2048, 0}, {-1, 2047}, {-2049, 2047}, {int64_t{1} << 40, 0}}) {
    panorama_.SetOffsetX(c.v);
    EXPECT_EQ(panorama_.OffsetX(), c.x) << c.v;
  }
  panorama_.SetOffsetY(-32);
  EXPECT_EQ(panorama_.OffsetY(), 48 * 32 - 32);
}

TEST_F(PanoramaTest, ParallaxFollowsTheMapInProportion) {
  // A 480 x 360 picture: 160 pixels more than the screen across, 120 down.
  WritePanorama("Wide", 480, 360);
  struct TCase {
    const char* what;
    int viewWidth, viewHeight;
    int32_t scrollX, scrollY;
    int32_t offsetX, offsetY;  // 1/32 pixel
  };
  const std::vector<TCase> cases = {
      {"a 20 x 15 map never moves it", 20, 15, 0, 0, 0, 0},
      {"at the map's left and top", 40, 30, 0, 0, 0, 0},
      {"half way", 40, 30, 2560, 1920, 80 * 32, 60 * 32},
      {"at the map's right and bottom", 40, 30, 5120, 3840, 160 * 32, 120 * 32},
      {"a map 100 wide shows the same travel", 100, 30, 5120 * 4, 0, 160 * 32, 0},
  };
  for (const TCase& c : cases) {
    panorama_.Configure(Settings("Wide", c.viewWidth, c.viewHeight));
    panorama_.Load(c.scrollX, c.scrollY);
    EXPECT_EQ(panorama_.OffsetX(), c.offsetX) << c.what;
    EXPECT_EQ(panorama_.OffsetY(), c.offsetY) << c.what;
    panorama_.Place(c.scrollX, c.scrollY);
    EXPECT_EQ(panorama_.OffsetX(), c.offsetX) << c.what << ", placed";
  }
  // Without parallax (battle backgrounds) or on a looping axis it stays.
  TLcfgPanoramaSettings settings = Settings("Wide", 40, 30);
  settings.Parallax = false;
  panorama_.Configure(settings);
  panorama_.Load(2560, 1920);
  EXPECT_EQ(panorama_.OffsetX(), 0);
  settings.Parallax = true;
  settings.LoopX = true;
  panorama_.Configure(settings);
  panorama_.Load(0, 0);
  panorama_.Scrolled(kDirectionRight, 256, 2560, 1920);
  EXPECT_EQ(panorama_.OffsetX(), 0) << "a looping axis without scroll";
  EXPECT_EQ(panorama_.OffsetY(), 60 * 32) << "the other axis follows";
}

TEST_F(PanoramaTest, ScrollingWithTheMapAndByItself) {
  WritePanorama("Sky", 64, 48);
  TLcfgPanoramaSettings settings = Settings("Sky", 60, 40);
  settings.ScrollX = true;
  settings.ScrollY = true;
  panorama_.Configure(settings);
  panorama_.Load(0, 0);
  struct TStep {
    int direction;
    int32_t n;
    int32_t x, y;
  };
  for (const TStep& step : std::vector<TStep>{{kDirectionRight, 256, 256, 0},
                                              {kDirectionDown, 64, 256, 64},
                                              {kDirectionLeft, 512, 2048 - 256, 64},
                                              {kDirectionUp, 128, 2048 - 256, 1536 - 64}}) {
    panorama_.Scrolled(step.direction, step.n, 0, 0);
    EXPECT_EQ(panorama_.OffsetX(), step.x) << step.direction;
    EXPECT_EQ(panorama_.OffsetY(), step.y) << step.direction;
  }

  // Auto-scroll: speed v moves by v squared a frame, against its sign; only
  // on an axis that scrolls.
  struct TAuto {
    int speedX, speedY;
    bool scrollY;
    int32_t dx, dy;  // per frame
  };
  for (const TAuto& c : std::vector<TAuto>{{-2, 3, true, 4, -9}, {8, -8, true, -64, 64}, {1, 5, false, -1, 0}}) {
    settings.AutoScrollX = settings.AutoScrollY = true;
    settings.SpeedX = c.speedX;
    settings.SpeedY = c.speedY;
    settings.ScrollY = c.scrollY;
    panorama_.Configure(settings);
    panorama_.SetOffsetX(1000);
    panorama_.SetOffsetY(1000);
    panorama_.Update();
    panorama_.Update();
    EXPECT_EQ(panorama_.OffsetX(), 1000 + 2 * c.dx) << c.speedX;
    EXPECT_EQ(panorama_.OffsetY(), 1000 + 2 * c.dy) << c.speedY;
  }
}

TEST_F(PanoramaTest, PiecesComeFromTheOffsetWithTheShakeTakenOut) {
  WritePanorama("Sky", 64, 48);
  TLcfgPanoramaSettings settings = Settings("Sky");
  settings.ScrollX = settings.ScrollY = true;
  panorama_.Configure(settings);
  panorama_.Load(0, 0);
  const auto sourceOf = [this](int x, int y) {
    const TRgb pixel = PixelAt(board_, x, y);
    return pixel.R + 32 * pixel.G;
  };
  struct TCase {
    int32_t offsetX, offsetY;
    int x, y, shakeX, shakeY;
    int sourceX, sourceY;  // of the piece's top-left pixel
  };
  const std::vector<TCase> cases = {
      {0, 0, 0, 0, 0, 0, 0, 0},      {32 * 10, 32 * 3, 16, 32, 0, 0, 26, 35}, {31, 63, 0, 0, 0, 0, 0, 1},
      {0, 0, 48, 16, 5, -2, 43, 18}, {32 * 60, 0, 16, 0, 0, 0, 12, 0},        {0, 0, -8, -8, 0, 0, 56, 40},
  };
  for (const TCase& c : cases) {
    panorama_.SetOffsetX(c.offsetX);
    panorama_.SetOffsetY(c.offsetY);
    board_.Clear();
    panorama_.DrawPiece(board_, c.x, c.y, c.shakeY, c.shakeX);
    const int px = std::max(c.x, 0), py = std::max(c.y, 0);
    const int sx = c.sourceX + (px - c.x), sy = c.sourceY + (py - c.y);
    EXPECT_EQ(sourceOf(px, py), IndexAt(sx % 64, sy % 48)) << c.x << ", " << c.y;
    EXPECT_EQ(sourceOf(px + 5, py + 2), IndexAt((sx + 5) % 64, (sy + 2) % 48)) << c.x << ", " << c.y;
  }

  // As the map view's backdrop, with the game's screen shake.
  screen_->ShakeX = 5;
  screen_->ShakeY = -2;
  panorama_.SetOffsetX(0);
  panorama_.SetOffsetY(0);
  board_.Clear();
  TLcfTileBackdrop* backdrop = FieldBackdrop();
  ASSERT_EQ(backdrop, &panorama_);
  backdrop->DrawPiece(board_, 48, 16);
  EXPECT_EQ(sourceOf(48, 16), IndexAt(43, 18));
}

}  // namespace
}  // namespace zorv::testing
