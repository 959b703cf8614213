/*
 * Lays out the party rows of two menu windows and places the cursor box for the chosen target
 * mode. SetupRows stores the mode and fixed row, sets the window up, counts the cursor items and
 * calls Refresh, which lets the derived class write each member through DrawMember and then copies
 * the rows to the window sheet. Faces take another path: Draw puts them on the screen after the
 * window itself, so they are not part of the stored contents. The party is read from World() each
 * time, and a missing party counts as no members.
 */
#include "scenes/LS_MenuStatusWindow.h"

#include <algorithm>
#include <cstdio>

#include "battlers/LGD_Player.h"
#include "data/DataBaseObj.h"
#include "field/LGD_PartyInfo.h"
#include "field/LGD_World.h"

namespace zorv {
namespace {

int MemberCount() { return World().PartyInfo != nullptr ? World().PartyInfo->MemberCount() : 0; }

}  // namespace

std::string MenuNumber(const char* format, int value) {
  char text[32];
  std::snprintf(text, sizeof text, format, value);
  return text;
}

std::string ExperienceText(const TLcfgPlayerItem& hero) {
  // The dashes take the same 7 + 1 + 7 characters as the numbers, and the next level's experience
  // is not asked for at the cap.
  if (hero.Level >= hero.MaxReachableLevel()) return "-------/-------";
  char text[48];
  std::snprintf(text, sizeof text, "%7d/%7d", hero.Exp, hero.NextLevelExp());
  return text;
}

// --- Rows ---------------------------------------------------------------------

int TLcfMenuPartyRows::MemberOfItem(int index) const {
  switch (mode_) {
    case TMenuTargetMode::WholeParty:
      return 0;
    case TMenuTargetMode::OneRow:
      return fixed_row_;
    case TMenuTargetMode::Member:
      break;
  }
  return index;
}

TRect TLcfMenuPartyRows::ItemRect(int index) const {
  // The box stands 4 pixels left of the texts, as in every list.
  if (mode_ == TMenuTargetMode::WholeParty) {
    // The box spans the rows without the last one's 10-pixel gap: four members and a box width of
    // 112 give 60, 8, 180, 230. Without members the height stays 0 instead of negative.
    return {60, 8, 60 + box_width_ + 8, 8 + std::max(kRowHeight * MemberCount() - 10, 0)};
  }
  const int top = kRowHeight * MemberOfItem(index) + 8;
  return {60, top, 60 + box_width_ + 8, top + 48};
}

TRect TLcfMenuPartyRows::ContentRect(int index) const { return ItemRect(index); }

void TLcfMenuPartyRows::SetupRows(int x, int y, int width, int height, TMenuTargetMode mode, int fixedRow) {
  mode_ = mode;
  // The inner max keeps the upper bound at 0 for an empty party, because std::clamp needs its
  // bounds in order.
  fixed_row_ = std::clamp(fixedRow, 0, std::max(MemberCount() - 1, 0));
  Setup(x, y, width, height, false);
  // The two fixed modes have a single item, so the cursor has no second place to go; an empty
  // party has none.
  ItemCount = mode == TMenuTargetMode::Member ? MemberCount() : (MemberCount() > 0 ? 1 : 0);
  Refresh();
}

void TLcfMenuPartyRows::Refresh() {
  if (!IsSetUp()) return;
  TLcfWindow::Refresh();
  TLcfgPartyInfo* party = World().PartyInfo;
  if (party == nullptr) return;
  for (int i = 0; i < party->MemberCount(); ++i) {
    const int y0 = kRowHeight * i;
    DrawMember(i, *party->MemberAt(i), y0);
    // Cut at the window's height: a fifth row would span 232 to 290 and end at 240 in these
    // windows.
    const TRect band{0, y0, Width(), std::min(y0 + kRowHeight, Height())};
    WindowSheet().CopyRect(band.Left, band.Top, band, ContentsSheet());
  }
  // The copied bands cover the place of the cursor box, so an active window draws its current item
  // again.
  if (Active()) RedrawItem(Cursor(), true);
}

void TLcfMenuPartyRows::DrawFaces(int faceX) {
  TLcfgPartyInfo* party = World().PartyInfo;
  if (party == nullptr || !IsOpen()) return;
  for (int i = 0; i < party->MemberCount(); ++i) party->DrawFace(i, X() + faceX, Y() + kRowHeight * i + 8);
}

// --- Main screen ----------------------------------------------------------------

void TLcfMenuStatusWindow1::SetupParty() { SetupRows(88, 0, 232, 240, TMenuTargetMode::Member, 0); }

void TLcfMenuStatusWindow1::DrawMember(int /*member*/, TLcfgPlayerItem& hero, int y0) {
  const TLcfVocabulary& words = DataBase().Vocabulary;
  DrawString(64, y0 + 8, false, 0, hero.DisplayName());
  DrawString(152, y0 + 8, false, 0, hero.Title());
  DrawString(64, y0 + 24, false, 1, words.LevelShort);
  DrawString(76, y0 + 24, false, 0, MenuNumber("%2d", hero.Level));
  DrawString(106, y0 + 24, false, hero.TopConditionColor(), hero.TopConditionName());
  DrawString(158, y0 + 24, false, 1, words.HealthShort);
  // Current and maximum are separate strings because only the current value takes the hero's HP
  // colour; its four characters fill the 24 pixels from 170 to 194.
  DrawString(170, y0 + 24, false, hero.HpColor(), MenuNumber("%4d", hero.HP));
  DrawString(194, y0 + 24, false, 0, MenuNumber("/%4d", hero.MaxHp()));
  DrawString(64, y0 + 40, false, 0, ExperienceText(hero));
  DrawString(158, y0 + 40, false, 1, words.SkillPointsShort);
  DrawString(170, y0 + 40, false, hero.SpColor(), MenuNumber("%4d", hero.SP));
  DrawString(194, y0 + 40, false, 0, MenuNumber("/%4d", hero.MaxSp()));
}

void TLcfMenuStatusWindow1::Draw() {
  TLcfWindow::Draw();
  TLcfgPartyInfo* party = World().PartyInfo;
  if (party == nullptr || !IsOpen()) return;
  for (int i = 0; i < party->MemberCount(); ++i) {
    const int x = party->MemberAt(i)->Row == 1 ? 12 : 4;
    party->DrawFace(i, X() + x, Y() + kRowHeight * i + 8);
  }
}

// --- Target choice --------------------------------------------------------------

void TLcfMenuStatusWindow2::SetupTargets(TMenuTargetMode mode, int fixedRow) {
  upper_.Setup(0, 0, 136, 32, false);
  lower_.Setup(0, 32, 136, 32, false);
  SetupRows(136, 0, 184, 240, mode, fixedRow);
  SetInputEnabled(true);
}

void TLcfMenuStatusWindow2::SetHeaders(const std::string& name, const std::string& label, int numberX,
                                       const std::string& number) {
  upper_.Refresh();
  upper_.DrawString(8, 8, true, 0, name);
  lower_.Refresh();
  lower_.DrawString(8, 8, true, 1, label);
  lower_.DrawString(numberX, 8, true, 0, number);
}

void TLcfMenuStatusWindow2::DrawMember(int /*member*/, TLcfgPlayerItem& hero, int y0) {
  const TLcfVocabulary& words = DataBase().Vocabulary;
  DrawString(64, y0 + 8, false, 0, hero.DisplayName());
  DrawString(64, y0 + 24, false, 1, words.LevelShort);
  DrawString(76, y0 + 24, false, 0, MenuNumber("%2d", hero.Level));
  DrawString(64, y0 + 40, false, hero.TopConditionColor(), hero.TopConditionName());
  DrawString(110, y0 + 24, false, 1, words.HealthShort);
  DrawString(122, y0 + 24, false, hero.HpColor(), MenuNumber("%4d", hero.HP));
  DrawString(146, y0 + 24, false, 0, MenuNumber("/%4d", hero.MaxHp()));
  DrawString(110, y0 + 40, false, 1, words.SkillPointsShort);
  // Three characters from 128 end at 146, just as four from 122 do above, so both slashes line up.
  DrawString(128, y0 + 40, false, hero.SpColor(), MenuNumber("%3d", hero.SP));
  DrawString(146, y0 + 40, false, 0, MenuNumber("/%4d", hero.MaxSp()));
}

void TLcfMenuStatusWindow2::Release() {
  TLcfWindow::Release();
  upper_.Release();
  lower_.Release();
}

void TLcfMenuStatusWindow2::Update() {
  TLcfWindow::Update();
  upper_.Update();
  lower_.Update();
}

void TLcfMenuStatusWindow2::Draw() {
  upper_.Draw();
  lower_.Draw();
  TLcfWindow::Draw();
  // Last, because faces go straight to the screen and the window would cover them.
  DrawFaces(8);
}

}  // namespace zorv
