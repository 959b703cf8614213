/*
 * Reads a file, or just its beginning, into memory as raw bytes, and turns a failure to open it
 * into an exception that carries the path.
 */
#include "audio/AudioFile.h"

#include <filesystem>
#include <fstream>
#include <stdexcept>

namespace zorv {
namespace {

std::ifstream OpenOrThrow(const std::string& path) {
  std::error_code error;
  std::ifstream file;
  // Some systems let a directory be opened like a file, so only regular files are tried. With the
  // error code, a failed check ends in the exception below.
  if (std::filesystem::is_regular_file(path, error)) file.open(path, std::ios::binary);
  if (!file.is_open() || !file) throw std::runtime_error("Cannot open file \"" + path + "\"");
  return file;
}

}  // namespace

std::vector<uint8_t> ReadAudioFile(const std::string& path) {
  std::ifstream file = OpenOrThrow(path);
  file.seekg(0, std::ios::end);
  const std::streamoff size = file.tellg();
  if (size < 0) throw std::runtime_error("Cannot read file \"" + path + "\"");
  file.seekg(0, std::ios::beg);
  std::vector<uint8_t> bytes(static_cast<size_t>(size));
  if (!bytes.empty() && !file.read(reinterpret_cast<char*>(bytes.data()), size)) {
    throw std::runtime_error("Cannot read file \"" + path + "\"");
  }
  return bytes;
}

std::vector<uint8_t> ReadAudioFileStart(const std::string& path, size_t count) {
  std::ifstream file = OpenOrThrow(path);
  std::vector<uint8_t> bytes(count);
  file.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(count));
  // A short file ends the read early; gcount tells how many bytes arrived, so a 3-byte file asked
  // for 4 gives 3.
  bytes.resize(static_cast<size_t>(file.gcount()));
  return bytes;
}

}  // namespace zorv
