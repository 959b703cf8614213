// The system record, its music and sound records and battle-test party, the
// vocabulary, and the switch and variable names.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "data/ChunkBytes.h"
#include "data/LD_Switch.h"
#include "data/LD_System.h"
#include "data/LD_Variable.h"
#include "data/LD_Vocabulary.h"
#include "data/RecordTestUtil.h"

namespace zorv {
namespace {

using testing::Chunk;
using testing::IntChunk;
using testing::ListBytes;
using testing::ReadRecord;
using testing::RecordBytes;
using testing::TBytes;
using testing::TextChunk;

// Feeds hand-built records to the system, music, sound, vocabulary and name-table classes and
// checks what their fields and lookups then give. Fields without a chunk hold their initial values
// after a read, and nested records and lists travel as the payload of an outer chunk. Lookups by
// index answer 0 or null outside their range, while a role out of range or a missing switch or
// variable raises an error. Writing is checked mainly where it departs from leaving out initial
// values, as with music names and vocabulary texts.
TEST(LcfSystem, NewRecordStartsWithHeroOneAndSilence) {
  TLcfSystem system;
  EXPECT_EQ(system.StartPartyCount, 1);
  EXPECT_EQ(system.StartPartyHero(0), 1);
  EXPECT_EQ(system.MenuCommandCount, 1);
  EXPECT_EQ(system.MenuCommands.size(), 1u);
  // Roles are numbered from 0 without gaps, which is what lets a plain counter be cast to each of
  // them.
  for (int role = 0; role < kSystemMusicRoleCount; ++role) {
    EXPECT_EQ(system.Music(static_cast<TSystemMusicRole>(role)).Name, "(OFF)") << role;
  }
  for (int role = 0; role < kSystemSoundRoleCount; ++role) {
    EXPECT_EQ(system.Sound(static_cast<TSystemSoundRole>(role)).Name, "(OFF)") << role;
  }
  for (int role = 0; role < kSystemTransitionRoleCount; ++role) {
    EXPECT_EQ(system.Transition(static_cast<TSystemTransitionRole>(role)), 0) << role;
  }
  EXPECT_EQ(system.Unused10, 2000);
  EXPECT_EQ(system.Unused82, 1);
  EXPECT_FALSE(system.MirrorAnimations);
}

TEST(LcfSystem, ChunksReachTheirFields) {
  TLcfSystem system;
  // Music and sound are whole records inside a chunk. Their own end mark counts towards the
  // chunk's length, so it does not end the system record. Transitions are single raw bytes, unlike
  // the numbers that `IntChunk` encodes.
  ReadRecord(system, RecordBytes({
                         TextChunk(11, "Boat"),
                         IntChunk(16, 5),
                         TextChunk(19, "System1"),
                         Chunk(32, RecordBytes({TextChunk(1, "Battle1"), IntChunk(3, 80)})),
                         Chunk(44, RecordBytes({TextChunk(1, "Buzzer")})),
                         Chunk(52, RecordBytes({TextChunk(1, "Item"), IntChunk(5, 0)})),
                         Chunk(61, {7}),
                         Chunk(66, {3}),
                         IntChunk(91, 42),
                         IntChunk(97, 1),
                         Chunk(101, {1}),
                     }));
  EXPECT_EQ(system.BoatName, "Boat");
  EXPECT_EQ(system.AirshipIndex, 5);
  EXPECT_EQ(system.SystemName, "System1");
  const TLcfMusic& battle = system.Music(TSystemMusicRole::Battle);
  EXPECT_EQ(battle.Name, "Battle1");
  EXPECT_EQ(battle.Volume, 80);
  // The nested record held just a name and a volume, so tempo and balance show their initial
  // values.
  EXPECT_EQ(battle.Tempo, 100);
  EXPECT_EQ(battle.Balance, 50);
  EXPECT_EQ(system.Music(TSystemMusicRole::Victory).Name, "(OFF)");
  EXPECT_EQ(system.Sound(TSystemSoundRole::Buzzer).Name, "Buzzer");
  EXPECT_EQ(system.Sound(TSystemSoundRole::ItemUse).Balance, 0);
  EXPECT_EQ(system.Transition(TSystemTransitionRole::TeleportErase), 7);
  EXPECT_EQ(system.Transition(TSystemTransitionRole::BattleEndShow), 3);
  EXPECT_EQ(system.SaveCount, 42);
  EXPECT_EQ(system.EquipByClass, 1);
  EXPECT_TRUE(system.MirrorAnimations);
  EXPECT_TRUE(system.UnknownChunks().empty());
}

TEST(LcfSystem, TransitionOfWrongLengthIsSkipped) {
  TLcfSystem system;
  // Chunk 61 has two bytes where one is expected, so its field keeps the initial 0. Chunk 62
  // behind it must still be read.
  ReadRecord(system, RecordBytes({Chunk(61, {7, 7}), Chunk(62, {4})}));
  EXPECT_EQ(system.TeleportErase, 0);
  EXPECT_EQ(system.TeleportShow, 4);
}

// The counts and the buffers are separate chunks and may disagree.
TEST(LcfSystem, CountedListsAreBoundedByCountAndBuffer) {
  TLcfSystem system;
  // The buffers hold 16-bit little-endian entries, so {5, 0, 7, 0} is heroes 5 and 7. The party
  // count is larger than its buffer and the menu count smaller, so each of the two limits is
  // tested on its own.
  ReadRecord(system, RecordBytes({IntChunk(21, 3), Chunk(22, {5, 0, 7, 0}), IntChunk(26, 1), Chunk(27, {4, 0, 8, 0})}));
  EXPECT_EQ(system.StartPartyCount, 3);
  ASSERT_EQ(system.StartParty.size(), 2u);
  EXPECT_EQ(system.StartPartyHero(0), 5);
  EXPECT_EQ(system.StartPartyHero(1), 7);
  EXPECT_EQ(system.StartPartyHero(2), 0);  // counted, not stored
  EXPECT_EQ(system.StartPartyHero(3), 0);  // beyond the count
  EXPECT_EQ(system.StartPartyHero(-1), 0);
  EXPECT_EQ(system.MenuCommand(0), 4);
  EXPECT_EQ(system.MenuCommand(1), 0);  // stored, not counted
}

TEST(LcfSystem, CountedListsSurviveAHugeCount) {
  TLcfSystem system;
  // Neither buffer chunk is given, so the counts are paired with the initial buffers. The -1 is
  // stored as its unsigned 32-bit pattern and must come back negative.
  ReadRecord(system, RecordBytes({IntChunk(21, -1), IntChunk(26, 0x7FFFFFFF)}));
  EXPECT_EQ(system.StartPartyHero(0), 0);  // a negative count holds nothing
  EXPECT_EQ(system.MenuCommand(0), 0);
  // Index 5000 is below the count but far past the buffer, so the buffer's size has to stop the
  // lookup.
  EXPECT_EQ(system.MenuCommand(5000), 0);
  // The buffers are written as they are, whatever the counts say.
  const TBytes bytes = testing::WriteRecord(system);
  TLcfSystem again;
  ReadRecord(again, bytes);
  EXPECT_EQ(again.StartParty, system.StartParty);
  EXPECT_EQ(again.MenuCommands, system.MenuCommands);
}

TEST(LcfSystem, RolesOutsideTheirRangeRaise) {
  TLcfSystem system;
  // With roles numbered from 0, the count itself is the first value out of range.
  EXPECT_THROW((void)system.Music(static_cast<TSystemMusicRole>(kSystemMusicRoleCount)), std::out_of_range);
  EXPECT_THROW((void)system.Sound(static_cast<TSystemSoundRole>(kSystemSoundRoleCount)), std::out_of_range);
  EXPECT_THROW((void)system.Transition(static_cast<TSystemTransitionRole>(kSystemTransitionRoleCount)),
               std::out_of_range);
}

TEST(LcfSystem, BattleTestPartyEquipmentBySlot) {
  TLcfSystem system;
  const TBytes entry = RecordBytes({IntChunk(1, 4), IntChunk(2, 12), IntChunk(12, 7)});
  // The list IDs start at 1 but `TestPlayer` takes a position from 0, so ID 1 is found at 0. The
  // second entry is just an end mark.
  ReadRecord(system, RecordBytes({Chunk(85, ListBytes({{1, entry}, {2, RecordBytes({})}}))}));
  ASSERT_NE(system.TestPlayer(0), nullptr);
  EXPECT_EQ(system.TestPlayer(0)->PlayerID, 4);
  EXPECT_EQ(system.TestPlayer(0)->Level, 12);
  // Chunk 12 of the entry lands in slot 1, and the slots without a chunk stay 0.
  const int expected[] = {0, 7, 0, 0, 0};
  for (int slot = 0; slot < 5; ++slot) EXPECT_EQ(system.TestPlayerEquipment(0, slot), expected[slot]) << slot;
  EXPECT_EQ(system.TestPlayerEquipment(0, 5), 0);
  EXPECT_EQ(system.TestPlayerEquipment(0, -1), 0);
  EXPECT_EQ(system.TestPlayer(1)->PlayerID, 1);  // an empty entry has its initial values
  EXPECT_EQ(system.TestPlayer(1)->Level, 1);
  EXPECT_EQ(system.TestPlayer(2), nullptr);
  // There is no third entry, so the equipment lookup has to cope with the null that `TestPlayer`
  // gives for it.
  EXPECT_EQ(system.TestPlayerEquipment(2, 0), 0);
}

TEST(LcfMusic, NameIsAlwaysWritten) {
  TLcfMusic music;
  EXPECT_EQ(testing::WriteRecord(music), RecordBytes({TextChunk(1, "(OFF)")}));
  music.Name.clear();
  // The bytes are 1, 0, 0: the chunk's ID, the length of the empty text, then the record's end.
  // Leaving the name out would give a lone 0, and a reader would then fall back to "(OFF)".
  EXPECT_EQ(testing::WriteRecord(music), RecordBytes({TextChunk(1, "")}));
  TLcfSound sound;
  EXPECT_EQ(testing::WriteRecord(sound), RecordBytes({TextChunk(1, "(OFF)")}));
}

TEST(LcfMusic, SoundHasNoFadeIn) {
  TLcfSound sound;
  // ID 2 is no field of a sound, so its chunk is kept as unknown, and the volume after it must
  // still be read.
  ReadRecord(sound, RecordBytes({IntChunk(2, 500), IntChunk(3, 40)}));
  EXPECT_EQ(sound.Volume, 40);
  ASSERT_EQ(sound.UnknownChunks().size(), 1u);
  EXPECT_EQ(sound.UnknownChunks()[0].ID, 2u);
}

TEST(LcfMusic, EqualOnlyWhenEveryFieldIs) {
  const auto change = std::vector<std::function<void(TLcfMusic&)>>{
      [](TLcfMusic& m) { m.Name = "Town"; }, [](TLcfMusic& m) { m.FadeIn = 1; },   [](TLcfMusic& m) { m.Volume = 99; },
      [](TLcfMusic& m) { m.Tempo = 101; },   [](TLcfMusic& m) { m.Balance = 49; },
  };
  for (size_t i = 0; i < change.size(); ++i) {
    // A new pair in each round keeps the changes from adding up, so a field that the comparison
    // forgot fails under its own index.
    TLcfMusic a, b;
    EXPECT_TRUE(a == b);
    change[i](b);
    EXPECT_FALSE(a == b) << i;
    a.Assign(b);
    EXPECT_TRUE(a == b) << i;
  }
  const auto change_sound = std::vector<std::function<void(TLcfSound&)>>{
      [](TLcfSound& s) { s.Name = "Bell"; },
      [](TLcfSound& s) { s.Volume = 99; },
      [](TLcfSound& s) { s.Tempo = 101; },
      [](TLcfSound& s) { s.Balance = 49; },
  };
  for (size_t i = 0; i < change_sound.size(); ++i) {
    TLcfSound a, b;
    change_sound[i](b);
    EXPECT_FALSE(a == b) << i;
    a.Assign(b);
    EXPECT_TRUE(a == b) << i;
  }
}

TEST(LcfVocabulary, EveryTextIsWrittenEvenWhenEmpty) {
  TLcfVocabulary vocabulary;
  const TBytes bytes = testing::WriteRecord(vocabulary);
  TCatalogFields fields(false);
  vocabulary.DescribeFields(fields);
  // Each text an (ID, length 0) pair.
  TStreamReader reader(bytes);
  size_t chunks = 0;
  // The length has to be read inside the loop. Otherwise its 0 would be taken for the next ID and
  // end the count after one text. An empty text has no payload to step over.
  for (uint32_t id = reader.ReadNumber(); id != 0; id = reader.ReadNumber()) {
    EXPECT_EQ(reader.ReadNumber(), 0u) << id;
    ++chunks;
  }
  // Comparing with the described fields catches a text the writer leaves out. The fixed number
  // also catches one that is missing from the description itself.
  EXPECT_EQ(chunks, fields.Fields().size());
  EXPECT_EQ(chunks, 125u);  // every ID the vocabulary knows
}

TEST(LcfVocabulary, ShopAndInnSetsByType) {
  TLcfVocabulary vocabulary;
  // The shop sets lie 13 IDs apart, with greetings at 41, 54 and 67 and the sold texts 10 further
  // on. The inn sets lie 5 apart, so 84 still belongs to the first and 85 opens the second.
  ReadRecord(vocabulary, RecordBytes({
                             TextChunk(2, "First!"),
                             TextChunk(39, "Miss"),
                             TextChunk(41, "Welcome"),
                             TextChunk(51, "Sold 1"),
                             TextChunk(54, "Hello 2"),
                             TextChunk(64, "Sold 2"),
                             TextChunk(67, "Hello 3"),
                             TextChunk(77, "Sold 3"),
                             TextChunk(80, "Rest?"),
                             TextChunk(84, "No 1"),
                             TextChunk(85, "Inn 2"),
                             TextChunk(89, "No 2"),
                             TextChunk(95, "G"),
                             TextChunk(126, "Normal"),
                             TextChunk(153, "No"),
                         }));
  EXPECT_EQ(vocabulary.FirstStrike, "First!");
  EXPECT_EQ(vocabulary.Miss, "Miss");
  EXPECT_EQ(vocabulary.Currency, "G");
  EXPECT_EQ(vocabulary.NormalStatus, "Normal");
  EXPECT_EQ(vocabulary.QuitNo, "No");
  // Stops the test here if the set is missing, since the next lines dereference the pointer.
  ASSERT_NE(vocabulary.Shop(0), nullptr);
  EXPECT_EQ(vocabulary.Shop(0)->Greeting, "Welcome");
  EXPECT_EQ(vocabulary.Shop(0)->Sold, "Sold 1");
  EXPECT_EQ(vocabulary.Shop(1)->Greeting, "Hello 2");
  EXPECT_EQ(vocabulary.Shop(1)->Sold, "Sold 2");
  EXPECT_EQ(vocabulary.Shop(2)->Greeting, "Hello 3");
  EXPECT_EQ(vocabulary.Shop(2)->Sold, "Sold 3");
  EXPECT_EQ(vocabulary.Inn(0)->Greeting, "Rest?");
  EXPECT_EQ(vocabulary.Inn(0)->Cancel, "No 1");
  EXPECT_EQ(vocabulary.Inn(1)->Greeting, "Inn 2");
  EXPECT_EQ(vocabulary.Inn(1)->Cancel, "No 2");
  EXPECT_EQ(vocabulary.Shop(3), nullptr);
  EXPECT_EQ(vocabulary.Shop(-1), nullptr);
  EXPECT_EQ(vocabulary.Inn(2), nullptr);
  EXPECT_EQ(vocabulary.Inn(-1), nullptr);
  EXPECT_TRUE(vocabulary.UnknownChunks().empty());
}

TEST(LcfVocabulary, TextsStayRawBytes) {
  TLcfVocabulary vocabulary;
  // The literal is split because a hex escape takes in all hex digits that follow, and the "e"
  // would otherwise become part of \xdf. The bytes are not valid UTF-8, so a conversion on reading
  // would show up as a difference.
  const std::string text =
      "Gr\xfc\xdf"
      "e \x82\xa0\\C[2]";
  ReadRecord(vocabulary, RecordBytes({TextChunk(36, text)}));
  EXPECT_EQ(vocabulary.LevelUp, text);
}

TEST(LcfNameTables, GetNamesTheTable) {
  TLcfSwitch switches;
  switches.GetOrCreate(1).Name = "Door open";
  EXPECT_EQ(switches.Get(1).Name, "Door open");
  TLcfVariable variables;
  variables.GetOrCreate(2).Name = "Gold found";
  EXPECT_EQ(variables.Get(2).Name, "Gold found");
  // Returns the error's text, so that one comparison covers both whether the lookup raised and
  // what it said. An exception of another type is not caught and fails the test.
  const auto message = [](const std::function<void()>& lookup) {
    try {
      lookup();
    } catch (const ELcfError& error) {
      return std::string(error.what());
    }
    return std::string("no error");
  };
  EXPECT_EQ(message([&] { (void)switches.Get(2); }), "Event script referenced a switch that does not exist.");
  // ID 0 gets the same error as an ID that was never created.
  EXPECT_EQ(message([&] { (void)switches.Get(0); }), "Event script referenced a switch that does not exist.");
  EXPECT_EQ(message([&] { (void)variables.Get(1); }), "Event script referenced a variable that does not exist.");
}

TEST(LcfNameTables, NameIsChunkOne) {
  TLcfSwitch switches;
  // The gap between IDs 1 and 5 shows that `Get` goes by ID and not by position in the list.
  const TBytes list = ListBytes({{1, RecordBytes({TextChunk(1, "A")})}, {5, RecordBytes({})}});
  TStreamReader reader(list);
  switches.ReadFromStream(reader);
  EXPECT_EQ(switches.Get(1).Name, "A");
  EXPECT_EQ(switches.Get(5).Name, "");
  EXPECT_EQ(testing::WriteRecord(switches.Get(5)), TBytes{0});  // an empty name is left out
}

}  // namespace
}  // namespace zorv
