// Writes a board as an 8-bit RGB PNG file (5/6/5 widened by bit replication).
#pragma once

#include <string>
#include <vector>

#include "graphics/AuroraSheet.h"

namespace zorv {

// The PNG bytes of the board.
std::vector<unsigned char> EncodePng(const TAuroraBoard& board);
// Writes the PNG file; false when it cannot be written.
bool WritePng(const std::string& path, const TAuroraBoard& board);

}  // namespace zorv
