// The database's battler animations: the battle sprite sets of heroes, each
// 32 poses and 32 weapon sprites; and the per-hero battle animation data
// that weapons and skills carry.
#pragma once

#include <cstdint>
#include <string>

#include "data/Catalog.h"
#include "data/LD_Animation.h"

namespace zorv {

// One pose of a hero's battle sprite: three 48 x 48 frames side by side in
// one row of a picture, or a battle animation in their place.
class TLcfBattleMyCharacterItem : public TCatalogItem {
 public:
  explicit TLcfBattleMyCharacterItem(int32_t id) : TCatalogItem(id) {}
  void DescribeFields(TCatalogFields& fields) override;

  std::string Name;
  std::string PictureName;   // folder "BattleCharSet"
  int32_t Row = 0;           // frames at y = row x 48
  int32_t UseAnimation = 0;  // nonzero: the battle animation below is shown instead
  int32_t AnimationID = 1;
};

// One weapon sprite: three 64 x 64 frames in one row of a picture.
class TLcfCBAWeaponItem : public TCatalogItem {
 public:
  explicit TLcfCBAWeaponItem(int32_t id) : TCatalogItem(id) {}
  void DescribeFields(TCatalogFields& fields) override;

  std::string Name;
  std::string PictureName;  // folder "BattleWeapon"
  int32_t Row = 0;          // frames at y = row x 64
};

class TLcfAnimation2Item : public TCatalogItem {
 public:
  static constexpr int kPoseCount = 32;
  static constexpr int kWeaponCount = 32;

  explicit TLcfAnimation2Item(int32_t id);
  void DescribeFields(TCatalogFields& fields) override;
  // Beyond the fields: 32 poses, the first twelve named, and 32 weapons.
  void Clear() override;

  // The poses and weapon sprites, read by position 0-31; the initial sets
  // are built on first use.
  [[nodiscard]] TCatalogOf<TLcfBattleMyCharacterItem>& Poses() const { return poses_.Built(); }
  [[nodiscard]] TCatalogOf<TLcfCBAWeaponItem>& Weapons() const { return weapons_.Built(); }
  // By position (from 0); raise ELcfError when missing.
  [[nodiscard]] TLcfBattleMyCharacterItem& GetPose(int index) const;
  [[nodiscard]] TLcfCBAWeaponItem& GetWeapon(int index) const;

  std::string Name;
  int32_t Speed = 20;  // an attacking pose's frame is its frame counter divided by this

 private:
  mutable TInitialListOf<TLcfBattleMyCharacterItem> poses_;
  mutable TInitialListOf<TLcfCBAWeaponItem> weapons_;
  bool clearing_ = false;
};

class TLcfAnimation2 : public TCatalogOf<TLcfAnimation2Item> {
 public:
  // By ID and by position (from 0); both raise ELcfError when missing.
  [[nodiscard]] TLcfAnimation2Item& Get(int32_t id) const;
  [[nodiscard]] TLcfAnimation2Item& GetAt(int index) const;
};

// How a hero's sprite performs one weapon or skill; the ID is the hero's.
class TLcfCBADataItem : public TCatalogItem {
 public:
  explicit TLcfCBADataItem(int32_t id) : TCatalogItem(id) {}
  void DescribeFields(TCatalogFields& fields) override;

  int32_t Unused2 = 0;
  int32_t AnimationType = 0;  // weapon: 0 the weapon sprite, 1 the battle animation
  int32_t WeaponIndex = 0;    // weapon: sprite position in the battler animation; negative: none
  int32_t Movement = 0;       // 0 none, 1 step, 2 jump, 3 run to a single target
  int32_t AfterImage = 0;     // 1: three fading copies follow the moving sprite
  int32_t RangedRepeat = 0;   // the missile flies this many times more
  bool Ranged = false;        // the missile sprite flies to the target
  int32_t RangedWeapon = 0;   // missile sprite position in the weapon list
  int32_t RangedSpeed = 0;    // 0 fast (40 frames), 1 medium (80), 2 slow (120)
  int32_t BattleAnimation = 1;
  int32_t Pose = 3;  // skill: the pose (from 0) shown while casting
};

class TLcfCBAData : public TCatalogOf<TLcfCBADataItem> {
 public:
  // The entry of a hero; raises ELcfError when there is none.
  [[nodiscard]] TLcfCBADataItem& Get(int32_t heroId) const;
};

}  // namespace zorv
