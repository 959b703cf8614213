// Scene 6, where every game begins after start-up and after each return to
// the title: it starts a new game at once, showing nothing and waiting for
// no key (a game builds its own title screen from events). It also owns the
// program's quit request.
#pragma once

#include "scenebase/GameScenes.h"

namespace zorv {

class TLcfgSaveData;

class TLcfTitleScene final : public TLcfScene {
 public:
  // Its new games are that container's.
  explicit TLcfTitleScene(TLcfgSaveData& saveData) : save_data_(saveData) {}

  void Reset() override;
  // Music faded out, 64 black frames, a new game at the start position,
  // the first map faded in over 34 frames.
  void Update() override;
  // Nothing: the screen stays black until the map fades in.
  void Draw() override {}

  // Asks the main window to close; the program then ends through its
  // normal close path when the request is handled, at the next frame's
  // message processing. No save is made.
  static void Quit();

  // Never set in this system.
  bool Started = false;

 private:
  TLcfgSaveData& save_data_;
};

}  // namespace zorv
