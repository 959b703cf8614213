// The tileset "World": water with its shore pieces, animated tiles, twelve
// kinds of auto-joined ground and the plain lower and upper tiles.
//
// Textures repeat every 16 pixels: the player builds water and auto-joined
// tiles from 8 x 8 quarters taken at the same place inside a 16 x 16 tile,
// so a texture of that period joins without seams whichever pieces meet.
#include <algorithm>
#include <cmath>
#include <functional>

#include "Art.h"
#include "ArtPalette.h"
#include "TileIds.h"

namespace zorv::demo {
namespace {

using namespace pal;
using TTexture = std::function<TRgb(int x, int y)>;

// C++'s % keeps the sign of its left operand, so a plain v % 16 would give -1 for -1. Adding 16
// and reducing again gives 15, and 17 still gives 1. The textures rely on this when they look one
// row above row 0.
int Wrap16(int v) { return ((v % 16) + 16) % 16; }

// Smooth noise that repeats every 16 pixels.
double TileNoise(int x, int y, int cell, int seed) {
  // cell must divide 16 evenly, or the lattice would not close on itself at the tile edge. The
  // callers pass 8, giving 2 cells a side, or 4, giving 4 cells; a cell above 16 would make cells
  // zero and the modulo below a division by zero.
  const int cells = 16 / cell;
  const int x0 = Wrap16(x) / cell, y0 = Wrap16(y) / cell;
  // Sampled at pixel centres: with cell 8, tx runs from 0.0625 at the first pixel to 0.9375 at the
  // eighth, so both sides of a lattice line are equally far from it.
  const double tx = (Wrap16(x) % cell + 0.5) / cell, ty = (Wrap16(y) % cell + 0.5) / cell;
  // The modulo is what closes the pattern. With cell 8 and x = 12, x0 is 1 and the right-hand
  // neighbour 2 wraps to 0, so the right edge of the tile blends toward the value that its left
  // edge starts from.
  const auto at = [&](int i, int j) { return Noise(i % cells, j % cells, seed); };
  const double a = at(x0, y0), b = at(x0 + 1, y0), c = at(x0, y0 + 1), d = at(x0 + 1, y0 + 1);
  // The curve 3t² - 2t³ is flat at both ends, so the blend has no visible crease where one lattice
  // cell meets the next.
  const double sx = tx * tx * (3 - 2 * tx), sy = ty * ty * (3 - 2 * ty);
  return (a + (b - a) * sx) * (1 - sy) + (c + (d - c) * sx) * sy;
}

// One independent value per pixel, for scattered specks. Callers compare it with a small
// threshold, and ask again at y - 1 or y + 1 to colour the pixels next to a speck, so Noise has to
// return the same value for the same arguments.
double Spot(int x, int y, int seed) { return Noise(Wrap16(x), Wrap16(y), seed); }

// Uses three noise seeds, seed to seed + 2, for broad shade, blades and rare bright specks. The
// later tests overwrite the earlier ones, so a speck wins over a blade and a blade over the shade.
TRgb GrassAt(int x, int y, int seed = 11) {
  const double shade = TileNoise(x, y, 8, seed);
  TRgb colour = shade < 0.3 ? kGrassTones[1] : kGrassTones[2];
  if (shade > 0.8) colour = Mix(kGrassTones[2], kGrassTones[3], 0.5);
  // Little blades: a dark stroke with a light tip.
  if (Spot(x, y, seed + 1) < 0.045 || Spot(x, y - 1, seed + 1) < 0.045) colour = kGrassTones[1];
  // A blade takes three pixels from one speck. With a speck at row 9, rows 9 and 10 turn dark
  // through the test above, and row 8 turns light here because it looks one row down.
  if (Spot(x, y + 1, seed + 1) < 0.045) colour = kGrassTones[3];
  if (Spot(x, y, seed + 2) < 0.015) colour = kGrassTones[4];
  return colour;
}

// A two-argument wrapper is needed because TTexture calls its target with x and y only, and a
// default argument such as GrassAt's seed is lost when a function is converted to std::function.
TRgb PlainGrassAt(int x, int y) { return GrassAt(x, y); }

// Noise with 4 pixel cells gives a finer mottling than the 8 pixel cells of the other ground, and
// the blades are laid over it column by column.
TRgb MeadowAt(int x, int y) {
  TRgb colour = TileNoise(x, y, 4, 21) < 0.45 ? kGrassTones[0] : kGrassTones[1];
  const int column = Wrap16(x);
  // Tall blades in every other column, of changing height.
  if (column % 2 == 0 && Spot(column, 0, 22) < 0.7) {
    // Row 1 of the noise sets the blade's height, while row 0 decided whether the column has one,
    // so the two choices are independent. The whole column shares one value, which keeps the blade
    // in one piece.
    const int top = static_cast<int>(Spot(column, 1, 22) * 8);
    // A blade is three rows long and repeats every 8 rows, but it is cut at the end of its 8 rows
    // instead of wrapping: a top of 6 colours rows 6 and 7, then 14 and 15. The next line lightens
    // the top row, so it has to follow this one.
    if (Wrap16(y) % 8 >= top % 8 && Wrap16(y) % 8 < top % 8 + 3) colour = kGrassTones[2];
    if (Wrap16(y) % 8 == top % 8) colour = kGrassTones[3];
  }
  return colour;
}

// Seed 32 makes small clods, a dark pixel with a light one directly above it, because the second
// test reads the row below. Where clods touch, the light pixel wins, and the specks of seed 33 go
// over both.
TRgb DirtAt(int x, int y) {
  TRgb colour = TileNoise(x, y, 8, 31) < 0.4 ? Mix(kDirtTones[2], kDirtTones[1], 0.35) : kDirtTones[2];
  if (Spot(x, y, 32) < 0.05) colour = kDirtTones[1];
  if (Spot(x, y + 1, 32) < 0.05) colour = kDirtTones[3];
  if (Spot(x, y, 33) < 0.03) colour = kDirtTones[4];
  return colour;
}

TRgb SandAt(int x, int y) {
  TRgb colour = TileNoise(x, y, 8, 41) < 0.4 ? kSandTones[1] : kSandTones[2];
  if (Spot(x, y, 42) < 0.05) colour = kSandTones[0];
  if (Spot(x, y, 43) < 0.05) colour = kSandTones[3];
  return colour;
}

// Stones in 8 x 8 cells, rounded, with mortar between.
TRgb CobbleAt(int x, int y, const TRgb* ramp) {
  // ramp needs at least five entries, since indices 1 to 4 are read. Coordinates are wrapped
  // first, so the result repeats every 16 pixels whatever x and y are passed.
  const int cx = Wrap16(x) % 8, cy = Wrap16(y) % 8;
  // Numbers the four stones of the tile 0 to 3: (12, 3) is in stone 1 and (3, 12) in stone 2. The
  // tone below is looked up by this number, so a stone has one tone over its whole face.
  const int cell = Wrap16(x) / 8 + 2 * (Wrap16(y) / 8);
  // Column 7 and row 7 are mortar, which leaves a 7 x 7 stone. Its four corner pixels count as
  // mortar too, and that alone makes the stone look round. It also means the light and dark edge
  // tests below never hit the same pixel.
  const bool gap = cx == 7 || cy == 7 || ((cx == 0 || cx == 6) && (cy == 0 || cy == 6));
  if (gap) return ramp[1];
  const double tone = Noise(cell, 0, 51);
  TRgb colour = tone < 0.33 ? ramp[2] : tone < 0.66 ? Mix(ramp[2], ramp[3], 0.5) : ramp[3];
  if (cy == 0 || cx == 0) colour = ramp[4];
  if (cy == 6 || cx == 6) colour = ramp[2];
  return colour;
}

// Round clumps of leaves in 8 x 8 cells, lit from the top left.
TRgb LeavesAt(int x, int y, int seed, const TRgb* ramp) {
  // ramp runs from darkest at 0 to lightest at 4 and needs five entries. The clump's centre lies
  // at 3.5, between pixels, so it is symmetric within its 8 x 8 cell.
  const int cx = Wrap16(x) % 8, cy = Wrap16(y) % 8;
  const double dx = cx - 3.5, dy = cy - 3.5;
  const double d = std::sqrt(dx * dx + dy * dy);
  TRgb colour = ramp[1];
  // Each test narrows the one before, so the order matters. dx + dy is negative toward the top
  // left: pixel (2, 3) has d = 1.58 and a sum of -2 and gets ramp[4], while (3, 3) has a sum of
  // exactly -1 and stays at ramp[3].
  if (d < 4.2) colour = ramp[2];
  if (d < 3.0 && dx + dy < 0) colour = ramp[3];
  if (d < 1.6 && dx + dy < -1) colour = ramp[4];
  if (d >= 3.6 && dx + dy > 1) colour = ramp[0];
  if (Spot(x, y, seed) < 0.06) colour = ramp[0];
  return colour;
}

// Each 8 x 8 cell holds one flower, and the cell number 0 to 3 fixes both its petal colour and its
// place, so the bed looks irregular without any noise in the flowers.
TRgb FlowerBedAt(int x, int y) {
  TRgb colour = TileNoise(x, y, 8, 61) < 0.5 ? kDirtTones[1] : Mix(kDirtTones[1], kDirtTones[2], 0.5);
  const int cx = Wrap16(x) % 8, cy = Wrap16(y) % 8;
  const int cell = Wrap16(x) / 8 + 2 * (Wrap16(y) / 8);
  static constexpr TRgb kPetals[4] = {kRed, kYellow, kWhite, kPink};
  const TRgb petal = kPetals[cell % 4];
  // Gives the centres (2, 2), (5, 3), (4, 4) and (3, 5) for cells 0 to 3. Both values stay within
  // 2 to 5, so the petals one pixel around never leave the cell. For cell 3 the leaf row fy + 3
  // would be 8, past the cell, so that flower shows a stem but no leaves.
  const int fx = 2 + (cell * 3) % 4, fy = 2 + (cell * 5) % 4;
  if ((cx == fx && std::abs(cy - fy) == 1) || (cy == fy && std::abs(cx - fx) == 1)) colour = petal;
  // A yellow flower gets a white heart, since a yellow one would vanish among its petals.
  if (cx == fx && cy == fy) colour = kYellow == petal ? kWhite : kYellow;
  if (cx == fx && cy == fy + 2) colour = kLeafTones[2];
  if ((cx + 1 == fx || cx - 1 == fx) && cy == fy + 3) colour = kLeafTones[3];
  return colour;
}

// Furrows repeat every 4 rows and sprouts every 4 columns. Both divide 16, so the rows run on
// unbroken from tile to tile.
TRgb FieldAt(int x, int y) {
  const int row = Wrap16(y) % 4;
  TRgb colour = row == 0 ? kDirtTones[0] : row == 1 ? kDirtTones[1] : kDirtTones[2];
  if (row == 3 && Wrap16(x) % 4 == 1) colour = kLeafTones[3];
  if (row == 2 && Wrap16(x) % 4 == 1) colour = kLeafTones[2];
  return colour;
}

TRgb SnowAt(int x, int y) {
  TRgb colour = TileNoise(x, y, 8, 71) < 0.4 ? Hex(0xdce6f4) : Hex(0xf4f8ff);
  if (Spot(x, y, 72) < 0.04) colour = Hex(0xb4c4dc);
  return colour;
}

// Courses are 4 rows high with mortar in the last row. Odd courses shift by half a brick, so the
// upright joints fall at x = 7 and 15 in even courses and at x = 3 and 11 in odd ones. Four
// courses to a tile keep the alternation going into the tile below.
TRgb BrickAt(int x, int y) {
  const int row = Wrap16(y) / 4, cy = Wrap16(y) % 4;
  const int cx = (Wrap16(x) + (row % 2) * 4) % 8;
  if (cy == 3 || cx == 7) return Hex(0x6a3a30);
  return cy == 0 ? Hex(0xd08060) : Hex(0xb05a44);
}

// The offsets from 3.5 are halves, so their sum is a whole number and the limit 2.5 admits sums 1
// and 2: a diamond of 12 pixels in each 8 x 8 cell.
TRgb CarpetAt(int x, int y) {
  const bool diamond = (std::abs(Wrap16(x) % 8 - 3.5) + std::abs(Wrap16(y) % 8 - 3.5)) < 2.5;
  return diamond ? Hex(0xd84a5a) : Hex(0xa02a3c);
}

TRgb SwampAt(int x, int y) {
  TRgb colour = TileNoise(x, y, 8, 81) < 0.5 ? Hex(0x3a5a3a) : Hex(0x44684a);
  if (Spot(x, y, 82) < 0.05) colour = Hex(0x68906a);
  return colour;
}

// --- Auto-joined ground ------------------------------------------------------

struct TGround {
  // PaintAutotiles fills this struct by position, so reordering the fields would silently swap
  // textures or rim colours of the same type. Both textures are called with coordinates relative
  // to the part being painted.
  TTexture Inside;
  TTexture Outside = PlainGrassAt;
  // The rims replace the textures along the border, one pixel on each side: this colour for ground
  // pixels that touch the outside, the next for outside pixels that touch the ground.
  TRgb RimInside;
  TRgb RimOutside;
  // How many pixels the ground keeps away from the edge of its piece. The masks add 3 to it to
  // find where the rounded corner ends.
  int Inset = 3;
};

// The three parts of an autotile block, each with a mask that says where
// the ground lies. Pixels beyond a part continue it: outside for the single
// piece and the frame, inside for the inner corners.
bool SingleInside(int x, int y, int inset) {
  // Everything beyond the tile counts as outside. PaintPart asks about such neighbours, and
  // PieceLand uses the negated answer, so there the surroundings become land.
  if (x < 0 || y < 0 || x > 15 || y > 15) return false;
  const int ex = std::min(x, 15 - x), ey = std::min(y, 15 - y);
  const int r = inset + 3;
  if (ex < inset || ey < inset) return false;
  if (ex >= r || ey >= r) return true;
  // The corner radius r - inset is 3 for every inset. With inset 3, pixel (3, 3) has dx = dy = 2.5
  // and 12.5 > 9, so it is cut, while (3, 4) gives 8.5 and stays. One pixel is dropped at each
  // corner.
  const double dx = r - ex - 0.5, dy = r - ey - 0.5;
  return dx * dx + dy * dy <= (r - inset) * (r - inset);
}

bool CornersInside(int x, int y, int inset) {
  // Beyond the tile counts as inside here, the opposite of SingleInside, because this piece sits
  // in the middle of a larger area and must not get a rim along its outer edges.
  if (x < 0 || y < 0 || x > 15 || y > 15) return true;
  const int ex = std::min(x, 15 - x), ey = std::min(y, 15 - y);
  // Cuts an inset x inset notch from each corner and gives its innermost pixel back to the ground
  // to soften the angle. With inset 3 the notch has 8 pixels, as (2, 2) stays ground; with inset 1
  // the notch is that one pixel, so the whole piece is ground.
  return !(ex < inset && ey < inset && !(ex == inset - 1 && ey == inset - 1));
}

// A gentle wave along the edges, repeating every 16 pixels.
int Wobble(int along) { return static_cast<int>(std::lround(0.7 * std::sin((Wrap16(along) + 0.5) * M_PI / 8))); }

bool FrameInside(int x, int y, int inset) {
  if (x < 0 || y < 0 || x > 47 || y > 47) return false;
  const int ex = std::min(x, 47 - x), ey = std::min(y, 47 - y);
  // Wobble gives +1 at positions 2 to 5, -1 at 10 to 13 and 0 elsewhere in each 16, so the edge
  // moves between inset - 1 and inset + 1. The left and right edges follow y, the top and bottom
  // follow x. The same wave in each of the frame's three tiles lets their quarters be exchanged.
  const int ix = inset + Wobble(y), iy = inset + Wobble(x);
  const int r = inset + 3;
  if (ex < ix || ey < iy) return false;
  // Only pixels closer than r to two edges at once reach the circle test below; along a straight
  // side the wave alone decides. As the wave adds at most 1 and r is inset + 3, it cannot push an
  // edge past the end of the corner.
  if (ex >= r || ey >= r) return true;
  const double dx = r - ex - 0.5, dy = r - ey - 0.5;
  return dx * dx + dy * dy <= (r - inset) * (r - inset);
}

// inside is asked about pixels one step beyond the part, at -1 and at w or h, so each mask must
// give an answer there. That answer decides whether a rim is drawn along the part's border.
void PaintPart(TCanvas& canvas, int ox, int oy, int w, int h, const TGround& ground,
               const std::function<bool(int, int)>& inside) {
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      const bool in = inside(x, y);
      // A pixel is on the edge when one of its four direct neighbours gives another answer;
      // diagonals do not count. A mask that is true everywhere, as for the sample piece, therefore
      // gets no rim.
      const bool edge =
          in != inside(x - 1, y) || in != inside(x + 1, y) || in != inside(x, y - 1) || in != inside(x, y + 1);
      TRgb colour = in ? ground.Inside(x, y) : ground.Outside(x, y);
      if (edge) colour = in ? ground.RimInside : ground.RimOutside;
      canvas.Set(ox + x, oy + y, colour);
    }
  }
}

// Fills a block 48 wide and 64 high: three 16 x 16 pieces side by side on top, the 48 x 48 frame
// below. The textures start again at 0 in each part, so all the parts share the same phase and
// their quarters fit together.
void PaintAutotile(TCanvas& canvas, int a, const TGround& ground) {
  const TTilePos block = AutotilePos(a);
  const int inset = ground.Inset;
  PaintPart(canvas, block.X, block.Y, 16, 16, ground, [&](int x, int y) { return SingleInside(x, y, inset); });
  // Beside the single piece, 16 x 16 of plain ground that no pattern uses:
  // the editor shows it as the ground's sample.
  PaintPart(canvas, block.X + 16, block.Y, 16, 16, ground, [](int, int) { return true; });
  PaintPart(canvas, block.X + 32, block.Y, 16, 16, ground, [&](int x, int y) { return CornersInside(x, y, inset); });
  PaintPart(canvas, block.X, block.Y + 16, 48, 48, ground, [&](int x, int y) { return FrameInside(x, y, inset); });
}

// Each entry gives ground, surroundings, the rim on the ground and the rim outside, then the
// inset, which stays 3 where it is left out. A smaller inset lets the ground fill more of its
// tile.
void PaintAutotiles(TCanvas& canvas) {
  const auto grass_shadow = kGrassTones[1];
  PaintAutotile(canvas, kAutoPath, {DirtAt, PlainGrassAt, kDirtTones[1], grass_shadow});
  PaintAutotile(canvas, kAutoMeadow, {MeadowAt, PlainGrassAt, kGrassTones[0], kGrassTones[2], 2});
  PaintAutotile(canvas, kAutoSand, {SandAt, PlainGrassAt, kSandTones[0], grass_shadow});
  PaintAutotile(canvas, kAutoCobble,
                {[](int x, int y) { return CobbleAt(x, y, kStoneTones); }, PlainGrassAt, kStoneTones[1], grass_shadow});
  PaintAutotile(
      canvas, kAutoHedge,
      {[](int x, int y) { return LeavesAt(x, y, 91, kLeafTones); }, PlainGrassAt, kLeafTones[0], kGrassTones[0], 1});
  // The leaf ramp moved one step darker, with a new darkest tone in front, so LeavesAt can draw
  // the forest unchanged. Being static, it can be read in the lambda without a capture.
  static constexpr TRgb kDeepLeaf[5] = {Hex(0x143a26), kLeafTones[0], kLeafTones[1], kLeafTones[2], kLeafTones[3]};
  // The offset of 4 and 2 moves the clumps half a cell sideways and a quarter down against the
  // hedge's. LeavesAt wraps its coordinates, so the shifted texture still joins without seams.
  PaintAutotile(canvas, kAutoForest,
                {[](int x, int y) { return LeavesAt(x + 4, y + 2, 92, kDeepLeaf); }, PlainGrassAt, kDeepLeaf[0],
                 kGrassTones[0], 1});
  PaintAutotile(canvas, kAutoFlowerBed, {FlowerBedAt, PlainGrassAt, kDirtTones[0], grass_shadow, 2});
  PaintAutotile(canvas, kAutoField, {FieldAt, PlainGrassAt, kDirtTones[0], grass_shadow, 2});
  PaintAutotile(canvas, kAutoSnow, {SnowAt, PlainGrassAt, Hex(0xb4c4dc), grass_shadow});
  PaintAutotile(canvas, kAutoBrick, {BrickAt, PlainGrassAt, Hex(0x6a3a30), grass_shadow, 2});
  // The one ground here that is surrounded by something other than grass: a checkerboard of two
  // wood tones, whose period of 2 pixels also divides 16.
  PaintAutotile(
      canvas, kAutoCarpet,
      {CarpetAt, [](int x, int y) { return (x + y) % 2 ? kWoodTones[2] : kWoodTones[3]; }, kYellow, kWoodTones[1], 2});
  PaintAutotile(canvas, kAutoSwamp, {SwampAt, PlainGrassAt, Hex(0x2a402c), grass_shadow});
}

// --- Water -------------------------------------------------------------------

enum class TPiece { Outer, Sides, Ends, Inner, Open };

// Land in a water piece, 3 pixels deep along the closed sides.
bool PieceLand(TPiece piece, int x, int y) {
  // Sides has land at left and right, Ends at top and bottom. For both, a position just outside
  // the tile falls under the same formula, so the land continues there. Outer takes the
  // surroundings as land, Inner takes them as water.
  constexpr int kInset = 3;
  switch (piece) {
    case TPiece::Outer:
      return !SingleInside(x, y, kInset);
    case TPiece::Sides: {
      const int ex = std::min(x, 15 - x);
      // With the wave the bank is 2 to 4 pixels deep. Wobble repeats every 16 pixels, so a channel
      // several tiles long has an unbroken bank.
      return ex < kInset + Wobble(y);
    }
    case TPiece::Ends: {
      const int ey = std::min(y, 15 - y);
      return ey < kInset + Wobble(x);
    }
    case TPiece::Inner:
      return !CornersInside(x, y, kInset);
    case TPiece::Open:
      return false;
  }
  return false;
}

// Ramp is a borrowed pointer and must outlive the painting. It needs six entries: WaterAt reads
// indices 1 to 4, and PaintWaterPiece uses 4 and 5 for the foam.
struct TWaterLook {
  const TRgb* Ramp;  // dark .. foam
  TTexture Land;
  TRgb Shore;
};

// depth is the distance in pixels to the nearest land. Up to 3.5 the water is lightened, and the
// darker noise patches are held back to deeper water so that they do not break up the light band
// along the shore.
TRgb WaterAt(int x, int y, int frame, const TWaterLook& look, double depth) {
  TRgb colour = depth < 1.5 ? look.Ramp[3] : depth < 3.5 ? Mix(look.Ramp[2], look.Ramp[3], 0.4) : look.Ramp[2];
  if (TileNoise(x, y, 8, 101) < 0.3 && depth >= 3.5) colour = Mix(look.Ramp[1], look.Ramp[2], 0.5);
  // Short bright ripples that drift sideways from frame to frame.
  const int row = Wrap16(y);
  // Ripples lie on rows 1, 5, 9 and 13 and are 4, 5, 3 and 4 pixels long. They are drawn at any
  // depth, over the shading above.
  if (row % 4 == 1) {
    // The noise gives each row its own starting column, and every frame moves it two pixels to the
    // right.
    const int start = static_cast<int>(Noise(row, 0, 102) * 16) + 2 * frame;
    const int length = 3 + row % 3;
    // Measured from the start and wrapped, so a ripple that leaves at the right comes back at the
    // left. With start 14 and length 4 it covers columns 14, 15, 0 and 1, and the two ends, 14 and
    // 1, take the dimmer tone.
    const int along = Wrap16(x - start);
    if (along < length) colour = along == 0 || along == length - 1 ? look.Ramp[3] : look.Ramp[4];
  }
  return colour;
}

void PaintWaterPiece(TCanvas& canvas, int ox, int oy, TPiece piece, int frame, const TWaterLook& look) {
  for (int y = 0; y < 16; ++y) {
    for (int x = 0; x < 16; ++x) {
      if (PieceLand(piece, x, y)) {
        // Land that touches water becomes the shore line. Neighbours beyond the tile are judged by
        // PieceLand as well, so no false shore appears where the land runs on into the next piece.
        const bool next_to_water = !PieceLand(piece, x - 1, y) || !PieceLand(piece, x + 1, y) ||
                                   !PieceLand(piece, x, y - 1) || !PieceLand(piece, x, y + 1);
        canvas.Set(ox + x, oy + y, next_to_water ? look.Shore : look.Land(x, y));
        continue;
      }
      // Distance to the nearest land, for the lighter water along the shore.
      double depth = 9;
      // The starting value of 9 means that no land was found. Looking 4 pixels each way is enough,
      // since the largest distance that makes a difference is 3.5. Only land within this 16 x 16
      // piece is counted, so an Open piece is deep water throughout.
      for (int dy = -4; dy <= 4; ++dy) {
        for (int dx = -4; dx <= 4; ++dx) {
          const int px = x + dx, py = y + dy;
          const bool land = px >= 0 && py >= 0 && px < 16 && py < 16 && PieceLand(piece, px, py);
          if (land) depth = std::min(depth, std::sqrt(double(dx * dx + dy * dy)));
        }
      }
      TRgb colour = WaterAt(x, y, frame, look, depth);
      // A line of foam at the shore that comes and goes with the frames.
      if (depth < 1.5) colour = frame == 1 ? look.Ramp[5] : look.Ramp[4];
      // Foam has already replaced whatever WaterAt chose for depths under 1.5, ripples included,
      // so the shore line stays closed. It is brightest in frame 1 of the three.
      canvas.Set(ox + x, oy + y, colour);
    }
  }
}

// Frames lie side by side and the kinds of piece go downward: the lake in columns 0 to 47, the
// shoal in 48 to 95, with the Open rows for the lake and the deep water from y = 64 on.
void PaintWater(TCanvas& canvas) {
  // The lake's shore is a strip of beach, which meets grass and sand alike.
  const TWaterLook lake{kWaterTones, SandAt, kSandTones[0]};
  const TWaterLook shoal{kWaterTones, SandAt, kSandTones[0]};
  // The water ramp moved two steps darker: index 2, the normal open water tone, is here the
  // darkest of kWaterTones. WaterAt needs no special case for deep water.
  static constexpr TRgb kDeep[6] = {Hex(0x122e5e),  Hex(0x1a4282),  kWaterTones[0],
                                    kWaterTones[1], kWaterTones[2], kWaterTones[3]};
  const TWaterLook deep{kDeep, SandAt, kSandTones[0]};
  const TPiece rows[5] = {TPiece::Outer, TPiece::Sides, TPiece::Ends, TPiece::Inner, TPiece::Open};
  for (int frame = 0; frame < 3; ++frame) {
    for (int row = 0; row < 5; ++row) {
      PaintWaterPiece(canvas, 16 * frame, 16 * row, rows[row], frame, lake);
      // The shoal gets no Open piece, because the place below its fourth row, from (48, 64),
      // belongs to the tiles of PaintAnimated.
      if (row < 4) PaintWaterPiece(canvas, 48 + 16 * frame, 16 * row, rows[row], frame, shoal);
    }
    PaintWaterPiece(canvas, 16 * frame, 80, TPiece::Open, frame, lake);   // override pieces
    PaintWaterPiece(canvas, 16 * frame, 96, TPiece::Open, frame, deep);   // deep water's single piece
    PaintWaterPiece(canvas, 16 * frame, 112, TPiece::Open, frame, deep);  // deep water
  }
}

// --- Animated tiles ------------------------------------------------------------

void PaintAnimated(TCanvas& canvas) {
  // Unlike the water, these frames are stacked downward from y = 64, with the flowers at x = 48,
  // the fire at 64 and the glyph at 80. Each frame repaints its whole background from the same
  // texture, so only the moving parts change.
  for (int frame = 0; frame < 4; ++frame) {
    // Flowers nodding in the wind.
    const int fx = 48, fy = 64 + 16 * frame;
    for (int y = 0; y < 16; ++y) {
      for (int x = 0; x < 16; ++x) canvas.Set(fx + x, fy + y, GrassAt(x, y, 13));
    }
    // Right, middle, left, middle: the last step leads back to the first, so the loop has no jump.
    static constexpr int kSway[4] = {0, 1, 0, -1};
    const struct {
      int X, Y;
      TRgb Petal;
    } flowers[] = {{3, 5, kRed}, {10, 3, kYellow}, {7, 11, kWhite}, {13, 10, kPink}};
    for (const auto& f : flowers) {
      // Adding the flower's column puts the flowers out of step. In frame 0 the ones at 3 and 7
      // lean left, the one at 13 leans right and the one at 10 stands upright. The stem ignores
      // sway, so only the head moves, and at 13 it reaches column 15 at most.
      const int sway = kSway[(frame + f.X) % 4];
      canvas.Set(fx + f.X, fy + f.Y + 2, kLeafTones[2]);
      canvas.Set(fx + f.X, fy + f.Y + 3, kLeafTones[1]);
      canvas.Set(fx + f.X + sway, fy + f.Y - 1, f.Petal);
      canvas.Set(fx + f.X + sway - 1, fy + f.Y, f.Petal);
      canvas.Set(fx + f.X + sway + 1, fy + f.Y, f.Petal);
      canvas.Set(fx + f.X + sway, fy + f.Y + 1, f.Petal);
      canvas.Set(fx + f.X + sway, fy + f.Y, f.Petal == kYellow ? kWhite : kYellow);
    }

    // A campfire in a ring of stones.
    const int cx = 64, cy = 64 + 16 * frame;
    for (int y = 0; y < 16; ++y) {
      for (int x = 0; x < 16; ++x) canvas.Set(cx + x, cy + y, DirtAt(x, y));
    }
    // Eight stones of 2 x 2 on a flattened ring. lround takes 5.5 to 6 and -5.5 to -6, so the
    // stones start between columns 1 and 13 and stay inside the tile.
    for (int i = 0; i < 8; ++i) {
      const double angle = i * M_PI / 4;
      const int sx = cx + 7 + static_cast<int>(std::lround(5.5 * std::cos(angle)));
      const int sy = cy + 9 + static_cast<int>(std::lround(4.0 * std::sin(angle)));
      canvas.Fill(sx, sy, 2, 2, kStoneTones[2]);
      canvas.Set(sx, sy, kStoneTones[4]);
    }
    // The logs come after the stones and before the flames, as later shapes cover earlier ones.
    canvas.Fill(cx + 4, cy + 10, 8, 2, kWoodTones[1]);
    canvas.Line(cx + 4, cy + 11, cx + 11, cy + 9, kWoodTones[2]);
    // One row per frame: the heights of the middle, left and right tongues. They change
    // independently, which makes the fire flicker and not just grow and shrink.
    static constexpr int kFlame[4][3] = {{5, 3, 6}, {6, 4, 4}, {4, 5, 5}, {6, 3, 5}};
    const int* h = kFlame[frame];
    canvas.Ellipse(cx + 8, cy + 9, 3.2, h[0] * 0.9, kFireTones[1]);
    canvas.Ellipse(cx + 6.5, cy + 9.5, 1.6, h[1] * 0.7, kFireTones[2]);
    canvas.Ellipse(cx + 9.5, cy + 9.5, 1.6, h[2] * 0.7, kFireTones[2]);
    canvas.Ellipse(cx + 8, cy + 10, 1.4, 2.0, kFireTones[3]);
    // A single spark that takes the places (7, 2), (8, 3), (7, 4) and (8, 5) over the four frames.
    canvas.Set(cx + 7 + frame % 2, cy + 2 + frame, kFireTones[2]);

    // A glyph in the shrine floor that glows and fades.
    const int gx = 80, gy = 64 + 16 * frame;
    // The two middle values are equal, so the glow rises and falls evenly and the last frame leads
    // back into the dark first one.
    static constexpr double kGlow[4] = {0.0, 0.45, 1.0, 0.45};
    for (int y = 0; y < 16; ++y) {
      for (int x = 0; x < 16; ++x) {
        const bool seam = x == 15 || y == 15;
        canvas.Set(gx + x, gy + y,
                   seam               ? kStoneTones[1]
                   : (x + y) % 7 == 0 ? kStoneTones[3]
                                      : Mix(kStoneTones[2], kStoneTones[3], 0.5));
      }
    }
    const TRgb glow = Mix(kCrystalTones[0], kCrystalTones[3], kGlow[frame]);
    // Sixteen steps of 22.5 degrees round a circle of radius 5 about (7, 7), which reaches from 2
    // to 12 in both directions and so stays clear of the seam at 15.
    for (int i = 0; i < 16; ++i) {
      const double angle = i * M_PI / 8;
      canvas.Set(gx + 7 + static_cast<int>(std::lround(5 * std::cos(angle))),
                 gy + 7 + static_cast<int>(std::lround(5 * std::sin(angle))), glow);
    }
    canvas.Line(gx + 7, gy + 3, gx + 7, gy + 11, glow);
    canvas.Line(gx + 3, gy + 7, gx + 11, gy + 7, glow);
    // Set after both strokes, which would otherwise cover the brighter centre.
    canvas.Set(gx + 7, gy + 7, Mix(glow, kWhite, 0.5));
  }
}

// --- Plain lower tiles ---------------------------------------------------------

void PaintLowerTile(TCanvas& canvas, int n, const std::function<TRgb(int, int)>& texture) {
  // The texture receives coordinates from 0 to 15 inside the tile, so the lambdas passed in can
  // use plain % and / without Wrap16.
  const TTilePos at = LowerTilePos(n);
  for (int y = 0; y < 16; ++y) {
    for (int x = 0; x < 16; ++x) canvas.Set(at.X + x, at.Y + y, texture(x, y));
  }
}

// along counts across the boards and cross runs down their length. The seam returns early, so no
// grain falls on it, and the light edge is set last, so a grain mark covers just the two middle
// pixels of a board.
TRgb PlankAt(int x, int y, bool across) {
  // Boards 4 pixels wide with a dark seam; `across` boards run top to bottom.
  const int along = across ? x : y, cross = across ? y : x;
  const int board = along / 4;
  if (along % 4 == 3) return kWoodTones[1];
  TRgb colour = board % 2 ? kWoodTones[3] : Mix(kWoodTones[3], kWoodTones[2], 0.5);
  if (Noise(board, cross, 111) < 0.06) colour = kWoodTones[2];
  if (along % 4 == 0) colour = kWoodTones[4];
  return colour;
}

void PaintLowerTiles(TCanvas& canvas) {
  PaintLowerTile(canvas, kGrass, [](int x, int y) { return GrassAt(x, y); });
  PaintLowerTile(canvas, kGrassB, [](int x, int y) { return GrassAt(x, y, 17); });
  // The tuft widens downward: dx may reach (dy + 5) / 2, which is 4 in row 11. The checker test
  // then leaves columns 3, 5, 7, 9 and 11 there, so the grass shows between the blades.
  PaintLowerTile(canvas, kGrassTufts, [](int x, int y) {
    TRgb colour = GrassAt(x, y, 19);
    const int dx = std::abs(x - 7), dy = y - 8;
    if (dy >= -4 && dy <= 3 && dx <= (dy + 5) / 2 && (x + y) % 2 == 0) colour = kGrassTones[dy < -1 ? 3 : 1];
    return colour;
  });
  // Builds a texture for a petal colour. The inner lambda copies petal, since the parameter is
  // gone by the time the texture is called. Both flower tiles use grass seed 23 and so differ in
  // the flowers alone.
  const auto flowers = [](TRgb petal) {
    return [petal](int x, int y) {
      TRgb colour = GrassAt(x, y, 23);
      const struct { int X, Y; } spots[] = {{3, 4}, {11, 6}, {6, 12}};
      for (const auto& s : spots) {
        if ((std::abs(x - s.X) + std::abs(y - s.Y)) == 1) colour = petal;
        if (x == s.X && y == s.Y) colour = kYellow == petal ? kWhite : kYellow;
      }
      return colour;
    };
  };
  PaintLowerTile(canvas, kGrassWhiteFlowers, flowers(kWhite));
  PaintLowerTile(canvas, kGrassYellowFlowers, flowers(kYellow));
  PaintLowerTile(canvas, kGrassPebbles, [](int x, int y) {
    TRgb colour = GrassAt(x, y, 29);
    if ((x == 4 || x == 5) && y == 9) colour = kStoneTones[3];
    if ((x == 4 || x == 5) && y == 10) colour = kStoneTones[1];
    if (x == 11 && y == 4) colour = kStoneTones[3];
    if (x == 11 && y == 5) colour = kStoneTones[1];
    return colour;
  });
  PaintLowerTile(canvas, kDirt, DirtAt);
  PaintLowerTile(canvas, kSandPlain, SandAt);
  // Four slabs of 7 x 7 with a seam on their right and bottom. The noise is looked up by slab and
  // not by pixel, so each slab keeps one tone.
  PaintLowerTile(canvas, kStoneFloor, [](int x, int y) {
    const bool seam = x % 8 == 7 || y % 8 == 7;
    if (seam) return kStoneTones[1];
    if (x % 8 == 0 || y % 8 == 0) return kStoneTones[4];
    return Noise(x / 8, y / 8, 121) < 0.5 ? kStoneTones[3] : Mix(kStoneTones[3], kStoneTones[2], 0.5);
  });
  PaintLowerTile(canvas, kStoneFloorCracked, [](int x, int y) {
    const bool seam = x % 8 == 7 || y % 8 == 7;
    if (seam) return kStoneTones[1];
    if ((x == 2 && y >= 1 && y <= 3) || (x == 3 && y >= 3 && y <= 5) || (x == 4 && y == 5)) return kStoneTones[1];
    if (x % 8 == 0 || y % 8 == 0) return kStoneTones[4];
    return kStoneTones[3];
  });
  // The rails take the two outer rows at top and bottom and return first, so the planks fill rows
  // 2 to 13 only.
  PaintLowerTile(canvas, kBridgeAcross, [](int x, int y) {
    if (y <= 1 || y >= 14) return y == 0 || y == 15 ? kWoodTones[0] : kWoodTones[2];
    return PlankAt(x, y, true);
  });
  PaintLowerTile(canvas, kBridgeAlong, [](int x, int y) {
    if (x <= 1 || x >= 14) return x == 0 || x == 15 ? kWoodTones[0] : kWoodTones[2];
    return PlankAt(x, y, false);
  });
  PaintLowerTile(canvas, kPier, [](int x, int y) {
    if ((x <= 1 || x >= 14) && (y <= 1 || y >= 14)) return kWoodTones[1];
    return PlankAt(x, y, false);
  });
  // Four steps of 4 rows, each with a light tread edge, two middle rows and a shadow. The side
  // columns are tested first, so they run unbroken past all the steps.
  PaintLowerTile(canvas, kStoneSteps, [](int x, int y) {
    const int step = y % 4;
    if (x == 0 || x == 15) return kStoneTones[1];
    return step == 0 ? kStoneTones[4] : step == 3 ? kStoneTones[1] : kStoneTones[3];
  });
  PaintLowerTile(canvas, kShrineFloor, [](int x, int y) {
    const int cx = x % 8, cy = y % 8;
    if (cx == 7 || cy == 7) return kStoneTones[2];
    // Centred on pixel (3, 3), the middle of the 7 x 7 slab left inside the seams, which gives a
    // diamond of 13 pixels.
    const bool diamond = std::abs(cx - 3) + std::abs(cy - 3) <= 2;
    return diamond ? kCrystalTones[1] : kStoneTones[4];
  });
  PaintLowerTile(canvas, kWoodFloor, [](int x, int y) {
    const int board = y / 4;
    if (y % 4 == 3) return kWoodTones[1];
    // Staggers the joints between board ends: the factor 5 puts them at x = 0, 11, 6 and 1 for
    // boards 0 to 3, so none lines up with the one above it.
    if ((x + board * 5) % 16 == 0) return kWoodTones[1];
    return y % 4 == 0 ? kWoodTones[4] : kWoodTones[3];
  });
  PaintLowerTile(canvas, kRug, [](int x, int y) { return CarpetAt(x, y); });
  // The grooves are tested before the top beam and therefore cut through it. Row 1 is already
  // taken by the beam, so the light line of the last test appears in row 9 only.
  PaintLowerTile(canvas, kWallPanel, [](int x, int y) {
    if (x % 8 == 0) return kWoodTones[1];
    if (y < 2) return kWoodTones[0];
    return y % 8 == 1 ? kWoodTones[3] : kWoodTones[2];
  });
  // The skirting in rows 13 to 15 is tested first and covers the grooves. These stand at x = 0 and
  // 8 as in the panel tile, so the two join when placed one above the other.
  PaintLowerTile(canvas, kWallBase, [](int x, int y) {
    if (y > 12) return kWoodTones[0];
    if (x % 8 == 0) return kWoodTones[1];
    return kWoodTones[2];
  });
  PaintLowerTile(canvas, kVoid, [](int, int) { return kBlack; });
}

// --- Upper tiles -----------------------------------------------------------------

// A figure of w x h tiles drawn on a scratch canvas and outlined, then cut
// into upper tiles; the first tile index is the top left, the rest follow
// row by row as listed.
void PlaceFigure(TCanvas& canvas, const TCanvas& figure, std::initializer_list<int> tiles) {
  // The figure must be at least 16 pixels wide, or across is 0 and the division below fails. For a
  // 32 x 32 figure across is 2, so the third tile listed is cut from (0, 16), the bottom left.
  const int across = figure.Width() / 16;
  int i = 0;
  for (int tile : tiles) {
    const TTilePos at = UpperTilePos(tile);
    // The slot is cleared before the copy, so that the tile depends on this figure alone.
    canvas.EraseRect(at.X, at.Y, 16, 16);
    canvas.Blit(figure, 16 * (i % across), 16 * (i / across), 16, 16, at.X, at.Y);
    ++i;
  }
}

// The outline is added after drawing, so it follows the finished shape. Pass false for figures
// that must meet their neighbours without a dark border, such as roofs and walls, or that should
// stay soft, such as the water plants.
TCanvas Figure(int w, int h, const std::function<void(TCanvas&)>& draw, bool outline = true) {
  TCanvas figure(w, h);
  draw(figure);
  if (outline) figure.Outline(0, 0, w, h, kOutline);
  return figure;
}

// A shaded ball of leaves.
void Canopy(TCanvas& c, double cx, double cy, double rx, double ry, int seed, const TRgb* ramp) {
  // Scans the ellipse's box with a pixel to spare on each side. For the oak this starts at column
  // -1, outside the figure, but there d is already above 1 and the pixel is skipped.
  for (int y = static_cast<int>(cy - ry) - 1; y <= cy + ry + 1; ++y) {
    for (int x = static_cast<int>(cx - rx) - 1; x <= cx + rx + 1; ++x) {
      const double dx = (x + 0.5 - cx) / rx, dy = (y + 0.5 - cy) / ry;
      const double d = dx * dx + dy * dy;
      // A ragged edge of leaves.
      if (d > 1.0 - 0.25 * Noise(x, y, seed)) continue;
      // Positive toward the top left, with height counting 1.3 times as much as width. At dx = 0,
      // dy = -0.6 it is 0.78 and gives ramp[3]; at dx = dy = 0.5 it is -1.15 and gives ramp[0].
      const double light = -(dx + dy * 1.3);
      TRgb colour = light > 0.7 ? ramp[3] : light > -0.2 ? ramp[2] : light > -0.9 ? ramp[1] : ramp[0];
      if (Noise(x, y, seed + 1) < 0.12) colour = light > 0 ? ramp[4] : ramp[1];
      // Dark gaps between the leaves come last but are kept out of the brightly lit part, where
      // light is 0.5 or more.
      if (Noise(x, y, seed + 2) < 0.08 && light < 0.5) colour = ramp[0];
      c.Set(x, y, colour);
    }
  }
}

// bottom is exclusive: the trunk fills rows top to bottom - 1. The light left column and dark
// right column need a width of at least 2 to show both.
void Trunk(TCanvas& c, int x, int top, int bottom, int width) {
  c.Fill(x, top, width, bottom - top, kWoodTones[2]);
  c.Fill(x, top, 1, bottom - top, kWoodTones[3]);
  c.Fill(x + width - 1, top, 1, bottom - top, kWoodTones[1]);
}

// Each tree is built from the ground up: shadow, trunk, then leaves. The trunk starts a little
// above the lower end of the leaves, so that no gap opens under the ragged edge.
void PaintTrees(TCanvas& canvas) {
  PlaceFigure(canvas,
              Figure(16, 32,
                     [](TCanvas& c) {
                       c.Ellipse(8, 28.5, 6, 2.5, kGrassTones[1]);
                       Trunk(c, 6, 18, 29, 4);
                       Canopy(c, 8, 11, 7.6, 8.6, 131, kLeafTones);
                     }),
              {kTreeTop, kTreeBottom});
  PlaceFigure(
      canvas,
      Figure(16, 32,
             [](TCanvas& c) {
               c.Ellipse(8, 29, 5, 2, kGrassTones[1]);
               Trunk(c, 7, 22, 30, 3);
               // Layers are 8 rows high but start 5 apart, so each covers the last three rows of
               // the one above. Its tip is narrower than the skirt it covers, so the dark ends of
               // that skirt stay visible on both sides.
               for (int layer = 0; layer < 4; ++layer) {
                 const int top = 1 + 5 * layer, height = 8;
                 for (int y = 0; y < height; ++y) {
                   // Widens with the row and with the layer: the half width goes from 1 to 4 in
                   // the top layer and from 3 to 6 in the lowest, which fills columns 2 to 14.
                   const int half = 1 + (y + layer * 2) * 6 / (height + 6);
                   for (int x = -half; x <= half; ++x) {
                     const TRgb colour = x < -half / 2 ? kLeafTones[3] : x > half / 2 ? kLeafTones[0] : kLeafTones[1];
                     c.Set(8 + x, top + y, y == height - 1 ? kLeafTones[0] : colour);
                   }
                 }
               }
             }),
      {kPineTop, kPineBottom});
  PlaceFigure(canvas,
              Figure(32, 32,
                     [](TCanvas& c) {
                       c.Ellipse(16, 28.5, 11, 3.5, kGrassTones[1]);
                       Trunk(c, 13, 19, 29, 6);
                       c.Set(12, 28, kWoodTones[2]);
                       c.Set(19, 28, kWoodTones[2]);
                       Canopy(c, 16, 12, 15.4, 11.4, 137, kLeafTones);
                     }),
              {kOakTopLeft, kOakTopRight, kOakBottomLeft, kOakBottomRight});
}

void PaintProps(TCanvas& canvas) {
  PlaceFigure(canvas,
              Figure(16, 16,
                     [](TCanvas& c) {
                       c.Ellipse(8, 13.5, 7, 2.5, kGrassTones[1]);
                       Canopy(c, 8, 8.5, 7.4, 6.4, 141, kLeafTones);
                       c.Set(5, 7, kRed);
                       c.Set(10, 9, kRed);
                     }),
              {kBush});
  PlaceFigure(canvas,
              Figure(16, 16,
                     [](TCanvas& c) {
                       c.Ellipse(8, 13, 7, 2.5, kGrassTones[1]);
                       c.Ellipse(8, 9, 6.5, 5.5, kStoneTones[2]);
                       c.Ellipse(6.5, 7.5, 4, 3.2, kStoneTones[3]);
                       c.Ellipse(5.5, 6.5, 1.6, 1.2, kStoneTones[4]);
                       c.Line(9, 11, 12, 9, kStoneTones[1]);
                     }),
              {kRock});
  PlaceFigure(canvas,
              Figure(16, 16,
                     [](TCanvas& c) {
                       c.Fill(4, 9, 8, 6, kRoofRedTones[1]);
                       c.Fill(3, 8, 10, 2, kRoofRedTones[2]);
                       c.Fill(4, 10, 2, 4, kRoofRedTones[2]);
                       Canopy(c, 8, 5, 5, 3.6, 143, kLeafTones);
                       c.Set(6, 3, kPink);
                       c.Set(10, 5, kPink);
                       c.Set(8, 2, kYellow);
                     }),
              {kFlowerPot});
  // The rails run from edge to edge of the tile so that neighbouring pieces connect. The post is
  // filled afterwards and covers them.
  const auto fence = [](bool across) {
    return Figure(16, 16, [across](TCanvas& c) {
      if (across) {
        c.Fill(0, 5, 16, 2, kWoodTones[3]);
        c.Fill(0, 9, 16, 2, kWoodTones[2]);
        c.Fill(6, 2, 4, 12, kWoodTones[2]);
        c.Fill(6, 2, 1, 12, kWoodTones[3]);
        c.Fill(6, 14, 4, 1, kWoodTones[1]);
      } else {
        c.Fill(6, 0, 2, 16, kWoodTones[3]);
        c.Fill(8, 0, 2, 16, kWoodTones[2]);
        c.Fill(5, 5, 6, 6, kWoodTones[2]);
        c.Fill(5, 5, 6, 1, kWoodTones[4]);
      }
    });
  };
  PlaceFigure(canvas, fence(true), {kFenceAcross});
  PlaceFigure(canvas, fence(false), {kFenceAlong});
  PlaceFigure(canvas,
              Figure(16, 16,
                     [](TCanvas& c) {
                       c.Fill(6, 2, 4, 12, kWoodTones[2]);
                       c.Fill(6, 2, 1, 12, kWoodTones[3]);
                       c.Fill(5, 1, 6, 2, kWoodTones[4]);
                     }),
              {kFencePost});
  PlaceFigure(canvas,
              Figure(16, 16,
                     [](TCanvas& c) {
                       c.Ellipse(8, 14, 4, 1.5, kGrassTones[1]);
                       c.Fill(7, 8, 2, 7, kWoodTones[1]);
                       c.Fill(2, 2, 12, 7, kWoodTones[3]);
                       c.Fill(2, 2, 12, 1, kWoodTones[4]);
                       c.Fill(2, 8, 12, 1, kWoodTones[1]);
                       for (int x = 4; x < 12; x += 2) c.Set(x, 5, kWoodTones[0]);
                     }),
              {kSign});
  PlaceFigure(canvas,
              Figure(16, 16,
                     [](TCanvas& c) {
                       // Roundness comes from three upright bands, light, middle and dark, over
                       // columns 3 to 12. The hoops and the lid must follow, or the bands would
                       // cut through them.
                       c.Ellipse(8, 14, 6, 1.5, kGrassTones[1]);
                       c.Fill(3, 3, 10, 11, kWoodTones[2]);
                       c.Fill(3, 3, 3, 11, kWoodTones[3]);
                       c.Fill(10, 3, 3, 11, kWoodTones[1]);
                       c.Fill(3, 5, 10, 1, kStoneTones[1]);
                       c.Fill(3, 11, 10, 1, kStoneTones[1]);
                       c.Ellipse(8, 3, 5, 1.5, kWoodTones[4]);
                     }),
              {kBarrel});
  PlaceFigure(canvas,
              Figure(16, 16,
                     [](TCanvas& c) {
                       c.Fill(2, 3, 12, 11, kWoodTones[3]);
                       c.Fill(2, 3, 12, 2, kWoodTones[4]);
                       c.Fill(2, 3, 1, 11, kWoodTones[2]);
                       c.Fill(13, 3, 1, 11, kWoodTones[1]);
                       c.Line(3, 6, 12, 12, kWoodTones[2]);
                       c.Line(12, 6, 3, 12, kWoodTones[2]);
                     }),
              {kCrate});
  PlaceFigure(canvas,
              Figure(16, 32,
                     [](TCanvas& c) {
                       c.Ellipse(8, 29.5, 4, 1.5, kGrassTones[1]);
                       c.Fill(7, 10, 2, 20, kStoneTones[1]);
                       c.Fill(7, 10, 1, 20, kStoneTones[2]);
                       c.Fill(5, 28, 6, 2, kStoneTones[1]);
                       // Three nested boxes, each a pixel smaller on every side: the housing, the
                       // yellow glass and the white core. The lantern fits in the upper tile,
                       // while the post crosses into the lower one.
                       c.Fill(4, 3, 8, 7, kStoneTones[1]);
                       c.Fill(5, 4, 6, 5, kYellow);
                       c.Fill(6, 5, 4, 3, kWhite);
                       c.Fill(3, 2, 10, 1, kStoneTones[2]);
                       c.Fill(6, 1, 4, 1, kStoneTones[2]);
                     }),
              {kLampTop, kLampBottom});
  PlaceFigure(canvas,
              Figure(32, 32,
                     [](TCanvas& c) {
                       // Painted from back to front: the wall, its lighter rim, the water in the
                       // opening, then the frame above. The bucket comes after the rope and hides
                       // its end.
                       c.Ellipse(16, 26, 13, 4, kGrassTones[1]);
                       c.Ellipse(16, 18, 12, 9, kStoneTones[2]);
                       c.Ellipse(16, 16, 12, 8, kStoneTones[3]);
                       c.Ellipse(16, 16, 8, 5, kWaterTones[1]);
                       c.Ellipse(15, 15, 5, 2.5, kWaterTones[0]);
                       c.Fill(4, 2, 2, 16, kWoodTones[1]);
                       c.Fill(26, 2, 2, 16, kWoodTones[1]);
                       c.Fill(3, 1, 26, 3, kWoodTones[2]);
                       c.Fill(3, 1, 26, 1, kWoodTones[4]);
                       c.Fill(15, 4, 1, 10, kStoneTones[4]);
                       c.Fill(13, 12, 5, 3, kWoodTones[3]);
                     }),
              {kWellTopLeft, kWellTopRight, kWellBottomLeft, kWellBottomRight});
  PlaceFigure(canvas,
              Figure(16, 16,
                     [](TCanvas& c) {
                       c.Ellipse(8, 13, 7, 2.5, kGrassTones[1]);
                       c.Ellipse(8, 9, 6, 4, kWoodTones[2]);
                       c.Ellipse(8, 7, 6, 3, kWoodTones[3]);
                       c.Ellipse(8, 7, 3.5, 1.6, kWoodTones[4]);
                       c.Set(8, 7, kWoodTones[2]);
                     }),
              {kStump});
  PlaceFigure(canvas,
              Figure(16, 16,
                     [](TCanvas& c) {
                       c.Ellipse(8, 13.5, 7, 2, kGrassTones[1]);
                       c.Ellipse(8, 8, 7, 6.5, kSandTones[1]);
                       c.Ellipse(6.5, 6.5, 4, 3.5, kSandTones[2]);
                       for (int x = 3; x < 14; x += 3) c.Line(x, 9, x + 1, 12, kSandTones[0]);
                     }),
              {kHaystack});
  PlaceFigure(canvas,
              Figure(
                  16, 16,
                  [](TCanvas& c) {
                    c.Ellipse(5, 10, 4, 2.6, kLeafTones[2]);
                    c.Ellipse(5, 10, 1.2, 2.6, kLeafTones[1]);
                    c.Ellipse(11.5, 5, 3, 2, kLeafTones[3]);
                    c.Set(5, 9, kPink);
                    c.Set(4, 9, kPink);
                    c.Set(5, 8, kWhite);
                  },
                  false),
              {kLilyPad});
  PlaceFigure(canvas,
              Figure(
                  16, 16,
                  [](TCanvas& c) {
                    // Arithmetic stands in for noise: the stems start at x = 2, 5, 6, 9, 10 and
                    // 13, their tips lie at rows 2, 7, 6, 5, 4 and 3, and they lean left, not at
                    // all or right in turn. Every second stem carries a brown head at its tip.
                    for (int i = 0; i < 6; ++i) {
                      const int x = 2 + 2 * i + (i % 2);
                      const int top = 2 + (i * 5) % 6;
                      c.Line(x, 15, x + (i % 3) - 1, top, i % 2 ? kLeafTones[3] : kLeafTones[2]);
                      if (i % 2 == 0) c.Fill(x + (i % 3) - 1, top, 1, 3, kWoodTones[1]);
                    }
                  },
                  false),
              {kReeds});
  PlaceFigure(canvas,
              Figure(16, 16,
                     [](TCanvas& c) {
                       c.Fill(6, 0, 4, 16, kWoodTones[2]);
                       c.Fill(6, 0, 1, 16, kWoodTones[3]);
                       c.Ellipse(8, 1, 2.5, 1.2, kWoodTones[4]);
                       c.Fill(5, 12, 6, 1, kWaterTones[4]);
                     }),
              {kDockPost});
}

// Roof shingles in rows, ridge along the top of the first row.
void PaintRoof(TCanvas& canvas, const TRgb* ramp, int left, int middle, int right, int eavesLeft, int eaves,
               int eavesRight) {
  // The whole roof is drawn as one 48 x 32 picture and then cut into six tiles, so the shingles
  // run on across the cuts between them.
  const TCanvas roof = Figure(
      48, 32,
      [ramp](TCanvas& c) {
        for (int y = 0; y < 32; ++y) {
          for (int x = 0; x < 48; ++x) {
            const int row = y / 4, cy = y % 4;
            // Odd rows shift by 3, half of a 6 pixel shingle. The joint at cx = 5 is left out of
            // each row's light top line.
            const int cx = (x + (row % 2) * 3) % 6;
            TRgb colour = cy == 3 ? ramp[0] : cy == 0 ? ramp[3] : ramp[2];
            if (cx == 5 && cy != 0) colour = ramp[1];
            // Ridge and eaves replace the shingle colours in rows 0 to 2 and 28 to 31, so these
            // tests have to come after the shingles.
            if (y < 3) colour = y == 1 ? ramp[3] : ramp[1];     // ridge
            if (y >= 28) colour = y == 31 ? ramp[0] : ramp[1];  // eaves' shadow
            c.Set(x, y, colour);
          }
        }
        // Gable ends: the outermost columns darker.
        for (int y = 0; y < 32; ++y) {
          // Runs after the main loop so that the dark ends also cut through the ridge and the
          // eaves.
          c.Set(0, y, ramp[0]);
          c.Set(47, y, ramp[0]);
          c.Set(1, y, ramp[1]);
        }
      },
      false);
  // The order must match PlaceFigure's row by row cut: the three upper tiles first, then the three
  // eaves tiles.
  PlaceFigure(canvas, roof, {left, middle, right, eavesLeft, eaves, eavesRight});
}

void PaintHouses(TCanvas& canvas) {
  PaintRoof(canvas, kRoofRedTones, kRedRoofLeft, kRedRoof, kRedRoofRight, kRedEavesLeft, kRedEaves, kRedEavesRight);
  PaintRoof(canvas, kRoofBlueTones, kBlueRoofLeft, kBlueRoof, kBlueRoofRight, kBlueEavesLeft, kBlueEaves,
            kBlueEavesRight);
  // kind selects what is added to the common plaster: 0 a post at the left, 1 nothing, 2 a post at
  // the right, 3 a window, 4 a door. The base is the same for all five, specks included, so they
  // line up side by side.
  const auto wall = [](int kind) {
    return Figure(
        16, 16,
        [kind](TCanvas& c) {
          for (int y = 0; y < 16; ++y) {
            for (int x = 0; x < 16; ++x) {
              TRgb colour = Noise(x, y, 151) < 0.1 ? kPlasterTones[1] : kPlasterTones[2];
              if (y >= 13) colour = y == 13 ? kStoneTones[3] : kStoneTones[2];  // stone footing
              if (y == 15) colour = kStoneTones[1];
              c.Set(x, y, colour);
            }
          }
          c.Fill(0, 0, 16, 2, kWoodTones[1]);  // beam under the eaves
          // The corner posts stop at row 12, so they stand on the stone footing that begins in row
          // 13.
          if (kind == 0) c.Fill(0, 0, 2, 13, kWoodTones[1]);
          if (kind == 2) c.Fill(14, 0, 2, 13, kWoodTones[1]);
          if (kind == 3) {  // window
            // Frame, glass, glint, bars and sill in this order. The bars come after the glint, so
            // its second row and the crossbar do not compete: the glint fills rows 4 and 5, the
            // bar row 6.
            c.Fill(3, 3, 10, 8, kWoodTones[1]);
            c.Fill(4, 4, 8, 6, kWaterTones[3]);
            c.Fill(4, 4, 3, 2, kWaterTones[5]);
            c.Fill(7, 4, 1, 6, kWoodTones[2]);
            c.Fill(4, 6, 8, 1, kWoodTones[2]);
            c.Fill(2, 11, 12, 1, kWoodTones[3]);
          }
          if (kind == 4) {  // door
            // The door reaches down to row 15 and so replaces the footing, which makes the opening
            // meet the ground.
            c.Fill(3, 2, 10, 14, kWoodTones[0]);
            c.Fill(4, 3, 8, 13, kWoodTones[2]);
            for (int x = 5; x < 12; x += 2) c.Fill(x, 3, 1, 13, kWoodTones[1]);
            c.Set(10, 9, kYellow);
          }
        },
        false);
  };
  PlaceFigure(canvas, wall(0), {kWallLeft});
  PlaceFigure(canvas, wall(1), {kWall});
  PlaceFigure(canvas, wall(2), {kWallRight});
  PlaceFigure(canvas, wall(3), {kWallWindow});
  PlaceFigure(canvas, wall(4), {kWallDoor});

  // A wall of grey blocks, two rows a tile, and its cap.
  const auto blocks = [](TCanvas& c, int top, int rows) {
    // rows counts pairs of courses: 2 gives 16 pixels with four courses, 1 gives 8 pixels with
    // two.
    for (int y = 0; y < 4 * rows * 2; ++y) {
      for (int x = 0; x < 16; ++x) {
        // Odd courses shift by half a block. The noise below uses the same shift, so the tone
        // changes at a joint and not in the middle of a block.
        const int row = y / 4, cy = y % 4, cx = (x + (row % 2) * 4) % 8;
        TRgb colour =
            Noise((x + (row % 2) * 4) / 8, row, 161) < 0.5 ? kStoneTones[2] : Mix(kStoneTones[2], kStoneTones[3], 0.5);
        if (cy == 0) colour = kStoneTones[3];
        // Tested after the light top line, so the upright joints cut through it.
        if (cy == 3 || cx == 7) colour = kStoneTones[1];
        c.Set(x, top + y, colour);
      }
    }
  };
  PlaceFigure(canvas,
              Figure(
                  16, 16,
                  [&](TCanvas& c) {
                    blocks(c, 0, 2);
                    c.Fill(0, 15, 16, 1, kStoneTones[0]);
                  },
                  false),
              {kStoneWall});
  PlaceFigure(canvas,
              Figure(
                  16, 16,
                  [&](TCanvas& c) {
                    // The cap uses the lower half for two courses of blocks and rows 4 to 7 for
                    // the coping. Rows 0 to 3 stay empty, so the layer below can show there.
                    blocks(c, 8, 1);
                    c.Fill(0, 4, 16, 4, kStoneTones[4]);
                    c.Fill(0, 7, 16, 1, kStoneTones[2]);
                    c.Fill(0, 4, 16, 1, kWhite);
                  },
                  false),
              {kStoneWallCap});
  PlaceFigure(canvas,
              Figure(16, 32,
                     [](TCanvas& c) {
                       // One column drawn over two tiles, which are cut at row 16 in the middle of
                       // the shaft. The shaft spans rows 6 to 24, between the capital and the
                       // base, and its flutes at x = 6 and 8 run across the cut.
                       c.Ellipse(8, 29, 6, 2, kGrassTones[1]);
                       c.Fill(2, 25, 12, 4, kStoneTones[3]);
                       c.Fill(4, 6, 8, 19, kStoneTones[4]);
                       c.Fill(4, 6, 2, 19, kWhite);
                       c.Fill(10, 6, 2, 19, kStoneTones[3]);
                       for (int x = 6; x < 10; x += 2) c.Fill(x, 7, 1, 17, kStoneTones[3]);
                       c.Fill(2, 2, 12, 4, kStoneTones[3]);
                       c.Fill(2, 2, 12, 1, kWhite);
                     }),
              {kPillarTop, kPillarBottom});
}

}  // namespace

// The sheet is 30 x 16 tiles of 16 pixels. Water and animated tiles are placed by coordinates
// written in their painters, the others through AutotilePos, LowerTilePos and UpperTilePos, so a
// change of layout has to be made in both places.
TCanvas DrawTileset() {
  TCanvas canvas(480, 256);
  PaintWater(canvas);
  PaintAnimated(canvas);
  PaintAutotiles(canvas);
  PaintLowerTiles(canvas);
  PaintTrees(canvas);
  PaintProps(canvas);
  PaintHouses(canvas);
  return canvas;
}

}  // namespace zorv::demo
