/*
 * Tries the folders in the order given and returns the first path found, so an earlier folder
 * wins; a name found in none of them throws.
 */
#include "graphics/GR_PictureFile.h"

#include "assets/AssetLookup.h"
#include "graphics/AuroraImage.h"

namespace zorv {

std::string FindPictureFile(const TAssetLookup& assets, std::string_view name,
                            std::initializer_list<std::string_view> folders) {
  if (name.empty()) return {};
  for (const std::string_view folder : folders) {
    if (auto path = assets.TryFindAsset(name, folder, TExtensionList::kPictures)) return *path;
  }
  // The folder list may be empty; the message then has no folder name.
  const std::string_view first = folders.size() > 0 ? *folders.begin() : std::string_view();
  throw EAuroraFileOpenError("Cannot open file \"" + std::string(first) + "\\" + std::string(name) +
                             "\". No picture of that name in the game folder or the runtime package");
}

}  // namespace zorv
