// The side-view battle with time gauges: the party against one monster
// group. Every battler's gauge fills by its agility; a full gauge lets a
// monster choose its action at once and lets a hero be commanded; chosen
// actions wait in a first-in-first-out list and are carried out one after
// another. The battle ends in victory, defeat, escape or an abort, and
// returns to the map or goes to game over.
#pragma once

#include <array>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "battle/BattleActions.h"
#include "battle/BattleCommandWindow.h"
#include "battle/BattleContext.h"
#include "battle/BattleDisplay.h"
#include "battle/BattleMessageWindow.h"
#include "battle/BattleMonsterWindow.h"
#include "battle/BattleStatusWindow.h"
#include "battle/HeroSprite.h"
#include "battle/PartyCommandWindow.h"
#include "data/Json.h"
#include "field/HeroSkillSource.h"
#include "scenebase/GameScenes.h"
#include "windows/GameWindows.h"

namespace zorv {

class TLcfgBattleScripter;
class TLcfgScripter;
class TLcfgUnitItem;
class TLcfgPlayerItem;
class TLcfgMonsterItem;
class TLcfgAnimationPlayer;

// Leaves the battle: raised by the end of battle, and when an event sends
// the game to game over while battle events run. The scene's update
// catches it.
class ELcfBattleEnd {};

// Battle results, as the event's branches read them.
inline constexpr int kBattleVictory = 0;
inline constexpr int kBattleEscaped = 1;
inline constexpr int kBattleDefeated = 2;
inline constexpr int kBattleAborted = 3;

// Command states.
inline constexpr int kCommandParty = 0;
inline constexpr int kCommandSelecting = 1;
inline constexpr int kCommandHero = 2;
inline constexpr int kCommandEscaping = 4;

// Phases.
inline constexpr int kPhaseRunning = 0;
inline constexpr int kPhaseDefeat = 1;
inline constexpr int kPhaseVictory = 2;
inline constexpr int kPhaseEnded = 3;

class TLcfBattleScene final : public TLcfScene {
 public:
  TLcfBattleScene();
  ~TLcfBattleScene() override;

  void Reset() override;
  void Update() override;
  void Draw() override;

  // Ends the battle with a result (the abort command and a battle timer
  // call it with 3); raises `ELcfBattleEnd`.
  void EndBattle(int result);
  // The backdrop command: a picture in place of the terrain's.
  void ChangeBackdrop(const std::string& name);
  // A hero joined during the battle: the party is placed again.
  void PlacePartyAgain();
  // The party became smaller: the status window is built again and the
  // command state set back.
  void RebuildStatus();
  // The battle sprite of a hero placed for the battle.
  void PrepareHeroSprite(TLcfgPlayerItem& hero);
  // A battle animation player reached a new frame index.
  void AdvanceAnimation(TLcfgAnimationPlayer& player, int frameIndex);
  // What a running battle is, for --state-out (null outside a battle), and
  // the last battle's result (-1 before the first).
  [[nodiscard]] TJson DescribeState() const;

  // --- Inputs, filled by the field or the battle test before the scene runs ---
  int MonsterGroupId = 0;
  int Formation = 0;
  int BattleCondition = 0;  // 0 normal, 1 initiative, 2 back attack, 3 surround, 4 pincer
  int TerrainId = 0;
  std::string BackdropName;  // folder "Backdrop", when no terrain background applies
  bool EscapeAllowed = false;
  bool DefeatContinues = false;  // a defeat returns to the map
  bool FirstStrike = false;
  bool EventBattle = false;
  bool NoEndTransition = false;  // the field was already black when it left
  // Where the result goes; empty for random encounters.
  std::function<void(int result)> ResultTarget;

  // --- Links, set by the frame ---
  TLcfgBattleScripter* Interpreter = nullptr;  // the battle event interpreter
  TLcfgScripter* MapInterpreter = nullptr;     // for the defeat common event
  // Runs the debug scene's frames until it is left (test play's F9).
  std::function<void()> OpenDebugScene;

  // --- State ---
  int CommandState = kCommandParty;
  int Phase = kPhaseRunning;
  bool Started = false;
  std::array<int, 4> PendingHeroes{-1, -1, -1, -1};
  std::deque<TLcfgUnitItem*> ActionList;
  int CommandingHero = -1;  // party index
  int EscapeChance = 0;
  bool AllAuto = false;
  bool PartyLost = false, MonstersGone = false;
  int EndDelay = 0;
  bool SelectingMonster = false;
  bool CheckEvents = false;
  bool MonstersMayStart = true;
  int32_t LastTargetKind = 0, LastTargetIndex = -1, LastHeroId = 0;
  int LastResult = -1;

  // --- What the actions and sprites ask of the battle (its context) ---
  [[nodiscard]] TLcfBattleContext& Context() { return *context_; }
  [[nodiscard]] bool EventsRunning() const;
  // Up to `max` frames, fewer once `min` have run and decision or shift is
  // held; then frames with the windows still while cancel is held.
  void Wait(int min, int max);
  void ShowBattleMessage(const std::string& text);
  void CloseBattleMessage();
  void RunBattleEvents(TLcfgUnitItem* battler, int moment);
  bool RollHeroEscape();
  void StartHeroMotion(TLcfgPlayerItem& hero);
  void HeroStrike(TLcfgPlayerItem& hero);
  bool HeroCast(TLcfgPlayerItem& hero);

 private:
  // The start sequence of the first update.
  void Start();
  // What every frame does, also inside waits.
  void FrameStep();
  void EndCheck();
  void UpdateWindows();
  void GaugeStep();
  [[nodiscard]] int Layout() const;
  [[nodiscard]] bool PartyEscapePossible() const;
  [[nodiscard]] bool AnyAnimationPlays() const;
  [[nodiscard]] bool PartyIncapacitated() const;
  [[nodiscard]] TLcfgPlayerItem* Member(int index) const;
  [[nodiscard]] int MemberCount() const;
  // A frame of its own: input, the frame step, drawing.
  void RunFrame();

  // --- Command input ---
  void BeginCommandPhase();
  void PartyCommand();
  void EnterSelecting();
  void BackToPartyCommand();
  void Selecting();
  void OpenHeroCommands(int partyIndex);
  void HeroCommand();
  void Queue(TLcfgUnitItem& battler);
  void RemovePending(int partyIndex);
  [[nodiscard]] bool IsPending(int partyIndex) const;
  void AppendPending(int partyIndex);
  // What the hero's command opened, handled frame by frame while the
  // battle goes on.
  void CloseChoice();
  void OpenMonsterTarget(TLcfgPlayerItem& hero);
  void MonsterTargetFrame(TLcfgPlayerItem& hero);
  void OpenHeroTarget();
  void HeroTargetFrame(TLcfgPlayerItem& hero);
  void OpenItems(TLcfgPlayerItem& hero);
  void ItemFrame(TLcfgPlayerItem& hero);
  void OpenSkills(TLcfgPlayerItem& hero, int32_t commandId);
  void SkillFrame(TLcfgPlayerItem& hero);
  bool OpenSkillTarget(TLcfgPlayerItem& hero, int32_t skillId);
  void AfterChoice(TLcfgPlayerItem& hero, bool chosen, int32_t commandId);
  void Slide(bool in);

  // --- The action list and the end ---
  void ProcessActionList();
  void Victory();
  void Defeat();
  void BeginEscape();
  void Escaping();
  // Shows the message pool's lines in the message window, frame by frame.
  void ShowPoolMessages();
  [[nodiscard]] TLcfHeroSprite* SpriteOf(const TLcfgPlayerItem& hero);
  // The mark over the monster being chosen, and its condition strip.
  void DrawTargetMark();

  std::unique_ptr<TLcfBattleContext> context_;
  TLcfBattleActions actions_;
  TLcfBattleDisplay display_;
  std::map<int32_t, std::unique_ptr<TLcfHeroSprite>> sprites_;
  TLcfBattleStatusWindow status_;
  TLcfPartyCommandWindow party_command_;
  TLcfCommandWindow2 hero_command_;
  TLcfBattleMonsterWindow monster_window_;
  TLcfBattleMessageWindow message_;
  TLcfBattleStatusWindow hero_target_;
  TLcfSkillWindow skill_window_;
  TLcfItemWindow item_window_;
  // The commanding hero's battle items, as the item window lists them.
  struct TItemSource final : TLcfItemListSource {
    TLcfgPlayerItem* Hero = nullptr;
    [[nodiscard]] int ItemEntryCount() const override;
    [[nodiscard]] int32_t ItemIdAt(int index) const override;
    [[nodiscard]] int ItemCountAt(int index) const override;
    [[nodiscard]] bool ItemUsable(int32_t itemId) const override;
  };
  enum TChoice { kChoiceCommand, kChoiceMonster, kChoiceHero, kChoiceItem, kChoiceSkill };
  TChoice choice_ = kChoiceCommand;
  int32_t pending_command_ = 0;  // the battle command whose choice is open
  TItemSource item_source_;
  TLcfHeroSkillSource skill_source_;
  int item_top_row_ = 0, item_cursor_ = 0;
  bool windows_suspended_ = false;  // the cancel-held part of a wait
  bool debug_key_held_ = false;
  int selection_flash_ = 0;
};

}  // namespace zorv
