/*
 * Fills the debug scene's windows: ranges of ten IDs, the entries of one range, and an editor for
 * a signed number. The two lists redraw from the shared place and the database whenever they are
 * refreshed. The editor keeps a number and not a text; each key press turns it into text, changes
 * one character and parses it back, and the scene collects the result.
 */
#include "scenes/LS_DebugWindows.h"

#include <cstdio>
#include <cstdlib>

#include "data/DataBaseObj.h"
#include "input/MultiInput.h"
#include "scenebase/GameContext.h"
#include "systemstate/LGD_System.h"

namespace zorv {
namespace {

// Code 1 is the narrow space of the font.
constexpr const char* kSwitchRange = "S\001[\001%.4d-%.4d\001]";
constexpr const char* kVariableRange = "V\001[\001%.4d-%.4d\001]";
constexpr const char* kSwitchOn = "[ ON ]";
constexpr const char* kSwitchOff = "[\001OFF\001]";

// The largest number that fits the seven digits of the editor.
constexpr int32_t kMaxDigits = 9999999;

}  // namespace

int TLcfDebugPlace::EntryCount(int listMode) {
  return listMode == kSwitches ? DataBase().Switches.Count() : DataBase().Variables.Count();
}

// Subtracting 1 keeps a full page from opening an empty one: 100 entries end on page 0, 101 on
// page 1. An empty list gives -1 / 100, which truncates to 0.
int TLcfDebugPlace::LastPage(int listMode) { return (EntryCount(listMode) - 1) / 100; }

void TLcfDebugLeftWindow::Refresh() {
  TLcfWindow::Refresh();
  const int page = place_.Position() / 10;
  const char* format = place_.ListMode == TLcfDebugPlace::kSwitches ? kSwitchRange : kVariableRange;
  for (int i = 0; i < 10; ++i) {
    const int first = page * 100 + i * 10 + 1;
    char text[48];
    std::snprintf(text, sizeof text, format, first, first + 9);
    DrawString(8, 16 * i + 8, true, 0, text);
  }
}

void TLcfDebugRightWindow::Refresh() {
  TLcfWindow::Refresh();
  const bool switches = place_.ListMode == TLcfDebugPlace::kSwitches;
  const int count = TLcfDebugPlace::EntryCount(place_.ListMode);
  TLcfgSystem* system = Game().System;
  for (int i = 0; i < 10; ++i) {
    const int id = IdOfRow(i);
    // Rows past the end of the list stay blank.
    if (id > count) break;
    // A list with gaps in its IDs shows a nameless entry.
    std::string name;
    if (switches) {
      if (const TLcfSwitchItem* entry = DataBase().Switches.Find(id)) name = entry->Name;
    } else if (const TLcfVariableItem* entry = DataBase().Variables.Find(id)) {
      name = entry->Name;
    }
    char text[32];
    std::snprintf(text, sizeof text, "%.4d:", id);
    DrawString(8, 16 * i + 8, true, 0, text + name);
    if (switches) {
      const bool on = system != nullptr && system->GetSwitch(id);
      DrawString(180, 16 * i + 8, true, 0, on ? kSwitchOn : kSwitchOff);
    } else {
      std::snprintf(text, sizeof text, "%8d", system != nullptr ? system->GetVariable(id) : 0);
      DrawString(168, 16 * i + 8, true, 0, text);
    }
  }
}

TLcfDebugValueWindow::TLcfDebugValueWindow() { Columns = kItems; }

void TLcfDebugValueWindow::Open(int32_t value) {
  // Limiting the value keeps the text at one sign and seven digits. A variable beyond the limit is
  // therefore stored as the limit if the player confirms.
  value_ = value < -kMaxDigits ? -kMaxDigits : value > kMaxDigits ? kMaxDigits : value;
  Setup(120, 104, 110, 32, false);
  SetColumnWidth(12);
  SetItemWidth(6);
  ItemCount = kItems;
  SetCursor(kItems - 1);
  SetInputEnabled(true);
  Refresh();
}

std::string TLcfDebugValueWindow::Text() const {
  char text[16];
  // -42 becomes "-0000042", one character per cell; zero has a plus sign.
  std::snprintf(text, sizeof text, "%c%.7d", value_ < 0 ? '-' : '+', std::abs(value_));
  return text;
}

void TLcfDebugValueWindow::Update() {
  TLcfWindow::Update();
  if (!IsOpen() || !InputEnabled() || Game().Input == nullptr) return;
  const TKeySet keys = Game().Input->Repeated();
  const bool down = keys.Has(KeyDown), up = keys.Has(KeyUp);
  if (!down && !up) return;
  const int k = Cursor();
  if (k == 0) {
    // Up and down both flip the sign; zero stays zero and keeps its plus.
    value_ = -value_;
  } else {
    std::string text = Text();
    int digit = text[static_cast<size_t>(k)] - '0';
    // Adding 9 modulo 10 steps down without going negative. Digits wrap without a carry: down on
    // the last digit of "+0000120" gives 129, not 119.
    if (down) digit = (digit + 9) % 10;
    if (up) digit = (digit + 1) % 10;
    text[static_cast<size_t>(k)] = static_cast<char>('0' + digit);
    // Base 10 is given so that leading zeros are not read as octal. Turning "-0000001" into
    // "-0000000" yields plain 0, so the minus is lost.
    value_ = static_cast<int32_t>(std::strtol(text.c_str(), nullptr, 10));
  }
  if (Game().System != nullptr) Game().System->PlaySystemSound(TSystemSoundRole::Cursor);
}

void TLcfDebugValueWindow::Draw() {
  if (IsOpen()) {
    // The cells are drawn afresh each frame: a changed digit leaves nothing
    // of the old one behind.
    ContentsSheet().FillRect(ContentsSheet().BoundsRect(), 0);
    // The cells come before the characters, which would otherwise be painted over.
    for (int k = 0; k < kItems; ++k) RedrawItem(k, k == Cursor());
    const std::string text = Text();
    for (int k = 0; k < kItems; ++k) DrawString(ItemX() + 12 * k, 8, true, 0, text.substr(static_cast<size_t>(k), 1));
  }
  TLcfWindow::Draw();
}

}  // namespace zorv
