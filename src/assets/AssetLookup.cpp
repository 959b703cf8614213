#include "assets/AssetLookup.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <system_error>
#include <utility>
#include <vector>

#include "data/TextEncoding.h"
#include "platform/IniFile.h"
#include "platform/System.h"

namespace zorv {
namespace {

namespace fs = std::filesystem;

constexpr const char* kPictureExtensions[] = {"bmp", "png", "xyz"};
constexpr const char* kMusicExtensions[] = {"mid", "wav", "mp3"};
constexpr const char* kSoundExtensions[] = {"wav"};
constexpr const char* kMovieExtensions[] = {"avi", "mpg"};

bool IsSeparator(char c) { return c == '/' || c == '\\'; }

// Splits at '\' and '/' outside two-byte characters of the code page.
std::vector<std::string_view> SplitComponents(std::string_view path, int codePage) {
  std::vector<std::string_view> parts;
  std::size_t start = 0;
  for (std::size_t i = 0; i < path.size(); i += CharacterSize(codePage, path, i)) {
    if (IsSeparator(path[i])) {
      parts.push_back(path.substr(start, i - start));
      start = i + 1;
    }
  }
  parts.push_back(path.substr(std::min(start, path.size())));
  return parts;
}

bool EqualAsciiNoCase(std::string_view a, std::string_view b) {
  return a.size() == b.size() && FileNameKey(kShiftJisCodePage, a) == FileNameKey(kShiftJisCodePage, b);
}

bool HasHighBytes(std::string_view text) {
  return std::any_of(text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) >= 0x80; });
}

// Bytes that make a path leave the folder it is meant for, whatever follows:
// NUL ends the name early for the system, a colon makes a drive ("C:") or a
// stream, a leading separator makes it absolute.
bool HasUnsafeBytes(std::string_view text) {
  if (text.find('\0') != std::string_view::npos || text.find(':') != std::string_view::npos) return true;
  return !text.empty() && IsSeparator(text.front());
}

}  // namespace

// One folder's listing, keyed by the folded names: each entry under the key
// of its bytes read in the code page and, when its name is UTF-8, under the
// key of that too. Entries of one key are sorted byte-wise, so the choice
// among names that differ only in case is fixed.
class TAssetFolderIndex {
 public:
  struct TEntry {
    std::string Name;
    bool Directory;
  };

  TAssetFolderIndex(const std::string& folder, int codePage) : code_page_(codePage) {
    std::error_code error;
    fs::directory_iterator it(folder, error);
    for (; !error && it != fs::directory_iterator(); it.increment(error)) {
      // Follows symbolic links; a dangling link or a device is neither.
      std::error_code kind_error;
      const bool directory = it->is_directory(kind_error);
      const bool file = !directory && it->is_regular_file(kind_error);
      if (!directory && !file) continue;
      std::string name = it->path().filename().string();
      std::string key = FileNameKey(codePage, name);
      std::optional<std::string> utf8_key = Utf8FileNameKey(name);
      if (utf8_key && *utf8_key != key) entries_[std::move(*utf8_key)].push_back({name, directory});
      entries_[std::move(key)].push_back({std::move(name), directory});
    }
    for (auto& [key, entries] : entries_) {
      std::sort(entries.begin(), entries.end(), [](const TEntry& a, const TEntry& b) { return a.Name < b.Name; });
    }
  }

  [[nodiscard]] int CodePage() const { return code_page_; }

  // The entry for `name` (bytes in `codePage`) of the wanted kind: the one
  // spelt exactly so, else the one spelt as its UTF-8 form, else the first in
  // byte order; nullptr when there is none.
  const TEntry* Find(std::string_view name, bool directory, int codePage) const {
    const auto it = entries_.find(FileNameKey(codePage, name));
    if (it == entries_.end()) return nullptr;
    const TEntry* first = nullptr;
    const TEntry* utf8 = nullptr;
    const std::string utf8_name = HasHighBytes(name) ? ToUtf8(codePage, name) : std::string();
    for (const TEntry& entry : it->second) {
      if (entry.Directory != directory) continue;
      if (entry.Name == name) return &entry;
      if (first == nullptr) first = &entry;
      if (utf8 == nullptr && !utf8_name.empty() && entry.Name == utf8_name) utf8 = &entry;
    }
    return utf8 != nullptr ? utf8 : first;
  }

 private:
  int code_page_;
  std::unordered_map<std::string, std::vector<TEntry>> entries_;
};

// A name split for lookup: the folders to descend and the file's stem.
struct TAssetLookup::TRelativePath {
  std::vector<std::string> Folders;
  std::string Stem;
  int CodePage = kShiftJisCodePage;  // of the bytes of the name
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
  for (const TAssetFolder& entry : kAssetFolders) {
    if (EqualAsciiNoCase(entry.Name, folder)) return entry.List;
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
    const TAssetFolderIndex listing(root, GameCodePage());
    if (const TAssetFolderIndex::TEntry* rtp = listing.Find("RTP", true, GameCodePage())) {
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

int TAssetLookup::CodePage() const { return code_page_ != 0 ? code_page_ : GameCodePage(); }

const TAssetFolderIndex& TAssetLookup::Index(const std::string& folder) const {
  const int code_page = CodePage();
  auto it = indexes_.find(folder);
  if (it != indexes_.end() && it->second->CodePage() != code_page) {
    indexes_.erase(it);
    it = indexes_.end();
  }
  if (it == indexes_.end()) it = indexes_.emplace(folder, std::make_unique<TAssetFolderIndex>(folder, code_page)).first;
  return *it->second;
}

std::optional<std::string> TAssetLookup::FindIn(const std::string& root, const TRelativePath& path,
                                                std::span<const char* const> extensions) const {
  // Built only from entries that a listing returned, so the result stays
  // inside `root` whatever the name held.
  std::string found = root;
  for (const std::string& folder : path.Folders) {
    const TAssetFolderIndex::TEntry* entry = Index(found).Find(folder, true, path.CodePage);
    if (entry == nullptr) return std::nullopt;
    found += entry->Name;
    found += '/';
  }
  const TAssetFolderIndex& index = Index(found);
  if (extensions.empty()) {
    const TAssetFolderIndex::TEntry* entry = index.Find(path.Stem, false, path.CodePage);
    return entry ? std::optional<std::string>(found + entry->Name) : std::nullopt;
  }
  std::string file;
  for (const char* extension : extensions) {
    file.assign(path.Stem).append(".").append(extension);
    if (const TAssetFolderIndex::TEntry* entry = index.Find(file, false, path.CodePage)) return found + entry->Name;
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
std::optional<TAssetLookup::TRelativePath> TAssetLookup::ParseRelative(std::string_view folder, std::string_view name,
                                                                       int codePage) {
  if (HasUnsafeBytes(folder) || HasUnsafeBytes(name)) return std::nullopt;
  TRelativePath path;
  path.CodePage = codePage;
  if (!folder.empty()) {
    const auto parts = SplitComponents(folder, codePage);
    if (!AddFolders(parts, parts.size(), path.Folders)) return std::nullopt;
  }
  const auto parts = SplitComponents(name, codePage);
  if (!AddFolders(parts, parts.size() - 1, path.Folders) || parts.back() == "..") return std::nullopt;
  path.Stem = parts.back();
  return path;
}

std::vector<int> TAssetLookup::NameCodePages(std::string_view folder, std::string_view name) const {
  std::vector<int> code_pages{CodePage()};
  // The retry as Shift-JIS only for names that read differently in it.
  if (code_page_ == 0 && CodePage() != kShiftJisCodePage && (HasHighBytes(folder) || HasHighBytes(name))) {
    code_pages.push_back(kShiftJisCodePage);
  }
  return code_pages;
}

// A name that is unsafe read in any of its code pages finds nothing and sets
// `unsafe`.
std::optional<std::string> TAssetLookup::FindName(std::string_view folder, std::string_view name, TExtensionList list,
                                                  bool& unsafe) const {
  std::vector<TRelativePath> paths;
  for (int code_page : NameCodePages(folder, name)) {
    std::optional<TRelativePath> path = ParseRelative(folder, name, code_page);
    unsafe = !path;
    if (unsafe) return std::nullopt;
    paths.push_back(std::move(*path));
  }
  for (const TRelativePath& path : paths) {
    if (auto found = FindAnywhere(path, list)) return found;
  }
  return std::nullopt;
}

std::string TAssetLookup::FindAsset(std::string_view name, std::string_view folder, TExtensionList list) const {
  if (name.empty()) return {};
  bool unsafe = false;
  std::optional<std::string> found = FindName(folder, name, list, unsafe);
  if (unsafe) return {};
  if (found) return std::move(*found);
  // Not found: the path it would have in the game folder, which names the
  // asset in the caller's error and, unlike the bare name, is never opened
  // relative to the current folder.
  if (game_folder_.empty()) return {};
  const std::optional<TRelativePath> path = ParseRelative(folder, name, CodePage());
  if (!path) return {};
  std::string missing = game_folder_;
  for (const std::string& part : path->Folders) missing += part + '/';
  return missing + path->Stem;
}

std::string TAssetLookup::FindAsset(std::string_view name, std::string_view folder) const {
  const auto list = AssetFolderList(folder);
  if (!list) throw std::runtime_error("Unknown asset folder \"" + std::string(folder) + "\".");
  return FindAsset(name, folder, *list);
}

std::optional<std::string> TAssetLookup::TryFindAsset(std::string_view name, std::string_view folder,
                                                      TExtensionList list) const {
  if (name.empty()) return std::nullopt;
  bool unsafe = false;
  return FindName(folder, name, list, unsafe);
}

std::optional<std::string> TAssetLookup::FindGameFile(std::string_view relativePath) const {
  if (relativePath.empty() || game_folder_.empty()) return std::nullopt;
  for (int code_page : NameCodePages(std::string_view(), relativePath)) {
    const auto path = ParseRelative(std::string_view(), relativePath, code_page);
    if (!path || path->Stem.empty()) return std::nullopt;
    if (auto found = FindIn(game_folder_, *path, {})) return found;
  }
  return std::nullopt;
}

TAssetLookup& GameAssets() {
  static TAssetLookup assets;
  return assets;
}

}  // namespace zorv
