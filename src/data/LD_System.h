// The database's system record: vehicles, system graphics, the starting
// party, the main-menu commands, system music, sounds and screen
// transitions, and the battle-test party.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "data/Catalog.h"

namespace zorv {

// The name of a music or sound record that plays nothing.
inline constexpr const char* kAudioOff = "(OFF)";

// A piece of music: file in the folder "Music" without extension.
class TLcfMusic : public TCatalogBaseItem {
 public:
  void DescribeFields(TCatalogFields& fields) override;
  // The name becomes "(OFF)"; the writer always writes it.
  void Clear() override;
  // A direct field copy when the source is music too.
  void Assign(TCatalogBaseItem& source) override;
  // All five fields equal.
  friend bool operator==(const TLcfMusic& a, const TLcfMusic& b);

  std::string Name = kAudioOff;
  int32_t FadeIn = 0;  // milliseconds
  int32_t Volume = 100;
  int32_t Tempo = 100;
  int32_t Balance = 50;  // 0 left, 50 centre, 100 right
};

// A sound effect: file in the folder "Sound" without extension.
class TLcfSound : public TCatalogBaseItem {
 public:
  void DescribeFields(TCatalogFields& fields) override;
  void Clear() override;
  void Assign(TCatalogBaseItem& source) override;
  // All four fields equal.
  friend bool operator==(const TLcfSound& a, const TLcfSound& b);

  std::string Name = kAudioOff;
  int32_t Volume = 100;
  int32_t Tempo = 100;
  int32_t Balance = 50;
};

// One hero of the battle-test party; its ID is its position 1..n.
class TLcfTestPlayerItem : public TCatalogItem {
 public:
  static constexpr int kSlotCount = 5;  // weapon, shield, armour, helmet, accessory

  explicit TLcfTestPlayerItem(int32_t id) : TCatalogItem(id) {}
  void DescribeFields(TCatalogFields& fields) override;
  // The item ID in an equipment slot 0-4; 0 for any other slot.
  [[nodiscard]] int32_t GetEquipment(int slot) const;

  int32_t PlayerID = 1;
  int32_t Level = 1;
  std::array<int32_t, kSlotCount> Equipment{};
};

class TLcfTestPlayer : public TCatalogOf<TLcfTestPlayerItem> {};

// The system music records that the game plays by role, in the order of the
// change-system-music command's slots.
enum class TSystemMusicRole : uint8_t { Battle, Victory, Inn, Boat, Ship, Airship, GameOver };
inline constexpr int kSystemMusicRoleCount = 7;

// The system sounds by role, in the order of their chunks and of the
// change-system-sound command's slots.
enum class TSystemSoundRole : uint8_t {
  Cursor,
  Decision,
  Cancel,
  Buzzer,
  BattleStart,
  Escape,
  MonsterAction,
  MonsterDamaged,
  HeroDamaged,
  Evasion,
  MonsterDefeated,
  ItemUse,
};
inline constexpr int kSystemSoundRoleCount = 12;

// The screen transitions by role, in the order of their chunks.
enum class TSystemTransitionRole : uint8_t {
  TeleportErase,
  TeleportShow,
  BattleStartErase,
  BattleStartShow,
  BattleEndErase,
  BattleEndShow,
};
inline constexpr int kSystemTransitionRoleCount = 6;

class TLcfSystem : public TCatalogBaseItem {
 public:
  void DescribeFields(TCatalogFields& fields) override;
  // Beyond the fields: a starting party of hero 1 and one menu command.
  void Clear() override;

  // Entries of the starting party and the menu command list: what the count
  // says, bounded by what the buffer really holds; 0 for anything beyond.
  [[nodiscard]] int32_t StartPartyHero(int index) const;
  [[nodiscard]] int32_t MenuCommand(int index) const;

  // A role outside its enumeration raises std::out_of_range.
  [[nodiscard]] const TLcfMusic& Music(TSystemMusicRole role) const;
  [[nodiscard]] TLcfMusic& Music(TSystemMusicRole role) {
    return const_cast<TLcfMusic&>(static_cast<const TLcfSystem*>(this)->Music(role));
  }
  [[nodiscard]] const TLcfSound& Sound(TSystemSoundRole role) const;
  [[nodiscard]] TLcfSound& Sound(TSystemSoundRole role) {
    return const_cast<TLcfSound&>(static_cast<const TLcfSystem*>(this)->Sound(role));
  }
  [[nodiscard]] uint8_t Transition(TSystemTransitionRole role) const;

  // The battle-test entry at a position (from 0), or nullptr.
  [[nodiscard]] TLcfTestPlayerItem* TestPlayer(int index) const { return TestPlayers.Items(index); }
  // The item in a slot of a battle-test entry; 0 for a missing entry or slot.
  [[nodiscard]] int32_t TestPlayerEquipment(int index, int slot) const;

  int32_t Unused10 = 2000;
  std::string BoatName, ShipName, AirshipName;  // character sheets of the vehicles
  int32_t BoatIndex = 0, ShipIndex = 0, AirshipIndex = 0;
  std::string Unused17;
  std::string GameOverName;  // folder "GameOver"
  std::string SystemName;    // the system graphic
  std::string SystemName2;   // the second one, for the battle screen
  int32_t StartPartyCount = 1;
  std::vector<uint16_t> StartParty{1};  // hero IDs
  int32_t MenuCommandCount = 1;
  std::vector<uint16_t> MenuCommands{0};  // command codes in menu order

  TLcfMusic Unused31Music;
  TLcfMusic BattleMusic, VictoryMusic, InnMusic;
  TLcfMusic BoatMusic, ShipMusic, AirshipMusic;
  TLcfMusic GameOverMusic;

  TLcfSound CursorSound, DecisionSound, CancelSound, BuzzerSound;
  TLcfSound BattleStartSound, EscapeSound;
  TLcfSound MonsterActionSound;  // a monster's action without a battle animation
  TLcfSound MonsterDamagedSound, HeroDamagedSound, EvasionSound;
  TLcfSound MonsterDefeatedSound, ItemUseSound;

  // Transition kinds.
  uint8_t TeleportErase = 0, TeleportShow = 0;
  uint8_t BattleStartErase = 0, BattleStartShow = 0;
  uint8_t BattleEndErase = 0, BattleEndShow = 0;

  int32_t WindowBackground = 0;  // 0 stretched, otherwise tiled
  int32_t MessageFont = 0;       // 0 the first font, otherwise the second
  int32_t Unused81 = 1;
  uint8_t Unused82 = 1;
  std::string BattleTestBackdrop;
  TLcfTestPlayer TestPlayers;
  // A revision stamp of the database that save files keep.
  int32_t SaveCount = 0;
  int32_t Unused94 = 1, Unused95 = 0, Unused96 = 0;
  int32_t EquipByClass = 0;  // 0: items list the heroes that may use them; otherwise classes
  int32_t Unused98 = 0;
  int32_t ShowFrame = 0;  // 1: the frame picture is drawn over the map
  std::string FrameName;
  bool MirrorAnimations = false;  // battle animations follow the battler's facing
};

}  // namespace zorv
