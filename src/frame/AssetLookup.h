// Where assets come from: the game folder first, then the shared runtime
// package, whose folder is kept in the per-user settings store.
#pragma once

#include <string>

namespace zorv {

// The per-user store's key and value of the package folder.
inline constexpr const char* kPackageKeyPath = "Software\\Tallowin\\Zorvkit";
inline constexpr const char* kPackageValueName = "RuntimePackagePath";

// The path with a trailing '/' added when it has none.
std::string WithTrailingDelimiter(const std::string& path);

// True when `FullPackageFlag` of section ZORV_RT in the game folder's
// ZORV_RT.ini says that the game carries all its assets.
bool FullPackageFlag(const std::string& gameFolder);

// The runtime package folder with a trailing '/', or empty. An override
// (--rtp-dir) wins; else the stored value; else the "RTP" folder inside the
// game folder, which is then stored for later runs.
std::string PackageFolder(const std::string& gameFolder, const std::string& overrideFolder);

}  // namespace zorv
