// The database's vocabulary: the texts of battles, menus, shops and inns.
// Every text is kept as the game's raw bytes.
#pragma once

#include <array>
#include <string>

#include "data/Catalog.h"

namespace zorv {

// The texts of one shop type, in their stored order.
class TLcfVocabularyShop {
 public:
  static constexpr int kTextCount = 11;
  // Text 1-11 in stored order; nullptr for any other number.
  [[nodiscard]] std::string* Text(int number);

  std::string Greeting;    // on entering
  std::string Regreeting;  // after a purchase or sale
  std::string BuyCommand;
  std::string SellCommand;
  std::string LeaveCommand;
  std::string BuySelect;  // which item to buy
  std::string BuyNumber;  // how many to buy
  std::string Purchased;
  std::string SellSelect;
  std::string SellNumber;
  std::string Sold;
};

// The texts of one inn type, in their stored order. The message window
// interprets text codes in them.
class TLcfVocabularyInn {
 public:
  static constexpr int kTextCount = 5;
  [[nodiscard]] std::string* Text(int number);

  std::string Greeting;       // before the price
  std::string PriceGreeting;  // after the price and currency
  std::string Greeting3;      // a further line, shown when not empty
  std::string Stay;           // greyed when the party cannot pay
  std::string Cancel;
};

class TLcfVocabulary : public TCatalogBaseItem {
 public:
  static constexpr int kShopCount = 3;
  static constexpr int kInnCount = 2;

  void DescribeFields(TCatalogFields& fields) override;

  // The texts of shop type 0-2 and inn type 0-1; nullptr for other types.
  [[nodiscard]] const TLcfVocabularyShop* Shop(int type) const;
  [[nodiscard]] const TLcfVocabularyInn* Inn(int type) const;

  // Battle messages.
  std::string FirstStrike;  // the party strikes first
  std::string EscapeFailure;
  std::string Victory;
  std::string Defeat;
  std::string ExpReceived;    // after the number
  std::string GoldReceivedA;  // before the amount
  std::string GoldReceivedB;  // after the amount and currency
  std::string ItemReceived;   // after the item name
  std::array<std::string, 25> Unused11To35;
  std::string LevelUp;
  std::string SkillLearned;
  std::string BattleStart;  // shown when not empty
  std::string Miss;         // over a battler that an attack missed

  std::array<TLcfVocabularyShop, kShopCount> Shops;
  std::array<TLcfVocabularyInn, kInnCount> Inns;

  std::string Possessed;  // number possessed
  std::string Equipped;   // number equipped
  std::string Currency;

  // Battle party commands.
  std::string CommandFight, CommandAuto, CommandEscape;
  std::string Unused104, Unused105;

  // Main-menu command labels, by command code.
  std::string MenuItem;       // 1
  std::string MenuSkill;      // 2
  std::string MenuEquipment;  // 3
  std::string MenuSave;       // 4
  std::string MenuQuit;       // the last row
  std::string Unused114, Unused115, Unused117;
  std::string MenuStatus;  // 5
  std::string MenuRow;     // 6, also a battle command label
  std::string MenuOrder;   // 7
  std::string MenuWaitOn;  // 8 while the wait option is on
  std::string MenuWaitOff;

  // Labels.
  std::string Level;
  std::string Health;
  std::string SkillPoints;
  std::string NormalStatus;  // the condition name of a battler without one
  std::string Exp;
  std::string LevelShort;
  std::string HealthShort;
  std::string SkillPointsShort;
  std::string SkillCost;
  std::string Attack, Defense, Spirit, Agility;
  std::string Weapon, Shield, Armor, Helmet, Accessory;
  std::string Unused146, Unused147, Unused148;

  std::string QuitQuestion;
  std::string QuitYes;
  std::string QuitNo;
};

}  // namespace zorv
