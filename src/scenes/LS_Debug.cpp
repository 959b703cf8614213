/*
 * Runs the debug scene as a chain of three windows, of which one at a time handles the keys:
 * ranges, then entries, then the value editor. The scene moves input from window to window, and
 * Update picks the handler by asking which window has it. The list, page and rows live in one
 * static place that the two list windows share with the scene, so they outlast Reset. Leaving
 * releases the windows and changes the scene number, which also ends a nested run.
 */
#include "scenes/LS_Debug.h"

#include "battlers/BattlerLinks.h"
#include "battlers/LGD_Monster.h"
#include "field/LGD_Map.h"
#include "field/LGD_World.h"
#include "graphics/AuroraDraw.h"
#include "graphics/GR_System.h"
#include "input/MultiInput.h"
#include "scenebase/GameContext.h"
#include "systemstate/LGD_System.h"

namespace zorv {
namespace {

void PlaySound(TSystemSoundRole role) {
  if (Game().System != nullptr) Game().System->PlaySystemSound(role);
}

}  // namespace

TLcfDebugPlace& TLcfDebugScene::Place() {
  // A function-local static exists from the first call on, so the constructor can already hand it
  // to the windows.
  static TLcfDebugPlace place;
  return place;
}

TLcfDebugScene::TLcfDebugScene() : left_(Place()), right_(Place()) {}

void TLcfDebugScene::Reset() {
  TLcfScene::Reset();
  started_ = false;
  left_.Release();
  right_.Release();
  value_.Release();
}

void TLcfDebugScene::Start() {
  started_ = true;
  const TLcfDebugPlace& place = Place();
  left_.Setup(0, 32, 96, 176, false);
  left_.ItemCount = 10;
  left_.SetInputEnabled(true);
  // A position counts ranges of ten entries: position 23 is page 2, row 3, with entries 231 to
  // 240.
  left_.SetCursor(place.Position() % 10);
  left_.Refresh();
  right_.Setup(96, 32, 224, 176, false);
  right_.ItemCount = 10;
  right_.SetCursor(place.EntryRow);
  right_.Refresh();
}

void TLcfDebugScene::Update() {
  if (!started_) Start();
  left_.Update();
  right_.Update();
  value_.Update();
  // At most one handler runs in a frame. A decision that passes input to the next window is
  // therefore not taken by that window as well.
  if (left_.InputEnabled()) {
    UpdateRanges();
  } else if (right_.InputEnabled()) {
    UpdateEntries();
  } else if (value_.IsSetUp() && value_.InputEnabled()) {
    UpdateValue();
  }
}

void TLcfDebugScene::UpdateRanges() {
  TLcfDebugPlace& place = Place();
  if (left_.Cursor() != place.Position() % 10) {
    // Replaces only the row within the page: 23 with the cursor on 5 becomes 25.
    place.Position() = place.Position() / 10 * 10 + left_.Cursor();
    right_.Refresh();
  }
  const TKeySet repeated = Game().Input != nullptr ? Game().Input->Repeated() : TKeySet{};
  const TKeySet triggered = Game().Input != nullptr ? Game().Input->Triggered() : TKeySet{};
  if (repeated.Has(KeyRight)) {
    TurnPage(1);
  } else if (repeated.Has(KeyLeft)) {
    TurnPage(-1);
  }
  if (triggered.Has(KeyDecision)) {
    PlaySound(TSystemSoundRole::Decision);
    left_.SetInputEnabled(false);
    right_.SetInputEnabled(true);
  } else if (triggered.Has(KeyCancel)) {
    PlaySound(TSystemSoundRole::Cancel);
    Leave();
  }
}

void TLcfDebugScene::TurnPage(int direction) {
  PlaySound(TSystemSoundRole::Cursor);
  TLcfDebugPlace& place = Place();
  const int row = left_.Cursor();
  const int page = place.Position() / 10;
  const int other = place.ListMode == TLcfDebugPlace::kSwitches ? TLcfDebugPlace::kVariables : TLcfDebugPlace::kSwitches;
  if (direction > 0 && page < TLcfDebugPlace::LastPage(place.ListMode)) {
    place.Position() += 10;
  } else if (direction < 0 && page > 0) {
    place.Position() -= 10;
  } else {
    // Past either end the other list opens, on its first page going right and on its last going
    // left, with the row kept. If that last page is 2 and the row is 3, the position becomes 23.
    place.ListMode = other;
    place.Position() = (direction > 0 ? 0 : TLcfDebugPlace::LastPage(other) * 10) + row;
  }
  left_.Refresh();
  right_.Refresh();
  left_.SetInputEnabled(true);
}

void TLcfDebugScene::UpdateEntries() {
  const TLcfDebugPlace& place = Place();
  const TKeySet triggered = Game().Input != nullptr ? Game().Input->Triggered() : TKeySet{};
  const int id = right_.IdOfRow(right_.Cursor());
  if (triggered.Has(KeyDecision)) {
    // Rows past the end of the list are blank and do nothing.
    if (id > TLcfDebugPlace::EntryCount(place.ListMode) || Game().System == nullptr) return;
    PlaySound(TSystemSoundRole::Decision);
    if (place.ListMode == TLcfDebugPlace::kSwitches) {
      Game().System->SetSwitch(id, !Game().System->GetSwitch(id));
      right_.Refresh();
      right_.SetInputEnabled(true);
    } else {
      // Takes input from the entries so that their cursor stays on the variable being edited;
      // UpdateValue works out the ID from it again.
      right_.SetInputEnabled(false);
      value_.Open(Game().System->GetVariable(id));
    }
  } else if (triggered.Has(KeyCancel)) {
    PlaySound(TSystemSoundRole::Cancel);
    left_.SetInputEnabled(true);
    right_.SetActive(false);
  }
}

void TLcfDebugScene::UpdateValue() {
  const TKeySet triggered = Game().Input != nullptr ? Game().Input->Triggered() : TKeySet{};
  if (triggered.Has(KeyDecision)) {
    PlaySound(TSystemSoundRole::Decision);
    // Read before Release, which ends the edit. Cancel releases without reading, so the variable
    // keeps its old value.
    const int32_t value = value_.Value();
    value_.Release();
    // Position 23 with the cursor on row 4 gives 23 * 10 + 4 + 1 = 235.
    const int id = Place().VariablePosition * 10 + right_.Cursor() + 1;
    if (Game().System != nullptr) Game().System->SetVariable(id, value);
    right_.Refresh();
    right_.SetInputEnabled(true);
  } else if (triggered.Has(KeyCancel)) {
    PlaySound(TSystemSoundRole::Cancel);
    value_.Release();
    right_.SetInputEnabled(true);
  }
}

void TLcfDebugScene::Leave() {
  // Saved before Reset releases the window, so that Start can put the cursor back on this row.
  Place().EntryRow = right_.Cursor();
  Reset();
  const TLcfgMonster* monsters = BattleGroup();
  const bool in_battle = monsters != nullptr && monsters->Count() > 0;
  if (Game().System != nullptr) Game().System->Scene = in_battle ? kSceneBattle : kSceneField;
  // Changed switches and variables take effect at once.
  if (World().Map != nullptr) World().Map->RefreshPages();
}

void TLcfDebugScene::RunNested() {
  TLcfgSystem* system = Game().System;
  if (system == nullptr || Game().Display == nullptr) return;
  while (system->Scene == kSceneDebug) {
    ++system->FrameCount;
    if (Game().Input != nullptr) Game().Input->UpdateInput();
    Update();
    // Leave has already reset the scene, and Draw would paint nothing, so no further frame is
    // presented or waited for.
    if (system->Scene != kSceneDebug) break;
    RenderFrame();
  }
}

TJson TLcfDebugScene::DescribeState() const {
  TJson state = TJson::Object();
  state.Add("started", TJson(started_));
  if (!started_) return state;
  const TLcfDebugPlace& place = Place();
  const bool editing = value_.IsSetUp();
  // The editor is tested first: while it is open the entries have no input, and the state would
  // otherwise read as "ranges".
  state.Add("screen", TJson(editing ? "value" : right_.InputEnabled() ? "entries" : "ranges"));
  state.Add("list", TJson(place.ListMode == TLcfDebugPlace::kSwitches ? "switches" : "variables"));
  state.Add("page", TJson(place.Position() / 10));
  state.Add("range_cursor", TJson(left_.Cursor()));
  state.Add("entry_cursor", TJson(right_.Cursor()));
  if (editing) {
    state.Add("value_cursor", TJson(value_.Cursor()));
    state.Add("value", TJson(value_.Value()));
  }
  return state;
}

void TLcfDebugScene::Draw() {
  if (!started_ || Game().Display == nullptr) return;
  TAuroraBoard& board = Game().Display->Board();
  const TAuroraRgb background = WindowSystemGraphic().BackgroundColor();
  board.FillRect(board.BoundsRect(), background.Red, background.Green, background.Blue);
  left_.Draw();
  right_.Draw();
  // Drawn last because the editor lies over the entries window.
  value_.Draw();
}

}  // namespace zorv
