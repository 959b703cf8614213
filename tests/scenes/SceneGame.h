// A small game of the test's own for the shop, name input and debug scenes:
// two heroes with map sprites, a few items, our own system graphic, and a
// floor map whose first event starts by itself and runs the test's script,
// then turns itself off with switch 1.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "data/DataBaseObj.h"
#include "data/LD_Event.h"
#include "data/LD_EventCodes.h"
#include "data/LD_Map.h"
#include "data/LD_MapTree.h"
#include "graphics/AuroraImage.h"
#include "graphics/SystemGraphicMaker.h"
#include "data/Json.h"
#include "frame/GameTestSupport.h"

namespace zorv::testing {

inline TLcfEventScriptLine Line(int32_t code, int32_t indent, std::vector<int32_t> args) {
  TLcfEventScriptLine line;
  line.Code = code;
  line.Indent = indent;
  line.Args = std::move(args);
  return line;
}
inline TLcfEventScriptLine SetVariableLine(int32_t indent, int32_t id, int32_t value) {
  return Line(kVariableControl, indent, {0, id, id, 0, 0, value});
}

inline constexpr int kEventDone = 1;  // switch: the first event's second, empty page
inline constexpr int32_t kHerb = 1, kSword = 2, kGem = 3, kPebble = 4;

// The database the game is made of; tests change it before writing.
inline std::unique_ptr<TLcfDataBase> SceneDataBase() {
  auto database = std::make_unique<TLcfDataBase>();
  database->System.SystemName = "Panel";
  database->Heroes.SetCount(2);
  database->Heroes.Find(1)->Name = "Ayla";
  database->Heroes.Find(1)->CharSetName = "Walker";
  database->Heroes.Find(1)->CharSetIndex = 0;
  database->Heroes.Find(2)->Name = "Brom";
  database->Heroes.Find(2)->CharSetName = "Walker";
  database->Heroes.Find(2)->CharSetIndex = 1;
  database->Items.SetCount(4);
  const auto item = [&](int32_t id, const char* name, int32_t price, uint8_t type) -> TLcfItemItem& {
    TLcfItemItem& record = *database->Items.Find(id);
    record.Name = name;
    record.Description = std::string("About the ") + name;
    record.Price = price;
    record.Type = type;
    return record;
  };
  item(kHerb, "Herb", 10, kItemMedicine);
  // Only Ayla may hold the sword.
  TLcfItemItem& sword = item(kSword, "Sword", 25, kItemWeapon);
  sword.AttackBonus = 12;
  sword.HeroUsableCount = 2;
  sword.HeroUsable = {1, 0};
  item(kGem, "Gem", 0, kItemSpecial);
  item(kPebble, "Pebble", 1, kItemCommon);
  TLcfVocabularyShop& shop = database->Vocabulary.Shops[0];
  shop.Greeting = "Welcome!";
  shop.Regreeting = "Anything else?";
  shop.BuyCommand = "Buy";
  shop.SellCommand = "Sell";
  shop.LeaveCommand = "Leave";
  shop.BuySelect = "What will you buy?";
  shop.BuyNumber = "How many?";
  shop.Purchased = "Thank you!";
  shop.SellSelect = "What will you sell?";
  shop.SellNumber = "How many?";
  shop.Sold = "A good deal.";
  database->Vocabulary.Possessed = "Owned";
  database->Vocabulary.Equipped = "Worn";
  database->Vocabulary.Currency = "G";
  database->System.StartPartyCount = 2;
  database->System.StartParty = {1, 2};
  return database;
}

// Eight characters of three frames and four facings, each a figure in its
// own colour with a head whose colour tells the frame.
inline TAuroraBitmap MakeWalkerBitmap() {
  TAuroraBitmap bitmap;
  bitmap.SetFormat(TAuroraPixelFormat::pf8bit, 288, 256);
  for (int i = 0; i < 8; ++i) bitmap.Palette[static_cast<size_t>(1 + i)] = {uint8_t(60 + 24 * i), uint8_t(200 - 20 * i), 90};
  for (int f = 0; f < 3; ++f) bitmap.Palette[static_cast<size_t>(20 + f)] = {250, uint8_t(80 * f), uint8_t(250 - 80 * f)};
  for (int y = 0; y < 256; ++y) {
    uint8_t* row = bitmap.Row(y);
    for (int x = 0; x < 288; ++x) {
      const int character = x / 72 + 4 * (y / 128), frame = x % 72 / 24, cx = x % 24, cy = y % 32;
      uint8_t index = 0;
      if (cx >= 7 && cx < 17 && cy >= 4 && cy < 11) index = static_cast<uint8_t>(20 + frame);
      if (cx >= 5 && cx < 19 && cy >= 11 && cy < 30) index = static_cast<uint8_t>(1 + character);
      row[x] = index;
    }
  }
  return bitmap;
}

// Writes the game: the database, our system graphic and sprite sheet, and
// a 20 x 15 floor map where the party starts at (5, 5) and event 1 runs
// `script` by itself once. `more` adds events of the test's own.
inline void WriteSceneGame(const GameFolder& folder, TLcfDataBase& database,
                           const std::vector<TLcfEventScriptLine>& script,
                           const std::function<void(TLcfMap&)>& more = nullptr) {
  folder.WriteBytes("ZORV_RT.ldb", database.SaveToBytes());
  std::filesystem::create_directories(folder.Path() / "System");
  std::filesystem::create_directories(folder.Path() / "CharSet");
  test::WriteXyzFile((folder.Path() / "System" / "Panel.xyz").string(), test::MakeSystemBitmap());
  test::WriteXyzFile((folder.Path() / "CharSet" / "Walker.xyz").string(), MakeWalkerBitmap());

  auto tree = std::make_unique<TLcfMapTree>();
  tree->Reset();
  tree->GetOrCreate(1).Name = "Field";
  tree->TreeOrder = {1};
  tree->StartPositions.Points[TLcfMapStartPosition::kParty] = {1, 5, 5};
  folder.WriteBytes("ZORV_RT.lmt", tree->SaveToBytes());

  auto map = std::make_unique<TLcfMap>(1);
  map->Width = 20;
  map->Height = 15;
  map->LowerLayer.Resize(20, 15);
  map->UpperLayer.Resize(20, 15);
  for (int y = 0; y < 15; ++y) {
    for (int x = 0; x < 20; ++x) map->LowerLayer.SetTile(x, y, 5000);
  }
  TLcfEventItem& event = map->Events.GetOrCreate(1);
  event.X = 1;
  event.Y = 1;
  TLcfEventPageItem& page = *event.Pages.Find(1);
  page.Trigger = static_cast<uint8_t>(TLcfEventTrigger::AutoStart);
  page.Script.Clear();
  for (const TLcfEventScriptLine& line : script) page.Script.Append(line);
  page.Script.Append(Line(kSwitchControl, 0, {0, kEventDone, kEventDone, 0}));
  page.Script.Append(0, 0, "", {});
  TLcfEventPageItem& done = event.Pages.GetOrCreate(2);
  done.Condition.Flags = kConditionSwitchA;
  done.Condition.SwitchAID = kEventDone;
  if (more) more(*map);
  folder.WriteBytes("Map0001.lmu", map->SaveToBytes());
}

// A variable of a --state-out file; 0 when it is not listed.
inline int64_t StateVariable(const TJson& state, int id) {
  const TJson* value = state.Find("variables")->Find(std::to_string(id));
  return value != nullptr ? value->AsInteger("variable") : 0;
}

// An item count of a --state-out file; 0 when the party has none.
inline int64_t StateItem(const TJson& state, int id) {
  const TJson* value = state.Find("items")->Find(std::to_string(id));
  return value != nullptr ? value->AsInteger("item") : 0;
}

}  // namespace zorv::testing
