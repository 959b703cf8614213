/*
 * Keeps four text lines apart from the window that paints them, so text can be set before the
 * window is set up and appears once it is; each change to the lines ends in a repaint.
 */
#include "battle/BattleMessageWindow.h"

#include <stdexcept>

namespace zorv {

void TLcfBattleMessageWindow::CheckLine(int index) {
  if (index < 0 || index >= kLineCount) {
    throw std::out_of_range("LS_Battle: battle message line " + std::to_string(index) + " is not 0-3");
  }
}

void TLcfBattleMessageWindow::Open() { SetupAndRefresh(0, 0, 320, 32, false); }

void TLcfBattleMessageWindow::ShowText(std::string_view text) {
  lines_.fill(std::string());
  lines_[0] = text;
  // Open refreshes by itself, so only a window already set up needs the explicit call.
  if (IsSetUp()) {
    Refresh();
  } else {
    Open();
  }
}

void TLcfBattleMessageWindow::SetLine(int index, std::string_view text) {
  CheckLine(index);
  lines_[static_cast<size_t>(index)] = text;
  Refresh();
}

const std::string& TLcfBattleMessageWindow::Line(int index) const {
  CheckLine(index);
  return lines_[static_cast<size_t>(index)];
}

void TLcfBattleMessageWindow::ClearLines() {
  lines_.fill(std::string());
  Refresh();
}

void TLcfBattleMessageWindow::Refresh() {
  TLcfWindow::Refresh();
  // Without a set-up window the text just stays in lines_ for a later refresh.
  if (!IsSetUp()) return;
  // Only the first line lies inside the window; the others are kept in the
  // contents where they do not show.
  for (int i = 0; i < kLineCount; ++i) {
    DrawString(8, 8 + 16 * i, i == 0, 0, lines_[static_cast<size_t>(i)]);
  }
}

}  // namespace zorv
