/*
 * Lets the player change a hero's five equipment slots by trying items on for real and undoing it.
 * The slots window has the input first; decision there stores the worn items and hands the input
 * to the list, which places the item under its cursor on the hero so that the stats can be
 * compared. Leaving the list restores the stored items before anything lasting is done. The stats
 * and slots windows read the hero and the list's state through their owner.
 */
#include "scenes/LS_MenuEquip.h"

#include <algorithm>

#include "battlers/LGD_Player.h"
#include "data/DataBaseObj.h"
#include "field/LGD_PartyInfo.h"
#include "field/LGD_World.h"
#include "input/MultiInput.h"
#include "scenebase/GameContext.h"
#include "scenebase/GameScenes.h"
#include "scenes/LS_MenuStatusWindow.h"
#include "systemstate/LGD_System.h"

namespace zorv {
namespace {

void PlaySound(TSystemSoundRole role) {
  if (Game().System != nullptr) Game().System->PlaySystemSound(role);
}

TKeySet TriggeredKeys() { return Game().Input != nullptr ? Game().Input->Triggered() : TKeySet{}; }

TLcfgPlayerItem* FindHero(int32_t id) {
  TLcfgPlayer* heroes = World().Heroes;
  return heroes != nullptr ? heroes->Find(id) : nullptr;
}

int EffectiveStatOf(const TLcfgPlayerItem& hero, int i) {
  switch (i) {
    case 0:
      return hero.EffectiveAttack();
    case 1:
      return hero.EffectiveDefense();
    case 2:
      return hero.EffectiveSpirit();
    default:
      return hero.EffectiveAgility();
  }
}

}  // namespace

void DrawEquipmentSlots(TLcfWindow& window, const TLcfgPlayerItem& hero) {
  const TLcfVocabulary& words = DataBase().Vocabulary;
  // The second slot carries the weapon label for a hero with two weapons, the shield label
  // otherwise.
  const std::string* labels[] = {&words.Weapon, hero.TwoWeapons ? &words.Weapon : &words.Shield, &words.Armor,
                                 &words.Helmet, &words.Accessory};
  for (int i = 0; i < 5; ++i) {
    window.DrawString(8, 8 + 16 * i, true, 1, *labels[i]);
    // An item the database lacks shows nothing rather than stopping the menu.
    if (const TLcfItemItem* item = DataBase().Items.Find(hero.Equipment(i))) {
      window.DrawString(68, 8 + 16 * i, true, 0, item->Name);
    }
  }
}

// --- Stats ------------------------------------------------------------------------

void TLcfEquipSubWindow1::Refresh() {
  TLcfWindow::Refresh();
  const TLcfgPlayerItem* hero = owner_.Hero();
  if (hero == nullptr) return;
  const TLcfVocabulary& words = DataBase().Vocabulary;
  const std::string* labels[] = {&words.Attack, &words.Defense, &words.Spirit, &words.Agility};
  DrawString(8, 8, true, 0, hero->DisplayName());
  for (int i = 0; i < 4; ++i) {
    // The preview is compared with these values, so this has to run while the hero wears the real
    // equipment, not a previewed item.
    before_[static_cast<size_t>(i)] = EffectiveStatOf(*hero, i);
    const int y = 24 + 16 * i;
    DrawString(8, y, true, 1, *labels[i]);
    DrawString(56, y, true, 0, MenuNumber("%4d", before_[static_cast<size_t>(i)]));
    DrawString(80, y, true, 1, "->");
  }
  RefreshPreview();
}

void TLcfEquipSubWindow1::RefreshPreview() {
  if (!IsSetUp()) return;
  // 24 is four digits of 6 pixels, 64 is four rows of 16. The background is copied back and the
  // text cleared first, otherwise new digits would land on the old ones.
  const TRect column{92, 24, 92 + 24 + 1, 24 + 64};
  WindowSheet().CopyRect(column.Left, column.Top, column, CleanSheet());
  ContentsSheet().FillRect(column, 0);
  const TLcfgPlayerItem* hero = owner_.Hero();
  if (hero == nullptr || !owner_.Active()) return;
  for (int i = 0; i < 4; ++i) {
    const int now = EffectiveStatOf(*hero, i), before = before_[static_cast<size_t>(i)];
    // Colour 3 marks a loss, 2 a gain and 0 no change: 45 after 50 is drawn in 3.
    const int colour = now < before ? 3 : (now > before ? 2 : 0);
    DrawString(92, 24 + 16 * i, true, colour, MenuNumber("%4d", now));
  }
}

// --- Slots ------------------------------------------------------------------------

void TLcfEquipSubWindow2::Refresh() {
  TLcfWindow::Refresh();
  if (const TLcfgPlayerItem* hero = owner_.Hero()) DrawEquipmentSlots(*this, *hero);
  RedrawItem(Cursor(), true);
}

// --- The list ---------------------------------------------------------------------

TLcfEquipWindow::TLcfEquipWindow(TLcfScene& scene) : scene_(scene), stats_(*this), slots_(*this) { Columns = 2; }

TLcfgPlayerItem* TLcfEquipWindow::Hero() const { return FindHero(hero_id_); }

void TLcfEquipWindow::SetupForHero(int32_t heroId) {
  hero_id_ = heroId;
  slot_ = 0;
  last_previewed_ = -1;
  help_.Setup(0, 0, 320, 32, false);
  stats_.SetupAndRefresh(0, 32, 124, 96, false);
  slots_.Setup(124, 32, 196, 96, false);
  slots_.ItemCount = 5;
  slots_.Refresh();
  slots_.SetInputEnabled(true);
  Setup(0, 128, 320, 112, false);
  RefreshList();
  RefreshHelp();
}

int TLcfEquipWindow::ItemAtRow(int row) const {
  const TLcfgPlayerItem* hero = Hero();
  return hero != nullptr ? hero->EquippableAt(slot_, row) : 0;
}

void TLcfEquipWindow::RefreshList() {
  if (!IsSetUp()) return;
  const TLcfgPlayerItem* hero = Hero();
  // A hero with locked equipment gets an empty list, and UpdateSlots refuses to open an empty one.
  ItemCount = hero == nullptr || hero->LockEquipment ? 0 : hero->EquippableCount(slot_);
  SetCursor(0);
  SetTopRow(0);  // redraws the rows
}

void TLcfEquipWindow::DrawItem(int x, int y, int index) {
  const int id = ItemAtRow(index);
  const TLcfItemItem* item = DataBase().Items.Find(id);
  // The last row (item 0) stands for taking the item off and stays empty.
  if (item == nullptr) return;
  DrawString(x, y, false, 0, item->Name);
  const int count = World().PartyInfo != nullptr ? World().PartyInfo->OwnedCount(id) : 0;
  DrawString(x + 120, y, false, 0, MenuNumber(": %2d", count));
}

void TLcfEquipWindow::RefreshHelp() {
  const TLcfgPlayerItem* hero = Hero();
  int id = 0;
  // While the slots have the input the help describes the worn item, otherwise the one under the
  // list cursor; an item not found leaves the line empty.
  if (slots_.InputEnabled()) {
    id = hero != nullptr ? hero->Equipment(slot_) : 0;
  } else if (Cursor() < ItemCount) {
    id = ItemAtRow(Cursor());
  }
  const TLcfItemItem* item = DataBase().Items.Find(id);
  help_.SetText(item != nullptr ? item->Description : std::string());
}

// Writes back all five slots from the copy UpdateSlots made when the list opened; called before
// that, it would put stale or empty slots on the hero.
void TLcfEquipWindow::PutBackRemembered() {
  TLcfgPlayerItem* hero = Hero();
  if (hero == nullptr) return;
  for (int i = 0; i < 5; ++i) hero->PlaceEquipment(i, remembered_[static_cast<size_t>(i)]);
}

void TLcfEquipWindow::Update() {
  TLcfWindow::Update();
  if (!IsSetUp()) return;
  RefreshHelp();
  slots_.Update();
  help_.Update();
  stats_.Update();
  // Runs only when the cursor has moved. The real equipment goes back first so that each preview
  // starts from it and not from the preview before.
  if (Active() && Cursor() != last_previewed_ && Hero() != nullptr) {
    last_previewed_ = Cursor();
    PutBackRemembered();
    Hero()->PlaceEquipment(slot_, ItemAtRow(Cursor()));
    stats_.RefreshPreview();
  }
  // One branch per frame: the decision that opens the list switches the input inside UpdateSlots,
  // so the same key press cannot also pick an item.
  if (slots_.InputEnabled()) {
    UpdateSlots();
  } else if (InputEnabled()) {
    UpdateList();
  }
}

void TLcfEquipWindow::UpdateSlots() {
  TLcfgPlayerItem* hero = Hero();
  // The list must follow the slot before decision is tested, since an empty list is one reason to
  // refuse.
  if (slots_.Cursor() != slot_) {
    slot_ = slots_.Cursor();
    RefreshList();
  }
  const TKeySet keys = TriggeredKeys();
  if (keys.Has(KeyDecision)) {
    const TLcfItemItem* worn = hero != nullptr ? DataBase().Items.Find(hero->Equipment(slot_)) : nullptr;
    if (hero == nullptr || hero->LockEquipment || (worn != nullptr && worn->Cursed) || hero->EquipmentLocked() ||
        ItemCount == 0) {
      PlaySound(TSystemSoundRole::Buzzer);
      return;
    }
    PlaySound(TSystemSoundRole::Decision);
    for (int i = 0; i < 5; ++i) remembered_[static_cast<size_t>(i)] = hero->Equipment(i);
    slots_.SetInputEnabled(false);
    SetInputEnabled(true);
    // No row has the index -1, so the next Update previews the first row even though the cursor
    // has not moved.
    last_previewed_ = -1;
  } else if (keys.Has(KeyCancel)) {
    PlaySound(TSystemSoundRole::Cancel);
    Release();
  } else if (keys.Has(KeyLeft)) {
    SwitchHero(-1);
  } else if (keys.Has(KeyRight)) {
    SwitchHero(1);
  }
}

void TLcfEquipWindow::SwitchHero(int direction) {
  TLcfgPartyInfo* party = World().PartyInfo;
  if (party == nullptr || party->MemberCount() < 2) return;
  PlaySound(TSystemSoundRole::Cursor);
  scene_.FadeOut(20);
  const int count = party->MemberCount();
  int place = 0;
  for (int i = 0; i < count; ++i) {
    if (party->MemberIdAt(i) == hero_id_) place = i;
  }
  // Adding count keeps the left step from going negative: with 4 members, left from place 0 gives
  // (0 - 1 + 4) % 4 = 3. The chosen slot is kept for the new hero.
  hero_id_ = party->MemberIdAt((place + direction + count) % count);
  stats_.Refresh();
  slots_.Refresh();
  RefreshList();
  scene_.FadeIn(20);
}

void TLcfEquipWindow::UpdateList() {
  TLcfgPlayerItem* hero = Hero();
  const TKeySet keys = TriggeredKeys();
  if (hero == nullptr) return;
  if (keys.Has(KeyDecision)) {
    PlaySound(TSystemSoundRole::Decision);
    const int item = ItemAtRow(Cursor());
    SetActive(false);
    slots_.SetInputEnabled(true);
    // The hero still wears the previewed item. With 5 worn before and 9 chosen, the test below
    // would find 9 in the slot and skip Equip unless 5 is put back first.
    PutBackRemembered();
    // Equip applies every rule itself and refuses what may not be worn.
    if (item != hero->Equipment(slot_)) hero->Equip(slot_, item);
    RefreshList();
    // Takes new before values, because the equipment may have changed.
    stats_.Refresh();
    slots_.Refresh();
  } else if (keys.Has(KeyCancel)) {
    PlaySound(TSystemSoundRole::Cancel);
    SetActive(false);
    slots_.SetInputEnabled(true);
    PutBackRemembered();
    RefreshList();
    // The before values still hold after a cancel, so clearing the preview column is enough.
    stats_.RefreshPreview();
  }
}

void TLcfEquipWindow::Draw() {
  TLcfWindow::Draw();
  help_.Draw();
  stats_.Draw();
  slots_.Draw();
}

void TLcfEquipWindow::Release() {
  TLcfWindow::Release();
  help_.Release();
  stats_.Release();
  slots_.Release();
}

}  // namespace zorv
