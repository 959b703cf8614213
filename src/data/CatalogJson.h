// The JSON form of records and lists: each field by its name, lists as
// arrays of objects with their "_id", unknown chunks as "_unknown" with
// their bytes in hex, so a dump holds everything the file did.
#pragma once

#include <string>

#include "data/Catalog.h"
#include "data/Json.h"

namespace zorv {

TJson RecordToJson(TCatalogBaseItem& record);
TJson ListToJson(TCatalog& list);

// Fills a record (cleared first) or a list from its JSON form. An unknown
// field, a value of the wrong type or out of range raises EJsonError naming
// the place, e.g. "heroes[3].name".
void RecordFromJson(TCatalogBaseItem& record, const TJson& json, const std::string& where);
void ListFromJson(TCatalog& list, const TJson& json, const std::string& where);

std::string BytesToHex(const std::vector<uint8_t>& bytes);
std::vector<uint8_t> HexToBytes(const std::string& hex, const std::string& where);

}  // namespace zorv
