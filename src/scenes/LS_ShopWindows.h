// The shop's own windows: the shopkeeper's message with the three choices,
// the goods on sale, the party's items to sell, and the quantity of one
// deal.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "windows/GameWindows.h"

namespace zorv {

// The shopkeeper's lines; on the main screen also a list of three choices
// (buy, sell, leave) whose cursor box stands in the text column.
class TLcfShopMessageWindow final : public TLcfWindow {
 public:
  // Three choices from y 24, rows 16 apart, the box starting at x and
  // `boxWidth` wide; `false` turns the list off again.
  void SetChoices(bool on, int x, int boxWidth);
  [[nodiscard]] TRect ItemRect(int index) const override;
  [[nodiscard]] TRect ContentRect(int index) const override { return ItemRect(index); }

 private:
  int box_x_ = 0, box_width_ = 0;
};

// The goods on sale, one a row with the price; an empty list still has
// one (empty) row.
class TLcfShopBuyItemWindow final : public TLcfWindow {
 public:
  void SetGoods(std::vector<int32_t> goods);
  // The item under the cursor; 0 for the empty row.
  [[nodiscard]] int32_t CurrentItemId() const;
  void DrawItem(int x, int y, int index) override;

 private:
  std::vector<int32_t> goods_;
};

// The party's inventory in two columns with the counts.
class TLcfShopSellItemWindow final : public TLcfWindow {
 public:
  TLcfShopSellItemWindow();
  // The item under the cursor; 0 when the inventory is empty.
  [[nodiscard]] int32_t CurrentItemId() const;
  void DrawItem(int x, int y, int index) override;
};

// How many of one item to buy or sell, with the total price.
class TLcfShopItemNumberWindow final : public TLcfWindow {
 public:
  static constexpr int kQuantityX = 158, kQuantityY = 40;

  // Holds the item (0 empties the window) and redraws.
  void SetItem(int32_t itemId, int maximum, bool selling);
  // The right, left, up and down keys of this frame change the quantity
  // by 1, -1, 10 and -10 together, then it is kept within 1 and the
  // maximum.
  void Update() override;
  void Refresh() override;
  // The quantity's digits are the one item; the keys never move it.
  void MoveCursor() override {}
  [[nodiscard]] TRect ItemRect(int index) const override;
  [[nodiscard]] TRect ContentRect(int index) const override { return ItemRect(index); }

  // The price the deal pays or takes for each item.
  [[nodiscard]] int32_t UnitPrice() const;

  int32_t ItemId = 0;
  int Quantity = 1;
  int Maximum = 1;
  bool Selling = false;
};

}  // namespace zorv
