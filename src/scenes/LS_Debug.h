// The debug scene of test play: every switch and variable by pages of 100,
// ten ranges on the left, the range's ten entries on the right; a decision
// flips a switch or opens the editor of a variable's value. It returns to
// the battle while one is fought, else to the map.
#pragma once

#include "data/Json.h"
#include "scenebase/GameScenes.h"
#include "scenes/LS_DebugWindows.h"

namespace zorv {

class TLcfDebugScene final : public TLcfScene {
 public:
  TLcfDebugScene();

  // Not started; the windows released. The place in the lists stays.
  void Reset() override;
  // The first call after entry sets up the windows; every call then moves
  // through the lists and changes what the player chooses.
  void Update() override;
  // Nothing before the start.
  void Draw() override;

  // For a scene that opens the debug scene inside its own update (the
  // battle): with the scene number set to 8, runs whole frames of this
  // scene (the frame count, the input, `Update`, drawing and the wait)
  // until the scene number changes, which it does when the player leaves.
  void RunNested();

  // For --state-out: which window takes the keys, the list, the page
  // and the cursors, and the value being edited.
  [[nodiscard]] TJson DescribeState() const;

  [[nodiscard]] bool Started() const { return started_; }
  [[nodiscard]] static TLcfDebugPlace& Place();
  [[nodiscard]] const TLcfDebugLeftWindow& LeftWindow() const { return left_; }
  [[nodiscard]] const TLcfDebugRightWindow& RightWindow() const { return right_; }
  [[nodiscard]] const TLcfDebugValueWindow& ValueWindow() const { return value_; }

 private:
  void Start();
  void UpdateRanges();
  void UpdateEntries();
  void UpdateValue();
  // Right (+1) or left (-1) on the ranges: the next page, or the other list.
  void TurnPage(int direction);
  void Leave();

  TLcfDebugLeftWindow left_;
  TLcfDebugRightWindow right_;
  TLcfDebugValueWindow value_;
  bool started_ = false;
};

}  // namespace zorv
