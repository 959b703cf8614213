/*
 * Turns palette images into sheets of 8-bit indices, keeps a table of 5/6/5 colours derived from
 * each sheet's palette and effects, and edits, compares or copies rectangles of sheets and boards.
 * A loaded bitmap hands over its indices and palette; palette, both colour controls and brightness
 * then meet in UpdateColorTable. The indices carry no colour themselves, so whoever changes one of
 * those inputs without a rebuild keeps the old colours. Rectangles are clipped or rejected before
 * pixels are touched, because Row does no bounds check.
 */
#include "graphics/AuroraSheet.h"

#include <algorithm>
#include <cmath>
#include <exception>
#include <numbers>

#include "graphics/AuroraClip.h"

namespace zorv {
namespace {

// The offsets 0 <= o < length at which start + o lies in [0, limit).
struct TSpan {
  int64_t First, Last;  // Last exclusive
};
// With start -3, length 10 and limit 5 this gives 3 to 8, the offsets that land on 0 to 4. For a
// limit of 0 or more First cannot pass Last, so a range wholly outside comes out empty.
TSpan InsideOffsets(int64_t start, int64_t length, int64_t limit) {
  return {std::clamp<int64_t>(-start, 0, length), std::clamp<int64_t>(limit - start, 0, length)};
}

// Works on 8-bit channels and clamps the brightness itself, since TAuroraBoard::Brightness is a
// public field that may hold any value. 200 at brightness 150 becomes 200 + 55 * 50 / 100 = 227.
int FadeChannel(int value, int brightness) {
  brightness = std::clamp(brightness, 0, 200);
  if (brightness < 100) return value * brightness / 100;
  if (brightness > 100) return value + (255 - value) * (brightness - 100) / 100;
  return value;
}

// One channel through tone: up towards `limit` above 100, down below it.
int ToneChannel(int value, int tone, int limit) {
  if (tone > 100) return value + (limit - value) * (tone - 100) / 100;
  if (tone < 100) return value * tone / 100;
  return value;
}

// Relies on a brightness of 0 to 200, which SetBrightness ensures; beyond that the result could
// leave 0 to `limit` and spill into a neighbouring channel in Rgb565.
int FadeBoardChannel(int value, int brightness, int limit) {
  if (brightness < 100) return value * brightness / 100;
  if (brightness > 100) return value + (brightness - 100) * (limit - value) / 100;
  return value;
}

// Clamps before the cast, because converting a double outside the range of uint8_t is undefined.
uint8_t RoundChannel(double value) { return static_cast<uint8_t>(std::clamp(std::nearbyint(value), 0.0, 255.0)); }

// A pixel of the sheet, or 0 outside it.
uint8_t IndexAt(const TAuroraSheet& sheet, int64_t x, int64_t y) {
  if (x < 0 || y < 0 || x >= sheet.Width() || y >= sheet.Height()) return 0;
  return sheet.Pixel(static_cast<int>(x), static_cast<int>(y));
}

}  // namespace

// --- TAuroraColorControl ----------------------------------------------------

void TAuroraColorControl::SetAll(int red, int green, int blue, int saturation, int flashRed, int flashGreen,
                                 int flashBlue, int flashLevel, bool update) {
  // Clamped before the comparison, so a repeated flash level of 40 is matched against the stored
  // 32 and counts as unchanged. Tone values are stored as passed; UpdateColorTable limits them
  // once both controls are added.
  flashRed = std::clamp(flashRed, 0, 31);
  flashGreen = std::clamp(flashGreen, 0, 31);
  flashBlue = std::clamp(flashBlue, 0, 31);
  flashLevel = std::clamp(flashLevel, 0, 32);
  if (red == red_ && green == green_ && blue == blue_ && saturation == saturation_ && flashRed == flash_red_ &&
      flashGreen == flash_green_ && flashBlue == flash_blue_ && flashLevel == flash_level_) {
    return;
  }
  red_ = red;
  green_ = green;
  blue_ = blue;
  saturation_ = saturation;
  flash_red_ = flashRed;
  flash_green_ = flashGreen;
  flash_blue_ = flashBlue;
  flash_level_ = flashLevel;
  // After a call with `update` false the values are already stored, so repeating it with `update`
  // true returns early above. The caller then has to run UpdateColorTable itself.
  if (update) owner_.UpdateColorTable();
}

// --- TAuroraSheet -------------------------------------------------------------

void TAuroraSheet::SetSize(int width, int height) {
  width = std::max(width, 0);
  height = std::max(height, 0);
  if (width == width_ && height == height_) return;
  // The cast makes the product a size_t, so large sizes do not overflow int.
  pixels_.assign(static_cast<size_t>(width) * height, 0);
  width_ = width;
  height_ = height;
}

// The colour controls and the brightness are kept and take effect again at the next
// UpdateColorTable.
void TAuroraSheet::Clear() {
  std::fill(pixels_.begin(), pixels_.end(), uint8_t{0});
  Palette.fill({});
  ColorTable.fill(0);
}

void TAuroraSheet::FreePixels() {
  pixels_.clear();
  // clear() alone keeps the capacity; this asks the vector to give the memory back.
  pixels_.shrink_to_fit();
  width_ = height_ = 0;
}

// An index outside 0-255 is ignored, whereas the channels are cut to their low 8 bits: 256 is
// stored as 0.
void TAuroraSheet::SetPaletteEntry(int index, int red, int green, int blue) {
  if (index < 0 || index > 255) return;
  Palette[index] = {static_cast<uint8_t>(red), static_cast<uint8_t>(green), static_cast<uint8_t>(blue)};
}

// Each entry is reduced to 5/6/5 bits and then passes through saturation, tone, the sheet's own
// flash, the screen flash and brightness. The order matters: a screen flash at level 32 hides the
// sheet's own flash, and brightness 0 gives black whatever the flash. Each step must leave the
// channels in range, because Rgb565 does not mask them.
void TAuroraSheet::UpdateColorTable() {
  const TAuroraColorControl& own = OwnColor;
  const TAuroraColorControl& screen = ScreenColor;
  // In 64 bits: the two controls may hold any values a caller passed.
  const auto combined = [](int a, int b) {
    // Two percentages around a neutral 100: 150 and 80 combine to 130, and 100 leaves the other
    // value as it is.
    return static_cast<int>(std::clamp<int64_t>(int64_t{a} + b - 100, 0, 200));
  };
  const int tone_r = combined(own.Red(), screen.Red());
  const int tone_g = combined(own.Green(), screen.Green());
  const int tone_b = combined(own.Blue(), screen.Blue());
  const int sat = combined(own.Saturation(), screen.Saturation());
  const TAuroraColorControl* flashes[2] = {&own, &screen};
  for (int i = 0; i < 256; ++i) {
    int r = Palette[i].Red >> 3, g = Palette[i].Green >> 2, b = Palette[i].Blue >> 3;
    // Grey is on the 5-bit scale. Green has 6 bits and so counts double, which makes the weights
    // 3:6:1; white gives (93 + 189 + 31) / 10 = 31. Green therefore uses 2 * grey below.
    const int grey = (3 * r + 3 * g + b) / 10;
    if (sat < 100) {
      r = (grey * (100 - sat) + r * sat) / 100;
      g = (2 * grey * (100 - sat) + g * sat) / 100;
      b = (grey * (100 - sat) + b * sat) / 100;
    } else if (sat > 100) {
      // At 200 each channel lies three times as far from grey as before, and values in between are
      // blended. Red 20 with grey 10 at 150 gives (20 * 50 + 50 * 40) / 100 = 30. Unlike the blend
      // towards grey, this can leave the range, hence the clamps.
      r = std::clamp((r * (200 - sat) + (sat - 100) * (3 * r - 2 * grey)) / 100, 0, 31);
      g = std::clamp((g * (200 - sat) + (sat - 100) * (3 * g - 4 * grey)) / 100, 0, 63);
      b = std::clamp((b * (200 - sat) + (sat - 100) * (3 * b - 2 * grey)) / 100, 0, 31);
    }
    r = ToneChannel(r, tone_r, 31);
    g = ToneChannel(g, tone_g, 63);
    b = ToneChannel(b, tone_b, 31);
    for (const TAuroraColorControl* flash : flashes) {
      const int level = flash->FlashLevel();
      if (level <= 0) continue;
      // The level is a weight out of 32: red 10 under flash red 31 at level 16 gives (496 + 160) /
      // 32 = 20. Flash green is doubled to reach the 6-bit scale.
      r = (flash->FlashRed() * level + (32 - level) * r) / 32;
      g = (2 * flash->FlashGreen() * level + (32 - level) * g) / 32;
      b = (flash->FlashBlue() * level + (32 - level) * b) / 32;
    }
    r = FadeBoardChannel(r, brightness_, 31);
    g = FadeBoardChannel(g, brightness_, 63);
    b = FadeBoardChannel(b, brightness_, 31);
    ColorTable[i] = Rgb565(r, g, b);
  }
}

void TAuroraSheet::SetBrightness(int brightness) {
  brightness = std::clamp(brightness, 0, 200);
  if (brightness == brightness_) return;
  brightness_ = brightness;
  UpdateColorTable();
}

// Converts each entry to hue, saturation and value, turns the hue and converts back. The result
// replaces the palette entry, so successive shifts add up and their rounding stays in the palette.
// Entry 0, the index that transparent sheets skip, is left alone.
void TAuroraSheet::ShiftHue(int degrees) {
  if (degrees != 0) {
    for (int i = 1; i < 256; ++i) {
      TAuroraRgb& entry = Palette[i];
      const int red = entry.Red, green = entry.Green, blue = entry.Blue;
      const int high = std::max({red, green, blue}), low_value = std::min({red, green, blue});
      const int value = high;
      // Zero only when all three channels are equal: high is at most 255, so a difference of 1
      // already yields at least 1. The divisions by d below therefore never meet zero.
      const int saturation = high == 0 ? 0 : (high - low_value) * 255 / high;
      double hue = 0;
      if (saturation != 0) {
        const double d = high - low_value;
        if (red == high) {
          hue = 60.0 * (green - blue) / d;
        } else if (green == high) {
          hue = 60.0 * ((blue - red) / d + 2);
        } else {
          hue = 60.0 * ((red - green) / d + 4);
        }
        // Negative when red is highest and blue exceeds green: 255, 0, 255 gives -60, which
        // becomes 300.
        if (hue < 0) hue += 360;
      }
      // A true modulo, so that negative shifts turn the other way.
      const int shifted = static_cast<int>((static_cast<long long>(std::nearbyint(degrees + hue)) % 360 + 360) % 360);
      if (saturation == 0) {
        entry = {static_cast<uint8_t>(value), static_cast<uint8_t>(value), static_cast<uint8_t>(value)};
        continue;
      }
      const double q = value * saturation / 255.0;
      const double low = value - q;
      const double sixth = shifted / 60.0;
      // The position within the 60-degree sector, scaled to the span between lowest and highest
      // channel. Pure red shifted by 30 has sixth 0.5 and m 128, giving 255, 128, 0.
      const double m = std::nearbyint((sixth - std::trunc(sixth)) * q);
      double r = value, g = value, b = value;
      switch (shifted / 60) {
        case 0:
          r = value, g = low + m, b = low;
          break;
        case 1:
          r = value - m, g = value, b = low;
          break;
        case 2:
          r = low, g = value, b = low + m;
          break;
        case 3:
          r = low, g = value - m, b = value;
          break;
        case 4:
          r = low + m, g = low, b = value;
          break;
        default:
          r = value, g = low, b = value - m;
          break;
      }
      entry = {RoundChannel(r), RoundChannel(g), RoundChannel(b)};
    }
  }
  UpdateColorTable();
}

void TAuroraSheet::LoadFromBitmap(const TAuroraBitmap& bitmap, int originX, int originY) {
  // Checked before anything changes, so a refused bitmap leaves the sheet as it was.
  if (bitmap.PixelFormat() != TAuroraPixelFormat::pf8bit) throw EAuroraImageError("Inavlid image format");
  if (AutoSize) SetSize(bitmap.Width(), bitmap.Height());
  int sx = originX, sy = originY, dx = 0, dy = 0, width = 0, height = 0;
  // Sheet pixels the bitmap does not cover keep their indices, and the palette is taken over even
  // when there is nothing to copy.
  if (clip::ClipAxis(sx, dx, width_, bitmap.Width(), width_, width) &&
      clip::ClipAxis(sy, dy, height_, bitmap.Height(), height_, height)) {
    for (int row = 0; row < height; ++row) {
      std::copy_n(bitmap.Row(sy + row) + sx, width, Row(dy + row) + dx);
    }
  }
  Palette = bitmap.Palette;
  UpdateColorTable();
}

// The sheet is cleared before the path is looked at, so an empty path simply blanks it, and an
// error that is passed on also finds it cleared.
void TAuroraSheet::LoadFromFile(const std::string& path, int originX, int originY, bool raiseErrors) {
  Clear();
  if (path.empty()) return;
  try {
    TAuroraBitmap bitmap;
    LoadImageFile(bitmap, path);
    LoadFromBitmap(bitmap, originX, originY);
  } catch (const std::exception&) {
    if (raiseErrors) throw;
    Clear();
  }
}

// Unlike an empty path in LoadFromFile, empty input gets no early return and goes on to
// LoadImageBytes.
void TAuroraSheet::LoadFromMemory(std::span<const uint8_t> bytes, bool raiseErrors) {
  Clear();
  try {
    TAuroraBitmap bitmap;
    LoadImageBytes(bitmap, bytes);
    LoadFromBitmap(bitmap);
  } catch (const std::exception&) {
    if (raiseErrors) throw;
    Clear();
  }
}

void TAuroraSheet::Mirror() {
  for (int y = 0; y < height_; ++y) std::reverse(Row(y), Row(y) + width_);
}

// Looks at the offsets inside the sheet for `a` and for `b`, so the work depends on the sheet's
// size and not on that of the rectangles. On a sheet 10 wide, Left -5 and 2 with width 10 give
// columns 5 to 9 and 0 to 7. Offsets in both ranges are compared more than once, which does not
// alter the result.
bool TAuroraSheet::RectsEqual(const TRect& a, const TRect& b) const {
  const int64_t width = int64_t{a.Right} - a.Left, height = int64_t{a.Bottom} - a.Top;
  if (width != int64_t{b.Right} - b.Left || height != int64_t{b.Bottom} - b.Top) return false;
  if (width <= 0 || height <= 0) return true;
  // Outside the sheet both sides read 0, so only offsets where one of the
  // rectangles is inside need a look.
  const TSpan rows[2] = {InsideOffsets(a.Top, height, height_), InsideOffsets(b.Top, height, height_)};
  const TSpan columns[2] = {InsideOffsets(a.Left, width, width_), InsideOffsets(b.Left, width, width_)};
  for (const TSpan& ys : rows) {
    for (int64_t oy = ys.First; oy < ys.Last; ++oy) {
      for (const TSpan& xs : columns) {
        for (int64_t ox = xs.First; ox < xs.Last; ++ox) {
          if (IndexAt(*this, a.Left + ox, a.Top + oy) != IndexAt(*this, b.Left + ox, b.Top + oy)) return false;
        }
      }
    }
  }
  return true;
}

bool TAuroraSheet::RectIsClear(const TRect& rect) const {
  const int left = std::max(rect.Left, 0), right = std::min(rect.Right, width_);
  const int top = std::max(rect.Top, 0), bottom = std::min(rect.Bottom, height_);
  // any_of needs an ordered range. Top and bottom need no such test, as the loop then does not
  // run.
  if (left >= right) return true;
  for (int y = top; y < bottom; ++y) {
    const uint8_t* row = Row(y);
    if (std::any_of(row + left, row + right, [](uint8_t p) { return p != 0; })) return false;
  }
  return true;
}

bool TAuroraSheet::RectIsSolid(const TRect& rect) const {
  if (rect.Left >= rect.Right || rect.Top >= rect.Bottom) return true;
  // Any part outside reads as 0, so the rectangle cannot be solid. An empty rectangle has already
  // returned true, wherever it lies.
  if (rect.Left < 0 || rect.Top < 0 || rect.Right > width_ || rect.Bottom > height_) return false;
  for (int y = rect.Top; y < rect.Bottom; ++y) {
    const uint8_t* row = Row(y);
    if (std::find(row + rect.Left, row + rect.Right, uint8_t{0}) != row + rect.Right) return false;
  }
  return true;
}

void TAuroraSheet::FillRect(const TRect& rect, uint8_t index) {
  const int left = std::max(rect.Left, 0), right = std::min(rect.Right, width_);
  const int top = std::max(rect.Top, 0), bottom = std::min(rect.Bottom, height_);
  if (left >= right || top >= bottom) return;
  for (int y = top; y < bottom; ++y) std::fill(Row(y) + left, Row(y) + right, index);
}

void TAuroraSheet::CopyRect(int x, int y, const TRect& srcRect, const TAuroraSheet& source) {
  int sx = srcRect.Left, sy = srcRect.Top, width = 0, height = 0;
  if (!clip::ClipAxis(sx, x, int64_t{srcRect.Right} - srcRect.Left, source.width_, width_, width)) return;
  if (!clip::ClipAxis(sy, y, int64_t{srcRect.Bottom} - srcRect.Top, source.height_, height_, height)) return;
  // A copy within one sheet reads from a snapshot, so overlapping areas come
  // out as if copied at once.
  std::vector<uint8_t> snapshot;
  const uint8_t* from = source.Row(sy) + sx;
  ptrdiff_t from_pitch = source.width_;
  if (&source == this) {
    // The snapshot holds just the clipped area, hence the pitch of `width`. Without it, moving the
    // row 1 2 3 one pixel right in the transparent loop would spread the 1 over all of it.
    snapshot.resize(static_cast<size_t>(width) * height);
    for (int row = 0; row < height; ++row) std::copy_n(source.Row(sy + row) + sx, width, &snapshot[row * width]);
    from = snapshot.data();
    from_pitch = width;
  }
  for (int row = 0; row < height; ++row) {
    const uint8_t* in = from + row * from_pitch;
    uint8_t* out = Row(y + row) + x;
    if (source.Transparent) {
      for (int i = 0; i < width; ++i) {
        if (in[i] != 0) out[i] = in[i];
      }
    } else {
      std::copy_n(in, width, out);
    }
  }
}

// --- TAuroraBoard -------------------------------------------------------------

const std::array<double, 256>& SineTable() {
  static const std::array<double, 256> table = [] {
    std::array<double, 256> t{};
    for (int k = 0; k < 256; ++k) t[k] = std::sin(k * std::numbers::pi / 128.0);
    return t;
  }();
  return table;
}

const std::array<double, 256>& CosineTable() {
  static const std::array<double, 256> table = [] {
    std::array<double, 256> t{};
    for (int k = 0; k < 256; ++k) t[k] = std::cos(k * std::numbers::pi / 128.0);
    return t;
  }();
  return table;
}

void TAuroraBoard::SetSize(int width, int height) {
  width = std::max(width, 0);
  height = std::max(height, 0);
  if (width != width_ || height != height_) {
    width_ = width;
    height_ = height;
    pixels_.assign(static_cast<size_t>(width) * height, 0);
  }
  Clear();
}

void TAuroraBoard::Clear() { std::fill(pixels_.begin(), pixels_.end(), uint16_t{0}); }

void TAuroraBoard::FillRect(const TRect& rect, int red, int green, int blue) {
  const int left = std::max(rect.Left, 0), right = std::min(rect.Right, width_);
  const int top = std::max(rect.Top, 0), bottom = std::min(rect.Bottom, height_);
  if (left >= right || top >= bottom) return;
  // Fades at 8 bits and then drops the low bits, while the colour table fades after the reduction,
  // so the two can differ slightly: 15 at brightness 90 gives 13 >> 3 = 1 here but 1 * 90 / 100 =
  // 0 there.
  const int r = FadeChannel(std::clamp(red, 0, 255), Brightness) >> 3;
  const int g = FadeChannel(std::clamp(green, 0, 255), Brightness) >> 2;
  const int b = FadeChannel(std::clamp(blue, 0, 255), Brightness) >> 3;
  const uint16_t color = Rgb565(r, g, b);
  for (int y = top; y < bottom; ++y) std::fill(Row(y) + left, Row(y) + right, color);
}

// Board pixels are finished colours, so neither board's Brightness is applied again, and black is
// copied like any other colour.
void TAuroraBoard::CopyBoard(int x, int y, const TRect& srcRect, const TAuroraBoard& source) {
  int sx = srcRect.Left, sy = srcRect.Top, width = 0, height = 0;
  if (!clip::ClipAxis(sx, x, int64_t{srcRect.Right} - srcRect.Left, source.width_, width_, width)) return;
  if (!clip::ClipAxis(sy, y, int64_t{srcRect.Bottom} - srcRect.Top, source.height_, height_, height)) return;
  for (int row = 0; row < height; ++row) {
    const uint16_t* from = source.Row(sy + row) + sx;
    std::copy(from, from + width, Row(y + row) + x);
  }
}

void TAuroraBoard::StretchBoard(const TRect& destRect, const TAuroraBoard& source, const TRect& srcRect) {
  const int dest_w = destRect.Width(), dest_h = destRect.Height();
  const int src_w = srcRect.Width(), src_h = srcRect.Height();
  if (dest_w <= 0 || dest_h <= 0 || src_w <= 0 || src_h <= 0) return;
  const int left = std::max(destRect.Left, 0), right = std::min(destRect.Right, width_);
  const int top = std::max(destRect.Top, 0), bottom = std::min(destRect.Bottom, height_);
  for (int dy = top; dy < bottom; ++dy) {
    // Measured from the unclipped edge, so clipping does not shift the picture. Two source rows
    // over four target rows give 0, 0, 1, 1. Targets whose source position falls outside the other
    // board keep their pixels.
    const int sy = srcRect.Top + (dy - destRect.Top) * src_h / dest_h;
    if (sy < 0 || sy >= source.height_) continue;
    uint16_t* out = Row(dy);
    const uint16_t* in = source.Row(sy);
    for (int dx = left; dx < right; ++dx) {
      const int sx = srcRect.Left + (dx - destRect.Left) * src_w / dest_w;
      if (sx >= 0 && sx < source.width_) out[dx] = in[sx];
    }
  }
}

}  // namespace zorv
