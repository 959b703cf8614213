// The game state container: the file a save writes, where it goes, the
// header, reading whole games and headers back, damaged files, and the slot
// query of variable 3352.
#include <gtest/gtest.h>

#include "systemstate/TestSystemHost.h"

#include <bit>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>

#include "data/ChunkBytes.h"
#include "field/LGD_Picture.h"
#include "field/LGD_World.h"
#include "platform/System.h"
#include "scenes/SaveTestSupport.h"

namespace zorv::testing {
namespace {

namespace fs = std::filesystem;

std::vector<uint8_t> ReadBytes(const std::string& path) { return ReadFileBytes(path); }

// Sets an environment variable for the test's lifetime.
class ScopedEnv {
 public:
  ScopedEnv(const char* name, const std::string& value) : name_(name) {
    if (const char* old = std::getenv(name)) old_ = old;
    ::setenv(name, value.c_str(), 1);
  }
  ~ScopedEnv() {
    if (old_) {
      ::setenv(name_, old_->c_str(), 1);
    } else {
      ::unsetenv(name_);
    }
  }
  ScopedEnv(const ScopedEnv&) = delete;
  ScopedEnv& operator=(const ScopedEnv&) = delete;

 private:
  const char* name_;
  std::optional<std::string> old_;
};

TEST_F(SaveTest, ANewGamesFileIsTheSignatureAndFifteenChunksInOrder) {
  const std::vector<uint8_t> bytes = save_->SaveToBytes();
  ASSERT_GE(bytes.size(), 12u);
  EXPECT_EQ(bytes[0], 11);
  EXPECT_EQ(std::string(bytes.begin() + 1, bytes.begin() + 12), "LcfSaveData");
  const std::vector<TTopChunk> chunks = TopChunks(bytes);
  ASSERT_EQ(chunks.size(), 15u);
  for (uint32_t i = 0; i < 15; ++i) {
    EXPECT_EQ(chunks[i].ID, 100 + i);
    EXPECT_FALSE(chunks[i].Payload.empty()) << "chunk " << chunks[i].ID << " is written even when empty";
  }
  // A new game's panorama holds nothing of its own; the teleport list holds
  // the escape target alone.
  EXPECT_EQ(chunks[112 - 100].Payload, std::vector<uint8_t>{0});
  EXPECT_EQ(chunks[110 - 100].Payload, std::vector<uint8_t>({1, 0, 0}));
}

TEST_F(SaveTest, TheHeaderComesFromTheFirstMemberAndTheFacesOfAll) {
  TLcfgPartyInfo& party = Party();
  party.AddMember(7);
  party.AddMember(9);
  save_->Heroes().Get(2).HP = 33;
  static_cast<void>(save_->SaveToBytes());
  const TLcfgSaveHeader& header = save_->Header();
  EXPECT_EQ(header.SaveTime, kSaveTime);
  // The start party is heroes 2 and 1.
  EXPECT_EQ(header.FirstName, "Hero2");
  EXPECT_EQ(header.FirstLevel, save_->Heroes().Get(2).Level);
  EXPECT_EQ(header.FirstHp, 33);
  const int heroes[] = {2, 1, 7, 9};
  for (int k = 0; k < 4; ++k) {
    EXPECT_EQ(header.FaceName(k), "Face" + std::to_string(heroes[k]));
    EXPECT_EQ(header.FaceIndex(k), heroes[k] % 8);
  }
  EXPECT_EQ(header.FaceName(4), "");
  EXPECT_EQ(header.FaceIndex(-1), 0);

  // An empty party leaves everything but the time out.
  while (party.MemberCount() > 0) party.RemoveMember(party.MemberIdAt(0));
  static_cast<void>(save_->SaveToBytes());
  TLcfgSaveHeader empty;
  empty.SaveTime = kSaveTime;
  TStreamWriter a, b;
  save_->Header().WriteToStream(a);
  empty.WriteToStream(b);
  EXPECT_EQ(a.Bytes(), b.Bytes());
}

TEST(SaveTimeTest, ADateAndTimeAreDaysSince30December1899WithTheTimeAsFraction) {
  struct Case {
    platform::LocalDateTime time;
    double days;
  };
  const std::vector<Case> cases = {
      {{1899, 12, 30, 0, 0, 0}, 0},
      {{1899, 12, 31, 18, 0, 0}, 1.75},
      {{1900, 3, 1, 0, 0, 0}, 61},  // 1900 has no 29 February
      {{2000, 1, 1, 0, 0, 0}, 36526},
      {{2000, 1, 1, 0, 0, 1}, 36526 + 1 / 86400.0},
      {{2024, 2, 29, 23, 59, 59}, 45351 + 86399 / 86400.0},
      {{2024, 3, 1, 6, 30, 0}, 45352 + 23400 / 86400.0},
  };
  for (const Case& c : cases) {
    const platform::LocalDateTime& t = c.time;
    EXPECT_DOUBLE_EQ(SaveTimeOf(t), c.days) << t.year << "-" << t.month << "-" << t.day << " " << t.hour << ":"
                                            << t.minute << ":" << t.second;
  }
}

TEST_F(SaveTest, AGamePlayedALittleComesBackWhole) {
  PlayALittle();
  save_->SaveGame(2);
  const std::string saved_state = save_->ToJson().Dump();
  const std::vector<uint8_t> saved_bytes = ReadBytes(save_->SavePath(2));

  // Change everything, then load.
  save_->NewGame();
  System().SetSwitch(3, false);
  Party().GainGold(1);
  ASSERT_NE(FirstDifference(save_->ToJson().Dump(), saved_state), "");
  ASSERT_TRUE(save_->LoadGame(2));

  EXPECT_EQ(FirstDifference(save_->ToJson().Dump(), saved_state), "");
  EXPECT_TRUE(System().GetSwitch(3));
  EXPECT_TRUE(System().GetSwitch(12));
  EXPECT_FALSE(System().GetSwitch(4));
  EXPECT_EQ(System().GetVariable(7), -1234567);
  EXPECT_EQ(System().GetVariable(40), 99);
  EXPECT_EQ(System().FrameCount, 4321);
  ASSERT_EQ(Party().MemberCount(), 2);
  EXPECT_EQ(Party().MemberIdAt(0), 1);
  EXPECT_EQ(Party().MemberIdAt(1), 5);
  EXPECT_EQ(Party().OwnedCount(2), 7);
  EXPECT_EQ(Party().OwnedCount(4), 99);
  EXPECT_EQ(Party().Gold, 12345);
  EXPECT_EQ(save_->Heroes().Get(1).DisplayName(), "Renamed");
  EXPECT_EQ(save_->Heroes().Get(1).HP, 1);
  EXPECT_EQ(save_->Teleport().ItemByMap(1).SwitchId, 12);
  // The player's map is loaded again, the player where it stood, the map
  // scrolled with it.
  EXPECT_EQ(World().Party->MapID, 1);
  EXPECT_EQ(World().Party->X, 21);
  EXPECT_EQ(World().Party->Y, 17);
  EXPECT_EQ(save_->Map().ScrollX, 21 * 256 - TLcfgMap::kCameraCentreX);
  EXPECT_EQ(save_->Map().Events.Items(1)->X, 7);
  EXPECT_EQ(save_->Map().Events.Items(1)->Y, 9);

  // Saved again, the same bytes.
  save_->SaveGame(3);
  EXPECT_EQ(ReadBytes(save_->SavePath(3)), saved_bytes);
}

TEST_F(SaveTest, AnUnknownChunkIsKeptAndDamagedFilesRaise) {
  PlayALittle();
  const std::vector<uint8_t> good = save_->SaveToBytes();
  const std::string state = save_->ToJson().Dump();
  {
    // Chunk 120 at the end, and one between the vehicles: the game is the
    // same, and both come back after the objects, in the order read.
    std::vector<TTopChunk> chunks = TopChunks(good);
    chunks.push_back({120, {1, 2, 3}});
    chunks.insert(chunks.begin() + 6, TTopChunk{120, {0}});
    save_->LoadFromBytes(SaveFileOf(chunks));
    TJson loaded = save_->ToJson();
    EXPECT_EQ(std::erase_if(loaded.MutableObject(), [](const auto& field) { return field.first == "_unknown"; }), 1u);
    EXPECT_EQ(FirstDifference(loaded.Dump(), state), "");
    std::vector<TTopChunk> expected = TopChunks(good);
    expected.push_back({120, {0}});
    expected.push_back({120, {1, 2, 3}});
    EXPECT_EQ(save_->SaveToBytes(), SaveFileOf(expected));
    // A new game has none.
    save_->ResetAll();
    EXPECT_EQ(TopChunks(save_->SaveToBytes()).size(), 15u);
  }
  struct Case {
    const char* what;
    std::vector<uint8_t> bytes;
    const char* message;
    bool header_readable;  // the damage lies after the header
  };
  std::vector<uint8_t> wrong_signature = good;
  wrong_signature[1] = 'X';
  std::vector<uint8_t> truncated(good.begin(), good.end() - 5);
  std::vector<TTopChunk> chunks = TopChunks(good);
  std::vector<uint8_t> lying = SaveFileOf({chunks[0], chunks[1]});
  lying.insert(lying.end(), {108, 0x84, 0x00});                                  // 512 bytes said, none there
  std::vector<uint8_t> bad_record = SaveFileOf({chunks[0], {101, {11, 5, 1}}});  // a length past the record
  // Damage inside the header itself: the header cannot be shown either.
  std::vector<uint8_t> cut_header(good.begin(), good.begin() + 12 + 2 + 4);
  std::vector<uint8_t> lying_header = SaveFileOf({{100, {11, 40, 'A', 'y'}}, chunks[1]});
  // A list that claims four billion heroes, with bytes for none.
  std::vector<uint8_t> huge_count = SaveFileOf({chunks[0], chunks[1], {108, {0x8F, 0xFF, 0xFF, 0xFF, 0x7F}}});
  const Case cases[] = {
      {"an empty file", {}, "Event script referenced a \"shigunichi\" that does not exist.", false},
      {"cut inside the header", cut_header, "Stream read error", false},
      {"a header record that lies inside its chunk", lying_header, "Stream read error", false},
      {"a list of four billion heroes", huge_count, "Stream read error", true},
      {"wrong signature", wrong_signature, "Event script referenced a \"shigunichi\" that does not exist.", false},
      {"no signature at all",
       {0x80, 0x80, 0x80, 0x80, 0x10},
       "Event script referenced a \"shigunichi\" that does not exist.",
       false},
      {"truncated", truncated, "Stream read error", true},
      {"a chunk longer than the file", lying, "Stream read error", true},
      {"a record that lies inside its chunk", bad_record, "Stream read error", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    folder_.WriteBytes("Save05.lsd", c.bytes);
    PlayALittle();
    System().SetSwitch(99, true);
    try {
      save_->LoadGame(5);
      ADD_FAILURE() << "no error";
    } catch (const std::runtime_error& error) {
      EXPECT_STREQ(error.what(), c.message);
    }
    // The reset has run before the failure.
    EXPECT_FALSE(System().GetSwitch(99));
    EXPECT_EQ(save_->LoadHeader(5), c.header_readable);
  }
}

TEST_F(SaveTest, ASaveOfAnotherRuntimeWithAThousandPicturesComesBackByteForByte) {
  // What a later runtime writes: all 1000 pictures, two of them shown, one
  // with a chunk this system does not know, and a top-level chunk 200.
  test::Bytes plain;
  for (int i = 0; i < 256; ++i) plain.insert(plain.end(), {uint8_t(i), uint8_t(i), uint8_t(i)});
  plain.insert(plain.end(), 8 * 4, 7);
  folder_.WriteBytes("Picture/Sky.xyz", test::BuildXyz(8, 4, plain));
  GameAssets() = TAssetLookup(WithSlash(folder_.Path().string()), "");  // it lists the folder once
  PlayALittle();
  const auto double_chunk = [](TStreamWriter& record, uint32_t id, double value) {
    record.WriteNumber(id);
    record.WriteNumber(8);
    const auto bits = std::bit_cast<uint64_t>(value);
    for (int shift = 0; shift < 64; shift += 8) record.WriteByte(static_cast<uint8_t>(bits >> shift));
  };
  TStreamWriter pictures;
  pictures.WriteNumber(kMaxPictureNumber);
  for (int32_t id = 1; id <= kMaxPictureNumber; ++id) {
    pictures.WriteNumber(static_cast<uint32_t>(id));
    if (id == 95 || id == 811) {
      pictures.WriteNumber(1);
      pictures.WriteString("Sky");
      double_chunk(pictures, 4, id);
    }
    if (id == 1000) {
      double_chunk(pictures, 5, 12.5);
      pictures.WriteNumber(60);  // unknown here
      pictures.WriteNumber(2);
      pictures.WriteBytes(std::vector<uint8_t>{0xAB, 0xCD});
    }
    pictures.WriteNumber(0);
  }
  std::vector<TTopChunk> chunks = TopChunks(save_->SaveToBytes());
  chunks[103 - 100].Payload = pictures.Bytes();
  chunks.push_back({200, {1, 2, 3, 4}});
  const std::vector<uint8_t> file = SaveFileOf(chunks);

  save_->LoadFromBytes(file);
  TLcfgPicture& loaded = save_->Pictures();
  EXPECT_EQ(loaded.Count(), kMaxPictureNumber);
  EXPECT_TRUE(loaded.Picture(95).Shown());
  EXPECT_TRUE(loaded.Picture(811).Shown());
  EXPECT_EQ(loaded.Picture(811).X, 811.0);
  EXPECT_EQ(loaded.Picture(1000).Y, 12.5);
  EXPECT_FALSE(loaded.Picture(50).Shown());
  // The header's time is the fixed clock's, so the whole file must match.
  EXPECT_EQ(save_->SaveToBytes(), file);
  save_->ResetAll();
  EXPECT_EQ(loaded.Count(), kPictureCount) << "a new game has 50 pictures again";
}

TEST_F(SaveTest, AHeaderIsReadAloneAndTouchesNothingElse) {
  PlayALittle();
  save_->SaveGame(1);
  std::vector<TTopChunk> chunks = TopChunks(ReadBytes(save_->SavePath(1)));
  // A file of the signature and the header alone.
  folder_.WriteBytes("Save04.lsd", SaveFileOf({chunks[0]}));
  // A damaged file whose header comes first: the header is read, the rest
  // never looked at.
  std::vector<uint8_t> header_then_garbage = SaveFileOf({chunks[0]});
  header_then_garbage.insert(header_then_garbage.end(), {101, 0xFF, 0xFF, 0xFF, 0x7F});
  folder_.WriteBytes("Save06.lsd", header_then_garbage);
  // The system's chunk before the header is not read in a header-only read.
  folder_.WriteBytes("Save07.lsd", SaveFileOf({{101, {31, 1, 1, 0}}, chunks[0]}));

  save_->ResetAll();
  System().SetSwitch(20, true);
  const std::string state = save_->ToJson().Dump();
  for (int slot : {1, 4, 6, 7}) {
    SCOPED_TRACE(slot);
    ASSERT_TRUE(save_->LoadHeader(slot));
    EXPECT_EQ(save_->Header().FirstName, "Renamed");
    EXPECT_EQ(save_->Header().SaveTime, kSaveTime);
    save_->Header().Clear();
    EXPECT_EQ(FirstDifference(save_->ToJson().Dump(), state), "");
  }
  EXPECT_FALSE(save_->LoadHeader(9)) << "no file";
  EXPECT_EQ(save_->Header().SaveTime, 0);

  // The whole load of the header-only file is a new game with that header.
  ASSERT_TRUE(save_->LoadGame(4));
  EXPECT_EQ(save_->Header().FirstName, "Renamed");
  save_->Header().Clear();
  save_->ResetAll();
  const std::string new_game = save_->ToJson().Dump();
  ASSERT_TRUE(save_->LoadGame(4));
  save_->Header().Clear();
  EXPECT_EQ(FirstDifference(save_->ToJson().Dump(), new_game), "");
  EXPECT_FALSE(save_->LoadGame(9));
}

TEST_F(SaveTest, SlotsAreNamedWithAtLeastTwoDigits) {
  const struct {
    int slot;
    const char* name;
  } cases[] = {{1, "Save01.lsd"}, {15, "Save15.lsd"}, {100, "Save100.lsd"}, {0, "Save00.lsd"}, {-3, "Save-03.lsd"}};
  for (const auto& c : cases) {
    EXPECT_EQ(save_->SavePath(c.slot), Game().GameFolder + c.name);
    save_->SaveGame(c.slot);
    EXPECT_TRUE(fs::is_regular_file(folder_.Path() / c.name)) << c.name;
  }
}

TEST_F(SaveTest, SavesGoToTheDocumentsFolderOfAReadOnlyInstallation) {
  save_->NewGame();
  TempFolder home;
  const ScopedEnv home_env("HOME", home.Path().string());
  const ScopedEnv config_env("XDG_CONFIG_HOME", home.File("config"));
  Game().ReadOnlyInstall = true;
  Game().GameFolderName = "Quest";
  const std::string path = save_->SavePath(2);
  EXPECT_EQ(path, home.File("Quest/Save02.lsd"));
  EXPECT_TRUE(fs::is_directory(home.Path() / "Quest")) << "made by the first look";
  save_->SaveGame(2);
  EXPECT_TRUE(fs::is_regular_file(path));
  EXPECT_FALSE(fs::exists(folder_.File("Save02.lsd")));
  ASSERT_TRUE(save_->LoadGame(2));

  // A folder of one's own wins over both.
  save_->SaveFolder = home.File("elsewhere/saves");
  EXPECT_EQ(save_->SavePath(2), home.File("elsewhere/saves/Save02.lsd"));
  Game().ReadOnlyInstall = false;
  EXPECT_EQ(save_->SavePath(2), home.File("elsewhere/saves/Save02.lsd"));
}

TEST_F(SaveTest, AFailedSaveLeavesTheOlderSaveWhole) {
  save_->SaveGame(1);
  const std::vector<uint8_t> older = ReadBytes(save_->SavePath(1));
  PlayALittle();
  // The temporary file cannot be made: a folder stands in its place.
  fs::create_directories(folder_.Path() / "Save01.lsd.tmp");
  EXPECT_THROW(save_->SaveGame(1), std::runtime_error);
  EXPECT_EQ(ReadBytes(save_->SavePath(1)), older);
  fs::remove(folder_.Path() / "Save01.lsd.tmp");
  save_->SaveGame(1);
  EXPECT_NE(ReadBytes(save_->SavePath(1)), older);
  EXPECT_FALSE(fs::exists(folder_.Path() / "Save01.lsd.tmp"));
}

TEST_F(SaveTest, ATemporaryFileLeftByAKilledSaveIsNeverASaveAndGoesAtTheNextSave) {
  save_->SaveGame(2);
  const std::vector<uint8_t> whole = ReadBytes(save_->SavePath(2));
  // A killed save of slot 1 left its whole temporary file, and no save.
  fs::rename(save_->SavePath(2), save_->SavePath(1) + ".tmp");
  EXPECT_FALSE(save_->LoadHeader(1));
  EXPECT_EQ(save_->SlotSummary(1).SaveTime, 0);
  EXPECT_FALSE(save_->LoadGame(1));

  // The leftover is a link to another file: the next save removes it and
  // writes a file of its own, leaving that other file as it was.
  fs::remove(save_->SavePath(1) + ".tmp");
  folder_.Write("other.txt", "not to be touched");
  fs::create_symlink(folder_.File("other.txt"), save_->SavePath(1) + ".tmp");
  PlayALittle();
  save_->SaveGame(1);
  EXPECT_EQ(folder_.Read("other.txt"), "not to be touched");
  EXPECT_FALSE(fs::exists(fs::symlink_status(save_->SavePath(1) + ".tmp")));
  EXPECT_FALSE(fs::is_symlink(save_->SavePath(1)));
  EXPECT_NE(ReadBytes(save_->SavePath(1)), whole);
  EXPECT_TRUE(save_->LoadHeader(1));

  // The folder flush after the rename: it can only be seen to work.
  EXPECT_EQ(platform::SyncFolder(folder_.Path().string()), "");
  EXPECT_NE(platform::SyncFolder(folder_.File("no such folder")), "");
}

TEST_F(SaveTest, NewGameNeedsAStartPosition) {
  tree_.StartPositions.Points[TLcfMapStartPosition::kParty] = {};
  System().SetSwitch(1, true);
  try {
    save_->NewGame();
    ADD_FAILURE() << "no error";
  } catch (const std::runtime_error& error) {
    EXPECT_STREQ(error.what(), "You must set a starting party position.");
  }
  EXPECT_FALSE(System().GetSwitch(1)) << "the reset comes first";
}

TEST_F(SaveTest, TheSlotQueryShowsWhatASlotHolds) {
  // As the frame answers the system state's slot query.
  testing::TTestSystemHost host;
  host.QuerySaveSlotAnswer = [this](int slot) { return save_->SlotSummary(slot); };
  host.OnSetSlotHeroName = [this](const std::string& name) {
    if (TLcfgPlayerItem* hero = save_->Heroes().Find(99)) hero->SetName(name);
  };
  PlayALittle();
  save_->SaveGame(4);
  save_->ResetAll();
  System().SetVariable(kVariableSlotQuery, 4);
  EXPECT_EQ(System().GetVariable(kVariableSlotQuery), 1);
  EXPECT_EQ(System().GetVariable(kVariableSlotLevel), 2 + 3);
  EXPECT_EQ(System().GetVariable(kVariableSlotHp), 1);
  EXPECT_EQ(save_->Heroes().Get(99).DisplayName(), "Renamed");

  // A slot without a file: 0, and nothing else changes.
  System().SetVariable(kVariableSlotLevel, 77);
  System().SetVariable(kVariableSlotQuery, 8);
  EXPECT_EQ(System().GetVariable(kVariableSlotQuery), 0);
  EXPECT_EQ(System().GetVariable(kVariableSlotLevel), 77);
  folder_.Write("Save09.lsd", "not a save");
  System().SetVariable(kVariableSlotQuery, 9);
  EXPECT_EQ(System().GetVariable(kVariableSlotQuery), 0);

  // Without a hero 99 the header's values still come, without the name.
  DataBase().Heroes.SetCount(10);
  save_->ResetAll();
  System().SetVariable(kVariableSlotQuery, 4);
  EXPECT_EQ(System().GetVariable(kVariableSlotQuery), 1);
  EXPECT_EQ(System().GetVariable(kVariableSlotLevel), 2 + 3);
  EXPECT_EQ(System().GetVariable(kVariableSlotHp), 1);
  EXPECT_EQ(save_->Heroes().Find(99), nullptr);
}

}  // namespace
}  // namespace zorv::testing
