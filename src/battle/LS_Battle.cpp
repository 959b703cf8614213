/*
 * Runs one battle, from the opening messages to the hand-over to the next scene. Update starts the
 * battle on its first call, then does one FrameStep and the step that belongs to CommandState.
 * Gauges that fill in GaugeStep put heroes into PendingHeroes and monsters into ActionList, and
 * ProcessActionList performs the head of that list through actions_. Waits, messages and battle
 * events run whole frames from inside such a step through RunFrame, so lists, phase and windows
 * can change during those calls. EndCheck notes a lost or won battle and starts a countdown;
 * EndBattle then leaves by throwing ELcfBattleEnd, which Update catches.
 */
#include "battle/LS_Battle.h"

#include <algorithm>
#include <cstdio>

#include "battlers/BattlerLinks.h"
#include "battlers/LGD_Monster.h"
#include "battlers/LGD_Player.h"
#include "data/DataBaseObj.h"
#include "data/Random.h"
#include "field/LGD_Map.h"
#include "field/LGD_PartyInfo.h"
#include "field/LGD_Screen.h"
#include "field/LGD_World.h"
#include "field/LS_Field.h"
#include "graphics/AuroraDraw.h"
#include "graphics/GR_System.h"
#include "input/MultiInput.h"
#include "scenebase/GameContext.h"
#include "script/LGD_Scripter.h"
#include "systemstate/LGD_System.h"
#include "windows/MessagePool.h"
#include "windows/MessageWindow.h"

namespace zorv {

namespace {

// Frames between the last monster's or hero's fall and the end.
constexpr int kEndDelayFrames = 60;

TLcfgSystem* System() { return Game().System; }

// Without an input object no key counts as pressed, so Wait then runs to its maximum.
bool Pressed(int key) { return Game().Input != nullptr && Game().Input->Pressed().Has(key); }

void PlaySound(TSystemSoundRole role) {
  if (TLcfgSystem* system = System()) system->PlaySystemSound(role);
}

// numerator / denominator to the nearest integer, halves to the even one
// (both positive).
int64_t RoundHalfEven(int64_t numerator, int64_t denominator) {
  // Compares twice the remainder with the denominator to stay in whole numbers. 250 / 100 gives
  // quotient 2 and twice 100, a tie on an even quotient, so 2; 350 / 100 ties on 3 and becomes 4.
  const int64_t quotient = numerator / denominator, twice = 2 * (numerator % denominator);
  if (twice > denominator || (twice == denominator && quotient % 2 != 0)) return quotient + 1;
  return quotient;
}

// After the battle a hero keeps only those conditions of its armour that
// outlast a battle; in battle it wore them all.
void DropBattleOnlyArmourConditions(TLcfgPlayerItem& hero) {
  // Relies on the slot numbers running on without a gap from the shield to the accessory.
  for (int slot = kSlotShield; slot <= kSlotAccessory; ++slot) {
    const TLcfItemItem* item = hero.EquippedItem(slot);
    if (item == nullptr || !item->IsArmour() || item->ConditionMode != 1) continue;
    // The record's own count is held to the length of its list, so a negative or too large count
    // cannot lead the loop outside Conditions.
    const auto count = static_cast<size_t>(std::clamp<int64_t>(item->ConditionCount, 0, item->Conditions.size()));
    for (size_t k = 0; k < count; ++k) {
      // The list counts from 0 and condition numbers from 1, so entry 0 stands for condition 1.
      const int id = static_cast<int>(k) + 1;
      const TLcfStatusItem* condition = DataBase().Conditions.Find(id);
      if (item->Conditions[k] != 0 && condition != nullptr && condition->Persists == 0) hero.RemoveCondition(id);
    }
  }
}

}  // namespace

// The scene's services to its actions and sprites.
class TBattleServices final : public TLcfBattleContext {
 public:
  // Keeps a reference to the scene, which owns this object through context_ and so outlives it.
  explicit TBattleServices(TLcfBattleScene& scene) : scene_(scene) {}

  [[nodiscard]] int Condition() const override { return scene_.BattleCondition; }
  [[nodiscard]] bool EscapeAllowed() const override { return scene_.EscapeAllowed; }
  [[nodiscard]] bool FirstStrike() const override { return scene_.FirstStrike; }
  void SetFirstStrike(bool on) override { scene_.FirstStrike = on; }
  void SetCheckEvents() override { scene_.CheckEvents = true; }
  [[nodiscard]] bool VictoryPhase() const override { return scene_.Phase == kPhaseVictory; }
  [[nodiscard]] bool EventsRunning() const override { return scene_.EventsRunning(); }
  void Wait(int min, int max) override { scene_.Wait(min, max); }
  void ShowBattleMessage(const std::string& text) override { scene_.ShowBattleMessage(text); }
  void CloseBattleMessage() override { scene_.CloseBattleMessage(); }
  void RunBattleEvents(TLcfgUnitItem* battler, int moment) override { scene_.RunBattleEvents(battler, moment); }
  bool RollHeroEscape() override { return scene_.RollHeroEscape(); }
  void StartHeroMotion(TLcfgPlayerItem& hero) override { scene_.StartHeroMotion(hero); }
  void HeroStrike(TLcfgPlayerItem& hero) override { scene_.HeroStrike(hero); }
  bool HeroCast(TLcfgPlayerItem& hero) override { return scene_.HeroCast(hero); }

 private:
  TLcfBattleScene& scene_;
};

// actions_ is built from *context_, so the class must declare context_ before actions_: members
// are built in the order of declaration, not in the order written here.
TLcfBattleScene::TLcfBattleScene()
    : context_(std::make_unique<TBattleServices>(*this)), actions_(*context_) {}

TLcfBattleScene::~TLcfBattleScene() = default;

// --- Helpers ---------------------------------------------------------------

int TLcfBattleScene::Layout() const { return std::clamp(DataBase().Battle.Layout, 0, 2); }

int TLcfBattleScene::MemberCount() const {
  return World().PartyInfo != nullptr ? World().PartyInfo->MemberCount() : 0;
}

// Null when there is no party; the loops over the members test the result before they use it.
TLcfgPlayerItem* TLcfBattleScene::Member(int index) const {
  return World().PartyInfo != nullptr ? World().PartyInfo->MemberAt(index) : nullptr;
}

// Also true for a party without members, because nobody is found who could still fight. EndCheck
// therefore deals with an absent party before it asks this.
bool TLcfBattleScene::PartyIncapacitated() const {
  for (int i = 0; i < MemberCount(); ++i) {
    const TLcfgPlayerItem* hero = Member(i);
    if (hero != nullptr && !hero->Incapacitated()) return false;
  }
  return true;
}

// The party and the monster group have separate animation players. One of them playing is enough
// to hold the gauges and the start of battle pages.
bool TLcfBattleScene::AnyAnimationPlays() const {
  const bool party = World().Heroes != nullptr && World().Heroes->PartyAnimation().Playing();
  const bool group = BattleGroup() != nullptr && BattleGroup()->GroupAnimation().Playing();
  return party || group;
}

bool TLcfBattleScene::EventsRunning() const {
  return Interpreter != nullptr && (Interpreter->IsBusy() || Interpreter->IsWaiting());
}

// Needs all three: escape allowed, a turn counter still at 0, and an advantage from a first
// strike, initiative or surround.
bool TLcfBattleScene::PartyEscapePossible() const {
  const int turns = World().PartyInfo != nullptr ? World().PartyInfo->TurnCounter() : 0;
  return EscapeAllowed && turns == 0 &&
         (FirstStrike || BattleCondition == kBattleInitiative || BattleCondition == kBattleSurround);
}

// Null for a hero whose sprite was not prepared since Start cleared the map; callers test it and
// leave out the motion or the drawing.
TLcfHeroSprite* TLcfBattleScene::SpriteOf(const TLcfgPlayerItem& hero) {
  const auto found = sprites_.find(hero.ID);
  return found != sprites_.end() ? found->second.get() : nullptr;
}

// A sprite holds a reference to its hero, so one made for another object with the same ID is
// replaced, not used again. Prepare runs in both cases, so a kept sprite gets its sheets anew too.
void TLcfBattleScene::PrepareHeroSprite(TLcfgPlayerItem& hero) {
  std::unique_ptr<TLcfHeroSprite>& sprite = sprites_[hero.ID];
  if (!sprite || &sprite->Hero() != &hero) sprite = std::make_unique<TLcfHeroSprite>(*context_, hero);
  sprite->Prepare();
}

void TLcfBattleScene::AdvanceAnimation(TLcfgAnimationPlayer& player, int frameIndex) {
  display_.AdvanceAnimation(player, frameIndex);
}

// --- Reset -----------------------------------------------------------------

void TLcfBattleScene::Reset() {
  TLcfScene::Reset();
  // -1 marks a free place.
  PendingHeroes.fill(-1);
  Started = false;
  CommandState = kCommandParty;
  display_.Reset();
  status_.Release();
  status_.ClearGoBackRequest();
  party_command_.Release();
  hero_command_.Release();
  monster_window_.Release();
  message_.Release();
  hero_target_.Release();
  skill_window_.Release();
  item_window_.Release();
  // The list holds plain pointers to battlers. It is emptied before the group is cleared further
  // down, so it keeps no pointer to a monster that goes away there.
  ActionList.clear();
  Phase = kPhaseRunning;
  PartyLost = MonstersGone = AllAuto = false;
  EndDelay = 0;
  SelectingMonster = false;
  CheckEvents = false;
  LastTargetKind = 0;
  LastTargetIndex = -1;
  LastHeroId = 0;
  // The battle command each hero chose last counts within one battle.
  if (TLcfgPlayer* heroes = World().Heroes) {
    for (int i = 0; i < heroes->Count(); ++i) heroes->Items(i)->CurrentCommand = 0;
  }
  MonstersMayStart = true;
  CommandingHero = -1;
  windows_suspended_ = false;
  if (World().Heroes != nullptr) World().Heroes->PartyAnimation().Stop();
  if (TLcfgMonster* group = BattleGroup()) group->Clear();
  if (Interpreter != nullptr) Interpreter->Clear();
  // Without the gauge layout the settings' gauge flag means nothing.
  if (DataBase().Battle.Layout == 0) DataBase().Battle.Translucent = false;
}

// --- Start -----------------------------------------------------------------

void TLcfBattleScene::Start() {
  // Reset sets Started to false, so it has to come before the next line; with the two swapped,
  // Update would start the battle again on each frame.
  Reset();
  Started = true;
  display_.SetUpBackdrop(TerrainId, BackdropName);
  // An ambushed party has no first strike. This is settled before the flag is copied into setUp
  // for the group and the heroes.
  if (BattleCondition == kBattleBackAttack || BattleCondition == kBattlePincer) FirstStrike = false;

  TBattleSetUp setUp;
  setUp.Condition = BattleCondition;
  setUp.Formation = Formation;
  setUp.TerrainId = TerrainId;
  setUp.FirstStrike = FirstStrike;
  TLcfgMonster* group = BattleGroup();
  if (group != nullptr) {
    // The group has the last word on the condition: its answer replaces BattleCondition and goes
    // into setUp before the heroes are placed. Setting up the heroes first would place them by the
    // old condition.
    BattleCondition = group->SetUpGroup(MonsterGroupId, setUp);
    group->BattleCondition = BattleCondition;
    setUp.Condition = BattleCondition;
  }
  // Cleared before the heroes are set up; done later, it would throw away any sprite prepared by
  // then.
  sprites_.clear();
  if (World().Heroes != nullptr) World().Heroes->SetUpBattle(setUp);
  if (World().PartyInfo != nullptr) World().PartyInfo->ResetTurnCounter();
  for (int i = 0; i < MemberCount(); ++i) {
    if (TLcfgPlayerItem* hero = Member(i)) hero->TurnCounter = 0;
  }
  if (group != nullptr) group->ResetTurnCounters();
  if (World().Screen != nullptr) World().Screen->StopFlash();

  // The escape chance: how much faster the party is than the monsters,
  // from the integer averages the party and the group give.
  const int64_t monsterAverage = group != nullptr ? group->AverageAgility() : 1;
  const int64_t partyAverage = World().PartyInfo != nullptr ? World().PartyInfo->AverageAgility() : 1;
  // Both averages are raised to at least 1, which rules out a division by zero. Monsters at 80
  // against a party at 100 give ratio 80 and a chance of 70; equal sides give 50; monsters half
  // again as fast as the party, or faster, give 0.
  const int64_t ratio = RoundHalfEven(100 * std::max<int64_t>(monsterAverage, 1), std::max<int64_t>(partyAverage, 1));
  EscapeChance = static_cast<int>(std::clamp<int64_t>(150 - ratio, 0, 100));

  if (TLcfgSystem* system = System(); system != nullptr && Game().Display != nullptr) {
    ShowScreen(system->Transition(TSystemTransitionRole::BattleStartShow));
  }
  const TLcfVocabulary& words = DataBase().Vocabulary;
  if (!words.BattleStart.empty()) {
    ShowBattleMessage(words.BattleStart);
    Wait(10, 80);
    CloseBattleMessage();
  }
  // FirstStrike announces itself only in a normal condition, while initiative and surround bring
  // the message by themselves. An ambush gets the same pause below, but without a message.
  if (BattleCondition == kBattleInitiative || BattleCondition == kBattleSurround ||
      (FirstStrike && BattleCondition == kBattleNormal)) {
    ShowBattleMessage(words.FirstStrike);
    Wait(30, 70);
    CloseBattleMessage();
  } else if (BattleCondition == kBattleBackAttack || BattleCondition == kBattlePincer) {
    Wait(30, 70);
  }
  if (group != nullptr) group->UpdateFacings();
  if (World().Heroes != nullptr) World().Heroes->UpdateFacings(BattleCondition);
  BeginCommandPhase();
}

// --- Update ----------------------------------------------------------------

void TLcfBattleScene::Update() {
  // EndBattle and the game-over checks throw from deep inside nested waits, messages and events.
  // Catching here drops all of those calls at once, so code placed after a Wait, a RunFrame or an
  // EndCheck must not count on being reached.
  try {
    if (!Started) Start();
    FrameStep();
    switch (CommandState) {
      case kCommandParty:
        PartyCommand();
        break;
      case kCommandSelecting:
        // While the player asks to go back to the party command, the action list stands still.
        // Layout 0 does not follow the request here and goes on with the list.
        if (status_.GoBackRequested() && Layout() != 0) {
          BackToPartyCommand();
        } else {
          ProcessActionList();
        }
        break;
      // The list goes on while a hero's command is being chosen; the choice itself is read in
      // UpdateWindows, not here.
      case kCommandHero:
        ProcessActionList();
        break;
      case kCommandEscaping:
        Escaping();
        break;
      default:
        break;
    }
  } catch (const ELcfBattleEnd&) {
    // The battle is over; the scene number says where the game goes.
  }
}

// One frame from inside a longer step, with its own input reading and drawing. It leaves out
// Update's CommandState switch, so it does not itself take up the next action of the list while
// one is being performed.
void TLcfBattleScene::RunFrame() {
  if (Game().Input != nullptr) Game().Input->UpdateInput();
  FrameStep();
  if (Game().Display != nullptr) RenderFrame();
}

void TLcfBattleScene::FrameStep() {
  // The delay counts the frames after the one in which the end was found,
  // also when a strike in this frame's sprite updates finds it.
  const bool ending = PartyLost || MonstersGone;
  // Sprites step before the end is tested, because a strike that falls in this frame can itself
  // find the end of the battle.
  UpdateScreenEffects();
  for (int i = 0; i < MemberCount(); ++i) {
    if (TLcfgPlayerItem* hero = Member(i)) {
      if (TLcfHeroSprite* sprite = SpriteOf(*hero)) sprite->Update();
    }
  }
  if (World().Heroes != nullptr) World().Heroes->Update();
  if (TLcfgMonster* group = BattleGroup()) group->Update();

  if (Phase == kPhaseRunning) {
    if (PartyLost) {
      // With 60 set in frame N, frame N+1 brings the delay to 59 and frame N+60 to 0, where Defeat
      // runs. During the countdown the return leaves out windows, battle events and timers.
      if (ending && --EndDelay < 1) Defeat();
      return;
    }
    if (MonstersGone) {
      // The same count as for a defeat: the frame that found the end does not count, and the
      // sixtieth after it goes on to Victory.
      if (!ending || --EndDelay > 0) return;
      Victory();
      return;
    }
    EndCheck();
    TLcfMessageWindow* window = World().MessageWindow;
    const bool messageOpen = window != nullptr && window->IsSetUp();
    // Command windows, and the gauges with them, stand still during a battle event, an open
    // message or the part of Wait that holds them back.
    if (!EventsRunning() && !messageOpen && !windows_suspended_) UpdateWindows();
  } else if (Phase == kPhaseVictory) {
    status_.Update();
  }
  if (!EventsRunning()) message_.Update();
  // A battle event waiting for its message waits for this window to close.
  if (TLcfMessageWindow* window = World().MessageWindow; window != nullptr && window->IsSetUp()) window->Update();
  // Pages are looked at after something has asked for it through CheckEvents, and not before the
  // running animations are over.
  if (CheckEvents && !AnyAnimationPlays() && Interpreter != nullptr) Interpreter->RunBattle();
  display_.UpdateBackdrop();

  // A timer that runs in battle and runs out ends the battle; the timers
  // stop themselves at 0, so which ran is noted before they step.
  if (TLcfgPartyInfo* party = World().PartyInfo; party != nullptr && Phase != kPhaseEnded) {
    // Three entries, so that the timers can be reached by their numbers 1 and 2; entry 0 stays
    // unused.
    bool ranInBattle[3] = {false, false, false};
    for (int timer = 1; timer <= 2; ++timer) {
      const TLcfgPartyTimer* t = party->Timer(timer);
      ranInBattle[timer] = t != nullptr && t->Running && t->InBattle;
    }
    if (ranInBattle[1] || ranInBattle[2]) {
      party->UpdateTimers();
      for (int timer = 1; timer <= 2; ++timer) {
        // EndBattle throws, so when both timers run out in the same frame the first one ends the
        // battle and the second is not looked at.
        if (ranInBattle[timer] && party->TimerSeconds(timer) == 0) EndBattle(kBattleAborted);
      }
    }
  }

  // Test play: F9 opens the debug scene over the battle, which goes on
  // when the debug scene is left.
  // The key must go down again, so that leaving the debug scene with F9
  // still held does not open it once more.
  const bool f9 = Game().Display != nullptr && Game().Display->Platform().KeyHeld(platform::Key::F9);
  const bool f9Pressed = f9 && !debug_key_held_;
  debug_key_held_ = f9;
  if (Game().TestPlayMode && OpenDebugScene && f9Pressed && System() != nullptr) {
    System()->Scene = kSceneDebug;
    OpenDebugScene();
    // The debug scene may have chosen the game-over scene; then the battle is left at once instead
    // of going on with its frame.
    if (System()->Scene == kSceneGameOver) throw ELcfBattleEnd();
  }
}

void TLcfBattleScene::EndCheck() {
  // Once the end is counting down, later checks (a battle event in the
  // delay, say) neither restart nor cancel it.
  if (PartyLost || MonstersGone) return;
  bool anyone = false;
  for (int i = 0; i < MemberCount(); ++i) {
    if (const TLcfgPlayerItem* hero = Member(i); hero != nullptr && hero->Present) anyone = true;
  }
  // Nobody present counts as an escape, not a defeat. EndBattle does not return, so the test
  // below, which would also be true for an empty party, is not reached.
  if (!anyone) EndBattle(kBattleEscaped);
  // The party is tested before the monsters, so when both sides have fallen the battle is lost.
  if (PartyIncapacitated()) {
    PartyLost = true;
    EndDelay = kEndDelayFrames;
    return;
  }
  const TLcfgMonster* group = BattleGroup();
  if (group == nullptr || group->AliveCount() == 0) {
    MonstersGone = true;
    EndDelay = kEndDelayFrames;
    monster_window_.RebuildList();
  }
}

void TLcfBattleScene::UpdateWindows() {
  if (monster_window_.IsSetUp()) monster_window_.RefreshList();
  monster_window_.Update();
  hero_command_.Update();
  // The hero's choices are read with its window, before the status window
  // can open the next hero's, so one key press never does both.
  if (CommandState == kCommandHero) HeroCommand();
  // The status window steps before the gauges, so a request to go back raised in its update
  // already stops GaugeStep in this frame.
  status_.Update();
  GaugeStep();
  party_command_.Update();
  skill_window_.Update();
  item_window_.Update();
  hero_target_.Update();
}

// --- Gauges ----------------------------------------------------------------

void TLcfBattleScene::GaugeStep() {
  if (Phase != kPhaseRunning || EventsRunning() || !status_.IsSetUp() || PartyIncapacitated()) return;
  // Matches the branch in Update that goes back to the party command: until that has happened,
  // neither gauges nor the choice of a hero move on.
  if (CommandState != kCommandParty && status_.GoBackRequested()) return;
  TLcfgMonster* group = BattleGroup();
  int64_t sum = 0;
  for (int i = 0; i < MemberCount(); ++i) {
    // Only Present is asked, so a fallen battler that is still present adds to the sum and slows
    // the others' gauges.
    if (const TLcfgPlayerItem* hero = Member(i); hero != nullptr && hero->Present) sum += hero->EffectiveAgility();
  }
  if (group != nullptr) {
    for (int i = 0; i < group->Count(); ++i) {
      if (group->Items(i)->Present) sum += group->Items(i)->EffectiveAgility();
    }
  }
  sum = std::max<int64_t>(sum, 1);
  // The divisor is roughly the number of frames a gauge needs to fill. With a sum of 400, agility
  // 99 gives 40000 / 100 = 400 frames and agility 199 gives 40000 / 200 = 200. The + 1 keeps
  // agility 0 from dividing by zero, and the lower bound of 1 does the same for the divisor.
  const auto step = [sum](int agility) {
    const int64_t divisor = std::max<int64_t>(1, sum * 100 / (agility + 1));
    return static_cast<int32_t>(kGaugeMax / divisor);
  };
  const bool waitMode = System() != nullptr && System()->BattleWait;
  // No gauge fills under the party command. In wait mode gauges fill only while no hero's command
  // is open; otherwise they go on during that choice as well.
  const bool filling = CommandState != kCommandParty && (!waitMode || CommandState == kCommandSelecting);
  const bool animation = AnyAnimationPlays();
  const bool partyAnimation = World().Heroes != nullptr && World().Heroes->PartyAnimation().Playing();

  for (int i = 0; i < MemberCount(); ++i) {
    TLcfgPlayerItem* hero = Member(i);
    if (hero == nullptr || !hero->CanAct()) continue;
    if (hero->ActionState == 0 && filling && !animation) {
      hero->Gauge += step(hero->EffectiveAgility());
      // The gauge has to pass the maximum and is then cut back to it, so the next step passes it
      // again and offers the hero anew. AppendPending leaves a hero alone who is already in the
      // queue.
      if (hero->Gauge > kGaugeMax) {
        hero->Gauge = kGaugeMax;
        if (!partyAnimation) AppendPending(i);
      }
    }
  }
  if (group != nullptr && !animation) {
    bool queued = false;
    for (int i = 0; i < group->Count() && !queued; ++i) {
      TLcfgMonsterItem& monster = *group->Items(i);
      // A monster's gauge is not cut back, so one that may not start yet stays above the maximum
      // and is taken up in a later frame.
      if (!monster.IsAlive() || monster.Gauge <= kGaugeMax || !MonstersMayStart) continue;
      monster.Gauge = 0;
      // A state other than 0 keeps the gauge from filling until ProcessActionList has finished the
      // monster's action and sets it back to 0.
      monster.ActionState = 1;
      LastHeroId = -1;
      Queue(monster);
      queued = true;
    }
    // At most one monster is queued per frame, and in that frame no monster's gauge fills. Others
    // that are ready wait for the following frames.
    if (!queued) {
      for (int i = 0; i < group->Count(); ++i) {
        TLcfgMonsterItem& monster = *group->Items(i);
        if (monster.IsAlive() && monster.ActionState == 0 && filling) monster.Gauge += step(monster.EffectiveAgility());
      }
    }
  }
  if (CommandState == kCommandSelecting) {
    for (int place = 0; place < 4; ++place) {
      const int index = PendingHeroes[static_cast<size_t>(place)];
      const TLcfgPlayerItem* hero = index >= 0 ? Member(index) : nullptr;
      // A hero who can no longer act loses the place in the queue. Removing moves the later
      // entries forward, so the loop stops after one; a second such hero goes in the next frame.
      if (index >= 0 && (hero == nullptr || !hero->CanAct())) {
        RemovePending(index);
        break;
      }
    }
    // Choosing the hero to command is part of the step, so that it goes on
    // in the frames of waits and animations too.
    Selecting();
  }
}

// Free places hold -1, so a negative index would be found in them; callers ask with real party
// indexes.
bool TLcfBattleScene::IsPending(int partyIndex) const {
  return std::find(PendingHeroes.begin(), PendingHeroes.end(), partyIndex) != PendingHeroes.end();
}

// Heroes queue in the order in which their gauges fill. A hero already listed keeps the old place,
// and with no free place nothing happens.
void TLcfBattleScene::AppendPending(int partyIndex) {
  if (IsPending(partyIndex)) return;
  for (int& place : PendingHeroes) {
    if (place < 0) {
      place = partyIndex;
      return;
    }
  }
}

void TLcfBattleScene::RemovePending(int partyIndex) {
  // Closes the gap and keeps the order: removing 0 from 2, 0, 3, -1 gives 2, 3, -1, -1. Without
  // the fill the end of the array would keep stale entries.
  auto end = std::remove(PendingHeroes.begin(), PendingHeroes.end(), partyIndex);
  std::fill(end, PendingHeroes.end(), -1);
}

void TLcfBattleScene::Queue(TLcfgUnitItem& battler) {
  // The turn counts when the action is queued, not when it is performed, and also for a hero who
  // ends up with no action.
  if (World().PartyInfo != nullptr) World().PartyInfo->CountTurn();
  ++battler.TurnCounter;
  if (battler.IsHero()) {
    auto& hero = static_cast<TLcfgPlayerItem&>(battler);
    // Every chosen action joins the list; an automatic one is chosen now.
    if (hero.Action.Kind == kActionAutomatic) hero.ChooseAction();
    // A hero whose last action could not be done is still at the head.
    const bool listed = std::find(ActionList.begin(), ActionList.end(), &hero) != ActionList.end();
    // A hero without an action does not join the list, and one already listed is not added twice,
    // which would perform the action a second time.
    if (hero.Action.Kind != kActionNone && !listed) ActionList.push_back(&hero);
    hero_command_.SetActive(false);
    const int index = hero.PartyIndex();
    // The gauge starts over only for a hero who was waiting in the queue. State 1 keeps it from
    // filling until something sets the state back to 0.
    if (index >= 0 && IsPending(index)) {
      RemovePending(index);
      hero.Gauge = 0;
      hero.ActionState = 1;
    }
  } else if (battler.Present) {
    ActionList.push_back(&battler);
    battler.ChooseAction();
  }
  // Turn counters have changed, so the battle pages are due for another look.
  CheckEvents = true;
}

// --- The action list -------------------------------------------------------

void TLcfBattleScene::ProcessActionList() {
  // Works on the head alone, so one action is finished before the next begins. Nothing more is
  // performed once the end is counting down.
  if (PartyLost || MonstersGone || ActionList.empty()) return;
  TLcfgUnitItem* head = ActionList.front();
  RunBattleEvents(head, 1);
  // The events may have run many frames, in which the list can change; if the head is no longer
  // the same battler, this step is given up.
  if (ActionList.empty() || ActionList.front() != head) return;
  // False means the action is not finished: the battler stays at the head, and the next Update
  // comes back to it, events of moment 1 included.
  if (!actions_.PerformHead(*head)) return;
  if (head->IsMonster()) RunBattleEvents(head, 2);
  // A defending battler keeps its action after leaving the list, so it still reads as defending;
  // any other action is cleared.
  const bool defends = head->Action.Kind == kActionBasic && head->Action.Basic == kBasicDefend;
  if (!defends) head->Action.Kind = kActionNone;
  // Only monsters get their state back here; for a hero this function leaves it as it is.
  if (head->IsMonster()) {
    head->ActionState = 0;
    CheckEvents = true;
  }
  // Performing and the events of moment 2 can change the list too. Removing the front without this
  // test could drop another battler's action.
  if (!ActionList.empty() && ActionList.front() == head) ActionList.pop_front();
  EndCheck();
}

// --- Battle events ---------------------------------------------------------

void TLcfBattleScene::RunBattleEvents(TLcfgUnitItem* battler, int moment) {
  if (Interpreter == nullptr) return;
  // Moment 2 is passed over, not put off, when a message is open or an event still runs.
  if (moment == 2) {
    const TLcfMessageWindow* window = World().MessageWindow;
    if (message_.IsSetUp() || (window != nullptr && window->IsSetUp()) || EventsRunning()) return;
  }
  EndCheck();
  // Every page starts at most once a turn, so this ends; a running page
  // takes the frames it needs (a message waits for the player).
  for (;;) {
    // A running page is carried on frame by frame. Once it has ended, the loop looks for the next
    // page that can start, and the function returns when there is none.
    if (EventsRunning()) {
      RunFrame();
      continue;
    }
    // A page can send the game to the game-over scene; the battle is then left before another page
    // starts.
    if (System() != nullptr && System()->Scene == kSceneGameOver) throw ELcfBattleEnd();
    EndCheck();
    if (!Interpreter->StartPage(moment, battler)) return;
  }
}

// --- Waits and the battle message ------------------------------------------

void TLcfBattleScene::Wait(int min, int max) {
  // Wait(10, 80) can end by key from its tenth frame on and ends by itself after the eightieth.
  // With equal numbers, as in Wait(30, 30), no key shortens it.
  for (int frame = 0; frame < max; ++frame) {
    RunFrame();
    if (frame + 1 >= min && (Pressed(KeyDecision) || Pressed(KeyShift))) break;
  }
  // Windows are held back while the cancel key is down, so the press that ran through the wait
  // does not also cancel a choice. The former value is put back because waits can be nested.
  const bool suspended = windows_suspended_;
  windows_suspended_ = true;
  while (Pressed(KeyCancel)) RunFrame();
  windows_suspended_ = suspended;
  // Otherwise the key that ended the wait could be read as a choice in the next frame.
  if (Game().Input != nullptr) Game().Input->FlushInput();
}

void TLcfBattleScene::ShowBattleMessage(const std::string& text) {
  // Runs no frames itself; the text stays until CloseBattleMessage, and callers put a Wait in
  // between.
  message_.ShowText(text);
}

void TLcfBattleScene::CloseBattleMessage() { message_.Release(); }

// --- Between actions and sprites -------------------------------------------

void TLcfBattleScene::StartHeroMotion(TLcfgPlayerItem& hero) {
  if (TLcfHeroSprite* sprite = SpriteOf(hero)) sprite->StartMotion();
}

// A sprite knows only the battle context, so its strikes and casts reach the actions by way of the
// scene.
void TLcfBattleScene::HeroStrike(TLcfgPlayerItem& hero) { actions_.HeroStrike(hero); }

bool TLcfBattleScene::HeroCast(TLcfgPlayerItem& hero) { return actions_.HeroCast(hero); }

// --- Escape ----------------------------------------------------------------

bool TLcfBattleScene::RollHeroEscape() {
  // A first strike succeeds whatever the roll. Success wipes the actions of all members, so that
  // no chosen attack remains when the escape begins.
  if (Random(100) < EscapeChance || FirstStrike) {
    for (int i = 0; i < MemberCount(); ++i) {
      if (TLcfgPlayerItem* hero = Member(i)) hero->Action.Kind = kActionNone;
    }
    BeginEscape();
    return true;
  }
  ShowBattleMessage(DataBase().Vocabulary.EscapeFailure);
  Wait(10, 30);
  CloseBattleMessage();
  // Each failure makes the next try easier: a chance of 50 stands at 70 after two. It needs no
  // upper limit, since it is only compared with a roll.
  EscapeChance += 10;
  return false;
}


// Sets only the state and the poses; the battle ends when Update next reaches Escaping.
// Incapacitated heroes keep their pose.
void TLcfBattleScene::BeginEscape() {
  PlaySound(TSystemSoundRole::Escape);
  CommandState = kCommandEscaping;
  for (int i = 0; i < MemberCount(); ++i) {
    TLcfgPlayerItem* hero = Member(i);
    if (hero != nullptr && !hero->Incapacitated()) hero->Pose = kPoseEscaping;
  }
}

// Does not return: after the short wait EndBattle throws.
void TLcfBattleScene::Escaping() {
  for (int i = 0; i < MemberCount(); ++i) {
    if (TLcfgPlayerItem* hero = Member(i)) hero->Action.Kind = kActionNone;
  }
  PlaySound(TSystemSoundRole::Escape);
  Wait(10, 30);
  EndBattle(kBattleEscaped);
}

// --- Victory and defeat ----------------------------------------------------

void TLcfBattleScene::ShowPoolMessages() {
  TLcfMessagePool* pool = World().MessagePool;
  TLcfMessageWindow* window = World().MessageWindow;
  // Without a window the lines are dropped, so they do not turn up in a later message.
  if (pool == nullptr) return;
  if (window == nullptr) {
    pool->Clear();
    return;
  }
  while (pool->Count() > 0) {
    window->OpenMessage();
    while (pool->Count() > 0 && window->LineCount() < TLcfMessageWindow::kMaxLines) {
      const std::string line = pool->TakeFirst();
      // An empty line ends the page, and empty lines at the top of a page are skipped: "A", empty,
      // "B" makes two pages.
      if (line.empty()) {
        if (window->LineCount() > 0) break;
        continue;
      }
      window->AddLine(line);
    }
    // When the rest of the pool was nothing but empty lines, the opened window has no text and
    // closes without waiting for the player.
    if (window->LineCount() == 0) window->StartClosing();
    while (window->IsSetUp()) RunFrame();
  }
  // Each page above runs until the window is gone, so this matters only when the pool was empty
  // from the start and a window was still open.
  if (window->IsSetUp()) window->Release();
}

void TLcfBattleScene::Victory() {
  // Must come before the first Wait. Its frames go through FrameStep, which in the running phase
  // would find the delay used up and call Victory again.
  Phase = kPhaseVictory;
  if (TLcfgSystem* system = System()) system->PlayMusic(system->SystemMusic(TSystemMusicRole::Victory));
  Wait(30, 30);
  CloseBattleMessage();
  // Summed in 64 bits, so large rewards cannot overflow before they are cut to their limits
  // further down.
  int64_t experience = 0, gold = 0;
  std::vector<int32_t> drops;
  if (const TLcfgMonster* group = BattleGroup()) {
    for (int i = 0; i < group->Count(); ++i) {
      const TLcfgMonsterItem& monster = *group->Items(i);
      // A monster that is not present at the end brings neither experience, gold nor an item.
      if (!monster.Present) continue;
      const TLcfMonsterItem& record = monster.Record();
      experience += record.Exp;
      gold += record.Gold;
      if (record.DropItem > 0 && record.DropChance >= Random(100)) drops.push_back(record.DropItem);
    }
  }
  const TLcfVocabulary& words = DataBase().Vocabulary;
  TLcfMessagePool* pool = World().MessagePool;
  if (pool != nullptr) {
    pool->Clear();
    pool->Add(words.Victory + "\\|");
    char buffer[64];
    // The message tells the full sums, although the gains below are cut to kMaxExp and 999999. A
    // sum of 0 gets no line.
    if (experience > 0) {
      std::snprintf(buffer, sizeof buffer, "%lld", static_cast<long long>(experience));
      pool->Add(std::string(buffer) + "\001" + words.ExpReceived + "\\.");
    }
    if (gold > 0) {
      std::snprintf(buffer, sizeof buffer, "%lld", static_cast<long long>(gold));
      pool->Add(words.GoldReceivedA + "\001" + buffer + words.Currency + words.GoldReceivedB + "\\.");
    }
    for (int32_t item : drops) {
      const TLcfItemItem* record = DataBase().Items.Find(item);
      pool->Add((record != nullptr ? record->Name : std::string()) + words.ItemReceived + "\\.");
    }
  }
  ShowPoolMessages();
  const int experienceGain = static_cast<int>(std::min<int64_t>(experience, kMaxExp));
  for (int i = 0; i < MemberCount(); ++i) {
    TLcfgPlayerItem* hero = Member(i);
    // Fallen heroes gain nothing, and the others each get the whole amount; it is not divided
    // among them.
    if (hero != nullptr && hero->HP > 0) hero->GainExp(experienceGain, true);
  }
  if (TLcfgPartyInfo* party = World().PartyInfo) {
    party->GainGold(static_cast<int32_t>(std::min<int64_t>(gold, 999999)));
    for (int32_t item : drops) party->AddItem(item, 1);
  }
  // A second round for lines that the gains may have put into the pool; with an empty pool it
  // passes at once.
  ShowPoolMessages();
  EndBattle(kBattleVictory);
}

void TLcfBattleScene::Defeat() {
  // Set before the wait for the same reason as in Victory: in the running phase the nested frames
  // would start the defeat again.
  Phase = kPhaseDefeat;
  if (TLcfgSystem* system = System()) system->PlayMusic(system->SystemMusic(TSystemMusicRole::GameOver));
  Wait(60, 60);
  CloseBattleMessage();
  if (TLcfMessagePool* pool = World().MessagePool) {
    pool->Clear();
    pool->Add(DataBase().Vocabulary.Defeat);
  }
  ShowPoolMessages();
  EndBattle(kBattleDefeated);
}

// --- The end ---------------------------------------------------------------

void TLcfBattleScene::EndBattle(int result) {
  // Every way through this function ends in a throw, so nothing after a call to it runs. The
  // result is stored first, and Reset does not clear it, so DescribeState can still tell it
  // afterwards.
  LastResult = result;
  if (ResultTarget) ResultTarget(result);
  // Cleared after the call, so one battle's receiver does not also get the result of the next.
  ResultTarget = nullptr;
  if (TLcfgPlayer* heroes = World().Heroes) {
    // Goes through all heroes, not only the members of the party.
    for (int i = 0; i < heroes->Count(); ++i) heroes->Items(i)->EndOfBattle();
  }
  TLcfgSystem* system = System();
  if (system != nullptr && Game().Display != nullptr) {
    // The screen is erased while the battle is still set up; Reset takes away the windows and
    // monsters it shows.
    EraseScreen(system->Transition(TSystemTransitionRole::BattleEndErase));
  }
  const bool noEndTransition = NoEndTransition;
  Reset();
  // Has to follow Reset, which puts the phase back to running. In that phase the frames of the
  // wait below would find the cleared monster group and end the battle once more.
  Phase = kPhaseEnded;
  if (World().Screen != nullptr) World().Screen->StopFlash();
  // A battle test goes to the game-over scene whatever the result, without counters or a return to
  // the field.
  if (Game().BattleTestMode) {
    Wait(30, 30);
    if (system != nullptr) system->Scene = kSceneGameOver;
    throw ELcfBattleEnd();
  }
  const bool randomEncounter = !EventBattle;
  // An event battle goes on after a defeat only if its own DefeatContinues is set; for a random
  // encounter either that flag or the database setting is enough.
  if (result == kBattleDefeated && !DefeatContinues && (EventBattle || DataBase().Battle.DefeatContinues == 0)) {
    if (system != nullptr) system->Scene = kSceneGameOver;
    throw ELcfBattleEnd();
  }
  // Comes after the game-over exit, so a defeat that ends the game is not counted. An aborted
  // battle calls CountBattle alone.
  if (TLcfgPartyInfo* party = World().PartyInfo) {
    party->CountBattle();
    if (result == kBattleVictory) party->CountVictory();
    if (result == kBattleEscaped) party->CountEscape();
    if (result == kBattleDefeated) party->CountDefeat();
  }
  if (World().Map != nullptr) World().Map->RefreshPages();
  if (system != nullptr) system->Scene = kSceneField;
  if (TLcfgPartyInfo* party = World().PartyInfo) {
    for (int i = 0; i < party->MemberCount(); ++i) {
      if (TLcfgPlayerItem* hero = party->MemberAt(i)) DropBattleOnlyArmourConditions(*hero);
    }
  }
  // Move and common event after a defeat belong to random encounters. They do not depend on each
  // other, and an event number without a record is passed over.
  if (result == kBattleDefeated && randomEncounter) {
    const TLcfBattle& settings = DataBase().Battle;
    if (settings.DefeatMove && World().FieldScene != nullptr) {
      World().FieldScene->RequestTeleport(settings.DefeatMapID, settings.DefeatX, settings.DefeatY,
                                          settings.DefeatDirection);
    }
    if (MapInterpreter != nullptr && DataBase().CommonEvents.Find(settings.DefeatCommonEvent) != nullptr) {
      MapInterpreter->CallCommonEvent(settings.DefeatCommonEvent);
    }
  }
  if (system != nullptr) {
    system->PlayMusic(TLcfMusic{});
  }
  if (TLcfFieldScene* field = World().FieldScene) field->ReturnFromBattle(!noEndTransition);
  throw ELcfBattleEnd();
}

void TLcfBattleScene::ChangeBackdrop(const std::string& name) {
  BackdropName = name;
  // With the terrain at 0 the name alone decides the backdrop. PlacePartyAgain hands on that 0
  // from then on too.
  TerrainId = 0;
  display_.SetUpBackdrop(0, name);
}

// Uses the condition as the monster group settled it in Start and the present first-strike flag,
// so the party is placed by the battle's current state.
void TLcfBattleScene::PlacePartyAgain() {
  TBattleSetUp setUp;
  setUp.Condition = BattleCondition;
  setUp.Formation = Formation;
  setUp.TerrainId = TerrainId;
  setUp.FirstStrike = FirstStrike;
  if (World().Heroes != nullptr) World().Heroes->PlaceAgain(setUp);
}

// --- Drawing ---------------------------------------------------------------

void TLcfBattleScene::DrawTargetMark() {
  monster_window_.DrawConditionStrip();
  const TLcfgMonsterItem* monster = monster_window_.SelectedMonster();
  if (monster == nullptr || !Game().SystemGraphic) return;
  // X is the left edge, so half the width centres the mark: a sheet 64 wide at X 100 gets it at
  // 132.
  const int halfWidth = monster->Sheet.Width() / 2;
  Game().SystemGraphic->DrawMarkA(monster->X + halfWidth, monster->Y, monster_window_.FrameCounter());
}

void TLcfBattleScene::Draw() {
  if (Game().Display == nullptr) return;
  TAuroraBoard& board = Game().Display->Board();
  const int shakeX = World().Screen != nullptr ? World().Screen->ShakeOffsetX() : 0;
  const int shakeY = World().Screen != nullptr ? World().Screen->ShakeOffsetY() : 0;
  // The display decides when each hero is drawn and calls back here, since the scene owns the
  // sprites. They get the shake offsets to apply themselves.
  display_.Draw(board, [&](TLcfgPlayerItem& hero) {
    if (TLcfHeroSprite* sprite = SpriteOf(hero)) sprite->Draw(board, shakeX, shakeY);
  });
  status_.Draw();
  party_command_.Draw();
  skill_window_.Draw();
  item_window_.Draw();
  hero_target_.Draw();
  monster_window_.Draw();
  // In the gauge layout an automatic hero under the cursor shows no commands.
  const TLcfgPlayerItem* selected = status_.IsSetUp() ? status_.SelectedHero() : nullptr;
  if (!(Layout() == 2 && selected != nullptr && selected->BattleAuto)) hero_command_.Draw();
  // While a target is chosen, the monster window's condition strip takes the place of the battle
  // message.
  if (!(SelectingMonster && monster_window_.ConditionStripShown())) message_.Draw();
  if (TLcfMessageWindow* window = World().MessageWindow; window != nullptr && window->IsSetUp()) window->Draw();
  // Drawn after the windows and messages, so the mark stays visible on top of them.
  if (SelectingMonster) DrawTargetMark();
  if (const TLcfgPartyInfo* party = World().PartyInfo; party != nullptr && Game().SystemGraphic) {
    for (int timer = 1; timer <= 2; ++timer) {
      const TLcfgPartyTimer* t = party->Timer(timer);
      if (t != nullptr && t->Running && t->InBattle && t->Shown) {
        // Timer 1 stands at the left and timer 2 at the right. Only timers that run in battle and
        // are set to be shown appear.
        Game().SystemGraphic->DrawTimer(timer == 1 ? 4 : 276, 140, t->Frames);
      }
    }
  }
  // Drawn last, so the frame lies over everything else.
  if (DataBase().System.ShowFrame == 1 && Game().SystemGraphic) Game().SystemGraphic->DrawScreenFrame();
}

// --- State for --state-out ---------------------------------------------------

namespace {

TJson DescribeBattler(const TLcfgUnitItem& unit, int index) {
  TJson battler = TJson::Object();
  battler.Add("index", TJson(index));
  // A hero is named by its ID, a monster by MonsterId; the cast holds because a battler that is
  // not a hero is a monster here.
  battler.Add("id", TJson(unit.IsHero() ? unit.ID : static_cast<const TLcfgMonsterItem&>(unit).MonsterId));
  battler.Add("name", TJson(unit.Name()));
  battler.Add("hp", TJson(unit.HP));
  battler.Add("sp", TJson(unit.SP));
  battler.Add("gauge", TJson(unit.Gauge));
  battler.Add("present", TJson(unit.Present));
  TJson conditions = TJson::Array();
  for (int id : unit.ActiveConditions()) conditions.Push(TJson(id));
  battler.Add("conditions", std::move(conditions.SetSingleLine()));
  battler.Add("row", TJson(unit.Row));
  battler.Add("action_state", TJson(static_cast<int>(unit.ActionState)));
  battler.Add("pose", TJson(static_cast<int>(unit.Pose)));
  return battler;
}

}  // namespace

TJson TLcfBattleScene::DescribeState() const {
  TJson state = TJson::Object();
  state.Add("last_result", TJson(LastResult));
  // Before a battle, and again after EndBattle has reset the scene, only the last result and
  // running = false are given.
  if (!Started) {
    state.Add("running", TJson(false));
    return state;
  }
  state.Add("running", TJson(true));
  state.Add("turn", TJson(World().PartyInfo != nullptr ? World().PartyInfo->TurnCounter() : 0));
  state.Add("layout", TJson(Layout()));
  state.Add("condition", TJson(BattleCondition));
  state.Add("command_state", TJson(CommandState));
  state.Add("phase", TJson(Phase));
  state.Add("escape_chance", TJson(EscapeChance));
  TJson heroes = TJson::Array();
  for (int i = 0; i < MemberCount(); ++i) {
    if (const TLcfgPlayerItem* hero = Member(i)) heroes.Push(DescribeBattler(*hero, i));
  }
  state.Add("heroes", std::move(heroes));
  TJson monsters = TJson::Array();
  if (const TLcfgMonster* group = BattleGroup()) {
    for (int i = 0; i < group->Count(); ++i) monsters.Push(DescribeBattler(*group->Items(i), i));
  }
  state.Add("monsters", std::move(monsters));
  TJson pending = TJson::Array();
  // These are party indexes, not hero IDs, in queue order, with -1 for a free place.
  for (int place : PendingHeroes) pending.Push(TJson(place));
  state.Add("pending_heroes", std::move(pending.SetSingleLine()));
  TJson actions = TJson::Array();
  for (const TLcfgUnitItem* battler : ActionList) {
    TJson entry = TJson::Object();
    entry.Add("side", TJson(battler->IsHero() ? "hero" : "monster"));
    // This is the battler's ID for both sides, while the monsters list above gives MonsterId, so
    // the two numbers must not be matched for monsters.
    entry.Add("id", TJson(battler->ID));
    entry.Add("kind", TJson(static_cast<int>(battler->Action.Kind)));
    entry.Add("basic", TJson(static_cast<int>(battler->Action.Basic)));
    entry.Add("target_kind", TJson(static_cast<int>(battler->Action.TargetKind)));
    entry.Add("target", TJson(battler->Action.TargetIndex));
    actions.Push(std::move(entry.SetSingleLine()));
  }
  state.Add("action_list", std::move(actions));
  return state;
}

}  // namespace zorv
