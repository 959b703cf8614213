// The runtime heroes: one for every hero record of the database, whether in
// the party or not, with level and experience, stat bonuses, five equipment
// slots, learned skills, name, title and graphics, a class, battle commands
// and the automatic battle action. Saved as one list of the save file.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "battlers/BattleAnimationPlayer.h"
#include "battlers/LGD_Unit.h"
#include "data/Catalog.h"
#include "data/LD_Player.h"

namespace zorv {

class TLcfItemItem;
class TLcfJobItem;

// "\001" in the name or title: the hero record's text is shown.
inline constexpr const char* kUseRecordText = "\001";
inline constexpr int32_t kMaxExp = 9999999;
// The experience of a level that can never be reached.
inline constexpr int32_t kUnreachableExp = 10000000;

// Equipment slots.
inline constexpr int kSlotWeapon = 0;
inline constexpr int kSlotShield = 1;  // or a second weapon
inline constexpr int kSlotArmour = 2;
inline constexpr int kSlotHelmet = 3;
inline constexpr int kSlotAccessory = 4;

// A hero's sprite drawn semi-transparent.
inline constexpr int32_t kSpriteTransparent = 3;

class TLcfgPlayerItem : public TLcfgUnitItem {
 public:
  explicit TLcfgPlayerItem(int32_t id);

  void DescribeFields(TCatalogFields& fields) override;
  // A new game's hero: the record's initial level with its experience, HP
  // and SP, its flags, the skills up to that level, its initial equipment.
  void Clear() override;
  // A saved hero. The four flags (two weapons, lock equipment, auto battle,
  // mighty guard) are written only while set, so a flag whose chunk is not
  // there was off when the game was saved, whatever the database gives a
  // new game's hero.
  void ReadFromStream(TStreamReader& stream) override;

  // The database's record of this hero; raises the hero error when missing.
  [[nodiscard]] const TLcfPlayerItem& Record() const;

  // --- Names and graphics ---
  [[nodiscard]] std::string DisplayName() const;
  void SetName(const std::string& name);
  [[nodiscard]] std::string Title() const;
  void SetTitle(const std::string& title);
  [[nodiscard]] std::string SpriteName() const;
  [[nodiscard]] int32_t SpriteIndex() const;
  [[nodiscard]] int32_t SpriteFlags() const;
  void SetSprite(const std::string& name, int32_t index, bool transparent);
  [[nodiscard]] std::string FaceName() const;
  [[nodiscard]] int32_t FaceIndex() const;
  void SetFace(const std::string& name, int32_t index);
  // The class for display and usability: the override, or the record's.
  [[nodiscard]] int32_t ClassId() const;
  [[nodiscard]] int32_t BattlerAnimation() const;
  void SetBattlerAnimation(int32_t id);

  // --- Level and experience ---
  [[nodiscard]] int32_t ExpForLevel(int level) const;
  [[nodiscard]] int32_t NextLevelExp() const { return ExpForLevel(Level + 1); }
  [[nodiscard]] int MaxReachableLevel() const;
  void GainExp(int amount, bool showMessages);
  void LoseExp(int amount);
  void ChangeLevel(int delta, bool showMessages);
  // Stat: one of the six curves.
  void ChangeBonus(TStatCurve stat, int delta);
  // The curve value of the curve owner; 0 for levels outside 1-99.
  [[nodiscard]] int32_t CurveValue(TStatCurve stat, int level) const;

  // --- Skills (ascending, no duplicates) ---
  // Whether the skill was new.
  bool LearnSkill(int id);
  void ForgetSkill(int id);
  [[nodiscard]] bool KnowsSkill(int id) const;
  [[nodiscard]] int SkillAt(int index) const;
  [[nodiscard]] int SkillCount() const;

  // --- Equipment ---
  // The item ID in a slot; 0 for an empty slot or one outside 0-4.
  [[nodiscard]] int Equipment(int slot) const;
  // A slot outside 0-4 is a programming error (std::out_of_range).
  [[nodiscard]] bool CanEquip(int slot, int item) const;
  void Equip(int slot, int item);
  void Unequip(int slot) { Equip(slot, 0); }
  [[nodiscard]] bool IsEquipped(int item) const;
  void PlaceEquipment(int slot, int item);
  [[nodiscard]] int EquippableCount(int slot) const;
  [[nodiscard]] int EquippableAt(int slot, int n) const;
  // The hero may use the item by the database's usability lists.
  [[nodiscard]] bool MayUseItem(const TLcfItemItem& item) const;

  void ChangeClass(int classId, bool resetLevel, bool showMessages, int statMode, int skillMode);

  // --- Battle commands (rows 0-5, the list ends at the first value <= 0) ---
  [[nodiscard]] int32_t BattleCommand(int index) const;
  void AddBattleCommand(int32_t id);
  void RemoveBattleCommand(int32_t id);
  void ClearBattleCommands();

  void ApplyEquipmentConditions();
  // The party took a step: its step counter is `steps`.
  void StepConditionEffects(int32_t steps);
  // Item ID and count, sorted by item ID.
  void BuildBattleItems();

  // --- Battler answers ---
  [[nodiscard]] std::string Name() const override { return DisplayName(); }
  [[nodiscard]] int MaxHp() const override;
  [[nodiscard]] int MaxSp() const override;
  [[nodiscard]] int BaseAttack() const override;
  [[nodiscard]] int BaseDefense() const override;
  [[nodiscard]] int BaseSpirit() const override;
  [[nodiscard]] int BaseAgility() const override;
  [[nodiscard]] int WeaponAgility() const override;
  [[nodiscard]] int AttributeRank(int attribute) const override;
  [[nodiscard]] int ConditionRank(int condition) const override;
  [[nodiscard]] bool HasWeaponAttribute(int attribute) const override;
  [[nodiscard]] int WeaponConditionChance(int condition) const override;
  [[nodiscard]] int ArmourConditionResistance(int condition) const override;
  [[nodiscard]] double CriticalChance() const override;
  [[nodiscard]] int HitRate() const override;
  [[nodiscard]] bool HasMightyGuard() const override { return MightyGuard; }
  [[nodiscard]] bool HasPreemptive() const override;
  [[nodiscard]] bool HasAttackTwice() const override;
  [[nodiscard]] bool HasAttackAll() const override;
  [[nodiscard]] bool HasIgnoreEvasion() const override;
  [[nodiscard]] bool HasPreventCritical() const override;
  [[nodiscard]] bool HasRaiseEvasion() const override;
  [[nodiscard]] bool HasHalfSpCost() const override;
  [[nodiscard]] bool HasNoTerrainDamage() const override;
  [[nodiscard]] int WeaponSpCost() const override;
  [[nodiscard]] bool IsSameSide(const TLcfgUnitItem& other) const override { return other.IsHero(); }
  [[nodiscard]] bool IsHero() const override { return true; }
  [[nodiscard]] bool IsMonster() const override { return false; }
  [[nodiscard]] bool CanUseItem(int item) override;
  void ChooseAction() override;
  [[nodiscard]] int StrikeAttack() const override;
  [[nodiscard]] bool StrikeHasAttribute(int attribute) const override;

  // The equipped item record of a slot, or nullptr.
  [[nodiscard]] const TLcfItemItem* EquippedItem(int slot) const;
  // The weapon in the hand in use, or nullptr.
  [[nodiscard]] const TLcfItemItem* WeaponInUseItem() const;
  // This hero's place in the party, or -1.
  [[nodiscard]] int PartyIndex() const;

  // --- Saved fields (besides the battler's HP, SP, conditions, class
  // override and row) ---
  std::string NameOverride = kUseRecordText;
  std::string TitleOverride = kUseRecordText;
  std::string SpriteNameOverride;  // empty: the record's sprite
  int32_t SpriteIndexOverride = 0;
  int32_t SpriteFlagsOverride = 0;
  std::string FaceNameOverride;  // empty: the record's face
  int32_t FaceIndexOverride = 0;
  int32_t Level = 1;
  int32_t Exp = 0;
  int32_t MaxHpBonus = 0, MaxSpBonus = 0;
  int32_t AttackBonus = 0, DefenseBonus = 0, SpiritBonus = 0, AgilityBonus = 0;
  int32_t SkillCountStored = 0;
  std::vector<uint16_t> Skills;
  std::array<uint16_t, kEquipmentSlotCount> EquipmentSlots{};
  TBattleCommands Commands{};
  bool CommandsCustomized = false;
  bool TwoWeapons = false, LockEquipment = false, AutoBattle = false, MightyGuard = false;
  int32_t BattlerAnimationOverride = 0;

  // --- Runtime only ---
  int WeaponInUse = 0;         // 0 the right hand (slot 0), 1 the left hand (slot 1)
  bool BattleAuto = false;     // acts by itself in this battle
  bool ClassChanging = false;  // a class change is in progress
  // Set by an event: while the hero's battle command is this one, its
  // attack strikes `RepeatCount` times over.
  int32_t RepeatedCommand = 0;
  int32_t RepeatCount = 1;
  // The battle command the hero's current action was chosen with (0: none,
  // as for an automatic action).
  int32_t CurrentCommand = 0;
  std::vector<std::pair<int, int>> BattleItems;

 protected:
  [[nodiscard]] bool KeepsCondition(int id) const override;
  void RefreshPose() override;
  void AfterFullRecovery() override;

 private:
  // The class record when the class override is above 0, else nullptr.
  [[nodiscard]] const TLcfJobItem* CurveClass() const;
  // Level and skill pairs of the curve owner's learning list.
  [[nodiscard]] std::vector<std::pair<int, int>> LearningList(bool classList) const;
  void LearnSkillsForLevels(int from, int to, bool showMessages);
  void CheckSlot(int slot) const;
  // Stores an item in a slot without the inventory or conditions; a hand
  // then frees the other hand of a two-handed weapon.
  void PlaceInSlot(int slot, int item);
  // Gives the slot's item back to the inventory and takes off its conditions.
  void ReleaseSlot(int slot);
  void GrantConditions(const TLcfItemItem& item);
  void RevokeConditions(const TLcfItemItem& item);
  void BeginCommandEdit();
  void LimitHpSp();
  int32_t* Bonus(TStatCurve stat);
  // Both hands hold weapons.
  [[nodiscard]] bool DualWielding() const;
};

class TLcfgPlayer : public TCatalogOf<TLcfgPlayerItem> {
 public:
  // The hero with that ID; raises the hero error when there is none.
  [[nodiscard]] TLcfgPlayerItem& Get(int32_t id) const;
  // One cleared hero per hero record.
  void Reset();
  // A save: then the heroes the save lacks, cleared.
  void ReadFromStream(TStreamReader& stream) override;

  // The party's rows, places, facings and gauges at a battle's start.
  void SetUpBattle(const TBattleSetUp& setUp);
  // The party changed during a battle: everyone is placed again.
  void PlaceAgain(const TBattleSetUp& setUp);
  // After the opening messages, by where the monsters stand.
  void UpdateFacings(int condition);
  // Every battle frame: the party's effects, popups and animation.
  void Update();

  void ShowPartyAnimation(int32_t animation, bool mirror, int target) { animation_.Show(animation, mirror, target); }
  [[nodiscard]] TLcfgAnimationPlayer& PartyAnimation() { return animation_; }

 private:
  void Place(const TBattleSetUp& setUp, bool again);

  TLcfgAnimationPlayer animation_;
};

}  // namespace zorv
