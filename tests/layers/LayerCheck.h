// The layer check: every include of a library's header from another
// library must go to one that the including library builds on, directly or
// through the libraries it declares. The graph is the build's own
// ("folder: the folders it declares", one line a library).
#pragma once

#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace zorv::testing {

using TLayerGraph = std::map<std::string, std::vector<std::string>>;

// Lines "folder: dep dep ..."; blank lines are skipped.
[[nodiscard]] TLayerGraph ParseLayerGraph(const std::string& text);

// Every folder a library builds on, directly or not.
[[nodiscard]] std::set<std::string> LayersBelow(const TLayerGraph& graph, const std::string& folder);

// One message a fault: an include that goes up or sideways ("path:line: ..."),
// a declared library that is not in the graph, a cycle, a library that
// builds on the program frame, or a folder of the tree that is no library.
[[nodiscard]] std::vector<std::string> CheckLayers(const std::filesystem::path& sourceRoot,
                                                   const TLayerGraph& graph);

}  // namespace zorv::testing
