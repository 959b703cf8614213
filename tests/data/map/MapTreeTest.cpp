// The map tree file: its layout and errors, the nodes' chunks, inherited
// settings, random encounters and start positions.
#include <gtest/gtest.h>

#include <functional>

#include "MapTestBytes.h"
#include "data/LD_MapTree.h"

namespace zorv {
namespace {

using testing::Chunk;
using testing::Concat;
using testing::IntChunk;
using testing::ListBytes;
using testing::Number;
using testing::ReadRecord;
using testing::RecordBytes;
using testing::TBytes;
using testing::Text;
using testing::TextChunk;

// The same text is expected from failed lookups and from a tree file whose order names an absent
// map.
constexpr const char* kNoMap = "Event script referenced a map that does not exist.";

// `WriteToStream` writes the node list alone. The signature, order, extra value and start
// positions are added by `SaveToBytes`, so this gives the middle part of an expected file.
TBytes ListOnly(TLcfMapTree& tree) {
  TStreamWriter writer;
  tree.WriteToStream(writer);
  return writer.Bytes();
}

// An area rectangle is four 32-bit numbers of fixed size, low byte first, 16 bytes in all. It does
// not use the variable-length form that `Number` writes.
TBytes RectBytes(int32_t left, int32_t top, int32_t right, int32_t bottom) {
  TBytes bytes;
  for (int32_t value : {left, top, right, bottom}) {
    // The cast to unsigned keeps the shifts well defined for negative coordinates.
    for (int shift = 0; shift < 32; shift += 8) bytes.push_back(static_cast<uint8_t>(uint32_t(value) >> shift));
  }
  return bytes;
}

// Adds or reuses a node and returns the tree's own object, so a caller can set further fields on
// the result. The default type makes an ordinary map and not an area.
TLcfMapTreeItem& Node(TLcfMapTree& tree, int32_t id, int32_t parent, uint8_t type = 1) {
  TLcfMapTreeItem& node = tree.GetOrCreate(id);
  node.ParentID = parent;
  node.NodeType = type;
  return node;
}

TEST(LcfMapTree, FileIsSignatureNodesOrderValueAndStartPositions) {
  const TBytes nodes =
      ListBytes({{0, RecordBytes({TextChunk(1, "Game")})}, {1, RecordBytes({TextChunk(1, "Town"), Chunk(4, {1})})}});
  const TBytes start = RecordBytes({IntChunk(1, 1), IntChunk(2, 3), IntChunk(3, 4), IntChunk(31, 2), IntChunk(33, 9)});
  TLcfMapTree tree;
  // After the nodes come the count 2, the IDs 1 and 0, the extra value 7 and the start record. The
  // order differs from the order of the nodes, so the two cannot be mixed up unnoticed.
  tree.LoadFromBytes(Concat({Text("LcfMapTree"), nodes, Number(2), Number(1), Number(0), Number(7), start}));
  ASSERT_EQ(tree.Count(), 2);
  EXPECT_EQ(tree.Get(0).Name, "Game");
  EXPECT_EQ(tree.Get(1).Name, "Town");
  EXPECT_EQ(tree.TreeOrder, (std::vector<int32_t>{1, 0}));
  EXPECT_EQ(tree.ExtraValue, 7);
  EXPECT_EQ(tree.StartPosition(0), (TLcfStartPoint{1, 3, 4}));
  // Only chunks 31 and 33 are stored for the airship, so its X stays 0.
  EXPECT_EQ(tree.StartPosition(TLcfMapStartPosition::kAirship), (TLcfStartPoint{2, 0, 9}));
  // A position without chunks and an index outside the range both give an empty point and raise no
  // error.
  EXPECT_EQ(tree.StartPosition(1), TLcfStartPoint{});
  EXPECT_EQ(tree.StartPosition(4), TLcfStartPoint{});

  // The node part is taken from the tree's own writer, so this checks the layout around the list.
  // The bytes of the node records are left to the round trip test.
  EXPECT_EQ(tree.SaveToBytes(),
            Concat({Text("LcfMapTree"), ListOnly(tree), Number(2), Number(1), Number(0), Number(7), start}));
}

TEST(LcfMapTree, BrokenFilesRaiseTheirErrorAndLeaveNoTree) {
  const TBytes nodes = ListBytes({{0, RecordBytes({})}, {1, RecordBytes({})}});
  const TBytes start = RecordBytes({IntChunk(1, 1)});
  struct TCase {
    const char* What;
    TBytes File;
    const char* Message;  // nullptr: the stream read error
  };
  // The cases share this one pointer, and the check after the load compares pointers to pick out
  // the signature cases.
  const char* kSignature = "Event script referenced a \"shigunichi\" that does not exist.";
  const TCase cases[] = {
      {"empty file", {}, kSignature},
      {"map file signature", Concat({Text("LcfMapUnit"), nodes}), kSignature},
      {"signature cut", {0x0A, 'L', 'c', 'f'}, kSignature},
      {"order names a missing map",
       Concat({Text("LcfMapTree"), nodes, Number(2), Number(0), Number(9), Number(0), start}), kNoMap},
      {"order count of four billion", Concat({Text("LcfMapTree"), nodes, Number(0xFFFFFFFF), Number(0)}), nullptr},
      {"no value after the order", Concat({Text("LcfMapTree"), nodes, Number(1), Number(0)}), nullptr},
      {"no start positions", Concat({Text("LcfMapTree"), nodes, Number(0), Number(0)}), nullptr},
      {"start positions cut", Concat({Text("LcfMapTree"), nodes, Number(0), Number(0), {0x01, 0x01}}), nullptr},
      {"node count of four billion", Concat({Text("LcfMapTree"), Number(0xFFFFFFFF), Number(1)}), nullptr},
  };
  for (const TCase& c : cases) {
    TLcfMapTree tree;
    // The tree starts with a node and an order, so finding it empty afterwards proves that the
    // load cleared it.
    Node(tree, 5, 0);
    tree.TreeOrder = {5};
    try {
      tree.LoadFromBytes(c.File);
      ADD_FAILURE() << c.What << ": no error";
    } catch (const EStreamReadError&) {
      // Cases without a message must end here. A signature that is cut short does not: it
      // announces ten characters and has three, yet counts as a wrong signature.
      EXPECT_EQ(c.Message, nullptr) << c.What;
    } catch (const std::runtime_error& error) {
      ASSERT_NE(c.Message, nullptr) << c.What << ": " << error.what();
      EXPECT_STREQ(error.what(), c.Message) << c.What;
    }
    // Once the signature is accepted, a failure must leave nothing behind, neither the old node 5
    // nor nodes already read from the broken file. For a wrong signature the state of the tree is
    // not checked.
    if (c.Message != kSignature) {
      EXPECT_EQ(tree.Count(), 0) << c.What;
      EXPECT_TRUE(tree.TreeOrder.empty()) << c.What;
    }
  }
}

TEST(LcfMapTree, NodeChunks) {
  TLcfMapTreeItem node(3);
  EXPECT_EQ(node.EncounterSteps, 25);
  EXPECT_EQ(node.Music.Name, "(OFF)");
  const TBytes encounters = ListBytes({{1, RecordBytes({IntChunk(1, 6)})}, {2, RecordBytes({})}});
  // The types, modes and permissions are chunks of one byte, while the parent, encounter steps and
  // group are variable-length numbers. Music and encounters are records nested in their chunk.
  ReadRecord(node, RecordBytes({TextChunk(1, "Cave"), IntChunk(2, 1), Chunk(4, {2}), Chunk(11, {2}),
                                Chunk(12, RecordBytes({TextChunk(1, "Dark")})), Chunk(21, {2}), TextChunk(22, "Rock"),
                                Chunk(31, {2}), Chunk(32, {1}), Chunk(33, {2}), Chunk(41, encounters), IntChunk(44, 50),
                                Chunk(51, RectBytes(5, 6, 10, 12))}));
  EXPECT_EQ(node.Name, "Cave");
  EXPECT_EQ(node.ParentID, 1);
  EXPECT_TRUE(node.IsArea());
  EXPECT_EQ(node.MusicMode, kMapMusicPlay);
  EXPECT_EQ(node.Music.Name, "Dark");
  EXPECT_EQ(node.BackdropMode, kMapBackdropPicture);
  EXPECT_EQ(node.BackdropName, "Rock");
  EXPECT_EQ(node.Teleport, kMapPermissionForbidden);
  EXPECT_EQ(node.Escape, kMapPermissionAllowed);
  EXPECT_EQ(node.Save, kMapPermissionForbidden);
  ASSERT_EQ(node.Encounters.Count(), 2);
  EXPECT_EQ(node.Encounters.Items(0)->MonsterGroupID, 6);
  EXPECT_EQ(node.Encounters.Items(1)->MonsterGroupID, 1) << "an encounter without its chunk is group 1";
  EXPECT_EQ(node.EncounterSteps, 50);
  EXPECT_EQ(node.AreaRect, (std::array<int32_t, 4>{5, 6, 10, 12}));

  // Blocks of the wrong length are skipped.
  ReadRecord(node, RecordBytes({Chunk(4, {2, 0}), Chunk(51, TBytes(12, 1))}));
  // The first byte of the refused type chunk is 2, which would make the node an area if it were
  // used. The cave's values are gone as well, because reading a record first returns it to its
  // initial values.
  EXPECT_FALSE(node.IsArea());
  // A rectangle of 12 bytes is refused whole. Its first three numbers are not taken over.
  EXPECT_EQ(node.AreaRect, (std::array<int32_t, 4>{}));
  EXPECT_EQ(node.EncounterSteps, 25);
}

TEST(LcfMapTree, AreaContainsItsRectangleWithoutRightAndBottom) {
  TLcfMapTreeItem area(2);
  // Left and top belong to the area, right and bottom do not, so it covers tiles 5 to 9 on both
  // axes.
  area.AreaRect = {5, 5, 10, 10};
  EXPECT_TRUE(area.AreaContains(5, 5));
  EXPECT_TRUE(area.AreaContains(9, 9));
  EXPECT_FALSE(area.AreaContains(10, 10));
  // Here only the bottom edge rules the tile out, and in the next check only the left edge, so
  // each axis is tested by itself.
  EXPECT_FALSE(area.AreaContains(9, 10));
  EXPECT_FALSE(area.AreaContains(4, 5));
}

TEST(LcfMapTree, SettingsAreDecidedByTheNearestNodeThatSetsThem) {
  TLcfMapTree tree;
  // The root is its own parent, so the climb needs a stop other than reaching an absent parent.
  Node(tree, 0, 0, 0);
  Node(tree, 1, 0).MusicMode = kMapMusicPlay;
  Node(tree, 2, 1).Teleport = kMapPermissionForbidden;
  Node(tree, 3, 2).MusicMode = kMapMusicUnchanged;
  Node(tree, 5, 6);
  Node(tree, 6, 5);  // a cycle the editor would never write
  Node(tree, 7, 7);
  // The setting is passed as a member pointer, so one climb through the parents serves music and
  // permissions alike.
  const auto music = &TLcfMapTreeItem::MusicMode;
  // Node 2 has no music setting of its own, so the climb goes on to its parent, node 1.
  EXPECT_EQ(tree.DecidingNode(2, music), &tree.Get(1));
  // Leaving the music unchanged is a setting too. It stops the climb at node 3, although node 1
  // further up plays a tune.
  EXPECT_EQ(tree.DecidingNode(3, music), &tree.Get(3));
  EXPECT_EQ(tree.DecidingNode(1, music), &tree.Get(1));
  EXPECT_EQ(tree.DecidingNode(0, music), nullptr);
  EXPECT_EQ(tree.DecidingNode(3, &TLcfMapTreeItem::Teleport), &tree.Get(2));
  // Settings pass from parent to child only: what node 2 forbids does not reach node 1.
  EXPECT_EQ(tree.DecidingNode(1, &TLcfMapTreeItem::Teleport), nullptr);
  // Nodes 5 and 6 are each other's parent, and node 7 is its own. The search must end with no
  // result instead of running forever.
  EXPECT_EQ(tree.DecidingNode(5, music), nullptr);
  EXPECT_EQ(tree.DecidingNode(7, music), nullptr);
  EXPECT_EQ(tree.DecidingNode(42, music), nullptr);
}

TEST(LcfMapTree, EncountersOfTheMapAndItsAreasAtTheTile) {
  TLcfMapTree tree;
  Node(tree, 1, 0).Encounters.GetOrCreate(1).MonsterGroupID = 4;
  Node(tree, 2, 1).Encounters.GetOrCreate(1).MonsterGroupID = 8;  // a child map, not an area
  TLcfMapTreeItem& area = Node(tree, 3, 1, kMapNodeArea);
  area.AreaRect = {5, 5, 10, 10};
  area.Encounters.GetOrCreate(1).MonsterGroupID = 2;
  area.Encounters.GetOrCreate(2).MonsterGroupID = 7;
  TLcfMapTreeItem& other = Node(tree, 4, 2, kMapNodeArea);  // an area of another map
  other.AreaRect = {0, 0, 100, 100};
  other.Encounters.GetOrCreate(1).MonsterGroupID = 9;
  // The map's own groups come first, then those of the areas directly below it that contain the
  // tile. Child map 2 adds nothing, and area 4 belongs to map 2, so its 9 is absent.
  EXPECT_EQ(tree.EncounterGroups(1, 5, 5), (std::vector<int32_t>{4, 2, 7}));
  EXPECT_EQ(tree.EncounterGroups(1, 9, 9), (std::vector<int32_t>{4, 2, 7}));
  // Tile (10, 10) is just outside area 3, which leaves the map's own group.
  EXPECT_EQ(tree.EncounterGroups(1, 10, 10), (std::vector<int32_t>{4}));
  // Map 2 does not inherit group 4 from its parent: encounters are not passed down as settings
  // are.
  EXPECT_EQ(tree.EncounterGroups(2, 5, 5), (std::vector<int32_t>{8, 9}));
  EXPECT_TRUE(tree.EncounterGroups(42, 5, 5).empty());
}

TEST(LcfMapTree, LookupsRaiseTheMapError) {
  TLcfMapTree tree;
  Node(tree, 0, 0, 0);
  Node(tree, 2, 0);
  // The nodes have IDs 0 and 2 at positions 0 and 1. Position 1 therefore exists while ID 1 does
  // not, which the first lookup below relies on.
  EXPECT_EQ(tree.GetAt(1).ID, 2);
  for (const std::function<void()>& lookup : std::initializer_list<std::function<void()>>{
           [&] { static_cast<void>(tree.Get(1)); },
           [&] { static_cast<void>(tree.Get(3)); },
           [&] { static_cast<void>(tree.GetAt(2)); },
           [&] { static_cast<void>(tree.GetAt(-1)); },
       }) {
    try {
      lookup();
      ADD_FAILURE() << "no error";
    } catch (const ELcfError& error) {
      EXPECT_STREQ(error.what(), kNoMap);
    }
  }
}

TEST(LcfMapTree, LoadsFromTheGameFolderWhateverTheLetterCase) {
  testing::TTempFolder folder;
  TLcfMapTree written;
  Node(written, 0, 0, 0).Name = "Game";
  // Every ID in the order must belong to a node of the tree, or the load would be refused.
  written.TreeOrder = {0};
  folder.Write("zorv_rt.LMT", written.SaveToBytes());
  TLcfMapTree tree;
  tree.Load(folder.Path());
  EXPECT_EQ(tree.Get(0).Name, "Game");

  testing::TTempFolder empty;
  try {
    tree.Load(empty.Path());
    ADD_FAILURE() << "no error";
  } catch (const std::runtime_error& error) {
    // The message must contain the file name as the loader spells it.
    EXPECT_NE(std::string(error.what()).find("ZORV_RT.lmt"), std::string::npos) << error.what();
  }
}

TEST(LcfMapTree, FindGameFilePrefersTheExactName) {
  testing::TTempFolder folder;
  // Both spellings may stand side by side where letter case counts. The exact one must win,
  // whatever order the folder is listed in.
  folder.Write("Map0001.lmu", {1});
  folder.Write("MAP0001.LMU", {2});
  folder.Write("map0002.lmu", {3});
  const std::filesystem::path base = folder.Path();
  EXPECT_EQ(FindGameFile(folder.Path(), "Map0001.lmu"), (base / "Map0001.lmu").string());
  EXPECT_EQ(FindGameFile(folder.Path(), "Map0002.lmu"), (base / "map0002.lmu").string());
  // When nothing matches, the result is the path as it was asked for, so a caller that fails to
  // open it can still name the file. An absent folder is treated the same way and must not throw.
  EXPECT_EQ(FindGameFile(folder.Path(), "Map0003.lmu"), (base / "Map0003.lmu").string());
  EXPECT_EQ(FindGameFile(folder.Path() + "/missing", "Map0001.lmu"), (base / "missing" / "Map0001.lmu").string());
}

// These records need no repair step: any value the filler puts into them can be written and read
// back.
TEST(LcfMapTree, RecordsRoundTrip) {
  {
    TLcfMapTreeItem record(1), fresh(1);
    testing::ExpectRoundTrip(record, fresh, "map tree node");
  }
  {
    TLcfEncountItem record(1), fresh(1);
    testing::ExpectRoundTrip(record, fresh, "encounter");
  }
  {
    TLcfMapStartPosition record, fresh;
    testing::ExpectRoundTrip(record, fresh, "start positions");
  }
}

}  // namespace
}  // namespace zorv
