// The kinds of game files the data tool reads and writes, each with its
// signature and its JSON form: {"file": KIND, ...the file's content}.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "data/Json.h"

namespace zorv {

struct TLcfFileKind {
  const char* Name;       // "database", "map_tree", "map", "save"
  const char* Signature;  // the file's first string
  // The file's content as JSON; a broken file raises its error.
  TJson (*ToJson)(const std::vector<uint8_t>& bytes);
  // The file's bytes from its JSON form.
  std::vector<uint8_t> (*FromJson)(const TJson& json);
};

const std::vector<TLcfFileKind>& LcfFileKinds();
// Adds a kind whose records live in a higher library (the save file); a
// kind of the same name is replaced.
void RegisterLcfFileKind(const TLcfFileKind& kind);
// The kind whose signature the bytes start with, or nullptr.
const TLcfFileKind* DetectLcfFileKind(const std::vector<uint8_t>& bytes);
const TLcfFileKind* FindLcfFileKind(const std::string& name);

// The whole JSON document of a file, with its "file" key first.
TJson DumpLcfFile(const std::vector<uint8_t>& bytes);
// The bytes of a file from its JSON document.
std::vector<uint8_t> BuildLcfFile(const TJson& document);

}  // namespace zorv
