// The title, game over and saves in the real main loop, run in this process
// on the headless platform: the start of a game, the game over screen and
// its keys, and the command line's --load, --save and --save-dir.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "data/DataBaseObj.h"
#include "frame/GameMain.h"
#include "frame/GameTestSupport.h"
#include "graphics/AuroraDraw.h"
#include "graphics/ImageBuilders.h"
#include "platform/headless/HeadlessPlatform.h"
#include "scenebase/GameContext.h"
#include "scenes/LS_GameOver.h"
#include "scenes/PlayerRun.h"
#include "scenes/SaveData.h"
#include "scenes/SaveTestSupport.h"
#include "systemstate/LGD_System.h"

namespace zorv {
namespace {

using testing::CodeScene;
using testing::FrameNote;
using testing::Program;

// Frames are counted from 1 and notes from 0, so frame n is notes[n - 1]. The run of 130 frames
// leaves room beyond frame 118, the last one examined.
TEST(TitleSceneTest, TheFirstMapIsFullyVisible64And34FramesAfterTheTitlesFirstUpdate) {
  Program program(130);
  ASSERT_EQ(program.Run(), 0) << ::testing::PrintToString(program.platform->Messages());
  const std::vector<FrameNote>& notes = program.notes;
  ASSERT_GE(notes.size(), 130u);
  // The reset's 20 frames, then the title's first update: 64 black frames
  // in which it stays the title; then the new game's map fades in.
  for (int frame = 21; frame <= 84; ++frame) {
    EXPECT_EQ(notes[frame - 1].brightness, 0) << frame;
    EXPECT_EQ(notes[frame - 1].scene, kSceneTitle) << frame;
  }
  // Frame 85 is the first after 20 + 64 and already the first of the 34 fade steps, which end on
  // frame 118; hence some brightness here, and less than full on 117.
  EXPECT_EQ(notes[85 - 1].scene, kSceneField);
  EXPECT_GT(notes[85 - 1].brightness, 0);
  EXPECT_LT(notes[117 - 1].brightness, 100);
  EXPECT_EQ(notes[118 - 1].brightness, 100) << "20 + 64 + 34";
  EXPECT_EQ(program.main->System().Scene, kSceneField);
}

TEST(TitleSceneTest, AMapTreeWithoutAStartPositionEndsWithItsError) {
  Program program(200);
  TLcfMapTree tree;
  tree.Reset();
  // This replaces the map tree in the program's folder and has to happen before Run, which loads
  // the game from there. A tree that was only reset holds no party position.
  program.folder.WriteBytes("ZORV_RT.lmt", tree.SaveToBytes());
  EXPECT_EQ(program.Run(), 1);
  EXPECT_EQ(program.platform->Messages(), std::vector<std::string>({"You must set a starting party position."}));
  // The error came at the end of the title's waits.
  EXPECT_EQ(program.main->Display()->FramesWaited(), 20 + 64);
}

// A game whose game over picture is all grey, and a title that goes to game
// over at its first update only.
class GameOverGame {
 public:
  static constexpr uint8_t kGrey = 200;

  // Both files must be in the folder before Run starts the game. The picture is stored as "theend"
  // while the database says "TheEnd", so showing it also depends on a lookup that ignores case.
  explicit GameOverGame(long long frames) : program(frames) {
    auto database = std::make_unique<TLcfDataBase>();
    database->System.GameOverName = "TheEnd";
    program.folder.WriteBytes("ZORV_RT.ldb", database->SaveToBytes());
    test::Bytes plain;
    // The picture data is a palette of 256 * 3 = 768 bytes followed by 320 * 240 = 76800 pixel
    // indices. Entry i is the grey (i, i, i), so filling the pixels with index kGrey gives a
    // picture of exactly that grey.
    for (int i = 0; i < 256; ++i) plain.insert(plain.end(), {uint8_t(i), uint8_t(i), uint8_t(i)});
    plain.insert(plain.end(), 320 * 240, kGrey);
    program.folder.WriteBytes("GameOver/theend.xyz", test::BuildXyz(320, 240, plain));
  }

  int Run(const std::string& script) {
    return program.Run(
        [this](TFormLcfGameMain& main) {
          auto scene = std::make_unique<CodeScene>([](int updates) {
            // The update count runs on when the title is entered again. The switch therefore
            // happens once, and the title stays up after the game over screen returns to it.
            if (updates == 1) Game().System->Scene = kSceneGameOver;
          });
          // The pointer is taken before the move, which hands the scene over to main and leaves
          // the local pointer empty.
          title = scene.get();
          main.SetScene(kSceneTitle, std::move(scene));
        },
        script);
  }

  // The first frame from `from` on whose brightness is below 100.
  [[nodiscard]] int FadingFrom(int from) const {
    // `from` must be at least 1 and past the fade-in, whose frames are below 100 as well; callers
    // pass 121 because the picture is full on frame 120. The result is a frame number, with 0 for
    // no fade found.
    for (int frame = from; frame <= static_cast<int>(program.notes.size()); ++frame) {
      if (program.notes[frame - 1].brightness < 100) return frame;
    }
    return 0;
  }

  Program program;
  // Borrowed from main, which owns the scene; null until Run has installed it.
  CodeScene* title = nullptr;
};

TEST(GameOverSceneTest, ThePictureFadesInAndADecisionOrCancelReturnsToTheTitle) {
  for (const char* key : {"Return", "Escape"}) {
    SCOPED_TRACE(key);
    GameOverGame game(400);
    ASSERT_EQ(game.Run(std::string("150 ") + key + " tap\n"), 0)
        << ::testing::PrintToString(game.program.platform->Messages());
    const std::vector<FrameNote>& notes = game.program.notes;
    ASSERT_GE(notes.size(), 400u);
    // Frame 21: the title's update switches; the picture fades in over the
    // 100 frames from there.
    EXPECT_EQ(notes[21 - 1].brightness, 1);
    EXPECT_EQ(notes[21 - 1].scene, kSceneGameOver);
    EXPECT_EQ(notes[120 - 1].brightness, 100);
    // The key acts at once: 100 frames to black, the reset's pause, and
    // the title again.
    const int fading = game.FadingFrom(121);
    // The tap is scripted for frame 150, and the first darker frame may be that one or the next.
    EXPECT_GE(fading, 150);
    EXPECT_LE(fading, 151);
    EXPECT_EQ(notes[fading - 1].brightness, 99);
    // Index fading + 98 is frame fading + 99, the hundredth step of the fade. With a fade from 150
    // that is frame 249.
    EXPECT_EQ(notes[fading + 98].brightness, 0);
    // For a fade from 150 this is frame 271: black is reached on 249, the reset takes 250 to 269,
    // and the title is back from 270.
    EXPECT_EQ(notes[fading + 120].scene, kSceneTitle);
    // One reset for the first start and one for the return; the update count shows that the title
    // really ran again.
    EXPECT_EQ(game.title->resets, 2);
    EXPECT_GT(game.title->updates, 1);
  }
}

TEST(GameOverSceneTest, TheScreenShowsThePicture) {
  GameOverGame game(130);
  ASSERT_EQ(game.Run(""), 0);
  // The grey as a 16-bit pixel of 5, 6 and 5 bits: 200 gives 25, 50 and 25, together 0xCE59.
  const uint16_t grey = static_cast<uint16_t>((GameOverGame::kGrey >> 3) << 11 | (GameOverGame::kGrey >> 2) << 5 |
                                              (GameOverGame::kGrey >> 3));
  const std::vector<FrameNote>& notes = game.program.notes;
  ASSERT_GE(notes.size(), 130u);
  EXPECT_EQ(notes[20 - 1].centre, 0) << "black before the game over";
  // The fade-in ended on frame 120, so the colour is no longer dimmed here.
  EXPECT_EQ(notes[125 - 1].centre, grey);
}

TEST(GameOverSceneTest, AKeyHeldThroughTheFadeDoesNotAct) {
  GameOverGame game(400);
  // Return goes down during the fade-in and stays down 80 frames past its end. The Space tap at
  // 300 is the first fresh press on the full picture.
  ASSERT_EQ(game.Run("60 Return down\n200 Return up\n300 Space tap\n"), 0);
  const std::vector<FrameNote>& notes = game.program.notes;
  ASSERT_GE(notes.size(), 400u);
  const int fading = game.FadingFrom(121);
  EXPECT_GE(fading, 300) << "neither the held key nor its release acts";
  EXPECT_LE(fading, 301);
}

TEST(GameOverSceneTest, AMissingPictureIsAnError) {
  GameOverGame game(200);
  std::filesystem::remove(game.program.folder.File("GameOver/theend.xyz"));
  EXPECT_EQ(game.Run(""), 1);
  ASSERT_EQ(game.program.platform->Messages().size(), 1u);
  // The message has to give the name as the database spells it, not the file's lower-case one.
  EXPECT_NE(game.program.platform->Messages()[0].find("TheEnd"), std::string::npos);
}

// --- --load, --save, --save-dir ------------------------------------------------

TEST(SaveCommandLineTest, ParsesSlotsAndPasses) {
  std::string error;
  // A --save value is pass:slot. Slot -1 is accepted, whereas a pass of -1 is among the refused
  // values below.
  const std::optional<TCommandLine> line =
      ParseCommandLine({"--load", "3", "--save", "0:4", "--save", "120:-1", "--save-dir", "saves"}, error);
  ASSERT_TRUE(line.has_value()) << error;
  EXPECT_EQ(line->LoadSlot, 3);
  ASSERT_EQ(line->Saves.size(), 2u);
  EXPECT_EQ(line->Saves[0].Pass, 0);
  EXPECT_EQ(line->Saves[0].Slot, 4);
  EXPECT_EQ(line->Saves[1].Pass, 120);
  EXPECT_EQ(line->Saves[1].Slot, -1);
  EXPECT_EQ(line->SaveDir, "saves");
  for (const std::vector<std::string>& bad : std::vector<std::vector<std::string>>{
           {"--load"}, {"--load", "x"}, {"--save", "5"}, {"--save", "x:1"}, {"--save", "-1:1"}, {"--save", "1:"}}) {
    EXPECT_FALSE(ParseCommandLine(bad, error).has_value()) << ::testing::PrintToString(bad);
  }
}

TEST(SaveCommandLineTest, ASlotLoadedAndSavedAtOnceDiffersOnlyInTheDate) {
  // A first run plays a little in its title and saves after pass 3.
  Program first(40);
  // Pass 3, slot 3: the run goes on to 40 frames, but the file must hold the state after the third
  // pass.
  first.line.Saves = {{3, 3}};
  ASSERT_EQ(first.Run([](TFormLcfGameMain& main) {
    main.SetScene(kSceneTitle, std::make_unique<CodeScene>([&main](int updates) {
                    if (updates == 1) {
                      main.SaveData().NewGame();
                      Game().System->Scene = kSceneTitle;  // this scene again
                    }
                    // Each pass leaves its own mark: after pass 3, switches 1 to 3 are on and
                    // variable 9 is 300. Switch 4 would betray a save taken too late.
                    Game().System->SetSwitch(updates, true);
                    Game().System->SetVariable(9, 100 * updates);
                  }));
  }),
            0);
  const std::string slot3 = first.folder.File("Save03.lsd");
  ASSERT_TRUE(std::filesystem::is_regular_file(slot3));

  // With no frames to run, the save at pass 0 writes what was just loaded, before the game can
  // change it. Both slots lie in the first program's folder, so that program must still exist.
  Program second(0);
  second.line.GameDir = first.folder.Path().string();
  second.line.LoadSlot = 3;
  second.line.Saves = {{0, 4}};
  ASSERT_EQ(second.Run(), 0) << ::testing::PrintToString(second.platform->Messages());
  const std::vector<uint8_t> a = ReadFileBytes(slot3);
  const std::vector<uint8_t> b = ReadFileBytes(first.folder.File("Save04.lsd"));
  const std::vector<testing::TTopChunk> chunks_a = testing::TopChunks(a), chunks_b = testing::TopChunks(b);
  ASSERT_EQ(chunks_a.size(), chunks_b.size());
  // Chunk 0, the header with the save time, is left out here and compared by its fields below.
  for (size_t i = 1; i < chunks_a.size(); ++i) EXPECT_EQ(chunks_a[i].Payload, chunks_b[i].Payload) << chunks_a[i].ID;
  TLcfgSaveData header_a(false), header_b(false);
  header_a.ReadFieldsFromBytes(a);
  header_b.ReadFieldsFromBytes(b);
  // With the time made equal, a difference that remains between the two JSON dumps is a real one.
  header_b.Header().SaveTime = header_a.Header().SaveTime;
  EXPECT_EQ(header_a.Header().FirstName, header_b.Header().FirstName);
  EXPECT_EQ(testing::FirstDifference(header_a.ToJson().Dump(), header_b.ToJson().Dump()), "");
  // Passes 1 to 3 of the first run.
  EXPECT_TRUE(header_a.System().GetSwitch(3));
  EXPECT_FALSE(header_a.System().GetSwitch(4));
  EXPECT_EQ(header_a.System().GetVariable(9), 300);
}

TEST(SaveCommandLineTest, ALoadedGameStartsOnTheMapAndAMissingSlotIsAnError) {
  Program first(30);
  first.line.Saves = {{1, 2}};
  // The folder name contains a space, and the save must land there and not beside the game's own
  // files.
  first.line.SaveDir = first.folder.File("my saves");
  ASSERT_EQ(first.Run([](TFormLcfGameMain& main) {
    main.SetScene(kSceneTitle, std::make_unique<CodeScene>([&main](int updates) {
                    if (updates == 1) main.SaveData().NewGame();
                    Game().System->SetSwitch(77, true);
                  }));
  }),
            0);
  EXPECT_TRUE(std::filesystem::is_regular_file(first.folder.File("my saves/Save02.lsd")));
  EXPECT_FALSE(std::filesystem::exists(first.folder.File("Save02.lsd")));

  Program second(60);
  // The game data and the saves come from different folders here, so both must be given.
  second.line.GameDir = first.folder.Path().string();
  second.line.SaveDir = first.folder.File("my saves");
  second.line.LoadSlot = 2;
  ASSERT_EQ(second.Run(), 0) << ::testing::PrintToString(second.platform->Messages());
  EXPECT_TRUE(second.main->System().GetSwitch(77));
  EXPECT_EQ(second.main->System().Scene, kSceneField);
  // The reset's 20 frames, then the map fades in over 34.
  EXPECT_EQ(second.notes[21 - 1].brightness, 3);
  // The 34 fade steps cover frames 21 to 54. The first gives 100 / 34, about 2.9, seen as 3 above,
  // and the last gives 100.
  EXPECT_EQ(second.notes[54 - 1].brightness, 100);

  // This program has a folder of its own in which nothing was saved, so loading slot 8 must end
  // the run with one message that names the slot.
  Program missing(60);
  missing.line.LoadSlot = 8;
  EXPECT_EQ(missing.Run(), 1);
  ASSERT_EQ(missing.platform->Messages().size(), 1u);
  EXPECT_NE(missing.platform->Messages()[0].find("There is no saved game in slot 8"), std::string::npos);
}

}  // namespace
}  // namespace zorv
