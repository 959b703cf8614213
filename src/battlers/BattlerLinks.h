// What the battlers need from the layers above them: the party with its
// inventory (the field's party object implements `TLcfgFieldView`), and the
// message pool, the screen effects, the battle animation graphic and the
// battle sprites (`TLcfgBattlerHost`, which the frame implements). Without a
// registered view the party is empty; without a host the neutral answers
// hold.
#pragma once

#include <string>

namespace zorv {

class TAuroraSheet;
class TLcfgPlayerItem;
class TLcfgAnimationPlayer;

// The party, its inventory and the places it can go, as the heroes and
// monsters read them.
class TLcfgFieldView {
 public:
  virtual ~TLcfgFieldView() = default;

  [[nodiscard]] virtual int MemberCount() const = 0;
  // The hero at party place i; nullptr outside the party.
  [[nodiscard]] virtual TLcfgPlayerItem* MemberAt(int i) const = 0;

  [[nodiscard]] virtual int InventoryCount() const = 0;
  [[nodiscard]] virtual int ItemIdAt(int i) const = 0;
  [[nodiscard]] virtual int ItemCountAt(int i) const = 0;
  [[nodiscard]] virtual int OwnedCount(int item) const = 0;
  virtual void AddItem(int item, int count) = 0;
  virtual void RemoveItem(int item, int count) = 0;
  // The party's rule for items usable in the current scene.
  [[nodiscard]] virtual bool ItemUsableHere(int item) = 0;

  // The party's battle turn counter, average level and exhaustion (0-100).
  [[nodiscard]] virtual int TurnCounter() const = 0;
  [[nodiscard]] virtual int AverageLevel() const = 0;
  [[nodiscard]] virtual int Exhaustion() const = 0;

  // Teleport destinations (the escape target not counted), the escape
  // target's map (0: none set), and whether the player character flies.
  [[nodiscard]] virtual int DestinationCount() const = 0;
  [[nodiscard]] virtual int EscapeTargetMap() const = 0;
  [[nodiscard]] virtual bool PlayerFlying() const = 0;
};

class TLcfgMonster;

// The monster group of the current battle: the save container's, entered by
// it (nullptr: none, as in tests of heroes alone).
TLcfgMonster*& BattleGroup();

// The registered view, or an empty party with nothing in store.
TLcfgFieldView& FieldView();
// nullptr goes back to the empty one.
void SetFieldView(TLcfgFieldView* view);

class TLcfgBattlerHost {
 public:
  virtual ~TLcfgBattlerHost() = default;
  // One message of the message pool; an empty text ends the page (neutral:
  // dropped).
  virtual void AddMessage(const std::string& /*text*/) {}
  // The screen's flash and shake (colours 0-31, strength, frames).
  virtual void FlashScreen(int /*red*/, int /*green*/, int /*blue*/, int /*strength*/, int /*frames*/) {}
  virtual void ShakeScreen(int /*strength*/, int /*speed*/, int /*frames*/) {}

  // --- The battle scene ---
  // A battle animation player reached a new frame index: the animation
  // graphic advances to it and plays its sounds.
  virtual void AdvanceAnimation(TLcfgAnimationPlayer& /*player*/, int /*frameIndex*/) {}
  // The battle sprite sheets of a hero, built when the party is placed.
  virtual void PrepareHeroSprite(TLcfgPlayerItem& /*hero*/) {}
};

// The installed host, or the neutral one.
TLcfgBattlerHost& BattlerHost();
// nullptr goes back to the neutral one.
void SetBattlerHost(TLcfgBattlerHost* host);

}  // namespace zorv
