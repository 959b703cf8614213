// Records and ID-keyed lists of the chunked record format. A record class
// only describes its fields (`DescribeFields`); clearing, reading, writing,
// copying and the JSON form are generic.
//
// A record stream is chunks of (ID, length, payload) in ascending ID order
// ended by a 0; fields still at their default are left out, unknown chunks
// are kept as raw bytes and written back, so nothing a newer editor stored
// is lost. A list stream is a count, then each item's ID and record stream.
#pragma once

#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "data/StreamUtils.h"

namespace zorv {

class TCatalog;
class TCatalogBaseItem;

// A lookup of a missing record: the message names the table.
class ELcfError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

enum class TFieldKind : uint8_t {
  Int = 0,
  Block = 1,
  Buffer = 2,
  String = 3,
  List = 4,
  Record = 5,
  Byte = 6,
  Double = 7,
  None = 8,
};

// The element type of a block or buffer: how its bytes are shown as JSON and
// held in memory (little-endian in the file).
enum class TElementType : uint8_t { UInt8, Int16, UInt16, Int32 };

// How a field appears in the JSON form when its bytes mean more than their
// numbers: event scripts and move routes are shown command by command, and
// the sizes stored beside them, which the writer recomputes, are left out.
enum class TJsonForm : uint8_t { Plain, Derived, EventScript, MoveRoute };

// The descriptor of one field: what `DescribeFields` reports for a chunk ID.
struct TCatalogVarData {
  uint32_t ID = 0;
  TFieldKind Kind = TFieldKind::None;
  const char* Name = "";
  void* Data = nullptr;  // the field; for lists and records the owned object
  uint32_t Size = 0;     // bytes of a block; 1 for byte, 8 for double
  TElementType Element = TElementType::UInt8;
  bool IsBool = false;     // a byte field held as bool
  bool SkipEmpty = false;  // a string left out when empty
  TJsonForm Form = TJsonForm::Plain;
  int32_t DefaultInt = 0, InitialInt = 0;
  uint8_t DefaultByte = 0, InitialByte = 0;
  double DefaultDouble = 0, InitialDouble = 0;
};

// Collects the descriptors of one record. `Reading` tells a record that its
// chunks are about to be read, so it can prepare storage.
class TCatalogFields {
 public:
  explicit TCatalogFields(bool reading);
  ~TCatalogFields();
  TCatalogFields(const TCatalogFields&) = delete;
  TCatalogFields& operator=(const TCatalogFields&) = delete;

  [[nodiscard]] bool Reading() const { return reading_; }

  // The writer leaves a field out while it holds `def`; `Clear` gives it
  // `initial` (the same as `def` unless the record says otherwise).
  void Int(uint32_t id, const char* name, int32_t& field, int32_t def = 0) { Int(id, name, field, def, def); }
  void Int(uint32_t id, const char* name, int32_t& field, int32_t def, int32_t initial) {
    TCatalogVarData& d = Add(id, TFieldKind::Int, name, &field);
    d.DefaultInt = def;
    d.InitialInt = initial;
  }
  void Byte(uint32_t id, const char* name, uint8_t& field, uint8_t def = 0) { Byte(id, name, field, def, def); }
  void Byte(uint32_t id, const char* name, uint8_t& field, uint8_t def, uint8_t initial);
  void Bool(uint32_t id, const char* name, bool& field, bool def = false) { Bool(id, name, field, def, def); }
  void Bool(uint32_t id, const char* name, bool& field, bool def, bool initial);
  void Double(uint32_t id, const char* name, double& field, double def = 0) { Double(id, name, field, def, def); }
  void Double(uint32_t id, const char* name, double& field, double def, double initial);
  // `skipEmpty`: left out when empty; otherwise always written.
  void String(uint32_t id, const char* name, std::string& field, bool skipEmpty = true) {
    Add(id, TFieldKind::String, name, &field).SkipEmpty = skipEmpty;
  }
  // Fixed-size bytes inside the record: read only when the chunk's length
  // equals the size; always written. Clearing zeroes them.
  void Block(uint32_t id, const char* name, void* data, uint32_t size, TElementType element = TElementType::UInt8);
  // Separately sized bytes: take the chunk's length; always written.
  void Buffer(uint32_t id, const char* name, std::vector<uint8_t>& field);
  void Buffer(uint32_t id, const char* name, std::vector<int16_t>& field);
  void Buffer(uint32_t id, const char* name, std::vector<uint16_t>& field);
  void Buffer(uint32_t id, const char* name, std::vector<int32_t>& field);
  // An owned list or record, written as a chunk whose payload is its stream.
  void List(uint32_t id, const char* name, TCatalog& list);
  void Record(uint32_t id, const char* name, TCatalogBaseItem& record);
  // The JSON form of the field described last.
  void Form(TJsonForm form) { fields_->back().Form = form; }

  [[nodiscard]] std::vector<TCatalogVarData>& Fields() { return *fields_; }
  // The field of a chunk ID, or nullptr.
  [[nodiscard]] TCatalogVarData* Find(uint32_t id);
  [[nodiscard]] TCatalogVarData* FindByName(const std::string& name);

 private:
  TCatalogVarData& Add(uint32_t id, TFieldKind kind, const char* name, void* data) {
    TCatalogVarData& field = fields_->emplace_back();
    field.ID = id;
    field.Kind = kind;
    field.Name = name;
    field.Data = data;
    return field;
  }

  bool reading_;
  // Borrowed from a per-thread pool: records are described for every read
  // and write, and allocating the list each time would cost more than the
  // reading itself.
  std::vector<TCatalogVarData>* fields_;
  size_t cursor_ = 0;  // chunks mostly come in field order
};

// A chunk the record does not know, kept to be written back unchanged.
struct TRawChunk {
  uint32_t ID = 0;
  std::vector<uint8_t> Bytes;
  friend bool operator==(const TRawChunk&, const TRawChunk&) = default;
};

class TCatalogBaseItem {
 public:
  TCatalogBaseItem() = default;
  virtual ~TCatalogBaseItem() = default;
  TCatalogBaseItem(const TCatalogBaseItem&) = delete;
  TCatalogBaseItem& operator=(const TCatalogBaseItem&) = delete;

  // Reports every field with its chunk ID, in ascending ID order.
  virtual void DescribeFields(TCatalogFields& fields) = 0;
  // Every field to its initial value; no unknown chunks. Records with state
  // beyond their fields extend it.
  virtual void Clear();
  // A copy of another record of the same class (through its stream).
  virtual void Assign(TCatalogBaseItem& source);
  virtual void ReadFromStream(TStreamReader& stream);
  virtual void WriteToStream(TStreamWriter& stream);

  [[nodiscard]] const std::vector<TRawChunk>& UnknownChunks() const { return unknown_; }
  std::vector<TRawChunk>& UnknownChunks() { return unknown_; }

 protected:
  // The chunk loop of reading, without `Clear`. A record stops at chunk ID
  // 0; the top level of a file (`untilEnd`) reads chunks to the end of the
  // stream instead, skipping an ID 0 like any unknown chunk.
  void ReadChunks(TStreamReader& stream, bool untilEnd);
  // The chunks of writing; a record ends with a 0, the top level of a file
  // has no terminator.
  void WriteChunks(TStreamWriter& stream, bool terminate);

 private:
  void ReadDescribedChunks(TStreamReader& stream, bool untilEnd, TCatalogFields& fields);

  std::vector<TRawChunk> unknown_;
};

class TCatalogItem : public TCatalogBaseItem {
 public:
  explicit TCatalogItem(int32_t id) : ID(id) {}
  virtual void SetID(int32_t id) { ID = id; }
  int32_t ID;
};

// The list of items ordered by ascending ID, owning them.
class TCatalog {
 public:
  using TItemFactory = std::unique_ptr<TCatalogItem> (*)(int32_t id);

  explicit TCatalog(TItemFactory itemClass) : item_class_(itemClass) {}
  virtual ~TCatalog() = default;
  TCatalog(const TCatalog&) = delete;
  TCatalog& operator=(const TCatalog&) = delete;

  [[nodiscard]] int Count() const { return static_cast<int>(items_.size()); }
  // The item at a position; nullptr outside the list.
  [[nodiscard]] TCatalogItem* Items(int index) const {
    return index >= 0 && index < Count() ? items_[static_cast<size_t>(index)].get() : nullptr;
  }
  // The item with that ID, or nullptr. Constant time when IDs are 1..n.
  [[nodiscard]] TCatalogItem* Find(int32_t id) const;
  // The item with that ID, made and inserted in ID order when missing.
  TCatalogItem& GetOrCreate(int32_t id);
  // A new item with the last ID + 1 (1 for an empty list).
  TCatalogItem& Append();
  // Removes the item; every later item's ID goes down by one.
  void Delete(int32_t id);
  void Clear() { items_.clear(); }
  // `Clear`, then items 1 to n.
  void SetCount(int count);
  // A new, unlisted item of the list's class.
  [[nodiscard]] std::unique_ptr<TCatalogItem> MakeItem(int32_t id) const { return item_class_(id); }

  virtual void Assign(const TCatalog& source);
  // Clears the list and passes the error on when reading fails.
  virtual void ReadFromStream(TStreamReader& stream);
  virtual void WriteToStream(TStreamWriter& stream);

 private:
  TItemFactory item_class_;
  std::vector<std::unique_ptr<TCatalogItem>> items_;
};

// A list of one item class, with typed access.
template <class T>
class TCatalogOf : public TCatalog {
 public:
  TCatalogOf() : TCatalog([](int32_t id) -> std::unique_ptr<TCatalogItem> { return std::make_unique<T>(id); }) {}

  [[nodiscard]] T* Items(int index) const { return static_cast<T*>(TCatalog::Items(index)); }
  [[nodiscard]] T* Find(int32_t id) const { return static_cast<T*>(TCatalog::Find(id)); }
  T& GetOrCreate(int32_t id) { return static_cast<T&>(TCatalog::GetOrCreate(id)); }
  T& Append() { return static_cast<T&>(TCatalog::Append()); }

 protected:
  // The lookup of a table's `Get`: the item, or the table's error.
  [[nodiscard]] T& GetOrThrow(int32_t id, const char* message) const {
    T* item = Find(id);
    if (item == nullptr) throw ELcfError(message);
    return *item;
  }
};

}  // namespace zorv
