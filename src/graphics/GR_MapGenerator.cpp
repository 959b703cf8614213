/*
 * Builds a layer's tiles in two stages: a scratch grid, `open_`, first records which cells are
 * closed and which tile the others open with, and only then are real tiles written to the layer.
 * GenerateLayer sets the size, the default fill and a shuffled point list; the lower layer then
 * carves between those points according to the map's mode, while the upper layer only gets
 * objects, kept off the points. The carving helpers share the size, points, floor tile and grid as
 * members, so they work only after GenerateLayer has set these up. The order of the draws from
 * Random is part of the result: adding, dropping or moving one changes the map a seed gives.
 */
#include "graphics/GR_MapGenerator.h"

#include <algorithm>
#include <utility>

#include "data/LD_MapTree.h"
#include "data/Random.h"

namespace zorv {

namespace {

// No tile value is this low, so a floor of any value, even 0, opens.
constexpr int32_t kClosed = -0x10000;
// Values of the passage grid in rooms mode: kNoPassage marks a cell not reached, and other cells
// hold kFirstPassage plus the index of the link or point that claimed them, so 30002 belongs to
// the third.
constexpr int32_t kNoPassage = 32767;
constexpr int32_t kFirstPassage = 30000;

// Headings run clockwise with y growing downwards, so (h + 2) % 4 is the opposite heading and (h +
// 1) % 4 a right turn. They also index the two delta tables.
constexpr int kUp = 0, kRight = 1, kDown = 2, kLeft = 3;
constexpr std::array<int, 4> kHeadingDx = {0, 1, 0, -1};
constexpr std::array<int, 4> kHeadingDy = {-1, 0, 1, 0};
// Cells a maze walker covers in one horizontal step; vertical steps use the row step chosen in
// LayOutMaze.
constexpr int kColumnStep = 4;

}  // namespace

// Each layer makes its own points, so Points() afterwards holds the lower layer's. Swapping the
// two calls would hand their draws to the wrong layer and change seeded maps.
void TLcfMapGenerator::GenerateLayers(TLcfMap& map, const TLcfMapStartPosition* starts, int partyX, int partyY) {
  GenerateLayer(map.UpperLayer, true, map, starts, -1, -1);
  GenerateLayer(map.LowerLayer, false, map, starts, partyX, partyY);
}

void TLcfMapGenerator::GenerateLayer(TLcfMapLayer& layer, bool upper, const TLcfMap& map,
                                     const TLcfMapStartPosition* starts, int partyX, int partyY) {
  width_ = std::max(layer.Width(), 0);
  height_ = std::max(layer.Height(), 0);
  // Every cell is written below: a grid short of cells gets them all.
  layer.Cells.assign(static_cast<size_t>(width_) * static_cast<size_t>(height_), layer.DefaultTile());
  // Comes before the size test, so a layer without cells still takes its draws and fills the point
  // list.
  MakePoints(map, starts, partyX, partyY);
  if (width_ == 0 || height_ == 0) return;
  if (upper) {
    GenerateUpper(layer, map);
  } else {
    GenerateLower(layer, map);
  }
}

// Fills `points_` in slots: the events first, then the party's cell at index `events`, the
// vehicles at the three after it, and random points in the rest. The constant 5 guarantees those
// slots exist: a 20 x 15 map with 3 events has 3 + 35 / 100 + 5 = 8 points, with the party at 3,
// vehicles at 4 to 6 and a random point at 7.
void TLcfMapGenerator::MakePoints(const TLcfMap& map, const TLcfMapStartPosition* starts, int partyX,
                                  int partyY) {
  const int w = width_;
  const int h = height_;
  // Points are kept inside the grid: a position from the file beyond it
  // would otherwise stretch every passage and loop towards it.
  const auto inside = [w, h](int64_t x, int64_t y) {
    // The inner max keeps the upper bound from falling below the lower one on an empty grid, which
    // std::clamp does not allow.
    return TPoint{static_cast<int>(std::clamp<int64_t>(x, 0, std::max(w - 1, 0))),
                  static_cast<int>(std::clamp<int64_t>(y, 0, std::max(h - 1, 0)))};
  };
  const int events = map.Events.Count();
  const int count = events + (w + h) / 100 + 5;
  points_.assign(static_cast<size_t>(count), TPoint{});
  for (int i = 0; i < events; ++i) {
    const TLcfEventItem* event = map.Events.Items(i);
    int64_t x = event->X;
    int64_t y = event->Y;
    // An event standing on the edge counts one cell further in, so its point does not later break
    // through a closed border.
    if (x == 0) x = 1;
    if (x == w - 1) x = w - 2;
    if (y == 0) y = 1;
    if (y == h - 1) y = h - 2;
    points_[static_cast<size_t>(i)] = inside(x, y);
  }
  // Random points are drawn for the party and vehicle slots too and overwritten below, so the
  // number of draws does not depend on who starts on this map.
  for (int i = events; i < count; ++i) {
    const int x = 1 + Random(w - 2);
    const int y = 2 + Random(h - 3);
    points_[static_cast<size_t>(i)] = inside(x, y);
  }
  if (starts != nullptr) {
    for (int vehicle = 1; vehicle <= 3; ++vehicle) {
      const TLcfStartPoint start = starts->Position(vehicle);
      if (start.MapID == map.ID) points_[static_cast<size_t>(events + vehicle)] = inside(start.X, start.Y);
    }
  }
  if (partyX >= 0) points_[static_cast<size_t>(events)] = inside(partyX, partyY);
  // The layouts link neighbours in this list, so the shuffle decides which points get joined. It
  // must follow the slot assignments above, which rely on fixed indexes.
  for (int i = 0; i < count; ++i) {
    std::swap(points_[static_cast<size_t>(i)], points_[static_cast<size_t>(Random(count))]);
  }
}

// Scatters 2 x 2 objects in hall mode; in other modes the layer keeps its default fill. Cells
// holding a point start as occupied, so no visible object tile lands on an event, a start cell or
// the party.
void TLcfMapGenerator::GenerateUpper(TLcfMapLayer& layer, const TLcfMap& map) {
  if (map.GeneratorMode != kModeHall) return;
  const int w = width_;
  const int h = height_;
  const int32_t empty = layer.DefaultTile();
  std::vector<uint8_t> occupied(static_cast<size_t>(w) * static_cast<size_t>(h), 0);
  const auto at = [w](int x, int y) { return static_cast<size_t>(x) + static_cast<size_t>(w) * static_cast<size_t>(y); };
  for (const TPoint& point : points_) occupied[at(point.X, point.Y)] = 1;
  const int first_row = map.GeneratorHighWalls ? 2 : 1;
  const std::array<bool, 3> enabled = {true, map.GeneratorUpper2, map.GeneratorUpper3};
  const std::array<int, 3> odds = {32, 64, 128};
  const std::array<int, 3> first_tile = {kUpperObject1, kUpperObject2, kUpperObject3};
  // The bounds leave room for the second row and column of an object: the last anchor, (w - 3, h -
  // 3), reaches (w - 2, h - 2) and so stays off the right and bottom edges.
  for (int j = first_row; j <= h - 3; ++j) {
    for (int k = 1; k <= w - 3; ++k) {
      for (size_t object = 0; object < 3; ++object) {
        // A disabled object takes no draw, but an enabled one draws even where the cell is
        // occupied, so the occupancy test must stay after this line.
        if (!enabled[object] || Random(odds[object]) != 0) continue;
        const std::array<TPoint, 4> cells = {TPoint{k, j}, TPoint{k + 1, j}, TPoint{k, j + 1}, TPoint{k + 1, j + 1}};
        std::array<int32_t, 4> tiles{};
        // The top left cell must be free whatever its tile. The other three clash only where the
        // object has a tile to place, so an empty quarter may lie over a point or another object.
        bool fits = occupied[at(k, j)] == 0;
        for (size_t c = 0; c < 4; ++c) {
          tiles[c] = map.GeneratorTiles[static_cast<size_t>(first_tile[object]) + c];
          if (c > 0 && occupied[at(cells[c].X, cells[c].Y)] != 0 && tiles[c] != empty) fits = false;
        }
        if (!fits) continue;
        for (size_t c = 0; c < 4; ++c) {
          // An empty quarter leaves what a neighbouring object put there.
          if (tiles[c] != empty) layer.SetTile(cells[c].X, cells[c].Y, tiles[c]);
          // Empty quarters are marked as well, which keeps later objects from being anchored
          // there.
          occupied[at(cells[c].X, cells[c].Y)] = 1;
        }
      }
    }
  }
}

// Later passes override earlier ones: the mode's layout, widening, clearings around the points,
// the closed border, then the points themselves. Decoration and tile placement read the finished
// grid.
void TLcfMapGenerator::GenerateLower(TLcfMapLayer& layer, const TLcfMap& map) {
  const int w = width_;
  const int h = height_;
  const auto& tiles = map.GeneratorTiles;
  rock_ = tiles[kRock];
  floor_ = tiles[kFloor];
  open_.assign(static_cast<size_t>(w) * static_cast<size_t>(h), kClosed);
  switch (map.GeneratorMode) {
    case kModePassages:
      Connect();
      break;
    case kModeRooms:
      LayOutRooms(map);
      break;
    case kModeMaze:
      LayOutMaze(map);
      break;
    case kModeHall: {
      const int first_row = map.GeneratorHighWalls ? 2 : 1;
      for (int j = first_row; j < h; ++j) {
        for (int k = 1; k < w; ++k) Open(k, j, floor_);
      }
      break;
    }
    default:
      break;
  }
  const auto at = [w](int x, int y) { return static_cast<size_t>(x) + static_cast<size_t>(w) * static_cast<size_t>(y); };
  // Widens passages by one cell to the left, then one upwards. Each scan looks at a neighbour it
  // has not yet changed, so an opening spreads by just one cell: with column 5 open, column 4
  // opens but 3 does not. Scanning the other way would flood the whole row or column.
  if (map.GeneratorWide > 0) {
    for (int j = 1; j < h; ++j) {
      for (int k = 1; k <= w - 2; ++k) {
        if (open_[at(k, j)] == kClosed && open_[at(k + 1, j)] != kClosed) open_[at(k, j)] = open_[at(k + 1, j)];
      }
    }
    for (int j = 1; j <= h - 2; ++j) {
      for (int k = 1; k < w; ++k) {
        if (open_[at(k, j)] == kClosed && open_[at(k, j + 1)] != kClosed) open_[at(k, j)] = open_[at(k, j + 1)];
      }
    }
  }
  // Opens the eight cells around each point. The centre waits until the border is closed, so that
  // a point on the edge itself stays open.
  for (const TPoint& point : points_) {
    for (int dy = -1; dy <= 1; ++dy) {
      for (int dx = -1; dx <= 1; ++dx) {
        if (dx != 0 || dy != 0) Open(point.X + dx, point.Y + dy, floor_);
      }
    }
  }
  if (map.GeneratorClosedBorder) {
    for (int k = 0; k < w; ++k) open_[at(k, 0)] = open_[at(k, h - 1)] = kClosed;
    for (int j = 0; j < h; ++j) open_[at(0, j)] = open_[at(w - 1, j)] = kClosed;
  }
  for (const TPoint& point : points_) Open(point.X, point.Y, floor_);
  for (int32_t& cell : open_) {
    if (cell == kClosed || cell != floor_) continue;
    // Each floor cell takes one draw, whether or not decorations are on: 1 to 3 give floor A (3 in
    // 16), 4 gives floor B (1 in 16), and the rest stay plain.
    const int draw = Random(16);
    if (draw >= 1 && draw <= 3 && map.GeneratorFloorA) cell = tiles[kFloorA];
    if (draw == 4 && map.GeneratorFloorB) cell = tiles[kFloorB];
  }
  // Writes the whole layer, so it must precede the wall faces, which it would otherwise overwrite.
  // The faces go to the layer only; `open_` keeps those cells closed, and the tests below still
  // see the original walls.
  SettleLayer(layer);
  // Wall faces: the closed cells above open ones; a wall too thin to show
  // its face between two open cells becomes floor.
  for (int j = 1; j < h; ++j) {
    for (int k = 0; k < w; ++k) {
      if (open_[at(k, j)] == kClosed || open_[at(k, j - 1)] != kClosed) continue;
      // The wall above this cell is one cell thick when the cell two rows up is open.
      const bool two_above_open = j >= 2 && open_[at(k, j - 2)] != kClosed;
      if (map.GeneratorHighWalls && j >= 2 && !two_above_open) {
        // High walls need two rows of face. With rows 3 and 4 closed between open rows 2 and 5,
        // both would be face with no rock behind them, so both become floor; with row 2 closed
        // too, row 4 gets the wall face and row 3 the high one.
        const bool wall_of_two = j >= 3 && open_[at(k, j - 3)] != kClosed;
        patterns_.PlaceTile(layer, k, j - 1, wall_of_two ? floor_ : tiles[kWallFace]);
        patterns_.PlaceTile(layer, k, j - 2, wall_of_two ? floor_ : tiles[kHighWallFace]);
      } else {
        patterns_.PlaceTile(layer, k, j - 1, two_above_open ? floor_ : tiles[kWallFace]);
      }
    }
  }
}

// Joins consecutive points with L-shaped passages, along the row first and then the column, and
// puts a room at each point and where a passage runs into cells of another number. A link stops
// short of its end point, which the next link or the final rooms cover.
void TLcfMapGenerator::LayOutRooms(const TLcfMap& map) {
  const int w = width_;
  passages_.assign(open_.size(), kNoPassage);
  const auto mark = [this, w, &map](int x, int y, int32_t number) {
    const size_t cell = static_cast<size_t>(x) + static_cast<size_t>(w) * static_cast<size_t>(y);
    // The room takes the current number over its whole rectangle, so the passage's next cells
    // inside it match and do not each start another room.
    if (passages_[cell] != kNoPassage && passages_[cell] != number) MarkRoom(x, y, number, map);
    passages_[cell] = number;
  };
  const int count = static_cast<int>(points_.size());
  for (int i = 0; i + 1 < count; ++i) {
    const int32_t number = kFirstPassage + i;
    const TPoint from = points_[static_cast<size_t>(i)];
    const TPoint to = points_[static_cast<size_t>(i) + 1];
    const int step_x = to.X > from.X ? 1 : -1;
    for (int x = from.X; x != to.X; x += step_x) mark(x, from.Y, number);
    const int step_y = to.Y > from.Y ? 1 : -1;
    for (int y = from.Y; y != to.Y; y += step_y) mark(to.X, y, number);
  }
  for (int i = 0; i < count; ++i) {
    MarkRoom(points_[static_cast<size_t>(i)].X, points_[static_cast<size_t>(i)].Y, kFirstPassage + i, map);
  }
  for (size_t cell = 0; cell < open_.size(); ++cell) {
    if (passages_[cell] != kNoPassage) open_[cell] = floor_;
  }
}

// Claims a rectangle around (x, y), each side pushed out by 0 or 1 cell at random. A room width of
// 6 gives 3 cells either side plus the centre, so 7 to 9 columns before cutting. The four draws
// are separate statements, which fixes their order.
void TLcfMapGenerator::MarkRoom(int x, int y, int32_t number, const TLcfMap& map) {
  // Sizes from the file may be anything: the sums are kept wide and the
  // rectangle cut to the map.
  const int64_t half_width = map.GeneratorRoomWidth / 2;
  const int64_t half_height = map.GeneratorRoomHeight / 2;
  const int64_t left = std::max<int64_t>(0, x - Random(2) - half_width);
  const int64_t top = std::max<int64_t>(0, y - Random(2) - half_height);
  const int64_t right = std::min<int64_t>(width_ - 1, x + Random(2) + half_width);
  const int64_t bottom = std::min<int64_t>(height_ - 1, y + Random(2) + half_height);
  for (int64_t j = top; j <= bottom; ++j) {
    for (int64_t k = left; k <= right; ++k) {
      passages_[static_cast<size_t>(k + int64_t{width_} * j)] = number;
    }
  }
}

void TLcfMapGenerator::LayOutMaze(const TLcfMap& map) {
  const int w = width_;
  const int h = height_;
  const auto ring = [this, w, h](int32_t value) {
    for (int k = 0; k < w; ++k) {
      Open(k, 0, value);
      Open(k, h - 1, value);
    }
    for (int j = 0; j < h; ++j) {
      Open(0, j, value);
      Open(w - 1, j, value);
    }
  };
  // The border is opened for the time being so that walkers stop on reaching it; it is closed
  // again at the end.
  ring(floor_);
  const bool wide = map.GeneratorWide >= 1;
  const int row_step = map.GeneratorHighWalls ? (wide ? 6 : 8) : (wide ? 5 : 6);
  for (int r = 1; r < h - 1; r += row_step) {
    Walk(1, r, kRight, row_step);
    // Rounds down to a column the rightward walkers also step on (1, 5, 9 and so on): for a width
    // of 20, 18 / 4 * 4 + 1 = 17.
    Walk((w - 2) / kColumnStep * kColumnStep + 1, r, kLeft, row_step);
  }
  for (int c = 1; c < w - 1; c += kColumnStep) {
    Walk(c, 1, kDown, row_step);
    Walk(c, (h - 2) / kColumnStep * kColumnStep + 1, kUp, row_step);
  }
  // Random walks need not reach the points, so these are linked explicitly. Doing it before the
  // walks would stop walkers early at the links.
  Connect();
  ring(kClosed);
}

// Carves from (x, y) in straight steps until it meets an open cell. Draws of 4 to 7 mean the
// original heading, not the latest one, so the walk drifts that way; a draw that would turn back
// turns clockwise from there instead.
void TLcfMapGenerator::Walk(int x, int y, int heading, int rowStep) {
  int back = (heading + 2) % 4;
  bool first = true;
  for (;;) {
    int r = Random(8);
    if (r > 3) r = heading;
    if (r == back) r = (r + 1) % 4;
    // A walker whose first choice is not its heading opens nothing. Heading right, draws 1 and 4
    // to 7 go on, so five in eight set out.
    if (first && r != heading) return;
    first = false;
    back = (r + 2) % 4;
    const int length = r == kUp || r == kDown ? rowStep : kColumnStep;
    const int dx = kHeadingDx[static_cast<size_t>(r)];
    const int dy = kHeadingDy[static_cast<size_t>(r)];
    // A cell beyond the map counts as open: the walker stops at the edge,
    // and every step it goes on after opened new cells, so it ends.
    bool opened_all = true;
    // Opens the starting cell and those before the landing cell; the next step begins with the
    // landing cell, and ends the walk if that is already open.
    for (int i = 0; i < length; ++i) {
      const int cx = x + dx * i;
      const int cy = y + dy * i;
      if (IsOpen(cx, cy)) {
        opened_all = false;
        break;
      }
      Open(cx, cy, floor_);
    }
    x += dx * length;
    y += dy * length;
    if (!opened_all) return;
  }
}

// Links the points in list order, each by one of two L-shaped routes. From (2, 3) to (6, 8), route
// A follows row 3 and then column 6, the other row 8 and then column 2. Points sharing a row or
// column take route A without a draw.
void TLcfMapGenerator::Connect() {
  const int count = static_cast<int>(points_.size());
  if (count == 0) return;
  TPoint start = points_[0];
  for (int i = 0; i + 1 < count; ++i) {
    const TPoint target = points_[static_cast<size_t>(i) + 1];
    const bool route_a = start.X == target.X || start.Y == target.Y || Random(2) == 0;
    const TPoint left = start.X < target.X ? start : target;
    const TPoint right = start.X < target.X ? target : start;
    const int low = std::min(left.Y, right.Y);
    const int high = std::max(left.Y, right.Y);
    TPoint branch = target;
    if (route_a) {
      for (int x = left.X; x <= right.X; ++x) {
        Open(x, left.Y, floor_);
        // The next link may fork off this run instead of leaving from the target; the last cell
        // that hits wins. The fork lies on an opened passage, so the points stay connected.
        if (Random(16) == 15) branch = TPoint{x, left.Y};
      }
      for (int y = low; y <= high; ++y) Open(right.X, y, floor_);
    } else {
      for (int x = right.X; x >= left.X; --x) Open(x, right.Y, floor_);
      for (int y = low; y <= high; ++y) Open(left.X, y, floor_);
    }
    start = branch;
  }
}

// Ignores cells outside the grid, which lets callers open the surroundings of an edge point
// without checking.
void TLcfMapGenerator::Open(int x, int y, int32_t value) {
  if (x < 0 || y < 0 || x >= width_ || y >= height_) return;
  open_[static_cast<size_t>(x) + static_cast<size_t>(width_) * static_cast<size_t>(y)] = value;
}

bool TLcfMapGenerator::IsOpen(int x, int y) const {
  if (x < 0 || y < 0 || x >= width_ || y >= height_) return true;
  return open_[static_cast<size_t>(x) + static_cast<size_t>(width_) * static_cast<size_t>(y)] != kClosed;
}

void TLcfMapGenerator::SettleLayer(TLcfMapLayer& layer) const {
  // Placing rock everywhere and then every open cell, row by row, leaves each
  // cell with the pattern its final neighbours give: each is worked out once
  // here instead of nine times.
  const int w = width_;
  const int h = height_;
  const size_t cells = open_.size();
  std::vector<int32_t> values(cells);
  std::vector<int16_t> kinds(cells);
  for (size_t cell = 0; cell < cells; ++cell) {
    const int32_t value = open_[cell] != kClosed ? open_[cell] : rock_;
    values[cell] = value;
    // Kinds beyond int16 are all plain tiles: none joins with another.
    kinds[cell] = static_cast<int16_t>(std::min(TLcfTilePatterns::Kind(value), 30000));
  }
  // Wraps coordinates on a looping layer, so column -1 reads as w - 1; elsewhere a cell outside
  // gives -1. It reads the saved kinds, not the layer, so the cells already written do not matter.
  const auto kind_at = [&](int x, int y) -> int {
    if (layer.LoopHorizontal) x = ((x % w) + w) % w;
    if (layer.LoopVertical) y = ((y % h) + h) % h;
    if (x < 0 || y < 0 || x >= w || y >= h) return -1;
    return kinds[static_cast<size_t>(x) + static_cast<size_t>(w) * static_cast<size_t>(y)];
  };
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      const size_t cell = static_cast<size_t>(x) + static_cast<size_t>(w) * static_cast<size_t>(y);
      const int32_t value = values[cell];
      const int kind = kinds[cell];
      int32_t placed = value;
      // Kinds based at 5000 or above take their base tile without looking at neighbours; a
      // negative kind keeps its value unchanged.
      if (kind >= 0 && TLcfTilePatterns::KindBase(kind) >= 5000) {
        placed = TLcfTilePatterns::KindBase(kind);
      } else if (kind >= 0) {
        // Neighbours go row by row from the top left, leaving out the centre.
        const std::array<int, 8> neighbours = {kind_at(x - 1, y - 1), kind_at(x, y - 1), kind_at(x + 1, y - 1),
                                               kind_at(x - 1, y),     kind_at(x + 1, y),     kind_at(x - 1, y + 1),
                                               kind_at(x, y + 1),     kind_at(x + 1, y + 1)};
        placed = patterns_.PatternedTile(value, neighbours, 255);
      }
      layer.Cells[cell] = static_cast<int16_t>(placed);
    }
  }
}

}  // namespace zorv
