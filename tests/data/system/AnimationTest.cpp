// Battle animations, battler animations and the per-hero battle animation
// data of weapons and skills.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "data/ChunkBytes.h"
#include "data/CatalogJson.h"
#include "data/LD_Animation.h"
#include "data/LD_BattleMyCharacter.h"
#include "data/RecordTestUtil.h"

namespace zorv {
namespace {

using testing::Chunk;
using testing::IntChunk;
using testing::ListBytes;
using testing::ReadRecord;
using testing::RecordBytes;
using testing::TBytes;
using testing::TextChunk;

// Returns the message of the record error a lookup raises. Without an error it returns a text that
// matches no expected message, so the comparison fails and shows why. Exceptions of other types
// pass through and fail the test.
std::string ErrorOf(const std::function<void()>& lookup) {
  try {
    lookup();
  } catch (const ELcfError& error) {
    return error.what();
  }
  return "no error";
}

// Battle animations, battler animations and the hero entries of weapons and skills all report a
// failed lookup with this text.
constexpr const char* kAnimationMissing = "Event script referenced a battle animation that does not exist.";

TEST(LcfAnimation, NewRecordHasTwentyEmptyFramesAtTheBottom) {
  TLcfAnimationItem animation(1);
  EXPECT_EQ(animation.FrameCount(), 20);
  for (int i = 0; i < 20; ++i) {
    ASSERT_NE(animation.Frame(i), nullptr);
    // Frames are looked up from 0, but their IDs count from 1.
    EXPECT_EQ(animation.Frame(i)->ID, i + 1);
    EXPECT_EQ(animation.Frame(i)->Cells.Count(), 0);
  }
  // A frame index past the end gives a null pointer, unlike the lookups in the animation list,
  // which raise an error.
  EXPECT_EQ(animation.Frame(20), nullptr);
  EXPECT_EQ(animation.Position, kAnimationPositionBottom);
  EXPECT_EQ(animation.Timings.Count(), 0);
  // A record without chunks 10 and 12 reads the same way.
  animation.Position = 0;
  // The record is moved away from its initial state first, so the read has to restore the 20
  // frames and the position and cannot pass by leaving them alone.
  animation.Frames().SetCount(3);
  ReadRecord(animation, RecordBytes({TextChunk(1, "Fire")}));
  EXPECT_EQ(animation.FrameCount(), 20);
  EXPECT_EQ(animation.Position, kAnimationPositionBottom);
}

TEST(LcfAnimation, ChunksReachTheirFields) {
  // The data is built from the inside out: a cell goes into a frame's list, and the frame into the
  // animation's list. Chunk 1 with a zero hides this cell, since cells are visible unless told
  // otherwise.
  const TBytes cell =
      RecordBytes({Chunk(1, {0}), IntChunk(2, 7), IntChunk(3, -40), IntChunk(5, 150), IntChunk(10, 30)});
  // The first cell is an empty record, which shows the initial values of a cell next to the second
  // one, where they are overridden.
  const TBytes frame = RecordBytes({Chunk(1, ListBytes({{1, RecordBytes({})}, {2, cell}}))});
  const TBytes sound = RecordBytes({TextChunk(1, "Fire1"), IntChunk(3, 90)});
  // Red and power are left out, so they must read as 31 next to the stored green of 10.
  const TBytes timing = RecordBytes({IntChunk(1, 3), Chunk(2, sound), Chunk(3, {2}), IntChunk(5, 10), IntChunk(8, 1)});
  TLcfAnimationItem animation(1);
  ReadRecord(animation, RecordBytes({
                            TextChunk(1, "Fire"),
                            TextChunk(2, "FireA"),
                            Chunk(3, {1}),
                            Chunk(6, ListBytes({{1, timing}})),
                            Chunk(9, {1}),
                            Chunk(10, {0}),
                            Chunk(12, ListBytes({{1, frame}})),
                        }));
  EXPECT_EQ(animation.Name, "Fire");
  EXPECT_EQ(animation.PictureName, "FireA");
  EXPECT_TRUE(animation.LargeCells);
  EXPECT_EQ(animation.Scope, 1);
  // The stored 0 means the top and has to be written out, because a record without chunk 10 is
  // placed at the bottom.
  EXPECT_EQ(animation.Position, kAnimationPositionTop);
  // The stored list replaces the 20 initial frames and is not merged into them.
  ASSERT_EQ(animation.FrameCount(), 1);
  const auto& cells = animation.Frame(0)->Cells;
  ASSERT_EQ(cells.Count(), 2);
  EXPECT_TRUE(cells.Items(0)->Visible);
  EXPECT_EQ(cells.Items(0)->Zoom, 100);
  EXPECT_EQ(cells.Items(0)->ToneRed, 100);
  EXPECT_EQ(cells.Items(0)->Saturation, 100);
  const TLcfAnimationCellItem& second = *cells.Items(1);
  EXPECT_FALSE(second.Visible);
  EXPECT_EQ(second.Pattern, 7);
  EXPECT_EQ(second.X, -40);
  EXPECT_EQ(second.Zoom, 150);
  EXPECT_EQ(second.Transparency, 30);
  ASSERT_EQ(animation.Timings.Count(), 1);
  const TLcfAnimationTimingItem& at = *animation.Timings.Items(0);
  EXPECT_EQ(at.Frame, 3);
  EXPECT_EQ(at.Sound.Name, "Fire1");
  EXPECT_EQ(at.Sound.Volume, 90);
  // Flash and shake use the same scope values: the flash has the stored 2, the screen, and the
  // shake has 1, the target.
  EXPECT_EQ(at.FlashScope, kAnimationScopeScreen);
  EXPECT_EQ(at.FlashRed, 31);
  EXPECT_EQ(at.FlashGreen, 10);
  EXPECT_EQ(at.FlashPower, 31);
  EXPECT_EQ(at.ShakeScope, kAnimationScopeTarget);
}

// The flash colour starts as white, with red and blue at 31, but the scope is none, so the colour
// matters only once a scope is set.
TEST(LcfAnimation, TimingWithoutChunksIsSilentWhiteFlash) {
  TLcfAnimationTimingItem timing(1);
  ReadRecord(timing, RecordBytes({}));
  EXPECT_EQ(timing.Sound.Name, "(OFF)");
  EXPECT_EQ(timing.FlashScope, kAnimationScopeNone);
  EXPECT_EQ(timing.FlashRed, 31);
  EXPECT_EQ(timing.FlashBlue, 31);
  EXPECT_EQ(timing.ShakeScope, kAnimationScopeNone);
}

// IDs 1 and 4 sit at positions 0 and 1, which keeps the two kinds of lookup apart: ID 4 and
// position 1 are the same animation, while neither ID 2 nor position 2 exists.
TEST(LcfAnimation, LookupsByIdAndPosition) {
  TLcfAnimation animations;
  animations.GetOrCreate(1).Name = "One";
  animations.GetOrCreate(4).Name = "Four";
  EXPECT_EQ(animations.Get(4).Name, "Four");
  EXPECT_EQ(animations.GetAt(1).Name, "Four");
  EXPECT_EQ(ErrorOf([&] { (void)animations.Get(2); }), kAnimationMissing);
  EXPECT_EQ(ErrorOf([&] { (void)animations.GetAt(2); }), kAnimationMissing);
  EXPECT_EQ(ErrorOf([&] { (void)animations.GetAt(-1); }), kAnimationMissing);
}

TEST(LcfAnimation2, NewRecordHasThirtyTwoPosesAndWeapons) {
  TLcfAnimation2Item battler(1);
  EXPECT_EQ(battler.Speed, 20);
  ASSERT_EQ(battler.Poses().Count(), 32);
  ASSERT_EQ(battler.Weapons().Count(), 32);
  EXPECT_EQ(battler.GetPose(0).Name, "Idle Stance");
  EXPECT_EQ(battler.GetPose(6).Name, "Bad Status");
  EXPECT_EQ(battler.GetPose(11).Name, "Item");
  // Only the first twelve poses have initial names. The other twenty exist with an empty name, so
  // looking them up is not an error.
  for (int i = 12; i < 32; ++i) EXPECT_EQ(battler.GetPose(i).Name, "") << i;
  // Poses and weapons are looked up from 0 while their IDs count from 1, so the last of the 32 has
  // index 31 and ID 32.
  EXPECT_EQ(battler.GetPose(31).ID, 32);
  EXPECT_EQ(battler.GetPose(5).AnimationID, 1);
  EXPECT_EQ(battler.GetWeapon(31).ID, 32);
  EXPECT_EQ(ErrorOf([&] { (void)battler.GetPose(32); }), "Event script referenced a battle pose that does not exist.");
  EXPECT_EQ(ErrorOf([&] { (void)battler.GetPose(-1); }), "Event script referenced a battle pose that does not exist.");
  // Poses and weapons each have their own message, so the text tells which list was too short.
  EXPECT_EQ(ErrorOf([&] { (void)battler.GetWeapon(32); }),
            "Event script referenced a weapon animation that does not exist.");
}

TEST(LcfAnimation2, StoredPosesReplaceTheInitialOnes) {
  const TBytes pose =
      RecordBytes({TextChunk(1, "Stand"), TextChunk(2, "Hero1"), IntChunk(3, 2), IntChunk(4, 1), IntChunk(5, 9)});
  const TBytes weapon = RecordBytes({TextChunk(2, "Sword"), IntChunk(3, 4)});
  TLcfAnimation2Item battler(1);
  // The lists are shorter than the initial 32 on purpose, to show that a stored list replaces the
  // whole set.
  ReadRecord(battler, RecordBytes({
                          TextChunk(1, "Alex"),
                          IntChunk(2, 10),
                          Chunk(10, ListBytes({{1, pose}, {2, RecordBytes({})}})),
                          Chunk(11, ListBytes({{1, weapon}})),
                      }));
  EXPECT_EQ(battler.Name, "Alex");
  EXPECT_EQ(battler.Speed, 10);
  ASSERT_EQ(battler.Poses().Count(), 2);
  const TLcfBattleMyCharacterItem& stand = battler.GetPose(0);
  EXPECT_EQ(stand.Name, "Stand");
  EXPECT_EQ(stand.PictureName, "Hero1");
  EXPECT_EQ(stand.Row, 2);
  EXPECT_EQ(stand.UseAnimation, 1);
  EXPECT_EQ(stand.AnimationID, 9);
  EXPECT_EQ(battler.GetPose(1).Name, "");  // a stored pose keeps no initial name
  // Index 2 exists in the initial set, so an error here proves that nothing of that set is left
  // behind the two stored poses.
  EXPECT_THROW((void)battler.GetPose(2), ELcfError);
  EXPECT_EQ(battler.GetWeapon(0).PictureName, "Sword");
  EXPECT_EQ(battler.GetWeapon(0).Row, 4);
  EXPECT_THROW((void)battler.GetWeapon(1), ELcfError);
  // Reading a record without the lists brings the initial ones back.
  ReadRecord(battler, RecordBytes({}));
  // The two stored poses must not remain: a list chunk that is absent means the initial set and
  // not the previous value.
  EXPECT_EQ(battler.Poses().Count(), 32);
  EXPECT_EQ(battler.GetPose(11).Name, "Item");
}

// The initial sets are built only when used; until then they must behave
// exactly as if they were there, and a stored empty list must stay empty.
TEST(LcfAnimation2, InitialSetsStandUntilReplaced) {
  TLcfAnimation2Item stored_empty(1);
  // The payload is a single zero, a list with a count of none. This differs from an absent chunk:
  // the poses become empty, while the weapons, which have no chunk, still show their 32.
  ReadRecord(stored_empty, RecordBytes({Chunk(10, {0})}));
  EXPECT_EQ(stored_empty.Poses().Count(), 0);
  EXPECT_EQ(stored_empty.Weapons().Count(), 32);

  TLcfAnimation2Item copy(2);
  // The copy must also take over that the poses were replaced. If only the items were copied, an
  // empty list would look unused and turn back into the 32 initial poses.
  copy.Assign(stored_empty);
  EXPECT_EQ(copy.Poses().Count(), 0);
  TLcfAnimation2Item fresh(3);
  // The other direction matters too: the source still has its initial set, so the copy's empty
  // list has to give way to it.
  copy.Assign(fresh);
  EXPECT_EQ(copy.Poses().Count(), 32);
  EXPECT_EQ(copy.GetPose(4).Name, "Dead");

  TLcfAnimation2 list, list_copy;
  list.GetOrCreate(1);
  ReadRecord(list.GetOrCreate(2), RecordBytes({Chunk(11, {0})}));
  // Copying the whole list must keep the state of each item by itself: item 1 has its initial
  // poses, and item 2 keeps its stored empty weapons.
  list_copy.Assign(list);
  EXPECT_EQ(list_copy.Get(1).Poses().Count(), 32);
  EXPECT_EQ(list_copy.Get(2).Weapons().Count(), 0);

  // The JSON form: a missing list is the initial set, a given one replaces it.
  TLcfAnimation2Item from_json(1);
  RecordFromJson(from_json, TJson::Parse(R"({"name": "A"})"), "battler");
  EXPECT_EQ(from_json.Poses().Count(), 32);
  // One pose in the JSON replaces all 32. The weapons are not mentioned, so they stay the initial
  // set.
  RecordFromJson(from_json, TJson::Parse(R"({"poses": [{"_id": 1, "name": "Only"}]})"), "battler");
  ASSERT_EQ(from_json.Poses().Count(), 1);
  EXPECT_EQ(from_json.GetPose(0).Name, "Only");
  EXPECT_EQ(from_json.Weapons().Count(), 32);
}

TEST(LcfAnimation, StoredEmptyFrameListStaysEmpty) {
  TLcfAnimationItem animation(1);
  // Frames follow the same rule as poses: a stored count of zero is a real value, and only an
  // absent chunk 12 gives the 20 initial frames.
  ReadRecord(animation, RecordBytes({Chunk(12, {0})}));
  EXPECT_EQ(animation.FrameCount(), 0);
  EXPECT_EQ(animation.Frame(0), nullptr);
  TLcfAnimationItem copy(2);
  copy.Assign(animation);
  EXPECT_EQ(copy.FrameCount(), 0);
  // The bytes are compared as well, because the copy must also write the same as its source and
  // not just report the same count.
  EXPECT_EQ(testing::WriteRecord(copy), testing::WriteRecord(animation));
}

TEST(LcfAnimation2, LookupsByIdAndPosition) {
  TLcfAnimation2 battlers;
  battlers.GetOrCreate(2).Name = "Two";
  EXPECT_EQ(battlers.Get(2).Name, "Two");
  // The only battler has ID 2 and stands at position 0, so ID 1 and position 1 both fail.
  EXPECT_EQ(battlers.GetAt(0).Name, "Two");
  EXPECT_EQ(ErrorOf([&] { (void)battlers.Get(1); }), kAnimationMissing);
  EXPECT_EQ(ErrorOf([&] { (void)battlers.GetAt(1); }), kAnimationMissing);
}

TEST(LcfCBAData, InitialValuesAndHeroLookup) {
  TLcfCBAData data;
  // Entries are found by the hero's ID, so 3 is a key here and not a count or a position.
  TLcfCBADataItem& entry = data.GetOrCreate(3);
  EXPECT_EQ(entry.BattleAnimation, 1);
  EXPECT_EQ(entry.Pose, 3);
  EXPECT_FALSE(entry.Ranged);
  // -1 is a valid weapon index and must keep its sign. The 0 for the pose must replace the initial
  // 3 and not be taken as absent.
  ReadRecord(entry, RecordBytes({IntChunk(3, 1), IntChunk(4, -1), IntChunk(5, 3), Chunk(8, {1}), IntChunk(12, 2),
                                 IntChunk(13, 17), IntChunk(14, 0)}));
  EXPECT_EQ(entry.AnimationType, 1);
  EXPECT_EQ(entry.WeaponIndex, -1);
  EXPECT_EQ(entry.Movement, 3);
  EXPECT_TRUE(entry.Ranged);
  EXPECT_EQ(entry.RangedSpeed, 2);
  EXPECT_EQ(entry.BattleAnimation, 17);
  EXPECT_EQ(entry.Pose, 0);
  // The address is compared because the lookup must return the stored entry itself.
  EXPECT_EQ(&data.Get(3), &entry);
  // A hero without an entry raises an error. No entry is created and no initial one is returned.
  EXPECT_EQ(ErrorOf([&] { (void)data.Get(1); }), kAnimationMissing);
}

}  // namespace
}  // namespace zorv
