// Shared by the frame's tests: a throwaway game folder, a per-user settings
// store of the test's own, and a reader for the PNG files the player writes.
#pragma once

#include "data/DataBaseObj.h"
#include "data/LD_Map.h"
#include "data/LD_MapTree.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <atomic>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include "platform/System.h"

namespace zorv::testing {

// A fresh folder under the test's temporary folder, removed at the end.
class TempFolder {
 public:
  TempFolder() {
    static std::atomic<int> counter{0};
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    std::string name = std::string("zorv-") + (info ? info->name() : "test") + "-" + std::to_string(counter++);
    path_ = std::filesystem::path(::testing::TempDir()) / name;
    std::filesystem::remove_all(path_);
    std::filesystem::create_directories(path_);
  }
  ~TempFolder() {
    std::error_code error;
    std::filesystem::remove_all(path_, error);
  }
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;

  [[nodiscard]] const std::filesystem::path& Path() const { return path_; }
  [[nodiscard]] std::string File(const std::string& name) const { return (path_ / name).string(); }

  void Write(const std::string& name, const std::string& text) const {
    std::filesystem::create_directories((path_ / name).parent_path());
    std::ofstream(path_ / name, std::ios::binary) << text;
  }
  [[nodiscard]] std::string Read(const std::string& name) const { return ReadFile(File(name)); }

  static std::string ReadFile(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
  }

 private:
  std::filesystem::path path_;
};

// A game folder the player starts in: a new database, and a map tree of one
// empty map where a new game starts, as our writer makes them, and a
// settings file, by default one that needs no runtime package.
class GameFolder : public TempFolder {
 public:
  explicit GameFolder(const std::string& ini = "[ZORV_RT]\nGameTitle=Frame Test\nFullPackageFlag=1\n") {
    Write("ZORV_RT.ini", ini);
    auto tree = std::make_unique<TLcfMapTree>();
    tree->Reset();
    tree->GetOrCreate(1).Name = "Start";
    tree->TreeOrder = {1};
    tree->StartPositions.Points[TLcfMapStartPosition::kParty] = {1, 5, 5};
    WriteBytes("ZORV_RT.lmt", tree->SaveToBytes());
    WriteBytes("Map0001.lmu", std::make_unique<TLcfMap>()->SaveToBytes());
    WriteBytes("ZORV_RT.ldb", std::make_unique<TLcfDataBase>()->SaveToBytes());
  }

  void WriteBytes(const std::string& name, const std::vector<uint8_t>& bytes) const {
    Write(name, std::string(bytes.begin(), bytes.end()));
  }
};

// Points the per-user settings store at a file of the test's own for its
// lifetime, so that no test reads or changes the user's real settings.
class OwnSettingsStore {
 public:
  OwnSettingsStore() { platform::SetUserSettingsFile(folder_.File("settings.ini")); }
  ~OwnSettingsStore() { platform::SetUserSettingsFile(""); }
  OwnSettingsStore(const OwnSettingsStore&) = delete;
  OwnSettingsStore& operator=(const OwnSettingsStore&) = delete;

  [[nodiscard]] std::string Read() const { return folder_.Read("settings.ini"); }

 private:
  TempFolder folder_;
};

// An 8-bit RGB PNG as the player writes it, decoded.
struct DecodedPng {
  uint32_t Width = 0, Height = 0;
  int BitDepth = 0, ColorType = 0;
  std::vector<uint8_t> Rgb;  // Width * Height * 3
};

inline uint32_t Big32(const std::string& bytes, size_t at) {
  return static_cast<uint32_t>(static_cast<uint8_t>(bytes[at])) << 24 |
         static_cast<uint32_t>(static_cast<uint8_t>(bytes[at + 1])) << 16 |
         static_cast<uint32_t>(static_cast<uint8_t>(bytes[at + 2])) << 8 | static_cast<uint8_t>(bytes[at + 3]);
}

// Decodes the file's bytes; reports a failure and returns nothing when they
// are no such PNG (only filter type 0 rows are expected).
inline std::optional<DecodedPng> DecodePng(const std::string& bytes) {
  const std::string signature = "\x89PNG\r\n\x1a\n";
  if (bytes.compare(0, signature.size(), signature) != 0) {
    ADD_FAILURE() << "no PNG signature";
    return std::nullopt;
  }
  DecodedPng png;
  std::string idat;
  size_t at = signature.size();
  bool ended = false;
  while (at + 12 <= bytes.size() && !ended) {
    const uint32_t length = Big32(bytes, at);
    const std::string type = bytes.substr(at + 4, 4);
    if (at + 12 + length > bytes.size()) break;
    const std::string data = bytes.substr(at + 8, length);
    const uLong crc = crc32(0L, reinterpret_cast<const Bytef*>(bytes.data() + at + 4), length + 4);
    if (crc != Big32(bytes, at + 8 + length)) {
      ADD_FAILURE() << "bad CRC in " << type;
      return std::nullopt;
    }
    if (type == "IHDR") {
      png.Width = Big32(data, 0);
      png.Height = Big32(data, 4);
      png.BitDepth = static_cast<uint8_t>(data[8]);
      png.ColorType = static_cast<uint8_t>(data[9]);
    } else if (type == "IDAT") {
      idat += data;
    } else if (type == "IEND") {
      ended = true;
    }
    at += 12 + length;
  }
  if (!ended || png.Width == 0 || png.Height == 0 || png.BitDepth != 8 || png.ColorType != 2) {
    ADD_FAILURE() << "incomplete PNG or not 8-bit RGB";
    return std::nullopt;
  }
  const size_t stride = 1 + png.Width * 3;
  std::vector<uint8_t> raw(stride * png.Height);
  uLongf raw_size = raw.size();
  if (uncompress(raw.data(), &raw_size, reinterpret_cast<const Bytef*>(idat.data()), idat.size()) != Z_OK ||
      raw_size != raw.size()) {
    ADD_FAILURE() << "pixel data does not inflate to the picture's size";
    return std::nullopt;
  }
  for (uint32_t y = 0; y < png.Height; ++y) {
    if (raw[y * stride] != 0) {
      ADD_FAILURE() << "row " << y << " has filter " << int{raw[y * stride]};
      return std::nullopt;
    }
    png.Rgb.insert(png.Rgb.end(), raw.begin() + y * stride + 1, raw.begin() + (y + 1) * stride);
  }
  return png;
}

}  // namespace zorv::testing
