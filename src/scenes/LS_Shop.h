// The shop an event opens: buy from the goods, sell from the inventory, with
// the shopkeeper's texts, the gold, the count possessed and equipped, and
// the members' map sprites that say who can use the chosen item and whether
// it would make them stronger. Leaving hands back to the map.
#pragma once

#include <cstdint>
#include <string>

#include "data/Json.h"
#include "scenebase/GameScenes.h"
#include "scenes/LS_ShopWindows.h"
#include "script/LGD_ScripterHost.h"
#include "windows/GameWindows.h"

namespace zorv {

class TLcfgPlayerItem;
class TLcfItemItem;

class TLcfShopScene final : public TLcfScene {
 public:
  // The result a shop gives when it opens, and after any deal.
  static constexpr int kNotTraded = 1;
  static constexpr int kTraded = 0;
  // How long the after-deal message stays.
  static constexpr int kDealMessageFrames = 30;

  enum TScreen : uint8_t {
    kScreenMain = 0,
    kScreenBuyList = 1,
    kScreenBuyQuantity = 2,
    kScreenBought = 3,
    kScreenSellList = 4,
    kScreenSellQuantity = 5,
    kScreenSold = 6,
  };
  // Kinds of the equipment indicator over a member's sprite.
  enum TIndicator : int { kStronger = 0, kSame = 1, kWeaker = 2, kEquipped = 3, kNoIndicator = -1 };

  // Not started, every window released, no inputs.
  void Reset() override;
  // The first call after `Reset` opens the shop by its mode; every call
  // then runs the current screen.
  void Update() override;
  // Nothing before the start.
  void Draw() override;

  // The shop's inputs, set by the event command before the scene number
  // becomes 3. Goods that the database lacks raise its item error when the
  // shop opens.
  TLcfgShopRequest Request;

  // For --state-out: the screen, its cursor and the deal in hand.
  [[nodiscard]] TJson DescribeState() const;

  [[nodiscard]] bool Started() const { return started_; }
  [[nodiscard]] TScreen Screen() const { return screen_; }
  // The cursor of the screen's list: the choice, the goods row, the
  // inventory entry, or the quantity.
  [[nodiscard]] int CursorOfScreen() const;
  [[nodiscard]] const TLcfShopItemNumberWindow& QuantityWindow() const { return quantity_; }
  // The indicator over a member's sprite for an item (kNoIndicator for
  // items that are not equipment or that the member may not use). The
  // member's equipment is the same afterwards.
  [[nodiscard]] static int Indicator(TLcfgPlayerItem& member, const TLcfItemItem& item);
  // The member may use the item: the usability lists, and never a shield
  // with two weapons.
  [[nodiscard]] static bool MayUse(const TLcfgPlayerItem& member, const TLcfItemItem& item);

 private:
  void Start();
  void ShowMain(bool greeting);
  void ShowBuyList();
  void ShowBuyQuantity(int32_t itemId);
  void ShowSellList();
  void ShowSellQuantity(int32_t itemId);
  void UpdateMain();
  void UpdateBuyList();
  void UpdateBuyQuantity();
  void UpdateSellList();
  void UpdateSellQuantity();
  void UpdateDealMessage();
  // A cancel on a list: back to the main screen in a shop that buys and
  // sells, else out.
  void BackFromList();
  void Leave();
  void SetResult(int result);
  // Shop text n (1-11) of the shop's message set, cut to the text limit.
  [[nodiscard]] std::string ShopText(int number) const;
  void ShowMessage(int number);
  void ShowCount(int32_t itemId);
  void DrawPartySprites(int32_t itemId);

  TLcfWindow blank_;
  TLcfShopMessageWindow message_;
  TLcfHelpWindow help_;
  TLcfShopBuyItemWindow buy_list_;
  TLcfShopSellItemWindow sell_list_;
  TLcfShopItemNumberWindow quantity_;
  TLcfWindow party_;
  TLcfWindow count_;
  TLcfGoldWindow gold_;
  TScreen screen_ = kScreenMain;
  bool started_ = false;
  int message_timer_ = 0;
  int32_t item_sold_ = 0;
  int32_t count_item_ = -1;
  int text_x_ = 8;
  int text_limit_ = 50;
};

}  // namespace zorv
