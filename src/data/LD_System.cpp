/*
 * Maps the system record and its nested music, sound and battle-test records onto numbered chunks,
 * and gives callers access by role or index. A role picks one member through a switch statement
 * and throws for a value outside its enumeration, whereas an index or slot out of range just
 * yields 0. Music and sound records copy field by field between records of the same type. The
 * starting party and the menu list are each a count and a buffer, read through one bounded helper.
 */
#include "data/LD_System.h"

#include <stdexcept>

namespace zorv {
namespace {

// Entry `index` of a counted buffer: the count and the buffer may disagree,
// so both bound the access.
int32_t CountedEntry(const std::vector<uint16_t>& entries, int32_t count, int index) {
  // The negative test comes before the cast, as a negative index would turn into a huge size_t.
  // With a count of 4 but two entries in the buffer, index 1 is read and index 2 gives 0.
  if (index < 0 || index >= count || static_cast<size_t>(index) >= entries.size()) return 0;
  return entries[static_cast<size_t>(index)];
}

}  // namespace

// --- TLcfMusic --------------------------------------------------------------

void TLcfMusic::DescribeFields(TCatalogFields& fields) {
  fields.String(1, "name", Name, false);
  fields.Int(2, "fade_in", FadeIn, 0);
  fields.Int(3, "volume", Volume, 100);
  fields.Int(4, "tempo", Tempo, 100);
  fields.Int(5, "balance", Balance, 50);
}

void TLcfMusic::Clear() {
  TCatalogBaseItem::Clear();
  // The field description names no "(OFF)" default, so the name is set here, after the base Clear,
  // to make the record silent again.
  Name = kAudioOff;
}

void TLcfMusic::Assign(TCatalogBaseItem& source) {
  // The cast gives null for any source that is not music, such as a sound, and the base Assign
  // then does the copying.
  auto* music = dynamic_cast<TLcfMusic*>(&source);
  if (music == nullptr) {
    TCatalogBaseItem::Assign(source);
    return;
  }
  if (music == this) return;
  Name = music->Name;
  FadeIn = music->FadeIn;
  Volume = music->Volume;
  Tempo = music->Tempo;
  Balance = music->Balance;
  // UnknownChunks belongs to the base and is not among the fields copied above; without this line
  // the target would keep its own.
  UnknownChunks() = music->UnknownChunks();
}

bool operator==(const TLcfMusic& a, const TLcfMusic& b) {
  // UnknownChunks is left out, so two records that differ only there count as equal.
  return a.Name == b.Name && a.FadeIn == b.FadeIn && a.Volume == b.Volume && a.Tempo == b.Tempo &&
         a.Balance == b.Balance;
}

// --- TLcfSound --------------------------------------------------------------

void TLcfSound::DescribeFields(TCatalogFields& fields) {
  fields.String(1, "name", Name, false);
  // Volume, tempo and balance keep the chunk numbers they have in music; number 2, the fade-in
  // there, has no counterpart in a sound.
  fields.Int(3, "volume", Volume, 100);
  fields.Int(4, "tempo", Tempo, 100);
  fields.Int(5, "balance", Balance, 50);
}

void TLcfSound::Clear() {
  TCatalogBaseItem::Clear();
  Name = kAudioOff;
}

void TLcfSound::Assign(TCatalogBaseItem& source) {
  auto* sound = dynamic_cast<TLcfSound*>(&source);
  if (sound == nullptr) {
    TCatalogBaseItem::Assign(source);
    return;
  }
  if (sound == this) return;
  Name = sound->Name;
  Volume = sound->Volume;
  Tempo = sound->Tempo;
  Balance = sound->Balance;
  UnknownChunks() = sound->UnknownChunks();
}

bool operator==(const TLcfSound& a, const TLcfSound& b) {
  return a.Name == b.Name && a.Volume == b.Volume && a.Tempo == b.Tempo && a.Balance == b.Balance;
}

// --- TLcfTestPlayerItem -----------------------------------------------------

void TLcfTestPlayerItem::DescribeFields(TCatalogFields& fields) {
  fields.Int(1, "hero", PlayerID, 1);
  fields.Int(2, "level", Level, 1);
  // Unlike a hero's initial equipment, which is one block, each slot has its own chunk here: slot
  // 0 is chunk 11 and slot 4 is chunk 15.
  fields.Int(11, "weapon", Equipment[0], 0);
  fields.Int(12, "shield", Equipment[1], 0);
  fields.Int(13, "armor", Equipment[2], 0);
  fields.Int(14, "helmet", Equipment[3], 0);
  fields.Int(15, "accessory", Equipment[4], 0);
}

int32_t TLcfTestPlayerItem::GetEquipment(int slot) const {
  return slot >= 0 && slot < kSlotCount ? Equipment[static_cast<size_t>(slot)] : 0;
}

// --- TLcfSystem -------------------------------------------------------------

void TLcfSystem::DescribeFields(TCatalogFields& fields) {
  fields.Int(10, "unused_10", Unused10, 2000);
  fields.String(11, "boat_charset_name", BoatName);
  fields.String(12, "ship_charset_name", ShipName);
  fields.String(13, "airship_charset_name", AirshipName);
  fields.Int(14, "boat_charset_index", BoatIndex);
  fields.Int(15, "ship_charset_index", ShipIndex);
  fields.Int(16, "airship_charset_index", AirshipIndex);
  fields.String(17, "unused_17", Unused17);
  fields.String(18, "game_over_picture", GameOverName);
  fields.String(19, "system_graphic", SystemName);
  fields.String(20, "system_graphic_2", SystemName2);
  // The default of 1 fits the one-entry party that Clear puts in the buffer; the menu count below
  // pairs with its buffer in the same way.
  fields.Int(21, "start_party_count", StartPartyCount, 1);
  fields.Buffer(22, "start_party", StartParty);
  fields.Int(26, "menu_command_count", MenuCommandCount, 1);
  fields.Buffer(27, "menu_commands", MenuCommands);
  fields.Record(31, "unused_31", Unused31Music);
  fields.Record(32, "battle_music", BattleMusic);
  fields.Record(33, "victory_music", VictoryMusic);
  fields.Record(34, "inn_music", InnMusic);
  fields.Record(35, "boat_music", BoatMusic);
  fields.Record(36, "ship_music", ShipMusic);
  fields.Record(37, "airship_music", AirshipMusic);
  fields.Record(38, "game_over_music", GameOverMusic);
  fields.Record(41, "cursor_sound", CursorSound);
  fields.Record(42, "decision_sound", DecisionSound);
  fields.Record(43, "cancel_sound", CancelSound);
  fields.Record(44, "buzzer_sound", BuzzerSound);
  fields.Record(45, "battle_start_sound", BattleStartSound);
  fields.Record(46, "escape_sound", EscapeSound);
  fields.Record(47, "monster_action_sound", MonsterActionSound);
  fields.Record(48, "monster_damaged_sound", MonsterDamagedSound);
  fields.Record(49, "hero_damaged_sound", HeroDamagedSound);
  fields.Record(50, "evasion_sound", EvasionSound);
  fields.Record(51, "monster_defeated_sound", MonsterDefeatedSound);
  fields.Record(52, "item_use_sound", ItemUseSound);
  fields.Block(61, "teleport_erase", &TeleportErase, 1);
  fields.Block(62, "teleport_show", &TeleportShow, 1);
  fields.Block(63, "battle_start_erase", &BattleStartErase, 1);
  fields.Block(64, "battle_start_show", &BattleStartShow, 1);
  fields.Block(65, "battle_end_erase", &BattleEndErase, 1);
  fields.Block(66, "battle_end_show", &BattleEndShow, 1);
  fields.Int(71, "window_background", WindowBackground);
  fields.Int(72, "message_font", MessageFont);
  fields.Int(81, "unused_81", Unused81, 1);
  fields.Block(82, "unused_82", &Unused82, 1);
  fields.String(84, "battle_test_backdrop", BattleTestBackdrop);
  fields.List(85, "battle_test_party", TestPlayers);
  fields.Int(91, "save_count", SaveCount);
  fields.Int(94, "unused_94", Unused94, 1);
  fields.Int(95, "unused_95", Unused95);
  fields.Int(96, "unused_96", Unused96);
  fields.Int(97, "equipment_by_class", EquipByClass);
  fields.Int(98, "unused_98", Unused98);
  fields.Int(99, "show_frame", ShowFrame);
  fields.String(100, "frame_picture", FrameName);
  fields.Bool(101, "mirrored_animations", MirrorAnimations);
}

void TLcfSystem::Clear() {
  TCatalogBaseItem::Clear();
  // The base call comes first so that these values are the ones that stay. With a count of 1,
  // StartPartyHero(0) then gives hero 1 and StartPartyHero(1) gives 0.
  StartParty = {1};
  MenuCommands = {0};
  // Bound as a block without a default, so the 1 has to be set by hand.
  Unused82 = 1;
}

int32_t TLcfSystem::StartPartyHero(int index) const { return CountedEntry(StartParty, StartPartyCount, index); }

// A stored command can itself be 0, as after Clear, so the result alone does not tell a real entry
// from one beyond the list; compare the index with MenuCommandCount for that.
int32_t TLcfSystem::MenuCommand(int index) const { return CountedEntry(MenuCommands, MenuCommandCount, index); }

const TLcfMusic& TLcfSystem::Music(TSystemMusicRole role) const {
  // The result is a reference into this record, which must outlive it; the non-const overload in
  // the header goes through this switch as well. Unused31Music has no role and cannot be reached
  // here.
  switch (role) {
    case TSystemMusicRole::Battle:
      return BattleMusic;
    case TSystemMusicRole::Victory:
      return VictoryMusic;
    case TSystemMusicRole::Inn:
      return InnMusic;
    case TSystemMusicRole::Boat:
      return BoatMusic;
    case TSystemMusicRole::Ship:
      return ShipMusic;
    case TSystemMusicRole::Airship:
      return AirshipMusic;
    case TSystemMusicRole::GameOver:
      return GameOverMusic;
  }
  // With a return in each case, this is reached only by a value cast from a number outside the
  // enumeration.
  throw std::out_of_range("no such system music");
}

const TLcfSound& TLcfSystem::Sound(TSystemSoundRole role) const {
  switch (role) {
    case TSystemSoundRole::Cursor:
      return CursorSound;
    case TSystemSoundRole::Decision:
      return DecisionSound;
    case TSystemSoundRole::Cancel:
      return CancelSound;
    case TSystemSoundRole::Buzzer:
      return BuzzerSound;
    case TSystemSoundRole::BattleStart:
      return BattleStartSound;
    case TSystemSoundRole::Escape:
      return EscapeSound;
    case TSystemSoundRole::MonsterAction:
      return MonsterActionSound;
    case TSystemSoundRole::MonsterDamaged:
      return MonsterDamagedSound;
    case TSystemSoundRole::HeroDamaged:
      return HeroDamagedSound;
    case TSystemSoundRole::Evasion:
      return EvasionSound;
    case TSystemSoundRole::MonsterDefeated:
      return MonsterDefeatedSound;
    case TSystemSoundRole::ItemUse:
      return ItemUseSound;
  }
  throw std::out_of_range("no such system sound");
}

uint8_t TLcfSystem::Transition(TSystemTransitionRole role) const {
  switch (role) {
    case TSystemTransitionRole::TeleportErase:
      return TeleportErase;
    case TSystemTransitionRole::TeleportShow:
      return TeleportShow;
    case TSystemTransitionRole::BattleStartErase:
      return BattleStartErase;
    case TSystemTransitionRole::BattleStartShow:
      return BattleStartShow;
    case TSystemTransitionRole::BattleEndErase:
      return BattleEndErase;
    case TSystemTransitionRole::BattleEndShow:
      return BattleEndShow;
  }
  throw std::out_of_range("no such system transition");
}

int32_t TLcfSystem::TestPlayerEquipment(int index, int slot) const {
  // A missing entry comes back as nullptr and must be caught before the call to GetEquipment,
  // which handles a slot outside 0-4 itself.
  const TLcfTestPlayerItem* entry = TestPlayer(index);
  return entry != nullptr ? entry->GetEquipment(slot) : 0;
}

}  // namespace zorv
