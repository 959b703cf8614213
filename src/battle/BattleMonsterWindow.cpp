/*
 * Lists the living monsters by name and draws the chosen one's conditions on a separate strip.
 * RebuildList gathers group indexes and names into two parallel vectors, and the lookups turn a
 * row into a group index through the first. RefreshList leaves both alone while the player has
 * input, so a row keeps its monster during the choice. The strip remembers what it last drew and
 * is written again on a change.
 */
#include "battle/BattleMonsterWindow.h"

#include <string>
#include <utility>

#include "battlers/BattlerLinks.h"
#include "battlers/LGD_Monster.h"
#include "data/DataBaseObj.h"

namespace zorv {

TRect TLcfBattleMonsterWindow::LayoutPlace() {
  if (DataBase().Battle.Layout != 0) return {0, 256, 32, 256 + 80};
  const bool small = SmallBattleWindows();
  // Both heights end at y 240: 172 + 68 and 160 + 80.
  const int y = small ? 172 : 160;
  return {0, y, 104, y + (small ? 68 : 80)};
}

void TLcfBattleMonsterWindow::Open() {
  const TRect place = LayoutPlace();
  Setup(place.Left, place.Top, place.Width(), place.Height(), false);
  listed_.clear();
  names_.clear();
  RebuildList();
  // RebuildList can return before drawing when nobody is alive, so the count and the first drawing
  // are repeated here.
  ItemCount = MonsterCount();
  Refresh();
}

void TLcfBattleMonsterWindow::RefreshList() {
  if (!InputEnabled()) RebuildList();
}

void TLcfBattleMonsterWindow::RebuildList() {
  std::vector<int> listed;
  std::vector<std::string> names;
  if (const TLcfgMonster* group = BattleGroup()) {
    for (int i = 0; i < group->Count(); ++i) {
      TLcfgMonsterItem* monster = group->Items(i);
      if (!monster->IsAlive()) continue;
      monster->FillTopConditions();
      // IDs count from 1 and indexes from 0: ID 3 is stored as 2, and MonsterAt adds the 1 back.
      listed.push_back(monster->ID - 1);
      names.push_back(monster->Name());
    }
  }
  if (listed == listed_ && names == names_ && ItemCount == MonsterCount()) return;
  listed_ = std::move(listed);
  names_ = std::move(names);
  ItemCount = MonsterCount();
  if (!IsSetUp()) return;
  // Read before the redraw and put back after it, so a rebuild leaves the window as active as it
  // was.
  const bool active = Active(), input = InputEnabled();
  SetCursor(Cursor());
  Refresh();
  if (input) {
    SetInputEnabled(true);
  } else if (active) {
    SetActive(true);
  }
}

TLcfgMonsterItem* TLcfBattleMonsterWindow::MonsterAt(int row) const {
  const TLcfgMonster* group = BattleGroup();
  if (group == nullptr || row < 0 || row >= MonsterCount()) return nullptr;
  return group->Find(listed_[static_cast<size_t>(row)] + 1);
}

int TLcfBattleMonsterWindow::GroupIndexAt(int row) const {
  return row >= 0 && row < MonsterCount() ? listed_[static_cast<size_t>(row)] : -1;
}

void TLcfBattleMonsterWindow::DrawItem(int x, int y, int index) {
  if (index >= 0 && index < static_cast<int>(names_.size())) {
    DrawString(x, y, false, 0, names_[static_cast<size_t>(index)]);
  }
}

bool TLcfBattleMonsterWindow::ConditionStripShown() const {
  const TLcfgMonsterItem* monster = SelectedMonster();
  return monster != nullptr && monster->TopConditions[0] > 0;
}

void TLcfBattleMonsterWindow::DrawConditionStrip() {
  const TLcfgMonsterItem* monster = SelectedMonster();
  if (monster == nullptr || monster->TopConditions[0] <= 0) return;
  if (!strip_.IsSetUp()) {
    strip_.Setup(0, 0, 320, 32, false);
    // No group index is -1, so the comparison below must fail and the new strip gets its text.
    strip_monster_ = -1;
  }
  if (strip_monster_ != SelectedGroupIndex() || strip_conditions_ != monster->TopConditions) {
    strip_monster_ = SelectedGroupIndex();
    strip_conditions_ = monster->TopConditions;
    strip_.Refresh();
    for (int i = 0; i < kStripConditions; ++i) {
      // A condition the database lacks has no name or colour to show.
      const TLcfStatusItem* condition = DataBase().Conditions.Find(strip_conditions_[static_cast<size_t>(i)]);
      if (condition == nullptr) continue;
      strip_.DrawString(kStripSpacing * i + 8, 8, true, condition->Color, condition->Name);
    }
  }
  strip_.Draw();
}

void TLcfBattleMonsterWindow::Release() {
  TLcfWindow::Release();
  strip_.Release();
  strip_monster_ = -1;
  listed_.clear();
  names_.clear();
}

}  // namespace zorv
