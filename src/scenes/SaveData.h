// The game state container: it creates every runtime object that a save
// file holds (and the two that go with them unsaved), resets them for a new
// game, starts a new game at the map tree's start position, and writes and
// reads them as one save file per slot, "Save%.2d.lsd": the signature
// "LcfSaveData", then one top-level chunk per object, 100 to 114 in order.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "data/Catalog.h"
#include "data/Json.h"
#include "platform/Platform.h"

namespace zorv {

class TLcfgSystem;
struct TSaveSlotSummary;
class TLcfgPlayer;
class TLcfgPartyInfo;
class TLcfgTeleport;
class TLcfgMap;
class TLcfgCommonEvent;
class TLcfgMonster;
class TLcfgScreen;
class TLcfgPicture;
class TLcfgParty;
class TLcfgShip;
class TLcfgPanorama;
class TLcfgScripter;
class TLcfgBattleScripter;

inline constexpr const char* kSaveSignature = "LcfSaveData";
inline constexpr uint32_t kSaveFirstChunk = 100;
inline constexpr uint32_t kSaveLastChunk = 114;

// What a slot list shows about a save without loading it. Saving fills it
// from the party and the heroes of that moment; the game never edits it.
class TLcfgSaveHeader : public TCatalogBaseItem {
 public:
  static constexpr int kMembers = 4;

  void DescribeFields(TCatalogFields& fields) override;

  // Cleared, then the clock's time, the first member's name, level and HP,
  // and the face of every member the party has.
  void Fill(double saveTime);

  // The face of party member 0-3; empty and 0 for any other number.
  [[nodiscard]] const std::string& FaceName(int member) const;
  [[nodiscard]] int32_t FaceIndex(int member) const;

  // Local date and time: days since 30 December 1899, the time of day as
  // the fraction. 0 means no save.
  double SaveTime = 0;
  std::string FirstName;
  int32_t FirstLevel = 0;
  int32_t FirstHp = 0;
  std::array<std::string, kMembers> FaceNames;
  std::array<int32_t, kMembers> FaceIndexes{};
};

// One object of the save file as the container handles it. Implemented in
// SaveData.cpp for records and lists.
class TLcfgSavedObject {
 public:
  TLcfgSavedObject(uint32_t chunk, const char* name) : Chunk(chunk), Name(name) {}
  virtual ~TLcfgSavedObject() = default;
  TLcfgSavedObject(const TLcfgSavedObject&) = delete;
  TLcfgSavedObject& operator=(const TLcfgSavedObject&) = delete;

  // The new-game state.
  virtual void Reset() = 0;
  // A chunk's payload, with the object's own after-read steps.
  virtual void Read(TStreamReader& stream) = 0;
  // The same without those steps: only the fields, for the data tool,
  // which has no game around the file.
  virtual void ReadFields(TStreamReader& stream) = 0;
  // The object's stream, with the object's own steps before writing (the
  // player's record takes the save counts of the loaded map and database).
  virtual void Write(TStreamWriter& stream) = 0;
  // The same without those steps: the fields as they stand.
  virtual void WriteFields(TStreamWriter& stream) = 0;
  [[nodiscard]] virtual TJson ToJson() = 0;
  virtual void FromJson(const TJson& json, const std::string& where) = 0;

  const uint32_t Chunk;  // 0 for an object that is not saved
  const char* const Name;
};

class TLcfgSaveData {
 public:
  // Creates the objects. `attach`: they become the game's (`Game()`), and
  // the system state's slot query reads this container's headers. The data
  // tool makes a detached one to look at a file.
  explicit TLcfgSaveData(bool attach = true);
  ~TLcfgSaveData();
  TLcfgSaveData(const TLcfgSaveData&) = delete;
  TLcfgSaveData& operator=(const TLcfgSaveData&) = delete;

  // Every object takes its new-game state, in chunk order, then the two
  // unsaved ones (the monster group and the battle interpreter): the state
  // after start-up and after a return to the title. Needs the database.
  void ResetAll();
  // `ResetAll`, then the player is teleported to the map tree's start
  // position at once. Raises "You must set a starting party position." when
  // the tree has none.
  void NewGame();

  // The file of a slot; its folder (and every missing parent) is made.
  [[nodiscard]] std::string SavePath(int slot) const;
  // Writes the slot's file. The bytes go to a temporary file that then
  // replaces the old one, so a failure on the way leaves the old save
  // whole. A file that cannot be written raises its error.
  void SaveGame(int slot);
  // False when the slot's file does not exist; otherwise the whole game is
  // reset and read from it, keeping the chunks of other runtimes to be
  // written back by the next save. A damaged file raises its error after the
  // reset (the stream read error, the signature error, or an object's own).
  bool LoadGame(int slot);
  // Clears the header and reads only it; false when the file does not
  // exist or cannot be read. Nothing else is touched.
  bool LoadHeader(int slot);
  // What the slot holds for the slot query of variable 3352, from its
  // header (a save time of 0: nothing readable).
  [[nodiscard]] TSaveSlotSummary SlotSummary(int slot);

  // The file's bytes: the header filled from the party at `Clock`, then
  // every object.
  [[nodiscard]] std::vector<uint8_t> SaveToBytes();
  // The bytes of the objects as they stand, the header included as it is;
  // a detached container writes only the fields, as the data tool read them.
  [[nodiscard]] std::vector<uint8_t> WriteToBytes();
  // A whole load from a file's bytes, as `LoadGame` does after reading it.
  void LoadFromBytes(const std::vector<uint8_t>& bytes);
  // The header alone from a file's bytes; false on any error.
  bool LoadHeaderFromBytes(const std::vector<uint8_t>& bytes);
  // Only the fields of every chunk, keeping chunks this system does not
  // know (the data tool's reading); nothing is reset first but the
  // objects the file holds.
  void ReadFieldsFromBytes(const std::vector<uint8_t>& bytes);

  // Every object's fields by its name, and unknown top-level chunks as
  // "_unknown"; the reverse fills the objects from such a document.
  [[nodiscard]] TJson ToJson();
  void FromJson(const TJson& json);

  [[nodiscard]] TLcfgSaveHeader& Header() { return header_; }
  [[nodiscard]] TLcfgSystem& System() { return *system_; }
  [[nodiscard]] TLcfgPlayer& Heroes() { return *heroes_; }
  [[nodiscard]] TLcfgPartyInfo& PartyInfo() { return *party_info_; }
  [[nodiscard]] TLcfgTeleport& Teleport() { return *teleport_; }
  [[nodiscard]] TLcfgMap& Map() { return *map_; }
  [[nodiscard]] TLcfgPicture& Pictures() { return *pictures_; }
  [[nodiscard]] TLcfgCommonEvent& CommonEvents() { return *common_events_; }
  [[nodiscard]] TLcfgMonster& Monsters() { return *monsters_; }
  [[nodiscard]] TLcfgScripter& Scripter() { return *scripter_; }
  [[nodiscard]] TLcfgBattleScripter& BattleScripter() { return *battle_scripter_; }
  // The saved objects in chunk order, then the unsaved ones.
  [[nodiscard]] const std::vector<std::unique_ptr<TLcfgSavedObject>>& Objects() const { return objects_; }

  // Selects the header-only reading of `LoadHeader`.
  bool HeaderOnly = false;
  // Where saves go instead of the game folder (or the documents folder of
  // a read-only installation); empty for those.
  std::string SaveFolder;
  // The local date and time for the header (days since 30 December 1899):
  // the frame gives the platform's, tests a fixed one. Unset, the header's
  // time is 0.
  std::function<double()> Clock;

 private:
  void ReadChunks(const std::vector<uint8_t>& bytes, bool fieldsOnly);
  [[nodiscard]] TLcfgSavedObject* ObjectOfChunk(uint32_t chunk) const;
  void Attach();
  void Detach();

  bool attached_;
  TLcfgSaveHeader header_;
  std::unique_ptr<TLcfgSystem> system_;
  std::unique_ptr<TLcfgPlayer> heroes_;
  std::unique_ptr<TLcfgPartyInfo> party_info_;
  std::unique_ptr<TLcfgTeleport> teleport_;
  std::unique_ptr<TLcfgMap> map_;
  std::unique_ptr<TLcfgCommonEvent> common_events_;
  std::unique_ptr<TLcfgMonster> monsters_;
  std::unique_ptr<TLcfgScreen> screen_;
  std::unique_ptr<TLcfgPicture> pictures_;
  std::unique_ptr<TLcfgParty> party_;
  std::array<std::unique_ptr<TLcfgShip>, 3> ships_;
  std::unique_ptr<TLcfgPanorama> panorama_;
  std::unique_ptr<TLcfgScripter> scripter_;
  std::unique_ptr<TLcfgBattleScripter> battle_scripter_;
  std::vector<std::unique_ptr<TLcfgSavedObject>> objects_;
  // Top-level chunks outside 100-114 in the order read; written back among
  // the objects' chunks by ascending ID (a newer runtime's come after 114).
  std::vector<TRawChunk> unknown_chunks_;
};

// A local date and time as the header stores it: days since 30 December
// 1899, the time of day as the fraction.
[[nodiscard]] double SaveTimeOf(const platform::LocalDateTime& time);

// Adds the save file to the data tool's file kinds (dump, build).
void RegisterSaveFileKind();

}  // namespace zorv
