/*
 * Checks the map generator and the tile patterns that join its cells. MakeMap turns settings into
 * a map with sized layers, Generate seeds the random numbers and lays the map out, and the tests
 * read the layers back as a text picture or by the kinds of their tiles. The random state lives
 * outside the generator, so it is seeded right before each layout; a draw in between would change
 * the result. The fixed pictures hold for one seed, while the many-seeds test checks rules that do
 * not depend on the seed. The pattern tests at the end work on small layers without the generator.
 */
#include "graphics/GR_MapGenerator.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "data/LD_MapTree.h"
#include "data/Random.h"
#include "graphics/GR_TilePatterns.h"

namespace zorv {
namespace {

// Plain tiles, one per role, so that a picture tells them apart.
constexpr std::array<int16_t, 18> kPlainTiles = {5001, 5002, 5003, 5004, 5005, 5006, 10001, 10002, 10003,
                                                 10004, 10011, 10012, 10013, 10014, 10021, 10022, 10023, 10024};
// Rock and floor that join by pattern, of different autotile kinds.
constexpr std::array<int16_t, 18> kJoinedTiles = {4050, 5002, 5003, 4100, 5005, 5006, 10001, 10002, 10003,
                                                  10004, 10011, 10012, 10013, 10014, 10021, 10022, 10023, 10024};

// The defaults give a closed 20 x 15 map with high walls, no events and plain tiles, and a test
// changes just the fields it is about. Tiles go by role: 0 rock, 1 wall face, 2 high wall face, 3
// floor, 4 and 5 the decorations, then twelve tiles for the upper layer.
struct TMapSettings {
  int Width = 20;
  int Height = 15;
  int Mode = 0;
  int Wide = 0;
  int RoomWidth = 4;
  int RoomHeight = 2;
  bool ClosedBorder = true;
  bool HighWalls = true;
  std::vector<std::pair<int, int>> Events;
  std::array<int16_t, 18> Tiles = kPlainTiles;
};

// Copies the settings unchecked, so bad values reach the generator as they are. The layers get
// their size here, before any layout. The map is number 1, which a start position must name to lie
// on it, and events are numbered from 1 in the order given. The caller owns the result.
std::unique_ptr<TLcfMap> MakeMap(const TMapSettings& settings) {
  auto owned = std::make_unique<TLcfMap>(1);
  TLcfMap& map = *owned;
  map.Width = settings.Width;
  map.Height = settings.Height;
  map.LowerLayer.Resize(settings.Width, settings.Height);
  map.UpperLayer.Resize(settings.Width, settings.Height);
  map.GeneratorOn = true;
  map.GeneratorMode = settings.Mode;
  map.GeneratorWide = settings.Wide;
  map.GeneratorRoomWidth = settings.RoomWidth;
  map.GeneratorRoomHeight = settings.RoomHeight;
  map.GeneratorClosedBorder = settings.ClosedBorder;
  map.GeneratorHighWalls = settings.HighWalls;
  map.GeneratorTiles = settings.Tiles;
  int id = 1;
  for (const auto& [x, y] : settings.Events) {
    TLcfEventItem& event = map.Events.GetOrCreate(id++);
    event.X = x;
    event.Y = y;
  }
  return owned;
}

// '#' rock, '=' wall face, '^' high wall face, '.' floor, 'a' and 'b' the
// decorations; upper objects by their number, '-' empty.
std::string Picture(const TLcfMapLayer& layer) {
  std::string text;
  for (int y = 0; y < layer.Height(); ++y) {
    for (int x = 0; x < layer.Width(); ++x) {
      const int32_t tile = layer.GetTile(x, y);
      // A tile without a letter stays '?', so an unexpected one spoils the comparison instead of
      // passing for a known role.
      char c = '?';
      switch (tile) {
        case 5001: c = '#'; break;
        case 5002: c = '='; break;
        case 5003: c = '^'; break;
        case 5004: c = '.'; break;
        case 5005: c = 'a'; break;
        case 5006: c = 'b'; break;
        case 10000: c = '-'; break;
        default:
          // The four tiles of one object share a digit: 10004 gives 4 / 10 + 1 = 1, 10011 gives 2
          // and 10024 gives 3.
          if (tile > 10000 && tile < 10030) c = static_cast<char>('0' + (tile - 10000) / 10 + 1);
          break;
      }
      text += c;
    }
    text += '\n';
  }
  return text;
}

// Seeds first and uses a new generator per call, so the layout depends on the seed, the map and
// the positions, not on what an earlier test drew. Without starts, no vehicle adds a point.
void Generate(TLcfMap& map, uint64_t seed, int partyX, int partyY, const TLcfMapStartPosition* starts = nullptr) {
  SeedRandom(seed);
  const TLcfTilePatterns patterns;
  TLcfMapGenerator(patterns).GenerateLayers(map, starts, partyX, partyY);
}

// A 12 x 9 map with one event at (3, 3), the party arriving at (6, 4),
// seed 7, high walls and a closed border: reviewed by hand against the
// layout rules (points and their neighbours open, the border closed, wall
// faces and high wall faces above the open cells, floor decorations).
TEST(MapGeneratorTest, LaysOutEachModeAsReviewed) {
  struct TCase {
    int Mode;
    const char* Lower;
    // Null stands for an upper layer with nothing placed on it.
    const char* Upper;
  };
  const std::vector<TCase> cases = {
      {0,
       "#==^^^^^^^^#\n#..========#\n#abaa..baa.#\n#a.a....b..#\n#aba...a...#\n#####.a.####\n############\n"
       "############\n############\n",
       nullptr},
      {1,
       "#==========#\n#.a....b..a#\n#ba...a....#\n#a...aa..a.#\n#.a.......b#\n#.a......###\n###..a...###\n"
       "############\n############\n",
       nullptr},
      {2,
       "#=========^#\n#baa.a.a..=#\n#..b..aba..#\n#.a....a...#\n#aa..a..a..#\n#####...#.##\n############\n"
       "############\n############\n",
       nullptr},
      {3,
       "#^^^^^^^^^^#\n#==========#\n#.b...a.a..#\n#....aa....#\n#ba.ab...a.#\n#.......a..#\n#....a.....#\n"
       "#.a......a.#\n############\n",
       "------------\n------------\n------11----\n------11----\n---11-------\n---11-------\n------------\n"
       "------------\n------------\n"},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Mode);
    TMapSettings settings;
    settings.Width = 12;
    settings.Height = 9;
    settings.Mode = c.Mode;
    settings.Events = {{3, 3}};
    auto map = MakeMap(settings);
    Generate(*map, 7, 6, 4);
    EXPECT_EQ(Picture(map->LowerLayer), c.Lower);
    // Nine rows of twelve empty cells, the picture expected where Upper is null; of these cases
    // just the hall, mode 3, puts objects on the upper layer.
    std::string upper;
    for (int y = 0; y < 9; ++y) upper += "------------\n";
    EXPECT_EQ(Picture(map->UpperLayer), c.Upper != nullptr ? c.Upper : upper);
  }
}

TEST(MapGeneratorTest, TheSameSeedLaysOutTheSameMap) {
  TMapSettings settings;
  settings.Mode = 1;
  auto first = MakeMap(settings);
  auto second = MakeMap(settings);
  Generate(*first, 99, 5, 5);
  Generate(*second, 99, 5, 5);
  EXPECT_EQ(first->LowerLayer.Cells, second->LowerLayer.Cells);
  // Lays out the second map again over its first result. Seeds 99 and 100 are known to differ
  // here; a change in the order of random draws keeps the equality above but gives both maps new
  // contents.
  Generate(*second, 100, 5, 5);
  EXPECT_NE(first->LowerLayer.Cells, second->LowerLayer.Cells);
}

// The arrival cell is one point and each event adds one; the rest depends on the map size. For 20
// x 15 with 3 events that is 1 + 3 + 4 = 8, without events 1 + 4 = 5. The 60 x 50 map gets 1 + 1 +
// 5 = 7, and 500 x 500 gets 1 + 14 = 15.
TEST(MapGeneratorTest, CountsItsPointsFromEventsAndMapSize) {
  struct TCase {
    int Width, Height, Events;
    size_t Points;
  };
  for (const TCase& c : std::vector<TCase>{{20, 15, 3, 8}, {20, 15, 0, 5}, {60, 50, 1, 7}, {500, 500, 0, 15}}) {
    TMapSettings settings;
    settings.Width = c.Width;
    settings.Height = c.Height;
    // Events stand side by side in row 2 and the party arrives at (3, 3), so no two given points
    // share a cell and the sums stay plain.
    for (int i = 0; i < c.Events; ++i) settings.Events.emplace_back(2 + i, 2);
    auto map = MakeMap(settings);
    SeedRandom(1);
    const TLcfTilePatterns patterns;
    // The generator is kept in a variable because its points are read after the layout, which
    // Generate does not allow.
    TLcfMapGenerator generator(patterns);
    generator.GenerateLayer(map->LowerLayer, false, *map, nullptr, 3, 3);
    EXPECT_EQ(generator.Points().size(), c.Points) << c.Width << " x " << c.Height;
  }
}

TEST(MapGeneratorTest, VehiclesStartingOnTheMapArePoints) {
  TMapSettings settings;
  settings.Mode = 0;
  auto map = MakeMap(settings);
  TLcfMapStartPosition starts;
  // The first number is the map: MakeMap builds map 1, so this vehicle stands on it at (17, 12).
  starts.Points[2] = TLcfStartPoint{1, 17, 12};
  starts.Points[3] = TLcfStartPoint{2, 4, 4};  // another map
  SeedRandom(3);
  const TLcfTilePatterns patterns;
  TLcfMapGenerator generator(patterns);
  generator.GenerateLayer(map->LowerLayer, false, *map, &starts, 2, 9);
  const auto& points = generator.Points();
  EXPECT_NE(std::find(points.begin(), points.end(), TLcfMapGenerator::TPoint{17, 12}), points.end());
  EXPECT_NE(std::find(points.begin(), points.end(), TLcfMapGenerator::TPoint{2, 9}), points.end());
  // A point's cell is open but may carry a decoration, as the event cell (3, 3) does in the mode 0
  // picture above. Seed 3 leaves this one plain, so a change in the random draws can alter the
  // tile while the cell is still open.
  EXPECT_EQ(map->LowerLayer.GetTile(17, 12), 5004);
}

// Column 0 is rock and row 0 holds the wall faces even with an open border; closing it also turns
// the last column and the bottom row to rock. On the 20 x 15 map the floor is then x 1 to 18 and y
// 1 to 13. The objects the hall places do not matter, as the lower layer alone is compared.
TEST(MapGeneratorTest, OpenHallCoversTheRowsBelowItsWalls) {
  for (const bool closed : {false, true}) {
    TMapSettings settings;
    settings.Mode = 3;
    settings.HighWalls = false;
    settings.ClosedBorder = closed;
    settings.Tiles[4] = settings.Tiles[5] = 5004;  // decorations look like floor here
    auto map = MakeMap(settings);
    Generate(*map, 5, 10, 7);
    for (int y = 0; y < 15; ++y) {
      for (int x = 0; x < 20; ++x) {
        const bool open = y >= 1 && x >= 1 && !(closed && (y == 14 || x == 19));
        // The corners decide the wall row: (0, 0) is rock either way, while (19, 0) is a wall face
        // with an open border and rock with a closed one.
        const int32_t expected = open ? 5004 : (y == 0 && x >= 1 && (x < 19 || !closed) ? 5002 : 5001);
        EXPECT_EQ(map->LowerLayer.GetTile(x, y), expected) << x << ", " << y << " closed " << closed;
      }
    }
  }
}

// Which sides of a pattern are closed, read off the drawing table: left,
// top, right, bottom.
std::array<bool, 4> ClosedSides(int pattern) {
  // Patterns below 16 have closed corners but no closed side, and those past 46 count as having
  // nothing closed.
  if (pattern < 16 || pattern > 46) return {false, false, false, false};
  // Entry 0 is pattern 16. Pattern 24 reads entry 8, right side closed, and 46 reads entry 30,
  // closed all round. Patterns with the same sides, such as 16 to 19, differ in their corners,
  // which this table leaves out. It does not go through PatternFlags, so a mistake there cannot
  // hide itself in the check.
  static const std::array<std::array<bool, 4>, 31> kSides = {{
      {true, false, false, false}, {true, false, false, false}, {true, false, false, false},
      {true, false, false, false}, {false, true, false, false}, {false, true, false, false},
      {false, true, false, false}, {false, true, false, false}, {false, false, true, false},
      {false, false, true, false}, {false, false, true, false}, {false, false, true, false},
      {false, false, false, true}, {false, false, false, true}, {false, false, false, true},
      {false, false, false, true}, {true, false, true, false},  {false, true, false, true},
      {true, true, false, false},  {true, true, false, false},  {false, true, true, false},
      {false, true, true, false},  {false, false, true, true},  {false, false, true, true},
      {true, false, false, true},  {true, false, false, true},  {true, true, true, false},
      {true, true, false, true},   {true, false, true, true},   {false, true, true, true},
      {true, true, true, true},
  }};
  return kSides[static_cast<size_t>(pattern - 16)];
}

// One combination of options for the many-seeds test: 4 modes x 2 x 2 x 2 make 32, and 40 seeds
// each give 1280 maps.
struct TProperties {
  int Mode;
  int Wide;
  bool ClosedBorder;
  bool HighWalls;
};

// Over many seeds and every mode and option: the arrival and event cells
// are floor; where every point is linked (passages, rooms, the hall), every
// floor cell is reachable from the arrival cell; the border is closed when
// asked (but for wall faces, which are not floor); every joined cell's
// closed sides are exactly those facing another kind.
TEST(MapGeneratorTest, HoldsItsPromisesForManySeeds) {
  std::vector<TProperties> cases;
  for (int mode = 0; mode < 4; ++mode) {
    for (int wide = 0; wide < 2; ++wide) {
      for (const bool closed : {false, true}) {
        for (const bool high : {false, true}) cases.push_back({mode, wide, closed, high});
      }
    }
  }
  for (const TProperties& c : cases) {
    for (uint64_t seed = 1; seed <= 40; ++seed) {
      SCOPED_TRACE(testing::Message() << "mode " << c.Mode << " wide " << c.Wide << " closed " << c.ClosedBorder
                                      << " high " << c.HighWalls << " seed " << seed);
      TMapSettings settings;
      // Widths run from 23 to 29 and heights from 17 to 21. As 7 and 5 share no factor, the first
      // 35 seeds already meet each of the 35 sizes.
      settings.Width = 23 + static_cast<int>(seed % 7);
      settings.Height = 17 + static_cast<int>(seed % 5);
      settings.Mode = c.Mode;
      settings.Wide = c.Wide;
      settings.ClosedBorder = c.ClosedBorder;
      settings.HighWalls = c.HighWalls;
      settings.Tiles = kJoinedTiles;
      // These cells and the arrival cell must be floor even with a closed border, so none may lie
      // on the edge. The arrival row is at least 2 because high walls take rows 0 and 1 of the
      // hall.
      settings.Events = {{2, 3}, {settings.Width - 3, settings.Height - 3}, {11, 8}};
      const int party_x = 1 + static_cast<int>(seed % 10);
      const int party_y = 2 + static_cast<int>(seed % 6);
      auto map = MakeMap(settings);
      Generate(*map, seed, party_x, party_y);
      const TLcfMapLayer& layer = map->LowerLayer;
      const int w = layer.Width();
      const int h = layer.Height();
      const int floor_kind = TLcfTilePatterns::Kind(4100);
      // Joined floor is 4100 plus a pattern, so it is known by its kind and not by its number;
      // decorations are plain tiles that can be walked on as well.
      const auto is_floor = [&](int x, int y) {
        const int32_t tile = layer.GetTile(x, y);
        return TLcfTilePatterns::Kind(tile) == floor_kind || tile == 5005 || tile == 5006;
      };
      ASSERT_TRUE(is_floor(party_x, party_y));
      for (const auto& [x, y] : settings.Events) ASSERT_TRUE(is_floor(x, y)) << x << ", " << y;
      if (c.ClosedBorder) {
        for (int x = 0; x < w; ++x) ASSERT_FALSE(is_floor(x, 0) || is_floor(x, h - 1)) << x;
        for (int y = 0; y < h; ++y) ASSERT_FALSE(is_floor(0, y) || is_floor(w - 1, y)) << y;
      }
      // The maze makes no promise that its floor is linked, so it is left out. For the others, a
      // search spreads from the arrival cell in four directions, and any floor cell it has not
      // seen is cut off.
      if (c.Mode != TLcfMapGenerator::kModeMaze) {
        std::vector<bool> seen(static_cast<size_t>(w * h), false);
        std::deque<std::pair<int, int>> queue = {{party_x, party_y}};
        seen[static_cast<size_t>(party_x + w * party_y)] = true;
        while (!queue.empty()) {
          const auto [x, y] = queue.front();
          queue.pop_front();
          for (const auto& [dx, dy] : std::array<std::pair<int, int>, 4>{{{1, 0}, {-1, 0}, {0, 1}, {0, -1}}}) {
            const int nx = x + dx;
            const int ny = y + dy;
            if (nx < 0 || ny < 0 || nx >= w || ny >= h || seen[static_cast<size_t>(nx + w * ny)]) continue;
            if (!is_floor(nx, ny)) continue;
            // Marked when queued, not when taken out, so a cell enters the queue once at most and
            // the search ends.
            seen[static_cast<size_t>(nx + w * ny)] = true;
            queue.emplace_back(nx, ny);
          }
        }
        for (int y = 0; y < h; ++y) {
          for (int x = 0; x < w; ++x) ASSERT_TRUE(!is_floor(x, y) || seen[static_cast<size_t>(x + w * y)]) << x << ", " << y;
        }
      }
      for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
          const int32_t tile = layer.GetTile(x, y);
          const int kind = TLcfTilePatterns::Kind(tile);
          // Kinds 6 to 17 are the ones whose tile % 50 is a pattern of the table; wall faces and
          // decorations have no sides to compare.
          if (kind < 6 || kind >= 18) continue;
          const std::array<bool, 4> sides = ClosedSides(tile % 50);
          // Must keep the order of ClosedSides: left, top, right, bottom.
          const std::array<std::pair<int, int>, 4> toward = {{{-1, 0}, {0, -1}, {1, 0}, {0, 1}}};
          for (size_t side = 0; side < 4; ++side) {
            const int32_t other = layer.GetTile(x + toward[side].first, y + toward[side].second);
            // A negative tile means there is no cell, and the map edge never closes a side. Floor
            // 4124, for example, is pattern 24: its right neighbour must be of another kind, and
            // the other three of its own kind or off the map.
            const bool different = other >= 0 && TLcfTilePatterns::Kind(other) != kind;
            ASSERT_EQ(sides[side], different) << x << ", " << y << " side " << side << " tile " << tile;
          }
        }
      }
      // And placing any cell again changes nothing: the patterns are settled.
      const TLcfTilePatterns patterns;
      // Works on a copy, cell after cell in place, so each step sees the results of those before
      // it and one unsettled pattern is enough to make the layers differ.
      TLcfMapLayer again = layer;
      for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) patterns.RecomputePattern(again, x, y, 255, again.GetTile(x, y));
      }
      ASSERT_EQ(again.Cells, layer.Cells);
    }
  }
}

// Settings from a file are outside data: each case lays out a map of its
// size, with every cell written, and ends.
TEST(MapGeneratorTest, BadSettingsStillGiveAMap) {
  struct TCase {
    const char* Name;
    TMapSettings Settings;
  };
  std::vector<TCase> cases;
  for (int mode = 0; mode < 5; ++mode) {
    TMapSettings base;
    // The fifth round uses a mode the generator does not have.
    base.Mode = mode == 4 ? 99 : mode;
    cases.push_back({"room size 0", base});
    cases.back().Settings.RoomWidth = cases.back().Settings.RoomHeight = 0;
    cases.push_back({"room larger than the map", base});
    cases.back().Settings.RoomWidth = cases.back().Settings.RoomHeight = 2147483647;
    cases.push_back({"negative room", base});
    // The lowest int, written as a difference because 2147483648 does not fit an int literal.
    cases.back().Settings.RoomWidth = cases.back().Settings.RoomHeight = -2147483647 - 1;
    for (const auto& [w, h] : std::vector<std::pair<int, int>>{{1, 1}, {2, 1}, {1, 3}, {2, 2}, {3, 3}}) {
      cases.push_back({"tiny map", base});
      cases.back().Settings.Width = w;
      cases.back().Settings.Height = h;
      cases.back().Settings.Wide = 1;
      cases.back().Settings.Events = {{0, 0}};
    }
    cases.push_back({"tiles outside the tileset", base});
    // The six lower roles get negative numbers, both ends of the 16-bit range and numbers at or
    // between the edges of tile blocks; the twelve upper roles get lower-layer numbers.
    cases.back().Settings.Tiles = {-5, 3999, 4599, 3150, 32767, -32768, 0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11};
    cases.push_back({"events outside the map", base});
    // Two events far outside, one at the ends of the int range, and one on the last cell of the 20
    // x 15 map.
    cases.back().Settings.Events = {{-1000000, 5}, {2147483647, -2147483647 - 1}, {19, 14}};
  }
  for (const TCase& c : cases) {
    SCOPED_TRACE(testing::Message() << c.Name << " mode " << c.Settings.Mode);
    auto map = MakeMap(c.Settings);
    // The party arrives at (0, 0), a cell of the border that these settings ask to keep closed.
    Generate(*map, 11, 0, 0);
    const size_t cells = static_cast<size_t>(c.Settings.Width) * static_cast<size_t>(c.Settings.Height);
    EXPECT_EQ(map->LowerLayer.Cells.size(), cells);
    EXPECT_EQ(map->UpperLayer.Cells.size(), cells);
  }
  // A floor of tile 0 still opens: the arrival cell is floor.
  TMapSettings zero_floor;
  // Role 3 is the floor. Tile 0 is a real tile and must not be taken for a missing one; the check
  // goes by kind because its pattern may change the number.
  zero_floor.Tiles[3] = 0;
  auto map = MakeMap(zero_floor);
  Generate(*map, 2, 6, 6);
  EXPECT_EQ(TLcfTilePatterns::Kind(map->LowerLayer.GetTile(6, 6)), 0);
}

// Goes from pattern to flags and back, since the other way is not one to one: several sets of
// flags share a pattern, as the left side alone shows below.
TEST(TilePatternsTest, PatternFlagsAndTheirReverseAgree) {
  for (int pattern = 0; pattern < 47; ++pattern) {
    EXPECT_EQ(TLcfTilePatterns::PatternOfFlags(TLcfTilePatterns::PatternFlags(pattern)), pattern) << pattern;
  }
  // A side implies both corners next to it.
  EXPECT_EQ(TLcfTilePatterns::PatternOfFlags(TLcfTilePatterns::kLeft), 16);
  EXPECT_EQ(TLcfTilePatterns::PatternOfFlags(255), 46);
  EXPECT_EQ(TLcfTilePatterns::PatternFlags(49), 0);
}

TEST(TilePatternsTest, PlaceTileSetsTheCellAndItsNeighbours) {
  struct TCase {
    const char* Name;
    int32_t Around;
    int32_t Placed;
    int32_t Expected;
  };
  // 4046 is 4000 + 46, closed all round, because the whole surroundings are of another kind. 4049
  // comes out as 4000: the pattern passed in is dropped and worked out anew from the neighbours.
  // Water keeps pattern 0 beside other water but takes corner overrides, 1 + 2 + 4 + 8 = 15 for
  // all four, times 50.
  const std::vector<TCase> cases = {
      {"autotile in plain rock", 5001, 4000, 4046},
      {"autotile in autotile rock", 4050, 4000, 4046},
      {"pattern 49 in its own kind", 4000, 4049, 4000},
      {"water in water of another kind", 2000, 0, 0 + 15 * 50},
      {"plain tile keeps its value", 4050, 5007, 5007},
  };
  const TLcfTilePatterns patterns;
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    TLcfMapLayer layer(0);
    layer.Resize(3, 3);
    for (int16_t& cell : layer.Cells) cell = static_cast<int16_t>(c.Around);
    patterns.PlaceTile(layer, 1, 1, c.Placed);
    EXPECT_EQ(layer.GetTile(1, 1), c.Expected);
  }
  // Rock of an autotile kind gets its facing bits: the cell left of the
  // placed one has its right side closed.
  TLcfMapLayer layer(0);
  layer.Resize(3, 3);
  for (int16_t& cell : layer.Cells) cell = 4050;
  // Placing one tile also updates the cells around it; the diagonal one touches it with a corner
  // and closes no side.
  patterns.PlaceTile(layer, 1, 1, 4000);
  EXPECT_EQ(layer.GetTile(0, 1), 4050 + 24);  // right side closed
  EXPECT_EQ(layer.GetTile(1, 0), 4050 + 28);  // bottom side closed
  EXPECT_EQ(layer.GetTile(0, 0), 4050 + 4);   // inner corner bottom-right
}

TEST(TilePatternsTest, MapEdgesCountAsTheSameTerrain) {
  const TLcfTilePatterns patterns;
  TLcfMapLayer layer(0);
  layer.Resize(2, 1);
  layer.SetTile(1, 0, 5001);
  patterns.PlaceTile(layer, 0, 0, 4000);
  EXPECT_EQ(layer.GetTile(0, 0), 4000 + 24);  // only the right side, toward the rock
}

TEST(TilePatternsTest, ShallowWaterBesideDeepWaterTakesAnOverride) {
  const TLcfTilePatterns patterns;
  TLcfMapLayer layer(0);
  layer.Resize(3, 3);
  layer.SetTile(0, 0, 2000);
  layer.SetTile(1, 0, 2000);
  layer.SetTile(0, 1, 2000);
  // Tile 0 has 2000 above, to the left and diagonally between them, so the top-left corner alone
  // is overridden: 1 * 50 + pattern 0 = 50.
  patterns.RecomputePattern(layer, 1, 1, 255, 0);
  EXPECT_EQ(layer.GetTile(1, 1), 50);
}

}  // namespace
}  // namespace zorv
