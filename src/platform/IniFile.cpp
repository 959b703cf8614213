/*
 * Looks up a single ini value by reading the file from the top on each call, with nothing kept
 * between calls. ReadIniBool interprets the text that ReadIniString finds.
 */
#include "platform/IniFile.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <fstream>

namespace zorv::platform {
namespace {

std::string Trim(const std::string& text) {
  // The file is read in binary mode, so this also removes the carriage return of a CRLF line
  // ending.
  const size_t first = text.find_first_not_of(" \t\r\n");
  if (first == std::string::npos) return {};
  const size_t last = text.find_last_not_of(" \t\r\n");
  return text.substr(first, last - first + 1);
}

bool EqualNoCase(const std::string& a, const std::string& b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           // The casts matter because std::tolower is undefined for negative char values.
           return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
         });
}

}  // namespace

std::optional<std::string> ReadIniString(const std::string& path, const std::string& section, const std::string& key) {
  std::ifstream file(path, std::ios::binary);
  if (!file) return std::nullopt;
  std::string line;
  bool in_section = false;
  while (std::getline(file, line)) {
    line = Trim(line);
    if (line.empty() || line[0] == ';') continue;
    if (line.front() == '[') {
      const size_t close = line.find(']');
      // A header without a closing bracket ends the current section. A section that appears twice
      // is searched both times, and the first matching key wins.
      in_section = close != std::string::npos && EqualNoCase(Trim(line.substr(1, close - 1)), section);
      continue;
    }
    if (!in_section) continue;
    const size_t equals = line.find('=');
    if (equals == std::string::npos) continue;
    // Only the first equals sign splits, so "a=b=c" gives "b=c"; "a=" gives an empty string, not
    // nullopt.
    if (EqualNoCase(Trim(line.substr(0, equals)), key)) return Trim(line.substr(equals + 1));
  }
  return std::nullopt;
}

bool ReadIniBool(const std::string& path, const std::string& section, const std::string& key, bool fallback) {
  const std::optional<std::string> value = ReadIniString(path, section, key);
  if (!value) return fallback;
  if (EqualNoCase(*value, "true") || EqualNoCase(*value, "yes")) return true;
  if (EqualNoCase(*value, "false") || EqualNoCase(*value, "no")) return false;
  long long number = 0;
  auto [ptr, ec] = std::from_chars(value->data(), value->data() + value->size(), number);
  // The whole text must be a number that fits: "12abc" or an empty value gives the fallback.
  if (ec != std::errc() || ptr != value->data() + value->size()) return fallback;
  return number != 0;
}

}  // namespace zorv::platform
