/*
 * Ties the members of a terrain record to numbered, named chunks and looks terrains up by ID. Code
 * that needs a terrain goes through TLcfGround::Get, which turns an unknown ID into an error
 * worded for event scripts.
 */
#include "data/LD_Ground.h"

namespace zorv {

// A number or true passed last repeats the member's initialiser in the header, such as 100 for
// EncounterRate, so a change to one needs the same change to the other.
void TLcfGroundItem::DescribeFields(TCatalogFields& fields) {
  fields.String(1, "name", Name);
  fields.Int(2, "damage", Damage);
  fields.Int(3, "encounter_rate", EncounterRate, 100);
  fields.String(4, "backdrop_name", BackdropName);
  fields.Bool(5, "boat_pass", BoatPass);
  fields.Bool(6, "ship_pass", ShipPass);
  fields.Bool(7, "airship_pass", AirshipPass, true);
  fields.Bool(9, "airship_land", AirshipLand, true);
  fields.Block(11, "bush_depth", &BushDepth, 1);
  fields.Record(15, "footstep_sound", FootstepSound);
  fields.Bool(16, "footstep_on_damage", FootstepOnDamage);
  fields.Int(17, "background_type", BackgroundType);
  fields.String(21, "layer1_name", Layer1Name);
  fields.Bool(22, "layer1_loop_x", Layer1LoopX);
  fields.Bool(23, "layer1_loop_y", Layer1LoopY);
  fields.Int(24, "layer1_speed_x", Layer1SpeedX);
  fields.Int(25, "layer1_speed_y", Layer1SpeedY);
  fields.Bool(30, "layer2_shown", Layer2Shown);
  fields.String(31, "layer2_name", Layer2Name);
  fields.Bool(32, "layer2_loop_x", Layer2LoopX);
  fields.Bool(33, "layer2_loop_y", Layer2LoopY);
  fields.Int(34, "layer2_speed_x", Layer2SpeedX);
  fields.Int(35, "layer2_speed_y", Layer2SpeedY);
  fields.Int(40, "special_conditions", SpecialConditions);
  fields.Int(41, "initiative_chance", InitiativeChance, 15);
  fields.Int(42, "back_attack_chance", BackAttackChance, 10);
  fields.Int(43, "surround_chance", SurroundChance, 10);
  fields.Int(44, "pincer_chance", PincerChance, 5);
  fields.Int(45, "unused_45", Unused45);
  fields.Int(46, "placement_base_y", PlacementBaseY, 120);
  // Both placement values are in thousandths: 392 is 0.392 radian, about 22.5 degrees, and the
  // 16000 below is 16 pixels.
  fields.Int(47, "placement_angle", PlacementAngle, 392);
  fields.Int(48, "placement_spread", PlacementSpread, 16000);
}

TLcfGroundItem& TLcfGround::Get(int32_t id) const {
  return GetOrThrow(id, "Event script referenced terrain that does not exist.");
}

}  // namespace zorv
