// Writes the seed files of the map tree fuzz corpus into the folder given:
// trees made by our own writer, from a root alone to one with maps, an area
// with encounters, inherited settings, start positions and an unknown chunk.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "data/LD_MapTree.h"

namespace {

// An existing file of that name is replaced, so running the tool again refreshes the corpus in
// place.
void Save(const std::filesystem::path& folder, const std::string& name, zorv::TLcfMapTree& tree) {
  const std::vector<uint8_t> bytes = tree.SaveToBytes();
  std::ofstream file(folder / name, std::ios::binary);
  file.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// Each call appends the ID to TreeOrder, so nodes are listed in call order and a repeated ID would
// be listed twice. Callers below finish with the returned reference before adding the next node.
zorv::TLcfMapTreeItem& AddNode(zorv::TLcfMapTree& tree, int32_t id, int32_t parent, uint8_t type) {
  zorv::TLcfMapTreeItem& node = tree.GetOrCreate(id);
  node.Name = "Node" + std::to_string(id);
  node.ParentID = parent;
  node.NodeType = type;
  tree.TreeOrder.push_back(id);
  return node;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: make_maptree_corpus FOLDER\n");
    return 2;
  }
  const std::filesystem::path folder = argv[1];
  // Must precede the first Save, since opening an ofstream doesn't create missing folders.
  std::filesystem::create_directories(folder);

  zorv::TLcfMapTree root;
  AddNode(root, 0, 0, 0);
  Save(folder, "root.lmt", root);

  zorv::TLcfMapTree tree;
  AddNode(tree, 0, 0, 0);
  zorv::TLcfMapTreeItem& town = AddNode(tree, 1, 0, 1);
  town.MusicMode = zorv::kMapMusicPlay;
  town.Music.Name = "Town";
  town.Music.Volume = 80;
  town.BackdropMode = zorv::kMapBackdropPicture;
  town.BackdropName = "Grass";
  town.Teleport = zorv::kMapPermissionAllowed;
  town.Save = zorv::kMapPermissionForbidden;
  town.Encounters.GetOrCreate(1).MonsterGroupID = 4;
  town.EncounterSteps = 40;
  // Child of node 1 that sets only Escape, leaving music, backdrop, teleport and save as
  // GetOrCreate made them.
  zorv::TLcfMapTreeItem& house = AddNode(tree, 2, 1, 1);
  house.Escape = zorv::kMapPermissionForbidden;
  zorv::TLcfMapTreeItem& field = AddNode(tree, 3, 1, zorv::kMapNodeArea);
  field.AreaRect = {5, 5, 10, 10};
  // Encounter IDs are per node: entry 1 is group 2 here but group 4 in node 1.
  field.Encounters.GetOrCreate(1).MonsterGroupID = 2;
  field.Encounters.GetOrCreate(2).MonsterGroupID = 7;
  // Chunk 60 carries two payload bytes, giving the reader an unknown chunk that isn't empty.
  field.UnknownChunks().push_back({60, {9, 9}});
  tree.ExtraValue = 2;
  tree.StartPositions.Points[zorv::TLcfMapStartPosition::kParty] = {1, 4, 6};
  // The two start positions refer to different nodes, 1 and 2, both added above.
  tree.StartPositions.Points[zorv::TLcfMapStartPosition::kAirship] = {2, 1, 1};
  Save(folder, "tree.lmt", tree);
  return 0;
}
