// A folder tree made by a test in the system's temporary folder and removed
// afterwards.
#pragma once

#include <filesystem>
#include <fstream>
#include <random>
#include <stdexcept>
#include <string>
#include <string_view>
#include <system_error>

namespace zorv::testing {

class TTempTree {
 public:
  TTempTree() {
    std::random_device random;
    for (int attempt = 0; attempt < 100; ++attempt) {
      auto candidate = std::filesystem::temp_directory_path() / ("zorv-assets-" + std::to_string(random()));
      std::error_code error;
      if (std::filesystem::create_directory(candidate, error)) {
        root_ = candidate;
        return;
      }
    }
    throw std::runtime_error("cannot make a temporary folder");
  }
  ~TTempTree() {
    std::error_code error;
    std::filesystem::remove_all(root_, error);
  }
  TTempTree(const TTempTree&) = delete;
  TTempTree& operator=(const TTempTree&) = delete;

  // The tree's root, or a path below it, as a string; a folder path ends in '/'.
  std::string Path(const std::string& relative = {}) const { return (root_ / relative).string(); }
  std::string Folder(const std::string& relative) const {
    std::string path = Path(relative);
    if (path.back() != '/') path += '/';
    return path;
  }

  // Writes a file (its folders made as needed) and gives its path.
  std::string Write(const std::string& relative, std::string_view bytes = "x") const {
    const auto path = root_ / relative;
    std::filesystem::create_directories(path.parent_path());
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (!file) throw std::runtime_error("cannot write " + path.string());
    return path.string();
  }
  std::string MakeFolder(const std::string& relative) const {
    std::filesystem::create_directories(root_ / relative);
    return Folder(relative);
  }

 private:
  std::filesystem::path root_;
};

}  // namespace zorv::testing
