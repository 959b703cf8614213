// The screen effects of the map: the screen tone with timed changes, the
// screen flash, the shake, the weather (rain, snow, fog, fog with sparks) and
// one battle animation shown on the map. Every map graphic takes the tone
// and flash into its sheet's screen colour; the shake moves what is drawn.
//
// Also here: the wiring of the screen into the battlers' hooks, and the calls
// the field scene makes to update and draw the screen effects, pictures and
// panorama.
#pragma once

#include <array>
#include <cstdint>

#include "data/Catalog.h"
#include "data/Json.h"
#include "field/LGD_World.h"
#include "graphics/AuroraSheet.h"
#include "graphics/GR_Animation.h"

namespace zorv {

class TLcfgCharacter;
class TLcfgMap;
class TLcfTileBackdrop;
class TLcfAnimationItem;

// Weather types.
inline constexpr int kWeatherNone = 0;
inline constexpr int kWeatherRain = 1;
inline constexpr int kWeatherSnow = 2;
inline constexpr int kWeatherFog = 3;
inline constexpr int kWeatherSparks = 4;  // fog with sparks
// Flash modes.
inline constexpr int kFlashOnce = 0;
inline constexpr int kFlashRepeat = 1;
inline constexpr int kFlashStopped = 2;
// Shake modes: once; repeating until stopped (two ways of saying it).
inline constexpr int kShakeOnce = 0;
inline constexpr int kShakeRepeat = 1;
inline constexpr int kShakeEndless = 2;
// The frames a repeating shake runs before it starts again.
inline constexpr int32_t kShakeRepeatFrames = 65535;

// Nearest integer, halves to even; 0 for a value that is not a number, the
// int range's ends beyond it. Saved doubles come from files.
[[nodiscard]] int RoundHalfEven(double value);
// Toward zero, with the same guards.
[[nodiscard]] int TruncToInt(double value);

// One weather particle (rain drop, snow flake or spark).
struct TLcfgWeatherParticle {
  int32_t Life = 0;
  int32_t X = 0, Y = 0;
  int32_t Opacity = 0;    // sparks: grows while they live
  double DX = 0, DY = 0;  // sparks: accumulated displacement per frame
  double VX = 0, VY = 0;  // sparks: its growth per frame
};

class TLcfgScreen : public TCatalogBaseItem {
 public:
  // Slots 1 to 255; slot 0 is not used.
  static constexpr int kParticleSlots = 256;
  // The effect offsets wrap at these (1/16 pixel: two screens across, and
  // 160 pixels down, the height of the weather's tiles).
  static constexpr int32_t kEffectWidth = 5120;
  static constexpr int32_t kEffectHeight = 2560;

  TLcfgScreen();

  void DescribeFields(TCatalogFields& fields) override;
  // The table values, new random particles, no fog, no flash or shake mode.
  void Clear() override;
  // Beyond the fields: the weather's colours set up again, and a playing map
  // animation attached again to its record (at its next update or draw,
  // when the map it plays on is there).
  void ReadFromStream(TStreamReader& stream) override;

  // --- Operations ---
  // Tone target (percent, 100 neutral) reached over `frames`; at once with 0.
  void TintScreen(int32_t red, int32_t green, int32_t blue, int32_t saturation, int32_t frames);
  // Colour 0-31, level 0-32, fading out over `frames`; a repeating flash
  // starts again whenever it has faded out.
  void FlashScreen(int32_t red, int32_t green, int32_t blue, int32_t level, int32_t frames, bool repeat);
  void StopFlash();
  // Mode kShakeOnce runs for `frames`; a repeating mode starts again until
  // `StopShake`.
  void ShakeScreen(int32_t strength, int32_t speed, int32_t frames, int32_t mode);
  void StopShake();
  void SetWeather(int32_t type, int32_t strength);
  // The fog colours and opacities of the current weather (after a save's
  // pictures have been read, and by `SetWeather`).
  void SetUpWeatherColors();
  // Plays animation `animationId` over `target` (10001 the player, 10002 to
  // 10004 the vehicles, else the map event of that id) or over the whole
  // screen. Raises the database's animation error, and "Event script
  // referenced an event that does not exist." for a missing event.
  void ShowMapAnimation(int32_t animationId, bool mirrored, bool wholeScreen, int32_t target);
  // Attaches a playing map animation to its record again; an animation that
  // no longer exists stops. Runs by itself before the next update or draw.
  void ReattachMapAnimation();

  // --- The tone every map graphic takes ---
  [[nodiscard]] int ToneRed() const { return RoundHalfEven(CurrentRed); }
  [[nodiscard]] int ToneGreen() const { return RoundHalfEven(CurrentGreen); }
  [[nodiscard]] int ToneBlue() const { return RoundHalfEven(CurrentBlue); }
  [[nodiscard]] int ToneSaturation() const { return RoundHalfEven(CurrentSaturation); }
  [[nodiscard]] int FlashStrength() const { return RoundHalfEven(FlashLevel); }
  // Screen tone and flash into a sheet's screen colour (`SetAll`).
  void ApplyScreenTone(TAuroraColorControl& screenColor) const;
  // Only the flash, with a tone of one's own (the pictures).
  void ApplyFlash(TAuroraColorControl& screenColor, int red, int green, int blue, int saturation) const;
  [[nodiscard]] int ShakeOffsetX() const { return ShakeX; }
  [[nodiscard]] int ShakeOffsetY() const { return ShakeY; }

  // Once per frame: tone, flash, shake, map animation, weather.
  void Update();
  // The weather, after the map; the map animation, after the pictures.
  void DrawWeather(TAuroraBoard& board);
  void DrawMapAnimation(TAuroraBoard& board);

  // The map scrolled by n (1/16 pixel) toward a direction (0 up, 1 right,
  // 2 down, 3 left): the weather and a whole-screen animation stay on the
  // map.
  void Scrolled(int direction, int32_t n);

  // Tone, flash, shake, weather and map animation, for the state report.
  [[nodiscard]] TJson StateJson() const;

  // --- Unsaved state, as the rules and tests see it ---
  // Slot 1 to 255 (taken modulo 256).
  [[nodiscard]] const TLcfgWeatherParticle& Particle(int slot) const {
    return particles_[static_cast<size_t>(slot & 255)];
  }
  [[nodiscard]] TLcfgWeatherParticle& Particle(int slot) { return particles_[static_cast<size_t>(slot & 255)]; }
  [[nodiscard]] int FogOpacity(int layer) const { return layer == 1 ? fog_opacity_1_ : fog_opacity_2_; }
  [[nodiscard]] int32_t RepeatLevel() const { return repeat_level_; }
  [[nodiscard]] int32_t RepeatFrames() const { return repeat_frames_; }
  [[nodiscard]] TAuroraSheet& ParticleSheet() { return particle_sheet_; }
  [[nodiscard]] TAuroraSheet& FogSheet() { return fog_sheet_; }
  [[nodiscard]] TLcfAnimationGraphic& MapAnimationGraphic() { return animation_; }
  // The character a map animation plays over; nullptr when it is not on
  // the map (any more).
  [[nodiscard]] TLcfgCharacter* AnimationTargetCharacter() const;

  // --- Saved fields ---
  int32_t TargetRed = 100, TargetGreen = 100, TargetBlue = 100, TargetSaturation = 100;
  double CurrentRed = 100, CurrentGreen = 100, CurrentBlue = 100, CurrentSaturation = 100;
  int32_t ToneFrames = 0;
  int32_t FlashMode = kFlashOnce;
  int32_t FlashRed = 0, FlashGreen = 0, FlashBlue = 0;  // 0-31
  double FlashLevel = 0;                                // 0-32
  int32_t FlashFrames = 0;
  int32_t ShakeMode = kShakeOnce;
  int32_t ShakeStrength = 0, ShakeSpeed = 0;
  int32_t ShakeX = 0, ShakeY = 0;  // pixels; y stays 0
  int32_t ShakeFrames = 0;
  int32_t EffectX = 0, EffectY = 0;  // 1/16 pixel, 0 to 5119 and 0 to 2559
  int32_t AnimationId = 0;
  int32_t AnimationTarget = 0;
  int32_t AnimationFrame = 0;  // game frames since it started
  bool AnimationPlaying = false;
  bool AnimationWholeScreen = false;
  int32_t WeatherType = kWeatherNone;
  int32_t WeatherStrength = 0;  // 0-2

 private:
  void UpdateShake();
  void UpdateMapAnimation();
  void UpdateWeather();
  void RandomizeParticles();
  // The pieces (firstColumn..lastColumn, firstRow..lastRow) of a fog layer
  // whose piece (0, 0) is at (x, y).
  void DrawFogLayer(TAuroraBoard& board, int64_t x, int64_t y, int firstColumn, int lastColumn, int firstRow,
                    int lastRow);
  // The record of a playing animation, attached on the way; nullptr when
  // none plays.
  const TLcfAnimationItem* PlayingAnimation();

  int32_t repeat_level_ = 0, repeat_frames_ = 0;
  std::array<TLcfgWeatherParticle, kParticleSlots> particles_{};
  int fog_opacity_1_ = 0, fog_opacity_2_ = 0;
  int32_t fog_counter_1_ = 0, fog_counter_2_ = 0;
  TAuroraSheet particle_sheet_;
  TAuroraSheet fog_sheet_;
  // The fog sheet's top square repeated over a screen and a piece: a fog
  // layer is one draw of it rather than hundreds of 16 x 16 pieces (the
  // same pixels, as the pieces of a layer lie side by side).
  TAuroraSheet fog_layer_;
  TLcfAnimationGraphic animation_;
  bool attached_ = false;
};

// --- The field's use of the screen effects, pictures and panorama ---

// The screen effects, then the pictures (the field's update, before the map
// interpreter); `UpdatePanorama` after the interpreter.
void UpdateScreenEffects();
void UpdatePanorama();
// The screen tone into the tileset's and the panorama's sheets, before the
// map is drawn.
void ApplyScreenToneToMap(TLcfgMap& map);
// What shows behind tiles that are not solid: the panorama, or nullptr.
[[nodiscard]] TLcfTileBackdrop* FieldBackdrop();
// After the map and its characters: the weather, the pictures, then the map
// animation over them (the screen's flash and shake are in every sheet's
// colours and positions already).
void DrawScreenEffects(TAuroraBoard& board);
// A teleport to another map: no flash, pictures, weather or shake.
void LeaveMapEffects();
// {"tone", "flash", "shake", "weather", "map_animation", "pictures",
// "panorama"} of the game's objects, for --state-out.
[[nodiscard]] TJson ScreenStateJson();

}  // namespace zorv
