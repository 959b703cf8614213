/*
 * Draws the party's battle status and moves a cursor over it. Open fixes position and size from
 * the layout, Update redraws the text rows at intervals, and Draw picks one of three paths: panels
 * without a window, a translucent window with gauges between its sheets, or the plain window with
 * gauges on top. Text goes into the window's own sheet, while gauges and the hero marker are drawn
 * at screen positions in every Draw, so they follow the current values without waiting for a text
 * redraw.
 */
#include "battle/BattleStatusWindow.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <string>

#include "battlers/LGD_Player.h"
#include "data/DataBaseObj.h"
#include "field/LGD_PartyInfo.h"
#include "field/LGD_World.h"
#include "graphics/AuroraDraw.h"
#include "graphics/GR_System.h"
#include "input/MultiInput.h"
#include "scenebase/GameContext.h"
#include "systemstate/LGD_System.h"

namespace zorv {
namespace {

constexpr int kSmallTopMargin = 2;
constexpr int kSmallRows = 4;
// The gauge value that one step of the drawn bar stands for; TimeFill divides by it.
constexpr int kGaugeStep = kGaugeMax / kGaugeLength;
// The gauge rows of system 2.
constexpr int kHpGaugeRow = 0, kSpGaugeRow = 1, kTimeGaugeRow = 2;

std::string Format(const char* format, int value) {
  char text[32];
  std::snprintf(text, sizeof text, format, value);
  return text;
}

int Layout() { return DataBase().Battle.Layout; }

int PartySize() { return World().PartyInfo != nullptr ? World().PartyInfo->MemberCount() : 0; }

// Steps of a gauge for value of maximum; an empty gauge for a maximum of 0.
int Fill(int value, int maximum) {
  if (maximum <= 0) return 0;
  // The product is taken in 64 bits because HP times the gauge length could pass the int range. 30
  // of 120 fills a quarter of the length, and a negative value counts as 0.
  return static_cast<int>(int64_t{std::max(value, 0)} * kGaugeLength / maximum);
}

int TimeFill(const TLcfgPlayerItem& hero) { return std::max(hero.Gauge, 0) / kGaugeStep; }

int DigitCount(int value) {
  // Widened before the sign is dropped, since the lowest int has no positive counterpart. The sign
  // is not counted: -25 gives 2, and 0 gives 1.
  int64_t magnitude = value < 0 ? -int64_t{value} : value;
  int digits = 1;
  while (magnitude >= 10) {
    magnitude /= 10;
    ++digits;
  }
  return digits;
}

}  // namespace

TLcfBattleStatusWindow::TLcfBattleStatusWindow() { CustomCursorFlag = true; }

int TLcfBattleStatusWindow::LayoutX() { return Layout() == 0 ? kTraditionalX : kWideX; }

void TLcfBattleStatusWindow::Open() { Open(LayoutX()); }

void TLcfBattleStatusWindow::Open(int x) {
  const bool small = SmallBattleWindows();
  const int width = Layout() == 0 ? kTraditionalWidth : kWideWidth;
  Setup(x, small ? 172 : 160, width, small ? 68 : 80, false);
  if (small) {
    // Rows from y 2 every 15 pixels: the whole party of four fits in 68.
    SetTopMargin(kSmallTopMargin);
    SetVisibleRows(kSmallRows);
  }
  ItemCount = PartySize();
  Refresh();
}

TLcfgPlayerItem* TLcfBattleStatusWindow::MemberAt(int index) const {
  return World().PartyInfo != nullptr ? World().PartyInfo->MemberAt(index) : nullptr;
}

// Counts from the first visible row: with TopRow at 1, row 2 lies one row height below the top
// margin.
int TLcfBattleStatusWindow::RowY(int index) const { return (index - TopRow()) * RowHeight() + TopMargin(); }

bool TLcfBattleStatusWindow::Ready(int index) const {
  const TLcfgPlayerItem* hero = MemberAt(index);
  return hero != nullptr && hero->Gauge >= kGaugeMax;
}

void TLcfBattleStatusWindow::DrawItem(int x, int y, int index) {
  const TLcfgPlayerItem* hero = MemberAt(index);
  if (hero == nullptr) return;
  // The item's x is the window's item x; the columns below are the window's.
  const int left = x - ItemX();
  DrawString(left + 8, y, false, 0, hero->DisplayName());
  DrawString(left + 84, y, false, hero->TopConditionColor(), hero->TopConditionName());
  if (Layout() == 0) {
    DrawString(left + 140, y, false, hero->HpColor(), Format("%4d", hero->HP));
    return;
  }
  const TLcfVocabulary& words = DataBase().Vocabulary;
  DrawString(left + 140, y, false, 1, words.HealthShort);
  DrawString(left + 206, y, false, 1, words.SkillPointsShort);
  DrawString(left + 152, y, false, hero->HpColor(), Format("%4d", hero->HP));
  DrawString(left + 176, y, false, 0, Format("/%4d", hero->MaxHp()));
  DrawString(left + 218, y, false, hero->SpColor(), Format("%3d", hero->SP));
}

void TLcfBattleStatusWindow::CustomCursor() {
  const TKeySet keys = Game().Input != nullptr ? Game().Input->Repeated() : TKeySet{};
  const int step = keys.Has(KeyDown) ? 1 : keys.Has(KeyUp) ? -1 : 0;
  const int n = ItemCount;
  if (step == 0 || n <= 0) return;
  for (int k = 1; k <= n; ++k) {
    // Looks at each row once, starting beside the cursor and ending on the cursor's own row.
    // Adding n before the second remainder wraps upward moves: with 4 rows, cursor 0 and step -1
    // the first try is row 3. When no hero is ready the cursor stays.
    const int index = ((Cursor() + step * k) % n + n) % n;
    if (!ReadyHeroesOnly || Ready(index)) {
      SetCursor(index);
      return;
    }
  }
}

void TLcfBattleStatusWindow::Update() {
  if (GoBackAllowed && IsOpen() && Layout() != 0 && Game().Input != nullptr &&
      Game().Input->Triggered().Has(KeyCancel)) {
    go_back_ = true;
  }
  TLcfWindow::Update();
  // The gauge layout is left out because DrawPanels reads the heroes afresh on each Draw and uses
  // no row text.
  if (IsOpen() && Layout() != 2 && FrameCounter() % kRedrawFrames == 0) {
    Refresh();
    if (Active()) RedrawItem(Cursor(), true);
  }
}

void TLcfBattleStatusWindow::DrawRowGauges(bool overlay, int gaugeX) {
  TLcfSystemGraphic& graphic = WindowSystemGraphic();
  // Stops at the last visible row or the last member, whichever comes first, so gauges of
  // scrolled-out rows are not drawn outside the window.
  for (int index = TopRow(); index < std::min(ItemCount, TopRow() + VisibleRows()); ++index) {
    const TLcfgPlayerItem* hero = MemberAt(index);
    if (hero == nullptr) continue;
    const int x = X() + gaugeX, y = Y() + RowY(index);
    if (overlay) {
      graphic.DrawGaugeOverlay(x, y, TimeFill(*hero));
    } else {
      graphic.DrawGauge(x, y, kTimeGaugeRow, TimeFill(*hero));
    }
  }
}

void TLcfBattleStatusWindow::DrawPanels() {
  TLcfSystemGraphic& graphic = WindowSystemGraphic();
  const int top = Y() + TopMargin(), row = RowHeight();
  for (int i = 0; i < ItemCount; ++i) {
    const TLcfgPlayerItem* hero = MemberAt(i);
    if (hero == nullptr) continue;
    // Panels stand side by side from the window's x: the third member's begins 160 pixels to the
    // right.
    const int x = X() + kPanelWidth * i;
    World().PartyInfo->DrawFace(i, x, top + row);
    // The digits end at the panel's right edge less 8, over the gauge.
    graphic.DrawGauge(x + 48, top + row, kHpGaugeRow, Fill(hero->HP, hero->MaxHp()));
    // Each digit takes 8 pixels, so a longer number starts further left: 125 starts at x + 48 and
    // 7 at x + 64.
    graphic.DrawNumber(x + 72 - 8 * DigitCount(hero->HP), top + row, hero->HP);
    graphic.DrawGauge(x + 48, top + 2 * row, kSpGaugeRow, Fill(hero->SP, hero->MaxSp()));
    graphic.DrawNumber(x + 72 - 8 * DigitCount(hero->SP), top + 2 * row, hero->SP);
    graphic.DrawGauge(x + 48, top + 3 * row, kTimeGaugeRow, TimeFill(*hero));
  }
}

// Draws background and text as two separate steps, which leaves room for the gauges between them.
// The scroll arrows come last and lie over both.
void TLcfBattleStatusWindow::DrawWindowSheets(bool gaugesBetween) {
  TAuroraBoard* board = Game().Display != nullptr ? &Game().Display->Board() : nullptr;
  if (board == nullptr) return;
  if (ScrollOffset() != 0) ComposeScroll();
  const TRect target = TargetRect();
  if (target.Height() > 0) {
    const bool hidden = Game().System != nullptr && Game().System->MessageBackgroundHidden != 0;
    if (!hidden) board->StretchDraw(target, BackgroundSheet(), BackgroundSheet().BoundsRect());
    // The translucent background lets the gauge show under the text.
    if (gaugesBetween && IsOpen()) DrawRowGauges(false, 212);
    board->StretchDraw(target, WindowSheet(), WindowSheet().BoundsRect());
  }
  // The arrows show for kArrowBlinkFrames frames and are hidden for as many.
  if (FrameCounter() / kArrowBlinkFrames % 2 == 0) {
    TLcfSystemGraphic& graphic = WindowSystemGraphic();
    if (TopRow() > 0) graphic.DrawUpArrow(*board, X() + Width() / 2 - 8, Y());
    if (TopRow() + VisibleRows() < ItemCount) graphic.DrawDownArrow(*board, X() + Width() / 2 - 8, Y() + Height() - 8);
  }
}

void TLcfBattleStatusWindow::Draw() {
  if (!IsSetUp()) return;
  const int layout = Layout();
  if (layout == 2) {
    if (IsOpen()) DrawPanels();
  } else if (layout == 1 && DataBase().Battle.Translucent) {
    DrawWindowSheets(true);
  } else {
    TLcfWindow::Draw();
    if (IsOpen()) {
      if (layout == 1) {
        // An opaque background would cover a gauge drawn beneath it, so here the overlay form goes
        // over the finished window.
        DrawRowGauges(true, 212);
      } else {
        DrawRowGauges(false, 176);
      }
    }
  }
  // The marker needs input as well as an active window, so it disappears while the window merely
  // shows the status.
  if (Active() && InputEnabled() && IsOpen()) {
    if (const TLcfgPlayerItem* hero = SelectedHero()) {
      WindowSystemGraphic().DrawMarkB(hero->X, hero->Y - kMarkerRise, FrameCounter());
    }
  }
}

}  // namespace zorv
