/*
 * Checks a source tree against a declared graph of libraries and collects a message for each
 * fault. ParseLayerGraph makes the graph from text, LayersBelow follows it to everything a folder
 * rests on, and CheckLayers first judges the graph itself, then passes each source file to
 * CheckFile. Nothing stops at the first fault, so one run lists them all.
 */
#include "layers/LayerCheck.h"

#include <fstream>
#include <regex>
#include <sstream>

namespace zorv::testing {

namespace fs = std::filesystem;

TLayerGraph ParseLayerGraph(const std::string& text) {
  TLayerGraph graph;
  std::istringstream lines(text);
  std::string line;
  while (std::getline(lines, line)) {
    const size_t colon = line.find(':');
    if (colon == std::string::npos) continue;
    // Creates the entry even when no words follow, as in "low:". That matters because a folder
    // counts as a library by being a key of the graph.
    std::vector<std::string>& deps = graph[line.substr(0, colon)];
    std::istringstream words(line.substr(colon + 1));
    std::string word;
    while (words >> word) deps.push_back(word);
  }
  return graph;
}

// Walks the graph with a list of folders still to visit. The start folder is not put in the
// result, so it turns up there only if a cycle leads back to it: "a: b" and "b: a" give {a, b} for
// a.
std::set<std::string> LayersBelow(const TLayerGraph& graph, const std::string& folder) {
  std::set<std::string> below;
  std::vector<std::string> todo{folder};
  while (!todo.empty()) {
    const std::string next = todo.back();
    todo.pop_back();
    const auto found = graph.find(next);
    if (found == graph.end()) continue;
    for (const std::string& dep : found->second) {
      // Only a newly found folder is queued, which is what ends the walk on a cycle.
      if (below.insert(dep).second) todo.push_back(dep);
    }
  }
  return below;
}

namespace {

std::string Joined(const std::set<std::string>& names) {
  std::string text;
  for (const std::string& name : names) text += (text.empty() ? "" : ", ") + name;
  return text.empty() ? "nothing" : text;
}

void CheckFile(const fs::path& file, const std::string& shown, const std::string& folder,
               const std::set<std::string>& below, const TLayerGraph& graph, std::vector<std::string>& faults) {
  // Takes the first folder and the rest of a quoted path; includes without a slash do not match.
  // The last quote is escaped because a plain one after the bracket would end the raw string.
  static const std::regex kInclude(R"(^\s*#\s*include\s*"([^"/]+)/([^"]*)\")");
  std::ifstream in(file);
  std::string line;
  int number = 0;
  while (std::getline(in, line)) {
    ++number;
    if (line.find("include") == std::string::npos) continue;
    std::smatch match;
    if (!std::regex_search(line, match, kInclude)) continue;
    const std::string target = match[1];
    // Folders that the graph does not know, such as those of outside libraries, are passed over.
    if (target == folder || !graph.contains(target) || below.contains(target)) continue;
    faults.push_back(shown + ":" + std::to_string(number) + ": " + folder + " includes " + target + "/" +
                     std::string(match[2]) + ", but it builds only on " + Joined(below));
  }
}

}  // namespace

std::vector<std::string> CheckLayers(const fs::path& sourceRoot, const TLayerGraph& graph) {
  std::vector<std::string> faults;
  for (const auto& [folder, deps] : graph) {
    for (const std::string& dep : deps) {
      if (!graph.contains(dep)) faults.push_back(folder + " builds on " + dep + ", which is no library");
      if (dep == "frame") faults.push_back(folder + " builds on the program frame, which nothing may use");
    }
    if (LayersBelow(graph, folder).contains(folder)) faults.push_back(folder + " builds on itself through a cycle");
  }
  std::error_code error;
  for (const fs::directory_entry& entry : fs::directory_iterator(sourceRoot, error)) {
    if (!entry.is_directory()) continue;
    const std::string folder = entry.path().filename().string();
    if (!graph.contains(folder)) {
      faults.push_back(folder + "/ is a folder of the tree but no library");
      continue;
    }
    const std::set<std::string> below = LayersBelow(graph, folder);
    for (const fs::directory_entry& file : fs::recursive_directory_iterator(entry.path(), error)) {
      const std::string extension = file.path().extension().string();
      if (!file.is_regular_file() || (extension != ".h" && extension != ".cpp")) continue;
      // Relative to the parent of the root, so messages begin with the root's own name, as in
      // "src/low/Up.cpp".
      const std::string shown = fs::relative(file.path(), sourceRoot.parent_path()).generic_string();
      CheckFile(file.path(), shown, folder, below, graph, faults);
    }
  }
  return faults;
}

}  // namespace zorv::testing
