/*
 * Holds the runtime state of the heroes and answers what battles and menus ask of it. A hero
 * stores only its changes against the database record: names, graphics, stat bonuses, learnt
 * skills, worn items and class. The stat, skill and text answers are worked out from record,
 * class, level and equipment on demand, so a changed level or slot shows at once. Experience
 * drives the level, the level drives the curves, and HP and SP are cut afterwards. The list at the
 * end keeps a hero for each database record and places the party for battle.
 */
#include "battlers/LGD_Player.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <map>
#include <stdexcept>

#include "battlers/BattlerLinks.h"
#include "battlers/LGD_Monster.h"
#include "data/DataBaseObj.h"
#include "data/Random.h"
#include "scenebase/GameContext.h"

namespace zorv {
namespace {

// The writer's default of a chunk that is always written: no value equals it.
constexpr int32_t kAlwaysWritten = std::numeric_limits<int32_t>::min();

// Upper bounds applied after curve, bonus and equipment are summed. The sum itself may run past
// them or below zero before it is cut.
constexpr int kMaxStat = 999;
constexpr int kMaxHpLimit = 9999;
constexpr int kMaxSpLimit = 999;
constexpr int kMaxBattleItems = 99;

// Works in 64 bits so that callers can add two 32-bit values and cut the result without overflow
// on the way.
int64_t ClampTo(int64_t v, int64_t lo, int64_t hi) { return v < lo ? lo : (v > hi ? hi : v); }

// Null means both an empty slot (ID 0) and an ID the database lacks, so callers need a single test
// for the two.
const TLcfItemItem* ItemRecord(int id) { return id != 0 ? DataBase().Items.Find(id) : nullptr; }

// The IDs of a flag set of an item, 1 .. count.
std::vector<int> ItemConditions(const TLcfItemItem& item) {
  // The stored count is cut to the size of the flag array, so a count larger than the array cannot
  // read past its end. Flag k - 1 stands for condition k: flags 0, 1, 1 give the IDs 2 and 3.
  std::vector<int> ids;
  const auto n = static_cast<int>(ClampTo(item.ConditionCount, 0, static_cast<int64_t>(item.Conditions.size())));
  for (int k = 1; k <= n; ++k) {
    if (item.Conditions[static_cast<size_t>(k - 1)] != 0) ids.push_back(k);
  }
  return ids;
}

// Armour in mode 1 puts its conditions on the wearer. In mode 0 the same flags are read as
// resistances, see ArmourConditionResistance.
bool GrantsConditions(const TLcfItemItem& item) { return item.IsArmour() && item.ConditionMode == 1; }

}  // namespace

// Clear called from here runs this class's version, so a new hero starts with the level, skills
// and equipment of its record.
TLcfgPlayerItem::TLcfgPlayerItem(int32_t id) : TLcfgUnitItem(id) { Clear(); }

// The numbers identify the chunks in saved data. Changing or reusing one would make existing saves
// load into the wrong field.
void TLcfgPlayerItem::DescribeFields(TCatalogFields& f) {
  // Name and title are always written: the reader treats a stored "\001"
  // and a missing chunk alike.
  f.String(1, "name", NameOverride, false);
  f.String(2, "title", TitleOverride, false);
  f.String(11, "sprite_name", SpriteNameOverride);
  f.Int(12, "sprite_index", SpriteIndexOverride);
  f.Int(13, "sprite_flags", SpriteFlagsOverride);
  f.String(21, "face_name", FaceNameOverride);
  f.Int(22, "face_index", FaceIndexOverride);
  f.Int(31, "level", Level, kAlwaysWritten, 1);
  f.Int(32, "exp", Exp, kAlwaysWritten, 0);
  f.Int(33, "max_hp_bonus", MaxHpBonus, kAlwaysWritten, 0);
  f.Int(34, "max_sp_bonus", MaxSpBonus, kAlwaysWritten, 0);
  f.Int(41, "attack_bonus", AttackBonus);
  f.Int(42, "defense_bonus", DefenseBonus);
  f.Int(43, "spirit_bonus", SpiritBonus);
  f.Int(44, "agility_bonus", AgilityBonus);
  f.Int(51, "skill_count", SkillCountStored, kAlwaysWritten, 0);
  f.Buffer(52, "skills", Skills);
  f.Block(61, "equipment", EquipmentSlots.data(), sizeof(EquipmentSlots), TElementType::UInt16);
  f.Int(71, "hp", HP, kAlwaysWritten, 0);
  f.Int(72, "sp", SP, kAlwaysWritten, 0);
  f.Block(80, "battle_commands", Commands.data(), sizeof(Commands), TElementType::Int32);
  f.Int(81, "condition_count", ConditionCount);
  f.Buffer(82, "conditions", ConditionTurnList);
  f.Bool(83, "commands_customized", CommandsCustomized);
  // The default is -1, not 0: -1 means the class was never changed, while 0 is a change to no
  // class at all.
  f.Int(90, "class_override", ClassOverride, -1);
  f.Int(91, "row", Row);
  f.Bool(92, "two_weapons", TwoWeapons);
  f.Bool(93, "lock_equipment", LockEquipment);
  f.Bool(94, "auto_battle", AutoBattle);
  f.Bool(95, "mighty_guard", MightyGuard);
  f.Int(96, "battler_animation", BattlerAnimationOverride);
}

// Returns the hero to its starting state. The order matters: the level comes before the curves and
// the skills, and TwoWeapons before the equipment, because CanEquip reads it to decide what the
// shield slot takes.
void TLcfgPlayerItem::Clear() {
  TLcfgUnitItem::Clear();
  NameOverride = kUseRecordText;
  TitleOverride = kUseRecordText;
  WeaponInUse = 0;
  BattleAuto = false;
  ClassChanging = false;
  RepeatedCommand = 0;
  RepeatCount = 1;
  CurrentCommand = 0;
  BattleItems.clear();
  Commands.fill(kNoBattleCommand);
  // A hero the database lacks (from an older save) keeps the plain state.
  const TLcfPlayerItem* record = DataBase().Heroes.Find(ID);
  if (record == nullptr) return;
  Level = static_cast<int32_t>(ClampTo(record->InitialLevel, 1, kMaxLevel));
  // Starts at exactly the requirement of the initial level, so that the next GainExp or LoseExp
  // finds level and experience in agreement.
  Exp = ExpForLevel(Level);
  HP = std::max(0, record->GetCurve(TStatCurve::MaxHp, Level));
  SP = std::max(0, record->GetCurve(TStatCurve::MaxSp, Level));
  TwoWeapons = record->TwoWeapons;
  LockEquipment = record->LockEquipment;
  AutoBattle = record->AutoBattle;
  MightyGuard = record->MightyGuard;
  Commands = record->BattleCommands;
  for (const auto& [level, skill] : LearningList(false)) {
    if (level <= Level) LearnSkill(skill);
  }
  std::array<int32_t, kEquipmentSlotCount> initial{};
  for (int slot = 0; slot < kEquipmentSlotCount; ++slot) initial[slot] = record->GetInitialEquipment(slot);
  // Drops the second item before anything is placed. PlaceInSlot empties the opposite hand, so
  // placing a shield after a two-handed weapon would remove the weapon instead of the shield.
  if (initial[kSlotWeapon] != 0 && initial[kSlotShield] != 0) {
    const TLcfItemItem* weapon = ItemRecord(initial[kSlotWeapon]);
    const TLcfItemItem* second = ItemRecord(initial[kSlotShield]);
    if ((weapon != nullptr && weapon->IsTwoHanded()) || (second != nullptr && second->IsTwoHanded())) {
      initial[kSlotShield] = 0;
    }
  }
  for (int slot = 0; slot < kEquipmentSlotCount; ++slot) {
    // An initial item that the hero may not wear leaves the slot empty.
    PlaceInSlot(slot, CanEquip(slot, initial[slot]) ? initial[slot] : 0);
  }
  ApplyEquipmentConditions();
}

// Clear fills in the record's starting values first, so chunks absent from the stream keep them.
// The four flags are the exception: they go back to false, otherwise a flag the class had switched
// off would return from the record on loading.
void TLcfgPlayerItem::ReadFromStream(TStreamReader& stream) {
  Clear();
  TwoWeapons = LockEquipment = AutoBattle = MightyGuard = false;
  ReadChunks(stream, false);
}

const TLcfPlayerItem& TLcfgPlayerItem::Record() const { return DataBase().Heroes.Get(ID); }

// Null for both -1 and 0, in which case the hero's own curves, ranks and experience values apply.
// The class named in the hero's record gives none of these; it shows up only through ClassId.
const TLcfJobItem* TLcfgPlayerItem::CurveClass() const {
  return ClassOverride > 0 ? &DataBase().Classes.Get(ClassOverride) : nullptr;
}

// --- Names and graphics -----------------------------------------------------

std::string TLcfgPlayerItem::DisplayName() const {
  return NameOverride == kUseRecordText ? Record().Name : NameOverride;
}

// A name equal to the record's is stored as the marker, so setting the original name again undoes
// the override.
void TLcfgPlayerItem::SetName(const std::string& name) { NameOverride = name == Record().Name ? kUseRecordText : name; }

std::string TLcfgPlayerItem::Title() const { return TitleOverride == kUseRecordText ? Record().Title : TitleOverride; }

void TLcfgPlayerItem::SetTitle(const std::string& title) {
  TitleOverride = title == Record().Title ? kUseRecordText : title;
}

std::string TLcfgPlayerItem::SpriteName() const {
  return SpriteNameOverride.empty() ? Record().CharSetName : SpriteNameOverride;
}

// The name override decides for the whole sprite. Without one, the stored index and flags are
// ignored and the record supplies all three, so an index never gets combined with a foreign
// picture.
int32_t TLcfgPlayerItem::SpriteIndex() const {
  return SpriteNameOverride.empty() ? Record().CharSetIndex : SpriteIndexOverride;
}

int32_t TLcfgPlayerItem::SpriteFlags() const {
  if (SpriteNameOverride.empty()) return Record().Transparent ? kSpriteTransparent : 0;
  return SpriteFlagsOverride;
}

void TLcfgPlayerItem::SetSprite(const std::string& name, int32_t index, bool transparent) {
  const TLcfPlayerItem& record = Record();
  // All three parts must match the record before the override is dropped; a change of transparency
  // alone is enough to keep it.
  if (name == record.CharSetName && index == record.CharSetIndex && transparent == record.Transparent) {
    SpriteNameOverride.clear();
    SpriteIndexOverride = 0;
    SpriteFlagsOverride = 0;
    return;
  }
  SpriteNameOverride = name;
  SpriteIndexOverride = index;
  SpriteFlagsOverride = transparent ? kSpriteTransparent : 0;
}

std::string TLcfgPlayerItem::FaceName() const {
  return FaceNameOverride.empty() ? Record().FaceName : FaceNameOverride;
}

int32_t TLcfgPlayerItem::FaceIndex() const { return FaceNameOverride.empty() ? Record().FaceIndex : FaceIndexOverride; }

void TLcfgPlayerItem::SetFace(const std::string& name, int32_t index) {
  const TLcfPlayerItem& record = Record();
  if (name == record.FaceName && index == record.FaceIndex) {
    FaceNameOverride.clear();
    FaceIndexOverride = 0;
    return;
  }
  FaceNameOverride = name;
  FaceIndexOverride = index;
}

// An override of 0 counts here and answers "no class", unlike in CurveClass, where 0 and -1 lead
// to the same result.
int32_t TLcfgPlayerItem::ClassId() const { return ClassOverride != -1 ? ClassOverride : Record().ClassID; }

int32_t TLcfgPlayerItem::BattlerAnimation() const {
  return BattlerAnimationOverride != 0 ? BattlerAnimationOverride : Record().BattlerAnimation;
}

void TLcfgPlayerItem::SetBattlerAnimation(int32_t id) { BattlerAnimationOverride = id; }

// --- Level and experience ---------------------------------------------------

int32_t TLcfgPlayerItem::CurveValue(TStatCurve stat, int level) const {
  if (const TLcfJobItem* job = CurveClass()) return job->GetCurve(stat, level);
  return Record().GetCurve(stat, level);
}

// The total experience at which a level begins; 0 below level 2. With base 30, increase 20 and
// correction 10, level 2 needs 10 + 30 + 20 = 60 and level 3 needs 20 + 60 + 60 = 140. The class
// supplies the values when there is one, so a class change alters the requirement of every level
// above 1.
int32_t TLcfgPlayerItem::ExpForLevel(int level) const {
  if (level < 2) return 0;
  double base = 0, increase = 0, correction = 0;
  if (const TLcfJobItem* job = CurveClass()) {
    base = job->ExpBase;
    increase = job->ExpIncrease;
    correction = job->ExpCorrection;
  } else if (const TLcfPlayerItem* record = DataBase().Heroes.Find(ID)) {
    base = record->ExpBase;
    increase = record->ExpIncrease;
    correction = record->ExpCorrection;
  } else {
    return 0;
  }
  // The requirement at step e of the sum up to `level`; every value is a
  // whole number below 2^53, so the doubles are exact.
  const double l1 = level - 1.0;
  const auto at_step = [&](double e) {
    return std::trunc(l1 * correction + l1 * base + increase * (e - 1.0) * e / 2.0);
  };
  // The sum stops at the first step past the limit: with a growing sum
  // that is the last step, with a shrinking one the first.
  const double highest = increase >= 0 ? at_step(level) : at_step(2);
  if (highest > kMaxExp) return kUnreachableExp;
  // The lower bound keeps a strongly negative sum inside the range of the result type, where the
  // conversion would otherwise be undefined.
  return static_cast<int32_t>(std::max<double>(at_step(level), std::numeric_limits<int32_t>::min()));
}

// Searches downwards, so the result is the highest level whose requirement fits under the
// experience limit, even when a lower one does not. A hero without a record stays at 1.
int TLcfgPlayerItem::MaxReachableLevel() const {
  const TLcfPlayerItem* record = DataBase().Heroes.Find(ID);
  // The curves end at level 99, whatever the record says.
  const int top = record != nullptr ? static_cast<int>(ClampTo(record->MaxLevel, 1, kMaxLevel)) : 1;
  for (int level = top; level > 1; --level) {
    if (ExpForLevel(level) <= kMaxExp) return level;
  }
  return 1;
}

// Pairs of level and skill ID. With classList set, the class's list replaces the hero's, but only
// while a class override is active; otherwise the hero's own list is used. It is empty when the
// record is missing.
std::vector<std::pair<int, int>> TLcfgPlayerItem::LearningList(bool classList) const {
  std::vector<std::pair<int, int>> list;
  const TLcfJobItem* job = classList ? CurveClass() : nullptr;
  if (job != nullptr) {
    for (int i = 0; i < job->Skills.Count(); ++i)
      list.emplace_back(job->Skills.Items(i)->Level, job->Skills.Items(i)->SkillID);
  } else if (const TLcfPlayerItem* record = DataBase().Heroes.Find(ID)) {
    for (int i = 0; i < record->Skills.Count(); ++i) {
      list.emplace_back(record->Skills.Items(i)->Level, record->Skills.Items(i)->SkillID);
    }
  }
  return list;
}

void TLcfgPlayerItem::LearnSkillsForLevels(int from, int to, bool showMessages) {
  const TLcfVocabulary& vocabulary = DataBase().Vocabulary;
  for (const auto& [level, skill] : LearningList(true)) {
    // During a class change the level 1 skills are due as well. GainExp asks from the old level +
    // 1, so after a restart at level 1 the range begins at 2 and would miss them.
    const bool due = (level >= from && level <= to) || (ClassChanging && level == 1);
    // LearnSkill is called for its effect too: it refuses a skill already known, and that also
    // suppresses the message.
    if (!due || !LearnSkill(skill)) continue;
    if (showMessages) {
      const TLcfSkillItem* record = DataBase().Skills.Find(skill);
      BattlerHost().AddMessage((record != nullptr ? record->Name : std::string()) + vocabulary.SkillLearned);
    }
  }
}

// Adds experience and raises the level as far as it reaches, one level at a time. The amount may
// be negative, as when ChangeLevel aims at a lower total, but the level never falls here; LoseExp
// does that.
void TLcfgPlayerItem::GainExp(int amount, bool showMessages) {
  Exp = static_cast<int32_t>(ClampTo(int64_t{Exp} + amount, 0, kMaxExp));
  const int old_level = Level;
  const int top = MaxReachableLevel();
  while (Level < top && Exp >= ExpForLevel(Level + 1)) ++Level;
  // A class change enters even without a new level, because its level 1 skills still have to be
  // learnt.
  if (Level > old_level || ClassChanging) {
    if (showMessages) {
      const TLcfVocabulary& vocabulary = DataBase().Vocabulary;
      BattlerHost().AddMessage(DisplayName() + "  " + vocabulary.Level + kUseRecordText + std::to_string(Level) +
                               kUseRecordText + vocabulary.LevelUp);
    }
    // The whole range is passed at once: a jump from level 4 to 7 asks for the skills of 5, 6 and
    // 7.
    LearnSkillsForLevels(old_level + 1, Level, showMessages);
    if (showMessages) BattlerHost().AddMessage("");
  }
  LimitHpSp();
}

// The counterpart of GainExp. Levels fall until the experience covers the current one, and 1 is
// the floor. Skills learnt on the way up stay.
void TLcfgPlayerItem::LoseExp(int amount) {
  Exp = static_cast<int32_t>(ClampTo(int64_t{Exp} - amount, 0, kMaxExp));
  while (Level > 1 && Exp < ExpForLevel(Level)) --Level;
  LimitHpSp();
}

// Moves the level by moving the experience to the exact requirement of the target. From level 5
// with a change of -2, the hero ends with the experience at which level 3 begins, and any surplus
// is lost.
void TLcfgPlayerItem::ChangeLevel(int delta, bool showMessages) {
  // Targets below 2 need 0 experience, and targets too high are cut by the experience limit and
  // MaxReachableLevel, so the wide range here only keeps the arithmetic within bounds.
  const auto target = static_cast<int>(ClampTo(int64_t{Level} + delta, -1000000, 1000000));
  if (delta >= 0) {
    GainExp(static_cast<int>(int64_t{ExpForLevel(target)} - Exp), showMessages);
  } else {
    LoseExp(static_cast<int>(int64_t{Exp} - ExpForLevel(target)));
  }
}

int32_t* TLcfgPlayerItem::Bonus(TStatCurve stat) {
  switch (stat) {
    case TStatCurve::MaxHp:
      return &MaxHpBonus;
    case TStatCurve::MaxSp:
      return &MaxSpBonus;
    case TStatCurve::Attack:
      return &AttackBonus;
    case TStatCurve::Defense:
      return &DefenseBonus;
    case TStatCurve::Spirit:
      return &SpiritBonus;
    case TStatCurve::Agility:
      return &AgilityBonus;
  }
  return &AttackBonus;
}

// The limit applies to the bonus alone and in both directions; the finished stat is cut
// separately. LimitHpSp follows because a smaller maximum may now lie below the current HP or SP.
void TLcfgPlayerItem::ChangeBonus(TStatCurve stat, int delta) {
  const int limit = stat == TStatCurve::MaxHp ? 9999 : 999;
  int32_t& bonus = *Bonus(stat);
  bonus = static_cast<int32_t>(ClampTo(int64_t{bonus} + delta, -limit, limit));
  LimitHpSp();
}

// Cuts only downwards: a raised maximum does not heal.
void TLcfgPlayerItem::LimitHpSp() {
  HP = std::min(HP, MaxHp());
  SP = std::min(SP, MaxSp());
}

// --- Skills -----------------------------------------------------------------

int TLcfgPlayerItem::SkillCount() const {
  // The count and the list are stored separately and may disagree after loading, so the smaller
  // one counts. The other skill methods go through here and do not trust either value alone.
  return static_cast<int>(ClampTo(SkillCountStored, 0, static_cast<int64_t>(Skills.size())));
}

int TLcfgPlayerItem::SkillAt(int index) const {
  return index >= 0 && index < SkillCount() ? Skills[static_cast<size_t>(index)] : 0;
}

bool TLcfgPlayerItem::KnowsSkill(int id) const {
  const int n = SkillCount();
  return std::find(Skills.begin(), Skills.begin() + n, id) != Skills.begin() + n;
}

// Returns true only when the skill is new. IDs outside 1 to 65535 are refused because the list
// stores 16-bit values, and a larger one would turn into a different skill.
bool TLcfgPlayerItem::LearnSkill(int id) {
  if (id < 1 || id > 0xFFFF || KnowsSkill(id)) return false;
  // Entries beyond the valid count are cut off first, or they would become known skills once the
  // count is set to the list's size.
  Skills.resize(static_cast<size_t>(SkillCount()));
  // Inserts in ascending order: 7 goes into 3, 5, 9 as 3, 5, 7, 9. The search relies on the list
  // being sorted already, so additions should come through here.
  Skills.insert(std::lower_bound(Skills.begin(), Skills.end(), static_cast<uint16_t>(id)), static_cast<uint16_t>(id));
  SkillCountStored = static_cast<int32_t>(Skills.size());
  return true;
}

void TLcfgPlayerItem::ForgetSkill(int id) {
  Skills.resize(static_cast<size_t>(SkillCount()));
  Skills.erase(std::remove(Skills.begin(), Skills.end(), id), Skills.end());
  SkillCountStored = static_cast<int32_t>(Skills.size());
}

// --- Equipment --------------------------------------------------------------

void TLcfgPlayerItem::CheckSlot(int slot) const {
  if (slot < 0 || slot >= kEquipmentSlotCount) {
    throw std::out_of_range("LGD_Player: equipment slot " + std::to_string(slot) + " is not 0-4");
  }
}

// Tolerates a bad slot and answers 0, unlike CanEquip and PlaceEquipment, which throw through
// CheckSlot.
int TLcfgPlayerItem::Equipment(int slot) const {
  return slot >= 0 && slot < kEquipmentSlotCount ? EquipmentSlots[static_cast<size_t>(slot)] : 0;
}

const TLcfItemItem* TLcfgPlayerItem::EquippedItem(int slot) const { return ItemRecord(Equipment(slot)); }

// The weapon of the hand that strikes now: WeaponInUse 1 means the shield slot, any other value
// the weapon slot. A shield in that slot, or an empty one, gives null, which the callers treat as
// bare hands.
const TLcfItemItem* TLcfgPlayerItem::WeaponInUseItem() const {
  const TLcfItemItem* item = EquippedItem(WeaponInUse == 1 ? kSlotShield : kSlotWeapon);
  return item != nullptr && item->IsWeapon() ? item : nullptr;
}

bool TLcfgPlayerItem::DualWielding() const {
  const TLcfItemItem* right = EquippedItem(kSlotWeapon);
  const TLcfItemItem* left = EquippedItem(kSlotShield);
  return right != nullptr && left != nullptr && right->IsWeapon() && left->IsWeapon();
}

// One database setting switches the whole game between permission by class and permission by hero.
bool TLcfgPlayerItem::MayUseItem(const TLcfItemItem& item) const {
  if (DataBase().System.EquipByClass != 0) return item.IsUsableByClass(ClassId());
  return item.IsUsableByHero(ID);
}

// Item 0 means taking the slot's item off and fits every valid slot. With TwoWeapons the shield
// slot accepts weapons only, so such a hero cannot carry a shield. Ownership of the item is not
// looked at.
bool TLcfgPlayerItem::CanEquip(int slot, int item) const {
  CheckSlot(slot);
  if (item == 0) return true;
  // An item the database does not have (beyond its count) never fits.
  const TLcfItemItem* record = ItemRecord(item);
  if (record == nullptr || !MayUseItem(*record)) return false;
  switch (slot) {
    case kSlotWeapon:
      return record->Type == kItemWeapon;
    case kSlotShield:
      return record->Type == (TwoWeapons ? kItemWeapon : kItemShield);
    case kSlotArmour:
      return record->Type == kItemArmour;
    case kSlotHelmet:
      return record->Type == kItemHelmet;
    default:
      return record->Type == kItemAccessory;
  }
}

void TLcfgPlayerItem::GrantConditions(const TLcfItemItem& item) {
  if (!GrantsConditions(item)) return;
  for (int c : ItemConditions(item)) {
    const TLcfStatusItem* condition = DataBase().Conditions.Find(c);
    // A condition that does not persist outside battle is granted only during one.
    if (condition != nullptr && (condition->Persists == 1 || InBattle())) AddCondition(c);
  }
}

// Removes each condition without asking whether another worn item grants it too. That question
// belongs to KeepsCondition, which looks at the slots, so the slot must be changed before this is
// called.
void TLcfgPlayerItem::RevokeConditions(const TLcfItemItem& item) {
  if (!GrantsConditions(item)) return;
  for (int c : ItemConditions(item)) RemoveCondition(c);
}

// Empties a slot and returns its item to the inventory. The slot is cleared before the conditions
// go, for the same reason as in Equip.
void TLcfgPlayerItem::ReleaseSlot(int slot) {
  const int old = Equipment(slot);
  if (old == 0) return;
  EquipmentSlots[static_cast<size_t>(slot)] = 0;
  FieldView().AddItem(old, 1);
  if (const TLcfItemItem* record = ItemRecord(old)) RevokeConditions(*record);
}

// Swaps an item with the inventory. Wearing the same item again returns early, so neither the
// inventory nor the conditions are touched. An item that may not be worn is refused silently.
void TLcfgPlayerItem::Equip(int slot, int item) {
  if (!CanEquip(slot, item) || Equipment(slot) == item) return;
  if (slot == kSlotWeapon || slot == kSlotShield) {
    // A cursed two-handed weapon holds both hands.
    const TLcfItemItem* other = EquippedItem(1 - slot);
    if (other != nullptr && other->IsTwoHanded() && other->Cursed) return;
  }
  const int old = Equipment(slot);
  // The slot changes first, so that the old item no longer keeps its
  // conditions when they are taken off.
  EquipmentSlots[static_cast<size_t>(slot)] = static_cast<uint16_t>(item);
  if (old != 0) FieldView().AddItem(old, 1);
  if (item != 0) FieldView().RemoveItem(item, 1);
  if (const TLcfItemItem* record = ItemRecord(old)) RevokeConditions(*record);
  if (const TLcfItemItem* record = ItemRecord(item)) GrantConditions(*record);
  if (slot == kSlotWeapon || slot == kSlotShield) {
    const TLcfItemItem* right = EquippedItem(kSlotWeapon);
    const TLcfItemItem* left = EquippedItem(kSlotShield);
    // A two-handed item in either hand empties the hand that was not just changed. Equipping a
    // two-handed sword beside a shield puts the shield back into the inventory; equipping a shield
    // beside that sword puts the sword back.
    if (right != nullptr && left != nullptr && (right->IsTwoHanded() || left->IsTwoHanded())) ReleaseSlot(1 - slot);
  }
}

// Writes a slot directly: no permission check, no inventory and no conditions. When two hands
// conflict, the other item simply disappears, so this suits setting up equipment and not a swap
// made by the player. Callers that want the item back use Equip.
void TLcfgPlayerItem::PlaceInSlot(int slot, int item) {
  EquipmentSlots[static_cast<size_t>(slot)] = static_cast<uint16_t>(ClampTo(item, 0, 0xFFFF));
  if (slot != kSlotWeapon && slot != kSlotShield) return;
  const int right = Equipment(kSlotWeapon), left = Equipment(kSlotShield);
  if (right == 0 || left == 0) return;
  const TLcfItemItem* right_item = ItemRecord(right);
  const TLcfItemItem* left_item = ItemRecord(left);
  if ((right_item != nullptr && right_item->IsTwoHanded()) || (left_item != nullptr && left_item->IsTwoHanded())) {
    EquipmentSlots[static_cast<size_t>(1 - slot)] = 0;
  }
}

void TLcfgPlayerItem::PlaceEquipment(int slot, int item) {
  CheckSlot(slot);
  PlaceInSlot(slot, item);
}

bool TLcfgPlayerItem::IsEquipped(int item) const {
  if (item == 0) return false;
  return std::find(EquipmentSlots.begin(), EquipmentSlots.end(), item) != EquipmentSlots.end();
}

namespace {

// The same slot rules as CanEquip, but with the item's record at hand and false instead of an
// exception for a bad slot.
bool FitsSlot(const TLcfItemItem& item, int slot, bool twoWeapons) {
  switch (slot) {
    case kSlotWeapon:
      return item.Type == kItemWeapon;
    case kSlotShield:
      return item.Type == (twoWeapons ? kItemWeapon : kItemShield);
    case kSlotArmour:
      return item.Type == kItemArmour;
    case kSlotHelmet:
      return item.Type == kItemHelmet;
    case kSlotAccessory:
      return item.Type == kItemAccessory;
    default:
      return false;
  }
}

}  // namespace

int TLcfgPlayerItem::EquippableCount(int slot) const {
  // Starts at 1 for the empty choice that follows the items. With two fitting items the count is
  // 3: EquippableAt gives them for n = 0 and 1, and 0 for n = 2, which takes the slot's item off.
  int count = 1;
  TLcfgFieldView& party = FieldView();
  for (int i = 0; i < party.InventoryCount(); ++i) {
    const TLcfItemItem* item = ItemRecord(party.ItemIdAt(i));
    if (item != nullptr && MayUseItem(*item) && FitsSlot(*item, slot, TwoWeapons)) ++count;
  }
  return count;
}

int TLcfgPlayerItem::EquippableAt(int slot, int n) const {
  TLcfgFieldView& party = FieldView();
  for (int i = 0; i < party.InventoryCount(); ++i) {
    const TLcfItemItem* item = ItemRecord(party.ItemIdAt(i));
    // The countdown comes last in the condition, so that only fitting items use up a position. The
    // tests must match those in EquippableCount, or list and count drift apart.
    if (item != nullptr && MayUseItem(*item) && FitsSlot(*item, slot, TwoWeapons) && n-- == 0) {
      return party.ItemIdAt(i);
    }
  }
  return 0;
}

// Whether worn armour holds the condition in place. The limit to persistent conditions outside
// battle mirrors GrantConditions, so that armour keeps exactly what it would also grant.
bool TLcfgPlayerItem::KeepsCondition(int id) const {
  const TLcfStatusItem* condition = DataBase().Conditions.Find(id);
  if (condition == nullptr || (condition->Persists != 1 && !InBattle())) return false;
  for (int slot = 0; slot < kEquipmentSlotCount; ++slot) {
    const TLcfItemItem* item = EquippedItem(slot);
    if (item != nullptr && GrantsConditions(*item) && item->HasCondition(id)) return true;
  }
  return false;
}

// A full recovery also takes away conditions that come from armour, so they are put back, and only
// then is the pose chosen, because it depends on them.
void TLcfgPlayerItem::AfterFullRecovery() {
  ApplyEquipmentConditions();
  if (InBattle()) RefreshPose();
}

void TLcfgPlayerItem::ApplyEquipmentConditions() {
  for (int slot = 0; slot < kEquipmentSlotCount; ++slot) {
    if (const TLcfItemItem* item = EquippedItem(slot)) GrantConditions(*item);
  }
}

// The order is the priority: a dead hero lies down whatever else applies, and a visible condition
// hides the defending pose.
void TLcfgPlayerItem::RefreshPose() {
  if (HP == 0) {
    Pose = kPoseDead;
  } else if (TopCondition() != 0) {
    Pose = kPoseCondition;
  } else if (Action.Kind == kActionBasic && Action.Basic == kBasicDefend) {
    Pose = kPoseDefend;
  } else {
    Pose = kPoseIdle;
  }
}

// --- Class change -----------------------------------------------------------

void TLcfgPlayerItem::ChangeClass(int classId, bool resetLevel, bool showMessages, int statMode, int skillMode) {
  const int old_override = ClassOverride;
  const int old_level = Level;
  const std::vector<uint16_t> old_skills(Skills.begin(), Skills.begin() + SkillCount());
  const int old_hp = HP, old_sp = SP;
  const int old_values[kStatCurveCount] = {MaxHp(),           MaxSp(),           EffectiveAttack(), EffectiveDefense(),
                                           EffectiveSpirit(), EffectiveAgility()};

  ClassOverride = classId;
  // Stays set until the end, because GainExp and LearnSkillsForLevels read it while the level is
  // rebuilt.
  ClassChanging = classId != old_override;
  const bool changed = ClassChanging;

  if (classId == 0) {
    const TLcfPlayerItem& record = Record();
    TwoWeapons = record.TwoWeapons;
    LockEquipment = record.LockEquipment;
    AutoBattle = record.AutoBattle;
    MightyGuard = record.MightyGuard;
    BattlerAnimationOverride = record.BattlerAnimation;
    Commands = record.BattleCommands;
  } else if (classId > 0) {
    const TLcfJobItem& job = DataBase().Classes.Get(classId);
    TwoWeapons = job.TwoWeapons;
    LockEquipment = job.LockEquipment;
    AutoBattle = job.AutoBattle;
    MightyGuard = job.MightyGuard;
    BattlerAnimationOverride = job.BattlerAnimation;
    Commands = job.BattleCommands;
  }
  // From here on the hero's own command list counts. Without this, BattleCommand would go on
  // answering from the record and the class's commands would not appear.
  CommandsCustomized = true;

  // Skills are cleared before the level is rebuilt, so that the new list is learnt from an empty
  // start. Choosing the present class again keeps equipment and skills.
  if (changed) {
    for (int slot = 0; slot < kEquipmentSlotCount; ++slot) Unequip(slot);
    Skills.clear();
    SkillCountStored = 0;
  }
  // Gives up all experience, so that the climb below follows the new class's requirements.
  LoseExp(Exp);
  if (!resetLevel) {
    // From level 1, a change of old_level - 1 leads back to the old level: 1 + 11 = 12. If the new
    // curve cannot reach it, the hero stops at the highest reachable level. Messages are held back
    // in skill mode 0, where the skills learnt here are discarded again.
    ChangeLevel(old_level - 1, showMessages && skillMode > 0 && changed);
  } else if (skillMode > 0 && changed) {
    const size_t before = Skills.size();
    LearnSkillsForLevels(1, 1, showMessages);
    if (showMessages && Skills.size() != before) BattlerHost().AddMessage("");
  }

  // Mode 0 restores the old skills alone, mode 2 adds them to the new ones, and any other mode
  // keeps what the new class has taught.
  if (skillMode == 0) {
    Skills = old_skills;
    SkillCountStored = static_cast<int32_t>(Skills.size());
  } else if (skillMode == 2) {
    for (uint16_t skill : old_skills) LearnSkill(skill);
  }

  // The same order as old_values above; the loops below pair the two by index.
  const TStatCurve stats[kStatCurveCount] = {TStatCurve::MaxHp,   TStatCurve::MaxSp,  TStatCurve::Attack,
                                             TStatCurve::Defense, TStatCurve::Spirit, TStatCurve::Agility};
  const auto current = [this](TStatCurve stat) {
    switch (stat) {
      case TStatCurve::MaxHp:
        return MaxHp();
      case TStatCurve::MaxSp:
        return MaxSp();
      case TStatCurve::Attack:
        return EffectiveAttack();
      case TStatCurve::Defense:
        return EffectiveDefense();
      case TStatCurve::Spirit:
        return EffectiveSpirit();
      case TStatCurve::Agility:
        return EffectiveAgility();
    }
    return 0;
  };
  // Runs after the level is final, since current() reads the curves at the present level. Modes
  // other than 0 to 3 leave the bonuses alone.
  switch (statMode) {
    case 0:
      // Shifts each bonus by the difference, so that the stat comes out as before, as far as the
      // bonus limits allow.
      for (int i = 0; i < kStatCurveCount; ++i) ChangeBonus(stats[i], old_values[i] - current(stats[i]));
      break;
    case 1:
      // The same shift, aimed at half the old value. An old attack of 81 gives the target 40; if
      // the new class yields 55, the bonus falls by 15.
      for (int i = 0; i < kStatCurveCount; ++i) ChangeBonus(stats[i], old_values[i] / 2 - current(stats[i]));
      break;
    case 2: {
      const TLcfJobItem& job = DataBase().Classes.Get(classId);
      for (TStatCurve stat : stats) {
        *Bonus(stat) = 0;
        // Brings the stat down to the class's level 1 value while the level itself stays. With 20
        // at level 1 and 75 at the present level, the bonus becomes -55.
        ChangeBonus(stat, job.GetCurve(stat, 1) - job.GetCurve(stat, Level));
      }
      break;
    }
    case 3:
      for (TStatCurve stat : stats) *Bonus(stat) = 0;
      break;
    default:
      break;
  }

  // A knocked-out hero stays at 0 HP.
  HP = HasCondition(kKnockedOutCondition) ? 0 : static_cast<int32_t>(ClampTo(old_hp, 1, MaxHp()));
  // Uses the SP from before the change, because rebuilding the level from 1 has cut the current
  // value to the small maximum of that level.
  SP = static_cast<int32_t>(ClampTo(old_sp, 0, MaxSp()));
  ClassChanging = false;
}

// --- Battle commands --------------------------------------------------------

int32_t TLcfgPlayerItem::BattleCommand(int index) const {
  if (index < 0 || index >= kBattleCommandRows) return kNoBattleCommand;
  return CommandsCustomized ? Commands[static_cast<size_t>(index)] : Record().GetBattleCommand(index);
}

// Copies the record's commands on the first edit, so that adding or removing one starts from what
// the hero already shows. Later calls return at once, or they would undo earlier edits.
void TLcfgPlayerItem::BeginCommandEdit() {
  if (CommandsCustomized) return;
  Commands = Record().BattleCommands;
  CommandsCustomized = true;
}

// Puts a command into the first free row. An ID unknown to the database, a command already listed
// or a full list changes nothing.
void TLcfgPlayerItem::AddBattleCommand(int32_t id) {
  if (id < 1 || id > DataBase().Battle.Commands.Count()) return;
  BeginCommandEdit();
  for (size_t i = 0; i < kBattleCommandRows; ++i) {
    if (Commands[i] == id) return;
    if (Commands[i] <= 0) {
      Commands[i] = id;
      // Ends the list behind the new command, since old entries may still stand there. Clearing 1,
      // 2, 3 leaves 0, 2, 3; adding 5 gives 5, 0, 3, and the 3 stays behind the end.
      Commands[i + 1] = 0;
      return;
    }
  }
}

void TLcfgPlayerItem::RemoveBattleCommand(int32_t id) {
  BeginCommandEdit();
  for (size_t i = 0; i < kBattleCommandRows; ++i) {
    if (Commands[i] <= 0) return;
    if (Commands[i] != id) continue;
    // Closes the gap by moving the later rows up. The last step reads the entry at
    // kBattleCommandRows, so the array needs one entry more than there are rows.
    for (size_t j = i; j < kBattleCommandRows; ++j) Commands[j] = Commands[j + 1];
    return;
  }
}

void TLcfgPlayerItem::ClearBattleCommands() {
  BeginCommandEdit();
  // A first entry of 0 is enough, because adding and removing stop at the first value not above 0.
  Commands[0] = 0;
}

// --- Map effects and battle items -------------------------------------------

void TLcfgPlayerItem::StepConditionEffects(int32_t steps) {
  const auto flash = [] {
    BattlerHost().FlashScreen(31, 10, 10, 20, 6);
  };
  for (int id : ActiveConditions()) {
    const TLcfStatusItem& c = *DataBase().Conditions.Find(id);
    if (c.MapHpSteps > 0 && steps % c.MapHpSteps == 0) {
      // Kind 1 restores, kind 0 takes away and flashes the screen red, and any other kind does
      // nothing. SP below follows the same pattern.
      if (c.HpEffectKind == 1) {
        Heal(c.MapHpPoints);
      } else if (c.HpEffectKind == 0) {
        Damage(c.MapHpPoints, false);
        flash();
      }
    }
    if (c.MapSpSteps > 0 && steps % c.MapSpSteps == 0) {
      if (c.SpEffectKind == 1) {
        GainSp(c.MapSpPoints);
      } else if (c.SpEffectKind == 0) {
        LoseSp(c.MapSpPoints);
        flash();
      }
    }
  }
}

void TLcfgPlayerItem::BuildBattleItems() {
  // The map merges carried and worn copies of an item and leaves the result sorted by ID.
  std::map<int, int> items;
  TLcfgFieldView& party = FieldView();
  for (int i = 0; i < party.InventoryCount(); ++i) {
    int& count = items[party.ItemIdAt(i)];
    count = std::min(kMaxBattleItems, count + party.ItemCountAt(i));
  }
  for (int slot = 0; slot < kEquipmentSlotCount; ++slot) {
    const TLcfItemItem* item = EquippedItem(slot);
    // Worn items that invoke a skill can be used in battle although they are not in the inventory.
    // Three carried and one worn make 4, and the total stops at 99.
    if (item == nullptr || !item->InvokesSkill) continue;
    int& count = items[Equipment(slot)];
    count = std::min(kMaxBattleItems, count + 1);
  }
  BattleItems.assign(items.begin(), items.end());
}

// --- Battler answers --------------------------------------------------------

int TLcfgPlayerItem::MaxHp() const {
  // At least 1, so a negative bonus cannot leave a living hero without HP. MaxSp may be 0, which
  // is why ChooseAction tests it before dividing.
  return static_cast<int>(ClampTo(int64_t{CurveValue(TStatCurve::MaxHp, Level)} + MaxHpBonus, 1, kMaxHpLimit));
}

int TLcfgPlayerItem::MaxSp() const {
  return static_cast<int>(ClampTo(int64_t{CurveValue(TStatCurve::MaxSp, Level)} + MaxSpBonus, 0, kMaxSpLimit));
}

namespace {

int ItemStat(const TLcfItemItem& item, TStatCurve stat) {
  switch (stat) {
    case TStatCurve::Attack:
      return item.AttackBonus;
    case TStatCurve::Defense:
      return item.DefenseBonus;
    case TStatCurve::Spirit:
      return item.SpiritBonus;
    case TStatCurve::Agility:
      return item.AgilityBonus;
    default:
      return 0;
  }
}

}  // namespace

// Curve, permanent bonus and all five slots, cut to 1 to 999 only at the end, so that a negative
// item and a positive one can cancel out first. The next three methods work alike. Modifiers and
// conditions of the battle are not included.
int TLcfgPlayerItem::BaseAttack() const {
  int64_t v = int64_t{CurveValue(TStatCurve::Attack, Level)} + AttackBonus;
  for (int slot = 0; slot < kEquipmentSlotCount; ++slot) {
    if (const TLcfItemItem* item = EquippedItem(slot)) v += item->AttackBonus;
  }
  return static_cast<int>(ClampTo(v, 1, kMaxStat));
}

int TLcfgPlayerItem::BaseDefense() const {
  int64_t v = int64_t{CurveValue(TStatCurve::Defense, Level)} + DefenseBonus;
  for (int slot = 0; slot < kEquipmentSlotCount; ++slot) {
    if (const TLcfItemItem* item = EquippedItem(slot)) v += item->DefenseBonus;
  }
  return static_cast<int>(ClampTo(v, 1, kMaxStat));
}

int TLcfgPlayerItem::BaseSpirit() const {
  int64_t v = int64_t{CurveValue(TStatCurve::Spirit, Level)} + SpiritBonus;
  for (int slot = 0; slot < kEquipmentSlotCount; ++slot) {
    if (const TLcfItemItem* item = EquippedItem(slot)) v += item->SpiritBonus;
  }
  return static_cast<int>(ClampTo(v, 1, kMaxStat));
}

int TLcfgPlayerItem::BaseAgility() const {
  int64_t v = int64_t{CurveValue(TStatCurve::Agility, Level)} + AgilityBonus;
  for (int slot = 0; slot < kEquipmentSlotCount; ++slot) {
    if (const TLcfItemItem* item = EquippedItem(slot)) v += item->AgilityBonus;
  }
  return static_cast<int>(ClampTo(v, 1, kMaxStat));
}

// Agility with the weapon of the striking hand only. Armour counts in every slot, including a
// shield, and then the weapon in use is added. With a curve value of 100 and weapons of +10 and
// +4, the first hand has 110 and the second 104.
int TLcfgPlayerItem::WeaponAgility() const {
  int64_t v = int64_t{CurveValue(TStatCurve::Agility, Level)} + AgilityModifier + AgilityBonus;
  for (int slot = kSlotArmour; slot < kEquipmentSlotCount; ++slot) {
    if (const TLcfItemItem* item = EquippedItem(slot)) v += item->AgilityBonus;
  }
  for (int slot = kSlotWeapon; slot <= kSlotShield; ++slot) {
    const TLcfItemItem* item = EquippedItem(slot);
    if (item != nullptr && item->IsArmour()) v += item->AgilityBonus;
  }
  if (const TLcfItemItem* weapon = WeaponInUseItem()) v += weapon->AgilityBonus;
  return static_cast<int>(ClampTo(v, 1, kMaxStat));
}

// With a single weapon the ordinary attack applies. With two, both would count there, so the sum
// is built again with the weapons left out and one added back.
int TLcfgPlayerItem::StrikeAttack() const {
  if (!DualWielding()) return EffectiveAttack();
  // One hand strikes: only its weapon adds its attack.
  int64_t v = int64_t{CurveValue(TStatCurve::Attack, Level)} + AttackBonus;
  for (int slot = 0; slot < kEquipmentSlotCount; ++slot) {
    const TLcfItemItem* item = EquippedItem(slot);
    if (item != nullptr && !item->IsWeapon()) v += ItemStat(*item, TStatCurve::Attack);
  }
  if (const TLcfItemItem* weapon = WeaponInUseItem()) v += weapon->AttackBonus;
  // The sum is cut to the stat range before the conditions change it, so they work on the limited
  // value.
  return ApplyStatConditions(TUnitStat::Attack, static_cast<int>(ClampTo(v, 1, kMaxStat)));
}

bool TLcfgPlayerItem::StrikeHasAttribute(int attribute) const {
  if (!DualWielding()) return HasWeaponAttribute(attribute);
  const TLcfItemItem* weapon = WeaponInUseItem();
  return weapon != nullptr && weapon->HasAttribute(attribute);
}

int TLcfgPlayerItem::AttributeRank(int attribute) const {
  int rank = 0;
  if (const TLcfJobItem* job = CurveClass()) {
    rank = job->GetAttributeRank(attribute);
  } else {
    rank = Record().GetAttributeRank(attribute);
  }
  for (int slot = 0; slot < kEquipmentSlotCount; ++slot) {
    const TLcfItemItem* item = EquippedItem(slot);
    if (item != nullptr && !item->IsWeapon() && item->HasAttribute(attribute)) {
      // One rank for any number of matching items: the loop stops at the first. Weapons are left
      // out because their attributes belong to the strike. The result stays within 0 to 4.
      ++rank;
      break;
    }
  }
  return std::clamp(rank, 0, 4);
}

int TLcfgPlayerItem::ConditionRank(int condition) const {
  if (const TLcfJobItem* job = CurveClass()) return job->GetConditionRank(condition);
  return Record().GetConditionRank(condition);
}

// Looks at both hands, so with two weapons it can answer true for an attribute the striking hand
// lacks. StrikeHasAttribute makes that distinction.
bool TLcfgPlayerItem::HasWeaponAttribute(int attribute) const {
  for (int slot = kSlotWeapon; slot <= kSlotShield; ++slot) {
    const TLcfItemItem* item = EquippedItem(slot);
    if (item != nullptr && item->IsWeapon() && item->HasAttribute(attribute)) return true;
  }
  return false;
}

// Two weapons with the same condition do not add up; the better chance counts, so 30 and 50 give
// 50.
int TLcfgPlayerItem::WeaponConditionChance(int condition) const {
  int chance = 0;
  for (int slot = kSlotWeapon; slot <= kSlotShield; ++slot) {
    const TLcfItemItem* item = EquippedItem(slot);
    if (item != nullptr && item->IsWeapon() && item->HasCondition(condition)) {
      chance = std::max(chance, item->ConditionChance);
    }
  }
  return chance;
}

// Only armour in mode 0 resists; in mode 1 the same flags grant conditions. As with weapons, the
// highest chance counts and not the sum.
int TLcfgPlayerItem::ArmourConditionResistance(int condition) const {
  int chance = 0;
  for (int slot = 0; slot < kEquipmentSlotCount; ++slot) {
    const TLcfItemItem* item = EquippedItem(slot);
    if (item != nullptr && item->IsArmour() && item->ConditionMode == 0 && item->HasCondition(condition)) {
      chance = std::max(chance, item->ConditionChance);
    }
  }
  return chance;
}

double TLcfgPlayerItem::CriticalChance() const {
  const TLcfPlayerItem& record = Record();
  // A ratio of 30 means one strike in 30, about 3.3 percent. The weapon's bonus is added in
  // percent, even for a hero without critical hits of its own.
  double chance = record.CriticalHits ? 100.0 / std::max(1, record.CriticalRatio) : 0.0;
  if (const TLcfItemItem* weapon = WeaponInUseItem()) chance += weapon->CriticalBonus;
  return chance;
}

int TLcfgPlayerItem::HitRate() const {
  const TLcfItemItem* weapon = WeaponInUseItem();
  return weapon != nullptr ? weapon->GetHitRate() : kDefaultHitRate;
}

// A weapon in either hand is enough here and in HasAttackAll, since both concern the whole action.
// The double attack, evasion and SP cost below ask the striking hand's weapon alone.
bool TLcfgPlayerItem::HasPreemptive() const {
  for (int slot = 0; slot < kEquipmentSlotCount; ++slot) {
    const TLcfItemItem* item = EquippedItem(slot);
    if (item != nullptr && item->IsWeapon() && item->Preemptive) return true;
  }
  return false;
}

bool TLcfgPlayerItem::HasAttackAll() const {
  for (int slot = 0; slot < kEquipmentSlotCount; ++slot) {
    const TLcfItemItem* item = EquippedItem(slot);
    if (item != nullptr && item->IsWeapon() && item->AttackAll) return true;
  }
  return false;
}

bool TLcfgPlayerItem::HasAttackTwice() const {
  const TLcfItemItem* weapon = WeaponInUseItem();
  return weapon != nullptr && weapon->DoubleAttack;
}

bool TLcfgPlayerItem::HasIgnoreEvasion() const {
  const TLcfItemItem* weapon = WeaponInUseItem();
  return weapon != nullptr && weapon->IgnoreEvasion;
}

int TLcfgPlayerItem::WeaponSpCost() const {
  const TLcfItemItem* weapon = WeaponInUseItem();
  return weapon != nullptr ? weapon->AttackSp : 0;
}

namespace {

// Shared search behind the four armour abilities below: a single worn piece with the flag is
// enough, and weapons never count.
template <class Flag>
bool AnyArmour(const TLcfgPlayerItem& hero, Flag flag) {
  for (int slot = 0; slot < kEquipmentSlotCount; ++slot) {
    const TLcfItemItem* item = hero.EquippedItem(slot);
    if (item != nullptr && item->IsArmour() && flag(*item)) return true;
  }
  return false;
}

}  // namespace

bool TLcfgPlayerItem::HasPreventCritical() const {
  return AnyArmour(*this, [](const TLcfItemItem& item) { return item.PreventCritical; });
}

bool TLcfgPlayerItem::HasRaiseEvasion() const {
  return AnyArmour(*this, [](const TLcfItemItem& item) { return item.RaiseEvasion; });
}

bool TLcfgPlayerItem::HasHalfSpCost() const {
  return AnyArmour(*this, [](const TLcfItemItem& item) { return item.HalfSpCost; });
}

bool TLcfgPlayerItem::HasNoTerrainDamage() const {
  return AnyArmour(*this, [](const TLcfItemItem& item) { return item.NoTerrainDamage; });
}

bool TLcfgPlayerItem::CanUseItem(int item) {
  if (item == 0) return false;
  // The inventory may hold IDs the database lacks: those are not usable.
  const TLcfItemItem* record = ItemRecord(item);
  if (record == nullptr) return false;
  // Medicine skips the check by class or hero. Whether the item works in the present place is
  // still asked for it below.
  if (record->Type != kItemMedicine && !MayUseItem(*record)) return false;
  return FieldView().ItemUsableHere(item);
}

// The position in the party, or -1 for a hero outside it.
int TLcfgPlayerItem::PartyIndex() const {
  TLcfgFieldView& party = FieldView();
  for (int i = 0; i < party.MemberCount(); ++i) {
    if (party.MemberAt(i) == this) return i;
  }
  return -1;
}

// --- Automatic action -------------------------------------------------------

void TLcfgPlayerItem::ChooseAction() {
  Action.Reset();
  if (!CanAct()) return;
  TLcfgMonster* group = BattleGroup();
  const int monster_count = group != nullptr ? group->Count() : 0;
  TLcfgFieldView& party = FieldView();
  if (AttacksEnemies()) {
    Action.Kind = kActionBasic;
    Action.Basic = kBasicAttack;
    Action.TargetKind = kTargetMonster;
    Action.TargetIndex = Random(monster_count);
    return;
  }
  if (AttacksAllies()) {
    Action.Kind = kActionBasic;
    Action.Basic = kBasicAttack;
    Action.TargetKind = kTargetHero;
    Action.TargetIndex = Random(party.MemberCount());
    return;
  }

  // The first living monster gets an extra weight below, which tends to gather the attacks of the
  // party on one target.
  int first_living = -1;
  for (int i = 0; i < monster_count && first_living < 0; ++i) {
    if (group->Items(i)->IsAlive()) first_living = i;
  }
  const int max_sp = MaxSp();

  // The value of a skill on a monster and on a hero.
  const auto enemy_value = [&](int skill, const TLcfSkillItem& s, int index) {
    const TLcfgMonsterItem& target = *group->Items(index);
    if (!target.IsAlive() || !s.AffectsHp) return 0.0;
    const int a = std::min(SkillEffect(skill, target), target.HP);
    // The share of the target's remaining HP that the skill takes; a kill counts 1.5 instead of 1.
    // With 60 damage on 120 HP, at a cost of 20 from 100 maximum SP, the value is 0.5 - 0.05 =
    // 0.45, or 0.45 * 1.5 + 0.5 = 1.175 on the first living monster.
    double v = a == target.HP ? 1.5 : static_cast<double>(a) / target.HP;
    if (max_sp > 0) v = std::max(0.0, v - static_cast<double>(SkillSpCost(skill, false)) / max_sp * 0.25);
    if (index == first_living) v = v * 1.5 + 0.5;
    return v;
  };
  const auto ally_value = [&](int skill, const TLcfSkillItem& s, const TLcfgPlayerItem& target) {
    // For a fallen hero only a skill that lists the knocked-out condition has value, and always
    // more than 1: a base effect of 200 gives 1.2.
    if (!target.IsAlive()) return s.HasCondition(kKnockedOutCondition) ? s.BaseEffect / 1000.0 + 1.0 : 0.0;
    if (!s.AffectsHp) return 0.0;
    const int max_hp = target.MaxHp();
    // Healing beyond the missing HP is worth nothing. At 300 of 400 HP an effect of 250 counts as
    // 100, a value of 0.25, and at full HP it is 0. The SP cost weighs half as much as for
    // attacks.
    const int a = std::min(SkillEffect(skill, target), max_hp - target.HP);
    double v = static_cast<double>(a) / max_hp;
    if (max_sp > 0) v = std::max(0.0, v - static_cast<double>(SkillSpCost(skill, false)) / max_sp * 0.125);
    return v;
  };

  double best_score = 0;
  int best_skill = 0;
  std::vector<double> best_values;
  for (int i = 0; i < SkillCount(); ++i) {
    const int skill = SkillAt(i);
    const TLcfSkillItem* s = DataBase().Skills.Find(skill);
    if (s == nullptr || !s->IsNormal() || !CanUseSkill(skill)) continue;
    std::vector<double> values;
    double score = 0;
    // Relies on the order of the scope constants: the two enemy scopes must stay the lowest.
    if (s->Scope <= kScopeAllEnemies) {
      for (int m = 0; m < monster_count; ++m) values.push_back(enemy_value(skill, *s, m));
    } else if (s->Scope == kScopeSelf) {
      values.push_back(ally_value(skill, *s, *this));
    } else {
      for (int h = 0; h < party.MemberCount(); ++h) {
        const TLcfgPlayerItem* member = party.MemberAt(h);
        values.push_back(member != nullptr ? ally_value(skill, *s, *member) : 0.0);
      }
    }
    // A skill on a whole side earns the sum of its values, one on a single target only its best.
    if (s->Scope == kScopeAllEnemies || s->Scope == kScopeAllAllies) {
      for (double v : values) score += v;
    } else {
      for (double v : values) score = std::max(score, v);
    }
    // Chance is added only to a useful skill, so one without effect stays at 0 and cannot win by
    // luck.
    if (score > 0) score += Random(100) / 100.0;
    if (score > best_score) {
      best_score = score;
      best_skill = skill;
      // Kept for choosing the target later. These values hold no random part, so the skill goes to
      // the target it suits best.
      best_values = values;
    }
  }

  double attack_score = 0;
  std::vector<double> attack_values(static_cast<size_t>(monster_count), 0.0);
  for (int m = 0; m < monster_count; ++m) {
    const TLcfgMonsterItem& target = *group->Items(m);
    if (!target.IsAlive()) continue;
    const int a = std::min(NormalAttackDamage(target), target.HP);
    double v = a == target.HP ? 1.5 : static_cast<double>(a) / target.HP;
    if (m == first_living) v = v * 1.5 + 0.5;
    // The attack is weighted by 1.5 and has no SP cost. 30 damage on 120 HP gives 0.25 * 1.5 =
    // 0.375 plus chance. The chance is drawn for each monster, so the target varies too.
    if (v > 0) v = Random(100) / 100.0 + v * 1.5;
    attack_values[static_cast<size_t>(m)] = v;
    attack_score = std::max(attack_score, v);
  }

  // The first target with the highest positive value; 0 when none.
  const auto best_target = [](const std::vector<double>& values) {
    int index = 0;
    double best = 0;
    for (size_t i = 0; i < values.size(); ++i) {
      if (values[i] > best) {
        best = values[i];
        index = static_cast<int>(i);
      }
    }
    return index;
  };

  // On a tie the normal attack wins, which saves SP.
  if (best_skill != 0 && best_score > attack_score) {
    const TLcfSkillItem& s = DataBase().Skills.Get(best_skill);
    Action.Kind = kActionSkill;
    Action.Skill = best_skill;
    switch (s.Scope) {
      case kScopeEnemy:
        Action.TargetKind = kTargetMonster;
        Action.TargetIndex = best_target(best_values);
        break;
      case kScopeAllEnemies:
        Action.TargetKind = kTargetAllMonsters;
        break;
      case kScopeSelf:
        Action.TargetKind = kTargetHero;
        // PartyIndex gives -1 outside the party; 0 keeps the index valid as a position.
        Action.TargetIndex = std::max(0, PartyIndex());
        break;
      case kScopeAlly:
        Action.TargetKind = kTargetHero;
        Action.TargetIndex = best_target(best_values);
        break;
      default:
        Action.TargetKind = kTargetAllHeroes;
        break;
    }
    return;
  }
  Action.Kind = kActionBasic;
  Action.Basic = kBasicAttack;
  // A weapon that strikes all needs no single target, so the scores per monster serve only the
  // comparison with the skills.
  if (HasAttackAll()) {
    Action.TargetKind = kTargetAllMonsters;
  } else {
    Action.TargetKind = kTargetMonster;
    Action.TargetIndex = best_target(attack_values);
  }
}

// --- The hero list ----------------------------------------------------------

TLcfgPlayerItem& TLcfgPlayer::Get(int32_t id) const {
  return GetOrThrow(id, "Event script referenced a hero that does not exist.");
}

// Drops all heroes and creates one for each record, which gives them their starting values. The
// animation stops too, since it belongs to the battle before.
void TLcfgPlayer::Reset() {
  TCatalog::Clear();
  animation_.Stop();
  const TLcfPlayer& heroes = DataBase().Heroes;
  for (int i = 0; i < heroes.Count(); ++i) GetOrCreate(heroes.Items(i)->ID);
}

void TLcfgPlayer::ReadFromStream(TStreamReader& stream) {
  TCatalog::ReadFromStream(stream);
  const TLcfPlayer& heroes = DataBase().Heroes;
  // A save may lack heroes that the database has gained since. They are created here in their
  // starting state, while those already read are left as they are.
  for (int i = 0; i < heroes.Count(); ++i) GetOrCreate(heroes.Items(i)->ID);
}

void TLcfgPlayer::SetUpBattle(const TBattleSetUp& setUp) { Place(setUp, false); }

void TLcfgPlayer::PlaceAgain(const TBattleSetUp& setUp) {
  Place(setUp, true);
  UpdateFacings(setUp.Condition);
}

// Sets rows, positions and gauges for a battle. The repeat during a battle moves the heroes but
// leaves rows and gauges alone, so nobody gains or loses a turn by it.
void TLcfgPlayer::Place(const TBattleSetUp& setUp, bool again) {
  TLcfgFieldView& party = FieldView();
  const int n = party.MemberCount();
  const int c = setUp.Condition;
  if (!again) {
    // When nobody able to fight stands in front, the whole party moves to the front row. This
    // changes Row itself, not just the position on the screen.
    bool front_stands = false;
    for (int k = 0; k < n; ++k) {
      const TLcfgPlayerItem* hero = party.MemberAt(k);
      if (hero != nullptr && hero->Row == 0 && !hero->Incapacitated()) front_stands = true;
    }
    if (!front_stands) {
      for (int k = 0; k < n; ++k) {
        if (TLcfgPlayerItem* hero = party.MemberAt(k)) hero->Row = 0;
      }
    }
  }
  const TLcfDataBase& database = DataBase();
  const bool automatic = database.Battle.AutoPlacement != 0;
  for (int k = 0; k < n; ++k) {
    TLcfgPlayerItem* hero = party.MemberAt(k);
    if (hero == nullptr) continue;
    // On a repeat only the last member gets this set-up; the others keep the automatic mode and
    // row change they already have.
    if (!again || k == n - 1) {
      // The first time in this battle.
      hero->BattleAuto = setUp.AllAuto || hero->AutoBattle;
      hero->NextRow = hero->Row;
      BattlerHost().PrepareHeroSprite(*hero);
    }
    // A hero in front stands 24 pixels nearer to the enemy than one in the back row.
    const int f = hero->Row == 0 ? 24 : 0;
    int x = 0, y = 0;
    if (automatic) {
      x = TLcfBattle::HeroX(database.Terrain, c, setUp.Formation, f, k, n, setUp.TerrainId);
      y = TLcfBattle::HeroY(database.Terrain, c, setUp.Formation, k, n, setUp.TerrainId) - 24;
      x = std::max(x, 24);
    } else {
      const TLcfPlayerItem& record = hero->Record();
      const int offset = again ? 0 : f;
      // A back attack mirrors the position across the 320 pixel wide screen. A front hero with
      // BattleX 220 first stands at 196, and in a back attack at 320 - 24 - 220 = 76.
      x = c == kBattleBackAttack ? 320 - offset - record.BattleX : record.BattleX - offset;
      y = record.BattleY;
      if (!again) x = std::max(x, 24);
    }
    hero->X = hero->HomeX = x;
    hero->Y = hero->HomeY = y;
    // In a surround the heroes look alternately to both sides, since monsters stand on each.
    hero->Facing = c == kBattleSurround ? k % 2 : 0;
  }
  if (again) return;
  for (int k = 0; k < n; ++k) {
    TLcfgPlayerItem* hero = party.MemberAt(k);
    // Heroes unable to fight keep their gauge as it is.
    if (hero == nullptr || hero->Incapacitated()) continue;
    switch (c) {
      case kBattleInitiative:
      case kBattleSurround:
        hero->Gauge = kGaugeMax;
        break;
      case kBattleBackAttack:
      case kBattlePincer:
        hero->Gauge = 0;
        break;
      default:
        // Without an advantage on either side the gauge starts half full. A first strike fills it
        // for everyone, a preemptive weapon for its bearer alone.
        hero->Gauge = setUp.FirstStrike || hero->HasPreemptive() ? kGaugeMax : kGaugeMax / 2;
        break;
    }
  }
}

void TLcfgPlayer::UpdateFacings(int condition) {
  TLcfgFieldView& party = FieldView();
  const TLcfgMonster* group = BattleGroup();
  for (int k = 0; k < party.MemberCount(); ++k) {
    TLcfgPlayerItem* hero = party.MemberAt(k);
    if (hero == nullptr) continue;
    if (condition == kBattleSurround || condition == kBattlePincer) {
      hero->Facing = k % 2;
      continue;
    }
    // Compares each hero with the present monsters, where one at the same X counts for both sides.
    // For a hero at 200 and monsters at 60 and 250 both flags are set: the facing is 1 in a back
    // attack and 0 otherwise.
    bool not_smaller = false, not_greater = false;
    for (int m = 0; group != nullptr && m < group->Count(); ++m) {
      const TLcfgMonsterItem& monster = *group->Items(m);
      if (!monster.Present) continue;
      if (monster.X >= hero->X) not_smaller = true;
      if (monster.X <= hero->X) not_greater = true;
    }
    if (condition == kBattleBackAttack) {
      hero->Facing = not_smaller ? 1 : 0;
    } else {
      hero->Facing = not_greater ? 0 : 1;
    }
  }
}

// One battle frame for the party: effects and popup timers first, then the animation, whose
// flashes and shakes reach the heroes through the two callbacks.
void TLcfgPlayer::Update() {
  TLcfgFieldView& party = FieldView();
  for (int k = 0; k < party.MemberCount(); ++k) {
    TLcfgPlayerItem* hero = party.MemberAt(k);
    if (hero == nullptr) continue;
    hero->UpdateEffects();
    // Falls by 4 each frame and stops at 0, so a timer of 10 runs 6, 2, 0.
    hero->PopupTimer = std::max(0, hero->PopupTimer - 4);
  }
  // A target is a party index or the value for all; empty places in the party are skipped.
  const auto each_target = [&party](int target, const auto& apply) {
    for (int k = 0; k < party.MemberCount(); ++k) {
      TLcfgPlayerItem* hero = party.MemberAt(k);
      if (hero != nullptr && (target == kAnimationTargetAll || target == k)) apply(*hero);
    }
  };
  animation_.Update(
      [&](int target, int red, int green, int blue, int level) {
        each_target(target, [&](TLcfgPlayerItem& hero) { hero.SetFlash(red, green, blue, level, 1); });
      },
      [&](int target) {
        each_target(target, [](TLcfgPlayerItem& hero) {
          hero.SetShake(kAnimationShakeStrength, kAnimationShakeSpeed, kAnimationShakeFrames);
        });
      });
}

}  // namespace zorv
