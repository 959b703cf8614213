/*
 * Reads and writes the map tree: the map and area nodes, their order, one extra number and the
 * start positions, in that sequence. It also answers questions that span several nodes, such as
 * which ancestor decides an inherited setting and which monster groups apply at a position.
 * FindGameFile resolves a game file name against the real folder, tolerating differences in case
 * and encoding, and Load uses it to find the tree's file.
 */
#include "data/LD_MapTree.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

#include "data/TextEncoding.h"

namespace zorv {
namespace {

constexpr const char* kNoMap = "Event script referenced a map that does not exist.";

// The regular file of `folder` that `name` (bytes in `codePage`) names:
// named with those bytes or in UTF-8, letters compared without regard to
// case. Among several, the one spelt as the UTF-8 form of the name, else the
// smallest, so the choice does not depend on the order the folder lists its
// files in. Empty when there is none.
std::string MatchGameFile(const std::string& folder, const std::string& name, int codePage) {
  namespace fs = std::filesystem;
  const std::string wanted = FileNameKey(codePage, name);
  const std::string utf8 = ToUtf8(codePage, name);
  std::string found;
  std::error_code error;
  // The error_code overloads keep an unreadable folder from throwing: the loop ends and whatever
  // was found so far is returned.
  for (fs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
    const std::string candidate = it->path().filename().string();
    const std::optional<std::string> utf8_key = Utf8FileNameKey(candidate);
    // A candidate passes if either reading of its name matches. When there is no UTF-8 key, the
    // empty optional is unequal to any string, so only the code page comparison can accept it.
    if (FileNameKey(codePage, candidate) != wanted && utf8_key != wanted) continue;
    std::error_code kind_error;
    if (!it->is_regular_file(kind_error)) continue;
    if (candidate == utf8) return candidate;
    if (found.empty() || candidate < found) found = candidate;
  }
  return found;
}

}  // namespace

std::string FindGameFile(const std::string& folder, const std::string& name) {
  namespace fs = std::filesystem;
  const fs::path asked = fs::path(folder) / name;
  std::error_code error;
  // An exact hit skips listing the folder.
  if (fs::is_regular_file(asked, error)) return asked.string();
  std::string found = MatchGameFile(folder, name, GameCodePage());
  // A game in another code page may still name a file in Shift-JIS, the
  // editor's own code page.
  const bool high = std::any_of(name.begin(), name.end(), [](char c) { return static_cast<unsigned char>(c) >= 0x80; });
  if (found.empty() && high && GameCodePage() != kShiftJisCodePage) {
    found = MatchGameFile(folder, name, kShiftJisCodePage);
  }
  // When nothing matches, the path as asked is returned, so a result doesn't prove that the file
  // exists.
  return found.empty() ? asked.string() : (fs::path(folder) / found).string();
}

// --- TLcfEncountItem --------------------------------------------------------

TLcfEncountItem::TLcfEncountItem(int32_t id) : TCatalogItem(id) {}

void TLcfEncountItem::DescribeFields(TCatalogFields& fields) {
  fields.Int(1, "monster_group_id", MonsterGroupID, 0, 1);
}

// --- TLcfMapTreeItem --------------------------------------------------------

TLcfMapTreeItem::TLcfMapTreeItem(int32_t id) : TCatalogItem(id) {}

void TLcfMapTreeItem::DescribeFields(TCatalogFields& fields) {
  fields.String(1, "name", Name);
  fields.Int(2, "parent_id", ParentID);
  fields.Int(3, "unused_3", Unused3);
  fields.Block(4, "node_type", &NodeType, 1);
  fields.Int(5, "unused_5", Unused5);
  fields.Int(6, "unused_6", Unused6);
  fields.Byte(7, "unused_7", Unused7);
  fields.Block(11, "music_mode", &MusicMode, 1);
  fields.Record(12, "music", Music);
  fields.Block(21, "backdrop_mode", &BackdropMode, 1);
  fields.String(22, "backdrop_name", BackdropName);
  fields.Block(31, "teleport", &Teleport, 1);
  fields.Block(32, "escape", &Escape, 1);
  fields.Block(33, "save", &Save, 1);
  fields.List(41, "encounters", Encounters);
  fields.Int(44, "encounter_steps", EncounterSteps, 25);
  fields.Block(51, "area_rect", AreaRect.data(), sizeof(AreaRect), TElementType::Int32);
}

// --- TLcfMapStartPosition ---------------------------------------------------

void TLcfMapStartPosition::DescribeFields(TCatalogFields& fields) {
  static constexpr const char* kNames[4][3] = {
      {"party_map_id", "party_x", "party_y"},
      {"boat_map_id", "boat_x", "boat_y"},
      {"ship_map_id", "ship_x", "ship_y"},
      {"airship_map_id", "airship_x", "airship_y"},
  };
  // Each point takes three chunks in its own block of ten: the party has 1 to 3, the boat 11 to
  // 13, the airship 31 to 33. The name table has four rows, so a fifth point would need a row of
  // its own.
  for (uint32_t i = 0; i < Points.size(); ++i) {
    fields.Int(10 * i + 1, kNames[i][0], Points[i].MapID);
    fields.Int(10 * i + 2, kNames[i][1], Points[i].X);
    fields.Int(10 * i + 3, kNames[i][2], Points[i].Y);
  }
}

TLcfStartPoint TLcfMapStartPosition::Position(int index) const {
  // An index outside the array, negative ones included, gives a default start point and no error.
  return index >= 0 && index < static_cast<int>(Points.size()) ? Points[static_cast<size_t>(index)] : TLcfStartPoint{};
}

// --- TLcfMapTree ------------------------------------------------------------

TLcfMapTreeItem& TLcfMapTree::Get(int32_t mapId) const { return GetOrThrow(mapId, kNoMap); }

// Takes a position in the list, not a map ID, yet reports a bad one with the same error as Get.
TLcfMapTreeItem& TLcfMapTree::GetAt(int index) const {
  TLcfMapTreeItem* node = Items(index);
  if (node == nullptr) throw ELcfError(kNoMap);
  return *node;
}

// Climbs from the map through its parents to the first node whose chosen member isn't "inherit".
// Null means that none decides: the map is unknown, a parent is missing, a node is its own parent,
// or the parents form a cycle.
const TLcfMapTreeItem* TLcfMapTree::DecidingNode(int32_t mapId, uint8_t TLcfMapTreeItem::*setting) const {
  const TLcfMapTreeItem* node = Find(mapId);
  // A tree has no path longer than its node count; a longer one is a cycle.
  for (int steps = 0; node != nullptr && steps <= Count(); ++steps) {
    if (node->*setting != kMapSettingInherit) return node;
    if (node->ParentID == node->ID) return nullptr;
    node = Find(node->ParentID);
  }
  return nullptr;
}

std::vector<int32_t> TLcfMapTree::EncounterGroups(int32_t mapId, int32_t x, int32_t y) const {
  std::vector<int32_t> groups;
  const auto add = [&groups](const TLcfMapTreeItem& node) {
    for (int i = 0; i < node.Encounters.Count(); ++i) groups.push_back(node.Encounters.Items(i)->MonsterGroupID);
  };
  // The map's own groups come first, then those of matching areas in list order. Duplicates stay,
  // so a group listed by both the map and an area appears twice.
  if (const TLcfMapTreeItem* map = Find(mapId)) add(*map);
  for (int i = 0; i < Count(); ++i) {
    const TLcfMapTreeItem& node = *Items(i);
    // Only direct child areas count. The ID comparison keeps a node that names itself as parent
    // from being added a second time.
    if (node.IsArea() && node.ParentID == mapId && node.ID != mapId && node.AreaContains(x, y)) add(node);
  }
  return groups;
}

void TLcfMapTree::Reset() {
  Clear();
  TreeOrder.clear();
  ExtraValue = 0;
  StartPositions.Clear();
}

void TLcfMapTree::ReadFile(TStreamReader& stream) {
  Reset();
  try {
    // The nodes must be read first, because the order list below is checked against them through
    // Get.
    ReadFromStream(stream);
    const uint32_t count = stream.ReadNumber();
    // Each ID takes at least one byte; nothing is reserved for a count the
    // file cannot hold.
    if (count > stream.Remaining()) throw EStreamReadError();
    TreeOrder.reserve(count);
    for (uint32_t i = 0; i < count; ++i) {
      const auto id = static_cast<int32_t>(stream.ReadNumber());
      static_cast<void>(Get(id));  // an ID that is not a node raises the map error
      TreeOrder.push_back(id);
    }
    ExtraValue = static_cast<int32_t>(stream.ReadNumber());
    StartPositions.ReadFromStream(stream);
  } catch (...) {
    // Any failure, even in the start positions at the very end, empties the whole tree before the
    // exception goes on, so callers never see a half-read one.
    Reset();
    throw;
  }
}

// Must write the parts in the order ReadFile expects them. The casts are reversed there: an
// ExtraValue of -1 goes out as 4294967295 and comes back as -1.
void TLcfMapTree::WriteFile(TStreamWriter& stream) {
  WriteToStream(stream);
  stream.WriteNumber(static_cast<uint32_t>(TreeOrder.size()));
  for (int32_t id : TreeOrder) stream.WriteNumber(static_cast<uint32_t>(id));
  stream.WriteNumber(static_cast<uint32_t>(ExtraValue));
  StartPositions.WriteToStream(stream);
}

void TLcfMapTree::LoadFromBytes(const std::vector<uint8_t>& bytes) {
  TStreamReader stream(bytes);
  // A wrong signature throws before ReadFile resets anything, so the tree loaded earlier survives;
  // a failure after this point leaves it empty.
  if (!ReadSignature(stream, kMapTreeSignature)) throw ELcfSignatureError();
  ReadFile(stream);
}

std::vector<uint8_t> TLcfMapTree::SaveToBytes() {
  TStreamWriter stream;
  stream.WriteString(kMapTreeSignature);
  WriteFile(stream);
  return stream.Bytes();
}

void TLcfMapTree::LoadFromFile(const std::string& path) { LoadFromBytes(ReadFileBytes(path)); }

void TLcfMapTree::Load(const std::string& gameFolder) { LoadFromFile(FindGameFile(gameFolder, kMapTreeFileName)); }

}  // namespace zorv
