/*
 * Shows event pictures over the map and carries each one toward its targets a frame at a time.
 * Showing a picture sets its current values and targets alike and loads its two sheets; moving it
 * sets new targets and a duration. Each update then closes part of the gap, and drawing turns the
 * current values into tone, opacity and a zoomed, rotated or rippled copy. The list passes these
 * calls to its pictures and grows when a higher number is asked for. The sheets are not saved
 * fields, so after a load they are made again from the picture names.
 */
#include "field/LGD_Picture.h"

#include <algorithm>
#include <climits>
#include <cmath>

#include "assets/AssetLookup.h"
#include "data/LD_Event.h"
#include "field/LGD_MapLinks.h"
#include "field/LGD_Screen.h"
#include "graphics/GR_PictureFile.h"

namespace zorv {
namespace {

// Rows of the ripple's sine wave per period.
constexpr int kRipplePeriod = 32;
// Phase added per frame. Drawing takes the phase modulo 256, so the ripple repeats after 256 / 8 =
// 32 frames.
constexpr int32_t kRippleStep = 8;

// The C++ remainder takes the sign of the value, so -3 modulo 256 would give -3; adding the size
// makes it 253. The size must be positive.
int64_t Modulo(int64_t value, int64_t size) {
  const int64_t r = value % size;
  return r < 0 ? r + size : r;
}

// Callers add up in 64 bits and come here last, so a huge position stops at the int limit instead
// of wrapping to the other side.
int ClampToInt(int64_t value) { return static_cast<int>(std::clamp<int64_t>(value, INT_MIN, INT_MAX)); }

// The range is the same on both sides of 0, so negative percentages pass through as they are.
int32_t ClampMagnification(int32_t percent) {
  return std::clamp(percent, -kMaxPictureMagnification, kMaxPictureMagnification);
}

// Percent to opacity: 0 gives 255, 100 gives 0, and 50 gives 127.5, which rounds to the even 128.
// Percentages outside 0 to 100 end at the nearer limit.
int OpacityOf(double transparency) { return std::clamp(RoundHalfEven(255 - transparency * 255 / 100), 0, 255); }

}  // namespace

// Only the top sheet is loaded from a file and takes its size from there; LoadSheets sizes the
// bottom one itself. Clear is named with its class because a constructor does not dispatch to
// overrides further down.
TLcfgPictureItem::TLcfgPictureItem(int32_t id) : TCatalogItem(id) {
  top_.AutoSize = true;
  TLcfgPictureItem::Clear();
}

// The numbers identify the fields in a save, gaps included, so a field has to keep its number. The
// 100s match the initial values in the class.
void TLcfgPictureItem::DescribeFields(TCatalogFields& f) {
  f.String(1, "name", Name);
  f.Double(2, "start_x", StartX);
  f.Double(3, "start_y", StartY);
  f.Double(4, "x", X);
  f.Double(5, "y", Y);
  f.Bool(6, "fixed", Fixed);
  f.Double(7, "magnification", Magnification, 100);
  f.Double(8, "top_transparency", TopTransparency);
  f.Bool(9, "transparent_colour", TransparentColor);
  f.Double(11, "red", Red, 100);
  f.Double(12, "green", Green, 100);
  f.Double(13, "blue", Blue, 100);
  f.Double(14, "saturation", Saturation, 100);
  f.Int(15, "effect", Effect);
  f.Double(16, "effect_strength", EffectStrength);
  f.Double(18, "bottom_transparency", BottomTransparency);
  f.Double(31, "target_x", TargetX);
  f.Double(32, "target_y", TargetY);
  f.Int(33, "target_magnification", TargetMagnification, 100);
  f.Int(34, "target_top_transparency", TargetTopTransparency);
  f.Int(35, "target_bottom_transparency", TargetBottomTransparency);
  f.Int(41, "target_red", TargetRed, 100);
  f.Int(42, "target_green", TargetGreen, 100);
  f.Int(43, "target_blue", TargetBlue, 100);
  f.Int(44, "target_saturation", TargetSaturation, 100);
  f.Int(46, "target_effect_strength", TargetEffectStrength);
  f.Int(51, "move_frames", MoveFrames);
  f.Double(52, "angle", Angle);
  f.Int(53, "ripple_phase", RipplePhase);
}

// The base class knows only the described fields. The sheets have to go here, or Shown would still
// report the old picture.
void TLcfgPictureItem::Clear() {
  TCatalogItem::Clear();
  top_.FreePixels();
  bottom_.FreePixels();
}

// Current values and targets are set to the same numbers, so Update has no gap to close and
// nothing of an earlier picture's move carries on.
void TLcfgPictureItem::ShowPicture(const TLcfgPictureShow& show) {
  Name = show.Name;
  StartX = X = show.X;
  StartY = Y = show.Y;
  Fixed = show.Fixed;
  Magnification = ClampMagnification(show.Magnification);
  TopTransparency = show.TopTransparency;
  BottomTransparency = show.BottomTransparency;
  TransparentColor = show.TransparentColor;
  Red = show.Red;
  Green = show.Green;
  Blue = show.Blue;
  Saturation = show.Saturation;
  Effect = show.Effect;
  // Without an effect the strength has to be 0: Update takes a strength left without an effect for
  // a rotation being stopped, and would turn the picture during a long move.
  EffectStrength = show.Effect == kPictureEffectNone ? 0 : show.EffectStrength;
  TargetX = X;
  TargetY = Y;
  TargetMagnification = ClampMagnification(show.Magnification);
  TargetTopTransparency = show.TopTransparency;
  TargetBottomTransparency = show.BottomTransparency;
  TargetRed = show.Red;
  TargetGreen = show.Green;
  TargetBlue = show.Blue;
  TargetSaturation = show.Saturation;
  TargetEffectStrength = show.Effect == kPictureEffectNone ? 0 : show.EffectStrength;
  MoveFrames = 0;
  // DrawSheet rotates by a leftover angle even when there is no effect, so a new picture must
  // start at 0.
  Angle = 0;
  RipplePhase = 0;
  // Comes last because loading reads Name and TransparentColor.
  LoadSheets();
}

void TLcfgPictureItem::MovePicture(const TLcfgPictureMove& move) {
  if (Fixed) {
    // What an unfinished move still had to go stays in the target.
    StartX = X;
    StartY = Y;
    // With X at 100, an old target of 120 and a new x of 50, the target becomes 50 + 20 = 70. When
    // the last move is finished the difference is 0 and the target is simply the new x.
    TargetX = move.X + TargetX - X;
    TargetY = move.Y + TargetY - Y;
  } else {
    TargetX = move.X;
    TargetY = move.Y;
  }
  TargetMagnification = ClampMagnification(move.Magnification);
  TargetTopTransparency = move.TopTransparency;
  TargetBottomTransparency = move.BottomTransparency;
  TargetRed = move.Red;
  TargetGreen = move.Green;
  TargetBlue = move.Blue;
  TargetSaturation = move.Saturation;
  // An effect that stays the same glides to its new strength. Changing to another effect takes the
  // new strength at once, and no effect before or after leaves everything as it is.
  if (move.Effect == Effect && move.Effect != kPictureEffectNone) {
    TargetEffectStrength = move.EffectStrength;
  } else if (Effect == kPictureEffectRipple && move.Effect == kPictureEffectNone) {
    TargetEffectStrength = 0;  // the ripple fades out
  } else if (Effect == kPictureEffectRotation && move.Effect == kPictureEffectNone) {
    // EffectStrength is left alone on purpose: Update reads from it the speed and direction for
    // finishing the turn.
    Effect = kPictureEffectNone;  // the rotation runs out its turn (Update)
  } else if (move.Effect != kPictureEffectNone) {
    Effect = move.Effect;
    EffectStrength = TargetEffectStrength = move.EffectStrength;
  }
  // A negative duration counts as none.
  MoveFrames = std::max(move.Frames, 0);
}

void TLcfgPictureItem::KeepInRange() {
  constexpr double kMax = kMaxPictureMagnification;
  // Clamping would let a NaN through, since comparisons with it are false, so it is tested first.
  // Infinities are caught by the clamp.
  Magnification = std::isnan(Magnification) ? 100 : std::clamp(Magnification, -kMax, kMax);
  TargetMagnification = ClampMagnification(TargetMagnification);
}

// The name goes along with the sheets; otherwise a save made now would bring the picture back when
// it is loaded.
void TLcfgPictureItem::ErasePicture() {
  Name.clear();
  top_.FreePixels();
  bottom_.FreePixels();
}

// Both sheets are freed before anything can fail, so a file that cannot be read leaves the picture
// not shown rather than showing the previous one.
void TLcfgPictureItem::LoadSheets() {
  top_.FreePixels();
  bottom_.FreePixels();
  if (Name.empty()) return;
  top_.LoadFromFile(FindPictureFile(GameAssets(), Name, {"Picture"}), true);
  // The bottom sheet is a copy; with the transparent colour each sheet keeps
  // one half, so that the halves can fade on their own.
  const int width = top_.Width(), height = top_.Height();
  bottom_.SetSize(width, height);
  bottom_.Palette = top_.Palette;
  for (int y = 0; y < height; ++y) std::copy(top_.Row(y), top_.Row(y) + width, bottom_.Row(y));
  top_.Transparent = bottom_.Transparent = TransparentColor;
  if (TransparentColor) {
    // Index 0 is the transparent one, so filling with it removes a half. With a height of 101 the
    // top sheet keeps rows 0 to 49 and the bottom sheet rows 50 to 100, without overlap.
    top_.FillRect({0, height / 2, width, height}, 0);
    bottom_.FillRect({0, 0, width, height / 2}, 0);
  }
  // The palette was assigned directly, so the colour table made from it has to be brought up to
  // date.
  bottom_.UpdateColorTable();
}

void TLcfgPictureItem::Update() {
  // Dividing the remaining way by the remaining frames gives even steps. For 100 pixels in 4
  // frames the counter drops to 3 and the step is 100 / 4 = 25, then 75 / 3, 50 / 2 and 25 / 1.
  if (MoveFrames > 0) --MoveFrames;
  // The last step divides by 1, so the targets are reached exactly.
  const double steps = std::max(MoveFrames, 0) + 1.0;
  X += (TargetX - X) / steps;
  Y += (TargetY - Y) / steps;
  Magnification += (TargetMagnification - Magnification) / steps;
  TopTransparency += (TargetTopTransparency - TopTransparency) / steps;
  BottomTransparency += (TargetBottomTransparency - BottomTransparency) / steps;
  Red += (TargetRed - Red) / steps;
  Green += (TargetGreen - Green) / steps;
  Blue += (TargetBlue - Blue) / steps;
  Saturation += (TargetSaturation - Saturation) / steps;
  switch (Effect) {
    case kPictureEffectRotation:
      EffectStrength += (TargetEffectStrength - EffectStrength) / steps;
      // The angle may grow past a full turn here; DrawSheet brings it back into 0 to 255.
      Angle += EffectStrength;
      break;
    case kPictureEffectRipple:
      EffectStrength += (TargetEffectStrength - EffectStrength) / steps;
      // The phase only matters modulo 256; it wraps before it could overflow.
      RipplePhase = RipplePhase > INT32_MAX - kRippleStep ? static_cast<int32_t>(Modulo(RipplePhase, 256)) + kRippleStep
                                                          : RipplePhase + kRippleStep;
      break;
    case kPictureEffectNone: {
      // A rotation being stopped: it turns on while the move lasts longer
      // than one turn, then until it has come round, and stops upright.
      const int speed = TruncToInt(EffectStrength);
      // A strength between -1 and 1 truncates to 0 and counts as no rotation, which also keeps the
      // division below from dividing by 0.
      if (speed == 0) break;
      // A strength of 8 takes 256 / 8 = 32 frames per turn. INT_MIN is replaced first because its
      // absolute value does not fit an int.
      const int turnFrames = 256 / std::abs(speed == INT_MIN ? INT_MAX : speed);
      const bool turning = speed > 0 ? Angle > 0 : Angle < 0;
      if (turnFrames < MoveFrames || turning) {
        // fmod keeps the sign, so either direction works. With strength 8 an angle of 1000 becomes
        // 232, then 240, 248 and 256; there the turn is complete and the angle is set to 0, unless
        // the move still has more than 32 frames to go.
        Angle = std::fmod(Angle, 256.0);
        Angle += EffectStrength;
        const bool roundTurn = speed > 0 ? Angle >= 256 : Angle <= -256;
        if (turnFrames >= MoveFrames && roundTurn) Angle = 0;
      }
      break;
    }
    default:
      break;
  }
}

int TLcfgPictureItem::TopOpacity() const { return OpacityOf(TopTransparency); }
int TLcfgPictureItem::BottomOpacity() const { return OpacityOf(BottomTransparency); }

void TLcfgPictureItem::Draw(TAuroraBoard& board, int flashRed, int flashGreen, int flashBlue, int flashLevel,
                            int shakeX, int shakeY) {
  if (!Shown()) return;
  // A picture takes its own tone instead of the screen's, and the screen's
  // flash.
  const int red = RoundHalfEven(Red), green = RoundHalfEven(Green), blue = RoundHalfEven(Blue);
  const int saturation = RoundHalfEven(Saturation);
  for (TAuroraSheet* sheet : {&top_, &bottom_}) {
    sheet->ScreenColor.SetAll(red, green, blue, saturation, flashRed, flashGreen, flashBlue, flashLevel, true);
  }
  top_.Opacity = TopOpacity();
  bottom_.Opacity = BottomOpacity();
  // The rounded position may already be at the int limit, so the shake is added in 64 bits.
  const int cx = ClampToInt(int64_t{RoundHalfEven(X)} + shakeX);
  const int cy = ClampToInt(int64_t{RoundHalfEven(Y)} + shakeY);
  const double zoom = Magnification / 100;
  DrawSheet(board, top_, cx, cy, zoom);
  // Without the transparent colour the bottom sheet is a full copy of the top one, and drawing it
  // as well would blend the picture twice.
  if (TransparentColor) DrawSheet(board, bottom_, cx, cy, zoom);
}

// Half the size is handed over as the reference point, so cx and cy are the picture's centre for
// all three ways of drawing.
void TLcfgPictureItem::DrawSheet(TAuroraBoard& board, TAuroraSheet& sheet, int cx, int cy, double zoom) {
  const TRect source = sheet.BoundsRect();
  const int halfWidth = sheet.Width() / 2, halfHeight = sheet.Height() / 2;
  if (Effect == kPictureEffectRipple) {
    board.DrawWave(cx, cy, sheet, source, halfWidth, halfHeight, RoundHalfEven(EffectStrength * 4), kRipplePeriod,
                   static_cast<int>(Modulo(RipplePhase, 256)), zoom);
  } else if (Effect == kPictureEffectRotation || (Effect == kPictureEffectNone && std::fmod(Angle, 256.0) != 0)) {
    // Also reached without an effect while a stopped rotation is coming round. An angle of 300 is
    // drawn as 44, and -10 as 246.
    board.DrawRotate(cx, cy, sheet, source, halfWidth, halfHeight, static_cast<int>(Modulo(RoundHalfEven(Angle), 256)),
                     zoom);
  } else {
    board.DrawZoom(cx, cy, sheet, source, halfWidth, halfHeight, zoom);
  }
}

void TLcfgPictureItem::Scrolled(int direction, int32_t n) {
  if (!Fixed) return;
  // 16 sub-pixels of scroll are one pixel on the screen.
  const double d = n / 16.0;
  double dx = 0, dy = 0;
  switch (direction) {
    case kDirectionUp:
      dy = d;
      break;
    case kDirectionRight:
      dx = -d;
      break;
    case kDirectionDown:
      dy = -d;
      break;
    case kDirectionLeft:
      dx = d;
      break;
    default:
      return;
  }
  // Start, position and target shift together. The gap between position and target stays the same,
  // so a running move goes on undisturbed and ends at the right place on the map.
  StartX += dx;
  X += dx;
  TargetX += dx;
  StartY += dy;
  Y += dy;
  TargetY += dy;
}

// --- The list ------------------------------------------------------------------

TLcfgPicture::TLcfgPicture() { SetCount(kPictureCount); }

// The range is checked before anything is made, so a bad number cannot grow the list. With 50
// pictures, asking for 53 makes 51 and 52 and then 53.
TLcfgPictureItem& TLcfgPicture::Picture(int n) {
  if (n < 1 || n > kMaxPictureNumber) {
    throw ELcfError("Picture number " + std::to_string(n) + " is not between 1 and " +
                    std::to_string(kMaxPictureNumber) + ".");
  }
  // Every number below is made too: a save writes the list without gaps.
  for (int id = Count() + 1; id < n; ++id) GetOrCreate(id);
  return GetOrCreate(n);
}

void TLcfgPicture::Reset() {
  if (Count() != kPictureCount) {
    SetCount(kPictureCount);
    return;
  }
  // A list that has not grown keeps its items and only clears them.
  for (int i = 0; i < Count(); ++i) Items(i)->Clear();
}

void TLcfgPicture::ReadFromStream(TStreamReader& stream) {
  Reset();
  try {
    // Each item takes at least two bytes, so a huge count runs out of bytes
    // soon; nothing is reserved for it.
    const uint32_t count = stream.ReadNumber();
    for (uint32_t i = 0; i < count; ++i) {
      // A number too big for int32_t turns negative here and is skipped by the range test below.
      const auto id = static_cast<int32_t>(stream.ReadNumber());
      if (id >= 1 && id <= kMaxPictureNumber) {
        Picture(id).ReadFromStream(stream);
        // Done for each picture as it is read, so no magnification out of range reaches Update or
        // Draw.
        Picture(id).KeepInRange();
      } else {
        TLcfgSkippedItem skipped(id);
        // The item still has to be read to its end, or the next number would be taken from the
        // middle of its data.
        skipped.ReadFromStream(stream);
      }
    }
  } catch (...) {
    // A read that fails halfway leaves the starting list instead of a mixture, and the error goes
    // on to the caller.
    Reset();
    throw;
  }
  // Files are opened only after the whole list has been read, so a broken save fails before any
  // picture is loaded.
  for (int i = 0; i < Count(); ++i) Items(i)->LoadSheets();
}

void TLcfgPicture::Update() {
  for (int i = 0; i < Count(); ++i) Items(i)->Update();
}

void TLcfgPicture::Draw(TAuroraBoard& board, const TLcfgScreen* screen) {
  // The flash and shake are read once and given to every picture, so they all flash and shake
  // together. Without a screen, zeros stand for neither.
  const int flashRed = screen != nullptr ? screen->FlashRed : 0;
  const int flashGreen = screen != nullptr ? screen->FlashGreen : 0;
  const int flashBlue = screen != nullptr ? screen->FlashBlue : 0;
  const int flashLevel = screen != nullptr ? screen->FlashStrength() : 0;
  const int shakeX = screen != nullptr ? screen->ShakeOffsetX() : 0;
  const int shakeY = screen != nullptr ? screen->ShakeOffsetY() : 0;
  for (int i = 0; i < Count(); ++i) Items(i)->Draw(board, flashRed, flashGreen, flashBlue, flashLevel, shakeX, shakeY);
}

void TLcfgPicture::EraseAllPictures() {
  for (int i = 0; i < Count(); ++i) Items(i)->ErasePicture();
}

void TLcfgPicture::Scrolled(int direction, int32_t n) {
  for (int i = 0; i < Count(); ++i) Items(i)->Scrolled(direction, n);
}

TJson TLcfgPicture::StateJson() const {
  TJson pictures = TJson::Array();
  for (int i = 0; i < Count(); ++i) {
    const TLcfgPictureItem& picture = *Items(i);
    // Erased and unused pictures have no name and are left out, so an entry's place in the array
    // is not its picture number; the id is.
    if (picture.Name.empty()) continue;
    TJson entry = TJson::Object();
    entry.Set("id", TJson(picture.ID));
    entry.Set("name", TJson(BytesToJsonText(picture.Name)));
    entry.Set("x", TJson(picture.X));
    entry.Set("y", TJson(picture.Y));
    entry.Set("zoom", TJson(picture.Magnification));
    entry.Set("opacity", TJson(picture.TopOpacity()));
    entry.Set("bottom_opacity", TJson(picture.BottomOpacity()));
    entry.Set("fixed", TJson(picture.Fixed));
    entry.Set("effect", TJson(picture.Effect));
    entry.Set("angle", TJson(picture.Angle));
    pictures.Push(std::move(entry));
  }
  return pictures;
}

}  // namespace zorv
