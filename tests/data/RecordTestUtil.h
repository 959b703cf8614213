// Helpers for record tests: fill every field of a record with a value other
// than its default, check that the descriptors are well formed, and check
// that a record survives writing and reading unchanged.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "data/Catalog.h"

namespace zorv::testing {

// Every field to a value the writer cannot leave out; lists get items 1 and 3.
inline void FillNonDefault(TCatalogBaseItem& record, int depth = 0) {
  TCatalogFields fields(false);
  record.DescribeFields(fields);
  for (TCatalogVarData& field : fields.Fields()) {
    const uint32_t id = field.ID;
    switch (field.Kind) {
      case TFieldKind::Int: *static_cast<int32_t*>(field.Data) = field.DefaultInt + 1 + static_cast<int32_t>(id % 7); break;
      case TFieldKind::Byte:
        if (field.IsBool) {
          *static_cast<bool*>(field.Data) = field.DefaultByte == 0;
        } else {
          *static_cast<uint8_t*>(field.Data) = static_cast<uint8_t>(field.DefaultByte + 1 + id % 3);
        }
        break;
      case TFieldKind::Double: *static_cast<double*>(field.Data) = field.DefaultDouble + 0.5 + id; break;
      case TFieldKind::String: *static_cast<std::string*>(field.Data) = "s" + std::to_string(id) + "\x82\xa0"; break;
      case TFieldKind::Block: {
        auto* bytes = static_cast<uint8_t*>(field.Data);
        for (uint32_t i = 0; i < field.Size; ++i) bytes[i] = static_cast<uint8_t>(id + i * 7 + 1);
        break;
      }
      case TFieldKind::Buffer:
        switch (field.Element) {
          case TElementType::UInt8: *static_cast<std::vector<uint8_t>*>(field.Data) = {1, 2, static_cast<uint8_t>(id)}; break;
          case TElementType::Int16: *static_cast<std::vector<int16_t>*>(field.Data) = {-1, 2, static_cast<int16_t>(id)}; break;
          case TElementType::UInt16: *static_cast<std::vector<uint16_t>*>(field.Data) = {65535, 2, static_cast<uint16_t>(id)}; break;
          case TElementType::Int32: *static_cast<std::vector<int32_t>*>(field.Data) = {-1, 70000, static_cast<int32_t>(id)}; break;
        }
        break;
      case TFieldKind::List:
        if (depth < 4) {
          auto* list = static_cast<TCatalog*>(field.Data);
          list->Clear();
          FillNonDefault(list->GetOrCreate(1), depth + 1);
          FillNonDefault(list->GetOrCreate(3), depth + 1);
        }
        break;
      case TFieldKind::Record:
        if (depth < 4) FillNonDefault(*static_cast<TCatalogBaseItem*>(field.Data), depth + 1);
        break;
      case TFieldKind::None: break;
    }
  }
}

// IDs ascending and unique, names present and unique, sizes sane.
inline void ExpectWellFormedFields(TCatalogBaseItem& record, const std::string& what) {
  TCatalogFields fields(false);
  record.DescribeFields(fields);
  std::set<std::string> names;
  uint32_t previous = 0;
  for (const TCatalogVarData& field : fields.Fields()) {
    EXPECT_GT(field.ID, previous) << what << ": chunk IDs must ascend, at " << field.Name;
    EXPECT_LT(field.ID, 1000u) << what << ": " << field.Name;
    previous = field.ID;
    EXPECT_NE(std::string(field.Name), "") << what << ": chunk " << field.ID << " has no name";
    EXPECT_TRUE(names.insert(field.Name).second) << what << ": name used twice: " << field.Name;
    if (field.Kind == TFieldKind::Block) {
      EXPECT_GT(field.Size, 0u) << what << ": " << field.Name;
    }
  }
}

inline std::vector<uint8_t> WriteRecord(TCatalogBaseItem& record) {
  TStreamWriter writer;
  record.WriteToStream(writer);
  return writer.Bytes();
}

// Fills `record`, writes it, reads it into `fresh`, and expects the same bytes
// again and every field present in the stream.
inline void ExpectRoundTrip(TCatalogBaseItem& record, TCatalogBaseItem& fresh, const std::string& what) {
  ExpectWellFormedFields(record, what);
  FillNonDefault(record);
  const std::vector<uint8_t> bytes = WriteRecord(record);
  TStreamReader reader(bytes);
  fresh.ReadFromStream(reader);
  EXPECT_EQ(reader.Position(), bytes.size()) << what << ": the record did not read to its end";
  EXPECT_TRUE(fresh.UnknownChunks().empty()) << what << ": a written chunk was not recognised on reading";
  EXPECT_EQ(WriteRecord(fresh), bytes) << what << ": not the same after reading back";
  // Every field holds a non-default value, so every chunk must be there.
  std::set<uint32_t> written;
  TStreamReader chunks(bytes);
  for (uint32_t id = chunks.ReadNumber(); id != 0; id = chunks.ReadNumber()) {
    written.insert(id);
    chunks.Take(chunks.ReadNumber());
  }
  TCatalogFields fields(false);
  fresh.DescribeFields(fields);
  for (const TCatalogVarData& field : fields.Fields()) {
    EXPECT_TRUE(written.count(field.ID)) << what << ": chunk " << field.ID << " (" << field.Name << ") not written";
  }
}

}  // namespace zorv::testing
