// Map files: their name, chunks, the layers' size rule and looping, the
// size limit, loading from the game folder, and the layer grid.
#include <gtest/gtest.h>

#include "MapTestBytes.h"
#include "data/LD_Map.h"

namespace zorv {
namespace {

using testing::Chunk;
using testing::Concat;
using testing::IntChunk;
using testing::ListBytes;
using testing::RecordBytes;
using testing::TBytes;
using testing::Text;
using testing::TextChunk;

// `count` cells of 16-bit little-endian values 5000, 5001, ...
TBytes LayerBytes(size_t count, int base = 5000) {
  // The count is in cells, so the result is twice as many bytes: 600 cells give 1200 bytes.
  TBytes bytes;
  for (size_t i = 0; i < count; ++i) {
    // The offset starts again every 1000 cells, so values stay between base and base + 999. Up to
    // 1000 cells each value is distinct, and a test can tell from it which cell was read.
    const auto value = static_cast<uint16_t>(base + i % 1000);
    // The low byte goes first: 5000 is 0x1388 and becomes 0x88, 0x13.
    bytes.push_back(static_cast<uint8_t>(value));
    bytes.push_back(static_cast<uint8_t>(value >> 8));
  }
  return bytes;
}

// A map file is the signature string followed by one record. `RecordBytes` adds the closing zero,
// so an empty chunk list still makes a complete file.
TBytes MapFile(std::initializer_list<TBytes> chunks) { return Concat({Text("LcfMapUnit"), RecordBytes(chunks)}); }

// Four digits are a minimum width and not a limit: 7 is padded to 0007, while 10000 keeps all five
// digits.
TEST(LcfMap, FileNameHasAtLeastFourDigits) {
  EXPECT_EQ(MapFileName(7), "Map0007.lmu");
  EXPECT_EQ(MapFileName(123), "Map0123.lmu");
  EXPECT_EQ(MapFileName(10000), "Map10000.lmu");
}

// The file holds only chunk 1, so everything else checked here is an initial value. Both layers
// must still get their full grid of 20 * 15 = 300 cells, each filled with its own empty tile.
TEST(LcfMap, WithoutSizeChunksIs20By15OfEmptyCells) {
  TLcfMap map;
  map.LoadFromBytes(MapFile({IntChunk(1, 3)}));
  EXPECT_EQ(map.ChipSetID, 3);
  EXPECT_EQ(map.Width, 20);
  EXPECT_EQ(map.Height, 15);
  for (const TLcfMapLayer* layer : {&map.LowerLayer, &map.UpperLayer}) {
    EXPECT_EQ(layer->Width(), 20);
    EXPECT_EQ(layer->Height(), 15);
    ASSERT_EQ(layer->Cells.size(), 300u);
  }
  // This is the last cell, at index 14 * 20 + 19 = 299, so the fill must reach the end of the
  // grid.
  EXPECT_EQ(map.LowerLayer.GetTile(19, 14), kLowerLayerEmpty);
  EXPECT_EQ(map.UpperLayer.GetTile(0, 0), kUpperLayerEmpty);
  EXPECT_EQ(map.Events.Count(), 0);
  EXPECT_EQ(map.GeneratorRoomHeight, 2);
  EXPECT_EQ(map.GeneratorRoomWidth, 4);
  EXPECT_TRUE(map.GeneratorClosedBorder);
}

// A 30 by 20 map has 600 cells and needs exactly 1200 bytes for each layer. Any other length is
// not an error: the layer keeps its full size and its empty tiles, and reading goes on with the
// next chunk.
TEST(LcfMap, LayerChunkIsTakenOnlyAtExactlyTwoBytesACell) {
  struct TCase {
    const char* What;
    size_t Bytes;
    bool Taken;
  };
  const TCase cases[] = {
      {"599 cells", 599 * 2, false}, {"600 cells", 600 * 2, true},
      {"601 cells", 601 * 2, false}, {"an odd byte more", 600 * 2 + 1, false},
      {"nothing", 0, false},
  };
  for (const TCase& c : cases) {
    TBytes lower = LayerBytes(601);
    // The buffer starts at 1202 bytes and is only ever cut, so the bytes that remain are real cell
    // values and never padding.
    lower.resize(c.Bytes);
    TLcfMap map;
    map.LoadFromBytes(MapFile({IntChunk(2, 30), IntChunk(3, 20), Chunk(71, lower), Chunk(72, LayerBytes(600, 10005))}));
    ASSERT_EQ(map.LowerLayer.Cells.size(), 600u) << c.What;
    // Cell (29, 19) has index 19 * 30 + 29 = 599, the last one, which gives 5599. Cell (3, 1)
    // below has index 33.
    EXPECT_EQ(map.LowerLayer.GetTile(29, 19), c.Taken ? 5599 : kLowerLayerEmpty) << c.What;
    EXPECT_EQ(map.LowerLayer.GetTile(3, 1), c.Taken ? 5033 : kLowerLayerEmpty) << c.What;
    // The upper layer comes after the lower one in the file. Its value shows that a refused lower
    // chunk is skipped by its full length and leaves this layer alone.
    EXPECT_EQ(map.UpperLayer.GetTile(3, 1), 10005 + 33) << c.What;
  }
}

// Value 1 loops vertically, 2 horizontally and 3 both ways, while 0 and 4 loop neither. A
// coordinate outside an axis that does not loop reads as -1.
TEST(LcfMap, LoopingWrapsItsAxesOnly) {
  struct TCase {
    uint8_t Loop;
    bool Horizontal, Vertical;
  };
  const TCase cases[] = {{0, false, false}, {1, false, true}, {2, true, false}, {3, true, true}, {4, false, false}};
  for (const TCase& c : cases) {
    TLcfMap map;
    map.LoadFromBytes(MapFile({IntChunk(2, 8), IntChunk(3, 6), Chunk(11, {c.Loop}), Chunk(71, LayerBytes(48))}));
    const TLcfMapLayer& layer = map.LowerLayer;
    // Expected value of a cell in the 8 by 6 layer, row by row: cell (7, 5) is 5000 + 7 + 40 =
    // 5047.
    const auto cell = [](int x, int y) { return 5000 + x + 8 * y; };
    EXPECT_EQ(layer.GetTile(-1, 5), c.Horizontal ? cell(7, 5) : -1) << int(c.Loop);
    EXPECT_EQ(layer.GetTile(8, 5), c.Horizontal ? cell(0, 5) : -1) << int(c.Loop);
    // This x lies more than one map width outside, so adding the width once is not enough: -17 + 3
    // * 8 = 7.
    EXPECT_EQ(layer.GetTile(-17, 2), c.Horizontal ? cell(7, 2) : -1) << int(c.Loop);
    EXPECT_EQ(layer.GetTile(3, -1), c.Vertical ? cell(3, 5) : -1) << int(c.Loop);
    EXPECT_EQ(layer.GetTile(3, 6), c.Vertical ? cell(3, 0) : -1) << int(c.Loop);
    // Both coordinates are outside here, so one looping axis is not enough to reach a cell.
    EXPECT_EQ(layer.GetTile(8, 6), c.Horizontal && c.Vertical ? cell(0, 0) : -1) << int(c.Loop);
    // The upper layer has no chunk of its own in this file, yet it must take the same loop flags
    // from the map.
    EXPECT_EQ(map.UpperLayer.LoopHorizontal, c.Horizontal) << int(c.Loop);
    EXPECT_EQ(map.UpperLayer.LoopVertical, c.Vertical) << int(c.Loop);
  }
}

TEST(LcfMap, SizeOutsideTheLimitIsAnError) {
  // Each side has to be checked by itself. For the last pair the product is 2 to the power of 32,
  // which becomes 0 in 32 bits, so a test of the cell count alone could let it through.
  const std::pair<int32_t, int32_t> refused[] = {{0, 15}, {20, -1}, {1001, 15}, {20, 5000}, {-65536, -65536}};
  for (const auto& [width, height] : refused) {
    TLcfMap map;
    EXPECT_THROW(map.LoadFromBytes(MapFile({IntChunk(2, width), IntChunk(3, height)})), ELcfError)
        << width << " x " << height;
  }
  TLcfMap map;
  // A width of 1000 is still accepted, while 1001 is refused above.
  map.LoadFromBytes(MapFile({IntChunk(2, 1000), IntChunk(3, 1)}));
  EXPECT_EQ(map.LowerLayer.Cells.size(), 1000u);
}

TEST(LcfMap, ChunksSetTheirFields) {
  // One event with ID 4. The ID stands in the list in front of the record, and the record itself
  // holds only the name and X.
  const TBytes events = ListBytes({{4, RecordBytes({TextChunk(1, "Sign"), IntChunk(2, 3)})}});
  TLcfMap map;
  // Chunk 34 is left out on purpose, so `PanoramaLoopY` must stay false while its neighbours are
  // set. Chunk 62 takes 18 cells of two bytes, 36 bytes in all.
  map.LoadFromBytes(MapFile({Chunk(31, {1}), TextChunk(32, "Sky"), Chunk(33, {1}), Chunk(35, {1}), IntChunk(36, -2),
                             IntChunk(38, 4), Chunk(40, {1}), IntChunk(41, 3), IntChunk(50, 5), Chunk(51, {0}),
                             Chunk(62, LayerBytes(18, 4000)), Chunk(81, events), IntChunk(91, 12)}));
  EXPECT_TRUE(map.PanoramaShown);
  EXPECT_EQ(map.PanoramaName, "Sky");
  EXPECT_TRUE(map.PanoramaLoopX);
  EXPECT_FALSE(map.PanoramaLoopY);
  EXPECT_TRUE(map.PanoramaScrollX);
  EXPECT_EQ(map.PanoramaSpeedX, -2);
  EXPECT_EQ(map.PanoramaSpeedY, 4);
  EXPECT_TRUE(map.GeneratorOn);
  EXPECT_EQ(map.GeneratorMode, 3);
  EXPECT_EQ(map.GeneratorRoomHeight, 5);
  // This flag is true in a new map, so the stored 0 must really be applied.
  EXPECT_FALSE(map.GeneratorClosedBorder);
  EXPECT_EQ(map.GeneratorTiles[17], 4017);
  EXPECT_EQ(map.Events.Get(4).Name, "Sign");
  EXPECT_EQ(map.Events.Get(4).X, 3);
  EXPECT_EQ(map.SaveCount, 12);
}

// Older files lack chunks 60 to 62: a map read after another keeps its
// values, while a file that has them sets them.
TEST(LcfMap, GeneratorBlocksKeepThePreviousMapsValuesWhenAFileLacksThem) {
  // One map object is used for every load below, because the rule is about what stays in it from
  // one file to the next.
  TLcfMap map;
  EXPECT_EQ(map.GeneratorTiles, (std::array<int16_t, 18>{}));
  map.LoadFromBytes(MapFile({Chunk(60, TBytes(36, 1)), Chunk(61, TBytes(36, 2)), Chunk(62, LayerBytes(18)),
                             IntChunk(49, 9)}));
  EXPECT_EQ(map.GeneratorTiles[0], 5000);
  // An empty file still resets the ordinary fields, but the three blocks must come through
  // unchanged.
  map.LoadFromBytes(MapFile({}));
  EXPECT_EQ(map.GeneratorTiles[17], 5017);
  EXPECT_EQ(map.Unused60, (std::array<uint8_t, 36>{1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1,
                                                   1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1}));
  EXPECT_EQ(map.Unused61[35], 2);
  EXPECT_EQ(map.GeneratorRoomWidth, 4);  // the other chunks are cleared
  // Each block is kept or replaced by itself: this file has only chunk 62, so the tiles change
  // while the bytes from chunk 61 stay.
  map.LoadFromBytes(MapFile({Chunk(62, LayerBytes(18, 4000))}));
  EXPECT_EQ(map.GeneratorTiles[5], 4005);
  EXPECT_EQ(map.Unused61[0], 2);
}

TEST(LcfMap, BrokenFilesRaiseTheirError) {
  TLcfMap map;
  EXPECT_THROW(map.LoadFromBytes(Concat({Text("LcfMapTree"), RecordBytes({})})), ELcfSignatureError);
  // Empty input counts as a wrong signature. A correct signature with nothing after it, as in the
  // next check, is a read error, because not even the record's end can be read.
  EXPECT_THROW(map.LoadFromBytes({}), ELcfSignatureError);
  EXPECT_THROW(map.LoadFromBytes(Text("LcfMapUnit")), EStreamReadError);
  // Chunk 71 (0x47) announces a length of 0xFFFFFFFF bytes with a single byte behind it. The
  // length must be checked against what is left before it is used.
  EXPECT_THROW(map.LoadFromBytes(Concat({Text("LcfMapUnit"), {0x47, 0x8F, 0xFF, 0xFF, 0xFF, 0x7F, 0x00}})),
               EStreamReadError);
  // Chunk 81 (0x51) has three bytes: a count of five events, then ID 1 with an empty record. The
  // data ends before the second event.
  EXPECT_THROW(map.LoadFromBytes(Concat({Text("LcfMapUnit"), {0x51, 0x03, 0x05, 0x01, 0x00}})), EStreamReadError);
}

TEST(LcfMap, LoadsItsFileFromTheGameFolderAndTakesItsID) {
  testing::TTempFolder folder;
  // The name differs from Map0007.lmu only in letter case, and the load must still find it.
  folder.Write("map0007.LMU", MapFile({IntChunk(2, 4), IntChunk(3, 3)}));
  folder.Write("Map0008.lmu", Concat({Text("LcfMapTree"), RecordBytes({})}));
  TLcfMap map;
  map.Load(folder.Path(), 7);
  // The file does not hold its own ID, so it has to come from the argument of `Load`.
  EXPECT_EQ(map.ID, 7);
  EXPECT_EQ(map.Width, 4);
  EXPECT_EQ(map.LowerLayer.Cells.size(), 12u);
  EXPECT_THROW(map.Load(folder.Path(), 8), ELcfSignatureError);
  try {
    map.Load(folder.Path(), 9);
    ADD_FAILURE() << "no error";
  } catch (const std::runtime_error& error) {
    // The message must name the file that was looked for, so that a player can tell which map is
    // absent.
    EXPECT_NE(std::string(error.what()).find("Map0009.lmu"), std::string::npos) << error.what();
  }
}

TEST(LcfMap, ChipSetLookup) {
  TLcfChipSet chipSets;
  chipSets.SetCount(2);
  TLcfMap map;
  map.ChipSetID = 2;
  // IDs count from 1 and positions from 0, so tileset 2 is the item at position 1. The addresses
  // are compared because the lookup must return the list's own item and not a copy.
  EXPECT_EQ(&map.GetChipSet(chipSets), chipSets.Items(1));
  map.ChipSetID = 3;
  try {
    static_cast<void>(map.GetChipSet(chipSets));
    ADD_FAILURE() << "no error";
  } catch (const ELcfError& error) {
    EXPECT_STREQ(error.what(), "Event script referenced a tileset that does not exist.");
  }
}

TEST(LcfMapLayer, GridOperations) {
  TLcfMapLayer layer(kUpperLayerEmpty);
  EXPECT_EQ(layer.Width(), 20);
  EXPECT_EQ(layer.Height(), 15);
  layer.Resize(3, 2);
  layer.SetTile(0, 0, 10001);
  layer.SetTile(2, 1, 10002);
  layer.SetTile(3, 0, 10009);   // outside: ignored
  layer.SetTile(-1, 1, 10009);  // outside: ignored
  // Cells are stored row by row: (2, 1) is index 1 * 3 + 2 = 5.
  EXPECT_EQ(layer.Cells, (std::vector<int16_t>{10001, 10000, 10000, 10000, 10000, 10002}));
  // The new grid also has six cells, so a plain change of width would leave 10002 at index 5.
  // Resizing must keep tiles by their coordinates instead: (0, 0) survives, and column 2 is
  // dropped.
  layer.Resize(2, 3);
  EXPECT_EQ(layer.Cells, (std::vector<int16_t>{10001, 10000, 10000, 10000, 10000, 10000}));
  EXPECT_EQ(layer.GetTile(2, 0), -1);
  // A negative size counts as zero and leaves a layer without cells.
  layer.Resize(-4, 2);
  EXPECT_EQ(layer.Width(), 0);
  EXPECT_TRUE(layer.Cells.empty());
  // With looping on and a width of zero there is nothing to wrap into, so the lookup must answer
  // -1 before it divides by the width.
  layer.LoopHorizontal = true;
  EXPECT_EQ(layer.GetTile(-1, 0), -1);
  layer.Reset();
  EXPECT_EQ(layer.Cells, std::vector<int16_t>(300, kUpperLayerEmpty));
  // Cells cut short by a caller read as outside.
  layer.Cells.resize(10);
  // The layer is still 20 wide but has only ten cells, so index 9 is the last one that can be
  // read.
  EXPECT_EQ(layer.GetTile(9, 0), kUpperLayerEmpty);
  EXPECT_EQ(layer.GetTile(10, 0), -1);
  // Cell (15, 3) is inside the grid, but its index 75 lies past the ten cells left. The write must
  // not touch memory there, and `Fill` then brings back all 300 cells.
  layer.SetTile(15, 3, 1);
  layer.Fill();
  EXPECT_EQ(layer.Cells.size(), 300u);
}

TEST(LcfMap, RoundTrip) {
  TLcfMap record, fresh;
  testing::ExpectRoundTripRepaired(record, fresh, "map", [](TCatalogBaseItem& r) {
    auto& map = static_cast<TLcfMap&>(r);
    for (TLcfMapLayer* layer : {&map.LowerLayer, &map.UpperLayer}) {
      // Filling the record changes the width and height, so the layers must be resized to match. A
      // layer chunk of any other length would be skipped on reading, and the round trip would
      // fail.
      layer->Resize(map.Width, map.Height);
      // Neighbouring cells get different values, so cells that were shifted or swapped would show
      // up.
      for (size_t i = 0; i < layer->Cells.size(); ++i) layer->Cells[i] = static_cast<int16_t>(layer->DefaultTile() + i);
    }
    for (int e = 0; e < map.Events.Count(); ++e) {
      TLcfEventPage& pages = map.Events.Items(e)->Pages;
      // The filled script bytes need not form a script, so each page gets a short block that can
      // be decoded.
      for (int p = 0; p < pages.Count(); ++p) pages.Items(p)->ScriptData = {0x0A, 0x00, 0x00, 0x00};
    }
  });
}

}  // namespace
}  // namespace zorv
