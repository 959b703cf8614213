/*
 * Runs the effects that cover the whole field: tone, flash, shake, weather and one map animation.
 * The operations store targets and frame counters, Update moves the current values once per call,
 * and the drawing methods read them. The shake offset is shared by weather, map animation and
 * pictures, and a map animation takes over the screen's flash while it plays, which fixes the
 * order inside Update. After a load the animation is attached again at its first use. The
 * functions at the end apply all this together with the pictures and the panorama, passing over
 * whichever of them does not exist.
 */
#include "field/LGD_Screen.h"

#include <algorithm>
#include <climits>
#include <cmath>

#include "battlers/BattlerLinks.h"
#include "data/DataBaseObj.h"
#include "data/LD_Animation.h"
#include "data/LD_Event.h"
#include "data/Random.h"
#include "field/LGD_Character.h"
#include "field/LGD_Event.h"
#include "field/LGD_Map.h"
#include "field/LGD_Panorama.h"
#include "field/LGD_Picture.h"
#include "field/LGD_World.h"
#include "graphics/GR_MapView.h"
#include "scenebase/GameContext.h"

namespace zorv {
namespace {

constexpr const char* kEventMissing = "Event script referenced an event that does not exist.";

// Character ids of a map animation's target besides map events.
constexpr int32_t kTargetPlayer = 10001;
// The vehicle ids are consecutive because the target id minus this one is the index into the map's
// vehicles: 10002 gives 0 and 10004 gives 2.
constexpr int32_t kTargetFirstVehicle = 10002;
constexpr int32_t kTargetLastVehicle = 10004;

// Weather: the slots each kind updates, and how long a particle lives.
constexpr int kRainSlots = 100;
constexpr int kFirstSparkSlot = 3;
// Has to agree with DrawWeather, which at strength 2 draws sparks up to slot 2 * 64 + 127 = 255.
constexpr int kLastSparkSlot = 255;
constexpr int32_t kRainLife = 12;
constexpr int32_t kSnowLife = 30;
constexpr int32_t kSparkLife = 80;
// The weather's area: particles are placed within 320 x 160 and drawn in
// copies one such area apart.
constexpr int kAreaWidth = 320;
constexpr int kAreaHeight = 160;
// Fog layer opacities by weather strength 0, 1, 2.
constexpr int kFogLayer1[3] = {32, 64, 96};
constexpr int kFogLayer2[3] = {64, 80, 160};
// The fog counters only matter modulo these (f1: div 32 mod 256 and div 4
// mod 16; f2: div 8 mod 16), so they wrap there rather than overflow.
constexpr int32_t kFogPeriod1 = 32 * 256;
// The first period suits both uses of its counter: div 4 mod 16 repeats every 64 counts, and 64
// divides 8192, so nothing jumps at the wrap.
constexpr int32_t kFogPeriod2 = 8 * 16;
// The side of the noise square in the fog sheet. The fog's sideways shifts wrap at this same
// length, which makes the repeat seamless.
constexpr int kFogPiece = 16;
// Enough pieces of fog to cover the 320 x 240 board at any offset.
constexpr int kFogLayerWidth = 320 + kFogPiece;
constexpr int kFogLayerHeight = 240 + kFogPiece;

// The map animation's height over its target by vertical position.
constexpr int kAnimationLiftTop = 24;
constexpr int kAnimationLiftMiddle = 12;

// Gives a result from 0 to size - 1 for negative values too, so an offset scrolled below 0 comes
// back in at the upper end.
int64_t Modulo(int64_t value, int64_t size) {
  const int64_t r = value % size;
  return r < 0 ? r + size : r;
}

int ClampToInt(int64_t value) { return static_cast<int>(std::clamp<int64_t>(value, INT_MIN, INT_MAX)); }

// Integer division rounds toward 0, but a piece partly off the left edge needs rounding down: -5 /
// 16 gives 0, and since 0 is more than -5 the result becomes -1. Meant for positive divisors.
int64_t FloorDiv(int64_t value, int64_t divisor) {
  const int64_t q = value / divisor;
  return q * divisor > value ? q - 1 : q;
}

// The strength comes from commands and saves unchecked. It selects entries of three-element tables
// and sets slot counts, so it is limited here.
int WeatherPower(int32_t strength) { return std::clamp(strength, 0, 2); }

}  // namespace

// In the default rounding mode ties go to the even number: 2.5 gives 2 and 3.5 gives 4. NaN gives
// 0, and values beyond int stop at its limits, because converting them directly is undefined.
int RoundHalfEven(double value) {
  if (std::isnan(value)) return 0;
  const double rounded = std::nearbyint(value);
  if (rounded <= static_cast<double>(INT_MIN)) return INT_MIN;
  if (rounded >= static_cast<double>(INT_MAX)) return INT_MAX;
  return static_cast<int>(rounded);
}

// Cuts toward 0, so -2.7 gives -2, with the same protection for NaN and for values beyond int.
int TruncToInt(double value) {
  if (std::isnan(value)) return 0;
  const double truncated = std::trunc(value);
  if (truncated <= static_cast<double>(INT_MIN)) return INT_MIN;
  if (truncated >= static_cast<double>(INT_MAX)) return INT_MAX;
  return static_cast<int>(truncated);
}

TLcfgScreen::TLcfgScreen() {
  // A slanted streak of rain in rows 0-23, a 2 x 2 snow flake in rows 24-25.
  particle_sheet_.SetSize(6, 26);
  particle_sheet_.Transparent = true;
  particle_sheet_.SetPaletteEntry(1, 255, 255, 255);
  // The column moves one to the left every four rows: rows 0 to 3 use column 5, rows 20 to 23
  // column 0.
  for (int row = 0; row < 24; ++row) particle_sheet_.Row(row)[5 - row / 4] = 1;
  for (int row = 24; row < 26; ++row) particle_sheet_.Row(row)[0] = particle_sheet_.Row(row)[1] = 1;
  particle_sheet_.UpdateColorTable();
  // Fog: a square of noise in three shades, and four spark colours below.
  fog_sheet_.SetSize(16, 18);
  for (int y = 0; y < 16; ++y) {
    // Indices 1 to 3 only; the colours behind them are set by SetUpWeatherColors when the weather
    // is chosen.
    for (int x = 0; x < 16; ++x) fog_sheet_.Row(y)[x] = static_cast<uint8_t>(1 + Random(3));
  }
  for (int y = 16; y < 18; ++y) {
    // Columns 0 to 3 hold indices 4 to 7, one colour each, and DrawWeather picks the column by
    // slot number.
    for (int x = 0; x < 4; ++x) fog_sheet_.Row(y)[x] = static_cast<uint8_t>(4 + x);
  }
  fog_sheet_.UpdateColorTable();
  fog_layer_.SetSize(kFogLayerWidth, kFogLayerHeight);
  for (int y = 0; y < kFogLayerHeight; ++y) {
    // The square is repeated over a layer larger than the board, so that a whole fog layer takes
    // one draw instead of one per piece. The spark rows 16 and 17 are not copied, as y % 16 stops
    // at 15.
    for (int x = 0; x < kFogLayerWidth; ++x) fog_layer_.Row(y)[x] = fog_sheet_.Pixel(x % kFogPiece, y % kFogPiece);
  }
  fog_layer_.UpdateColorTable();
  TLcfgScreen::Clear();
}

// The current tone and the flash level are doubles because Update moves them by fractions of a
// step. Particles, fog state and sheets are not listed, so Clear and SetUpWeatherColors have to
// set them up.
void TLcfgScreen::DescribeFields(TCatalogFields& f) {
  f.Int(1, "tone_red", TargetRed, 100);
  f.Int(2, "tone_green", TargetGreen, 100);
  f.Int(3, "tone_blue", TargetBlue, 100);
  f.Int(4, "tone_saturation", TargetSaturation, 100);
  f.Double(11, "current_red", CurrentRed, 100);
  f.Double(12, "current_green", CurrentGreen, 100);
  f.Double(13, "current_blue", CurrentBlue, 100);
  f.Double(14, "current_saturation", CurrentSaturation, 100);
  f.Int(15, "tone_frames", ToneFrames);
  f.Int(20, "flash_mode", FlashMode);
  f.Int(21, "flash_red", FlashRed);
  f.Int(22, "flash_green", FlashGreen);
  f.Int(23, "flash_blue", FlashBlue);
  f.Double(24, "flash_level", FlashLevel);
  f.Int(25, "flash_frames", FlashFrames);
  f.Int(30, "shake_mode", ShakeMode);
  f.Int(31, "shake_strength", ShakeStrength);
  f.Int(32, "shake_speed", ShakeSpeed);
  f.Int(33, "shake_x", ShakeX);
  f.Int(34, "shake_y", ShakeY);
  f.Int(35, "shake_frames", ShakeFrames);
  f.Int(41, "effect_x", EffectX);
  f.Int(42, "effect_y", EffectY);
  f.Int(43, "animation_id", AnimationId);
  f.Int(44, "animation_target", AnimationTarget);
  f.Int(45, "animation_frame", AnimationFrame);
  f.Bool(46, "animation_playing", AnimationPlaying);
  f.Bool(47, "animation_whole_screen", AnimationWholeScreen);
  f.Int(48, "weather", WeatherType);
  f.Int(49, "weather_strength", WeatherStrength);
}

void TLcfgScreen::Clear() {
  TCatalogBaseItem::Clear();
  // The particles and the fog state are not described fields, so the base class does not reset
  // them.
  RandomizeParticles();
  fog_opacity_1_ = fog_opacity_2_ = 0;
  fog_counter_1_ = fog_counter_2_ = 0;
  attached_ = false;
}

void TLcfgScreen::ReadFromStream(TStreamReader& stream) {
  TCatalogBaseItem::ReadFromStream(stream);
  // The palettes and fog opacities are not saved; they follow from the weather type and strength
  // just read.
  SetUpWeatherColors();
  // The animation's target is a map event, which is there only once the
  // whole save has been read.
  attached_ = false;
}

void TLcfgScreen::RandomizeParticles() {
  // Slot 0 is left out here and in the weather loops, which start at 1 or later.
  for (int slot = 1; slot < kParticleSlots; ++slot) {
    TLcfgWeatherParticle& particle = particles_[static_cast<size_t>(slot)];
    particle = TLcfgWeatherParticle{};
    // Different lives keep the particles from moving in step at the start. A life above the
    // current weather's own, such as 30 in rain, stays undrawn until it has counted down to 12.
    particle.Life = Random(40);
    particle.X = Random(kAreaWidth);
    particle.Y = Random(kAreaHeight);
  }
}

// --- Operations ----------------------------------------------------------------

void TLcfgScreen::TintScreen(int32_t red, int32_t green, int32_t blue, int32_t saturation, int32_t frames) {
  TargetRed = red;
  TargetGreen = green;
  TargetBlue = blue;
  TargetSaturation = saturation;
  // A negative duration counts as none.
  ToneFrames = std::max(frames, 0);
  // Without a duration the tone is there at once, even if something is drawn before the next
  // Update.
  if (ToneFrames == 0) {
    CurrentRed = red;
    CurrentGreen = green;
    CurrentBlue = blue;
    CurrentSaturation = saturation;
  }
}

void TLcfgScreen::FlashScreen(int32_t red, int32_t green, int32_t blue, int32_t level, int32_t frames, bool repeat) {
  FlashRed = red;
  FlashGreen = green;
  FlashBlue = blue;
  FlashLevel = level;
  FlashFrames = frames;
  // Update wears down FlashLevel and FlashFrames, so a repeating flash needs its own copies to
  // start over from.
  repeat_level_ = level;
  repeat_frames_ = frames;
  FlashMode = repeat ? kFlashRepeat : kFlashOnce;
}

void TLcfgScreen::StopFlash() {
  // The level is not touched here: with 0 frames left, the next Update subtracts all of it, and
  // this mode keeps the flash from starting again.
  FlashMode = kFlashStopped;
  FlashFrames = 0;
}

void TLcfgScreen::ShakeScreen(int32_t strength, int32_t speed, int32_t frames, int32_t mode) {
  ShakeStrength = strength;
  ShakeSpeed = speed;
  ShakeFrames = frames;
  ShakeMode = mode;
}

// The offset is not reset here; the next update finds no frames left and sets it to 0.
void TLcfgScreen::StopShake() {
  // A repeating shake would start again by itself.
  ShakeFrames = 0;
  ShakeMode = kShakeOnce;
}

void TLcfgScreen::SetWeather(int32_t type, int32_t strength) {
  WeatherType = type;
  WeatherStrength = strength;
  // Fog and sparks share the same noise under different palettes, so a change of weather has to
  // recolour the sheets.
  SetUpWeatherColors();
}

void TLcfgScreen::SetUpWeatherColors() {
  // Rain and snow are drawn from the particle sheet, whose single colour is set in the
  // constructor.
  if (WeatherType != kWeatherFog && WeatherType != kWeatherSparks) return;
  if (WeatherType == kWeatherFog) {
    fog_sheet_.SetPaletteEntry(1, 255, 255, 255);
    fog_sheet_.SetPaletteEntry(2, 240, 240, 240);
    fog_sheet_.SetPaletteEntry(3, 230, 230, 230);
  } else {
    fog_sheet_.SetPaletteEntry(1, 240, 180, 240);
    fog_sheet_.SetPaletteEntry(2, 230, 170, 230);
    fog_sheet_.SetPaletteEntry(3, 220, 160, 220);
    // Entries 4 to 7 belong to the sparks alone; plain fog does not draw the rows that use them.
    fog_sheet_.SetPaletteEntry(4, 255, 240, 255);
    fog_sheet_.SetPaletteEntry(5, 255, 32, 255);
    fog_sheet_.SetPaletteEntry(6, 255, 32, 180);
    fog_sheet_.SetPaletteEntry(7, 255, 32, 32);
  }
  const int power = WeatherPower(WeatherStrength);
  fog_opacity_1_ = kFogLayer1[power];
  fog_opacity_2_ = kFogLayer2[power];
  fog_sheet_.UpdateColorTable();
  // The layer holds the same indices as the fog sheet but has a palette of its own, so it is
  // copied and its colour table rebuilt.
  fog_layer_.Palette = fog_sheet_.Palette;
  fog_layer_.UpdateColorTable();
}

// The target is checked before any field changes, so an error raised here leaves an animation
// already playing as it was. The player and the vehicles, 10001 to 10004, need no check.
void TLcfgScreen::ShowMapAnimation(int32_t animationId, bool mirrored, bool wholeScreen, int32_t target) {
  const TLcfAnimationItem& record = DataBase().Animations.Get(animationId);
  const bool vehicleOrPlayer = target >= kTargetPlayer && target <= kTargetLastVehicle;
  if (!vehicleOrPlayer) {
    // Without a map there are no events, so an event target cannot exist.
    if (World().Map == nullptr) throw ELcfError(kEventMissing);
    (void)World().Map->Events.Get(target);
  }
  AnimationId = animationId;
  AnimationTarget = target;
  AnimationFrame = 0;
  animation_.SetAnimation(&record, mirrored, false);
  // Tells PlayingAnimation that the record is already in place and need not be looked up again.
  attached_ = true;
  AnimationPlaying = true;
  AnimationWholeScreen = wholeScreen;
}

void TLcfgScreen::ReattachMapAnimation() {
  attached_ = false;
  if (!AnimationPlaying) return;
  // A save made with an older database may name an animation that is gone:
  // it ends rather than keep the save from loading.
  const TLcfAnimationItem* record = DataBase().Animations.Find(AnimationId);
  if (record == nullptr) {
    AnimationPlaying = false;
    return;
  }
  // AnimationFrame is not reset, so the animation goes on from the frame at which it was saved.
  animation_.SetAnimation(record, false, false);
  attached_ = true;
}

const TLcfAnimationItem* TLcfgScreen::PlayingAnimation() {
  // Attaching waits until something asks for the animation, by which time the rest of the save has
  // been read.
  if (AnimationPlaying && !attached_) ReattachMapAnimation();
  // AnimationPlaying is tested again because attaching may just have ended the animation.
  return AnimationPlaying ? animation_.Record() : nullptr;
}

// Turns the stored id into a character. Callers have to expect nullptr, for instance when there is
// no map.
TLcfgCharacter* TLcfgScreen::AnimationTargetCharacter() const {
  // Looked up at each use: the events are made anew when a map is loaded.
  TLcfgMap* map = World().Map;
  if (map == nullptr) return nullptr;
  if (AnimationTarget == kTargetPlayer) return map->Player;
  if (AnimationTarget >= kTargetFirstVehicle && AnimationTarget <= kTargetLastVehicle) {
    return map->Vehicles[static_cast<size_t>(AnimationTarget - kTargetFirstVehicle)];
  }
  return map->Events.Find(AnimationTarget);
}

// --- Tone ------------------------------------------------------------------------

void TLcfgScreen::ApplyScreenTone(TAuroraColorControl& screenColor) const {
  // The tone and the flash go into a sheet's colours in one call, so this must be repeated before
  // drawing whenever either has changed.
  screenColor.SetAll(ToneRed(), ToneGreen(), ToneBlue(), ToneSaturation(), FlashRed, FlashGreen, FlashBlue,
                     FlashStrength(), true);
}

// For things that bring their own tone but should still flash with the screen.
void TLcfgScreen::ApplyFlash(TAuroraColorControl& screenColor, int red, int green, int blue, int saturation) const {
  screenColor.SetAll(red, green, blue, saturation, FlashRed, FlashGreen, FlashBlue, FlashStrength(), true);
}

// --- Update ------------------------------------------------------------------

void TLcfgScreen::Update() {
  // The counters drop before the steps are worked out. With 2 frames to go the counter becomes 1
  // and half of the gap is closed; the next update closes the rest.
  if (ToneFrames > 0) --ToneFrames;
  if (FlashFrames > 0) --FlashFrames;
  if (ShakeFrames > 0) --ShakeFrames;
  // The last step divides by 1, so the target is reached exactly.
  const double toneSteps = std::max(ToneFrames, 0) + 1.0;
  CurrentRed += (TargetRed - CurrentRed) / toneSteps;
  CurrentGreen += (TargetGreen - CurrentGreen) / toneSteps;
  CurrentBlue += (TargetBlue - CurrentBlue) / toneSteps;
  CurrentSaturation += (TargetSaturation - CurrentSaturation) / toneSteps;

  // The flash fades evenly to 0: a level of 30 over 3 frames goes to 20, 10 and 0.
  FlashLevel -= FlashLevel / (std::max(FlashFrames, 0) + 1.0);
  // A repeating flash is refilled in the same update in which it ran out, so it goes from its last
  // faint step straight back to full level.
  if (FlashFrames <= 0 && FlashMode == kFlashRepeat) {
    FlashLevel = repeat_level_;
    FlashFrames = repeat_frames_;
  }

  // The map animation has to come after the flash fade above. It sets a flash of 0 frames, which a
  // later fade would remove before it could be drawn.
  UpdateShake();
  UpdateMapAnimation();
  UpdateWeather();
}

void TLcfgScreen::UpdateShake() {
  if (ShakeFrames <= 0) {
    // A repeating shake goes on until it is stopped.
    if (ShakeMode == kShakeRepeat || ShakeMode == kShakeEndless) {
      // Only the counter is refilled in this update; the offset stays where it is and moves on
      // with the next one.
      ShakeFrames = kShakeRepeatFrames;
    } else {
      ShakeX = 0;
      ShakeY = 0;
    }
    return;
  }
  // Unsigned arithmetic wraps modulo 2^64, a multiple of 256, so the step of
  // the sine table is right for any saved values.
  const uint64_t step = static_cast<uint64_t>(ShakeFrames) * static_cast<uint64_t>(int64_t{ShakeSpeed} + 2) * 4u;
  // The mask keeps the index within the table's 256 steps. With 10 frames left and speed 4 the
  // step is 10 * 6 * 4 = 240.
  const double sine = SineTable()[static_cast<size_t>(step & 255u)];
  // A strength of 4 swings up to 2 * 4 + 1 = 9 pixels to either side.
  const int64_t target = TruncToInt(sine * (2.0 * ShakeStrength + 1.0));
  const int64_t speed = int64_t{ShakeStrength} * ShakeSpeed / 4;
  const int64_t x = ShakeX;
  // The offset follows the sine but moves at most speed + 1 pixels per update. With strength 4 and
  // speed 4 that is 5, so from 0 toward a target of 9 it reaches 5 first.
  ShakeX = ClampToInt(std::max(x - speed - 1, std::min(x + speed + 1, target)));
  // The shake is sideways only.
  ShakeY = 0;
}

void TLcfgScreen::UpdateMapAnimation() {
  const TLcfAnimationItem* record = PlayingAnimation();
  if (record == nullptr) return;
  // Stops at the largest value, so that a counter from a save cannot overflow.
  if (AnimationFrame < INT32_MAX) ++AnimationFrame;
  // Each frame index takes two counts, so an animation of 10 frames ends when the counter reaches
  // 20. The doubling is done in 64 bits.
  if (int64_t{AnimationFrame} >= 2 * int64_t{record->FrameCount()}) {
    AnimationPlaying = false;
    return;
  }
  // Counter 1 shows frame 0, counters 2 and 3 frame 1, and so on. Sounds play on the odd count,
  // which each index has exactly once.
  const int frame = AnimationFrame / 2;
  // The animation's screen flash holds for this frame; the next update's
  // fade (over 0 frames) takes it away.
  const TAnimationFlash screen = animation_.ScreenFlash(frame);
  // The flash is overwritten on every update of the animation, even with a level of 0, so a flash
  // started earlier, repeating or not, ends here.
  FlashRed = screen.Red;
  FlashGreen = screen.Green;
  FlashBlue = screen.Blue;
  FlashLevel = screen.Level;
  FlashFrames = 0;
  FlashMode = kFlashOnce;
  if (TLcfgCharacter* target = AnimationTargetCharacter()) {
    const TAnimationFlash flash = animation_.TargetFlash(frame);
    // A duration of 0 is given because the next update sets the character's flash anew.
    target->SetFlash(flash.Red, flash.Green, flash.Blue, flash.Level, 0);
  }
  // Once per frame index.
  if (AnimationFrame % 2 == 1) animation_.PlayFrameSounds(frame);
}

void TLcfgScreen::UpdateWeather() {
  switch (WeatherType) {
    case kWeatherRain:
      // All 100 slots move at every strength, while DrawWeather shows only the first 20, 60 or
      // 100. Raising the strength therefore brings in drops already under way.
      for (int slot = 1; slot <= kRainSlots; ++slot) {
        TLcfgWeatherParticle& p = particles_[static_cast<size_t>(slot)];
        if (p.Life > 0) {
          --p.Life;
          // One pixel left for every four down is the slant of the streak in the sheet, so a drop
          // falls along its own line.
          p.X -= 1;
          p.Y += 4;
        } else if (Random(10) == 0) {
          // A finished drop returns by chance rather than at once, which keeps the drops spread
          // out in time.
          p.Life = kRainLife;
          p.X = Random(kAreaWidth);
          p.Y = Random(kAreaHeight);
        }
      }
      break;
    case kWeatherSnow:
      for (int slot = 1; slot <= kRainSlots; ++slot) {
        TLcfgWeatherParticle& p = particles_[static_cast<size_t>(slot)];
        if (p.Life > 0) {
          --p.Life;
          // Each flake drifts by 0 or 1 to the left and falls 2 or 3, drawn anew at every update,
          // so its path wavers.
          p.X -= Random(2);
          p.Y += 2 + Random(2);
        } else if (Random(20) == 0) {
          p.Life = kSnowLife;
          p.X = Random(kAreaWidth);
          p.Y = Random(kAreaHeight);
        }
      }
      break;
    case kWeatherSparks:
      for (int slot = kFirstSparkSlot; slot <= kLastSparkSlot; ++slot) {
        TLcfgWeatherParticle& p = particles_[static_cast<size_t>(slot)];
        if (p.Life > 0) {
          --p.Life;
          // The velocity itself grows, so a spark speeds up: with VX at 1 it moves 1, 2 and 3
          // pixels in its first three updates.
          p.DX += p.VX;
          p.DY += p.VY;
          // Added in 64 bits and limited, like the other positions that must not overflow.
          p.X = ClampToInt(int64_t{p.X} + TruncToInt(p.DX));
          p.Y = ClampToInt(int64_t{p.Y} + TruncToInt(p.DY));
          p.Opacity += 2;
        } else if (Random(10) == 0) {
          // Two separate draws: the direction's cosine and sine come from
          // different steps of the upper half turn.
          const double c = CosineTable()[static_cast<size_t>(Random(127) + 1)];
          // Steps 1 to 127 leave out both ends of the half turn, so the sine stays above 0 and the
          // spark is pushed downward.
          const double s = SineTable()[static_cast<size_t>(Random(127) + 1)];
          const int r = 16 + Random(80);
          p.Life = kSparkLife;
          // Sparks start on a flattened arc around the middle of the area, twice as wide as it is
          // high: with r at 50 and c at 0.5, X is 160 + 50 = 210.
          p.X = kAreaWidth / 2 + TruncToInt(r * c * 2);
          p.Y = TruncToInt(r * s);
          p.Opacity = 180;
          p.DX = p.DY = 0;
          p.VX = 2 * c;
          p.VY = 2 * s;
        }
      }
      break;
    default:
      break;
  }
}

// --- Drawing -----------------------------------------------------------------

void TLcfgScreen::DrawWeather(TAuroraBoard& board) {
  // Widened to 64 bits so that the sums below cannot overflow before ClampToInt.
  const int64_t sx = ShakeX, sy = ShakeY;
  // The effect offset is kept in sixteenths of a pixel, the unit in which the map scrolls.
  const int64_t ex = EffectX / 16, ey = EffectY / 16;
  const int power = WeatherPower(WeatherStrength);
  switch (WeatherType) {
    case kWeatherRain:
    case kWeatherSnow: {
      const bool rain = WeatherType == kWeatherRain;
      ApplyScreenTone(particle_sheet_.ScreenColor);
      const TRect streak{0, 0, 6, 24}, flake{0, 24, 2, 26};
      const TRect& shape = rain ? streak : flake;
      const int32_t life = rain ? kRainLife : kSnowLife;
      // 20, 60 or 100 slots by strength. The last equals kRainSlots, so no slot is drawn that
      // UpdateWeather does not move.
      const int last = power * 40 + 20;
      bool synced = false;
      for (int slot = 1; slot <= last; ++slot) {
        const TLcfgWeatherParticle& p = particles_[static_cast<size_t>(slot)];
        // A life above this weather's own is left over from the random start or from another
        // weather; the particle stays hidden until it has counted down.
        if (p.Life <= 0 || p.Life > life) continue;
        // Every draw first brings the sheet to the board's fade level; done
        // once here, since the copies off the board are not drawn at all.
        if (!synced) {
          particle_sheet_.SetBrightness(board.Brightness);
          synced = true;
        }
        // The opacity falls with the remaining life, so particles fade out. At strength 2 a
        // raindrop goes from 12 * 7 = 84 down to 7.
        particle_sheet_.Opacity = p.Life * (power + (rain ? 5 : 7));
        // Copies one area apart around the screen, so that the weather
        // covers it at any effect offset; of those only the ones on the
        // board draw anything.
        for (int j = -1; j <= 2; ++j) {
          // A drop with p.Y at 10 and no offsets has copies at -150, 10, 170 and 330; on a board
          // 240 high only those at 10 and 170 are drawn.
          const int y = ClampToInt(ey + j * kAreaHeight + p.Y + sy);
          // The sum is made in 64 bits because y may have been limited to the largest int.
          if (int64_t{y} + shape.Height() <= 0 || y >= board.Height()) continue;
          for (int k = -1; k <= 1; ++k) {
            const int x = ClampToInt(ex + k * kAreaWidth + p.X + sx);
            if (int64_t{x} + shape.Width() <= 0 || x >= board.Width()) continue;
            board.Draw(x, y, shape, particle_sheet_);
          }
        }
      }
      break;
    }
    case kWeatherFog:
    case kWeatherSparks: {
      ApplyScreenTone(fog_sheet_.ScreenColor);
      ApplyScreenTone(fog_layer_.ScreenColor);
      // The fog moves here and not in Update, so its speed depends on how often it is drawn.
      fog_counter_1_ = (fog_counter_1_ + 1) % kFogPeriod1;
      fog_counter_2_ = (fog_counter_2_ + 1) % kFogPeriod2;
      // A slow sway of up to 8 pixels up or down: the sine advances one step every 32 draws, so a
      // full sway takes 8192.
      const int wave = TruncToInt(SineTable()[static_cast<size_t>((fog_counter_1_ / 32) % 256)] * 8);
      // Layer 1: pieces at (16j + shift, 16i + sy) for i = 0 to 14 and
      // j = -16 to 19; layer 2 at (16j + shift, 16i + sy + wave - 4) for
      // i = -16 to 15 and j = 0 to 20.
      fog_layer_.Opacity = fog_opacity_1_;
      // The shift grows by a pixel every 4 draws and falls from 15 back to 0. As the pattern
      // repeats every 16 pixels, the layer seems to drift right without a jump.
      DrawFogLayer(board, sx + (fog_counter_1_ / 4) % 16, sy, -16, 19, 0, 14);
      fog_layer_.Opacity = fog_opacity_2_;
      // The second layer drifts left at half that speed and sways with the wave, so the two slide
      // over each other.
      DrawFogLayer(board, sx - (fog_counter_2_ / 8) % 16, sy + wave - 4, 0, 20, -16, 15);
      if (WeatherType == kWeatherSparks) {
        const int last = power * 64 + 127;
        for (int slot = kFirstSparkSlot; slot <= last; ++slot) {
          const TLcfgWeatherParticle& p = particles_[static_cast<size_t>(slot)];
          // A spark starts at 180 and gains 2 per update, which would pass 255 within its life of
          // 80, so it is capped here.
          fog_sheet_.Opacity = std::min(255, p.Opacity);
          // The colour follows from the slot number, so a spark keeps it all its life.
          const int column = slot % 4;
          board.Draw(ClampToInt(p.X + sx), ClampToInt(p.Y + sy), TRect{column, 16, column + 1, 18}, fog_sheet_);
        }
      }
      break;
    }
    default:
      break;
  }
}

// Draws a grid of fog pieces as one rectangle out of the prepared layer. The caller sets the
// layer's opacity first.
void TLcfgScreen::DrawFogLayer(TAuroraBoard& board, int64_t x, int64_t y, int firstColumn, int lastColumn, int firstRow,
                               int lastRow) {
  // Only the pieces that reach the board: piece j covers x + 16j to
  // x + 16j + 15, which is on a board of width w for floor(-x / 16) <= j <=
  // floor((w - x - 1) / 16).
  const int64_t column0 = std::max<int64_t>(firstColumn, FloorDiv(-x, kFogPiece));
  // With x at 5 on a board 320 wide, the columns run from floor(-5 / 16) = -1 to floor(314 / 16) =
  // 19. Those 21 pieces are 336 pixels, exactly the width of the layer.
  const int64_t column1 = std::min<int64_t>(lastColumn, FloorDiv(board.Width() - x - 1, kFogPiece));
  const int64_t row0 = std::max<int64_t>(firstRow, FloorDiv(-y, kFogPiece));
  const int64_t row1 = std::min<int64_t>(lastRow, FloorDiv(board.Height() - y - 1, kFogPiece));
  // A large shake can push the whole grid off the board, which leaves no column or row to draw.
  if (column0 > column1 || row0 > row1) return;
  const int64_t width = std::min<int64_t>((column1 - column0 + 1) * kFogPiece, kFogLayerWidth);
  const int64_t height = std::min<int64_t>((row1 - row0 + 1) * kFogPiece, kFogLayerHeight);
  // The rectangle starts on a piece boundary, so copying from the layer's corner keeps the pattern
  // in its place.
  board.Draw(ClampToInt(x + kFogPiece * column0), ClampToInt(y + kFogPiece * row0),
             TRect{0, 0, static_cast<int>(width), static_cast<int>(height)}, fog_layer_);
}

void TLcfgScreen::DrawMapAnimation(TAuroraBoard& board) {
  const TLcfAnimationItem* record = PlayingAnimation();
  if (record == nullptr) return;
  const int frame = AnimationFrame / 2;
  const bool large = record->LargeCells;
  const int64_t sx = ShakeX, sy = ShakeY;
  // Twelve copies, one weather area apart, cover the screen and move with the map's scrolling,
  // just as the weather does.
  if (AnimationWholeScreen) {
    const int64_t ex = EffectX / 16, ey = EffectY / 16;
    for (int j = -1; j <= 2; ++j) {
      for (int k = -1; k <= 1; ++k) {
        animation_.DrawFrame(board, ClampToInt(ex + k * kAreaWidth + sx), ClampToInt(ey + j * kAreaHeight + sy), frame,
                             large);
      }
    }
    return;
  }
  // This kind plays once at the middle of the 320 x 240 screen and needs no target.
  if (record->Scope == 1) {
    animation_.DrawFrame(board, ClampToInt(160 + sx), ClampToInt(120 + sy), frame, large);
    return;
  }
  const TLcfgCharacter* target = AnimationTargetCharacter();
  // A target that cannot be found only leaves the animation undrawn; UpdateMapAnimation still
  // counts it to its end.
  if (target == nullptr) return;
  // Raises the animation above the character's screen position: 24 pixels for top, 12 for middle,
  // otherwise none.
  const int lift = record->Position == kAnimationPositionTop      ? kAnimationLiftTop
                   : record->Position == kAnimationPositionMiddle ? kAnimationLiftMiddle
                                                                  : 0;
  animation_.DrawFrame(board, ClampToInt(target->ScreenX() + sx), ClampToInt(target->ScreenY() + sy - lift), frame,
                       large);
}

// The offset moves against the scroll, so weather and whole-screen animations stay with the map.
// It wraps within the effect size and cannot grow without limit.
void TLcfgScreen::Scrolled(int direction, int32_t n) {
  switch (direction) {
    case kDirectionUp:
      EffectY = static_cast<int32_t>(Modulo(int64_t{EffectY} + n, kEffectHeight));
      break;
    case kDirectionRight:
      EffectX = static_cast<int32_t>(Modulo(int64_t{EffectX} - n, kEffectWidth));
      break;
    case kDirectionDown:
      EffectY = static_cast<int32_t>(Modulo(int64_t{EffectY} - n, kEffectHeight));
      break;
    case kDirectionLeft:
      EffectX = static_cast<int32_t>(Modulo(int64_t{EffectX} + n, kEffectWidth));
      break;
    default:
      break;
  }
}

TJson TLcfgScreen::StateJson() const {
  TJson state = TJson::Object();
  TJson tone = TJson::Object();
  tone.Set("red", TJson(ToneRed()));
  tone.Set("green", TJson(ToneGreen()));
  tone.Set("blue", TJson(ToneBlue()));
  tone.Set("saturation", TJson(ToneSaturation()));
  tone.Set("target", TJson(TJson::TArray{TargetRed, TargetGreen, TargetBlue, TargetSaturation}));
  tone.Set("frames_left", TJson(ToneFrames));
  state.Set("tone", std::move(tone));
  TJson flash = TJson::Object();
  flash.Set("red", TJson(FlashRed));
  flash.Set("green", TJson(FlashGreen));
  flash.Set("blue", TJson(FlashBlue));
  // The strength used for drawing is reported, not the stored fractional level.
  flash.Set("level", TJson(FlashStrength()));
  flash.Set("frames_left", TJson(FlashFrames));
  flash.Set("mode", TJson(FlashMode));
  state.Set("flash", std::move(flash));
  TJson shake = TJson::Object();
  shake.Set("strength", TJson(ShakeStrength));
  shake.Set("speed", TJson(ShakeSpeed));
  shake.Set("frames_left", TJson(ShakeFrames));
  shake.Set("mode", TJson(ShakeMode));
  shake.Set("x", TJson(ShakeX));
  shake.Set("y", TJson(ShakeY));
  state.Set("shake", std::move(shake));
  TJson weather = TJson::Object();
  weather.Set("type", TJson(WeatherType));
  weather.Set("strength", TJson(WeatherStrength));
  state.Set("weather", std::move(weather));
  TJson animation = TJson::Object();
  animation.Set("playing", TJson(AnimationPlaying));
  animation.Set("id", TJson(AnimationId));
  animation.Set("target", TJson(AnimationTarget));
  // Gives the frame index being shown, which is half the update counter.
  animation.Set("frame", TJson(AnimationFrame / 2));
  animation.Set("whole_screen", TJson(AnimationWholeScreen));
  state.Set("map_animation", std::move(animation));
  return state;
}

// --- The field's use ------------------------------------------------------------

void UpdateScreenEffects() {
  if (World().Screen != nullptr) World().Screen->Update();
  if (World().Pictures != nullptr) World().Pictures->Update();
}

void UpdatePanorama() {
  if (World().Panorama != nullptr) World().Panorama->Update();
}

// Colours the map's chips and the panorama alike, so that both take the tone and flash together.
// Without a screen their colours stay as they are.
void ApplyScreenToneToMap(TLcfgMap& map) {
  const TLcfgScreen* screen = World().Screen;
  if (screen == nullptr) return;
  screen->ApplyScreenTone(map.ChipSetGraphic.Sheet().ScreenColor);
  if (World().Panorama != nullptr) screen->ApplyScreenTone(World().Panorama->Sheet().ScreenColor);
}

// Gives nullptr when there is no panorama.
TLcfTileBackdrop* FieldBackdrop() { return World().Panorama; }

void DrawScreenEffects(TAuroraBoard& board) {
  // The order decides what covers what: weather lies lowest, pictures cover it, and the map
  // animation comes on top. Pictures are drawn even without a screen, then with no flash or shake.
  if (World().Screen != nullptr) World().Screen->DrawWeather(board);
  if (World().Pictures != nullptr) World().Pictures->Draw(board, World().Screen);
  if (World().Screen != nullptr) World().Screen->DrawMapAnimation(board);
}

// Ends flash, weather, shake and pictures. The screen's tone and a map animation in progress are
// left alone.
void LeaveMapEffects() {
  if (TLcfgScreen* screen = World().Screen) {
    screen->StopFlash();
    screen->SetWeather(kWeatherNone, 0);
    screen->StopShake();
  }
  if (World().Pictures != nullptr) World().Pictures->EraseAllPictures();
}

TJson ScreenStateJson() {
  // Starts as an empty object without a screen, so the pictures and the panorama can still be
  // added.
  TJson state = World().Screen != nullptr ? World().Screen->StateJson() : TJson::Object();
  if (World().Pictures != nullptr) state.Set("pictures", World().Pictures->StateJson());
  if (World().Panorama != nullptr) state.Set("panorama", World().Panorama->StateJson());
  return state;
}

}  // namespace zorv
