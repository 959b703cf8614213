// File, folder and per-user settings services of the operating system.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace zorv::platform {

// The running program file's full path (empty when it cannot be found).
std::string ProgramFile();

// True when the file cannot be written by this user, or its attributes cannot
// be read: saves then go to the documents folder.
bool IsReadOnlyFile(const std::string& path);

// The system's temporary folder, with a trailing '/'.
std::string TempFolder();
// The user's documents folder (XDG), else the home folder, with a trailing '/'.
std::string DocumentsFolder();
// The user's desktop folder (XDG), else the home folder, with a trailing '/'.
std::string DesktopFolder();

// Writes a whole file so that a crash or a full disk mid-write never leaves
// it half written: the bytes go to a temporary file beside it (path +
// ".tmp"), are flushed to the disk, and the temporary file then replaces the
// old one; the folder is flushed too, so that the new name survives a power
// cut. A temporary file left by a write that was killed is removed first,
// never written through. Returns an empty string on success, else the reason.
std::string WriteFileAtomically(const std::string& path, const void* data, size_t size);
// Flushes a folder's entries (names made, renamed or removed) to the disk.
// Returns an empty string on success, else the reason.
std::string SyncFolder(const std::string& folder);

// A whole file read into memory.
struct TFileRead {
  std::vector<uint8_t> Bytes;
  // Empty on success, else why the file cannot be read: the system's text,
  // or "Not a regular file" for a folder, a device or a pipe.
  std::string Error;
  // The file holds more than the most asked for; nothing is read.
  bool TooLarge = false;
};
// Reads a regular file of at most `maxSize` bytes. A folder, a device or a
// pipe is refused without waiting on it or reading from it.
TFileRead ReadRegularFile(const std::string& path, size_t maxSize);

// The per-user settings store, which stands in for the registry: an ini file
// in the user's configuration folder, one section per key path. Reading a
// missing key, value or file gives nullopt; writing is best effort and
// returns false when the file cannot be written.
std::optional<std::string> ReadUserSetting(const std::string& keyPath, const std::string& name);
bool WriteUserSetting(const std::string& keyPath, const std::string& name, const std::string& value);
// The file behind the store; tests point it elsewhere.
std::string UserSettingsFile();
void SetUserSettingsFile(const std::string& path);

}  // namespace zorv::platform
