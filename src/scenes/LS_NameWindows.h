// The name input's windows: the name being typed, in six two-byte cells,
// and the table of characters to type it from.
#pragma once

#include <string>
#include <string_view>

#include "windows/GameWindows.h"

namespace zorv {

// The name in six cells of two bytes each; the cursor box stands on the
// cell where the next character goes.
class TLcfNameViewWindow final : public TLcfWindow {
 public:
  static constexpr int kCells = 6;
  static constexpr int kMaxBytes = 2 * kCells;

  // Stores the name, moves the cursor box after it and redraws.
  void SetName(std::string_view name);
  [[nodiscard]] const std::string& Name() const { return name_; }
  void Refresh() override;
  void MoveCursor() override {}
  [[nodiscard]] TRect ItemRect(int index) const override;
  [[nodiscard]] TRect ContentRect(int index) const override { return ItemRect(index); }

 private:
  std::string name_;
};

// The two pages of 9 rows x 10 columns of entries, with a cursor that
// wraps around and slides off the empty cells beside the commands.
class TLcfNameInputWindow final : public TLcfWindow {
 public:
  static constexpr int kRows = 9, kColumns = 10;
  static constexpr int kCommandRow = 8, kPageColumn = 6, kDoneColumn = 8;

  // The entry of a page (0 or 1) at a place: the text to append, a command
  // in angle brackets, or empty for the cells right of a command.
  [[nodiscard]] static std::string_view Entry(int page, int row, int column);
  [[nodiscard]] std::string_view CurrentEntry() const { return Entry(Page, Row, Column); }

  // Moves the cursor to a place and shows it there.
  void Place(int row, int column);
  // Shows the other page.
  void SetPage(int page);
  void Refresh() override;
  // The repeat keys: down, up, right, left, in this order, then off the
  // empty cells.
  void MoveCursor() override;
  [[nodiscard]] TRect ItemRect(int index) const override;
  [[nodiscard]] TRect ContentRect(int index) const override { return ItemRect(index); }

  int Column = 0;
  int Row = 0;
  int Page = 0;
};

}  // namespace zorv
