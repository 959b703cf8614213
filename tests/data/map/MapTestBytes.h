// Builds record and file bytes by hand, chunk by chunk, so tests check chunk
// IDs, kinds and file layouts against what a game file holds; and a round
// trip for records whose buffers hold encoded scripts or sized layers.
#pragma once

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <initializer_list>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "data/Catalog.h"
#include "data/RecordTestUtil.h"

namespace zorv::testing {

using TBytes = std::vector<uint8_t>;

inline TBytes Concat(std::initializer_list<TBytes> parts) {
  TBytes bytes;
  for (const TBytes& part : parts) bytes.insert(bytes.end(), part.begin(), part.end());
  return bytes;
}

inline TBytes Number(uint32_t value) {
  TStreamWriter writer;
  writer.WriteNumber(value);
  return writer.Bytes();
}

inline TBytes Text(std::string_view text) {
  TStreamWriter writer;
  writer.WriteString(text);
  return writer.Bytes();
}

inline TBytes Chunk(uint32_t id, const TBytes& payload) {
  return Concat({Number(id), Number(static_cast<uint32_t>(payload.size())), payload});
}

inline TBytes IntChunk(uint32_t id, int32_t value) { return Chunk(id, Number(static_cast<uint32_t>(value))); }
inline TBytes TextChunk(uint32_t id, std::string_view text) { return Chunk(id, TBytes(text.begin(), text.end())); }

// The chunks one after another, then the record's end.
inline TBytes RecordBytes(std::initializer_list<TBytes> chunks) {
  TBytes bytes = Concat(chunks);
  bytes.push_back(0);
  return bytes;
}

// A list payload: the count, then each (ID, record bytes).
inline TBytes ListBytes(std::initializer_list<std::pair<int32_t, TBytes>> items) {
  TBytes bytes = Number(static_cast<uint32_t>(items.size()));
  for (const auto& [id, record] : items) bytes = Concat({bytes, Number(static_cast<uint32_t>(id)), record});
  return bytes;
}

inline void ReadRecord(TCatalogBaseItem& record, const TBytes& bytes) {
  TStreamReader reader(bytes);
  record.ReadFromStream(reader);
}

// `ExpectRoundTrip` for records whose buffers must hold a valid encoding:
// `repair` makes the filled record consistent (a decodable script, layers
// of the map's size) before it is written.
inline void ExpectRoundTripRepaired(TCatalogBaseItem& record, TCatalogBaseItem& fresh, const std::string& what,
                                    const std::function<void(TCatalogBaseItem&)>& repair) {
  ExpectWellFormedFields(record, what);
  FillNonDefault(record);
  repair(record);
  const TBytes bytes = WriteRecord(record);
  TStreamReader reader(bytes);
  fresh.ReadFromStream(reader);
  EXPECT_EQ(reader.Position(), bytes.size()) << what << ": the record did not read to its end";
  EXPECT_TRUE(fresh.UnknownChunks().empty()) << what << ": a written chunk was not recognised on reading";
  EXPECT_EQ(WriteRecord(fresh), bytes) << what << ": not the same after reading back";
  TStreamReader chunks(bytes);
  std::vector<uint32_t> written;
  for (uint32_t id = chunks.ReadNumber(); id != 0; id = chunks.ReadNumber()) {
    written.push_back(id);
    chunks.Take(chunks.ReadNumber());
  }
  TCatalogFields fields(false);
  fresh.DescribeFields(fields);
  for (const TCatalogVarData& field : fields.Fields()) {
    EXPECT_NE(std::find(written.begin(), written.end(), field.ID), written.end())
        << what << ": chunk " << field.ID << " (" << field.Name << ") not written";
  }
}

// A folder of its own for one test, removed afterwards.
class TTempFolder {
 public:
  TTempFolder() {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    path_ = std::filesystem::temp_directory_path() /
            ("zorv-map-" + std::string(info->test_suite_name()) + "-" + info->name() + "-" +
             std::to_string(reinterpret_cast<uintptr_t>(this)));
    std::filesystem::remove_all(path_);
    std::filesystem::create_directories(path_);
  }
  ~TTempFolder() {
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
  }
  TTempFolder(const TTempFolder&) = delete;
  TTempFolder& operator=(const TTempFolder&) = delete;

  [[nodiscard]] std::string Path() const { return path_.string(); }
  void Write(const std::string& name, const TBytes& bytes) const {
    std::ofstream file(path_ / name, std::ios::binary);
    file.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  }

 private:
  std::filesystem::path path_;
};

}  // namespace zorv::testing
