/*
 * Converts whole game files to JSON documents and back. A table of kinds pairs each name and
 * signature with two conversion functions: dumping finds the kind by the signature in the bytes,
 * building finds it by the document's "file" key. Lookups return pointers into that table, and
 * adding a kind may move its entries, so register kinds before keeping such a pointer.
 */
#include "data/LcfFiles.h"

#include "data/CatalogJson.h"
#include "data/DataBaseObj.h"
#include "data/LD_Map.h"
#include "data/LD_MapTree.h"

namespace zorv {
namespace {

// Goes through a temporary database object; an error raised while loading passes on to the caller.
TJson DataBaseToJson(const std::vector<uint8_t>& bytes) {
  auto database = std::make_unique<TLcfDataBase>();
  database->LoadFromBytes(bytes);
  return RecordToJson(*database);
}

std::vector<uint8_t> DataBaseFromJson(const TJson& json) {
  auto database = std::make_unique<TLcfDataBase>();
  RecordFromJson(*database, json, "");
  return database->SaveToBytes();
}

// The tree is written part by part under four keys. MapTreeFromJson requires the same four, so a
// new key has to be added on both sides.
TJson MapTreeToJson(const std::vector<uint8_t>& bytes) {
  auto tree = std::make_unique<TLcfMapTree>();
  tree->LoadFromBytes(bytes);
  TJson json = TJson::Object();
  json.Set("maps", ListToJson(*tree));
  TJson order = TJson::Array();
  for (int32_t id : tree->TreeOrder) order.Push(TJson(int64_t{id}));
  json.Set("tree_order", std::move(order));
  json.Set("extra_value", TJson(int64_t{tree->ExtraValue}));
  json.Set("start_positions", RecordToJson(tree->StartPositions));
  return json;
}

// The reference points into `json`, so it must not outlive that document.
const TJson& Required(const TJson& json, const std::string& key) {
  const TJson* value = json.Find(key);
  if (value == nullptr) throw EJsonError("the document needs \"" + key + "\"");
  return *value;
}

// Rebuilds the tree from the keys MapTreeToJson writes; a missing one raises EJsonError before
// bytes are produced.
std::vector<uint8_t> MapTreeFromJson(const TJson& json) {
  auto tree = std::make_unique<TLcfMapTree>();
  tree->Reset();
  ListFromJson(*tree, Required(json, "maps"), "maps");
  const TJson::TArray& order = Required(json, "tree_order").AsArray("tree_order");
  for (size_t i = 0; i < order.size(); ++i) {
    const int64_t id = order[i].AsInteger("tree_order[" + std::to_string(i) + "]");
    // Checked before narrowing, because the cast would drop the high bits: 4294967297 would become
    // map 1. The index in the message points to the bad entry.
    if (id < INT32_MIN || id > INT32_MAX) throw EJsonError("tree_order[" + std::to_string(i) + "]: out of range");
    tree->TreeOrder.push_back(static_cast<int32_t>(id));
  }
  const int64_t extra = Required(json, "extra_value").AsInteger("extra_value");
  if (extra < INT32_MIN || extra > INT32_MAX) throw EJsonError("extra_value: out of range");
  tree->ExtraValue = static_cast<int32_t>(extra);
  RecordFromJson(tree->StartPositions, Required(json, "start_positions"), "start_positions");
  return tree->SaveToBytes();
}

TJson MapToJson(const std::vector<uint8_t>& bytes) {
  auto map = std::make_unique<TLcfMap>();
  map->LoadFromBytes(bytes);
  return RecordToJson(*map);
}

std::vector<uint8_t> MapFromJson(const TJson& json) {
  auto map = std::make_unique<TLcfMap>();
  RecordFromJson(*map, json, "");
  return map->SaveToBytes();
}

// A static inside the function is built on the first call, so a registration made during another
// file's static initialization still finds the built-in kinds.
std::vector<TLcfFileKind>& Kinds() {
  static std::vector<TLcfFileKind> kinds = {
      {"database", kDataBaseSignature, DataBaseToJson, DataBaseFromJson},
      {"map_tree", kMapTreeSignature, MapTreeToJson, MapTreeFromJson},
      {"map", kMapSignature, MapToJson, MapFromJson},
  };
  return kinds;
}

}  // namespace

const std::vector<TLcfFileKind>& LcfFileKinds() { return Kinds(); }

// Names are compared as text, since comparing two const char* would compare addresses. The entry
// keeps the caller's pointers, so its name and signature strings must live as long as the table.
void RegisterLcfFileKind(const TLcfFileKind& kind) {
  for (TLcfFileKind& known : Kinds()) {
    if (std::string(known.Name) == kind.Name) {
      // Overwriting in place keeps the kind's position, and with it the order in which signatures
      // are tried.
      known = kind;
      return;
    }
  }
  Kinds().push_back(kind);
}

const TLcfFileKind* DetectLcfFileKind(const std::vector<uint8_t>& bytes) {
  for (const TLcfFileKind& kind : LcfFileKinds()) {
    // Each try needs a new reader, because reading a signature moves the position.
    TStreamReader stream(bytes);
    if (ReadSignature(stream, kind.Signature)) return &kind;
  }
  return nullptr;
}

const TLcfFileKind* FindLcfFileKind(const std::string& name) {
  for (const TLcfFileKind& kind : LcfFileKinds()) {
    if (name == kind.Name) return &kind;
  }
  return nullptr;
}

TJson DumpLcfFile(const std::vector<uint8_t>& bytes) {
  const TLcfFileKind* kind = DetectLcfFileKind(bytes);
  if (kind == nullptr) throw ELcfSignatureError();
  TJson content = kind->ToJson(bytes);
  TJson document = TJson::Object();
  document.Set("file", TJson(kind->Name));
  // The content is added after "file", which keeps that key first.
  for (auto& [key, value] : content.MutableObject()) document.Set(key, std::move(value));
  return document;
}

std::vector<uint8_t> BuildLcfFile(const TJson& document) {
  const TJson* file = document.Find("file");
  if (file == nullptr) throw EJsonError("the document needs a \"file\" key naming its kind");
  const std::string& name = file->AsString("file");
  const TLcfFileKind* kind = FindLcfFileKind(name);
  if (kind == nullptr) throw EJsonError("file: unknown kind \"" + name + "\"");
  TJson content = TJson::Object();
  for (const auto& [key, value] : document.AsObject("document")) {
    // "file" belongs to the document and not to the record, so the kind's reader does not get to
    // see it.
    if (key != "file") content.Set(key, value);
  }
  return kind->FromJson(content);
}

}  // namespace zorv
