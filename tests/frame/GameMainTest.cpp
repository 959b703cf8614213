// The program's start-up and main loop, run in this process on the headless
// platform, with test scenes put in place of the title and other scenes.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "battle/LS_Battle.h"
#include "field/LS_Field.h"
#include "data/DataBaseObj.h"
#include "frame/GameMain.h"
#include "frame/GameTestSupport.h"
#include "frame/PlayerLaunch.h"
#include "graphics/ImageBuilders.h"
#include "platform/headless/HeadlessPlatform.h"
#include "battlers/LGD_Player.h"
#include "data/Json.h"
#include "field/LGD_PartyInfo.h"
#include "field/LGD_World.h"
#include "scenebase/GameContext.h"
#include "scenes/SaveData.h"
#include "windows/MessagePool.h"
#include "windows/MessageWindow.h"

namespace zorv {
namespace {

using testing::GameFolder;
using testing::OwnSettingsStore;

constexpr double kFrameMs = 1000.0 / 60.0;

// What a test scene saw at one of its calls.
struct Call {
  // The number under which the scene was installed, so that several scenes can share one log.
  int scene;
  char what;  // 'U' update, 'D' draw, 'R' reset
  // The system's counter, which starts again from 1 with each new game.
  int frame_count;
  // The display's count of finished waits, which runs on through a reset. Two calls with the same
  // value happened in the same frame.
  long long frames_waited;
  TKeySet pressed, triggered;
};

class Recorder {
 public:
  std::vector<Call> calls;
  // Copies the matching calls in the order they were made, so front() is the earliest and
  // neighbouring entries are consecutive calls of that kind.
  [[nodiscard]] std::vector<Call> Of(int scene, char what) const {
    std::vector<Call> out;
    for (const Call& c : calls) {
      if (c.scene == scene && c.what == what) out.push_back(c);
    }
    return out;
  }
};

// A scene that logs its calls and runs the test's code in its update.
class TestScene final : public TLcfScene {
 public:
  // The callback receives the number of the current update, 1 for the first. The count belongs to
  // the object and Reset leaves it alone, so after an F12 restart it goes on instead of returning
  // to 1.
  TestScene(int number, Recorder& log, std::function<void(int updates)> onUpdate = nullptr)
      : number_(number), log_(log), on_update_(std::move(onUpdate)) {}
  void Reset() override {
    TLcfScene::Reset();
    Log('R');
  }
  void Update() override {
    // Logged before the test's code runs, so the entry holds the state on entering the update and
    // exists even when that code throws, switches the scene or is cut short by a reset.
    Log('U');
    ++updates_;
    if (on_update_) on_update_(updates_);
  }
  void Draw() override {
    Log('D');
    TAuroraBoard& board = Game().Display->Board();
    // Full brightness and a pattern over the whole board make the frame recognisable in a
    // screenshot.
    board.Brightness = 100;
    for (int y = 0; y < board.Height(); ++y) {
      for (int x = 0; x < board.Width(); ++x) board.Row(y)[x] = Pattern(x, y);
    }
  }
  // On a 320 by 240 board the values run from 1 to 319 * 200 + 239 * 7 + 1 = 65474. They fit in 16
  // bits without wrapping, and no pixel is 0, so the picture differs from a black one everywhere.
  static uint16_t Pattern(int x, int y) { return static_cast<uint16_t>(x * 200 + y * 7 + 1); }

 private:
  void Log(char what) {
    // Reads the counters and keys through the global game context, so a scene can only log while a
    // program is running.
    log_.calls.push_back({number_, what, Game().System->FrameCount, Game().Display->FramesWaited(),
                          Game().Input->Pressed(), Game().Input->Triggered()});
  }
  int number_;
  // Only a reference: the recorder has to outlive every call the main loop makes to this scene.
  Recorder& log_;
  std::function<void(int)> on_update_;
  int updates_ = 0;
};

// One run of the player on the headless platform in a game folder of its own.
class Program {
 public:
  explicit Program(std::vector<std::string> positional = {}, long long frames = 120) {
    // Points the player at the temporary folder, so files a test writes there before Run are the
    // ones the game loads.
    line.GameDir = folder.Path().string();
    line.Headless = true;
    line.Frames = frames;
    line.Positional = std::move(positional);
  }

  // Builds the player, lets `setUp` put scenes in, and runs it to the end.
  int Run(const std::function<void(TFormLcfGameMain&)>& setUp = nullptr, const std::string& script = "") {
    // The platform and main members go in empty and are filled before the first callback uses
    // them. They stay set afterwards, which is how tests inspect messages, scenes and counters
    // once Run has returned the exit code.
    return testing::RunHeadlessPlayer(
        line, script, platform, main,
        [this, setUp] {
          // Note what the game was given at start.
          test_play = Game().TestPlayMode;
          // Both modes are copied out here because Game() is meant for use during the run, while
          // the tests compare them after it.
          battle_test = Game().BattleTestMode;
          if (setUp) setUp(*main);
        },
        [this] {
          // The count is taken before the test's own hook, so whatever OnWait does cannot alter
          // the entry for this wait.
          presents_at_wait.push_back(platform->PresentCount());
          if (OnWait) OnWait(main->Display()->FramesWaited());
        });
  }

  OwnSettingsStore store;
  GameFolder folder;
  TCommandLine line;
  // Not owned here, and null until Run has built the player.
  platform::HeadlessPlatform* platform = nullptr;
  std::unique_ptr<TFormLcfGameMain> main;
  // Declared after main and therefore destroyed before it. The scenes main owns still refer to the
  // log at that point, so a test scene must not log from its destructor.
  Recorder log;
  bool test_play = false, battle_test = false;
  // The platform's present count at the start of each wait (index = frame - 1).
  std::vector<int> presents_at_wait;
  // Looked up anew at each wait, so it may be left empty or set at any time before it is needed.
  std::function<void(long long frame)> OnWait;
};

TEST(GameMainTest, ResetGameWaitsTwentyFramesThenStartsTheTitle) {
  Program program;
  ASSERT_EQ(program.Run([&](TFormLcfGameMain& main) {
    main.SetScene(kSceneTitle, std::make_unique<TestScene>(kSceneTitle, program.log));
  }),
            0);
  const std::vector<Call> updates = program.log.Of(kSceneTitle, 'U');
  ASSERT_FALSE(updates.empty());
  // The opening pause takes 20 waits, so the first update sees 20 and, with a limit of 120 frames,
  // the last sees 119: 100 updates. The pause itself does not count as frames of the game.
  EXPECT_EQ(updates.front().frames_waited, 20);
  EXPECT_EQ(updates.front().frame_count, 1);
  // One update a frame until the run's 120 frames are over.
  EXPECT_EQ(updates.size(), 100u);
  EXPECT_EQ(program.main->System().FrameCount, 100);
  EXPECT_EQ(program.main->Passes(), 100);
  // Starting the program resets the title once; later tests therefore expect a second 'R' entry
  // only when F12 was pressed.
  EXPECT_EQ(program.log.Of(kSceneTitle, 'R').size(), 1u);
  EXPECT_EQ(program.platform->Title(), "Frame Test");
}

TEST(GameMainTest, SceneThatSwitchesIsNotDrawnAndTheNextUpdatesInTheSameFrame) {
  Program program;
  // A script line names the frame first. Frame 25 is the one after 24 waits, hence the 24 expected
  // below.
  const std::string script = "25 Z tap\n";
  ASSERT_EQ(program.Run(
                [&](TFormLcfGameMain& main) {
                  main.SetScene(kSceneTitle, std::make_unique<TestScene>(kSceneTitle, program.log, [&](int) {
                                  // Triggered is true only in the pass where the key is new, so
                                  // the title leaves exactly once.
                                  if (Game().Input->Triggered().Has(KeyDecision)) Game().System->Scene = kSceneSaveFile;
                                }));
                  // Leaves at once: a pass that only switches.
                  main.SetScene(kSceneSaveFile, std::make_unique<TestScene>(kSceneSaveFile, program.log, [](int) {
                                  Game().System->Scene = kSceneName;
                                }));
                  main.SetScene(kSceneName, std::make_unique<TestScene>(kSceneName, program.log));
                },
                script),
            0);
  const std::vector<Call> title = program.log.Of(kSceneTitle, 'U');
  const std::vector<Call> save = program.log.Of(kSceneSaveFile, 'U');
  const std::vector<Call> name = program.log.Of(kSceneName, 'U');
  ASSERT_FALSE(title.empty());
  ASSERT_EQ(save.size(), 1u);
  ASSERT_FALSE(name.empty());
  // The title updates after 20, 21, 22, 23 and 24 waits, so its switching pass has count 5. The
  // save scene then gets count 6 and the name scene count 7, all three still after 24 waits.
  const Call& switching = title.back();
  EXPECT_TRUE(switching.triggered.Has(KeyDecision));
  EXPECT_EQ(switching.frames_waited, 24);
  // The next scenes update in the same frame, each pass counted.
  EXPECT_EQ(save[0].frames_waited, switching.frames_waited);
  EXPECT_EQ(name[0].frames_waited, switching.frames_waited);
  EXPECT_EQ(save[0].frame_count, switching.frame_count + 1);
  EXPECT_EQ(name[0].frame_count, switching.frame_count + 2);
  // The key that made the switch is still held but not new again.
  EXPECT_TRUE(save[0].pressed.Has(KeyDecision));
  EXPECT_FALSE(save[0].triggered.Has(KeyDecision));
  // Neither the scene that left nor the one that only passed through drew.
  EXPECT_EQ(program.log.Of(kSceneTitle, 'D').size(), title.size() - 1);
  EXPECT_TRUE(program.log.Of(kSceneSaveFile, 'D').empty());
  const std::vector<Call> name_draws = program.log.Of(kSceneName, 'D');
  ASSERT_FALSE(name_draws.empty());
  // The scene that finally stays is drawn in the same pass as its first update, so the frame of
  // the switch still shows a picture.
  EXPECT_EQ(name_draws[0].frame_count, name[0].frame_count);
  EXPECT_EQ(name[1].frame_count, name[0].frame_count + 1);
  EXPECT_EQ(name[1].frames_waited, name[0].frames_waited + 1);
  EXPECT_EQ(program.main->System().FrameCount, program.main->Passes());
  // A pass is one scene update, whether or not it draws or ends the frame. That is why the passes
  // can outnumber the frames.
  EXPECT_EQ(program.main->Passes(), static_cast<long long>(title.size() + save.size() + name.size()));
}

TEST(GameMainTest, SceneThatSetsItselfChangesNothing) {
  Program program({}, 40);
  ASSERT_EQ(program.Run([&](TFormLcfGameMain& main) {
    // Writes the current scene's number in every update. A switch is a change of the number, not
    // the act of assigning it; were this taken for a switch, the scene would go undrawn and update
    // again within the same frame.
    main.SetScene(kSceneTitle, std::make_unique<TestScene>(kSceneTitle, program.log,
                                                           [](int) { Game().System->Scene = kSceneTitle; }));
  }),
            0);
  const std::vector<Call> updates = program.log.Of(kSceneTitle, 'U');
  // 40 frames less the 20 of the opening pause.
  ASSERT_EQ(updates.size(), 20u);
  EXPECT_EQ(program.log.Of(kSceneTitle, 'D').size(), updates.size());
  for (size_t i = 1; i < updates.size(); ++i) EXPECT_EQ(updates[i].frames_waited, updates[i - 1].frames_waited + 1);
}

TEST(GameMainTest, FarBehindTheSceneUpdatesWithoutDrawing) {
  Program program({}, 60);
  ASSERT_EQ(program.Run([&](TFormLcfGameMain& main) {
    main.SetScene(kSceneTitle, std::make_unique<TestScene>(kSceneTitle, program.log, [&](int updates) {
                    // At 60 frames a second 200 ms is 12 frame times. One of them is the frame now
                    // running, which leaves the game 11 behind when the main loop decides whether
                    // to draw.
                    if (updates == 5) program.platform->AdvanceClock(200);  // a slow frame
                  }));
  }),
            0);
  const std::vector<Call> updates = program.log.Of(kSceneTitle, 'U');
  const std::vector<Call> draws = program.log.Of(kSceneTitle, 'D');
  // 60 frames less 20: being behind costs pictures, never updates.
  ASSERT_EQ(updates.size(), 40u);
  std::vector<int> undrawn;
  for (const Call& u : updates) {
    bool drawn = false;
    // An update and its draw share a frame count, and within a single game no count repeats, so
    // the count pairs them up.
    for (const Call& d : draws) drawn = drawn || d.frame_count == u.frame_count;
    if (!drawn) undrawn.push_back(u.frame_count);
  }
  // 11 and then 10 frames behind: not drawn; 9 behind: drawn again.
  EXPECT_EQ(undrawn, std::vector<int>({5, 6}));
  // The counts rise by one without a gap, so the undrawn passes were counted too.
  for (size_t i = 1; i < updates.size(); ++i) EXPECT_EQ(updates[i].frame_count, updates[i - 1].frame_count + 1);
}

TEST(GameMainTest, FieldSceneWithForceDrawIsDrawnEvenWhenBehind) {
  // Both runs are identical but for the flag, so a difference in frame 23 can only come from
  // ForceDraw.
  for (bool force : {true, false}) {
    SCOPED_TRACE(force ? "ForceDraw" : "no ForceDraw");
    Program program({}, 40);
    ASSERT_EQ(program.Run([&](TFormLcfGameMain& main) {
      main.SetScene(kSceneTitle, std::make_unique<TestScene>(kSceneTitle, program.log, [&, force](int updates) {
                      // The third update falls in frame 23, since the title starts in frame 21.
                      if (updates != 3) return;
                      program.platform->AdvanceClock(200);
                      Game().System->Scene = kSceneField;
                      // This is the program's real field scene, as SetScene accepts no replacement
                      // for it. It keeps no call log, which is why this test counts presents
                      // instead of 'D' entries.
                      auto* field = static_cast<TLcfFieldScene*>(program.main->Scene(kSceneField));
                      field->ForceDraw = force;
                      field->Shown = true;  // no fade-in: only the main loop's rule is under test
                    }));
    }),
              0);
    // Frames 21, 22 draw the title; frame 23 switches to the field while 11
    // frames behind; frame 24 is 10 behind; frame 25 is on schedule again.
    const std::vector<int>& presents = program.presents_at_wait;
    ASSERT_GE(presents.size(), 26u);
    // Entry frame - 1 is the present count when that frame's wait began. Subtracting the entry
    // before it leaves what was presented in between: for frame 23, presents[22] - presents[21],
    // which is 1 if the frame was drawn and 0 if not.
    const auto drawn_in = [&](int frame) { return presents[frame - 1] - presents[frame - 2] == 1; };
    EXPECT_TRUE(drawn_in(22));
    EXPECT_EQ(drawn_in(23), force);
    // Undrawn in both runs: the flag forces a single picture and does not carry over to the next
    // late frame.
    EXPECT_FALSE(drawn_in(24));
    EXPECT_TRUE(drawn_in(25));
    // The flag was used up, so a scene that wants another forced picture has to set it again.
    EXPECT_FALSE(static_cast<TLcfFieldScene*>(program.main->Scene(kSceneField))->ForceDraw);
  }
}

TEST(GameMainTest, F12RestartsTheGameAfterItIsReleasedAndTwentyFramesMore) {
  struct Case {
    std::string script;
    long long released_at_wait;  // the wait at whose start F12 goes up
  };
  // The first case releases the key at once, the second holds it for thirty frames. The pause is
  // counted from the release, so the restarts come after 50 + 20 = 70 and 79 + 20 = 99 waits.
  for (const Case& c : {Case{"50 F12 tap\n", 50}, Case{"50 F12 down\n80 F12 up\n", 79}}) {
    SCOPED_TRACE(c.script);
    Program program({}, 160);
    ASSERT_EQ(program.Run(
                  [&](TFormLcfGameMain& main) {
                    main.SetScene(kSceneTitle, std::make_unique<TestScene>(kSceneTitle, program.log));
                  },
                  c.script),
              0);
    EXPECT_TRUE(program.platform->Messages().empty());
    const std::vector<Call> resets = program.log.Of(kSceneTitle, 'R');
    ASSERT_EQ(resets.size(), 2u);
    // The reset itself happens in the frame of the key press, after 49 waits, however long the key
    // stays down.
    EXPECT_EQ(resets[1].frames_waited, 49);
    const std::vector<Call> updates = program.log.Of(kSceneTitle, 'U');
    const Call* restart = nullptr;
    for (const Call& u : updates) {
      // Skips the updates of the first game. The pointer refers into updates, which is not changed
      // after this, so it remains valid below.
      if (u.frames_waited > 49) {
        restart = &u;
        break;
      }
    }
    ASSERT_NE(restart, nullptr);
    EXPECT_EQ(restart->frames_waited, c.released_at_wait + 20);
    EXPECT_EQ(restart->frame_count, 1);  // a new game counts its frames anew
    // Black and nothing presented from the reset to the restart.
    const std::vector<int>& presents = program.presents_at_wait;
    // Compares the last wait before the restart with the one that began right after the reset, for
    // example presents[69] with presents[49] in the first case. Equal counts mean that nothing was
    // shown in between.
    EXPECT_EQ(presents[restart->frames_waited - 1], presents[49]);
    // Passes keeps counting over a reset, so it covers the updates of both games, while FrameCount
    // covers the second alone: 160 - 70 = 90 or 160 - 99 = 61.
    EXPECT_EQ(program.main->Passes(), static_cast<long long>(updates.size()));
    EXPECT_EQ(program.main->System().FrameCount, 160 - restart->frames_waited);
  }
}

TEST(GameMainTest, AResetEmptiesTheMessagePoolAndClosesTheMessageWindow) {
  Program program({}, 120);
  // Per update of the title: frames waited, pool lines, window set up.
  struct Seen {
    long long frame;
    int lines;
    bool window;
  };
  std::vector<Seen> seen;
  ASSERT_EQ(program.Run(
                [&](TFormLcfGameMain& main) {
                  main.SetScene(kSceneTitle, std::make_unique<TestScene>(kSceneTitle, program.log, [&](int updates) {
                                  // Noted before anything is added, so each entry shows what the
                                  // previous update left behind; the first update's additions
                                  // appear in seen[1].
                                  seen.push_back({Game().Display->FramesWaited(), World().MessagePool->Count(),
                                                  World().MessageWindow->IsSetUp()});
                                  if (updates != 1) return;
                                  // What a level-up leaves behind.
                                  World().MessagePool->Add("Ann reached level 2.");
                                  World().MessagePool->Add("Ann learned Heal.");
                                  World().MessageWindow->Setup(0, 160, 320, 80, false);
                                }));
                },
                "30 F12 tap\n"),
            0);
  EXPECT_TRUE(program.platform->Messages().empty());
  ASSERT_GE(seen.size(), 3u);
  // Establishes that the lines and the window survive an ordinary frame. Without this, finding
  // them gone after the restart would not prove that the reset removed them.
  EXPECT_EQ(seen[1].lines, 2);
  EXPECT_TRUE(seen[1].window);
  const Seen* restart = nullptr;
  for (const Seen& s : seen) {
    // F12 acts in frame 30, after 29 waits, so a later entry belongs to the new game.
    if (s.frame > 29) {
      restart = &s;
      break;
    }
  }
  ASSERT_NE(restart, nullptr);
  EXPECT_EQ(restart->lines, 0);
  EXPECT_FALSE(restart->window);
}

TEST(GameMainTest, SlotQueryWithoutHero99WritesTheHeaderValuesAndGoesOn) {
  // The test database has hero 1 alone.
  Program program({}, 40);
  // Start values that neither the query nor the placeholders below produce, so an update that
  // never ran cannot pass the checks.
  int query = -1, level = -1, hp = -1;
  ASSERT_EQ(program.Run([&](TFormLcfGameMain& main) {
    main.SetScene(kSceneTitle, std::make_unique<TestScene>(kSceneTitle, program.log, [&](int updates) {
                    if (updates != 1) return;
                    TLcfgSystem& system = *Game().System;
                    // The party needs its hero before the save, because the level and HP compared
                    // below come from the header written for slot 3.
                    program.main->SaveData().PartyInfo().AddMember(1);
                    program.main->SaveData().SaveGame(3);
                    // Placeholders that no hero has, which shows that the query overwrites both
                    // variables.
                    system.SetVariable(kVariableSlotLevel, -5);
                    system.SetVariable(kVariableSlotHp, -5);
                    // Storing a slot number here runs the query at once. By the next line the
                    // variable no longer holds the 3 but the answer, and the level and HP
                    // variables are filled, so all three can be read without waiting a frame.
                    system.SetVariable(kVariableSlotQuery, 3);
                    query = system.GetVariable(kVariableSlotQuery);
                    level = system.GetVariable(kVariableSlotLevel);
                    hp = system.GetVariable(kVariableSlotHp);
                  }));
  }),
            0);
  EXPECT_TRUE(program.platform->Messages().empty());
  EXPECT_EQ(query, 1);
  const TLcfgPlayerItem& hero = *program.main->SaveData().Heroes().Find(1);
  EXPECT_EQ(level, hero.Level);
  EXPECT_EQ(hp, hero.HP);
}

TEST(GameMainTest, F12DuringATransitionUnwindsIt) {
  Program program({}, 120);
  int transitions_ended = 0;
  ASSERT_EQ(program.Run(
                [&](TFormLcfGameMain& main) {
                  main.SetScene(kSceneTitle, std::make_unique<TestScene>(kSceneTitle, program.log, [&](int updates) {
                                  // The update count is not reset with the game. Update 1 opens
                                  // the first game and is cut off inside its transition, so update
                                  // 2 is the first of the second game.
                                  if (updates > 2) return;  // the first update of each game
                                  Game().Display->Board().Brightness = 100;
                                  Game().Display->Board().Clear();
                                  static_cast<TLcfScene*>(program.main->Scene(kSceneTitle))->ShowScreen(1);
                                  // Reached only when ShowScreen returns normally. The transition
                                  // does its own waiting, and F12 during one of those waits leaves
                                  // the update without coming back here.
                                  ++transitions_ended;
                                }));
                },
                "30 F12 tap\n"),
            0);
  EXPECT_TRUE(program.platform->Messages().empty());
  // The transition began after frame 20 and was cut short at frame 29; after
  // the reset the scene starts over and its second transition runs through.
  const std::vector<Call> resets = program.log.Of(kSceneTitle, 'R');
  ASSERT_EQ(resets.size(), 2u);
  EXPECT_EQ(resets[1].frames_waited, 29);
  EXPECT_EQ(transitions_ended, 1);
  const std::vector<Call> updates = program.log.Of(kSceneTitle, 'U');
  ASSERT_GE(updates.size(), 2u);
  // The tap at frame 30 is released at wait 30, and the restart follows 20 frames later.
  EXPECT_EQ(updates[1].frames_waited, 30 + 20);
  EXPECT_EQ(updates[1].frame_count, 1);
}

TEST(GameMainTest, ClosingTheWindowEndsSilentlyAndWritesTheState) {
  // The limit of 1000 frames lies far beyond the tenth update, so it is the close request that
  // ends the run.
  Program program({}, 1000);
  program.line.StateOut = program.folder.File("state.json");
  ASSERT_EQ(program.Run([&](TFormLcfGameMain& main) {
    main.SetScene(kSceneTitle, std::make_unique<TestScene>(kSceneTitle, program.log, [&](int updates) {
                    if (updates == 10) program.platform->RequestClose();
                  }));
  }),
            0);
  EXPECT_TRUE(program.platform->Messages().empty());
  // The update that asks for the close is the last one, and it still counts as a pass in the state
  // written below.
  EXPECT_EQ(program.log.Of(kSceneTitle, 'U').size(), 10u);
  const std::string state = program.folder.Read("state.json");
  // The comma belongs to the searched text: it keeps 10 from matching a longer number such as 100.
  EXPECT_NE(state.find("\"passes\": 10,"), std::string::npos) << state;
  EXPECT_NE(state.find("\"frame_count\": 10,"), std::string::npos) << state;
  EXPECT_NE(state.find("\"scene\": 6,"), std::string::npos) << state;
}

TEST(GameMainTest, StateListsEveryNonZeroVariableInOrder) {
  Program program({}, 30);
  program.line.StateOut = program.folder.File("state.json");
  constexpr int kCount = 50000;
  // Every third variable stays 0, and so do the reserved ones (setting the
  // slot query would store its answer); the others get values of both signs.
  auto value_of = [](int id) {
    // Outside the reserved range, 4 gives -4, 5 gives 35 and 6 gives 0. Gaps and both signs
    // therefore alternate over the whole list.
    if (id % 3 == 0 || (id >= kVariableEndAction && id <= kVariableSlotHp)) return 0;
    return id % 2 == 0 ? -id : id * 7;
  };
  ASSERT_EQ(program.Run([&](TFormLcfGameMain& main) {
    main.SetScene(kSceneTitle, std::make_unique<TestScene>(kSceneTitle, program.log, [&](int updates) {
                    // One pass is enough, and the values are still in place when the state is
                    // written at the end.
                    if (updates != 1) return;
                    for (int id = 1; id <= kCount; ++id) Game().System->SetVariable(id, value_of(id));
                  }));
  }),
            0);
  const TJson state = TJson::Parse(program.folder.Read("state.json"));
  const TJson* variables = state.Find("variables");
  ASSERT_NE(variables, nullptr);
  const TJson::TObject& listed = variables->AsObject("variables");
  // Walks the expected and the listed variables side by side; next moves on only for an id whose
  // value is not 0. A missing, misplaced or surplus entry shows up as a wrong key at the first
  // position where the lists differ.
  size_t next = 0;
  for (int id = 1; id <= kCount; ++id) {
    if (value_of(id) == 0) continue;
    // Has to come before the lines that index the list, which would otherwise read past its end.
    ASSERT_LT(next, listed.size()) << "variable " << id << " is missing";
    ASSERT_EQ(listed[next].first, std::to_string(id));
    ASSERT_EQ(listed[next].second.AsInteger("value"), value_of(id));
    ++next;
  }
  // Catches entries left over after the last expected one, which the loop cannot see.
  EXPECT_EQ(next, listed.size()) << "more variables listed than set";
}

TEST(GameMainTest, ErrorInASceneIsShownAndEndsTheProgram) {
  Program program({}, 1000);
  EXPECT_EQ(program.Run([&](TFormLcfGameMain& main) {
    main.SetScene(kSceneTitle, std::make_unique<TestScene>(kSceneTitle, program.log, [](int updates) {
                    if (updates == 3) throw std::runtime_error("Event script referenced a switch that does not exist.");
                  }));
  }),
            1);
  // The exception's text reaches the player unchanged, and the program ends with code 1.
  EXPECT_EQ(program.platform->Messages(),
            std::vector<std::string>({"Event script referenced a switch that does not exist."}));
  // The third update was logged before it threw, and no further update follows.
  EXPECT_EQ(program.log.Of(kSceneTitle, 'U').size(), 3u);
}

// A database in which the battle tests below can really be fought: one
// hero in the test party, monster groups 1, 3 and 12 of one monster,
// terrains 1 to 9, and the backdrops "Arena" and "Cave".
std::unique_ptr<TLcfDataBase> BattleReadyDatabase() {
  auto database = std::make_unique<TLcfDataBase>();
  database->System.TestPlayers.Append().PlayerID = 1;
  database->System.BattleTestBackdrop = "Arena";
  database->Monsters.GetOrCreate(1).Name = "Slime";
  // Each group needs a member that refers to an existing monster, here the one with id 1 created
  // above.
  for (int32_t id : {1, 3, 12}) database->MonsterGroups.GetOrCreate(id).Members.Append().MonsterID = 1;
  for (int32_t id = 1; id <= 9; ++id) database->Terrain.GetOrCreate(id);
  return database;
}

void WriteBattleReadyGame(const testing::GameFolder& folder, TLcfDataBase& database) {
  // Has to happen before the program runs, since the database is loaded at start-up.
  folder.WriteBytes("ZORV_RT.ldb", database.SaveToBytes());
  for (const char* name : {"Backdrop/Arena.xyz", "Backdrop/Cave.xyz"}) {
    // The unpacked content of an XYZ picture: a palette of 256 colours with 3 bytes each, then one
    // index byte per pixel, here 2 * 2 = 4. The size has to agree with the dimensions given to
    // BuildXyz.
    test::Bytes plain(256 * 3 + 4, 0);
    const test::Bytes xyz = test::BuildXyz(2, 2, plain);
    folder.WriteBytes(name, std::vector<uint8_t>(xyz.begin(), xyz.end()));
  }
}

struct ArgumentCase {
  std::vector<std::string> args;
  bool test_play, battle_test, full_screen;
  int scene;
};

TEST(GameMainTest, ArgumentsChooseTestPlayBattleTestAndWindow) {
  // The words count by place and exact case. "Window" works only as the third argument, so it is
  // ignored as the first, and "window" leaves the game in full screen. The mode is read from the
  // first word alone; "battletest" in the wrong case starts a normal game. A battle test also
  // counts as test play.
  const std::vector<ArgumentCase> cases = {
      {{}, false, false, true, kSceneTitle},
      {{"TestPlay", "HideTitle", "Window"}, true, false, false, kSceneTitle},
      {{"TestPlay"}, true, false, true, kSceneTitle},
      {{"testplay", "HideTitle", "Window"}, false, false, false, kSceneTitle},
      {{"TestPlay", "", "window"}, true, false, true, kSceneTitle},
      {{"Window"}, false, false, true, kSceneTitle},
      {{"", "", "Window"}, false, false, false, kSceneTitle},
      {{"battletest", "x", "Window", "1", "0", "0", "1"}, false, false, false, kSceneTitle},
      {{"BATTLETEST", "x", "Window", "1", "0", "0", "1"}, false, false, false, kSceneTitle},
      {{"BattleTest", "x", "Window", "3", "0", "2", "1"}, true, true, false, kSceneBattle},
      {{"BattleTest", "x", "", "3", "0", "2", "1"}, true, true, true, kSceneBattle},
  };
  for (const ArgumentCase& c : cases) {
    std::string joined;
    for (const std::string& a : c.args) joined += "'" + a + "' ";
    SCOPED_TRACE(joined);
    // No scenes are put in here, so the real title and battle scenes run for the 30 frames.
    Program program(c.args, 30);
    WriteBattleReadyGame(program.folder, *BattleReadyDatabase());
    EXPECT_EQ(program.Run(), 0);
    EXPECT_EQ(program.test_play, c.test_play);
    EXPECT_EQ(program.battle_test, c.battle_test);
    EXPECT_EQ(program.platform->FullScreen(), c.full_screen);
    EXPECT_EQ(program.main->System().Scene, c.scene);
    EXPECT_TRUE(program.platform->Messages().empty());
  }
}

TEST(GameMainTest, BattleTestReadsGroupFormationConditionAndTerrain) {
  // After the first three words come the group, the formation, the condition and the terrain, in
  // that order. A leading plus sign is accepted, so "+7" is terrain 7.
  Program program({"BattleTest", "HideTitle", "Window", "12", "1", "4", "+7"}, 30);
  WriteBattleReadyGame(program.folder, *BattleReadyDatabase());
  ASSERT_EQ(program.Run(), 0);
  auto& battle = static_cast<TLcfBattleScene&>(*program.main->Scene(kSceneBattle));
  EXPECT_EQ(battle.MonsterGroupId, 12);
  EXPECT_EQ(battle.Formation, 1);
  // A pincer needs the automatic placement; without it the battle falls
  // back to a back attack as it starts.
  EXPECT_EQ(battle.BattleCondition, 2);
  EXPECT_EQ(battle.TerrainId, 7);
  EXPECT_TRUE(battle.EscapeAllowed);
}

TEST(GameMainTest, BattleTestBackdropIsTheTerrainsOnlyWithFormulaPlacementInANormalFormation) {
  const struct {
    // Of the values tried here only 1 lets the terrain decide the backdrop, and then only with
    // formation 0. Terrain 0 names no terrain and keeps the battle test's own "Arena".
    int auto_placement;
    const char* formation;
    const char* terrain;
    const char* backdrop;
  } cases[] = {
      {1, "0", "2", "Cave"}, {1, "0", "0", "Arena"}, {0, "0", "2", "Arena"}, {1, "1", "2", "Arena"},
      {2, "0", "2", "Arena"}, {1, "3", "9", "Arena"},  // terrain 9 is never looked up
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string("placement ") + std::to_string(c.auto_placement) + ", formation " + c.formation +
                 ", terrain " + c.terrain);
    Program program({"BattleTest", "", "Window", "1", c.formation, "0", c.terrain}, 30);
    auto database = BattleReadyDatabase();
    // The database is finished before it is saved to the folder, because the program sees only the
    // written bytes.
    database->Battle.AutoPlacement = c.auto_placement;
    database->Terrain.GetOrCreate(2).BackdropName = "Cave";
    WriteBattleReadyGame(program.folder, *database);
    ASSERT_EQ(program.Run(), 0);
    EXPECT_EQ(static_cast<TLcfBattleScene&>(*program.main->Scene(kSceneBattle)).BackdropName, c.backdrop);
  }
  // A terrain whose backdrop is asked for but that does not exist.
  Program program({"BattleTest", "", "Window", "1", "0", "0", "9"}, 30);
  auto database = std::make_unique<TLcfDataBase>();
  database->Battle.AutoPlacement = 1;
  program.folder.WriteBytes("ZORV_RT.ldb", database->SaveToBytes());
  EXPECT_EQ(program.Run(), 1);
  EXPECT_EQ(program.platform->Messages(),
            std::vector<std::string>({"Event script referenced a monster group that does not exist."}));
}

TEST(GameMainTest, BattleTestWithANonNumberIsTheMonsterGroupError) {
  // The values must be whole decimal numbers that fit: hexadecimal, fractions, empty text and
  // 99999999999, which exceeds 32 bits, are all refused. With the terrain left out, its argument
  // reads as empty and fails in the same way.
  const std::vector<std::vector<std::string>> cases = {
      {"BattleTest", "", "", "abc", "0", "0", "1"},
      {"BattleTest", "", "", "", "0", "0", "1"},
      {"BattleTest", "", "", "1", "0x1", "0", "1"},
      {"BattleTest", "", "", "1", "0", "1.5", "1"},
      {"BattleTest", "", "", "1", "0", "0"},
      {"BattleTest", "", "", "99999999999", "0", "0", "1"},
      {"BattleTest"},
  };
  for (const std::vector<std::string>& args : cases) {
    // The size checks keep the label from indexing past short lists: the one with six entries has
    // no args[6], and the last has no args[3].
    SCOPED_TRACE(args.size() > 3 ? args[3] + " " + (args.size() > 6 ? args[6] : "(6 args)") : "(no group)");
    Program program(args, 100);
    EXPECT_EQ(program.Run(), 1);
    EXPECT_EQ(program.platform->Messages(),
              std::vector<std::string>({"Event script referenced a monster group that does not exist."}));
  }
}

TEST(GameMainTest, BattleTestEndsWhenTheBattleLeavesItsScene) {
  Program program({"BattleTest", "", "Window", "1", "0", "0", "1"}, 500);
  WriteBattleReadyGame(program.folder, *BattleReadyDatabase());
  // Changes the scene from outside, in the middle of the battle's own waits, as if the battle had
  // been lost.
  program.OnWait = [&](long long frame) {
    if (frame == 40) program.main->System().Scene = kSceneGameOver;
  };
  ASSERT_EQ(program.Run([&](TFormLcfGameMain& main) {
    main.SetScene(kSceneGameOver, std::make_unique<TestScene>(kSceneGameOver, program.log));
  }),
            0);
  // The game over scene is installed and selected, yet never updates: in a battle test, leaving
  // the battle ends the program instead of switching.
  EXPECT_TRUE(program.log.Of(kSceneGameOver, 'U').empty());
  // The battle's own frames (its opening transition and waits) go on to the
  // end of its update; then the program ends, long before its 500 frames.
  EXPECT_GE(program.main->Display()->FramesWaited(), 40);
  EXPECT_LT(program.main->Display()->FramesWaited(), 100);
}

TEST(GameMainTest, MissingRuntimePackageIsReportedAndEndsWithCodeOne) {
  Program program;
  // Without FullPackageFlag the game depends on the runtime package, and this folder has none.
  program.folder.Write("ZORV_RT.ini", "[ZORV_RT]\nGameTitle=No Package\n");
  EXPECT_EQ(program.Run(), 1);
  EXPECT_EQ(program.platform->Messages(),
            std::vector<std::string>({"The Zorvkit Runtime Package is not present or not registered."}));
  // The check comes before the display is made, so after this failure main exists but its display
  // does not.
  EXPECT_EQ(program.main->Display(), nullptr);
  EXPECT_EQ(program.main->Passes(), 0);

  // With the package inside the game folder the game starts.
  Program with_package({}, 30);
  with_package.folder.Write("ZORV_RT.ini", "[ZORV_RT]\nGameTitle=Packaged\n");
  // An empty directory is enough for the package to be found.
  std::filesystem::create_directories(with_package.folder.Path() / "RTP");
  EXPECT_EQ(with_package.Run([&](TFormLcfGameMain& main) {
    main.SetScene(kSceneTitle, std::make_unique<TestScene>(kSceneTitle, with_package.log));
  }),
            0);
  EXPECT_TRUE(with_package.platform->Messages().empty());
  // 30 frames less the 20 of the opening pause.
  EXPECT_EQ(with_package.main->Passes(), 10);
}

TEST(GameMainTest, TitleComesFromTheSettingsFile) {
  struct Case {
    std::string ini, title;
  };
  // Section and key names match in any case, and blanks around the title are dropped. A title
  // under another section does not count, and a missing one becomes "Untitled". FullPackageFlag=1
  // spares each case the runtime package.
  const std::vector<Case> cases = {
      {"[ZORV_RT]\nGameTitle=The Long Road\nFullPackageFlag=1\n", "The Long Road"},
      {"[zorv_rt]\r\ngametitle = Spaced Out \r\nFullPackageFlag=1\r\n", "Spaced Out"},
      {"[ZORV_RT]\nFullPackageFlag=1\n", "Untitled"},
      {"[Other]\nGameTitle=Wrong\n[ZORV_RT]\nFullPackageFlag=1\n", "Untitled"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.ini);
    // 25 frames carry the run past the opening pause, so the title is checked on a game that
    // really started.
    Program program({}, 25);
    program.folder.Write("ZORV_RT.ini", c.ini);
    EXPECT_EQ(program.Run(), 0);
    EXPECT_EQ(program.platform->Title(), c.title);
    EXPECT_EQ(program.main->GameTitle(), c.title);
  }
}

TEST(GameMainTest, MissingDataFileIsAnError) {
  for (const char* missing : {"ZORV_RT.lmt", "ZORV_RT.ldb"}) {
    SCOPED_TRACE(missing);
    Program program;
    std::filesystem::remove(program.folder.Path() / missing);
    EXPECT_EQ(program.Run(), 1);
    ASSERT_EQ(program.platform->Messages().size(), 1u);
    // Looks only for the file's name, leaving the rest of the wording free.
    EXPECT_NE(program.platform->Messages()[0].find(missing), std::string::npos);
  }
}

TEST(GameMainTest, ScriptedTapHoldsTheKeyForOneFrame) {
  Program program({}, 60);
  ASSERT_EQ(program.Run(
                [&](TFormLcfGameMain& main) {
                  main.SetScene(kSceneTitle, std::make_unique<TestScene>(kSceneTitle, program.log));
                },
                "30 Z tap\n35 Left Shift down\n38 Left Shift up\n40 Keypad 2 tap\n"),
            0);
  std::vector<long long> z_pressed, z_triggered, shift, pad2;
  for (const Call& u : program.log.Of(kSceneTitle, 'U')) {
    if (u.pressed.Has(KeyDecision)) z_pressed.push_back(u.frames_waited);
    if (u.triggered.Has(KeyDecision)) z_triggered.push_back(u.frames_waited);
    if (u.pressed.Has(KeyShift)) shift.push_back(u.frames_waited);
    // One keypad key sets two game keys at once, the direction and the digit, so both must be
    // present in the same update.
    if (u.pressed.Has(KeyDown) && u.pressed.Has(KeyDigit0 + 2)) pad2.push_back(u.frames_waited);
  }
  // Frame N's events act in the N-th frame: the update after N - 1 waits.
  EXPECT_EQ(z_pressed, std::vector<long long>({29}));
  EXPECT_EQ(z_triggered, std::vector<long long>({29}));
  // Down at frame 35 and up at frame 38 means held in frames 35, 36 and 37, which are the updates
  // after 34, 35 and 36 waits. The frame of the release no longer counts as pressed.
  EXPECT_EQ(shift, std::vector<long long>({34, 35, 36}));
  EXPECT_EQ(pad2, std::vector<long long>({39}));
}

TEST(GameMainTest, ScreenshotIsTheShownPictureAsPng) {
  Program program({}, 40);
  // The later frame is listed first, so the order of the requests must not matter. Frame 5 lies
  // within the opening pause, and frame 25 shows the title's pattern.
  program.line.Screenshots = {{25, program.folder.File("shot.png")}, {5, program.folder.File("black.png")}};
  ASSERT_EQ(program.Run([&](TFormLcfGameMain& main) {
    main.SetScene(kSceneTitle, std::make_unique<TestScene>(kSceneTitle, program.log));
  }),
            0);
  const std::optional<testing::DecodedPng> png = testing::DecodePng(program.folder.Read("shot.png"));
  ASSERT_TRUE(png.has_value());
  ASSERT_EQ(png->Width, 320u);
  ASSERT_EQ(png->Height, 240u);
  int wrong = 0;
  for (int y = 0; y < 240; ++y) {
    for (int x = 0; x < 320; ++x) {
      const uint16_t p = TestScene::Pattern(x, y);
      // Splits a 16-bit pixel into 5 bits of red, 6 of green and 5 of blue. Pattern(1, 0) is 201,
      // which gives red 0, green 6 and blue 9.
      const int r = p >> 11, g = (p >> 5) & 63, b = p & 31;
      const uint8_t* rgb = &png->Rgb[(y * 320 + x) * 3];
      // Each part is widened to 8 bits by repeating its top bits below, so that 31 becomes 255 and
      // not 248. For 201 the PNG must hold 0, 24 and 74. Mismatches are only counted, which gives
      // one failure instead of up to 76800.
      wrong += rgb[0] != (r << 3 | r >> 2) || rgb[1] != (g << 2 | g >> 4) || rgb[2] != (b << 3 | b >> 2);
    }
  }
  EXPECT_EQ(wrong, 0);
  // During the reset's black pause the screen is black.
  const std::optional<testing::DecodedPng> black = testing::DecodePng(program.folder.Read("black.png"));
  ASSERT_TRUE(black.has_value());
  // Every colour byte has to be 0, so a single pixel that is not black makes the count fall short.
  EXPECT_EQ(std::count(black->Rgb.begin(), black->Rgb.end(), 0), 320 * 240 * 3);
}

TEST(GameMainTest, SetSceneRefusesTheFieldAndBattleScenes) {
  Program program({}, 25);
  Recorder log;
  EXPECT_EQ(program.Run([&](TFormLcfGameMain& main) {
    for (int number : {0, 2, 9, -1}) {
      // The refused calls leave the program usable: it keeps the scenes it had, runs its 25 frames
      // and ends with 0.
      EXPECT_THROW(main.SetScene(number, std::make_unique<TestScene>(number, log)), std::invalid_argument) << number;
    }
  }),
            0);
}

}  // namespace
}  // namespace zorv
