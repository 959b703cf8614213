/*
 * Checks the JSON parser and printer first, then the conversion of catalog records to JSON and
 * back. One DescribeFields per record type drives the binary stream and the JSON alike, so the
 * round trip compares the bytes both records write instead of each field. The rejecting tests are
 * tables of an input and a fragment that EJsonError's message must contain.
 */
#include "data/Json.h"

#include <gtest/gtest.h>

#include <array>

#include "data/CatalogJson.h"

namespace zorv {
namespace {

class TEntry : public TCatalogItem {
 public:
  explicit TEntry(int32_t id) : TCatalogItem(id) {}
  void DescribeFields(TCatalogFields& f) override {
    f.String(1, "name", Name);
    // The 1 passed here is left out on writing, so it has to equal the member's initialiser for a
    // fresh entry to read back unchanged.
    f.Int(2, "level", Level, 1);
  }
  std::string Name;
  int32_t Level = 1;
};

class TSample : public TCatalogBaseItem {
 public:
  void DescribeFields(TCatalogFields& f) override {
    f.Bool(1, "flag", Flag);
    f.Byte(2, "kind", Kind);
    f.Double(3, "ratio", Ratio);
    // The size counts bytes, not elements: three uint16_t take 6. It must change together with the
    // array.
    f.Block(4, "equipment", Equipment.data(), 6, TElementType::UInt16);
    f.Buffer(5, "layer", Layer);
    f.List(6, "entries", Entries);
    f.String(7, "text", Text);
  }
  bool Flag = false;
  uint8_t Kind = 0;
  double Ratio = 0;
  std::array<uint16_t, 3> Equipment{};
  std::vector<int16_t> Layer;
  TCatalogOf<TEntry> Entries;
  std::string Text;
};

// Takes a non-const reference because DescribeFields, which serves reading as well as writing,
// binds to mutable fields.
std::vector<uint8_t> Bytes(TCatalogBaseItem& record) {
  TStreamWriter writer;
  record.WriteToStream(writer);
  return writer.Bytes();
}

TEST(Json, ParsesAndDumpsBack) {
  const std::string text =
      "{\n  \"a\": [1, -2, 3.5],\n  \"b\": {\n    \"c\": \"x\\\"y\xc3\xa9\",\n    \"d\": [\n      true,\n      null\n    ]\n  }\n}\n";
  const TJson json = TJson::Parse(text);
  EXPECT_EQ(json.Dump(), text);
  EXPECT_EQ(json.Find("b")->Find("c")->AsString("c"), "x\"y\xc3\xa9");
  // A surrogate pair must join into one character: D83D and DE00 give U+1F600, four bytes in
  // UTF-8.
  EXPECT_EQ(TJson::Parse("\"\\u00e9\\ud83d\\ude00\"").AsString("s"), "\xc3\xa9\xf0\x9f\x98\x80");
}

TEST(Json, ErrorsNameTheirPlace) {
  // Lines and columns count from 1: the stray brace in the first text is its seventh character.
  // The 300 brackets are balanced, so only their depth can be refused.
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"{\"a\": }", "line 1, column 7"},
      {"[1,\n 2,\n x]", "line 3, column 2"},
      {"\"open", "unterminated string"},
      {"[1] 2", "unexpected text"},
      {std::string(300, '[') + std::string(300, ']'), "nesting too deep"},
  };
  for (const auto& [text, message] : cases) {
    try {
      TJson::Parse(text);
      ADD_FAILURE() << "accepted: " << text;
    } catch (const EJsonError& error) {
      EXPECT_NE(std::string(error.what()).find(message), std::string::npos) << error.what();
    }
  }
}

TEST(Json, EveryByteSurvivesAsText) {
  std::string bytes;
  for (int b = 0; b < 256; ++b) bytes += static_cast<char>(b);
  const std::string text = BytesToJsonText(bytes);
  const TJson parsed = TJson::Parse(TJson(text).Dump());
  EXPECT_EQ(JsonTextToBytes(parsed.AsString("s"), "s"), bytes);
  EXPECT_THROW(JsonTextToBytes("\xe3\x81\x82", "s"), EJsonError);  // U+3042 is no byte
}

TEST(CatalogJson, RecordRoundTripKeepsTheBytes) {
  TSample sample;
  sample.Flag = true;
  sample.Kind = 200;
  // 0.1 has no exact binary form, so the dump needs enough digits to parse back to the same
  // double.
  sample.Ratio = 0.1;
  sample.Equipment = {1, 65535, 3};
  sample.Layer = {-5, 7};
  sample.Entries.GetOrCreate(4).Name = "\x82\xa0";
  sample.Entries.GetOrCreate(2).Level = 9;
  sample.Text = "line\r\nnext";
  sample.UnknownChunks().push_back({9, {0xDE, 0xAD}});

  const TJson json = RecordToJson(sample);
  EXPECT_EQ(json.Find("equipment")->Dump(), "[1, 65535, 3]\n");
  // Entry 2 was created after entry 4 but comes first, as the list is kept in ID order.
  EXPECT_EQ(json.Find("entries")->AsArray("e")[0].Find("_id")->AsInteger("id"), 2);

  TSample back;
  RecordFromJson(back, TJson::Parse(json.Dump()), "");
  EXPECT_EQ(Bytes(back), Bytes(sample));
}

TEST(CatalogJson, RefusesWhatCannotBeStored) {
  // Each value just misses its field: two elements fill 4 of the block's 6 bytes, 40000 exceeds an
  // int16_t's 32767, and three hex digits make no whole number of bytes.
  const std::vector<std::pair<std::string, std::string>> cases = {
      {R"({"nope": 1})", "nope: no such field"},
      {R"({"kind": 256})", "kind: 256 is outside 0..255"},
      {R"({"flag": 1})", "flag: expected true or false"},
      {R"({"equipment": [1, 2]})", "equipment: needs 3 values"},
      {R"({"layer": [40000]})", "layer[0]: 40000 is outside"},
      {R"({"entries": [{"name": "x"}]})", "entries[0]: needs \"_id\""},
      {R"({"entries": [{"_id": 1}, {"_id": 1}]})", "appears twice"},
      {R"({"_unknown": [{"id": 3, "hex": "abc"}]})", "even number"},
  };
  for (const auto& [text, message] : cases) {
    TSample sample;
    try {
      RecordFromJson(sample, TJson::Parse(text), "");
      ADD_FAILURE() << "accepted: " << text;
    } catch (const EJsonError& error) {
      EXPECT_NE(std::string(error.what()).find(message), std::string::npos) << error.what();
    }
  }
}

}  // namespace
}  // namespace zorv
