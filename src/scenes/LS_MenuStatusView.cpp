/*
 * Shows one hero's status in four windows: the panel itself at the left with name, class, title,
 * condition and level, and three at the right for points, stats and equipment. The right ones ask
 * the panel for the hero, which it finds by the stored id, so a single id decides what they all
 * show. Left and right change that id and set all four windows up again between a fade out and a
 * fade in. Leaving the screen is not handled here.
 */
#include "scenes/LS_MenuStatusView.h"

#include <cstdio>

#include "battlers/LGD_Player.h"
#include "data/DataBaseObj.h"
#include "field/LGD_PartyInfo.h"
#include "field/LGD_World.h"
#include "input/MultiInput.h"
#include "scenebase/GameContext.h"
#include "scenebase/GameScenes.h"
#include "scenes/LS_MenuEquip.h"
#include "scenes/LS_MenuStatusWindow.h"
#include "systemstate/LGD_System.h"

namespace zorv {

void TLcfStatusViewHpWindow::Refresh() {
  TLcfWindow::Refresh();
  const TLcfgPlayerItem* hero = owner_.Hero();
  if (hero == nullptr) return;
  const TLcfVocabulary& words = DataBase().Vocabulary;
  DrawString(8, 8, true, 1, words.Health);
  DrawString(8, 24, true, 1, words.SkillPoints);
  DrawString(8, 40, true, 1, words.Exp);
  // Four digits of 6 pixels from x 74 end at 98, where the slash and the maximum begin.
  DrawString(74, 8, true, hero->HpColor(), MenuNumber("%4d", hero->HP));
  DrawString(74, 24, true, hero->SpColor(), MenuNumber("%4d", hero->SP));
  DrawString(98, 8, true, 0, MenuNumber("/%7d", hero->MaxHp()));
  DrawString(98, 24, true, 0, MenuNumber("/%7d", hero->MaxSp()));
  DrawString(56, 40, true, 0, ExperienceText(*hero));
}

void TLcfStatusViewAbirityWindow::Refresh() {
  TLcfWindow::Refresh();
  const TLcfgPlayerItem* hero = owner_.Hero();
  if (hero == nullptr) return;
  const TLcfVocabulary& words = DataBase().Vocabulary;
  const std::string* labels[] = {&words.Attack, &words.Defense, &words.Spirit, &words.Agility};
  const int values[] = {hero->EffectiveAttack(), hero->EffectiveDefense(), hero->EffectiveSpirit(),
                        hero->EffectiveAgility()};
  for (int i = 0; i < 4; ++i) {
    DrawString(8, 8 + 16 * i, true, 1, *labels[i]);
    DrawString(74, 8 + 16 * i, true, 0, MenuNumber("%4d", values[i]));
  }
}

void TLcfStatusViewEquipWindow::Refresh() {
  TLcfWindow::Refresh();
  if (const TLcfgPlayerItem* hero = owner_.Hero()) DrawEquipmentSlots(*this, *hero);
}

// --- The panel ----------------------------------------------------------------------

TLcfStatusViewWindow::TLcfStatusViewWindow(TLcfScene& scene)
    : scene_(scene), hp_(*this), ability_(*this), equipment_(*this) {}

// Looks the hero up anew for each call; when there is none, each Refresh returns before it draws
// any text.
TLcfgPlayerItem* TLcfStatusViewWindow::Hero() const {
  return World().Heroes != nullptr ? World().Heroes->Find(hero_id_) : nullptr;
}

void TLcfStatusViewWindow::SetupForHero(int32_t heroId) {
  hero_id_ = heroId;
  // The id has to be stored first, as the windows read the hero through it when they refresh.
  // Their heights 64, 80 and 96 stack to 240, and the widths 124 + 196 give 320.
  hp_.SetupAndRefresh(124, 0, 196, 64, false);
  ability_.SetupAndRefresh(124, 64, 196, 80, false);
  equipment_.SetupAndRefresh(124, 144, 196, 96, false);
  SetupAndRefresh(0, 0, 124, 208, false);
}

void TLcfStatusViewWindow::Refresh() {
  TLcfWindow::Refresh();
  const TLcfgPlayerItem* hero = Hero();
  if (hero == nullptr) return;
  // Row 1 is the back row; any other value is shown as the front.
  DrawString(92, 8, true, 0, hero->Row == 1 ? "Back" : "Frnt");
  DrawString(8, 56, true, 1, "Name");
  DrawString(44, 72, true, 0, hero->DisplayName());
  DrawString(8, 88, true, 1, "Class");
  // A class the database lacks shows no name, like a hero without a class.
  if (const TLcfJobItem* job = hero->ClassId() > 0 ? DataBase().Classes.Find(hero->ClassId()) : nullptr) {
    DrawString(44, 104, true, 0, job->Name);
  }
  DrawString(8, 120, true, 1, "Title");
  DrawString(44, 136, true, 0, hero->Title());
  DrawString(8, 152, true, 1, "Condition");
  DrawString(44, 168, true, hero->TopConditionColor(), hero->TopConditionName());
  DrawString(8, 184, true, 1, DataBase().Vocabulary.Level);
  DrawString(74, 184, true, 0, MenuNumber("%2d", hero->Level));
}

void TLcfStatusViewWindow::Update() {
  TLcfWindow::Update();
  hp_.Update();
  ability_.Update();
  equipment_.Update();
  if (!IsSetUp() || Game().Input == nullptr) return;
  const TKeySet keys = Game().Input->Triggered();
  if (keys.Has(KeyLeft)) {
    SwitchHero(-1);
  } else if (keys.Has(KeyRight)) {
    SwitchHero(1);
  }
}

void TLcfStatusViewWindow::SwitchHero(int direction) {
  TLcfgPartyInfo* party = World().PartyInfo;
  if (party == nullptr || party->MemberCount() < 2) return;
  if (Game().System != nullptr) Game().System->PlaySystemSound(TSystemSoundRole::Cursor);
  scene_.FadeOut(20);
  const int count = party->MemberCount();
  int place = 0;
  // A hero not found in the party counts as place 0, so the step starts from the first member.
  for (int i = 0; i < count; ++i) {
    if (party->MemberIdAt(i) == hero_id_) place = i;
  }
  // The count is added so that left from place 0 stays in range: with 3 members, (0 - 1 + 3) % 3 =
  // 2.
  SetupForHero(party->MemberIdAt((place + direction + count) % count));
  scene_.FadeIn(20);
}

void TLcfStatusViewWindow::Draw() {
  TLcfWindow::Draw();
  hp_.Draw();
  ability_.Draw();
  equipment_.Draw();
  // The face is drawn over the panel on each Draw, not once in Refresh, and only while the window
  // is open. DrawFace takes the place in the party, so the id is searched for; a hero outside the
  // party gets no face.
  TLcfgPartyInfo* party = World().PartyInfo;
  if (party == nullptr || !IsOpen()) return;
  for (int i = 0; i < party->MemberCount(); ++i) {
    if (party->MemberIdAt(i) == hero_id_) party->DrawFace(i, X() + 8, Y() + 8);
  }
}

void TLcfStatusViewWindow::Release() {
  TLcfWindow::Release();
  hp_.Release();
  ability_.Release();
  equipment_.Release();
}

}  // namespace zorv
