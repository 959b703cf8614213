// The scene of the map: each frame it updates the common events, the map's
// characters, the message window, the timers, the screen effects and the
// map interpreter in a fixed order and carries out teleports; it draws the
// tile layers around the characters, the effects, the message window and
// the timers; it starts battles, runs the inn's rest and notices a defeated
// party. The map interpreter and the battle scene are reached through the
// field host, `World().Host`.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "data/Json.h"
#include "graphics/GR_MapView.h"
#include "scenebase/GameScenes.h"

namespace zorv {

class TLcfgCharacter;

// The battle scene's inputs, filled by an encounter or the battle command
// before `StartBattle`.
struct TLcfgBattleSetup {
  int32_t MonsterGroupId = 0;
  std::string BackdropName;  // folder "Backdrop", when no terrain background applies
  int32_t TerrainId = 0;     // 0: none
  int32_t Formation = 0;
  int32_t BattleCondition = 0;  // 0 normal, 1 initiative, 2 back attack, 3 surround, 4 pincer
  bool EscapeAllowed = false;
  bool DefeatContinues = false;  // a defeat returns to the map
  bool FirstStrike = false;
  bool EventBattle = false;
  // The battle ends without its closing transition (the field was already
  // black when it left for the battle).
  bool NoEndTransition = false;
};

class TLcfFieldScene final : public TLcfScene {
 public:
  void Reset() override;
  void Update() override;
  void Draw() override;

  // Asks for the player to be moved to (map, x, y); direction 0 keeps the
  // facing, 1 to 4 face up, right, down, left. Carried out by
  // `ProcessTeleport`.
  void RequestTeleport(int32_t mapId, int32_t x, int32_t y, int32_t direction);
  // Carries out the requested teleport (and any requested meanwhile) with
  // the teleport transitions.
  void ProcessTeleport();
  // Leaves the map for the battle whose set-up is in `Battle`.
  void StartBattle();
  // The battle command keeps its own condition after `StartBattle` has
  // rolled one from the terrain: stores it and hands the set-up over again.
  void SetBattleCondition(int32_t condition);
  // Back from a battle that did not end the game: the music from before
  // the battle, and the battle-end transition in unless the screen was
  // black when the battle began (it then stays black).
  void ReturnFromBattle(bool transition);
  // The rest after a paid inn stay.
  void InnRest();
  // Goes to game over when the party has members and none can act.
  void CheckPartyDefeated();
  // One update of the map events and common events without the player.
  void UpdateMapOnce();
  // Asks for the party to be moved to another map from inside an event's
  // update (a parallel script moving the vehicle the party is aboard).
  // Loading that map frees the event list, so the move waits until the
  // event's update has returned; the old map's remaining events are then
  // not updated in that frame. Direction 1 to 4 as for `RequestTeleport`;
  // the facing then follows the move direction, except for -1.
  void RequestPartyMove(int32_t mapId, int32_t x, int32_t y, int32_t direction);
  // Carries out a requested party move; true when there was one.
  bool CarryOutPartyMove();
  // The map must stay loaded: a defeat is closing the message window in
  // frames of its own, nested in a running script's command. Teleports and
  // party moves wait meanwhile.
  [[nodiscard]] bool HoldsMap() const { return closing_for_defeat_; }

  // The special condition a random encounter on terrain `terrainId` gets.
  [[nodiscard]] static int32_t RollBattleCondition(int32_t terrainId);

  // --- State ---
  bool Shown = false;  // faded in since the scene was last entered
  bool TeleportPending = false;
  int32_t TargetMap = 0;
  int32_t TargetX = 0;
  int32_t TargetY = 0;
  int32_t TargetDirection = 0;
  // Set by `Update` when the closing message window reaches its seventh
  // step, cleared by `Draw`: the main loop then draws even when behind.
  bool ForceDraw = false;
  // The open-save-menu command enters the save scene without the fade;
  // it sets this before switching the scene.
  bool SaveSceneWithoutFade = false;
  TLcfgBattleSetup Battle;
  bool PartyMovePending = false;
  int32_t PartyMoveMap = 0;
  int32_t PartyMoveX = 0;
  int32_t PartyMoveY = 0;
  int32_t PartyMoveDirection = 0;

 private:
  struct TDrawnCharacter {
    TLcfgCharacter* Character;
    int ScreenX, ScreenY;
    bool Player;
  };
  void DrawMap(TAuroraBoard& board);
  void DrawTimers();
  static void CloseMessageWindow();
  // Test play: F9 of the display's platform went down since the last call.
  bool DebugKeyPressed();

  bool debug_key_held_ = false;
  bool closing_for_defeat_ = false;
  TLcfMapView view_;
  // Kept between frames so that a frame allocates nothing.
  std::vector<TDrawnCharacter> below_, same_, above_;
};

// Adds the field's state to a --state-out object: "map" (id, size,
// scroll; null before a map is loaded), "player" (x, y, direction, facing,
// the vehicle aboard), "vehicles" (kind, map, x, y) and "events" (each with
// id, x, y, direction, facing, page, active).
void AddFieldState(TJson& state);

}  // namespace zorv
