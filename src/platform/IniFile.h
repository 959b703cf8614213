// Reading ini-format settings files as the game's settings file is written:
// sections in brackets, "key=value" lines; section and key names ignore
// letter case, values are trimmed.
#pragma once

#include <optional>
#include <string>

namespace zorv::platform {

// The value of `key` in `section` of the file; nullopt when the file, the
// section or the key is missing.
std::optional<std::string> ReadIniString(const std::string& path, const std::string& section, const std::string& key);

// A boolean value: a whole number other than 0 (or "true", "yes") is true;
// a missing or unreadable value gives `fallback`.
bool ReadIniBool(const std::string& path, const std::string& section, const std::string& key, bool fallback);

}  // namespace zorv::platform
