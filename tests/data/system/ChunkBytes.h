// Builds record bytes by hand, chunk by chunk, so tests check the chunk IDs
// and kinds of a record against what a game file holds.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <string_view>
#include <vector>

#include "data/Catalog.h"

namespace zorv::testing {

using TBytes = std::vector<uint8_t>;

inline TBytes Chunk(uint32_t id, const TBytes& payload) {
  TStreamWriter writer;
  writer.WriteNumber(id);
  writer.WriteNumber(static_cast<uint32_t>(payload.size()));
  writer.WriteBytes(payload);
  return writer.Bytes();
}

inline TBytes IntChunk(uint32_t id, int32_t value) {
  TStreamWriter payload;
  payload.WriteNumber(static_cast<uint32_t>(value));
  return Chunk(id, payload.Bytes());
}

inline TBytes TextChunk(uint32_t id, std::string_view text) { return Chunk(id, TBytes(text.begin(), text.end())); }

// The chunks one after another, then the record's end.
inline TBytes RecordBytes(std::initializer_list<TBytes> chunks) {
  TBytes bytes;
  for (const TBytes& chunk : chunks) bytes.insert(bytes.end(), chunk.begin(), chunk.end());
  bytes.push_back(0);
  return bytes;
}

// A list payload: the count, then each (ID, record bytes).
inline TBytes ListBytes(std::initializer_list<std::pair<int32_t, TBytes>> items) {
  TStreamWriter writer;
  writer.WriteNumber(static_cast<uint32_t>(items.size()));
  for (const auto& [id, record] : items) {
    writer.WriteNumber(static_cast<uint32_t>(id));
    writer.WriteBytes(record);
  }
  return writer.Bytes();
}

inline void ReadRecord(TCatalogBaseItem& record, const TBytes& bytes) {
  TStreamReader reader(bytes);
  record.ReadFromStream(reader);
}

}  // namespace zorv::testing
