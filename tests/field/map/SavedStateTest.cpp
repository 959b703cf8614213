// The saved records of the map runtime: every chunk table survives writing
// and reading, a few chunks built by hand land in their fields, and the
// rules for saves made with another version of the map file or database.
#include <gtest/gtest.h>

#include <set>

#include "data/LD_EventCodes.h"
#include "data/RecordTestUtil.h"
#include "field/LGD_Party.h"
#include "field/map/FieldMapFixture.h"

namespace zorv::testing {
namespace {

// A parallel interpreter with one saved field, so that its chunk inside
// the event and common event records is exercised.
class TCountingInterpreter final : public TCatalogBaseItem, public TLcfgParallelInterpreter {
 public:
  // The single field is chunk 1, so a saved counter of 5 is the nested record 1, 1, 5, 0: id,
  // length, value, terminator.
  void DescribeFields(TCatalogFields& f) override { f.Int(1, "program_counter", ProgramCounter); }
  TCatalogBaseItem& State() override { return *this; }
  // Busy is nothing but a nonzero counter, so a counter read from a save makes the interpreter
  // busy just as Start does.
  bool IsBusy() const override { return ProgramCounter != 0; }
  void Start(int32_t /*eventId*/, const TLcfEventScriptList& /*script*/) override { ProgramCounter = 1; }
  void RunParallel() override {}
  void Reset() override { Clear(); }
  int32_t ProgramCounter = 0;
};

// The chunk IDs of a record stream, in order.
std::vector<uint32_t> ChunkIds(const std::vector<uint8_t>& bytes) {
  std::vector<uint32_t> ids;
  TStreamReader reader(bytes);
  // The terminator is the id 0, which carries no length or payload, so the loop has to stop before
  // asking for either. The bytes 12, 1, 7, 0 give the single id 12.
  for (uint32_t id = reader.ReadNumber(); id != 0; id = reader.ReadNumber()) {
    ids.push_back(id);
    // The inner read yields the payload's length and Take then steps over that many bytes, which
    // puts the reader on the next id without knowing what the chunk means.
    reader.Take(reader.ReadNumber());
  }
  return ids;
}

// Chunks built by hand: (id, payload) pairs and the terminator.
std::vector<uint8_t> Chunks(std::initializer_list<std::pair<uint32_t, std::vector<uint8_t>>> chunks) {
  TStreamWriter writer;
  // Each pair becomes id, length, payload. The pair (12, {7}) is written as 12, 1, 7, and payloads
  // are copied as they are, so a test may give one a length the field does not expect.
  for (const auto& [id, payload] : chunks) {
    writer.WriteNumber(id);
    writer.WriteNumber(static_cast<uint32_t>(payload.size()));
    writer.WriteBytes(payload);
  }
  writer.WriteNumber(0);
  return writer.Bytes();
}

template <class T>
void ReadInto(T& record, const std::vector<uint8_t>& bytes) {
  TStreamReader reader(bytes);
  record.ReadFromStream(reader);
}

class SavedStateTest : public FieldMapTest {
 protected:
  void SetUp() override {
    FieldMapTest::SetUp();
    // The factory is set before Enter so that interpreters made from then on are of the type the
    // tests static_cast to. With another type behind Interpreter() those casts would be undefined
    // behaviour.
    field_host_.NewInterpreter = [] { return std::make_unique<TCountingInterpreter>(); };
    // The positions return later as the values the map file gives: x 5 for event 1 and x 7 for
    // event 3. ID 2 stays unused because one test needs an event that the file does not have.
    AddEvent(1, 5, 5);
    AddEvent(3, 7, 2);
    Enter(2, 2);
  }
};

TEST_F(SavedStateTest, EveryRecordSurvivesWritingAndReading) {
  {
    TTestCharacter record, fresh;
    ExpectRoundTrip(record, fresh, "character");
  }
  {
    TLcfgEventItem record(1), fresh(1);
    ExpectRoundTrip(record, fresh, "event");
  }
  {
    TLcfgCommonEventItem record(1), fresh(1);
    ExpectRoundTrip(record, fresh, "common event");
  }
  {
    TLcfgMap fresh;
    // The map is written with both events from SetUp, so the count below shows that the nested
    // event list was read back along with the map's own fields.
    ExpectRoundTrip(map_, fresh, "map");
    EXPECT_EQ(fresh.Events.Count(), 2);
    fresh.Events.Clear();
  }
}

TEST_F(SavedStateTest, ACharacterWritesWhatIsNeverLeftOut) {
  TTestCharacter cleared;
  // Map, position, the one-byte blocks, the speed and the route always;
  // active 1, frame 1 and frequency 2 are left out at their defaults.
  EXPECT_EQ(ChunkIds(WriteRecord(cleared)), (std::vector<uint32_t>{11, 12, 13, 21, 22, 33, 35, 37, 41}));
  EXPECT_EQ(cleared.MoveDirection, kDirectionDown);
  EXPECT_EQ(cleared.Facing, kDirectionDown);
  EXPECT_EQ(cleared.Layer, 1);
  EXPECT_EQ(cleared.MoveSpeed, 3);
  EXPECT_EQ(cleared.MoveFrequency, 2);
  EXPECT_EQ(cleared.FlashRed, 100);
}

TEST_F(SavedStateTest, HandBuiltCharacterChunksLandInTheirFields) {
  TTestCharacter character;
  ReadInto(character, Chunks({{1, {0}},
                              {12, {7}},
                              {21, {3}},
                              {22, {1, 1}},  // a one-byte block of another length is skipped
                              {32, {8}},
                              {37, {5}},
                              {42, {1}},
                              {73, {'h', 'e', 'r', 'o'}},
                              {84, {0, 0, 0, 0, 0, 0, 0x20, 0x40}}}));
  EXPECT_FALSE(character.Active);
  EXPECT_EQ(character.X, 7);
  EXPECT_EQ(character.MoveDirection, kDirectionLeft);
  EXPECT_EQ(character.Facing, kDirectionDown);
  EXPECT_EQ(character.MoveFrequency, 8);
  EXPECT_EQ(character.MoveSpeed, 5);
  EXPECT_TRUE(character.ForcedRouteActive);
  EXPECT_EQ(character.CharSetName, "hero");
  // The payload of chunk 84 is a little-endian double. Its last bytes 0x20, 0x40 make the bits
  // 0x4020000000000000: exponent 1026 - 1023 = 3 and mantissa 1, hence 8.
  EXPECT_DOUBLE_EQ(character.FlashLevel, 8.0);
  EXPECT_EQ(character.Layer, 1) << "absent chunks keep their cleared values";
}

TEST_F(SavedStateTest, SavedValuesAreBroughtIntoTheirRanges) {
  TTestCharacter character;
  TStreamWriter writer;
  // x 2^30, y -2^30, remaining 1000, route position -5, frequency 20.
  for (auto [id, value] :
       {std::pair<uint32_t, int32_t>{12, 1 << 30}, {13, -(1 << 30)}, {31, 1000}, {32, 20}, {43, -5}}) {
    writer.WriteNumber(id);
    // The length stands before the value and depends on it, so the number is first written to a
    // stream of its own and measured there. Negative values go in as their unsigned 32-bit
    // pattern.
    TStreamWriter payload;
    payload.WriteNumber(static_cast<uint32_t>(value));
    writer.WriteNumber(static_cast<uint32_t>(payload.Size()));
    writer.WriteBytes(payload.Bytes());
  }
  writer.WriteNumber(0);
  ReadInto(character, writer.Bytes());
  EXPECT_EQ(character.X, kCoordinateLimit);
  EXPECT_EQ(character.Y, -kCoordinateLimit);
  EXPECT_EQ(character.MoveRemaining, 256);
  EXPECT_EQ(character.ForcedRoutePosition, 0);
  // The stream holds only the frequency 20, which is bounded to 8. The frequency to restore after
  // a route is not a chunk, so it takes that same bounded value.
  EXPECT_EQ(character.FrequencyBeforeRoute(), 8);
  // Far off the map, the arithmetic of a frame and of the screen position
  // stays in range (the sanitizers would stop an overflow).
  character.Update();
  // One frame at the cleared speed of 3 takes 16 units off the remaining 256.
  EXPECT_EQ(character.MoveRemaining, 240);
  EXPECT_EQ(character.ScreenX(), kCoordinateLimit * 16 + 8);
  // The remaining 240 of a tile's 256 units are 15 of its 16 pixels. The cleared direction is
  // down, so the step still to be covered holds back y by 15 and leaves x alone.
  EXPECT_EQ(character.ScreenY(), -kCoordinateLimit * 16 + 16 - 15);
}

TEST_F(SavedStateTest, ExtremeSavedValuesStayInRangeUnderTheRules) {
  // The largest values a save can hold, run through the route commands and
  // a frame (the sanitizers stop any overflow).
  TTestCharacter character;
  character.SetPosition(1, 3, 3);
  character.Transparency = INT32_MAX;
  character.MoveSpeed = INT32_MAX;
  character.MoveFrequency = INT32_MIN;
  character.AnimFrame = INT32_MAX;
  character.AnimationType = 1;
  character.CharSetIndex = INT32_MAX;
  character.StartForcedRoute(Route({moves::kMoreTransparent, moves::kSpeedUp, moves::kFrequencyDown}), 8, true, false);
  // Starting the route has put its own frequency, 8, into the field. The extreme is set again so
  // that the frequency command really starts from INT32_MIN.
  character.MoveFrequency = INT32_MIN;
  character.AnimCounter = INT32_MAX;
  character.IdleFrames = INT32_MAX;
  character.Update();
  // The commands push transparency and speed up and frequency down from values already at the ends
  // of the integer range, so they must bound the result to 7, 6 and 1 without first stepping past
  // those ends.
  EXPECT_EQ(character.Transparency, 7);
  EXPECT_EQ(character.MoveSpeed, 6);
  EXPECT_EQ(character.MoveFrequency, 1);
  EXPECT_GE(character.AnimFrame, 0);
  EXPECT_LE(character.AnimFrame, 3);
  // TileId returns the character set index unbounded. Code that uses it to index a tile table
  // therefore has to bound it there, as the passability check below does.
  EXPECT_EQ(character.TileId(), INT32_MAX);
  Event(1).Layer = 0;
  Event(1).CharSetIndex = INT32_MAX;
  EXPECT_EQ(map_.EventTileAt(5, 5, 0), INT32_MAX);
  // Tile ids past the last upper tile read as tile 143 (here without sides).
  DataBase().ChipSets.Find(1)->UpperFlags[143] = 0;
  EXPECT_FALSE(map_.TilePassable(5, 5, 0, 1));
}

TEST_F(SavedStateTest, AForcedRouteLoadedMidwayGivesBackTheSavedFrequency) {
  hero_.MoveFrequency = 3;
  // Nothing updates the hero between starting the route and writing it, so all three moves are
  // still ahead and the route is saved as active.
  hero_.StartForcedRoute(Route({moves::kMoveDown, moves::kMoveDown, moves::kMoveDown}), 7, false, false);
  const std::vector<uint8_t> bytes = WriteRecord(hero_);
  TTestCharacter loaded;
  ReadInto(loaded, bytes);
  EXPECT_TRUE(loaded.ForcedRouteActive);
  loaded.EndForcedRoute();
  EXPECT_EQ(loaded.MoveFrequency, 7) << "the frequency before the route is not saved";
}

TEST_F(SavedStateTest, AMapStateWritesItsTablesAndReadsOnlyWholeOnes) {
  TLcfgMap cleared;
  EXPECT_EQ(ChunkIds(WriteRecord(cleared)), (std::vector<uint32_t>{11, 21, 22}));
  EXPECT_EQ(cleared.EncounterStepsOverride, -1);
  EXPECT_EQ(cleared.LowerSubstitution[143], 143);

  // Apart from entry 1 the table is all zeros, not the identity. Entry 2 reading 0 thus proves
  // that the whole table was taken, while the table one byte short must change nothing.
  std::vector<uint8_t> table(144, 0), shortTable(143, 0);
  table[1] = 9;
  TLcfgMap loaded;
  ReadInto(loaded, Chunks({{3, {12}}, {21, table}, {22, shortTable}}));
  EXPECT_EQ(loaded.EncounterStepsOverride, 12);
  EXPECT_EQ(loaded.LowerSubstitution[1], 9);
  EXPECT_EQ(loaded.LowerSubstitution[2], 0);
  EXPECT_EQ(loaded.UpperSubstitution[2], 2) << "a table of the wrong length stays the identity";
}

TEST_F(SavedStateTest, SavedEventsAreTakenOnlyFromTheSameMapVersion) {
  Event(1).SetPosition(1, 9, 9);
  map_.ScrollX = 512;
  const std::vector<uint8_t> bytes = WriteRecord(map_);
  for (int32_t savedWith : {3, 4}) {
    // Entering again puts event 1 back at the map file's x of 5, so an x of 9 after the read can
    // only come from the saved bytes.
    Enter(2, 2);
    current_.SaveCount = 4;  // the map file as loaded now
    TLcfgParty record;         // the player's record, read before the map's
    record.MapSaveCount = savedWith;
    // The version check reads the save count through this pointer, so it is set before the map is
    // read. It points to a local and is taken back before the record goes out of scope.
    World().Party = &record;
    ReadInto(map_, bytes);
    World().Party = nullptr;
    EXPECT_EQ(map_.ScrollX, 512) << "the map's own fields are read either way";
    ASSERT_EQ(map_.Events.Count(), 2);
    if (savedWith == 4) {
      EXPECT_EQ(Event(1).X, 9) << "the saved state";
    } else {
      EXPECT_EQ(Event(1).X, 5) << "the map file's event, as loaded";
    }
  }
}

TEST_F(SavedStateTest, ALoadedEventFollowsTheCurrentSwitches) {
  TLcfEventItem& event = *file_.Events.Find(1);
  TLcfEventPageItem& second = event.Pages.GetOrCreate(2);
  second.Condition.Flags = kConditionSwitchA;
  second.Condition.SwitchAID = 2;
  second.CharSetIndex = 6;
  Enter(2, 2);
  system_.SetSwitch(2, true);
  map_.RefreshPages();
  ASSERT_EQ(Event(1).PageId(), 2);
  // An x of 8 differs from the 5 in the map file, so the check after loading can tell saved state
  // from a freshly built event.
  Event(1).SetPosition(1, 8, 4);
  const std::vector<uint8_t> bytes = WriteRecord(Event(1));

  system_.SetSwitch(2, false);
  TLcfgEventItem loaded(1);
  ReadInto(loaded, bytes);
  EXPECT_EQ(loaded.X, 8);
  EXPECT_EQ(loaded.PageId(), 1) << "the page the switches give now";

  system_.SetSwitch(2, true);
  // The same bytes are read a second time with the switch on. Only the switch differs from the
  // first read, so the page must come from the conditions and not from the stream.
  TLcfgEventItem same(1);
  ReadInto(same, bytes);
  EXPECT_EQ(same.PageId(), 2);
  EXPECT_EQ(same.CharSetIndex, 6);
}

TEST_F(SavedStateTest, HandBuiltEventChunks) {
  TLcfgEventItem event(3);
  // Chunk 108 holds the interpreter's own record with its own terminator; the last 0 in the
  // payload ends that inner record, not the event's. There is no position chunk, so x stays as the
  // map file has it.
  ReadInto(event, Chunks({{101, {1}}, {102, {2}}, {103, {1}}, {108, {1, 1, 5, 0}}}));
  EXPECT_TRUE(event.StartPending);
  EXPECT_EQ(event.RoutePosition, 2);
  EXPECT_TRUE(event.StartedByActionKey);
  EXPECT_EQ(static_cast<TCountingInterpreter&>(event.Interpreter()).ProgramCounter, 5);
  EXPECT_EQ(event.X, 7) << "the position the map file gives";
}

TEST_F(SavedStateTest, AnEventMissingFromTheMapFileRaises) {
  // The error is caught by hand because its exact text is checked too. Reaching the line after the
  // constructor means that nothing was raised.
  try {
    TLcfgEventItem missing(2);
    ADD_FAILURE() << "no error";
  } catch (const ELcfError& error) {
    EXPECT_STREQ(error.what(), "Event script referenced an event that does not exist.");
  }
}

TEST_F(SavedStateTest, CommonEventsAreTakenOnlyFromTheSameDatabaseVersion) {
  TLcfCommonEvent& definitions = DataBase().CommonEvents;
  definitions.Clear();
  definitions.GetOrCreate(1);
  definitions.GetOrCreate(2);
  TLcfgCommonEvent saved;
  // Reset makes one state per definition, here 1 and 2. Get(2) below depends on it.
  saved.Reset();
  static_cast<TCountingInterpreter&>(saved.Get(2).Interpreter()).ProgramCounter = 7;
  saved.GetOrCreate(9);  // gone from the database since
  TStreamWriter writer;
  saved.WriteToStream(writer);
  // Event 3 is defined only after the bytes were written, so it can reach the loaded list through
  // Reset alone, never through the stream.
  definitions.GetOrCreate(3);  // new since

  for (int32_t savedWith : {0, 1}) {
    TLcfgParty record;
    record.DataBaseSaveCount = savedWith;
    World().Party = &record;
    TLcfgCommonEvent loaded;
    loaded.Reset();
    TStreamReader reader(writer.Bytes());
    loaded.ReadFromStream(reader);
    World().Party = nullptr;
    // A rejected list still has to be consumed to its last byte, since otherwise whatever follows
    // it in a stream would be read from the wrong place.
    EXPECT_EQ(reader.Position(), writer.Size()) << "read past either way";
    std::set<int32_t> ids;
    for (int i = 0; i < loaded.Count(); ++i) ids.insert(loaded.Items(i)->ID);
    const int32_t counter = static_cast<TCountingInterpreter&>(loaded.Get(2).Interpreter()).ProgramCounter;
    if (savedWith == DataBase().System.SaveCount) {
      // Events 1, 2 and 9 come from the save and 3 from Reset: reading merges into the list and
      // does not drop states the save lacks. Otherwise only what Reset made remains.
      EXPECT_EQ(ids, (std::set<int32_t>{1, 2, 3, 9}));
      EXPECT_EQ(counter, 7);
    } else {
      EXPECT_EQ(ids, (std::set<int32_t>{1, 2, 3}));
      EXPECT_EQ(counter, 0);
    }
  }
}

}  // namespace
}  // namespace zorv::testing
