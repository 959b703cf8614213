// The run-time map: passability from the tileset flags, tile substitution,
// scrolling and looping, the character list, loading a map, and the
// settings it takes from the map file unless overridden.
#include <gtest/gtest.h>

#include <memory>

#include "assets/AssetLookup.h"
#include "data/LD_MapTree.h"
#include "field/LGD_Panorama.h"
#include "field/LGD_Party.h"
#include "field/LGD_Screen.h"
#include "field/map/FieldMapFixture.h"
#include "graphics/AuroraXyz.h"

namespace zorv::testing {
namespace {

// Map data reaches map_ by way of the disk: a test edits file_, then calls Enter, which writes the
// file and loads it. An edit of file_ after Enter has no effect until the next Enter, so later
// changes are made on map_ or its events.
class GameMapTest : public FieldMapTest {
 protected:
  // A panorama picture of that size in the game's folder.
  void WritePanorama(const std::string& name, int width, int height) {
    TAuroraXyz picture;
    picture.SetFormat(TAuroraPixelFormat::pf8bit, width, height);
    std::filesystem::create_directories(folder_ / "Panorama");
    const std::vector<uint8_t> bytes = picture.SaveToBytes();
    std::ofstream(folder_ / "Panorama" / (name + ".xyz"), std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    // The stream above is a temporary, closed at the end of its statement, so the picture is
    // complete on disk before the lookup is reset.
    GameAssets().Invalidate();
  }
};

// --- Passability ---------------------------------------------------------------

TEST_F(GameMapTest, PassabilityFromTheTilesetFlags) {
  // dirBit is the position of the flag bit, not its value: 2 tests 1 << 2 = 4, the right side. 4
  // is no bit of its own and asks whether one of the four sides is open.
  struct Case {
    int32_t lower, upper;
    int dirBit;  // 0 down, 1 left, 2 right, 3 up, 4 any
    bool passable;
    const char* why;
  };
  // The upper tile is asked first. If it lacks the side, the answer is no; if it has the side and
  // is not drawn above, yes, even over a rock. Otherwise the lower tile decides. The wall's kind
  // has no open side (0x20), so there the shape, the offset from kWall, settles it: 20 and 46
  // pass, 10 and 24 do not.
  const Case cases[] = {
      {kRock, kUpperOpen, 0, true, "an upper tile not drawn above decides alone"},
      {kFloor, kUpperShut, 0, false, "the upper tile lacks the side"},
      {kFloor, kUpperShut, 4, false, "no side at all"},
      {kFloor, kUpperRight, 2, true, "its one side"},
      {kFloor, kUpperRight, 1, false, "not another"},
      {kFloor, kUpperRight, 4, true, "any side will do for 4"},
      {kFloor, kUpperNone, 1, true, "drawn above: the lower tile decides"},
      {kRock, kUpperNone, 1, false, "a rock below"},
      {kRock, kUpperNone, 4, false, "a rock has no side"},
      {kLedge, kUpperNone, 0, true, "the ledge's bottom side"},
      {kLedge, kUpperNone, 3, false, "but not its top"},
      {kWall + 20, kUpperNone, 1, true, "a wall shape that lets one pass"},
      {kWall + 46, kUpperNone, 2, true, "shape 46"},
      {kWall + 10, kUpperNone, 1, false, "a wall shape that does not"},
      {kWall + 24, kUpperNone, 3, false, "shape 24"},
      {kFloor, kUpperRoof, 3, true, "a roof over the floor"},
  };
  for (const Case& c : cases) {
    NewMap(20, 15);
    file_.LowerLayer.SetTile(3, 3, c.lower);
    file_.UpperLayer.SetTile(3, 3, c.upper);
    Enter(0, 0);
    // The third argument is the event to leave out of the test; 0 leaves none out.
    EXPECT_EQ(map_.TilePassable(3, 3, 0, c.dirBit), c.passable) << c.why;
  }
}

TEST_F(GameMapTest, OutsideTheMapNothingPasses) {
  Enter(0, 0);
  // The map covers x 0 to 19 and y 0 to 14. Both calls ask for the side facing the map, right from
  // -1 and left from 20, so the answer comes from the position alone.
  EXPECT_FALSE(map_.TilePassable(-1, 3, 0, 2));
  EXPECT_FALSE(map_.TilePassable(20, 3, 0, 1));
  EXPECT_EQ(map_.LowerTileAt(0, 15), -1);
}

TEST_F(GameMapTest, BelowHeroTileEventsStandInForTheUpperTile) {
  // Event 1 shows upper tile 2 (no side) below the hero; event 2 shows
  // upper tile 4, which is drawn above characters and so replaces nothing.
  TLcfEventItem& shut = AddEvent(1, 3, 3);
  // AddEvent puts events on layer 1; layer 0 is what places this one below the hero and lets its
  // tile count for the passage.
  shut.Pages.Find(1)->Layer = 0;
  shut.Pages.Find(1)->CharSetIndex = 2;
  TLcfEventItem& roof = AddEvent(2, 5, 3);
  roof.Pages.Find(1)->Layer = 0;
  roof.Pages.Find(1)->CharSetIndex = 4;
  // The roof tile is open on every side. If it replaced this shut tile the passage would open, so
  // the refusal below shows that the map's tile was used.
  file_.UpperLayer.SetTile(5, 3, kUpperShut);
  Enter(0, 0);
  // The graphic index counts from upper tile 0: 10000 + 2.
  EXPECT_EQ(map_.EventTileAt(3, 3, 0), 10002);
  EXPECT_FALSE(map_.TilePassable(3, 3, 0, 1));
  EXPECT_TRUE(map_.TilePassable(3, 3, 1, 1)) << "the event itself is not in its own way";
  EXPECT_EQ(map_.EventTileAt(5, 3, 0), 10004);
  EXPECT_FALSE(map_.TilePassable(5, 3, 0, 1)) << "the map's own upper tile stays";

}

// Only the effective through flag takes a tile event out of the tile's
// passage: an erased one still stands in for the upper tile, for the
// passage test and for a character's step alike.
TEST_F(GameMapTest, OnlyThroughTakesATileEventOutOfThePassage) {
  struct Case {
    bool active, through;
    int32_t tile;
  };
  // A tile of 0 means that no event stands in. The floor then decides, which is why the checks
  // below can use c.tile == 0 as the expected passage too.
  for (const Case c : {Case{true, false, 10002}, Case{false, false, 10002}, Case{true, true, 0}, Case{false, true, 0}}) {
    SCOPED_TRACE(::testing::Message() << "active " << c.active << ", through " << c.through);
    NewMap(20, 15);
    TLcfEventItem& shut = AddEvent(1, 3, 3);
    shut.Pages.Find(1)->Layer = 0;
    shut.Pages.Find(1)->CharSetIndex = 2;  // no side
    AddEvent(2, 2, 3);
    Enter(0, 0);
    // Set after Enter, because loading builds the run-time events anew from the file.
    Event(1).Active = c.active;
    Event(1).EffectiveThrough = c.through;
    EXPECT_EQ(map_.EventTileAt(3, 3, 0), c.tile);
    EXPECT_EQ(map_.TilePassable(3, 3, 0, 1), c.tile == 0);
    EXPECT_EQ(Event(2).CanMove(2, 3, 3, 3), c.tile == 0) << "a step from the left";
  }
}

TEST_F(GameMapTest, SubstitutionChainsAndChangesPassage) {
  file_.LowerLayer.SetTile(3, 3, kRock);
  file_.LowerLayer.SetTile(4, 3, kFloor + 7);
  file_.UpperLayer.SetTile(5, 3, kUpperShut);
  Enter(0, 0);
  EXPECT_EQ(map_.LowerTileAt(3, 3), kRock);
  EXPECT_FALSE(map_.TilePassable(3, 3, 0, 1));
  // The first argument picks the layer, 0 lower and 1 upper. The others are entries within it, not
  // tile numbers: kRock is 5001, so entry 1.
  map_.SubstituteTile(0, 1, 7);  // the rock (entry 1) becomes tile 7
  // Matches what an entry currently shows, not its original number. The rock goes 1 to 7 to 0, and
  // the tile that was 7 from the start goes to 0 as well.
  map_.SubstituteTile(0, 7, 0);  // and every 7, the rock's new one too, becomes floor
  EXPECT_EQ(map_.LowerTileAt(3, 3), kFloor);
  EXPECT_EQ(map_.LowerTileAt(4, 3), kFloor);
  EXPECT_TRUE(map_.TilePassable(3, 3, 0, 1));
  // Entry 2, the shut tile, now shows entry 1. Passage is looked up by the tile shown, so the
  // square opens without a change to the layer.
  map_.SubstituteTile(1, 2, 1);
  EXPECT_EQ(map_.UpperTileAt(5, 3), kUpperOpen);
  EXPECT_TRUE(map_.TilePassable(5, 3, 0, 1));
  map_.SubstituteTile(1, 1, 200);  // not a tile number: ignored
  EXPECT_EQ(map_.UpperTileAt(5, 3), kUpperOpen);
  EXPECT_EQ(map_.LowerTileAt(0, 0), kFloor) << "other entries stay";
}

// --- Scroll and looping --------------------------------------------------------

TEST_F(GameMapTest, ScrollIsClampedOnMapsThatDoNotLoop) {
  struct Case {
    int width, height;
    int64_t x, y;
    int32_t scrollX, scrollY;
  };
  // Scroll counts 256 to a tile and the screen holds 20 by 15 tiles, so a 40 by 30 map ends at 20
  // * 256 = 5120 and 15 * 256 = 3840. On the small map the limit is negative, and -100 is both
  // below 0 and above -2560: the test against 0 has to win, or the last row would give -2560.
  const Case cases[] = {
      {40, 30, 1000, 500, 1000, 500},   {40, 30, -1, -1, 0, 0},
      {40, 30, 5121, 3841, 5120, 3840},  // 20 and 15 tiles left on the screen
      {10, 8, 100, 100, -2560, -1792},   // narrower than the screen: held at (width - 20) * 256
      {10, 8, -100, -100, 0, 0},
  };
  for (const Case& c : cases) {
    NewMap(c.width, c.height);
    Enter(0, 0);
    map_.SetScrollX(c.x);
    map_.SetScrollY(c.y);
    EXPECT_EQ(map_.ScrollX, c.scrollX) << c.width << " " << c.x;
    EXPECT_EQ(map_.ScrollY, c.scrollY) << c.height << " " << c.y;
  }
}

TEST_F(GameMapTest, ScrollWrapsOnLoopingMaps) {
  NewMap(30, 20, kMapLoopBoth);
  Enter(0, 0);
  // One lap is 30 * 256 = 7680. -7681 lies more than a lap back, so adding the width once would
  // still leave it negative.
  const int64_t values[][2] = {{-1, 7679}, {7680, 0}, {7681, 1}, {-7681, 7679}, {100, 100}};
  for (const auto& v : values) {
    map_.SetScrollX(v[0]);
    EXPECT_EQ(map_.ScrollX, v[1]) << v[0];
  }
  map_.SetScrollY(-256);
  EXPECT_EQ(map_.ScrollY, 20 * 256 - 256);
}

TEST_F(GameMapTest, ScrollStepsReportChangesAndPassThemOn) {
  // The fixture's own map of 20 by 15 tiles just fills the screen and could not scroll at all.
  NewMap(40, 30);
  Enter(0, 0);
  // The screen effects' offsets move against each step they are told of.
  auto screen = std::make_unique<TLcfgScreen>();
  screen->EffectX = screen->EffectY = 1000;
  World().Screen = screen.get();
  EXPECT_FALSE(map_.ScrollLeft(16)) << "already at the left edge";
  EXPECT_TRUE(map_.ScrollRight(16));
  EXPECT_TRUE(map_.ScrollDown(48));
  EXPECT_TRUE(map_.ScrollUp(16));
  // The world holds a bare pointer to a local object, and TearDown resets the world only after the
  // test body's locals are gone.
  World().Screen = nullptr;
  EXPECT_EQ(map_.ScrollX, 16);
  EXPECT_EQ(map_.ScrollY, 32);
  EXPECT_EQ(screen->EffectX, 1000 - 16) << "right by 16; the step that changed nothing is not passed on";
  EXPECT_EQ(screen->EffectY, 1000 - 48 + 16) << "down by 48, up by 16";
}

TEST_F(GameMapTest, LoopingMapsWrapPositionsAndDistances) {
  NewMap(30, 20, kMapLoopHorizontal);
  Enter(0, 5);
  EXPECT_EQ(map_.WrapX(-1), 29);
  EXPECT_EQ(map_.WrapX(30), 0);
  // More than two laps out: -61 + 3 * 30 = 29.
  EXPECT_EQ(map_.WrapX(-61), 29);
  EXPECT_EQ(map_.WrapY(-1), -1) << "the vertical axis does not loop";
  EXPECT_TRUE(map_.IsValid(-1, 0));
  EXPECT_FALSE(map_.IsValid(0, -1));

  hero_.Move(kDirectionLeft);
  // The position changes as soon as the step starts, before a frame has run.
  EXPECT_EQ(hero_.X, 29) << "a step over the seam";
  RunFrames(16);

  // Facing toward a tile takes the short way round.
  TTestCharacter walker(0);
  walker.SetPosition(1, 1, 5);
  walker.FaceToward(28, 5);  // 3 tiles left over the seam, 27 right
  EXPECT_EQ(walker.MoveDirection, kDirectionLeft);
  walker.FaceToward(10, 5);
  EXPECT_EQ(walker.MoveDirection, kDirectionRight);
  // The longer axis sets the direction, measured after the wrap. Unwrapped, dx would be 27 and the
  // walker would turn right.
  walker.FaceToward(28, 9);  // |dx| 3 < |dy| 4
  EXPECT_EQ(walker.MoveDirection, kDirectionDown);

  // Passage over the seam is checked on the side one leaves by.
  EXPECT_EQ(walker.DirectionBit(0, 5, 29, 5), 1);
  EXPECT_EQ(walker.DirectionBit(29, 5, 0, 5), 2);
  EXPECT_EQ(walker.DirectionBit(0, 5, 0, 6), 0);
  EXPECT_EQ(walker.DirectionBit(0, 5, 1, 6), 4);
  EXPECT_EQ(walker.DirectionBit(3, 5, 3, 5), 4);
}

TEST_F(GameMapTest, ScreenPositionWrapsOnLoopingMaps) {
  NewMap(30, 20, kMapLoopBoth);
  Enter(0, 0);
  // A pixel is 16 scroll units, so 28 * 256 = 7168 puts the screen 448 pixels into a map 480 wide
  // and 320 high.
  map_.SetScrollX(28 * 256);  // tile 28 at the left edge of the screen
  map_.SetScrollY(0);
  TTestCharacter walker(0);
  walker.SetPosition(1, 1, 19);
  // 1 * 16 - 448 + 8 = -424: brought up by 480 into -8 .. 487.
  EXPECT_EQ(walker.ScreenX(), 56);
  EXPECT_EQ(walker.ScreenY(), 19 * 16 + 16 - 320);  // 320 wraps into 0 .. 319
  walker.SetPosition(1, 29, 0);
  // 464 - 448 + 8 = 24 is already in range and stays unwrapped.
  EXPECT_EQ(walker.ScreenX(), 29 * 16 - 448 + 8);
}

TEST_F(GameMapTest, FixedMapsKeepScreenPositionsAsTheyAre) {
  Enter(0, 0);
  TTestCharacter walker(0);
  walker.SetPosition(1, 40, -3);
  // The anchor is the middle of the tile's bottom edge: 40 * 16 + 8 = 648 across and -3 * 16 + 16
  // = -32 down.
  EXPECT_EQ(walker.ScreenX(), 648);
  EXPECT_EQ(walker.ScreenY(), -32);
  EXPECT_FALSE(walker.IsOnScreen());
  walker.SetPosition(1, 21, 16);  // anchor (344, 272): the last on-screen point
  EXPECT_TRUE(walker.IsOnScreen());
}

// --- Characters ------------------------------------------------------------------

TEST_F(GameMapTest, CharacterListOrderIsEventsPlayerThenVehiclesHere) {
  // Added out of order on purpose: the list goes by event ID, so event 1 comes first.
  AddEvent(3, 1, 1);
  AddEvent(1, 2, 2);
  Enter(0, 0);
  TTestCharacter boat, ship, airship;
  boat.MapID = 1;
  // The player is on map 1, so the ship is skipped, leaving two events, the player and two
  // vehicles.
  ship.MapID = 2;
  airship.MapID = 1;
  map_.Vehicles = {&boat, &ship, &airship};
  ASSERT_EQ(map_.CharacterCount(), 5);
  EXPECT_EQ(map_.CharacterAt(0), &Event(1));
  EXPECT_EQ(map_.CharacterAt(1), &Event(3));
  EXPECT_EQ(map_.CharacterAt(2), &hero_);
  EXPECT_EQ(map_.CharacterAt(3), &boat);
  EXPECT_EQ(map_.CharacterAt(4), &airship);
  EXPECT_EQ(map_.CharacterAt(5), nullptr);
  // The vehicles are locals while map_ lives on into TearDown, so the pointers must go first.
  map_.Vehicles = {};
}

TEST_F(GameMapTest, EventIdAtTakesTheLastEventWhateverItsState) {
  AddEvent(1, 4, 4);
  AddEvent(2, 4, 4);
  AddEvent(3, 6, 4);
  Enter(0, 0);
  Event(2).Active = false;
  // Event 2 is inactive and still wins over event 1, being later in the list. An empty tile gives
  // 0.
  EXPECT_EQ(map_.EventIdAt(4, 4), 2);
  EXPECT_EQ(map_.EventIdAt(6, 4), 3);
  EXPECT_EQ(map_.EventIdAt(5, 4), 0);
}

TEST_F(GameMapTest, EventListLookupsRaiseTheEventError) {
  AddEvent(2, 4, 4);
  Enter(0, 0);
  EXPECT_EQ(&map_.Events.GetAt(0), &Event(2));
  // The unary plus turns both lambdas into plain function pointers. Without it their types differ
  // and the braced list does not compile. With event 2 alone in the list, ID 1 and position 1 are
  // both missing.
  for (const auto& lookup :
       {+[](TLcfgEvent& list) { (void)list.Get(1); }, +[](TLcfgEvent& list) { (void)list.GetAt(1); }}) {
    try {
      lookup(map_.Events);
      ADD_FAILURE() << "no error";
    } catch (const ELcfError& error) {
      EXPECT_STREQ(error.what(), "Event script referenced an event that does not exist.");
    }
  }
}

// --- Loading -------------------------------------------------------------------

TEST_F(GameMapTest, LoadingBuildsEventsAndScrollsAroundThePlayer) {
  NewMap(50, 40);
  AddEvent(2, 7, 8);
  AddEvent(5, 9, 9);
  // The player's record with its camera off the centre, and a panorama: a
  // plain area that moves with the map.
  TLcfgParty record;
  record.CameraX = record.CameraTargetX = 100;
  record.CameraY = record.CameraTargetY = 50;
  World().Party = &record;
  TLcfgPanorama panorama;
  World().Panorama = &panorama;
  file_.PanoramaShown = true;
  file_.PanoramaLoopX = true;
  file_.GeneratorOn = true;
  int generated = 0;
  // A total of 1 proves two things: the generator ran once, and the map it got had already been
  // read, since another width would add 100.
  field_host_.Generate = [&generated](TLcfMap& map) { generated += map.Width == 50 ? 1 : 100; };
  hero_.AnimFrame = 3;
  hero_.AnimCounter = 5;
  map_.ScrollX = 99;
  Enter(26, 3);
  World().Party = nullptr;
  World().Panorama = nullptr;
  EXPECT_EQ(generated, 1);
  // The player is held 9 tiles (2304) from the left edge: 6656 - 2304 = 4352. Vertically, row 3 is
  // too near the top for that, so the scroll stops at 0.
  EXPECT_EQ(map_.ScrollX, 26 * 256 - 2304);
  EXPECT_EQ(map_.ScrollY, 0);
  ASSERT_EQ(map_.Events.Count(), 2);
  EXPECT_EQ(Event(2).X, 7);
  EXPECT_EQ(Event(2).Y, 8);
  EXPECT_EQ(Event(2).MapID, 1);
  EXPECT_EQ(Event(5).PageId(), 1);
  EXPECT_EQ(hero_.AnimFrame, 1);
  EXPECT_EQ(hero_.AnimCounter, 0);
  EXPECT_EQ(record.CameraX, TLcfgMap::kCameraCentreX);
  EXPECT_EQ(record.CameraTargetX, TLcfgMap::kCameraCentreX);
  EXPECT_EQ(record.CameraY, TLcfgMap::kCameraCentreY);
  EXPECT_EQ(record.CameraTargetY, TLcfgMap::kCameraCentreY);
  EXPECT_EQ(panorama.Width(), 16) << "loaded";
  // 4352 % 512 = 256. As this is not 0, a panorama loaded but never placed would fail here.
  EXPECT_EQ(panorama.OffsetX(), (26 * 256 - 2304) % (16 * 32)) << "then placed at the map's scroll";
  EXPECT_EQ(map_.ChipSet(), DataBase().ChipSets.Find(1));
}

TEST_F(GameMapTest, WithoutAGeneratorAMapThatAsksForOneKeepsItsStoredLayers) {
  file_.GeneratorOn = true;
  file_.LowerLayer.SetTile(4, 4, kRock);
  Enter(0, 0);
  // current_ is the map as loaded, file_ just the source written to disk, so this shows that the
  // load was carried through.
  EXPECT_EQ(current_.Width, 20);
  EXPECT_EQ(map_.LowerTileAt(4, 4), kRock);
  EXPECT_EQ(map_.LowerTileAt(5, 4), kFloor);
}

TEST_F(GameMapTest, LoadingMapZeroOrAMapOutsideTheTreeRaises) {
  hero_.SetPosition(0, 0, 0);
  try {
    map_.LoadCurrentMap(true);
    ADD_FAILURE() << "no error";
  } catch (const ELcfError& error) {
    EXPECT_STREQ(error.what(), "Event script referenced a map that does not exist.");
  }
  TLcfMapTree tree;
  // The tree knows map 2 alone, while Enter writes map 1 and puts the player there. The file
  // exists, so the error comes from the tree. With no tree set, as in the other tests, map 1
  // loads.
  tree.GetOrCreate(2);
  Game().MapTree = &tree;
  EXPECT_THROW(Enter(0, 0), ELcfError);
  Game().MapTree = nullptr;
}

TEST_F(GameMapTest, AMapThatFailsToLoadLeavesNoEventsBehind) {
  AddEvent(1, 4, 4);
  Enter(0, 0);
  ASSERT_EQ(map_.Events.Count(), 1);
  hero_.SetPosition(2, 0, 0);  // there is no Map0002.lmu
  EXPECT_ANY_THROW(map_.LoadCurrentMap(false));
  EXPECT_EQ(map_.Events.Count(), 0) << "no event may point into the map file that failed";
}

TEST_F(GameMapTest, MissingTilesetRaisesTheTilesetError) {
  file_.ChipSetID = 9;
  try {
    Enter(0, 0);
    ADD_FAILURE() << "no error";
  } catch (const ELcfError& error) {
    EXPECT_STREQ(error.what(), "Event script referenced a tileset that does not exist.");
  }
  file_.ChipSetID = 1;
  Enter(0, 0);
  EXPECT_THROW(map_.SetTileset(9), ELcfError);
  EXPECT_EQ(map_.TilesetOverride, 0) << "a missing tileset changes nothing";
  // Lower kind 18 is the floor, open in tileset 1. Closing it here makes the same tile number give
  // a different answer once the tileset changes.
  DataBase().ChipSets.GetOrCreate(2).LowerFlags[18] = 0;
  map_.SetTileset(2);
  EXPECT_EQ(map_.EffectiveTilesetId(), 2);
  EXPECT_FALSE(map_.TilePassable(3, 3, 0, 1)) << "the new tileset's flags";
}

TEST_F(GameMapTest, PanoramaAndEncounterOverrides) {
  NewMap(25, 18, kMapLoopVertical);
  file_.PanoramaShown = true;
  file_.PanoramaName = "sky";
  file_.PanoramaLoopX = true;
  file_.PanoramaSpeedY = -3;
  TLcfMapTree tree;
  tree.GetOrCreate(1).EncounterSteps = 40;
  Game().MapTree = &tree;
  // Must come before the pictures are written, as WritePanorama resets the lookup in place at that
  // moment, and before Enter, which loads "sky" through it.
  GameAssets() = TAssetLookup(folder_.string() + "/", "");
  WritePanorama("sky", 32, 32);
  WritePanorama("clouds", 48, 16);
  TLcfgPanorama panorama;
  World().Panorama = &panorama;
  Enter(0, 0);
  TLcfgPanoramaSettings expected;
  expected.Name = "sky";
  expected.InUse = true;
  expected.ScrollX = true;
  expected.SpeedY = -3;
  // The view size and LoopY come from the map's own size and loop setting, not from its panorama
  // fields.
  expected.ViewWidth = 25;
  expected.ViewHeight = 18;
  expected.LoopY = true;
  EXPECT_EQ(panorama.Settings(), expected);
  EXPECT_EQ(panorama.Width(), 32);
  EXPECT_EQ(map_.EncounterSteps(), 40);
  // 0 is a real override and beats the tree's 40; it does not mean that none is set.
  map_.EncounterStepsOverride = 0;
  EXPECT_EQ(map_.EncounterSteps(), 0);

  // The overrides are set first because SetPanorama is the call that applies them.
  map_.PanoramaAutoXOverride = true;
  map_.PanoramaSpeedXOverride = 4;
  map_.SetPanorama("clouds");
  EXPECT_EQ(panorama.Settings().Name, "clouds");
  EXPECT_TRUE(panorama.Settings().AutoScrollX);
  EXPECT_FALSE(panorama.Settings().ScrollX) << "the override replaces all six settings";
  EXPECT_EQ(panorama.Settings().SpeedY, 0);
  EXPECT_EQ(panorama.Width(), 48) << "the new name's picture";
  // The file on disk is now 64 wide, so a width still at 48 shows that the picture was not read
  // again.
  WritePanorama("clouds", 64, 16);
  map_.PanoramaSpeedXOverride = 2;
  map_.SetPanorama("clouds");
  EXPECT_EQ(panorama.Width(), 48) << "the same name is not loaded again";
  EXPECT_EQ(panorama.Settings().SpeedX, 2) << "but configured again";
  World().Panorama = nullptr;
  // The lookup is shared by the whole process and TearDown does not reset it; left alone, it would
  // point the next test at a deleted folder.
  GameAssets() = TAssetLookup();
  Game().MapTree = nullptr;
}

}  // namespace
}  // namespace zorv::testing
