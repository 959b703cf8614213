/*
 * Turns records into chunk streams and back from the descriptors their `DescribeFields` reports,
 * and keeps ID-ordered lists of such records. A descriptor carries an untyped pointer to the field
 * plus its kind, and the helpers cast by that kind to clear, compare, write or read it. Reading a
 * record clears it first, then walks the chunks, looks each ID up among the descriptors and keeps
 * unmatched chunks as raw bytes; writing merges those bytes back in by ID. Nested lists and
 * records recurse through the same methods. Two per-thread variables support this: a pool of
 * descriptor lists, and the slot through which a read shares its descriptors with `Clear`.
 */
#include "data/Catalog.h"

#include <algorithm>
#include <bit>
#include <cstring>

namespace zorv {
namespace {

// Buffers hold their elements in memory; the file holds them little-endian.
void ReadBuffer(TCatalogVarData& field, std::span<const uint8_t> bytes) {
  // `Element` decides which vector type the untyped pointer is cast to, so it must match the
  // vector that was described. An empty span leaves an empty vector, which is how `ClearField`
  // uses this.
  switch (field.Element) {
    case TElementType::UInt8: {
      auto& out = *static_cast<std::vector<uint8_t>*>(field.Data);
      out.assign(bytes.begin(), bytes.end());
      break;
    }
    case TElementType::Int16: {
      auto& out = *static_cast<std::vector<int16_t>*>(field.Data);
      // The length is in bytes. A trailing odd byte is dropped: 5 bytes give 2 elements.
      out.resize(bytes.size() / 2);
      for (size_t i = 0; i < out.size(); ++i) {
        out[i] = static_cast<int16_t>(bytes[2 * i] | bytes[2 * i + 1] << 8);
      }
      break;
    }
    case TElementType::UInt16: {
      auto& out = *static_cast<std::vector<uint16_t>*>(field.Data);
      out.resize(bytes.size() / 2);
      for (size_t i = 0; i < out.size(); ++i) out[i] = static_cast<uint16_t>(bytes[2 * i] | bytes[2 * i + 1] << 8);
      break;
    }
    case TElementType::Int32: {
      auto& out = *static_cast<std::vector<int32_t>*>(field.Data);
      out.resize(bytes.size() / 4);
      for (size_t i = 0; i < out.size(); ++i) {
        // Each byte is widened to unsigned before shifting, because a byte promoted to signed int
        // could be shifted into the sign bit by 24.
        out[i] = static_cast<int32_t>(uint32_t{bytes[4 * i]} | uint32_t{bytes[4 * i + 1]} << 8 |
                                      uint32_t{bytes[4 * i + 2]} << 16 | uint32_t{bytes[4 * i + 3]} << 24);
      }
      break;
    }
  }
}

// The counterpart of `ReadBuffer`: a byte length, then the elements low byte first. The length
// counts bytes, not elements, so three 16-bit values are announced as 6.
void WriteBuffer(const TCatalogVarData& field, TStreamWriter& stream) {
  switch (field.Element) {
    case TElementType::UInt8: {
      const auto& in = *static_cast<const std::vector<uint8_t>*>(field.Data);
      stream.WriteNumber(static_cast<uint32_t>(in.size()));
      stream.WriteBytes(in.data(), in.size());
      break;
    }
    case TElementType::Int16: {
      const auto& in = *static_cast<const std::vector<int16_t>*>(field.Data);
      stream.WriteNumber(static_cast<uint32_t>(in.size() * 2));
      for (int16_t value : in) {
        // Going through the unsigned type gives the plain bit pattern: -2 becomes 0xFFFE and is
        // written as FE FF.
        const auto bits = static_cast<uint16_t>(value);
        stream.WriteByte(static_cast<uint8_t>(bits));
        stream.WriteByte(static_cast<uint8_t>(bits >> 8));
      }
      break;
    }
    case TElementType::UInt16: {
      const auto& in = *static_cast<const std::vector<uint16_t>*>(field.Data);
      stream.WriteNumber(static_cast<uint32_t>(in.size() * 2));
      for (uint16_t value : in) {
        stream.WriteByte(static_cast<uint8_t>(value));
        stream.WriteByte(static_cast<uint8_t>(value >> 8));
      }
      break;
    }
    case TElementType::Int32: {
      const auto& in = *static_cast<const std::vector<int32_t>*>(field.Data);
      stream.WriteNumber(static_cast<uint32_t>(in.size() * 4));
      for (int32_t value : in) {
        const auto bits = static_cast<uint32_t>(value);
        for (int shift = 0; shift < 32; shift += 8) stream.WriteByte(static_cast<uint8_t>(bits >> shift));
      }
      break;
    }
  }
}

// Uses the initial values, not the defaults that `AtDefault` compares with; the two may differ for
// one field. Lists are emptied, while nested records stay in place and clear their own fields.
void ClearField(TCatalogVarData& field) {
  switch (field.Kind) {
    case TFieldKind::Int: *static_cast<int32_t*>(field.Data) = field.InitialInt; break;
    case TFieldKind::Byte:
      if (field.IsBool) {
        *static_cast<bool*>(field.Data) = field.InitialByte != 0;
      } else {
        *static_cast<uint8_t*>(field.Data) = field.InitialByte;
      }
      break;
    case TFieldKind::Double: *static_cast<double*>(field.Data) = field.InitialDouble; break;
    case TFieldKind::String: static_cast<std::string*>(field.Data)->clear(); break;
    case TFieldKind::Block: std::memset(field.Data, 0, field.Size); break;
    case TFieldKind::Buffer: ReadBuffer(field, {}); break;
    case TFieldKind::List: static_cast<TCatalog*>(field.Data)->Clear(); break;
    case TFieldKind::Record: static_cast<TCatalogBaseItem*>(field.Data)->Clear(); break;
    case TFieldKind::None: break;
  }
}

// Reads a byte field through its real type, giving 0 or 1 for a bool, so that comparing and
// writing need no separate bool case.
uint8_t ByteValue(const TCatalogVarData& field) {
  return field.IsBool ? static_cast<uint8_t>(*static_cast<const bool*>(field.Data) ? 1 : 0)
                      : *static_cast<const uint8_t*>(field.Data);
}

// True when the writer leaves the field out.
bool AtDefault(const TCatalogVarData& field) {
  switch (field.Kind) {
    case TFieldKind::Int: return *static_cast<const int32_t*>(field.Data) == field.DefaultInt;
    case TFieldKind::Byte: return ByteValue(field) == field.DefaultByte;
    case TFieldKind::Double:
      // Compares bit patterns rather than values: -0.0 is written when the default is 0.0, and a
      // NaN equals a default with the same bits.
      return std::bit_cast<uint64_t>(*static_cast<const double*>(field.Data)) ==
             std::bit_cast<uint64_t>(field.DefaultDouble);
    case TFieldKind::String: return field.SkipEmpty && static_cast<const std::string*>(field.Data)->empty();
    // Blocks, buffers, lists and records are never left out, even when empty or zero.
    default: return false;
  }
}

void WriteField(TCatalogVarData& field, TStreamWriter& stream) {
  stream.WriteNumber(field.ID);
  switch (field.Kind) {
    case TFieldKind::Int: stream.WriteNumber(static_cast<uint32_t>(*static_cast<int32_t*>(field.Data)), true); break;
    case TFieldKind::Byte:
      stream.WriteNumber(1);
      stream.WriteByte(ByteValue(field));
      break;
    case TFieldKind::Double: {
      const auto bits = std::bit_cast<uint64_t>(*static_cast<double*>(field.Data));
      stream.WriteNumber(8);
      for (int shift = 0; shift < 64; shift += 8) stream.WriteByte(static_cast<uint8_t>(bits >> shift));
      break;
    }
    case TFieldKind::String: stream.WriteString(*static_cast<std::string*>(field.Data)); break;
    case TFieldKind::Block:
      stream.WriteNumber(field.Size);
      stream.WriteBytes(field.Data, field.Size);
      break;
    case TFieldKind::Buffer: WriteBuffer(field, stream); break;
    case TFieldKind::List:
    case TFieldKind::Record: {
      // The payload's length comes before the payload but is known only once the nested object is
      // written, so it goes to a scratch stream first.
      TStreamWriter scratch;
      if (field.Kind == TFieldKind::List) {
        static_cast<TCatalog*>(field.Data)->WriteToStream(scratch);
      } else {
        static_cast<TCatalogBaseItem*>(field.Data)->WriteToStream(scratch);
      }
      stream.WriteNumber(static_cast<uint32_t>(scratch.Size()));
      stream.WriteBytes(scratch.Bytes());
      break;
    }
    case TFieldKind::None: break;
  }
}

void ReadField(TCatalogVarData& field, TStreamReader& chunk, uint32_t length) {
  switch (field.Kind) {
    case TFieldKind::Int: *static_cast<int32_t*>(field.Data) = static_cast<int32_t>(chunk.ReadNumber()); break;
    case TFieldKind::Byte:
      // A byte of another length is ignored and the field keeps its present value, which is the
      // initial one after a `Clear`. The caller has already set the main stream to the next chunk,
      // so nothing needs skipping here. Doubles and blocks follow the same rule.
      if (length == 1) {
        const uint8_t value = chunk.ReadByte();
        if (field.IsBool) {
          *static_cast<bool*>(field.Data) = value != 0;
        } else {
          *static_cast<uint8_t*>(field.Data) = value;
        }
      }
      break;
    case TFieldKind::Double:
      if (length == 8) {
        uint64_t bits = 0;
        for (int shift = 0; shift < 64; shift += 8) bits |= uint64_t{chunk.ReadByte()} << shift;
        *static_cast<double*>(field.Data) = std::bit_cast<double>(bits);
      }
      break;
    case TFieldKind::Block:
      if (length == field.Size) chunk.ReadBytes(field.Data, length);
      break;
    case TFieldKind::Buffer: ReadBuffer(field, chunk.Take(length)); break;
    case TFieldKind::String: {
      // The whole chunk is the text: there is no terminator, and a length of 0 gives an empty
      // string.
      const std::span<const uint8_t> bytes = chunk.Take(length);
      static_cast<std::string*>(field.Data)->assign(reinterpret_cast<const char*>(bytes.data()), bytes.size());
      break;
    }
    case TFieldKind::List: static_cast<TCatalog*>(field.Data)->ReadFromStream(chunk); break;
    case TFieldKind::Record: static_cast<TCatalogBaseItem*>(field.Data)->ReadFromStream(chunk); break;
    case TFieldKind::None: break;
  }
}

}  // namespace

// --- TCatalogFields ---------------------------------------------------------

namespace {

// Descriptor lists kept for reuse; nesting takes one per level.
thread_local std::vector<std::unique_ptr<std::vector<TCatalogVarData>>> g_field_pool;

}  // namespace

// Takes a descriptor list from this thread's pool, or makes one when the pool is empty. A nested
// record described meanwhile finds this list gone from the pool and gets another.
TCatalogFields::TCatalogFields(bool reading) : reading_(reading) {
  if (g_field_pool.empty()) {
    fields_ = new std::vector<TCatalogVarData>();
    fields_->reserve(64);
  } else {
    // Ownership leaves the pool here; the destructor hands it back.
    fields_ = g_field_pool.back().release();
    g_field_pool.pop_back();
  }
}

TCatalogFields::~TCatalogFields() {
  // Clearing drops the descriptors but keeps the capacity, so the next borrower starts empty and
  // seldom has to allocate.
  fields_->clear();
  g_field_pool.emplace_back(fields_);
}

void TCatalogFields::Byte(uint32_t id, const char* name, uint8_t& field, uint8_t def, uint8_t initial) {
  TCatalogVarData& d = Add(id, TFieldKind::Byte, name, &field);
  d.Size = 1;
  d.DefaultByte = def;
  d.InitialByte = initial;
}

// A bool shares the byte kind; `IsBool` tells the helpers to use a bool pointer. The default and
// initial values are stored as 0 or 1 to compare directly with `ByteValue`.
void TCatalogFields::Bool(uint32_t id, const char* name, bool& field, bool def, bool initial) {
  TCatalogVarData& d = Add(id, TFieldKind::Byte, name, &field);
  d.Size = 1;
  d.IsBool = true;
  d.DefaultByte = def ? 1 : 0;
  d.InitialByte = initial ? 1 : 0;
}

void TCatalogFields::Double(uint32_t id, const char* name, double& field, double def, double initial) {
  TCatalogVarData& d = Add(id, TFieldKind::Double, name, &field);
  d.Size = 8;
  d.DefaultDouble = def;
  d.InitialDouble = initial;
}

// The memory behind `data` must span at least `size` bytes, since clearing and reading write
// exactly that many. The bytes are copied as they are, with no conversion by element.
void TCatalogFields::Block(uint32_t id, const char* name, void* data, uint32_t size, TElementType element) {
  TCatalogVarData& d = Add(id, TFieldKind::Block, name, data);
  d.Size = size;
  d.Element = element;
}

// The overloads differ in the element tag alone. It must name the vector's own type, because the
// buffer helpers cast the stored pointer back by it.
void TCatalogFields::Buffer(uint32_t id, const char* name, std::vector<uint8_t>& field) {
  Add(id, TFieldKind::Buffer, name, &field).Element = TElementType::UInt8;
}

void TCatalogFields::Buffer(uint32_t id, const char* name, std::vector<int16_t>& field) {
  Add(id, TFieldKind::Buffer, name, &field).Element = TElementType::Int16;
}

void TCatalogFields::Buffer(uint32_t id, const char* name, std::vector<uint16_t>& field) {
  Add(id, TFieldKind::Buffer, name, &field).Element = TElementType::UInt16;
}

void TCatalogFields::Buffer(uint32_t id, const char* name, std::vector<int32_t>& field) {
  Add(id, TFieldKind::Buffer, name, &field).Element = TElementType::Int32;
}

void TCatalogFields::List(uint32_t id, const char* name, TCatalog& list) { Add(id, TFieldKind::List, name, &list); }

void TCatalogFields::Record(uint32_t id, const char* name, TCatalogBaseItem& record) {
  Add(id, TFieldKind::Record, name, &record);
}

// Tries the field after the last match, then falls back to a binary search, which needs the fields
// described in ascending ID order. With fields 1, 2, 3, 5 and chunks 1, 2, 5, the first two hit
// the cursor; 5 is searched for, and the cursor moves past it. A miss leaves the cursor where it
// was, so an unknown chunk does not disturb the fast path.
TCatalogVarData* TCatalogFields::Find(uint32_t id) {
  std::vector<TCatalogVarData>& fields = *fields_;
  if (cursor_ < fields.size() && fields[cursor_].ID == id) return &fields[cursor_++];
  const auto it = std::lower_bound(fields.begin(), fields.end(), id,
                                   [](const TCatalogVarData& field, uint32_t key) { return field.ID < key; });
  if (it == fields.end() || it->ID != id) return nullptr;
  cursor_ = static_cast<size_t>(it - fields.begin()) + 1;
  return &*it;
}

TCatalogVarData* TCatalogFields::FindByName(const std::string& name) {
  for (TCatalogVarData& field : *fields_) {
    if (name == field.Name) return &field;
  }
  return nullptr;
}

// --- TCatalogBaseItem -------------------------------------------------------

namespace {

// The descriptors that `ReadFromStream` collects once for both clearing and
// reading a record: describing a record costs as much as reading its chunks,
// so doing it twice per record would halve the speed of every file load.
struct TPendingRead {
  // Compared by address, so a nested record cleared during the same read is not taken for the one
  // being read.
  const TCatalogBaseItem* Owner = nullptr;
  TCatalogFields* Fields = nullptr;
  // Set once the owner's fields are in the collector. A second `Clear` of the same object then
  // uses a temporary collector instead of adding every descriptor twice.
  bool Described = false;
};
// `Clear` takes no arguments and may be overridden, so the collector reaches the base version
// through this variable.
thread_local TPendingRead g_pending_read;

}  // namespace

// During a read of this very object, the fields are described into the reader's collector and stay
// there for the chunk loop. Any other call describes them into a temporary one.
void TCatalogBaseItem::Clear() {
  if (g_pending_read.Owner == this && !g_pending_read.Described) {
    DescribeFields(*g_pending_read.Fields);
    g_pending_read.Described = true;
    for (TCatalogVarData& field : g_pending_read.Fields->Fields()) ClearField(field);
  } else {
    TCatalogFields fields(false);
    DescribeFields(fields);
    for (TCatalogVarData& field : fields.Fields()) ClearField(field);
  }
  unknown_.clear();
}

// Copies by writing the source to memory and reading it back, so unknown chunks come along. An
// item's ID is not put into the record stream by the list code, so the target keeps its own.
void TCatalogBaseItem::Assign(TCatalogBaseItem& source) {
  if (&source == this) return;
  TStreamWriter scratch;
  source.WriteToStream(scratch);
  TStreamReader reader(scratch.Bytes());
  ReadFromStream(reader);
}

void TCatalogBaseItem::ReadFromStream(TStreamReader& stream) {
  TCatalogFields fields(true);
  // Saved because an override of `Clear` may itself read another record, which would replace the
  // pending entry.
  const TPendingRead outer = g_pending_read;
  g_pending_read = {this, &fields, false};
  try {
    Clear();
  } catch (...) {
    // Without this, the slot would keep pointing at the collector on this stack frame after the
    // exception has destroyed it.
    g_pending_read = outer;
    throw;
  }
  // Taken before the outer entry is restored, as that overwrites the flag.
  const bool described = g_pending_read.Described;
  g_pending_read = outer;
  // A class whose Clear does not reach the base one describes itself here.
  if (!described) DescribeFields(fields);
  ReadDescribedChunks(stream, false, fields);
}

// Since nothing is cleared, fields without a chunk keep their values and new unknown chunks are
// added to those already held.
void TCatalogBaseItem::ReadChunks(TStreamReader& stream, bool untilEnd) {
  TCatalogFields fields(true);
  DescribeFields(fields);
  ReadDescribedChunks(stream, untilEnd, fields);
}

void TCatalogBaseItem::ReadDescribedChunks(TStreamReader& stream, bool untilEnd, TCatalogFields& fields) {
  for (;;) {
    if (untilEnd && stream.AtEnd()) break;
    const uint32_t id = stream.ReadNumber();
    // At the top level an ID of 0 does not stop the loop: its length and bytes are read and kept
    // as an unknown chunk.
    if (id == 0 && !untilEnd) break;
    const uint32_t length = stream.ReadNumber();
    // A copy of the position before the chunk is cut off. The integer case reads from it, so its
    // number may extend past the declared length, while the main stream still moves on by that
    // length.
    const TStreamReader at_payload = stream;
    // The chunk's own bytes: a nested object can neither read past them nor
    // leave the stream anywhere but at the next chunk.
    TStreamReader chunk = stream.Sub(length);
    // A sub-stream shorter than asked for means the data ends inside this chunk, which fails the
    // whole read.
    if (chunk.Size() < length) throw EStreamReadError();
    TCatalogVarData* field = id != 0 ? fields.Find(id) : nullptr;
    if (field == nullptr) {
      const std::span<const uint8_t> bytes = chunk.Take(length);
      unknown_.push_back({id, std::vector<uint8_t>(bytes.begin(), bytes.end())});
    } else if (field->Kind == TFieldKind::Int) {
      // An integer is read whatever the length says, as editors expect.
      TStreamReader number = at_payload;
      *static_cast<int32_t*>(field->Data) = static_cast<int32_t>(number.ReadNumber());
    } else {
      ReadField(*field, chunk, length);
    }
  }
}

void TCatalogBaseItem::WriteToStream(TStreamWriter& stream) { WriteChunks(stream, true); }

// Merges two sequences sorted by ID, the described fields and the kept unknown chunks. Fields 1,
// 3, 5 and unknown chunks 2, 9 come out as 1, 2, 3, 5, 9, less any field at its default.
void TCatalogBaseItem::WriteChunks(TStreamWriter& stream, bool terminate) {
  TCatalogFields fields(false);
  DescribeFields(fields);
  std::vector<TCatalogVarData>& known = fields.Fields();
  std::stable_sort(known.begin(), known.end(),
                   [](const TCatalogVarData& a, const TCatalogVarData& b) { return a.ID < b.ID; });
  // Sorting pointers avoids copying the bytes and leaves the stored order alone. The stable sort
  // keeps repeated IDs in the order they were read.
  std::vector<const TRawChunk*> unknown;
  unknown.reserve(unknown_.size());
  for (const TRawChunk& chunk : unknown_) unknown.push_back(&chunk);
  std::stable_sort(unknown.begin(), unknown.end(), [](const TRawChunk* a, const TRawChunk* b) { return a->ID < b->ID; });
  size_t u = 0;
  // Writes the unknown chunks below `id` that are still waiting; `u` carries the progress from
  // call to call. The parameter is 64-bit so that the last call can pass a bound above the largest
  // 32-bit ID.
  const auto write_unknown_before = [&](uint64_t id) {
    for (; u < unknown.size() && unknown[u]->ID < id; ++u) {
      stream.WriteNumber(unknown[u]->ID);
      stream.WriteNumber(static_cast<uint32_t>(unknown[u]->Bytes.size()));
      stream.WriteBytes(unknown[u]->Bytes);
    }
  };
  for (TCatalogVarData& field : known) {
    // Runs even when the field itself is then left out, so the order of the chunks does not depend
    // on which fields are written.
    write_unknown_before(field.ID);
    if (!AtDefault(field)) WriteField(field, stream);
  }
  write_unknown_before(uint64_t{UINT32_MAX} + 1);
  if (terminate) stream.WriteNumber(0);
}

// --- TCatalog ---------------------------------------------------------------

TCatalogItem* TCatalog::Find(int32_t id) const {
  // The items are in ascending order, so the last ID is the largest and anything above it is
  // absent.
  if (items_.empty() || items_.back()->ID < id) return nullptr;
  // Guesses that the item sits at position ID - 1, which holds while the IDs up to it have no gap.
  // With IDs 1, 2, 4, looking for 2 succeeds here, while 4 exceeds the count and goes to the
  // binary search.
  if (id > 0 && id <= Count() && items_[static_cast<size_t>(id - 1)]->ID == id) return items_[id - 1].get();
  const auto it = std::lower_bound(items_.begin(), items_.end(), id,
                                   [](const std::unique_ptr<TCatalogItem>& item, int32_t key) { return item->ID < key; });
  return it != items_.end() && (*it)->ID == id ? it->get() : nullptr;
}

TCatalogItem& TCatalog::GetOrCreate(int32_t id) {
  // An ID above the last one is appended without a search, so filling a list in ascending order
  // never shifts items.
  if (items_.empty() || items_.back()->ID < id) return *items_.emplace_back(item_class_(id));
  if (TCatalogItem* item = Find(id)) return *item;
  const auto it = std::lower_bound(items_.begin(), items_.end(), id,
                                   [](const std::unique_ptr<TCatalogItem>& item, int32_t key) { return item->ID < key; });
  // Inserted before the first larger ID: 3 goes between 1 and 4. Items live behind pointers, so
  // references to the others stay valid when the list moves them.
  return **items_.insert(it, item_class_(id));
}

TCatalogItem& TCatalog::Append() {
  // Gaps are not filled: after IDs 1 and 5 the new item gets 6.
  const int32_t id = items_.empty() ? 1 : items_.back()->ID + 1;
  return *items_.emplace_back(item_class_(id));
}

// An ID that is not in the list changes nothing.
void TCatalog::Delete(int32_t id) {
  const auto it = std::find_if(items_.begin(), items_.end(), [id](const auto& item) { return item->ID == id; });
  if (it == items_.end()) return;
  auto later = items_.erase(it);
  // Later items move down by one each, so gaps remain: deleting 2 from 1, 2, 5 leaves 1 and 4.
  // `SetID` is virtual, so a class that overrides it takes part in the renumbering.
  for (; later != items_.end(); ++later) (*later)->SetID((*later)->ID - 1);
}

// Existing items are discarded, not kept up to the new count; a count of 0 or less leaves the list
// empty.
void TCatalog::SetCount(int count) {
  Clear();
  for (int id = 1; id <= count; ++id) GetOrCreate(id);
}

void TCatalog::Assign(const TCatalog& source) {
  // Without this check, `Clear` would destroy the items before they are copied.
  if (&source == this) return;
  Clear();
  // The new items come from this list's own factory and are filled by the item's `Assign`.
  for (const auto& item : source.items_) GetOrCreate(item->ID).Assign(*item);
}

void TCatalog::ReadFromStream(TStreamReader& stream) {
  Clear();
  try {
    const uint32_t count = stream.ReadNumber();
    // Nothing is reserved for the count: each item takes at least two bytes
    // (its ID and its record's end), so a huge count runs out of bytes soon.
    bool ordered = true;
    for (uint32_t i = 0; i < count; ++i) {
      const auto id = static_cast<int32_t>(stream.ReadNumber());
      // An equal ID also counts as unordered, so that repeated IDs reach the merging step below.
      if (!items_.empty() && items_.back()->ID >= id) ordered = false;
      items_.push_back(item_class_(id));
      items_.back()->ReadFromStream(stream);
    }
    if (!ordered) {
      // Sorting once keeps an unordered stream linear rather than inserting
      // each item in the middle; of a repeated ID the last one read wins.
      std::stable_sort(items_.begin(), items_.end(), [](const auto& a, const auto& b) { return a->ID < b->ID; });
      // Equal IDs are now neighbours in reading order, so a later one replaces the one before it.
      // IDs read as 3, 1, 3 sort to 1, 3, 3 and end as 1 and the second 3.
      std::vector<std::unique_ptr<TCatalogItem>> unique;
      unique.reserve(items_.size());
      for (auto& item : items_) {
        if (!unique.empty() && unique.back()->ID == item->ID) {
          unique.back() = std::move(item);
        } else {
          unique.push_back(std::move(item));
        }
      }
      items_ = std::move(unique);
    }
  } catch (...) {
    // Drops the items read so far, including the one that failed halfway, so a caller that catches
    // the error finds an empty list.
    Clear();
    throw;
  }
}

// IDs are written here, outside the item's record, because the reader needs each one to construct
// the item before reading it. An empty list is just the count 0.
void TCatalog::WriteToStream(TStreamWriter& stream) {
  stream.WriteNumber(static_cast<uint32_t>(items_.size()));
  for (const auto& item : items_) {
    stream.WriteNumber(static_cast<uint32_t>(item->ID));
    item->WriteToStream(stream);
  }
}

}  // namespace zorv
