/*
 * Describes hero battle sprites and the per-hero data on how a weapon or skill is performed, and
 * looks both up. A battler animation holds a pose list and a weapon list that are filled with
 * initial entries on first use. Its field description builds them for output only, and its clear
 * sets a flag to hold that back before returning both lists to the pending state. Lookups raise an
 * error instead of returning null.
 */
#include "data/LD_BattleMyCharacter.h"

#include <array>

namespace zorv {
namespace {

constexpr const char* kAnimationMissing = "Event script referenced a battle animation that does not exist.";

// The names a new battler animation gives its first poses.
constexpr std::array<const char*, 12> kPoseNames = {
    "Idle Stance", "Right Hand", "Left Hand",    "Skill",         "Dead",    "Damage",
    "Bad Status",  "Defend",     "Walking Left", "Walking Right", "Victory", "Item",
};

}  // namespace

void TLcfBattleMyCharacterItem::DescribeFields(TCatalogFields& fields) {
  fields.String(1, "name", Name);
  fields.String(2, "picture_name", PictureName);
  fields.Int(3, "row", Row);
  fields.Int(4, "use_animation", UseAnimation);
  fields.Int(5, "animation_id", AnimationID, 1);
}

void TLcfCBAWeaponItem::DescribeFields(TCatalogFields& fields) {
  fields.String(1, "name", Name);
  fields.String(2, "picture_name", PictureName);
  fields.Int(3, "row", Row);
}

TLcfAnimation2Item::TLcfAnimation2Item(int32_t id)
    : TCatalogItem(id),
      poses_([](TCatalogOf<TLcfBattleMyCharacterItem>& poses) {
        // The count must be set before the loop, which writes through the item pointers without
        // checking them. Positions 12-31 get no name here.
        poses.SetCount(kPoseCount);
        for (size_t i = 0; i < kPoseNames.size(); ++i) poses.Items(static_cast<int>(i))->Name = kPoseNames[i];
      }),
      weapons_([](TCatalogOf<TLcfCBAWeaponItem>& weapons) { weapons.SetCount(kWeaponCount); }) {}

void TLcfAnimation2Item::DescribeFields(TCatalogFields& fields) {
  fields.String(1, "name", Name);
  fields.Int(2, "attack_speed", Speed, 20);
  // Writing and the JSON form show the lists; reading and clearing need not
  // build them.
  if (!fields.Reading() && !clearing_) {
    poses_.Built();
    weapons_.Built();
  }
  fields.List(10, "poses", poses_);
  fields.List(11, "weapons", weapons_);
}

void TLcfAnimation2Item::Clear() {
  // Without the flag the base clear would build 64 entries that the resets below discard.
  clearing_ = true;
  TCatalogItem::Clear();
  clearing_ = false;
  poses_.Reset();
  weapons_.Reset();
}

// Poses() builds a pending list first, so a new record answers positions 0-31 and raises for 32. A
// list read from a stream replaces the initial set, so a shorter one raises earlier.
TLcfBattleMyCharacterItem& TLcfAnimation2Item::GetPose(int index) const {
  TLcfBattleMyCharacterItem* pose = Poses().Items(index);
  if (pose == nullptr) throw ELcfError("Event script referenced a battle pose that does not exist.");
  return *pose;
}

TLcfCBAWeaponItem& TLcfAnimation2Item::GetWeapon(int index) const {
  TLcfCBAWeaponItem* weapon = Weapons().Items(index);
  if (weapon == nullptr) throw ELcfError("Event script referenced a weapon animation that does not exist.");
  return *weapon;
}

TLcfAnimation2Item& TLcfAnimation2::Get(int32_t id) const { return GetOrThrow(id, kAnimationMissing); }

TLcfAnimation2Item& TLcfAnimation2::GetAt(int index) const {
  TLcfAnimation2Item* item = Items(index);
  if (item == nullptr) throw ELcfError(kAnimationMissing);
  return *item;
}

void TLcfCBADataItem::DescribeFields(TCatalogFields& fields) {
  fields.Int(2, "unused_2", Unused2);
  fields.Int(3, "strike_kind", AnimationType);
  fields.Int(4, "weapon_sprite", WeaponIndex);
  fields.Int(5, "movement", Movement);
  fields.Int(6, "afterimage", AfterImage);
  fields.Int(7, "missile_repeat", RangedRepeat);
  fields.Bool(8, "ranged", Ranged);
  fields.Int(9, "missile_sprite", RangedWeapon);
  fields.Int(12, "missile_speed", RangedSpeed);
  fields.Int(13, "battle_animation", BattleAnimation, 1);
  // Position 3 is the pose that a new battler animation names "Skill".
  fields.Int(14, "casting_pose", Pose, 3);
}

// Entries are found by hero ID, not by position, so a hero without an entry raises the error even
// when the list holds others.
TLcfCBADataItem& TLcfCBAData::Get(int32_t heroId) const { return GetOrThrow(heroId, kAnimationMissing); }

}  // namespace zorv
