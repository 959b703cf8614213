/*
 * Runs the map for one frame at a time, draws it in layers, and starts battles, the inn's rest and
 * game over. Teleports and party moves asked for during an update are noted in fields and carried
 * out later, since loading another map frees the event list being walked. A scene change is made
 * by setting the system's Scene, which Update checks at the end of the frame. While a defeat
 * closes the message window, Update runs nested inside itself and both kinds of request wait.
 * Without a display the logic still runs, without fades or drawing.
 */
#include "field/LS_Field.h"

#include <algorithm>

#include "audio/Harmony.h"
#include "battlers/LGD_Player.h"
#include "data/DataBaseObj.h"
#include "data/LD_Ground.h"
#include "data/LD_Map.h"
#include "data/Random.h"
#include "field/LGD_CmnEvent.h"
#include "field/LGD_Event.h"
#include "field/LGD_FieldHost.h"
#include "field/LGD_Map.h"
#include "field/LGD_Party.h"
#include "field/LGD_PartyInfo.h"
#include "field/LGD_Screen.h"
#include "field/LGD_Ship.h"
#include "field/LGD_World.h"
#include "graphics/AuroraDraw.h"
#include "graphics/GR_System.h"
#include "platform/Keys.h"
#include "scenebase/GameContext.h"
#include "systemstate/LGD_System.h"
#include "windows/MessageWindow.h"

namespace zorv {
namespace {

// Teleports carried out in one go; events that keep sending the party
// back and forth get the rest in the following frames instead of hanging
// the game.
constexpr int kMaxTeleportsAtOnce = 1000;
// Frames a closing message window is waited for before it is dropped.
constexpr int kMaxCloseFrames = 60;

TAuroraBoard* DisplayBoard() { return Game().Display != nullptr ? &Game().Display->Board() : nullptr; }

// False without a display as well as at brightness 0, so callers leave out their transitions in
// both cases.
bool ScreenShown() {
  const TAuroraBoard* board = DisplayBoard();
  return board != nullptr && board->Brightness > 0;
}

}  // namespace

void TLcfFieldScene::Reset() {
  TLcfScene::Reset();
  Shown = false;
  TeleportPending = false;
  TargetMap = TargetX = TargetY = TargetDirection = 0;
  ForceDraw = false;
  SaveSceneWithoutFade = false;
  Battle = TLcfgBattleSetup{};
  PartyMovePending = false;
  PartyMoveMap = PartyMoveX = PartyMoveY = PartyMoveDirection = 0;
  closing_for_defeat_ = false;
}

// Drops the window at once, without the closing frames that CheckPartyDefeated gives it.
void TLcfFieldScene::CloseMessageWindow() {
  TLcfMessageWindow* window = World().MessageWindow;
  if (window != nullptr && window->IsSetUp()) window->Release();
}

// --- Update --------------------------------------------------------------------

void TLcfFieldScene::Update() {
  TGameContext& game = Game();
  // The first update after the scene is entered fades in. ReturnFromBattle sets Shown itself, so
  // this fade does not follow a battle.
  if (!Shown) {
    if (game.Display != nullptr) FadeIn(10);
    Shown = true;
  }
  TLcfMessageWindow* window = World().MessageWindow;
  // A message opening after this one shows its opening animation again.
  if (window != nullptr && window->CloseState() > 0) window->SetShownBefore(false);
  // Cleared for all characters before the first of them updates, because one update can mark
  // another character as done, as FollowPlayer does for a carried vehicle.
  if (TLcfgMap* map = World().Map) {
    for (int i = 0; i < map->CharacterCount(); ++i) map->CharacterAt(i)->UpdatedThisFrame = false;
  }
  if (World().CommonEvents != nullptr) World().CommonEvents->UpdateParallel();
  // A move asked for by a parallel common event is made before the loop, which then runs over the
  // characters of the map the party is on now.
  CarryOutPartyMove();
  if (TLcfgMap* map = World().Map) {
    // Counted again each time: an event's script may change the list.
    for (int i = 0; i < map->CharacterCount(); ++i) {
      if (TLcfgCharacter* character = map->CharacterAt(i)) character->Update();
      // The characters left belong to the map the party has just left.
      if (CarryOutPartyMove()) break;
    }
  }
  if (window != nullptr && window->IsSetUp()) window->Update();
  if (World().PartyInfo != nullptr) World().PartyInfo->UpdateTimers();
  UpdateScreenEffects();
  World().Host->UpdateMapInterpreter();
  UpdatePanorama();
  // A party move still pending goes before the teleport: when both are carried out in one frame,
  // the teleport's position is the one that stays.
  CarryOutPartyMove();
  ProcessTeleport();
  if (window != nullptr && window->CloseState() == 7) ForceDraw = true;
  TLcfgSystem* system = game.System;
  // While a defeat closes the message, game over follows whatever scene
  // an event asks for.
  if (system == nullptr || closing_for_defeat_) return;
  // Something in this frame has switched the scene. SaveSceneWithoutFade only spares the save
  // scene the fade, and it is cleared on any change so that it cannot affect a later one.
  if (system->Scene != kSceneField) {
    if (!(system->Scene == kSceneSaveFile && SaveSceneWithoutFade) && game.Display != nullptr) FadeOut(10);
    SaveSceneWithoutFade = false;
    Shown = false;
  } else if (game.TestPlayMode && DebugKeyPressed()) {
    system->Scene = kSceneDebug;
    Shown = false;  // the map fades in again on return
  }
}

// Compares the key with its state at the previous call: held over two calls, it gives true, then
// false. Without this the debug scene would open again on return while F9 is still down.
bool TLcfFieldScene::DebugKeyPressed() {
  const bool held = Game().Display != nullptr && Game().Display->Platform().KeyHeld(platform::Key::F9);
  const bool pressed = held && !debug_key_held_;
  debug_key_held_ = held;
  return pressed;
}

// ProcessTeleport runs this on arrival, so that the new map's events have had one update, and may
// have asked for another teleport, before the map is shown.
void TLcfFieldScene::UpdateMapOnce() {
  TLcfgMap* map = World().Map;
  if (map != nullptr) {
    for (int i = 0; i < map->Events.Count(); ++i) map->Events.Items(i)->UpdatedThisFrame = false;
  }
  if (World().CommonEvents != nullptr) World().CommonEvents->UpdateParallel();
  // After a party move `map->Events` may hold another map's events, so the rest of this update is
  // given up.
  if (CarryOutPartyMove()) return;
  if (map != nullptr) {
    for (int i = 0; i < map->Events.Count(); ++i) {
      map->Events.Items(i)->Update();
      if (CarryOutPartyMove()) return;
    }
  }
}

// There is room for one request: a later one before CarryOutPartyMove replaces the earlier.
void TLcfFieldScene::RequestPartyMove(int32_t mapId, int32_t x, int32_t y, int32_t direction) {
  PartyMovePending = true;
  PartyMoveMap = mapId;
  PartyMoveX = x;
  PartyMoveY = y;
  PartyMoveDirection = direction;
}

bool TLcfFieldScene::CarryOutPartyMove() {
  // During a defeat the request stays pending; without a player character it is dropped below and
  // counts as no move.
  if (!PartyMovePending || closing_for_defeat_) return false;
  PartyMovePending = false;
  TLcfgParty* player = World().Party;
  if (player == nullptr) return false;
  player->SetPosition(PartyMoveMap, PartyMoveX, PartyMoveY);
  if (PartyMoveDirection >= 0) player->FaceMoveDirection(PartyMoveDirection);
  return true;
}

// --- Teleports -----------------------------------------------------------------

void TLcfFieldScene::RequestTeleport(int32_t mapId, int32_t x, int32_t y, int32_t direction) {
  TeleportPending = true;
  TargetMap = mapId;
  TargetX = x;
  TargetY = y;
  TargetDirection = direction;
}

// One erase and one show enclose the whole chain of teleports, so the maps passed through on the
// way get no transitions of their own.
void TLcfFieldScene::ProcessTeleport() {
  if (!TeleportPending || closing_for_defeat_) return;
  TLcfgParty* player = World().Party;
  // The request stays pending and is tried again in the next frame.
  if (player != nullptr && player->Leaving) return;
  CloseMessageWindow();
  TLcfgSystem* system = Game().System;
  // Read before the erase, which can leave the screen black. A screen that was black already gets
  // neither transition and is left for the events to show.
  const bool wasShown = ScreenShown();
  if (wasShown && system != nullptr) {
    const uint8_t erase = system->Transition(TSystemTransitionRole::TeleportErase);
    if (erase != kTransitionNone) {
      if (player != nullptr) player->ResetAnimation();
      EraseScreen(erase);
    }
  }
  // The flag is cleared before each move because UpdateMapOnce may set it again with a new target;
  // the loop then goes on to that one. Without a player character the request is dropped.
  for (int count = 0; TeleportPending && count < kMaxTeleportsAtOnce; ++count) {
    TeleportPending = false;
    if (player == nullptr) continue;
    const int32_t oldMap = player->MapID;
    player->SetPosition(TargetMap, TargetX, TargetY);
    // Compared with the map from before the move, so a teleport within one map leaves its effects
    // running.
    if (TargetMap != oldMap) LeaveMapEffects();
    if (!ScreenShown()) player->ResetAnimation();
    // Requests count directions from 1, characters from 0: left arrives as 4 and is stored as 3.
    // With 0 the player keeps the direction it had.
    if (TargetDirection >= 1 && TargetDirection <= 4) {
      player->MoveDirection = static_cast<uint8_t>(TargetDirection - 1);
      player->UpdateFacing();
    }
    UpdateMapOnce();
    if (Game().Display != nullptr) Game().Display->ResetFrameClock();
  }
  if (wasShown && system != nullptr) ShowScreen(system->Transition(TSystemTransitionRole::TeleportShow));
}

// --- Battle, inn, defeat ---------------------------------------------------------

int32_t TLcfFieldScene::RollBattleCondition(int32_t terrainId) {
  if (terrainId < 1) return 0;
  const TLcfGroundItem* terrain = DataBase().Terrain.Find(terrainId);
  if (terrain == nullptr) return 0;
  const int32_t allowed = terrain->SpecialConditions;
  // A condition the terrain does not allow fails before a random number is drawn.
  const auto roll = [allowed](int32_t bit, int32_t chance) { return (allowed & bit) != 0 && Random(100) < chance; };
  // The first roll that succeeds decides, so the order matters: with initiative and back attack
  // both allowed at chance 50, the back attack is rolled only when initiative has failed, and
  // comes up about one time in four.
  if (roll(kGroundAllowsInitiative, terrain->InitiativeChance)) return 1;
  if (roll(kGroundAllowsBackAttack, terrain->BackAttackChance)) return 2;
  if (roll(kGroundAllowsSurround, terrain->SurroundChance)) return 3;
  if (roll(kGroundAllowsPincer, terrain->PincerChance)) return 4;
  return 0;
}

// The set-up in `Battle` must be filled before this call. The field is drawn once more, then the
// music changes and the screen is erased, and only at the end does the battle side receive the
// set-up.
void TLcfFieldScene::StartBattle() {
  CloseMessageWindow();
  TLcfgSystem* system = Game().System;
  TLcfgParty* player = World().Party;
  if (system != nullptr && player != nullptr &&
      system->Transition(TSystemTransitionRole::TeleportErase) != kTransitionNone) {
    player->ResetAnimation();
  }
  const bool display = Game().Display != nullptr;
  if (display) RenderFrame();
  if (system != nullptr) {
    // Must come before the battle music starts, or ReturnFromBattle would bring back the battle
    // music instead of the map's.
    system->AfterBattleMusic.Assign(system->CurrentMusic);
    HarmonyStopSounds();
    system->PlaySystemSound(TSystemSoundRole::BattleStart);
    system->PlayMusic(system->SystemMusic(TSystemMusicRole::Battle));
    system->FaceName.clear();
    system->FaceIndex = 0;
    system->FaceRight = 0;
    system->FaceMirrored = false;
    system->LoadFace();
  }
  // Read before the erase below: it has to tell whether the field was black already, not whether
  // the transition made it so.
  Battle.NoEndTransition = !ScreenShown();
  if (ScreenShown()) Flash();
  if (display && system != nullptr) EraseScreen(system->Transition(TSystemTransitionRole::BattleStartErase));
  if (system != nullptr) system->Scene = kSceneBattle;
  // A condition set beforehand is kept; 0 asks for a roll, which may itself give 0, a normal
  // battle.
  if (Battle.BattleCondition == 0) Battle.BattleCondition = RollBattleCondition(Battle.TerrainId);
  World().Host->SetUpBattle(Battle);
}

// Here 0 is not rolled again but stored as a normal battle.
void TLcfFieldScene::SetBattleCondition(int32_t condition) {
  Battle.BattleCondition = condition;
  World().Host->SetUpBattle(Battle);
}

// The whole rest takes place within this one call. Its frames are only rendered, with no Update of
// the scene between them, and the heroes recover while the screen is faded out.
void TLcfFieldScene::InnRest() {
  TLcfgSystem* system = Game().System;
  const bool display = Game().Display != nullptr;
  TLcfMusic remembered;
  if (system != nullptr) {
    // A copy taken before the music is faded out and replaced, so that the same music can be
    // played again at the end.
    remembered.Assign(system->CurrentMusic);
    system->FadeOutMusic(800);
  }
  CloseMessageWindow();
  if (World().Party != nullptr) World().Party->ResetAnimation();
  if (display) FadeOut(3);
  if (system != nullptr) system->PlayMusic(system->SystemMusic(TSystemMusicRole::Inn));
  if (const TLcfgPartyInfo* party = World().PartyInfo) {
    for (int i = 0; i < party->MemberCount(); ++i) {
      if (TLcfgPlayerItem* hero = party->MemberAt(i)) hero->FullRecovery();
    }
  }
  if (display) {
    // Waits until the inn's music ends or starts over; the limit of 600 frames covers music that
    // does neither. Without a display the heroes recover with no wait.
    for (int frame = 0; frame < 600 && HarmonyIsMusicPlaying() && !HarmonyHasMusicLooped(); ++frame) RenderFrame();
  }
  if (system != nullptr) system->PlayMusic(remembered);
  if (display) FadeIn(3);
}

void TLcfFieldScene::ReturnFromBattle(bool transition) {
  TLcfgSystem* system = Game().System;
  if (system != nullptr) system->PlayMusic(system->AfterBattleMusic);
  // Keeps the next Update from fading in by itself, which would also light a screen that is meant
  // to stay black.
  Shown = true;
  if (transition && system != nullptr && Game().Display != nullptr) {
    ShowScreen(system->Transition(TSystemTransitionRole::BattleEndShow));
  }
  ForceDraw = true;
}

void TLcfFieldScene::CheckPartyDefeated() {
  // An event of the frames below found the party defeated again: the
  // defeat already under way ends in game over.
  if (closing_for_defeat_) return;
  const TLcfgPartyInfo* party = World().PartyInfo;
  // A party without members does not count as defeated.
  if (party == nullptr || party->MemberCount() == 0) return;
  for (int i = 0; i < party->MemberCount(); ++i) {
    const TLcfgPlayerItem* hero = party->MemberAt(i);
    // One hero who is both alive and able to act is enough; a living hero who cannot act does not
    // save the party.
    if (hero != nullptr && hero->IsAlive() && hero->CanAct()) return;
  }
  TLcfgSystem* system = Game().System;
  TLcfMessageWindow* window = World().MessageWindow;
  const bool display = Game().Display != nullptr;
  if (system != nullptr && system->Scene == kSceneField && window != nullptr && window->IsSetUp()) {
    // The message closes on the living map. This runs inside the map's own
    // update, under the command of a running script: the frames below leave
    // the map loaded (teleports and party moves wait) and step no script
    // that is running further up.
    window->StartClosing();
    closing_for_defeat_ = true;
    // If the flag stayed set after an exception, Update would hold back teleports and party moves
    // and ignore scene changes from then on.
    try {
      for (int frame = 0; frame < kMaxCloseFrames && window->IsSetUp() && display; ++frame) {
        Update();
        RenderFrame();
      }
    } catch (...) {
      closing_for_defeat_ = false;
      throw;
    }
    closing_for_defeat_ = false;
    // Reached with the window still set up when the frames ran out, or when there is no display
    // and the loop did not run at all.
    if (window->IsSetUp()) window->Release();
  }
  // A teleport asked for meanwhile would leave for a map nobody plays.
  TeleportPending = false;
  PartyMovePending = false;
  if (system != nullptr) {
    system->PlayMusic(system->SystemMusic(TSystemMusicRole::GameOver));
    // Replaces any scene an event asked for during the nested frames. The outer Update finds the
    // change when it reaches its end.
    system->Scene = kSceneGameOver;
  }
  if (display) FadeOut(3);
}

// --- Draw ----------------------------------------------------------------------

void TLcfFieldScene::Draw() {
  ForceDraw = false;
  TAuroraBoard* board = DisplayBoard();
  if (board == nullptr) return;
  // Each step paints over the one before: the screen effects cover the map, while the message
  // window and the timers lie above the effects.
  board->Clear();
  DrawMap(*board);
  DrawScreenEffects(*board);
  if (TLcfMessageWindow* window = World().MessageWindow; window != nullptr && window->IsSetUp()) window->Draw();
  DrawTimers();
  if (DataBase().System.ShowFrame == 1 && Game().SystemGraphic) Game().SystemGraphic->DrawScreenFrame();
}

void TLcfFieldScene::DrawMap(TAuroraBoard& board) {
  TLcfgMap* map = World().Map;
  const TLcfMap* file = Game().CurrentMap;
  // Without a loaded map nothing is drawn here, and Draw goes on with effects, window and timers
  // on the cleared board.
  if (map == nullptr || file == nullptr || map->ChipSet() == nullptr || map->Player == nullptr ||
      map->Player->MapID == 0) {
    return;
  }
  // Refilled for each drawing, since the entries point to characters that are freed when another
  // map is loaded.
  below_.clear();
  same_.clear();
  above_.clear();
  const auto entry = [](TLcfgCharacter* character, bool player) {
    return TDrawnCharacter{character, character->ScreenX(), character->ScreenY(), player};
  };
  for (int i = 0; i < map->Events.Count(); ++i) {
    TLcfgEventItem* event = map->Events.Items(i);
    if (!event->Active || event->Page() == nullptr) continue;
    // The position once, for the screen test (an event's is the rule of
    // every character) and the order.
    const int x = event->ScreenX(), y = event->ScreenY();
    if (!TLcfgCharacter::OnScreenAt(x, y)) continue;
    auto& list = event->Layer == 0 ? below_ : event->Layer == 1 ? same_ : above_;
    list.push_back(TDrawnCharacter{event, x, y, false});
  }
  if (map->Player->IsOnScreen()) same_.push_back(entry(map->Player, true));
  TLcfgCharacter* airship = map->Vehicles[2];
  for (TLcfgCharacter* vehicle : map->Vehicles) {
    // A flying airship is left out of the sorting and drawn last of all; one on the ground is
    // sorted like the other vehicles.
    if (vehicle == nullptr || (vehicle == airship && vehicle->Flying) || !vehicle->IsOnScreen()) continue;
    same_.push_back(entry(vehicle, false));
  }
  // By height on the screen; the player in front of whoever stands on the
  // same line; then from left to right.
  const auto order = [](const TDrawnCharacter& a, const TDrawnCharacter& b) {
    if (a.ScreenY != b.ScreenY) return a.ScreenY < b.ScreenY;
    // When b is the player, a sorts first, so the player is drawn later and covers it.
    if (a.Player != b.Player) return b.Player;
    return a.ScreenX < b.ScreenX;
  };
  // Stable, so that characters at the same position keep the order they were added in and do not
  // swap from frame to frame.
  for (auto* list : {&below_, &same_, &above_}) std::stable_sort(list->begin(), list->end(), order);

  ApplyScreenToneToMap(*map);
  const TLcfgScreen* screen = World().Screen;
  const int shakeX = screen != nullptr ? screen->ShakeOffsetX() : 0;
  const int shakeY = screen != nullptr ? screen->ShakeOffsetY() : 0;
  const int32_t frame = Game().System != nullptr ? Game().System->FrameCount : 0;
  view_.SetSubstitution(map->LowerSubstitution, map->UpperSubstitution);
  view_.Prepare(file->LowerLayer, file->UpperLayer, map->ChipSetGraphic, map->ScrollX, map->ScrollY, shakeX, shakeY);
  view_.DrawBelowCharacters(board, map->ChipSetGraphic, frame, FieldBackdrop());
  for (const TDrawnCharacter& c : below_) c.Character->Draw(board);
  // Band by band: the list is sorted by screen y, so the bands come in
  // list order; a character below every band is not drawn.
  for (const TDrawnCharacter& c : same_) {
    if (view_.BandOf(c.ScreenY)) c.Character->Draw(board);
  }
  view_.DrawAboveCharacters(board, map->ChipSetGraphic, frame);
  for (const TDrawnCharacter& c : above_) c.Character->Draw(board);
  // Comes after the upper tiles and the events of the top layer, so the airship passes over
  // everything on the map.
  if (airship != nullptr && airship->Flying && airship->IsOnScreen()) airship->Draw(board);
}

void TLcfFieldScene::DrawTimers() {
  const TLcfgPartyInfo* party = World().PartyInfo;
  TLcfSystemGraphic* graphic = Game().SystemGraphic.get();
  if (party == nullptr || graphic == nullptr) return;
  const TLcfMessageWindow* window = World().MessageWindow;
  const bool messageAtTop = window != nullptr && window->IsSetUp() && window->MessagePosition == 0;
  // A message at the top pushes the timers down to y 220, where it does not cover them.
  const int y = messageAtTop ? 220 : 4;
  for (int t = 1; t <= 2; ++t) {
    const TLcfgPartyTimer* timer = party->Timer(t);
    // Timer 1 stands at the left, x 4, and timer 2 at the right, x 276.
    if (timer != nullptr && timer->Shown) graphic->DrawTimer(t == 1 ? 4 : 276, y, timer->Frames);
  }
}

// --- State for --state-out -------------------------------------------------------

void AddFieldState(TJson& state) {
  const TLcfgMap* map = World().Map;
  const TLcfMap* file = Game().CurrentMap;
  const TLcfgParty* player = World().Party;
  // In this case no "vehicles" entry is set, so a reader must not count on it being there.
  if (map == nullptr || file == nullptr || player == nullptr || player->MapID == 0) {
    state.Set("map", TJson());
    state.Set("player", TJson());
    state.Set("events", TJson::Array());
    return;
  }
  TJson m = TJson::Object();
  m.Set("id", TJson(player->MapID));
  m.Set("width", TJson(map->Width()));
  m.Set("height", TJson(map->Height()));
  m.Set("scroll_x", TJson(map->ScrollX));
  m.Set("scroll_y", TJson(map->ScrollY));
  state.Set("map", std::move(m));
  static const char* const kVehicleNames[4] = {"none", "boat", "ship", "airship"};
  TJson p = TJson::Object();
  p.Set("x", TJson(player->X));
  p.Set("y", TJson(player->Y));
  p.Set("direction", TJson(int{player->MoveDirection}));
  p.Set("facing", TJson(int{player->Facing}));
  // The clamp keeps the index inside the four names: aboard with kind 7 gives "airship". When not
  // aboard the result is "none", whatever kind is still stored.
  const int32_t kind = player->Aboard ? std::clamp(player->VehicleKind, 0, 3) : 0;
  p.Set("vehicle", TJson(kVehicleNames[kind]));
  state.Set("player", std::move(p));
  TJson vehicles = TJson::Array();
  for (int32_t k = kVehicleBoat; k <= kVehicleAirship; ++k) {
    const TLcfgShip* vehicle = GameVehicle(k);
    // A missing vehicle leaves no gap in the array, so entries are told apart by "kind", not by
    // position. Vehicles on other maps are listed too.
    if (vehicle == nullptr) continue;
    TJson v = TJson::Object();
    v.Set("kind", TJson(kVehicleNames[k]));
    v.Set("map", TJson(vehicle->MapID));
    v.Set("x", TJson(vehicle->X));
    v.Set("y", TJson(vehicle->Y));
    vehicles.Push(std::move(v));
  }
  state.Set("vehicles", std::move(vehicles));
  TJson events = TJson::Array();
  // Inactive events are listed as well, with "active" false.
  for (int i = 0; i < map->Events.Count(); ++i) {
    const TLcfgEventItem& event = *map->Events.Items(i);
    TJson e = TJson::Object();
    e.Set("id", TJson(event.ID));
    e.Set("x", TJson(event.X));
    e.Set("y", TJson(event.Y));
    e.Set("direction", TJson(int{event.MoveDirection}));
    e.Set("facing", TJson(int{event.Facing}));
    e.Set("page", TJson(event.PageId()));
    e.Set("active", TJson(event.Active));
    events.Push(std::move(e));
  }
  state.Set("events", std::move(events));
}

}  // namespace zorv
