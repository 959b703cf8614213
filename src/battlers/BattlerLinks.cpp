/*
 * Keeps the program-wide pointers through which battlers reach the party, the monster group and
 * the host. FieldView and BattlerHost look their pointer up on each call and fall back to a
 * neutral object, so their callers need no null test. Nothing registered is owned here: it must be
 * unregistered with nullptr before it is destroyed.
 */
#include "battlers/BattlerLinks.h"

namespace zorv {
namespace {

// The party before the field registers its own: nobody, nothing owned.
class TEmptyFieldView final : public TLcfgFieldView {
 public:
  [[nodiscard]] int MemberCount() const override { return 0; }
  [[nodiscard]] TLcfgPlayerItem* MemberAt(int) const override { return nullptr; }
  [[nodiscard]] int InventoryCount() const override { return 0; }
  [[nodiscard]] int ItemIdAt(int) const override { return 0; }
  [[nodiscard]] int ItemCountAt(int) const override { return 0; }
  [[nodiscard]] int OwnedCount(int) const override { return 0; }
  void AddItem(int, int) override {}
  void RemoveItem(int, int) override {}
  [[nodiscard]] bool ItemUsableHere(int) override { return false; }
  [[nodiscard]] int TurnCounter() const override { return 0; }
  // The level is 1 rather than 0.
  [[nodiscard]] int AverageLevel() const override { return 1; }
  [[nodiscard]] int Exhaustion() const override { return 0; }
  [[nodiscard]] int DestinationCount() const override { return 0; }
  [[nodiscard]] int EscapeTargetMap() const override { return 0; }
  [[nodiscard]] bool PlayerFlying() const override { return false; }
};

TLcfgFieldView*& RegisteredView() {
  static TLcfgFieldView* view = nullptr;
  return view;
}

}  // namespace

TLcfgFieldView& FieldView() {
  static TEmptyFieldView empty;
  TLcfgFieldView* view = RegisteredView();
  return view != nullptr ? *view : empty;
}

void SetFieldView(TLcfgFieldView* view) { RegisteredView() = view; }

// Returned by reference, so the owner enters its group by assignment; readers must test for
// nullptr.
TLcfgMonster*& BattleGroup() {
  static TLcfgMonster* group = nullptr;
  return group;
}

namespace {

TLcfgBattlerHost*& InstalledHost() {
  static TLcfgBattlerHost* host = nullptr;
  return host;
}

}  // namespace

TLcfgBattlerHost& BattlerHost() {
  // The base class itself serves as the neutral host, since its methods do nothing.
  static TLcfgBattlerHost neutral;
  TLcfgBattlerHost* host = InstalledHost();
  return host != nullptr ? *host : neutral;
}

void SetBattlerHost(TLcfgBattlerHost* host) { InstalledHost() = host; }

}  // namespace zorv
