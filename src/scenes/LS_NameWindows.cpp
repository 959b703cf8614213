/*
 * Shows the typed name and the character table, and moves the table's cursor. Entry is the single
 * lookup for both pages: Refresh draws from it, MoveCursor uses it to find empty cells, ItemRect
 * takes the box's width from it and the scene reads the text to append. Each window has one item
 * whose rectangle follows its state, the name's length in one and Row and Column in the other. The
 * old box therefore has to be erased before that state changes and drawn again afterwards.
 */
#include "scenes/LS_NameWindows.h"

#include <algorithm>
#include <array>

#include "input/MultiInput.h"
#include "scenebase/GameContext.h"
#include "systemstate/LGD_System.h"

namespace zorv {
namespace {

using TPage = std::array<std::array<std::string_view, TLcfNameInputWindow::kColumns>, TLcfNameInputWindow::kRows>;

// A blank cell appends a space; the cells right of a command are empty.
constexpr TPage kLetters = {{
    {"A", "B", "C", "D", "E", "a", "b", "c", "d", "e"},
    {"F", "G", "H", "I", "J", "f", "g", "h", "i", "j"},
    {"K", "L", "M", "N", "O", "k", "l", "m", "n", "o"},
    {"P", "Q", "R", "S", "T", "p", "q", "r", "s", "t"},
    {"U", "V", "W", "X", "Y", "u", "v", "w", "x", "y"},
    {"Z", " ", " ", " ", " ", "z", " ", " ", " ", " "},
    {"0", "1", "2", "3", "4", "5", "6", "7", "8", "9"},
    {" ", " ", " ", " ", " ", " ", " ", " ", " ", " "},
    {" ", " ", " ", " ", " ", " ", "<Symbol>", "", "<Done>", ""},
}};

// "$" and a letter is one of the font's special glyphs.
constexpr TPage kSymbols = {{
    {"!", "?", ",", ".", "/", "$F", "$G", "$H", "$I", "$J"},
    {":", ";", "(", ")", "@", "$K", "$L", "$M", "$N", " "},
    {"[", "]", "{", "}", "*", "$O", "$P", "$Q", "$R", "$S"},
    {"+", "-", "^", "%", "#", "$T", "$U", "$V", "$W", "$X"},
    {"`", "~", "\"", "'", "=", "$Y", "$Z", " ", " ", " "},
    {"&", "|", "_", "\\", " ", "$C", "$o", "$a", "$b", "$c"},
    {"$s", "$t", "$u", "$v", " ", "$D", "$E", "$p", "$q", "$r"},
    {"$w", "$x", "$y", "$z", " ", " ", " ", " ", " ", " "},
    {" ", " ", " ", " ", " ", " ", "<Letter>", "", "<Done>", ""},
}};

// Columns 5 to 9 stand 6 pixels further right, which leaves a gap in the middle: column 4 is at
// 104, column 5 at 134.
int EntryX(int column) { return 24 * column + (column < 5 ? 8 : 14); }

}  // namespace

// --- The name ------------------------------------------------------------------

void TLcfNameViewWindow::SetName(std::string_view name) {
  // Erased while name_ still has the old length, because ItemRect derives the box from it.
  RedrawItem(0, false);
  name_ = std::string(name);
  Refresh();
  RedrawItem(0, true);
}

TRect TLcfNameViewWindow::ItemRect(int /*index*/) const {
  // A name longer than the cells (set by an event) keeps the box on the
  // last place inside the window.
  const int cell = std::min(static_cast<int>(name_.size()) / 2, kCells);
  const int x = 48 + 16 * cell;
  return {x, 8, x + 12, 24};
}

void TLcfNameViewWindow::Refresh() {
  TLcfWindow::Refresh();
  for (int i = 0; i < kCells && static_cast<size_t>(2 * i) < name_.size(); ++i) {
    DrawString(48 + 16 * i, 8, true, 0, std::string_view(name_).substr(static_cast<size_t>(2 * i), 2));
  }
}

// --- The table -----------------------------------------------------------------

std::string_view TLcfNameInputWindow::Entry(int page, int row, int column) {
  if (row < 0 || row >= kRows || column < 0 || column >= kColumns) return {};
  const TPage& table = page == 1 ? kSymbols : kLetters;
  return table[static_cast<size_t>(row)][static_cast<size_t>(column)];
}

TRect TLcfNameInputWindow::ItemRect(int /*index*/) const {
  const int x = EntryX(Column), y = 16 * Row + 8;
  // No plain entry of either page begins with an angle bracket, so this test picks out the
  // commands.
  const int width = CurrentEntry().starts_with('<') ? 36 : 12;
  return {x, y, x + width, y + 16};
}

void TLcfNameInputWindow::Place(int row, int column) {
  RedrawItem(0, false);
  Row = row;
  Column = column;
  SetInputEnabled(InputEnabled());
}

void TLcfNameInputWindow::SetPage(int page) {
  // Row and Column stay: both pages hold their commands in the same cells, so the cursor remains
  // on the page command.
  Page = page == 1 ? 1 : 0;
  Refresh();
  RedrawItem(0, true);
}

void TLcfNameInputWindow::Refresh() {
  TLcfWindow::Refresh();
  for (int row = 0; row < kRows; ++row) {
    for (int column = 0; column < kColumns; ++column) {
      const std::string_view entry = Entry(Page, row, column);
      if (!entry.empty() && entry != " ") DrawString(EntryX(column), 16 * row + 8, true, 0, entry);
    }
  }
}

void TLcfNameInputWindow::MoveCursor() {
  const TKeySet keys = Game().Input != nullptr ? Game().Input->Repeated() : TKeySet{};
  int row = Row, column = Column;
  if (keys.Has(KeyDown)) row = (row + 1) % kRows;
  if (keys.Has(KeyUp)) row = (row + kRows - 1) % kRows;
  if (keys.Has(KeyRight)) column = (column + 1) % kColumns;
  if (keys.Has(KeyLeft)) column = (column + kColumns - 1) % kColumns;
  // In row 8 columns 7 and 9 are empty. Right from 6 lands on 7 and goes on to 8; right from 8
  // passes 9 and wraps to 0; left from 0 passes 9 to 8.
  if (Entry(Page, row, column).empty()) {
    if (keys.Has(KeyRight)) column = (column + 1) % kColumns;
    if (keys.Has(KeyLeft)) column = (column + kColumns - 1) % kColumns;
    // Down from row 7, column 7 arrives without a sideways key, so the cursor steps left onto the
    // command at 6.
    if (Entry(Page, row, column).empty()) column = (column + kColumns - 1) % kColumns;
  }
  // Opposite keys can cancel out; then there is no sound and no redraw.
  if (row == Row && column == Column) return;
  if (Game().System != nullptr) Game().System->PlaySystemSound(TSystemSoundRole::Cursor);
  Place(row, column);
}

}  // namespace zorv
