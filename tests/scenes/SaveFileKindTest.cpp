// The save file as the data tool shows it: a dump names every object and
// field, keeps what it does not know, and builds back to the same bytes.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "data/LcfFiles.h"
#include "field/LGD_World.h"
#include "systemstate/LGD_System.h"
#include "scenes/SaveTestSupport.h"

namespace zorv::testing {
namespace {

// Both tests start from the game that SaveTest sets up and work on whole save files through the
// data tool's dump and build functions.
class SaveFileKindTest : public SaveTest {
 protected:
  void SetUp() override {
    SaveTest::SetUp();
    // Runs before each test, so registering the kind again in one process has to be harmless.
    RegisterSaveFileKind();
  }
};

TEST_F(SaveFileKindTest, ADumpBuildsBackToTheSameBytes) {
  PlayALittle();
  std::vector<TTopChunk> chunks = TopChunks(save_->SaveToBytes());
  // A chunk of another version goes along.
  chunks.insert(chunks.begin() + 3, TTopChunk{120, {0xAB, 0xCD}});
  // Chunk 120 now stands between 102 and 103, out of ID order, so the build below has to move it.
  const std::vector<uint8_t> file = SaveFileOf(chunks);

  const TJson dump = DumpLcfFile(file);
  const std::string text = dump.Dump();
  EXPECT_EQ(dump.Find("file")->AsString("file"), "save");
  // The first fifteen names are the chunks 100 to 114; "_unknown" gathers the rest, here chunk
  // 120.
  for (const char* key : {"header", "system", "screen", "pictures", "party", "boat", "ship", "airship", "heroes",
                          "party_info", "teleport", "map", "panorama", "interpreter", "common_events", "_unknown"}) {
    EXPECT_NE(dump.Find(key), nullptr) << key;
  }
  EXPECT_EQ(dump.Find("monsters"), nullptr) << "not saved";
  // The fraction .6041666 of a day is 14:30. Its digits go on repeating, so only the beginning of
  // the number is searched for.
  EXPECT_NE(text.find("\"save_time\": 45363.6041666"), std::string::npos) << text.substr(0, 400);
  EXPECT_NE(text.find("\"name\": \"Renamed\""), std::string::npos);
  EXPECT_NE(text.find("\"x\": 21"), std::string::npos) << "the player by its fields";
  EXPECT_NE(text.find("\"hex\": \"abcd\""), std::string::npos);

  // Through the text, as the tool writes and reads it.
  const std::vector<uint8_t> built = BuildLcfFile(TJson::Parse(text));
  std::vector<TTopChunk> expected = chunks;
  // The tool writes chunks in ID order.
  std::stable_sort(expected.begin(), expected.end(),
                   [](const TTopChunk& a, const TTopChunk& b) { return a.ID < b.ID; });
  // The sort takes chunk 120 from index 3 to the end, behind 114, so the built file is compared
  // with this order and not with the input's.
  EXPECT_EQ(built, SaveFileOf(expected));
  // The dump does not record where the unknown chunk stood, so the reordered file still gives the
  // same text.
  EXPECT_EQ(DumpLcfFile(built).Dump(), text);
}

TEST_F(SaveFileKindTest, ADumpReadsTheFileAloneAndBadDocumentsAreRefused) {
  PlayALittle();
  const std::vector<uint8_t> file = save_->SaveToBytes();
  // The tool has no game: nothing of the running game changes.
  const std::string state = save_->ToJson().Dump();
  static_cast<void>(DumpLcfFile(file));
  EXPECT_EQ(FirstDifference(save_->ToJson().Dump(), state), "");
  // Equal JSON would not show that the globals now point at other objects, so the addresses are
  // compared too.
  EXPECT_EQ(World().Map, &save_->Map());
  EXPECT_EQ(Game().System, &save_->System());

  TJson document = DumpLcfFile(file);
  struct Case {
    const char* what;
    std::function<void(TJson&)> damage;
    const char* message;
  };
  const Case cases[] = {
      {"an unknown object", [](TJson& d) { d.Set("weather", TJson::Object()); }, "weather: no such object"},
      {"bytes with a field beside them",
       [](TJson& d) {
         TJson screen = TJson::Object();
         screen.Set("_hex", TJson("00"));
         screen.Set("tone_red", TJson(100));
         d.Set("screen", std::move(screen));
       },
       "screen: needs only \"_hex\""},
      {"a missing object",
       [](TJson& d) {
         // Copies every field but one into a new object, which then replaces the document.
         TJson copy = TJson::Object();
         for (auto& [key, value] : d.MutableObject()) {
           if (key != "teleport") copy.Set(key, value);
         }
         d = copy;
       },
       "the document needs \"teleport\""},
      {"a known chunk as unknown",
       [](TJson& d) {
         // 101 is the system's chunk, which has an object of its own in the dump.
         TJson entry = TJson::Object();
         entry.Set("id", TJson(101));
         entry.Set("hex", TJson("00"));
         TJson list = TJson::Array();
         list.Push(std::move(entry));
         d.Set("_unknown", std::move(list));
       },
       "_unknown[0].id: 101"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Each case damages a fresh copy, so no damage carries over into the next.
    TJson damaged = document;
    c.damage(damaged);
    try {
      static_cast<void>(BuildLcfFile(damaged));
      ADD_FAILURE() << "no error";
    } catch (const EJsonError& error) {
      // Only a part of the message is compared, so the text around it may vary.
      EXPECT_NE(std::string(error.what()).find(c.message), std::string::npos) << error.what();
    }
  }
}

}  // namespace
}  // namespace zorv::testing
