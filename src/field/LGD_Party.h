// The player character: the map character the direction keys steer. It
// carries the camera, starts events by touch and by the action key, counts
// steps, rolls random encounters, opens the main menu, and boards and leaves
// the boat, the ship and the airship.
#pragma once

#include <cstdint>
#include <string>

#include "field/LGD_Character.h"
#include "field/LGD_Ship.h"
#include "field/LGD_World.h"

namespace zorv {

class TLcfMap;

// The keys the player character acts on in one frame.
struct TLcfgPlayerKeys {
  int Direction = -1;     // 0 up, 1 right, 2 down, 3 left; -1 none held
  bool Decision = false;  // newly pressed
  bool Cancel = false;    // newly pressed
  bool Through = false;   // held, in test play: walk through everything
};

class TLcfgParty : public TLcfgCharacter {
 public:
  // Camera pan speeds of the camera commands' speeds 1 to 6, in 1/16 pixel a
  // frame (values outside are taken as the nearest end).
  static int32_t PanSpeed(int speed);

  TLcfgParty();

  void DescribeFields(TCatalogFields& fields) override;
  // Beyond the fields: move speed 4.
  void Clear() override;
  // After the record: the player's map is loaded again (when the game map
  // is set up), keeping every field the record holds (the camera, the
  // walking animation). Saved values are taken as they are; the rules bring
  // them into range where they use them (a vehicle kind outside 1-3 is no
  // vehicle, a pan speed below 1 is 1).
  void ReadFromStream(TStreamReader& stream) override;
  // The save counts of the loaded map file and the database go with it.
  void WriteToStream(TStreamWriter& stream) override;

  // --- Character operations ---
  // Never with the airship.
  [[nodiscard]] bool CollidesWith(const TLcfgCharacter& other, bool tileBlock) const override;
  // Aboard: the vehicle's rule.
  [[nodiscard]] bool CanMove(int32_t fromX, int32_t fromY, int32_t toX, int32_t toY) override;
  // A step started on foot or by boat: the terrain's damage or healing and
  // its footstep sound.
  void Move(int direction) override;
  // The map scrolls with the step while the camera follows.
  void Advance(int32_t subSteps) override;
  void StartNextMove() override;
  // Aboard: the vehicle takes the graphic.
  void SetGraphic(const std::string& name, int32_t index) override;
  // A teleport: loads the map when it changes, with its music, permissions
  // and battle backdrop.
  void SetPosition(int32_t mapId, int32_t x, int32_t y) override;
  void Update() override;
  // Not drawn while aboard: the vehicle is.
  void Draw(TAuroraBoard& board) override;

  // --- Events ---
  // Starts the events with that trigger on the player's tile (not on the
  // same level) or in front (on the same level; the action key reaches
  // across up to three counter tiles).
  void CheckUnder(int trigger, bool actionKey);
  void CheckFront(int trigger, bool actionKey);

  // --- Vehicles ---
  // The decision key: land the airship, leave a boat or ship, or board the
  // vehicle here or in front. False when there is nothing to do.
  bool TryVehicle();
  // Out of any vehicle at once, wherever it is (the menu's teleports).
  void LeaveVehicle();
  // While flying: counts a take-off or landing down; true while one is in
  // progress, when the player does nothing else.
  bool AirshipStep();
  // The airship may land on the player's tile.
  [[nodiscard]] bool CanLand() const;
  // The vehicle aboard; nullptr on foot (and while boarding).
  [[nodiscard]] TLcfgShip* Vehicle() const;
  [[nodiscard]] bool InAirship() const { return Aboard && VehicleKind == kVehicleAirship; }

  // --- Encounters ---
  // The chance (0 to 1 and beyond) that a step starts a battle, with the
  // accumulator after the step, the terrain's rate in percent and the map's
  // encounter steps: the longer without a battle, the likelier one is.
  [[nodiscard]] static double EncounterChance(int64_t accumulator, int32_t rate, int32_t steps);
  // After a step: the terrain's rate is added, and a battle may become
  // pending.
  void RollEncounter();
  // Picks a monster group for the tile and starts the battle through the
  // field scene; nothing when no group may appear there.
  void StartEncounter();

  // --- Camera (offsets in 1/16 pixel: where the player is shown) ---
  // Direction 0 up, 1 right, 2 down, 3 left; speed 1 to 6.
  void PanCamera(int direction, int tiles, int speed);
  void ResetCamera(int speed);
  [[nodiscard]] int32_t PanFramesLeft() const;
  void SetCameraX(int32_t offset);
  void SetCameraY(int32_t offset);
  // Current and target back to the centre (a map is entered); the pan speed
  // stays.
  void CentreCamera();

  // The graphic of the first party member; none with an empty party.
  void RefreshGraphic();

  // The keys of this frame, from the game's input (none without one).
  [[nodiscard]] static TLcfgPlayerKeys ReadKeys();

  // --- Saved fields beyond the character's ---
  bool Boarding = false;  // stepping onto a boat or ship
  bool Aboard = false;
  int32_t VehicleKind = kVehicleNone;  // of the vehicle aboard or being boarded
  bool Leaving = false;                // stepping off a boat or ship
  int32_t OwnSpeed = 4;                // the party's speed, kept while aboard
  bool MenuRequested = false;
  bool CameraFollows = true;
  int32_t CameraX = 2304;  // player x * 256 - scroll x
  int32_t CameraY = 1792;
  int32_t CameraTargetX = 2304;
  int32_t CameraTargetY = 1792;
  int32_t CameraPanSpeed = 16;  // 1/16 pixel a frame
  int32_t EncounterSteps = 0;   // the encounter accumulator
  bool EncounterPending = false;
  int32_t MapSaveCount = 0;       // of the map file the save was made with
  int32_t DataBaseSaveCount = 0;  // of the database

 private:
  // The map scrolls by n toward the step's direction where the player is
  // off the camera offset on that side.
  void ScrollWithStep(int32_t subSteps);
  // One axis of the camera pan.
  void PanAxis(int32_t& current, int32_t target, bool horizontal);
  // Starts the events of a trigger on one tile; whether any started.
  bool StartEventsAt(int32_t x, int32_t y, int trigger, bool actionKey, bool sameLevel);
  // The terrain's effect on the party for a step.
  void TerrainStep();
  // Steps forward with effective through on, then back to `afterwards`.
  void StepThrough(int direction, bool afterwards);
  // The remembered music of the vehicle's leaving, from its start.
  static void PlayLeaveMusic();
  // The map tree's settings of a newly entered map.
  void EnterMapSettings();
};

// The party's vehicle of a kind from the game's objects (1 boat, 2 ship,
// 3 airship); nullptr for any other kind or when it is not set up.
[[nodiscard]] TLcfgShip* GameVehicle(int32_t kind);

// Whether the states a save holds were made with the loaded map file, or
// with the loaded database: the player's record holds the save counts of
// both as they were at saving. Without a player record they are taken as
// they are.
[[nodiscard]] bool SavedWithMapFile(const TLcfMap& file);
[[nodiscard]] bool SavedWithDataBase();

// Registers the player character and the vehicles with the game map, and the
// message window's dodging of the player. The frame calls it once
// `World().Party`, `Ships`, `Map` and `MessageWindow` exist; parts not set up
// are skipped.
void InstallPlayerLinks();

}  // namespace zorv
