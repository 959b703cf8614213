// Tilesets: the per-kind and per-upper-tile arrays, their writing rule, and
// the lookups by tile ID.
#include <gtest/gtest.h>

#include <string>

#include "data/ChunkBytes.h"
#include "data/CatalogJson.h"
#include "data/LD_ChipSet.h"
#include "data/RecordTestUtil.h"

namespace zorv {
namespace {

using testing::Chunk;
using testing::IntChunk;
using testing::ReadRecord;
using testing::RecordBytes;
using testing::TBytes;
using testing::TextChunk;

// Drives tileset records from hand-built chunk bytes to fields and back, and compares the arrays
// at each end. Reading first puts the arrays back to their initial values, so a block that is
// absent or of the wrong length leaves those values standing. Writing leaves out an array at its
// initial values and writes a changed one whole. Lower tile IDs become a kind that indexes the
// terrain and lower-flag arrays, while IDs from 10000 up index the upper-flag array.
void ExpectInitialArrays(const TLcfChipSetItem& chipset) {
  for (int kind = 0; kind < TLcfChipSetItem::kKindCount; ++kind) {
    EXPECT_EQ(chipset.Terrain[kind], 1) << kind;
    EXPECT_EQ(chipset.LowerFlags[kind], 15) << kind;
  }
  EXPECT_EQ(chipset.UpperFlags[0], 31);
  for (int tile = 1; tile < TLcfChipSetItem::kUpperTileCount; ++tile) EXPECT_EQ(chipset.UpperFlags[tile], 15) << tile;
}

TEST(LcfChipSet, RecordWithoutArraysHasTheInitialOnes) {
  TLcfChipSetItem chipset(1);
  ExpectInitialArrays(chipset);
  // Spoils two arrays first, so the final check passes only if reading itself restores them and
  // not because they were never touched.
  chipset.Terrain.fill(0);
  chipset.UpperFlags[0] = 0;
  ReadRecord(chipset, RecordBytes({TextChunk(1, "World")}));
  EXPECT_EQ(chipset.Name, "World");
  ExpectInitialArrays(chipset);
}

TEST(LcfChipSet, ArraysAtTheirInitialValuesAreLeftOut) {
  TLcfChipSetItem chipset(1);
  // The single 0 is the record's end mark, so no chunk comes before it.
  EXPECT_EQ(testing::WriteRecord(chipset), TBytes{0});
  // The dump still shows them.
  const TJson json = RecordToJson(chipset);
  EXPECT_NE(json.Find("terrain"), nullptr);
  EXPECT_NE(json.Find("lower_flags"), nullptr);
  EXPECT_NE(json.Find("upper_flags"), nullptr);
}

TEST(LcfChipSet, EachChangedArrayIsWritten) {
  struct TCase {
    const char* What;
    void (*Change)(TLcfChipSetItem&);
    uint32_t Chunk;
    uint32_t Size;
  };
  // One entry is enough to have the whole array written: terrain takes 162 kinds of 2 bytes, so
  // 324, and the flags take one byte per entry.
  const TCase cases[] = {
      {"terrain", [](TLcfChipSetItem& c) { c.Terrain[161] = 3; }, 3, 324},
      {"lower flags", [](TLcfChipSetItem& c) { c.LowerFlags[0] = 0; }, 4, 162},
      {"upper flags", [](TLcfChipSetItem& c) { c.UpperFlags[143] = 0x4F; }, 5, 144},
      // Upper tile 0 alone differs: still written, or the change would be lost.
      {"upper tile 0", [](TLcfChipSetItem& c) { c.UpperFlags[0] = 15; }, 5, 144},
  };
  for (const TCase& test : cases) {
    TLcfChipSetItem chipset(1);
    test.Change(chipset);
    const TBytes bytes = testing::WriteRecord(chipset);
    TStreamReader reader(bytes);
    EXPECT_EQ(reader.ReadNumber(), test.Chunk) << test.What;
    EXPECT_EQ(reader.ReadNumber(), test.Size) << test.What;
    // Steps over the payload so that the next number is either another chunk's ID or the 0 that
    // ends the record.
    reader.Take(test.Size);
    EXPECT_EQ(reader.ReadNumber(), 0u) << test.What << ": only the changed array is written";
    TLcfChipSetItem again(1);
    ReadRecord(again, bytes);
    EXPECT_EQ(testing::WriteRecord(again), bytes) << test.What;
    EXPECT_EQ(again.Terrain, chipset.Terrain) << test.What;
    EXPECT_EQ(again.LowerFlags, chipset.LowerFlags) << test.What;
    EXPECT_EQ(again.UpperFlags, chipset.UpperFlags) << test.What;
  }
}

TEST(LcfChipSet, ArraysAreReadOnlyAtTheirExactSize) {
  // Zeros differ from the initial terrain of 1, so `Terrain[0]` being 0 below shows that the block
  // was really read.
  TBytes terrain(324, 0);
  terrain[2 * 20] = 0x34;  // kind 20: terrain 0x1234, little-endian
  terrain[2 * 20 + 1] = 0x12;
  TBytes lower(162, 0x0F);
  lower[18] = 0x10;
  TLcfChipSetItem chipset(1);
  // The block for chunk 5 is one byte short of 144. Its stated length still lets the reader find
  // chunks 11 and 12 behind it.
  ReadRecord(chipset, RecordBytes({Chunk(3, terrain), Chunk(4, lower), Chunk(5, TBytes(143, 0)), IntChunk(11, 1),
                                   IntChunk(12, 1)}));
  EXPECT_EQ(chipset.Terrain[20], 0x1234);
  EXPECT_EQ(chipset.Terrain[0], 0);
  EXPECT_EQ(chipset.LowerFlags[18], 0x10);
  EXPECT_EQ(chipset.UpperFlags[0], 31);  // a block of the wrong length is skipped
  EXPECT_EQ(chipset.UpperFlags[1], 15);
  EXPECT_EQ(chipset.WaterAnimation, 1);
  EXPECT_EQ(chipset.AnimationSpeed, 1);
  // The skipped block is dropped, not kept among the unknown chunks, because its ID is a known
  // one.
  EXPECT_TRUE(chipset.UnknownChunks().empty());
}

TEST(LcfChipSet, TileKinds) {
  // The pairs sit on the edges of the ranges. From 4000 each 50 IDs share a kind, so 4599 gives 6
  // + 599 / 50 = 17. From 5000 each ID has its own, so 5143 gives 18 + 143 = 161. Upper tiles stop
  // at 143, but lower ones are not capped: 5200 gives 218, past the arrays.
  const std::pair<int32_t, int> cases[] = {
      {-1, -1},    {0, 0},      {999, 0},   {1000, 1},  {2999, 2},    {3000, 3},    {3049, 3},
      {3050, 4},   {3100, 5},   {4000, 6},  {4049, 6},  {4050, 7},    {4599, 17},   {5000, 18},
      {5143, 161}, {5200, 218}, {10000, 0}, {10001, 1}, {10143, 143}, {10150, 143}, {32767, 143},
  };
  for (const auto& [tile, kind] : cases) EXPECT_EQ(TLcfChipSetItem::TileKind(tile), kind) << tile;
}

TEST(LcfChipSet, LookupsByTileId) {
  TLcfChipSetItem chipset(1);
  // Each entry gets a value that tells its index: tile 4075 is kind 6 + 75 / 50 = 7 and so has
  // lower flags 7. Terrain starts at 100, so a terrain of 0 can only mean that no entry was found.
  for (int kind = 0; kind < TLcfChipSetItem::kKindCount; ++kind) {
    chipset.Terrain[kind] = static_cast<uint16_t>(100 + kind);
    chipset.LowerFlags[kind] = static_cast<uint8_t>(kind);
  }
  for (int tile = 0; tile < TLcfChipSetItem::kUpperTileCount; ++tile)
    chipset.UpperFlags[tile] = static_cast<uint8_t>(200 - tile);
  EXPECT_EQ(chipset.GetTerrain(1500), 101);
  EXPECT_EQ(chipset.GetLowerFlags(4075), 7);
  EXPECT_EQ(chipset.GetTerrain(5143), 261);
  EXPECT_EQ(chipset.GetLowerFlags(5143), 161);
  EXPECT_EQ(chipset.GetTerrain(5200), 0);  // kind 218 does not exist
  EXPECT_EQ(chipset.GetLowerFlags(5200), 0);
  EXPECT_EQ(chipset.GetTerrain(-5), 0);
  EXPECT_EQ(chipset.GetLowerFlags(-5), 0);
  EXPECT_EQ(chipset.GetUpperFlags(10000), 200);
  EXPECT_EQ(chipset.GetUpperFlags(10005), 195);
  // IDs past the last upper tile share its entry, here 200 - 143 = 57, whereas IDs below the upper
  // range give 0.
  EXPECT_EQ(chipset.GetUpperFlags(10150), chipset.UpperFlags[143]);
  EXPECT_EQ(chipset.GetUpperFlags(-1), 0);
  EXPECT_EQ(chipset.GetUpperFlags(5200), 0);
}

TEST(LcfChipSet, GetNamesTheTable) {
  TLcfChipSet chipsets;
  chipsets.GetOrCreate(2).Name = "Town";
  EXPECT_EQ(chipsets.Get(2).Name, "Town");
  try {
    (void)chipsets.Get(1);
    // Without this line the test would also pass if the lookup raised nothing.
    ADD_FAILURE() << "no error";
  } catch (const ELcfError& error) {
    EXPECT_STREQ(error.what(), "Event script referenced a tileset that does not exist.");
  }
}

}  // namespace
}  // namespace zorv
