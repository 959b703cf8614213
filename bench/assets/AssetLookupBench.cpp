// Asset lookups in a game folder whose "Picture" folder holds 2,000 files,
// with a package folder behind it.
#include <benchmark/benchmark.h>

#include <cctype>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <system_error>
#include <vector>

#include "assets/AssetLookup.h"

namespace {

namespace fs = std::filesystem;

constexpr int kFiles = 2000;

// The folders, made once for all benchmarks and removed at exit.
struct TFixture {
  TFixture() {
    std::random_device random;
    root = fs::temp_directory_path() / ("zorv-assets-bench-" + std::to_string(random()));
    fs::create_directories(root / "game" / "Picture");
    fs::create_directories(root / "rtp" / "Picture");
    const char* const extensions[] = {"bmp", "png", "xyz"};
    for (int i = 0; i < kFiles; ++i) {
      char name[32];
      std::snprintf(name, sizeof name, "Picture%04d.%s", i, extensions[i % 3]);
      std::ofstream(root / "game" / "Picture" / name) << 'x';
      names.push_back(name);
      names.back().resize(names.back().size() - 4);
    }
    for (int i = 0; i < 100; ++i) std::ofstream(root / "rtp" / "Picture" / ("Package" + std::to_string(i) + ".xyz"));
    game = (root / "game").string() + "/";
    package = (root / "rtp").string() + "/";
  }
  ~TFixture() {
    std::error_code error;
    fs::remove_all(root, error);
  }
  fs::path root;
  std::string game, package;
  std::vector<std::string> names;
};

TFixture& Fixture() {
  static TFixture fixture;
  return fixture;
}

// A name of the folder, written in upper case as data from Windows may be.
void BM_FindInGameFolder(benchmark::State& state) {
  const TFixture& fixture = Fixture();
  std::vector<std::string> names = fixture.names;
  for (std::string& name : names) {
    for (char& c : name) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  }
  zorv::TAssetLookup lookup(fixture.game, fixture.package);
  std::size_t i = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(lookup.FindAsset(names[i], "Picture", zorv::TExtensionList::kPictures));
    i = (i + 1) % names.size();
  }
}
BENCHMARK(BM_FindInGameFolder);

// Missing from the game folder, found in the package with the last extension.
void BM_FindInPackage(benchmark::State& state) {
  const TFixture& fixture = Fixture();
  zorv::TAssetLookup lookup(fixture.game, fixture.package);
  int i = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(
        lookup.FindAsset("Package" + std::to_string(i), "Picture", zorv::TExtensionList::kPictures));
    i = (i + 1) % 100;
  }
}
BENCHMARK(BM_FindInPackage);

void BM_NotFound(benchmark::State& state) {
  const TFixture& fixture = Fixture();
  zorv::TAssetLookup lookup(fixture.game, fixture.package);
  for (auto _ : state) {
    benchmark::DoNotOptimize(lookup.FindAsset("Missing", "Picture", zorv::TExtensionList::kPictures));
  }
}
BENCHMARK(BM_NotFound);

// The first lookup after an invalidation: listing the 2,000-file folder.
void BM_FirstLookupListsTheFolder(benchmark::State& state) {
  const TFixture& fixture = Fixture();
  zorv::TAssetLookup lookup(fixture.game, fixture.package);
  for (auto _ : state) {
    lookup.Invalidate();
    benchmark::DoNotOptimize(lookup.FindAsset(fixture.names[0], "Picture", zorv::TExtensionList::kPictures));
  }
}
BENCHMARK(BM_FirstLookupListsTheFolder)->Unit(benchmark::kMicrosecond);

}  // namespace
