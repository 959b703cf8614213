// Finding the picture file of an asset name for the graphics that must have
// theirs (tilesets, character sheets): a name that no folder holds is a
// loading error here, never a bare name opened relative to the current
// folder.
#pragma once

#include <initializer_list>
#include <string>
#include <string_view>

namespace zorv {

class TAssetLookup;

// The picture of `name` in the first of `folders` (asset folders of the
// pictures list) that has it, game folder before package in each. An empty
// name gives an empty path. A name found nowhere, or one that could reach
// outside the folders, raises EAuroraFileOpenError naming the first folder
// and the name.
std::string FindPictureFile(const TAssetLookup& assets, std::string_view name,
                            std::initializer_list<std::string_view> folders);

}  // namespace zorv
