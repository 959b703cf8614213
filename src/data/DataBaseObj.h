// The database: every definition a game uses, read once at start from
// ZORV_RT.ldb and never written by the player. One table per kind of
// definition; `DataBase()` is the process-wide instance every part reads.
#pragma once

#include <string>
#include <vector>

#include "data/Catalog.h"
#include "data/LD_Animation.h"
#include "data/LD_Attrib.h"
#include "data/LD_Battle.h"
#include "data/LD_BattleMyCharacter.h"
#include "data/LD_ChipSet.h"
#include "data/LD_CmnEvent.h"
#include "data/LD_Ground.h"
#include "data/LD_Item.h"
#include "data/LD_Job.h"
#include "data/LD_MonGroup.h"
#include "data/LD_Monster.h"
#include "data/LD_Player.h"
#include "data/LD_Skill.h"
#include "data/LD_Status.h"
#include "data/LD_Switch.h"
#include "data/LD_System.h"
#include "data/LD_Variable.h"
#include "data/LD_Vocabulary.h"

namespace zorv {

inline constexpr const char* kDataBaseSignature = "LcfDataBase";
inline constexpr const char* kDataBaseFileName = "ZORV_RT.ldb";

class TLcfDataBase : public TCatalogBaseItem {
 public:
  TLcfDataBase();

  void DescribeFields(TCatalogFields& fields) override;
  // The reset state: every list one fresh item with ID 1, the three single
  // records cleared.
  void Clear() override;
  void Reset() { Clear(); }

  // The top-level chunks to the end of the stream (after the signature).
  void ReadFromStream(TStreamReader& stream) override;
  void WriteToStream(TStreamWriter& stream) override;

  // A whole file: signature, then the tables.
  void LoadFromBytes(const std::vector<uint8_t>& bytes);
  [[nodiscard]] std::vector<uint8_t> SaveToBytes();
  // Reads the file at `path`; a file that cannot be opened raises the
  // open error naming it.
  void LoadFromFile(const std::string& path);

  TLcfPlayer Heroes;
  TLcfJob Classes;
  TLcfSkill Skills;
  TLcfItem Items;
  TLcfMonster Monsters;
  TLcfMonGroup MonsterGroups;
  TLcfGround Terrain;
  TLcfAttrib Attributes;
  TLcfStatus Conditions;
  TLcfAnimation Animations;
  TLcfChipSet ChipSets;
  TLcfVocabulary Vocabulary;
  TLcfSystem System;
  TLcfSwitch Switches;
  TLcfVariable Variables;
  TLcfCommonEvent CommonEvents;
  TLcfAnimation2 BattlerAnimations;
  TLcfBattle Battle;
};

// The game's database.
TLcfDataBase& DataBase();

}  // namespace zorv
