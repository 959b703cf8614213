/*
 * Owns the objects that make up a running game and turns them into a save file, into JSON, and
 * back. The constructor wraps each object in an adapter and lists it in `objects_`; resetting,
 * writing, reading and the JSON form all walk or search that list. An attached container also
 * publishes its objects through the global game pointers and runs the full reading and writing of
 * each class, while the data tool uses an unattached one that handles described fields alone.
 * Chunks with foreign numbers are kept aside and merged back on writing. `HeaderOnly` makes
 * `ReadChunks` stop after the header, so each loading path sets it before reading.
 */
#include "scenes/SaveData.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <limits>
#include <optional>
#include <span>
#include <stdexcept>
#include <system_error>

#include "assets/AssetLookup.h"
#include "battlers/BattlerLinks.h"
#include "battlers/LGD_Monster.h"
#include "battlers/LGD_Player.h"
#include "data/CatalogJson.h"
#include "data/LD_MapTree.h"
#include "data/LcfFiles.h"
#include "field/LGD_CmnEvent.h"
#include "field/LGD_Map.h"
#include "field/LGD_Panorama.h"
#include "field/LGD_Party.h"
#include "field/LGD_PartyInfo.h"
#include "field/LGD_Picture.h"
#include "field/LGD_Screen.h"
#include "field/LGD_Ship.h"
#include "field/LGD_Teleport.h"
#include "field/LGD_World.h"
#include "field/LS_Field.h"
#include "platform/System.h"
#include "scenebase/GameContext.h"
#include "script/LGD_Scripter.h"
#include "systemstate/LGD_System.h"

namespace zorv {
namespace {

namespace fs = std::filesystem;

// --- How the container handles each kind of object -------------------------

// The JSON form of an object held as its bytes: {"_hex": "..."}.
TJson HexJson(const std::vector<uint8_t>& bytes) {
  TJson json = TJson::Object();
  json.Set("_hex", TJson(BytesToHex(bytes)));
  return json;
}

bool IsHexJson(const TJson& json) { return json.IsObject() && json.Find("_hex") != nullptr; }

// The object may hold "_hex" and nothing else, so a document that mixes bytes with fields is
// refused instead of having its fields dropped silently.
std::vector<uint8_t> HexFromJson(const TJson& json, const std::string& where) {
  const TJson* hex = json.Find("_hex");
  if (hex == nullptr || json.AsObject(where).size() != 1) {
    throw EJsonError(where + ": needs only \"_hex\", the object's bytes");
  }
  return HexToBytes(hex->AsString(where + "._hex"), where + "._hex");
}

// Reads and writes another record's described fields and nothing more: none
// of the steps its class adds to clearing, reading or writing run.
class TFieldsOf final : public TCatalogBaseItem {
 public:
  explicit TFieldsOf(TCatalogBaseItem& target) : target_(target) {}
  // Only the description is forwarded. Unknown chunks met while reading collect in this wrapper,
  // not in the target, so users of the wrapper must carry them across themselves.
  void DescribeFields(TCatalogFields& fields) override { target_.DescribeFields(fields); }

 private:
  TCatalogBaseItem& target_;
};

// What records and lists share. The data tool reads an object's fields
// alone; an object whose records cannot be read without the game around
// them (the map's events look up the map file) keeps its bytes instead and
// shows them as they are, so that a dump and a build lose nothing.
class TTypedObject : public TLcfgSavedObject {
 public:
  using TLcfgSavedObject::TLcfgSavedObject;
  // The public methods are final so that each of them settles the state of `raw_` before a derived
  // class does its part. Whenever `raw_` is set it takes precedence over the object's fields in
  // writing and in JSON.
  void Reset() final {
    raw_.reset();
    ResetObject();
  }
  void Read(TStreamReader& stream) final {
    raw_.reset();
    ReadObject(stream);
  }
  void ReadFields(TStreamReader& stream) final {
    // A copy of the reader taken before the attempt. A failed read leaves `stream` somewhere
    // inside the chunk, while this copy still stands at its start and can yield all of the bytes.
    TStreamReader payload = stream;
    raw_.reset();
    try {
      ReadObjectFields(stream);
    } catch (const std::exception&) {
      const std::span<const uint8_t> bytes = payload.Take(payload.Remaining());
      // The failed read may have filled some of the fields. They do no harm to the output, since
      // `WriteFields` and `ToJson` look at `raw_` first.
      raw_.emplace(bytes.begin(), bytes.end());
    }
  }
  void Write(TStreamWriter& stream) final {
    if (raw_) {
      stream.WriteBytes(*raw_);
    } else {
      WriteObject(stream);
    }
  }
  void WriteFields(TStreamWriter& stream) final {
    if (raw_) {
      stream.WriteBytes(*raw_);
    } else {
      WriteObjectFields(stream);
    }
  }
  TJson ToJson() final { return raw_ ? HexJson(*raw_) : ObjectToJson(); }
  void FromJson(const TJson& json, const std::string& where) final {
    if (IsHexJson(json)) {
      // Only the bytes are replaced; the fields of the object stay as they were, and writing
      // ignores them from here on.
      raw_ = HexFromJson(json, where);
    } else {
      raw_.reset();
      ObjectFromJson(json, where);
    }
  }

 protected:
  virtual void ResetObject() = 0;
  virtual void ReadObject(TStreamReader& stream) = 0;
  virtual void ReadObjectFields(TStreamReader& stream) = 0;
  virtual void WriteObject(TStreamWriter& stream) = 0;
  virtual void WriteObjectFields(TStreamWriter& stream) = 0;
  virtual TJson ObjectToJson() = 0;
  virtual void ObjectFromJson(const TJson& json, const std::string& where) = 0;

 private:
  std::optional<std::vector<uint8_t>> raw_;
};

// A record: reset by its own reset, read by its own `ReadFromStream`.
template <class T>
class TRecordObject final : public TTypedObject {
 public:
  TRecordObject(uint32_t chunk, const char* name, T& record, void (*reset)(T&))
      : TTypedObject(chunk, name), record_(record), reset_(reset) {}

 private:
  void ResetObject() override { reset_(record_); }
  void ReadObject(TStreamReader& stream) override { record_.ReadFromStream(stream); }
  void ReadObjectFields(TStreamReader& stream) override {
    TFieldsOf fields(record_);
    fields.ReadFromStream(stream);
    // The wrapper gathered the chunks that the description does not name. Without this move they
    // would vanish with it, and a dump and build would lose them.
    record_.UnknownChunks() = std::move(fields.UnknownChunks());
  }
  void WriteObject(TStreamWriter& stream) override { record_.WriteToStream(stream); }
  void WriteObjectFields(TStreamWriter& stream) override {
    TFieldsOf fields(record_);
    // The wrapper writes its own unknown chunks, so it needs a copy of the record's first. A copy
    // and not a move, since the record must still hold them after a write.
    fields.UnknownChunks() = record_.UnknownChunks();
    fields.WriteToStream(stream);
  }
  TJson ObjectToJson() override { return RecordToJson(record_); }
  void ObjectFromJson(const TJson& json, const std::string& where) override {
    // As in `ReadObjectFields`, the unknown chunks land in the wrapper and are then handed to the
    // record.
    TFieldsOf fields(record_);
    RecordFromJson(fields, json, where);
    record_.UnknownChunks() = std::move(fields.UnknownChunks());
  }

  T& record_;
  void (*reset_)(T&);
};

// A list: its reset goes through its own type, since the lists' `Clear` and
// `Reset` are not virtual.
template <class T>
class TListObject final : public TTypedObject {
 public:
  TListObject(uint32_t chunk, const char* name, T& list, void (*reset)(T&))
      : TTypedObject(chunk, name), list_(list), reset_(reset) {}

 private:
  void ResetObject() override { reset_(list_); }
  void ReadObject(TStreamReader& stream) override { list_.ReadFromStream(stream); }
  // The qualified name calls the version in `TCatalog` directly, which passes over any reading
  // that the list's own class adds.
  void ReadObjectFields(TStreamReader& stream) override { list_.TCatalog::ReadFromStream(stream); }
  void WriteObject(TStreamWriter& stream) override { list_.WriteToStream(stream); }
  void WriteObjectFields(TStreamWriter& stream) override { list_.TCatalog::WriteToStream(stream); }
  TJson ObjectToJson() override { return ListToJson(list_); }
  void ObjectFromJson(const TJson& json, const std::string& where) override { ListFromJson(list_, json, where); }

  T& list_;
  void (*reset_)(T&);
};

template <class T>
std::unique_ptr<TLcfgSavedObject> Record(uint32_t chunk, const char* name, T& record, void (*reset)(T&)) {
  // Callers name `T` explicitly. The compiler could not deduce it from a lambda, but with `T`
  // known a lambda without captures converts to the plain function pointer.
  return std::make_unique<TRecordObject<T>>(chunk, name, record, reset);
}

template <class T>
std::unique_ptr<TLcfgSavedObject> List(uint32_t chunk, const char* name, T& list, void (*reset)(T&)) {
  return std::make_unique<TListObject<T>>(chunk, name, list, reset);
}

// The header's save time as the slot query's summary holds it: whole
// seconds, and never 0 for a time that is not 0.
int64_t SummaryTime(double days) {
  // NaN has to go first, since `std::clamp` would pass it on to a cast that is undefined for it.
  if (days == 0 || std::isnan(days)) return 0;
  // The limits lie just inside the range of `int64_t`, so the cast below is defined even for an
  // infinite time. A value of 1.5 days gives 129600 seconds.
  const double seconds = std::clamp(days * 86400.0, -9.0e18, 9.0e18);
  const auto whole = static_cast<int64_t>(seconds);
  // A time under one second is cut to 0, which would read as no time at all. 0.000001 days is
  // 0.0864 seconds and so becomes 1, or -1 when negative.
  return whole != 0 ? whole : (days > 0 ? 1 : -1);
}

// --- The data tool's save-file kind --------------------------------------------

TJson SaveFileToJson(const std::vector<uint8_t>& bytes) {
  // `false` leaves the container unattached: it does not touch the global game pointers, and
  // writing uses `WriteFields`, the counterpart of the reading done here.
  TLcfgSaveData save(false);
  save.ReadFieldsFromBytes(bytes);
  return save.ToJson();
}

std::vector<uint8_t> SaveFileFromJson(const TJson& json) {
  TLcfgSaveData save(false);
  save.FromJson(json);
  return save.WriteToBytes();
}

}  // namespace

// --- TLcfgSaveHeader ---------------------------------------------------------------

void TLcfgSaveHeader::DescribeFields(TCatalogFields& f) {
  f.Double(1, "save_time", SaveTime);
  f.String(11, "name", FirstName);
  f.Int(12, "level", FirstLevel);
  f.Int(13, "hp", FirstHp);
  static const char* const kFaceNames[kMembers] = {"face_name_1", "face_name_2", "face_name_3", "face_name_4"};
  static const char* const kFaceIndexes[kMembers] = {"face_index_1", "face_index_2", "face_index_3", "face_index_4"};
  for (int k = 0; k < kMembers; ++k) {
    // Names take the odd chunk numbers and indexes the even ones: member 0 uses 21 and 22, member
    // 3 uses 27 and 28.
    f.String(21 + 2 * static_cast<uint32_t>(k), kFaceNames[k], FaceNames[static_cast<size_t>(k)]);
    f.Int(22 + 2 * static_cast<uint32_t>(k), kFaceIndexes[k], FaceIndexes[static_cast<size_t>(k)]);
  }
}

void TLcfgSaveHeader::Fill(double saveTime) {
  // Clearing first leaves no face of an earlier, larger party behind. With no party the header
  // holds the time alone.
  Clear();
  SaveTime = saveTime;
  const TLcfgPartyInfo* party = World().PartyInfo;
  if (party == nullptr) return;
  const int members = std::min(party->MemberCount(), kMembers);
  for (int k = 0; k < members; ++k) {
    const TLcfgPlayerItem& hero = *party->MemberAt(k);
    // Name, level and HP describe the first member only; the others contribute just their faces.
    if (k == 0) {
      FirstName = hero.DisplayName();
      FirstLevel = hero.Level;
      FirstHp = hero.HP;
    }
    FaceNames[static_cast<size_t>(k)] = hero.FaceName();
    FaceIndexes[static_cast<size_t>(k)] = hero.FaceIndex();
  }
}

const std::string& TLcfgSaveHeader::FaceName(int member) const {
  // The result is a reference, so the answer for a member out of range must outlive the call.
  static const std::string kNone;
  return member >= 0 && member < kMembers ? FaceNames[static_cast<size_t>(member)] : kNone;
}

int32_t TLcfgSaveHeader::FaceIndex(int member) const {
  return member >= 0 && member < kMembers ? FaceIndexes[static_cast<size_t>(member)] : 0;
}

// --- TLcfgSaveData -----------------------------------------------------------------

TLcfgSaveData::TLcfgSaveData(bool attach)
    : attached_(attach),
      system_(std::make_unique<TLcfgSystem>()),
      heroes_(std::make_unique<TLcfgPlayer>()),
      party_info_(std::make_unique<TLcfgPartyInfo>()),
      teleport_(std::make_unique<TLcfgTeleport>()),
      map_(std::make_unique<TLcfgMap>()),
      common_events_(std::make_unique<TLcfgCommonEvent>()),
      monsters_(std::make_unique<TLcfgMonster>()),
      screen_(std::make_unique<TLcfgScreen>()),
      pictures_(std::make_unique<TLcfgPicture>()),
      party_(std::make_unique<TLcfgParty>()),
      ships_{std::make_unique<TLcfgShip>(kVehicleBoat), std::make_unique<TLcfgShip>(kVehicleShip),
             std::make_unique<TLcfgShip>(kVehicleAirship)},
      panorama_(std::make_unique<TLcfgPanorama>()),
      scripter_(std::make_unique<TLcfgScripter>()),
      battle_scripter_(std::make_unique<TLcfgBattleScripter>()) {
  // ==== The objects of the save file, in chunk order ====================
  objects_.push_back(Record<TLcfgSaveHeader>(100, "header", header_, [](TLcfgSaveHeader& h) { h.Clear(); }));
  // Keep the numbered entries in ascending order. `WriteToBytes` goes through the list as it
  // stands and fits the foreign chunks in between by number.
  objects_.push_back(Record<TLcfgSystem>(101, "system", *system_, [](TLcfgSystem& s) { s.Clear(); }));
  objects_.push_back(Record<TLcfgScreen>(102, "screen", *screen_, [](TLcfgScreen& s) { s.Clear(); }));
  objects_.push_back(List<TLcfgPicture>(103, "pictures", *pictures_, [](TLcfgPicture& p) { p.Reset(); }));
  objects_.push_back(Record<TLcfgParty>(104, "party", *party_, [](TLcfgParty& p) { p.Clear(); }));
  objects_.push_back(Record<TLcfgShip>(105, "boat", *ships_[0], [](TLcfgShip& s) { s.Clear(); }));
  objects_.push_back(Record<TLcfgShip>(106, "ship", *ships_[1], [](TLcfgShip& s) { s.Clear(); }));
  objects_.push_back(Record<TLcfgShip>(107, "airship", *ships_[2], [](TLcfgShip& s) { s.Clear(); }));
  objects_.push_back(List<TLcfgPlayer>(108, "heroes", *heroes_, [](TLcfgPlayer& h) { h.Reset(); }));
  objects_.push_back(Record<TLcfgPartyInfo>(109, "party_info", *party_info_, [](TLcfgPartyInfo& p) { p.Clear(); }));
  objects_.push_back(List<TLcfgTeleport>(110, "teleport", *teleport_, [](TLcfgTeleport& t) { t.Clear(); }));
  objects_.push_back(Record<TLcfgMap>(111, "map", *map_, [](TLcfgMap& m) { m.Clear(); }));
  objects_.push_back(Record<TLcfgPanorama>(112, "panorama", *panorama_, [](TLcfgPanorama& p) { p.Clear(); }));
  objects_.push_back(Record<TLcfgScripter>(113, "interpreter", *scripter_, [](TLcfgScripter& s) { s.Clear(); }));
  objects_.push_back(
      List<TLcfgCommonEvent>(114, "common_events", *common_events_, [](TLcfgCommonEvent& c) { c.Reset(); }));
  // Not saved: the monster group of the current battle and the battle
  // interpreter.
  objects_.push_back(List<TLcfgMonster>(0, "monsters", *monsters_, [](TLcfgMonster& m) { m.Clear(); }));
  // Chunk 0 keeps an object out of the file and the JSON while `ResetAll` still resets it with the
  // others.
  objects_.push_back(Record<TLcfgBattleScripter>(0, "battle_interpreter", *battle_scripter_,
                                                 [](TLcfgBattleScripter& s) { s.Clear(); }));
  // ======================================================================
  if (attached_) Attach();
}

TLcfgSaveData::~TLcfgSaveData() {
  if (attached_) Detach();
}

// The globals get plain pointers and the container stays the owner, so it has to outlive their
// use. Attaching replaces whatever was there before; the destructor takes the pointers out again
// through `Detach`.
void TLcfgSaveData::Attach() {
  TGameContext& game = Game();
  game.System = system_.get();
  World().Heroes = heroes_.get();
  World().PartyInfo = party_info_.get();
  World().Teleport = teleport_.get();
  World().Map = map_.get();
  World().CommonEvents = common_events_.get();
  BattleGroup() = monsters_.get();
  World().Screen = screen_.get();
  World().Pictures = pictures_.get();
  World().Party = party_.get();
  for (size_t i = 0; i < ships_.size(); ++i) World().Ships[i] = ships_[i].get();
  World().Panorama = panorama_.get();
}

TSaveSlotSummary TLcfgSaveData::SlotSummary(int slot) {
  TSaveSlotSummary summary;
  // This reads into the container's own `header_`, so the header of a game loaded earlier is
  // overwritten. An empty or unreadable slot gives the summary with its default values.
  if (!LoadHeader(slot)) return summary;
  summary.SaveTime = SummaryTime(header_.SaveTime);
  summary.FirstLevel = header_.FirstLevel;
  summary.FirstHp = header_.FirstHp;
  summary.FirstName = header_.FirstName;
  return summary;
}

void TLcfgSaveData::Detach() {
  // Only the pointers that are still this container's: a test may have put
  // its own objects in place meanwhile.
  TGameContext& game = Game();
  if (game.System == system_.get()) game.System = nullptr;
  if (World().Heroes == heroes_.get()) World().Heroes = nullptr;
  if (World().PartyInfo == party_info_.get()) World().PartyInfo = nullptr;
  if (World().Teleport == teleport_.get()) World().Teleport = nullptr;
  if (World().Map == map_.get()) World().Map = nullptr;
  if (World().CommonEvents == common_events_.get()) World().CommonEvents = nullptr;
  if (BattleGroup() == monsters_.get()) BattleGroup() = nullptr;
  if (World().Screen == screen_.get()) World().Screen = nullptr;
  if (World().Pictures == pictures_.get()) World().Pictures = nullptr;
  if (World().Party == party_.get()) World().Party = nullptr;
  for (size_t i = 0; i < ships_.size(); ++i) {
    if (World().Ships[i] == ships_[i].get()) World().Ships[i] = nullptr;
  }
  if (World().Panorama == panorama_.get()) World().Panorama = nullptr;
  // The map's events point into the map file, which may go first.
  map_->Events.Clear();
}

// The unknown chunks go too; otherwise those of a game loaded earlier would be written into the
// saves of the next one.
void TLcfgSaveData::ResetAll() {
  for (const std::unique_ptr<TLcfgSavedObject>& object : objects_) object->Reset();
  unknown_chunks_.clear();
}

void TLcfgSaveData::NewGame() {
  // The reset comes before the checks, so when one of the exceptions below is thrown the previous
  // game is already gone.
  ResetAll();
  const TLcfStartPoint start =
      Game().MapTree != nullptr ? Game().MapTree->StartPosition(TLcfMapStartPosition::kParty) : TLcfStartPoint{};
  if (start.MapID == 0) throw ELcfError("You must set a starting party position.");
  TLcfFieldScene* field = World().FieldScene;
  if (field == nullptr) throw std::logic_error("NewGame: there is no field scene to teleport in");
  // Direction 0 keeps the facing.
  field->RequestTeleport(start.MapID, start.X, start.Y, 0);
  // The request is carried out at once, so the party stands on its start map when `NewGame`
  // returns.
  field->ProcessTeleport();
}

// `SaveFolder` goes before everything else, then the documents folder for an install that cannot
// be written to, then the game's own folder. The folder is created even when the path is only
// wanted for reading.
std::string TLcfgSaveData::SavePath(int slot) const {
  const TGameContext& game = Game();
  std::string folder;
  if (!SaveFolder.empty()) {
    folder = WithTrailingDelimiter(SaveFolder);
  } else if (game.ReadOnlyInstall) {
    folder = platform::DocumentsFolder() + game.GameFolderName;
    if (!game.GameFolderName.empty()) folder += '/';
  } else {
    folder = game.GameFolder;
  }
  // A folder that cannot be made shows as the file's own error when it is
  // written; reading finds no file there.
  std::error_code error;
  if (!folder.empty()) fs::create_directories(folder, error);
  char name[32];
  // The slot has at least two digits: 3 gives Save03.lsd and 12 gives Save12.lsd.
  std::snprintf(name, sizeof name, "Save%.2d.lsd", slot);
  return folder + name;
}

void TLcfgSaveData::SaveGame(int slot) {
  // All bytes are built before the file is touched, so an exception while writing the objects
  // leaves the slot's old file as it was.
  const std::vector<uint8_t> bytes = SaveToBytes();
  const std::string path = SavePath(slot);
  // An empty reason means success.
  const std::string reason = platform::WriteFileAtomically(path, bytes.data(), bytes.size());
  if (!reason.empty()) throw std::runtime_error("Cannot create file \"" + path + "\". " + reason);
}

// A missing file returns false and leaves the objects of the game alone. The file is read
// completely before `LoadFromBytes` resets them, but an error in its contents throws after that
// reset, with the game only partly loaded.
bool TLcfgSaveData::LoadGame(int slot) {
  HeaderOnly = false;
  const std::string path = SavePath(slot);
  std::error_code error;
  if (!fs::is_regular_file(path, error)) return false;
  LoadFromBytes(ReadFileBytes(path));
  return true;
}

// For listing slots: whatever goes wrong, from a missing file to damaged contents, becomes false
// instead of an exception. The header is cleared first, so data of a slot queried earlier does not
// remain after a failure.
bool TLcfgSaveData::LoadHeader(int slot) {
  header_.Clear();
  HeaderOnly = true;
  try {
    const std::string path = SavePath(slot);
    std::error_code error;
    if (!fs::is_regular_file(path, error)) return false;
    return LoadHeaderFromBytes(ReadFileBytes(path));
  } catch (const std::exception&) {
    return false;
  }
}

std::vector<uint8_t> TLcfgSaveData::SaveToBytes() {
  // Only this path refreshes the header from the party. `WriteToBytes` writes it as it stands,
  // which lets the data tool give back the header it read. Without a clock the time is 0.
  header_.Fill(Clock ? Clock() : 0.0);
  return WriteToBytes();
}

// Writes the signature, then each chunk as number, length and payload, in ascending order of
// number. With unknown chunks 200 and 50, chunk 50 comes before the header's 100 and chunk 200
// after the last object.
std::vector<uint8_t> TLcfgSaveData::WriteToBytes() {
  TStreamWriter stream;
  stream.WriteString(kSaveSignature);
  std::vector<const TRawChunk*> unknown;
  for (const TRawChunk& chunk : unknown_chunks_) unknown.push_back(&chunk);
  // Sorting pointers leaves `unknown_chunks_` in its own order, and the stable sort keeps chunks
  // with equal numbers in the order they were read.
  std::stable_sort(unknown.begin(), unknown.end(),
                   [](const TRawChunk* a, const TRawChunk* b) { return a->ID < b->ID; });
  size_t next_unknown = 0;
  // Continues where the last call stopped, so each unknown chunk is written once. The limit has 64
  // bits because the final call passes `UINT32_MAX` + 1, the only limit that lets even the largest
  // 32-bit number through.
  const auto write_unknown_before = [&](uint64_t id) {
    for (; next_unknown < unknown.size() && unknown[next_unknown]->ID < id; ++next_unknown) {
      stream.WriteNumber(unknown[next_unknown]->ID);
      stream.WriteNumber(static_cast<uint32_t>(unknown[next_unknown]->Bytes.size()));
      stream.WriteBytes(unknown[next_unknown]->Bytes);
    }
  };
  for (const std::unique_ptr<TLcfgSavedObject>& object : objects_) {
    if (object->Chunk == 0) continue;
    write_unknown_before(object->Chunk);
    // The length stands before the payload and is known only once the object is written, hence the
    // separate stream.
    TStreamWriter scratch;
    if (attached_) {
      object->Write(scratch);
    } else {
      object->WriteFields(scratch);
    }
    stream.WriteNumber(object->Chunk);
    stream.WriteNumber(static_cast<uint32_t>(scratch.Size()));
    stream.WriteBytes(scratch.Bytes());
  }
  write_unknown_before(uint64_t{UINT32_MAX} + 1);
  return std::move(stream.Bytes());
}

void TLcfgSaveData::LoadFromBytes(const std::vector<uint8_t>& bytes) {
  HeaderOnly = false;
  // An object whose chunk the file lacks keeps its reset state instead of values from the game
  // that ran before.
  ResetAll();
  ReadChunks(bytes, false);
}

bool TLcfgSaveData::LoadHeaderFromBytes(const std::vector<uint8_t>& bytes) {
  header_.Clear();
  HeaderOnly = true;
  try {
    ReadChunks(bytes, false);
    return true;
  } catch (const std::exception&) {
    return false;
  }
}

// Unlike `LoadFromBytes` this does not reset the objects; the data tool calls it on a container it
// has just made.
void TLcfgSaveData::ReadFieldsFromBytes(const std::vector<uint8_t>& bytes) {
  HeaderOnly = false;
  unknown_chunks_.clear();
  ReadChunks(bytes, true);
}

void TLcfgSaveData::ReadChunks(const std::vector<uint8_t>& bytes, bool fieldsOnly) {
  TStreamReader stream(bytes);
  if (!ReadSignature(stream, kSaveSignature)) throw ELcfSignatureError();
  while (!stream.AtEnd()) {
    const uint32_t id = stream.ReadNumber();
    const uint32_t length = stream.ReadNumber();
    // The object reads only its own chunk, and the next chunk starts right
    // after it whatever the object took.
    TStreamReader chunk = stream.Sub(length);
    // A chunk that claims more bytes than the file has left, such as 50 with 20 remaining, is an
    // error and not a short chunk.
    if (chunk.Size() < length) throw EStreamReadError();
    TLcfgSavedObject* object = ObjectOfChunk(id);
    if (HeaderOnly) {
      // Only the header: whatever stands before it is not read, so no
      // object of the game is touched.
      if (id != kSaveFirstChunk) continue;
      object->Read(chunk);
      return;
    }
    if (object == nullptr) {
      // A chunk of another runtime: kept and written back unchanged, so that
      // a game saved here loses nothing that runtime will look for.
      const std::span<const uint8_t> payload = chunk.Take(length);
      unknown_chunks_.push_back({id, std::vector<uint8_t>(payload.begin(), payload.end())});
      continue;
    }
    if (fieldsOnly) {
      object->ReadFields(chunk);
      continue;
    }
    object->Read(chunk);
  }
}

TLcfgSavedObject* TLcfgSaveData::ObjectOfChunk(uint32_t chunk) const {
  // The range check also keeps a chunk numbered 0 in a file from reaching the objects that are not
  // saved, as they are listed under 0.
  if (chunk < kSaveFirstChunk || chunk > kSaveLastChunk) return nullptr;
  for (const std::unique_ptr<TLcfgSavedObject>& object : objects_) {
    if (object->Chunk == chunk) return object.get();
  }
  return nullptr;
}

TJson TLcfgSaveData::ToJson() {
  TJson json = TJson::Object();
  for (const std::unique_ptr<TLcfgSavedObject>& object : objects_) {
    // An object that kept its bytes appears under the same name, with "_hex" in place of its
    // fields.
    if (object->Chunk != 0) json.Set(object->Name, object->ToJson());
  }
  if (!unknown_chunks_.empty()) {
    TJson unknown = TJson::Array();
    for (const TRawChunk& chunk : unknown_chunks_) {
      TJson entry = TJson::Object();
      entry.Set("id", TJson(chunk.ID));
      entry.Set("hex", TJson(BytesToHex(chunk.Bytes)));
      unknown.Push(std::move(entry));
    }
    json.Set("_unknown", std::move(unknown));
  }
  return json;
}

void TLcfgSaveData::FromJson(const TJson& json) {
  // Checks all names before anything changes, so a misspelled one is reported without touching an
  // object. Missing names and bad values show up only in the next loop, when the objects before
  // them have already been replaced.
  for (const auto& entry : json.AsObject("document")) {
    const std::string& key = entry.first;
    if (key == "_unknown") continue;
    const auto known = std::find_if(objects_.begin(), objects_.end(),
                                    [&](const auto& object) { return object->Chunk != 0 && key == object->Name; });
    if (known == objects_.end()) throw EJsonError(key + ": no such object in a save file");
  }
  for (const std::unique_ptr<TLcfgSavedObject>& object : objects_) {
    if (object->Chunk == 0) continue;
    const TJson* value = json.Find(object->Name);
    if (value == nullptr) throw EJsonError(std::string("the document needs \"") + object->Name + "\"");
    object->FromJson(*value, object->Name);
  }
  unknown_chunks_.clear();
  if (const TJson* unknown = json.Find("_unknown")) {
    const TJson::TArray& entries = unknown->AsArray("_unknown");
    for (size_t i = 0; i < entries.size(); ++i) {
      const std::string at = "_unknown[" + std::to_string(i) + "]";
      const TJson* id = entries[i].Find("id");
      const TJson* hex = entries[i].Find("hex");
      if (id == nullptr || hex == nullptr) throw EJsonError(at + ": needs \"id\" and \"hex\"");
      const int64_t chunk = id->AsInteger(at + ".id");
      // 99 and 115 pass, but 100 to 114 belong to the objects, and accepting them here would put
      // the same chunk into the file twice. The upper limit protects the cast to 32 bits below.
      if (chunk < 0 || chunk > UINT32_MAX || (chunk >= kSaveFirstChunk && chunk <= kSaveLastChunk)) {
        throw EJsonError(at + ".id: " + std::to_string(chunk) + " is not a chunk outside 100..114");
      }
      unknown_chunks_.push_back({static_cast<uint32_t>(chunk), HexToBytes(hex->AsString(at + ".hex"), at + ".hex")});
    }
  }
}

// Gives days since 30 December 1899 with the time of day as the fraction: 1 January 1970 at 18:00
// is 25569 + 64800 / 86400 = 25569.75.
double SaveTimeOf(const platform::LocalDateTime& time) {
  using namespace std::chrono;
  const year_month_day date{year{time.year}, month{static_cast<unsigned>(time.month)},
                            day{static_cast<unsigned>(time.day)}};
  // 30 December 1899 is day -25569 of the system clock.
  const double days = static_cast<double>(sys_days{date}.time_since_epoch().count() + 25569);
  // A leap second of 60 counts as 59, so 23:59:60 gives 86399 seconds and stays within its own
  // day.
  const int seconds = time.hour * 3600 + time.minute * 60 + std::min(time.second, 59);
  return days + seconds / 86400.0;
}

// Until this has run, the data tool's conversions are not registered for files with the save
// signature.
void RegisterSaveFileKind() { RegisterLcfFileKind({"save", kSaveSignature, SaveFileToJson, SaveFileFromJson}); }

}  // namespace zorv
