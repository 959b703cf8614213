/*
 * Composes a battle frame from state kept elsewhere: the monster group, the party and their
 * animation players are read afresh, and only the backdrop and two animation graphics live here.
 * Draw works out the order once and hands it to the battler, animation and popup passes. Entries
 * hold indices instead of pointers, so each pass looks its battlers up again and skips those it
 * cannot find. Sounds take a separate path through AdvanceAnimation; both paths use Attach to
 * bring a graphic to its player's current animation.
 */
#include "battle/BattleDisplay.h"

#include <algorithm>

#include "battlers/BattleAnimationPlayer.h"
#include "battlers/BattlerLinks.h"
#include "battlers/LGD_Monster.h"
#include "battlers/LGD_Player.h"
#include "data/DataBaseObj.h"
#include "field/LGD_Screen.h"
#include "field/LGD_World.h"

namespace zorv {
namespace {

// A hero's sprite is 48 pixels high around its position.
constexpr int kHeroHalfHeight = 24;
// A popup shows this part of its sheet, this far left of its battler.
constexpr TRect kPopupRect{0, 0, 48, 16};
constexpr int kPopupLeft = 18;
// Shown while the timer is in 1 .. 127: half a turn of the sine.
constexpr int kPopupShownBelow = 128;
constexpr int kPopupHeight = 8;
constexpr int kFlyingHeight = 4;
// The leave and vanish fades per frame left, and the transparent monsters'
// ceiling.
constexpr int kLeaveFade = 7, kVanishFade = 12;
constexpr int kTransparentOpacity = 160;
constexpr int kVanishFrames = 20;
// Of every ten frames of a blink, the last five hide the monster.
constexpr int kBlinkPeriod = 10, kBlinkHidden = 5;
// An animation record's scope that plays once over the whole screen.
constexpr uint8_t kAnimationScreenWide = 1;

// The C++ remainder takes the dividend's sign, so a negative one is lifted by the size: -3 with
// size 10 gives 7. The result stays in 0 to size - 1, which makes it fit to index a table.
int Wrapped(int64_t value, int size) {
  const auto r = static_cast<int>(value % size);
  return r < 0 ? r + size : r;
}

// Searches the party places in turn, since an ID is not a place; nullptr when no member has it.
TLcfgPlayerItem* HeroWithId(int id) {
  TLcfgFieldView& party = FieldView();
  for (int i = 0; i < party.MemberCount(); ++i) {
    TLcfgPlayerItem* hero = party.MemberAt(i);
    if (hero != nullptr && hero->ID == id) return hero;
  }
  return nullptr;
}

TLcfgMonsterItem* MonsterAtIndex(int index) {
  TLcfgMonster* group = BattleGroup();
  return group != nullptr && index >= 0 && index < group->Count() ? group->Items(index) : nullptr;
}

// The Hero flag decides how Index is read: as an ID or as a group position.
TLcfgUnitItem* BattlerOf(const TOrder& entry) {
  if (entry.Hero) return HeroWithId(entry.Index);
  return MonsterAtIndex(entry.Index);
}

// The y of an animation over a target of this half height.
int AnimationY(const TLcfAnimationItem& record, int y, int halfHeight) {
  switch (record.Position) {
    case kAnimationPositionTop:
      return y - halfHeight;
    case kAnimationPositionMiddle:
      return y;
    default:
      return y + halfHeight;
  }
}

}  // namespace

void TLcfBattleDisplay::SetUpBackdrop(int terrainId, const std::string& backdropName) {
  backdrop_.SetUp(terrainId, backdropName);
}

void TLcfBattleDisplay::UpdateBackdrop() { backdrop_.Update(); }

void TLcfBattleDisplay::Reset() {
  backdrop_.Reset();
  group_graphic_.ResetAnimation();
  party_graphic_.ResetAnimation();
}

// --- Draw order ---------------------------------------------------------------

std::vector<TOrder> TLcfBattleDisplay::DrawOrder() {
  std::vector<TOrder> order;
  if (TLcfgMonster* group = BattleGroup()) {
    for (int i = 0; i < group->Count(); ++i) {
      const TLcfgMonsterItem& monster = *group->Items(i);
      // A dead monster keeps its entry while either timer runs, so its fade can still be drawn.
      if (!monster.IsAlive() && monster.LeaveTimer <= 0 && monster.VanishTimer <= 0) continue;
      // The key is the picture's lower edge: height 64 at y 100 gives 132, or 1132 while
      // vanishing.
      const int key = monster.Sheet.Height() / 2 + monster.Y + (monster.VanishTimer > 0 ? kVanishKey : 0);
      order.push_back(TOrder{i, key, false});
    }
  }
  TLcfgFieldView& party = FieldView();
  for (int i = 0; i < party.MemberCount(); ++i) {
    const TLcfgPlayerItem* hero = party.MemberAt(i);
    if (hero != nullptr) order.push_back(TOrder{hero->ID, hero->Y + kHeroHalfHeight, true});
  }
  // A hero's ID may equal a monster's index. If the keys are equal too, the stable sort keeps the
  // monster, which was pushed first, ahead of the hero, who is then painted over it.
  std::stable_sort(order.begin(), order.end(), [](const TOrder& a, const TOrder& b) {
    if (a.Key != b.Key) return a.Key < b.Key;
    return a.Index > b.Index;
  });
  return order;
}

// --- Draw ---------------------------------------------------------------------

void TLcfBattleDisplay::Draw(TAuroraBoard& board, const std::function<void(TLcfgPlayerItem& hero)>& drawHero) {
  board.Clear();
  const TLcfgScreen* screen = World().Screen;
  const int shakeX = screen != nullptr ? screen->ShakeOffsetX() : 0;
  const int shakeY = screen != nullptr ? screen->ShakeOffsetY() : 0;
  // The tone goes into the sheets before they are drawn, as the drawing uses what they hold at
  // that moment.
  backdrop_.ApplyScreenTone(screen);
  backdrop_.Draw(board, shakeX, shakeY);

  const std::vector<TOrder> order = DrawOrder();
  for (const TOrder& entry : order) {
    if (entry.Hero) {
      if (TLcfgPlayerItem* hero = HeroWithId(entry.Index); hero != nullptr && drawHero) drawHero(*hero);
    } else if (TLcfgMonsterItem* monster = MonsterAtIndex(entry.Index)) {
      DrawMonster(board, *monster, screen, shakeX, shakeY);
    }
  }
  DrawGroupAnimation(board, order);
  DrawPartyAnimation(board, order);
  // Popups get a pass of their own after all battlers and animations, so that none of these covers
  // a number.
  for (const TOrder& entry : order) {
    if (TLcfgUnitItem* battler = BattlerOf(entry)) DrawPopup(board, *battler, shakeX, shakeY);
  }
  DrawScreenEffects(board);
}

// --- Monsters -----------------------------------------------------------------

bool TLcfBattleDisplay::MonsterVisible(const TLcfgMonsterItem& monster) {
  if (monster.HP <= 0 && monster.LeaveTimer <= 0) return false;
  // A timer of 23 wraps to 3 and shows the monster; 27 wraps to 7 and hides it. At 0 it shows
  // steadily.
  return Wrapped(monster.BlinkTimer, kBlinkPeriod) < kBlinkHidden;
}

int TLcfBattleDisplay::MonsterOpacity(const TLcfgMonsterItem& monster) {
  int opacity = 255;
  // Leaving takes precedence over vanishing. With 36 frames left the leave fade gives 252, and
  // above that it is held at 255; a vanish starting at 20 frames begins at 240. The products are
  // 64-bit so a large timer cannot overflow before the cap.
  if (monster.LeaveTimer > 0) {
    opacity = static_cast<int>(std::min<int64_t>(255, int64_t{kLeaveFade} * monster.LeaveTimer));
  } else if (monster.VanishTimer > 0) {
    opacity = static_cast<int>(std::min<int64_t>(255, int64_t{kVanishFade} * monster.VanishTimer));
  }
  const TLcfMonsterItem* record = DataBase().Monsters.Find(monster.MonsterId);
  // Transparency scales the fade instead of capping it, so a transparent monster still fades
  // evenly: 240 becomes 150.
  if (record != nullptr && record->Transparent) opacity = opacity * kTransparentOpacity / 255;
  return opacity;
}

double TLcfBattleDisplay::MonsterZoom(const TLcfgMonsterItem& monster) {
  // A timer set beyond its 20 frames does not shrink the picture.
  if (monster.VanishTimer <= 0) return 1.0;
  // The zoom grows as the timer runs down: 20 frames left give 1.0, 5 give 1.75.
  return static_cast<double>(kVanishFrames - std::min(monster.VanishTimer, kVanishFrames)) / kVanishFrames + 1.0;
}

void TLcfBattleDisplay::DrawMonster(TAuroraBoard& board, TLcfgMonsterItem& monster, const TLcfgScreen* screen,
                                    int shakeX, int shakeY) {
  if (!MonsterVisible(monster)) return;
  const int opacity = MonsterOpacity(monster);
  const int flash = RoundHalfEven(monster.FlashStrength);
  // Both sheets get the same look, so it does not matter which one Facing selects below.
  for (TAuroraSheet* sheet : {&monster.Sheet, &monster.MirroredSheet}) {
    sheet->Opacity = opacity;
    sheet->OwnColor.SetFlash(monster.FlashRed, monster.FlashGreen, monster.FlashBlue, flash, true);
    if (screen != nullptr) screen->ApplyScreenTone(sheet->ScreenColor);
  }
  const TLcfMonsterItem* record = DataBase().Monsters.Find(monster.MonsterId);
  // A flying monster bobs on a sine that repeats every 256 counts of its own frame counter; the
  // others stay level.
  const int flying =
      record != nullptr && record->Flying
          ? RoundHalfEven(SineTable()[static_cast<size_t>(Wrapped(monster.FrameCounter, 256))] * kFlyingHeight)
          : 0;
  TAuroraSheet& sheet = monster.Facing == 1 ? monster.MirroredSheet : monster.Sheet;
  // The monster's own shake adds to the screen's, and the bob moves only y.
  board.DrawZoom(monster.X + shakeX + monster.ShakeOffset, monster.Y + shakeY + monster.ShakeOffsetY + flying, sheet,
                 sheet.BoundsRect(), sheet.Width() / 2, sheet.Height() / 2, MonsterZoom(monster));
}

// --- Battle animations --------------------------------------------------------

TLcfBattleDisplay::TPlayerSide TLcfBattleDisplay::SideOf(const TLcfgAnimationPlayer& player) {
  // Players are told apart by address, not by content, so a copy of the group's player would count
  // as None.
  if (TLcfgMonster* group = BattleGroup(); group != nullptr && &group->GroupAnimation() == &player) {
    return TPlayerSide::Group;
  }
  if (TLcfgPlayer* heroes = World().Heroes; heroes != nullptr && &heroes->PartyAnimation() == &player) {
    return TPlayerSide::Party;
  }
  return TPlayerSide::None;
}

bool TLcfBattleDisplay::OwnsPlayer(const TLcfgAnimationPlayer& player) const {
  return SideOf(player) != TPlayerSide::None;
}

// The record's address and the mirroring are compared first, so calling this on every draw leaves
// a graphic alone while its animation is unchanged.
const TLcfAnimationItem* TLcfBattleDisplay::Attach(TLcfAnimationGraphic& graphic, const TLcfgAnimationPlayer& player) {
  if (!player.Playing() || player.AnimationId() <= 0) return nullptr;
  const TLcfAnimationItem& record = DataBase().Animations.Get(player.AnimationId());
  // The player works out the flashes and shakes itself: the graphic only
  // draws and plays sounds.
  if (graphic.Record() != &record || graphic.Mirrored() != player.Mirror()) {
    graphic.SetAnimation(&record, player.Mirror(), true);
  }
  return &record;
}

void TLcfBattleDisplay::AdvanceAnimation(TLcfgAnimationPlayer& player, int frameIndex) {
  const TPlayerSide side = SideOf(player);
  if (side == TPlayerSide::None) return;
  TLcfAnimationGraphic& graphic = side == TPlayerSide::Group ? group_graphic_ : party_graphic_;
  // The graphic may still hold an earlier animation when a new frame is reached, so it is attached
  // before its sounds are played.
  if (Attach(graphic, player) == nullptr) return;
  graphic.PlayFrameSounds(frameIndex);
}

void TLcfBattleDisplay::DrawGroupAnimation(TAuroraBoard& board, const std::vector<TOrder>& order) {
  TLcfgMonster* group = BattleGroup();
  if (group == nullptr) return;
  const TLcfgAnimationPlayer& player = group->GroupAnimation();
  const TLcfAnimationItem* record = Attach(group_graphic_, player);
  if (record == nullptr) return;
  // Each animation frame lasts two counts: 6 and 7 both show frame 3.
  const int frame = player.FrameCount() / 2;
  // A player aimed at the screen has no battler to stand on.
  if (record->Scope == kAnimationScreenWide || player.Target() == kAnimationTargetScreen) {
    group_graphic_.DrawFrame(board, kScreenAnimationX, kScreenAnimationY, frame, record->LargeCells);
    return;
  }
  const auto over = [&](const TLcfgMonsterItem& monster) {
    group_graphic_.DrawFrame(board, monster.X, AnimationY(*record, monster.Y, monster.Sheet.Height() / 2), frame,
                             record->LargeCells);
  };
  // Going through the draw order skips monsters that are gone and stacks the copies as the
  // battlers are stacked. A single target is looked up by its group position instead, whether or
  // not it is in the order.
  if (player.Target() == kAnimationTargetAll) {
    for (const TOrder& entry : order) {
      if (entry.Hero) continue;
      if (const TLcfgMonsterItem* monster = MonsterAtIndex(entry.Index)) over(*monster);
    }
  } else if (const TLcfgMonsterItem* monster = MonsterAtIndex(player.Target())) {
    over(*monster);
  }
}

// Follows the same steps as the group's animation, but with the party's own graphic, so both can
// play at once with different records.
void TLcfBattleDisplay::DrawPartyAnimation(TAuroraBoard& board, const std::vector<TOrder>& order) {
  TLcfgPlayer* heroes = World().Heroes;
  if (heroes == nullptr) return;
  const TLcfgAnimationPlayer& player = heroes->PartyAnimation();
  const TLcfAnimationItem* record = Attach(party_graphic_, player);
  if (record == nullptr) return;
  const int frame = player.FrameCount() / 2;
  if (record->Scope == kAnimationScreenWide || player.Target() == kAnimationTargetScreen) {
    party_graphic_.DrawFrame(board, kScreenAnimationX, kScreenAnimationY, frame, record->LargeCells);
    return;
  }
  // Heroes use the fixed half height where monsters use their sheet's: a hero at y 100 has the top
  // position at 76 and the bottom one at 124.
  const auto over = [&](const TLcfgPlayerItem& hero) {
    party_graphic_.DrawFrame(board, hero.X, AnimationY(*record, hero.Y, kHeroHalfHeight), frame, record->LargeCells);
  };
  if (player.Target() == kAnimationTargetAll) {
    for (const TOrder& entry : order) {
      if (!entry.Hero) continue;
      if (const TLcfgPlayerItem* hero = HeroWithId(entry.Index)) over(*hero);
    }
  } else if (const TLcfgPlayerItem* hero = FieldView().MemberAt(player.Target())) {
    // The target of the party's player is a party place.
    over(*hero);
  }
}

// --- Popups -------------------------------------------------------------------

std::optional<int> TLcfBattleDisplay::PopupRise(int timer) {
  // The limits also keep the table index valid, as they are tested before the lookup. The rise is
  // greatest in the middle, 8 pixels at timer 64, and falls off toward both ends.
  if (timer <= 0 || timer >= kPopupShownBelow) return std::nullopt;
  return RoundHalfEven(SineTable()[static_cast<size_t>(timer)] * kPopupHeight);
}

void TLcfBattleDisplay::DrawPopup(TAuroraBoard& board, TLcfgUnitItem& battler, int shakeX, int shakeY) {
  const std::optional<int> rise = PopupRise(battler.PopupTimer);
  if (!rise) return;
  // The rise is subtracted because y grows downward: a battler at (100, 120) with rise 8 and no
  // shake has its popup at (82, 112).
  board.Draw(battler.X + shakeX - kPopupLeft, battler.Y + shakeY - *rise, kPopupRect, battler.PopupSheet);
}

}  // namespace zorv
