// The database's battle settings: layout, what a lost battle leads to, the
// battle command list, and the automatic placement of heroes and monsters.
#pragma once

#include <cstdint>
#include <string>

#include "data/Catalog.h"
#include "data/LD_Ground.h"

namespace zorv {

// Battle command types.
inline constexpr int32_t kBattleCommandAttack = 0;
inline constexpr int32_t kBattleCommandSkill = 1;
inline constexpr int32_t kBattleCommandSkillSubset = 2;
inline constexpr int32_t kBattleCommandDefend = 3;
inline constexpr int32_t kBattleCommandItem = 4;
inline constexpr int32_t kBattleCommandEscape = 5;

// Battle conditions.
inline constexpr int kBattleNormal = 0;
inline constexpr int kBattleInitiative = 1;
inline constexpr int kBattleBackAttack = 2;
inline constexpr int kBattleSurround = 3;
inline constexpr int kBattlePincer = 4;

// One command of the heroes' command windows; the ID is the battle command ID.
class TLcfBattleCMDItem : public TCatalogItem {
 public:
  explicit TLcfBattleCMDItem(int32_t id) : TCatalogItem(id) {}
  void DescribeFields(TCatalogFields& fields) override;

  std::string Name;
  int32_t Type = kBattleCommandAttack;  // other values than 0-5 choose nothing
};

class TLcfBattleCMD : public TCatalogOf<TLcfBattleCMDItem> {
 public:
  // By ID and by position (from 0); both raise ELcfError when missing.
  [[nodiscard]] TLcfBattleCMDItem& Get(int32_t id) const;
  [[nodiscard]] TLcfBattleCMDItem& GetAt(int index) const;
};

class TLcfBattle : public TCatalogBaseItem {
 public:
  TLcfBattle();
  // Chunks 4 and 15 are one field, written under both IDs; the later chunk
  // read wins.
  void DescribeFields(TCatalogFields& fields) override;
  // Beyond the fields: one battle command, ID 1.
  void Clear() override;

  [[nodiscard]] TLcfBattleCMDItem& GetCommand(int32_t id) const { return Commands.Get(id); }
  [[nodiscard]] TLcfBattleCMDItem& GetCommandAt(int index) const { return Commands.GetAt(index); }
  // The skill type 4 + j that a skill-subset command lists, j counting the
  // subset commands before it in list order; -1 for a command of another
  // type. A missing command raises ELcfError.
  [[nodiscard]] int SubsetSkillType(int32_t commandId) const;

  // Automatic placement in pixels of the 320 x 240 battle screen. Battle
  // condition `c`; formation `f` (only 2 differs); terrain `t` (0: none; a
  // missing terrain raises ELcfError); `k` the position from 0 among `n`
  // (1-8) heroes or members: other positions read 0 from the tables. The
  // callers still subtract 24 from hero y and half the picture height from
  // monster y.
  [[nodiscard]] static int32_t HeroX(const TLcfGround& terrains, int c, int f, int rowOffset, int k, int n, int t);
  [[nodiscard]] static int32_t HeroY(const TLcfGround& terrains, int c, int f, int k, int n, int t);
  [[nodiscard]] static int32_t MonsterFacing(int c, int k);
  // `halfWidth`: half the width of the monster's picture.
  [[nodiscard]] static int32_t MonsterX(const TLcfGround& terrains, int c, int f, int halfWidth, int k, int n, int t);
  [[nodiscard]] static int32_t MonsterY(const TLcfGround& terrains, int c, int f, int k, int n, int t);

  int32_t AutoPlacement = 0;    // heroes placed by the formulas; surround and pincer possible
  int32_t DefeatContinues = 0;  // a lost random encounter: 0 game over, otherwise the game goes on
  int32_t Unused6 = 0;
  int32_t Layout = 0;  // battle screen layout 0, 1 or 2
  uint8_t Unused9 = 1;
  TLcfBattleCMD Commands;
  int32_t DefeatCommonEvent = 1;  // started after a continued defeat
  int32_t SmallWindows = 0;       // 1: rows 15 pixels high, smaller margins
  bool Translucent = false;       // windows drawn translucent
  bool DefeatMove = false;        // after a continued defeat the party moves to the place below
  int32_t DefeatMapID = 1, DefeatX = 0, DefeatY = 0, DefeatDirection = 0;

 private:
  void ResetParts();
};

}  // namespace zorv
