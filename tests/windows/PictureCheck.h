// Compares a board with a reviewed picture in the reference folder. When
// they differ the check writes <name>.actual.png beside the reference;
// ZORV_ACCEPT_PICTURES=1 makes the new picture the reference (after a person
// has looked at it).
#pragma once

#include <string>

#include "graphics/AuroraSheet.h"

namespace zorv::test {

void ExpectPicture(const TAuroraBoard& board, const std::string& name);

}  // namespace zorv::test
