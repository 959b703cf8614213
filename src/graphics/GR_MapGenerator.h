// Lays out a new map each time a map that asks for it is entered: passages,
// rooms, a grid maze or an open hall between the map's events, the vehicles'
// and the party's start cells and a few random points, walled in rock, with
// scattered floor decorations and, in a hall, 2 x 2 objects on the upper
// layer. Every draw comes from the one shared random source, in a fixed
// order, so that a seeded run lays out the same map.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "data/LD_Map.h"
#include "graphics/GR_TilePatterns.h"

namespace zorv {

class TLcfMapStartPosition;

class TLcfMapGenerator {
 public:
  static constexpr int kModePassages = 0, kModeRooms = 1, kModeMaze = 2, kModeHall = 3;
  // Indexes into the map's generator tiles.
  static constexpr int kRock = 0, kWallFace = 1, kHighWallFace = 2, kFloor = 3, kFloorA = 4, kFloorB = 5;
  static constexpr int kUpperObject1 = 6, kUpperObject2 = 10, kUpperObject3 = 14;

  struct TPoint {
    int X = 0;
    int Y = 0;
    friend bool operator==(const TPoint&, const TPoint&) = default;
  };

  // `patterns` must outlive the generator.
  explicit TLcfMapGenerator(const TLcfTilePatterns& patterns) : patterns_(patterns) {}

  // Both layers of the map, the upper one first; the party arrives at
  // (partyX, partyY). `starts` gives the vehicles' start cells (none when
  // nullptr).
  void GenerateLayers(TLcfMap& map, const TLcfMapStartPosition* starts, int partyX, int partyY);
  // One layer of the map's size with the map's settings; a negative party x
  // means no arrival cell (the upper layer's run).
  void GenerateLayer(TLcfMapLayer& layer, bool upper, const TLcfMap& map, const TLcfMapStartPosition* starts,
                     int partyX, int partyY);

  // The points of the last run, after shuffling.
  [[nodiscard]] const std::vector<TPoint>& Points() const { return points_; }

 private:
  void MakePoints(const TLcfMap& map, const TLcfMapStartPosition* starts, int partyX, int partyY);
  void GenerateUpper(TLcfMapLayer& layer, const TLcfMap& map);
  void GenerateLower(TLcfMapLayer& layer, const TLcfMap& map);
  void LayOutRooms(const TLcfMap& map);
  void LayOutMaze(const TLcfMap& map);
  void Connect();
  void Walk(int x, int y, int heading, int rowStep);
  void MarkRoom(int x, int y, int32_t number, const TLcfMap& map);
  void Open(int x, int y, int32_t value);
  [[nodiscard]] bool IsOpen(int x, int y) const;
  // The layer's cells take the open grid's values and rock, each with its
  // pattern against its final neighbours.
  void SettleLayer(TLcfMapLayer& layer) const;

  const TLcfTilePatterns& patterns_;
  int width_ = 0;
  int height_ = 0;
  int32_t floor_ = 0;
  int32_t rock_ = 0;
  std::vector<TPoint> points_;
  // The open grid: kClosed or the tile the cell opens with.
  std::vector<int32_t> open_;
  std::vector<int32_t> passages_;
};

}  // namespace zorv
