// The runtime system state: the active scene and the frame counter, switches
// and variables, message options and the message face, the system graphic in
// use, the music now playing and the remembered pieces, the game's overrides
// of the database's system music, sounds and transitions, the permissions,
// the save count and the last slot. Saved as one record of the save file, and
// the only place where music and sound records become calls of the audio.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "data/Catalog.h"
#include "data/LD_System.h"

namespace zorv {

enum TSceneNumber : uint8_t {
  kSceneField = 0,
  kSceneMenu = 1,
  kSceneBattle = 2,
  kSceneShop = 3,
  kSceneName = 4,
  kSceneSaveFile = 5,
  kSceneTitle = 6,
  kSceneGameOver = 7,
  kSceneDebug = 8,
};

// Reserved variables: 3350 ends event processing (1 load, 2 quit), 3351 is
// the save and load slot, 3352 queries a slot into 3352-3354.
inline constexpr int kVariableEndAction = 3350;
inline constexpr int kVariableSaveSlot = 3351;
inline constexpr int kVariableSlotQuery = 3352;
inline constexpr int kVariableSlotLevel = 3353;
inline constexpr int kVariableSlotHp = 3354;

// What a save slot's header tells the slot query.
struct TSaveSlotSummary {
  int64_t SaveTime = 0;  // 0: no readable save in the slot
  int32_t FirstLevel = 0;
  int32_t FirstHp = 0;
  std::string FirstName;
};

// What the system state tells or asks the layers above it. The frame
// implements it and installs it once (`SetSystemHost`); until then the
// neutral answers hold: nothing is told, no slot holds a save.
class TLcfgSystemHost {
 public:
  virtual ~TLcfgSystemHost() = default;
  // The system graphic is to be loaded again, with the effective name,
  // background and font.
  virtual void SystemGraphicChanged(const std::string& /*name*/, int32_t /*background*/, int32_t /*font*/) {}
  // The face sheet is to be loaded again.
  virtual void FaceChanged() {}
  // What a save slot holds, for the slot query of variable 3352.
  [[nodiscard]] virtual TSaveSlotSummary QuerySaveSlot(int /*slot*/) { return {}; }
  // Sets the name of hero 99 (the slot query's first member name), when the
  // database has that hero.
  virtual void SetSlotHeroName(const std::string& /*name*/) {}
  // Music started: the display restarts its frame clock.
  virtual void MusicStarted() {}
  // A sound effect played (the state report's last sound).
  virtual void SoundPlayed(const TLcfSound& /*sound*/) {}
};

// The installed host, or the neutral one.
TLcfgSystemHost& SystemHost();
// nullptr goes back to the neutral one.
void SetSystemHost(TLcfgSystemHost* host);

class TLcfgSystem : public TCatalogBaseItem {
 public:
  // Switches and variables beyond this many are neither stored nor grown
  // to: an event setting switch two billion must not take the memory.
  static constexpr int kMaxSwitchId = 1000000;
  static constexpr int kMaxVariableId = 1000000;

  TLcfgSystem();

  void DescribeFields(TCatalogFields& fields) override;
  // A new game: every field to its initial value, the system graphic
  // reloaded, the system sounds reserved, the face loaded.
  void Clear() override;
  // After reading a save: the system graphic reloaded and the face loaded.
  void ReadFromStream(TStreamReader& stream) override;

  [[nodiscard]] bool GetSwitch(int id) const;
  void SetSwitch(int id, bool on);
  [[nodiscard]] int32_t GetVariable(int id) const;
  void SetVariable(int id, int32_t value);
  [[nodiscard]] int SwitchCount() const { return SwitchCountStored; }
  [[nodiscard]] int VariableCount() const { return VariableCountStored; }

  // The effective system graphic, window background and font.
  [[nodiscard]] const std::string& SystemGraphicName() const;
  [[nodiscard]] int32_t WindowBackground() const;
  [[nodiscard]] int32_t MessageFont() const;
  void SetSystemGraphic(const std::string& name, int32_t background, int32_t font);

  // The face is shown when there is a face name and the message allows it.
  [[nodiscard]] bool FaceShown() const { return !FaceName.empty() && FaceAllowed; }
  void LoadFace();

  [[nodiscard]] const TLcfMusic& SystemMusic(TSystemMusicRole role) const;
  void SetSystemMusic(TSystemMusicRole role, const TLcfMusic& music);
  [[nodiscard]] const TLcfSound& SystemSound(TSystemSoundRole role) const;
  void SetSystemSound(TSystemSoundRole role, const TLcfSound& sound);
  [[nodiscard]] uint8_t Transition(TSystemTransitionRole role) const;
  void SetTransition(TSystemTransitionRole role, uint8_t kind);

  void PlayMusic(const TLcfMusic& music, bool force = false);
  void FadeOutMusic(int ms);
  void StopMusic();
  void PlaySound(const TLcfSound& sound) const;
  void PlaySystemSound(TSystemSoundRole role) const { PlaySound(SystemSound(role)); }
  void ReserveSystemSounds() const;

  // --- Saved fields ---
  uint8_t Scene = kSceneTitle;
  int32_t FrameCount = 0;
  std::string SystemGraphicOverride;
  int32_t WindowBackgroundOverride = 0;
  int32_t MessageFontOverride = 0;
  int32_t SwitchCountStored = 0;
  std::vector<uint8_t> Switches;
  int32_t VariableCountStored = 0;
  std::vector<int32_t> Variables;
  int32_t MessageBackgroundHidden = 0;
  int32_t MessagePosition = 2;  // 0 top, 1 middle, 2 bottom
  bool MessageAvoidsHero = true;
  bool EventsMoveDuringMessage = false;
  std::string FaceName;
  int32_t FaceIndex = 0;
  int32_t FaceRight = 0;
  bool FaceMirrored = false;
  bool FaceAllowed = false;
  bool MusicStopped = false;
  TLcfMusic Unused71Music;
  TLcfMusic MusicOverrides[kSystemMusicRoleCount];
  TLcfMusic CurrentMusic;
  TLcfMusic VehicleLeaveMusic;
  TLcfMusic AfterBattleMusic;
  TLcfMusic MemorizedMusic;
  TLcfSound SoundOverrides[kSystemSoundRoleCount];
  uint8_t TransitionOverrides[kSystemTransitionRoleCount] = {255, 255, 255, 255, 255, 255};
  bool TeleportAllowed = true;
  bool EscapeAllowed = true;
  bool SaveAllowed = true;
  bool MenuAllowed = true;
  std::string EncounterBackdropOverride;
  int32_t SaveCount = 0;
  int32_t LastSavedSlot = 1;
  bool BattleWait = false;

  // --- Runtime only ---
  // The terrain that goes with the encounter backdrop override.
  int32_t EncounterTerrain = 0;


 private:
  void ReloadSystemGraphic();
  [[nodiscard]] static std::string MusicFile(const std::string& name);
  [[nodiscard]] static std::string SoundFile(const std::string& name);
};

}  // namespace zorv
