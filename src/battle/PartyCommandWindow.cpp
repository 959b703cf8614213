/*
 * Lays out and draws the three party command rows. Open stores the escape flag before Refresh,
 * because DrawItem reads it to colour the escape row.
 */
#include "battle/PartyCommandWindow.h"

#include "data/DataBaseObj.h"

namespace zorv {
namespace {

// Rows at 2, 17 and 32 with small windows.
constexpr int kSmallTopMargin = 2;

}  // namespace

void TLcfPartyCommandWindow::Open(bool escapePossible) {
  escape_possible_ = escapePossible;
  const bool small = SmallBattleWindows();
  // Both sizes end at y 240: 172 + 68 and 160 + 80.
  Setup(0, small ? 172 : 160, kWidth, small ? 68 : 80, false);
  if (small) SetTopMargin(kSmallTopMargin);
  ItemCount = 3;
  Refresh();
  SetInputEnabled(true);
}

void TLcfPartyCommandWindow::SetEscapePossible(bool possible) {
  escape_possible_ = possible;
  Refresh();
  RedrawItem(Cursor(), true);
}

void TLcfPartyCommandWindow::DrawItem(int x, int y, int index) {
  const TLcfVocabulary& words = DataBase().Vocabulary;
  switch (index) {
    case kFight:
      DrawString(x, y, false, 0, words.CommandFight);
      break;
    case kAuto:
      DrawString(x, y, false, 0, words.CommandAuto);
      break;
    case kEscape:
      // Colour 3 only marks the row; the battle scene does the refusing.
      DrawString(x, y, false, escape_possible_ ? 0 : 3, words.CommandEscape);
      break;
    default:
      break;
  }
}

}  // namespace zorv
