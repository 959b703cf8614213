// The debug scene's windows: the ranges of ten IDs of one page, the ten
// switches or variables of the chosen range, and the editor of one
// variable's value.
#pragma once

#include <cstdint>
#include <string>

#include "windows/GameWindows.h"

namespace zorv {

// What both lists show, kept for the life of the program: a game reset
// does not change it.
struct TLcfDebugPlace {
  static constexpr int kSwitches = 0, kVariables = 1;
  int ListMode = kSwitches;
  int SwitchPosition = 0;    // page x 10 + row of the ranges
  int VariablePosition = 0;  // the same for the variables
  int EntryRow = 0;          // the entries' cursor when the scene was last left

  [[nodiscard]] int& Position() { return ListMode == kSwitches ? SwitchPosition : VariablePosition; }
  [[nodiscard]] int Position() const { return ListMode == kSwitches ? SwitchPosition : VariablePosition; }
  // The number of names of a list in the database.
  [[nodiscard]] static int EntryCount(int listMode);
  // The last page of a list: 100 IDs to a page.
  [[nodiscard]] static int LastPage(int listMode);
};

// "S[0001-0010]" and so on: the ten ranges of the current page.
class TLcfDebugLeftWindow final : public TLcfWindow {
 public:
  explicit TLcfDebugLeftWindow(const TLcfDebugPlace& place) : place_(place) {}
  void Refresh() override;

 private:
  const TLcfDebugPlace& place_;
};

// The ten entries of the current range: ID, name and the switch's state or
// the variable's value.
class TLcfDebugRightWindow final : public TLcfWindow {
 public:
  explicit TLcfDebugRightWindow(const TLcfDebugPlace& place) : place_(place) {}
  void Refresh() override;
  // The ID of an entry row in the current range.
  [[nodiscard]] int IdOfRow(int row) const { return place_.Position() * 10 + row + 1; }

 private:
  const TLcfDebugPlace& place_;
};

// A sign and seven digits, one cursor item each: the sign flips with up or
// down, a digit turns round without carrying.
class TLcfDebugValueWindow final : public TLcfWindow {
 public:
  static constexpr int kItems = 8;

  TLcfDebugValueWindow();
  // Set up at its place with the value, the cursor on the last digit.
  void Open(int32_t value);
  [[nodiscard]] int32_t Value() const { return value_; }
  // "+0000005": the sign and the seven digits.
  [[nodiscard]] std::string Text() const;
  void Update() override;
  void Draw() override;

 private:
  int32_t value_ = 0;
};

}  // namespace zorv
