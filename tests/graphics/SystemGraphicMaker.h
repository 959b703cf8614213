// Synthetic system graphics for tests and benchmarks: every area of the
// layout filled with palette indices that tell the pieces apart, in colours
// that still look like a window.
#pragma once

#include <cstdint>
#include <string>

#include "graphics/AuroraImage.h"

namespace zorv::test {

// Indices of the system graphic (160 x 80).
inline constexpr uint8_t kBackgroundFirst = 16;  // 16-31: the window background's shades
inline constexpr uint8_t kFramePieceFirst = 40;  // + column / 8 + 4 x row / 8 of the frame area
inline constexpr uint8_t kUpArrowIndex = 60;
inline constexpr uint8_t kDownArrowIndex = 61;
inline constexpr uint8_t kIconFirst = 64;        // + c + 4d
inline constexpr uint8_t kTimerDigitFirst = 80;  // + digit
inline constexpr uint8_t kTimerColonIndex = 90;
inline constexpr uint8_t kVehicleShadowA = 91, kVehicleShadowB = 92;
inline constexpr uint8_t kCursorPieceFirst = 96;  // + 16 x frame + column / 8 + 4 x row / 8
inline constexpr uint8_t kTextColourFirst = 130;  // + n: the upper half of colour cell n
inline constexpr uint8_t kTextShadeFirst = 150;   // + n: its lower half
inline constexpr uint8_t kSceneBackgroundIndex = 200;
inline constexpr uint8_t kShadowIndex = 201;

// Frame pieces keep their outer 4 pixels (corners an L of them) and are
// transparent inside; the cursor's edge pieces keep their outer 2 pixels and
// its four interior pieces are solid.
[[nodiscard]] TAuroraBitmap MakeSystemBitmap();

// Indices of system 2 (80 x 96).
inline constexpr uint8_t kMarkAFirst = 1;         // + frame
inline constexpr uint8_t kMarkBFirst = 4;         // + frame
inline constexpr uint8_t kGaugePieceFirst = 10;   // + 5 x row + piece (left, middle, right, partial, full)
inline constexpr uint8_t kBattleDigitFirst = 30;  // + digit
[[nodiscard]] TAuroraBitmap MakeSystem2Bitmap();

// Writes an 8-bit bitmap as an XYZ file; throws when it cannot.
void WriteXyzFile(const std::string& path, const TAuroraBitmap& bitmap);

}  // namespace zorv::test
