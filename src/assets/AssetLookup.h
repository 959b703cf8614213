// Where assets come from: the game folder first, then the shared runtime
// package, whose folder is kept in the per-user settings store.
//
// Game files come from Windows, where names ignore letter case; here the file
// system does not. Every folder under the game and package folders is listed
// once, on its first use, into an index keyed by the folded name, so a lookup
// costs a few hash probes and never a scan.
#pragma once

#include <cstddef>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace zorv {

// The per-user store's key and value of the package folder.
inline constexpr const char* kPackageKeyPath = "Software\\Tallowin\\Zorvkit";
inline constexpr const char* kPackageValueName = "RuntimePackagePath";

class TAssetFolderIndex;

// The kinds of asset, each with the extensions tried for it, in order.
enum class TExtensionList { kPictures, kMusic, kSounds, kMovies };

// "bmp", "png", "xyz" / "mid", "wav", "mp3" / "wav" / "avi", "mpg".
std::span<const char* const> Extensions(TExtensionList list);

// An asset folder (a sub-folder of the game and the package folders) and the
// extensions its files use.
struct TAssetFolder {
  const char* Name;
  TExtensionList List;
};

inline constexpr TAssetFolder kAssetFolders[] = {
    {"Backdrop", TExtensionList::kPictures},     {"Battle", TExtensionList::kPictures},
    {"Battle2", TExtensionList::kPictures},      {"BattleCharSet", TExtensionList::kPictures},
    {"BattleWeapon", TExtensionList::kPictures}, {"CharSet", TExtensionList::kPictures},
    {"CharSet2", TExtensionList::kPictures},     {"ChipSet", TExtensionList::kPictures},
    {"FaceSet", TExtensionList::kPictures},      {"Frame", TExtensionList::kPictures},
    {"GameOver", TExtensionList::kPictures},     {"Monster", TExtensionList::kPictures},
    {"Panorama", TExtensionList::kPictures},     {"Picture", TExtensionList::kPictures},
    {"System", TExtensionList::kPictures},       {"System2", TExtensionList::kPictures},
    {"Music", TExtensionList::kMusic},           {"Sound", TExtensionList::kSounds},
    {"Movie", TExtensionList::kMovies},
};

// The extension list of an asset folder of the table (letter case ignored),
// or nullopt for any other name.
std::optional<TExtensionList> AssetFolderList(std::string_view folder);

// The path with a trailing '/' added when it has none.
std::string WithTrailingDelimiter(const std::string& path);

// The folder of the running program file with a trailing '/', or empty when
// the program file cannot be found.
std::string ProgramFolder();
// The system's temporary folder, with a trailing '/'.
std::string TemporaryFolder();
// The user's documents folder with a trailing '/' (the platform falls back to
// the home folder when there is none).
std::string DocumentsFolder();

// True when the file's first four bytes are "RIFF"; false when they are not,
// when the file cannot be opened or when it is shorter than four bytes.
bool IsRiffFile(const std::string& path);

// True when `FullPackageFlag` of section ZORV_RT in the game folder's
// ZORV_RT.ini says that the game carries all its assets.
bool FullPackageFlag(const std::string& gameFolder);

// The runtime package folder with a trailing '/', or empty. An override
// (--rtp-dir) wins; else the stored value; else the "RTP" folder inside the
// game folder (letter case ignored), which is then stored for later runs
// (best effort: a store that cannot be written does not change the result).
std::string PackageFolder(const std::string& gameFolder, const std::string& overrideFolder);

// Turns asset names from game data into file paths under the game folder or
// the package folder. Names may hold sub-folders with '\' or '/' as the
// separator and are matched whatever the letter case of each component.
//
// A name from game data is bytes in the game's code page (the second byte of
// a two-byte character is neither folded nor a separator). On disk the file
// may carry those same bytes, or the name in UTF-8 (as archives unpack here);
// either is found, and letters compare without regard to case as Windows
// compares them, accented, Greek, Cyrillic and full-width ones too (Ä and ä).
// A name of a game in another code page that is found nowhere is tried once
// more as Shift-JIS, the editor's own code page: translated games keep the
// Japanese names of the package's files.
//
// Where several entries match, the one spelt exactly as asked wins (its
// bytes, then its UTF-8 form), else the byte-wise smallest name, so the
// choice never depends on the order in which the system lists a folder.
// Symbolic links inside the game and package folders are followed.
//
// A name that could reach outside the folders (absolute, with a drive or
// stream colon, a ".." component or a NUL byte) finds nothing, and
// `FindAsset` gives an empty path for it, which opens nothing anywhere.
//
// An empty package folder means no package: nothing is looked up relative to
// the current folder, where a stray file could stand in for an asset.
//
// Each folder is listed on its first use and then kept: a file that appears
// (or a folder that is made) later is not seen, and a removed one is still
// given, until `Invalidate`. Not thread-safe; the game uses it from its one
// game thread.
class TAssetLookup {
 public:
  // No folders: every lookup finds nothing.
  TAssetLookup();
  // A lookup whose package folder is determined on its first use by
  // `PackageFolder(gameFolder, "")`, which may update the per-user store.
  explicit TAssetLookup(std::string gameFolder);
  // A lookup with a fixed package folder; empty means no package.
  TAssetLookup(std::string gameFolder, std::string packageFolder);
  ~TAssetLookup();
  TAssetLookup(TAssetLookup&&) noexcept;
  TAssetLookup& operator=(TAssetLookup&&) noexcept;

  // The game folder, with a trailing '/' (empty when none is set).
  const std::string& GameFolder() const { return game_folder_; }
  void SetGameFolder(const std::string& folder);
  // The package folder with a trailing '/', or empty when there is none.
  const std::string& PackageFolder() const;
  void SetPackageFolder(const std::string& folder);

  // The file of `name` in `folder` with the first extension of `list` that
  // exists, in the game folder before the package folder. An empty name gives
  // an empty path, and so does a name that could reach outside the folders;
  // a name that is not found gives the path it would have in the game folder
  // (empty without one), whose opening fails where the caller reports it.
  std::string FindAsset(std::string_view name, std::string_view folder, TExtensionList list) const;
  // The same with the extension list of the asset folder `folder`; throws
  // std::runtime_error when `folder` is not one of the table.
  std::string FindAsset(std::string_view name, std::string_view folder) const;
  // The found path, or nullopt when the name is empty, unsafe or not found.
  std::optional<std::string> TryFindAsset(std::string_view name, std::string_view folder, TExtensionList list) const;

  // A file of the game folder by its relative path ("ZORV_RT.ldb",
  // "Map0001.lmu"), whatever its letter case, or nullopt.
  std::optional<std::string> FindGameFile(std::string_view relativePath) const;

  // Forgets every folder listing, so that the next lookups list the folders
  // again (after files were added, removed or renamed).
  void Invalidate();

  // The code page names are read in: the game's (0, the default, follows
  // `GameCodePage` and includes the Shift-JIS retry above) or a fixed one
  // (exactly that code page, no retry; for weighing candidate code pages).
  void SetCodePage(int codePage) { code_page_ = codePage; }
  [[nodiscard]] int CodePage() const;

 private:
  struct TRelativePath;

  // `folder` and `name` as one relative path, split by the characters of
  // `codePage`, or nullopt when it is unsafe.
  static std::optional<TRelativePath> ParseRelative(std::string_view folder, std::string_view name, int codePage);
  // The code pages a name is tried in, in order.
  [[nodiscard]] std::vector<int> NameCodePages(std::string_view folder, std::string_view name) const;
  const TAssetFolderIndex& Index(const std::string& folder) const;
  std::optional<std::string> FindIn(const std::string& root, const TRelativePath& path,
                                    std::span<const char* const> extensions) const;
  std::optional<std::string> FindAnywhere(const TRelativePath& path, TExtensionList list) const;
  std::optional<std::string> FindName(std::string_view folder, std::string_view name, TExtensionList list,
                                      bool& unsafe) const;

  std::string game_folder_;
  mutable std::optional<std::string> package_folder_;
  int code_page_ = 0;
  // Folder path -> listing; each folder is listed at most once until
  // `Invalidate` (or a change of code page, which changes its keys).
  mutable std::unordered_map<std::string, std::unique_ptr<TAssetFolderIndex>> indexes_;
};

// The game's asset lookup, set up by the frame at start-up; graphics and
// audio find their files through it.
TAssetLookup& GameAssets();

}  // namespace zorv
