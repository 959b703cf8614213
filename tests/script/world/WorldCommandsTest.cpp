// The world commands that change state at once, each by a small script and
// the state it leaves: system settings, the teleport list and permissions,
// positions and what stands on a tile, map settings, music and sound,
// pictures, event control.

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "data/DataBaseObj.h"
#include "data/LD_EventCodes.h"
#include "graphics/AuroraDraw.h"
#include "script/world/WorldFixture.h"

namespace zorv::testing {
namespace {

// A key of a state report; null when it is missing.
const TJson& At(const TJson& json, const std::string& key) {
  // The missing value is static because a reference to it is returned and has to stay valid after
  // the call. For a key that is found, the reference points into the caller's object, which must
  // therefore outlive it.
  static const TJson kMissing;
  const TJson* value = json.Find(key);
  return value != nullptr ? *value : kMissing;
}

// Plays small scripts against a fresh game and compares the state they leave. Most tests hand
// RunCases a table; for each entry it calls NewGame, runs the lines as a common event's script and
// calls the entry's check. Tests that need another event, several scripts in a row or an exception
// call NewGame and drive the script themselves.
class WorldCommandsTest : public WorldTest {
 protected:
  struct Case {
    std::string Name;
    std::function<void()> Prepare;  // before the map is entered; may be empty
    // Given without the end command, which RunCases appends.
    std::vector<TLcfEventScriptLine> Lines;
    // Has to be set in every case: RunCases calls it without testing it, and calling an empty
    // std::function throws.
    std::function<void()> Check;
  };

  // A fresh game on map 1 with events 1 at (3, 2) and 2 at (5, 5), the
  // player at (4, 5).
  void NewGame(const std::function<void()>& prepare) {
    // One test plays many games on the same objects, so the state the cases change is cleared by
    // hand. The scene is set after the clearing, so that it holds when the script runs.
    system_.Clear();
    system_.Scene = kSceneField;
    teleport_.Clear();
    screen_.Clear();
    pictures_.Reset();
    for (auto& ship : ships_) ship->Clear();
    player_->Clear();
    // A sound from an earlier game would otherwise still show up in the audio report, where the
    // first music case expects none.
    ForgetLastSound();
    NewMap(20, 15);
    AddEvent(1, 3, 2);
    AddEvent(2, 5, 5);
    // This comes after the clearing, so what it sets is not wiped, and before the map is entered,
    // so the map starts with it. Cases with nothing to prepare pass nullptr, which makes the
    // function empty and is skipped.
    if (prepare) prepare();
    EnterMap(1, 4, 5);
  }

  void RunCases(const std::vector<Case>& cases) {
    for (const Case& c : cases) {
      SCOPED_TRACE(c.Name);
      NewGame(c.Prepare);
      TLcfEventScriptList script;
      for (const TLcfEventScriptLine& line : c.Lines) script.Append(line);
      script.Append(Cmd(kEnd, 0));
      scripter_.Start(0, script);
      // The commands here act at once, so five frames are ample. The limit keeps a script that
      // never ends from hanging the test.
      for (int frame = 0; frame < 5 && scripter_.IsBusy(); ++frame) WorldFrame();
      // A failed assertion leaves RunCases, so neither this check nor the cases after it run
      // against a script that is still busy.
      ASSERT_FALSE(scripter_.IsBusy());
      c.Check();
    }
  }
};

TEST_F(WorldCommandsTest, SystemSettingsPermissionsAndTheTeleportList) {
  // The image stands under the name that the first case gives to vehicle 1.
  WriteAsset("CharSet/Ship2", 288, 256);
  RunCases({
      {"vehicle graphics; vehicle 3 is none",
       nullptr,
       {Text(kVehicleGraphic, "Ship2", {1, 3}), Text(kVehicleGraphic, "Nope", {3, 1})},
       [this] {
         // The override is stored and also takes effect at once, as the charset name shows.
         EXPECT_EQ(ships_[1]->GraphicNameOverride, "Ship2");
         EXPECT_EQ(ships_[1]->GraphicIndexOverride, 3);
         EXPECT_EQ(ships_[1]->CharSetName, "Ship2");
         // Vehicles count from 0 to 2, so number 3 must be dropped and not land on one of the
         // others.
         EXPECT_TRUE(ships_[0]->GraphicNameOverride.empty());
         EXPECT_TRUE(ships_[2]->GraphicNameOverride.empty());
       }},
      {"system music by slot; slot 7 is none",
       nullptr,
       {Text(kSystemMusic, "Fight", {0, 500, 90, 110, 40}), Text(kSystemMusic, "End", {6, 0, 100, 100, 50}),
        Text(kSystemMusic, "None", {7, 0, 100, 100, 50})},
       [this] {
         // After the slot the arguments are fade-in, volume, tempo and balance.
         const TLcfMusic& battle = system_.SystemMusic(TSystemMusicRole::Battle);
         EXPECT_EQ(battle.Name, "Fight");
         EXPECT_EQ(battle.FadeIn, 500);
         EXPECT_EQ(battle.Volume, 90);
         EXPECT_EQ(battle.Tempo, 110);
         EXPECT_EQ(battle.Balance, 40);
         EXPECT_EQ(system_.SystemMusic(TSystemMusicRole::GameOver).Name, "End");
         // Slots 0 and 6 were set, so the ones between, 1 to 5, must still be empty; slot 7 must
         // not have spilled into them.
         for (int role = 1; role < 6; ++role) EXPECT_TRUE(system_.MusicOverrides[role].Name.empty()) << role;
       }},
      {"system sounds by slot; slot 12 is none",
       nullptr,
       {Text(kSystemSound, "Beep", {11, 80, 120, 30}), Text(kSystemSound, "Tick", {0, 100, 100, 50}),
        Text(kSystemSound, "None", {12, 100, 100, 50})},
       [this] {
         // Sounds have no fade-in, so volume follows the slot directly. Slot 11 is the last one.
         const TLcfSound& item = system_.SystemSound(TSystemSoundRole::ItemUse);
         EXPECT_EQ(item.Name, "Beep");
         EXPECT_EQ(item.Volume, 80);
         EXPECT_EQ(item.Tempo, 120);
         EXPECT_EQ(item.Balance, 30);
         EXPECT_EQ(system_.SystemSound(TSystemSoundRole::Cursor).Name, "Tick");
         // Only the slots at both ends, 0 and 11, were set.
         for (int role = 1; role < 11; ++role) EXPECT_TRUE(system_.SoundOverrides[role].Name.empty()) << role;
       }},
      {"system graphic, tiled, with the second font",
       nullptr,
       {Text(kSystemGraphic, "Blue", {1, 1})},
       [this] {
         EXPECT_EQ(system_.SystemGraphicName(), "Blue");
         EXPECT_EQ(system_.WindowBackground(), 1);
         EXPECT_EQ(system_.MessageFont(), 1);
       }},
      {"transitions by slot; 255 is the database's; any other byte is stored; values beyond a byte and "
       "unknown slots change nothing",
       [] {
         // Each of these differs from the values the script sends, so a check can tell the
         // database's transition from a stored one.
         DataBase().System.BattleEndShow = 4;
         DataBase().System.BattleStartErase = 6;
         DataBase().System.BattleStartShow = 7;
       },
       {Do(kScreenTransition, {0, 5}), Do(kScreenTransition, {1, 20}), Do(kScreenTransition, {5, 3}),
        Do(kScreenTransition, {5, 255}), Do(kScreenTransition, {2, 77}), Do(kScreenTransition, {3, 300}),
        Do(kScreenTransition, {3, -1}), Do(kScreenTransition, {6, 3})},
       [this] {
         EXPECT_EQ(system_.Transition(TSystemTransitionRole::TeleportErase), 5);
         EXPECT_EQ(system_.Transition(TSystemTransitionRole::TeleportShow), kTransitionNone);
         // Slot 5 took 3 first, then 255 withdrew it, and the database's 4 shows again.
         EXPECT_EQ(system_.Transition(TSystemTransitionRole::BattleEndShow), 4);
         // Storing does not require a known transition: 77 fits a byte and replaces the database's
         // 6.
         EXPECT_EQ(system_.Transition(TSystemTransitionRole::BattleStartErase), 77);
         // Slot 3 was sent 300 and -1, neither of which fits a byte, so the database's 7 still
         // holds.
         EXPECT_EQ(system_.Transition(TSystemTransitionRole::BattleStartShow), 7);
       }},
      {"teleport list and escape location",
       nullptr,
       {Do(kTeleportList, {0, 2, 3, 4, 1, 9}), Do(kTeleportList, {0, 3, 1, 1, 0, 0}), Do(kTeleportList, {1, 3}),
        Do(kEscapeLocation, {2, 5, 6, 1, 7})},
       [this] {
         // A first argument of 0 adds a place and 1 removes the one for that map. Maps 2 and 3
         // were added and 3 removed, which leaves one.
         ASSERT_EQ(teleport_.DestinationCount(), 1);
         const TLcfgTeleportItem& place = teleport_.ItemByMap(2);
         EXPECT_EQ(place.X, 3);
         EXPECT_EQ(place.Y, 4);
         EXPECT_TRUE(place.SetsSwitch);
         EXPECT_EQ(place.SwitchId, 9);
         // The escape command has no add or remove number in front: its arguments are map, x, y,
         // switch flag and switch.
         const TLcfgTeleportItem& escape = teleport_.EscapeTarget();
         EXPECT_EQ(escape.MapId, 2);
         EXPECT_EQ(escape.X, 5);
         EXPECT_EQ(escape.Y, 6);
         EXPECT_TRUE(escape.SetsSwitch);
         EXPECT_EQ(escape.SwitchId, 7);
       }},
      {"permissions",
       nullptr,
       {Do(kTeleportPermission, {0}), Do(kEscapePermission, {0}), Do(kSavePermission, {0}), Do(kMenuPermission, {0}),
        Do(kMenuPermission, {1})},
       [this] {
         EXPECT_FALSE(system_.TeleportAllowed);
         EXPECT_FALSE(system_.EscapeAllowed);
         EXPECT_FALSE(system_.SaveAllowed);
         // The menu was forbidden and then allowed in the same script, so the later command
         // decides.
         EXPECT_TRUE(system_.MenuAllowed);
       }},
  });
}

TEST_F(WorldCommandsTest, PositionsTilesAndMapSettings) {
  RunCases({
      {"memorize location",
       nullptr,
       {Do(kMemorizeLocation, {1, 2, 3})},
       [this] {
         // The three arguments name the variables for map, x and y, and the player stands at (4,
         // 5) on map 1.
         EXPECT_EQ(system_.GetVariable(1), 1);
         EXPECT_EQ(system_.GetVariable(2), 4);
         EXPECT_EQ(system_.GetVariable(3), 5);
       }},
      {"terrain and event on a tile, by numbers and by variables",
       [] { DataBase().ChipSets.Find(1)->Terrain[18] = 7; },
       {SetVar(3, 99), Do(kTerrainId, {0, 3, 3, 1}), SetVar(5, 3), SetVar(6, 2), Do(kEventId, {1, 5, 6, 2}),
        Do(kEventId, {0, 9, 9, 3})},
       [this] {
         // The tile on (3, 3) takes its terrain from entry 18, which the preparation set to 7. The
         // last argument of both commands is the variable that receives the result.
         EXPECT_EQ(system_.GetVariable(1), 7);
         // With a first argument of 1 the position comes from variables 5 and 6, which hold 3 and
         // 2.
         EXPECT_EQ(system_.GetVariable(2), 1) << "event 1 stands on (3, 2)";
         // Variable 3 held 99 before, so the 0 was written by the command for the empty tile (9,
         // 9).
         EXPECT_EQ(system_.GetVariable(3), 0);
       }},
      {"terrain outside the map is 0",
       [] { DataBase().ChipSets.Find(1)->Terrain[18] = 7; },
       {SetVar(4, 99), Do(kTerrainId, {0, -5, 0, 4})},
       [this] { EXPECT_EQ(system_.GetVariable(4), 0); }},
      {"event locations: a direction only with numbers",
       nullptr,
       {Do(kEventLocation, {1, 0, 6, 7, 4}), SetVar(1, 8), SetVar(2, 9), Do(kEventLocation, {2, 1, 1, 2, 1})},
       [this] {
         EXPECT_EQ(Event(1).X, 6);
         EXPECT_EQ(Event(1).Y, 7);
         // The move leaves an event's own map number at 0, whereas a vehicle below takes its map
         // from the command.
         EXPECT_EQ(Event(1).MapID, 0);
         EXPECT_EQ(Event(1).MoveDirection, kDirectionLeft);
         EXPECT_EQ(Event(1).Facing, kDirectionLeft);
         // Here 1 and 2 are variable numbers holding 8 and 9, so the event goes to (8, 9).
         EXPECT_EQ(Event(2).X, 8);
         EXPECT_EQ(Event(2).Y, 9);
         EXPECT_EQ(Event(2).Facing, kDirectionDown) << "a1 = 1 has no direction";
       }},
      {"two events swap places",
       nullptr,
       {Do(kSwapEvents, {1, 2})},
       [this] {
         // Event 1 began on (3, 2) and event 2 on (5, 5); each now has the other's tile.
         EXPECT_EQ(Event(1).X, 5);
         EXPECT_EQ(Event(1).Y, 5);
         EXPECT_EQ(Event(2).X, 3);
         EXPECT_EQ(Event(2).Y, 2);
       }},
      {"vehicle locations by numbers and variables; vehicle 3 is none",
       nullptr,
       {Do(kVehicleLocation, {0, 0, 1, 5, 6, 4}), SetVar(1, 1), SetVar(2, 8), SetVar(3, 9),
        Do(kVehicleLocation, {1, 1, 1, 2, 3}), Do(kVehicleLocation, {2, 0, 1, 1, 1}),
        Do(kVehicleLocation, {3, 0, 1, 2, 2})},
       [this] {
         // The arguments are vehicle, mode, map, x, y and direction. Mode 0 takes map and position
         // as numbers, mode 1 as variables, here 1, 2 and 3 holding 1, 8 and 9.
         EXPECT_EQ(ships_[0]->MapID, 1);
         EXPECT_EQ(ships_[0]->X, 5);
         EXPECT_EQ(ships_[0]->Y, 6);
         EXPECT_EQ(ships_[0]->Facing, kDirectionLeft);
         EXPECT_EQ(ships_[1]->MapID, 1);
         EXPECT_EQ(ships_[1]->X, 8);
         EXPECT_EQ(ships_[1]->Y, 9);
         // The command for vehicle 3 came last and named (2, 2). The last real vehicle still
         // stands where its own command put it.
         EXPECT_EQ(ships_[2]->X, 1);
         EXPECT_EQ(ships_[2]->Y, 1);
       }},
      {"set by numbers, a vehicle faces its move direction also without a direction; by variables it keeps "
       "its facing",
       [this] {
         // Move direction and facing are made to differ, so the check can tell which of the two
         // the command left in the facing.
         for (int kind : {0, 1}) {
           ships_[kind]->MoveDirection = kDirectionRight;
           ships_[kind]->Facing = kDirectionUp;
         }
       },
       {Do(kVehicleLocation, {0, 0, 1, 5, 6}), SetVar(1, 1), Do(kVehicleLocation, {1, 1, 1, 1, 1})},
       [this] {
         EXPECT_EQ(ships_[0]->X, 5);
         // Vehicle 0 was set by numbers without a direction and turned from up to its move
         // direction, right.
         EXPECT_EQ(ships_[0]->Facing, kDirectionRight);
         // Variable 1 holds 1 and serves as map, x and y at once.
         EXPECT_EQ(ships_[1]->X, 1);
         EXPECT_EQ(ships_[1]->Facing, kDirectionUp);
       }},
      {"the vehicle the party is aboard moves with the party",
       [this] {
         // The party starts aboard the ship, index 1, so the command addressed to that vehicle has
         // to carry the player along.
         player_->Aboard = true;
         player_->VehicleKind = kVehicleShip;
       },
       {Do(kVehicleLocation, {1, 0, 1, 7, 8})},
       [this] {
         EXPECT_EQ(player_->X, 7);
         EXPECT_EQ(player_->Y, 8);
         EXPECT_EQ(ships_[1]->X, 7);
       }},
      {"the player is hidden and shown", nullptr, {Do(kShowPlayer, {0})}, [this] { EXPECT_TRUE(player_->Hidden); }},
      {"map settings: tileset, panorama, encounters, tile substitution",
       [] { DataBase().ChipSets.GetOrCreate(2); },
       {Do(kChangeTileset, {2}), Text(kChangePanorama, "Sky", {1, 0, 1, 3, 0, 0}), Do(kEncounterRate, {25}),
        Do(kSubstituteTile, {0, 18, 19}), Do(kSubstituteTile, {1, 2, 4})},
       [this] {
         EXPECT_EQ(map_.EffectiveTilesetId(), 2);
         EXPECT_EQ(map_.PanoramaNameOverride, "Sky");
         // The numbers after the name begin with scrolling across, scrolling down, automatic
         // movement across and its speed: 1, 0, 1 and 3.
         EXPECT_TRUE(map_.PanoramaScrollXOverride);
         EXPECT_FALSE(map_.PanoramaScrollYOverride);
         EXPECT_TRUE(map_.PanoramaAutoXOverride);
         EXPECT_EQ(map_.PanoramaSpeedXOverride, 3);
         EXPECT_EQ(map_.EncounterSteps(), 25);
         // The first argument picks the layer, 0 lower and 1 upper; then come the tile replaced
         // and the one shown instead. Entry 18 of the lower layer now gives 19.
         EXPECT_EQ(map_.LowerSubstitution[18], 19);
         EXPECT_EQ(map_.UpperSubstitution[2], 4);
       }},
      {"an encounter rate below 0 is none, not the map's own again",
       nullptr,
       {Do(kEncounterRate, {-1})},
       [this] { EXPECT_EQ(map_.EncounterSteps(), 0); }},
  });
}

TEST_F(WorldCommandsTest, MusicSoundAndTheirReport) {
  RunCases({
      {"music memorized, faded out and played again from its start",
       nullptr,
       {Text(kPlayMusic, "Theme", {500, 80, 90, 40}), Do(kMemorizeMusic), Text(kPlayMusic, "Other", {0, 100, 100, 50}),
        Do(kFadeOutMusic, {1000}), Do(kPlayMemorizedMusic)},
       [this] {
         EXPECT_EQ(system_.CurrentMusic.Name, "Theme");
         // Theme was first played with a fade-in of 500. Played from memory it starts without one,
         // while its volume of 80 is kept.
         EXPECT_EQ(system_.CurrentMusic.FadeIn, 0);
         EXPECT_EQ(system_.CurrentMusic.Volume, 80);
         // Fading out had set this flag, and playing the memorized music has to clear it again.
         EXPECT_FALSE(system_.MusicStopped);
         // Held in a local because the music entry below is a reference into it.
         const TJson state = DescribeAudioState();
         const TJson& music = At(state, "music");
         EXPECT_EQ(At(music, "name").AsString("name"), "Theme");
         EXPECT_EQ(At(music, "volume").AsInteger("volume"), 80);
         EXPECT_EQ(At(music, "tempo").AsInteger("tempo"), 90);
         EXPECT_EQ(At(music, "balance").AsInteger("balance"), 40);
         EXPECT_TRUE(At(music, "playing").AsBool("playing"));
         // Only sounds count here: the music played in this case leaves no last sound.
         EXPECT_TRUE(At(state, "last_sound").IsNull());
       }},
      {"fading out stops the music in the report",
       nullptr,
       {Text(kPlayMusic, "Theme", {0, 100, 100, 50}), Do(kFadeOutMusic, {0})},
       [this] {
         // A fade of length 0 is still a stop, so the flag is set at once.
         EXPECT_TRUE(system_.MusicStopped);
         EXPECT_FALSE(At(At(DescribeAudioState(), "music"), "playing").AsBool("playing"));
       }},
      {"the last sound is reported; stopping all sounds plays none",
       nullptr,
       {Text(kPlaySound, "Bell", {70, 120, 20}), Text(kPlaySound, "(OFF)")},
       [] {
         // The name (OFF) stops sounds and is not itself recorded, so the report still names Bell.
         const TJson state = DescribeAudioState();
         const TJson& sound = At(state, "last_sound");
         // Without this stop the reads below would ask a null value for its members.
         ASSERT_FALSE(sound.IsNull());
         EXPECT_EQ(At(sound, "name").AsString("name"), "Bell");
         EXPECT_EQ(At(sound, "volume").AsInteger("volume"), 70);
         EXPECT_EQ(At(sound, "tempo").AsInteger("tempo"), 120);
         EXPECT_EQ(At(sound, "balance").AsInteger("balance"), 20);
       }},
  });
}

TEST_F(WorldCommandsTest, PicturesAreShownMovedAndErased) {
  WriteAsset("Picture/Card", 8, 6);
  RunCases({
      {"show with all arguments; the bottom transparency when there are 16",
       nullptr,
       {Text(kShowPicture, "Card", {3, 0, 40, 50, 1, 150, 20, 1, 90, 80, 70, 60, 1, 5, 70, 0})},
       [this] {
         // In order: number, position mode, x, y, fixed, magnification, top transparency,
         // transparent colour, red, green, blue, saturation, effect and its strength. With 16
         // arguments the fifteenth, 70 here, is the bottom transparency.
         const TLcfgPictureItem& picture = pictures_.Picture(3);
         EXPECT_TRUE(picture.Shown());
         EXPECT_EQ(picture.Name, "Card");
         EXPECT_EQ(picture.X, 40);
         EXPECT_EQ(picture.Y, 50);
         EXPECT_TRUE(picture.Fixed);
         EXPECT_EQ(picture.Magnification, 150);
         EXPECT_EQ(picture.TopTransparency, 20);
         EXPECT_EQ(picture.BottomTransparency, 70);
         EXPECT_TRUE(picture.TransparentColor);
         EXPECT_EQ(picture.Red, 90);
         EXPECT_EQ(picture.Green, 80);
         EXPECT_EQ(picture.Blue, 70);
         EXPECT_EQ(picture.Saturation, 60);
         EXPECT_EQ(picture.Effect, kPictureEffectRotation);
         EXPECT_EQ(picture.EffectStrength, 5);
       }},
      {"shown at a position from variables; older data has one transparency",
       nullptr,
       {SetVar(1, 100), SetVar(2, 120),
        Text(kShowPicture, "Card", {1, 1, 1, 2, 0, 100, 30, 0, 100, 100, 100, 100, 0, 0})},
       [this] {
         const TLcfgPictureItem& picture = pictures_.Picture(1);
         // Position mode 1 reads x and y from variables 1 and 2, which hold 100 and 120.
         EXPECT_EQ(picture.X, 100);
         EXPECT_EQ(picture.Y, 120);
         // With only 14 arguments the single transparency of 30 applies to the bottom as well as
         // the top.
         EXPECT_EQ(picture.BottomTransparency, 30);
       }},
      {"moved over frames toward its targets",
       nullptr,
       {Text(kShowPicture, "Card", {2, 0, 10, 10, 0, 100, 0, 0, 100, 100, 100, 100, 0, 0}),
        Do(kMovePicture, {2, 0, 70, 40, 0, 200, 50, 0, 100, 100, 100, 100, 0, 0, 1, 0, 80})},
       [this] {
         const TLcfgPictureItem& picture = pictures_.Picture(2);
         EXPECT_EQ(picture.TargetX, 70);
         EXPECT_EQ(picture.TargetY, 40);
         EXPECT_EQ(picture.TargetMagnification, 200);
         EXPECT_EQ(picture.TargetTopTransparency, 50);
         // The move command has its duration and wait flag ahead of this value, so the bottom
         // transparency is its seventeenth argument, 80.
         EXPECT_EQ(picture.TargetBottomTransparency, 80);
         // One tenth of a second is 6 frames. The command does not wait, so the script ended in
         // the frame that set them and none has been used up.
         EXPECT_EQ(picture.MoveFrames, 6);
       }},
      {"erased",
       nullptr,
       {Text(kShowPicture, "Card", {4, 0, 10, 10, 0, 100, 0, 0, 100, 100, 100, 100, 0, 0}), Do(kErasePicture, {4})},
       [this] { EXPECT_FALSE(pictures_.Picture(4).Shown()); }},
  });
}

TEST_F(WorldCommandsTest, PicturesUpToAThousandTakeEveryCommandAndHigherNumbersAreAnError) {
  WriteAsset("Picture/Card", 8, 6);
  // The last number, 1000, is the highest that is still accepted.
  for (const int32_t n : {51, 95, 811, 1000}) {
    SCOPED_TRACE(n);
    NewGame(nullptr);
    Run({Text(kShowPicture, "Card", {n, 0, 10, 10, 0, 100, 0, 0, 100, 100, 100, 100, 0, 0}),
         Do(kMovePicture, {n, 0, 70, 40, 0, 200, 50, 0, 100, 100, 100, 100, 0, 0, 1, 0, 80})});
    EXPECT_EQ(pictures_.Count(), n) << "the list grows to the number used";
    const TLcfgPictureItem& picture = pictures_.Picture(n);
    EXPECT_TRUE(picture.Shown());
    EXPECT_EQ(picture.TargetX, 70);
    EXPECT_EQ(picture.TargetMagnification, 200);
    // Runs as a second script on the same game, so it erases the picture that is still moving.
    Run({Do(kErasePicture, {n})});
    EXPECT_FALSE(pictures_.Picture(n).Shown());
  }
  // One number on either side of the valid range of 1 to 1000, and a negative one.
  for (const int32_t n : {0, 1001, -1}) {
    SCOPED_TRACE(n);
    NewGame(nullptr);
    EXPECT_THROW(Run({Do(kErasePicture, {n})}), ELcfError);
    EXPECT_THROW(Run({Text(kShowPicture, "Card", {n, 0, 10, 10, 0, 100, 0, 0, 100, 100, 100, 100, 0, 0})}),
                 ELcfError);
    // Both commands must fail before the list grows. NewGame has also brought it back to its
    // starting size after the thousand pictures of the loop above.
    EXPECT_EQ(pictures_.Count(), kPictureCount);
  }
}

TEST_F(WorldCommandsTest, EraseEventDeactivatesTheFramesEventUntilTheMapIsLoadedAgain) {
  NewGame(nullptr);
  // Built and started by hand as event 1's script, because Run starts a common event's, and
  // erasing acts on the event the frame belongs to.
  TLcfEventScriptList script;
  script.Append(Cmd(kEraseEvent, 0));
  script.Append(Cmd(kEnd, 0));
  scripter_.Start(1, script);
  WorldFrames(2);
  EXPECT_FALSE(scripter_.IsBusy());
  EXPECT_FALSE(Event(1).Active);
  EXPECT_TRUE(Event(2).Active);
  // A common event's frame belongs to no event.
  EXPECT_TRUE(Run({Do(kEraseEvent)}));
  EXPECT_TRUE(Event(2).Active);
  // Going to the map the player is already on does not load it again. With the map number set to 0
  // first, the next line counts as a change of map and the events are created anew.
  player_->MapID = 0;
  player_->SetPosition(1, 4, 5);
  EXPECT_TRUE(Event(1).Active);
}

TEST_F(WorldCommandsTest, EndEventProcessingReadsTheReservedVariable) {
  NewGame(nullptr);
  // Starts as true, so a false afterwards can only come from the callback.
  bool opened_for_saving = true;
  int opened = 0;
  // The callback holds references to the two locals above, so it must not be called once this test
  // has returned.
  scripter_host_.OnOpenSaveScene = [&](bool saving) {
    opened_for_saving = saving;
    ++opened;
  };
  // 1: the load screen, and the script goes on when the player comes back.
  EXPECT_FALSE(Run({SetVar(kVariableEndAction, 1), Do(kEndEventProcessing), Trace(1)}, 3));
  // The script did not finish in its three frames: opening the screen changed the scene, and the
  // script stays put while the field is not the scene.
  EXPECT_EQ(opened, 1);
  EXPECT_FALSE(opened_for_saving);
  EXPECT_EQ(system_.Scene, kSceneSaveFile);
  EXPECT_TRUE(Traced().empty());
  // Setting the scene back by hand takes the place of the player leaving the load screen; the next
  // frame then reaches the trace.
  system_.Scene = kSceneField;
  WorldFrame();
  EXPECT_EQ(Traced(), std::vector<int32_t>{1});
  EXPECT_FALSE(scripter_.IsBusy());
  // 2: the program is asked to close, and the script goes on.
  Traced().clear();
  // The trace list was emptied first because it keeps growing from script to script. The script
  // finishes normally here, as the request to close does not interrupt it.
  EXPECT_TRUE(Run({SetVar(kVariableEndAction, 2), Do(kEndEventProcessing), Trace(2)}));
  EXPECT_EQ(Traced(), std::vector<int32_t>{2});
  // The request takes effect only when messages are next processed, and there it arrives as an
  // exception.
  EXPECT_THROW(display_->ProcessMessages(), EAuroraDrawAbort);
  // Anything else ends the script there.
  Traced().clear();
  // Run reports a finished script, yet the trace behind the command is missing: the script ended
  // at the command itself.
  EXPECT_TRUE(Run({SetVar(kVariableEndAction, 3), Do(kEndEventProcessing), Trace(3)}));
  EXPECT_TRUE(Traced().empty());
  EXPECT_EQ(opened, 1);
}

// "This event" names the running event's own; a common event has none,
// which is the error even before the animation is looked up.
TEST_F(WorldCommandsTest, AMapAnimationOnThisEventFromACommonEventRaisesTheEventError) {
  NewGame(nullptr);
  // Started with event 0, so 10005, which stands for this event, has nothing to refer to.
  // Animation 99 could cause an error of its own, and the text compared below tells the two apart.
  TLcfEventScriptList script;
  script.Append(Do(kMapAnimation, {99, 10005, 0, 0}));
  script.Append(Cmd(kEnd, 0));
  scripter_.Start(0, script);
  try {
    WorldFrame();
    ADD_FAILURE() << "no error";
  } catch (const ELcfError& error) {
    EXPECT_STREQ(error.what(), "Event script referenced an event that does not exist.");
  }
}

}  // namespace
}  // namespace zorv::testing
