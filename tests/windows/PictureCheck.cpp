/*
 * Hands the board to the shared reference check, fixing the windows reference folder.
 */
#include "windows/PictureCheck.h"

#include "graphics/ReferencePicture.h"

namespace zorv::test {

void ExpectPicture(const TAuroraBoard& board, const std::string& name) {
  ExpectMatchesReference(board, ZORV_WINDOWS_REFERENCE_DIR, name);
}

}  // namespace zorv::test
