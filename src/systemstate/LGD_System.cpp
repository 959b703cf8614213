/*
 * Keeps the running game's state that goes into the save file, and turns music and sound records
 * into audio calls. The getters for the system graphic, music, sounds and transitions return the
 * game's override when one is set and the database's value otherwise; the matching setters drop an
 * override that equals the database. DescribeFields binds the saved members to their chunk
 * numbers. Clear and ReadFromStream first set the override records to their "none" marks, then
 * announce the resulting graphic and face. Those announcements go to the installed host, so it has
 * to be installed beforehand to hear them.
 */
#include "systemstate/LGD_System.h"

#include "assets/AssetLookup.h"
#include "audio/Harmony.h"
#include "data/DataBaseObj.h"

namespace zorv {

namespace {

// The static inside the function is built on first use, so installing a host does not depend on
// the order in which files are initialised. The pointer is not owned: whoever installs a host
// keeps it alive until it is replaced or set back to nullptr.
TLcfgSystemHost*& InstalledHost() {
  static TLcfgSystemHost* host = nullptr;
  return host;
}

}  // namespace

TLcfgSystemHost& SystemHost() {
  static TLcfgSystemHost neutral;
  TLcfgSystemHost* host = InstalledHost();
  return host != nullptr ? *host : neutral;
}

void SetSystemHost(TLcfgSystemHost* host) { InstalledHost() = host; }
namespace {

const char* const kMusicNames[kSystemMusicRoleCount] = {"battle_music",  "victory_music", "inn_music",
                                                        "boat_music",    "ship_music",    "airship_music",
                                                        "game_over_music"};
// Same order as kMusicNames. The numbers jump from 74 to 79 because 75 to 78 hold the playing and
// remembered music, so a music role cannot become a chunk number by adding an offset, as sounds
// and transitions do.
const uint32_t kMusicChunks[kSystemMusicRoleCount] = {72, 73, 74, 79, 80, 81, 82};
const char* const kSoundNames[kSystemSoundRoleCount] = {
    "cursor_sound",         "decision_sound",        "cancel_sound",       "buzzer_sound",
    "battle_start_sound",   "escape_sound",          "monster_action_sound", "monster_damaged_sound",
    "hero_damaged_sound",   "evasion_sound",         "monster_defeated_sound", "item_use_sound"};
const char* const kTransitionNames[kSystemTransitionRoleCount] = {
    "teleport_erase", "teleport_show", "battle_start_erase", "battle_start_show", "battle_end_erase", "battle_end_show"};

const TLcfSystem& DataBaseSystem() { return DataBase().System; }

}  // namespace

// Clear reads the database, looks up sound files and calls the host, so these must be ready before
// the object is built. It also leaves Scene at kSceneField, not at the kSceneTitle of the member
// initialiser.
TLcfgSystem::TLcfgSystem() {
  // The records' own initial values: overrides have empty names, the four
  // playing-music records are "(OFF)".
  Clear();
}

void TLcfgSystem::DescribeFields(TCatalogFields& f) {
  f.Block(1, "scene", &Scene, 1);
  f.Int(11, "frame_count", FrameCount);
  f.String(21, "system_graphic", SystemGraphicOverride);
  f.Int(22, "window_background", WindowBackgroundOverride);
  f.Int(23, "message_font", MessageFontOverride);
  f.Int(31, "switch_count", SwitchCountStored);
  f.Buffer(32, "switches", Switches);
  f.Int(33, "variable_count", VariableCountStored);
  f.Buffer(34, "variables", Variables);
  f.Int(41, "message_background_hidden", MessageBackgroundHidden);
  f.Int(42, "message_position", MessagePosition, 2);
  f.Bool(43, "message_avoids_hero", MessageAvoidsHero, true);
  f.Bool(44, "events_move_during_message", EventsMoveDuringMessage);
  f.String(51, "face_name", FaceName);
  f.Int(52, "face_index", FaceIndex);
  f.Int(53, "face_right", FaceRight);
  f.Bool(54, "face_mirrored", FaceMirrored);
  f.Bool(55, "face_allowed", FaceAllowed);
  f.Bool(61, "music_stopped", MusicStopped);
  f.Record(71, "unused_71", Unused71Music);
  // Two loops keep the chunks in ascending order: roles 0 to 2 are 72 to 74, then come 75 to 78,
  // then roles 3 to 6 are 79 to 82.
  for (int role = 0; role < 3; ++role) f.Record(kMusicChunks[role], kMusicNames[role], MusicOverrides[role]);
  f.Record(75, "current_music", CurrentMusic);
  f.Record(76, "vehicle_leave_music", VehicleLeaveMusic);
  f.Record(77, "after_battle_music", AfterBattleMusic);
  f.Record(78, "memorized_music", MemorizedMusic);
  for (int role = 3; role < kSystemMusicRoleCount; ++role) {
    f.Record(kMusicChunks[role], kMusicNames[role], MusicOverrides[role]);
  }
  for (int role = 0; role < kSystemSoundRoleCount; ++role) {
    // Role 0 is chunk 91 and role 11 is chunk 102, so the order of the sound roles is part of the
    // save format.
    f.Record(91 + static_cast<uint32_t>(role), kSoundNames[role], SoundOverrides[role]);
  }
  for (int role = 0; role < kSystemTransitionRoleCount; ++role) {
    f.Block(111 + static_cast<uint32_t>(role), kTransitionNames[role], &TransitionOverrides[role], 1);
  }
  f.Bool(121, "teleport_allowed", TeleportAllowed, true);
  f.Bool(122, "escape_allowed", EscapeAllowed, true);
  f.Bool(123, "save_allowed", SaveAllowed, true);
  f.Bool(124, "menu_allowed", MenuAllowed, true);
  f.String(125, "encounter_backdrop", EncounterBackdropOverride);
  f.Int(131, "save_count", SaveCount);
  f.Int(132, "last_saved_slot", LastSavedSlot, 1);
  f.Bool(140, "battle_wait", BattleWait);
}

void TLcfgSystem::Clear() {
  TCatalogBaseItem::Clear();
  Scene = kSceneField;
  // Override records mean "none" with an empty name; the playing-music
  // records start as silence.
  Unused71Music.Name.clear();
  for (TLcfMusic& music : MusicOverrides) music.Name.clear();
  for (TLcfSound& sound : SoundOverrides) sound.Name.clear();
  // 255 stands for "no override"; Transition then asks the database.
  for (uint8_t& transition : TransitionOverrides) transition = 255;
  // Not described in DescribeFields, so it is reset by hand.
  EncounterTerrain = 0;
  ReloadSystemGraphic();
  ReserveSystemSounds();
  LoadFace();
}

void TLcfgSystem::ReadFromStream(TStreamReader& stream) {
  TCatalogBaseItem::Clear();
  // The overrides are emptied before the chunks are read, so that nothing of the previous game
  // stands in for them. The graphic and the face are announced after reading, when their final
  // values are known.
  Unused71Music.Name.clear();
  for (TLcfMusic& music : MusicOverrides) music.Name.clear();
  for (TLcfSound& sound : SoundOverrides) sound.Name.clear();
  for (uint8_t& transition : TransitionOverrides) transition = 255;
  ReadChunks(stream, false);
  ReloadSystemGraphic();
  LoadFace();
}

bool TLcfgSystem::GetSwitch(int id) const {
  // The count and the vector are separate chunks and may disagree, so an id has to lie within
  // both. With a count of 10 and 8 stored bytes, switch 9 reads as off.
  if (id < 1 || id > SwitchCountStored || id > static_cast<int>(Switches.size())) return false;
  return Switches[static_cast<size_t>(id - 1)] != 0;
}

void TLcfgSystem::SetSwitch(int id, bool on) {
  if (id < 1 || id > kMaxSwitchId) return;
  // Writing switch 5 into an empty vector grows it to five entries, 1 to 4 being off, and the next
  // line raises the count to 5 so that GetSwitch accepts the id.
  if (id > static_cast<int>(Switches.size())) Switches.resize(static_cast<size_t>(id), 0);
  if (id > SwitchCountStored) SwitchCountStored = id;
  Switches[static_cast<size_t>(id - 1)] = on ? 1 : 0;
}

int32_t TLcfgSystem::GetVariable(int id) const {
  if (id < 1 || id > VariableCountStored || id > static_cast<int>(Variables.size())) return 0;
  return Variables[static_cast<size_t>(id - 1)];
}

void TLcfgSystem::SetVariable(int id, int32_t value) {
  // Writing this variable is a request: the value is a slot number, and the variable ends up as 1
  // when the slot holds a save and 0 when it does not. Without a save, the level and HP variables
  // and the hero name keep their old contents. The nested calls use other ids, so the recursion
  // stops after one level.
  if (id == kVariableSlotQuery) {
    const TSaveSlotSummary summary = SystemHost().QuerySaveSlot(value);
    if (summary.SaveTime != 0) {
      SetVariable(kVariableSlotLevel, summary.FirstLevel);
      SetVariable(kVariableSlotHp, summary.FirstHp);
      SystemHost().SetSlotHeroName(summary.FirstName);
      value = 1;
    } else {
      value = 0;
    }
  }
  if (id < 1 || id > kMaxVariableId) return;
  if (id > static_cast<int>(Variables.size())) Variables.resize(static_cast<size_t>(id), 0);
  if (id > VariableCountStored) VariableCountStored = id;
  Variables[static_cast<size_t>(id - 1)] = value;
}

const std::string& TLcfgSystem::SystemGraphicName() const {
  return SystemGraphicOverride.empty() ? DataBaseSystem().SystemName : SystemGraphicOverride;
}

int32_t TLcfgSystem::WindowBackground() const {
  // The graphic's name decides, not the stored number, so the graphic, background and font change
  // over together.
  return SystemGraphicOverride.empty() ? DataBaseSystem().WindowBackground : WindowBackgroundOverride;
}

int32_t TLcfgSystem::MessageFont() const {
  return SystemGraphicOverride.empty() ? DataBaseSystem().MessageFont : MessageFontOverride;
}

void TLcfgSystem::SetSystemGraphic(const std::string& name, int32_t background, int32_t font) {
  const TLcfSystem& database = DataBaseSystem();
  // One differing value is enough to store all three, since the getters take them as a set.
  if (name == database.SystemName && background == database.WindowBackground && font == database.MessageFont) {
    SystemGraphicOverride.clear();
    WindowBackgroundOverride = 0;
    MessageFontOverride = 0;
  } else {
    SystemGraphicOverride = name;
    WindowBackgroundOverride = background;
    MessageFontOverride = font;
  }
  ReloadSystemGraphic();
}

void TLcfgSystem::ReloadSystemGraphic() {
  SystemHost().SystemGraphicChanged(SystemGraphicName(), WindowBackground(), MessageFont());
}

void TLcfgSystem::LoadFace() {
  SystemHost().FaceChanged();
}

const TLcfMusic& TLcfgSystem::SystemMusic(TSystemMusicRole role) const {
  const TLcfMusic& override_music = MusicOverrides[static_cast<int>(role)];
  return override_music.Name.empty() ? DataBaseSystem().Music(role) : override_music;
}

void TLcfgSystem::SetSystemMusic(TSystemMusicRole role, const TLcfMusic& music) {
  TLcfMusic& override_music = MusicOverrides[static_cast<int>(role)];
  if (music == DataBaseSystem().Music(role)) {
    // Emptying the name is enough: the other fields stay behind, but SystemMusic does not use them
    // while the name is empty.
    override_music.Name.clear();
  } else {
    override_music.Assign(const_cast<TLcfMusic&>(music));
  }
}

const TLcfSound& TLcfgSystem::SystemSound(TSystemSoundRole role) const {
  const TLcfSound& override_sound = SoundOverrides[static_cast<int>(role)];
  return override_sound.Name.empty() ? DataBaseSystem().Sound(role) : override_sound;
}

void TLcfgSystem::SetSystemSound(TSystemSoundRole role, const TLcfSound& sound) {
  // The four menu sounds stay loaded; swap the reservation with the file.
  const bool reserved = static_cast<int>(role) <= static_cast<int>(TSystemSoundRole::Buzzer);
  // SystemSound is asked before and again after the change, so this releases the file in effect
  // until now. Releasing after the assignment would name the new file and leave the old one
  // reserved.
  if (reserved) HarmonyReleaseSound(SoundFile(SystemSound(role).Name));
  TLcfSound& override_sound = SoundOverrides[static_cast<int>(role)];
  if (sound == DataBaseSystem().Sound(role)) {
    override_sound.Name.clear();
  } else {
    override_sound.Assign(const_cast<TLcfSound&>(sound));
  }
  if (reserved) HarmonyReserveSound(SoundFile(SystemSound(role).Name));
}

uint8_t TLcfgSystem::Transition(TSystemTransitionRole role) const {
  const uint8_t override_kind = TransitionOverrides[static_cast<int>(role)];
  return override_kind == 255 ? DataBaseSystem().Transition(role) : override_kind;
}

void TLcfgSystem::SetTransition(TSystemTransitionRole role, uint8_t kind) {
  // A kind equal to the database's is stored as 255, which lets the role follow the database
  // again.
  TransitionOverrides[static_cast<int>(role)] = kind == DataBaseSystem().Transition(role) ? 255 : kind;
}

std::string TLcfgSystem::MusicFile(const std::string& name) {
  return GameAssets().FindAsset(name, "Music", TExtensionList::kMusic);
}

std::string TLcfgSystem::SoundFile(const std::string& name) {
  return GameAssets().FindAsset(name, "Sound", TExtensionList::kSounds);
}

void TLcfgSystem::PlayMusic(const TLcfMusic& music, bool force) {
  // A piece starts only when forced, after a stop, or when the name changes. Asking for the same
  // name again only sets volume, tempo and balance on the piece already running.
  if (force || MusicStopped || music.Name != CurrentMusic.Name) {
    if (music.Name == kAudioOff) {
      HarmonyStopMusic();
    } else {
      HarmonyPlayMusic(MusicFile(music.Name));
      HarmonyFadeInMusic(music.FadeIn);
    }
  }
  HarmonySetMusicVolume(music.Volume);
  HarmonySetMusicTempo(music.Tempo);
  HarmonySetMusicBalance(music.Balance);
  // Has to come after the name comparison above, which needs the old record. A caller may pass
  // CurrentMusic itself, and then there is nothing to copy.
  if (&music != &CurrentMusic) CurrentMusic.Assign(const_cast<TLcfMusic&>(music));
  MusicStopped = false;
  SystemHost().MusicStarted();
}

void TLcfgSystem::FadeOutMusic(int ms) {
  if (MusicStopped) return;
  HarmonyFadeOutMusic(ms);
  // CurrentMusic keeps its name after a fade or a stop; this flag is what makes the next PlayMusic
  // of the same name start the piece again.
  MusicStopped = true;
}

void TLcfgSystem::StopMusic() {
  HarmonyStopMusic();
  MusicStopped = true;
}

void TLcfgSystem::PlaySound(const TLcfSound& sound) const {
  // The off name is silence: no audio call is made and the host is not told.
  if (sound.Name == kAudioOff) return;
  HarmonyPlaySound(SoundFile(sound.Name), sound.Volume, sound.Tempo, sound.Balance);
  SystemHost().SoundPlayed(sound);
}

void TLcfgSystem::ReserveSystemSounds() const {
  // These must be the same roles that SetSystemSound treats as reserved, or its release would have
  // no reservation to match.
  for (TSystemSoundRole role : {TSystemSoundRole::Cursor, TSystemSoundRole::Decision, TSystemSoundRole::Cancel,
                                TSystemSoundRole::Buzzer}) {
    HarmonyReserveSound(SoundFile(SystemSound(role).Name));
  }
}

}  // namespace zorv
