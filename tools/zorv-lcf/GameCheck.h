// Loads a game folder's database, map tree and every map the tree lists,
// and reports counts, the first error of each file, and the code page the
// game's texts are detected to be in with the scores of all candidates.
#pragma once

#include <ostream>
#include <string>

namespace zorv {

// Returns the exit code: 0 when every file loaded, 1 when any failed.
int CheckGame(const std::string& folder, std::ostream& out);

}  // namespace zorv
