/*
 * Builds the rows a commanded hero picks from. Open copies the command IDs and works out the
 * escape flag before it refreshes, because DrawItem reads both to name and colour a row. The index
 * just past the last command marks the row-change row.
 */
#include "battle/BattleCommandWindow.h"

#include "battle/BattleContext.h"
#include "battlers/LGD_Player.h"
#include "data/DataBaseObj.h"
#include "data/LD_Battle.h"

namespace zorv {

TRect TLcfCommandWindow2::LayoutPlace() {
  const bool small = SmallBattleWindows();
  int x = 28, y = 160;
  if (DataBase().Battle.Layout == 1) {
    x = 244;
  } else if (DataBase().Battle.Layout == 2) {
    x = 0;
    y = 80;
  }
  // The bottom edge stays put: in layout 2, 80 + 80 and 92 + 68 both end at 160.
  if (small) y += 12;
  return {x, y, x + kWidth, y + (small ? 68 : 80)};
}

void TLcfCommandWindow2::Open(const TLcfgPlayerItem& hero, const TLcfBattleContext& battle) {
  hero_ = &hero;
  // A pincer battle disables escape even where the battle allows it.
  escape_enabled_ = battle.EscapeAllowed() && battle.Condition() != kBattlePincer;
  commands_.clear();
  for (int i = 0; i < kMaxCommands; ++i) {
    const int32_t id = hero.BattleCommand(i);
    // The first ID of 0 or less ends the list: 5, 3, 0, 7 gives two commands.
    if (id <= 0) break;
    commands_.push_back(id);
  }
  const TRect place = LayoutPlace();
  Setup(place.Left, place.Top, place.Width(), place.Height(), false);
  ItemCount = CommandCount() + 1;
  Refresh();
}

int32_t TLcfCommandWindow2::CommandIdAt(int row) const {
  return row >= 0 && row < CommandCount() ? commands_[static_cast<size_t>(row)] : 0;
}

void TLcfCommandWindow2::DrawItem(int x, int y, int index) {
  if (IsRowChangeRow(index)) {
    DrawString(x, y, false, 0, DataBase().Vocabulary.MenuRow);
    return;
  }
  // A command the battle settings lack has no name to show; choosing it
  // reports the missing command.
  const TLcfBattleCMDItem* command = DataBase().Battle.Commands.Find(CommandIdAt(index));
  if (command == nullptr) return;
  const bool disabled = command->Type == kBattleCommandEscape && !escape_enabled_;
  DrawString(x, y, false, disabled ? 3 : 0, command->Name);
}

void TLcfCommandWindow2::Release() {
  TLcfWindow::Release();
  hero_ = nullptr;
  commands_.clear();
}

}  // namespace zorv
