// zorv-lcf: the data tool for game authors. dump prints a game file as JSON,
// build writes it back, check loads a whole game folder and reports,
// generate prints a map as the map generator lays it out.
#include <cstdio>
#include <iostream>
#include <memory>
#include <string>
#include <vector>

#include "data/CatalogJson.h"
#include "data/LD_Map.h"
#include "data/LcfFiles.h"
#include "data/Random.h"
#include "data/StreamUtils.h"
#include "graphics/GR_MapGenerator.h"
#include "platform/System.h"
#include "scenes/SaveData.h"
#include "tools/zorv-lcf/GameCheck.h"

namespace {

constexpr const char* kUsage =
    "usage: zorv-lcf dump FILE         print a database, map tree, map or save file as JSON\n"
    "       zorv-lcf build JSON OUT    write the file back from its JSON\n"
    "       zorv-lcf check DIR         load a game folder's database, map tree and maps and report\n"
    "       zorv-lcf generate MAP --seed N\n"
    "                                  print a map as JSON with its layers laid out by the map generator\n";

int Dump(const std::string& path) {
  const std::vector<uint8_t> bytes = zorv::ReadFileBytes(path);
  std::fputs(zorv::DumpLcfFile(bytes).Dump().c_str(), stdout);
  return 0;
}

int Build(const std::string& json_path, const std::string& out_path) {
  // Its JSON may be several times the size of the file it describes.
  const zorv::platform::TFileRead json = zorv::platform::ReadRegularFile(json_path, 8 * zorv::kMaxDataFileSize);
  if (!json.Error.empty() || json.TooLarge) {
    std::fprintf(stderr, "zorv-lcf: cannot read %s: %s\n", json_path.c_str(),
                 json.TooLarge ? "too large for the JSON of a game file" : json.Error.c_str());
    return 1;
  }
  const std::vector<uint8_t> bytes =
      zorv::BuildLcfFile(zorv::TJson::Parse(std::string(json.Bytes.begin(), json.Bytes.end())));
  const std::string error = zorv::platform::WriteFileAtomically(out_path, bytes.data(), bytes.size());
  if (!error.empty()) {
    std::fprintf(stderr, "zorv-lcf: cannot write %s: %s\n", out_path.c_str(), error.c_str());
    return 1;
  }
  return 0;
}

// The layers as the generator lays them out on entering the map, the party
// arriving at no particular cell; every other field as dump prints it.
// Without the game's tileset picture no two autotile kinds join.
int Generate(const std::string& path, const std::string& seed_text) {
  size_t used = 0;
  uint64_t seed = 0;
  try {
    seed = std::stoull(seed_text, &used);
  } catch (const std::exception&) {
    used = 0;
  }
  if (used == 0 || used != seed_text.size() || seed_text[0] == '-') {
    std::fprintf(stderr, "zorv-lcf: --seed takes a whole number, not \"%s\"\n", seed_text.c_str());
    return 2;
  }
  auto map = std::make_unique<zorv::TLcfMap>();
  map->LoadFromBytes(zorv::ReadFileBytes(path));
  zorv::SeedRandom(seed);
  const zorv::TLcfTilePatterns patterns;
  zorv::TLcfMapGenerator(patterns).GenerateLayers(*map, nullptr, -1, -1);
  zorv::TJson document = zorv::TJson::Object();
  document.Set("file", zorv::TJson("map"));
  // Kept in a name: a range over a member of a temporary would outlive it.
  zorv::TJson fields = zorv::RecordToJson(*map);
  for (auto& [key, value] : fields.MutableObject()) document.Set(key, std::move(value));
  std::fputs(document.Dump().c_str(), stdout);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  const std::vector<std::string> args(argv + 1, argv + argc);
  zorv::RegisterSaveFileKind();
  try {
    if (args.size() == 2 && args[0] == "dump") return Dump(args[1]);
    if (args.size() == 3 && args[0] == "build") return Build(args[1], args[2]);
    if (args.size() == 2 && args[0] == "check") return zorv::CheckGame(args[1], std::cout);
    if (args.size() == 4 && args[0] == "generate" && args[2] == "--seed") return Generate(args[1], args[3]);
    if (args.size() == 1 && (args[0] == "--help" || args[0] == "-h")) {
      std::fputs(kUsage, stdout);
      return 0;
    }
  } catch (const std::exception& error) {
    std::fprintf(stderr, "zorv-lcf: %s\n", error.what());
    return 1;
  }
  std::fputs(kUsage, stderr);
  return 2;
}
