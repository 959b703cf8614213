#include "data/Catalog.h"

#include <gtest/gtest.h>

#include <array>
#include <vector>

namespace zorv {
namespace {

using Bytes = std::vector<uint8_t>;

class TTestItem : public TCatalogItem {
 public:
  explicit TTestItem(int32_t id) : TCatalogItem(id) {}
  void DescribeFields(TCatalogFields& f) override {
    f.String(1, "name", Name);
    f.Int(2, "level", Level, 1);
    f.Bool(3, "flag", Flag, false);
    f.Double(4, "ratio", Ratio, 0.5);
    f.String(5, "always", Always, false);
  }
  std::string Name;
  int32_t Level = 1;
  bool Flag = false;
  double Ratio = 0.5;
  std::string Always;
};

class TTestRecord : public TCatalogBaseItem {
 public:
  void DescribeFields(TCatalogFields& f) override {
    f.Int(1, "count", Count, 0, 7);
    f.Block(2, "pair", Pair.data(), 4, TElementType::Int16);
    f.Buffer(3, "values", Values);
    f.List(4, "items", Items);
    f.Byte(5, "kind", Kind, 2);
  }
  int32_t Count = 7;
  std::array<int16_t, 2> Pair{};
  std::vector<int16_t> Values;
  TCatalogOf<TTestItem> Items;
  uint8_t Kind = 2;
};

template <class T>
Bytes Write(T& object) {
  TStreamWriter writer;
  object.WriteToStream(writer);
  return writer.Bytes();
}

template <class T>
void Read(T& object, const Bytes& bytes) {
  TStreamReader reader(bytes);
  object.ReadFromStream(reader);
}

std::vector<int32_t> Ids(const TCatalog& list) {
  std::vector<int32_t> ids;
  for (int i = 0; i < list.Count(); ++i) ids.push_back(list.Items(i)->ID);
  return ids;
}

TEST(Catalog, DefaultsAreLeftOut) {
  TTestItem item(1);
  // Only the always-written string remains: ID 5, length 0, then the end.
  EXPECT_EQ(Write(item), (Bytes{0x05, 0x00, 0x00}));
}

TEST(Catalog, ChunksOfEachKind) {
  TTestItem item(1);
  item.Level = 300;
  item.Flag = true;
  item.Always = "ab";
  EXPECT_EQ(Write(item), (Bytes{0x02, 0x02, 0x82, 0x2C, 0x03, 0x01, 0x01, 0x05, 0x02, 'a', 'b', 0x00}));
  item.Ratio = 1.0;
  const Bytes bytes = Write(item);
  const Bytes double_chunk = {0x04, 0x08, 0, 0, 0, 0, 0, 0, 0xF0, 0x3F};
  EXPECT_NE(std::search(bytes.begin(), bytes.end(), double_chunk.begin(), double_chunk.end()), bytes.end());
}

TEST(Catalog, InitialValueDiffersFromDefault) {
  TTestRecord record;
  record.Count = 0;
  record.Clear();
  EXPECT_EQ(record.Count, 7);
  // 7 differs from the writer's default 0, so it is written.
  const Bytes bytes = Write(record);
  EXPECT_EQ(bytes[0], 0x01);
  EXPECT_EQ(bytes[2], 0x07);
}

TEST(Catalog, ReadingSkipsWhatItCannotTake) {
  TTestRecord record;
  record.Pair = {5, 6};
  // An unknown chunk 9 with a nested list inside, a block of the wrong
  // length, a byte chunk of length 2, then a good int.
  const Bytes bytes = {0x09, 0x04, 0x01, 0x01, 0x00, 0x00,  // unknown
                       0x02, 0x02, 0xAA, 0xBB,              // block, wrong length
                       0x05, 0x02, 0x01, 0x01,              // byte, wrong length
                       0x01, 0x01, 0x03, 0x00};
  Read(record, bytes);
  EXPECT_EQ(record.Count, 3);
  EXPECT_EQ(record.Pair, (std::array<int16_t, 2>{0, 0}));  // cleared, not read
  EXPECT_EQ(record.Kind, 2);
  ASSERT_EQ(record.UnknownChunks().size(), 1u);
  EXPECT_EQ(record.UnknownChunks()[0].ID, 9u);
  EXPECT_EQ(record.UnknownChunks()[0].Bytes, (Bytes{0x01, 0x01, 0x00, 0x00}));
}

TEST(Catalog, UnknownChunksAreWrittenBackInPlace) {
  TTestRecord record;
  const Bytes bytes = {0x01, 0x01, 0x03, 0x02, 0x04, 0x10, 0x20, 0x30, 0x40,
                       0x03, 0x00, 0x04, 0x01, 0x00, 0x05, 0x01, 0x09, 0x0C, 0x01, 0x07, 0x00};
  Read(record, bytes);
  ASSERT_EQ(record.UnknownChunks().size(), 1u);
  EXPECT_EQ(Write(record), bytes);
}

TEST(Catalog, IntIsReadWhateverTheLengthSays) {
  TTestRecord record;
  // Length 1 although the number takes two bytes: the number is read, and
  // the next chunk starts one byte after the length.
  const Bytes bytes = {0x01, 0x01, 0x81, 0x00, 0x00};
  Read(record, bytes);
  EXPECT_EQ(record.Count, 128);
}

// A record that clears itself without the base class still reads its chunks.
class TSelfClearing : public TCatalogBaseItem {
 public:
  void DescribeFields(TCatalogFields& f) override { f.Int(1, "value", Value, 0); }
  void Clear() override { Value = -5; }
  int32_t Value = -5;
};

TEST(Catalog, RecordsWithTheirOwnClearRead) {
  TSelfClearing record;
  Read(record, Bytes{0x01, 0x01, 0x09, 0x00});
  EXPECT_EQ(record.Value, 9);
  Read(record, Bytes{0x00});
  EXPECT_EQ(record.Value, -5);
}

TEST(Catalog, LastRepeatedChunkWins) {
  TTestItem item(1);
  Read(item, Bytes{0x02, 0x01, 0x05, 0x02, 0x01, 0x09, 0x00});
  EXPECT_EQ(item.Level, 9);
}

TEST(Catalog, TruncatedRecordsFail) {
  const std::vector<Bytes> broken = {
      {},                          // no end
      {0x02, 0x01},                // chunk without payload
      {0x01, 0x05, 'a', 'b'},      // string shorter than its length
      {0x01, 0x8F, 0xFF, 0xFF, 0xFF, 0x7F, 'a'},  // length of four billion
  };
  for (const Bytes& bytes : broken) {
    TTestItem item(1);
    EXPECT_THROW(Read(item, bytes), EStreamReadError) << ::testing::PrintToString(bytes);
  }
}

TEST(Catalog, ListStreams) {
  TCatalogOf<TTestItem> list;
  EXPECT_EQ(Write(list), (Bytes{0x00}));
  list.GetOrCreate(3).Level = 2;
  list.GetOrCreate(1);
  const Bytes bytes = Write(list);
  EXPECT_EQ(bytes, (Bytes{0x02, 0x01, 0x05, 0x00, 0x00, 0x03, 0x02, 0x01, 0x02, 0x05, 0x00, 0x00}));

  // Items come out in ID order even from an unordered stream.
  TCatalogOf<TTestItem> unordered;
  Read(unordered, Bytes{0x02, 0x03, 0x00, 0x01, 0x00});
  EXPECT_EQ(Ids(unordered), (std::vector<int32_t>{1, 3}));

  // A repeated ID reads into the same item again: the last one wins.
  TCatalogOf<TTestItem> repeated;
  Read(repeated, Bytes{0x03, 0x02, 0x02, 0x01, 0x05, 0x00, 0x01, 0x00, 0x02, 0x02, 0x01, 0x07, 0x00});
  EXPECT_EQ(Ids(repeated), (std::vector<int32_t>{1, 2}));
  EXPECT_EQ(repeated.Find(2)->Level, 7);
}

TEST(Catalog, HugeCountRunsOutOfBytesAndClears) {
  TCatalogOf<TTestItem> list;
  list.SetCount(2);
  EXPECT_THROW(Read(list, Bytes{0x8F, 0xFF, 0xFF, 0xFF, 0x7F, 0x01, 0x00}), EStreamReadError);
  EXPECT_EQ(list.Count(), 0);
}

TEST(Catalog, NestedListIsBoundedByItsChunk) {
  TTestRecord record;
  record.Items.GetOrCreate(1).Name = "x";
  record.Items.GetOrCreate(2).Level = 4;
  TTestRecord copy;
  copy.Assign(record);
  ASSERT_EQ(copy.Items.Count(), 2);
  EXPECT_EQ(copy.Items.Find(1)->Name, "x");
  EXPECT_EQ(copy.Items.Find(2)->Level, 4);
  EXPECT_EQ(Write(copy), Write(record));

  // A list chunk that claims more items than its bytes hold fails instead
  // of reading the chunks after it.
  TTestRecord broken;
  EXPECT_THROW(Read(broken, Bytes{0x04, 0x02, 0x02, 0x01, 0x05, 0x01, 0x07, 0x00}), EStreamReadError);
}

TEST(Catalog, ListOperations) {
  TCatalogOf<TTestItem> list;
  list.GetOrCreate(1);
  list.GetOrCreate(2);
  list.GetOrCreate(7);
  list.GetOrCreate(5);
  EXPECT_EQ(Ids(list), (std::vector<int32_t>{1, 2, 5, 7}));
  EXPECT_EQ(&list.GetOrCreate(5), list.Items(2));
  EXPECT_EQ(list.Append().ID, 8);

  EXPECT_EQ(list.Find(7), list.Items(3));
  EXPECT_EQ(list.Find(3), nullptr);
  EXPECT_EQ(list.Find(9), nullptr);
  EXPECT_EQ(list.Find(0), nullptr);
  EXPECT_EQ(list.Items(4), list.Find(8));
  EXPECT_EQ(list.Items(5), nullptr);
  EXPECT_EQ(list.Items(-1), nullptr);

  TCatalogOf<TTestItem> numbered;
  numbered.SetCount(4);
  numbered.Delete(2);
  EXPECT_EQ(Ids(numbered), (std::vector<int32_t>{1, 2, 3}));
  numbered.Delete(9);
  EXPECT_EQ(numbered.Count(), 3);

  TCatalogOf<TTestItem> empty;
  EXPECT_EQ(empty.Append().ID, 1);
}

}  // namespace
}  // namespace zorv
