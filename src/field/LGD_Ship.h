// The three vehicles: the boat, the ship and the airship. Each is a map
// character that waits where it was left and is carried along by the player
// character while the party is aboard; the airship also takes off and lands.
#pragma once

#include <cstdint>
#include <string>

#include "field/LGD_Character.h"

namespace zorv {

// Vehicle kinds, as the player character's record and the vehicles' own
// records store them.
inline constexpr int32_t kVehicleNone = 0;
inline constexpr int32_t kVehicleBoat = 1;
inline constexpr int32_t kVehicleShip = 2;
inline constexpr int32_t kVehicleAirship = 3;
// A take-off or landing counts this down to 0, 8 a frame.
inline constexpr int32_t kAirshipClimb = 256;

class TLcfgParty;

class TLcfgShip : public TLcfgCharacter {
 public:
  // `kind` is one of kVehicleBoat, kVehicleShip, kVehicleAirship.
  explicit TLcfgShip(int32_t kind);

  void DescribeFields(TCatalogFields& fields) override;
  // A new game's vehicle: at its start position from the map tree, facing
  // left, boat and ship at speed 4 and the airship at 5, with the database's
  // graphic for its kind.
  void Clear() override;

  // Also on the player's map.
  [[nodiscard]] bool IsOnScreen() override;
  // Never with the player character.
  [[nodiscard]] bool CollidesWith(const TLcfgCharacter& other, bool tileBlock) const override;
  // The vehicle's own rule: the source tile does not matter.
  [[nodiscard]] bool CanMove(int32_t fromX, int32_t fromY, int32_t toX, int32_t toY) override;
  void UpdateAnimation() override;
  // Vehicles move only by forced routes.
  void StartNextMove() override;
  // A flying airship draws its shadow and itself raised above it.
  void Draw(TAuroraBoard& board) override;

  // The vehicle rule for a step to (toX, toY); `through` passes everything
  // inside the map (the vehicle's own effective through, or the driver's).
  [[nodiscard]] bool CanMoveTo(int32_t toX, int32_t toY, bool through);
  // While the party is aboard: the vehicle stands, turns and steps with the
  // player, runs its animation, drops any forced route, and counts as
  // updated for this frame (it is carried, it does not move itself).
  void FollowPlayer(const TLcfgCharacter& player);
  // Move direction and facing left: how a vehicle waits.
  void FaceLeft();
  // The graphic an event command gives the vehicle; the database's own
  // graphic for the kind clears the override.
  void SetGraphicOverride(const std::string& name, int32_t index);
  // The override when it has a name, else the database's graphic.
  void RefreshGraphic();

  [[nodiscard]] int32_t VehicleKind() const { return kind_; }
  [[nodiscard]] bool IsAirship() const { return kind_ == kVehicleAirship; }
  // Taking off or landing.
  [[nodiscard]] bool InTransit() const { return TakeOffCounter > 0 || LandingCounter > 0; }

  // --- Saved fields beyond the character's ---
  // The kind as the record stores it; the vehicle acts as the kind it was
  // made with.
  int32_t Kind = 0;
  int32_t TakeOffCounter = 0;  // 256 down to 0
  int32_t LandingCounter = 0;  // 256 down to 0
  std::string GraphicNameOverride;
  int32_t GraphicIndexOverride = 0;

 private:
  const int32_t kind_;
};

}  // namespace zorv
