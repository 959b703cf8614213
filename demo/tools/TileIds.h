// The tiles of the demo's tileset "World": where the art generator draws
// them and what the map builder puts into the layers. Tile IDs follow the
// kit: water 0..2999, animated tiles 3000.., auto-joined ground 4000..,
// plain lower tiles 5000 + n, upper tiles 10000 + n.
#pragma once

namespace zorv::demo {

// Water kinds (the first of each range of 1000).
enum TWater { kLake = 0, kShoal = 1, kDeepWater = 2 };

// Animated tiles: 3000 + 50 * index.
enum TAnimated { kAnimFlowers = 0, kAnimCampfire = 1, kAnimGlyph = 2 };

// Auto-joined ground: 4000 + 50 * index.
enum TAutotile {
  kAutoPath = 0,
  kAutoMeadow = 1,
  kAutoSand = 2,
  kAutoCobble = 3,
  kAutoHedge = 4,
  kAutoForest = 5,
  kAutoFlowerBed = 6,
  kAutoField = 7,
  kAutoSnow = 8,
  kAutoBrick = 9,
  kAutoCarpet = 10,
  kAutoSwamp = 11,
  kAutotileCount = 12,
};

// Plain lower tiles: 5000 + index.
enum TLower {
  kGrass = 0,
  kGrassB,
  kGrassTufts,
  kGrassWhiteFlowers,
  kGrassYellowFlowers,
  kGrassPebbles,
  kDirt,
  kSandPlain,
  kStoneFloor,
  kStoneFloorCracked,
  kBridgeAcross,  // crossed from left to right
  kBridgeAlong,   // crossed from top to bottom
  kPier,
  kStoneSteps,
  kShrineFloor,
  kWoodFloor,
  kRug,
  kWallPanel,
  kWallBase,
  kVoid,
  kLowerCount,
};

// Upper tiles: 10000 + index; 0 is the empty tile.
enum TUpper {
  kEmpty = 0,
  kTreeTop,
  kTreeBottom,
  kPineTop,
  kPineBottom,
  kOakTopLeft,
  kOakTopRight,
  kOakBottomLeft,
  kOakBottomRight,
  kBush,
  kRock,
  kFlowerPot,
  kFenceAcross,
  kFenceAlong,
  kFencePost,
  kSign,
  kBarrel,
  kCrate,
  kLampTop,
  kLampBottom,
  kWellTopLeft,
  kWellTopRight,
  kWellBottomLeft,
  kWellBottomRight,
  kRedRoofLeft,
  kRedRoof,
  kRedRoofRight,
  kRedEavesLeft,
  kRedEaves,
  kRedEavesRight,
  kBlueRoofLeft,
  kBlueRoof,
  kBlueRoofRight,
  kBlueEavesLeft,
  kBlueEaves,
  kBlueEavesRight,
  kWallLeft,
  kWall,
  kWallRight,
  kWallWindow,
  kWallDoor,
  kStoneWallCap,
  kStoneWall,
  kPillarTop,
  kPillarBottom,
  kDockPost,
  kStump,
  kHaystack,
  kLilyPad,
  kReeds,
  kUpperCount,
};

constexpr int WaterId(TWater kind) { return 1000 * kind; }
constexpr int AnimatedId(TAnimated index) { return 3000 + 50 * index; }
constexpr int AutotileId(TAutotile index) { return 4000 + 50 * index; }
constexpr int LowerId(TLower index) { return 5000 + index; }
constexpr int UpperId(TUpper index) { return 10000 + index; }

// Where a tile's 16 x 16 picture lies in the 480 x 256 tileset.
struct TTilePos {
  int X, Y;
};
constexpr TTilePos LowerTilePos(int n) {
  return n < 96 ? TTilePos{192 + 16 * (n % 6), 16 * (n / 6)} : TTilePos{288 + 16 * (n % 6), 16 * ((n - 96) / 6)};
}
constexpr TTilePos UpperTilePos(int m) {
  return m < 48 ? TTilePos{288 + 16 * (m % 6), 128 + 16 * (m / 6)} : TTilePos{384 + 16 * (m % 6), 16 * ((m - 48) / 6)};
}
constexpr TTilePos AutotilePos(int a) {
  constexpr TTilePos kBlocks[12] = {{0, 128}, {48, 128}, {0, 192},  {48, 192},  {96, 0},   {144, 0},
                                    {96, 64}, {144, 64}, {96, 128}, {144, 128}, {96, 192}, {144, 192}};
  return kBlocks[a];
}

}  // namespace zorv::demo
