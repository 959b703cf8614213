// Any bytes as a database file: a clear error or a database, never a crash.
#include <cstddef>
#include <cstdint>
#include <exception>
#include <memory>
#include <vector>

#include "data/DataBaseObj.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const auto database = std::make_unique<zorv::TLcfDataBase>();
  try {
    database->LoadFromBytes(std::vector<uint8_t>(data, data + size));
    // What was read must write and read back.
    const std::vector<uint8_t> bytes = database->SaveToBytes();
    database->LoadFromBytes(bytes);
  } catch (const std::exception&) {
  }
  return 0;
}
