#include "frame/GameMain.h"

#include <algorithm>
#include <charconv>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>
#include <stdexcept>

#include "assets/AssetLookup.h"
#include "assets/CodePageChoice.h"
#include "audio/Harmony.h"
#include "battle/LS_Battle.h"
#include "battlers/BattlerLinks.h"
#include "battlers/LGD_Monster.h"
#include "battlers/LGD_Player.h"
#include "data/DataBaseObj.h"
#include "data/Json.h"
#include "data/Random.h"
#include "field/LGD_Map.h"
#include "field/LGD_Party.h"
#include "field/LGD_PartyInfo.h"
#include "field/LGD_Teleport.h"
#include "field/LGD_World.h"
#include "field/LS_Field.h"
#include "frame/GameWiring.h"
#include "graphics/GR_System.h"
#include "graphics/PngWriter.h"
#include "platform/IniFile.h"
#include "platform/System.h"
#include "scenebase/GameContext.h"
#include "scenes/LS_Debug.h"
#include "scenes/LS_GameOver.h"
#include "scenes/LS_Menu.h"
#include "scenes/LS_Name.h"
#include "scenes/LS_SaveFile.h"
#include "scenes/LS_Shop.h"
#include "scenes/LS_Title.h"
#include "scenes/SaveData.h"
#include "windows/MessagePool.h"
#include "windows/MessageWindow.h"

namespace zorv {
namespace {

namespace fs = std::filesystem;

constexpr const char* kVersion = "0.1.0";

bool ParseInteger(const std::string& text, int& value) {
  const char* begin = text.data();
  const char* end = begin + text.size();
  if (begin != end && *begin == '+') ++begin;
  auto [ptr, ec] = std::from_chars(begin, end, value);
  return !text.empty() && ec == std::errc() && ptr == end;
}

const char* SceneName(int scene) {
  static const char* const kNames[] = {"field",     "menu",  "battle",    "shop", "name",
                                       "save_file", "title", "game_over", "debug"};
  return scene >= 0 && scene < 9 ? kNames[scene] : "none";
}

}  // namespace

TFormLcfGameMain::TFormLcfGameMain(TCommandLine commandLine, std::unique_ptr<platform::Platform> platform)
    : command_line_(std::move(commandLine)),
      platform_(std::move(platform)),
      save_data_(std::make_unique<TLcfgSaveData>()),
      system_(save_data_->System()) {}

TFormLcfGameMain::~TFormLcfGameMain() {
  // Scenes, input and display go in creation order's reverse; the globals
  // must not point at them afterwards.
  for (auto& scene : scenes_) scene.reset();
  wiring_.reset();
  HarmonyDone();
  input_.reset();
  display_.reset();
  // --- Party and battlers ---
  SetFieldView(nullptr);
  Game() = TGameContext{};
  World() = TLcfgWorld{};
}

TLcfScene* TFormLcfGameMain::Scene(int number) {
  return number >= 0 && number < static_cast<int>(scenes_.size()) ? scenes_[number].get() : nullptr;
}

void TFormLcfGameMain::SetScene(int number, std::unique_ptr<TLcfScene> scene) {
  if (number < 0 || number >= static_cast<int>(scenes_.size()) || number == kSceneField ||
      number == kSceneBattle || scene == nullptr) {
    throw std::invalid_argument("SetScene: scene " + std::to_string(number) + " cannot be replaced");
  }
  scenes_[number] = std::move(scene);
}

std::string TFormLcfGameMain::ChooseGameFolder(const std::string& gameDir, const std::string& programFile) {
  std::error_code error;
  fs::path folder;
  if (!gameDir.empty()) {
    folder = fs::absolute(gameDir, error);
  } else {
    const fs::path program_folder = fs::path(programFile).parent_path();
    if (!programFile.empty() && fs::exists(program_folder / "ZORV_RT.ldb", error)) {
      folder = program_folder;
    } else {
      folder = fs::current_path(error);
    }
  }
  return WithTrailingDelimiter(folder.lexically_normal().string());
}

int TFormLcfGameMain::Run() {
  TGameContext& game = Game();
  game.GameFolder = ChooseGameFolder(command_line_.GameDir, platform::ProgramFile());
  game.GameFolderName = fs::path(game.GameFolder).parent_path().filename().string();

  const bool self_contained = FullPackageFlag(game.GameFolder);
  const std::string package = PackageFolder(game.GameFolder, command_line_.RtpDir);
  if (!self_contained && package.empty()) {
    platform_->MessageBox("Zorvkit", "The Zorvkit Runtime Package is not present or not registered.", false);
    return 1;  // the game could not start: a failure, not a normal end
  }
  GameAssets() = TAssetLookup(game.GameFolder, package);
  ApplyGameCodePage(command_line_.Encoding, game.GameFolder);

  int code = 0;
  FormCreate();
  try {
    FormShow();
    display_->OnMain = [this] { AuroraDrawMain(); };
    code = display_->Run();
  } catch (const std::exception& error) {
    // A failure while loading the game reaches the same error box.
    display_->ShowError(error.what());
    code = 1;
  } catch (const EAuroraDrawAbort&) {
    code = 0;
  }
  FormCloseQuery();
  if (!command_line_.StateOut.empty() && !WriteState(command_line_.StateOut)) {
    std::fprintf(stderr, "zorv-rt: cannot write %s\n", command_line_.StateOut.c_str());
  }
  // After the state: that describes the run, not the new game started for
  // a pass-0 save.
  if (code == 0) code = TakeStartSavesAfterTheRun();
  return code;
}

void TFormLcfGameMain::FormCreate() {
  TGameContext& game = Game();
  display_ = std::make_unique<TAuroraDraw>(*platform_);
  display_->SetFrameRate(60);
  display_->SetMaxLag(20);
  display_->SetScreenZoom(true);
  display_->UseMovie = true;
  display_->OnFrameDone = [this] { OnFrame(); };
  display_->KeepShownFrame(!command_line_.Screenshots.empty());

  // Argument comparisons are exact and case-sensitive.
  game.BattleTestMode = command_line_.Arg(1) == "BattleTest";
  game.TestPlayMode = game.BattleTestMode || command_line_.Arg(1) == "TestPlay";
  display_->SetScreenMode(command_line_.Arg(3) == "Window" ? TScreenMode::smWindow : TScreenMode::smFullScreen);
  // Saves go elsewhere when the game folder cannot take them.
  game.ReadOnlyInstall = platform::IsReadOnlyFile(game.GameFolder);

  // The title comes from the ini named like the program file when the
  // program lives in the game folder, else from the game's ZORV_RT.ini.
  const fs::path program = platform::ProgramFile();
  std::string ini = game.GameFolder + "ZORV_RT.ini";
  std::error_code error;
  if (!program.empty() && fs::equivalent(program.parent_path(), game.GameFolder, error)) {
    ini = fs::path(program).replace_extension(".ini").string();
  }
  game_title_ = platform::ReadIniString(ini, "ZORV_RT", "GameTitle").value_or("Untitled");
  display_->ApplicationTitle = game_title_;

  game.Display = display_.get();
  game.System = &system_;
  display_->Start();
}

void TFormLcfGameMain::FormShow() {
  TGameContext& game = Game();
  display_->Flip();

  // Sound that cannot be opened stays silent; it never stops the game.
  // The sound options of the command line: --audio-out and --soundfont.
  HarmonyInit(*platform_, THarmonyOptions{command_line_.AudioOut, command_line_.SoundFont});
  HarmonyOpenMidi();
  HarmonyOpenWave();
  display_->OnProcessMessages = [] { HarmonyProcessMessages(); };

  SeedRandom(command_line_.Seed.value_or(
      static_cast<uint64_t>(std::chrono::system_clock::now().time_since_epoch().count())));

  if (script_ && script_->UsesJoystick()) platform_->UseScriptedJoystick();
  input_ = std::make_unique<TMultiInput>(*platform_);
  game.Input = input_.get();
  if (script_) script_->Apply(*platform_, 1);

  map_tree_ = std::make_unique<TLcfMapTree>();
  current_map_ = std::make_unique<TLcfMap>(0);
  game.MapTree = map_tree_.get();
  game.CurrentMap = current_map_.get();
  map_tree_->LoadFromFile(GameFile(kMapTreeFileName));
  DataBase().LoadFromFile(GameFile(kDataBaseFileName));

  // The system graphic (the fonts open here: a missing font stops the start)
  // follows every change of the runtime state's system graphic.
  game.SystemGraphic = std::make_shared<TLcfSystemGraphic>();
  game.SystemGraphic->SetBoard(&display_->Board());

  // The game objects are the game state container's; they take a new
  // game's state once the database is there.
  save_data_->SaveFolder = command_line_.SaveDir;
  // A save's time is the platform's: headless, a run's saves come out the
  // same every time.
  save_data_->Clock = [this] { return SaveTimeOf(platform_->LocalTime()); };
  SetFieldView(&save_data_->PartyInfo());

  auto field = std::make_unique<TLcfFieldScene>();
  field_ = field.get();
  World().FieldScene = field_;
  scenes_[kSceneField] = std::move(field);
  scenes_[kSceneMenu] = std::make_unique<TLcfMenuScene>();
  scenes_[kSceneBattle] = std::make_unique<TLcfBattleScene>();
  scenes_[kSceneShop] = std::make_unique<TLcfShopScene>();
  scenes_[kSceneName] = std::make_unique<TLcfNameScene>();
  scenes_[kSceneSaveFile] = std::make_unique<TLcfSaveFileScene>(*save_data_);
  scenes_[kSceneTitle] = std::make_unique<TLcfTitleScene>(*save_data_);
  scenes_[kSceneGameOver] = std::make_unique<TLcfGameOverScene>();
  scenes_[kSceneDebug] = std::make_unique<TLcfDebugScene>();
  // The links go in before the first reset: the common events it builds
  // take their parallel interpreters from them.
  wiring_ = std::make_unique<TGameWiring>();
  wiring_->Install(*field_, static_cast<TLcfBattleScene&>(*scenes_[kSceneBattle]),
                   static_cast<TLcfSaveFileScene&>(*scenes_[kSceneSaveFile]), *save_data_,
                   [this] { return dynamic_cast<TLcfShopScene*>(Scene(kSceneShop)); });
  wiring_->SetSceneLookup([this](int number) { return Scene(number); });
  static_cast<TLcfBattleScene&>(*scenes_[kSceneBattle]).OpenDebugScene = [this] {
    if (auto* debug = dynamic_cast<TLcfDebugScene*>(Scene(kSceneDebug))) debug->RunNested();
  };
  static_cast<TLcfMenuScene&>(*scenes_[kSceneMenu]).SaveScene =
      &static_cast<TLcfSaveFileScene&>(*scenes_[kSceneSaveFile]);
  save_data_->ResetAll();
  if (OnScenesCreated) OnScenesCreated();
}

void TFormLcfGameMain::AuroraDrawMain() {
  ResetGame();
  while (!Game().BattleTestMode || system_.Scene == kSceneBattle) {
    const int scene = system_.Scene;
    ++passes_;
    ++system_.FrameCount;
    input_->UpdateInput();
    TLcfScene* active = Scene(scene);
    if (active != nullptr) active->Update();
    // A switch costs no frame: the next scene updates at once.
    if (system_.Scene != scene) {
      SaveAfterPass(passes_);
      continue;
    }
    if (display_->FrameLag() < display_->MaxLag() / 2 || (scene == kSceneField && field_->ForceDraw)) {
      if (active != nullptr) active->Draw();
      display_->Flip();
    }
    SaveAfterPass(passes_);
    display_->WaitFrame();
  }
  display_->Close();
}

void TFormLcfGameMain::ResetGame() {
  HarmonyStopMusic();
  HarmonyStopSounds();
  TAuroraBoard& board = display_->Board();
  board.Clear();
  board.Brightness = 0;
  display_->Flip();
  const bool loaded = LoadStartSlot();
  if (!loaded) save_data_->ResetAll();
  // Lines and a message left from the last game (a level-up, say) must not
  // show on the new game's first map.
  if (World().MessagePool != nullptr) World().MessagePool->Clear();
  if (TLcfMessageWindow* window = World().MessageWindow; window != nullptr && window->IsSetUp()) window->Release();
  for (int scene = kSceneField; scene <= kSceneGameOver; ++scene) scenes_[scene]->Reset();
  const bool start_saves = std::any_of(command_line_.Saves.begin(), command_line_.Saves.end(),
                                      [](const TSaveRequest& save) { return save.Pass == 0; });
  if (start_saves && passes_ == 0 && !start_saves_done_) {
    // A new game has no map before the title has started it: its pass-0
    // saves wait for the first pass that has one.
    start_saves_pending_ = !loaded && !Game().BattleTestMode;
    if (!start_saves_pending_) TakeStartSaves();
  }
  // Keeps the F12 that caused the reset from counting as a new press, and
  // gives a short black pause.
  while (platform_->KeyHeld(platform::Key::F12)) display_->WaitFrame();
  for (int i = 0; i < 20; ++i) display_->WaitFrame();
  if (Game().BattleTestMode) {
    SetUpBattleTest();
  } else if (loaded) {
    StartLoadedGame();
  } else {
    system_.Scene = kSceneTitle;
  }
}

bool TFormLcfGameMain::LoadStartSlot() {
  if (!command_line_.LoadSlot || start_slot_taken_ || Game().BattleTestMode) return false;
  start_slot_taken_ = true;
  const int slot = *command_line_.LoadSlot;
  if (!save_data_->LoadGame(slot)) {
    throw std::runtime_error("There is no saved game in slot " + std::to_string(slot) + ": \"" +
                             save_data_->SavePath(slot) + "\" does not exist.");
  }
  return true;
}

void TFormLcfGameMain::StartLoadedGame() {
  // As after loading in the save scene: the saved music from its start, the
  // map's pages selected again, the map faded in.
  system_.Scene = kSceneField;
  system_.CurrentMusic.FadeIn = 0;
  system_.PlayMusic(system_.CurrentMusic, true);
  save_data_->Map().RefreshPages();
  field_->FadeIn(3);
}

void TFormLcfGameMain::SaveAfterPass(long long pass) {
  if (start_saves_pending_ && World().Party != nullptr && World().Party->MapID != 0) TakeStartSaves();
  // The save alone: the save count and the last saved slot stay.
  for (const TSaveRequest& save : command_line_.Saves) {
    if (save.Pass == pass) save_data_->SaveGame(save.Slot);
  }
}

void TFormLcfGameMain::TakeStartSaves() {
  start_saves_pending_ = false;
  start_saves_done_ = true;
  for (const TSaveRequest& save : command_line_.Saves) {
    if (save.Pass == 0) save_data_->SaveGame(save.Slot);
  }
}

int TFormLcfGameMain::TakeStartSavesAfterTheRun() {
  if (!start_saves_pending_) return 0;
  // The run ended before the title's new game reached its map: that new
  // game is started now, with the loop over, only for the saves. The
  // screen stays black, so that the teleport shows no transition, and the
  // frame limit no longer ends anything.
  run_over_ = true;
  display_->Board().Brightness = 0;
  try {
    save_data_->NewGame();
    TakeStartSaves();
  } catch (const std::exception& error) {
    display_->ShowError(error.what());
    return 1;
  } catch (const EAuroraDrawAbort&) {
    std::fprintf(stderr, "zorv-rt: the window closed before the new game of the pass-0 save had started\n");
    return 1;
  } catch (const EAuroraDrawReset&) {
    std::fprintf(stderr, "zorv-rt: the new game of the pass-0 save returned to the title\n");
    return 1;
  }
  return 0;
}

void TFormLcfGameMain::SetUpBattleTest() {
  system_.Scene = kSceneBattle;
  auto& battle = static_cast<TLcfBattleScene&>(*scenes_[kSceneBattle]);
  battle.EscapeAllowed = true;
  int values[4] = {};
  for (int i = 0; i < 4; ++i) {
    if (!ParseInteger(command_line_.Arg(4 + i), values[i])) {
      throw std::runtime_error("Event script referenced a monster group that does not exist.");
    }
  }
  battle.MonsterGroupId = values[0];
  battle.Formation = values[1];
  battle.BattleCondition = values[2];
  battle.TerrainId = values[3];
  // The terrain's own backdrop only where the heroes are placed by the
  // formulas in a normal formation.
  battle.BackdropName = DataBase().System.BattleTestBackdrop;
  if (values[1] == 0 && DataBase().Battle.AutoPlacement == 1 && values[3] >= 1) {
    const TLcfGroundItem* terrain = DataBase().Terrain.Find(values[3]);
    if (terrain == nullptr) throw std::runtime_error("Event script referenced a monster group that does not exist.");
    battle.BackdropName = terrain->BackdropName;
  }

  // --- Party and battlers: the test party with its levels and equipment,
  // fully recovered, 99 of every item the battle can use. ---
  TLcfgPartyInfo& party_info = save_data_->PartyInfo();
  while (party_info.MemberCount() > 0) party_info.RemoveMember(party_info.MemberIdAt(0));
  const TLcfTestPlayer& test_party = DataBase().System.TestPlayers;
  for (int i = 0; i < test_party.Count(); ++i) {
    const TLcfTestPlayerItem& entry = *test_party.Items(i);
    // An entry for a hero the database no longer has is left out.
    TLcfgPlayerItem* hero = save_data_->Heroes().Find(entry.PlayerID);
    if (hero == nullptr) continue;
    party_info.AddMember(entry.PlayerID);
    hero->ChangeLevel(-100, false);
    hero->ChangeLevel(entry.Level - 1, false);
    for (int slot = 0; slot < kEquipmentSlotCount; ++slot) hero->Unequip(slot);
    for (int slot = 0; slot < kEquipmentSlotCount; ++slot) {
      // The editor stores other bits above the item ID's low 16.
      const int item = entry.GetEquipment(slot) & 0xFFFF;
      if (hero->CanEquip(slot, item)) hero->Equip(slot, item);
    }
    hero->FullRecovery();
  }
  for (int item = 1; item <= DataBase().Items.Count(); ++item) {
    if (party_info.ItemUsableHere(item)) party_info.AddItem(item, TLcfgPartyInfo::kMaxItemCount);
  }
  system_.PlayMusic(system_.SystemMusic(TSystemMusicRole::Battle), true);
  system_.PlaySystemSound(TSystemSoundRole::BattleStart);
}

void TFormLcfGameMain::FormCloseQuery() {
  for (int i = 0; i < 2; ++i) {
    display_->Board().Clear();
    display_->Flip();
  }
  HarmonyDone();
}

std::string TFormLcfGameMain::GameFile(const std::string& name) const {
  return GameAssets().FindGameFile(name).value_or(Game().GameFolder + name);
}

void TFormLcfGameMain::OnFrame() {
  if (run_over_) return;
  const long long frame = display_->FramesWaited();
  for (const TScreenshotRequest& shot : command_line_.Screenshots) {
    if (shot.Frame == frame && !WritePng(shot.Path, display_->ShownFrame())) {
      std::fprintf(stderr, "zorv-rt: cannot write %s\n", shot.Path.c_str());
    }
  }
  if (script_) script_->Apply(*platform_, frame + 1);
  if (command_line_.Frames && frame >= *command_line_.Frames) throw EAuroraDrawAbort{};
}

bool TFormLcfGameMain::WriteState(const std::string& path) {
  TJson state = TJson::Object();
  state.Set("passes", TJson(static_cast<int64_t>(passes_)));
  state.Set("frames", TJson(static_cast<int64_t>(display_ ? display_->FramesWaited() : 0)));
  state.Set("scene", TJson(int64_t{system_.Scene}));
  state.Set("scene_name", TJson(SceneName(system_.Scene)));
  state.Set("frame_count", TJson(int64_t{system_.FrameCount}));
  state.Set("test_play", TJson(Game().TestPlayMode));
  state.Set("battle_test", TJson(Game().BattleTestMode));
  // Switches that are on, and variables that are not 0.
  TJson switches = TJson::Array();
  for (int id = 1; id <= system_.SwitchCount(); ++id) {
    if (system_.GetSwitch(id)) switches.Push(TJson(id));
  }
  state.Set("switches_on", std::move(switches));
  TJson variables = TJson::Object();
  for (int id = 1; id <= system_.VariableCount(); ++id) {
    if (system_.GetVariable(id) != 0) variables.Add(std::to_string(id), TJson(int64_t{system_.GetVariable(id)}));
  }
  state.Set("variables", std::move(variables));
  state.Set("battle_wait", TJson(system_.BattleWait));
  // The menu's screen and cursor while it is open.
  if (system_.Scene == kSceneMenu) {
    if (auto* menu = dynamic_cast<TLcfMenuScene*>(Scene(kSceneMenu)); menu != nullptr && menu->Started()) {
      state.Set("menu", menu->DescribeState());
    }
  }
  // --- Party and battlers: the members, the inventory, gold and timers. ---
  if (TLcfgPartyInfo* party_info = World().PartyInfo) {
    try {
      TJson party = TJson::Array();
      for (int i = 0; i < party_info->MemberCount(); ++i) {
        const TLcfgPlayerItem& hero = *party_info->MemberAt(i);
        TJson member = TJson::Object();
        member.Set("id", TJson(hero.ID));
        member.Set("name", TJson(BytesToJsonText(hero.DisplayName())));
        member.Set("level", TJson(hero.Level));
        member.Set("hp", TJson(hero.HP));
        member.Set("sp", TJson(hero.SP));
        member.Set("row", TJson(hero.Row));
        TJson skills = TJson::Array();
        for (int i = 0; i < hero.SkillCount(); ++i) skills.Push(TJson(hero.SkillAt(i)));
        member.Set("skills", std::move(skills));
        TJson conditions = TJson::Array();
        for (int id : hero.ActiveConditions()) conditions.Push(TJson(id));
        member.Set("conditions", std::move(conditions));
        TJson equipment = TJson::Array();
        for (int slot = 0; slot < kEquipmentSlotCount; ++slot) equipment.Push(TJson(hero.Equipment(slot)));
        member.Set("equipment", std::move(equipment));
        party.Push(std::move(member));
      }
      state.Set("party", std::move(party));
    } catch (const std::exception& error) {
      state.Set("party", TJson(BytesToJsonText(error.what())));
    }
    TJson items = TJson::Object();
    for (int i = 0; i < party_info->InventoryCount(); ++i) {
      items.Set(std::to_string(party_info->ItemIdAt(i)), TJson(party_info->ItemCountAt(i)));
    }
    state.Set("items", std::move(items));
    state.Set("gold", TJson(party_info->Gold));
    TJson timers = TJson::Array();
    for (const TLcfgPartyTimer& timer : party_info->Timers) {
      TJson entry = TJson::Object();
      entry.Set("frames", TJson(timer.Frames));
      entry.Set("running", TJson(timer.Running));
      entry.Set("shown", TJson(timer.Shown));
      entry.Set("in_battle", TJson(timer.InBattle));
      timers.Push(std::move(entry));
    }
    state.Set("timers", std::move(timers));
  }
  if (wiring_) {
    try {
      wiring_->AddState(state);
    } catch (const std::exception& error) {
      state.Set("state_error", TJson(BytesToJsonText(error.what())));
    }
  }
  const std::string text = state.Dump();
  return platform::WriteFileAtomically(path, text.data(), text.size()).empty();
}

int RunPlayer(int argc, char** argv) {
  std::vector<std::string> args(argv + (argc > 0 ? 1 : 0), argv + argc);
  std::string error;
  std::optional<TCommandLine> line = ParseCommandLine(args, error);
  if (!line) {
    std::fprintf(stderr, "zorv-rt: %s\n%s", error.c_str(), UsageText().c_str());
    return 2;
  }
  if (line->Help) {
    std::fputs(UsageText().c_str(), stdout);
    return 0;
  }
  if (line->Version) {
    std::printf("zorv-rt %s\n", kVersion);
    return 0;
  }
  std::optional<TScriptedInput> script;
  if (!line->InputFile.empty()) {
    // Refuse a bad script before anything starts.
    std::ifstream file(line->InputFile, std::ios::binary);
    if (!file) {
      std::fprintf(stderr, "zorv-rt: cannot read %s\n", line->InputFile.c_str());
      return 2;
    }
    std::stringstream text;
    text << file.rdbuf();
    script = TScriptedInput::Parse(text.str(), error);
    if (!script) {
      std::fprintf(stderr, "zorv-rt: %s:%s\n", line->InputFile.c_str(), error.c_str());
      return 2;
    }
  }
  std::unique_ptr<platform::Platform> platform =
      line->Headless ? platform::CreateHeadlessPlatform() : platform::CreateSdlPlatform();
  TFormLcfGameMain main(std::move(*line), std::move(platform));
  if (script) main.SetScript(std::move(*script));
  return main.Run();
}

}  // namespace zorv
