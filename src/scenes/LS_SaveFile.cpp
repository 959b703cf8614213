#include "scenes/LS_SaveFile.h"

#include "field/LGD_Map.h"
#include "field/LGD_World.h"
#include "field/LS_Field.h"
#include "graphics/AuroraDraw.h"
#include "input/MultiInput.h"
#include "scenebase/GameContext.h"
#include "scenes/SaveData.h"
#include "systemstate/LGD_System.h"

namespace zorv {
namespace {

void WaitFrames(int frames) {
  for (int i = 0; i < frames; ++i) Game().Display->WaitFrame();
}

}  // namespace

void TLcfSaveFileScene::Reset() {
  TLcfScene::Reset();
  OpenedForSaving = false;
  ReturnToMenu = false;
  Slot = 1;
}

void TLcfSaveFileScene::Update() {
  TLcfgSystem& system = *Game().System;
  Slot = system.GetVariable(kVariableSaveSlot);
  if (OpenedForSaving) {
    Save();
  } else {
    Load();
  }
  if (Game().Input != nullptr && Game().Input->Triggered().Has(KeyCancel)) {
    system.PlaySystemSound(TSystemSoundRole::Cancel);
    system.Scene = OpenedForSaving && ReturnToMenu ? kSceneMenu : kSceneField;
  }
}

void TLcfSaveFileScene::Save() {
  TLcfgSystem& system = *Game().System;
  // The count and the slot go into the save itself.
  system.LastSavedSlot = Slot;
  ++system.SaveCount;
  save_data_.SaveGame(Slot);
  system.Scene = ReturnToMenu ? kSceneMenu : kSceneField;
}

void TLcfSaveFileScene::Load() {
  TLcfgSystem& system = *Game().System;
  system.FadeOutMusic(800);
  WaitFrames(48);
  system.StopMusic();
  WaitFrames(16);
  // A slot without a file loads nothing: the game goes on as it was.
  static_cast<void>(save_data_.LoadGame(Slot));
  system.Scene = kSceneField;
  // The saved music from its start, at once.
  system.CurrentMusic.FadeIn = 0;
  system.PlayMusic(system.CurrentMusic, true);
  if (World().Map != nullptr) World().Map->RefreshPages();
  if (World().FieldScene != nullptr) World().FieldScene->FadeIn(3);
}

}  // namespace zorv
