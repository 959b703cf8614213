// The battle's pictures: the monsters of the Old Wood, Kai's battle poses
// and his sword, the wood behind a fight, and the cells of the battle
// animations.
#include <algorithm>
#include <cmath>
#include <numbers>

#include "Art.h"
#include "ArtPalette.h"

namespace zorv::demo {
namespace {

using namespace pal;

// --- Kai in battle ---------------------------------------------------------------

// How the figure stands in one cell; it faces left, towards the monsters.
struct TStance {
  int Bob = 0;          // the whole figure lower by this
  int Crouch = 0;       // legs shorter, body lower
  double Arm = 200;     // the front arm's angle in degrees (0 right, 90 down)
  double BackArm = 100;
  int Stride = 0;       // feet apart by this
  int Lean = 0;         // head and body forward (left) by this
  bool Lying = false;   // knocked out
  bool Hurt = false;    // eyes shut
  bool Holding = false; // a bottle in the front hand
};

const TRgb kTunic[3] = {Hex(0x243f80), Hex(0x3c6ad0), Hex(0x6a92e8)};
const TRgb kTrousers[2] = {Hex(0x4a382c), Hex(0x6a5040)};
const TRgb kHair[3] = {Hex(0x7a3a1e), Hex(0xb0542c), Hex(0xd87a48)};
const TRgb kScarf[2] = {Hex(0xc8c8c0), Hex(0xf0f0e8)};
const TRgb kBoot = Hex(0x4a3026);

void Arm(TCanvas& c, int sx, int sy, double degrees, TRgb sleeve) {
  const double a = degrees * std::numbers::pi / 180;
  const int ex = sx + static_cast<int>(std::lround(std::cos(a) * 8));
  const int ey = sy + static_cast<int>(std::lround(std::sin(a) * 8));
  for (int w = -1; w <= 1; ++w) c.Line(sx + w, sy, ex + w, ey, sleeve);
  c.Fill(ex - 1, ey - 1, 3, 3, kSkinTones[2]);
}

void DrawFighter(TCanvas& c, int ox, int oy, const TStance& s) {
  if (s.Lying) {
    // Flat on the ground, head to the left.
    const int y = oy + 38;
    c.Fill(ox + 18, y, 12, 5, kTunic[1]);
    c.Span(ox + 18, ox + 29, y, kTunic[2]);
    c.Fill(ox + 30, y + 1, 10, 3, kTrousers[1]);
    c.Fill(ox + 40, y, 3, 5, kBoot);
    c.Ellipse(ox + 13, y + 2.5, 5, 4.5, kSkinTones[2]);
    c.Fill(ox + 9, y - 2, 8, 3, kHair[1]);
    c.Span(ox + 16, ox + 19, y + 1, kScarf[1]);
    c.Outline(ox, oy, 48, 48, kOutline);
    return;
  }
  const int top = oy + s.Bob + s.Crouch;
  const int hip = top + 32;
  const int feet = oy + 44;
  // Legs, the back one darker.
  c.Fill(ox + 25 + s.Stride / 2, hip, 4, feet - hip, kTrousers[0]);
  c.Fill(ox + 19 - s.Stride / 2, hip, 4, feet - hip, kTrousers[1]);
  c.Fill(ox + 25 + s.Stride / 2, feet - 2, 5, 3, kBoot);
  c.Fill(ox + 17 - s.Stride / 2, feet - 2, 5, 3, kBoot);
  // The back arm behind the body.
  Arm(c, ox + 27 - s.Lean, top + 21, s.BackArm, kTunic[0]);
  // Body: the tunic, lit from the left.
  for (int y = top + 19; y < hip + 2; ++y) {
    const int x0 = ox + 18 - s.Lean + (y - top - 19) / 6, x1 = ox + 29 - s.Lean / 2;
    c.Span(x0, x1, y, kTunic[1]);
    c.Set(x0, y, kTunic[2]);
    c.Set(x1, y, kTunic[0]);
  }
  c.Span(ox + 18 - s.Lean, ox + 29 - s.Lean / 2, hip - 1, Hex(0x6e4e30));  // belt
  // Scarf, its end blowing back.
  c.Fill(ox + 19 - s.Lean, top + 17, 10, 3, kScarf[1]);
  c.Line(ox + 29 - s.Lean, top + 19, ox + 34 - s.Lean, top + 23 - s.Bob, kScarf[0]);
  c.Line(ox + 29 - s.Lean, top + 20, ox + 33 - s.Lean, top + 25 - s.Bob, kScarf[0]);
  // Head: skin, spiky hair towards the back, one eye looking left.
  const double hx = ox + 23.5 - s.Lean, hy = top + 11.5;
  c.Ellipse(hx, hy, 6, 6.5, kSkinTones[2]);
  c.Ellipse(hx + 1.5, hy - 3, 6, 4, kHair[1]);
  for (int k = 0; k < 4; ++k) c.Line(ox + 22 - s.Lean + 3 * k, top + 4 - (k % 2), ox + 27 - s.Lean + 2 * k, top + 9, kHair[2 - k % 2]);
  c.Fill(ox + 26 - s.Lean, top + 9, 4, 6, kHair[0]);
  if (s.Hurt) {
    c.Span(ox + 19 - s.Lean, ox + 21 - s.Lean, top + 12, kOutline);
  } else {
    c.Fill(ox + 19 - s.Lean, top + 11, 2, 3, kOutline);
  }
  // The front arm over the body.
  Arm(c, ox + 21 - s.Lean, top + 21, s.Arm, kTunic[2]);
  if (s.Holding) {
    const double a = s.Arm * std::numbers::pi / 180;
    const int hx2 = ox + 21 - s.Lean + static_cast<int>(std::lround(std::cos(a) * 8));
    const int hy2 = top + 21 + static_cast<int>(std::lround(std::sin(a) * 8));
    c.Fill(hx2 - 2, hy2 - 7, 4, 6, Hex(0x58c8e8));
    c.Fill(hx2 - 1, hy2 - 9, 2, 2, kWoodTones[3]);
  }
  c.Outline(ox, oy, 48, 48, kOutline);
}

// The twelve poses the battle shows, three cells each: idle, right hand,
// left hand, skill, knocked out, damaged, bad condition, defending, walking
// left (out to strike), walking right (back), victory, item.
TStance Pose(int pose, int cell) {
  TStance s;
  const int breathe[3] = {0, 1, 0};
  switch (pose) {
    case 0: s.Bob = breathe[cell]; break;
    case 1:
    case 2: {
      const double arms[3] = {250, 200, 150};
      s.Arm = arms[cell];
      s.Lean = cell;
      s.Stride = 2 + 2 * cell;
      break;
    }
    case 3: s.Arm = 250 - 10 * cell; s.BackArm = 290 - 15 * cell; s.Bob = -cell % 2; break;
    case 4: s.Lying = true; break;
    case 5: s.Lean = -2 - cell % 2; s.Hurt = true; s.Arm = 120; s.BackArm = 60; break;
    case 6: s.Crouch = 3; s.Hurt = true; s.Arm = 100; s.Lean = 2; break;
    case 7: s.Crouch = 2; s.Arm = 190 + 5 * cell; s.Lean = 1; break;
    case 8:
    case 9: {
      const int strides[3] = {4, 0, -4};
      s.Stride = strides[cell];
      s.Bob = cell == 1 ? -1 : 0;
      s.Arm = 100 + 25 * (cell - 1);
      s.BackArm = 100 - 25 * (cell - 1);
      break;
    }
    case 10: s.Arm = 260 + 10 * (cell % 2); s.Bob = -cell % 2; break;
    case 11: s.Arm = 225; s.Holding = true; s.Bob = breathe[cell]; break;
    default: break;
  }
  return s;
}

// --- Monsters ---------------------------------------------------------------------

void Eye(TCanvas& c, int x, int y, TRgb iris) {
  c.Fill(x, y, 4, 4, kWhite);
  c.Fill(x + 1, y + 1, 2, 2, iris);
}

TCanvas Mossling() {
  TCanvas c(48, 40);
  const TRgb moss[4] = {Hex(0x2b5a2a), Hex(0x3f7d36), Hex(0x5e9e46), Hex(0x8cc45c)};
  for (int y = 0; y < 40; ++y) {
    for (int x = 0; x < 48; ++x) {
      const double dx = (x - 23.5) / 21, dy = (y - 26) / 14.0;
      if (y < 26 ? dx * dx + dy * dy * 1.4 > 1 : dx * dx + dy * dy * 3 > 1) continue;
      const double light = (1 - (x - 12) / 48.0 - (y - 14) / 40.0) + 0.25 * Noise(x, y, 7);
      c.Set(x, y, moss[std::clamp(static_cast<int>(light * 2.1), 0, 3)]);
    }
  }
  // Little leaves on its head, a wide mouth, two eyes.
  c.Ellipse(20, 9, 3, 2, kLeafTones[4]);
  c.Ellipse(27, 7, 3, 2, kLeafTones[3]);
  c.Line(24, 13, 24, 9, kWoodTones[2]);
  Eye(c, 15, 20, kOutline);
  Eye(c, 27, 20, kOutline);
  c.Span(18, 29, 29, kOutline);
  c.Span(20, 27, 30, Hex(0x8a2a2a));
  c.Outline(0, 0, 48, 40, kOutline);
  return c;
}

TCanvas Thornback() {
  TCanvas c(112, 88);
  const TRgb hide[4] = {Hex(0x3a2a24), Hex(0x5a4030), Hex(0x7a5a3c), Hex(0x9c7a50)};
  // Thorny vines along its back first, so the body covers their roots.
  for (int k = 0; k < 9; ++k) {
    const int x = 24 + 8 * k, y = 22 + static_cast<int>(std::abs(k - 4) * 2.5);
    c.Line(x, y + 8, x + 3, y - 8, kLeafTones[1]);
    c.Line(x + 1, y + 8, x + 4, y - 8, kLeafTones[2]);
    c.Set(x + 4, y - 9, kLeafTones[4]);
    c.Line(x + 2, y - 2, x + 6, y - 4, Hex(0xd8c8a0));
  }
  // The body: a heavy boar of bark and bramble, head to the right (it faces
  // the party).
  for (int y = 0; y < 88; ++y) {
    for (int x = 0; x < 112; ++x) {
      const double dx = (x - 52) / 40.0, dy = (y - 46) / 24.0;
      const double hx = (x - 88) / 17.0, hy = (y - 50) / 16.0;
      if (dx * dx + dy * dy > 1 && hx * hx + hy * hy > 1) continue;
      const double light = 1.2 - (y - 22) / 46.0 + 0.35 * SmoothNoise(x, y, 6, 3) - 0.2;
      c.Set(x, y, hide[std::clamp(static_cast<int>(light * 2.4), 0, 3)]);
    }
  }
  // Legs.
  for (const int x : {26, 40, 62, 76}) {
    c.Fill(x, 64, 8, 18, hide[x % 3 == 0 ? 0 : 1]);
    c.Fill(x - 1, 80, 10, 4, kOutline);
  }
  // Snout, tusks, a red eye, moss patches.
  c.Ellipse(102, 54, 6, 5, hide[2]);
  c.Fill(103, 52, 2, 2, kOutline);
  c.Line(96, 60, 104, 64, kWhite);
  c.Line(96, 61, 103, 66, Hex(0xd8d0b8));
  Eye(c, 88, 44, kRed);
  c.Line(85, 42, 93, 44, kOutline);
  c.Ellipse(40, 36, 7, 3, kLeafTones[3]);
  c.Ellipse(64, 34, 6, 3, kLeafTones[2]);
  c.Ellipse(30, 50, 4, 2, kLeafTones[2]);
  c.Outline(0, 0, 112, 88, kOutline);
  return c;
}

// --- Battle animations ------------------------------------------------------------

// Five 96 x 96 cells of a sword's slash: a bright crescent that sweeps down
// and fades.
TCanvas Slash() {
  TCanvas c(480, 96);
  for (int cell = 0; cell < 5; ++cell) {
    const double sweep = 0.35 + 0.3 * cell;  // how much of the arc is drawn, in radians beyond the start
    const double fade = cell < 3 ? 0 : (cell - 2) * 0.3;
    for (int y = 0; y < 96; ++y) {
      for (int x = 0; x < 96; ++x) {
        const double dx = x - 56, dy = y - 40;
        const double r = std::sqrt(dx * dx + dy * dy);
        const double a = std::atan2(dy, dx);  // 0 right, pi/2 down
        const double from = std::numbers::pi * 0.55, to = from + sweep;
        double t = a < 0 ? a + 2 * std::numbers::pi : a;
        if (t < from || t > to) continue;
        const double width = 7 * (1 - (to - t) / (sweep + 0.2));
        if (std::abs(r - 30) > width) continue;
        const double edge = std::abs(r - 30) / std::max(width, 1.0);
        const TRgb inner = Mix(kWhite, Hex(0xb8d4ff), edge);
        if (Bayer(x, y) < fade) continue;
        c.Set(96 * cell + x, y, edge > 0.7 ? Hex(0x6a86d8) : inner);
      }
    }
  }
  return c;
}

// Five cells of a burst of fire: a spark, a ball, flames, embers.
TCanvas Flare() {
  TCanvas c(480, 96);
  for (int cell = 0; cell < 5; ++cell) {
    const double radius = 8 + 9 * cell;
    for (int y = 0; y < 96; ++y) {
      for (int x = 0; x < 96; ++x) {
        const double dx = x - 47.5, dy = y - 52;
        const double r = std::sqrt(dx * dx + dy * dy) + (dy < 0 ? dy * 0.3 : 0);
        const double flicker = 0.45 * SmoothNoise(x + 40 * cell, y + 11 * cell, 7, 9);
        const double v = 1 - r / radius + flicker - 0.2;
        if (v <= 0) continue;
        if (cell == 4 && Noise(x, y, 5) < 0.7) continue;
        const int tone = std::clamp(static_cast<int>(v * 5), 0, 3);
        c.Set(96 * cell + x, y, kFireTones[cell >= 3 ? std::max(0, tone - 1) : tone]);
      }
    }
  }
  return c;
}

}  // namespace

TCanvas DrawBattleHero() {
  TCanvas sheet(144, 48 * 12);
  for (int pose = 0; pose < 12; ++pose) {
    for (int cell = 0; cell < 3; ++cell) DrawFighter(sheet, 48 * cell, 48 * pose, Pose(pose, cell));
  }
  return sheet;
}

TCanvas DrawBattleWeapons() {
  // The wooden-hilted sword in three 64 x 64 cells of a swing from behind
  // the head down to the front (the hero faces left; its hand is near the
  // cell's centre).
  TCanvas c(192, 64);
  const double angles[3] = {-60, -120, -190};  // the blade's direction, degrees from pointing right
  const int hands[3][2] = {{30, 26}, {26, 24}, {22, 30}};
  for (int cell = 0; cell < 3; ++cell) {
    const double a = angles[cell] * std::numbers::pi / 180;
    const int hx = 64 * cell + hands[cell][0], hy = hands[cell][1];
    const int tx = hx + static_cast<int>(std::lround(std::cos(a) * 24));
    const int ty = hy + static_cast<int>(std::lround(std::sin(a) * 24));
    const int gx = hx + static_cast<int>(std::lround(std::cos(a) * 4));
    const int gy = hy + static_cast<int>(std::lround(std::sin(a) * 4));
    c.Line(gx, gy, tx, ty, kStoneTones[4]);
    c.Line(gx + 1, gy, tx + 1, ty, kStoneTones[3]);
    c.Line(gx, gy + 1, tx, ty + 1, kWhite);
    // The crossguard across the blade, the hilt behind it.
    const double p = a + std::numbers::pi / 2;
    c.Line(gx - static_cast<int>(std::lround(std::cos(p) * 4)), gy - static_cast<int>(std::lround(std::sin(p) * 4)),
           gx + static_cast<int>(std::lround(std::cos(p) * 4)), gy + static_cast<int>(std::lround(std::sin(p) * 4)),
           kYellow);
    c.Line(hx, hy, hx - static_cast<int>(std::lround(std::cos(a) * 4)),
           hy - static_cast<int>(std::lround(std::sin(a) * 4)), kWoodTones[2]);
    c.Outline(64 * cell, 0, 64, 64, kOutline);
  }
  return c;
}

TCanvas DrawMossling() { return Mossling(); }
TCanvas DrawThornback() { return Thornback(); }

TCanvas DrawWoodBackdrop() {
  // A glade of the Old Wood: a green-gold glow between dark trunks, ferns
  // and a trodden floor where the fight takes place.
  TCanvas c(320, 160);
  const TRgb sky[4] = {Hex(0x2e4a3a), Hex(0x466a48), Hex(0x6e9258), Hex(0xa8c070)};
  for (int y = 0; y < 160; ++y) {
    for (int x = 0; x < 320; ++x) {
      const double glow = 1 - std::abs(x - 170) / 200.0 - y / 140.0 + 0.5;
      c.Set(x, y, sky[std::clamp(static_cast<int>(glow * 3 + Bayer(x, y) - 0.5), 0, 3)]);
    }
  }
  // Far trees: pale trunks and crowns.
  for (int k = 0; k < 12; ++k) {
    const int x = 8 + 27 * k + static_cast<int>(Noise(k, 1, 3) * 12);
    c.Fill(x, 30, 6, 70, Hex(0x3a5a40));
    c.Ellipse(x + 3, 26, 18, 16, Hex(0x2f5238));
  }
  // Near trees: dark trunks with lit edges, framing the glade.
  for (const int x : {0, 34, 262, 296}) {
    c.Fill(x, 0, 22, 120, kWoodTones[0]);
    c.Fill(x + 16, 0, 4, 120, kWoodTones[1]);
    for (int y = 10; y < 120; y += 14) c.Span(x + 3, x + 12, y + (x % 5), kWoodTones[1]);
  }
  c.Fill(0, 0, 320, 14, kLeafTones[0]);
  for (int x = 0; x < 320; ++x) {
    const int hang = 14 + static_cast<int>(SmoothNoise(x, 0, 9, 4) * 16);
    c.Fill(x, 14, 1, hang - 14, kLeafTones[x % 7 == 0 ? 1 : 0]);
  }
  // The floor: moss and earth, a lighter trodden patch in the middle.
  const TRgb floor[5] = {kGrassTones[0], kGrassTones[1], kGrassTones[2], kDirtTones[1], kDirtTones[2]};
  for (int y = 96; y < 160; ++y) {
    for (int x = 0; x < 320; ++x) {
      const double dx = (x - 165) / 150.0, dy = (y - 128) / 30.0;
      const double patch = 1 - (dx * dx + dy * dy);
      const double n = SmoothNoise(x, y, 8, 5) * 0.6 + Bayer(x, y) * 0.4;
      const int tone = patch > 0.2 ? 3 + (n > 0.55 ? 1 : 0) : (n > 0.6 ? 2 : n > 0.3 ? 1 : 0);
      c.Set(x, y, floor[tone]);
    }
  }
  // Ferns along the edge of the floor.
  for (int k = 0; k < 26; ++k) {
    const int x = 6 + 12 * k + static_cast<int>(Noise(k, 2, 3) * 8);
    const int y = 100 + static_cast<int>(Noise(k, 3, 3) * 8);
    for (int f = -2; f <= 2; ++f) c.Line(x, y + 6, x + 4 * f, y - 4 + std::abs(f) * 2, kLeafTones[2 + (f + 2) % 2]);
  }
  return c;
}

TCanvas DrawSlash() { return Slash(); }
TCanvas DrawFlare() { return Flare(); }

}  // namespace zorv::demo
