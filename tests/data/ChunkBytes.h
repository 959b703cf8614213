// Builds record bytes by hand, chunk by chunk, so tests check the chunk IDs
// and kinds of a record against what a game file holds.
#pragma once

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <string>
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

// Little-endian 16- and 32-bit values, as blocks hold them.
inline TBytes UInt16Bytes(std::initializer_list<uint16_t> values) {
  TBytes bytes;
  for (uint16_t v : values) {
    bytes.push_back(static_cast<uint8_t>(v));
    bytes.push_back(static_cast<uint8_t>(v >> 8));
  }
  return bytes;
}

inline TBytes Int32Bytes(std::initializer_list<int32_t> values) {
  TBytes bytes;
  for (int32_t v : values) {
    const auto bits = static_cast<uint32_t>(v);
    for (int shift = 0; shift < 32; shift += 8) bytes.push_back(static_cast<uint8_t>(bits >> shift));
  }
  return bytes;
}

inline void ReadRecord(TCatalogBaseItem& record, const TBytes& bytes) {
  TStreamReader reader(bytes);
  record.ReadFromStream(reader);
}

// The IDs of the chunks a record writes, in order.
inline std::vector<uint32_t> WrittenChunkIDs(TCatalogBaseItem& record) {
  TStreamWriter writer;
  record.WriteToStream(writer);
  TStreamReader chunks(writer.Bytes());
  std::vector<uint32_t> ids;
  for (uint32_t id = chunks.ReadNumber(); id != 0; id = chunks.ReadNumber()) {
    ids.push_back(id);
    chunks.Take(chunks.ReadNumber());
  }
  return ids;
}

// The message of the ELcfError a call raises, or "no error".
inline std::string LookupError(const std::function<void()>& lookup) {
  try {
    lookup();
  } catch (const ELcfError& error) {
    return error.what();
  }
  return "no error";
}

}  // namespace zorv::testing
