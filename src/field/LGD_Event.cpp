/*
 * Runs the events of the current map: each picks a page from its map data, takes over that page's
 * look and movement settings, and moves and starts scripts by them. SelectPage is the centre of
 * this; a null page_ leaves the event inert and passable, and the update, start and draw paths
 * test for it. Update runs a parallel script before the shared character body. StartNextMove ranks
 * what an event at rest does: forced route, auto-start, touching the hero, then the page's own
 * movement. Start only marks the event as pending and halted; it does not run the script itself.
 */
#include "field/LGD_Event.h"

#include <algorithm>

#include "data/LD_Map.h"
#include "data/Random.h"
#include "field/LGD_FieldHost.h"
#include "field/LGD_Map.h"
#include "field/LGD_PartyInfo.h"
#include "field/LGD_World.h"
#include "scenebase/GameContext.h"
#include "systemstate/LGD_System.h"

namespace zorv {
namespace {

constexpr const char* kEventMissing = "Event script referenced an event that does not exist.";

// Spreads the wait between 3/5 and 6/5 of its length: for a wait of 50, a draw of 0 gives 30 and a
// draw of 3 gives 60. Multiplying before dividing keeps the fraction.
int32_t RandomMoveWait(int32_t frequencyWait) { return (Random(4) + 3) * frequencyWait / 5; }

}  // namespace

std::unique_ptr<TLcfgParallelInterpreter> NewParallelInterpreter() {
  if (auto interpreter = World().Host->NewParallelInterpreter()) return interpreter;
  return std::make_unique<TLcfgIdleInterpreter>();
}

TLcfgEventItem::TLcfgEventItem(int32_t id) : TLcfgCharacter(id), interpreter_(NewParallelInterpreter()) {
  // SelectPage, reached from here, resets the interpreter, which is why the initializer list has
  // to create it first.
  TLcfgEventItem::Clear();
}

void TLcfgEventItem::DescribeFields(TCatalogFields& f) {
  TLcfgCharacter::DescribeFields(f);
  f.Bool(101, "start_pending", StartPending);
  f.Int(102, "route_position", RoutePosition);
  f.Bool(103, "started_by_action_key", StartedByActionKey);
  f.Record(108, "interpreter", interpreter_->State());
}

void TLcfgEventItem::Clear() {
  TLcfgCharacter::Clear();
  ReloadFromMapFile();
  StartPending = false;
  RoutePosition = 0;
  StartedByActionKey = false;
  // Forgetting the page makes SelectPage apply the chosen one in full, even if it is the same as
  // before.
  page_ = nullptr;
  SelectPage();
  if (reading_saved_) {
    // The fields the writer always writes keep the map file's and the
    // page's values, for a record that lacks them anyway; the others take
    // the plain values that a missing chunk stands for. (The page's values
    // would change a saved event that had been set back to a plain value:
    // the loaded game would not go on as the saved one did.)
    const int32_t map_id = MapID, x = X, y = Y, speed = MoveSpeed;
    const auto direction = MoveDirection, facing = Facing, layer = Layer, animation = AnimationType;
    TLcfgCharacter::Clear();
    MapID = map_id;
    X = x;
    Y = y;
    MoveSpeed = speed;
    MoveDirection = direction;
    Facing = facing;
    Layer = layer;
    AnimationType = animation;
  }
}

void TLcfgEventItem::ReloadFromMapFile() {
  const TLcfMap* file = Game().CurrentMap;
  if (file == nullptr) throw ELcfError(kEventMissing);
  // Points into the current map's data and does not own it, so it has to be fetched again when
  // that map is replaced.
  map_event_ = &file->Events.Get(ID);
  MapID = file->ID;
  X = map_event_->X;
  Y = map_event_->Y;
}

void TLcfgEventItem::ReadFromStream(TStreamReader& stream) {
  reading_saved_ = true;
  try {
    TLcfgCharacter::ReadFromStream(stream);
  } catch (...) {
    // Left set after a failed read, the flag would make a later Clear drop the page's values.
    reading_saved_ = false;
    throw;
  }
  reading_saved_ = false;
  RoutePosition = std::max(RoutePosition, 0);
  // If the conditions still choose the page already in page_, the values just read stay; a
  // different page overwrites them.
  SelectPage();
}

// --- Pages -------------------------------------------------------------------

bool TLcfgEventItem::ConditionsHold(const TLcfEventPageItem& page) const {
  const TLcfEventCondition& c = page.Condition;
  const TLcfgSystem* system = Game().System;
  const auto switchOn = [system](int32_t id) { return system != nullptr && system->GetSwitch(id); };
  if (c.Has(kConditionSwitchA) && !switchOn(c.SwitchAID)) return false;
  if (c.Has(kConditionSwitchB) && !switchOn(c.SwitchBID)) return false;
  // Without a system object the variable is compared as 0.
  if (c.Has(kConditionVariable) && !c.Compare(system != nullptr ? system->GetVariable(c.VariableID) : 0)) return false;
  // The party: without one, no items, no members, timers at 0.
  const TLcfgPartyInfo* party = World().PartyInfo;
  const auto hasItem = [party](int32_t id) { return party != nullptr && party->HasItem(id); };
  const auto isMember = [party](int32_t id) { return party != nullptr && party->IsMember(id); };
  const auto timer = [party](int index) { return party != nullptr ? party->TimerSeconds(index) : 0; };
  if (c.Has(kConditionItem) && !hasItem(c.ItemID)) return false;
  if (c.Has(kConditionHero) && !isMember(c.HeroID)) return false;
  // Holds once the timer is down to the limit: with a limit of 30, 31 seconds fail and 30 pass.
  if (c.Has(kConditionTimer1) && timer(1) > c.Timer1Limit) return false;
  if (c.Has(kConditionTimer2) && timer(2) > c.Timer2Limit) return false;
  return true;
}

void TLcfgEventItem::SelectPage() {
  const TLcfEventPageItem* chosen = nullptr;
  const TLcfEventPage& pages = map_event_->Pages;
  // Searches from the last page down, so if pages 1 and 3 both hold, page 3 wins.
  for (int i = pages.Count() - 1; i >= 0; --i) {
    if (ConditionsHold(*pages.Items(i))) {
      chosen = pages.Items(i);
      break;
    }
  }
  if (chosen == nullptr) {
    StartPending = false;
    Halted = false;
    page_ = nullptr;
    EffectiveThrough = true;
    return;
  }
  // An unchanged page keeps its wait, route position and running script, so selecting again does
  // not disturb the event.
  if (chosen == page_) return;
  const TLcfEventPageItem* previous = page_;
  page_ = chosen;
  StartPending = false;
  Halted = false;
  CharSetName = chosen->CharSetName;
  CharSetIndex = chosen->CharSetIndex;
  // Turning in the middle of a step would shift the character on the
  // screen, so the page's direction waits for the event to be at rest.
  const bool newLook =
      previous == nullptr || previous->Direction != chosen->Direction || previous->Frame != chosen->Frame;
  if (MoveRemaining == 0 && newLook) MoveDirection = Facing = chosen->Direction;
  if (chosen->AnimationType == 4 || chosen->AnimationType == 5) AnimFrame = chosen->Frame;
  Transparency = chosen->Transparent != 0 ? 3 : 0;
  MoveFrequency = chosen->MoveFrequency;
  Layer = chosen->Layer;
  OverlapForbidden = chosen->OverlapForbidden != 0;
  AnimationType = chosen->AnimationType;
  MoveSpeed = chosen->MoveSpeed;
  DirectionFixed = chosen->AnimationType == 2 || chosen->AnimationType == 3 || chosen->AnimationType == 4;
  // Unlike the turn above, this applies in mid-step too, and leaves the move direction alone.
  if (DirectionFixed) Facing = chosen->Direction;
  const int32_t frequencyWait = FrequencyWait(MoveFrequency);
  switch (chosen->GetMoveType()) {
    case TLcfEventMoveType::Random:
      MoveWait = RandomMoveWait(frequencyWait);
      break;
    case TLcfEventMoveType::Custom:
      MoveWait = frequencyWait / 2;
      break;
    default:
      MoveWait = frequencyWait;
      break;
  }
  // Two pages with the same route commands share the progress made, so the walk goes on instead of
  // starting over.
  if (previous == nullptr || !previous->MoveRoute.SameCommands(chosen->MoveRoute)) RoutePosition = 0;
  // Also undoes the passability set while no page held.
  EffectiveThrough = Through;
  // Keeps the old page's parallel script from running on under the new page.
  interpreter_->Reset();
}

// --- Starting ----------------------------------------------------------------

void TLcfgEventItem::Start() {
  if (!Active || StartPending || page_ == nullptr) return;
  // A script of only its end line (or none at all) has nothing to run.
  if (page_->Script.Count() <= 1) return;
  StartPending = true;
  Halted = true;
  const auto trigger = page_->GetTrigger();
  TLcfgMap& map = Map();
  if (trigger != TLcfEventTrigger::AutoStart && trigger != TLcfEventTrigger::Parallel && !DirectionFixed &&
      AnimationType != 5 && map.Player != nullptr) {
    // FaceHero can only change the move direction, so that is borrowed to work out the facing and
    // then put back. The remainder folds diagonals into 0 to 3: 5 becomes 1.
    const uint8_t direction = MoveDirection;
    FaceHero();
    Facing = static_cast<uint8_t>(MoveDirection % 4);
    MoveDirection = direction;
  }
}

void TLcfgEventItem::TouchHeroOnTile() {
  const TLcfgMap& map = Map();
  const TLcfgCharacter* player = map.Player;
  if (map.InterpreterBusy() || player == nullptr || page_ == nullptr) return;
  // Covers events below or above the hero; those on the same level cannot share the tile and go
  // through BumpHero.
  if (player->X != X || player->Y != Y || Layer == 1) return;
  if (page_->GetTrigger() != TLcfEventTrigger::Collision || player->ForcedRouteActive) return;
  IdleFrames = 0;
  Start();
  StartedByActionKey = false;
}

void TLcfgEventItem::BumpHero(int32_t tileX, int32_t tileY) {
  const TLcfgMap& map = Map();
  const TLcfgCharacter* player = map.Player;
  if (map.InterpreterBusy() || player == nullptr || page_ == nullptr) return;
  if (player->X != tileX || player->Y != tileY || Layer != 1) return;
  if (page_->GetTrigger() != TLcfEventTrigger::Collision) return;
  IdleFrames = 0;
  Start();
  StartedByActionKey = false;
}

// --- Movement ----------------------------------------------------------------

void TLcfgEventItem::Move(int direction) {
  const bool wasMoving = MoveRemaining > 0;
  TLcfgCharacter::Move(direction);
  // Still at rest after trying means the step was refused, so the tile ahead is checked for the
  // hero. An event already in mid-step made no attempt.
  if (wasMoving || MoveRemaining > 0) return;
  int dx = 0, dy = 0;
  DirectionDelta(direction, dx, dy);
  const TLcfgMap& map = Map();
  BumpHero(map.WrapX(int64_t{X} + dx), map.WrapY(int64_t{Y} + dy));
}

void TLcfgEventItem::StartNextMove() {
  if (page_ == nullptr) return;
  RunRoute(ForcedRoute, ForcedRoutePosition, true);
  if (page_ != nullptr && page_->GetTrigger() == TLcfEventTrigger::AutoStart) {
    // Tried each time control comes through here; Start ignores the call while one is pending.
    Start();
    StartedByActionKey = false;
  }
  if (MoveRemaining > 0) return;
  TouchHeroOnTile();
  if (page_ == nullptr || Halted || ForcedRouteActive) return;
  const TLcfEventMoveType moveType = page_->GetMoveType();
  if (moveType == TLcfEventMoveType::Fixed || IdleFrames < MoveWait) return;
  const TLcfgMap& map = Map();
  if (map.InterpreterBusy() && !(Game().System != nullptr && Game().System->EventsMoveDuringMessage)) return;

  const uint8_t direction0 = MoveDirection;
  const int32_t frequencyWait = FrequencyWait(MoveFrequency);
  switch (moveType) {
    case TLcfEventMoveType::Random: {
      const int r = Random(10);
      if (r <= 1) {
        TurnLeft();
      } else if (r <= 3) {
        TurnRight();
      } else if (r == 4) {
        TurnAround();
      } else if (r >= 8) {
        // Pauses instead of stepping: with a MoveWait of 40 and a draw of 25, 15 more idle frames
        // are needed.
        IdleFrames = Random(MoveWait);
        return;
      }
      Move(MoveDirection);
      break;
    }
    case TLcfEventMoveType::UpAndDown:
    case TLcfEventMoveType::LeftAndRight: {
      const bool vertical = moveType == TLcfEventMoveType::UpAndDown;
      const uint8_t first = vertical ? kDirectionDown : kDirectionRight;
      const uint8_t second = vertical ? kDirectionUp : kDirectionLeft;
      if (MoveDirection != first && MoveDirection != second) MoveDirection = first;
      Move(MoveDirection);
      // Turns back only after being blocked for a while: with a frequency wait of 40, from 60 idle
      // frames on.
      if (MoveRemaining == 0 && IdleFrames >= frequencyWait + 20) {
        TurnAround();
        Move(MoveDirection);
      }
      break;
    }
    case TLcfEventMoveType::TowardHero:
    case TLcfEventMoveType::AwayFromHero: {
      if (!IsOnScreen()) {
        FaceRandom();
      } else {
        const int r = Random(10);
        if (r == 0) {
          FaceRandom();
        } else if (r >= 2) {
          if (moveType == TLcfEventMoveType::TowardHero) {
            FaceHero();
          } else {
            FaceAwayFromHero();
          }
        }
      }
      Move(MoveDirection);
      break;
    }
    case TLcfEventMoveType::Custom:
      // The route sets its own directions and waits, so the clean-up below is skipped.
      RunRoute(page_->MoveRoute, RoutePosition, false);
      return;
    default:
      return;
  }
  if (MoveRemaining == 0) {
    // A refused step is undone and IdleFrames kept, so it is tried again soon. With a wait of 40,
    // the event gives up at 100 idle frames, keeps its new direction and waits afresh; a start
    // caused by the bump does the same at once.
    if (StartPending || IdleFrames >= frequencyWait + 60) {
      IdleFrames = 0;
    } else {
      MoveDirection = direction0;
      if (!DirectionFixed) Facing = static_cast<uint8_t>(direction0 % 4);
    }
  } else {
    MoveWait = moveType == TLcfEventMoveType::Random ? RandomMoveWait(frequencyWait) : frequencyWait;
  }
}

void TLcfgEventItem::UpdateFacing() {
  if (page_ == nullptr || AnimationType == 5) return;
  TLcfgCharacter::UpdateFacing();
}

void TLcfgEventItem::Update() {
  if (!Active || UpdatedThisFrame || page_ == nullptr) return;
  // Marked first: the parallel script may move others, whose steps may ask
  // this event to update out of turn.
  UpdatedThisFrame = true;
  if (page_->GetTrigger() == TLcfEventTrigger::Parallel) {
    // A finished script is started again on the next update, so it loops while the page lasts.
    if (!interpreter_->IsBusy()) interpreter_->Start(ID, page_->Script);
    interpreter_->RunParallel();
  }
  UpdateBody();
}

void TLcfgEventItem::Draw(TAuroraBoard& board) {
  if (page_ != nullptr) TLcfgCharacter::Draw(board);
}

// --- The list ----------------------------------------------------------------

TLcfgEventItem& TLcfgEvent::Get(int32_t id) const { return GetOrThrow(id, kEventMissing); }

TLcfgEventItem& TLcfgEvent::GetAt(int index) const {
  TLcfgEventItem* item = Items(index);
  if (item == nullptr) throw ELcfError(kEventMissing);
  return *item;
}

void TLcfgEvent::RefreshPages() {
  // Changed switches, variables, items or timers affect an event only when its page is selected
  // again.
  for (int i = 0; i < Count(); ++i) Items(i)->SelectPage();
}

}  // namespace zorv
