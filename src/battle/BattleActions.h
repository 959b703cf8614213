// The battle's actions: carrying out the action at the head of the action
// list (basic actions, normal attacks, skills, items, transformations), the
// turn step of every battler's conditions, and the hit, damage, recovery,
// stat and condition rules the actions share. A monster acts at once, with
// its animations and short waits; a hero's attack or skill runs through its
// sprite's motion, which calls back `HeroStrike` and `HeroCast`.
#pragma once

#include <cstdint>
#include <vector>

namespace zorv {

class TLcfBattleContext;
class TLcfgUnitItem;
class TLcfgPlayerItem;
class TLcfgMonsterItem;

// What a skill or an item raises or lowers.
enum class TActionStat : uint8_t { Sp, Attack, Defense, Spirit, Agility };

// Popup timer of the damage and recovery numbers of attacks and skills.
inline constexpr int kActionPopupTimer = 128;
// Tenths: the chance that a normal attack's damage releases conditions.
inline constexpr int kAttackReleaseTenths = 10;
// Frames a monster's damage blink, its leaving and its vanishing last.
inline constexpr int32_t kMonsterBlinkFrames = 20;
inline constexpr int32_t kMonsterLeaveFrames = 36;
inline constexpr int32_t kMonsterVanishFrames = 20;
// The longest a monster's action waits for a battle animation to end.
inline constexpr int kAnimationWaitLimit = 3600;

class TLcfBattleActions {
 public:
  explicit TLcfBattleActions(TLcfBattleContext& context);

  // Carries out the action of the head of the action list; true when it is
  // finished (false: call again next frame).
  bool PerformHead(TLcfgUnitItem& battler);
  // One turn of the battler's conditions: natural recovery, or the turn
  // counter and the HP and SP effects.
  void TickConditions(TLcfgUnitItem& battler);

  // Called by the hero's sprite motion at its strike frames: one strike of
  // the hero's normal attack.
  void HeroStrike(TLcfgPlayerItem& hero);
  // One cast of the hero's skill, paying its SP unless an item invokes it;
  // false: the cast is refused (the hero can no longer use the skill).
  bool HeroCast(TLcfgPlayerItem& hero);
  // The hero's skill animation over its targets (the sprite starts it at
  // the motion's second frame).
  void ShowHeroSkillAnimation(TLcfgPlayerItem& hero);
  // How often the event-set repetition of the hero's current battle command
  // repeats its attack or cast (1 without one).
  [[nodiscard]] static int Repetition(const TLcfgPlayerItem& hero);
  // The strikes of one attack with the weapon in use.
  [[nodiscard]] static int StrikeTotal(const TLcfgPlayerItem& hero);

  // One hit of a normal attack by the hit rule; true when it hit.
  bool AttackHit(TLcfgUnitItem& attacker, TLcfgUnitItem& target);
  // The effect of a skill from the caster on one target.
  void ApplySkillEffect(TLcfgUnitItem& caster, int skill, TLcfgUnitItem& target);

  // The amount rules; each first rolls its chance, and tells whether
  // anything happened. `releaseTenths`: the chance in tenths that the
  // damage then releases conditions.
  bool ApplyDamage(TLcfgUnitItem& target, int amount, int popupTimer, int releaseTenths, int chance);
  bool ApplyRecovery(TLcfgUnitItem& target, int amount, int chance);
  bool LowerStat(TLcfgUnitItem& target, TActionStat stat, int chance, int amount);
  bool RaiseStat(TLcfgUnitItem& target, TActionStat stat, int chance, int amount);
  bool AbsorbHp(TLcfgUnitItem& caster, TLcfgUnitItem& target, int chance, int amount);
  bool AbsorbSp(TLcfgUnitItem& caster, TLcfgUnitItem& target, int chance, int amount);
  bool InflictCondition(TLcfgUnitItem& target, int condition, int chance);
  bool CureCondition(TLcfgUnitItem& target, int condition, int chance);

 private:
  bool Validate(TLcfgUnitItem& battler) const;
  void PerformBasic(TLcfgUnitItem& battler);
  void MonsterAttack(TLcfgMonsterItem& monster);
  void PerformSkill(TLcfgUnitItem& battler);
  // A monster's cast, or an item's skill cast at once.
  // One cast: retargeting, the animation unless the hero's sprite shows
  // it (`showAnimation`), reflection, the effect on each target, a switch
  // skill's switch.
  void Cast(TLcfgUnitItem& caster, int skill, bool showAnimation);
  void PerformItem(TLcfgPlayerItem& hero);
  void UseMedicine(TLcfgPlayerItem& hero, int item);
  void SelfDestruct(TLcfgMonsterItem& monster);

  // The battlers of the action's target kind and index, before retargeting;
  // a single target outside its side is none.
  [[nodiscard]] std::vector<TLcfgUnitItem*> Targets(const TLcfgUnitItem& battler) const;
  // A single target that no longer lives gives way to the living member of
  // its side with the lowest index; false when that side has none alive.
  bool Retarget(TLcfgUnitItem& battler) const;
  // A skill's animation over a target kind and index: heroes with the
  // party's player, monsters with the group's, anything else over the
  // whole screen.
  static void ShowSkillAnimation(int animation, bool mirror, uint8_t targetKind, int targetIndex);
  // A monster's attack animation, always with the party's player.
  static void ShowAttackAnimation(const TLcfgUnitItem& monster);
  void WaitForAnimations();
  // The miss text over the target, with the evasion sound when `sound`.
  static void ShowMiss(TLcfgUnitItem& target, bool sound);
  static void DeathEffects(TLcfgUnitItem& target);
  static void ReleaseByDamage(TLcfgUnitItem& target);
  [[nodiscard]] static bool Defends(const TLcfgUnitItem& battler);

  TLcfBattleContext& context_;
};

}  // namespace zorv
