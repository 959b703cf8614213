/*
 * Describes the battle settings and computes where heroes and monsters stand. Placement starts
 * from a terrain's values or built-in ones, takes a fraction from a table by group size and
 * position, and turns it into a distance from the screen's edge or a height. The battle condition
 * then chooses the side and, for heights, the table. The placement functions keep no state, so x,
 * y and facing can be asked for in any order, but they agree only when given the same condition,
 * position and count.
 */
#include "data/LD_Battle.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace zorv {
namespace {

constexpr const char* kCommandMissing = "Event script referenced a battle command that does not exist.";

constexpr int kMaxPlaced = 8;
using TPlacementTable = std::array<std::array<double, kMaxPlaced>, kMaxPlaced>;

// By count n (row n - 1) and position k. The fractions are the decimals as
// written: 0.33 and 0.66 are not thirds.
constexpr TPlacementTable kHeroDepth = {{
    {0.5},
    {0, 1},
    {0, 0.5, 1},
    {0, 0.33, 0.66, 1},
    {0, 0.25, 0.5, 0.75, 1},
    {0, 0, 0.5, 0.5, 1, 1},
    {0, 0.25, 0.33, 0.5, 0.66, 0.75, 1},
    {0, 0, 0.33, 0.33, 0.66, 0.66, 1, 1},
}};
// Used for heights only; a monster's x takes its depth from the hero table. Rows shorter than
// eight are filled up with zeros.
constexpr TPlacementTable kMonsterDepth = {{
    {0.5},
    {0, 1},
    {0, 1, 0.5},
    {0, 0.75, 0.25, 1},
    {0, 0.5, 1, 0.25, 0.75},
    {0, 0.4, 0.8, 0.2, 0.6, 1},
    {0, 0.33, 0.66, 1, 0.25, 0.5, 1},
    {0, 0.28, 0.56, 0.84, 0.14, 0.42, 0.7, 0.98},
}};
// Surround (heroes) and pincer (monsters).
constexpr TPlacementTable kSplitDepth = {{
    {0.5},
    {0.5, 0.5},
    {0, 0.5, 1},
    {0, 0, 1, 1},
    {0, 0.33, 0.5, 0.66, 1},
    {0, 0, 0.5, 0.5, 1, 1},
    {0, 0.25, 0.33, 0.5, 0.66, 0.75, 1},
    {0, 0, 0.33, 0.33, 0.66, 0.66, 1, 1},
}};
// Pixels added to a monster's distance from the edge, which splits larger groups into columns: of
// five, the first three stand 48 pixels further in than the last two.
constexpr std::array<std::array<int, kMaxPlaced>, kMaxPlaced> kMonsterOffsetX = {{
    {0},
    {24, 0},
    {48, 48, 0},
    {48, 48, 0, 0},
    {56, 56, 56, 8, 8},
    {56, 56, 56, 8, 8, 0},
    {64, 64, 64, 64, 16, 16, 16},
    {64, 64, 64, 64, 16, 16, 16, 16},
}};

// Does not compare k with n: position 5 of a group of 2 passes and reads a filler zero.
bool InTable(int n, int k) { return n >= 1 && n <= kMaxPlaced && k >= 0 && k < kMaxPlaced; }

template <class T>
T TableEntry(const std::array<std::array<T, kMaxPlaced>, kMaxPlaced>& table, int n, int k) {
  return InTable(n, k) ? table[static_cast<size_t>(n - 1)][static_cast<size_t>(k)] : T{};
}

// 1 on the right for even positions, -1 on the left for odd ones.
int Side(int k) { return k % 2 == 0 ? 1 : -1; }

// Sums are made in 64 bits and clamped here, so an extreme row offset or picture width ends at the
// 32-bit limit instead of wrapping round.
int32_t Saturate(int64_t value) { return static_cast<int32_t>(std::clamp<int64_t>(value, INT32_MIN, INT32_MAX)); }

// The terrain's placement values, or the built-in ones without a terrain.
struct TPlacement {
  int64_t Spread;  // thousandths of a pixel
  int64_t BaseY;
  int64_t Angle;  // thousandths of a radian
};

// A terrain replaces all three values, and the formation then no longer matters.
TPlacement PlacementFor(const TLcfGround& terrains, int f, int t) {
  if (t >= 1) {
    const TLcfGroundItem& terrain = terrains.Get(t);
    return {terrain.PlacementSpread, terrain.PlacementBaseY, terrain.PlacementAngle};
  }
  return f == 2 ? TPlacement{24000, 132, 196} : TPlacement{16000, 112, 392};
}

// How far from the screen's edge the row at depth P(n, k) stands.
int64_t Depth(const TPlacement& placement, int k, int n) {
  // Fraction 0 stands furthest in, fraction 1 at no distance. With spread 16000 and four in the
  // group, position 1 has 0.33, so 16 x 0.67 = 10.72 is cut to 10.
  return static_cast<int64_t>(
      std::trunc(static_cast<double>(placement.Spread) / 1000.0 * (1.0 - TableEntry(kHeroDepth, n, k))));
}

// With base 112 and angle 392, fraction 1 adds sin(0.392) x 120 = 45.84, cut to 45, which gives y
// 157; fraction 0 stays at 112.
int64_t Slant(const TPlacement& placement, double fraction) {
  return placement.BaseY +
         static_cast<int64_t>(std::trunc(std::sin(static_cast<double>(placement.Angle) / 1000.0) * 120.0 * fraction));
}

}  // namespace

void TLcfBattleCMDItem::DescribeFields(TCatalogFields& fields) {
  fields.String(1, "name", Name, false);
  fields.Int(2, "type", Type);
}

TLcfBattleCMDItem& TLcfBattleCMD::Get(int32_t id) const { return GetOrThrow(id, kCommandMissing); }

TLcfBattleCMDItem& TLcfBattleCMD::GetAt(int index) const {
  TLcfBattleCMDItem* item = Items(index);
  if (item == nullptr) throw ELcfError(kCommandMissing);
  return *item;
}

TLcfBattle::TLcfBattle() { ResetParts(); }

void TLcfBattle::DescribeFields(TCatalogFields& fields) {
  fields.Int(2, "auto_placement", AutoPlacement);
  fields.Int(4, "defeat_continues", DefeatContinues);
  fields.Int(6, "unused_6", Unused6);
  fields.Int(7, "layout", Layout);
  fields.Byte(9, "unused_9", Unused9, 1);
  fields.List(10, "commands", Commands);
  fields.Int(15, "defeat_continues_15", DefeatContinues);
  fields.Int(16, "defeat_common_event", DefeatCommonEvent, 1);
  fields.Int(20, "small_windows", SmallWindows);
  fields.Bool(24, "translucent", Translucent);
  fields.Bool(25, "defeat_move", DefeatMove);
  fields.Int(26, "defeat_map_id", DefeatMapID, 1);
  fields.Int(27, "defeat_x", DefeatX);
  fields.Int(28, "defeat_y", DefeatY);
  fields.Int(29, "defeat_direction", DefeatDirection);
}

void TLcfBattle::Clear() {
  // The base clear goes first so that the one command put in afterwards remains.
  TCatalogBaseItem::Clear();
  ResetParts();
}

void TLcfBattle::ResetParts() { Commands.SetCount(1); }

// Commands are told apart by address, not by ID or name. In a list of types 2, 0, 2 the first
// command gives 4 and the third gives 5.
int TLcfBattle::SubsetSkillType(int32_t commandId) const {
  const TLcfBattleCMDItem& command = Commands.Get(commandId);
  if (command.Type != kBattleCommandSkillSubset) return -1;
  int before = 0;
  for (int i = 0; i < Commands.Count(); ++i) {
    const TLcfBattleCMDItem* other = Commands.Items(i);
    if (other == &command) break;
    if (other->Type == kBattleCommandSkillSubset) ++before;
  }
  return 4 + before;
}

// A positive row offset lowers x, except on the left side of a surround, where it raises x. A lone
// hero in a normal battle without terrain, formation 0 and row offset 0, has depth 8 and stands at
// 320 - (8 + 24) = 288.
int32_t TLcfBattle::HeroX(const TLcfGround& terrains, int c, int f, int rowOffset, int k, int n, int t) {
  const int64_t v = Depth(PlacementFor(terrains, f, t), k, n);
  const int64_t r = rowOffset;
  switch (c) {
    case kBattleBackAttack:
      return Saturate(v + 48 - r);
    case kBattleSurround:
      return Saturate(Side(k) < 0 ? v + 24 + r : 320 - (v + 24 + r));
    case kBattlePincer:
      return Saturate(172 - r);
    default:
      return Saturate(320 - (v + 24 + r));
  }
}

int32_t TLcfBattle::HeroY(const TLcfGround& terrains, int c, int f, int k, int n, int t) {
  const TPlacement placement = PlacementFor(terrains, f, t);
  // In a surround the sides alternate by position, so the split table can give neighbours such as
  // 0 and 1 of four the same height on opposite sides.
  return Saturate(Slant(placement, TableEntry(c == kBattleSurround ? kSplitDepth : kHeroDepth, n, k)));
}

int32_t TLcfBattle::MonsterFacing(int c, int k) {
  if (c == kBattleInitiative || c == kBattleBackAttack || c == kBattleSurround) return 1;
  // Even positions get 1 because MonsterX puts them on the right; odd ones stand on the left and
  // get 0.
  if (c == kBattlePincer) return k % 2 == 0 ? 1 : 0;  // (k + 1) mod 2
  return 0;
}

// The half width is added so that the picture's edge, not its centre, keeps the distance. Two
// monsters 40 pixels wide, normal battle, no terrain, formation 0: position 0 gets 16 + 24 + 20 =
// 60, position 1 gets 0 + 0 + 20 = 20.
int32_t TLcfBattle::MonsterX(const TLcfGround& terrains, int c, int f, int halfWidth, int k, int n, int t) {
  const int64_t v = Depth(PlacementFor(terrains, f, t), k, n);
  const int64_t w = halfWidth;
  const int64_t offset = TableEntry(kMonsterOffsetX, n, k);
  switch (c) {
    case kBattleBackAttack:
      return Saturate(320 - (v + offset + w));
    case kBattleSurround:
      // Depth and width play no part here: even positions stand at 144, odd ones at 176, between
      // the heroes.
      return Saturate(160 - 16 * Side(k));
    case kBattlePincer:
      return Saturate(Side(k) < 0 ? v + 16 + w : 320 - (v + 16 + w));
    default:
      return Saturate(v + offset + w);
  }
}

int32_t TLcfBattle::MonsterY(const TLcfGround& terrains, int c, int f, int k, int n, int t) {
  const TPlacement placement = PlacementFor(terrains, f, t);
  // A pincer without terrain keeps the ordinary monster heights: position 1 of four has fraction
  // 0.75 there, but 0 with a terrain. HeroY makes no such distinction for a surround.
  const bool split = t >= 1 && c == kBattlePincer;
  return Saturate(Slant(placement, TableEntry(split ? kSplitDepth : kMonsterDepth, n, k)));
}

}  // namespace zorv
