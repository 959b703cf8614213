// A save written and loaded back gives the same game. The player runs a
// small game of the test's own until every saved object holds something of
// its own: the party has boarded the airship and flown, one event walks its
// route and another a forced route, a map event and a common event run
// their parallel scripts, pictures are shown and moving, the screen is being
// tinted, flashed and shaken, it rains, two timers run, the vehicles stand
// elsewhere, a hero's flags differ from the database's, and the map
// interpreter waits at a message. Loading that save must give the same state
// (what --state-out writes, and every saved field) and, saved again, the
// same bytes. A game whose player walks into an event that saves it, then
// into one that changes it and loads the save, must carry on exactly as it
// did after the save.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <initializer_list>
#include <string>
#include <vector>

#include "battlers/LGD_Player.h"
#include "data/DataBaseObj.h"
#include "data/Json.h"
#include "data/LD_Event.h"
#include "data/LD_EventCodes.h"
#include "data/LD_Map.h"
#include "data/LD_MapTree.h"
#include "data/StreamUtils.h"
#include "field/LGD_World.h"
#include "graphics/ImageBuilders.h"
#include "scenebase/GameContext.h"
#include "scenes/PlayerRun.h"
#include "scenes/SaveData.h"
#include "scenes/SaveTestSupport.h"
#include "systemstate/LGD_System.h"

namespace zorv::testing {
namespace {

// --- The game -------------------------------------------------------------------

TLcfEventScriptLine L(int32_t code, int32_t indent, std::vector<int32_t> args, std::string text = "") {
  TLcfEventScriptLine line;
  line.Code = code;
  line.Indent = indent;
  line.Args = std::move(args);
  line.Text = std::move(text);
  return line;
}

void SetScript(TLcfBaseEventPageItem& page, std::initializer_list<TLcfEventScriptLine> lines) {
  page.Script.Clear();
  for (const TLcfEventScriptLine& line : lines) page.Script.Append(line);
  page.Script.Append(kEnd, 0, "", {});
}

// variable = value, variable += value
TLcfEventScriptLine SetVariable(int32_t id, int32_t value) { return L(kVariableControl, 0, {0, id, id, 0, 0, value}); }
TLcfEventScriptLine AddVariable(int32_t id, int32_t value) { return L(kVariableControl, 0, {0, id, id, 1, 0, value}); }
TLcfEventScriptLine SwitchOn(int32_t id) { return L(kSwitchControl, 0, {0, id, id, 0}); }

// A picture of one colour, as an XYZ file.
std::vector<uint8_t> PlainPicture(uint16_t width, uint16_t height, uint8_t colour) {
  test::Bytes plain;
  for (int i = 0; i < 256; ++i) plain.insert(plain.end(), {uint8_t(i), uint8_t(255 - i), uint8_t(i / 2)});
  plain.insert(plain.end(), size_t{width} * height, colour);
  return test::BuildXyz(width, height, plain);
}

// Switches and variables of the game's events.
constexpr int kSetUpDone = 1;        // the set-up has run: its page 2 is the event's page
constexpr int kSavedByEvent = 3;     // the saving event has run
constexpr int kChangedByEvent = 4;   // the loading event has run
constexpr int kParallelCount = 5;    // counted by the map's parallel event
constexpr int kCommonCount = 6;      // counted by the parallel common event
constexpr int kChangedVariable = 7;  // set by the loading event

// The event that saves is on the player's way right, the one that loads
// below where the player then stands.
constexpr int kSaverX = 9, kSaverY = 5;
constexpr int kLoaderX = 8, kLoaderY = 8;

// Writes the game into a folder: a database of two heroes (the first with
// every flag that a class change may take away), three items and a parallel
// common event; a map tree whose start positions put the party and the
// three vehicles on map 1; and map 1 with a panorama and its events.
// `inFlight`: the set-up puts the party into the airship, and a little
// later an event shows a message that nobody closes (the map interpreter
// is then busy for good); otherwise the party stays on foot and may touch
// the saving and loading events.
void WriteGame(const GameFolder& folder, bool inFlight) {
  auto database = std::make_unique<TLcfDataBase>();
  database->Heroes.SetCount(2);
  TLcfPlayerItem& ayla = *database->Heroes.Find(1);
  ayla.Name = "Ayla";
  ayla.InitialLevel = 3;
  ayla.TwoWeapons = ayla.LockEquipment = ayla.AutoBattle = ayla.MightyGuard = true;
  TLcfPlayerItem& bors = *database->Heroes.Find(2);
  bors.Name = "Bors";
  bors.InitialLevel = 2;
  database->Items.SetCount(3);
  for (int id = 1; id <= 3; ++id) database->Items.Find(id)->Name = "Item" + std::to_string(id);
  database->System.StartPartyCount = 2;
  database->System.StartParty = {1, 2};
  database->CommonEvents.SetCount(1);
  TLcfCommonEventItem& common = *database->CommonEvents.Find(1);
  common.Name = "Counter";
  common.Trigger = kCommonEventParallel;
  SetScript(common, {AddVariable(kCommonCount, 1), L(kWait, 0, {5})});
  folder.WriteBytes("ZORV_RT.ldb", database->SaveToBytes());

  auto tree = std::make_unique<TLcfMapTree>();
  tree->Reset();
  tree->GetOrCreate(1).Name = "Field";
  tree->TreeOrder = {1};
  tree->StartPositions.Points[TLcfMapStartPosition::kParty] = {1, 5, 5};
  tree->StartPositions.Points[TLcfMapStartPosition::kBoat] = {1, 12, 2};
  tree->StartPositions.Points[TLcfMapStartPosition::kShip] = {1, 14, 2};
  tree->StartPositions.Points[TLcfMapStartPosition::kAirship] = {1, 16, 2};
  folder.WriteBytes("ZORV_RT.lmt", tree->SaveToBytes());

  auto map = std::make_unique<TLcfMap>(1);
  map->Width = 40;
  map->Height = 30;
  map->LowerLayer.Resize(40, 30);
  map->UpperLayer.Resize(40, 30);
  for (int y = 0; y < 30; ++y) {
    for (int x = 0; x < 40; ++x) map->LowerLayer.SetTile(x, y, 5000);  // floor, every side open
  }
  map->PanoramaShown = true;
  map->PanoramaName = "Sky";
  map->PanoramaLoopX = true;
  folder.WriteBytes("Panorama/Sky.xyz", PlainPicture(64, 48, 3));
  folder.WriteBytes("Picture/Sun.xyz", PlainPicture(32, 32, 5));
  folder.WriteBytes("Picture/Moon.xyz", PlainPicture(24, 16, 7));
  folder.WriteBytes("CharSet/Ships.xyz", PlainPicture(288, 256, 9));

  // 1: walks two tiles right and back, waiting between.
  TLcfEventItem& walker = map->Events.GetOrCreate(1);
  walker.X = 3;
  walker.Y = 12;
  {
    TLcfEventPageItem& page = *walker.Pages.Find(1);
    page.MoveType = static_cast<uint8_t>(TLcfEventMoveType::Custom);
    page.MoveFrequency = 6;
    page.Layer = static_cast<uint8_t>(TLcfEventLayer::Same);
    page.MoveRoute.Commands.clear();
    for (int code :
         {moves::kMoveRight, moves::kMoveRight, moves::kWait, moves::kMoveLeft, moves::kMoveLeft, moves::kWait})
      page.MoveRoute.Append(code);
    page.MoveRoute.Repeat = true;
  }
  // 2: counts in parallel, one count every 0.3 s.
  TLcfEventItem& counter = map->Events.GetOrCreate(2);
  counter.X = 1;
  counter.Y = 1;
  {
    TLcfEventPageItem& page = *counter.Pages.Find(1);
    page.Trigger = static_cast<uint8_t>(TLcfEventTrigger::Parallel);
    SetScript(page, {AddVariable(kParallelCount, 1), L(kWait, 0, {3})});
  }
  // 3: once the counter has counted twice, sets the scene up.
  TLcfEventItem& setUp = map->Events.GetOrCreate(3);
  setUp.X = 1;
  setUp.Y = 2;
  {
    TLcfEventPageItem& page = *setUp.Pages.Find(1);
    page.Condition.Flags = kConditionVariable;
    page.Condition.VariableID = kParallelCount;
    page.Condition.VariableValue = 2;
    page.Trigger = static_cast<uint8_t>(TLcfEventTrigger::AutoStart);
    std::vector<TLcfEventScriptLine> lines = {
        // Picture 1 fixed to the map, rotating; picture 2 on its way.
        L(kShowPicture, 0, {1, 0, 100, 80, 1, 120, 10, 1, 90, 100, 110, 100, 1, 8}, "Sun"),
        L(kShowPicture, 0, {2, 0, 200, 150, 0, 100, 0, 0, 100, 100, 100, 100, 0, 0}, "Moon"),
        L(kMovePicture, 0, {2, 0, 40, 60, 0, 150, 30, 0, 50, 60, 70, 80, 2, 5, 100, 0}),
        // A tone over 40 s, a flash over 30 s, a shake that repeats, rain.
        L(kTintScreen, 0, {60, 80, 120, 50, 400, 0}),
        L(kFlashScreen, 0, {31, 10, 5, 20, 300, 0}),
        L(kShakeScreen, 0, {3, 4, 0, 0, 1}),
        L(kWeather, 0, {1, 1}),
        // Timer 1: 90 s, shown; timer 2: 30 s, runs in battle.
        L(kTimerControl, 0, {0, 0, 90, 0, 0, 0}),
        L(kTimerControl, 0, {1, 0, 0, 1, 0, 0}),
        L(kTimerControl, 0, {0, 0, 30, 0, 0, 1}),
        L(kTimerControl, 0, {1, 0, 0, 0, 1, 1}),
        L(kChangeGold, 0, {0, 0, 777}),
        L(kChangeItems, 0, {0, 0, 2, 0, 5}),
        L(kTeleportList, 0, {0, 1, 4, 4, 1, 3}),
        // The boat and the airship stand elsewhere, facing right and left;
        // the ship looks different, the battle music and the teleport's
        // transition are the game's own.
        L(kVehicleLocation, 0, {0, 0, 1, 20, 15, 2}),
        L(kVehicleLocation, 0, {2, 0, 1, 22, 4, 4}),
        L(kVehicleGraphic, 0, {1, 5}, "Ships"),
        L(kSystemMusic, 0, {0, 0, 90, 100, 50}, "Fight"),
        L(kScreenTransition, 0, {0, 7}),
        L(kPlayMusic, 0, {0, 80, 110, 40}, "Tune"),
        L(kHeroName, 0, {2}, "Borsa"),
        // Event 4 walks a forced route of its own, again and again.
        L(kMoveCharacter, 0, {4, 8, 1, 0, moves::kMoveDown, moves::kWait, moves::kMoveUp, moves::kWait}),
        SwitchOn(kSetUpDone),
    };
    if (inFlight) {
      lines.push_back(L(kVehicleLocation, 0, {2, 0, 1, 5, 5, 4}));
      lines.push_back(L(kVehicle, 0, {}));
    }
    page.Script.Clear();
    for (const TLcfEventScriptLine& line : lines) page.Script.Append(line);
    page.Script.Append(kEnd, 0, "", {});
    TLcfEventPageItem& done = setUp.Pages.GetOrCreate(2);
    done.Condition.Flags = kConditionSwitchA;
    done.Condition.SwitchAID = kSetUpDone;
  }
  // 4: stands still until the set-up gives it a forced route; its page
  // has the route's frequency.
  TLcfEventItem& route = map->Events.GetOrCreate(4);
  route.X = 14;
  route.Y = 14;
  route.Pages.Find(1)->Layer = static_cast<uint8_t>(TLcfEventLayer::Same);
  route.Pages.Find(1)->MoveFrequency = 3;

  // 5: touched once, saves into slot 1. 6: touched once, changes the game
  // and loads slot 1.
  const auto touched_once = [&](int32_t id, int32_t x, int32_t y, int32_t doneSwitch,
                                std::initializer_list<TLcfEventScriptLine> lines) {
    TLcfEventItem& event = map->Events.GetOrCreate(id);
    event.X = x;
    event.Y = y;
    TLcfEventPageItem& page = *event.Pages.Find(1);
    page.Trigger = static_cast<uint8_t>(TLcfEventTrigger::Touched);
    page.Layer = static_cast<uint8_t>(TLcfEventLayer::Same);
    SetScript(page, lines);
    TLcfEventPageItem& done = event.Pages.GetOrCreate(2);
    done.Condition.Flags = kConditionSwitchA;
    done.Condition.SwitchAID = doneSwitch;
    done.Layer = static_cast<uint8_t>(TLcfEventLayer::Same);
  };
  touched_once(5, kSaverX, kSaverY, kSavedByEvent,
               {SwitchOn(kSavedByEvent), SetVariable(kVariableSaveSlot, 1), L(kOpenSaveMenu, 0, {})});
  touched_once(6, kLoaderX, kLoaderY, kChangedByEvent,
               {SwitchOn(kChangedByEvent), L(kChangeGold, 0, {0, 0, 1000}), SetVariable(kChangedVariable, 42),
                L(kShowPicture, 0, {3, 0, 60, 60, 0, 100, 0, 0, 100, 100, 100, 100, 0, 0}, "Moon"),
                L(kTintScreen, 0, {100, 100, 100, 100, 0, 0}), SetVariable(kVariableSaveSlot, 1),
                SetVariable(kVariableEndAction, 1), L(kEndEventProcessing, 0, {})});
  // 7: once the counter has counted twelve times, a message.
  if (inFlight) {
    TLcfEventItem& message = map->Events.GetOrCreate(7);
    message.X = 2;
    message.Y = 1;
    TLcfEventPageItem& page = *message.Pages.Find(1);
    page.Condition.Flags = kConditionVariable;
    page.Condition.VariableID = kParallelCount;
    page.Condition.VariableValue = 12;
    page.Trigger = static_cast<uint8_t>(TLcfEventTrigger::AutoStart);
    SetScript(page, {L(kShowMessage, 0, {}, "The sun is up.")});
  }
  folder.WriteBytes("Map0001.lmu", map->SaveToBytes());
}

// A title that starts a new game at once and goes to the map. A new game's
// save goes into slot 9, for comparison; then the first hero loses the
// flags the database gives it, as a class change would take them away.
void StartAtOnce(TFormLcfGameMain& main) {
  main.SetScene(kSceneTitle, std::make_unique<CodeScene>([&main](int updates) {
                  if (updates != 1) return;
                  main.SaveData().NewGame();
                  main.SaveData().SaveGame(9);
                  TLcfgPlayerItem& ayla = World().Heroes->Get(1);
                  ayla.TwoWeapons = ayla.LockEquipment = ayla.AutoBattle = ayla.MightyGuard = false;
                  Game().System->Scene = kSceneField;
                }));
}

// --- Comparing ----------------------------------------------------------------------

// The state of a --state-out file without what only tells the run apart:
// its frames and passes.
TJson RunState(const std::string& path) {
  TJson state = TJson::Parse(TempFolder::ReadFile(path));
  TJson::TObject& fields = state.MutableObject();
  std::erase_if(fields, [](const auto& field) { return field.first == "frames" || field.first == "passes"; });
  return state;
}

// Every field of a save file, the header's time left out.
std::string SavedFields(const std::vector<uint8_t>& bytes) {
  TLcfgSaveData save(false);
  save.ReadFieldsFromBytes(bytes);
  save.Header().SaveTime = 0;
  return save.ToJson().Dump();
}

// The chunk of a save file's object.
std::vector<uint8_t> ChunkOf(const std::vector<uint8_t>& bytes, uint32_t id) {
  for (const TTopChunk& chunk : TopChunks(bytes)) {
    if (chunk.ID == id) return chunk.Payload;
  }
  ADD_FAILURE() << "no chunk " << id;
  return {};
}

// Loads slot 1 of a game folder into a fresh run of the player and saves it
// into slot 2 at once (--load 1 --save 0:2 --frames 0): the two files must
// differ in the header's time only. Returns the run's --state-out.
TJson LoadAndSaveAgain(const GameFolder& folder) {
  Program run(0);
  run.line.GameDir = folder.Path().string();
  run.line.LoadSlot = 1;
  run.line.Saves = {{0, 2}};
  run.line.StateOut = folder.File("loaded.json");
  EXPECT_EQ(run.Run(), 0) << ::testing::PrintToString(run.platform->Messages());
  const std::vector<uint8_t> saved = ReadFileBytes(folder.File("Save01.lsd"));
  const std::vector<uint8_t> again = ReadFileBytes(folder.File("Save02.lsd"));
  EXPECT_EQ(FirstDifference(SavedFields(again), SavedFields(saved)), "");
  const std::vector<TTopChunk> chunks = TopChunks(saved), chunks_again = TopChunks(again);
  EXPECT_EQ(chunks.size(), chunks_again.size());
  for (size_t i = 1; i < std::min(chunks.size(), chunks_again.size()); ++i) {
    EXPECT_EQ(chunks_again[i].Payload, chunks[i].Payload) << "chunk " << chunks[i].ID;
  }
  return RunState(run.line.StateOut);
}

// --- The tests ------------------------------------------------------------------------

TEST(SaveRoundTripTest, AGameInFullSwingComesBackTheSameAndSavesTheSameBytes) {
  constexpr long long kSaveFrame = 400;
  // Once the set-up has run and the airship has risen, the party flies
  // right for a while; then the message comes.
  const std::string walk = "120 Right down\n160 Right up\n";
  Program first(kSaveFrame);
  WriteGame(first.folder, true);
  first.line.StateOut = first.folder.File("saved.json");
  first.OnFrame = [&first](long long frame) {
    if (frame == kSaveFrame) first.main->SaveData().SaveGame(1);
  };
  ASSERT_EQ(first.Run(StartAtOnce, walk), 0) << ::testing::PrintToString(first.platform->Messages());
  const std::vector<uint8_t> saved = ReadFileBytes(first.folder.File("Save01.lsd"));
  const std::vector<uint8_t> new_game = ReadFileBytes(first.folder.File("Save09.lsd"));

  // The game really is in full swing: every object but the panorama (which
  // holds nothing of its own) differs from a new game's.
  for (uint32_t id = kSaveFirstChunk + 1; id <= kSaveLastChunk; ++id) {
    if (id == 112) continue;
    EXPECT_NE(ChunkOf(saved, id), ChunkOf(new_game, id)) << "chunk " << id << " is as in a new game";
  }
  const TJson saved_state = RunState(first.line.StateOut);
  ASSERT_NE(saved_state.Find("interpreter"), nullptr);
  EXPECT_TRUE(saved_state.Find("interpreter")->Find("message_wait")->AsBool("message_wait"));
  const TJson* player = saved_state.Find("player");
  ASSERT_TRUE(player != nullptr && player->IsObject());
  EXPECT_GT(player->Find("x")->AsInteger("x"), 5) << "the player has moved";
  EXPECT_EQ(player->Find("vehicle")->AsString("vehicle"), "airship");

  // Loaded into a reset game, and saved again at once.
  TJson loaded_state = LoadAndSaveAgain(first.folder);

  // The message window is not part of a save: a game saved while it shows
  // comes back with the interpreter still waiting and the window closed
  // (the save command and the menu both wait for the window, so only a save
  // from outside the game meets one).
  TJson expected_state = saved_state;
  for (TJson* state : {&loaded_state, &expected_state}) {
    for (auto& [key, value] : state->MutableObject()) {
      if (key != "interpreter") continue;
      std::erase_if(value.MutableObject(),
                    [](const auto& field) { return field.first == "message_shown" || field.first == "message_lines"; });
    }
  }
  EXPECT_EQ(FirstDifference(loaded_state.Dump(), expected_state.Dump()), "");
}

TEST(SaveRoundTripTest, AGameSavedAndLoadedByItsEventsCarriesOnAsAfterTheSave) {
  // The player walks right into the event that saves, then down into the
  // one that changes the game and loads the save.
  const std::string journey = "100 Right down\n200 Right up\n210 Down down\n300 Down up\n";
  constexpr int kPassesAfter = 40;

  // A first run to learn when the game saved and when it was back: the
  // frame counter of the save comes round again after the load.
  Program probe(700);
  WriteGame(probe.folder, false);
  ASSERT_EQ(probe.Run(StartAtOnce, journey), 0) << ::testing::PrintToString(probe.platform->Messages());
  TLcfgSaveData slot(false);
  slot.ReadFieldsFromBytes(ReadFileBytes(probe.folder.File("Save01.lsd")));
  ASSERT_TRUE(slot.System().GetSwitch(kSavedByEvent));
  ASSERT_FALSE(slot.System().GetSwitch(kChangedByEvent));
  // The player walked there on foot: its save, loaded and saved again,
  // gives the same bytes.
  static_cast<void>(LoadAndSaveAgain(probe.folder));
  const int32_t pivot = slot.System().FrameCount + kPassesAfter;
  long long after_save = 0, after_load = 0;
  for (size_t i = 0; i < probe.notes.size(); ++i) {
    if (probe.notes[i].frame_count != pivot) continue;
    if (after_save == 0) after_save = static_cast<long long>(i) + 1;
    after_load = static_cast<long long>(i) + 1;
  }
  ASSERT_GT(after_save, 0) << "no frame " << kPassesAfter << " passes after the save";
  ASSERT_GT(after_load, after_save + 64) << "the game was not loaded";
  // Between the two the loading event changed the game: the counter ran on
  // past them before it came back with the load.
  int32_t highest = 0;
  for (long long frame = after_save; frame < after_load; ++frame) {
    highest = std::max(highest, probe.notes[static_cast<size_t>(frame) - 1].frame_count);
  }
  EXPECT_GT(highest, pivot);

  // The same journey up to each of the two moments: what --state-out
  // shows, and every field of the game's objects.
  TJson states[2];
  std::string fields[2];
  for (int i = 0; i < 2; ++i) {
    SCOPED_TRACE(i == 0 ? "after the save" : "after the load");
    const long long last = i == 0 ? after_save : after_load;
    Program run(last);
    WriteGame(run.folder, false);
    run.line.StateOut = run.folder.File("state.json");
    std::vector<uint8_t> bytes;
    run.OnFrame = [&run, &bytes, last](long long frame) {
      if (frame == last) bytes = run.main->SaveData().SaveToBytes();
    };
    ASSERT_EQ(run.Run(StartAtOnce, journey), 0) << ::testing::PrintToString(run.platform->Messages());
    states[i] = RunState(run.line.StateOut);
    fields[i] = SavedFields(bytes);
  }
  EXPECT_EQ(FirstDifference(states[1].Dump(), states[0].Dump()), "");
  EXPECT_EQ(FirstDifference(fields[1], fields[0]), "");
  const TJson* frame_count = states[0].Find("frame_count");
  ASSERT_NE(frame_count, nullptr);
  EXPECT_EQ(frame_count->AsInteger("frame_count"), pivot);
  const TJson* switches = states[0].Find("switches_on");
  ASSERT_NE(switches, nullptr);
  EXPECT_EQ(switches->Dump(), TJson(TJson::TArray{TJson(kSetUpDone), TJson(kSavedByEvent)}).Dump())
      << "the loading event's change is gone";
}

}  // namespace
}  // namespace zorv::testing
