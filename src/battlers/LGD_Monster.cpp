/*
 * Runs the monsters of a battle, singly and as a group. A monster takes its values from the
 * database record its MonsterId names and picks an action by a weighted draw over that record's
 * patterns. The group's SetUpGroup must come before the rest: it creates the members, settles the
 * battle condition and places them, and Update then steps their effects and the shared animation.
 * Heroes are reached through FieldView, and a monster finds its companions through BattleGroup.
 */
#include "battlers/LGD_Monster.h"

#include <algorithm>
#include <limits>
#include <vector>

#include "assets/AssetLookup.h"
#include "battlers/BattlerLinks.h"
#include "battlers/LGD_Player.h"
#include "data/DataBaseObj.h"
#include "data/Random.h"
#include "scenebase/GameContext.h"
#include "systemstate/LGD_System.h"

namespace zorv {
namespace {

constexpr int kTransformFlashFrames = 20;
// Of the members after the first present one, a random group lets 9 in 15
// appear.
constexpr int kAppearanceDraw = 15, kAppearanceChance = 9;
constexpr int kTargetTries = 100;

// Both ends count as inside; with low above high nothing matches.
bool InRange(int64_t value, int32_t low, int32_t high) { return value >= low && value <= high; }

}  // namespace

TLcfgMonsterItem::TLcfgMonsterItem(int32_t id) : TLcfgUnitItem(id) {
  Sheet.AutoSize = MirroredSheet.AutoSize = true;
  Sheet.Transparent = MirroredSheet.Transparent = true;
  Clear();
}

// Leaves the sheets alone, and MonsterId at 0. Record and the values built on it can be used only
// after a new id has been set.
void TLcfgMonsterItem::Clear() {
  TLcfgUnitItem::Clear();
  ClassOverride = 0;
  MonsterId = 0;
  BlinkTimer = LeaveTimer = VanishTimer = 0;
}

const TLcfMonsterItem& TLcfgMonsterItem::Record() const { return DataBase().Monsters.Get(MonsterId); }

void TLcfgMonsterItem::LoadSheets() {
  const TLcfMonsterItem& record = Record();
  const std::string path = GameAssets().FindAsset(record.PictureName, "Monster");
  // The picture is loaded twice and both copies get the record's hue; the second is then mirrored.
  // Call this again whenever MonsterId changes, or the old picture stays.
  for (TAuroraSheet* sheet : {&Sheet, &MirroredSheet}) {
    sheet->LoadFromFile(path, true);
    sheet->ShiftHue(record.Hue);
  }
  MirroredSheet.Mirror();
}

void TLcfgMonsterItem::Transform(int32_t monsterId) {
  // Looked up before anything changes, so a failing lookup leaves the monster as it was.
  const TLcfMonsterItem& record = DataBase().Monsters.Get(monsterId);
  MonsterId = monsterId;
  // HP and SP are capped, not scaled: 300 HP become 200 in a form with at most 200, and stay 300
  // in a form with 800.
  HP = std::min(HP, record.MaxHp);
  SP = std::min(SP, record.MaxSp);
  LoadSheets();
  SetFlash(31, 31, 31, 31, kTransformFlashFrames);
}

std::string TLcfgMonsterItem::Name() const { return Record().Name; }
int TLcfgMonsterItem::MaxHp() const { return Record().MaxHp; }
int TLcfgMonsterItem::MaxSp() const { return Record().MaxSp; }
int TLcfgMonsterItem::BaseAttack() const { return Record().Attack; }
int TLcfgMonsterItem::BaseDefense() const { return Record().Defense; }
int TLcfgMonsterItem::BaseSpirit() const { return Record().Spirit; }
int TLcfgMonsterItem::BaseAgility() const { return Record().Agility; }
int TLcfgMonsterItem::AttributeRank(int attribute) const { return Record().GetAttributeRank(attribute); }
int TLcfgMonsterItem::ConditionRank(int condition) const { return Record().GetConditionRank(condition); }

double TLcfgMonsterItem::CriticalChance() const {
  const TLcfMonsterItem& record = Record();
  // The chance is a percentage: a ratio of 30 gives about 3.3. The lower bound of 1 avoids a
  // division by zero.
  return record.CriticalHits ? 100.0 / std::max(1, record.CriticalRatio) : 0.0;
}

int TLcfgMonsterItem::HitRate() const { return Record().OftenMisses ? 70 : 90; }

int TLcfgMonsterItem::RandomAliveHero() const {
  TLcfgFieldView& party = FieldView();
  const int n = party.MemberCount();
  bool any = false;
  for (int i = 0; i < n && !any; ++i) any = party.MemberAt(i) != nullptr && party.MemberAt(i)->IsAlive();
  // Without this exit the loop below would not end when no hero is alive. The 0 returned then is
  // only a placeholder index, not a living hero.
  if (!any) return 0;
  // Drawing again after a miss gives each living hero the same chance.
  for (;;) {
    const int index = Random(n);
    if (party.MemberAt(index)->IsAlive()) return index;
  }
}

bool TLcfgMonsterItem::PatternConditionHolds(const TLcfMonsterActItem& pattern) const {
  const int32_t a = pattern.ConditionA, b = pattern.ConditionB;
  switch (pattern.ConditionType) {
    case kMonsterWhenAlways:
      return true;
    case kMonsterWhenSwitch:
      return Game().System != nullptr && Game().System->GetSwitch(pattern.ConditionSwitch);
    case kMonsterWhenTurns:
      return TLcfBattleEventTrigger::TurnMatches(a, b, FieldView().TurnCounter());
    case kMonsterWhenMonstersAlive:
      return BattleGroup() != nullptr && InRange(BattleGroup()->AliveCount(), a, b);
    case kMonsterWhenOwnHp: {
      const int max_hp = MaxHp();
      // A whole percentage, rounded down: 199 of 400 HP counts as 49, so a range starting at 50
      // does not match. The 64-bit product cannot overflow, and a maximum of 0 counts as 0
      // percent.
      return InRange(max_hp > 0 ? int64_t{HP} * 100 / max_hp : 0, a, b);
    }
    case kMonsterWhenOwnSp: {
      const int max_sp = MaxSp();
      return InRange(max_sp > 0 ? int64_t{SP} * 100 / max_sp : 0, a, b);
    }
    case kMonsterWhenPartyLevel:
      return InRange(FieldView().AverageLevel(), a, b);
    case kMonsterWhenPartyExhaustion:
      return InRange(FieldView().Exhaustion(), a, b);
    default:
      return false;
  }
}

// Fills Action for the next move. Forced attacks come first, then the record's patterns; if the
// monster cannot act or no pattern has any weight, Action stays as Reset left it.
void TLcfgMonsterItem::ChooseAction() {
  Action.Reset();
  if (!CanAct()) return;
  TLcfgMonster* group = BattleGroup();
  const int group_size = group != nullptr ? group->Count() : 0;
  // A charged monster spends its charge on a plain attack and does not look at its patterns.
  if (AttacksEnemies() || Charged) {
    Action.Kind = kActionBasic;
    Action.Basic = kBasicAttack;
    Action.TargetKind = kTargetHero;
    Action.TargetIndex = RandomAliveHero();
    return;
  }
  if (AttacksAllies()) {
    Action.Kind = kActionBasic;
    Action.Basic = kBasicAttack;
    Action.TargetKind = kTargetMonster;
    Action.TargetIndex = Random(group_size);
    return;
  }

  const TLcfMonsterAct& patterns = Record().Actions;
  const int n = patterns.Count();
  // The first pass stores the rating of each usable pattern and leaves 0 for the rest. The highest
  // rating must be known before any weight can be worked out, hence the second pass.
  std::vector<int64_t> weights(static_cast<size_t>(n), 0);
  int64_t highest = 0;
  for (int i = 0; i < n; ++i) {
    const TLcfMonsterActItem& pattern = *patterns.Items(i);
    const bool eligible =
        PatternConditionHolds(pattern) && (pattern.Kind != kMonsterActSkill || CanUseSkill(pattern.SkillID));
    if (!eligible) continue;
    weights[static_cast<size_t>(i)] = pattern.Rating;
    highest = std::max<int64_t>(highest, pattern.Rating);
  }
  // Ratings of 50, 45 and 40 turn into weights of 10, 5 and 0, so the first is chosen 10 times in
  // 15 and the third not at all.
  int64_t sum = 0;
  for (int i = 0; i < n; ++i) {
    int64_t& weight = weights[static_cast<size_t>(i)];
    if (highest <= 0 || weight <= 0) {
      weight = 0;
      continue;
    }
    // Only ratings within 9 of the best take part; the best weighs 10.
    weight = std::max<int64_t>(0, weight + 10 - highest);
    const TLcfMonsterActItem& pattern = *patterns.Items(i);
    // A skill for the monster's own side is dropped if it would affect nobody, such as one without
    // effect on any member. The other weights do not rise in return, since they were measured
    // against the highest rating before the drop.
    if (weight > 0 && pattern.Kind == kMonsterActSkill) {
      const TLcfSkillItem& skill = DataBase().Skills.Get(pattern.SkillID);
      if (skill.IsNormal()) {
        bool target = true;
        if (skill.Scope == kScopeSelf) {
          target = SkillAffects(pattern.SkillID);
        } else if (skill.Scope == kScopeAlly || skill.Scope == kScopeAllAllies) {
          target = false;
          for (int m = 0; m < group_size && !target; ++m) target = group->Items(m)->SkillAffects(pattern.SkillID);
        }
        if (!target) weight = 0;
      }
    }
    sum += weight;
  }
  if (sum <= 0) return;

  // Picks by running total: with weights 10 and 5, a draw of 0 to 9 takes the first pattern and 10
  // to 14 the second. A pattern of weight 0 adds nothing to the total and cannot be hit.
  const int64_t r = Random(static_cast<int>(std::min<int64_t>(sum, std::numeric_limits<int>::max())));
  const TLcfMonsterActItem* chosen = nullptr;
  int64_t reach = 0;
  for (int i = 0; i < n && chosen == nullptr; ++i) {
    reach += weights[static_cast<size_t>(i)];
    if (r < reach) chosen = patterns.Items(i);
  }
  if (chosen == nullptr) return;

  switch (chosen->Kind) {
    case kMonsterActBasic:
      Action.Kind = kActionBasic;
      Action.Basic = chosen->Basic;
      // Other basic actions keep the target that Reset left.
      if (chosen->Basic == kBasicAttack || chosen->Basic == kBasicDoubleAttack) {
        Action.TargetKind = kTargetHero;
        Action.TargetIndex = RandomAliveHero();
      } else if (chosen->Basic == kBasicSelfDestruct) {
        Action.TargetKind = kTargetAllHeroes;
      }
      break;
    case kMonsterActSkill: {
      Action.Kind = kActionSkill;
      Action.Skill = chosen->SkillID;
      const TLcfSkillItem& skill = DataBase().Skills.Get(chosen->SkillID);
      if (!skill.IsNormal()) break;
      switch (skill.Scope) {
        case kScopeEnemy:
          Action.TargetKind = kTargetHero;
          Action.TargetIndex = RandomAliveHero();
          break;
        case kScopeAllEnemies:
          Action.TargetKind = kTargetAllHeroes;
          break;
        case kScopeSelf:
          Action.TargetKind = kTargetMonster;
          // Ids in the group start at 1 and target indexes at 0.
          Action.TargetIndex = ID - 1;
          break;
        case kScopeAlly:
          Action.TargetKind = kTargetMonster;
          // Draws members until the skill affects one. The weighting above has already found at
          // least one such member; the limit on tries keeps the loop finite, and if all of them
          // miss, TargetIndex stays as Reset left it.
          for (int tries = 0; tries < kTargetTries && group_size > 0; ++tries) {
            const int index = Random(group_size);
            if (group->Items(index)->SkillAffects(chosen->SkillID)) {
              Action.TargetIndex = index;
              break;
            }
          }
          break;
        default:
          Action.TargetKind = kTargetAllMonsters;
          break;
      }
      break;
    }
    case kMonsterActTransform:
      Action.Kind = kActionTransform;
      Action.TransformInto = chosen->TransformID;
      break;
    default:
      return;
  }
  // An id of 0 stands for no switch to set.
  Action.SwitchOn = chosen->SwitchOn ? chosen->SwitchOnID : 0;
  Action.SwitchOff = chosen->SwitchOff ? chosen->SwitchOffID : 0;
}

// --- The group --------------------------------------------------------------

TLcfgMonsterItem& TLcfgMonster::MonsterAt(int index) const {
  // The largest int is refused along with negative values because index + 1 would overflow. Other
  // indexes past the end are caught by GetOrThrow with the same message.
  if (index < 0 || index == std::numeric_limits<int>::max()) {
    throw ELcfError("Event script referenced a monster that does not exist.");
  }
  return GetOrThrow(index + 1, "Event script referenced a monster that does not exist.");
}

void TLcfgMonster::Clear() {
  TCatalog::Clear();
  animation_.Stop();
  GroupId = 0;
  BattleCondition = 0;
  Formation = 0;
  TerrainId = 0;
}

// Works in three stages that depend on each other: creating members and counting the present ones,
// adjusting the condition to that count, then placing by the adjusted condition. It returns the
// condition really used, which can differ from the one asked for.
int TLcfgMonster::SetUpGroup(int32_t groupId, const TBattleSetUp& setUp) {
  Clear();
  const TLcfDataBase& database = DataBase();
  const TLcfMonGroupItem& group = database.MonsterGroups.Get(groupId);
  GroupId = groupId;
  Formation = setUp.Formation;
  TerrainId = setUp.TerrainId;

  const int members = group.Members.Count();
  int present = 0;
  for (int i = 0; i < members; ++i) {
    const TLcfMonGroupMonsterItem& member = *group.Members.Items(i);
    // Ids run from 1 in member order, so Items(i) further down is the same monster as member i.
    TLcfgMonsterItem& monster = GetOrCreate(i + 1);
    monster.Clear();
    monster.MonsterId = member.MonsterID;
    const TLcfMonsterItem& record = monster.Record();
    monster.HP = record.MaxHp;
    monster.SP = record.MaxSp;
    monster.LoadSheets();
    // Hovering monsters do not move in step.
    monster.FrameCounter = Random(64);
    monster.Present = !member.Hidden;
    // Only a member that follows a present one can be left out, so a random group keeps at least
    // its first member that is not hidden.
    if (present > 0 && !member.Hidden && group.RandomAppearance) {
      monster.Present = Random(kAppearanceDraw) < kAppearanceChance;
    }
    if (monster.Present) ++present;
  }

  int c = setUp.Condition;
  const bool automatic = database.Battle.AutoPlacement != 0;
  // A surround needs automatic placement and two heroes, a pincer automatic placement and two
  // present monsters. Otherwise they fall back to the initiative and the back attack; a pincer
  // against a single monster becomes a back attack.
  if (c == kBattleSurround && (!automatic || FieldView().MemberCount() < 2)) c = kBattleInitiative;
  if (c == kBattlePincer && (!automatic || present < 2)) c = kBattleBackAttack;
  BattleCondition = c;

  // Counts present monsters only, so an absent one takes up no place in the line and does not
  // upset the alternating facings.
  int k = 0;
  for (int i = 0; i < members; ++i) {
    const TLcfMonGroupMonsterItem& member = *group.Members.Items(i);
    TLcfgMonsterItem& monster = *Items(i);
    const int w = monster.Sheet.Width(), h = monster.Sheet.Height();
    int x = 0, y = 0;
    if (group.AutoPlacement != 0 || c == kBattleSurround || c == kBattlePincer) {
      // Present monsters share the space among themselves; an absent one is placed as if all
      // members stood there.
      const int count = monster.Present ? present : members;
      x = TLcfBattle::MonsterX(database.Terrain, c, Formation, w / 2, k, count, TerrainId);
      y = TLcfBattle::MonsterY(database.Terrain, c, Formation, k, count, TerrainId) - h / 2;
    } else {
      // A back attack mirrors the fixed position across a width of 320: x 100 becomes 220.
      x = c == kBattleBackAttack ? 320 - member.X : member.X;
      y = member.Y;
    }
    // Keeps the whole height of the picture between 0 and 230. A picture 48 high has its centre
    // held between 24 and 206.
    y = std::max(h / 2, std::min(y, 230 - h / 2));
    monster.X = monster.HomeX = x;
    monster.Y = monster.HomeY = y;
    monster.Facing = TLcfBattle::MonsterFacing(c, k);
    // The condition decides who starts ahead: monsters begin empty when the party has the
    // advantage, full when they have it themselves, and otherwise half full, or empty if the party
    // strikes first.
    if (!monster.Present) {
      monster.Gauge = 0;
    } else if (c == kBattleInitiative || c == kBattleSurround) {
      monster.Gauge = 0;
    } else if (c == kBattleBackAttack || c == kBattlePincer) {
      monster.Gauge = kGaugeMax;
    } else {
      monster.Gauge = setUp.FirstStrike ? 0 : kGaugeMax / 2;
    }
    if (monster.Present) ++k;
  }
  return c;
}

void TLcfgMonster::UpdateFacings() {
  TLcfgFieldView& party = FieldView();
  int j = 0;
  for (int i = 0; i < Count(); ++i) {
    TLcfgMonsterItem& monster = *Items(i);
    // A present hero at exactly the monster's x sets both flags.
    bool not_greater = false, not_smaller = false;
    for (int h = 0; h < party.MemberCount(); ++h) {
      const TLcfgPlayerItem* hero = party.MemberAt(h);
      if (hero == nullptr || !hero->Present) continue;
      if (hero->X <= monster.X) not_greater = true;
      if (hero->X >= monster.X) not_smaller = true;
    }
    if (BattleCondition == kBattleBackAttack) {
      monster.Facing = not_greater ? 1 : 0;
    } else if (BattleCondition == kBattleSurround || BattleCondition == kBattlePincer) {
      // Present monsters alternate, starting with 1 and then 0; an absent one gets the value of
      // the next present one.
      monster.Facing = (j + 1) % 2;
    } else {
      monster.Facing = not_smaller ? 0 : 1;
    }
    if (monster.Present) ++j;
  }
}

int TLcfgMonster::AverageAgility() const {
  if (Count() == 0) return 1;
  int64_t sum = 0;
  for (int i = 0; i < Count(); ++i) sum += Items(i)->EffectiveAgility();
  // The average runs over all members, present or not, and is at least 1.
  return std::max<int>(1, static_cast<int>(sum / Count()));
}

int TLcfgMonster::AliveCount() const {
  int alive = 0;
  for (int i = 0; i < Count(); ++i) alive += Items(i)->IsAlive() ? 1 : 0;
  return alive;
}

void TLcfgMonster::ResetTurnCounters() {
  for (int i = 0; i < Count(); ++i) Items(i)->TurnCounter = 0;
}

void TLcfgMonster::Update() {
  for (int i = 0; i < Count(); ++i) {
    TLcfgMonsterItem& monster = *Items(i);
    // Effects are stepped before the animation below. A flash the animation sets for one frame
    // therefore comes after this call's UpdateEffects and is not used up at once.
    monster.UpdateEffects();
    monster.BlinkTimer = std::max(0, monster.BlinkTimer - 1);
    monster.LeaveTimer = std::max(0, monster.LeaveTimer - 1);
    monster.VanishTimer = std::max(0, monster.VanishTimer - 1);
    monster.PopupTimer = std::max(0, monster.PopupTimer - 4);
    ++monster.FrameCounter;
  }
  // Passes a timing to one member by index, or to all of them for kAnimationTargetAll. An index
  // outside the group reaches nobody.
  const auto each_target = [this](int target, const auto& apply) {
    for (int i = 0; i < Count(); ++i) {
      if (target == kAnimationTargetAll || target == i) apply(*Items(i));
    }
  };
  animation_.Update(
      [&](int target, int red, int green, int blue, int level) {
        each_target(target, [&](TLcfgMonsterItem& monster) { monster.SetFlash(red, green, blue, level, 1); });
      },
      [&](int target) {
        each_target(target, [](TLcfgMonsterItem& monster) {
          monster.SetShake(kAnimationShakeStrength, kAnimationShakeSpeed, kAnimationShakeFrames);
        });
      });
}

}  // namespace zorv
