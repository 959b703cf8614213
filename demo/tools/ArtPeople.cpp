// Character sheets and faces. A character is drawn from a description of
// its looks (hair, clothes, hat, beard) for each facing and step, then given
// a dark outline; objects and the boat are drawn the same way.
#include <algorithm>
#include <cmath>
#include <functional>

#include "Art.h"
#include "ArtPalette.h"

namespace zorv::demo {
namespace {

using namespace pal;

// Three tones of one colour: shadow, base, light.
struct TTone {
  // The order matters: kSkin and the stone triples of the lever and the crystal fill these by
  // position, darkest first.
  TRgb Dark, Base, Light;
};

// The shadow is mixed towards a dark purple rather than black, the light towards kWhite; the two
// doubles are the weights handed to Mix. Tone(0) serves as a filler where a look has no hat or
// scarf to colour.
TTone Tone(uint32_t base, double shade = 0.3, double light = 0.3) {
  const TRgb b = Hex(base);
  return {Mix(b, Hex(0x180c20), shade), b, Mix(b, kWhite, light)};
}

// Bald does more than remove hair: DrawFace also takes it as the sign of old age and draws narrow
// eyes.
enum class THair { Spiky, Long, Bald, Short, Bun };
enum class THat { None, Cap, StrawHat };
enum class TClothes { Tunic, Robe, Dress, Overalls, Vest };

// Looks are filled by position, so a new field belongs at the end, or each look below must be
// changed. Fields left off the end of a look take the defaults given here.
struct TLook {
  THair Hair;
  TTone HairTone;
  TClothes Clothes;
  TTone Top;
  // Legs, or the bib and straps of overalls. A robe hides the legs, so for robes this colour is
  // never drawn.
  TTone Bottom;
  THat Hat = THat::None;
  TTone HatTone = Tone(0xc8a050);
  bool Beard = false;
  // Read only when HasScarf is set, just as HatTone is read only when Hat is not None.
  TTone Scarf = Tone(0);
  bool HasScarf = false;
};

const TTone kSkin = {kSkinTones[1], kSkinTones[2], kSkinTones[3]};
const TRgb kEye = Hex(0x281830);
const TRgb kShoe = Hex(0x4a3026);

// The values are also the row numbers of a character's block in the sheet: PaintCharacter
// multiplies them by the cell height.
enum TFacing { kUp = 0, kRight = 1, kDown = 2, kLeft = 3 };

// Shaded horizontal span: lighter on the left, darker on the right.
void Shaded(TCanvas& c, int x0, int x1, int y, const TTone& tone) {
  // Both ends are included. The light end is tested first, so a span of one pixel comes out light,
  // and a span with x1 below x0 draws nothing.
  for (int x = x0; x <= x1; ++x) {
    const TRgb colour = x == x0 ? tone.Light : x == x1 ? tone.Dark : tone.Base;
    c.Set(x, y, colour);
  }
}

void ShadedRect(TCanvas& c, int x0, int y0, int x1, int y1, const TTone& tone) {
  for (int y = y0; y <= y1; ++y) Shaded(c, x0, x1, y, tone);
}

// One 24 x 32 cell of a person. `step` is -1, 0 or +1 (which foot leads).
void DrawPerson(TCanvas& c, const TLook& look, TFacing facing, int step) {
  // Parts are painted from back to front and later ones cover earlier ones, so the order of legs,
  // body, scarf, arms, head, hair, face, beard and hat must stay. The cell has to start empty.
  const bool side = facing == kLeft || facing == kRight;
  const bool long_clothes = look.Clothes == TClothes::Robe;
  // Legs and feet.
  if (!long_clothes) {
    if (side) {
      // The feet move apart around column 12: step 1 puts the front leg at 14 and the back leg at
      // 10, step -1 swaps them, and step 0 puts both at 12. The front shoe is one pixel longer on
      // its right side, which is the toe of a figure facing right.
      const int front = 12 + 2 * step, back = 12 - 2 * step;
      ShadedRect(c, back - 1, 24, back + 1, 28, look.Bottom);
      ShadedRect(c, front - 1, 24, front + 1, 28, look.Bottom);
      c.Fill(back - 1, 29, 3, 2, kShoe);
      c.Fill(front - 1, 29, 4, 2, kShoe);
    } else {
      // The leg that is lifted ends one row higher. With step 1 the left shoe covers rows 28 and
      // 29 while the right one stays on rows 29 and 30.
      const int left_drop = step < 0 ? 0 : step > 0 ? -1 : 0, right_drop = step > 0 ? 0 : step < 0 ? -1 : 0;
      ShadedRect(c, 9, 24, 11, 28 + left_drop, look.Bottom);
      ShadedRect(c, 13, 24, 15, 28 + right_drop, look.Bottom);
      c.Fill(9, 29 + left_drop, 3, 2, kShoe);
      c.Fill(13, 29 + right_drop, 3, 2, kShoe);
    }
  }
  // Body.
  switch (look.Clothes) {
    case TClothes::Robe:
      for (int y = 16; y <= 30; ++y) {
        // The robe widens by a pixel on each side every four rows: half is 4 at row 16, 5 at row
        // 20 and 7 from row 28.
        const int half = 4 + (y - 16) / 4;
        // The right end depends on the view: the robe is 2 * half + 1 pixels wide from the front
        // or back, but 2 * half - 1 from the side, so row 16 has 9 or 7 pixels.
        Shaded(c, 12 - half, 11 + half + (side ? 0 : 1) - (side ? 1 : 0), y, look.Top);
      }
      c.Fill(8, 30, 9, 1, look.Top.Dark);
      break;
    case TClothes::Dress:
      ShadedRect(c, 8, 16, 15, 21, look.Top);
      // The skirt flares by one pixel on each side every two rows, from columns 7 to 16 at row 22
      // to columns 5 to 18 at row 26. The legs drawn earlier show below it.
      for (int y = 22; y <= 26; ++y) Shaded(c, 7 - (y - 22) / 2, 16 + (y - 22) / 2, y, look.Top);
      c.Span(6, 17, 26, look.Top.Dark);
      c.Span(8, 15, 22, look.Top.Light);
      break;
    default:
      // Tunic, overalls and vest share this plain top; the tests below add what sets them apart.
      ShadedRect(c, 8, 16, 15, 23, look.Top);
      if (look.Clothes == TClothes::Tunic) {
        c.Span(8, 15, 22, Hex(0x5a3a22));  // belt
        c.Set(side ? (facing == kRight ? 14 : 9) : 11, 22, kYellow);
        c.Span(8, 15, 23, look.Top.Dark);
      }
      if (look.Clothes == TClothes::Overalls && facing != kUp) {
        ShadedRect(c, 9, 19, 14, 23, look.Bottom);
        c.Fill(9, 16, 1, 3, look.Bottom.Base);
        c.Fill(14, 16, 1, 3, look.Bottom.Base);
      }
      if (look.Clothes == TClothes::Vest && facing != kUp) {
        c.Fill(11, 16, 2, 7, Hex(0xe8e0d0));
        // Seen from the side the shirt strip is widened towards the face: columns 11 to 14 facing
        // right, 9 to 12 facing left.
        if (side) c.Fill(facing == kRight ? 13 : 9, 16, 2, 7, Hex(0xe8e0d0));
      }
      break;
  }
  if (look.HasScarf) {
    c.Span(8, 15, 16, look.Scarf.Base);
    c.Span(9, 14, 17, look.Scarf.Dark);
    // The loose end hangs down the back: in the middle area seen from behind, and on the side away
    // from the face in profile. From the front it is hidden, so nothing is added.
    if (facing == kUp) c.Fill(13, 17, 2, 4, look.Scarf.Base);
    if (facing == kRight) c.Fill(8, 17, 2, 4, look.Scarf.Base);
    if (facing == kLeft) c.Fill(14, 17, 2, 4, look.Scarf.Base);
  }
  // Arms swing against the legs.
  const TTone& sleeve = look.Top;
  if (side) {
    // The arm moves against the front leg: with step 1 the leg is at column 14 and the arm at 11.
    const int arm_x = 12 - step;
    ShadedRect(c, arm_x - 1, 17, arm_x + 1, 21, sleeve);
    c.Fill(arm_x - 1, 22, 3, 2, kSkin.Base);
  } else {
    // One arm reaches lower while the other is shortened at both ends. With step 1 the left sleeve
    // covers rows 17 to 22 with the hand below it, and the right sleeve only rows 18 to 20.
    const int left_swing = step, right_swing = -step;
    ShadedRect(c, 6, 17 + std::max(0, -left_swing), 7, 21 + left_swing, sleeve);
    ShadedRect(c, 16, 17 + std::max(0, -right_swing), 17, 21 + right_swing, sleeve);
    c.Fill(6, 22 + left_swing, 2, 2, kSkin.Base);
    c.Fill(16, 22 + right_swing, 2, 2, kSkin.Base);
  }
  // Head.
  c.Ellipse(12, 10.5, 6.6, 6.2, kSkin.Base);
  // Shades the right edge and the chin by recolouring pixels that are exactly the base skin tone,
  // so the clothes and scarf inside this box keep their colours. It has to run before the hair and
  // the nose are drawn; the hands lie below row 16 and are not touched.
  for (int y = 5; y <= 16; ++y) {
    for (int x = 5; x <= 18; ++x) {
      if (!c.IsSet(x, y) || c.Get(x, y) != kSkin.Base) continue;
      if (x >= 16 || y >= 15) c.Set(x, y, kSkin.Dark);
    }
  }
  const TTone& h = look.HairTone;
  // Hair on top and at the back; the face shows below the fringe.
  const auto hair_cap = [&](double bottom) {
    // Fills an ellipse slightly larger than the head and stops at bottom. The 0.5 measures from
    // pixel centres, so a bottom of 9 makes row 8 the last one painted. Light falls from the upper
    // left, and that test wins over the dark one.
    for (int y = 3; y <= 17; ++y) {
      for (int x = 4; x <= 19; ++x) {
        const double dx = (x + 0.5 - 12) / 7.2, dy = (y + 0.5 - 10) / 6.9;
        if (dx * dx + dy * dy > 1.0 || y + 0.5 > bottom) continue;
        c.Set(x, y, dx + dy < -0.6 ? h.Light : dx > 0.45 || dy > 0.5 ? h.Dark : h.Base);
      }
    }
  };
  switch (look.Hair) {
    case THair::Bald:
      // A ring of white hair round the sides and back.
      if (facing == kUp) {
        for (int x = 6; x <= 17; ++x) c.Fill(x, 10, 1, 4, x % 3 ? h.Base : h.Light);
      } else if (side) {
        const int back = facing == kRight ? 6 : 15;
        c.Fill(back, 9, 3, 5, h.Base);
        c.Fill(back, 9, 3, 1, h.Light);
      } else {
        c.Fill(5, 9, 2, 4, h.Base);
        c.Fill(17, 9, 2, 4, h.Base);
      }
      c.Set(10, 6, kSkin.Light);
      c.Set(11, 6, kSkin.Light);
      break;
    default: {
      // From behind the hair covers the head down to row 15, from the side to row 11, and from the
      // front only to row 8, which leaves the face free.
      const double bottom = facing == kUp ? 16 : side ? 12 : 9;
      hair_cap(bottom);
      if (facing == kDown) {
        // A fringe over the forehead.
        for (int x = 6; x <= 17; ++x) {
          // Some strands are two pixels long, the rest one: columns 6, 9, 12 and 15 for spiky
          // hair, 9, 13 and 17 for the others. The longest ends at row 10, just above the eyes at
          // row 11.
          const int length = look.Hair == THair::Spiky ? 1 + (x % 3 == 0) : 1 + (x % 4 == 1);
          c.Fill(x, 9, 1, length, (x % 3 == 0) ? h.Dark : h.Base);
        }
        c.Fill(5, 8, 2, 6, h.Base);
        c.Fill(17, 8, 2, 6, h.Dark);
      }
      if (side) {
        // The back of the head is hair down to the neck.
        const int x0 = facing == kRight ? 5 : 12, x1 = facing == kRight ? 11 : 18;
        for (int y = 9; y <= 15; ++y) {
          for (int x = x0; x <= x1; ++x) {
            const double dx = (x + 0.5 - 12) / 7.0, dy = (y + 0.5 - 10.5) / 6.5;
            // The ellipse test keeps this half box from squaring off the skull. It also repaints
            // the cap's lower rows in the base tone, so the cap's shading stays only above row 9
            // here.
            if (dx * dx + dy * dy <= 1.0) c.Set(x, y, h.Base);
          }
        }
        // Forward fringe.
        const int front = facing == kRight ? 16 : 7;
        c.Fill(front - 1, 8, 2, 2, h.Base);
      }
      break;
    }
  }
  if (look.Hair == THair::Spiky && facing != kUp) {
    // Tufts standing up from the crown.
    for (int i = 0; i < 3; ++i) {
      // In profile the tufts shift one pixel towards the back of the head.
      const int x = 8 + 3 * i + (facing == kRight ? -1 : facing == kLeft ? 1 : 0);
      c.Fill(x, 3, 3, 1, h.Base);
      c.Fill(x + 1, 1, 1, 2, i == 0 ? h.Light : h.Base);
      c.Set(x, 2, h.Base);
    }
  } else if (look.Hair == THair::Spiky) {
    for (int i = 0; i < 3; ++i) {
      c.Fill(8 + 3 * i, 3, 3, 1, h.Base);
      c.Fill(9 + 3 * i, 1, 1, 2, h.Base);
    }
  }
  if (look.Hair == THair::Long) {
    // Hair falling to the shoulders, with a red ribbon.
    if (facing == kDown) {
      // These locks are drawn after the body on purpose, so they fall over the shoulders down to
      // row 18.
      c.Fill(4, 10, 3, 9, h.Base);
      c.Fill(17, 10, 3, 9, h.Dark);
    } else if (facing == kUp) {
      ShadedRect(c, 6, 12, 17, 19, h);
    } else {
      const int back = facing == kRight ? 5 : 14;
      c.Fill(back, 10, 5, 9, h.Base);
    }
    c.Fill(facing == kLeft ? 13 : 9, 3, 3, 2, kRed);
  }
  if (look.Hair == THair::Bun) {
    c.Ellipse(facing == kRight ? 7 : facing == kLeft ? 17 : 12, facing == kDown ? 3.5 : 4.5, 3, 2.6, h.Base);
  }
  // Face.
  if (facing == kDown) {
    c.Fill(9, 11, 1, 2, kEye);
    c.Fill(14, 11, 1, 2, kEye);
    // Only the upper pixel of each eye is recoloured; the lower one keeps kEye. A bald character
    // keeps both pixels dark.
    c.Set(9, 11, look.Hair == THair::Bald ? kEye : Hex(0x4a3a70));
    c.Set(14, 11, look.Hair == THair::Bald ? kEye : Hex(0x4a3a70));
    c.Set(8, 13, Hex(0xf0a0a0));
    c.Set(15, 13, Hex(0xf0a0a0));
    c.Set(11, 14, kSkin.Dark);
    c.Set(12, 14, kSkin.Dark);
  } else if (side) {
    const int eye = facing == kRight ? 15 : 8;
    c.Fill(eye, 11, 1, 2, kEye);
    // This pixel is in the base tone again and must come after the skin shading, which would
    // darken it when the figure faces right.
    c.Set(facing == kRight ? 18 : 5, 12, kSkin.Base);  // nose
    c.Set(facing == kRight ? 14 : 9, 13, Hex(0xf0a0a0));
  }
  // The beard takes the hair's tones, so a look has no beard colour of its own. Being drawn after
  // the face, it covers the mouth.
  if (look.Beard && facing != kUp) {
    if (facing == kDown) {
      for (int y = 13; y <= 19; ++y) {
        // Full width down to row 15, then a pixel less on each side per row: half is 4 at row 16
        // and 1 at row 19, which leaves the tip at columns 11 and 12.
        const int half = y < 16 ? 5 : 5 - (y - 15);
        c.Span(12 - half, 11 + half, y, y % 2 ? h.Base : h.Light);
      }
      c.Span(10, 13, 13, h.Light);  // moustache
    } else {
      const int x0 = facing == kRight ? 12 : 7;
      for (int y = 13; y <= 18; ++y) c.Span(x0, x0 + 5 - (y > 15 ? y - 15 : 0), y, y % 2 ? h.Base : h.Light);
    }
  }
  // The hat is painted over finished hair and doesn't remove it. The cap starts at row 2, so spiky
  // tufts, which reach row 1, would still show above it.
  switch (look.Hat) {
    case THat::Cap: {
      const TTone& t = look.HatTone;
      for (int y = 3; y <= 7; ++y) Shaded(c, 6, 17, y, t);
      c.Span(7, 16, 2, t.Base);
      // The peak points where the figure looks: across the whole brow from the front, to one side
      // in profile, and not visible from behind.
      if (facing == kDown) c.Span(5, 18, 8, t.Dark);
      if (facing == kRight) c.Span(14, 20, 8, t.Dark);
      if (facing == kLeft) c.Span(3, 9, 8, t.Dark);
      break;
    }
    case THat::StrawHat: {
      const TTone& t = look.HatTone;
      // The dark ellipse is a little larger and half a pixel lower than the base one, so its rim
      // remains as the shadow under the brim.
      c.Ellipse(12, 7.5, 10.5, 2.6, t.Dark);
      c.Ellipse(12, 7, 10, 2.2, t.Base);
      c.Ellipse(12, 4.5, 5.5, 3.4, t.Base);
      c.Span(7, 16, 6, Hex(0xb03030));
      c.Span(9, 13, 2, t.Light);
      break;
    }
    case THat::None:
      break;
  }
}

// A sheet of 8 characters, each 3 steps by 4 facings, from a drawing
// function of (canvas, facing, frame) for a cell.
using TCellPainter = std::function<void(TCanvas& cell, TFacing facing, int frame)>;

// Index must be 0 to 7 for a 288 x 256 sheet, four characters to a row.
void PaintCharacter(TCanvas& sheet, int index, const TCellPainter& paint, bool outline = true) {
  for (int facing = 0; facing < 4; ++facing) {
    for (int frame = 0; frame < 3; ++frame) {
      // A fresh canvas for each cell means the outline is made from this one figure, without its
      // neighbours.
      TCanvas cell(24, 32);
      paint(cell, static_cast<TFacing>(facing), frame);
      if (outline) cell.Outline(0, 0, 24, 32, kOutline);
      // For example, index 5 facing down in frame 1 lands at x = 72 + 24 = 96 and y = 128 + 64 =
      // 192.
      const int x = 72 * (index % 4) + 24 * frame, y = 128 * (index / 4) + 32 * facing;
      sheet.Blit(cell, 0, 0, 24, 32, x, y);
    }
  }
}

void PaintPerson(TCanvas& sheet, int index, const TLook& look) {
  PaintCharacter(sheet, index, [&](TCanvas& cell, TFacing facing, int frame) {
    // Frames 0, 1 and 2 become steps -1, 0 and 1, so the middle frame is the one standing still.
    const int step = frame - 1;
    // Left-facing cells mirror the right-facing ones, for the same figure.
    if (facing == kLeft) {
      // Mirroring swaps the shading too, so people facing left are lit from the right. The outline
      // is added afterwards by PaintCharacter.
      TCanvas right(24, 32);
      DrawPerson(right, look, kRight, step);
      cell.BlitMirrored(right, 0, 0, 24, 32, 0, 0);
    } else {
      DrawPerson(cell, look, facing, step);
    }
  });
}

// The battle figure in ArtBattle.cpp repeats these hair, tunic, trouser and scarf colours as its
// own constants, so change both together. The hat tone and the beard flag are spelled out only to
// reach the scarf fields by position.
const TLook kHero = {THair::Spiky,
                     Tone(0xb0542c),
                     TClothes::Tunic,
                     Tone(0x3c6ad0),
                     Tone(0x6a5040),
                     THat::None,
                     Tone(0),
                     false,
                     Tone(0xf0f0e8, 0.25, 0.1),
                     true};
// The trousers tone only fills its place here, since a robe shows no legs.
const TLook kElder = {
    THair::Bald, Tone(0xe8e8f0, 0.2, 0.2), TClothes::Robe, Tone(0x7a4aa0), Tone(0x5a3a70), THat::None, Tone(0), true};
const TLook kMira = {THair::Long, Tone(0xf0c050), TClothes::Dress, Tone(0xe070a0), Tone(0x704030)};
const TLook kTobi = {THair::Short,   Tone(0x5a3a20), TClothes::Overalls, Tone(0xe8d8b0),
                     Tone(0x4a78b0), THat::Cap,      Tone(0xd84a3a)};
const TLook kFisher = {THair::Short,   Tone(0x3a3030), TClothes::Vest, Tone(0x4a8a5a),
                       Tone(0x5a5a70), THat::StrawHat, Tone(0xe0c070)};
const TLook kBaker = {THair::Bun, Tone(0x8a4a2a), TClothes::Dress, Tone(0x5a9ad0), Tone(0x704030)};
const TLook kPeddler = {THair::Short,   Tone(0x2a2a2a), TClothes::Robe, Tone(0x3a7a6a),
                        Tone(0x6a4a30), THat::Cap,      Tone(0xc89030), true};

// --- Objects -------------------------------------------------------------------

// Thornback, the guardian of the Old Wood, as it waits on the path: a
// hunched beast of bark with thorns on its back, breathing.
void DrawThornbackOnMap(TCanvas& c, int frame) {
  // In frame 1 the whole body moves up a pixel while the legs stay where they are, which reads as
  // a breath.
  const int lift = frame == 1 ? 1 : 0;
  for (int k = 0; k < 5; ++k) {
    c.Line(3 + 4 * k, 17 - lift, 5 + 4 * k, 9 - lift + (k % 2) * 2, kLeafTones[1 + k % 2]);
  }
  c.Ellipse(11.5, 22 - lift, 10.5, 7.5, kWoodTones[1]);
  c.Ellipse(10.5, 20 - lift, 8, 4.5, kWoodTones[2]);
  c.Ellipse(19.5, 24 - lift, 4.5, 4, kWoodTones[2]);
  c.Fill(18, 22 - lift, 2, 2, kRed);
  c.Line(20, 27 - lift, 23, 28 - lift, kWhite);
  for (const int x : {4, 9, 14, 18}) c.Fill(x, 28, 3, 3, kWoodTones[0]);
}

void DrawChest(TCanvas& c, bool open, int frame) {
  const TTone wood = Tone(0xa0602c);
  const TRgb band = Hex(0xd8b048);
  c.Ellipse(12, 29, 9, 2, Hex(0x2f6b3a));
  ShadedRect(c, 4, 20, 19, 28, wood);
  c.Span(4, 19, 24, band);
  c.Fill(4, 20, 1, 9, band);
  c.Fill(19, 20, 1, 9, band);
  // The box below is the same in both states. The closed lid fills rows 14 to 19; the open one
  // moves up to rows 9 to 15 and leaves rows 16 to 19 for the dark inside.
  if (!open) {
    for (int y = 14; y <= 19; ++y) Shaded(c, 4, 19, y, wood);
    c.Span(5, 18, 14, wood.Light);
    c.Span(4, 19, 19, band);
    c.Fill(11, 18, 2, 4, band);
    c.Set(11, 20, Hex(0x3a2010));
    // The glint in the middle frame is the only use of frame, so an open chest looks alike in all
    // three frames.
    if (frame == 1) c.Set(6, 15, kWhite);
  } else {
    // The lid stands open behind; inside is dark.
    for (int y = 9; y <= 15; ++y) Shaded(c, 4, 19, y, wood);
    c.Span(4, 19, 9, band);
    c.Fill(5, 16, 14, 4, Hex(0x2a1a14));
    c.Span(4, 19, 20, band);
  }
}

void DrawGate(TCanvas& c, bool open) {
  const TTone wood = Tone(0x8a5a30);
  const TRgb iron = Hex(0x404048);
  if (!open) {
    ShadedRect(c, 4, 4, 19, 31, wood);
    for (int x = 7; x < 19; x += 3) c.Fill(x, 4, 1, 28, wood.Dark);
    // The seam between the two doors goes over the planks, and the yellow handles then sit
    // directly on either side of it.
    c.Fill(11, 4, 2, 28, Hex(0x3a2414));
    c.Span(4, 19, 9, iron);
    c.Span(4, 19, 25, iron);
    c.Set(10, 17, kYellow);
    c.Set(13, 17, kYellow);
    c.Span(4, 19, 4, wood.Light);
  } else {
    // The doors stand open to both sides.
    ShadedRect(c, 2, 4, 5, 31, wood);
    // Each open door is four columns wide at the edge, and columns 6 to 17 between them are left
    // unpainted.
    ShadedRect(c, 18, 4, 21, 31, wood);
    c.Span(2, 5, 9, iron);
    c.Span(18, 21, 9, iron);
    c.Span(2, 5, 25, iron);
    c.Span(18, 21, 25, iron);
  }
}

void DrawLever(TCanvas& c, bool pulled) {
  c.Ellipse(12, 29.5, 6, 1.6, Hex(0x2f6b3a));
  // The braces fill a TTone by position: shadow, base, light.
  ShadedRect(c, 7, 21, 16, 29, {kStoneTones[1], kStoneTones[2], kStoneTones[3]});
  c.Span(7, 16, 21, kStoneTones[4]);
  c.Fill(10, 22, 4, 2, kStoneTones[0]);
  if (!pulled) {
    c.Line(12, 22, 9, 12, kWoodTones[2]);
    c.Line(13, 22, 10, 12, kWoodTones[3]);
    c.Ellipse(9.5, 11.5, 2.2, 2.2, kRed);
    c.Set(9, 10, kWhite);
  } else {
    // Pulling shows twice, by the stick leaning to the other side and by the knob turning from red
    // to green.
    c.Line(12, 22, 18, 14, kWoodTones[2]);
    c.Line(13, 22, 19, 14, kWoodTones[3]);
    c.Ellipse(19, 13.5, 2.2, 2.2, Hex(0x58c858));
    c.Set(18, 12, kWhite);
  }
}

void DrawCrystal(TCanvas& c, int frame) {
  // A pedestal with a floating crystal that rises, glows and falls.
  c.Ellipse(12, 29.5, 8, 2, Hex(0x5c5c6c));
  ShadedRect(c, 7, 24, 16, 29, {kStoneTones[2], kStoneTones[3], kStoneTones[4]});
  c.Span(6, 17, 24, kStoneTones[4]);
  const int lift = frame == 1 ? 1 : frame == 2 ? 2 : 0;
  // The same lift is taken from all three, so the crystal keeps its shape while it floats, and
  // both halves stay 8 rows high, which keeps the divisors below from being zero.
  const int top = 4 - lift, mid = 12 - lift, bottom = 20 - lift;
  for (int y = top; y <= bottom; ++y) {
    // Half the width grows from 0 at the tip to 5 at the middle and shrinks again: four rows below
    // top it is 4 * 5 / 8 = 2. Where it is 0 the inner loop draws nothing, so the visible tip
    // starts two rows below top.
    const int half = y <= mid ? (y - top) * 5 / (mid - top) : (bottom - y) * 5 / (bottom - mid);
    for (int x = 12 - half; x <= 11 + half; ++x) {
      TRgb colour = x < 12 ? kCrystalTones[2] : kCrystalTones[1];
      // The two leftmost pixels of the upper half keep the previous tone, as an edge beside the
      // brightest facet.
      if (y < mid && x < 12 && x > 12 - half + 1) colour = kCrystalTones[3];
      if (y > mid) colour = x < 12 ? kCrystalTones[1] : kCrystalTones[0];
      c.Set(x, y, colour);
    }
  }
  if (frame == 2) {
    c.Set(5, 8, kWhite);
    c.Set(18, 6, kCrystalTones[3]);
    c.Set(19, 15, kWhite);
  }
  if (frame == 1) {
    c.Set(4, 14, kCrystalTones[3]);
    c.Set(18, 11, kWhite);
  }
}

void DrawFlag(TCanvas& c, int frame) {
  c.Ellipse(12, 30, 4, 1.4, Hex(0x2f6b3a));
  c.Fill(8, 3, 2, 27, kWoodTones[3]);
  c.Fill(9, 3, 1, 27, kWoodTones[1]);
  c.Ellipse(9, 2.5, 1.6, 1.6, kYellow);
  for (int x = 10; x <= 20; ++x) {
    // The wave moves the cloth by at most one row. The phase step of 2.1 is about a third of a
    // full turn, so three frames make nearly one whole cycle: at the pole the cloth starts at row
    // 4, then 5, then 3.
    const int wave = static_cast<int>(std::lround(1.2 * std::sin((x - 10) * 0.7 + frame * 2.1)));
    c.Fill(x, 4 + wave, 1, 7, (x / 2) % 2 ? kRed : Hex(0xf8f0e0));
  }
}

void DrawBoat(TCanvas& c, TFacing facing, int frame) {
  const TTone hull = Tone(0x9a6434);
  // The outer frames sit one row lower than the middle one. Every part adds bob, so hull, mast,
  // sail and ripples move together.
  const int bob = frame == 1 ? 0 : 1;
  c.Ellipse(12, 27 + bob, 11, 3, Hex(0x94cff2));  // ripples around the hull
  if (facing == kLeft || facing == kRight) {
    const bool right = facing == kRight;
    for (int y = 20 + bob; y <= 27 + bob; ++y) {
      const int inset = (y - (20 + bob)) / 2;
      // The hull narrows by a pixel at each end every two rows and stops two columns short at the
      // bow. The light rim drawn next spans columns 1 to 22, so it juts out over the bow.
      const int x0 = 1 + inset + (right ? 0 : 2), x1 = 22 - inset - (right ? 2 : 0);
      Shaded(c, x0, x1, y, hull);
    }
    c.Span(1, 22, 20 + bob, hull.Light);
    c.Fill(11, 4 + bob, 2, 17, kWoodTones[1]);
    for (int y = 5 + bob; y <= 17 + bob; ++y) {
      // A triangular sail: 0 extra columns at the top, 8 * 12 / 12 = 8 at the bottom row, always
      // growing from the mast towards the bow.
      const int width = (y - (5 + bob)) * 8 / 12;
      if (right) {
        c.Span(13, 13 + width, y, kWhite);
      } else {
        c.Span(10 - width, 10, y, kWhite);
      }
    }
  } else {
    for (int y = 8 + bob; y <= 29 + bob; ++y) {
      const double t = (y - 8 - bob) / 21.0;
      // The root rounds the bow, which is the narrow end: at the top when sailing up, at the
      // bottom when sailing down. t runs from 0 to 1, so neither root gets a negative number.
      const double shape = facing == kUp ? std::sqrt(t) : std::sqrt(1 - t);
      // The factor 1.3 with the cap at 1 gives full width after about 60 percent of the length.
      // The hull is 2 pixels wide at the tip, where half is 1, and 16 at its widest, where 7.5
      // rounds to 8.
      const int half = static_cast<int>(std::lround(1 + 6.5 * std::min(1.0, shape * 1.3)));
      Shaded(c, 12 - half, 11 + half, y, hull);
    }
    c.Fill(11, 6 + bob, 2, 16, kWoodTones[1]);
    c.Fill(5, 12 + bob, 14, 6, kWhite);
    c.Span(5, 18, 12 + bob, Hex(0xd8d8e0));
  }
}

// --- Faces -----------------------------------------------------------------------

void DrawFace(TCanvas& sheet, int index, const TLook& look, bool smile) {
  // The face is built on its own canvas from back to front and copied to the sheet only at the
  // end, so the pixel tests and the outline concern this face alone.
  TCanvas c(48, 48);
  const TTone& h = look.HairTone;
  // Shoulders and clothes.
  for (int y = 36; y < 48; ++y) {
    const int half = 12 + (y - 36);
    Shaded(c, 24 - half, 23 + half, y, look.Top);
  }
  if (look.HasScarf) {
    c.Ellipse(24, 37, 11, 3.5, look.Scarf.Base);
    c.Span(15, 33, 38, look.Scarf.Dark);
  }
  if (look.Clothes == TClothes::Vest) c.Fill(20, 36, 8, 12, Hex(0xe8e0d0));
  if (look.Clothes == TClothes::Overalls) {
    c.Fill(17, 40, 14, 8, look.Bottom.Base);
    c.Fill(18, 36, 2, 5, look.Bottom.Base);
    c.Fill(28, 36, 2, 5, look.Bottom.Base);
  }
  // Painted over the scarf but under the head, so the head overlaps its top.
  c.Fill(20, 31, 8, 6, kSkin.Dark);  // neck
  // Head.
  c.Ellipse(24, 21, 13, 14, kSkin.Base);
  for (int y = 0; y < 48; ++y) {
    for (int x = 0; x < 48; ++x) {
      // As in DrawPerson, only pixels of exactly the base skin tone are shaded, which must happen
      // before hair and features. This loop covers the whole picture, so clothes in that very
      // colour would be shaded as well.
      if (c.IsSet(x, y) && c.Get(x, y) == kSkin.Base && (x > 32 || y > 30)) c.Set(x, y, kSkin.Dark);
      if (c.IsSet(x, y) && c.Get(x, y) == kSkin.Base && x < 17 && y < 20) c.Set(x, y, kSkin.Light);
    }
  }
  // Ears.
  c.Ellipse(11, 22, 2.2, 3.2, kSkin.Dark);
  c.Ellipse(37, 22, 2.2, 3.2, kSkin.Dark);
  // Hair.
  const auto cap = [&](double bottom, double rx, double ry) {
    for (int y = 0; y < 48; ++y) {
      for (int x = 0; x < 48; ++x) {
        const double dx = (x + 0.5 - 24) / rx, dy = (y + 0.5 - 19) / ry;
        // Unlike hair_cap, this compares the row number itself, so the row equal to bottom is
        // still painted.
        if (dx * dx + dy * dy > 1.0 || y > bottom) continue;
        c.Set(x, y, dx + dy < -0.7 ? h.Light : dx > 0.5 ? h.Dark : h.Base);
      }
    }
  };
  switch (look.Hair) {
    case THair::Bald:
      c.Ellipse(11, 19, 3, 6, h.Base);
      c.Ellipse(37, 19, 3, 6, h.Dark);
      c.Ellipse(19, 12, 3, 1.5, kSkin.Light);
      break;
    case THair::Spiky:
      cap(15, 15, 14);
      // Tufts standing up from the crown, drawn as filled wedges.
      for (int i = 0; i < 5; ++i) {
        const int x = 13 + 5 * i;
        for (int y = 1; y <= 7; ++y) {
          // Each wedge is 1 pixel wide at rows 1 and 2 and 7 at row 7. The tufts are 5 columns
          // apart, so they merge at the base.
          const int half = (y - 1) / 2;
          c.Span(x - half, x + half, y, i < 2 ? h.Light : h.Base);
        }
      }
      for (int x = 12; x < 37; x += 4) c.Line(x, 14, x + 2, 17, h.Base);
      c.Fill(10, 12, 3, 12, h.Base);
      c.Fill(35, 12, 3, 12, h.Dark);
      break;
    case THair::Long:
      cap(15, 15, 14);
      // Long enough to cover the ears and reach row 37, over the shoulders that begin at row 36.
      c.Fill(9, 12, 5, 26, h.Base);
      c.Fill(34, 12, 5, 26, h.Dark);
      for (int x = 13; x < 36; x += 5) c.Line(x, 14, x + 3, 17, h.Base);
      c.Ellipse(16, 7, 4, 2.5, kRed);
      break;
    case THair::Short:
    case THair::Bun:
      cap(14, 14.5, 13.5);
      c.Fill(10, 12, 3, 9, h.Base);
      c.Fill(35, 12, 3, 9, h.Dark);
      if (look.Hair == THair::Bun) c.Ellipse(24, 4, 6, 4, h.Base);
      break;
  }
  // Eyes, brows, nose, mouth.
  const bool old = look.Hair == THair::Bald;
  for (int side = 0; side < 2; ++side) {
    const int ex = side == 0 ? 17 : 27;
    if (old) {
      c.Span(ex, ex + 3, 23, kEye);
      c.Span(ex - 1, ex + 4, 19, h.Base);
    } else {
      c.Fill(ex, 20, 4, 6, kEye);
      // The iris is set inside the 4 x 6 eye, leaving a dark rim around it, and the white pixel
      // goes on last as a highlight on the same side of both eyes.
      c.Fill(ex + 1, 21, 2, 4, Hex(0x4a3a70));
      c.Set(ex + 1, 21, kWhite);
      c.Span(ex - 1, ex + 4, 18, look.Hair == THair::Long ? h.Dark : h.Dark);
    }
  }
  c.Set(24, 27, kSkin.Dark);
  c.Set(23, 28, kSkin.Dark);
  if (smile) {
    c.Span(21, 26, 31, Hex(0x9a4a40));
    c.Set(20, 30, Hex(0x9a4a40));
    c.Set(27, 30, Hex(0x9a4a40));
  } else {
    c.Span(22, 25, 31, Hex(0x9a4a40));
  }
  c.Ellipse(15.5, 28, 2, 1.2, Hex(0xf0a0a0));
  c.Ellipse(32.5, 28, 2, 1.2, Hex(0xf0a0a0));
  // Any look with a vest gets the moustache, but only here; the walking figure has none.
  if (look.Clothes == TClothes::Vest) {  // the fisherman's moustache
    c.Span(19, 28, 29, h.Base);
    c.Span(18, 20, 30, h.Base);
    c.Span(27, 29, 30, h.Base);
  }
  if (look.Beard) {
    for (int y = 29; y < 45; ++y) {
      // The beard keeps its full width down to row 36 and then tapers to half = 2 at row 44.
      const int half = y < 36 ? 10 : 10 - (y - 36);
      for (int x = 24 - half; x < 24 + half; ++x) {
        // This leaves columns 20 to 27 open in rows 29 to 31. The moustache below closes row 29
        // again, so rows 30 and 31 stay free, which is just where the mouth and its raised corners
        // are.
        if (y < 32 && x > 19 && x < 28) continue;  // the mouth shows
        c.Set(x, y, (x + y) % 3 ? h.Base : h.Light);
      }
    }
    c.Span(18, 29, 29, h.Light);
  }
  if (look.Hat == THat::Cap) {
    const TTone& t = look.HatTone;
    c.Ellipse(24, 10, 15, 8, t.Base);
    c.Fill(9, 10, 30, 5, t.Base);
    c.Span(8, 40, 15, t.Dark);
    c.Span(8, 40, 16, t.Dark);
    c.Ellipse(20, 6, 5, 2, t.Light);
  }
  if (look.Hat == THat::StrawHat) {
    const TTone& t = look.HatTone;
    c.Ellipse(24, 13, 23, 5, t.Dark);
    c.Ellipse(24, 12, 22, 4, t.Base);
    c.Ellipse(24, 7, 12, 6, t.Base);
    c.Span(12, 36, 11, Hex(0xb03030));
    c.Span(16, 30, 3, t.Light);
  }
  c.Outline(0, 0, 48, 48, kOutline);
  // Four faces to a row: index 6 goes to x = 96, y = 48.
  sheet.Blit(c, 0, 0, 48, 48, 48 * (index % 4), 48 * (index / 4));
}

}  // namespace

TCanvas DrawHeroSheet() {
  TCanvas sheet(288, 256);
  PaintPerson(sheet, 0, kHero);
  return sheet;
}

TCanvas DrawPeopleSheet() {
  TCanvas sheet(288, 256);
  // The same people stand one index later in DrawFaces, where the hero takes place 0. Keep both
  // orders in step when adding someone.
  PaintPerson(sheet, 0, kElder);
  PaintPerson(sheet, 1, kMira);
  PaintPerson(sheet, 2, kTobi);
  PaintPerson(sheet, 3, kFisher);
  PaintPerson(sheet, 4, kBaker);
  PaintPerson(sheet, 5, kPeddler);
  return sheet;
}

TCanvas DrawObjectSheet() {
  TCanvas sheet(288, 256);
  // Each object shows its states by facing: down the first (closed, up,
  // resting), up the second (open, pulled).
  PaintCharacter(sheet, 0, [](TCanvas& c, TFacing facing, int frame) { DrawChest(c, facing != kDown, frame); });
  // Only the row facing down shows the closed state; the up, right and left rows all show the open
  // one. The frame is ignored, so the three cells of a row are equal.
  PaintCharacter(sheet, 1, [](TCanvas& c, TFacing facing, int) { DrawGate(c, facing != kDown); });
  PaintCharacter(sheet, 2, [](TCanvas& c, TFacing facing, int) { DrawLever(c, facing != kDown); });
  // The crystal, the flag and the beast ignore the facing, so their four rows are identical and
  // only the frames differ.
  PaintCharacter(sheet, 3, [](TCanvas& c, TFacing, int frame) { DrawCrystal(c, frame); });
  PaintCharacter(sheet, 4, [](TCanvas& c, TFacing, int frame) { DrawFlag(c, frame); });
  PaintCharacter(sheet, 5, [](TCanvas& c, TFacing, int frame) { DrawThornbackOnMap(c, frame); });
  return sheet;
}

TCanvas DrawVehicleSheet() {
  TCanvas sheet(288, 256);
  // The boat goes straight to PaintCharacter and not through the mirroring of PaintPerson, so
  // DrawBoat draws its left view itself and the hull stays lit from the left.
  PaintCharacter(sheet, 0, [](TCanvas& c, TFacing facing, int frame) { DrawBoat(c, facing, frame); });
  return sheet;
}

TCanvas DrawFaces() {
  TCanvas sheet(192, 192);
  DrawFace(sheet, 0, kHero, true);
  DrawFace(sheet, 1, kElder, true);
  DrawFace(sheet, 2, kMira, true);
  DrawFace(sheet, 3, kTobi, true);
  DrawFace(sheet, 4, kFisher, false);
  DrawFace(sheet, 5, kBaker, true);
  DrawFace(sheet, 6, kPeddler, false);
  return sheet;
}

}  // namespace zorv::demo
