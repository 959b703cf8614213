// The pictures that events show over the map: each moves, zooms, fades,
// takes a tone, rotates or ripples toward the targets of its last move, and
// may be fixed to the map so that it scrolls with it. The highest number is
// drawn last, on top.
#pragma once

#include <cstdint>
#include <string>

#include "data/Catalog.h"
#include "data/Json.h"
#include "graphics/AuroraSheet.h"

namespace zorv {

class TLcfgScreen;

// The pictures a game starts with. Games made for later runtimes use
// numbers up to kMaxPictureNumber; the list grows to the highest number used,
// so a game of 50 pictures costs what it always did.
inline constexpr int kPictureCount = 50;
inline constexpr int kMaxPictureNumber = 1000;
// Magnifications (percent) are kept within this, either way: a hundredfold
// is far beyond any picture a game shows, and keeps the drawn box and its
// arithmetic in range whatever a save or a command holds.
inline constexpr int32_t kMaxPictureMagnification = 10000;
// Picture effects.
inline constexpr int32_t kPictureEffectNone = 0;
inline constexpr int32_t kPictureEffectRotation = 1;
inline constexpr int32_t kPictureEffectRipple = 2;

// What the show-picture command hands over.
struct TLcfgPictureShow {
  std::string Name;                                     // in the "Picture" folder; empty shows nothing
  int32_t X = 0, Y = 0;                                 // centre, screen pixels
  bool Fixed = false;                                   // scrolls with the map
  int32_t Magnification = 100;                          // percent
  int32_t TopTransparency = 0, BottomTransparency = 0;  // percent
  // Palette index 0 is transparent, and the top and bottom halves take
  // their own transparency.
  bool TransparentColor = false;
  int32_t Red = 100, Green = 100, Blue = 100, Saturation = 100;  // percent
  int32_t Effect = kPictureEffectNone;
  int32_t EffectStrength = 0;
};

// What the move-picture command hands over.
struct TLcfgPictureMove {
  int32_t X = 0, Y = 0;
  int32_t Magnification = 100;
  int32_t TopTransparency = 0, BottomTransparency = 0;
  int32_t Red = 100, Green = 100, Blue = 100, Saturation = 100;
  int32_t Effect = kPictureEffectNone;
  int32_t EffectStrength = 0;
  int32_t Frames = 0;  // game frames to reach the targets
};

class TLcfgPictureItem : public TCatalogItem {
 public:
  explicit TLcfgPictureItem(int32_t id);

  void DescribeFields(TCatalogFields& fields) override;
  // The table values and no sheets.
  void Clear() override;

  void ShowPicture(const TLcfgPictureShow& show);
  void MovePicture(const TLcfgPictureMove& move);
  // Nothing shown; the other fields stay.
  void ErasePicture();
  // The sheets from the file of `Name` ("Picture" folder), both halves;
  // none for an empty name. Raises the loading error of a picture that
  // cannot be read.
  void LoadSheets();

  // The magnifications back within +-kMaxPictureMagnification (one that is
  // not a number counts as 100), as a save is read.
  void KeepInRange();

  // One frame toward the targets.
  void Update();
  // With the screen's flash (level 0-32) and shake.
  void Draw(TAuroraBoard& board, int flashRed, int flashGreen, int flashBlue, int flashLevel, int shakeX, int shakeY);
  // The map scrolled by n (1/16 pixel) toward a direction (0 up, 1 right,
  // 2 down, 3 left): a picture fixed to the map moves the other way.
  void Scrolled(int direction, int32_t n);

  // Something is shown (the sheets are loaded).
  [[nodiscard]] bool Shown() const { return bottom_.Width() > 0; }
  // The opacities the halves are drawn with, 0-255.
  [[nodiscard]] int TopOpacity() const;
  [[nodiscard]] int BottomOpacity() const;
  [[nodiscard]] TAuroraSheet& TopSheet() { return top_; }
  [[nodiscard]] TAuroraSheet& BottomSheet() { return bottom_; }

  // --- Saved fields ---
  std::string Name;
  double StartX = 0, StartY = 0;  // where it was shown, shifted with the map when fixed
  double X = 0, Y = 0;            // the centre now
  bool Fixed = false;
  double Magnification = 100;
  double TopTransparency = 0;
  double BottomTransparency = 0;
  bool TransparentColor = false;
  double Red = 100, Green = 100, Blue = 100, Saturation = 100;
  int32_t Effect = kPictureEffectNone;
  double EffectStrength = 0;
  double TargetX = 0, TargetY = 0;
  int32_t TargetMagnification = 100;
  int32_t TargetTopTransparency = 0;
  int32_t TargetBottomTransparency = 0;
  int32_t TargetRed = 100, TargetGreen = 100, TargetBlue = 100, TargetSaturation = 100;
  int32_t TargetEffectStrength = 0;
  int32_t MoveFrames = 0;
  double Angle = 0;  // 256 per turn
  int32_t RipplePhase = 0;

 private:
  void DrawSheet(TAuroraBoard& board, TAuroraSheet& sheet, int cx, int cy, double zoom);

  TAuroraSheet top_;
  TAuroraSheet bottom_;
};

// The pictures 1 to n without a gap: n is 50, or the highest number a
// command or a save has used since the last reset.
class TLcfgPicture : public TCatalogOf<TLcfgPictureItem> {
 public:
  TLcfgPicture();

  // Picture n, 1 to kMaxPictureNumber, the list grown to it; any other
  // number raises an error.
  [[nodiscard]] TLcfgPictureItem& Picture(int n);
  // Pictures 1 to 50 at their table values (a new game).
  void Reset();
  // Reset, the saved ones read over them (the list grown to the highest
  // number), then their files loaded. Saved items with numbers outside 1 to
  // kMaxPictureNumber are skipped.
  void ReadFromStream(TStreamReader& stream) override;

  // Every picture in number order.
  void Update();
  // The screen's flash and shake come from `screen` (none: neither).
  void Draw(TAuroraBoard& board, const TLcfgScreen* screen);
  void EraseAllPictures();
  void Scrolled(int direction, int32_t n);

  // The pictures shown: number, name, position, zoom, opacity, effect.
  [[nodiscard]] TJson StateJson() const;
};

}  // namespace zorv
