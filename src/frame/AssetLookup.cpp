#include "frame/AssetLookup.h"

#include <filesystem>
#include <system_error>

#include "platform/IniFile.h"
#include "platform/System.h"

namespace zorv {

std::string WithTrailingDelimiter(const std::string& path) {
  if (!path.empty() && (path.back() == '/' || path.back() == '\\')) return path;
  return path + "/";
}

bool FullPackageFlag(const std::string& gameFolder) {
  return platform::ReadIniBool(gameFolder + "ZORV_RT.ini", "ZORV_RT", "FullPackageFlag", false);
}

std::string PackageFolder(const std::string& gameFolder, const std::string& overrideFolder) {
  if (!overrideFolder.empty()) return WithTrailingDelimiter(overrideFolder);
  std::string folder = platform::ReadUserSetting(kPackageKeyPath, kPackageValueName).value_or(std::string());
  if (folder.empty()) {
    std::error_code error;
    const std::string rtp = gameFolder + "RTP";
    if (std::filesystem::is_directory(rtp, error)) {
      folder = rtp;
      platform::WriteUserSetting(kPackageKeyPath, kPackageValueName, folder);  // best effort
    }
  }
  return folder.empty() ? folder : WithTrailingDelimiter(folder);
}

}  // namespace zorv
