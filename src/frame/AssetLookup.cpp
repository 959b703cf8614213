#include "frame/AssetLookup.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <system_error>
#include <utility>
#include <vector>

#include "platform/IniFile.h"
#include "platform/System.h"

namespace zorv {
namespace {

namespace fs = std::filesystem;

constexpr const char* kPictureExtensions[] = {"bmp", "png", "xyz"};
constexpr const char* kMusicExtensions[] = {"mid", "wav", "mp3"};
constexpr const char* kSoundExtensions[] = {"wav"};
constexpr const char* kMovieExtensions[] = {"avi", "mpg"};

// The first byte of a two-byte Shift-JIS character. Its second byte may look
// like an ASCII letter or a backslash and must be taken as it is.
bool IsLeadByte(unsigned char c) { return (c >= 0x81 && c <= 0x9F) || (c >= 0xE0 && c <= 0xFC); }

bool IsSeparator(char c) { return c == '/' || c == '\\'; }

// The name as Windows compares it: ASCII letters in lower case, the second
// bytes of two-byte characters unchanged.
std::string FoldCase(std::string_view name) {
  std::string folded(name);
  for (std::size_t i = 0; i < folded.size(); ++i) {
    const auto c = static_cast<unsigned char>(folded[i]);
    if (IsLeadByte(c)) {
      ++i;
    } else if (c >= 'A' && c <= 'Z') {
      folded[i] = static_cast<char>(c - 'A' + 'a');
    }
  }
  return folded;
}

// Splits at '\' and '/' outside two-byte characters.
std::vector<std::string_view> SplitComponents(std::string_view path) {
  std::vector<std::string_view> parts;
  std::size_t start = 0;
  for (std::size_t i = 0; i < path.size(); ++i) {
    if (IsLeadByte(static_cast<unsigned char>(path[i]))) {
      ++i;
    } else if (IsSeparator(path[i])) {
      parts.push_back(path.substr(start, i - start));
      start = i + 1;
    }
  }
  parts.push_back(path.substr(std::min(start, path.size())));
  return parts;
}

// Bytes that make a path leave the folder it is meant for, whatever follows:
// NUL ends the name early for the system, a colon makes a drive ("C:") or a
// stream, a leading separator makes it absolute.
bool HasUnsafeBytes(std::string_view text) {
  if (text.find('\0') != std::string_view::npos || text.find(':') != std::string_view::npos) return true;
  return !text.empty() && IsSeparator(text.front());
}

}  // namespace

// One folder's listing: folded name -> the entries of that name, sorted
// byte-wise, so the choice among names that differ only in case is fixed.
class TAssetFolderIndex {
 public:
  struct TEntry {
    std::string Name;
    bool Directory;
  };

  explicit TAssetFolderIndex(const std::string& folder) {
    std::error_code error;
    fs::directory_iterator it(folder, error);
    for (; !error && it != fs::directory_iterator(); it.increment(error)) {
      // Follows symbolic links; a dangling link or a device is neither.
      std::error_code kind_error;
      const bool directory = it->is_directory(kind_error);
      const bool file = !directory && it->is_regular_file(kind_error);
      if (!directory && !file) continue;
      std::string name = it->path().filename().string();
      entries_[FoldCase(name)].push_back({std::move(name), directory});
    }
    for (auto& [key, entries] : entries_) {
      std::sort(entries.begin(), entries.end(), [](const TEntry& a, const TEntry& b) { return a.Name < b.Name; });
    }
  }

  // The entry for `name` of the wanted kind: the exact spelling if there is
  // one, else the first in byte order; nullptr when there is none.
  const TEntry* Find(std::string_view name, bool directory) const {
    const auto it = entries_.find(FoldCase(name));
    if (it == entries_.end()) return nullptr;
    const TEntry* first = nullptr;
    for (const TEntry& entry : it->second) {
      if (entry.Directory != directory) continue;
      if (entry.Name == name) return &entry;
      if (first == nullptr) first = &entry;
    }
    return first;
  }

 private:
  std::unordered_map<std::string, std::vector<TEntry>> entries_;
};

// A name split for lookup: the folders to descend and the file's stem.
struct TAssetLookup::TRelativePath {
  std::vector<std::string> Folders;
  std::string Stem;
};

namespace {

// Adds the first `count` components to `folders`. Empty and "."
// components are dropped as Windows drops them; ".." makes the path unsafe.
bool AddFolders(const std::vector<std::string_view>& parts, std::size_t count, std::vector<std::string>& folders) {
  for (std::size_t i = 0; i < count; ++i) {
    if (parts[i] == "..") return false;
    if (parts[i].empty() || parts[i] == ".") continue;
    folders.emplace_back(parts[i]);
  }
  return true;
}

}  // namespace

std::span<const char* const> Extensions(TExtensionList list) {
  switch (list) {
    case TExtensionList::kPictures:
      return kPictureExtensions;
    case TExtensionList::kMusic:
      return kMusicExtensions;
    case TExtensionList::kSounds:
      return kSoundExtensions;
    case TExtensionList::kMovies:
      return kMovieExtensions;
  }
  return {};
}

std::optional<TExtensionList> AssetFolderList(std::string_view folder) {
  const std::string folded = FoldCase(folder);
  for (const TAssetFolder& entry : kAssetFolders) {
    if (FoldCase(entry.Name) == folded) return entry.List;
  }
  return std::nullopt;
}

std::string WithTrailingDelimiter(const std::string& path) {
  if (!path.empty() && (path.back() == '/' || path.back() == '\\')) return path;
  return path + "/";
}

std::string ProgramFolder() {
  const std::string program = platform::ProgramFile();
  if (program.empty()) return {};
  return WithTrailingDelimiter(fs::path(program).parent_path().string());
}

std::string TemporaryFolder() { return WithTrailingDelimiter(platform::TempFolder()); }

std::string DocumentsFolder() { return WithTrailingDelimiter(platform::DocumentsFolder()); }

bool IsRiffFile(const std::string& path) {
  if (path.empty()) return false;
  std::ifstream file(path, std::ios::binary);
  char signature[4] = {};
  if (!file.read(signature, sizeof signature)) return false;
  return std::string_view(signature, sizeof signature) == "RIFF";
}

bool FullPackageFlag(const std::string& gameFolder) {
  const TAssetLookup lookup(gameFolder, std::string());
  const std::string ini =
      lookup.FindGameFile("ZORV_RT.ini").value_or(WithTrailingDelimiter(gameFolder) + "ZORV_RT.ini");
  return platform::ReadIniBool(ini, "ZORV_RT", "FullPackageFlag", false);
}

std::string PackageFolder(const std::string& gameFolder, const std::string& overrideFolder) {
  if (!overrideFolder.empty()) return WithTrailingDelimiter(overrideFolder);
  std::string folder = platform::ReadUserSetting(kPackageKeyPath, kPackageValueName).value_or(std::string());
  if (folder.empty() && !gameFolder.empty()) {
    const std::string root = WithTrailingDelimiter(gameFolder);
    const TAssetFolderIndex listing(root);
    if (const TAssetFolderIndex::TEntry* rtp = listing.Find("RTP", true)) {
      folder = root + rtp->Name;
      platform::WriteUserSetting(kPackageKeyPath, kPackageValueName, folder);  // best effort
    }
  }
  return folder.empty() ? folder : WithTrailingDelimiter(folder);
}

TAssetLookup::TAssetLookup() : package_folder_(std::string()) {}

TAssetLookup::TAssetLookup(std::string gameFolder) { SetGameFolder(gameFolder); }

TAssetLookup::TAssetLookup(std::string gameFolder, std::string packageFolder) {
  SetGameFolder(gameFolder);
  SetPackageFolder(packageFolder);
}

TAssetLookup::~TAssetLookup() = default;
TAssetLookup::TAssetLookup(TAssetLookup&&) noexcept = default;
TAssetLookup& TAssetLookup::operator=(TAssetLookup&&) noexcept = default;

void TAssetLookup::SetGameFolder(const std::string& folder) {
  game_folder_ = folder.empty() ? folder : WithTrailingDelimiter(folder);
}

const std::string& TAssetLookup::PackageFolder() const {
  if (!package_folder_) package_folder_ = zorv::PackageFolder(game_folder_, std::string());
  return *package_folder_;
}

void TAssetLookup::SetPackageFolder(const std::string& folder) {
  package_folder_ = folder.empty() ? folder : WithTrailingDelimiter(folder);
}

void TAssetLookup::Invalidate() { indexes_.clear(); }

const TAssetFolderIndex& TAssetLookup::Index(const std::string& folder) const {
  auto it = indexes_.find(folder);
  if (it == indexes_.end()) it = indexes_.emplace(folder, std::make_unique<TAssetFolderIndex>(folder)).first;
  return *it->second;
}

std::optional<std::string> TAssetLookup::FindIn(const std::string& root, const TRelativePath& path,
                                                std::span<const char* const> extensions) const {
  // Built only from entries that a listing returned, so the result stays
  // inside `root` whatever the name held.
  std::string found = root;
  for (const std::string& folder : path.Folders) {
    const TAssetFolderIndex::TEntry* entry = Index(found).Find(folder, true);
    if (entry == nullptr) return std::nullopt;
    found += entry->Name;
    found += '/';
  }
  const TAssetFolderIndex& index = Index(found);
  if (extensions.empty()) {
    const TAssetFolderIndex::TEntry* entry = index.Find(path.Stem, false);
    return entry ? std::optional<std::string>(found + entry->Name) : std::nullopt;
  }
  std::string file;
  for (const char* extension : extensions) {
    file.assign(path.Stem).append(".").append(extension);
    if (const TAssetFolderIndex::TEntry* entry = index.Find(file, false)) return found + entry->Name;
  }
  return std::nullopt;
}

std::optional<std::string> TAssetLookup::FindAnywhere(const TRelativePath& path, TExtensionList list) const {
  const std::span<const char* const> extensions = Extensions(list);
  if (!game_folder_.empty()) {
    if (auto found = FindIn(game_folder_, path, extensions)) return found;
  }
  // No package folder means no package: looking relative to the current
  // folder instead would let a stray file there stand in for an asset.
  const std::string& package = PackageFolder();
  if (!package.empty()) return FindIn(package, path, extensions);
  return std::nullopt;
}

// The last component of `name` is the stem.
std::optional<TAssetLookup::TRelativePath> TAssetLookup::ParseRelative(std::string_view folder, std::string_view name) {
  if (HasUnsafeBytes(folder) || HasUnsafeBytes(name)) return std::nullopt;
  TRelativePath path;
  if (!folder.empty()) {
    const auto parts = SplitComponents(folder);
    if (!AddFolders(parts, parts.size(), path.Folders)) return std::nullopt;
  }
  const auto parts = SplitComponents(name);
  if (!AddFolders(parts, parts.size() - 1, path.Folders) || parts.back() == "..") return std::nullopt;
  path.Stem = parts.back();
  return path;
}

std::string TAssetLookup::FindAsset(std::string_view name, std::string_view folder, TExtensionList list) const {
  if (name.empty()) return {};
  const auto path = ParseRelative(folder, name);
  if (!path) return {};
  return FindAnywhere(*path, list).value_or(std::string(name));
}

std::string TAssetLookup::FindAsset(std::string_view name, std::string_view folder) const {
  const auto list = AssetFolderList(folder);
  if (!list) throw std::runtime_error("Unknown asset folder \"" + std::string(folder) + "\".");
  return FindAsset(name, folder, *list);
}

std::optional<std::string> TAssetLookup::TryFindAsset(std::string_view name, std::string_view folder,
                                                      TExtensionList list) const {
  if (name.empty()) return std::nullopt;
  const auto path = ParseRelative(folder, name);
  return path ? FindAnywhere(*path, list) : std::nullopt;
}

std::optional<std::string> TAssetLookup::FindGameFile(std::string_view relativePath) const {
  if (relativePath.empty() || game_folder_.empty()) return std::nullopt;
  const auto path = ParseRelative(std::string_view(), relativePath);
  if (!path || path->Stem.empty()) return std::nullopt;
  return FindIn(game_folder_, *path, {});
}

TAssetLookup& GameAssets() {
  static TAssetLookup assets;
  return assets;
}

}  // namespace zorv
