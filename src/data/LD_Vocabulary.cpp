/*
 * Binds each vocabulary text to its chunk number and field name. DescribeFields passes the texts
 * by reference to a TCatalogFields object, so one list serves whatever that object does with the
 * fields. Shop and inn texts sit in runs of consecutive chunks; loops work out the chunk from a
 * set's first chunk and the text number, and Text turns the same number into the member. The name
 * tables, first chunks and Text cases must therefore agree on order.
 */
#include "data/LD_Vocabulary.h"

namespace zorv {
namespace {

// The shop sets start at chunks 41, 54 and 67; the inn sets at 80 and 85.
constexpr std::array<uint32_t, TLcfVocabulary::kShopCount> kShopFirstChunk = {41, 54, 67};
// Each inn set takes five chunks in a row: 80-84 for type 0 and 85-89 for type 1.
constexpr std::array<uint32_t, TLcfVocabulary::kInnCount> kInnFirstChunk = {80, 85};

// The row is the shop type and the column is the text number less one. The column order must match
// the cases of TLcfVocabularyShop::Text, or a name would be paired with another text.
constexpr const char* kShopNames[TLcfVocabulary::kShopCount][TLcfVocabularyShop::kTextCount] = {
    {"shop1_greeting", "shop1_regreeting", "shop1_buy", "shop1_sell", "shop1_leave", "shop1_buy_select",
     "shop1_buy_number", "shop1_purchased", "shop1_sell_select", "shop1_sell_number", "shop1_sold"},
    {"shop2_greeting", "shop2_regreeting", "shop2_buy", "shop2_sell", "shop2_leave", "shop2_buy_select",
     "shop2_buy_number", "shop2_purchased", "shop2_sell_select", "shop2_sell_number", "shop2_sold"},
    {"shop3_greeting", "shop3_regreeting", "shop3_buy", "shop3_sell", "shop3_leave", "shop3_buy_select",
     "shop3_buy_number", "shop3_purchased", "shop3_sell_select", "shop3_sell_number", "shop3_sold"},
};

// Laid out like the shop names, with columns in the order of TLcfVocabularyInn::Text.
constexpr const char* kInnNames[TLcfVocabulary::kInnCount][TLcfVocabularyInn::kTextCount] = {
    {"inn1_greeting", "inn1_price_greeting", "inn1_greeting_3", "inn1_stay", "inn1_cancel"},
    {"inn2_greeting", "inn2_price_greeting", "inn2_greeting_3", "inn2_stay", "inn2_cancel"},
};

// Entry i names chunk 11 + i. The loop that reads this table is bounded by the size of
// Unused11To35, so both must keep the same length.
constexpr const char* kUnused11To35Names[25] = {
    "unused_11", "unused_12", "unused_13", "unused_14", "unused_15", "unused_16", "unused_17", "unused_18", "unused_19",
    "unused_20", "unused_21", "unused_22", "unused_23", "unused_24", "unused_25", "unused_26", "unused_27", "unused_28",
    "unused_29", "unused_30", "unused_31", "unused_32", "unused_33", "unused_34", "unused_35",
};

}  // namespace

// The pointer leads into this object, so it is good only while the object lives. Reordering the
// cases would move texts to other chunks: number 6 is BuySelect, which in the first shop set is
// chunk 41 + 6 - 1 = 46.
std::string* TLcfVocabularyShop::Text(int number) {
  switch (number) {
    case 1:
      return &Greeting;
    case 2:
      return &Regreeting;
    case 3:
      return &BuyCommand;
    case 4:
      return &SellCommand;
    case 5:
      return &LeaveCommand;
    case 6:
      return &BuySelect;
    case 7:
      return &BuyNumber;
    case 8:
      return &Purchased;
    case 9:
      return &SellSelect;
    case 10:
      return &SellNumber;
    case 11:
      return &Sold;
    default:
      return nullptr;
  }
}

// Gives nullptr outside 1-5. DescribeFields dereferences the result without a test, which holds
// only while kTextCount equals the number of cases here.
std::string* TLcfVocabularyInn::Text(int number) {
  switch (number) {
    case 1:
      return &Greeting;
    case 2:
      return &PriceGreeting;
    case 3:
      return &Greeting3;
    case 4:
      return &Stay;
    case 5:
      return &Cancel;
    default:
      return nullptr;
  }
}

// The calls run in ascending chunk number. Numbers without a call, such as 3, 40, 94 or 109, have
// no member here, so a new text needs its own number as well as a member.
void TLcfVocabulary::DescribeFields(TCatalogFields& fields) {
  // Every text is always written, even when empty.
  const auto text = [&fields](uint32_t id, const char* name, std::string& field) {
    fields.String(id, name, field, false);
  };
  text(2, "first_strike", FirstStrike);
  text(4, "escape_failure", EscapeFailure);
  text(5, "victory", Victory);
  text(6, "defeat", Defeat);
  text(7, "exp_received", ExpReceived);
  text(8, "gold_received_before", GoldReceivedA);
  text(9, "gold_received_after", GoldReceivedB);
  text(10, "item_received", ItemReceived);
  // Index 0 is chunk 11 and index 24 is chunk 35, right before level_up at 36.
  for (uint32_t i = 0; i < Unused11To35.size(); ++i) text(11 + i, kUnused11To35Names[i], Unused11To35[i]);
  text(36, "level_up", LevelUp);
  text(37, "skill_learned", SkillLearned);
  text(38, "battle_start", BattleStart);
  text(39, "miss", Miss);
  for (int set = 0; set < kShopCount; ++set) {
    for (int n = 1; n <= TLcfVocabularyShop::kTextCount; ++n) {
      // Text numbers count from 1, hence the n - 1 for both chunk and name: set 1 with n = 3 gives
      // chunk 54 + 3 - 1 = 56, shop2_buy.
      text(kShopFirstChunk[set] + n - 1, kShopNames[set][n - 1], *Shops[set].Text(n));
    }
  }
  for (int set = 0; set < kInnCount; ++set) {
    for (int n = 1; n <= TLcfVocabularyInn::kTextCount; ++n) {
      // Set 1 with n = 4 gives chunk 85 + 4 - 1 = 88, inn2_stay.
      text(kInnFirstChunk[set] + n - 1, kInnNames[set][n - 1], *Inns[set].Text(n));
    }
  }
  text(92, "possessed", Possessed);
  text(93, "equipped", Equipped);
  text(95, "currency", Currency);
  text(101, "command_fight", CommandFight);
  text(102, "command_auto", CommandAuto);
  text(103, "command_escape", CommandEscape);
  text(104, "unused_104", Unused104);
  text(105, "unused_105", Unused105);
  text(106, "menu_item", MenuItem);
  text(107, "menu_skill", MenuSkill);
  text(108, "menu_equipment", MenuEquipment);
  text(110, "menu_save", MenuSave);
  text(112, "menu_quit", MenuQuit);
  text(114, "unused_114", Unused114);
  text(115, "unused_115", Unused115);
  text(117, "unused_117", Unused117);
  text(118, "menu_status", MenuStatus);
  text(119, "menu_row", MenuRow);
  text(120, "menu_order", MenuOrder);
  text(121, "menu_wait_on", MenuWaitOn);
  text(122, "menu_wait_off", MenuWaitOff);
  text(123, "level", Level);
  text(124, "hit_points", Health);
  text(125, "skill_points", SkillPoints);
  text(126, "normal_condition", NormalStatus);
  text(127, "experience", Exp);
  text(128, "level_short", LevelShort);
  text(129, "hit_points_short", HealthShort);
  text(130, "skill_points_short", SkillPointsShort);
  text(131, "skill_cost", SkillCost);
  text(132, "attack", Attack);
  text(133, "defense", Defense);
  text(134, "spirit", Spirit);
  text(135, "agility", Agility);
  text(136, "weapon", Weapon);
  text(137, "shield", Shield);
  text(138, "armor", Armor);
  text(139, "helmet", Helmet);
  text(140, "accessory", Accessory);
  text(146, "unused_146", Unused146);
  text(147, "unused_147", Unused147);
  text(148, "unused_148", Unused148);
  text(151, "quit_question", QuitQuestion);
  text(152, "quit_yes", QuitYes);
  text(153, "quit_no", QuitNo);
}

// The range test must come before the cast, since a negative type would become a huge index. The
// vocabulary keeps ownership of the set it points to.
const TLcfVocabularyShop* TLcfVocabulary::Shop(int type) const {
  return type >= 0 && type < kShopCount ? &Shops[static_cast<size_t>(type)] : nullptr;
}

// Bounded in the same way, but by the inn count, so type 2 is a shop and not an inn.
const TLcfVocabularyInn* TLcfVocabulary::Inn(int type) const {
  return type >= 0 && type < kInnCount ? &Inns[static_cast<size_t>(type)] : nullptr;
}

}  // namespace zorv
