// The interpreters' saved state: the frames and the waits survive a write
// and a read; hand-built chunks land in the right fields; a save made with
// another version of the map file leaves the map interpreter idle.

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "data/ChunkBytes.h"
#include "data/LD_EventCodes.h"
#include "data/RecordTestUtil.h"
#include "field/LGD_Party.h"
#include "script/ScripterFixture.h"

namespace zorv::testing {
namespace {

TLcfEventScriptList TenLines() {
  TLcfEventScriptList script;
  for (int i = 0; i < 9; ++i) script.Append(Line(kShowMessage, i % 3, "line " + std::to_string(i), {i, -1, 70000}));
  script.Append(Cmd(kEnd, 0));
  return script;
}

// Every field non-default, with frames whose scripts are real scripts (the
// generic filler would put bytes that are no script into them).
void FillScripter(TLcfgBaseScripter& scripter) {
  FillNonDefault(scripter);
  scripter.KeyVariable = 3;
  // The script as the interpreter gives it, with no encoded bytes set
  // beside it (those would be taken as the script).
  for (int i = 0; i < scripter.Stack.Count(); ++i) {
    scripter.Stack.Items(i)->Script = TenLines();
    scripter.Stack.Items(i)->ScriptData.clear();
  }
}

// The chunk IDs of a record stream.
std::set<uint32_t> WrittenChunks(const std::vector<uint8_t>& bytes) {
  std::set<uint32_t> ids;
  TStreamReader chunks(bytes);
  for (uint32_t id = chunks.ReadNumber(); id != 0; id = chunks.ReadNumber()) {
    ids.insert(id);
    chunks.Take(chunks.ReadNumber());
  }
  return ids;
}

template <class TScripter>
void ExpectScripterRoundTrip(const char* what) {
  TScripter scripter, fresh;
  ExpectWellFormedFields(scripter, what);
  TLcfgScriptData frame(1);
  ExpectWellFormedFields(frame, "frame");
  FillScripter(scripter);
  const std::vector<uint8_t> bytes = WriteRecord(scripter);
  TStreamReader reader(bytes);
  fresh.ReadFromStream(reader);
  EXPECT_EQ(reader.Position(), bytes.size()) << what;
  EXPECT_TRUE(fresh.UnknownChunks().empty()) << what;
  EXPECT_EQ(WriteRecord(fresh), bytes) << what << ": not the same after reading back";
  ASSERT_EQ(fresh.Stack.Count(), 2) << what;
  EXPECT_EQ(fresh.Stack.Items(1)->Script, TenLines()) << what;
  EXPECT_EQ(fresh.KeyVariable, 3) << what;
  // Every chunk but the wide key variable, which only a variable beyond one
  // byte needs.
  const std::set<uint32_t> written = WrittenChunks(bytes);
  TCatalogFields fields(false);
  fresh.DescribeFields(fields);
  for (const TCatalogVarData& field : fields.Fields()) {
    if (field.ID == 43) continue;
    EXPECT_TRUE(written.count(field.ID)) << what << ": chunk " << field.ID << " (" << field.Name << ")";
  }
}

class SaveChunksTest : public ScripterTest {};

TEST_F(SaveChunksTest, EveryInterpreterSurvivesAWriteAndARead) {
  ExpectScripterRoundTrip<TLcfgScripter>("map interpreter");
  ExpectScripterRoundTrip<TLcfgRegularScripter>("parallel interpreter");
}

TEST_F(SaveChunksTest, HandBuiltChunksLandInTheirFields) {
  TStreamWriter script;
  Script({Cmd(kTrace, 0, {1}), Cmd(kTrace, 2, {2}), Cmd(kEnd, 0)}).EncodeToStream(script);
  const TBytes frame =
      RecordBytes({IntChunk(1, static_cast<int32_t>(script.Size())), Chunk(2, script.Bytes()), IntChunk(11, 1),
                   IntChunk(12, 7), Chunk(13, {1}), IntChunk(21, 3), Chunk(22, {0, 1, 255})});
  const TBytes bytes =
      RecordBytes({Chunk(1, ListBytes({{1, frame}})), Chunk(4, {1}), Chunk(11, {1}), Chunk(13, {1}), Chunk(21, {1}),
                   Chunk(22, {200}), Chunk(24, {1}), IntChunk(31, 9), IntChunk(32, 4), Chunk(41, {1}), Chunk(42, {1})});
  TLcfgScripter scripter;
  TStreamReader reader(bytes);
  scripter.ReadFromStream(reader);
  ASSERT_EQ(scripter.Stack.Count(), 1);
  const TLcfgScriptData& top = scripter.TopFrame();
  EXPECT_EQ(top.Script.Count(), 3);
  EXPECT_EQ(top.ProgramCounter, 1);
  EXPECT_EQ(top.EventID, 7);
  EXPECT_TRUE(top.ActionKey);
  EXPECT_EQ(top.BranchResultAt(2), 255);
  EXPECT_TRUE(scripter.MessageWait);
  EXPECT_TRUE(scripter.BattleEscapeEndsEvent);
  EXPECT_TRUE(scripter.MovementWait);
  EXPECT_TRUE(scripter.KeyWait);
  EXPECT_EQ(scripter.KeyVariable, 200);
  EXPECT_TRUE(scripter.AcceptDecision);
  EXPECT_EQ(scripter.WaitFrames, 9);
  EXPECT_EQ(scripter.KeyTimeVariable, 4);
  EXPECT_TRUE(scripter.CountElapsed);
  EXPECT_TRUE(scripter.DecisionWait);
}

TEST_F(SaveChunksTest, AKeyVariableBeyondOneByteSurvivesASave) {
  TLcfgScripter scripter, fresh;
  scripter.KeyVariable = 1234;
  scripter.KeyWait = true;
  const std::vector<uint8_t> bytes = WriteRecord(scripter);
  TStreamReader reader(bytes);
  fresh.ReadFromStream(reader);
  EXPECT_EQ(fresh.KeyVariable, 1234);
  // The one-byte chunk still holds what fits into it.
  const std::set<uint32_t> written = WrittenChunks(bytes);
  EXPECT_TRUE(written.count(22));
  EXPECT_TRUE(written.count(43));
}

TEST_F(SaveChunksTest, AProgramCounterPastTheScriptEndsTheFrame) {
  TStreamWriter script;
  Script({Cmd(kTrace, 0, {1}), Cmd(kEnd, 0)}).EncodeToStream(script);
  const TBytes frame = RecordBytes({Chunk(2, script.Bytes()), IntChunk(11, 5000)});
  const TBytes bytes = RecordBytes({Chunk(1, ListBytes({{1, frame}}))});
  TStreamReader reader(bytes);
  scripter_.ReadFromStream(reader);
  EXPECT_EQ(scripter_.TopFrame().ProgramCounter, 2);
  EXPECT_TRUE(scripter_.Step());
  EXPECT_FALSE(scripter_.IsBusy());
}

TEST_F(SaveChunksTest, AFrameWhoseScriptIsNoScriptIsAReadError) {
  const TBytes frame = RecordBytes({Chunk(2, {1, 2, 9})});  // a text of 9 bytes in a block of 3
  const TBytes bytes = RecordBytes({Chunk(1, ListBytes({{1, frame}}))});
  TStreamReader reader(bytes);
  EXPECT_THROW(scripter_.ReadFromStream(reader), EStreamReadError);
}

TEST_F(SaveChunksTest, TheMapInterpreterOfAnotherMapVersionStartsIdle) {
  TLcfgScripter saved;
  saved.Start(3, TenLines());
  saved.WaitFrames = 4;
  const std::vector<uint8_t> bytes = WriteRecord(saved);

  current_.SaveCount = 5;
  TLcfgParty record;  // the player's record, read before the interpreter
  record.MapSaveCount = 5;
  World().Party = &record;
  TStreamReader same(bytes);
  scripter_.ReadFromStream(same);
  EXPECT_EQ(scripter_.Stack.Count(), 1);
  EXPECT_EQ(scripter_.WaitFrames, 4);

  record.MapSaveCount = 4;
  TStreamReader other(bytes);
  scripter_.ReadFromStream(other);
  World().Party = nullptr;
  EXPECT_EQ(other.Position(), bytes.size()) << "read past to its end";
  EXPECT_FALSE(scripter_.IsBusy());
  EXPECT_EQ(scripter_.WaitFrames, 0);
}

TEST_F(SaveChunksTest, EventsSaveTheirParallelInterpreters) {
  AddScriptEvent(1, 5, 5, Script({Cmd(kWaitFrames, 0, {30}), Cmd(kEnd, 0)}), TLcfEventTrigger::Parallel);
  Enter(2, 2);
  UseTestCommands(Event(1).Interpreter());
  FieldFrame();
  const std::vector<uint8_t> bytes = WriteRecord(Event(1));
  TLcfgEventItem copy(1);
  TStreamReader reader(bytes);
  copy.ReadFromStream(reader);
  auto& interpreter = dynamic_cast<TLcfgRegularScripter&>(copy.Interpreter());
  ASSERT_TRUE(interpreter.IsBusy());
  EXPECT_EQ(interpreter.WaitFrames, 29);
  EXPECT_EQ(interpreter.TopFrame().EventID, 1);
}

}  // namespace
}  // namespace zorv::testing
