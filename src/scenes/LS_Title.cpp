#include "scenes/LS_Title.h"

#include "field/LGD_World.h"
#include "field/LS_Field.h"
#include "graphics/AuroraDraw.h"
#include "scenebase/GameContext.h"
#include "scenes/SaveData.h"
#include "systemstate/LGD_System.h"

namespace zorv {

void TLcfTitleScene::Reset() {
  TLcfScene::Reset();
  Started = false;
}

void TLcfTitleScene::Update() {
  TGameContext& game = Game();
  TLcfgSystem& system = *game.System;
  TAuroraDraw& display = *game.Display;
  system.FadeOutMusic(800);
  // The screen is already black after the reset: this only draws, presents
  // and flushes the input.
  FadeOut(20);
  display.Board().Clear();
  display.Flip();
  Reset();
  for (int i = 0; i < 48; ++i) display.WaitFrame();
  system.StopMusic();
  for (int i = 0; i < 16; ++i) display.WaitFrame();
  system.Scene = kSceneField;
  save_data_.NewGame();
  if (World().FieldScene != nullptr) World().FieldScene->FadeIn(3);
}

void TLcfTitleScene::Quit() {
  if (Game().Display != nullptr) Game().Display->PostClose();
}

}  // namespace zorv
