// The database's terrain: what each kind of tile means for walking,
// vehicles, random encounters and the battle backdrop.
#pragma once

#include <cstdint>
#include <string>

#include "data/Catalog.h"
#include "data/LD_System.h"

namespace zorv {

// Bits of the special battle conditions a terrain allows in random
// encounters.
inline constexpr int32_t kGroundAllowsInitiative = 1;
inline constexpr int32_t kGroundAllowsBackAttack = 2;
inline constexpr int32_t kGroundAllowsSurround = 4;
inline constexpr int32_t kGroundAllowsPincer = 8;

class TLcfGroundItem : public TCatalogItem {
 public:
  explicit TLcfGroundItem(int32_t id) : TCatalogItem(id) {}
  void DescribeFields(TCatalogFields& fields) override;

  std::string Name;
  int32_t Damage = 0;           // per step to each party member; negative heals
  int32_t EncounterRate = 100;  // percent
  std::string BackdropName;     // folder "Backdrop"
  bool BoatPass = false, ShipPass = false, AirshipPass = true;
  bool AirshipLand = true;
  uint8_t BushDepth = 0;  // 0-3
  TLcfSound FootstepSound;
  bool FootstepOnDamage = false;  // the footstep sound only on steps that do damage
  int32_t BackgroundType = 0;     // 1: the two layers below; otherwise the backdrop picture
  std::string Layer1Name;         // folder "Frame"
  bool Layer1LoopX = false, Layer1LoopY = false;
  int32_t Layer1SpeedX = 0, Layer1SpeedY = 0;  // 0: no automatic scrolling
  bool Layer2Shown = false;
  std::string Layer2Name;  // folder "Frame", drawn with transparency
  bool Layer2LoopX = false, Layer2LoopY = false;
  int32_t Layer2SpeedX = 0, Layer2SpeedY = 0;
  int32_t SpecialConditions = 0;                                                                // kGroundAllows... bits
  int32_t InitiativeChance = 15, BackAttackChance = 10, SurroundChance = 10, PincerChance = 5;  // percent
  int32_t Unused45 = 0;
  // Automatic battle placement on this terrain.
  int32_t PlacementBaseY = 120;
  int32_t PlacementAngle = 392;     // thousandths of a radian
  int32_t PlacementSpread = 16000;  // thousandths of a pixel
};

class TLcfGround : public TCatalogOf<TLcfGroundItem> {
 public:
  // The terrain with that ID; raises ELcfError when there is none.
  [[nodiscard]] TLcfGroundItem& Get(int32_t id) const;
};

}  // namespace zorv
