/*
 * Rebuilds the party in an order the player picks. Ids move from left_ into new_order_, 0 marking
 * a taken row, and origin_ keeps the row each came from. When the count taken equals the party
 * size, the confirmation window opens and gets the keys. The party itself stays as it was until
 * Confirm, so row numbers serve as member places when the names are drawn.
 */
#include "scenes/LS_MenuSort.h"

#include "battlers/LGD_Player.h"
#include "field/LGD_Party.h"
#include "field/LGD_PartyInfo.h"
#include "field/LGD_World.h"
#include "input/MultiInput.h"
#include "scenebase/GameContext.h"
#include "systemstate/LGD_System.h"

namespace zorv {
namespace {

void PlaySound(TSystemSoundRole role) {
  if (Game().System != nullptr) Game().System->PlaySystemSound(role);
}

// The id arrays hold four entries, so no more rows than that are offered.
int PartySize() {
  return World().PartyInfo != nullptr ? std::min(World().PartyInfo->MemberCount(), 4) : 0;
}

}  // namespace

void TLcfSortWindow::SetupOrder() {
  done_ = false;
  order_.Setup(164, 48, 88, 80, false);
  Setup(68, 48, 88, 80, false);
  StartOver();
}

void TLcfSortWindow::StartOver() {
  TLcfgPartyInfo* party = World().PartyInfo;
  for (size_t i = 0; i < 4; ++i) {
    left_[i] = party != nullptr ? party->MemberIdAt(static_cast<int>(i)) : 0;
    new_order_[i] = 0;
    origin_[i] = 0;
  }
  taken_ = 0;
  ItemCount = PartySize();
  Refresh();
  order_.Refresh();
  SetCursor(0);
  SetInputEnabled(true);
  DrawNames();
}

void TLcfSortWindow::DrawNames() {
  TLcfgPartyInfo* party = World().PartyInfo;
  if (party == nullptr) return;
  for (int i = 0; i < PartySize(); ++i) {
    if (left_[static_cast<size_t>(i)] > 0) DrawString(8, 16 * i + 8, true, 0, party->MemberAt(i)->DisplayName());
  }
  for (int j = 0; j < taken_; ++j) {
    order_.DrawString(8, 16 * j + 8, true, 0, party->MemberAt(origin_[static_cast<size_t>(j)])->DisplayName());
  }
  RedrawItem(Cursor(), true);
}

void TLcfSortWindow::Confirm() {
  TLcfgPartyInfo& party = *World().PartyInfo;
  const int size = taken_;
  // Goes from the last place down so that each removal leaves the places still to be visited
  // unchanged; adding afterwards sets the new order.
  for (int i = party.MemberCount() - 1; i >= 0; --i) party.RemoveMember(party.MemberIdAt(i));
  for (int j = 0; j < size; ++j) party.AddMember(new_order_[static_cast<size_t>(j)]);
  if (World().Party != nullptr) World().Party->RefreshGraphic();
  done_ = true;
}

void TLcfSortWindow::Update() {
  TLcfWindow::Update();
  order_.Update();
  if (!IsSetUp() || Game().Input == nullptr || World().PartyInfo == nullptr) return;
  const TKeySet keys = Game().Input->Triggered();
  // While the confirmation is open it alone handles decision and cancel; the return keeps the same
  // press from reaching the left list.
  if (confirm_.IsSetUp()) {
    confirm_.Update();
    if (keys.Has(KeyDecision) && confirm_.Cursor() == 0) {
      PlaySound(TSystemSoundRole::Decision);
      Confirm();
    } else if (keys.Has(KeyDecision) || keys.Has(KeyCancel)) {
      PlaySound(TSystemSoundRole::Cancel);
      confirm_.Release();
      StartOver();
    }
    return;
  }
  if (!InputEnabled()) return;
  if (keys.Has(KeyDecision)) {
    const int row = Cursor();
    // A row whose member is already taken holds 0 and is refused.
    if (row < 0 || row >= PartySize() || left_[static_cast<size_t>(row)] == 0) {
      PlaySound(TSystemSoundRole::Buzzer);
      return;
    }
    PlaySound(TSystemSoundRole::Decision);
    new_order_[static_cast<size_t>(taken_)] = left_[static_cast<size_t>(row)];
    // Lets cancel undo the step: with ids 1, 2, 3, taking 3 and then 1 stores rows 2 and 0, and
    // cancel returns 1 to row 0.
    origin_[static_cast<size_t>(taken_)] = row;
    left_[static_cast<size_t>(row)] = 0;
    ++taken_;
    Refresh();
    order_.Refresh();
    if (taken_ == PartySize()) {
      SetActive(false);
      confirm_.Setup(120, 144, 80, 48, false);
      confirm_.ItemCount = 2;
      confirm_.DrawString(8, 8, true, 0, "Confirm");
      confirm_.DrawString(8, 24, true, 0, "Redo");
      confirm_.SetInputEnabled(true);
    }
    DrawNames();
  } else if (keys.Has(KeyCancel)) {
    // With nothing to give back, cancel ends the screen and the party keeps its order.
    if (taken_ == 0) {
      done_ = true;
      return;
    }
    PlaySound(TSystemSoundRole::Cancel);
    --taken_;
    const size_t last = static_cast<size_t>(taken_);
    left_[static_cast<size_t>(origin_[last])] = new_order_[last];
    new_order_[last] = 0;
    Refresh();
    order_.Refresh();
    DrawNames();
  }
}

void TLcfSortWindow::Draw() {
  TLcfWindow::Draw();
  order_.Draw();
  confirm_.Draw();
}

void TLcfSortWindow::Release() {
  TLcfWindow::Release();
  order_.Release();
  confirm_.Release();
}

}  // namespace zorv
