// Whole-file reads for the players, which decode from memory.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace zorv {

// The bytes of the file; raises std::runtime_error when it cannot be read.
std::vector<uint8_t> ReadAudioFile(const std::string& path);

// The first `count` bytes of the file (fewer when it is shorter); raises
// std::runtime_error when it cannot be opened.
std::vector<uint8_t> ReadAudioFileStart(const std::string& path, size_t count);

}  // namespace zorv
