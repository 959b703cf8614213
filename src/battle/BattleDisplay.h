// The battle's picture below its windows: the backdrop, the battlers in
// their draw order (monsters here, heroes through their sprites), the battle
// animations of the monster group and of the party over their targets or the
// whole screen, the damage popups and the screen effects. It owns the
// backdrop and the graphics of the two battle animation players.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "battle/BattleBackdrop.h"
#include "graphics/AuroraSheet.h"
#include "graphics/GR_Animation.h"

namespace zorv {

class TLcfAnimationItem;
class TLcfgAnimationPlayer;
class TLcfgMonsterItem;
class TLcfgPlayerItem;
class TLcfgScreen;
class TLcfgUnitItem;

// One battler of this frame's draw order. Index: a hero's ID, or a monster's
// position in the group (from 0).
struct TOrder {
  int Index;
  int Key;
  bool Hero;
};

class TLcfBattleDisplay {
 public:
  // A vanishing monster is drawn above every other battler.
  static constexpr int kVanishKey = 1000;
  // Where a screen-wide battle animation is centred.
  static constexpr int kScreenAnimationX = 160, kScreenAnimationY = 80;

  TLcfBattleDisplay() = default;
  TLcfBattleDisplay(const TLcfBattleDisplay&) = delete;
  TLcfBattleDisplay& operator=(const TLcfBattleDisplay&) = delete;

  // At battle start, and when an event changes the backdrop (terrain 0).
  // Raises what `TLcfBattleBackdrop::SetUp` raises.
  void SetUpBackdrop(int terrainId, const std::string& backdropName);
  // Once per battle frame: the layers scroll.
  void UpdateBackdrop();
  // Backdrop and layers released, both animation graphics cleared.
  void Reset();

  // The monsters that are alive or still leaving or vanishing (key: half
  // the picture's height + y, + kVanishKey while vanishing) and every party
  // member (key: y + 24), by ascending key; of equal keys the higher index
  // comes first, so the lower one is seen in front.
  [[nodiscard]] static std::vector<TOrder> DrawOrder();

  // Backdrop, battlers, the group's and the party's animation, popups and
  // screen effects onto the board, which is cleared first. Heroes are drawn
  // by `drawHero`, in their place of the order.
  void Draw(TAuroraBoard& board, const std::function<void(TLcfgPlayerItem& hero)>& drawHero);

  // The battler host's call when a battle animation player reaches a new
  // frame index: the party's or the group's graphic takes the player's
  // animation and plays the sounds of that frame. Another player is not
  // this display's (see `OwnsPlayer`) and is ignored.
  void AdvanceAnimation(TLcfgAnimationPlayer& player, int frameIndex);
  [[nodiscard]] bool OwnsPlayer(const TLcfgAnimationPlayer& player) const;

  // --- The parts of a monster's and a popup's look, as drawn ---
  // Whether the monster shows this frame (a damaged one blinks; a dead one
  // shows only while it leaves).
  [[nodiscard]] static bool MonsterVisible(const TLcfgMonsterItem& monster);
  // 0-255: fading while leaving or vanishing, at most 160 when transparent.
  [[nodiscard]] static int MonsterOpacity(const TLcfgMonsterItem& monster);
  // 1, growing toward 2 while vanishing.
  [[nodiscard]] static double MonsterZoom(const TLcfgMonsterItem& monster);
  // How far a popup stands above its place at a popup timer; nothing when
  // it is not shown at that timer.
  [[nodiscard]] static std::optional<int> PopupRise(int timer);

  [[nodiscard]] TLcfBattleBackdrop& Backdrop() { return backdrop_; }
  [[nodiscard]] TLcfAnimationGraphic& GroupGraphic() { return group_graphic_; }
  [[nodiscard]] TLcfAnimationGraphic& PartyGraphic() { return party_graphic_; }

 private:
  enum class TPlayerSide { None, Group, Party };
  // Whether a player is the group's, the party's or neither.
  [[nodiscard]] static TPlayerSide SideOf(const TLcfgAnimationPlayer& player);
  // The graphic shows the player's animation; the record, or nullptr when
  // no animation with an ID plays.
  static const TLcfAnimationItem* Attach(TLcfAnimationGraphic& graphic, const TLcfgAnimationPlayer& player);
  void DrawMonster(TAuroraBoard& board, TLcfgMonsterItem& monster, const TLcfgScreen* screen, int shakeX, int shakeY);
  void DrawGroupAnimation(TAuroraBoard& board, const std::vector<TOrder>& order);
  void DrawPartyAnimation(TAuroraBoard& board, const std::vector<TOrder>& order);
  static void DrawPopup(TAuroraBoard& board, TLcfgUnitItem& battler, int shakeX, int shakeY);

  TLcfBattleBackdrop backdrop_;
  TLcfAnimationGraphic group_graphic_;
  TLcfAnimationGraphic party_graphic_;
};

}  // namespace zorv
