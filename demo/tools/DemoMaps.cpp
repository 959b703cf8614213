// demo-maps: turns a map's layout, drawn in characters, into the tile
// layers of its JSON form, joining water and auto-joined ground with their
// neighbours.
//
//   demo-maps LAYOUT.txt MAP.json OUT.json
//
// MAP.json is the map as `zorv-lcf dump` shows it, without "width",
// "height", "lower_layer" and "upper_layer"; OUT.json is the whole map as
// a dump of the built map shows it, ready for `zorv-lcf build`. The
// characters of the layout are listed in demo/README.md and in `kLegend`.
#include <cstdio>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "TileIds.h"
#include "data/Json.h"
#include "data/LcfFiles.h"

namespace zorv::demo {
namespace {

enum class TGroundKind { Plain, Auto, Water, Animated };

struct TLegendEntry {
  char Symbol;
  TGroundKind Kind;
  int Ground;     // the lower tile, autotile, water kind or animated tile
  int Upper = 0;  // an upper tile on the same cell
  int Above = 0;  // an upper tile on the cell above (tree tops)
};

constexpr TGroundKind kPlain = TGroundKind::Plain, kAuto = TGroundKind::Auto, kWet = TGroundKind::Water,
                      kAnim = TGroundKind::Animated;

// Houses and the big oak take more than one cell: see `Stamp`.
const TLegendEntry kLegend[] = {
    // Ground.
    {'.', kPlain, kGrass},
    {',', kPlain, kGrassB},
    {';', kPlain, kGrassTufts},
    {'*', kPlain, kGrassWhiteFlowers},
    {'\'', kPlain, kGrassYellowFlowers},
    {'o', kPlain, kGrassPebbles},
    {'"', kAnim, kAnimFlowers},
    {'k', kAnim, kAnimCampfire},
    {'g', kAnim, kAnimGlyph},
    {':', kAuto, kAutoPath},
    {'s', kAuto, kAutoSand},
    {'c', kAuto, kAutoCobble},
    {'m', kAuto, kAutoMeadow},
    {'h', kAuto, kAutoHedge},
    {'F', kAuto, kAutoForest},
    {'f', kAuto, kAutoFlowerBed},
    {'x', kAuto, kAutoField},
    {'~', kWet, kLake},
    {'d', kWet, kDeepWater},
    {'_', kPlain, kPier},
    {'=', kPlain, kBridgeAcross},
    {'H', kPlain, kBridgeAlong},
    {'e', kPlain, kStoneSteps},
    {'z', kPlain, kStoneFloor},
    {'q', kPlain, kShrineFloor},
    // Things standing on grass.
    {'T', kPlain, kGrass, kTreeBottom, kTreeTop},
    {'P', kPlain, kGrass, kPineBottom, kPineTop},
    {'L', kPlain, kGrass, kLampBottom, kLampTop},
    {'b', kPlain, kGrass, kBush},
    {'r', kPlain, kGrass, kRock},
    {'p', kPlain, kGrass, kFlowerPot},
    {'-', kPlain, kGrass, kFenceAcross},
    {'!', kPlain, kGrass, kFenceAlong},
    {'+', kPlain, kGrass, kFencePost},
    {'S', kPlain, kGrass, kSign},
    {'R', kPlain, kGrass, kBarrel},
    {'C', kPlain, kGrass, kCrate},
    {'U', kPlain, kGrass, kStump},
    {'Y', kPlain, kGrass, kHaystack},
    {'#', kPlain, kGrass, kStoneWall},
    {'%', kPlain, kGrass, kStoneWallCap},
    // Things standing on the shrine floor.
    {'I', kPlain, kShrineFloor, kPillarBottom, kPillarTop},
    // Things in the water.
    {'y', kWet, kLake, kLilyPad},
    {'j', kWet, kLake, kReeds},
    {'V', kWet, kLake, kDockPost},
};

// Multi-cell things, marked by a rectangle of their letter: 'A' a house
// with a red roof, 'Q' one with a blue roof (the bottom row is the wall
// with the door in its middle), 'O' an oak (2 x 2), 'W' a well (2 x 2).
constexpr char kStamps[] = "AQOW";

const TLegendEntry* Find(char symbol) {
  for (const TLegendEntry& entry : kLegend) {
    if (entry.Symbol == symbol) return &entry;
  }
  return nullptr;
}

struct TLayout {
  int Width = 0, Height = 0;
  std::vector<std::string> Rows;
  [[nodiscard]] char At(int x, int y) const { return Rows[static_cast<size_t>(y)][static_cast<size_t>(x)]; }
};

[[noreturn]] void Fail(const std::string& message) { throw std::runtime_error(message); }

TLayout ReadLayout(const std::string& path) {
  std::ifstream file(path);
  if (!file) Fail("cannot read " + path);
  TLayout layout;
  std::string line;
  int number = 0;
  while (std::getline(file, line)) {
    ++number;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.empty() || line.rfind("//", 0) == 0) continue;
    if (layout.Width == 0) layout.Width = static_cast<int>(line.size());
    if (static_cast<int>(line.size()) != layout.Width) {
      Fail(path + ":" + std::to_string(number) + ": " + std::to_string(line.size()) + " cells, the first row has " +
           std::to_string(layout.Width));
    }
    for (size_t i = 0; i < line.size(); ++i) {
      if (Find(line[i]) == nullptr && std::string(kStamps).find(line[i]) == std::string::npos) {
        Fail(path + ":" + std::to_string(number) + ":" + std::to_string(i + 1) + ": no tile is drawn as '" +
             std::string(1, line[i]) + "'");
      }
    }
    layout.Rows.push_back(line);
  }
  layout.Height = static_cast<int>(layout.Rows.size());
  if (layout.Width < 20 || layout.Height < 15) Fail(path + ": a map needs at least 20 x 15 cells");
  return layout;
}

// The ground of a cell, as the joining of neighbours sees it: the same
// value means the same ground.
struct TGroundKey {
  TGroundKind Kind;
  int Ground;
  friend bool operator==(const TGroundKey&, const TGroundKey&) = default;
};

TGroundKey GroundOf(char symbol) {
  if (const TLegendEntry* entry = Find(symbol)) {
    // Bridges and the pier stand in the water: the shore does not run
    // around them.
    if (entry->Kind == kPlain &&
        (entry->Ground == kPier || entry->Ground == kBridgeAcross || entry->Ground == kBridgeAlong)) {
      return {kWet, kLake};
    }
    return {entry->Kind, entry->Ground};
  }
  return {kPlain, kGrass};  // houses, oaks and wells stand on grass
}

// The neighbour pattern (0..46) of a joined tile: which sides border other
// ground, and which corners are inner corners.
int Pattern(bool up, bool right, bool down, bool left, bool upLeft, bool upRight, bool downRight, bool downLeft) {
  // The arguments say whether that neighbour is the same ground.
  const bool cu = !up, cr = !right, cd = !down, cl = !left;
  const int closed = cu + cr + cd + cl;
  const bool tl = up && left && !upLeft, tr = up && right && !upRight;
  const bool br = down && right && !downRight, bl = down && left && !downLeft;
  if (closed == 0) return (tl ? 1 : 0) | (tr ? 2 : 0) | (br ? 4 : 0) | (bl ? 8 : 0);
  if (closed == 1) {
    if (cl) return 16 + (tr ? 1 : 0) + (br ? 2 : 0);
    if (cu) return 20 + (br ? 1 : 0) + (bl ? 2 : 0);
    if (cr) return 24 + (bl ? 1 : 0) + (tl ? 2 : 0);
    return 28 + (tl ? 1 : 0) + (tr ? 2 : 0);
  }
  if (closed == 2) {
    if (cl && cr) return 32;
    if (cu && cd) return 33;
    if (cu && cl) return 34 + (br ? 1 : 0);
    if (cu && cr) return 36 + (bl ? 1 : 0);
    if (cd && cr) return 38 + (tl ? 1 : 0);
    return 40 + (tr ? 1 : 0);
  }
  if (closed == 3) {
    if (!cd) return 42;
    if (!cr) return 43;
    if (!cu) return 44;
    return 45;
  }
  return 46;
}

bool IsGrassy(const TGroundKey& key) {
  return (key.Kind == kPlain && key.Ground >= kGrass && key.Ground <= kGrassPebbles) ||
         (key.Kind == kAnim && key.Ground == kAnimFlowers);
}

int LowerTile(const TLayout& layout, int x, int y) {
  const TGroundKey key = GroundOf(layout.At(x, y));
  const auto same = [&](int dx, int dy) {
    const int nx = x + dx, ny = y + dy;
    // Beyond the map the ground goes on.
    if (nx < 0 || ny < 0 || nx >= layout.Width || ny >= layout.Height) return true;
    const TGroundKey other = GroundOf(layout.At(nx, ny));
    if (key.Kind == kWet) return other.Kind == kWet;  // all water joins
    // Sand runs into the water's beach and up to stone: it has an edge
    // against grass only.
    if (key == TGroundKey{kAuto, kAutoSand}) return !IsGrassy(other);
    // Paths run into cobbled squares without an edge between them.
    const auto paved = [](const TGroundKey& k) {
      return k.Kind == kAuto && (k.Ground == kAutoPath || k.Ground == kAutoCobble);
    };
    if (paved(key) && paved(other)) return true;
    return other == key;
  };
  const auto pattern = [&] {
    return Pattern(same(0, -1), same(1, 0), same(0, 1), same(-1, 0), same(-1, -1), same(1, -1), same(1, 1),
                   same(-1, 1));
  };
  const TLegendEntry* entry = Find(layout.At(x, y));
  if (entry == nullptr) return LowerId(kGrass);
  switch (entry->Kind) {
    case kPlain:
      return LowerId(static_cast<TLower>(entry->Ground));
    case kAnim:
      return AnimatedId(static_cast<TAnimated>(entry->Ground));
    case kAuto:
      return AutotileId(static_cast<TAutotile>(entry->Ground)) + pattern();
    case kWet:
      return WaterId(static_cast<TWater>(entry->Ground)) + pattern();
  }
  return 0;
}

// The cells a stamp letter covers, found as the rectangle that starts at
// its top-left corner.
struct TRect {
  int X, Y, W, H;
};

std::vector<TRect> FindStamps(const TLayout& layout, char letter) {
  std::vector<TRect> rects;
  std::vector<bool> taken(static_cast<size_t>(layout.Width * layout.Height), false);
  for (int y = 0; y < layout.Height; ++y) {
    for (int x = 0; x < layout.Width; ++x) {
      if (layout.At(x, y) != letter || taken[static_cast<size_t>(y * layout.Width + x)]) continue;
      int w = 0, h = 0;
      while (x + w < layout.Width && layout.At(x + w, y) == letter) ++w;
      while (y + h < layout.Height && layout.At(x, y + h) == letter) ++h;
      for (int j = 0; j < h; ++j) {
        for (int i = 0; i < w; ++i) {
          if (layout.At(x + i, y + j) != letter) {
            Fail("the '" + std::string(1, letter) + "' at column " + std::to_string(x + 1) + ", row " +
                 std::to_string(y + 1) + " is not a rectangle");
          }
          taken[static_cast<size_t>((y + j) * layout.Width + x + i)] = true;
        }
      }
      rects.push_back({x, y, w, h});
    }
  }
  return rects;
}

class TUpperLayer {
 public:
  explicit TUpperLayer(const TLayout& layout)
      : width_(layout.Width), height_(layout.Height), cells_(static_cast<size_t>(width_ * height_), 0) {}

  void Put(int x, int y, int tile, const char* what) {
    if (x < 0 || y < 0 || x >= width_ || y >= height_) Fail(std::string(what) + " reaches beyond the map");
    int& cell = cells_[static_cast<size_t>(y * width_ + x)];
    if (cell != 0 && cell != tile) {
      Fail(std::string(what) + " at column " + std::to_string(x + 1) + ", row " + std::to_string(y + 1) +
           " overlaps another upper tile");
    }
    cell = tile;
  }
  [[nodiscard]] int At(int x, int y) const {
    return UpperId(static_cast<TUpper>(cells_[static_cast<size_t>(y * width_ + x)]));
  }

 private:
  int width_, height_;
  std::vector<int> cells_;
};

void StampHouse(TUpperLayer& upper, const TRect& r, bool red) {
  if (r.W < 3 || r.H < 2) Fail("a house needs at least 3 x 2 cells");
  const int roof[3] = {red ? kRedRoofLeft : kBlueRoofLeft, red ? kRedRoof : kBlueRoof,
                       red ? kRedRoofRight : kBlueRoofRight};
  const int eaves[3] = {red ? kRedEavesLeft : kBlueEavesLeft, red ? kRedEaves : kBlueEaves,
                        red ? kRedEavesRight : kBlueEavesRight};
  for (int j = 0; j < r.H; ++j) {
    for (int i = 0; i < r.W; ++i) {
      const int column = i == 0 ? 0 : i == r.W - 1 ? 2 : 1;
      int tile;
      if (j < r.H - 2) {
        tile = roof[column];
      } else if (j == r.H - 2) {
        tile = eaves[column];
      } else if (i == r.W / 2) {
        tile = kWallDoor;
      } else if (column != 1) {
        tile = column == 0 ? kWallLeft : kWallRight;
      } else {
        tile = (i - r.W / 2) % 2 != 0 ? kWallWindow : kWall;
      }
      upper.Put(r.X + i, r.Y + j, tile, "a house");
    }
  }
}

void StampSquare(TUpperLayer& upper, const TRect& r, const int (&tiles)[4], const char* what) {
  if (r.W % 2 != 0 || r.H % 2 != 0) Fail(std::string(what) + " takes 2 x 2 cells");
  for (int j = 0; j < r.H; j += 2) {
    for (int i = 0; i < r.W; i += 2) {
      upper.Put(r.X + i, r.Y + j, tiles[0], what);
      upper.Put(r.X + i + 1, r.Y + j, tiles[1], what);
      upper.Put(r.X + i, r.Y + j + 1, tiles[2], what);
      upper.Put(r.X + i + 1, r.Y + j + 1, tiles[3], what);
    }
  }
}

TUpperLayer UpperTiles(const TLayout& layout) {
  TUpperLayer upper(layout);
  for (const TRect& r : FindStamps(layout, 'A')) StampHouse(upper, r, true);
  for (const TRect& r : FindStamps(layout, 'Q')) StampHouse(upper, r, false);
  // An oak is drawn by its trunk (the 2 x 1 bottom); its crown covers the
  // two cells above.
  for (const TRect& r : FindStamps(layout, 'O')) {
    if (r.W != 2 || r.H != 1) Fail("an oak is drawn as 'OO', its crown fills the cells above");
    StampSquare(upper, {r.X, r.Y - 1, 2, 2}, {kOakTopLeft, kOakTopRight, kOakBottomLeft, kOakBottomRight}, "an oak");
  }
  for (const TRect& r : FindStamps(layout, 'W')) {
    StampSquare(upper, r, {kWellTopLeft, kWellTopRight, kWellBottomLeft, kWellBottomRight}, "a well");
  }
  for (int y = 0; y < layout.Height; ++y) {
    for (int x = 0; x < layout.Width; ++x) {
      const TLegendEntry* entry = Find(layout.At(x, y));
      if (entry == nullptr) continue;
      if (entry->Upper != 0) upper.Put(x, y, entry->Upper, "a thing");
      if (entry->Above != 0) upper.Put(x, y - 1, entry->Above, "the top of a tree, lamp or pillar");
    }
  }
  return upper;
}

TJson Merge(const TJson& map, const TLayout& layout) {
  TJson lower = TJson::Array(), upper_json = TJson::Array();
  const TUpperLayer upper = UpperTiles(layout);
  for (int y = 0; y < layout.Height; ++y) {
    for (int x = 0; x < layout.Width; ++x) {
      lower.Push(TJson(LowerTile(layout, x, y)));
      upper_json.Push(TJson(upper.At(x, y)));
    }
  }
  // The layout's fields go where a dump has them: the size after the
  // tileset, the layers before the events.
  TJson merged = TJson::Object();
  bool placed_size = false, placed_layers = false;
  for (const auto& [key, value] : map.AsObject("map")) {
    if (key == "width" || key == "height" || key == "lower_layer" || key == "upper_layer") {
      Fail("\"" + key + "\" comes from the layout; leave it out of the map's JSON");
    }
    if (key == "events") {
      merged.Set("lower_layer", std::move(lower));
      merged.Set("upper_layer", std::move(upper_json));
      placed_layers = true;
    }
    merged.Set(key, value);
    if (key == "tileset_id") {
      merged.Set("width", TJson(layout.Width));
      merged.Set("height", TJson(layout.Height));
      placed_size = true;
    }
  }
  if (!placed_size || !placed_layers) Fail("the map's JSON needs \"tileset_id\" and \"events\"");
  return merged;
}

std::string ReadText(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  if (!file) Fail("cannot read " + path);
  std::stringstream text;
  text << file.rdbuf();
  return text.str();
}

}  // namespace
}  // namespace zorv::demo

int main(int argc, char** argv) {
  if (argc != 4) {
    std::fputs("usage: demo-maps LAYOUT.txt MAP.json OUT.json\n", stderr);
    return 2;
  }
  try {
    using namespace zorv::demo;
    const TLayout layout = ReadLayout(argv[1]);
    const zorv::TJson merged = Merge(zorv::TJson::Parse(ReadText(argv[2])), layout);
    // Through the map file and back, so that the result is what a dump of
    // the built map shows, scripts one command a line.
    std::ofstream out(argv[3], std::ios::binary);
    out << zorv::DumpLcfFile(zorv::BuildLcfFile(merged)).Dump();
    if (!out) Fail(std::string("cannot write ") + argv[3]);
  } catch (const std::exception& error) {
    std::fprintf(stderr, "demo-maps: %s\n", error.what());
    return 1;
  }
  return 0;
}
