#include "field/LGD_Panorama.h"

#include <algorithm>

#include "assets/AssetLookup.h"
#include "data/LD_Event.h"
#include "field/LGD_Map.h"
#include "field/LGD_Screen.h"
#include "field/LGD_World.h"
#include "graphics/GR_PictureFile.h"
#include "scenebase/GameContext.h"

namespace zorv {
namespace {

// Offsets are in 1/32 pixel.
constexpr int64_t kSubPixels = 32;
// The screen in tiles and pixels, for the parallax position.
constexpr int64_t kScreenTilesX = 20, kScreenTilesY = 15;
constexpr int64_t kScreenWidth = 320, kScreenHeight = 240;

int64_t Modulo(int64_t value, int64_t size) {
  const int64_t r = value % size;
  return r < 0 ? r + size : r;
}

// The parallax offset of one axis: the picture's part beyond the screen,
// c, spread over the map's scroll range a (both in pixels; the scroll in
// 1/16 pixel, so c x scroll x 2 / a is in 1/32 pixel).
int64_t ParallaxOffset(int32_t viewTiles, int64_t screenTiles, int size, int64_t screenPixels, int32_t scroll,
                       bool parallax) {
  const int64_t a = (int64_t{viewTiles} - screenTiles) * 16;
  const int64_t c = std::min<int64_t>(a, std::max<int64_t>(0, size - screenPixels));
  return a != 0 && parallax ? c * scroll * 2 / a : 0;
}

}  // namespace

void TLcfgPanorama::Clear() {
  TCatalogBaseItem::Clear();
  offset_x_ = offset_y_ = 0;
  width_ = height_ = 0;
  sheet_.FreePixels();
}

void TLcfgPanorama::ReadFromStream(TStreamReader& stream) {
  TCatalogBaseItem::ReadFromStream(stream);
  const TLcfgMap* map = World().Map;
  const int32_t scrollX = map != nullptr ? map->ScrollX : 0, scrollY = map != nullptr ? map->ScrollY : 0;
  Load(scrollX, scrollY);
  // Placed at the map's scroll, not left at cleared offsets: a panorama
  // that scrolls with the map would jump on loading.
  Place(scrollX, scrollY);
}

void TLcfgPanorama::Configure(const TLcfgPanoramaSettings& settings) { settings_ = settings; }

void TLcfgPanorama::Load(int32_t scrollX, int32_t scrollY) {
  LoadFrom("Panorama");
  ApplyParallax(scrollX, scrollY);
}

void TLcfgPanorama::Load() {
  const TLcfgMap* map = World().Map;
  Load(map != nullptr ? map->ScrollX : 0, map != nullptr ? map->ScrollY : 0);
}

void TLcfgPanorama::LoadFrame(const std::string& name) {
  settings_.Name = name;
  LoadFrom("Frame");
  ApplyParallax(0, 0);
}

void TLcfgPanorama::LoadFrom(const char* folder) {
  width_ = height_ = 0;
  sheet_.Transparent = settings_.Transparent;
  if (!settings_.InUse) {
    sheet_.FreePixels();
    return;
  }
  if (settings_.Name.empty()) {
    // A plain area: black, or nothing with a transparent panorama.
    sheet_.SetSize(2 * kPiece, 2 * kPiece);
    sheet_.Clear();
    width_ = height_ = kPiece;
  } else {
    TAuroraSheet picture;
    picture.AutoSize = true;
    picture.LoadFromFile(FindPictureFile(GameAssets(), settings_.Name, {folder}), true);
    const int width = picture.Width(), height = picture.Height();
    if (width < 1 || height < 1) {
      sheet_.FreePixels();
      return;
    }
    // A 16-pixel copy of the left columns at the right edge and of the top
    // rows at the bottom, so that every 16 x 16 piece is one rectangle. A
    // picture narrower than that repeats as often as needed.
    sheet_.SetSize(width + kPiece, height + kPiece);
    sheet_.Palette = picture.Palette;
    for (int y = 0; y < height + kPiece; ++y) {
      const uint8_t* source = picture.Row(y % height);
      uint8_t* target = sheet_.Row(y);
      std::copy(source, source + width, target);
      for (int x = width; x < width + kPiece; ++x) target[x] = source[x % width];
    }
    sheet_.UpdateColorTable();
    width_ = width;
    height_ = height;
  }
  SetOffsetX(offset_x_);
  SetOffsetY(offset_y_);
}

void TLcfgPanorama::SetOffsetX(int64_t v) {
  offset_x_ = width_ > 0 ? static_cast<int32_t>(Modulo(v, int64_t{width_} * kSubPixels)) : 0;
}

void TLcfgPanorama::SetOffsetY(int64_t v) {
  offset_y_ = height_ > 0 ? static_cast<int32_t>(Modulo(v, int64_t{height_} * kSubPixels)) : 0;
}

void TLcfgPanorama::Place(int32_t scrollX, int32_t scrollY) {
  SetOffsetX(scrollX);
  SetOffsetY(scrollY);
  ApplyParallax(scrollX, scrollY);
}

void TLcfgPanorama::ApplyParallax(int32_t scrollX, int32_t scrollY) {
  if (!settings_.ScrollX && !settings_.LoopX) {
    SetOffsetX(ParallaxOffset(settings_.ViewWidth, kScreenTilesX, width_, kScreenWidth, scrollX, settings_.Parallax));
  }
  if (!settings_.ScrollY && !settings_.LoopY) {
    SetOffsetY(
        ParallaxOffset(settings_.ViewHeight, kScreenTilesY, height_, kScreenHeight, scrollY, settings_.Parallax));
  }
}

void TLcfgPanorama::Update() {
  // A speed v moves by v squared per frame: against the sign of v.
  if (settings_.ScrollX && settings_.AutoScrollX && settings_.SpeedX != 0) {
    const int64_t step = int64_t{settings_.SpeedX} * settings_.SpeedX;
    SetOffsetX(int64_t{offset_x_} + (settings_.SpeedX < 0 ? step : -step));
  }
  if (settings_.ScrollY && settings_.AutoScrollY && settings_.SpeedY != 0) {
    const int64_t step = int64_t{settings_.SpeedY} * settings_.SpeedY;
    SetOffsetY(int64_t{offset_y_} + (settings_.SpeedY < 0 ? step : -step));
  }
}

void TLcfgPanorama::Scrolled(int direction, int32_t n, int32_t scrollX, int32_t scrollY) {
  switch (direction) {
    case kDirectionDown:
      if (!settings_.ScrollY) break;
      SetOffsetY(int64_t{offset_y_} + n);
      return;
    case kDirectionUp:
      if (!settings_.ScrollY) break;
      SetOffsetY(int64_t{offset_y_} - n);
      return;
    case kDirectionLeft:
      if (!settings_.ScrollX) break;
      SetOffsetX(int64_t{offset_x_} - n);
      return;
    case kDirectionRight:
      if (!settings_.ScrollX) break;
      SetOffsetX(int64_t{offset_x_} + n);
      return;
    default:
      return;
  }
  ApplyParallax(scrollX, scrollY);
}

void TLcfgPanorama::DrawPiece(TAuroraBoard& board, int x, int y, int shakeY, int shakeX) {
  if (!settings_.InUse || width_ < 1 || height_ < 1) return;
  const auto left = static_cast<int>(Modulo(int64_t{offset_x_} / kSubPixels + width_ + x - shakeX, width_));
  const auto top = static_cast<int>(Modulo(int64_t{offset_y_} / kSubPixels + height_ + y - shakeY, height_));
  board.Draw(x, y, TRect{left, top, left + kPiece, top + kPiece}, sheet_);
}

void TLcfgPanorama::DrawPiece(TAuroraBoard& board, int x, int y) {
  const TLcfgScreen* screen = World().Screen;
  DrawPiece(board, x, y, screen != nullptr ? screen->ShakeOffsetY() : 0,
            screen != nullptr ? screen->ShakeOffsetX() : 0);
}

TJson TLcfgPanorama::StateJson() const {
  TJson state = TJson::Object();
  state.Set("name", TJson(BytesToJsonText(settings_.Name)));
  state.Set("in_use", TJson(settings_.InUse));
  state.Set("width", TJson(width_));
  state.Set("height", TJson(height_));
  state.Set("offset_x", TJson(offset_x_));
  state.Set("offset_y", TJson(offset_y_));
  return state;
}

}  // namespace zorv
