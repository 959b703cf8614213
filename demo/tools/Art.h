// The demo's pictures, each drawn by code into a canvas of the size the
// player expects.
#pragma once

#include "Canvas.h"

namespace zorv::demo {

// "System": 160 x 80, windows, cursor, arrows, text colours, timer digits.
TCanvas DrawSystem();
// "System2": 80 x 96, battle marks, time gauges and battle digits.
TCanvas DrawSystem2();
// "World": the 480 x 256 tileset.
TCanvas DrawTileset();
// Character sheets, 288 x 256 each: the hero, the villagers, objects
// (chest, gate, lever, crystal, flag) and the boat.
TCanvas DrawHeroSheet();
TCanvas DrawPeopleSheet();
TCanvas DrawObjectSheet();
TCanvas DrawVehicleSheet();
// "Faces": 192 x 192, 48 x 48 portraits of the speakers.
TCanvas DrawFaces();
// "Title": the 320 x 240 title picture.
TCanvas DrawTitle();
// The battle: Kai's poses ("BattleCharSet", twelve 144 x 48 strips), his
// sword ("BattleWeapon", a 192 x 64 strip), the monsters ("Monster"), the
// Old Wood behind a fight ("Backdrop", 320 x 160) and the cells of the
// slash and fire animations ("Battle", 480 x 96: five 96 x 96 cells).
TCanvas DrawBattleHero();
TCanvas DrawBattleWeapons();
TCanvas DrawMossling();
TCanvas DrawThornback();
TCanvas DrawWoodBackdrop();
TCanvas DrawSlash();
TCanvas DrawFlare();

}  // namespace zorv::demo
