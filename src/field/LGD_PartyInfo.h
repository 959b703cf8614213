// The party's shared state: which heroes travel together and in which
// order, the inventory, the gold, the two countdown timers, the step count
// and the battle statistics, with the members' face pictures for the menus.
// Saved as one record of the save file.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "battlers/BattlerLinks.h"
#include "data/Catalog.h"
#include "graphics/AuroraSheet.h"

namespace zorv {

class TLcfgPlayerItem;

// One countdown timer; frames at 60 a second.
struct TLcfgPartyTimer {
  int32_t Frames = 0;
  bool Running = false;
  bool Shown = false;     // on the map
  bool InBattle = false;  // runs during battles
};

class TLcfgPartyInfo : public TCatalogBaseItem, public TLcfgFieldView {
 public:
  static constexpr int kMaxMembers = 4;
  static constexpr int kMaxItemCount = 99;
  static constexpr int32_t kMaxGold = 999999;
  static constexpr int kFaceSize = 48;
  static constexpr int32_t kMaxTimerFrames = 359999;

  TLcfgPartyInfo();

  void DescribeFields(TCatalogFields& fields) override;
  // A new game: the database's starting party, nothing owned, timers and
  // counters at 0.
  void Clear() override;
  // A save; then the faces of the four places and the player's graphic
  // (when there is a player character).
  void ReadFromStream(TStreamReader& stream) override;

  // --- Members ---
  [[nodiscard]] int MemberCount() const override;
  // The hero at party place i; nullptr outside the party. A member the hero
  // list lacks raises the hero error.
  [[nodiscard]] TLcfgPlayerItem* MemberAt(int i) const override;
  [[nodiscard]] int MemberIdAt(int i) const;
  [[nodiscard]] bool IsMember(int hero) const;
  void AddMember(int hero);
  void RemoveMember(int hero);
  // Face sheet i from the member's face file, 48 x 48 cells four to a row.
  void RefreshFace(int i);
  [[nodiscard]] TAuroraSheet& FaceSheet(int i);
  void DrawFace(int i, int x, int y);

  // --- Inventory ---
  [[nodiscard]] int InventoryCount() const override;
  [[nodiscard]] int ItemIdAt(int i) const override;
  [[nodiscard]] int ItemCountAt(int i) const override;
  [[nodiscard]] int ItemUsesAt(int i) const;
  void AddItem(int item, int count) override;
  void RemoveItem(int item, int count) override;
  // One use in the menu or in battle; the item goes when its uses are up.
  void UseItem(int item);
  [[nodiscard]] int OwnedCount(int item) const override;
  [[nodiscard]] int EquippedCount(int item) const;
  [[nodiscard]] bool HasItem(int item) const { return OwnedCount(item) > 0 || EquippedCount(item) > 0; }
  [[nodiscard]] bool ItemUsableHere(int item) override;

  // --- Gold ---
  void GainGold(int32_t amount);
  void LoseGold(int32_t amount);

  // --- Timers 1 and 2; other numbers are ignored and read 0 ---
  void SetTimer(int timer, int32_t seconds);
  void StartTimer(int timer, bool shown, bool inBattle);
  void StopTimer(int timer);
  // Once a frame: running timers count down; a new whole second selects
  // the map's pages again (when there is a map), 0 seconds stops the timer.
  void UpdateTimers();
  [[nodiscard]] int32_t TimerSeconds(int timer) const;
  [[nodiscard]] const TLcfgPartyTimer* Timer(int timer) const;

  // --- Counters ---
  void CountBattle() { ++Battles; }
  void CountVictory() { ++Victories; }
  void CountDefeat() { ++Defeats; }
  void CountEscape() { ++Escapes; }
  void ResetTurnCounter() { BattleTurns = 0; }
  void CountTurn() { ++BattleTurns; }
  [[nodiscard]] bool TurnCountMatches(int a, int b) const;
  void CountStep() { ++Steps; }

  [[nodiscard]] int AverageAgility() const;
  [[nodiscard]] int AverageLevel() const override;
  // 0 for a party at full HP and SP, 100 for an exhausted one (and 0 for
  // an empty party).
  [[nodiscard]] int Exhaustion() const override;

  // --- The rest of the battlers' view ---
  [[nodiscard]] int TurnCounter() const override { return BattleTurns; }
  [[nodiscard]] int DestinationCount() const override;
  [[nodiscard]] int EscapeTargetMap() const override;
  // The player character is in the air (not without one).
  [[nodiscard]] bool PlayerFlying() const override;

  // --- Saved fields ---
  int32_t MemberCountStored = 0;
  std::vector<uint16_t> Members;  // hero IDs in party order
  int32_t ItemCountStored = 0;
  std::vector<uint16_t> ItemIds;    // strictly ascending
  std::vector<uint8_t> ItemCounts;  // 1-99
  std::vector<uint8_t> ItemUses;
  int32_t Gold = 0;
  std::array<TLcfgPartyTimer, 2> Timers{};
  int32_t Battles = 0, Defeats = 0, Escapes = 0, Victories = 0;
  int32_t BattleTurns = 0;  // actions queued in the current battle
  int32_t Steps = 0;

 private:
  // A count and buffers from a file may disagree: the entries they all
  // hold are kept.
  void NormalizeMembers();
  void NormalizeInventory();
  [[nodiscard]] int FindEntry(int item) const;
  TLcfgPartyTimer* MutableTimer(int timer);

  std::array<TAuroraSheet, kMaxMembers> faces_;
};

}  // namespace zorv
