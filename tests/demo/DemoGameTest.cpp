// The bundled demo game as the build makes it: its data files give back the
// JSON they were built from, every picture, tune and sound its data names is
// in the game folder in a form the player reads, and the player starts on it.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "assets/AssetLookup.h"
#include "audio/AudioClock.h"
#include "audio/MidiOutput.h"
#include "audio/MidiPlay.h"
#include "audio/WavePlayer.h"
#include "data/Json.h"
#include "data/LD_EventCodes.h"
#include "data/LD_Map.h"
#include "data/LD_MapTree.h"
#include "data/LcfFiles.h"
#include "data/StreamUtils.h"
#include "frame/GameTestSupport.h"
#include "graphics/AuroraImage.h"

#if !defined(DEMO_DATA_DIR) || !defined(DEMO_GAME_DIR) || !defined(DEMO_JSON_DIR) || !defined(ZORV_RT_PROGRAM)
#error "the build names the demo's source, game and JSON folders and the player"
#endif

namespace zorv {
namespace {

// kData holds the JSON the build starts from, kGame the files built from it, and kJson whole dumps
// of the maps. Maps appear in both JSON folders because the kData ones leave out the fields that
// come from the layout.
const std::filesystem::path kData = DEMO_DATA_DIR;
const std::filesystem::path kGame = DEMO_GAME_DIR;
const std::filesystem::path kJson = DEMO_JSON_DIR;

std::string ReadText(const std::filesystem::path& path) { return testing::TempFolder::ReadFile(path.string()); }

// Decodes a built file and writes it as JSON text. The comparisons below are textual, so key order
// and indentation count as well as values.
std::string Dump(const std::filesystem::path& file) { return DumpLcfFile(ReadFileBytes(file.string())).Dump(); }

// Empty when the JSON and the dump are equal, else where they first differ.
std::string FirstDifference(const std::string& json, const std::string& dump) {
  std::istringstream a(json), b(dump);
  std::string left, right;
  for (int line = 1;; ++line) {
    const bool more_left = static_cast<bool>(std::getline(a, left));
    const bool more_right = static_cast<bool>(std::getline(b, right));
    if (!more_left && !more_right) return {};
    // The flags are tested besides the text because a last empty line and the end of the other
    // text could otherwise look equal.
    if (!more_left || !more_right || left != right) {
      return "line " + std::to_string(line) + ": the JSON has \"" + (more_left ? left : "<end>") +
             "\", the dump of the built file \"" + (more_right ? right : "<end>") + "\"";
    }
  }
}

std::vector<std::string> MapFileNames() {
  auto tree = std::make_unique<TLcfMapTree>();
  tree->LoadFromFile((kGame / kMapTreeFileName).string());
  std::vector<std::string> names;
  for (int i = 0; i < tree->Count(); ++i) {
    // Nodes with an ID of 0 or less and area nodes are skipped, as the callers open a file in the
    // game folder for each name returned.
    const TLcfMapTreeItem* node = tree->Items(i);
    if (node->ID > 0 && !node->IsArea()) names.push_back(MapFileName(node->ID));
  }
  return names;
}

TEST(DemoGame, DataFilesGiveBackTheJsonTheyWereBuiltFrom) {
  for (const char* name : {"ZORV_RT.ldb", "ZORV_RT.lmt"}) {
    // Comparing the difference with "" instead of testing for true puts the first differing line
    // into the failure message.
    EXPECT_EQ(FirstDifference(ReadText(kData / (std::string(name) + ".json")), Dump(kGame / name)), "") << name;
  }
  const std::vector<std::string> maps = MapFileNames();
  // With an empty map tree the loop below would check nothing and the test would still pass.
  EXPECT_GE(maps.size(), 3u);
  for (const std::string& map : maps) {
    const std::string dump = Dump(kGame / map);
    EXPECT_EQ(FirstDifference(ReadText(kJson / (map + ".json")), dump), "") << map;
    // The source is the dump without the four fields that come from the
    // map's layout.
    std::istringstream lines(dump);
    std::string line, without_layout;
    while (std::getline(lines, line)) {
      // rfind(..., 0) == 0 means "starts with". The two leading spaces are part of the match, so a
      // field of the same name at a deeper indentation stays in. Each match drops one line, which
      // relies on these four values being dumped on a single line.
      const bool layout = line.rfind("  \"width\":", 0) == 0 || line.rfind("  \"height\":", 0) == 0 ||
                          line.rfind("  \"lower_layer\":", 0) == 0 || line.rfind("  \"upper_layer\":", 0) == 0;
      // getline removed the line end, so it is put back to keep the lines apart for
      // FirstDifference.
      if (!layout) without_layout += line + "\n";
    }
    EXPECT_EQ(FirstDifference(ReadText(kData / (map + ".json")), without_layout), "") << map << " in demo/data";
  }
}

// --- The assets the data names -------------------------------------------------

struct TAssetRef {
  // Where is the path Collect took to the name, in the form "ZORV_RT.ldb.monsters[3].picture_name"
  // with indexes from 0. Folder is empty when PictureFolder did not know the list, which the asset
  // test reports as a failure.
  std::string Folder, Name, Where;
};

// The folder of a picture named by a "picture_name" field, by the list it
// is in; empty for a list this test does not know.
std::string PictureFolder(const std::string& list, const TJson& record) {
  if (list == "monsters") return "Monster";
  if (list == "battle_animations") {
    // The folder depends on a sibling field of the name, so the whole record is passed in. A
    // missing or non-boolean "large_cells" counts as false and gives "Battle".
    const TJson* large = record.Find("large_cells");
    return large != nullptr && large->IsBool() && large->AsBool("large_cells") ? "Battle2" : "Battle";
  }
  if (list == "poses") return "BattleCharSet";
  if (list == "weapons") return "BattleWeapon";
  return "";
}

const std::map<std::string, std::string>& NameFields() {
  // Keys are matched in whatever object they occur. The map is static because Collect compares a
  // find() from one call with the end() of another, which is valid only within one and the same
  // map.
  static const std::map<std::string, std::string> fields = {
      {"charset_name", "CharSet"},          {"boat_charset_name", "CharSet"}, {"ship_charset_name", "CharSet"},
      {"airship_charset_name", "CharSet"},  {"face_name", "FaceSet"},         {"chipset_name", "ChipSet"},
      {"system_graphic", "System"},         {"system_graphic_2", "System2"},  {"game_over_picture", "GameOver"},
      {"frame_picture", "Frame"},           {"panorama_name", "Panorama"},    {"backdrop_name", "Backdrop"},
      {"battle_test_backdrop", "Backdrop"}, {"layer1_name", "Frame"},         {"layer2_name", "Frame"},
  };
  return fields;
}

// The asset folder of the text of an event command that names a file.
const std::map<int64_t, std::string>& CommandFolders() {
  // Codes that are not listed here have their text ignored by Collect. Static for the same reason
  // as the map in NameFields.
  static const std::map<int64_t, std::string> folders = {
      {kSelectFace, "FaceSet"},        {kHeroGraphic, "CharSet"}, {kHeroFace, "FaceSet"},
      {kVehicleGraphic, "CharSet"},    {kSystemMusic, "Music"},   {kSystemSound, "Sound"},
      {kSystemGraphic, "System"},      {kShowPicture, "Picture"}, {kPlayMusic, "Music"},
      {kPlaySound, "Sound"},           {kPlayMovie, "Movie"},     {kChangePanorama, "Panorama"},
      {kBattleBackground, "Backdrop"},
  };
  return folders;
}

bool EndsWith(const std::string& text, const std::string& end) {
  // The length test has to come first: for a text shorter than the ending the subtraction would
  // wrap around to a huge position and compare would throw.
  return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

// A field that must be there; a missing one fails the test (by an
// exception) instead of being read through a null pointer.
const TJson& Field(const TJson& object, const char* key, const std::string& where) {
  const TJson* value = object.Find(key);
  if (value == nullptr) throw std::runtime_error(where + " has no \"" + key + "\"");
  return *value;
}

// Records one use of a file, so a name used in ten places is listed ten times, each with its own
// place. Values that are not strings are passed over, and so are "" and "(OFF)", which stand for
// no file.
void Add(std::vector<TAssetRef>& out, const std::string& folder, const TJson& name, const std::string& where) {
  if (!name.IsString()) return;
  const std::string text = JsonTextToBytes(name.AsString(where), where);
  if (text.empty() || text == "(OFF)") return;
  out.push_back({folder, text, where});
}

// Walks the JSON depth first. `list` is the key of the nearest enclosing array: elements inherit
// it, nested objects keep it, and an inner array replaces it with its own key. PictureFolder needs
// it because "picture_name" alone does not tell the folder.
void Collect(const TJson& json, const std::string& where, const std::string& list, std::vector<TAssetRef>& out) {
  if (json.IsArray()) {
    const TJson::TArray& items = json.AsArray(where);
    for (size_t i = 0; i < items.size(); ++i) Collect(items[i], where + "[" + std::to_string(i) + "]", list, out);
    return;
  }
  if (!json.IsObject()) return;
  for (const auto& [key, value] : json.AsObject(where)) {
    const std::string at = where + "." + key;
    if (const auto field = NameFields().find(key); field != NameFields().end()) {
      Add(out, field->second, value, at);
    } else if (key == "picture_name") {
      Add(out, PictureFolder(list, json), value, at);
    } else if (value.IsObject() && (key == "music" || (EndsWith(key, "_music") && key.rfind("unused", 0) != 0))) {
      // Music and sound fields are objects with the file in "name". Keys starting with "unused"
      // are left out here, so their files need not exist.
      Add(out, "Music", Field(value, "name", at), at);
    } else if (value.IsObject() && (key == "sound" || EndsWith(key, "_sound"))) {
      Add(out, "Sound", Field(value, "name", at), at);
    } else if (key == "script" && value.IsArray()) {
      const TJson::TArray& lines = value.AsArray(at);
      for (size_t i = 0; i < lines.size(); ++i) {
        if (!lines[i].IsObject()) continue;
        const std::string line = at + "[" + std::to_string(i) + "]";
        // Each command object must have a "code", or Field throws. Its "text" is demanded only
        // when the code is one that names a file.
        const auto folder = CommandFolders().find(Field(lines[i], "code", line).AsInteger(line));
        if (folder != CommandFolders().end()) Add(out, folder->second, Field(lines[i], "text", line), line);
      }
    } else if (key == "commands" && value.IsArray() && json.Find("skippable") != nullptr) {  // a move route
      const TJson::TArray& commands = value.AsArray(at);
      for (size_t i = 0; i < commands.size(); ++i) {
        if (!commands[i].IsObject()) continue;
        const std::string command = at + "[" + std::to_string(i) + "]";
        // Of the route's commands only 34 and 35 are read further: "name" is then a CharSet or a
        // Sound file.
        const int64_t code = Field(commands[i], "code", command).AsInteger(command);
        if (code == 34 || code == 35)
          Add(out, code == 34 ? "CharSet" : "Sound", Field(commands[i], "name", command), command);
      }
    }
    // The walk goes on below a value that has already matched, since a script can hold further
    // objects with names of their own. A music object is not added twice by this: its "name" key
    // is not in NameFields.
    Collect(value, at, value.IsArray() ? key : list, out);
  }
}

std::vector<TAssetRef> NamedAssets() {
  std::vector<TAssetRef> assets;
  // The names are taken from the built files, not from the JSON sources, so the check covers what
  // the player itself will load.
  std::vector<std::string> files = {"ZORV_RT.ldb", "ZORV_RT.lmt"};
  for (const std::string& map : MapFileNames()) files.push_back(map);
  for (const std::string& file : files) Collect(DumpLcfFile(ReadFileBytes((kGame / file).string())), file, "", assets);
  return assets;
}

// A clock that never moves: the MIDI player only reads the file here.
class TStillClock : public TAudioClock {
 public:
  int64_t Now() override { return 0; }
  std::unique_ptr<platform::Timer> StartTimer(uint32_t, std::function<void()>) override { return nullptr; }
};

// The size a picture of each folder must have; 0 where any size will do.
struct TPictureSize {
  int Width, Height;
};
// A folder without an entry gets no size check from this table; FaceSet and the title picture have
// rules of their own in CheckReadable.
const std::map<std::string, TPictureSize> kPictureSizes = {
    {"CharSet", {288, 256}},
    {"ChipSet", {480, 256}},
    {"System", {160, 80}},
    {"System2", {80, 96}},
};

void CheckReadable(const TAssetRef& asset, const std::string& path) {
  const std::optional<TExtensionList> list = AssetFolderList(asset.Folder);
  // Folders outside the pictures, Sound and Music, such as Movie, get no check here beyond the
  // file having been found.
  if (list == TExtensionList::kPictures) {
    TAuroraBitmap bitmap;
    LoadImageFile(bitmap, path);
    // Sheets take only 8-bit pictures.
    EXPECT_EQ(bitmap.PixelFormat(), TAuroraPixelFormat::pf8bit) << path;
    if (const auto size = kPictureSizes.find(asset.Folder); size != kPictureSizes.end()) {
      EXPECT_EQ(bitmap.Width(), size->second.Width) << path;
      EXPECT_EQ(bitmap.Height(), size->second.Height) << path;
    }
    if (asset.Folder == "FaceSet") {
      // Faces are cells of 48 by 48, so the sheet must divide evenly: 192 passes, 200 leaves 8
      // over and fails.
      EXPECT_TRUE(bitmap.Width() % 48 == 0 && bitmap.Height() % 48 == 0) << path;
    }
    if (asset.Folder == "Picture" && asset.Name == "Title") {
      EXPECT_EQ(bitmap.Width(), 320) << path;
      EXPECT_EQ(bitmap.Height(), 240) << path;
    }
  } else if (asset.Folder == "Sound") {
    const std::vector<uint8_t> bytes = ReadFileBytes(path);
    const TWaveData wave = ReadWaveData(bytes.data(), bytes.size());
    EXPECT_FALSE(wave.Samples.empty()) << path;
  } else if (asset.Folder == "Music") {
    TStillClock clock;
    TMidiPlayer player(std::make_unique<TSilentMidiOutput>(), clock);
    player.Load(path);
    // An end at tick 0 would pass the bar check below, so a tune without events has to be caught
    // here. That check counts four quarter notes to a bar: with a division of 96 a bar is 384
    // ticks, so an end at 3072 passes and 3100 fails.
    EXPECT_GT(player.EventCount(), 0) << path;
    // Every tune ends on a bar line, so it loops in time.
    EXPECT_EQ(player.EndTick() % (4 * player.Division()), 0) << path;
  }
}

TEST(DemoGame, EveryAssetItsDataNamesIsInTheGameFolderAndReadable) {
  const TAssetLookup lookup(kGame.string(), "");
  const std::vector<TAssetRef> assets = NamedAssets();
  // The walk over the data finds what the game plainly uses, so an empty
  // or partial walk cannot pass for a complete game.
  for (const auto& [folder, name] : std::vector<std::pair<std::string, std::string>>{{"ChipSet", "World"},
                                                                                     {"System", "System"},
                                                                                     {"System2", "System2"},
                                                                                     {"CharSet", "Hero"},
                                                                                     {"CharSet", "Vehicles"},
                                                                                     {"FaceSet", "Faces"},
                                                                                     {"Picture", "Title"},
                                                                                     {"Music", "Village"},
                                                                                     {"Music", "Sailing"},
                                                                                     {"Sound", "Save"},
                                                                                     {"Sound", "Cursor"}}) {
    bool found = false;
    for (const TAssetRef& asset : assets) found = found || (asset.Folder == folder && asset.Name == name);
    EXPECT_TRUE(found) << folder << "/" << name << " is not named by the data";
  }
  for (const TAssetRef& asset : assets) {
    // CheckReadable reports only the path; the trace adds the place in the data that names the
    // file.
    SCOPED_TRACE(asset.Where);
    // The assertions run in this order because each step needs the one before: a folder gives the
    // extension list, the list gives the path, and both optionals must hold a value before they
    // are dereferenced.
    ASSERT_FALSE(asset.Folder.empty()) << "no known folder for " << asset.Name;
    const std::optional<TExtensionList> list = AssetFolderList(asset.Folder);
    ASSERT_TRUE(list.has_value()) << asset.Folder;
    const std::optional<std::string> path = lookup.TryFindAsset(asset.Name, asset.Folder, *list);
    ASSERT_TRUE(path.has_value()) << asset.Folder << "/" << asset.Name << " is missing";
    CheckReadable(asset, *path);
  }
}

TEST(DemoGame, ThePlayerStartsOnIt) {
  // The player gets an empty configuration folder, so the settings of whoever runs the test can't
  // change the result.
  const testing::TempFolder config, output;
  const std::string state = output.File("state.json");
  const std::string command = "XDG_CONFIG_HOME='" + config.Path().string() + "' '" + ZORV_RT_PROGRAM +
                              "' --headless --game-dir '" + kGame.string() + "' --frames 120 --state-out '" + state +
                              "' >/dev/null 2>'" + output.File("err") + "'";
  // Stops here on failure, with the player's error output, as the state file may then not exist to
  // be parsed.
  ASSERT_EQ(std::system(command.c_str()), 0) << output.Read("err");
  const TJson json = TJson::Parse(output.Read("state.json"));
  EXPECT_EQ(json.Find("scene_name")->AsString("scene_name"), "field");
  EXPECT_EQ(json.Find("map")->Find("id")->AsInteger("id"), 1);
  // The title's map shows no hero: the party forms with a new game.
  EXPECT_TRUE(json.Find("party")->AsArray("party").empty());
}

}  // namespace
}  // namespace zorv
