/*
 * Finds the user's folders, moves whole files between memory and disk, and keeps per-user settings
 * in an ini file, using POSIX calls and std::filesystem. Folder lookups begin with environment
 * variables or the desktop's user-dirs.dirs file and fall back to the home folder or /tmp. The
 * whole-file functions report failure as text taken from errno, where an empty string means
 * success. Each settings call works out the file's path and reads the file afresh, so the override
 * path is the only state kept between calls.
 */
#include "platform/System.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <system_error>
#include <vector>

namespace zorv::platform {
namespace {

std::string WithSlash(std::string path) {
  if (path.empty() || path.back() != '/') path += '/';
  return path;
}

std::string Env(const char* name) {
  const char* value = std::getenv(name);
  return value != nullptr ? std::string(value) : std::string();
}

std::string HomeFolder() {
  std::string home = Env("HOME");
  return home.empty() ? std::string("/") : home;
}

// Reads the folder of `name` (such as "DOCUMENTS") from user-dirs.dirs.
std::string XdgUserDir(const std::string& name) {
  std::string config = Env("XDG_CONFIG_HOME");
  if (config.empty()) config = HomeFolder() + "/.config";
  std::ifstream file(config + "/user-dirs.dirs");
  const std::string prefix = "XDG_" + name + "_DIR=";
  std::string line;
  while (std::getline(file, line)) {
    // The prefix must stand at the very start of the line, so commented-out and indented entries
    // are passed over.
    if (line.rfind(prefix, 0) != 0) continue;
    std::string value = line.substr(prefix.size());
    if (value.size() >= 2 && value.front() == '"' && value.back() == '"') value = value.substr(1, value.size() - 2);
    // The 5 is the length of "$HOME": with HOME=/home/u, the value "$HOME/Docs" becomes
    // /home/u/Docs.
    if (value.rfind("$HOME", 0) == 0) value = HomeFolder() + value.substr(5);
    std::error_code error;
    // An entry whose folder does not exist is skipped and the search goes on; when none fits, the
    // empty result sends the callers to the home folder.
    if (!value.empty() && std::filesystem::is_directory(value, error)) return value;
  }
  return {};
}

// Empty means no override. The static is made on first use, so it is ready however early a caller
// asks.
std::string& SettingsFileOverride() {
  static std::string path;
  return path;
}

}  // namespace

std::string ProgramFile() {
  std::error_code error;
  auto path = std::filesystem::read_symlink("/proc/self/exe", error);
  return error ? std::string() : path.string();
}

// access also fails for a path that does not exist, so a file not yet created counts as read-only.
bool IsReadOnlyFile(const std::string& path) { return path.empty() || ::access(path.c_str(), W_OK) != 0; }

std::string TempFolder() {
  std::string tmp = Env("TMPDIR");
  return WithSlash(tmp.empty() ? "/tmp" : tmp);
}

std::string DocumentsFolder() {
  std::string folder = XdgUserDir("DOCUMENTS");
  return WithSlash(folder.empty() ? HomeFolder() : folder);
}

std::string DesktopFolder() {
  std::string folder = XdgUserDir("DESKTOP");
  return WithSlash(folder.empty() ? HomeFolder() : folder);
}

std::string SyncFolder(const std::string& folder) {
  // A bare file name has an empty parent path, which stands for the current folder here.
  const int fd = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return std::strerror(errno);
  const bool synced = ::fsync(fd) == 0;
  // The text is taken before close, which may change errno.
  const std::string reason = synced ? std::string() : std::strerror(errno);
  ::close(fd);
  return reason;
}

std::string WriteFileAtomically(const std::string& path, const void* data, size_t size) {
  const std::string temp = path + ".tmp";
  // A leftover of a killed write may be a link to another file: writing
  // through it would change that file. It goes, and the new one is made anew.
  if (::unlink(temp.c_str()) != 0 && errno != ENOENT && errno != EISDIR && errno != EPERM) {
    return std::strerror(errno);
  }
  // O_EXCL makes the open fail if something, even a link, has taken the name since the unlink.
  const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
  if (fd < 0) return std::strerror(errno);
  const auto* bytes = static_cast<const char*>(data);
  size_t done = 0;
  // write may take fewer bytes than asked, so the loop goes on from `done`; a call interrupted by
  // a signal is simply repeated.
  while (done < size) {
    const ssize_t written = ::write(fd, bytes + done, size - done);
    if (written < 0) {
      if (errno == EINTR) continue;
      const std::string reason = std::strerror(errno);
      ::close(fd);
      ::unlink(temp.c_str());
      return reason;
    }
    done += static_cast<size_t>(written);
  }
  // The data must reach the disk before the rename, or a power cut could leave the final name on
  // an incomplete file.
  if (::fsync(fd) != 0 || ::close(fd) != 0) {
    const std::string reason = std::strerror(errno);
    ::unlink(temp.c_str());
    return reason;
  }
  // The temporary file lies in the target's own folder, so rename replaces the old file in one
  // step, and until then the old one is untouched.
  if (::rename(temp.c_str(), path.c_str()) != 0) {
    const std::string reason = std::strerror(errno);
    ::unlink(temp.c_str());
    return reason;
  }
  // The file is whole and in place: a file system that cannot flush a
  // folder must not make a finished write look failed.
  (void)SyncFolder(std::filesystem::path(path).parent_path().string());
  return {};
}

TFileRead ReadRegularFile(const std::string& path, size_t maxSize) {
  TFileRead result;
  // Without O_NONBLOCK, opening a pipe would wait for a writer.
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) {
    result.Error = std::strerror(errno);
    return result;
  }
  struct stat status {};
  // The checks look at the open descriptor, not the path, so the file examined is the very one
  // read below.
  if (::fstat(fd, &status) != 0) {
    result.Error = std::strerror(errno);
  } else if (S_ISDIR(status.st_mode)) {
    result.Error = std::strerror(EISDIR);
  } else if (!S_ISREG(status.st_mode)) {
    result.Error = "Not a regular file";
  } else if (static_cast<uintmax_t>(status.st_size) > maxSize) {
    result.TooLarge = true;
  }
  if (!result.Error.empty() || result.TooLarge) {
    ::close(fd);
    return result;
  }
  // One read of the whole file where it can: a map of a large game is
  // megabytes. A file that grows while it is read is read on in pieces, up
  // to the limit; the buffer is not made larger in advance for that.
  std::vector<uint8_t>& bytes = result.Bytes;
  bytes.resize(static_cast<size_t>(status.st_size));
  size_t done = 0;
  uint8_t piece[65536];
  while (true) {
    // Once the size seen by fstat is filled, reads go to `piece`, and one returning 0 marks the
    // end. With 100 bytes at first, 50 added meanwhile and a limit of 120, the second read makes
    // 150 and sets TooLarge; with a limit of 200, all 150 are kept.
    const bool in_size = done < bytes.size();
    uint8_t* into = in_size ? bytes.data() + done : piece;
    const size_t room = in_size ? bytes.size() - done : sizeof piece;
    const ssize_t got = ::read(fd, into, room);
    if (got < 0) {
      if (errno == EINTR) continue;
      result.Error = std::strerror(errno);
      break;
    }
    if (got == 0) break;
    if (!in_size) {
      if (bytes.size() + static_cast<size_t>(got) > maxSize) {
        result.TooLarge = true;
        break;
      }
      bytes.insert(bytes.end(), piece, piece + got);
    }
    done += static_cast<size_t>(got);
  }
  ::close(fd);
  if (!result.Error.empty() || result.TooLarge) {
    result.Bytes.clear();
  } else {
    // Drops the zero-filled tail when the file shrank while it was read.
    bytes.resize(done);
  }
  return result;
}

std::string UserSettingsFile() {
  if (!SettingsFileOverride().empty()) return SettingsFileOverride();
  std::string config = Env("XDG_CONFIG_HOME");
  if (config.empty()) config = HomeFolder() + "/.config";
  return config + "/zorvkit/settings.ini";
}

void SetUserSettingsFile(const std::string& path) { SettingsFileOverride() = path; }

std::optional<std::string> ReadUserSetting(const std::string& keyPath, const std::string& name) {
  std::ifstream file(UserSettingsFile());
  std::string line;
  bool in_section = false;
  while (std::getline(file, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (!line.empty() && line.front() == '[') {
      in_section = line == "[" + keyPath + "]";
      continue;
    }
    // The first match wins, and everything after the first '=' is the value: "a=b=c" gives "b=c"
    // for "a". An empty value comes back as an empty string, not nullopt.
    if (in_section && line.rfind(name + "=", 0) == 0) return line.substr(name.size() + 1);
  }
  return std::nullopt;
}

bool WriteUserSetting(const std::string& keyPath, const std::string& name, const std::string& value) {
  // A line break in the value would split it into further lines of the file, which could pass for
  // other entries or sections.
  if (value.find('\n') != std::string::npos || value.find('\r') != std::string::npos) return false;
  const std::string path = UserSettingsFile();
  std::vector<std::string> lines;
  {
    std::ifstream file(path);
    std::string line;
    while (std::getline(file, line)) lines.push_back(line);
  }
  const std::string header = "[" + keyPath + "]";
  bool in_section = false, section_seen = false, written = false;
  std::vector<std::string> out;
  for (const std::string& line : lines) {
    if (!line.empty() && line.front() == '[') {
      // The section ends here without the name, so the entry goes in before the next header.
      // Adding y=2 to [A] in "[A], x=1, [B]" gives "[A], x=1, y=2, [B]".
      if (in_section && !written) {
        out.push_back(name + "=" + value);
        written = true;
      }
      in_section = line == header;
      section_seen = section_seen || in_section;
    } else if (in_section && line.rfind(name + "=", 0) == 0) {
      // The first entry is replaced in place and later duplicates in the section are dropped.
      if (!written) out.push_back(name + "=" + value);
      written = true;
      continue;
    }
    out.push_back(line);
  }
  // Still unwritten here, the entry belongs to the file's last section or to one that does not
  // exist yet, which then gets its header first.
  if (!written) {
    if (!section_seen) out.push_back(header);
    out.push_back(name + "=" + value);
  }
  std::error_code error;
  std::filesystem::create_directories(std::filesystem::path(path).parent_path(), error);
  // Write beside and rename, so a crash never leaves half a settings file.
  const std::string temp = path + ".tmp";
  {
    std::ofstream file(temp, std::ios::trunc);
    if (!file) return false;
    for (const std::string& line : out) file << line << '\n';
    // Flushing brings a full disk to light while the old settings file is still in place.
    if (!file.flush()) return false;
  }
  std::filesystem::rename(temp, path, error);
  return !error;
}

}  // namespace zorv::platform
