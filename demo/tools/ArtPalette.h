// The demo's colours: a few ramps from dark to light that every picture
// shares, so the tiles, characters and windows look like one game.
#pragma once

#include "Canvas.h"

namespace zorv::demo::pal {

// Dark outline of figures.
inline constexpr TRgb kOutline = Hex(0x22202a);

// Index 0 is the darkest tone and the last index the lightest. Drawing code picks tones by fixed
// index, so a ramp may change its colours but must keep its order and its length.
inline constexpr TRgb kGrassTones[5] = {Hex(0x2f6b3a), Hex(0x3f8a3f), Hex(0x56a84a), Hex(0x74c25a), Hex(0xa4dc74)};
inline constexpr TRgb kLeafTones[5] = {Hex(0x1d4a2e), Hex(0x2b6a36), Hex(0x3f8c3e), Hex(0x5cae4c), Hex(0x8fd46a)};
inline constexpr TRgb kDirtTones[5] = {Hex(0x6e4e30), Hex(0x94703f), Hex(0xb89058), Hex(0xd4ae72), Hex(0xe8cc94)};
inline constexpr TRgb kSandTones[4] = {Hex(0xb89a62), Hex(0xd8bf84), Hex(0xecd8a0), Hex(0xf8ecc4)};
inline constexpr TRgb kWaterTones[6] = {Hex(0x1f4f8f), Hex(0x2a6cb4), Hex(0x3a88d0),
                                        Hex(0x5aa8e4), Hex(0x94cff2), Hex(0xe6f6ff)};
inline constexpr TRgb kStoneTones[5] = {Hex(0x3e3e4c), Hex(0x5c5c6c), Hex(0x7c7c8c), Hex(0xa0a0ae), Hex(0xc8c8d2)};
inline constexpr TRgb kWoodTones[5] = {Hex(0x3e2616), Hex(0x5e3a20), Hex(0x80522e), Hex(0xa46e40), Hex(0xc89058)};
inline constexpr TRgb kRoofRedTones[4] = {Hex(0x6a2228), Hex(0x96343a), Hex(0xc04a44), Hex(0xe07058)};
inline constexpr TRgb kRoofBlueTones[4] = {Hex(0x22305e), Hex(0x34488a), Hex(0x4a64b4), Hex(0x6e8ad6)};
inline constexpr TRgb kPlasterTones[4] = {Hex(0x9c8a74), Hex(0xc8b89c), Hex(0xe8dcc0), Hex(0xfff4dc)};
// Flare clamps its heat value to 0 to 3 and uses it as an index here, so four entries are needed.
inline constexpr TRgb kFireTones[4] = {Hex(0xb03818), Hex(0xf07020), Hex(0xffb040), Hex(0xffe080)};
inline constexpr TRgb kCrystalTones[4] = {Hex(0x3a58b8), Hex(0x5a8ae8), Hex(0x8ec0ff), Hex(0xd8f0ff)};
// Character drawing uses entries 1, 2 and 3 as shadow, base and light, and finds skin by comparing
// pixels with entry 2.
inline constexpr TRgb kSkinTones[4] = {Hex(0xb06848), Hex(0xe0a07a), Hex(0xf8c8a0), Hex(0xffe0c4)};

inline constexpr TRgb kRed = Hex(0xe8505a);
inline constexpr TRgb kYellow = Hex(0xf4d04a);
// Not pure white. Tone also mixes towards it for the light shade of a colour, so a change here
// shifts clothes and hair too.
inline constexpr TRgb kWhite = Hex(0xf8f8f0);
inline constexpr TRgb kPink = Hex(0xe880c8);
inline constexpr TRgb kBlue = Hex(0x6090f0);
inline constexpr TRgb kBlack = Hex(0x101018);

}  // namespace zorv::demo::pal
