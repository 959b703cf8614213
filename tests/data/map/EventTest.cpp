// Event scripts and their encoding, scripted pages, page conditions, map
// event pages, map events and common events.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "MapTestBytes.h"
#include "data/CatalogJson.h"
#include "data/LD_CmnEvent.h"
#include "data/LD_Event.h"
#include "data/LD_EventCodes.h"

namespace zorv {
namespace {

using testing::Chunk;
using testing::IntChunk;
using testing::ReadRecord;
using testing::RecordBytes;
using testing::TBytes;
using testing::TextChunk;

// A message line with a negative and a two-byte argument, then the end line.
const TBytes kTwoLineScript = {0xCE, 0x7E, 0x01, 0x02, 'H',  'i',  0x02, 0x8F, 0xFF,
                               0xFF, 0xFF, 0x7F, 0x82, 0x2C, 0x00, 0x00, 0x00, 0x00};

// The decoded twin of kTwoLineScript, so the two must change together. The code 10110 is stored as
// CE 7E (78 * 128 + 126), 300 as 82 2C (2 * 128 + 44), and -1 takes five bytes.
TLcfEventScriptList TwoLineScript() {
  TLcfEventScriptList script;
  script.Append(kShowMessage, 1, "Hi", {-1, 300});
  script.Append(kEnd, 0, "", {});
  return script;
}

// The payload of a chunk of a record's bytes; empty when absent.
TBytes ChunkPayload(const TBytes& record, uint32_t wanted) {
  TStreamReader reader(record);
  // Each chunk is an id, a size and that many payload bytes; id 0 ends the record. Take has to run
  // for unwanted chunks too, since it moves the reader on to the next id.
  for (uint32_t id = reader.ReadNumber(); id != 0; id = reader.ReadNumber()) {
    const std::span<const uint8_t> payload = reader.Take(reader.ReadNumber());
    // Copies the bytes out, because the span only views memory it does not own. A chunk that is
    // present but has no payload gives the same result as an absent one.
    if (id == wanted) return TBytes(payload.begin(), payload.end());
  }
  return {};
}

// Every scripted page of a filled record gets a script that decodes.
void RepairScripts(TCatalogBaseItem& record) {
  // Sets the stored block and not the decoded Script. Reading a page decodes its block and throws
  // when that fails, so arbitrary filler bytes there would break a round trip.
  if (auto* page = dynamic_cast<TLcfBaseEventPageItem*>(&record)) page->ScriptData = kTwoLineScript;
  // The cast gives null for other record types, which skips this step. An event keeps its scripts
  // inside its pages, so each page has to be repaired in turn.
  if (auto* event = dynamic_cast<TLcfEventItem*>(&record)) {
    for (int i = 0; i < event->Pages.Count(); ++i) event->Pages.Items(i)->ScriptData = kTwoLineScript;
  }
}

TEST(LcfEventScript, EncodesEachLineAsCodeIndentTextAndArguments) {
  // Comparing with fixed bytes in both directions catches an encoder and a decoder that share the
  // same mistake, which a plain round trip would miss.
  EXPECT_EQ(TwoLineScript().Encode(), kTwoLineScript);
  TLcfEventScriptList decoded;
  decoded.Decode(kTwoLineScript);
  EXPECT_EQ(decoded, TwoLineScript());
  ASSERT_EQ(decoded.Count(), 2);
  EXPECT_EQ(decoded.Lines(0)->Arg(0), -1);
  EXPECT_EQ(decoded.Lines(0)->Arg(1), 300);
}

TEST(LcfEventScript, DecodesShortBlocks) {
  TLcfEventScriptList script;
  // Four zeros are one whole line: code 0, indent 0, text length 0 and argument count 0, the same
  // as a default-constructed line.
  script.Decode(TBytes{0, 0, 0, 0});
  ASSERT_EQ(script.Count(), 1);
  EXPECT_EQ(*script.Lines(0), TLcfEventScriptLine{});

  // The script still holds a line from the previous block, so a count of 0 shows that Decode
  // replaces the lines and does not add to them. An empty block gives no lines at all, not even an
  // end line.
  script.Decode(TBytes{});
  EXPECT_EQ(script.Count(), 0);

  // A line without arguments is followed directly by the next one.
  script.Decode(TBytes{0x0A, 0x00, 0x00, 0x00, 0x0B, 0x01, 0x00, 0x01, 0x07});
  // The bytes split as 0A 00 00 00 and 0B 01 00 01 07. The second line has indent 1, no text and
  // one argument, 7.
  ASSERT_EQ(script.Count(), 2);
  EXPECT_EQ(script.Lines(0)->Code, 10);
  EXPECT_EQ(script.Lines(0)->ArgCount(), 0);
  EXPECT_EQ(script.Lines(1)->Code, 11);
  EXPECT_EQ(script.Lines(1)->Indent, 1);
  EXPECT_EQ(script.Lines(1)->Arg(0), 7);
  // An index past the last line gives null and does not throw, so callers can use it to detect the
  // end.
  EXPECT_EQ(script.Lines(2), nullptr);
}

TEST(LcfEventScript, BlocksThatDoNotFitRaiseTheReadErrorAndKeepTheScript) {
  struct TCase {
    const char* What;
    TBytes Block;
  };
  // The cases cut a line at successive fields. 8F FF FF FF 7F, which is -1 as an argument, stands
  // for 4294967295 as a length or count and must fail like any other size the block cannot hold.
  // CE and 81 have the high bit set, which promises another byte that never comes.
  const TCase cases[] = {
      {"cut inside the code", {0xCE}},
      {"no indent", {0x05}},
      {"no text length", {0x05, 0x00}},
      {"text past the end", {0x05, 0x00, 0x05, 'a', 'b'}},
      {"text length of four billion", {0x05, 0x00, 0x8F, 0xFF, 0xFF, 0xFF, 0x7F}},
      {"no argument count", {0x05, 0x00, 0x00}},
      {"argument count of four billion", {0x05, 0x00, 0x00, 0x8F, 0xFF, 0xFF, 0xFF, 0x7F}},
      {"fewer arguments than counted", {0x05, 0x00, 0x00, 0x03, 0x01, 0x02}},
      {"last argument cut", {0x05, 0x00, 0x00, 0x01, 0x81}},
      {"a cut line after a whole one", {0x00, 0x00, 0x00, 0x00, 0x0A}},
  };
  for (const TCase& c : cases) {
    // Starts from a filled script so that the second check means something: a failed Decode must
    // leave the old lines in place. In the last case a whole line is read before the error, and
    // even that one must not show up.
    TLcfEventScriptList script = TwoLineScript();
    EXPECT_THROW(script.Decode(c.Block), EStreamReadError) << c.What;
    EXPECT_EQ(script, TwoLineScript()) << c.What;
  }
}

TEST(LcfEventScript, ArgumentsOutsideTheCount) {
  TLcfEventScriptLine line;
  // Growing the count fills with 0, so the arguments go from {0, 0} to {0, 9}. The writes to 2 and
  // -1 are dropped without widening the list, reads there give 0, and a negative count is taken as
  // 0.
  line.SetArgCount(2);
  line.SetArg(1, 9);
  line.SetArg(2, 5);
  line.SetArg(-1, 5);
  EXPECT_EQ(line.Args, (std::vector<int32_t>{0, 9}));
  EXPECT_EQ(line.Arg(2), 0);
  EXPECT_EQ(line.Arg(-1), 0);
  line.SetArgCount(-3);
  EXPECT_EQ(line.ArgCount(), 0);
}

TEST(LcfEventScript, AssignCopies) {
  TLcfEventScriptList copy;
  // The line already present would show up in the comparison if Assign appended instead of
  // replacing.
  copy.Append(1, 1, "old", {});
  copy.Assign(TwoLineScript());
  EXPECT_EQ(copy, TwoLineScript());
}

TEST(LcfEventPage, WithoutScriptChunksHasOneEndLine) {
  TLcfEventPageItem page(1);
  // Given a script beforehand, so that the single end line can only come from the read resetting
  // it, not from the page's initial state.
  page.Script = TwoLineScript();
  ReadRecord(page, RecordBytes({TextChunk(21, "Hero")}));
  ASSERT_EQ(page.Script.Count(), 1);
  EXPECT_EQ(*page.Script.Lines(0), TLcfEventScriptLine{});
  // The editor's form of that: a size of 4 and four zero bytes.
  const TBytes written = testing::WriteRecord(page);
  EXPECT_EQ(ChunkPayload(written, 51), TBytes{4});
  EXPECT_EQ(ChunkPayload(written, 52), (TBytes{0, 0, 0, 0}));
}

TEST(LcfEventPage, ScriptChunksAreDecodedAndEncodedAgain) {
  TLcfEventPageItem page(1);
  // 18 is the length of kTwoLineScript in bytes; chunk 51 holds the size of the block in chunk 52.
  ReadRecord(page, RecordBytes({IntChunk(51, 18), Chunk(52, kTwoLineScript)}));
  EXPECT_EQ(page.Script, TwoLineScript());
  EXPECT_EQ(ChunkPayload(testing::WriteRecord(page), 52), kTwoLineScript);

  // A changed script is what gets written, with its new size.
  page.Script.Append(10, 0, "", {});
  const TBytes written = testing::WriteRecord(page);
  TBytes expected = kTwoLineScript;
  // An argument-less line with code 10 adds four bytes, so the size chunk must go from 18 to 22.
  // Writing back the size that was read would fail here.
  expected.insert(expected.end(), {0x0A, 0, 0, 0});
  EXPECT_EQ(ChunkPayload(written, 51), TBytes{22});
  EXPECT_EQ(ChunkPayload(written, 52), expected);
}

TEST(LcfEventPage, ScriptBlockSetDirectlyIsWritten) {
  // The JSON reader sets the block, not the decoded script.
  TLcfEventPageItem source(1);
  source.Script = TwoLineScript();
  source.CharSetName = "Hero";
  const TBytes expected = testing::WriteRecord(source);
  TLcfEventPageItem copy(1);
  RecordFromJson(copy, RecordToJson(source), "page");
  // The bytes match only if the block set from JSON reaches the writer. The next check adds that
  // the decoded Script follows it as well, so the two forms do not drift apart.
  EXPECT_EQ(testing::WriteRecord(copy), expected);
  EXPECT_EQ(copy.Script, TwoLineScript());
}

// People read and edit scripts and routes in the JSON form: one command a
// line, without the sizes the writer recomputes; older dumps that hold the
// bytes still build.
TEST(LcfEventPage, JsonShowsScriptAndRouteCommandByCommand) {
  TLcfEventPageItem source(1);
  source.Script = TwoLineScript();
  source.MoveRoute.Append(moves::kSwitchOn).SwitchID = 7;
  TLcfMoveRouteItem& sound = source.MoveRoute.Append(moves::kPlaySound);
  sound.SoundName = "Step";
  // Tempo and balance are left alone on purpose: the 100 and 50 expected in the JSON below are the
  // defaults of an appended command.
  sound.Volume = 80;
  source.MoveRoute.Append(moves::kMoveLeft);
  const TBytes expected = testing::WriteRecord(source);

  const std::string text = RecordToJson(source).Dump();
  EXPECT_NE(text.find("  \"script\": [\n"
                      "    {\"code\": 10110, \"indent\": 1, \"args\": [-1, 300], \"text\": \"Hi\"},\n"
                      "    {\"code\": 0, \"indent\": 0, \"args\": [], \"text\": \"\"}\n"
                      "  ]"),
            std::string::npos)
      << text;
  // A command shows just the fields its code uses, so the move with code 3 has nothing but its
  // code. The layout is matched to the space, which pins one command to a line.
  EXPECT_NE(text.find("    \"commands\": [\n"
                      "      {\"code\": 32, \"switch_id\": 7},\n"
                      "      {\"code\": 35, \"name\": \"Step\", \"volume\": 80, \"tempo\": 100, \"balance\": 50},\n"
                      "      {\"code\": 3}\n"
                      "    ]"),
            std::string::npos)
      << text;
  EXPECT_EQ(text.find("script_size"), std::string::npos);
  EXPECT_EQ(text.find("commands_size"), std::string::npos);

  // The sizes are missing from the text, so equal bytes here prove that they are worked out again
  // on writing.
  TLcfEventPageItem back(1);
  RecordFromJson(back, TJson::Parse(text), "page");
  EXPECT_EQ(testing::WriteRecord(back), expected);

  // Missing keys take their defaults; the byte form of older dumps is read.
  TLcfEventPageItem shorter(1);
  // The route bytes read as 32 7 (switch 7), then 35 4 with the four letters of "Step" and 80 100
  // 50 (volume, tempo, balance), then 3. The end line gives only its code; its indent, text and
  // arguments are filled in.
  RecordFromJson(shorter,
                 TJson::Parse(R"({"script": [{"code": 10110, "indent": 1, "args": [-1, 300], "text": "Hi"},)"
                              R"( {"code": 0}], "move_route": {"commands": [32, 7, 35, 4, 83, 116, 101, 112,)"
                              R"( 80, 100, 50, 3]}})"),
                 "page");
  EXPECT_EQ(testing::WriteRecord(shorter), expected);
}

TEST(LcfEventPage, JsonRefusesCommandsItCannotStore) {
  // Each message starts with the path to the faulty value, so a person editing a dump can find it.
  // 4294967296 is 2 to the power 32, too large for a 32-bit argument. A field that belongs to
  // another command is refused, not ignored.
  const std::pair<const char*, const char*> cases[] = {
      {R"({"script": [{"indent": 0}]})", "page.script[0]: needs \"code\""},
      {R"({"script": [{"code": 0, "arg": [1]}]})", "page.script[0].arg: no such field"},
      {R"({"script": [{"code": 0, "args": [4294967296]}]})", "page.script[0].args[0]: 4294967296 is outside"},
      {R"({"move_route": {"commands": [{"code": 3, "switch_id": 2}]}})",
       "page.move_route.commands[0].switch_id: no such field"},
      {R"({"move_route": {"commands": [{"code": 34, "name": 5}]}})", "page.move_route.commands[0].name: expected"},
  };
  for (const auto& [json, message] : cases) {
    TLcfEventPageItem page(1);
    try {
      RecordFromJson(page, TJson::Parse(json), "page");
      // Reached only when nothing was thrown. ADD_FAILURE does not throw, so the loop goes on to
      // the remaining cases.
      ADD_FAILURE() << json << " was accepted";
    } catch (const EJsonError& error) {
      // Looks for a part of the message, which lets the table leave out the end of the longer
      // ones.
      EXPECT_NE(std::string(error.what()).find(message), std::string::npos) << json << ": " << error.what();
    }
  }
}

TEST(LcfEventPage, ScriptBlockThatDoesNotDecodeFailsTheRead) {
  TLcfEventPageItem page(1);
  // The text length says 9 but one byte follows. No size chunk is given, so the block is decoded
  // even without chunk 51.
  EXPECT_THROW(ReadRecord(page, RecordBytes({Chunk(52, {0x05, 0x00, 0x09, 'x'})})), EStreamReadError);
  // Inside a map event's page list too.
  TLcfEventItem event(1);
  // Chunk 5 holds the event's pages as a list of id and record. The error has to pass up through
  // the list and the event without being swallowed.
  const TBytes pages = testing::ListBytes({{1, RecordBytes({Chunk(52, {0x05})})}});
  EXPECT_THROW(ReadRecord(event, RecordBytes({Chunk(5, pages)})), EStreamReadError);
}

TEST(LcfEventPage, ChunksSetTheirFields) {
  struct TCase {
    const char* What;
    TBytes Chunk;
    std::function<int32_t(const TLcfEventPageItem&)> Field;
    int32_t Expected;
  };
  // A one-byte field whose chunk has another length keeps its cleared value: {3, 0} leaves the
  // direction at down, and an empty trigger chunk leaves 0.
  const TCase cases[] = {
      {"graphic index", IntChunk(22, 7), [](const auto& p) { return p.CharSetIndex; }, 7},
      {"direction", Chunk(23, {3}), [](const auto& p) { return p.Direction; }, kDirectionLeft},
      {"direction of the wrong length", Chunk(23, {3, 0}), [](const auto& p) { return p.Direction; }, kDirectionDown},
      {"frame", IntChunk(24, 0), [](const auto& p) { return p.Frame; }, 0},
      {"transparent", Chunk(25, {1}), [](const auto& p) { return p.Transparent; }, 1},
      {"move type", Chunk(31, {6}), [](const auto& p) { return int32_t(p.GetMoveType()); }, 6},
      {"frequency", IntChunk(32, 8), [](const auto& p) { return p.MoveFrequency; }, 8},
      {"trigger", Chunk(33, {4}), [](const auto& p) { return int32_t(p.GetTrigger()); }, 4},
      {"trigger of the wrong length", Chunk(33, {}), [](const auto& p) { return int32_t(p.GetTrigger()); }, 0},
      {"layer", Chunk(34, {2}), [](const auto& p) { return int32_t(p.GetLayer()); }, 2},
      {"overlap forbidden", Chunk(35, {1}), [](const auto& p) { return p.OverlapForbidden; }, 1},
      {"animation", Chunk(36, {5}), [](const auto& p) { return int32_t(p.GetAnimationType()); }, 5},
      {"speed", IntChunk(37, 6), [](const auto& p) { return p.MoveSpeed; }, 6},
  };
  for (const TCase& c : cases) {
    TLcfEventPageItem page(1);
    ReadRecord(page, RecordBytes({c.Chunk}));
    EXPECT_EQ(c.Field(page), c.Expected) << c.What;
  }
  TLcfEventPageItem page(1);
  // Chunk ids count per record: 21 is the graphic's name in the page but the repeat flag in the
  // route nested in chunk 41. The route's chunk 12 holds its commands, here the single byte 0C.
  ReadRecord(page, RecordBytes({TextChunk(21, "Chest"), Chunk(41, RecordBytes({Chunk(12, {0x0C}), Chunk(21, {0})}))}));
  EXPECT_EQ(page.CharSetName, "Chest");
  // A page with a graphic name does not show a tile; one with a cleared name does, as the event
  // test below checks.
  EXPECT_FALSE(page.ShowsTile());
  ASSERT_EQ(page.MoveRoute.Count(), 1);
  EXPECT_EQ(page.MoveRoute.Items(0)->Code, moves::kFaceUp);
  EXPECT_FALSE(page.MoveRoute.Repeat);
}

TEST(LcfEventItem, WithoutPagesHasOneClearedPage) {
  TLcfEventItem event(4);
  // Three pages are made first to show that reading a record without a page chunk brings the list
  // back to exactly one page.
  event.Pages.SetCount(3);
  ReadRecord(event, RecordBytes({TextChunk(1, "Door"), IntChunk(2, 7), IntChunk(3, 9)}));
  EXPECT_EQ(event.Name, "Door");
  EXPECT_EQ(event.X, 7);
  EXPECT_EQ(event.Y, 9);
  ASSERT_EQ(event.Pages.Count(), 1);
  const TLcfEventPageItem& page = event.Pages.Get(1);
  EXPECT_EQ(page.Direction, kDirectionDown);
  EXPECT_EQ(page.Frame, 1);
  EXPECT_EQ(page.MoveFrequency, 3);
  EXPECT_EQ(page.MoveSpeed, 3);
  EXPECT_EQ(page.GetLayer(), TLcfEventLayer::Below);
  EXPECT_EQ(page.GetTrigger(), TLcfEventTrigger::ActionKey);
  EXPECT_EQ(page.GetMoveType(), TLcfEventMoveType::Fixed);
  EXPECT_TRUE(page.ShowsTile());
  EXPECT_TRUE(page.MoveRoute.Repeat);
  EXPECT_EQ(page.MoveRoute.Count(), 0);
  EXPECT_EQ(page.Script.Count(), 1);
  EXPECT_EQ(page.Condition.Flags, 0);
}

TEST(LcfEventCondition, ChunksAndClearedValues) {
  TLcfEventCondition condition;
  // Differs from the cleared value, so that the 1 expected below proves the read resets fields
  // that have no chunk.
  condition.HeroID = 5;
  // 0x14 is 0x10 + 0x04, the variable and hero bits together. The value -20 checks that the number
  // keeps its sign.
  ReadRecord(condition, RecordBytes({Chunk(1, {0x14}), IntChunk(5, -20), IntChunk(8, 30)}));
  EXPECT_TRUE(condition.Has(kConditionVariable));
  EXPECT_TRUE(condition.Has(kConditionHero));
  EXPECT_FALSE(condition.Has(kConditionSwitchA));
  EXPECT_EQ(condition.VariableValue, -20);
  EXPECT_EQ(condition.Timer1Limit, 30);
  EXPECT_EQ(condition.SwitchAID, 1);
  EXPECT_EQ(condition.SwitchBID, 1);
  EXPECT_EQ(condition.VariableID, 1);
  EXPECT_EQ(condition.ItemID, 1);
  EXPECT_EQ(condition.HeroID, 1);
  EXPECT_EQ(condition.VariableCompare, TLcfEventCondition::GreaterOrEqual);

  // Reads into the same object again. The flags were 0x14, so 0 shows that they were cleared first
  // and that the two-byte chunk then set nothing.
  ReadRecord(condition, RecordBytes({IntChunk(7, 3), IntChunk(10, 5), Chunk(1, {1, 1})}));
  EXPECT_EQ(condition.HeroID, 3);
  EXPECT_EQ(condition.VariableCompare, TLcfEventCondition::NotEqual);
  EXPECT_EQ(condition.Flags, 0) << "a flags chunk of two bytes is skipped";

  // The writer leaves out a hero of 0, which then reads back as 1.
  condition.HeroID = 0;
  const TBytes written = testing::WriteRecord(condition);
  EXPECT_TRUE(ChunkPayload(written, 7).empty());
  ReadRecord(condition, written);
  EXPECT_EQ(condition.HeroID, 1);
}

TEST(LcfEventCondition, Compare) {
  struct TCase {
    int32_t Operator;
    bool Below, Same, Above;  // variable 4, 5, 6 against the value 5
  };
  // By the columns, 0 is equal, 1 at least, 2 at most, 3 greater, 4 less and 5 not equal, with the
  // variable on the left. An operator outside that range, such as 6, is never met.
  const TCase cases[] = {
      {0, false, true, false}, {1, false, true, true}, {2, true, true, false},   {3, false, false, true},
      {4, true, false, false}, {5, true, false, true}, {6, false, false, false},
  };
  for (const TCase& c : cases) {
    TLcfEventCondition condition;
    condition.VariableValue = 5;
    condition.VariableCompare = c.Operator;
    EXPECT_EQ(condition.Compare(4), c.Below) << c.Operator;
    EXPECT_EQ(condition.Compare(5), c.Same) << c.Operator;
    EXPECT_EQ(condition.Compare(6), c.Above) << c.Operator;
  }
}

TEST(LcfCommonEvent, ChunksAndClearedValues) {
  // Checked before any read: a new common event already has the cleared values, including the
  // single script line.
  TLcfCommonEventItem event(1);
  EXPECT_EQ(event.Trigger, kCommonEventCalled);
  EXPECT_EQ(event.SwitchID, 1);
  EXPECT_EQ(event.Script.Count(), 1);

  ReadRecord(event, RecordBytes({TextChunk(1, "Poison"), Chunk(11, {3}), Chunk(12, {1}), IntChunk(13, 8),
                                 IntChunk(21, 4), Chunk(22, {0x0A, 0, 0, 0})}));
  EXPECT_EQ(event.Name, "Poison");
  EXPECT_TRUE(event.IsAutoStart());
  EXPECT_TRUE(event.SwitchRequired);
  EXPECT_EQ(event.SwitchID, 8);
  ASSERT_EQ(event.Script.Count(), 1);
  EXPECT_EQ(event.Script.Lines(0)->Code, 10);

  // Scripts of common events live in chunks 21 and 22, not a page's 51 and 52.
  ReadRecord(event, RecordBytes({Chunk(11, {4}), Chunk(52, kTwoLineScript)}));
  EXPECT_TRUE(event.IsParallel());
  EXPECT_EQ(event.Script.Count(), 1);
  // The page's script chunk is kept as an unknown one and not decoded, while the script from the
  // previous read is replaced by the default line.
  EXPECT_EQ(event.UnknownChunks().size(), 1u);
}

TEST(LcfEventTables, LookupsRaiseTheTablesMessage) {
  TLcfEventPage pages;
  pages.SetCount(1);
  // Get takes an id, which starts at 1, while GetAt and Items take an index, which starts at 0.
  // Both lookups must reach the same object, not a copy.
  EXPECT_EQ(&pages.Get(1), pages.Items(0));
  EXPECT_EQ(&pages.GetAt(0), pages.Items(0));
  TLcfEvent events;
  // Creates only id 3, so Get(1) must fail although the table is not empty: ids are looked up, not
  // used as positions.
  events.GetOrCreate(3);
  TLcfCommonEvent common;
  common.SetCount(2);
  // The lambdas hold references to the three tables above, so the tables must outlive this list.
  // Lookups by id and by index must give the same text within a table.
  const struct {
    std::function<void()> Lookup;
    const char* Message;
  } cases[] = {
      {[&] { static_cast<void>(pages.Get(2)); }, "Event script referenced an event page that does not exist."},
      {[&] { static_cast<void>(pages.GetAt(1)); }, "Event script referenced an event page that does not exist."},
      {[&] { static_cast<void>(events.Get(1)); }, "Event script referenced an event that does not exist."},
      {[&] { static_cast<void>(events.GetAt(-1)); }, "Event script referenced an event that does not exist."},
      {[&] { static_cast<void>(common.Get(3)); }, "Event script referenced a common event that does not exist."},
      {[&] { static_cast<void>(common.GetAt(2)); }, "Event script referenced a common event that does not exist."},
  };
  for (const auto& c : cases) {
    try {
      c.Lookup();
      ADD_FAILURE() << "no error for: " << c.Message;
    } catch (const ELcfError& error) {
      EXPECT_STREQ(error.what(), c.Message);
    }
  }
}

TEST(LcfEventRecords, RoundTrip) {
  {
    // A condition holds no script, so it needs no repair step, unlike the three records below.
    TLcfEventCondition record, fresh;
    testing::ExpectRoundTrip(record, fresh, "condition");
  }
  {
    TLcfEventPageItem record(1), fresh(1);
    testing::ExpectRoundTripRepaired(record, fresh, "event page", RepairScripts);
  }
  {
    TLcfEventItem record(1), fresh(1);
    testing::ExpectRoundTripRepaired(record, fresh, "event", RepairScripts);
  }
  {
    TLcfCommonEventItem record(1), fresh(1);
    testing::ExpectRoundTripRepaired(record, fresh, "common event", RepairScripts);
  }
}

}  // namespace
}  // namespace zorv
