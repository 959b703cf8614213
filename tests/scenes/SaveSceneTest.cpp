// The save and load scene driven by variable 3351, and the title's quit
// request, on the headless display.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

#include "field/LS_Field.h"
#include "graphics/AuroraDraw.h"
#include "input/MultiInput.h"
#include "platform/headless/HeadlessPlatform.h"
#include "scenes/LS_SaveFile.h"
#include "scenes/LS_Title.h"
#include "scenes/SaveTestSupport.h"

namespace zorv::testing {
namespace {

namespace fs = std::filesystem;

// Runs the save file scene one Update at a time, outside the game's main loop. Open sets the mode,
// the way back, the slot variable and the current scene; a single Update then does the whole save
// or load, with its waiting. The tests read the outcome from the shared system state, from the
// display's count of waited frames and from the file on disk. The quit test needs just the
// display.
class SaveSceneTest : public SaveTest {
 protected:
  // The base set-up comes first because it creates the save container that the scene is built on.
  void SetUp() override {
    SaveTest::SetUp();
    display_ = std::make_unique<TAuroraDraw>(platform_);
    input_ = std::make_unique<TMultiInput>(platform_);
    TGameContext& game = Game();
    game.Display = display_.get();
    game.Input = input_.get();
    scene_ = std::make_unique<TLcfSaveFileScene>(*save_);
    scene_->Reset();
    field_.Reset();
  }

  // The game's pointers are cleared before the display and input go, so that Game() is not left
  // pointing at destroyed objects.
  void TearDown() override {
    TGameContext& game = Game();
    game.Display = nullptr;
    game.Input = nullptr;
    input_.reset();
    display_.reset();
    SaveTest::TearDown();
  }

  // The scene opened as an event or the menu opens it.
  void Open(bool saving, int slot, bool toMenu = false) {
    // The scene's own Slot is left alone here: Update has to take the number from the variable.
    scene_->OpenedForSaving = saving;
    scene_->ReturnToMenu = toMenu;
    System().SetVariable(kVariableSaveSlot, slot);
    System().Scene = kSceneSaveFile;
  }

  // What a save file holds, read without the game.
  static std::unique_ptr<TLcfgSaveData> Saved(const std::string& path) {
    auto saved = std::make_unique<TLcfgSaveData>(false);
    saved->ReadFieldsFromBytes(ReadFileBytes(path));
    return saved;
  }

  // Declared before the display and input built on it, so it is destroyed after them.
  platform::HeadlessPlatform platform_;
  std::unique_ptr<TAuroraDraw> display_;
  std::unique_ptr<TMultiInput> input_;
  std::unique_ptr<TLcfSaveFileScene> scene_;
};

// Each field first gets a value that differs from the expected one, so a Reset that skipped it
// would show.
TEST_F(SaveSceneTest, ResetOpensForLoadingSlotOne) {
  scene_->OpenedForSaving = true;
  scene_->ReturnToMenu = true;
  scene_->Slot = 9;
  scene_->Reset();
  EXPECT_FALSE(scene_->OpenedForSaving);
  EXPECT_FALSE(scene_->ReturnToMenu);
  EXPECT_EQ(scene_->Slot, 1);
}

TEST_F(SaveSceneTest, SavingWritesTheSlotOfVariable3351AndReturnsAtOnce) {
  // Slot 3 comes twice: the second save overwrites the file, yet the count goes on from 1 to 2.
  // Slots 0 and -2 are used as they are, the minus sign standing before the two digits.
  const struct {
    int slot;
    bool to_menu;
    const char* file;
    uint8_t scene;
  } cases[] = {{3, false, "Save03.lsd", kSceneField},
               {3, true, "Save03.lsd", kSceneMenu},
               {0, false, "Save00.lsd", kSceneField},
               {-2, false, "Save-02.lsd", kSceneField}};
  PlayALittle();
  int count = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.file);
    Open(true, c.slot, c.to_menu);
    const long long frames = display_->FramesWaited();
    scene_->Update();
    ++count;
    EXPECT_EQ(System().Scene, c.scene);
    EXPECT_EQ(display_->FramesWaited(), frames) << "the same frame";
    EXPECT_EQ(scene_->Slot, c.slot);
    EXPECT_EQ(System().LastSavedSlot, c.slot);
    EXPECT_EQ(System().SaveCount, count);
    // The file holds the raised count and the slot.
    const std::string path = folder_.File(c.file);
    ASSERT_TRUE(fs::is_regular_file(path));
    const std::unique_ptr<TLcfgSaveData> saved = Saved(path);
    EXPECT_EQ(saved->System().SaveCount, count);
    EXPECT_EQ(saved->System().LastSavedSlot, c.slot);
    // The file is written before the scene changes, so it holds the save scene and not the one
    // returned to.
    EXPECT_EQ(saved->System().Scene, kSceneSaveFile);
  }
}

TEST_F(SaveSceneTest, LoadingRestoresTheSlotAndStartsItsMusicFromTheBeginning) {
  PlayALittle();
  // Not zero, so that the 0 expected after loading must come from the load.
  System().CurrentMusic.FadeIn = 1500;
  Open(true, 6);
  scene_->Update();
  save_->Header().Clear();
  System().Scene = kSceneSaveFile;  // as the file holds it
  const std::string saved = save_->ToJson().Dump();

  save_->ResetAll();
  // Switch 30 is off in the file; finding it off afterwards shows that loading replaces the state
  // instead of adding to it.
  System().SetSwitch(30, true);
  Open(false, 6);
  display_->Board().Brightness = 0;  // the map faded out when it opened the scene
  const long long frames = display_->FramesWaited();
  scene_->Update();
  // 48 frames of the music fading, 16 of silence, 34 of the map fading in.
  EXPECT_EQ(display_->FramesWaited() - frames, 48 + 16 + 34);
  EXPECT_EQ(display_->Board().Brightness, 100);
  EXPECT_EQ(System().Scene, kSceneField);
  EXPECT_FALSE(System().GetSwitch(30));
  EXPECT_TRUE(System().GetSwitch(12));
  EXPECT_EQ(System().CurrentMusic.Name, "Town");
  EXPECT_EQ(System().CurrentMusic.FadeIn, 0) << "played again at once";
  EXPECT_FALSE(System().MusicStopped);
  // Everything else as saved (the scene, now the map, and the music aside).
  System().Scene = kSceneSaveFile;
  // Loading turned 1500 into 0 on purpose; putting it back lets the whole dumps be compared.
  System().CurrentMusic.FadeIn = 1500;
  save_->Header().Clear();
  EXPECT_EQ(FirstDifference(save_->ToJson().Dump(), saved), "");
}

TEST_F(SaveSceneTest, LoadingAMissingSlotKeepsTheGameButStillFadesAndWaits) {
  PlayALittle();
  System().CurrentMusic.FadeIn = 700;
  Open(false, 42);
  save_->Header().Clear();
  // Taken after Open, so the slot variable 42 and the scene number are already in it.
  const std::string before = save_->ToJson().Dump();
  display_->Board().Brightness = 0;
  const long long frames = display_->FramesWaited();
  scene_->Update();
  EXPECT_EQ(display_->FramesWaited() - frames, 48 + 16 + 34);
  EXPECT_EQ(System().Scene, kSceneField);
  EXPECT_EQ(display_->Board().Brightness, 100);
  EXPECT_FALSE(fs::exists(folder_.File("Save42.lsd")));
  // The current music is started again even though no file was read, so 700 becomes 0 here too.
  EXPECT_EQ(System().CurrentMusic.FadeIn, 0);
  // The rest as it was.
  System().Scene = kSceneSaveFile;
  System().CurrentMusic.FadeIn = 700;
  save_->Header().Clear();
  EXPECT_EQ(FirstDifference(save_->ToJson().Dump(), before), "");
}

TEST_F(SaveSceneTest, QuitClosesTheProgramAtTheNextFrame) {
  // Quit itself throws nothing: the request takes effect in the next wait for a frame, and still
  // holds when Run is called after that.
  TLcfTitleScene::Quit();
  EXPECT_THROW(display_->WaitFrame(), EAuroraDrawAbort);
  EXPECT_EQ(display_->Run(), 0) << "the main loop ends at once";
}

}  // namespace
}  // namespace zorv::testing
