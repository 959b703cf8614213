/*
 * Keeps the party's part of a save: its members, item bag, gold, two countdown timers, and battle
 * and step counters. Members and items are raw buffers beside a separately stored count, so
 * reading goes through MemberCount and InventoryCount, which cut that count to what the buffers
 * hold. Methods that add or remove entries first normalize, so that count and buffers agree, then
 * edit and store the new count. Face sheets belong to places in the party, not to heroes, so a
 * change of members reloads the faces from the first place affected. Loading faces needs the hero
 * list in World() to be set up first.
 */
#include "field/LGD_PartyInfo.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "assets/AssetLookup.h"
#include "battlers/LGD_Player.h"
#include "data/DataBaseObj.h"
#include "data/LD_MonGroup.h"
#include "field/LGD_Map.h"
#include "field/LGD_Party.h"
#include "field/LGD_Teleport.h"
#include "field/LGD_World.h"
#include "graphics/AuroraDraw.h"
#include "scenebase/GameContext.h"
#include "systemstate/LGD_System.h"

namespace zorv {
namespace {

// The writer's default of a chunk that is always written: no value equals it.
constexpr int32_t kCountAlwaysWritten = std::numeric_limits<int32_t>::min();
constexpr int kFacesPerRow = 4;
// The use counters are bytes; UseItem stops here so that one more use cannot wrap a counter back
// to 0.
constexpr int kMaxUseCounter = 255;

// Works in 64 bits so that callers can pass sums and products that would overflow 32; the result
// fits their narrower type because the bounds do.
int64_t ClampTo(int64_t v, int64_t lo, int64_t hi) { return v < lo ? lo : (v > hi ? hi : v); }

// Looks at no more flags than the vector holds: a count of 5 with 3 flags tests 3, and a negative
// count tests none.
bool HasAnyFlag(int32_t count, const std::vector<uint8_t>& flags) {
  const auto n = static_cast<size_t>(ClampTo(count, 0, static_cast<int64_t>(flags.size())));
  return std::any_of(flags.begin(), flags.begin() + static_cast<std::ptrdiff_t>(n), [](uint8_t f) { return f != 0; });
}

}  // namespace

TLcfgPartyInfo::TLcfgPartyInfo() {
  for (TAuroraSheet& face : faces_) {
    face.SetSize(kFaceSize, kFaceSize);
    face.Transparent = true;
  }
  // The base's Clear by name: this class's own would also add the starting members, which needs
  // the database and the hero list.
  TCatalogBaseItem::Clear();
}

// The numbers tie each field to its chunk in the save, so a number must stay with its field.
// Counts and buffers are read independently and may disagree; they are kept as read until
// something normalizes them.
void TLcfgPartyInfo::DescribeFields(TCatalogFields& f) {
  f.Int(1, "member_count", MemberCountStored, kCountAlwaysWritten, 0);
  f.Buffer(2, "members", Members);
  f.Int(11, "item_count", ItemCountStored, kCountAlwaysWritten, 0);
  f.Buffer(12, "item_ids", ItemIds);
  f.Buffer(13, "item_counts", ItemCounts);
  f.Buffer(14, "item_uses", ItemUses);
  f.Int(21, "gold", Gold);
  f.Int(23, "timer1_frames", Timers[0].Frames);
  f.Bool(24, "timer1_running", Timers[0].Running);
  f.Bool(25, "timer1_shown", Timers[0].Shown);
  f.Bool(26, "timer1_in_battle", Timers[0].InBattle);
  f.Int(27, "timer2_frames", Timers[1].Frames);
  f.Bool(28, "timer2_running", Timers[1].Running);
  f.Bool(29, "timer2_shown", Timers[1].Shown);
  f.Bool(30, "timer2_in_battle", Timers[1].InBattle);
  f.Int(32, "battles", Battles);
  f.Int(33, "defeats", Defeats);
  f.Int(34, "escapes", Escapes);
  f.Int(35, "victories", Victories);
  f.Int(41, "turn_counter", BattleTurns);
  f.Int(42, "steps", Steps);
}

void TLcfgPartyInfo::Clear() {
  TCatalogBaseItem::Clear();
  const TLcfSystem& system = DataBase().System;
  const int heroes = World().Heroes != nullptr ? World().Heroes->Count() : DataBase().Heroes.Count();
  const auto starting =
      static_cast<int>(ClampTo(system.StartPartyCount, 0, static_cast<int64_t>(system.StartParty.size())));
  for (int i = 0; i < starting; ++i) {
    const int hero = system.StartPartyHero(i);
    // AddMember would accept an ID beyond the hero list and then ask that list for a face, so such
    // IDs are passed over here. A hero named twice joins once, since AddMember refuses a present
    // member.
    if (hero >= 1 && hero <= heroes) AddMember(hero);
  }
}

void TLcfgPartyInfo::ReadFromStream(TStreamReader& stream) {
  // The fields only: a save holds its own members.
  TCatalogBaseItem::Clear();
  ReadChunks(stream, false);
  // The faces are not part of the record and are loaded again from the members just read. Places
  // past the last member are skipped.
  for (int i = 0; i < kMaxMembers; ++i) RefreshFace(i);
  if (TLcfgParty* player = World().Party) player->RefreshGraphic();
}

// --- Members ----------------------------------------------------------------

int TLcfgPartyInfo::MemberCount() const {
  // A stored count of 3 with only 2 IDs gives 2, and a negative one gives 0. The upper bound also
  // keeps member places within the face sheets.
  return static_cast<int>(ClampTo(MemberCountStored, 0, std::min<int64_t>(kMaxMembers, Members.size())));
}

int TLcfgPartyInfo::MemberIdAt(int i) const {
  return i >= 0 && i < MemberCount() ? Members[static_cast<size_t>(i)] : 0;
}

// Gives nullptr for a place without a member, but throws when the place is taken and no hero list
// is set up. Callers here dereference the result unchecked because they have tested the place
// against MemberCount.
TLcfgPlayerItem* TLcfgPartyInfo::MemberAt(int i) const {
  if (i < 0 || i >= MemberCount()) return nullptr;
  if (World().Heroes == nullptr) throw ELcfError("Event script referenced a hero that does not exist.");
  return &World().Heroes->Get(Members[static_cast<size_t>(i)]);
}

bool TLcfgPartyInfo::IsMember(int hero) const {
  for (int i = 0; i < MemberCount(); ++i) {
    if (Members[static_cast<size_t>(i)] == hero) return true;
  }
  return false;
}

// Drops IDs beyond the usable count. Without this, adding to a party with count 1 but three stored
// IDs would set the count to 4 and bring the two leftovers back.
void TLcfgPartyInfo::NormalizeMembers() {
  Members.resize(static_cast<size_t>(MemberCount()));
  MemberCountStored = static_cast<int32_t>(Members.size());
}

void TLcfgPartyInfo::AddMember(int hero) {
  if (hero < 1 || hero > 0xFFFF || MemberCount() >= kMaxMembers || IsMember(hero)) return;
  NormalizeMembers();
  Members.push_back(static_cast<uint16_t>(hero));
  MemberCountStored = static_cast<int32_t>(Members.size());
  RefreshFace(MemberCountStored - 1);
}

void TLcfgPartyInfo::RemoveMember(int hero) {
  if (!IsMember(hero)) return;
  // This keeps the places IsMember has just searched, so the find below cannot miss.
  NormalizeMembers();
  const auto it = std::find(Members.begin(), Members.end(), hero);
  const auto place = static_cast<int>(it - Members.begin());
  Members.erase(it);
  MemberCountStored = static_cast<int32_t>(Members.size());
  // Members behind the removed one have moved up a place, so their faces are loaded again, each
  // into its new sheet.
  for (int i = place; i < MemberCountStored; ++i) RefreshFace(i);
}

// Call it after Members and the count are updated, since the place is looked up through MemberAt.
void TLcfgPartyInfo::RefreshFace(int i) {
  if (i < 0 || i >= MemberCount()) return;
  const TLcfgPlayerItem& hero = *MemberAt(i);
  // Far beyond any face sheet, but the cell's corner stays a number.
  const int index = std::clamp(hero.FaceIndex(), 0, 1 << 20);
  TAuroraSheet& face = faces_[static_cast<size_t>(i)];
  face.AutoSize = false;
  face.SetSize(kFaceSize, kFaceSize);
  // The index counts cells row by row: face 6 is 6 % 4 = column 2 and 6 / 4 = row 1, so its corner
  // is at 2 and 1 times kFaceSize.
  face.LoadFromFile(GameAssets().FindAsset(hero.FaceName(), "FaceSet"), index % kFacesPerRow * kFaceSize,
                    index / kFacesPerRow * kFaceSize, true);
}

TAuroraSheet& TLcfgPartyInfo::FaceSheet(int i) {
  return faces_[static_cast<size_t>(std::clamp(i, 0, kMaxMembers - 1))];
}

void TLcfgPartyInfo::DrawFace(int i, int x, int y) {
  // The place is checked against the number of sheets, not of members; whether a member stands
  // there is for the caller to know.
  if (i < 0 || i >= kMaxMembers || Game().Display == nullptr) return;
  TAuroraSheet& face = faces_[static_cast<size_t>(i)];
  Game().Display->Board().Draw(x, y, face.BoundsRect(), face);
}

// --- Inventory --------------------------------------------------------------

int TLcfgPartyInfo::InventoryCount() const {
  // The three buffers run in parallel, one entry across all of them, so the shortest decides:
  // sizes 5, 5 and 4 with a stored count of 5 give 4 entries.
  const size_t held = std::min({ItemIds.size(), ItemCounts.size(), ItemUses.size()});
  return static_cast<int>(ClampTo(ItemCountStored, 0, static_cast<int64_t>(held)));
}

int TLcfgPartyInfo::ItemIdAt(int i) const {
  return i >= 0 && i < InventoryCount() ? ItemIds[static_cast<size_t>(i)] : 0;
}

int TLcfgPartyInfo::ItemCountAt(int i) const {
  return i >= 0 && i < InventoryCount() ? ItemCounts[static_cast<size_t>(i)] : 0;
}

int TLcfgPartyInfo::ItemUsesAt(int i) const {
  return i >= 0 && i < InventoryCount() ? ItemUses[static_cast<size_t>(i)] : 0;
}

int TLcfgPartyInfo::FindEntry(int item) const {
  for (int i = 0; i < InventoryCount(); ++i) {
    if (ItemIds[static_cast<size_t>(i)] == item) return i;
  }
  return -1;
}

void TLcfgPartyInfo::NormalizeInventory() {
  const auto n = static_cast<size_t>(InventoryCount());
  ItemIds.resize(n);
  ItemCounts.resize(n);
  ItemUses.resize(n);
  ItemCountStored = static_cast<int32_t>(n);
}

void TLcfgPartyInfo::AddItem(int item, int count) {
  // Entries hold 16-bit IDs; any of them is taken, also one the database
  // does not have.
  if (item < 1 || item > 0xFFFF || count <= 0) return;
  NormalizeInventory();
  // Walks to the item or to the first greater ID, which relies on ascending IDs and keeps them so:
  // 3 goes into 1, 2, 5 at index 2, before the 5.
  size_t at = 0;
  for (; at < ItemIds.size(); ++at) {
    if (ItemIds[at] == item) {
      // The sum is formed as an int and capped before it goes back into a byte. The use counter
      // stays, so a partly used copy remains so.
      ItemCounts[at] = static_cast<uint8_t>(std::min(kMaxItemCount, ItemCounts[at] + count));
      return;
    }
    if (ItemIds[at] > item) break;
  }
  const auto offset = static_cast<std::ptrdiff_t>(at);
  // All three buffers take the insertion at the same offset; otherwise counts and uses would
  // belong to the wrong items.
  ItemIds.insert(ItemIds.begin() + offset, static_cast<uint16_t>(item));
  ItemCounts.insert(ItemCounts.begin() + offset, static_cast<uint8_t>(std::min(kMaxItemCount, count)));
  ItemUses.insert(ItemUses.begin() + offset, 0);
  ItemCountStored = static_cast<int32_t>(ItemIds.size());
}

void TLcfgPartyInfo::RemoveItem(int item, int count) {
  // The index stays valid after normalizing, which only cuts entries behind the usable ones.
  const int entry = FindEntry(item);
  if (count <= 0 || entry < 0) return;
  NormalizeInventory();
  const auto at = static_cast<size_t>(entry);
  // Taking more than the party holds leaves 0 rather than a negative count. The use counter
  // restarts even when copies remain.
  ItemCounts[at] = static_cast<uint8_t>(std::max(0, ItemCounts[at] - count));
  ItemUses[at] = 0;
  if (ItemCounts[at] == 0) {
    const auto offset = static_cast<std::ptrdiff_t>(at);
    ItemIds.erase(ItemIds.begin() + offset);
    ItemCounts.erase(ItemCounts.begin() + offset);
    ItemUses.erase(ItemUses.begin() + offset);
    ItemCountStored = static_cast<int32_t>(ItemIds.size());
  }
}

void TLcfgPartyInfo::UseItem(int item) {
  const TLcfItemItem* record = DataBase().Items.Find(item);
  const int entry = FindEntry(item);
  // A record with 0 uses is not used up, and items that invoke a skill are not counted here.
  if (record == nullptr || record->Uses == 0 || record->InvokesSkill || entry < 0) return;
  NormalizeInventory();
  uint8_t& uses = ItemUses[static_cast<size_t>(entry)];
  uses = static_cast<uint8_t>(std::min(kMaxUseCounter, uses + 1));
  // With 3 uses the counter goes 1, 2, 3; the third takes one copy, and RemoveItem resets the
  // counter. `uses` refers into a buffer that RemoveItem may shorten, so it must not be touched
  // after this call.
  if (uses >= record->Uses) RemoveItem(item, 1);
}

int TLcfgPartyInfo::OwnedCount(int item) const {
  const int entry = FindEntry(item);
  return entry >= 0 ? ItemCounts[static_cast<size_t>(entry)] : 0;
}

int TLcfgPartyInfo::EquippedCount(int item) const {
  if (item == 0) return 0;
  int count = 0;
  for (int i = 0; i < MemberCount(); ++i) {
    const TLcfgPlayerItem& hero = *MemberAt(i);
    // A hero wearing the item in two slots counts twice.
    for (int slot = 0; slot < kEquipmentSlotCount; ++slot) count += hero.Equipment(slot) == item ? 1 : 0;
  }
  return count;
}

// Decides by the current scene: the menu and battle each have their own rules, and in any other
// scene nothing is usable.
bool TLcfgPartyInfo::ItemUsableHere(int item) {
  if (item == 0 || Game().System == nullptr) return false;
  const TLcfDataBase& database = DataBase();
  const TLcfItemItem* record = database.Items.Find(item);
  if (record == nullptr) return false;
  const TLcfgSystem& system = *Game().System;
  const uint8_t type = record->Type;
  if (system.Scene == kSceneMenu) {
    // A skill aimed at the own side is enough, whatever the item's type. Otherwise the type rules
    // below still get their say.
    if (record->InvokesSkill) {
      const TLcfSkillItem* skill = database.Skills.Find(record->SkillID);
      if (skill != nullptr && skill->Scope >= kScopeSelf && skill->Scope <= kScopeAllAllies) return true;
    }
    if (type == kItemMedicine || type == kItemBook || type == kItemSeed) return true;
    if (type == kItemSwitch && record->MenuUsable) return true;
    // From here on the item is of the special type, and its skill gives the answer.
    if (type != kItemSpecial) return false;
    const TLcfSkillItem* skill = database.Skills.Find(record->SkillID);
    if (skill == nullptr) return false;
    switch (skill->Type) {
      case kSkillTeleport:
        return system.TeleportAllowed && DestinationCount() > 0 && !PlayerFlying();
      case kSkillEscape:
        return system.EscapeAllowed && EscapeTargetMap() > 0 && !PlayerFlying();
      case kSkillSwitch:
        return skill->MenuUsable;
      default: {
        if (skill->Scope < kScopeSelf || skill->Scope > kScopeAllAllies) return false;
        // A skill that touches no condition, HP or SP would do nothing from the menu.
        if (!HasAnyFlag(skill->ConditionCount, skill->Conditions) && !skill->AffectsHp && !skill->AffectsSp) {
          return false;
        }
        // One member who may use the item and can act is enough; an empty party gives false.
        for (int i = 0; i < MemberCount(); ++i) {
          const TLcfgPlayerItem& hero = *MemberAt(i);
          if (hero.MayUseItem(*record) && hero.CanAct()) return true;
        }
        return false;
      }
    }
  }
  if (system.Scene == kSceneBattle) {
    if (record->InvokesSkill) return true;
    if (type == kItemMedicine) return !record->NotInBattle;
    if (type == kItemSwitch) return record->BattleUsable;
    if (type == kItemSpecial) {
      const TLcfSkillItem* skill = database.Skills.Find(record->SkillID);
      return skill != nullptr && (skill->IsNormal() || (skill->Type == kSkillSwitch && skill->BattleUsable));
    }
  }
  return false;
}

// --- Gold -------------------------------------------------------------------

void TLcfgPartyInfo::GainGold(int32_t amount) {
  // The 64-bit sum cannot overflow before the clamp. A negative amount works too: -50 with 30 gold
  // leaves 0.
  Gold = static_cast<int32_t>(ClampTo(int64_t{Gold} + amount, 0, kMaxGold));
}

void TLcfgPartyInfo::LoseGold(int32_t amount) {
  Gold = static_cast<int32_t>(ClampTo(int64_t{Gold} - amount, 0, kMaxGold));
}

// --- Timers -----------------------------------------------------------------

const TLcfgPartyTimer* TLcfgPartyInfo::Timer(int timer) const {
  // Timers are numbered 1 and 2 outside and 0 and 1 in the array. For other numbers the setters do
  // nothing and TimerSeconds gives 0.
  return timer == 1 || timer == 2 ? &Timers[static_cast<size_t>(timer - 1)] : nullptr;
}

TLcfgPartyTimer* TLcfgPartyInfo::MutableTimer(int timer) {
  return timer == 1 || timer == 2 ? &Timers[static_cast<size_t>(timer - 1)] : nullptr;
}

void TLcfgPartyInfo::SetTimer(int timer, int32_t seconds) {
  // The set value shows for a whole second before the first change.
  if (TLcfgPartyTimer* t = MutableTimer(timer)) {
    // 10 seconds become 659 frames, which read as 10 until the 60th update brings 599, read as 9.
    t->Frames = static_cast<int32_t>(ClampTo(int64_t{seconds} * 60 + 59, 0, kMaxTimerFrames));
  }
}

// The frames left are not touched, so a timer resumes where it stood; one at 0 is marked running
// but does not count.
void TLcfgPartyInfo::StartTimer(int timer, bool shown, bool inBattle) {
  if (TLcfgPartyTimer* t = MutableTimer(timer)) {
    t->Running = true;
    t->Shown = shown;
    t->InBattle = inBattle;
  }
}

void TLcfgPartyInfo::StopTimer(int timer) {
  if (TLcfgPartyTimer* t = MutableTimer(timer)) t->Running = t->Shown = t->InBattle = false;
}

int32_t TLcfgPartyInfo::TimerSeconds(int timer) const {
  const TLcfgPartyTimer* t = Timer(timer);
  return t != nullptr ? t->Frames / 60 : 0;
}

void TLcfgPartyInfo::UpdateTimers() {
  for (int timer = 1; timer <= 2; ++timer) {
    TLcfgPartyTimer& t = *MutableTimer(timer);
    if (!t.Running || t.Frames <= 0) continue;
    --t.Frames;
    // A remainder of 59 marks the step where the shown second changes, as from 600 to 599, so
    // event pages are refreshed once a second and not every frame.
    if (t.Frames % 60 == 59 && World().Map != nullptr) World().Map->RefreshPages();
    // Stops as soon as the seconds read 0, with 59 frames left: a timer set to 10 seconds goes
    // from 659 to 59 in 600 updates.
    if (TimerSeconds(timer) == 0) StopTimer(timer);
  }
}

// --- Counters and averages --------------------------------------------------

bool TLcfgPartyInfo::TurnCountMatches(int a, int b) const {
  return TLcfBattleEventTrigger::TurnMatches(a, b, BattleTurns);
}

int TLcfgPartyInfo::AverageAgility() const {
  const int n = MemberCount();
  int64_t sum = 0;
  for (int i = 0; i < n; ++i) sum += MemberAt(i)->EffectiveAgility();
  const int64_t average = n > 0 ? sum / n : 0;
  // Agilities 10, 11 and 13 give 34 / 3 = 11. An empty party or an average of 0 gives 1, so
  // callers never get 0.
  return average == 0 ? 1 : static_cast<int>(average);
}

int TLcfgPartyInfo::AverageLevel() const {
  const int n = MemberCount();
  int64_t sum = 0;
  for (int i = 0; i < n; ++i) sum += MemberAt(i)->Level;
  const int64_t average = n > 0 ? sum / n : 0;
  return average == 0 ? 1 : static_cast<int>(average);
}

int TLcfgPartyInfo::Exhaustion() const {
  const int n = MemberCount();
  // Without this an empty party would come out as fully exhausted, its sums being 0.
  if (n == 0) return 0;
  double hp = 0, max_hp = 0, sp = 0, max_sp = 0;
  for (int i = 0; i < n; ++i) {
    const TLcfgPlayerItem& hero = *MemberAt(i);
    hp += hero.HP;
    max_hp += hero.MaxHp();
    sp += hero.SP;
    max_sp += hero.MaxSp();
  }
  // A zero sum counts as one, so that the quotient is 0 rather than a
  // division by zero.
  if (max_hp == 0) max_hp = 1;
  if (max_sp == 0) max_sp = 1;
  // HP weighs twice as much as SP. At half HP and a quarter SP, (1 + 0.25) * 100 / 3 is 41.67, cut
  // to 41, so the result is 59.
  const double e = 100 - std::trunc((hp / max_hp * 2 + sp / max_sp) * 100 / 3);
  return static_cast<int>(std::clamp(e, 0.0, 100.0));
}

int TLcfgPartyInfo::DestinationCount() const {
  // Without teleport data this gives 0, as EscapeTargetMap does, and ItemUsableHere then refuses
  // the item.
  return World().Teleport != nullptr ? World().Teleport->DestinationCount() : 0;
}

int TLcfgPartyInfo::EscapeTargetMap() const {
  return World().Teleport != nullptr ? World().Teleport->EscapeTarget().MapId : 0;
}

// Without a player character the party counts as not flying.
bool TLcfgPartyInfo::PlayerFlying() const { return World().Party != nullptr && World().Party->Flying; }

}  // namespace zorv
