// The commands that hand over to another scene: battle, shop, inn, name
// input, save, main menu, game over and the return to the title. The new
// scene takes over when the current frame's update returns; the interpreter
// stops stepping once another scene is asked for.

#include <string>

#include "audio/Harmony.h"
#include "data/DataBaseObj.h"
#include "data/LD_EventCodes.h"
#include "data/LD_Ground.h"
#include "data/LD_MonGroup.h"
#include "data/LD_Vocabulary.h"
#include "field/LGD_Character.h"
#include "field/LGD_Map.h"
#include "field/LGD_World.h"
#include "field/LS_Field.h"
#include "graphics/AuroraDraw.h"
#include "scenebase/GameScenes.h"
#include "script/LGD_Scripter.h"
#include "script/LGD_ScripterCommands.h"
#include "script/LGD_ScripterSupport.h"
#include "script/LGD_ScripterWorld.h"
#include "windows/MessageWindow.h"

namespace zorv {
namespace {

using scripter::Party;
using scripter::ReleaseMessageWindow;
using scripter::System;
using scripter::Value;

// Where the battle's backdrop comes from (a2 of the battle command).
constexpr int32_t kBackdropOfMap = 0;
constexpr int32_t kBackdropNamed = 1;
constexpr int32_t kBackdropOfTerrain = 2;
// Battle results as the battle writes them and the case lines read them.
constexpr int32_t kEscapeEndsEvent = 1;
// The inn's choices: stay, or leave (also the cancel key's choice).
constexpr int kInnStayed = 0;
constexpr int kInnLeaveChoice = 2;
// The fade of the game over command, in brightness a frame.
constexpr double kGameOverFadeStep = 3;

// --- Battle ---

void StartBattle(TLcfgBaseScripter& scripter, TLcfgScriptData& frame, const TLcfEventScriptLine& line) {
  TLcfFieldScene* field = World().FieldScene;
  if (field == nullptr) return;
  const int n = line.ArgCount();
  const int32_t condition = n >= 7 ? line.Arg(6) : 0;
  const int32_t formation = n >= 8 ? line.Arg(7) : 1;
  const int32_t terrain = n >= 8 ? line.Arg(8) : 1;

  TLcfgBattleSetup setup;
  setup.BattleCondition = condition;
  setup.MonsterGroupId = Value(line.Arg(0), line.Arg(1));
  // A group the database lacks is an error before the map is left.
  static_cast<void>(DataBase().MonsterGroups.Get(setup.MonsterGroupId));
  // Another backdrop setting leaves the last battle's backdrop.
  setup.BackdropName = field->Battle.BackdropName;
  setup.TerrainId = field->Battle.TerrainId;
  switch (line.Arg(2)) {
    case kBackdropOfMap: {
      const TLcfgSystem& system = System();
      if (!system.EncounterBackdropOverride.empty()) {
        setup.BackdropName = system.EncounterBackdropOverride;
        setup.TerrainId = system.EncounterTerrain;
      } else {
        const TLcfgCharacter* player = World().Map != nullptr ? World().Map->Player : nullptr;
        const int32_t under = player != nullptr ? player->TerrainId() : 0;
        const TLcfGroundItem* record = DataBase().Terrain.Find(under);
        setup.BackdropName = record != nullptr ? record->BackdropName : std::string();
        setup.TerrainId = under;
      }
      break;
    }
    case kBackdropNamed:
      setup.BackdropName = line.Text;
      setup.Formation = formation;
      setup.TerrainId = 0;
      break;
    case kBackdropOfTerrain:
      setup.BackdropName = DataBase().Terrain.Get(terrain).BackdropName;
      setup.TerrainId = terrain;
      break;
    default:
      break;
  }
  setup.EscapeAllowed = line.Arg(3) > 0;
  setup.DefeatContinues = line.Arg(4) > 0;
  setup.FirstStrike = line.Arg(5) != 0;
  setup.EventBattle = true;

  const TLcfgResultSlot slot = TLcfgBaseScripter::BranchSlot(frame, line);
  frame.BranchResult(line.Indent);
  scripter.BattleResultSlot = slot;
  ScripterHost().SetBattleResultTarget(scripter.ResultTarget(slot));
  field->Battle = setup;
  field->StartBattle();
  // The battle keeps the command's condition, not one rolled from the
  // terrain.
  field->SetBattleCondition(condition);
  scripter.BattleEscapeEndsEvent = line.Arg(3) == kEscapeEndsEvent;
}

// --- Shop, inn, name input ---

void OpenShop(TLcfgBaseScripter& scripter, TLcfgScriptData& frame, const TLcfEventScriptLine& line) {
  TLcfgSystem& system = System();
  system.FaceAllowed = true;
  TLcfgShopRequest request;
  request.Mode = line.Arg(0);
  request.MessageStyle = line.Arg(1);
  for (int i = 4; i < line.ArgCount(); ++i) request.Goods.push_back(line.Arg(i));
  frame.BranchResult(line.Indent);
  request.ResultTarget = scripter.ResultTarget(TLcfgBaseScripter::BranchSlot(frame, line));
  ScripterHost().OpenShop(request);
  ReleaseMessageWindow();
  system.Scene = kSceneShop;
}

// The texts of an inn message set; the first set for a set the vocabulary
// does not have, so that such an inn still offers its stay.
const TLcfVocabularyInn& InnTexts(int32_t set) {
  const TLcfVocabularyInn* texts = DataBase().Vocabulary.Inn(set);
  if (texts == nullptr) texts = DataBase().Vocabulary.Inn(0);
  return *texts;
}

void Inn(TLcfgBaseScripter& scripter, TLcfgScriptData& frame, const TLcfEventScriptLine& line) {
  TLcfMessageWindow* window = World().MessageWindow;
  if (window == nullptr) return;
  // A negative price would pay the party for staying.
  const int32_t price = std::max(line.Arg(1), 0);
  const TLcfgResultSlot slot = TLcfgBaseScripter::BranchSlot(frame, line);
  uint8_t& result = frame.BranchResult(line.Indent);
  scripter.InnResultSlot = slot;
  window->InnRequestPending = true;
  if (price == 0) {
    // A free inn asks nothing: the next step carries out the stay.
    window->InnMode = true;
    window->InnPrice = 0;
    window->ResultTarget = scripter.ResultTarget(slot);
    result = kInnStayed;
    return;
  }
  System().FaceAllowed = true;
  window->OpenMessage();
  const TLcfVocabularyInn& texts = InnTexts(line.Arg(0));
  const std::string& currency = DataBase().Vocabulary.Currency;
  window->AddLine("\\$" + texts.Greeting + TLcfMessageWindow::kNarrowSpace + std::to_string(price) + currency +
                  texts.PriceGreeting);
  if (!texts.Greeting3.empty()) window->AddLine(texts.Greeting3);
  // The window refuses the stay when the party cannot pay; the colour says so.
  window->AddChoice((Party().Gold < price ? "\\C[3]" : "\\C[0]") + texts.Stay);
  window->AddChoice("\\C[0]" + texts.Cancel);
  window->CancelChoice = kInnLeaveChoice;
  window->InnMode = true;
  window->InnPrice = price;
  scripter.MessageWait = true;
  window->ResultTarget = scripter.ResultTarget(slot);
}

void NameInput(TLcfgBaseScripter& /*scripter*/, TLcfgScriptData& /*frame*/, const TLcfEventScriptLine& line) {
  ScripterHost().OpenNameInput(line.Arg(0), line.Arg(1), line.Arg(2) != 0);
  ReleaseMessageWindow();
  System().Scene = kSceneName;
}

// --- Save, menu, game over, title ---

void OpenSaveMenu(TLcfgBaseScripter& /*scripter*/, TLcfgScriptData& /*frame*/, const TLcfEventScriptLine& /*line*/) {
  ScripterHost().OpenSaveScene(true);
  // Saving shows nothing: the map does not fade out for it.
  if (World().FieldScene != nullptr) World().FieldScene->SaveSceneWithoutFade = true;
  System().Scene = kSceneSaveFile;
}

void OpenMainMenu(TLcfgBaseScripter& /*scripter*/, TLcfgScriptData& /*frame*/, const TLcfEventScriptLine& /*line*/) {
  System().Scene = kSceneMenu;
}

void GameOver(TLcfgBaseScripter& /*scripter*/, TLcfgScriptData& /*frame*/, const TLcfEventScriptLine& /*line*/) {
  TLcfgSystem& system = System();
  system.PlayMusic(system.SystemMusic(TSystemMusicRole::GameOver));
  TLcfScene* scene = nullptr;
  if (scripter::InBattleScene()) {
    scene = ScripterHost().BattleScene();
  } else {
    scene = World().FieldScene;
  }
  if (scene != nullptr && Game().Display != nullptr) scene->FadeOut(kGameOverFadeStep);
  system.Scene = kSceneGameOver;
}

void ReturnToTitle(TLcfgBaseScripter& /*scripter*/, TLcfgScriptData& /*frame*/, const TLcfEventScriptLine& /*line*/) {
  HarmonyStopMusic();
  HarmonyStopSounds();
  // Unwinds to the main loop, which starts again at the title.
  if (Game().Display != nullptr) Game().Display->RequestReset();
  throw EAuroraDrawReset{};
}

}  // namespace

void RegisterSceneCommands(TLcfgCommandTable& table) {
  table.Register(kStartBattle, StartBattle, {.WaitsForWindow = true});
  table.Register(kOpenShop, OpenShop, {.WaitsForWindow = true});
  table.Register(kInn, Inn);
  table.Register(kNameInput, NameInput, {.WaitsForWindow = true});
  table.Register(kOpenSaveMenu, OpenSaveMenu, {.WaitsForWindow = true});
  table.Register(kOpenMainMenu, OpenMainMenu, {.WaitsForWindow = true});
  table.Register(kGameOver, GameOver, {.WaitsForWindow = true});
  table.Register(kReturnToTitle, ReturnToTitle, {.WaitsForWindow = true});
}

}  // namespace zorv
