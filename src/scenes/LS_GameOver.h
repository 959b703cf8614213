// Scene 7: the database's game over picture, faded in, until the player
// presses the decision or cancel key; then back to the title, which starts
// a new game. Whoever switches here has chosen the music.
#pragma once

#include "graphics/AuroraSheet.h"
#include "scenebase/GameScenes.h"

namespace zorv {

class TLcfGameOverScene final : public TLcfScene {
 public:
  // Not started, the picture cleared.
  void Reset() override;
  // The first call loads the picture and fades it in over 100 frames; every
  // call then ends the game when the decision or cancel key was newly
  // pressed.
  void Update() override;
  // Once started: black, then the picture at (0, 0).
  void Draw() override;

  [[nodiscard]] bool Started() const { return started_; }
  [[nodiscard]] const TAuroraSheet& Picture() const { return picture_; }

 private:
  bool started_ = false;
  TAuroraSheet picture_;
};

}  // namespace zorv
