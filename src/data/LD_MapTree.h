// The map tree (ZORV_RT.lmt): every map and area of the game with the
// settings children inherit (music, battle backdrop, permissions), the
// random encounters, and the start positions of the party and vehicles.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "data/Catalog.h"
#include "data/LD_System.h"

namespace zorv {

inline constexpr const char* kMapTreeSignature = "LcfMapTree";
inline constexpr const char* kMapTreeFileName = "ZORV_RT.lmt";

// The path of `name` inside `folder`, found whatever the letter case of the
// file there (game files come from Windows). The name is bytes in the game's
// code page; the file may carry those bytes or the name in UTF-8. When no
// file matches, the path as asked, so that opening it fails with that name.
std::string FindGameFile(const std::string& folder, const std::string& name);

// One random encounter: a monster group.
class TLcfEncountItem : public TCatalogItem {
 public:
  explicit TLcfEncountItem(int32_t id);
  void DescribeFields(TCatalogFields& fields) override;

  int32_t MonsterGroupID = 1;
};

class TLcfEncount : public TCatalogOf<TLcfEncountItem> {};

// How a node takes a setting: from its parent (0), or by itself.
inline constexpr uint8_t kMapSettingInherit = 0;
// Music of a node.
inline constexpr uint8_t kMapMusicUnchanged = 1;  // events decide
inline constexpr uint8_t kMapMusicPlay = 2;       // play the node's music
// Battle backdrop of a node.
inline constexpr uint8_t kMapBackdropTerrain = 1;  // from the terrain under the party
inline constexpr uint8_t kMapBackdropPicture = 2;  // the node's picture
// Teleport, escape and save permissions: 1 allowed, any other non-zero value
// forbidden.
inline constexpr uint8_t kMapPermissionAllowed = 1;
inline constexpr uint8_t kMapPermissionForbidden = 2;
// Node type of an area: a rectangle of its parent map.
inline constexpr uint8_t kMapNodeArea = 2;

// A node of the tree: a map or an area; ID = map ID.
class TLcfMapTreeItem : public TCatalogItem {
 public:
  explicit TLcfMapTreeItem(int32_t id);
  void DescribeFields(TCatalogFields& fields) override;

  [[nodiscard]] bool IsArea() const { return NodeType == kMapNodeArea; }
  // The tile lies inside the area rectangle (right and bottom exclusive).
  [[nodiscard]] bool AreaContains(int32_t x, int32_t y) const {
    return x >= AreaRect[0] && y >= AreaRect[1] && x < AreaRect[2] && y < AreaRect[3];
  }

  std::string Name;
  int32_t ParentID = 0;  // 0 for the root
  int32_t Unused3 = 0;
  uint8_t NodeType = 0;  // kMapNodeArea, or a map
  int32_t Unused5 = 0;
  int32_t Unused6 = 0;
  uint8_t Unused7 = 0;
  uint8_t MusicMode = kMapSettingInherit;
  TLcfMusic Music;
  uint8_t BackdropMode = kMapSettingInherit;
  std::string BackdropName;  // folder "Backdrop"
  uint8_t Teleport = kMapSettingInherit;
  uint8_t Escape = kMapSettingInherit;
  uint8_t Save = kMapSettingInherit;
  TLcfEncount Encounters;
  int32_t EncounterSteps = 25;  // average steps between random battles
  // Left, top, right, bottom in tiles (right and bottom exclusive).
  std::array<int32_t, 4> AreaRect{};
};

// A start position: a map and a tile on it.
struct TLcfStartPoint {
  int32_t MapID = 0;
  int32_t X = 0;
  int32_t Y = 0;
  friend bool operator==(const TLcfStartPoint&, const TLcfStartPoint&) = default;
};

// Where the party and the three vehicles start a new game.
class TLcfMapStartPosition : public TCatalogBaseItem {
 public:
  static constexpr int kParty = 0, kBoat = 1, kShip = 2, kAirship = 3;

  void DescribeFields(TCatalogFields& fields) override;
  // 0 the party, 1 to 3 the vehicles; a zero position for any other index.
  [[nodiscard]] TLcfStartPoint Position(int index) const;

  std::array<TLcfStartPoint, 4> Points{};
};

class TLcfMapTree : public TCatalogOf<TLcfMapTreeItem> {
 public:
  // Raise "Event script referenced a map that does not exist." when there is
  // no such node.
  [[nodiscard]] TLcfMapTreeItem& Get(int32_t mapId) const;
  [[nodiscard]] TLcfMapTreeItem& GetAt(int index) const;
  [[nodiscard]] TLcfStartPoint StartPosition(int index) const { return StartPositions.Position(index); }

  // The first node, from `mapId` up through its parents, whose `setting` is
  // not "same as parent"; nullptr when none up to the root decides (or the
  // map is not in the tree). A cycle of parents ends the walk.
  [[nodiscard]] const TLcfMapTreeItem* DecidingNode(int32_t mapId, uint8_t TLcfMapTreeItem::*setting) const;
  // The monster groups of random encounters at a tile of a map: the map
  // node's and those of every area of that map containing the tile, in tree
  // order. Whether a group may appear on the terrain is the caller's test.
  [[nodiscard]] std::vector<int32_t> EncounterGroups(int32_t mapId, int32_t x, int32_t y) const;

  // Empties the tree, the order and the start positions.
  void Reset();
  // The file's content after the signature: the nodes, the tree order (every
  // ID of which must be a node), one more integer and the start positions.
  void ReadFile(TStreamReader& stream);
  void WriteFile(TStreamWriter& stream);
  // A whole file, with its signature.
  void LoadFromBytes(const std::vector<uint8_t>& bytes);
  [[nodiscard]] std::vector<uint8_t> SaveToBytes();
  void LoadFromFile(const std::string& path);
  // Reads ZORV_RT.lmt of the game folder.
  void Load(const std::string& gameFolder);

  std::vector<int32_t> TreeOrder;  // node IDs in the editor's display order
  int32_t ExtraValue = 0;          // not used by the player; kept to be written back
  TLcfMapStartPosition StartPositions;
};

}  // namespace zorv
