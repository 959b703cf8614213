/*
 * Fills and draws the windows of a shop: the message with its choices, the goods, the inventory
 * and the quantity of a deal. Names and prices come from the database, gold and counts from the
 * party at the moment of drawing, so the windows hold little beyond what `SetChoices`, `SetGoods`
 * and `SetItem` gave them. The two lists report the item under the cursor, with 0 for none, and
 * the quantity window keeps its number within the limit it was given. No deal is carried out here:
 * neither the gold nor the inventory changes.
 */
#include "scenes/LS_ShopWindows.h"

#include <algorithm>
#include <cstdio>
#include <utility>

#include "data/DataBaseObj.h"
#include "field/LGD_PartyInfo.h"
#include "field/LGD_World.h"
#include "input/MultiInput.h"
#include "scenebase/GameContext.h"
#include "systemstate/LGD_System.h"

namespace zorv {
namespace {

std::string Format(const char* format, long long value) {
  char text[32];
  std::snprintf(text, sizeof text, format, value);
  return text;
}

// With no party both helpers give 0, so goods with a price above 0 are drawn as refused.
int Owned(int32_t itemId) { return World().PartyInfo != nullptr ? World().PartyInfo->OwnedCount(itemId) : 0; }
int32_t Gold() { return World().PartyInfo != nullptr ? World().PartyInfo->Gold : 0; }

}  // namespace

// --- The message and its choices --------------------------------------------

void TLcfShopMessageWindow::SetChoices(bool on, int x, int boxWidth) {
  box_x_ = x;
  box_width_ = boxWidth;
  ItemCount = on ? 3 : 0;
  SetCursor(0);
}

// The last choice, index 2, spans y 56 to 72.
TRect TLcfShopMessageWindow::ItemRect(int index) const {
  const int top = 24 + 16 * index;
  return {box_x_, top, box_x_ + box_width_, top + 16};
}

// --- Goods -------------------------------------------------------------------

void TLcfShopBuyItemWindow::SetGoods(std::vector<int32_t> goods) {
  goods_ = std::move(goods);
  ItemCount = std::max<int>(1, static_cast<int>(goods_.size()));
  SetCursor(Cursor());
}

int32_t TLcfShopBuyItemWindow::CurrentItemId() const {
  const int cursor = Cursor();
  return cursor >= 0 && cursor < static_cast<int>(goods_.size()) ? goods_[static_cast<size_t>(cursor)] : 0;
}

void TLcfShopBuyItemWindow::DrawItem(int x, int y, int index) {
  if (index < 0 || index >= static_cast<int>(goods_.size())) return;
  const int32_t id = goods_[static_cast<size_t>(index)];
  const TLcfItemItem& item = DataBase().Items.Get(id);
  // Refused means too little gold or a count already at `kMaxItemCount`. It changes only the
  // colour of the row.
  const bool refused = Gold() < item.Price || Owned(id) > TLcfgPartyInfo::kMaxItemCount - 1;
  const int colour = refused ? 3 : 0;
  DrawString(x, y, false, colour, item.Name);
  DrawString(x + 132, y, false, colour, Format("%6lld", item.Price));
}

// --- The inventory -------------------------------------------------------------

TLcfShopSellItemWindow::TLcfShopSellItemWindow() { Columns = 2; }

int32_t TLcfShopSellItemWindow::CurrentItemId() const {
  const TLcfgPartyInfo* party = World().PartyInfo;
  if (party == nullptr || Cursor() >= party->InventoryCount()) return 0;
  return party->ItemIdAt(Cursor());
}

void TLcfShopSellItemWindow::DrawItem(int x, int y, int index) {
  const TLcfgPartyInfo* party = World().PartyInfo;
  if (party == nullptr || index >= party->InventoryCount()) return;
  // A save may hold items the database lacks: they show their count and
  // cannot be sold.
  const TLcfItemItem* item = DataBase().Items.Find(party->ItemIdAt(index));
  // An item without a price above 0 gets the same colour as one the database lacks.
  const int colour = item == nullptr || item->Price <= 0 ? 3 : 0;
  if (item != nullptr) DrawString(x, y, false, colour, item->Name);
  DrawString(x + 120, y, false, colour, Format(": %2lld", party->ItemCountAt(index)));
}

// --- The quantity --------------------------------------------------------------

void TLcfShopItemNumberWindow::SetItem(int32_t itemId, int maximum, bool selling) {
  ItemId = itemId;
  Quantity = 1;
  // At least 1, so that the range from 1 to `Maximum` in `Update` is never empty.
  Maximum = std::max(maximum, 1);
  Selling = selling;
  ItemCount = itemId != 0 ? 1 : 0;
  Refresh();
  SetInputEnabled(itemId != 0);
  if (itemId == 0) SetActive(false);
}

int32_t TLcfShopItemNumberWindow::UnitPrice() const {
  const TLcfItemItem* item = DataBase().Items.Find(ItemId);
  if (item == nullptr) return 0;
  // The integer division drops the half: a price of 25 sells for 12, and a price of 1 for 0.
  return Selling ? item->Price / 2 : item->Price;
}

TRect TLcfShopItemNumberWindow::ItemRect(int /*index*/) const {
  return {kQuantityX, kQuantityY, kQuantityX + 12, kQuantityY + 16};
}

void TLcfShopItemNumberWindow::Update() {
  TLcfWindow::Update();
  if (ItemId == 0 || !IsOpen() || Game().Input == nullptr) return;
  const TKeySet keys = Game().Input->Triggered();
  int quantity = Quantity;
  if (keys.Has(KeyRight)) quantity += 1;
  if (keys.Has(KeyLeft)) quantity -= 1;
  if (keys.Has(KeyUp)) quantity += 10;
  if (keys.Has(KeyDown)) quantity -= 10;
  // The limits apply to the sum of the keys: with 8 chosen and a maximum of 15, right and up
  // together give 19, which becomes 15.
  quantity = std::max(std::min(quantity, Maximum), 1);
  // At a limit nothing changes, so there is neither a sound nor a redraw.
  if (quantity == Quantity) return;
  Quantity = quantity;
  if (Game().System != nullptr) Game().System->PlaySystemSound(TSystemSoundRole::Cursor);
  Refresh();
  RedrawItem(0, true);
}

void TLcfShopItemNumberWindow::Refresh() {
  TLcfWindow::Refresh();
  if (!IsSetUp() || ItemId == 0) return;
  const TLcfItemItem* item = DataBase().Items.Find(ItemId);
  if (item != nullptr) DrawString(8, kQuantityY, true, 0, item->Name);
  DrawString(140, kQuantityY, true, 0, "x ");
  DrawString(kQuantityX, kQuantityY, true, 0, Format("%2lld", Quantity));
  const std::string& currency = DataBase().Vocabulary.Currency;
  const int length = static_cast<int>(currency.size());
  // The total is 8 characters of 6 pixels, 48 in all, so it ends where the currency starts: a
  // currency of one byte puts them at x 122 and 170. The product is formed in 64 bits so that it
  // cannot overflow.
  DrawString(128 - 6 * length, 72, true, 0, Format("%8lld", static_cast<long long>(UnitPrice()) * Quantity));
  DrawString(176 - 6 * length, 72, true, 1, currency);
}

}  // namespace zorv
