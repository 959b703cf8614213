// What the battle's actions and its hero sprites ask of the battle scene
// that owns them: the battle's inputs and flags, the nested waits, the
// battle message window, the battle events, and the hand-over between an
// action and the motion of the hero who performs it. The battle scene
// implements it; tests give their own.
#pragma once

#include <string>

namespace zorv {

class TLcfgUnitItem;
class TLcfgPlayerItem;

class TLcfBattleContext {
 public:
  virtual ~TLcfBattleContext() = default;

  // --- The battle's inputs and flags ---
  // 0 normal, 1 initiative, 2 back attack, 3 surround, 4 pincer.
  [[nodiscard]] virtual int Condition() const = 0;
  [[nodiscard]] virtual bool EscapeAllowed() const = 0;
  // The party strikes first: monsters do not act until a hero has.
  [[nodiscard]] virtual bool FirstStrike() const = 0;
  virtual void SetFirstStrike(bool on) = 0;
  // Battle event pages are to be tested on the next frames.
  virtual void SetCheckEvents() = 0;
  // The victory is being shown (phase 2).
  [[nodiscard]] virtual bool VictoryPhase() const = 0;
  // The battle event interpreter runs or waits.
  [[nodiscard]] virtual bool EventsRunning() const = 0;

  // --- Nested frames and the battle message window ---
  // Runs up to `max` battle frames, fewer once `min` have run and the
  // decision or shift key is held.
  virtual void Wait(int min, int max) = 0;
  // The text on the battle message window's first line, the other lines
  // cleared; the window opens.
  virtual void ShowBattleMessage(const std::string& text) = 0;
  virtual void CloseBattleMessage() = 0;
  // Battle event pages for a moment: 1 before the battler acts, 2 after an
  // action (or a switch skill or item), 3 at the start of the command
  // phase. `battler` may be nullptr.
  virtual void RunBattleEvents(TLcfgUnitItem* battler, int moment) = 0;
  // A hero's escape command: rolls the party's escape. On success the
  // escape sequence has begun and true is returned; on failure the failure
  // text has been shown and the escape chance raised.
  virtual bool RollHeroEscape() = 0;

  // --- Between an action and the hero's sprite ---
  // The hero's attack or skill motion begins (the sprite then calls
  // `HeroStrike` or `HeroCast` at its strike frames).
  virtual void StartHeroMotion(TLcfgPlayerItem& hero) = 0;
  // One strike of the hero's normal attack.
  virtual void HeroStrike(TLcfgPlayerItem& hero) = 0;
  // One cast of the hero's skill; false when the cast is refused (the hero
  // can no longer use it).
  virtual bool HeroCast(TLcfgPlayerItem& hero) = 0;
};

}  // namespace zorv
