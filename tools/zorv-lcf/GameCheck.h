// Loads a game folder's database, map tree and every map the tree lists,
// and reports counts and the first error of each file.
#pragma once

#include <ostream>
#include <string>

namespace zorv {

// Returns the exit code: 0 when every file loaded, 1 when any failed.
int CheckGame(const std::string& folder, std::ostream& out);

}  // namespace zorv
