/*
 * Converts catalog records and lists into a JSON tree and back by walking the field descriptors
 * that DescribeFields fills in. On the way out, RecordToJson hands each field that isn't derived
 * to FieldToJson, which picks a converter by the field's Form first and its Kind second, and calls
 * RecordToJson or ListToJson again for nested data. Reading mirrors this through RecordFromJson
 * and FieldFromJson, which write through each descriptor's Data pointer into the record itself. A
 * "where" path grows by ".key" or "[i]" at each level, so an error can name its place. Targets are
 * cleared first and filled as reading goes on, so an exception leaves them partly filled.
 */
#include "data/CatalogJson.h"

#include <cstring>
#include <initializer_list>
#include <limits>

#include "data/LD_Event.h"
#include "data/LD_EventCodes.h"
#include "data/LD_MoveRoute.h"

namespace zorv {
namespace {

// Each value is widened to 64 bits first, so an unsigned byte comes out as a number and a negative
// 16-bit value keeps its sign. With a count of 0 the pointer is never read and the result is an
// empty array.
template <class T>
TJson ElementsToJson(const T* values, size_t count) {
  TJson array = TJson::Array();
  for (size_t i = 0; i < count; ++i) array.Push(TJson(static_cast<int64_t>(values[i])));
  return array;
}

// Little-endian elements of a block.
TJson BlockToJson(const TCatalogVarData& field) {
  // Going byte by byte makes the result independent of the host's byte order and of the block's
  // alignment.
  const auto* bytes = static_cast<const uint8_t*>(field.Data);
  TJson array = TJson::Array();
  switch (field.Element) {
    case TElementType::UInt8:
      for (uint32_t i = 0; i < field.Size; ++i) array.Push(TJson(static_cast<int64_t>(bytes[i])));
      break;
    case TElementType::Int16:
    case TElementType::UInt16:
      // The bound i + 1 < Size keeps the second byte inside the block. With a Size of 5 the loop
      // runs for i = 0 and 2, and the last byte is left out.
      for (uint32_t i = 0; i + 1 < field.Size; i += 2) {
        const auto value = static_cast<uint16_t>(bytes[i] | bytes[i + 1] << 8);
        // Both 16-bit types share the same bits and differ only in this cast: bytes FE FF make
        // 0xFFFE, which is -2 as Int16 and 65534 as UInt16.
        array.Push(TJson(field.Element == TElementType::Int16 ? int64_t{static_cast<int16_t>(value)} : int64_t{value}));
      }
      break;
    case TElementType::Int32:
      for (uint32_t i = 0; i + 3 < field.Size; i += 4) {
        // Each byte is widened to uint32_t before its shift, because a byte of 0x80 or more
        // shifted left by 24 as a plain int would not fit in the sign bit's range.
        const uint32_t value = uint32_t{bytes[i]} | uint32_t{bytes[i + 1]} << 8 | uint32_t{bytes[i + 2]} << 16 |
                               uint32_t{bytes[i + 3]} << 24;
        array.Push(TJson(int64_t{static_cast<int32_t>(value)}));
      }
      break;
  }
  return array;
}

// Both bounds are inclusive. The comparison is made in 64 bits before any narrowing, so a caller
// that passes the limits of its target type can cast the result without changing the value.
int64_t CheckedInteger(const TJson& json, const std::string& where, int64_t low, int64_t high) {
  const int64_t value = json.AsInteger(where);
  if (value < low || value > high) {
    throw EJsonError(where + ": " + std::to_string(value) + " is outside " + std::to_string(low) + ".." +
                     std::to_string(high));
  }
  return value;
}

// Gives the inclusive limits that the readers pass to CheckedInteger. There is no default case, so
// both callers set low and high to 0 beforehand.
void ElementRange(TElementType element, int64_t& low, int64_t& high) {
  switch (element) {
    case TElementType::UInt8: low = 0, high = 255; break;
    case TElementType::Int16: low = -32768, high = 32767; break;
    case TElementType::UInt16: low = 0, high = 65535; break;
    case TElementType::Int32: low = std::numeric_limits<int32_t>::min(), high = std::numeric_limits<int32_t>::max(); break;
  }
}

// The two 16-bit types share the final 2. A new element type of another width needs its own branch
// here, as well as cases in the switches over Element.
size_t ElementBytes(TElementType element) {
  return element == TElementType::UInt8 ? 1 : element == TElementType::Int32 ? 4 : 2;
}

void BlockFromJson(TCatalogVarData& field, const TJson& json, const std::string& where) {
  const TJson::TArray& array = json.AsArray(where);
  const size_t element_bytes = ElementBytes(field.Element);
  // A block has a fixed size inside its record and can't grow, so the count must match exactly. An
  // Int16 block of 8 bytes takes 4 values; an array of 3 gives 6 bytes and is refused with "needs
  // 4 values, found 3".
  if (array.size() * element_bytes != field.Size) {
    throw EJsonError(where + ": needs " + std::to_string(field.Size / element_bytes) + " values, found " +
                     std::to_string(array.size()));
  }
  int64_t low = 0, high = 0;
  ElementRange(field.Element, low, high);
  auto* bytes = static_cast<uint8_t*>(field.Data);
  for (size_t i = 0; i < array.size(); ++i) {
    // Negative values wrap modulo 2^32, which keeps their low bytes right: -2 becomes 0xFFFFFFFE
    // and an Int16 element stores FE, then FF. The range check has to come first, since the byte
    // loop below drops the higher bytes without notice.
    const auto value = static_cast<uint32_t>(CheckedInteger(array[i], where + "[" + std::to_string(i) + "]", low, high));
    for (size_t b = 0; b < element_bytes; ++b) bytes[i * element_bytes + b] = static_cast<uint8_t>(value >> (8 * b));
  }
}

// T is the storage type and element supplies the limits, so the two must agree; a wider element
// than T would let values through that the cast then cuts. Unlike a block, a buffer takes the
// length of the array, and its old contents are replaced.
template <class T>
void BufferFromJson(std::vector<T>& out, const TJson& json, const std::string& where, TElementType element) {
  const TJson::TArray& array = json.AsArray(where);
  int64_t low = 0, high = 0;
  ElementRange(element, low, high);
  out.clear();
  out.reserve(array.size());
  for (size_t i = 0; i < array.size(); ++i) {
    out.push_back(static_cast<T>(CheckedInteger(array[i], where + "[" + std::to_string(i) + "]", low, high)));
  }
}

// Scripts and move routes are shown one command a line, so that people can
// read and change them; a block that is no script stays a list of bytes.
TJson ScriptToJson(const std::vector<uint8_t>& block) {
  TLcfEventScriptList script;
  try {
    // Only a stream read error leads to the byte list; other exceptions pass on to the caller.
    // ScriptFromJson tells the two shapes apart by the first array element, so nothing else has to
    // record which one was written.
    script.Decode(block);
  } catch (const EStreamReadError&) {
    return ElementsToJson(block.data(), block.size());
  }
  TJson array = TJson::Array();
  for (const TLcfEventScriptLine& line : script) {
    TJson command = TJson::Object();
    command.Set("code", TJson(int64_t{line.Code}));
    command.Set("indent", TJson(int64_t{line.Indent}));
    command.Set("args", ElementsToJson(line.Args.data(), line.Args.size()));
    command.Set("text", TJson(BytesToJsonText(line.Text)));
    array.Push(std::move(command.SetSingleLine()));
  }
  return array;
}

// The keys an object may hold; anything else is refused, so a misspelt key
// is not silently dropped.
void CheckKeys(const TJson& json, std::initializer_list<const char*> allowed, const std::string& where) {
  // The check stops at the first key that isn't allowed. Missing keys are not noticed here;
  // callers test for the ones they require.
  for (const auto& [key, value] : json.AsObject(where)) {
    bool known = false;
    for (const char* name : allowed) known = known || key == name;
    if (!known) throw EJsonError(where + "." + key + ": no such field");
  }
}

// The fallback applies only when the key is missing. A value that is present must be an integer
// within 32 bits, or the read fails.
int32_t OptionalInt(const TJson& json, const char* key, int32_t fallback, const std::string& where) {
  const TJson* value = json.Find(key);
  if (value == nullptr) return fallback;
  return static_cast<int32_t>(CheckedInteger(*value, where + "." + key, std::numeric_limits<int32_t>::min(),
                                             std::numeric_limits<int32_t>::max()));
}

// A missing key gives an empty string, the same as an empty text. Present text goes through
// JsonTextToBytes, the counterpart of the BytesToJsonText call used for writing.
std::string OptionalText(const TJson& json, const char* key, const std::string& where) {
  const TJson* value = json.Find(key);
  if (value == nullptr) return {};
  return JsonTextToBytes(value->AsString(where + "." + key), where + "." + key);
}

// A list of commands, or (as older dumps wrote it) of the block's bytes.
bool IsCommandList(const TJson::TArray& array) { return array.empty() || array[0].IsObject(); }

std::vector<uint8_t> ScriptFromJson(const TJson& json, const std::string& where) {
  const TJson::TArray& array = json.AsArray(where);
  // The first element decides for the whole array, so the two shapes can't be mixed: a number
  // followed by an object is read as bytes and fails at "[1]". An empty array counts as a script
  // with no commands and is still run through Encode.
  if (!IsCommandList(array)) {
    std::vector<uint8_t> bytes;
    BufferFromJson(bytes, json, where, TElementType::UInt8);
    return bytes;
  }
  TLcfEventScriptList script;
  for (size_t i = 0; i < array.size(); ++i) {
    const std::string at = where + "[" + std::to_string(i) + "]";
    const TJson& command = array[i];
    CheckKeys(command, {"code", "indent", "args", "text"}, at);
    // The code is the one key a command must have, so the fallback of 0 given to OptionalInt below
    // is not reached. Without this test a command lacking its code would become command 0.
    if (command.Find("code") == nullptr) throw EJsonError(at + ": needs \"code\"");
    TLcfEventScriptLine& line = script.Append();
    line.Code = OptionalInt(command, "code", 0, at);
    line.Indent = OptionalInt(command, "indent", 0, at);
    line.Text = OptionalText(command, "text", at);
    // The arguments are checked against the Int32 range, and an error inside them reads like
    // "where[2].args[0]". Without the key, line.Args stays as Append made it.
    if (const TJson* args = command.Find("args")) BufferFromJson(line.Args, *args, at + ".args", TElementType::Int32);
  }
  return script.Encode();
}

TJson MoveRouteToJson(const std::vector<uint8_t>& block) {
  std::vector<TLcfMoveRouteItem> commands;
  try {
    // As with scripts, a route that can't be decoded is written as its plain bytes, which
    // MoveRouteFromJson accepts again.
    commands = DecodeMoveRoute(block);
  } catch (const EStreamReadError&) {
    return ElementsToJson(block.data(), block.size());
  }
  TJson array = TJson::Array();
  for (const TLcfMoveRouteItem& item : commands) {
    TJson command = TJson::Object();
    command.Set("code", TJson(int64_t{item.Code}));
    // Only the parameters that belong to the command's code are written. MoveRouteFromJson has the
    // matching switch with the allowed keys, so a parameter added here must be added there too, or
    // the dump will be refused when read.
    switch (item.Code) {
      case moves::kSwitchOn:
      case moves::kSwitchOff:
        command.Set("switch_id", TJson(int64_t{item.SwitchID}));
        break;
      case moves::kChangeGraphic:
        command.Set("name", TJson(BytesToJsonText(item.GraphicName)));
        command.Set("index", TJson(int64_t{item.GraphicIndex}));
        break;
      case moves::kPlaySound:
        command.Set("name", TJson(BytesToJsonText(item.SoundName)));
        command.Set("volume", TJson(int64_t{item.Volume}));
        command.Set("tempo", TJson(int64_t{item.Tempo}));
        command.Set("balance", TJson(int64_t{item.Balance}));
        break;
      default:
        break;
    }
    array.Push(std::move(command.SetSingleLine()));
  }
  return array;
}

std::vector<uint8_t> MoveRouteFromJson(const TJson& json, const std::string& where) {
  const TJson::TArray& array = json.AsArray(where);
  if (!IsCommandList(array)) {
    std::vector<uint8_t> bytes;
    BufferFromJson(bytes, json, where, TElementType::UInt8);
    return bytes;
  }
  std::vector<TLcfMoveRouteItem> commands;
  for (size_t i = 0; i < array.size(); ++i) {
    const std::string at = where + "[" + std::to_string(i) + "]";
    const TJson& command = array[i];
    if (command.Find("code") == nullptr) throw EJsonError(at + ": needs \"code\"");
    TLcfMoveRouteItem& item = commands.emplace_back();
    item.Code = OptionalInt(command, "code", 0, at);
    // The code is read before the other keys are checked because it decides which keys are
    // allowed: "volume" is accepted for kPlaySound but refused for kSwitchOn.
    switch (item.Code) {
      case moves::kSwitchOn:
      case moves::kSwitchOff:
        CheckKeys(command, {"code", "switch_id"}, at);
        item.SwitchID = OptionalInt(command, "switch_id", 0, at);
        break;
      case moves::kChangeGraphic:
        CheckKeys(command, {"code", "name", "index"}, at);
        item.GraphicName = OptionalText(command, "name", at);
        item.GraphicIndex = OptionalInt(command, "index", 0, at);
        break;
      case moves::kPlaySound:
        CheckKeys(command, {"code", "name", "volume", "tempo", "balance"}, at);
        item.SoundName = OptionalText(command, "name", at);
        // A sound command may leave these out: volume and tempo then become 100 and balance 50,
        // while other missing numbers become 0.
        item.Volume = OptionalInt(command, "volume", 100, at);
        item.Tempo = OptionalInt(command, "tempo", 100, at);
        item.Balance = OptionalInt(command, "balance", 50, at);
        break;
      default:
        CheckKeys(command, {"code"}, at);
        break;
    }
  }
  TStreamWriter stream;
  EncodeMoveRoute(commands, stream);
  return stream.Bytes();
}

TJson FieldToJson(const TCatalogVarData& field) {
  // Form is tested before Kind because it overrides the plain representation. For these two forms
  // Data must point to a std::vector<uint8_t>; the casts throughout this function rely on the
  // descriptor being right, as nothing checks them at run time.
  switch (field.Form) {
    case TJsonForm::EventScript: return ScriptToJson(*static_cast<const std::vector<uint8_t>*>(field.Data));
    case TJsonForm::MoveRoute: return MoveRouteToJson(*static_cast<const std::vector<uint8_t>*>(field.Data));
    default: break;
  }
  switch (field.Kind) {
    case TFieldKind::Int: return TJson(int64_t{*static_cast<const int32_t*>(field.Data)});
    case TFieldKind::Byte:
      // IsBool must be tested before the byte is read as a number, because Data then points to a
      // bool and the JSON holds true or false instead of 1 or 0.
      if (field.IsBool) return TJson(*static_cast<const bool*>(field.Data));
      return TJson(int64_t{*static_cast<const uint8_t*>(field.Data)});
    case TFieldKind::Double: return TJson(*static_cast<const double*>(field.Data));
    case TFieldKind::String: return TJson(BytesToJsonText(*static_cast<const std::string*>(field.Data)));
    case TFieldKind::Block: return BlockToJson(field);
    case TFieldKind::Buffer:
      switch (field.Element) {
        case TElementType::UInt8: {
          const auto& v = *static_cast<const std::vector<uint8_t>*>(field.Data);
          return ElementsToJson(v.data(), v.size());
        }
        case TElementType::Int16: {
          const auto& v = *static_cast<const std::vector<int16_t>*>(field.Data);
          return ElementsToJson(v.data(), v.size());
        }
        case TElementType::UInt16: {
          const auto& v = *static_cast<const std::vector<uint16_t>*>(field.Data);
          return ElementsToJson(v.data(), v.size());
        }
        case TElementType::Int32: {
          const auto& v = *static_cast<const std::vector<int32_t>*>(field.Data);
          return ElementsToJson(v.data(), v.size());
        }
      }
      return TJson();
    case TFieldKind::List: return ListToJson(*static_cast<TCatalog*>(field.Data));
    case TFieldKind::Record: return RecordToJson(*static_cast<TCatalogBaseItem*>(field.Data));
    case TFieldKind::None: return TJson();
  }
  // Reached only for a Kind without a case above; the result is then a default TJson, as for None.
  return TJson();
}

void FieldFromJson(TCatalogVarData& field, const TJson& json, const std::string& where) {
  // These cases must stay in step with those of FieldToJson, since each one reads the shape that
  // the other writes.
  switch (field.Form) {
    // The array is converted in full before the assignment, so a bad command throws without
    // touching the bytes already in the field.
    case TJsonForm::EventScript:
      *static_cast<std::vector<uint8_t>*>(field.Data) = ScriptFromJson(json, where);
      return;
    case TJsonForm::MoveRoute:
      *static_cast<std::vector<uint8_t>*>(field.Data) = MoveRouteFromJson(json, where);
      return;
    default: break;
  }
  switch (field.Kind) {
    case TFieldKind::Int:
      *static_cast<int32_t*>(field.Data) = static_cast<int32_t>(
          CheckedInteger(json, where, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()));
      break;
    case TFieldKind::Byte:
      if (field.IsBool) {
        *static_cast<bool*>(field.Data) = json.AsBool(where);
      } else {
        *static_cast<uint8_t*>(field.Data) = static_cast<uint8_t>(CheckedInteger(json, where, 0, 255));
      }
      break;
    case TFieldKind::Double: *static_cast<double*>(field.Data) = json.AsDouble(where); break;
    case TFieldKind::String:
      *static_cast<std::string*>(field.Data) = JsonTextToBytes(json.AsString(where), where);
      break;
    case TFieldKind::Block: BlockFromJson(field, json, where); break;
    case TFieldKind::Buffer:
      switch (field.Element) {
        case TElementType::UInt8:
          BufferFromJson(*static_cast<std::vector<uint8_t>*>(field.Data), json, where, field.Element);
          break;
        case TElementType::Int16:
          BufferFromJson(*static_cast<std::vector<int16_t>*>(field.Data), json, where, field.Element);
          break;
        case TElementType::UInt16:
          BufferFromJson(*static_cast<std::vector<uint16_t>*>(field.Data), json, where, field.Element);
          break;
        case TElementType::Int32:
          BufferFromJson(*static_cast<std::vector<int32_t>*>(field.Data), json, where, field.Element);
          break;
      }
      break;
    case TFieldKind::List: ListFromJson(*static_cast<TCatalog*>(field.Data), json, where); break;
    case TFieldKind::Record: RecordFromJson(*static_cast<TCatalogBaseItem*>(field.Data), json, where); break;
    // A field of this kind takes its key without an error and ignores the value.
    case TFieldKind::None: break;
  }
}

TJson UnknownToJson(const std::vector<TRawChunk>& chunks) {
  TJson array = TJson::Array();
  // Chunks keep their order, and entries with equal ids stay separate, because the result is an
  // array and not an object keyed by id.
  for (const TRawChunk& chunk : chunks) {
    TJson entry = TJson::Object();
    entry.Set("id", TJson(chunk.ID));
    entry.Set("hex", TJson(BytesToHex(chunk.Bytes)));
    array.Push(std::move(entry));
  }
  return array;
}

void UnknownFromJson(std::vector<TRawChunk>& chunks, const TJson& json, const std::string& where) {
  chunks.clear();
  const TJson::TArray& array = json.AsArray(where);
  for (size_t i = 0; i < array.size(); ++i) {
    const std::string at = where + "[" + std::to_string(i) + "]";
    const TJson* id = array[i].Find("id");
    const TJson* hex = array[i].Find("hex");
    if (id == nullptr || hex == nullptr) throw EJsonError(at + ": needs \"id\" and \"hex\"");
    // An id of 0 is refused. The upper limit is the largest uint32_t, which the 64-bit check can
    // hold, so the cast keeps the value.
    chunks.push_back({static_cast<uint32_t>(CheckedInteger(*id, at + ".id", 1, 0xFFFFFFFF)),
                      HexToBytes(hex->AsString(at + ".hex"), at + ".hex")});
  }
}

}  // namespace

// Every byte gives exactly two lowercase digits, high half first, so leading zeros are kept: 0x0A
// becomes "0a".
std::string BytesToHex(const std::vector<uint8_t>& bytes) {
  static const char kDigits[] = "0123456789abcdef";
  std::string hex;
  hex.reserve(bytes.size() * 2);
  for (uint8_t b : bytes) {
    hex += kDigits[b >> 4];
    hex += kDigits[b & 15];
  }
  return hex;
}

std::vector<uint8_t> HexToBytes(const std::string& hex, const std::string& where) {
  // An even length is what allows the loop below to read hex[i + 1] without a bounds test.
  if (hex.size() % 2 != 0) throw EJsonError(where + ": hex needs an even number of digits");
  const auto digit = [&](char c) -> int {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    throw EJsonError(where + ": not a hex digit: '" + std::string(1, c) + "'");
  };
  std::vector<uint8_t> bytes;
  bytes.reserve(hex.size() / 2);
  // The first digit is the high half: "3f" gives 3 << 4 | 15, which is 63. Upper and lower case
  // are both accepted, separators such as spaces are refused, and an empty string gives no bytes.
  for (size_t i = 0; i < hex.size(); i += 2) bytes.push_back(static_cast<uint8_t>(digit(hex[i]) << 4 | digit(hex[i + 1])));
  return bytes;
}

TJson RecordToJson(TCatalogBaseItem& record) {
  TCatalogFields fields(false);
  // The descriptors point into the live record, so they may be used only while it exists and its
  // fields stay in place.
  record.DescribeFields(fields);
  TJson json = TJson::Object();
  for (const TCatalogVarData& field : fields.Fields()) {
    if (field.Form != TJsonForm::Derived) json.Set(field.Name, FieldToJson(field));
  }
  // The key appears only when there is something to keep; on reading, its absence leaves the
  // chunks as Clear left them.
  if (!record.UnknownChunks().empty()) json.Set("_unknown", UnknownToJson(record.UnknownChunks()));
  return json;
}

TJson ListToJson(TCatalog& list) {
  TJson array = TJson::Array();
  for (int i = 0; i < list.Count(); ++i) {
    TCatalogItem* item = list.Items(i);
    TJson entry = TJson::Object();
    // The id is set here because RecordToJson doesn't write it for the item. ListFromJson requires
    // it in every entry.
    entry.Set("_id", TJson(int64_t{item->ID}));
    TJson fields = RecordToJson(*item);
    // The values can be moved out because the temporary object is dropped at the end of this pass.
    for (auto& [key, value] : fields.MutableObject()) entry.Set(key, std::move(value));
    array.Push(std::move(entry));
  }
  return array;
}

void RecordFromJson(TCatalogBaseItem& record, const TJson& json, const std::string& where) {
  // Clearing comes before the fields are read, so a key missing from the JSON keeps its cleared
  // value and nothing of the old contents remains. It also precedes the type check, so even a
  // value that isn't an object leaves the record cleared.
  record.Clear();
  const TJson::TObject& object = json.AsObject(where);
  TCatalogFields fields(true);
  record.DescribeFields(fields);
  for (const auto& [key, value] : object) {
    // An empty path marks the top level, where an error should read "name" and not ".name".
    const std::string at = where.empty() ? key : where + "." + key;
    if (key == "_id") continue;  // the list's business
    if (key == "_unknown") {
      UnknownFromJson(record.UnknownChunks(), value, at);
      continue;
    }
    TCatalogVarData* field = fields.FindByName(key);
    if (field == nullptr) throw EJsonError(at + ": no such field");
    FieldFromJson(*field, value, at);
  }
}

void ListFromJson(TCatalog& list, const TJson& json, const std::string& where) {
  list.Clear();
  const TJson::TArray& array = json.AsArray(where);
  for (size_t i = 0; i < array.size(); ++i) {
    const std::string at = where + "[" + std::to_string(i) + "]";
    const TJson* id = array[i].Find("_id");
    if (id == nullptr) throw EJsonError(at + ": needs \"_id\"");
    const auto item_id = static_cast<int32_t>(
        CheckedInteger(*id, at + "._id", std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()));
    // This test must precede GetOrCreate: without it a second entry with the same id would clear
    // and refill the item that the first one filled.
    if (list.Find(item_id) != nullptr) throw EJsonError(at + ": _id " + std::to_string(item_id) + " appears twice");
    // The item joins the list before its fields are read, so if a field fails, the list is left
    // with the earlier items and this one partly filled.
    RecordFromJson(list.GetOrCreate(item_id), array[i], at);
  }
}

}  // namespace zorv
