// The scene of the map. Until its game rules are built it shows a black
// screen and changes nothing.
#pragma once

#include <cstdint>

#include "frame/GameScenes.h"

namespace zorv {

class TLcfFieldScene final : public TLcfScene {
 public:
  void Reset() override;
  void Update() override;
  void Draw() override;

  // Asks for the player to be moved to (map, x, y); direction 0 keeps the
  // facing, 1 to 4 face up, right, down, left. Carried out by
  // `ProcessTeleport`.
  void RequestTeleport(int32_t mapId, int32_t x, int32_t y, int32_t direction);
  void ProcessTeleport();
  // Leaves the map for the battle whose set-up has been filled in.
  void StartBattle();
  // The rest after a paid inn stay.
  void InnRest();
  // Goes to game over when the party has members and none can act.
  void CheckPartyDefeated();
  // One update of the map events and common events without the player.
  void UpdateMapOnce();

  // Set by `Update` when the closing message window reaches its seventh
  // step, cleared by `Draw`: the main loop then draws even when behind.
  bool ForceDraw = false;
};

}  // namespace zorv
