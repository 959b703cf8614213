/*
 * Runs a shop visit as a set of screens, with the current one in screen_. The first Update calls
 * Start, which lays out the windows and opens the menu, the buy list or the sell list by
 * Request.Mode; each Update then hands control to the current screen's method. The Show methods
 * switch the screen and fill its windows, the Update methods read the keys and carry out the
 * trade, and Draw picks its windows by screen_. Request must be filled in after Reset and before
 * the first Update; the outcome goes back through its ResultTarget.
 */
#include "scenes/LS_Shop.h"

#include <algorithm>
#include <cstdio>

#include "battlers/LGD_Player.h"
#include "data/DataBaseObj.h"
#include "field/LGD_Map.h"
#include "field/LGD_PartyInfo.h"
#include "field/LGD_World.h"
#include "graphics/AuroraDraw.h"
#include "graphics/GR_CharSet.h"
#include "graphics/GR_System.h"
#include "input/MultiInput.h"
#include "scenebase/GameContext.h"
#include "systemstate/LGD_System.h"
#include "windows/MessageWindow.h"

namespace zorv {
namespace {

std::string Format(const char* format, int value) {
  char text[32];
  std::snprintf(text, sizeof text, format, value);
  return text;
}

void PlaySound(TSystemSoundRole role) {
  if (Game().System != nullptr) Game().System->PlaySystemSound(role);
}

TKeySet Triggered() { return Game().Input != nullptr ? Game().Input->Triggered() : TKeySet{}; }

TLcfgPartyInfo* Party() { return World().PartyInfo; }

int Owned(int32_t itemId) { return Party() != nullptr ? Party()->OwnedCount(itemId) : 0; }

bool FaceShown() { return Game().System != nullptr && Game().System->FaceShown(); }
bool FaceOnRight() { return Game().System != nullptr && Game().System->FaceRight != 0; }

// The slot an equipment type goes to: weapon 0, shield 1, armour 2, helmet
// 3, accessory 4; -1 for other items.
int SlotOf(const TLcfItemItem& item) {
  // The subtraction relies on the equipment types being numbered without gaps from kItemWeapon to
  // kItemAccessory.
  return item.Type >= kItemWeapon && item.Type <= kItemAccessory ? item.Type - kItemWeapon : -1;
}

// The four stats weigh the same, so 5 more attack and 5 less defence leave the sum unchanged.
int StatSum(const TLcfgPlayerItem& member) {
  return member.EffectiveAttack() + member.EffectiveDefense() + member.EffectiveSpirit() + member.EffectiveAgility();
}

}  // namespace

void TLcfShopScene::Reset() {
  TLcfScene::Reset();
  started_ = false;
  for (TLcfWindow* window : {&blank_, static_cast<TLcfWindow*>(&message_), static_cast<TLcfWindow*>(&help_),
                             static_cast<TLcfWindow*>(&buy_list_), static_cast<TLcfWindow*>(&sell_list_),
                             static_cast<TLcfWindow*>(&quantity_), &party_, &count_,
                             static_cast<TLcfWindow*>(&gold_)}) {
    window->Release();
  }
  quantity_.ItemId = 0;
  screen_ = kScreenMain;
  message_timer_ = 0;
  item_sold_ = 0;
  count_item_ = -1;
  Request = TLcfgShopRequest{};
}

void TLcfShopScene::SetResult(int result) {
  if (Request.ResultTarget) Request.ResultTarget(result);
}

std::string TLcfShopScene::ShopText(int number) const {
  const TLcfVocabulary& words = DataBase().Vocabulary;
  // A message set the vocabulary does not have speaks with the first.
  const TLcfVocabularyShop* set = words.Shop(Request.MessageStyle);
  if (set == nullptr) set = words.Shop(0);
  // Text numbers start at 1 in this order: 1 and 2 greet, 3 to 5 are the commands, 6 to 8 belong
  // to buying, 9 to 11 to selling. Callers pass bare numbers, so the order must stay.
  const std::string* texts[] = {&set->Greeting,   &set->Regreeting, &set->BuyCommand, &set->SellCommand,
                                &set->LeaveCommand, &set->BuySelect, &set->BuyNumber,  &set->Purchased,
                                &set->SellSelect, &set->SellNumber, &set->Sold};
  if (number < 1 || number > TLcfVocabularyShop::kTextCount) return {};
  return texts[number - 1]->substr(0, static_cast<size_t>(text_limit_));
}

void TLcfShopScene::ShowMessage(int number) {
  // Turns off the choices that ShowMain set up in the same window.
  message_.SetChoices(false, 0, 0);
  message_.Refresh();
  message_.DrawString(text_x_, 8, true, 0, ShopText(number));
}

void TLcfShopScene::ShowCount(int32_t itemId) {
  // Remembered even when the window is not set up, because the list screens compare with it to
  // notice a cursor move.
  count_item_ = itemId;
  if (!count_.IsSetUp()) return;
  count_.Refresh();
  const TLcfVocabulary& words = DataBase().Vocabulary;
  count_.DrawString(8, 8, true, 1, words.Possessed);
  count_.DrawString(8, 24, true, 1, words.Equipped);
  const int owned = itemId != 0 ? Owned(itemId) : 0;
  const int equipped = itemId != 0 && Party() != nullptr ? Party()->EquippedCount(itemId) : 0;
  count_.DrawString(116, 8, true, 0, Format("%2d", owned));
  count_.DrawString(116, 24, true, 0, Format("%2d", equipped));
}

void TLcfShopScene::Start() {
  // Goods the database lacks are the event's fault: its item error, before
  // anything shows.
  for (const int32_t id : Request.Goods) static_cast<void>(DataBase().Items.Get(id));
  if (Game().Display != nullptr) Game().Display->Board().Clear();
  blank_.Setup(0, 32, 320, 128, false);
  message_.Setup(0, 160, 320, 80, false);
  help_.Setup(0, 0, 320, 32, false);
  buy_list_.Setup(0, 32, 184, 128, false);
  sell_list_.Setup(0, 32, 320, 128, false);
  quantity_.Setup(0, 32, 184, 128, false);
  quantity_.SetItem(0, 1, false);
  party_.Setup(184, 32, 136, 48, false);
  count_.Setup(184, 80, 136, 48, false);
  gold_.Setup(184, 128, 136, 32, false);
  gold_.Refresh();
  // Both text values are needed by ShopText and the messages, so they are set before the switch
  // below opens a screen.
  text_x_ = FaceShown() && !FaceOnRight() ? TLcfMessageWindow::kFaceTextX : 8;
  text_limit_ = FaceShown() ? 38 : 50;
  started_ = true;
  switch (Request.Mode) {
    case 1:
      ShowBuyList();
      break;
    case 2:
      ShowSellList();
      break;
    default:
      ShowMain(true);
      break;
  }
  // The visit counts as not traded until a deal reports kTraded, so leaving without one needs no
  // report of its own.
  SetResult(kNotTraded);
  if (TLcfgPartyInfo* party = Party(); party != nullptr && World().Map != nullptr) {
    for (int i = 0; i < party->MemberCount(); ++i) {
      const std::string name = party->MemberAt(i)->SpriteName();
      // DrawPartySprites looks the sheets up by name and skips those not found, so they are
      // acquired here.
      if (!name.empty()) World().Map->CharSets.AcquireSheet(name);
    }
  }
  if (Game().Display != nullptr) FadeIn(20);
}

void TLcfShopScene::ShowMain(bool greeting) {
  screen_ = kScreenMain;
  help_.SetText("");
  message_.Refresh();
  message_.DrawString(text_x_, 8, true, 0, ShopText(greeting ? 1 : 2));
  // The lines are buy, sell and leave at y 24, 40 and 56; UpdateMain reads cursor 0, 1 and 2 in
  // the same order.
  for (int i = 0; i < 3; ++i) message_.DrawString(text_x_, 24 + 16 * i, true, 0, "  " + ShopText(3 + i));
  message_.SetChoices(true, text_x_ + 6, FaceShown() ? 220 : 292);
  message_.SetInputEnabled(true);
}

void TLcfShopScene::ShowBuyList() {
  screen_ = kScreenBuyList;
  ShowMessage(6);
  buy_list_.SetGoods(Request.Goods);
  buy_list_.Refresh();
  buy_list_.SetInputEnabled(true);
  // Filled here at once, since UpdateBuyList renews count and description only when the item
  // changes.
  const int32_t item = buy_list_.CurrentItemId();
  ShowCount(item);
  const TLcfItemItem* record = DataBase().Items.Find(item);
  help_.SetText(record != nullptr ? record->Description : std::string());
}

void TLcfShopScene::ShowBuyQuantity(int32_t itemId) {
  screen_ = kScreenBuyQuantity;
  ShowMessage(7);
  const TLcfItemItem& item = DataBase().Items.Get(itemId);
  const int32_t gold = Party() != nullptr ? Party()->Gold : 0;
  // 500 gold at a price of 120 allows 4. A price below 1 would divide by zero or give a negative
  // number, so there the item limit alone decides.
  const int by_gold = item.Price < 1 ? TLcfgPartyInfo::kMaxItemCount : gold / item.Price;
  quantity_.SetItem(itemId, std::min(by_gold, TLcfgPartyInfo::kMaxItemCount - Owned(itemId)), false);
}

void TLcfShopScene::ShowSellList() {
  screen_ = kScreenSellList;
  ShowMessage(9);
  sell_list_.ItemCount = Party() != nullptr ? Party()->InventoryCount() : 0;
  sell_list_.SetCursor(sell_list_.Cursor());
  sell_list_.Refresh();
  sell_list_.SetInputEnabled(true);
  ShowCount(sell_list_.CurrentItemId());
  const TLcfItemItem* record = DataBase().Items.Find(sell_list_.CurrentItemId());
  help_.SetText(record != nullptr ? record->Description : std::string());
}

void TLcfShopScene::ShowSellQuantity(int32_t itemId) {
  screen_ = kScreenSellQuantity;
  ShowMessage(10);
  // Kept apart from quantity_, which is emptied after the deal while the sprites and the count
  // still refer to the item.
  item_sold_ = itemId;
  quantity_.SetItem(itemId, Owned(itemId), true);
}

void TLcfShopScene::Update() {
  if (!started_) Start();
  // One screen's method runs per call: a screen opened from within it gets its own first update on
  // the next call.
  switch (screen_) {
    case kScreenMain:
      UpdateMain();
      break;
    case kScreenBuyList:
      UpdateBuyList();
      break;
    case kScreenBuyQuantity:
      UpdateBuyQuantity();
      break;
    case kScreenSellList:
      UpdateSellList();
      break;
    case kScreenSellQuantity:
      UpdateSellQuantity();
      break;
    case kScreenBought:
    case kScreenSold:
      UpdateDealMessage();
      break;
  }
  gold_.Update();
}

void TLcfShopScene::UpdateMain() {
  message_.Update();
  const TKeySet keys = Triggered();
  if (keys.Has(KeyDecision)) {
    PlaySound(TSystemSoundRole::Decision);
    const int choice = message_.Cursor();
    message_.SetActive(false);
    if (choice == 0) {
      ShowBuyList();
    } else if (choice == 1) {
      ShowSellList();
    } else {
      Leave();
    }
  } else if (keys.Has(KeyCancel)) {
    PlaySound(TSystemSoundRole::Cancel);
    Leave();
  }
}

void TLcfShopScene::UpdateBuyList() {
  buy_list_.Update();
  const int32_t item = buy_list_.CurrentItemId();
  if (item != count_item_) {
    ShowCount(item);
    const TLcfItemItem* record = DataBase().Items.Find(item);
    help_.SetText(record != nullptr ? record->Description : std::string());
  }
  const TKeySet keys = Triggered();
  if (keys.Has(KeyDecision)) {
    const TLcfItemItem* record = DataBase().Items.Find(item);
    const int32_t gold = Party() != nullptr ? Party()->Gold : 0;
    // These checks guarantee that the quantity screen opens with a maximum of at least 1.
    if (record != nullptr && gold >= record->Price && Owned(item) < TLcfgPartyInfo::kMaxItemCount) {
      PlaySound(TSystemSoundRole::Decision);
      buy_list_.SetActive(false);
      ShowBuyQuantity(item);
    } else {
      PlaySound(TSystemSoundRole::Buzzer);
    }
  } else if (keys.Has(KeyCancel)) {
    PlaySound(TSystemSoundRole::Cancel);
    buy_list_.SetActive(false);
    BackFromList();
  }
}

void TLcfShopScene::UpdateBuyQuantity() {
  quantity_.Update();
  const TKeySet keys = Triggered();
  if (keys.Has(KeyDecision)) {
    PlaySound(TSystemSoundRole::Decision);
    // Multiplied in 64 bits, since price times quantity may exceed 32, then capped at kMaxGold
    // before it is narrowed again.
    const int64_t cost = int64_t{quantity_.UnitPrice()} * quantity_.Quantity;
    if (TLcfgPartyInfo* party = Party()) {
      party->LoseGold(static_cast<int32_t>(std::min<int64_t>(cost, TLcfgPartyInfo::kMaxGold)));
      party->AddItem(quantity_.ItemId, quantity_.Quantity);
    }
    screen_ = kScreenBought;
    ShowMessage(8);
    gold_.Refresh();
    // After AddItem, so the window shows the new count, and before SetItem below clears the item
    // id.
    ShowCount(quantity_.ItemId);
    buy_list_.Refresh();
    SetResult(kTraded);
    quantity_.SetItem(0, 1, false);
    message_timer_ = kDealMessageFrames;
  } else if (keys.Has(KeyCancel)) {
    PlaySound(TSystemSoundRole::Cancel);
    quantity_.SetItem(0, 1, false);
    ShowBuyList();
  }
}

void TLcfShopScene::UpdateSellList() {
  sell_list_.Update();
  const int32_t item = sell_list_.CurrentItemId();
  if (item != count_item_) {
    ShowCount(item);
    const TLcfItemItem* record = DataBase().Items.Find(item);
    help_.SetText(record != nullptr ? record->Description : std::string());
  }
  const TKeySet keys = Triggered();
  if (keys.Has(KeyDecision)) {
    const TLcfItemItem* record = DataBase().Items.Find(item);
    // An item without a price cannot be sold; the buzzer sounds and the list stays.
    if (record != nullptr && record->Price > 0) {
      PlaySound(TSystemSoundRole::Decision);
      sell_list_.SetActive(false);
      ShowSellQuantity(item);
    } else {
      PlaySound(TSystemSoundRole::Buzzer);
    }
  } else if (keys.Has(KeyCancel)) {
    PlaySound(TSystemSoundRole::Cancel);
    sell_list_.SetActive(false);
    BackFromList();
  }
}

void TLcfShopScene::UpdateSellQuantity() {
  quantity_.Update();
  const TKeySet keys = Triggered();
  if (keys.Has(KeyDecision)) {
    PlaySound(TSystemSoundRole::Decision);
    const int64_t pay = int64_t{quantity_.UnitPrice()} * quantity_.Quantity;
    if (TLcfgPartyInfo* party = Party()) {
      party->GainGold(static_cast<int32_t>(std::min<int64_t>(pay, TLcfgPartyInfo::kMaxGold)));
      party->RemoveItem(quantity_.ItemId, quantity_.Quantity);
    }
    screen_ = kScreenSold;
    ShowMessage(11);
    gold_.Refresh();
    SetResult(kTraded);
    ShowCount(item_sold_);
    // Selling the last piece can remove a row, so the count is read again before the cursor is set
    // and the list drawn.
    sell_list_.ItemCount = Party() != nullptr ? Party()->InventoryCount() : 0;
    sell_list_.SetCursor(sell_list_.Cursor());
    sell_list_.Refresh();
    quantity_.SetItem(0, 1, false);
    message_timer_ = kDealMessageFrames;
  } else if (keys.Has(KeyCancel)) {
    PlaySound(TSystemSoundRole::Cancel);
    quantity_.SetItem(0, 1, false);
    ShowSellList();
  }
}

void TLcfShopScene::UpdateDealMessage() {
  // Counts calls and reads no keys: set to 3, it returns at 2 and 1 and goes back to the list at
  // 0.
  if (--message_timer_ > 0) return;
  if (screen_ == kScreenBought) {
    ShowBuyList();
  } else {
    ShowSellList();
  }
}

void TLcfShopScene::BackFromList() {
  // Modes 1 and 2 opened straight into their list, so there is no menu to return to.
  if (Request.Mode == 0) {
    ShowMain(false);
  } else {
    Leave();
  }
}

void TLcfShopScene::Leave() {
  if (Game().Display != nullptr) {
    FadeOut(20);
    Game().Display->Board().Clear();
    Game().Display->Flip();
  }
  Reset();
  if (Game().System != nullptr) Game().System->Scene = kSceneField;
}

int TLcfShopScene::CursorOfScreen() const {
  switch (screen_) {
    case kScreenMain:
      return message_.Cursor();
    case kScreenBuyList:
    case kScreenBought:
      return buy_list_.Cursor();
    case kScreenSellList:
    case kScreenSold:
      return sell_list_.Cursor();
    default:
      // The quantity screens have no list cursor and report the chosen quantity instead.
      return quantity_.Quantity;
  }
}

TJson TLcfShopScene::DescribeState() const {
  // Indexed by screen_, so the names must stay in the order of the kScreen constants.
  static const char* const kScreens[] = {"main", "buy_list", "buy_quantity", "bought", "sell_list", "sell_quantity", "sold"};
  TJson state = TJson::Object();
  state.Add("started", TJson(started_));
  if (!started_) return state;
  state.Add("screen", TJson(kScreens[screen_]));
  state.Add("cursor", TJson(CursorOfScreen()));
  state.Add("mode", TJson(Request.Mode));
  if (screen_ == kScreenBuyQuantity || screen_ == kScreenSellQuantity) {
    state.Add("item", TJson(quantity_.ItemId));
    state.Add("quantity", TJson(quantity_.Quantity));
    state.Add("maximum", TJson(quantity_.Maximum));
  }
  return state;
}

bool TLcfShopScene::MayUse(const TLcfgPlayerItem& member, const TLcfItemItem& item) {
  // Two weapons take up the shield slot, whatever the item itself allows.
  if (item.Type == kItemShield && member.TwoWeapons) return false;
  return member.MayUseItem(item);
}

// Answers by trying the item on: the four-stat sum is taken before and after, and the old
// equipment is put back before returning. A member who cannot use the item, or an item that is not
// equipment, gets no indicator, and one already worn is reported without a trial.
int TLcfShopScene::Indicator(TLcfgPlayerItem& member, const TLcfItemItem& item) {
  const int slot = SlotOf(item);
  if (slot < 0 || !MayUse(member, item)) return kNoIndicator;
  if (member.IsEquipped(item.ID)) return kEquipped;
  int saved[kEquipmentSlotCount];
  // All slots are saved, not just the one tried, so that put_back restores the complete set.
  for (int i = 0; i < kEquipmentSlotCount; ++i) saved[i] = member.Equipment(i);
  const auto put_back = [&] {
    for (int i = 0; i < kEquipmentSlotCount; ++i) member.PlaceEquipment(i, saved[i]);
  };
  const int before = StatSum(member);
  member.PlaceEquipment(slot, item.ID);
  const int after = StatSum(member);
  put_back();
  int kind = after > before ? kStronger : after < before ? kWeaker : kSame;
  // A member with two weapons may gain more by replacing the second one. With 200 before, 195 in
  // the first hand and 204 in the second, the result becomes stronger; this trial can only raise
  // the answer.
  if (item.IsWeapon() && member.TwoWeapons && kind != kStronger) {
    member.PlaceEquipment(kSlotShield, item.ID);
    if (StatSum(member) > before) kind = kStronger;
    put_back();
  }
  return kind;
}

void TLcfShopScene::DrawPartySprites(int32_t itemId) {
  TLcfgPartyInfo* party = Party();
  TLcfgMap* map = World().Map;
  if (party == nullptr || map == nullptr || Game().Display == nullptr) return;
  TLcfCharSetGraphic& sheets = map->CharSets;
  TAuroraBoard& board = Game().Display->Board();
  const int frame_count = Game().System != nullptr ? Game().System->FrameCount : 0;
  const TLcfItemItem* item = itemId != 0 ? DataBase().Items.Find(itemId) : nullptr;
  // The flag belongs to the map's own sheets, so its value is put back after each sprite.
  const bool grey_before = sheets.Grey;
  for (int i = 0; i < party->MemberCount() && i < TLcfgPartyInfo::kMaxMembers; ++i) {
    TLcfgPlayerItem& member = *party->MemberAt(i);
    const int sheet = sheets.IndexOfSheet(member.SpriteName());
    const int bush = member.SpriteFlags() == kSpriteTransparent ? 3 : 0;
    // The step changes every 12 frames: frame count 30 gives 30 / 12 % 4 = 2, and the cycle
    // repeats after 48. A member who cannot use the item stands still in grey on frame 1.
    int frame = frame_count / 12 % 4;
    const bool usable = item == nullptr || MayUse(member, *item);
    if (!usable) frame = 1;
    sheets.Grey = !usable;
    if (sheet >= 0) sheets.DrawCell(board, 200 + 32 * i, 68, bush, frame, 2, member.SpriteIndex(), sheet);
    sheets.Grey = grey_before;
    if (item != nullptr && usable) {
      const int kind = Indicator(member, *item);
      if (kind != kNoIndicator) WindowSystemGraphic().DrawIcon(208 + 32 * i, 60, frame_count / 8 % 4, kind);
    }
  }
}

void TLcfShopScene::Draw() {
  if (!started_) return;
  if (Game().Display != nullptr) Game().Display->Board().Clear();
  help_.Draw();
  if (screen_ == kScreenMain) {
    blank_.Draw();
    message_.Draw();
  } else {
    message_.Draw();
    switch (screen_) {
      case kScreenBuyList:
        buy_list_.Draw();
        break;
      case kScreenSellList:
        sell_list_.Draw();
        break;
      // The quantity screens and both deal messages; after a deal the quantity window has been
      // emptied.
      default:
        quantity_.Draw();
        break;
    }
    // The sell list takes the full 320 pixels, so the right-hand windows have no room beside it.
    if (screen_ != kScreenSellList) {
      party_.Draw();
      count_.Draw();
      gold_.Draw();
      const bool selling = screen_ == kScreenSellQuantity || screen_ == kScreenSold;
      DrawPartySprites(selling ? item_sold_ : buy_list_.CurrentItemId());
    }
  }
  // Drawn last so that the face lies over the message window; it starts 16 pixels below that
  // window's top.
  if (FaceShown() && World().MessageWindow != nullptr) {
    TAuroraSheet& face = World().MessageWindow->FaceSheet();
    if (Game().Display != nullptr && face.Width() > 0) {
      Game().Display->Board().Draw(FaceOnRight() ? 256 : 16, 176, face.BoundsRect(), face);
    }
  }
}

}  // namespace zorv
